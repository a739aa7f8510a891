/*
 * Reads registered purchase returns from "BA2", and the purchase invoice in "FA2" and "FA2-2" that
 * a return refers to. ArchiveQuery only builds the SQL and its named values; ListReturns runs it
 * and passes each result row to ReadRow, which FindReturn also uses for a single key. Both queries
 * share one column list, read by position. Nothing here writes or opens a transaction: the
 * functions work on the caller's connection and return plain copies.
 */
#include "returns/core/return_archive.h"

#include <QStringList>

#include "db/connection.h"
#include "db/dialect.h"
#include "db/filter_conditions.h"
#include "db/query.h"
#include "db/text_fold.h"

namespace returns {

namespace {

// The order here is the index order in ReadRow, so a column added in the middle shifts every later
// q.value(n). The text already ends with its FROM clause, so callers append only what follows one.
const QString kColumns = QStringLiteral(
    "\"NUMFA\", \"SHOMAR\", \"EDITNO\", \"NUMFAM\", \"TARIKM\", \"NUMEFR\", \"NUMEOP\", \"SAAT\", \"TARIKH\", "
    "\"TOZIHT\", \"JAMBAH\", \"TAKHFI\", \"AVAREZ\", \"KHDAMA\", \"JAMTOT\", \"VRAISH\", \"NUMEOV\", \"SAATV\", "
    "\"TARIKV\" FROM \"BA2\"");

// A NULL column comes out as 0 or an empty string, so a missing discount and a zero one look the
// same to callers.
ReturnRow ReadRow(const db::Query& q) {
  ReturnRow r;
  r.key = q.value(0).toLongLong();
  r.number = q.value(1).toLongLong();
  r.edition = q.value(2).toLongLong();
  r.reference = q.value(3).toString();
  r.referenceDate = q.value(4).toString();
  r.supplier = q.value(5).toString();
  r.registeredBy = q.value(6).toString();
  r.time = q.value(7).toString();
  r.date = q.value(8).toString();
  r.remarks = q.value(9).toString();
  r.goodsTotal = q.value(10).toLongLong();
  r.discount = q.value(11).toLongLong();
  r.levy = q.value(12).toLongLong();
  r.services = q.value(13).toLongLong();
  r.total = q.value(14).toLongLong();
  r.editMark = q.value(15).toString();
  r.editedBy = q.value(16).toString();
  r.editTime = q.value(17).toString();
  r.editDate = q.value(18).toString();
  return r;
}

}  // namespace

// The amount and the number are cast to text so that a prefix can match them: "12" finds 12, 120
// and 1250000.
ArchiveStatement ArchiveQuery(const ArchiveFilter& f, const QString& sortColumn) {
  db::FilterConditions where;
  // Numbers, times and dates are stored in Latin digits; a Persian keyboard types its own.
  using common::LatinDigits;
  where.prefix(QStringLiteral("CAST(\"JAMTOT\" AS VARCHAR(30))"), LatinDigits(f.total));
  where.prefix(QStringLiteral("\"TARIKH\""), LatinDigits(f.date));
  where.prefix(QStringLiteral("\"SAAT\""), LatinDigits(f.time));
  where.namePrefix(QStringLiteral("\"NUMEOP\""), f.registeredBy);
  where.namePrefix(QStringLiteral("\"NUMEFR\""), f.supplier);
  where.prefix(QStringLiteral("\"NUMFAM\""), LatinDigits(f.reference));
  where.prefix(QStringLiteral("CAST(\"SHOMAR\" AS VARCHAR(30))"), LatinDigits(f.number));
  where.prefix(QStringLiteral("\"VRAISH\""), f.editMark);
  where.dateFrom(QStringLiteral("TARIK1"), f.fromDate);
  where.dateTo(QStringLiteral("TARIK1"), f.toDate);
  ArchiveStatement st;
  st.values = where.values();
  // A column name can't be bound as a value and becomes part of the SQL text, so a name outside
  // kSortColumns, such as "VRAISH", is replaced by an empty one and the default order applies.
  st.sql = QStringLiteral("SELECT ") + kColumns + where.where() + QStringLiteral(" ORDER BY ") +
           goods::ArchiveOrderBy(kSortColumns.contains(sortColumn) ? sortColumn : QString());
  return st;
}

std::vector<ReturnRow> ListReturns(db::Connection& conn, const ArchiveFilter& f) {
  const ArchiveStatement st = ArchiveQuery(f);
  db::Query q(conn, st.sql);
  for (const auto& [name, value] : st.values) q.bind(name, value);
  q.exec();
  std::vector<ReturnRow> rows;
  while (q.next()) rows.push_back(ReadRow(q));
  return rows;
}

std::optional<ReturnRow> FindReturn(db::Connection& conn, qint64 key) {
  db::Query q(conn, QStringLiteral("SELECT ") + kColumns + QStringLiteral(" WHERE \"NUMFA\" = ?"));
  q.add(key).exec();
  if (!q.next()) return std::nullopt;
  return ReadRow(q);
}

Rials SumOfTotals(const std::vector<ReturnRow>& rows) {
  Rials sum = 0;
  for (const ReturnRow& r : rows) sum = common::AddRials(sum, r.total);
  return sum;
}

std::optional<ReferenceInvoice> FindReferenceInvoice(db::Connection& conn, const QString& number, const QString& date,
                                                     const QString& supplier, bool supplierExact) {
  // The supplier's name compared folded (db/text_fold.h), typed or as picked.
  const db::FoldedCondition named =
      supplierExact ? db::FoldedEquals(conn.dialect(), QStringLiteral("\"NUMEFR\""), supplier)
                    : db::FoldedPrefix(conn.dialect(), QStringLiteral("\"NUMEFR\""), supplier);
  // Only the supplier condition's text replaces %1; the typed values go in through placeholders.
  db::Query q(conn, QStringLiteral("SELECT \"NUMFA\", \"NUMFAM\", \"TARIKH\", \"NUMEFR\", \"JAMTOT\" FROM \"FA2\" "
                                   "WHERE \"NUMFAM\" LIKE ? ESCAPE '\\' AND \"TARIKH\" LIKE ? ESCAPE '\\' AND %1 "
                                   "ORDER BY \"NUMFA\" LIMIT 1")
                        .arg(named.sql));
  // Number "14" becomes the pattern "14%", which matches 14 and 1405, and the lowest "NUMFA" wins.
  // An empty text becomes "%", which lets through any value but NULL.
  q.add(db::Dialect::escapeLike(common::LatinDigits(number)) + QLatin1Char('%'))
      .add(db::Dialect::escapeLike(common::LatinDigits(date)) + QLatin1Char('%'));
  // Placeholders are filled by position, so the supplier's values must come after the number and
  // the date, as in the WHERE clause.
  for (const QVariant& v : named.values) q.add(v);
  q.exec();
  if (!q.next()) return std::nullopt;
  return ReferenceInvoice{q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                          q.value(4).toLongLong()};
}

std::vector<ReferenceLine> ReferenceLines(db::Connection& conn, qint64 invoiceKey) {
  db::Query q(conn, QStringLiteral("SELECT \"RADEF\", \"COD1\", \"NAME1\", \"FORM\", \"DOZ\", \"NAMBER\", \"BUYUNI\", "
                                   "\"BUYTOT\", \"ANTGAL\" FROM \"FA2-2\" WHERE \"NUMFA\" = ? ORDER BY \"RADEF\""));
  q.add(invoiceKey).exec();
  std::vector<ReferenceLine> out;
  while (q.next()) {
    ReferenceLine l;
    l.radef = q.value(0).toInt();
    l.cod1 = q.value(1).toLongLong();
    l.name1 = q.value(2).toString();
    l.form = q.value(3).toString();
    l.doz = q.value(4).toString();
    const common::Parsed<common::Quantity> count = common::Quantity::FromVariant(q.value(5));
    // A quantity that can't be parsed is shown as stored, so the line still appears.
    l.count = count ? count->toString() : q.value(5).toString();
    l.unitPrice = q.value(6).toLongLong();
    l.amount = q.value(7).toLongLong();
    l.location = q.value(8).toString();
    out.push_back(std::move(l));
  }
  return out;
}

std::array<std::optional<Rials>, 12> MonthlyTotals(db::Connection& conn, const QString& year) {
  std::array<std::optional<Rials>, 12> months;
  const QString y = common::LatinDigits(year.trimmed());
  // The month is cut out at position 6, which holds only for a four-character year; other input
  // gives twelve empty months without a query.
  if (y.size() != 4) return months;
  // "yyyy/" up to "yyyy0" ('0' follows '/') holds every date of the year, on the index.
  db::Query q(conn, QStringLiteral("SELECT SUBSTR(\"TARIKH\", 6, 2), CAST(SUM(\"JAMTOT\") AS BIGINT) FROM \"BA2\" "
                                   "WHERE \"TARIKH\" >= ? AND \"TARIKH\" < ? GROUP BY SUBSTR(\"TARIKH\", 6, 2)"));
  q.add(y + QLatin1Char('/')).add(y + QLatin1Char('0')).exec();
  while (q.next()) {
    bool ok = false;
    const int month = q.value(0).toString().toInt(&ok);
    // "1403/07/15" yields "07", read as 7 and stored at index 6. The range check keeps the index
    // inside the array, and a group whose month is not a number from 1 to 12 is left out.
    if (ok && month >= 1 && month <= 12) months[size_t(month - 1)] = q.value(1).toLongLong();
  }
  return months;
}

}  // namespace returns
