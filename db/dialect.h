#pragma once
#include <QString>
#include <QStringList>

namespace db {

// The few places where SQLite and PostgreSQL need different SQL.  Everything else the
// program writes is common SQL with every identifier quoted.
class Dialect {
 public:
  enum Kind { SQLite, PostgreSQL };
  explicit Dialect(Kind kind = SQLite) : kind_(kind) {}
  Kind kind() const { return kind_; }
  bool isPostgres() const { return kind_ == PostgreSQL; }

  // "name" with embedded quotes doubled.
  static QString quote(const QString& identifier);

  // Column definition of a key the database assigns on insert.
  QString identityKey() const;
  // Statement that opens a transaction which writes (SQLite takes the write lock at once,
  // so two writers queue instead of failing half way).
  QString beginWrite() const;
  // Type names for the few types whose spelling differs.
  QString realType() const;
  QString blobType() const;
  // Appended to a SELECT that reads rows it is about to change, inside a transaction:
  // " FOR UPDATE" on PostgreSQL, which locks the rows read until the transaction ends;
  // nothing on SQLite, where the write transaction already holds the whole database.
  QString lockRowsSuffix() const;
  // Case-insensitive LIKE operator (Persian has no case; Latin trade names do).
  QString likeNoCase() const;
  // Statement that refreshes the planner's statistics of a table (name already quoted)
  // after a bulk load: ANALYZE on PostgreSQL, whose planner otherwise guesses at a
  // freshly filled table (temporary tables are never analysed on their own).  Empty on
  // SQLite, whose planner does well enough without them on the run's own tables.
  // With columns, only theirs (a large table's other columns cost time and are not joined).
  QString refreshStatistics(const QString& table, const QStringList& columns = {}) const;
  // Statement that removes every row of a table (name already quoted), inside the
  // caller's transaction: TRUNCATE on PostgreSQL, which leaves no dead rows behind for the
  // table's next fill to step over but holds the table until the transaction ends (lock
  // it first when the rows are counted); DELETE on SQLite.
  QString emptyTable(const QString& table) const;

  // Replaces the tokens {ID}, {REAL}, {BLOB} of schema SQL with this dialect's spelling.
  QString expand(QString sql) const;

  // A PostgreSQL array as its text, {"a","b",NULL}, for one bound value that the statement
  // casts (CAST(? AS VARCHAR[])): a whole column of rows in one value.  A null text is a
  // null element.
  static QString arrayText(const QStringList& values);
  // Escapes % and _ (and the escape character itself) so that typed text matches
  // literally inside a LIKE pattern; use with " ESCAPE '\\'" after the pattern.
  static QString escapeLike(const QString& text);

 private:
  Kind kind_;
};

}  // namespace db
