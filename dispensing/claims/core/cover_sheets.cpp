/*
 * Turns the panel's selection into rows of text for a cover sheet, and those rows into a statement
 * the layout can read. The three sheet builders first insist on a pharmacy code, then have
 * SumSaleType add up the matching "C2" rows and summedRow lay the sums beside the heading values.
 * SheetRowsQuery takes the finished rows and touches no table, so the figures travel as bound
 * values. Apart from this path, LoadPharmacyData and StorePharmacyField read and write one row of
 * the pharmacy's own data; both rely on the same column list and both pick the row with the lowest
 * "RID".
 */
#include "dispensing/claims/core/cover_sheets.h"

#include <stdexcept>

#include "db/connection.h"
#include "db/db_error.h"
#include "db/query.h"
#include "db/transaction.h"
#include "dispensing/core/sale_types.h"

namespace dispensing::claims {

namespace {

struct Scheme {
  QString saleType, title;
};

// The order here is the order on the sheet: HealthServicesSheet adds a row per entry, and
// SheetRowsQuery numbers the rows by position.
const std::vector<Scheme>& healthSchemes() {
  static const std::vector<Scheme> s = {
      {sale_type::kHealthEmployees, QStringLiteral("کارکنان دولت")},
      {sale_type::kHealthSelfEmployed, QStringLiteral("ايرانيان")},
      {sale_type::kHealthOthers, QStringLiteral("ساير اقشار")},
      {sale_type::kHealthRural, QStringLiteral("روستايي")},
      {sale_type::kHealthEmployeesSpecial, QStringLiteral("بيماران خاص")},
      {sale_type::kHealthRuralSpecial, QStringLiteral("بيمه همگاني سلامت")},
      {sale_type::kHealthSelfEmployedSpecial, QStringLiteral("اتباع خارجي خاص")},
  };
  return s;
}

// Puts the heading in A1..A5, the family and title in A6 and A7, and the figures in B1..B5. B3 is
// the total as typed and B5 the total summed from the prescriptions, so the two can differ.
SheetRow summedRow(const SheetSums& s, const SheetHeading& h, const QString& family, const QString& title) {
  SheetRow r;
  r.a1 = h.month;
  r.a2 = h.year;
  r.a3 = h.province;
  r.a4 = h.pharmacy;
  r.a5 = h.pharmacyCode;
  r.a6 = family;
  r.a7 = title;
  r.b1 = QString::number(s.count);
  r.b2 = QString::number(s.organisation);
  r.b3 = h.typedTotal;
  r.b4 = QString::number(s.insured);
  r.b5 = QString::number(s.total);
  return r;
}

// Every form carries the pharmacy's identification code: none is printed without it.
void requirePharmacyCode(const SheetHeading& h, const ClaimChoice& panel) {
  // Runs before the sums are read, so a refused sheet costs no query. A code of spaces alone
  // counts as missing.
  if (h.pharmacyCode.trimmed().isEmpty()) throw db::RowRefused(MissingPharmacyCodeRefusal(panel.contract));
}

// The same choice for a fixed sale type: its name, never the combined option.
ClaimChoice fixedSaleType(const ClaimChoice& panel, const QString& saleType) {
  // Works on a copy, so the panel's other restrictions still apply and the panel itself stays as
  // it was.
  ClaimChoice c = panel;
  c.contract = saleType;
  c.combinedArmedForces = false;
  return c;
}

}  // namespace

SheetSums SumSaleType(db::Connection& conn, const ClaimChoice& choice) {
  const ClaimCondition c = SelectionCondition(choice);
  // An aggregate without GROUP BY gives one row even when nothing matches, but SUM is NULL then;
  // COALESCE makes it 0. The condition's text goes into the statement while its values are bound
  // by name below.
  db::Query q(conn, QStringLiteral("SELECT COUNT(*), COALESCE(SUM(\"SAHMSA\"), 0), COALESCE(SUM(\"SAHMBE\"), 0), "
                                   "COALESCE(SUM(\"JAMBEM\"), 0) FROM \"C2\" WHERE %1")
                        .arg(c.where));
  for (auto it = c.values.begin(); it != c.values.end(); ++it) q.bind(it.key(), it.value());
  q.exec();
  SheetSums s;
  if (q.next()) {
    s.count = q.value(0).toLongLong();
    s.organisation = q.value(1).toLongLong();
    s.insured = q.value(2).toLongLong();
    s.total = q.value(3).toLongLong();
  }
  return s;
}

std::vector<SheetRow> SocialSecuritySheet(db::Connection& conn, const ClaimChoice& panel, const SheetHeading& h,
                                          const std::array<TypedSheetRow, 2>& extras) {
  requirePharmacyCode(h, panel);
  std::vector<SheetRow> rows;
  const SheetSums s = SumSaleType(conn, fixedSaleType(panel, sale_type::kSocialSecurityOrdinary));
  rows.push_back(summedRow(s, h, QStringLiteral("NOS1"), QStringLiteral("نسخ عادي و ماما")));
  for (const TypedSheetRow& e : extras) {
    // An extra row exists only through its count: with a blank count its title and amounts are
    // dropped too.
    if (e.count.trimmed().isEmpty()) continue;
    SheetRow r;
    // Only the typed cells are filled; the heading cells A1..A5 and the insured share B4 stay
    // empty. The one typed total serves both B3 and B5.
    r.a6 = e.file;
    r.a7 = e.title;
    r.b1 = e.count;
    r.b2 = e.organisation;
    r.b3 = e.total;
    r.b5 = e.total;
    rows.push_back(r);
  }
  return rows;
}

std::vector<SheetRow> HealthServicesSheet(db::Connection& conn, const ClaimChoice& panel, const SheetHeading& h) {
  requirePharmacyCode(h, panel);
  std::vector<SheetRow> rows;
  for (const Scheme& scheme : healthSchemes())
    rows.push_back(summedRow(SumSaleType(conn, fixedSaleType(panel, scheme.saleType)), h, h.reportFamily, scheme.title));
  return rows;
}

std::vector<SheetRow> ChosenContractSheet(db::Connection& conn, const ClaimChoice& panel, const SheetHeading& h,
                                          const QString& title) {
  requirePharmacyCode(h, panel);
  // With neither a contract nor the combined option there is nothing to select, so no query runs
  // and the sheet still gets its one row, with zeros.
  const SheetSums s = panel.contract.isEmpty() && !panel.combinedArmedForces ? SheetSums{} : SumSaleType(conn, panel);
  return {summedRow(s, h, h.reportFamily, title)};
}

// Writes each row as a SELECT of bound values and joins them with UNION ALL. Two rows give the
// names ":r0A1" to ":r1B5", 24 values in all, and "RADEF" 1 and 2.
SheetRowsStatement SheetRowsQuery(const std::vector<SheetRow>& rows) {
  // Must keep the order and the length of the values array below, since one index walks both; the
  // loop's 12 is that shared length.
  static const char* const columns[] = {"A1", "A2", "A3", "A4", "A5", "A6", "A7", "B1", "B2", "B3", "B4", "B5"};
  SheetRowsStatement out;
  QStringList selects;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const SheetRow& r = rows[i];
    const QString values[] = {r.a1, r.a2, r.a3, r.a4, r.a5, r.a6, r.a7, r.b1, r.b2, r.b3, r.b4, r.b5};
    QStringList cells;
    for (int c = 0; c < 12; ++c) {
      // The row index keeps the names apart between rows: column "B2" is ":r0B2" in the first row
      // and ":r10B2" in the eleventh.
      const QString p = QStringLiteral(":r%1%2").arg(i).arg(QLatin1String(columns[c]));
      // A bare parameter carries no column type of its own; the cast gives every branch of the
      // union the same text type.
      cells << QStringLiteral("CAST(%1 AS VARCHAR(500)) AS \"%2\"").arg(p, QLatin1String(columns[c]));
      out.values.insert(p, values[c]);
    }
    // A union promises no order, so the position is carried as a column and sorted on outside. It
    // is a number, so row 10 comes after row 9 and not after row 1.
    cells << QStringLiteral("%1 AS \"RADEF\"").arg(i + 1);
    selects << QStringLiteral("SELECT ") + cells.join(QStringLiteral(", "));
  }
  // No rows would leave an empty subquery, which is not valid SQL. This form has the same columns,
  // "RADEF" included, and its false condition returns no row.
  if (selects.isEmpty()) {
    QStringList cells;
    for (const char* c : columns) cells << QStringLiteral("CAST('' AS VARCHAR(500)) AS \"%1\"").arg(QLatin1String(c));
    cells << QStringLiteral("0 AS \"RADEF\"");
    out.sql = QStringLiteral("SELECT * FROM (SELECT %1) s WHERE 1 = 0").arg(cells.join(QStringLiteral(", ")));
    return out;
  }
  out.sql = QStringLiteral("SELECT * FROM (%1) s ORDER BY \"RADEF\"").arg(selects.join(QStringLiteral(" UNION ALL ")));
  return out;
}

const QStringList& SheetMonths() {
  // In calendar order, so index 0 is the first month of the solar year and index 11 the last.
  static const QStringList m = {QStringLiteral("فروردين"), QStringLiteral("ارديبهشت"), QStringLiteral("خرداد"),
                                QStringLiteral("تير"),     QStringLiteral("مرداد"),    QStringLiteral("شهريور"),
                                QStringLiteral("مهر"),     QStringLiteral("آبان"),     QStringLiteral("آذر"),
                                QStringLiteral("دي "),     QStringLiteral("بهمن "),    QStringLiteral("اسفند")};
  return m;
}

const QStringList& SheetProvinces() {
  static const QStringList p = {
      QStringLiteral("تهران"),          QStringLiteral("مرکزي"),   QStringLiteral("همدان"),
      QStringLiteral("البرز"),          QStringLiteral("قم "),     QStringLiteral("اروميه"),
      QStringLiteral("رشت"),            QStringLiteral("فارس"),    QStringLiteral("آذربايجان شرقي"),
      QStringLiteral("خوزستان"),        QStringLiteral("آذربايجان غربي"), QStringLiteral("گيلان"),
      QStringLiteral("سيستان و بلوچستان"), QStringLiteral("کرمان"), QStringLiteral("يزد"),
      QStringLiteral("هرمزگان"),        QStringLiteral("زنجان "),  QStringLiteral("قزوين"),
      QStringLiteral("مازندران"),       QStringLiteral("بوشهر"),   QStringLiteral("کردستان"),
      QStringLiteral("لرستان"),         QStringLiteral("گلستان"),  QStringLiteral("کرمانشاه")};
  return p;
}

const QStringList& PharmacyDataColumns() {
  // These names are put into SQL text by StorePharmacyField, so the list decides what may be
  // written there. The numbering has gaps: A17, A24 and A29 are not in it.
  static const QStringList c = {"A11", "A12", "A13", "A14", "A15", "A16", "A18", "A19", "A20", "A21",
                                "A22", "A23", "A25", "A26", "A27", "A28", "A30", "A31", "A32"};
  return c;
}

QVariantMap LoadPharmacyData(db::Connection& conn) {
  QVariantMap row;
  // Every known column starts as empty text, so a caller finds all the keys even while the table
  // has no row.
  for (const QString& c : PharmacyDataColumns()) row.insert(c, QString());
  db::Query q(conn, QStringLiteral("SELECT * FROM \"PCARTSALAMATpzeshk1\" ORDER BY \"RID\" LIMIT 1"));
  q.exec();
  if (q.next())
    for (const QString& c : PharmacyDataColumns()) row.insert(c, q.value(c).toString());
  return row;
}

void StorePharmacyField(db::Connection& conn, const QString& column, const QString& value) {
  // A column name cannot be bound as a value and is inserted into the statement text below, so a
  // name outside the list stops here, before a transaction is opened.
  if (!PharmacyDataColumns().contains(column)) throw std::invalid_argument("unknown pharmacy data column");
  db::Transaction tx(conn);
  // This lock mode conflicts with itself and with other writers, but not with plain reads. Without
  // it two workstations could both find the table empty and both insert; the field in the second
  // row would then never be loaded, because only the lowest "RID" is read.
  if (conn.dialect().kind() == db::Dialect::PostgreSQL)
    conn.exec(QStringLiteral("LOCK TABLE \"PCARTSALAMATpzeshk1\" IN SHARE ROW EXCLUSIVE MODE"));
  // NULL means the table is empty: the first field stored creates the row, and later fields update
  // that same row.
  const QVariant rid = conn.scalar(QStringLiteral("SELECT MIN(\"RID\") FROM \"PCARTSALAMATpzeshk1\""));
  if (rid.isNull())
    conn.exec(QStringLiteral("INSERT INTO \"PCARTSALAMATpzeshk1\" (\"%1\") VALUES (?)").arg(column), {value});
  else
    conn.exec(QStringLiteral("UPDATE \"PCARTSALAMATpzeshk1\" SET \"%1\" = ? WHERE \"RID\" = ?").arg(column), {value, rid});
  tx.commit();
}

}  // namespace dispensing::claims
