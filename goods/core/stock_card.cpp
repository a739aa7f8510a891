#include "goods/core/stock_card.h"

#include <QVariantList>

#include "common/core/sales_lines.h"
#include "common/core/shamsi_date.h"
#include "db/connection.h"
#include "db/dialect.h"
#include "db/query.h"
#include "db/schema.h"
#include "db/tables.h"
#include "db/transaction.h"
#include "goods/core/goods_reports_schema.h"
#include "goods/core/goods_schema.h"
#include "goods/core/labels.h"

namespace goods {

namespace {

using common::Quantity;
using common::Rials;

QString Q(const char* identifier) { return db::Dialect::quote(QString::fromUtf8(identifier)); }

bool IsBlankDate(const QString& text) {
  QString t = text;
  t.remove(QLatin1Char('/'));
  return t.trimmed().isEmpty();
}

Quantity QuantityOf(const QVariant& v) {
  const auto q = Quantity::FromVariant(v);
  return q ? *q : Quantity();
}

// Rows appended in batches: one INSERT with many VALUES groups instead of one statement
// (and round trip) per row.
class BatchInsert {
 public:
  BatchInsert(db::Connection& conn, const QString& table, const QStringList& columns)
      : conn_(conn), table_(table), columns_(columns),
        // Each statement is a round trip to a PostgreSQL server (three, with the driver's
        // prepare and release), so it takes many rows; SQLite looks its bound values up
        // by position at a cost that grows with their number, so fewer.
        rowsPerStatement_(conn.dialect().isPostgres() ? 1000 : 100) {}
  ~BatchInsert() = default;
  void add(const QVariantList& row) {
    rows_.append(row);
    if (rows_.size() >= rowsPerStatement_) flush();
  }
  void flush() {
    if (rows_.isEmpty()) return;
    QStringList quoted;
    for (const QString& c : columns_) quoted << db::Dialect::quote(c);
    const QString group = QLatin1Char('(') + QStringList(columns_.size(), QStringLiteral("?")).join(',') +
                          QLatin1Char(')');
    db::Query q(conn_, QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
                           .arg(db::Dialect::quote(table_), quoted.join(','),
                                QStringList(rows_.size(), group).join(',')));
    for (const QVariantList& r : rows_)
      for (const QVariant& v : r) q.add(v);
    q.exec();
    rows_.clear();
  }

 private:
  db::Connection& conn_;
  QString table_;
  QStringList columns_;
  int rowsPerStatement_;
  QList<QVariantList> rows_;
};

// The "TARIKH" condition of a period on the given column, with named placeholders (":to",
// ":from"), their values put into values.
QString NamedPeriodCondition(const QString& column, const Period& period, QVariantMap& values) {
  QString sql = column + QStringLiteral(" <= :to");
  values.insert(QStringLiteral(":to"), period.to);
  if (!period.from.isEmpty()) {
    sql += QStringLiteral(" AND ") + column + QStringLiteral(" >= :from");
    values.insert(QStringLiteral(":from"), period.from);
  }
  return sql;
}

}  // namespace

Period CheckPeriod(const QString& fromText, const QString& toText, bool fromMayBeEmpty) {
  Period p;
  const QString from = LatinDigits(fromText.trimmed()), to = LatinDigits(toText.trimmed());
  if (fromMayBeEmpty && IsBlankDate(fromText)) {
    p.from.clear();
  } else if (common::IsValidShamsiDate(from)) {
    p.from = from;
  } else {
    p.error = QStringLiteral("ازتاريخ کامل ودرست وارد نشده است (مانند 1402/01/15)");
    return p;
  }
  if (!common::IsValidShamsiDate(to)) {
    p.error = QStringLiteral("تاتاريخ کامل ودرست وارد نشده است (مانند 1402/01/15)");
    return p;
  }
  p.to = to;
  return p;
}

bool HasTable(db::Connection& conn, const QString& table) {
  for (const QString& t : db::TableNames(conn))
    if (t.compare(table, Qt::CaseInsensitive) == 0) return true;
  return false;
}

namespace {

// Within the transaction only: gone at its end.
void GiveReportMemory(db::Connection& conn) {
  if (conn.dialect().isPostgres()) conn.exec(QStringLiteral("SET LOCAL work_mem = '64MB'"));
}

}  // namespace

ReportReading::ReportReading(db::Connection& conn) {
  if (!conn.dialect().isPostgres()) return;
  tx_.emplace(conn, db::Transaction::JoinOuter);
  GiveReportMemory(conn);
}

void ReportReading::finish() {
  if (tx_) tx_->commit();
}

int BuildStockCard(db::Connection& conn, qint64 cod1, const Period& period, const ReportStamp& stamp) {
  db::Transaction tx(conn);
  db::StagePrintHeader(conn, QString::fromLatin1(kCardHeaderStaging), stamp.ownerId,
                       {{"TARIK1", period.from}, {"TARIK2", period.to}, {"TARIKH", stamp.today},
                        {"NBE", stamp.pharmacyName}, {"OPRATO", stamp.operatorName}});
  db::ClearOperatorRows(conn, QString::fromLatin1(kCardLinesStaging), stamp.ownerId);

  // One INSERT … SELECT per source: the columns of the card from each line archive.  A
  // counter sale's line is a customer return's when its prescription is one, a hospital
  // line a return sheet's by its kind: each is labelled as what it is.
  struct Source {
    const char* table;
    const QString& kind;
    const QString* returnKind;  // the label of the source's returns, when it has any
    const char* name3;
    const char* buyUnit;
    const char* buyTotal;
    const char* saleUnit;
    const char* saleTotal;
    const char* reference;
  };
  const QString numefrSale = QStringLiteral("COALESCE(\"NUMEBK\",'') || ' ' || COALESCE(\"NUMEBB\",'')");
  const QString numefrHospital = QStringLiteral("COALESCE(\"N\",'') || ' ' || COALESCE(\"NK\",'')");
  const Source sources[] = {
      {kPurchaseLines, kCardPurchase, nullptr, "\"NAME3\"", "\"BUYUNI\"", "\"BUYTOT\"", "NULL", "NULL", "\"NUMEFR\""},
      {kPurchaseReturnLines, kCardPurchaseReturn, nullptr, "\"NAME3\"", "NULL", "NULL", "\"BUYUNI\"", "\"BUYTOT\"",
       "\"NUMEFR\""},
      {kSaleLines, kCardPharmacySale, &kCardPharmacyReturn, "CAST(\"NUMFA\" AS VARCHAR(50))", "NULL", "NULL",
       "\"SALE\"", "\"SALTOT\"", nullptr},
      {kHospitalLines, kCardHospitalSale, &kCardHospitalReturn, "\"NAME3\"", "NULL", "NULL", "\"SALE\"",
       "\"SALTOT\"", nullptr},
  };
  int seq = 0;
  int lines = 0;
  for (const Source& s : sources) {
    ++seq;
    const QString table = QString::fromLatin1(s.table);
    if (!HasTable(conn, table)) continue;
    const bool saleLines = table == QLatin1String(kSaleLines);
    QString reference = s.reference ? QString::fromLatin1(s.reference) : (saleLines ? numefrSale : numefrHospital);
    common::SalesLinesSql rule;
    QString kind = QStringLiteral("CAST(:kind AS VARCHAR(50))");
    if (s.returnKind)
      kind = QStringLiteral("CASE WHEN %1 THEN CAST(:returnKind AS VARCHAR(50)) ELSE %2 END")
                 .arg(saleLines ? rule.lineIsReturn(QString()) : rule.sheetIsReturn(QString()), kind);
    QVariantMap values{{QStringLiteral(":oprato"), stamp.operatorName}, {QStringLiteral(":kind"), s.kind},
                       {QStringLiteral(":seq"), seq},
                       {QStringLiteral(":owner"), stamp.ownerId},
                       {QStringLiteral(":cod1"), cod1}};
    if (s.returnKind) values.insert(QStringLiteral(":returnKind"), *s.returnKind);
    const QString cond = NamedPeriodCondition(Q("TARIKH"), period, values);
    db::Query q(conn,
                QStringLiteral(
                    "INSERT INTO \"DPRIN2\" (\"COD1\", \"NAME1\", \"NAME3\", \"FORM\", \"DOZ\", \"FORM1\", \"DOZ1\", "
                    "\"NAMBER\", \"BUYUNI\", \"BUYTOT\", \"SALUNI\", \"SALTOT\", \"SUPPLY\", \"1SUPPLY\", \"TARIKH\", "
                    "\"SAAT\", \"NUMEFR\", \"OPRATO\", \"NF\", \"SEQ\", \"OPRUID\") "
                    "SELECT \"COD1\", \"NAME1\", %1, \"FORM\", \"DOZ\", \"FORM1\", \"DOZ1\", "
                    "CAST(\"NAMBER\" AS NUMERIC(19,4)), CAST(%2 AS BIGINT), CAST(%3 AS BIGINT), CAST(%4 AS BIGINT), "
                    "CAST(%5 AS BIGINT), CAST(\"SUPPLY\" AS VARCHAR(50)), CAST(\"1SUPPLY\" AS VARCHAR(50)), "
                    "\"TARIKH\", \"SAAT\", %6, CAST(:oprato AS VARCHAR(100)), %9, CAST(:seq AS INTEGER), "
                    "CAST(:owner AS BIGINT) FROM %7 WHERE \"COD1\" = :cod1 AND %8")
                    .arg(QString::fromLatin1(s.name3), QString::fromLatin1(s.buyUnit),
                         QString::fromLatin1(s.buyTotal), QString::fromLatin1(s.saleUnit),
                         QString::fromLatin1(s.saleTotal), reference, db::Dialect::quote(table), cond, kind));
    for (auto v = values.cbegin(); v != values.cend(); ++v) q.bind(v.key(), v.value());
    rule.bind(q);
    q.exec();
    lines += q.rowsAffected();
  }
  tx.commit();
  return lines;
}

Rials AveragePrice(Quantity amount, Quantity count) {
  if (count.isZero()) return 0;
  // Both in ten-thousandths: amount / count = a / c.
  __int128 a = amount.units(), c = count.units();
  if (c < 0) {
    a = -a;
    c = -c;
  }
  __int128 q = a / c, r = a % c;
  if (r < 0) {  // floor division
    q -= 1;
    r += c;
  }
  // r / c in [0, 1): up above a half, to even at exactly a half.
  if (2 * r > c || (2 * r == c && (q % 2 != 0))) q += 1;
  return Rials(q);
}

TurnoverCounts BuildTurnover(db::Connection& conn, const Period& period, const ReportStamp& stamp,
                             const std::function<void(int)>& progress) {
  auto step = [&](int value) {
    if (progress) progress(value);
  };
  TurnoverCounts counts;
  db::Transaction tx(conn);
  GiveReportMemory(conn);
  step(10);
  for (const char* t : {kTurnoverHeaderStaging, kTurnoverBuyStaging, kTurnoverSaleStaging})
    db::ClearOperatorRows(conn, QString::fromLatin1(t), stamp.ownerId);
  step(20);

  // Per goods item: total count and total amount, the average taken here exactly.
  // SQLite reads the sale lines' sums from their index of goods, date and figures (in
  // goods order, no look-ups in the table) rather than from the date index.
  // unitColumn, when given, is a text column the price is read from: PostgreSQL, whose
  // sums are exact, first adds up the counts per goods item and price as stored and
  // reads each distinct price once rather than on every line.
  // count is the line's count as the report adds it up; values, the values it binds by
  // name.
  auto aggregate = [&](const char* table, const QString& price, const char* staging, const char* priceColumn,
                       const QString& count, const QVariantMap& countValues, const QString& index = QString(),
                       const QString& unitColumn = QString()) {
    int rows = 0;
    if (!HasTable(conn, QString::fromLatin1(table))) return rows;
    QVariantMap values = countValues;
    const QString cond = NamedPeriodCondition(Q("TARIKH"), period, values);
    const QString from = db::Dialect::quote(QString::fromLatin1(table));
    QString sql;
    if (conn.dialect().isPostgres() && !unitColumn.isEmpty()) {
      sql = QStringLiteral("SELECT \"COD1\", SUM(\"NAMBER\"), SUM(%1 * \"NAMBER\") FROM (SELECT \"COD1\", %2, "
                           "SUM(%5) AS \"NAMBER\" FROM %3 WHERE %4 GROUP BY \"COD1\", %2) g "
                           "GROUP BY \"COD1\" ORDER BY \"COD1\"")
                .arg(price, unitColumn, from, cond, count);
    } else {
      sql = QStringLiteral("SELECT \"COD1\", SUM(%5), SUM(%1 * %5) FROM %2%3 WHERE %4 "
                           "GROUP BY \"COD1\" ORDER BY \"COD1\"")
                .arg(price, from,
                     conn.dialect().isPostgres() || index.isEmpty() ? QString()
                                                                    : QStringLiteral(" INDEXED BY ") + Q(qPrintable(index)),
                     cond, count);
    }
    db::Query q(conn, sql);
    for (auto v = values.cbegin(); v != values.cend(); ++v) q.bind(v.key(), v.value());
    q.exec();
    QList<QVariantList> found;
    while (q.next()) {
      const Quantity count = QuantityOf(q.value(1));
      const Quantity amount = QuantityOf(q.value(2));
      found.append({stamp.operatorName, q.value(0), count.toString(), AveragePrice(amount, count), stamp.ownerId});
    }
    BatchInsert insert(conn, QString::fromLatin1(staging),
                       {"OPRATO", "COD1", "NUMBER", QString::fromLatin1(priceColumn), "OPRUID"});
    for (const QVariantList& r : found) {
      insert.add(r);
      ++rows;
    }
    insert.flush();
    return rows;
  };
  counts.purchased = aggregate(kPurchaseLines, Q("BUYUNI"), kTurnoverBuyStaging, "BUYTOT", Q("NAMBER"), {});
  step(40);
  // A customer return's lines are goods given back: they come off the goods sold, as
  // they came back into stock.
  common::SalesLinesSql rule;
  const QString signedCount = rule.signedLine(QString(), QStringLiteral("NAMBER"));
  counts.sold = aggregate(kSaleLines, QStringLiteral("CAST(NULLIF(TRIM(\"SALE1\"), '') AS NUMERIC)"),
                          kTurnoverSaleStaging, "SALTOT", signedCount, rule.values(), QStringLiteral("C22_COD1_SUMS"),
                          Q("SALE1"));
  step(60);

  // Usable goods without sales in the period: count 0, no price.
  {
    db::Query q(conn, QStringLiteral("INSERT INTO \"DPRIN6\" (\"OPRATO\", \"COD1\", \"NUMBER\", \"OPRUID\") "
                                     "SELECT CAST(? AS VARCHAR(100)), d.\"COD1\", 0, CAST(? AS BIGINT) FROM \"D\" d WHERE d.\"USABLE\" = ? AND NOT EXISTS "
                                     "(SELECT 1 FROM \"DPRIN6\" s WHERE s.\"OPRUID\" = ? AND s.\"COD1\" = d.\"COD1\")"));
    q.add(stamp.operatorName).add(stamp.ownerId).add(kUsableYes).add(stamp.ownerId).exec();
    counts.unsold = q.rowsAffected();
  }
  step(80);

  // The technical fees and wages earned: a customer return's, paid back, taken off.
  QVariantMap values = rule.values();
  const QString cond = NamedPeriodCondition(Q("TARIKS"), period, values);
  db::Query fees(conn, QStringLiteral("SELECT SUM(%1), SUM(%2) FROM \"C2\" WHERE ")
                           .arg(rule.signedHeader(QString(), QStringLiteral("HAGHFA")),
                                rule.signedHeader(QString(), QStringLiteral("DASTMO"))) +
                           cond);
  for (auto v = values.cbegin(); v != values.cend(); ++v) fees.bind(v.key(), v.value());
  fees.exec();
  qint64 haghfa = 0, dastmo = 0;
  if (fees.next()) {
    haghfa = fees.value(0).toLongLong();
    dastmo = fees.value(1).toLongLong();
  }
  db::InsertRow(conn, QString::fromLatin1(kTurnoverHeaderStaging),
                {{"HAGHFA", haghfa}, {"DASTMO", dastmo}, {"TARIK1", period.from}, {"TARIK2", period.to},
                 {"TARIKH", stamp.today}, {"NBE", stamp.pharmacyName}, {"OPRATO", stamp.operatorName},
                 {"OPRUID", stamp.ownerId}});
  step(90);
  tx.commit();
  return counts;
}

QString TurnoverRowsSql() {
  return QStringLiteral(
      "SELECT t.\"COD1\", d.\"NAME1\", d.\"FORM\", d.\"DOZ\", t.\"NUMBER\", t.\"BUYTOT\", t.\"SNUMBER\", t.\"SALTOT\" "
      "FROM (SELECT p.\"COD1\" AS \"COD1\", p.\"NUMBER\" AS \"NUMBER\", p.\"BUYTOT\" AS \"BUYTOT\", "
      "s.\"NUMBER\" AS \"SNUMBER\", s.\"SALTOT\" AS \"SALTOT\" FROM \"DPRIN5\" p "
      "LEFT JOIN \"DPRIN6\" s ON s.\"OPRUID\" = p.\"OPRUID\" AND s.\"COD1\" = p.\"COD1\" WHERE p.\"OPRUID\" = :o "
      "UNION ALL "
      "SELECT s.\"COD1\", 0, 0, s.\"NUMBER\", s.\"SALTOT\" FROM \"DPRIN6\" s "
      "WHERE s.\"OPRUID\" = :o AND s.\"NUMBER\" <> 0 AND NOT EXISTS "
      "(SELECT 1 FROM \"DPRIN5\" p WHERE p.\"OPRUID\" = s.\"OPRUID\" AND p.\"COD1\" = s.\"COD1\")) t "
      "LEFT JOIN \"D\" d ON d.\"COD1\" = t.\"COD1\" ORDER BY t.\"COD1\"");
}

}  // namespace goods
