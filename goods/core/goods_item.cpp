/*
 * Reads, checks, registers and edits goods rows of the table "D". A new item goes through the
 * field checks, then a duplicate search and the insert inside one transaction, so a refused item
 * leaves no row. An edit turns typed text into stored values before its transaction begins, then
 * re-reads the row, compares it with what the user saw where that is given, updates it and logs
 * changed prices. Registration and editing share the same number helpers but fill blank fields
 * with different defaults.
 */
#include "goods/core/goods_item.h"

#include <QSqlRecord>

#include "db/connection.h"
#include "db/dataset.h"
#include "db/dialect.h"
#include "db/query.h"
#include "db/tables.h"
#include "db/text_fold.h"
#include "db/transaction.h"
#include "goods/core/goods_schema.h"
#include "goods/core/goods_search.h"
#include "goods/core/quantity.h"
#include "goods/core/stock.h"

namespace goods {

// QVariantMap finds keys by exact case, so the scan compares each key without regard to case:
// asking for "name1" finds NAME1. A column the record lacks gives a null QString, which also tests
// as empty.
QString GoodsRecord::text(const QString& column) const {
  for (auto it = values.cbegin(); it != values.cend(); ++it) {
    if (it.key().compare(column, Qt::CaseInsensitive) != 0) continue;
    return ValueText(it.value());
  }
  return QString();
}

std::optional<GoodsRecord> ReadGoods(db::Connection& conn, qint64 cod1) {
  db::Query q(conn, QStringLiteral("SELECT * FROM \"D\" WHERE \"COD1\" = ?"));
  q.add(cod1).exec();
  if (!q.next()) return std::nullopt;
  GoodsRecord r;
  const QSqlRecord rec = q.raw().record();
  // Keys are stored in upper case because cod1() looks up exactly "COD1", whatever case the driver
  // reports.
  for (int i = 0; i < rec.count(); ++i) r.values.insert(rec.fieldName(i).toUpper(), q.value(i));
  return r;
}

namespace {

// Blanks inside the text go as well as those around it: " 12 34 " becomes "1234".
QString noBlanks(const QString& text) {
  QString out;
  for (QChar c : text)
    if (!c.isSpace()) out += c;
  return out;
}

// Empty text passes, which lets a blank COD5 or COD6 through the checks. Digits other than 0 to 9,
// such as Persian ones, are refused.
bool isDigits(const QString& text) {
  for (QChar c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

// A quantity field (minimums, ceiling): digits with an optional sign and decimals.
std::optional<QString> quantityText(const QString& text, const QString& emptyValue) {
  // Blank text gives the caller's default and unreadable text gives std::nullopt. Otherwise the
  // result is the parsed quantity written out again, which may differ from what was typed.
  const QString t = noBlanks(text);
  if (t.isEmpty()) return emptyValue;
  const std::optional<Quantity> q = ParseCount(t);
  if (!q) return std::nullopt;
  return q->toString();
}

}  // namespace

// The first problem found is returned, so the order of the tests decides which message the user
// meets. The group must match an entry of GoodsGroups() exactly; no blanks are trimmed from it.
NewItemCheck CheckNewItem(const NewGoodsItem& item) {
  if (!GoodsGroups().contains(item.grohka)) return {NewItemProblem::NoGroup, QStringLiteral("GROHKA")};
  if (item.articl.trimmed().isEmpty()) return {NewItemProblem::NoCondition, QStringLiteral("ARTICL")};
  const QString name = item.name1.trimmed();
  if (name.isEmpty()) return {NewItemProblem::NoName, QStringLiteral("NAME1")};
  if (name == QLatin1String("-")) return {NewItemProblem::DashName, QStringLiteral("NAME1")};
  const std::pair<const char*, const QString*> quantities[] = {
      {"MINDUR", &item.mindur}, {"MINTOT", &item.mintot}, {"MASRAF", &item.masraf}};
  // The "0" is just a filler that lets a blank field pass here; the defaults really stored are
  // chosen in NewGoodsValues.
  for (const auto& [col, text] : quantities)
    if (!quantityText(*text, QStringLiteral("0"))) return {NewItemProblem::BadNumber, QLatin1String(col)};
  if (!ParsePrice(item.sale)) return {NewItemProblem::BadNumber, QStringLiteral("SALE")};
  const std::optional<qint64> sale1 = ParsePrice(item.sale1);
  // SALE1 must fit a signed 32-bit integer: 2147483647 passes and 2147483648 is refused. SALE has
  // no such limit here.
  if (!sale1 || *sale1 > 2147483647) return {NewItemProblem::BadNumber, QStringLiteral("SALE1")};
  // The length is counted after blanks are dropped, so "12 345" passes as five digits and "123456"
  // fails.
  if (!isDigits(noBlanks(item.cod5)) || noBlanks(item.cod5).size() > 5) return {NewItemProblem::BadNumber, QStringLiteral("COD5")};
  if (!isDigits(noBlanks(item.cod6)) || noBlanks(item.cod6).size() > 6) return {NewItemProblem::BadNumber, QStringLiteral("COD6")};
  return {};
}

std::optional<qint64> FindDuplicateGoods(db::Connection& conn, const QString& name1, const QString& form,
                                         const QString& doz, const QString& produc) {
  // The names are compared folded (either yeh or kaf, a non-joiner as a blank, letter
  // case ignored): the same item typed on another keyboard is the same item.
  QStringList where;
  QVariantList values;
  const std::pair<const char*, const QString*> fields[] = {
      {"NAME1", &name1}, {"FORM", &form}, {"DOZ", &doz}, {"PRODUC", &produc}};
  for (const auto& [col, text] : fields) {
    // Blanks are trimmed on both sides, in SQL for the stored column and here for the typed text,
    // so neither can hide a duplicate.
    const db::FoldedCondition c = db::FoldedEquals(
        conn.dialect(), QStringLiteral("trim(%1)").arg(db::Dialect::quote(QLatin1String(col))), text->trimmed());
    where << c.sql;
    // Values are collected in the order of their conditions, because the placeholders are bound by
    // position.
    values << c.values;
  }
  // When several rows match, the one with the lowest code is reported.
  db::Query q(conn, QStringLiteral("SELECT \"COD1\" FROM \"D\" WHERE %1 ORDER BY \"COD1\" LIMIT 1")
                        .arg(where.join(QStringLiteral(" AND "))));
  for (const QVariant& v : values) q.add(v);
  q.exec();
  if (!q.next()) return std::nullopt;
  return q.value(0).toLongLong();
}

// Empty optional fields are left out of the map, so the insert does not mention those columns and
// the table's own defaults apply. NAME1, STAGE, MINDUR, MINTOT, DATAAN, GROHKA and MASRAF are
// written in every case.
QVariantMap NewGoodsValues(const NewGoodsItem& item) {
  QVariantMap v;
  auto put = [&](const char* col, const QString& text) {
    if (!text.isEmpty()) v.insert(QLatin1String(col), text);
  };
  v.insert(QStringLiteral("NAME1"), item.name1.trimmed());
  put("FORM", item.form.trimmed());
  put("DOZ", item.doz.trimmed());
  put("FORM1", item.form1.trimmed());
  put("DOZ1", item.doz1.trimmed());
  // A barcode keeps its position: with an empty first entry and a filled second one, BARCOD2 is
  // written and BARCOD1 is left out. Entries after the fifth are ignored.
  for (int i = 0; i < item.barcodes.size() && i < 5; ++i)
    put(QStringLiteral("BARCOD%1").arg(i + 1).toLatin1().constData(), CutBarcode(item.barcodes[i].trimmed()));
  put("NAME2", item.name2.trimmed());
  put("NAME3", item.name3.trimmed());
  put("ARTICL", item.articl.trimmed());
  put("PRODUC", item.produc.trimmed());
  put("USABLE", item.usable.trimmed());
  put("DIVIS", item.divis);
  put("CABIN", item.cabin);
  // "-": no dosage instruction yet, so the new item is listed among the goods that still
  // need one.
  v.insert(QStringLiteral("STAGE"), item.stage.trimmed().isEmpty() ? QStringLiteral("-") : item.stage);
  // A blank minimum becomes "1" on registration, whereas EditValue turns a cleared one into "0".
  // The value_or part covers unreadable text, which CheckNewItem has already refused when the call
  // comes from RegisterNewGoods.
  v.insert(QStringLiteral("MINDUR"), quantityText(item.mindur, QStringLiteral("1")).value_or(QStringLiteral("1")));
  v.insert(QStringLiteral("MINTOT"), quantityText(item.mintot, QStringLiteral("1")).value_or(QStringLiteral("1")));
  put("COD5", noBlanks(item.cod5));
  put("COD6", noBlanks(item.cod6));
  // SALE is stored as text and SALE1 as a number; EditValue keeps the same difference.
  if (!noBlanks(item.sale).isEmpty()) v.insert(QStringLiteral("SALE"), QString::number(ParsePrice(item.sale).value_or(0)));
  if (!noBlanks(item.sale1).isEmpty()) v.insert(QStringLiteral("SALE1"), ParsePrice(item.sale1).value_or(0));
  v.insert(QStringLiteral("DATAAN"), item.dataan.trimmed().isEmpty() ? QStringLiteral("0") : item.dataan.trimmed());
  v.insert(QStringLiteral("GROHKA"), item.grohka);
  v.insert(QStringLiteral("MASRAF"),
           quantityText(item.masraf, QStringLiteral("100000")).value_or(QStringLiteral("100000")));
  return v;
}

// The item is checked before the transaction opens, so a bad field throws InvalidGoodsEdit without
// taking a lock. A duplicate is not an error: the result then carries the existing row's code with
// inserted false.
RegisterResult RegisterNewGoods(db::Connection& conn, const NewGoodsItem& item) {
  const NewItemCheck check = CheckNewItem(item);
  if (!check.ok()) throw InvalidGoodsEdit(check.column, QString());
  db::Transaction tx(conn);
  // Registrations take turns (SQLite: the write lock taken at BEGIN; PostgreSQL: a
  // transaction lock of the goods registration), so the duplicate check sees every row
  // registered before.
  if (conn.dialect().isPostgres()) conn.exec(QStringLiteral("SELECT pg_advisory_xact_lock(?)"), {qlonglong(0x474F4F44)});
  if (const std::optional<qint64> dup = FindDuplicateGoods(conn, item.name1, item.form, item.doz, item.produc)) {
    // Nothing was written; the commit just ends the transaction and lets the next registration
    // proceed.
    tx.commit();
    return {false, *dup};
  }
  const QVariant key = db::InsertRow(conn, QStringLiteral("D"), NewGoodsValues(item), QStringLiteral("COD1"));
  tx.commit();
  return {true, key.toLongLong()};
}

// Names are in upper case and compared exactly, so saveGoodsEdit converts a column name before
// looking it up. FORM1, DOZ1, CABIN and STAGE are set at registration but cannot be changed
// through this list.
const QStringList& EditableGoodsColumns() {
  static const QStringList cols = {"COD2",   "DOZ",    "FORM",   "NAME1",  "NAME2",  "NAME3",   "GROHKA",
                                   "ARTICL", "PRODUC", "USABLE", "DIVIS",  "MINDUR", "MINTOT",  "COD5",
                                   "COD6",   "SALE",   "BUY",    "SALE1",  "MASRAF", "DATAAN",  "BARCOD1",
                                   "BARCOD2", "BARCOD3", "BARCOD4", "BARCOD5"};
  return cols;
}

// Does not test whether the column is editable: an unknown name falls through to the last line and
// its text comes back unchanged. saveGoodsEdit therefore consults EditableGoodsColumns first.
std::optional<QVariant> EditValue(const QString& column, const QString& text) {
  const QString c = column.toUpper();
  if (c == QLatin1String("MINDUR") || c == QLatin1String("MINTOT")) {
    const auto q = quantityText(text, QStringLiteral("0"));
    return q ? std::optional<QVariant>(*q) : std::nullopt;
  }
  if (c == QLatin1String("MASRAF")) {
    const auto q = quantityText(text, QStringLiteral("100000"));
    return q ? std::optional<QVariant>(*q) : std::nullopt;
  }
  if (c == QLatin1String("BUY")) {
    const auto p = ParsePrice(text);
    return p ? std::optional<QVariant>(*p) : std::nullopt;
  }
  if (c == QLatin1String("SALE1")) {
    const auto p = ParsePrice(text);
    if (!p || *p > 2147483647) return std::nullopt;
    return QVariant(*p);
  }
  if (c == QLatin1String("SALE")) {
    const auto p = ParsePrice(text);
    return p ? std::optional<QVariant>(QString::number(*p)) : std::nullopt;
  }
  if (c == QLatin1String("COD5") || c == QLatin1String("COD6")) {
    const QString t = noBlanks(text);
    // "12 34" is stored as "1234" and a cleared code as "0", while six digits are too many for
    // COD5 but fit COD6.
    if (!isDigits(t) || t.size() > (c == QLatin1String("COD5") ? 5 : 6)) return std::nullopt;
    return QVariant(t.isEmpty() ? QStringLiteral("0") : t);
  }
  if (c.startsWith(QLatin1String("BARCOD"))) return QVariant(CutBarcode(text.trimmed()));
  if (c == QLatin1String("GROHKA")) {
    if (!GoodsGroups().contains(text)) return std::nullopt;
    return QVariant(text);
  }
  if (c == QLatin1String("USABLE")) {
    // Empty text is refused here, although a registration may leave USABLE blank.
    if (text != kUsableYes && text != kUsableNo) return std::nullopt;
    return QVariant(text);
  }
  if (c == QLatin1String("NAME1") || c == QLatin1String("NAME2") || c == QLatin1String("NAME3") ||
      c == QLatin1String("DOZ") || c == QLatin1String("FORM") || c == QLatin1String("COD2")) {
    const QString t = text.trimmed();
    // Keeps the name rules of CheckNewItem, so an edit cannot blank a name or turn it into "-".
    if (c == QLatin1String("NAME1") && (t.isEmpty() || t == QLatin1String("-"))) return std::nullopt;
    return QVariant(t);
  }
  // Of the editable columns, ARTICL, PRODUC, DIVIS and DATAAN end here and are stored exactly as
  // typed.
  return QVariant(text);
}

// Both arguments go into one arg call, which fills the places in a single pass; a "%2" typed by
// the user is not taken for a placeholder.
InvalidGoodsEdit::InvalidGoodsEdit(const QString& column, const QString& text)
    : db::DbError(QStringLiteral("Invalid value \"%1\" for goods column %2").arg(text, column)), column_(column) {}

namespace {

// Shared body of both SaveGoodsEdit overloads; a null asRead switches off the comparison with what
// the user saw. An exception at any step leaves before the commit, so the update and its log rows
// stand or fall together.
int saveGoodsEdit(db::Connection& conn, qint64 cod1, const QVariantMap& changes, const QVariantMap* asRead,
                  const QString& action, const PriceLogStamp& stamp) {
  // Check every value before anything is written.
  QStringList columns;
  // columns and values run in parallel: index i in one belongs to index i in the other, and the
  // update and the price log both rely on it.
  QVariantList values;
  for (auto it = changes.cbegin(); it != changes.cend(); ++it) {
    const QString col = it.key().toUpper();
    if (!EditableGoodsColumns().contains(col)) throw InvalidGoodsEdit(col, it.value().toString());
    const std::optional<QVariant> v = EditValue(col, it.value().toString());
    if (!v) throw InvalidGoodsEdit(col, it.value().toString());
    columns << col;
    // A cleared field is stored as empty text, never as null.
    values << ((v->typeId() == QMetaType::QString && v->toString().isNull()) ? QVariant(QStringLiteral("")) : *v);
  }
  db::Transaction tx(conn);
  db::Query read(conn, QStringLiteral("SELECT \"NAME1\", \"SALE1\", \"SALE\" FROM \"D\" WHERE \"COD1\" = ?%1")
                           .arg(conn.dialect().lockRowsSuffix()));
  read.add(cod1).exec();
  if (!read.next()) {
    // A user who had the row open learns that it changed elsewhere; a caller without asRead gets
    // GoodsNotFound.
    if (asRead) throw db::DbError(db::Dataset::kRowChangedElsewhere);
    throw GoodsNotFound(cod1);
  }
  const QString oldName = read.value(0).toString();
  const std::optional<qint64> oldSale1 = ParsePrice(read.value(1).toString());
  const std::optional<qint64> oldSale = ParsePrice(read.value(2).toString());
  // Ends the active read before further statements run on the same connection; the old values are
  // already copied out.
  read.raw().finish();
  if (asRead && !columns.isEmpty()) {
    // The row is locked now: a column this edit changes must still hold what the user
    // saw, or another workstation's change would be overwritten unseen.
    QStringList quoted;
    for (const QString& c : columns) quoted << db::Dialect::quote(c);
    db::Query now(conn, QStringLiteral("SELECT %1 FROM \"D\" WHERE \"COD1\" = ?").arg(quoted.join(',')));
    now.add(cod1).exec();
    if (!now.next()) throw db::DbError(db::Dataset::kRowChangedElsewhere);
    for (int i = 0; i < columns.size(); ++i) {
      // The lookup uses the upper-case name, so asRead needs upper-case keys. A column it lacks is
      // not compared.
      const auto seen = asRead->constFind(columns[i]);
      if (seen != asRead->constEnd() && ValueText(now.value(i)) != seen->toString())
        throw db::DbError(db::Dataset::kRowChangedElsewhere);
    }
  }

  int logged = 0;
  // With no changes the row must still exist, but nothing is updated and the result is 0.
  if (!columns.isEmpty()) {
    QStringList sets;
    for (const QString& c : columns) sets << db::Dialect::quote(c) + QStringLiteral(" = ?");
    db::Query write(conn, QStringLiteral("UPDATE \"D\" SET %1 WHERE \"COD1\" = ?").arg(sets.join(QStringLiteral(", "))));
    for (const QVariant& v : values) write.add(v);
    write.add(cod1).exec();
    const int i1 = columns.indexOf(QStringLiteral("NAME1"));
    // Log rows carry the name as it stands after this edit: the new one if NAME1 is among the
    // changes, otherwise the stored one.
    const QString name = i1 >= 0 ? values[i1].toString() : oldName;
    auto logIfChanged = [&](PriceKind kind, const std::optional<qint64>& old) {
      const int i = columns.indexOf(PriceColumn(kind));
      if (i < 0) return;
      const qint64 now = values[i].toLongLong();
      // Compares numbers, not texts. With 5000 stored, saving 6000 logs 5000 and 6000, and saving
      // 5000 again logs nothing. An old price that cannot be read counts as changed and is logged
      // as 0.
      if (old && *old == now) return;
      AppendPriceLog(conn, {cod1, name, kind, old.value_or(0), now, action}, stamp);
      ++logged;
    };
    logIfChanged(PriceKind::Approved, oldSale1);
    logIfChanged(PriceKind::Sale, oldSale);
  }
  tx.commit();
  return logged;
}

}  // namespace

int SaveGoodsEdit(db::Connection& conn, qint64 cod1, const QVariantMap& changes, const QString& action,
                  const PriceLogStamp& stamp) {
  // Without asRead the edit overwrites whatever the row holds at that moment.
  return saveGoodsEdit(conn, cod1, changes, nullptr, action, stamp);
}

int SaveGoodsEdit(db::Connection& conn, qint64 cod1, const QVariantMap& changes, const QVariantMap& asRead,
                  const QString& action, const PriceLogStamp& stamp) {
  return saveGoodsEdit(conn, cod1, changes, &asRead, action, stamp);
}

// The mark is read and written in one transaction, with the row lock the dialect offers, so that
// two toggles at once cancel out instead of both writing the same mark.
QString ToggleGoodsMark(db::Connection& conn, qint64 cod1) {
  db::Transaction tx(conn);
  db::Query read(conn, QStringLiteral("SELECT \"MARKED\" FROM \"D\" WHERE \"COD1\" = ?%1")
                           .arg(conn.dialect().lockRowsSuffix()));
  read.add(cod1).exec();
  if (!read.next()) throw GoodsNotFound(cod1);
  const QString mark = read.value(0).toString() == QLatin1String("0") ? QStringLiteral("1") : QStringLiteral("0");
  read.raw().finish();
  conn.exec(QStringLiteral("UPDATE \"D\" SET \"MARKED\" = ? WHERE \"COD1\" = ?"), {mark, cod1});
  tx.commit();
  return mark;
}

}  // namespace goods
