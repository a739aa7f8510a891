/*
 * Reads the registered sale lines of one goods item in a date range and serves them as a list, as
 * sums, as waiting prescription numbers and as export rows. All four go through linesSql, which
 * fixes the join and the conditions, and differ only in the columns and the tail they pass. They
 * therefore cover the same lines, and a changed condition there changes every result together. The
 * range is bound as given, so SalesCardRangeError belongs before them.
 */
#include "dispensing/archive/core/goods_sales_card.h"

#include "common/core/sales_lines.h"
#include "common/core/shamsi_date.h"
#include "db/connection.h"
#include "db/dataset.h"
#include "db/query.h"

namespace dispensing::archive {

namespace {

const QString kSimilar = QStringLiteral("مشابه دارد");

// The item's lines in the range, with their prescriptions (found by "SHOMAR").
QString linesSql(const QString& columns, const QString& tail) {
  // COALESCE keeps lines whose "MOSHAB" is null: null <> :similar is not true in SQL, and they
  // would drop out. The dates compare as text, which follows the calendar only because
  // "yyyy/mm/dd" has a fixed width.
  return QStringLiteral("SELECT %1 FROM \"C22\" l INNER JOIN \"C2\" h ON l.\"NUMFA\" = h.\"SHOMAR\" "
                        "WHERE l.\"COD1\" = :cod AND l.\"TARIKH\" >= :from AND l.\"TARIKH\" <= :to "
                        "AND COALESCE(l.\"MOSHAB\", '') <> :similar%2")
      .arg(columns, tail);
}

// The names and the list built by values() pair up by position, and both binding loops run to 4; a
// new parameter must be added in all of these places.
const char* const kNames[] = {":cod", ":from", ":to", ":similar"};
QVariantList values(const SalesCardRange& r) { return {r.goods, r.from, r.to, kSimilar}; }
void bindRange(db::Query& q, const SalesCardRange& r) {
  const QVariantList v = values(r);
  for (int i = 0; i < 4; ++i) q.bind(QLatin1String(kNames[i]), v[i]);
}

QString listColumns() {
  return QStringLiteral(
      "l.\"NAME1\", l.\"FORM\", l.\"DOZ\", l.\"NAMBER\", l.\"TARIKH\", l.\"SALE1\", l.\"SALE\", l.\"COD1\", "
      "l.\"NUMFA\", h.\"NOEFRO\", h.\"NUNZAM\", h.\"NUMEPZ\", h.\"NUMBEM\", h.\"NUMEBK\", h.\"NUMEBB\", "
      "l.\"SAHMSA\", l.\"SALTOT\", h.\"NUMEOP\" AS \"OPRATO\"");
}

}  // namespace

QString SalesCardRangeError(const QString& from, const QString& to) {
  if (!common::IsValidShamsiDate(from.trimmed()) || !common::IsValidShamsiDate(to.trimmed()))
    return QStringLiteral("لطفا محدوده تاريخ را به صورت کامل وارد کنيد");
  return {};
}

// The order must match listColumns(), since SalesCardExportRows turns a name's index here into a
// result column. "OPRATO" is the alias given there to the header's "NUMEOP".
const QStringList& SalesCardColumns() {
  static const QStringList cols = {"NAME1",  "FORM",   "DOZ",    "NAMBER", "TARIKH", "SALE1",
                                   "SALE",   "COD1",   "NUMFA",  "NOEFRO", "NUNZAM", "NUMEPZ",
                                   "NUMBEM", "NUMEBK", "NUMEBB", "SAHMSA", "SALTOT", "OPRATO"};
  return cols;
}

void PrepareSalesCard(db::Dataset& dataset, const SalesCardRange& range) {
  dataset.setSql(linesSql(listColumns(), QStringLiteral(" ORDER BY l.\"TARIKH\", l.\"NUMFA\", l.\"RADEF\"")));
  dataset.clearBindings();
  const QVariantList v = values(range);
  for (int i = 0; i < 4; ++i) dataset.bind(QLatin1String(kNames[i]), v[i]);
}

SalesCardSums SumSalesCard(db::Connection& conn, const SalesCardRange& range) {
  SalesCardSums s;
  db::Query q(conn, linesSql(QStringLiteral("l.\"NAMBER\", l.\"SALTOT\", h.\"NOEFRO\""), QString()));
  bindRange(q, range);
  q.exec();
  while (q.next()) {
    // A count that cannot be read falls back to the default Quantity, yet the line still adds its
    // amount and is still counted.
    const common::Quantity count = common::Quantity::FromVariant(q.value(0)).valueOr(common::Quantity());
    const QString saleType = q.value(2).toString();
    // A customer return's line is goods and money given back: counted apart from the
    // sales, and its amount taken off theirs.
    if (common::IsCustomerReturn(saleType))
      s.returned += count;
    else
      s.sold += count;
    s.amount += common::SignedBySaleType(saleType, common::Rials(q.value(1).toLongLong()));
    ++s.lines;
  }
  return s;
}

QVector<qint64> WaitingPrescriptions(db::Connection& conn, const SalesCardRange& range) {
  QVector<qint64> out;
  // One prescription can hold the item on several lines; DISTINCT lists its number once.
  db::Query q(conn, linesSql(QStringLiteral("DISTINCT h.\"SHOMAR\""),
                             QStringLiteral(" AND h.\"DRYFT\" = '-' ORDER BY h.\"SHOMAR\"")));
  bindRange(q, range);
  q.exec();
  while (q.next()) out << q.value(0).toLongLong();
  return out;
}

const QVector<SalesCardExportColumn>& SalesCardExportColumns() {
  static const QVector<SalesCardExportColumn> cols = {
      {"NAME1", QStringLiteral("نام کالا"), false},        {"NAMBER", QStringLiteral("تعداد"), true},
      {"SALTOT", QStringLiteral("مبلغ کل"), true},          {"SAHMSA", QStringLiteral("سهم سازمان"), true},
      {"NOEFRO", QStringLiteral("نوع فروش"), false},        {"TARIKH", QStringLiteral("تاريخ"), false},
      {"NUMEBK", QStringLiteral("نام بيمار"), false},       {"NUMEBB", QStringLiteral("نام خانوادگي بيمار"), false},
      {"NUMBEM", QStringLiteral("کد ملي"), false},          {"NUMEPZ", QStringLiteral("نام پزشک"), false}};
  return cols;
}

QVector<QVector<QVariant>> SalesCardExportRows(db::Connection& conn, const SalesCardRange& range) {
  QVector<QVector<QVariant>> rows;
  db::Query q(conn, linesSql(listColumns(), QStringLiteral(" ORDER BY l.\"TARIKH\", l.\"NUMFA\", l.\"RADEF\"")));
  bindRange(q, range);
  q.exec();
  const QStringList& all = SalesCardColumns();
  while (q.next()) {
    QVector<QVariant> row;
    // "NAMBER" is read from index 3 and "SALTOT" from 16. An export column absent from
    // SalesCardColumns() would get index -1 and no value.
    for (const SalesCardExportColumn& c : SalesCardExportColumns()) row << q.value(int(all.indexOf(c.column)));
    rows << row;
  }
  return rows;
}

}  // namespace dispensing::archive
