/*
 * Builds the statements that fill the till's list and turns a row of it into the TillRow that
 * bookings work on. Conditions are gathered, closed by Done, run by OpenTillList and read by
 * CurrentTillRow; lookups of one prescription by number or by key take the same path. On top of
 * these lookups stand the checks made before a card is charged for a registered prescription, and
 * the booking made by key once it has been charged.
 */
#include "till/core/till_list.h"

#include <QRegularExpression>
#include <QStringList>

#include "common/core/money.h"
#include "till/core/collection.h"
#include "db/dataset.h"
#include "db/dialect.h"
#include "db/filter_conditions.h"

namespace till {

namespace {

QString Column(const char* name) { return db::Dialect::quote(QLatin1String(name)); }
// A number column read as its digits, for a search by its beginning.
QString Digits(const char* name) { return QStringLiteral("CAST(%1 AS VARCHAR(20))").arg(Column(name)); }

// A whole date is compared exactly (the index serves it); a beginning as a prefix.
void DateCondition(db::FilterConditions& w, const QString& typed) {
  // Blanks and underscores are dropped, so "1403/05/__" becomes the prefix "1403/05/". Digits must
  // already be Latin: the pattern's \d matches no Persian ones, and both callers convert them
  // first.
  QString d = typed;
  d.remove(QLatin1Char(' ')).remove(QLatin1Char('_'));
  static const QRegularExpression whole(QStringLiteral("^\\d{4}/\\d{2}/\\d{2}$"));
  if (whole.match(d).hasMatch()) w.compare(Column("TARIKS"), QStringLiteral("="), d);
  else w.prefix(Column("TARIKS"), d);
}

// The order goes into the SQL as it stands, so pass fixed column lists only; typed texts belong in
// the conditions, whose values travel as binds.
TillStatement Done(const db::FilterConditions& w, const QString& order) {
  return {QStringLiteral("SELECT * FROM \"C2\"") + w.where() + QStringLiteral(" ORDER BY ") + order, w.values()};
}

// The key comes last to give prescriptions of the same date and time a fixed order.
const QString kByTime = QStringLiteral("\"TARIKS\", \"SAATSA\", \"NUMFA\"");

// The number is matched as text by its beginning: "300" finds 3005 and 30001.
void Fields(db::FilterConditions& b, const TillSearchTexts& t, bool withSaleType) {
  if (withSaleType) b.namePrefix(Column("NOEFRO"), t.saleType);
  b.namePrefix(Column("NUMEOP"), t.operatorName);
  b.prefix(Column("SAATSA"), t.time);
  b.namePrefix(Column("NUMEBB"), t.familyName);
  b.namePrefix(Column("NUMEBK"), t.givenName);
  b.prefix(Digits("SHOMAR"), t.number);
}

}  // namespace

std::optional<TillStatement> TillListStatement(TillQuery query, const TillSearchTexts& typed) {
  // Dates, times and numbers are stored in Latin digits; a Persian keyboard types others.
  TillSearchTexts t = typed;
  for (QString* figures : {&t.date, &t.time, &t.number, &t.amount}) *figures = common::LatinDigits(*figures);
  db::FilterConditions b;
  // The date limits every kind of query, the exact number search included.
  DateCondition(b, t.date);
  switch (query) {
    case TillQuery::kOpening:
      b.compare(Column("DRYFT"), QStringLiteral("="), kWaiting);
      b.compare(Column("NOEFRO"), QStringLiteral("<>"), kTrustSale);
      return Done(b, kByTime);
    case TillQuery::kAmountSearch: {
      const QString amount = t.amount.trimmed();
      // A blank amount adds no condition, which leaves a plain search.
      if (!amount.isEmpty()) {
        const common::Parsed<common::Rials> v = common::ParseRials(amount);
        if (v) b.compare(Column("GHABEL"), QStringLiteral("="), *v);
        else b.nothing();
      }
      // The amount only narrows the search: the other fields, the status and the sale type
      // exclusion are added below.
      [[fallthrough]];
    }
    case TillQuery::kSearch:
      Fields(b, t, true);
      b.prefix(Column("DRYFT"), t.status);
      b.compare(Column("NOEFRO"), QStringLiteral("<>"), kTrustSale);
      return Done(b, kByTime);
    case TillQuery::kNumberSearch: {
      const QString n = t.number.trimmed();
      // The length is counted after trimming: "1234" leaves the list as it is, "12345" searches. A
      // longer text that is no number does replace the list, with an empty one.
      if (n.size() <= 4) return std::nullopt;
      bool ok = false;
      const qint64 number = n.toLongLong(&ok);
      if (ok) b.compare(Column("SHOMAR"), QStringLiteral("="), number);
      else b.nothing();
      return Done(b, QStringLiteral("\"NUMFA\""));
    }
    case TillQuery::kRefresh:
      // The typed sale type and status are left out here; the status is fixed to waiting, so a
      // prescription just booked drops out of the list.
      Fields(b, t, false);
      b.compare(Column("DRYFT"), QStringLiteral("="), kWaiting);
      b.compare(Column("NOEFRO"), QStringLiteral("<>"), kTrustSale);
      return Done(b, kByTime);
  }
  return std::nullopt;
}

void OpenTillList(db::Dataset& list, const TillStatement& statement) {
  list.setSql(statement.sql);
  for (const auto& [name, value] : statement.binds) list.bind(name, value);
  list.setKeyTable(QStringLiteral("C2"), QStringLiteral("NUMFA"));
  list.open();
}

// Unlike the list's number search this has no least length. Should several rows match, as they can
// when the date is only a beginning, the one with the lowest key is taken, so pass a whole date.
std::optional<TillRow> FindTillRowByNumber(db::Connection& conn, const QString& date, const QString& number) {
  bool ok = false;
  const qint64 n = common::LatinDigits(number.trimmed()).toLongLong(&ok);
  if (!ok) return std::nullopt;
  db::FilterConditions b;
  DateCondition(b, common::LatinDigits(date));
  b.compare(Column("SHOMAR"), QStringLiteral("="), n);
  db::Dataset ds(&conn);
  OpenTillList(ds, Done(b, QStringLiteral("\"NUMFA\"")));
  if (!ds.first()) return std::nullopt;
  return CurrentTillRow(ds);
}

RegisteredCardPayment CardPaymentOfRegistered(db::Connection& conn, const QString& date, const QString& number) {
  RegisteredCardPayment p;
  const std::optional<TillRow> row = FindTillRowByNumber(conn, date, number);
  // Rows and refusal both empty means not found, which is a different answer from a refusal;
  // callers have to tell the two apart.
  if (!row) return p;
  p.refusal = CardPaymentRefusal(*row);
  if (p.refusal.isEmpty()) p.rows = {*row};
  return p;
}

// The amount is shown as typed, cut to 20 characters, because it may be a text that is no number
// at all.
QString CorrectionNotRegisteredMessage(qint64 number, const QString& amount, common::Rials registered) {
  return QStringLiteral("مبلغ روي صفحه (%1 ريال) با مبلغ قابل پرداخت ثبت شده نسخه %2 (%3 ريال) يکي نيست: اصلاح نسخه هنوز "
                        "ثبت نشده است. ابتدا اصلاح را ثبت کنيد؛ کارت کشيده نشد و چيزي به پايانه فرستاده نشد.")
      .arg(amount.left(20))
      .arg(number)
      .arg(common::FormatRials(registered));
}

// Adds the edit count and the amount to the plain check. Each refusal also empties the rows, so a
// result never holds both a prescription to book and a reason not to.
RegisteredCardPayment CardPaymentOfRegistered(db::Connection& conn, const QString& date, const QString& number,
                                              int loadedEditCount, const QString& amount) {
  RegisteredCardPayment p = CardPaymentOfRegistered(conn, date, number);
  // The screen loaded it, so one no longer found was deleted elsewhere: nothing to book the
  // payment on, and the card is not charged.
  if (p.rows.empty() && p.refusal.isEmpty()) {
    p.refusal = ChangedBeforeChargeMessage(common::LatinDigits(number.trimmed()).toLongLong());
    return p;
  }
  // Loaded at edit count 2 and stored at 3 means it was registered again since, so what the screen
  // shows may be out of date.
  if (p.rows.size() == 1 && p.rows.front().editCount != loadedEditCount) {
    p.refusal = ChangedBeforeChargeMessage(p.rows.front().number);
    p.rows.clear();
    return p;
  }
  // Null, not empty, stands for no amount given. An empty text that is not null fails to parse and
  // is refused, as is 120000 against a stored payable of 150000.
  if (p.rows.size() == 1 && !amount.isNull()) {
    bool ok = false;
    const qint64 charged = common::LatinDigits(amount.trimmed()).toLongLong(&ok);
    if (!ok || charged != p.rows.front().payable) {
      p.refusal = CorrectionNotRegisteredMessage(p.rows.front().number, amount.trimmed(), p.rows.front().payable);
      p.rows.clear();
    }
  }
  return p;
}

SplitResult BookCardPaymentOfKey(db::Connection& conn, qint64 key, const TillStamp& stamp) {
  db::FilterConditions b;
  b.compare(Column("NUMFA"), QStringLiteral("="), key);
  db::Dataset ds(&conn);
  OpenTillList(ds, Done(b, QStringLiteral("\"NUMFA\"")));
  const std::optional<TillRow> row = ds.first() ? CurrentTillRow(ds) : std::nullopt;
  // The row was read just now, so the conditional booking compares against its present status and
  // edit count; a change in between is still refused there.
  if (row && row->status == kWaiting) return BookNonCashTogether(conn, {*row}, stamp);
  // From here on nothing is booked, but the card has been charged, so both ways out must leave a
  // message.
  SplitResult r;
  if (row) {
    r.notBooked = {row->number};
    r.message = QStringLiteral(
                    "مبلغ از کارت برداشت شد، اما نسخه %1 ديگر در انتظار دريافت نيست (دريافت: %2) و غيرنقدي ثبت نشد؛ "
                    "آن را بررسي کنيد.")
                    .arg(row->number)
                    .arg(row->status);
  } else {
    // Without a row there is no number to list: notBooked stays empty and the message alone tells
    // of the failure.
    r.message = QStringLiteral(
        "مبلغ از کارت برداشت شد، اما نسخه اي که براي آن فرستاده شد ديگر در فهرست نسخه هاي ثبت شده نيست؛ "
        "پرداخت در فهرست پرداختهاي کارتي مانده است.");
  }
  return r;
}

std::optional<TillRow> CurrentTillRow(const db::Dataset& list) {
  // A negative record number means that the list has no current row.
  if (!list.isOpen() || list.recNo() < 0) return std::nullopt;
  TillRow r;
  r.key = list.value(QStringLiteral("NUMFA")).toLongLong();
  r.number = list.value(QStringLiteral("SHOMAR")).toLongLong();
  r.status = list.text(QStringLiteral("DRYFT"));
  // Status and edit count must come from the same read, since a booking is conditional on both.
  r.editCount = list.value(QStringLiteral("EDITNO")).toInt();
  r.payable = list.value(QStringLiteral("GHABEL")).toLongLong();
  r.saleType = list.text(QStringLiteral("NOEFRO"));
  return r;
}

}  // namespace till
