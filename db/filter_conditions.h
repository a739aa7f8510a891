#pragma once
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace db {

// The conditions of a list narrowed by filter fields typed above its columns (the
// document archives).  Each typed text is bound to a named placeholder (":f0", ":f1" …),
// never pasted into the SQL; an empty field sets no condition.
class FilterConditions {
 public:
  // The column (or expression) begins with the text: typed quotes, "%" and "_" are plain
  // text.
  void prefix(const QString& expr, const QString& text);
  // The same for a name: either form of yeh and kaf, and a non-joiner or a blank, typed
  // or stored, are the same letter (db/text_fold.h).
  void namePrefix(const QString& expr, const QString& text);
  // A date column of eight digits yyyymmdd from or up to the date typed (its digits, the
  // slashes left out); each end given bounds the range alone.  An end date typed in part
  // (a year, or a year and month) reaches the last day it can stand for.
  void dateFrom(const QString& column, const QString& typed);
  void dateTo(const QString& column, const QString& typed);

  // The column (or expression) holds the text anywhere; typed characters are plain text as
  // in prefix.
  void contains(const QString& expr, const QString& text);
  // The column (or expression) compared with a value by op ("=", "<>", ">=", "<="); set
  // whatever the value, an empty one too.
  void compare(const QString& expr, const QString& op, const QVariant& value);
  // No row at all (a typed value that no row can hold).
  void nothing();

  // " WHERE … AND …", or nothing when no condition is set.
  QString where() const;
  const QList<QPair<QString, QVariant>>& values() const { return values_; }

 private:
  QString bound(const QVariant& value);

  QStringList conditions_;
  QList<QPair<QString, QVariant>> values_;
};

// The digits of a typed text in Latin, whatever the keyboard typed; everything else left out.
QString TypedDigits(const QString& text);

}  // namespace db
