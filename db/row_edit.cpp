#include "db/row_edit.h"

#include "db/connection.h"
#include "db/dataset.h"
#include "db/dialect.h"
#include "db/query.h"

namespace db {

bool SameShown(const QVariant& a, const QVariant& b) { return Dataset::displayText(a) == Dataset::displayText(b); }

RowEdit::RowEdit(const QString& table, const QString& keyColumn, const QVariant& key, const RowValues* read)
    : table_(table), keyColumn_(keyColumn), key_(key) {
  if (read) read_ = *read;
}

RowEdit& RowEdit::set(const QString& column, const QVariant& value) {
  const bool conditioned = read_.contains(column);
  columns_.append({column, value, conditioned, conditioned ? read_.value(column) : QVariant()});
  return *this;
}

RowEdit& RowEdit::where(const QString& condition, const QVariantList& values) {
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
  const bool postgres = conn.dialect().isPostgres();
  QStringList sets, held;
  QVariantList setValues, heldValues;
  for (const Column& c : columns_) {
    if (c.conditioned && SameShown(c.read, c.value)) continue;
    const QString column = Dialect::quote(c.name);
    sets << column + QStringLiteral(" = ?");
    setValues << c.value;
    if (!c.conditioned) continue;
    if (Dataset::displayText(c.read).isEmpty()) {
      // A list shows null and an empty text alike: either still holds what was seen.
      held << QStringLiteral("COALESCE(CAST(%1 AS TEXT), '') = ''").arg(column);
      continue;
    }
    // PostgreSQL handed a decimal over as the nearest double: compare it as that double,
    // or a long figure would never equal what was read and the edit could never be saved.
    const bool asDouble = postgres && (c.read.typeId() == QMetaType::Double || c.read.typeId() == QMetaType::Float);
    held << (asDouble ? QStringLiteral("CAST(%1 AS DOUBLE PRECISION)").arg(column) : column) + QStringLiteral(" = ?");
    heldValues << c.read;
  }
  if (sets.isEmpty()) return Outcome::kUnchanged;
  QStringList where{Dialect::quote(keyColumn_) + QStringLiteral(" = ?")};
  where << held << conditions_;
  const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                          .arg(Dialect::quote(table_), sets.join(QStringLiteral(", ")), where.join(QStringLiteral(" AND ")));
  Query q(conn, sql);
  for (const QVariant& v : setValues) q.add(v);
  q.add(key_);
  for (const QVariant& v : heldValues) q.add(v);
  for (const QVariant& v : conditionValues_) q.add(v);
  q.exec();
  return q.rowsAffected() > 0 ? Outcome::kWritten : Outcome::kRefused;
}

}  // namespace db
