#pragma once
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace db {

class Connection;

// A row's values as a list read them, by column (names matched without regard to case).
class RowValues {
 public:
  void set(const QString& column, const QVariant& value) {
    values_.insert(column.toUpper(), value);
    names_.insert(column.toUpper(), column);
  }
  bool contains(const QString& column) const { return values_.contains(column.toUpper()); }
  QVariant value(const QString& column) const { return values_.value(column.toUpper()); }
  bool isEmpty() const { return values_.isEmpty(); }
  // The columns held, spelt as they were set.
  QStringList columns() const { return names_.values(); }

 private:
  QHash<QString, QVariant> values_;
  QHash<QString, QString> names_;
};

// Whether two values show the same in a list: null and an empty text alike, numbers by
// their figures (a decimal read as a double equals its whole-number text).
bool SameShown(const QVariant& a, const QVariant& b);

// An edit of one row of a list, written by the rule every list edit follows: only the
// columns whose value differs from the value read are written, and only while each of
// them still holds that value and the row is still there.  So two workstations that
// change different columns of one row both keep their change, and the second of two
// that change the same column is refused instead of overwriting the first unseen.
//
//   RowEdit e(QStringLiteral("PPSAYRKALA"), QStringLiteral("primar"), key, &read);
//   e.set(QStringLiteral("NAME"), name).set(QStringLiteral("b1"), free);
//   if (e.write(conn) == RowEdit::Outcome::kRefused) ... Dataset::kRowChangedElsewhere
//
// A column with no value read (no read values at all, or the column not among them) is
// written as given, with no condition: for writers that did not read the row.
class RowEdit {
 public:
  enum class Outcome {
    kWritten,    // the changed columns are written
    kUnchanged,  // nothing differed from what was read: nothing written, nothing checked
    kRefused,    // the row is gone, or a changed column or a further condition no longer holds
  };

  RowEdit(const QString& table, const QString& keyColumn, const QVariant& key, const RowValues* read = nullptr);

  // A value for a column.
  RowEdit& set(const QString& column, const QVariant& value);
  // A further condition the row must meet to be written (SQL over its columns, values as
  // "?"), as a stay that must still be open.
  RowEdit& where(const QString& condition, const QVariantList& values = {});
  // The columns that would be written.
  QStringList changedColumns() const;

  // One UPDATE statement; throws DbError when it fails.
  Outcome write(Connection& conn) const;

 private:
  struct Column {
    QString name;
    QVariant value;
    bool conditioned;
    QVariant read;
  };
  QString table_, keyColumn_;
  QVariant key_;
  RowValues read_;
  QVector<Column> columns_;
  QStringList conditions_;
  QVariantList conditionValues_;
};

// The deletion of one row a list showed, by the rule every such deletion follows: the row
// is deleted only while it is there and every column the list read still holds what was
// read (null and an empty text alike, numbers by their figures, as SameShown compares
// them).  A row another workstation changed in any column, or deleted, since the operator
// saw it is refused, nothing deleted: the screen says Dataset::kRowChangedElsewhere and
// reads its list again once the operator has seen that.
//
//   RowDelete d(QStringLiteral("T"), QStringLiteral("RID"), key, listed);
//   if (d.run(conn) == RowDelete::Outcome::kRefused) ... Dataset::kRowChangedElsewhere
//
// A value the list's statement computed, not a column of the table, is passed over.
class RowDelete {
 public:
  enum class Outcome {
    kDeleted,  // the row was deleted
    kRefused,  // the row is gone, or a column or a further condition no longer holds
  };

  RowDelete(const QString& table, const QString& keyColumn, const QVariant& key, const RowValues& read);

  // A further condition the row must meet to be deleted (SQL over its columns, values as
  // "?"), as a group that must have no rows of its own.
  RowDelete& where(const QString& condition, const QVariantList& values = {});

  // One DELETE statement; throws DbError when it fails.
  Outcome run(Connection& conn) const;
  // Whether the row is there and holds what was read, deleting nothing: for a deletion of
  // rows that follow the one shown, checked first in the same transaction.  On PostgreSQL
  // the row is then held for writing until the transaction ends.
  bool held(Connection& conn) const;

 private:
  // The statement's condition, with its values.
  QString condition(Connection& conn, QVariantList& values) const;

  QString table_, keyColumn_;
  QVariant key_;
  RowValues read_;
  QStringList conditions_;
  QVariantList conditionValues_;
};

}  // namespace db
