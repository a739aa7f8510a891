#include "till/core/till_list.h"

#include <QRegularExpression>
#include <QStringList>

#include "common/core/money.h"
#include "till/core/collection.h"
#include "db/dataset.h"
#include "db/dialect.h"

namespace till {

namespace {

class Builder {
 public:
  void prefix(const QString& column, const QString& text, bool numeric = false) {
    if (text.isEmpty()) return;
    const QString name = QStringLiteral(":p%1").arg(binds_.size(), 2, 10, QLatin1Char('0'));
    const QString col = numeric ? QStringLiteral("CAST(\"%1\" AS VARCHAR(20))").arg(column)
                                : QStringLiteral("\"%1\"").arg(column);
    where_ << QStringLiteral("%1 LIKE %2 ESCAPE '\\'").arg(col, name);
    binds_.push_back({name, db::Dialect::escapeLike(text) + QLatin1Char('%')});
  }
  void equals(const QString& column, const QVariant& value) {
    const QString name = QStringLiteral(":p%1").arg(binds_.size(), 2, 10, QLatin1Char('0'));
    where_ << QStringLiteral("\"%1\" = %2").arg(column, name);
    binds_.push_back({name, value});
  }
  void notEquals(const QString& column, const QVariant& value) {
    const QString name = QStringLiteral(":p%1").arg(binds_.size(), 2, 10, QLatin1Char('0'));
    where_ << QStringLiteral("\"%1\" <> %2").arg(column, name);
    binds_.push_back({name, value});
  }
  void nothing() { where_ << QStringLiteral("1 = 0"); }
  // A whole date is compared exactly (the index serves it); a beginning as a prefix.
  void date(const QString& typed) {
    QString d = typed;
    d.remove(QLatin1Char(' ')).remove(QLatin1Char('_'));
    static const QRegularExpression whole(QStringLiteral("^\\d{4}/\\d{2}/\\d{2}$"));
    if (whole.match(d).hasMatch()) equals(QStringLiteral("TARIKS"), d);
    else prefix(QStringLiteral("TARIKS"), d);
  }
  TillStatement done(const QString& order) const {
    QString sql = QStringLiteral("SELECT * FROM \"C2\"");
    if (!where_.isEmpty()) sql += QStringLiteral(" WHERE ") + where_.join(QStringLiteral(" AND "));
    sql += QStringLiteral(" ORDER BY ") + order;
    return {sql, binds_};
  }

 private:
  QStringList where_;
  QVector<QPair<QString, QVariant>> binds_;
};

const QString kByTime = QStringLiteral("\"TARIKS\", \"SAATSA\", \"NUMFA\"");

void Fields(Builder& b, const TillSearchTexts& t, bool withSaleType) {
  if (withSaleType) b.prefix(QStringLiteral("NOEFRO"), t.saleType);
  b.prefix(QStringLiteral("NUMEOP"), t.operatorName);
  b.prefix(QStringLiteral("SAATSA"), t.time);
  b.prefix(QStringLiteral("NUMEBB"), t.familyName);
  b.prefix(QStringLiteral("NUMEBK"), t.givenName);
  b.prefix(QStringLiteral("SHOMAR"), t.number, true);
}

}  // namespace

std::optional<TillStatement> TillListStatement(TillQuery query, const TillSearchTexts& typed) {
  // Dates, times and numbers are stored in Latin digits; a Persian keyboard types others.
  TillSearchTexts t = typed;
  for (QString* figures : {&t.date, &t.time, &t.number, &t.amount}) *figures = common::LatinDigits(*figures);
  Builder b;
  b.date(t.date);
  switch (query) {
    case TillQuery::kOpening:
      b.equals(QStringLiteral("DRYFT"), kWaiting);
      b.notEquals(QStringLiteral("NOEFRO"), kTrustSale);
      return b.done(kByTime);
    case TillQuery::kAmountSearch: {
      const QString amount = t.amount.trimmed();
      if (!amount.isEmpty()) {
        const common::Parsed<common::Rials> v = common::ParseRials(amount);
        if (v) b.equals(QStringLiteral("GHABEL"), *v);
        else b.nothing();
      }
      [[fallthrough]];
    }
    case TillQuery::kSearch:
      Fields(b, t, true);
      b.prefix(QStringLiteral("DRYFT"), t.status);
      b.notEquals(QStringLiteral("NOEFRO"), kTrustSale);
      return b.done(kByTime);
    case TillQuery::kNumberSearch: {
      const QString n = t.number.trimmed();
      if (n.size() <= 4) return std::nullopt;
      bool ok = false;
      const qint64 number = n.toLongLong(&ok);
      if (ok) b.equals(QStringLiteral("SHOMAR"), number);
      else b.nothing();
      return b.done(QStringLiteral("\"NUMFA\""));
    }
    case TillQuery::kRefresh:
      Fields(b, t, false);
      b.equals(QStringLiteral("DRYFT"), kWaiting);
      b.notEquals(QStringLiteral("NOEFRO"), kTrustSale);
      return b.done(kByTime);
  }
  return std::nullopt;
}

void OpenTillList(db::Dataset& list, const TillStatement& statement) {
  list.setSql(statement.sql);
  for (const auto& [name, value] : statement.binds) list.bind(name, value);
  list.setKeyTable(QStringLiteral("C2"), QStringLiteral("NUMFA"));
  list.open();
}

std::optional<TillRow> FindTillRowByNumber(db::Connection& conn, const QString& date, const QString& number) {
  bool ok = false;
  const qint64 n = common::LatinDigits(number.trimmed()).toLongLong(&ok);
  if (!ok) return std::nullopt;
  Builder b;
  b.date(common::LatinDigits(date));
  b.equals(QStringLiteral("SHOMAR"), n);
  db::Dataset ds(&conn);
  OpenTillList(ds, b.done(QStringLiteral("\"NUMFA\"")));
  if (!ds.first()) return std::nullopt;
  return CurrentTillRow(ds);
}

RegisteredCardPayment CardPaymentOfRegistered(db::Connection& conn, const QString& date, const QString& number) {
  RegisteredCardPayment p;
  const std::optional<TillRow> row = FindTillRowByNumber(conn, date, number);
  if (!row) return p;
  p.refusal = CardPaymentRefusal(*row);
  if (p.refusal.isEmpty()) p.rows = {*row};
  return p;
}

RegisteredCardPayment CardPaymentOfRegistered(db::Connection& conn, const QString& date, const QString& number,
                                              int loadedEditCount) {
  RegisteredCardPayment p = CardPaymentOfRegistered(conn, date, number);
  if (p.rows.size() == 1 && p.rows.front().editCount != loadedEditCount) {
    p.refusal = ChangedBeforeChargeMessage(p.rows.front().number);
    p.rows.clear();
  }
  return p;
}

SplitResult BookCardPaymentOfKey(db::Connection& conn, qint64 key, const TillStamp& stamp) {
  Builder b;
  b.equals(QStringLiteral("NUMFA"), key);
  db::Dataset ds(&conn);
  OpenTillList(ds, b.done(QStringLiteral("\"NUMFA\"")));
  const std::optional<TillRow> row = ds.first() ? CurrentTillRow(ds) : std::nullopt;
  if (row && row->status == kWaiting) return BookNonCashTogether(conn, {*row}, stamp);
  SplitResult r;
  if (row) {
    r.notBooked = {row->number};
    r.message = QStringLiteral(
                    "مبلغ از کارت برداشت شد، اما نسخه %1 ديگر در انتظار دريافت نيست (دريافت: %2) و غيرنقدي ثبت نشد؛ "
                    "آن را بررسي کنيد.")
                    .arg(row->number)
                    .arg(row->status);
  } else {
    r.message = QStringLiteral(
        "مبلغ از کارت برداشت شد، اما نسخه اي که براي آن فرستاده شد ديگر در فهرست نسخه هاي ثبت شده نيست؛ "
        "پرداخت در فهرست پرداختهاي کارتي مانده است.");
  }
  return r;
}

std::optional<TillRow> CurrentTillRow(const db::Dataset& list) {
  if (!list.isOpen() || list.recNo() < 0) return std::nullopt;
  TillRow r;
  r.key = list.value(QStringLiteral("NUMFA")).toLongLong();
  r.number = list.value(QStringLiteral("SHOMAR")).toLongLong();
  r.status = list.text(QStringLiteral("DRYFT"));
  r.editCount = list.value(QStringLiteral("EDITNO")).toInt();
  r.payable = list.value(QStringLiteral("GHABEL")).toLongLong();
  r.saleType = list.text(QStringLiteral("NOEFRO"));
  return r;
}

}  // namespace till
