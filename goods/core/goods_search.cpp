/*
 * Turns what is typed in the goods searches into SQL over "D" and "CPRODUD", kept as a
 * GoodsStatement: the text with named placeholders, the values bound to them, and a flag for input
 * that cannot match a row. Single functions build the fixed searches, while GoodsQueryBuilder
 * gathers conditions one by one and joins them in finish. Both take their text conditions from
 * PrefixCondition and ContainsCondition, which add their values to the statement as they return
 * the SQL, so text and values must stay together until applyTo hands them to a dataset.
 * FindBarcodeSlot differs in that it runs its queries itself.
 */
#include "goods/core/goods_search.h"

#include "db/connection.h"
#include "db/dataset.h"
#include "db/dialect.h"
#include "db/query.h"
#include "db/text_fold.h"
#include "goods/core/goods_schema.h"

namespace goods {

void GoodsStatement::applyTo(db::Dataset& ds) const {
  ds.setSql(sql);
  for (const auto& v : values) ds.bind(v.first, v.second);
}

namespace {

// The code comes last so that goods of the same name keep a fixed order. The leading blank lets
// the clause be appended directly, and SortedByName looks for it when it cuts the clause off.
QString nameOrder(const db::Dialect& dialect) {
  return dialect.isPostgres() ? QStringLiteral(" ORDER BY lower(\"NAME1\"), \"COD1\"")
                              : QStringLiteral(" ORDER BY \"NAME1\" COLLATE NOCASE, \"COD1\"");
}

// The name order of a list narrowed by a trade-name prefix.  On SQLite the prefix is a
// range of the folded-name index that also holds the name and the code (goods migration
// 5), so ordering by the folded name first lets that index give the order instead of a
// sort of every match.  The stored names fold to themselves but for a non-joiner (read as
// a blank) and the letter case, which the name's own order already ignores, so the rows
// come in the same order as by the name alone.
QString namePrefixOrder(const db::Dialect& dialect) {
  if (dialect.isPostgres()) return nameOrder(dialect);
  return QStringLiteral(" ORDER BY %1, \"NAME1\" COLLATE NOCASE, \"COD1\"")
      .arg(db::FoldedColumn(dialect, QStringLiteral("NAME1")));
}

// Accepts ASCII digits only, after trimming: " 0012 " gives 12, while "-5", "1.5" and an empty
// text give no value. Eighteen digits, leading zeros included, always fit a qint64, whose largest
// value has nineteen, so the conversion cannot overflow.
std::optional<qint64> wholeNumber(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty() || t.size() > 18) return std::nullopt;
  for (QChar c : t)
    if (c < '0' || c > '9') return std::nullopt;
  return t.toLongLong();
}

// The SQL stays valid and still yields the columns of "D", so it can be run like the others and
// gives an empty list.
GoodsStatement nothing() {
  GoodsStatement s;
  s.sql = QStringLiteral("SELECT * FROM \"D\" WHERE 1 = 0");
  s.matchesNothing = true;
  return s;
}

}  // namespace

// Returns the condition and appends its values to the statement under the names the fold helper
// gives back, which may be several for one placeholder. The placeholder must therefore be unique
// within the statement.
QString PrefixCondition(const db::Dialect& dialect, const QString& column, const QString& placeholder,
                        const QString& text, GoodsStatement& statement) {
  // The in-use column holds the program's own words.  When the typed text holds no
  // character the fold makes of another one, a value begins with it folded exactly when it
  // begins with it as stored, so SQLite compares the column itself (held in the name
  // indexes) rather than folding it again for every row the name range reads.
  if (!dialect.isPostgres() && column == QLatin1String("USABLE") && db::FoldLeavesAsTyped(dialect, text)) {
    const db::FoldedCondition c = db::StoredPrefix(dialect, db::Dialect::quote(column), text, placeholder);
    for (int i = 0; i < c.values.size(); ++i) statement.values.append({c.names[i], c.values[i]});
    return c.sql;
  }
  const db::FoldedCondition c = db::FoldedPrefix(dialect, db::Dialect::quote(column), text, placeholder);
  for (int i = 0; i < c.values.size(); ++i) statement.values.append({c.names[i], c.values[i]});
  return c.sql;
}

QString ContainsCondition(const db::Dialect& dialect, const QString& column, const QString& placeholder,
                          const QString& text, GoodsStatement& statement) {
  const db::FoldedCondition c = db::FoldedContains(dialect, db::Dialect::quote(column), text, placeholder);
  for (int i = 0; i < c.values.size(); ++i) statement.values.append({c.names[i], c.values[i]});
  return c.sql;
}

GoodsStatement CombinedSearch(const db::Dialect& dialect, const GoodsFilter& f) {
  GoodsStatement s;
  QStringList where;
  int n = 0;
  auto prefix = [&](const char* column, const QString& text) {
    // An empty field adds no condition and uses up no number: with only form and name1 filled, the
    // placeholders start from :p1 and :p2.
    if (text.isEmpty()) return;
    where << PrefixCondition(dialect, QLatin1String(column), QStringLiteral(":p%1").arg(++n), text, s);
  };
  // The order of the conditions follows the upper panel of the goods screen.
  prefix("FORM", f.form);
  prefix("NAME1", f.name1);
  prefix("DOZ", f.doz);
  prefix("NAME2", f.name2);
  prefix("NAME3", f.name3);
  if (!f.cod1.isEmpty()) {
    const std::optional<qint64> code = wholeNumber(f.cod1);
    // A code that is not a whole number discards the conditions gathered so far, since all are
    // joined by AND and no row could satisfy this one.
    if (!code) return nothing();
    where << QStringLiteral("\"COD1\" = :c1");
    s.values.append({QStringLiteral(":c1"), *code});
  }
  prefix("COD2", f.cod2);
  prefix("ARTICL", f.articl);
  prefix("PRODUC", f.produc);
  prefix("USABLE", f.usable);
  prefix("GROHKA", f.grohka);
  prefix("COD5", f.cod5);
  s.sql = QStringLiteral("SELECT * FROM \"D\"");
  if (!where.isEmpty()) s.sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
  s.sql += f.name1.isEmpty() ? nameOrder(dialect) : namePrefixOrder(dialect);
  return s;
}

// Numeric columns are compared as parsed numbers, "COD2" by prefix, and the other text columns
// exactly as typed, without trimming or folding.
GoodsStatement FieldSearch(const db::Dialect& dialect, GoodsField field, const QString& text) {
  GoodsStatement s;
  auto number = [&](const char* column, bool byName) {
    const std::optional<qint64> v = wholeNumber(text);
    if (!v) return nothing();
    GoodsStatement r;
    r.sql = QStringLiteral("SELECT * FROM \"D\" WHERE \"%1\" = :v").arg(QLatin1String(column)) +
            (byName ? nameOrder(dialect) : QStringLiteral(" ORDER BY \"COD1\""));
    r.values.append({QStringLiteral(":v"), *v});
    return r;
  };
  switch (field) {
    case GoodsField::Cod1:
      return number("COD1", false);
    case GoodsField::Buy:
      return number("BUY", true);
    case GoodsField::Sale1: {
      const std::optional<qint64> v = wholeNumber(text);
      // "SALE1" is an INTEGER column, which on PostgreSQL ends at 2147483647. A text such as
      // 3000000000 passes wholeNumber but is answered here without comparing it to the column.
      if (!v || *v > 2147483647) return nothing();
      return number("SALE1", true);
    }
    case GoodsField::Cod2:
      s.sql = QStringLiteral("SELECT * FROM \"D\" WHERE ") +
              PrefixCondition(dialect, QStringLiteral("COD2"), QStringLiteral(":v"), text, s) +
              QStringLiteral(" ORDER BY \"COD1\"");
      return s;
    case GoodsField::Cod5:
    case GoodsField::Cod6:
    case GoodsField::Sale: {
      const char* col = field == GoodsField::Cod5 ? "COD5" : field == GoodsField::Cod6 ? "COD6" : "SALE";
      s.sql = QStringLiteral("SELECT * FROM \"D\" WHERE \"%1\" = :v").arg(QLatin1String(col)) +
              (field == GoodsField::Sale ? nameOrder(dialect) : QStringLiteral(" ORDER BY \"COD1\""));
      s.values.append({QStringLiteral(":v"), text});
      return s;
    }
  }
  return nothing();
}

GoodsStatement OneItemSearch(const db::Dialect& dialect, qint64 cod1, const QString& usable) {
  GoodsStatement s;
  s.values.append({QStringLiteral(":c"), cod1});
  s.sql = QStringLiteral("SELECT * FROM \"D\" WHERE \"COD1\" = :c AND ") +
          PrefixCondition(dialect, QStringLiteral("USABLE"), QStringLiteral(":u"), usable, s) +
          (dialect.isPostgres() ? QStringLiteral(" ORDER BY \"GROHKA\", lower(\"NAME1\"), \"COD1\"")
                                : QStringLiteral(" ORDER BY \"GROHKA\", \"NAME1\" COLLATE NOCASE, \"COD1\""));
  return s;
}

// Only the order is replaced; the placeholders stand before it, so the bound values remain right.
// It suits statements over "D", because "CPRODUD" has no "NAME1".
GoodsStatement SortedByName(const db::Dialect& dialect, GoodsStatement statement) {
  // Every statement built here ends with its ORDER BY clause.
  const int at = statement.sql.lastIndexOf(QLatin1String(" ORDER BY "));
  // The statement made by nothing() has no ORDER BY, so the position is -1 and the name order
  // simply follows its WHERE.
  if (at >= 0) statement.sql.truncate(at);
  statement.sql += nameOrder(dialect);
  return statement;
}

GoodsStatement AllGoods() { return {QStringLiteral("SELECT * FROM \"D\" ORDER BY \"COD1\""), {}, false}; }

namespace {
bool InRange(QChar c, char lo, char hi) { return c >= QLatin1Char(lo) && c <= QLatin1Char(hi); }
}  // namespace

// A loose test on the first eight characters, not a check of a whole barcode. "B12" passes because
// of the 1 in second place and "9990" because of its "90", while "ABC", "A0" and "99" fail. Past
// the first line, the text begins with 9 or with something that is not a digit.
bool IsBarcodeLike(const QString& s) {
  if (s.isEmpty()) return false;
  if (InRange(s.at(0), '0', '8')) return true;
  for (int i = 1; i <= 6 && i < s.size(); ++i)
    if (InRange(s.at(i), '1', '8')) return true;
  if (s.size() > 7 && InRange(s.at(7), '1', '9')) return true;
  for (int i = 0; i <= 6 && i + 1 < s.size(); ++i)
    if (s.at(i) == QLatin1Char('9') && s.at(i + 1) == QLatin1Char('0')) return true;
  return false;
}

GoodsStatement UsableGoods() {
  return {QStringLiteral("SELECT * FROM \"D\" WHERE \"USABLE\" = :u ORDER BY \"COD1\""),
          {{QStringLiteral(":u"), kUsableYes}},
          false};
}

QString CutBarcode(const QString& text) { return text.left(kBarcodeMaxLength); }

// Codes of exactly 4 characters or of 12 and more are searched; one of 8 is not.
bool IsSearchableBarcode(const QString& code) { return code.size() >= 12 || code.size() == 4; }

GoodsStatement BarcodeSlotSearch(int slot, const QString& code, const QString& usable) {
  // The slot number becomes part of a column name, which cannot be bound, so it must name one of
  // BARCOD1 to BARCOD10.
  if (slot < 1 || slot > 10) throw std::out_of_range("barcode slot");
  GoodsStatement s;
  s.sql = QStringLiteral("SELECT * FROM \"D\" WHERE \"BARCOD%1\" = :b").arg(slot);
  s.values.append({QStringLiteral(":b"), code});
  // A null text means no in-use filter; an empty but non-null one is still compared.
  if (!usable.isNull()) {
    s.sql += QStringLiteral(" AND \"USABLE\" = :u");
    s.values.append({QStringLiteral(":u"), usable});
  }
  s.sql += QStringLiteral(" ORDER BY \"COD1\"");
  return s;
}

// Asks slot by slot and returns the lowest one holding the code, under the same in-use filter as
// BarcodeSlotSearch. The result 0 means not found or not searchable, and must not be passed on as
// a slot, since BarcodeSlotSearch throws on it.
int FindBarcodeSlot(db::Connection& conn, const QString& code, const QString& usable) {
  if (!IsSearchableBarcode(code)) return 0;
  for (int slot = 1; slot <= kBarcodeSlotsSearched; ++slot) {
    QString sql = QStringLiteral("SELECT 1 FROM \"D\" WHERE \"BARCOD%1\" = ?").arg(slot);
    if (!usable.isNull()) sql += QStringLiteral(" AND \"USABLE\" = ?");
    sql += QStringLiteral(" LIMIT 1");
    db::Query q(conn, sql);
    // These placeholders are positional, so the code must be added before the in-use value.
    q.add(code);
    if (!usable.isNull()) q.add(usable);
    q.exec();
    if (q.next()) return slot;
  }
  return 0;
}

GoodsStatement ProducerSearch(const db::Dialect& dialect, const QString& prefix) {
  GoodsStatement s;
  s.sql = QStringLiteral("SELECT * FROM \"CPRODUD\"");
  if (!prefix.isEmpty()) {
    s.sql += QStringLiteral(" WHERE ") + PrefixCondition(dialect, QStringLiteral("NUME"), QStringLiteral(":p"), prefix, s);
  }
  s.sql += QStringLiteral(" ORDER BY \"NUME\"");
  return s;
}

void GoodsQueryBuilder::prefix(const char* column, const QString& text) {
  if (text.isEmpty()) return;
  where_ << PrefixCondition(d_, QLatin1String(column), next(), text, s_);
}

void GoodsQueryBuilder::contains(const char* column, const QString& text) {
  if (text.isEmpty()) return;
  where_ << ContainsCondition(d_, QLatin1String(column), next(), text, s_);
}

// Compares the number as text, so "12" finds 12, 120 and 1234. Escaping makes a typed % or _ stand
// for itself, and the ESCAPE clause must name the same character that escapeLike uses.
void GoodsQueryBuilder::numberPrefix(const char* column, const QString& text) {
  if (text.isEmpty()) return;
  const QString ph = next();
  where_ << QStringLiteral("CAST(%1 AS VARCHAR(30)) LIKE %2 ESCAPE '\\'").arg(db::Dialect::quote(QLatin1String(column)), ph);
  s_.values.append({ph, db::Dialect::escapeLike(text) + QLatin1Char('%')});
}

// Unlike the text conditions, this one is added even for an empty value.
void GoodsQueryBuilder::equals(const char* column, const QVariant& value) {
  const QString ph = next();
  where_ << QStringLiteral("%1 = %2").arg(db::Dialect::quote(QLatin1String(column)), ph);
  s_.values.append({ph, value});
}

// Adds a false condition instead of clearing the others, so the placeholders already in the text
// still match their values.
void GoodsQueryBuilder::nothing() {
  where_ << QStringLiteral("1 = 0");
  s_.matchesNothing = true;
}

// Builds the text anew but clears nothing: a second call gives the same conditions again, plus
// those added in between.
GoodsStatement GoodsQueryBuilder::finish(bool byGroupAndName) {
  s_.sql = QStringLiteral("SELECT * FROM \"D\"");
  if (!where_.isEmpty()) s_.sql += QStringLiteral(" WHERE ") + QStringList(where_).join(QStringLiteral(" AND "));
  if (byGroupAndName)
    s_.sql += d_.isPostgres() ? QStringLiteral(" ORDER BY \"GROHKA\", lower(\"NAME1\"), \"COD1\"")
                              : QStringLiteral(" ORDER BY \"GROHKA\", \"NAME1\" COLLATE NOCASE, \"COD1\"");
  else
    s_.sql += QStringLiteral(" ORDER BY \"COD1\"");
  return s_;
}

// Each call uses up a number, so a condition that needs its placeholder in both the text and the
// values keeps the returned name.
QString GoodsQueryBuilder::next() { return QStringLiteral(":v%1").arg(++n_); }

}  // namespace goods
