/*
 * Builds one-row UPDATE and DELETE statements whose WHERE clause also tests values read earlier,
 * so a row changed in a tested column no longer matches. RowEdit tests only the columns it
 * changes; RowDelete tests each table column that was read. HoldsRead writes these tests for both
 * classes, and callers may add conditions of their own before running the statement. Placeholders
 * are positional, so each list of values must grow in the same order as its SQL text.
 */
#include "db/row_edit.h"

#include "db/connection.h"
#include "db/dataset.h"
#include "db/dialect.h"
#include "db/query.h"
#include "db/tables.h"

namespace db {
namespace {

// The condition that a column still holds the value a list read, added to where (and its
// value to values): a list shows null and an empty text alike, so either holds what was
// seen as empty.
void HoldsRead(const Connection& conn, const QString& name, const QVariant& read, QStringList& where,
               QVariantList& values) {
  const QString column = Dialect::quote(name);
  // The cast lets a number or date column be compared with ''. This form has no placeholder, so no
  // value may be added for it.
  if (Dataset::displayText(read).isEmpty()) {
    where << QStringLiteral("COALESCE(CAST(%1 AS TEXT), '') = ''").arg(column);
    return;
  }
  // PostgreSQL handed a decimal over as the nearest double: compare it as that double,
  // or a long figure would never equal what was read and the row could never be written.
  const bool asDouble = conn.dialect().isPostgres() &&
                        (read.typeId() == QMetaType::Double || read.typeId() == QMetaType::Float);
  where << (asDouble ? QStringLiteral("CAST(%1 AS DOUBLE PRECISION)").arg(column) : column) + QStringLiteral(" = ?");
  values << read;
}

}  // namespace

bool SameShown(const QVariant& a, const QVariant& b) { return Dataset::displayText(a) == Dataset::displayText(b); }

RowEdit::RowEdit(const QString& table, const QString& keyColumn, const QVariant& key, const RowValues* read)
    : table_(table), keyColumn_(keyColumn), key_(key) {
  // Copied, so the caller's values need not outlive the edit. With a null pointer read_ stays
  // empty and set marks each column unconditioned.
  if (read) read_ = *read;
}

RowEdit& RowEdit::set(const QString& column, const QVariant& value) {
  const bool conditioned = read_.contains(column);
  columns_.append({column, value, conditioned, conditioned ? read_.value(column) : QVariant()});
  return *this;
}

RowEdit& RowEdit::where(const QString& condition, const QVariantList& values) {
  // The parentheses keep an OR inside the condition from breaking up the ANDs it is joined with.
  conditions_ << QStringLiteral("(") + condition + QStringLiteral(")");
  conditionValues_ << values;
  return *this;
}

QStringList RowEdit::changedColumns() const {
  QStringList names;
  for (const Column& c : columns_)
    if (!c.conditioned || !SameShown(c.read, c.value)) names << c.name;
  return names;
}

RowEdit::Outcome RowEdit::write(Connection& conn) const {
  QStringList sets, held;
  QVariantList setValues, heldValues;
  for (const Column& c : columns_) {
    // The same test as in changedColumns, so both agree on what is written. A null read and an
    // empty text given count as no change.
    if (c.conditioned && SameShown(c.read, c.value)) continue;
    const QString column = Dialect::quote(c.name);
    sets << column + QStringLiteral(" = ?");
    setValues << c.value;
    if (c.conditioned) HoldsRead(conn, c.name, c.read, held, heldValues);
  }
  if (sets.isEmpty()) return Outcome::kUnchanged;
  QStringList where{Dialect::quote(keyColumn_) + QStringLiteral(" = ?")};
  where << held << conditions_;
  const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                          .arg(Dialect::quote(table_), sets.join(QStringLiteral(", ")), where.join(QStringLiteral(" AND ")));
  Query q(conn, sql);
  // Bound in the order of the text: SET values, key, read values, further conditions. Changing
  // NAME from A to B on key 7 gives SET "NAME" = ? WHERE key = ? AND "NAME" = ?, bound as B, 7, A.
  for (const QVariant& v : setValues) q.add(v);
  q.add(key_);
  for (const QVariant& v : heldValues) q.add(v);
  for (const QVariant& v : conditionValues_) q.add(v);
  q.exec();
  // The UPDATE itself makes the check, leaving no gap between testing and writing; no matching row
  // means refused.
  return q.rowsAffected() > 0 ? Outcome::kWritten : Outcome::kRefused;
}

RowDelete::RowDelete(const QString& table, const QString& keyColumn, const QVariant& key, const RowValues& read)
    : table_(table), keyColumn_(keyColumn), key_(key), read_(read) {}

RowDelete& RowDelete::where(const QString& condition, const QVariantList& values) {
  conditions_ << QStringLiteral("(") + condition + QStringLiteral(")");
  conditionValues_ << values;
  return *this;
}

QString RowDelete::condition(Connection& conn, QVariantList& values) const {
  QStringList where{Dialect::quote(keyColumn_) + QStringLiteral(" = ?")};
  values << key_;
  // Every column of the table the list read, named as the table names it.
  for (const QString& column : TableColumns(conn, table_)) {
    // The key already heads the condition. A column the list did not read is not tested, so a
    // change there does not stop the deletion.
    if (column.compare(keyColumn_, Qt::CaseInsensitive) == 0 || !read_.contains(column)) continue;
    HoldsRead(conn, column, read_.value(column), where, values);
  }
  where << conditions_;
  // Added last, as the further conditions stand last in the text.
  values << conditionValues_;
  return where.join(QStringLiteral(" AND "));
}

RowDelete::Outcome RowDelete::run(Connection& conn) const {
  QVariantList values;
  const QString where = condition(conn, values);
  Query q(conn, QStringLiteral("DELETE FROM %1 WHERE %2").arg(Dialect::quote(table_), where));
  for (const QVariant& v : values) q.add(v);
  q.exec();
  return q.rowsAffected() > 0 ? Outcome::kDeleted : Outcome::kRefused;
}

bool RowDelete::held(Connection& conn) const {
  QVariantList values;
  const QString where = condition(conn, values);
  // Uses the same condition as run, so both judge the row alike. The key alone is selected because
  // only the presence of a row matters, and the lock suffix must follow the WHERE clause.
  Query q(conn, QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                    .arg(Dialect::quote(keyColumn_), Dialect::quote(table_), where) +
                    conn.dialect().lockRowsSuffix());
  for (const QVariant& v : values) q.add(v);
  q.exec();
  return q.next();
}

}  // namespace db
