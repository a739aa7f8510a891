/*
 * Reads and stores settings that live in small tables, where the row with the lowest "RID" is the
 * one that counts. The store functions look that row up and update it, or insert one when there is
 * none, inside one transaction; the matching readers use the same order and so see what was
 * stored. The workstation option works the same way, but among the rows of one computer name.
 */
#include "dispensing/core/dispensing_options.h"

#include "db/connection.h"
#include "db/dialect.h"
#include "db/query.h"
#include "db/transaction.h"
#include "dispensing/core/rule_values.h"

namespace dispensing {

namespace {

// Table and column names cannot be bound as values, so they are quoted into the statement. A
// missing row and a null column both read as empty text.
QString firstRowText(db::Connection& conn, const char* table, const char* column) {
  const QVariant v = conn.scalar(QStringLiteral("SELECT %2 FROM %1 ORDER BY \"RID\" LIMIT 1")
                                     .arg(db::Dialect::quote(QLatin1String(table)),
                                          db::Dialect::quote(QLatin1String(column))));
  return v.isNull() ? QString() : v.toString();
}

}  // namespace

QString ReadSimilarDrugsOption(db::Connection& conn) { return firstRowText(conn, "CMOSHA", "MOSHBH"); }
QString ReadStockKeepingOption(db::Connection& conn) { return firstRowText(conn, "CANBAR", "ANBAR"); }

void StoreStockKeepingOption(db::Connection& conn, const QString& option) {
  db::Transaction tx(conn);
  // The row ReadStockKeepingOption reads; further rows are left alone.
  const QVariant rid = conn.scalar(QStringLiteral("SELECT \"RID\" FROM \"CANBAR\" ORDER BY \"RID\" LIMIT 1"));
  if (rid.isNull())
    conn.exec(QStringLiteral("INSERT INTO \"CANBAR\" (\"ANBAR\") VALUES (?)"), {option});
  else
    conn.exec(QStringLiteral("UPDATE \"CANBAR\" SET \"ANBAR\" = ? WHERE \"RID\" = ?"), {option, rid});
  tx.commit();
}

void StoreWorkstationHeaderOption(db::Connection& conn, const QString& computerName, bool ticked) {
  db::Transaction tx(conn);
  db::Query find(conn, QStringLiteral("SELECT \"RID\" FROM \"APRIN5\" WHERE \"BHZENF\" = ? ORDER BY \"RID\" LIMIT 1"));
  find.add(computerName).exec();
  if (find.next()) {
    const QVariant rid = find.value(0);
    conn.exec(QStringLiteral("UPDATE \"APRIN5\" SET \"BNOS\" = ?, \"BHZENF\" = ? WHERE \"RID\" = ?"),
              {ticked ? 1 : 0, computerName, rid});
  } else {
    // An unticked option is stored as 0 and not removed, so the computer keeps its row.
    conn.exec(QStringLiteral("INSERT INTO \"APRIN5\" (\"BHZENF\", \"BNOS\") VALUES (?, ?)"), {computerName, ticked ? 1 : 0});
  }
  tx.commit();
}

bool ReadWorkstationHeaderOption(db::Connection& conn, const QString& computerName) {
  const QVariant v = conn.scalar(
      QStringLiteral("SELECT \"BNOS\" FROM \"APRIN5\" WHERE \"BHZENF\" = ? ORDER BY \"RID\" LIMIT 1"), {computerName});
  // A computer without a row, a null and a number other than 1 all read as not ticked.
  return !v.isNull() && v.toInt() == 1;
}

// StoreSpecialFee and ReadSpecialFee build the column name into their SQL, so they accept only the
// names listed here. A new fee column must be added to this list first.
const QStringList& SpecialFeeColumns() {
  static const QStringList cols = {QStringLiteral("KAMTARKHAS"), QStringLiteral("BESHTAKHAS"),
                                   QStringLiteral("1KAMTAKHAS"), QStringLiteral("1BESHTKHAS")};
  return cols;
}

void StoreSpecialFee(db::Connection& conn, const QString& column, const QString& text) {
  if (!SpecialFeeColumns().contains(column)) throw std::invalid_argument("not a special-patient fee column");
  // A blank entry keeps the stored fee; clearing a fee takes an explicit 0.
  if (text.trimmed().isEmpty()) return;
  // Read before the transaction opens, so a text that fails to convert writes nothing.
  const common::Rials fee = ReadAmount(text);
  db::Transaction tx(conn);
  const QVariant rid = conn.scalar(QStringLiteral("SELECT \"RID\" FROM \"CHAGHF\" ORDER BY \"RID\" LIMIT 1"));
  // The four fees share one row: an insert fills just the given column, and an update leaves the
  // other three as they are.
  if (rid.isNull())
    conn.exec(QStringLiteral("INSERT INTO \"CHAGHF\" (%1) VALUES (?)").arg(db::Dialect::quote(column)), {fee});
  else
    conn.exec(QStringLiteral("UPDATE \"CHAGHF\" SET %1 = ? WHERE \"RID\" = ?").arg(db::Dialect::quote(column)),
              {fee, rid});
  tx.commit();
}

QString ReadSpecialFee(db::Connection& conn, const QString& column) {
  if (!SpecialFeeColumns().contains(column)) throw std::invalid_argument("not a special-patient fee column");
  const QVariant v = conn.scalar(
      QStringLiteral("SELECT %1 FROM \"CHAGHF\" ORDER BY \"RID\" LIMIT 1").arg(db::Dialect::quote(column)));
  // A fee never entered reads as empty text, which differs from a stored 0.
  return v.isNull() ? QString() : v.toString();
}

}  // namespace dispensing
