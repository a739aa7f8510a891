#pragma once
#include <QString>
#include <QVariant>

#include "db/db_error.h"

namespace db {

// The widths of the text columns (VARCHAR(n), CHAR(n)), kept in memory: taken from the
// schema's own statements, never asked of the database.  PostgreSQL refuses a longer
// text and SQLite keeps it; every write checks its texts against these widths first, so
// both databases take the same texts.
//
// The widths are learnt from the table definitions: UpgradeSchema declares every step it
// knows (applied or not, so a database upgraded earlier is known as well), and every
// CREATE or ALTER run on a connection is declared as it runs.

// Learns the widths a CREATE TABLE, ALTER TABLE (ADD COLUMN, ALTER COLUMN ... TYPE,
// RENAME) or DROP TABLE statement sets; any other statement changes nothing.
void DeclareColumns(const QString& ddl);

// The column's width in characters, or 0 when it has none (a number, TEXT, a table not
// known).  Names are matched without regard to letter case.
int ColumnWidth(const QString& table, const QString& column);

// A text's length as the databases count it: characters (code points), not UTF-16 units.
int TextLength(const QString& text);

// The Persian name a screen gives a column ("نام بيمار"), for the messages about it.
// The screens name their fields as they bind them; a column no screen named is called by
// a general name for its kind, else by its code.
void SetColumnCaption(const QString& table, const QString& column, const QString& caption);
QString ColumnCaption(const QString& table, const QString& column);

// A text longer than its column, refused before it was written: nothing of the unit of
// work is kept.  The message names the field in Persian.
class TextTooLong : public RowRefused {
 public:
  TextTooLong(const QString& table, const QString& column, int width, int length);
  const QString& table() const { return table_; }
  const QString& column() const { return column_; }
  int width() const { return width_; }
  int length() const { return length_; }

 private:
  QString table_, column_;
  int width_, length_;
};

// Checks one value bound for table.column: a text within the column's width passes; a
// text whose excess is blanks alone is cut to the width (as PostgreSQL stores it); any
// longer text throws TextTooLong.
void CheckColumnText(const QString& table, const QString& column, QVariant& value);

// Checks the values bound to an INSERT or UPDATE statement (positional "?" or named
// ":x") against the widths of the columns they are written into; other statements pass
// unchecked.  The statement's shape is worked out once per text.
void CheckWriteTexts(const QString& sql, QVariantList& positional, QVector<QPair<QString, QVariant>>& named);

}  // namespace db
