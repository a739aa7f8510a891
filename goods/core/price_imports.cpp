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

const QStringList& NonInsuredSpellings() {
  static const QStringList spellings = {QStringLiteral("غيربيمه اي"), QStringLiteral("غير بيمه اي"),
                                        QStringLiteral("غير بيمه  اي"), QStringLiteral("غيربيمه  اي"),
                                        QStringLiteral("غير   بيمه اي")};
  return spellings;
}

ImportResult CopyApprovedPrices(db::Connection& conn, const Sheet& sheet) {
  const int codeCol = sheet.column(QStringLiteral("F26"));
  const int priceCol = sheet.column(QStringLiteral("F10"));
  if (codeCol < 0) return {false, missingColumn(kSocialSecuritySheet, QStringLiteral("F26")), 0};
  if (priceCol < 0) return {false, missingColumn(kSocialSecuritySheet, QStringLiteral("F10")), 0};

  // The generic codes of the insured goods: only their first sheet rows are used.
  QSet<QString> insured;
  {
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
    seen.insert(code);
    const QString text = sheet.cell(r, priceCol);
    const std::optional<qint64> price = ParsePrice(text);
    if (!price) return {false, badPrice(sheet, r, kSocialSecuritySheet, QStringLiteral("F10"), text), 0};
    if (*price == 0) continue;
    prices.push_back({code, *price});
  }

  db::Transaction tx(conn);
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

QString HealthCondition(const QString& text) {
  if (text == QStringLiteral("متخصص")) return QStringLiteral("باتجويزمتخصص");
  if (text == QStringLiteral("توليد داخل") || text == QStringLiteral("توليد  داخل") || text.isEmpty())
    return QStringLiteral("-");
  return text;
}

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
  if (conn.dialect().isPostgres()) conn.exec(QStringLiteral("LOCK TABLE \"AA\" IN SHARE ROW EXCLUSIVE MODE"));
  const int keepRows = conn.scalar(QStringLiteral("SELECT COUNT(*) FROM \"AA\" WHERE \"NAME3\" = ? AND ") + kListRow,
                                   {kKeepListCode, QString("")})
                           .toInt();
  int written = 0;
  if (keepRows <= 1) {
    conn.exec(QStringLiteral("DELETE FROM \"AA\" WHERE ") + kListRow, {QString("")});
    ScratchTable list(conn, QStringLiteral("health_list"),
                      {QStringLiteral("seq INTEGER"), QStringLiteral("code VARCHAR(500)"), QStringLiteral("name VARCHAR(500)"),
                       QStringLiteral("cond VARCHAR(500)"), QStringLiteral("price BIGINT"), QStringLiteral("counts BIGINT"),
                       QStringLiteral("rowno VARCHAR(500)"), QStringLiteral("producer VARCHAR(500)")});
    std::vector<QVariantList> values;
    values.reserve(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
      const Row& r = rows[i];
      values.push_back({qint64(i), r.code, r.name, r.condition, r.price,
                        r.changed ? QVariant(*r.changed) : QVariant(QMetaType(QMetaType::LongLong)), r.row, r.producer});
    }
    list.insert(values, ScratchTable::Statistics::Skip);  // copied once in its order
    // In the sheet's order, so "the first row of a code" is the sheet's first.  A row
    // without a changed price takes its listed one at once (as the last step below would),
    // so the fresh rows are not all written a second time.
    db::Query fill(conn, QStringLiteral("INSERT INTO \"AA\" (\"NAME3\", \"NAME1\", \"FORM\", \"SALE\", \"SALTOT\", \"DOZ\", \"ARTICL\") "
                                        "SELECT code, name, cond, price, COALESCE(counts, price), rowno, producer "
                                        "FROM %1 ORDER BY seq")
                              .arg(list.name()));
    fill.exec();
    written = fill.rowsAffected();
    const QString refresh = conn.dialect().refreshStatistics(
        QStringLiteral("\"AA\""), {QStringLiteral("NAME3"), QStringLiteral("primar"), QStringLiteral("OPRUID"), QStringLiteral("OPRATO")});
    if (!refresh.isEmpty()) conn.exec(refresh);  // the changed prices join the fresh rows next
  }
  // A code listed twice or more: its first row takes the last changed price the sheet
  // gives for it, with that row's listed price.
  QHash<QString, std::pair<qint64, qint64>> changes;  // code → (changed, listed)
  for (const Row& r : rows)
    if (r.changed) changes[r.code] = {*r.changed, r.price};
  if (!changes.isEmpty()) {
    ScratchTable changed(conn, QStringLiteral("health_changes"),
                         {QStringLiteral("code VARCHAR(500) PRIMARY KEY"), QStringLiteral("counts BIGINT"), QStringLiteral("price BIGINT")});
    std::vector<QVariantList> values;
    for (auto it = changes.cbegin(); it != changes.cend(); ++it) values.push_back({it.key(), it->first, it->second});
    changed.insert(values);
    db::Query q(conn, QStringLiteral("UPDATE \"AA\" SET \"SALTOT\" = c.counts, \"SALE\" = c.price "
                                     "FROM %1 AS c, (SELECT \"NAME3\" AS code, MIN(\"primar\") AS first FROM \"AA\" "
                                     "WHERE %2 GROUP BY \"NAME3\" HAVING COUNT(*) >= 2) AS f "
                                     "WHERE f.code = c.code AND \"AA\".\"primar\" = f.first")
                          .arg(changed.name(), kListRow));
    q.add(QString("")).exec();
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
  read.set(QStringLiteral("SALTOT"), shown.trimmed().isEmpty() ? QVariant() : QVariant(before.value_or(-1)));
  db::RowEdit edit(QStringLiteral("AA"), QStringLiteral("primar"), primar, &read);
  edit.set(QStringLiteral("SALTOT"), *price).where(kListRow, {QString("")});
  const db::RowEdit::Outcome outcome = edit.write(conn);
  if (outcome == db::RowEdit::Outcome::kRefused) return {false, db::Dataset::kRowChangedElsewhere, 0};
  return {true, {}, outcome == db::RowEdit::Outcome::kWritten ? 1 : 0};
}

}  // namespace goods
