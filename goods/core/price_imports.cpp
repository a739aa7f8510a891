/*
 * Brings outside prices into the goods table "D" and the price list "AA": one sheet sets "SALE1"
 * by generic code, another replaces or updates the list, and a typed price goes to many goods or
 * to one list row. Prices are parsed before the first write, so a refused one leaves both tables
 * as they were. The bulk changes run in one transaction each, while the single-row correction
 * relies on a comparison with the price shown. Each of them hands back success, a message and a
 * count.
 */
#include "goods/core/price_imports.h"
#include "common/core/typed_text.h"

#include <QHash>
#include <QSet>
#include <QStandardPaths>

#include "db/connection.h"
#include "db/dataset.h"
#include "db/query.h"
#include "db/row_edit.h"
#include "db/settings.h"
#include "db/transaction.h"
#include "goods/core/bulk_rows.h"
#include "goods/core/price_log.h"

namespace goods {

namespace {

// When Qt gives no data folder the current directory stands in; otherwise the default paths would
// start at the file system's root.
QString dataFolder() {
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  return folder.isEmpty() ? QStringLiteral(".") : folder;
}

QString missingColumn(const QString& sheet, const QString& column) {
  return QStringLiteral("برگه «%1» ستون «%2» ندارد؛ چيزي تغيير نکرد.").arg(sheet, column);
}

QString badPrice(const Sheet& sheet, size_t row, const QString& sheetName, const QString& column, const QString& text) {
  return QStringLiteral("سطر %1 برگه «%2»، ستون «%3»: «%4» قيمتي به ريال درست نيست؛ چيزي تغيير نکرد.")
      .arg(sheet.rowNumbers[row])
      .arg(sheetName, column, text);
}

// One placeholder for each entry of NonInsuredSpellings; a spelling added there needs another "?"
// here, or the bound values no longer fit the statements.
QString nonInsuredList() {
  return QStringLiteral("?, ?, ?, ?, ?");
}

// A price list row of "AA": no owner.
const QString kListRow = QStringLiteral("\"OPRUID\" IS NULL AND (\"OPRATO\" IS NULL OR \"OPRATO\" = ?)");

}  // namespace

QString SocialSecurityListPath(db::Connection& conn) {
  return db::ReadSetting(conn, QStringLiteral("goods/prices/social-security-file"), dataFolder() + QStringLiteral("/QIM.xls"));
}

QString HealthServicesListPath(db::Connection& conn) {
  return db::ReadSetting(conn, QStringLiteral("goods/prices/health-services-file"), dataFolder() + QStringLiteral("/QIM1.XLS"));
}

// The spellings differ only in their blanks, and the SQL compares them exactly, so each variant
// has to be listed.
const QStringList& NonInsuredSpellings() {
  static const QStringList spellings = {QStringLiteral("غيربيمه اي"), QStringLiteral("غير بيمه اي"),
                                        QStringLiteral("غير بيمه  اي"), QStringLiteral("غيربيمه  اي"),
                                        QStringLiteral("غير   بيمه اي")};
  return spellings;
}

// Each generic code takes the price of its first row in the sheet, which goes to the goods of that
// code whose "ARTICL" is none of the non-insured spellings. The count is of goods rows changed,
// not of codes: one code shared by three goods can count 3.
ImportResult CopyApprovedPrices(db::Connection& conn, const Sheet& sheet) {
  const int codeCol = sheet.column(QStringLiteral("F26"));
  const int priceCol = sheet.column(QStringLiteral("F10"));
  if (codeCol < 0) return {false, missingColumn(kSocialSecuritySheet, QStringLiteral("F26")), 0};
  if (priceCol < 0) return {false, missingColumn(kSocialSecuritySheet, QStringLiteral("F10")), 0};

  // The generic codes of the insured goods: only their first sheet rows are used.
  QSet<QString> insured;
  {
    // NOT IN gives no match for a NULL "ARTICL", so such goods stay out here and in the update
    // alike.
    db::Query q(conn, QStringLiteral("SELECT DISTINCT \"COD5\" FROM \"D\" WHERE \"COD5\" <> ? AND \"ARTICL\" NOT IN (%1)")
                          .arg(nonInsuredList()));
    q.add(QString(""));
    for (const QString& s : NonInsuredSpellings()) q.add(s);
    q.exec();
    while (q.next()) insured.insert(q.value(0).toString());
  }
  QSet<QString> seen;
  std::vector<QVariantList> prices;
  for (size_t r = 0; r < sheet.rows.size(); ++r) {
    const QString code = sheet.cell(r, codeCol);
    if (!insured.contains(code) || seen.contains(code)) continue;
    // Marked before its price is read, so the first row decides even with a price of 0: for rows
    // of 0 and then 500 the goods keep their old price.
    seen.insert(code);
    const QString text = sheet.cell(r, priceCol);
    const std::optional<qint64> price = ParsePrice(text);
    // Only rows that get this far are checked; a bad price in a repeated row, or under a code that
    // no insured goods item carries, does not stop the import.
    if (!price) return {false, badPrice(sheet, r, kSocialSecuritySheet, QStringLiteral("F10"), text), 0};
    if (*price == 0) continue;
    prices.push_back({code, *price});
  }

  db::Transaction tx(conn);
  // The code can be the key because seen let each code through once; a duplicate would make the
  // insert fail.
  ScratchTable list(conn, QStringLiteral("price_copy"), {QStringLiteral("code VARCHAR(10) PRIMARY KEY"), QStringLiteral("price BIGINT")});
  list.insert(prices);
  // Only the rows whose price changes are locked and written.
  const QString condition =
      QStringLiteral("\"ARTICL\" NOT IN (%2) AND EXISTS (SELECT 1 FROM %1 AS p WHERE p.code = \"D\".\"COD5\" "
                     "AND p.price <> \"D\".\"SALE1\")")
          .arg(list.name(), nonInsuredList());
  QVariantList spellings;
  for (const QString& s : NonInsuredSpellings()) spellings << s;
  LockGoodsRows(conn, condition, spellings);
  // Repeats the condition of the lock, so that the rows written are the ones locked above; the two
  // must stay in step.
  db::Query update(conn, QStringLiteral("UPDATE \"D\" SET \"SALE1\" = p.price FROM %1 AS p "
                                        "WHERE p.code = \"D\".\"COD5\" AND p.price <> \"D\".\"SALE1\" "
                                        "AND \"D\".\"ARTICL\" NOT IN (%2)")
                             .arg(list.name(), nonInsuredList()));
  for (const QVariant& v : spellings) update.add(v);
  update.exec();
  const int written = update.rowsAffected();
  tx.commit();
  return {true, {}, written};
}

ImportResult SetSalePriceForAll(db::Connection& conn, const QString& text) {
  const std::optional<qint64> price = ParsePrice(text);
  // Blank text has its own test, so it is refused whatever ParsePrice makes of it.
  if (text.trimmed().isEmpty() || !price)
    return {false, QStringLiteral("«%1» قيمتي به ريال درست نيست؛ رقم بدون مميز وارد کنيد.").arg(common::QuotedInput(text)), 0};
  db::Transaction tx(conn);
  const QString condition = QStringLiteral("\"COD5\" <> ?");
  LockGoodsRows(conn, condition, {QString("")});
  db::Query q(conn, QStringLiteral("UPDATE \"D\" SET \"SALE\" = ? WHERE ") + condition);
  q.add(QString::number(*price)).add(QString("")).exec();
  const int n = q.rowsAffected();
  tx.commit();
  return {true, {}, n};
}

// Compares exactly, without trimming, so a known text with an extra blank at its end comes back
// unchanged. The one-blank and two-blank spellings of the same phrase both give "-", as does an
// empty text.
QString HealthCondition(const QString& text) {
  if (text == QStringLiteral("متخصص")) return QStringLiteral("باتجويزمتخصص");
  if (text == QStringLiteral("توليد داخل") || text == QStringLiteral("توليد  داخل") || text.isEmpty())
    return QStringLiteral("-");
  return text;
}

// Checks the whole sheet first, then takes one of two ways: with two or more list rows under
// kKeepListCode the present list stays and only its prices change, otherwise it is deleted and
// written anew. The count returned is of rows inserted, so it is 0 when the list stays.
ImportResult LoadHealthServicesList(db::Connection& conn, const Sheet& sheet) {
  using namespace health_columns;
  const QStringList needed = {kCode, kName, kForm, kDose, kCondition, kPrice, kChangedPrice, kRow, kProducer};
  QHash<QString, int> col;
  for (const QString& c : needed) {
    col[c] = sheet.column(c);
    if (col[c] < 0) return {false, missingColumn(kHealthServicesSheet, c), 0};
  }
  // Check every row first.
  struct Row {
    QString code, name, condition, row, producer;
    qint64 price = 0;
    // Empty when the cell is blank, which is not the same as a changed price of 0: only the blank
    // falls back to the listed price.
    std::optional<qint64> changed;
  };
  std::vector<Row> rows;
  rows.reserve(sheet.rows.size());
  for (size_t r = 0; r < sheet.rows.size(); ++r) {
    auto cell = [&](const QString& c) { return sheet.cell(r, col[c]); };
    Row row;
    row.code = cell(kCode).trimmed();
    if (row.code.isEmpty())
      return {false, QStringLiteral("سطر %1 برگه «%2»: «%3» خالي است؛ چيزي تغيير نکرد.")
                         .arg(sheet.rowNumbers[r]).arg(kHealthServicesSheet, kCode), 0};
    const QString priceText = cell(kPrice);
    const std::optional<qint64> price = ParsePrice(priceText);
    if (priceText.trimmed().isEmpty() || !price)
      return {false, badPrice(sheet, r, kHealthServicesSheet, kPrice, priceText), 0};
    row.price = *price;
    const QString changedText = cell(kChangedPrice);
    if (!changedText.trimmed().isEmpty()) {
      row.changed = ParsePrice(changedText);
      if (!row.changed) return {false, badPrice(sheet, r, kHealthServicesSheet, kChangedPrice, changedText), 0};
    }
    row.name = cell(kName) + ' ' + cell(kForm) + ' ' + cell(kDose);
    row.condition = HealthCondition(cell(kCondition));
    row.row = cell(kRow);
    row.producer = cell(kProducer);
    rows.push_back(std::move(row));
  }

  db::Transaction tx(conn);
  // This mode keeps other writers and a second load out until the commit, while readers go on, so
  // the count below still holds when the list is changed.
  if (conn.dialect().isPostgres()) conn.exec(QStringLiteral("LOCK TABLE \"AA\" IN SHARE ROW EXCLUSIVE MODE"));
  const int keepRows = conn.scalar(QStringLiteral("SELECT COUNT(*) FROM \"AA\" WHERE \"NAME3\" = ? AND ") + kListRow,
                                   {kKeepListCode, QString("")})
                           .toInt();
  // A code listed twice or more: its first row takes the last changed price the sheet
  // gives for it, with that row's listed price; every other row its own changed price, or
  // else its listed one.
  QHash<QString, const Row*> lastChange;
  for (const Row& r : rows)
    if (r.changed) lastChange[r.code] = &r;
  int written = 0;
  if (keepRows <= 1) {
    // The list replaced: its rows are written once, in the sheet's order and at the prices
    // they end with, so "the first row of a code" is the sheet's first.
    conn.exec(QStringLiteral("DELETE FROM \"AA\" WHERE ") + kListRow, {QString("")});
    QHash<QString, int> listed;
    for (const Row& r : rows) ++listed[r.code];
    QSet<QString> seen;
    std::vector<QVariantList> values;
    values.reserve(rows.size());
    for (const Row& r : rows) {
      const bool first = !seen.contains(r.code);
      seen.insert(r.code);
      // A code listed at 100 changed to 120, then 200 unchanged, then 300 changed to 350 gives its
      // first row "SALE" 300 and "SALTOT" 350, its second 200 and 200, its third 300 and 350.
      const Row* change = first && listed.value(r.code) >= 2 ? lastChange.value(r.code) : nullptr;
      const qint64 sale = change ? change->price : r.price;
      const qint64 saltot = change ? *change->changed : r.changed.value_or(r.price);
      values.push_back({r.code, r.name, r.condition, sale, saltot, r.row, r.producer});
    }
    InsertInOrder(conn, QStringLiteral("AA"),
                  {QStringLiteral("NAME3"), QStringLiteral("NAME1"), QStringLiteral("FORM"), QStringLiteral("SALE"),
                   QStringLiteral("SALTOT"), QStringLiteral("DOZ"), QStringLiteral("ARTICL")},
                  {QStringLiteral("VARCHAR"), QStringLiteral("VARCHAR"), QStringLiteral("VARCHAR"), QStringLiteral("BIGINT"),
                   QStringLiteral("BIGINT"), QStringLiteral("VARCHAR"), QStringLiteral("VARCHAR")},
                  values);
    written = int(rows.size());
    tx.commit();
    return {true, {}, written};
  }
  // The present list kept: the changed prices go to the first rows of its codes listed
  // twice or more, found code by code through the list's index on the code (whatever the
  // planner knows of the list), and a row without a price to pay takes its listed one.
  if (!lastChange.isEmpty()) {
    // Without GROUP BY the list rows of a code form one group; if there are fewer than two, HAVING
    // drops it, the subquery gives NULL and nothing is updated. The rows counted are those in
    // "AA", not in the sheet.
    const QString update = QStringLiteral(
        "UPDATE \"AA\" SET \"SALTOT\" = c.counts, \"SALE\" = c.price FROM %1 "
        "WHERE \"AA\".\"NAME3\" = c.code AND \"AA\".\"primar\" = (SELECT MIN(a.\"primar\") FROM \"AA\" a "
        "WHERE a.\"NAME3\" = c.code AND a.\"OPRUID\" IS NULL AND (a.\"OPRATO\" IS NULL OR a.\"OPRATO\" = ?) "
        "HAVING COUNT(*) >= 2)");
    // The three lists grow together, so entry i of each belongs to the same code; unnest pairs
    // them by position.
    QStringList codes, counts, prices;
    std::vector<QVariantList> values;
    for (auto it = lastChange.cbegin(); it != lastChange.cend(); ++it) {
      codes << it.key();
      counts << QString::number(*(*it)->changed);
      prices << QString::number((*it)->price);
      values.push_back({it.key(), *(*it)->changed, (*it)->price});
    }
    if (conn.dialect().isPostgres()) {
      // The changes sent whole, one array a column.
      db::Query q(conn, update.arg(QStringLiteral("unnest(CAST(? AS VARCHAR[]), CAST(? AS BIGINT[]), "
                                                  "CAST(? AS BIGINT[])) AS c(code, counts, price)")));
      q.add(db::Dialect::arrayText(codes)).add(db::Dialect::arrayText(counts)).add(db::Dialect::arrayText(prices));
      q.add(QString("")).exec();
    } else {
      ScratchTable changed(conn, QStringLiteral("health_changes"),
                           {QStringLiteral("code VARCHAR(500) PRIMARY KEY"), QStringLiteral("counts BIGINT"),
                            QStringLiteral("price BIGINT")});
      changed.insert(values);
      db::Query q(conn, update.arg(changed.name() + QStringLiteral(" AS c")));
      q.add(QString("")).exec();
    }
  }
  conn.exec(QStringLiteral("UPDATE \"AA\" SET \"SALTOT\" = \"SALE\" WHERE \"SALTOT\" IS NULL AND ") + kListRow, {QString("")});
  tx.commit();
  return {true, {}, written};
}

ImportResult CorrectListPrice(db::Connection& conn, qint64 primar, const QString& shown, const QString& typed) {
  const std::optional<qint64> price = ParsePrice(typed);
  if (typed.trimmed().isEmpty() || !price)
    return {false, QStringLiteral("«%1» قيمتي به ريال درست نيست؛ رقم بدون مميز وارد کنيد.").arg(common::QuotedInput(typed)), 0};
  // Written only while the row still holds the price shown, and is still a list row.
  const std::optional<qint64> before = ParsePrice(shown);
  db::RowValues read;
  // Blank text stands for NULL; text that is no price becomes -1, so it is not mistaken for an
  // unset price.
  read.set(QStringLiteral("SALTOT"), shown.trimmed().isEmpty() ? QVariant() : QVariant(before.value_or(-1)));
  db::RowEdit edit(QStringLiteral("AA"), QStringLiteral("primar"), primar, &read);
  edit.set(QStringLiteral("SALTOT"), *price).where(kListRow, {QString("")});
  const db::RowEdit::Outcome outcome = edit.write(conn);
  if (outcome == db::RowEdit::Outcome::kRefused) return {false, db::Dataset::kRowChangedElsewhere, 0};
  // An outcome that is neither written nor refused counts as success with 0 rows.
  return {true, {}, outcome == db::RowEdit::Outcome::kWritten ? 1 : 0};
}

}  // namespace goods
