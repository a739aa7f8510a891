/*
 * Selects registered prescriptions by sale type and date range for checking, and finds goods with
 * generic code "0" and headers whose share differs from their lines. selectionWhere writes the
 * condition and bindSelection fills its four values, so a statement using one needs the other;
 * insuredLine and bindInsured form a second such pair. The header list and both checks share that
 * selection, so they look at the same prescriptions. ControlSelectionError is to be asked first,
 * as the statements bind whatever they are given.
 */
#include "dispensing/archive/core/prescription_control.h"

#include <QMap>
#include <algorithm>

#include "common/core/shamsi_date.h"
#include "db/connection.h"
#include "db/dataset.h"
#include "db/query.h"
#include "dispensing/core/rule_values.h"

namespace dispensing::archive {

namespace {

// The second spelling of the non-insured mark, with a blank; lines may carry either this or
// dispensing::kNonInsured.
const QString kNonInsuredSpaced = QStringLiteral("غير بيمه اي");

// "1403/05/01" becomes "14030501", the form in which selectionWhere compares the header dates.
QString digits(const QString& date) { return QString(date.trimmed()).remove(QLatin1Char('/')); }

// The sale type and its variant with or without the trailing "*".
QStringList saleTypes(const QString& name) {
  // Either spelling selects both: "X" gives "X" and "X*", and "X*" gives "X*" and "X". There must
  // be two entries, as bindSelection reads both.
  const QString n = name.trimmed();
  if (n.endsWith(QLatin1Char('*'))) return {n, n.left(n.size() - 1)};
  return {n, n + QLatin1Char('*')};
}

// The headers' condition, on the header alias "h", with named values.
QString selectionWhere(const ControlSelection& s) {
  // The column name is put into the statement's text because a bound value cannot name a column;
  // it comes from these two constants, not from input.
  const QString column = s.dateKind == ControlDateKind::kVisit ? QStringLiteral("TARIWW") : QStringLiteral("TARIK1");
  return QStringLiteral("h.\"NOEFRO\" IN (:sale1, :sale2) AND h.\"%1\" >= :from AND h.\"%1\" <= :to").arg(column);
}

// A template because it serves both db::Dataset and db::Query, needing only bind(name, value) from
// them.
template <typename Binder>
void bindSelection(Binder& b, const ControlSelection& s) {
  const QStringList names = saleTypes(s.saleType);
  b.bind(QStringLiteral(":sale1"), names[0]);
  b.bind(QStringLiteral(":sale2"), names[1]);
  b.bind(QStringLiteral(":from"), digits(s.from));
  b.bind(QStringLiteral(":to"), digits(s.to));
}

// Insured lines: neither spelling of the non-insured mark.
QString insuredLine() {
  // A null "ARTICL" counts as insured: without COALESCE, NOT IN would yield null and the line
  // would be left out.
  return QStringLiteral("COALESCE(l.\"ARTICL\", '') NOT IN (:ni1, :ni2)");
}
template <typename Binder>
void bindInsured(Binder& b) {
  b.bind(QStringLiteral(":ni1"), dispensing::kNonInsured);
  b.bind(QStringLiteral(":ni2"), kNonInsuredSpaced);
}

}  // namespace

QString ControlSelectionError(const ControlSelection& s) {
  if (s.saleType.trimmed().isEmpty()) return QStringLiteral("لطفا نوع فروش را انتخاب کنيد");
  if (!common::IsValidShamsiDate(s.from.trimmed()) || !common::IsValidShamsiDate(s.to.trimmed()))
    return QStringLiteral("لطفا محدوده تاريخ را به صورت کامل وارد کنيد");
  return {};
}

const QStringList& ControlHeaderColumns() {
  static const QStringList cols = {"SHOMAR", "SAHMSA", "SAHMBE", "JAMBEM", "NUMSAF", "TARIW1",
                                   "NUMEBB", "NUMEBK", "NUMBEM", "NUMEPZ", "NUMEOP"};
  return cols;
}

void PrepareControlHeaders(db::Dataset& dataset, const ControlSelection& s) {
  QStringList cols;
  for (const QString& c : ControlHeaderColumns()) cols << QStringLiteral("h.\"%1\"").arg(c);
  dataset.setSql(QStringLiteral("SELECT %1 FROM \"C2\" h WHERE %2 ORDER BY h.\"TARIWW\", h.\"SHOMAR\"")
                     .arg(cols.join(QStringLiteral(", ")), selectionWhere(s)));
  dataset.clearBindings();
  bindSelection(dataset, s);
}

void PrepareControlLines(db::Dataset& dataset, qint64 prescription) {
  dataset.setSql(QStringLiteral("SELECT \"RADEF\", \"COD1\", \"NAME1\", \"FORM\", \"DOZ\", \"NAMBER\", \"SALTOT\", "
                                "\"SAHMSA\", \"SAHMBE\", \"DOZ1\", \"ARTICL\" FROM \"C22\" WHERE \"NUMFA\" = :n "
                                "ORDER BY \"RADEF\""));
  dataset.clearBindings();
  dataset.bind(QStringLiteral(":n"), prescription);
}

QString PatientBirthDate(db::Connection& conn, const QString& insuredNumber) {
  const QString code = insuredNumber.trimmed();
  // Only ten Latin digits are looked up; a shorter number or one in Persian digits returns empty
  // without a query. If several rows match, the lowest "RID" decides.
  if (code.size() != 10 || !std::all_of(code.begin(), code.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
    return {};
  return conn
      .scalar(QStringLiteral("SELECT \"DOZ1\" FROM \"AAA\" WHERE \"FORM1\" = ? ORDER BY \"RID\" LIMIT 1"), {code})
      .toString();
}

std::optional<QString> GoodsGenericCode(db::Connection& conn, qint64 cod1) {
  db::Query q(conn, QStringLiteral("SELECT \"COD5\" FROM \"D\" WHERE \"COD1\" = ?"));
  q.add(cod1).exec();
  // No value means that the goods code is not in "D"; an item there with a null "COD5" gives an
  // empty text instead.
  if (!q.next()) return std::nullopt;
  return q.value(0).toString();
}

QString ZeroCodeLine::text() const {
  return QString::number(goods) + QStringLiteral("کد کامپيوتر") + QStringLiteral("   ") + goodsName +
         QStringLiteral("   ") + QString::number(prescription) + QStringLiteral("شماره نسخه");
}

QVector<ZeroCodeLine> ZeroGenericCodeLines(db::Connection& conn, const ControlSelection& s) {
  // A prescription with two such lines appears twice, once per line. Only "0", blanks around it
  // aside, matches; an empty or null code does not.
  db::Query q(conn, QStringLiteral("SELECT l.\"COD1\", d.\"NAME1\", h.\"SHOMAR\" FROM \"C2\" h "
                                   "INNER JOIN \"C22\" l ON l.\"NUMFA\" = h.\"SHOMAR\" "
                                   "INNER JOIN \"D\" d ON d.\"COD1\" = l.\"COD1\" "
                                   "WHERE %1 AND %2 AND TRIM(d.\"COD5\") = '0' "
                                   "ORDER BY h.\"TARIWW\", h.\"SHOMAR\", l.\"RADEF\"")
                        .arg(selectionWhere(s), insuredLine()));
  bindSelection(q, s);
  bindInsured(q);
  q.exec();
  QVector<ZeroCodeLine> out;
  while (q.next()) out.push_back({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toLongLong()});
  return out;
}

QVector<qint64> ShareMismatches(db::Connection& conn, const ControlSelection& s) {
  // COALESCE makes the sum 0 for a prescription without insured lines, so its header share must be
  // 0 as well. A header of 120000 over insured lines of 70000 and 49000 is listed, because 119000
  // differs.
  db::Query q(conn, QStringLiteral("SELECT h.\"SHOMAR\", h.\"SAHMSA\", "
                                   "(SELECT COALESCE(SUM(l.\"SAHMSA\"), 0) FROM \"C22\" l "
                                   "WHERE l.\"NUMFA\" = h.\"SHOMAR\" AND %2) "
                                   "FROM \"C2\" h WHERE %1 ORDER BY h.\"TARIWW\", h.\"SHOMAR\"")
                        .arg(selectionWhere(s), insuredLine()));
  bindSelection(q, s);
  bindInsured(q);
  q.exec();
  QVector<qint64> out;
  while (q.next())
    if (q.value(1).toLongLong() != q.value(2).toLongLong()) out << q.value(0).toLongLong();
  return out;
}

// Positions count from 1 to count, and a step that would leave that range gives no value instead
// of stopping at the end. Up by 3 from 5 gives 2, but from 3 nothing; down by 2 from 8 of 10 gives
// 10, by 3 nothing.
std::optional<int> StepPosition(int position, int count, int step, bool up) {
  if (step <= 0) return std::nullopt;
  if (up) {
    if (step < position) return position - step;
    return std::nullopt;
  }
  if (position + step <= count) return position + step;
  return std::nullopt;
}

}  // namespace dispensing::archive
