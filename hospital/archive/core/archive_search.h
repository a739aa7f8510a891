#pragma once
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <vector>

#include "db/schema.h"

namespace db {
class Connection;
}

// The archive of registered hospital sheets: the headers "AA2" narrowed by the filter
// fields over the list's columns, by a window of registration dates ("TARIK1") and a
// window of the time of day ("SAATSA").  Every typed text is a bound value, its quotes,
// "%" and "_" plain text; an empty field sets no condition.
namespace hospital {

// The filter fields as typed.  Each text field is a beginning of its column; numbers,
// dates and times may be typed with Persian digits.
struct ArchiveFilter {
  QString number;        // "SHOMAR"  ("Edit164")
  QString rowNumber;     // "RNOSHK"  ("MaskEdit1")
  QString record;        // "P"       ("Edit15")
  QString family;        // "NK"      ("Edit14")
  QString given;         // "N"       ("MaskEdit8")
  QString registeredBy;  // "NUMEOP"  ("MaskEdit9")
  QString ward;          // "NBKHSH"  ("Edit13")
  QString date;          // "TARIKS"  ("MaskEdit41"), e.g. "1402/05" for a month
  QString admission;     // "TB"      ("MaskEdit39")
  QString discharge;     // "TT"      ("MaskEdit40"): "-" the open stays' sheets
  QString editMark;      // "VRAISH"  ("ComboBox10")
  QString sideList;      // "LEISTJ"  ("ComboBox9"): "1" also finds "10" to "15"
  QString documentType;  // "MARJOO"  ("Edit116")
  QString group;         // "TAKNOS"  ("Edit117")
  // The window: registration dates from and to (the digits yyyymmdd; a to-date typed in
  // part reaches the last day it stands for) and times of day from and to ("hh:mm:ss",
  // compared as text on every day of the dates).  Each bound given applies alone.
  QString fromDate, toDate;  // "MaskEdit37", "MaskEdit38"
  QString fromTime, toTime;  // "MaskEdit14", "MaskEdit2"
};

// The order of the list: by date and time as the day's list comes ("TARIKS", "SAATSA",
// "TB", "P", "RNOSHK"), or by one column (an "S" key over it), ascending; rows that tie
// keep the order of their numbers "NUMFA".
enum class ArchiveOrder {
  kDateAndTime,
  kNumber,     // "SHOMAR"
  kDischarge,  // "TT"
  kAdmission,  // "TB"
  kDate,       // "TARIKS"
  kFamily,     // "NK"
  kRecord,     // "P"
};

// A statement of the list: every column of "AA2" (the edition "EDITNO" among them), the
// number of its rows with the same values, and the values bound to its placeholders.
struct ArchiveStatement {
  QString sql;
  QString countSql;
  // The list's order (columns of "AA2", ending with its key), for a statement over the list.
  QString orderBy;
  QList<QPair<QString, QVariant>> values;
  // The beginning of the document type ("MARJOO") the list is narrowed to; empty for
  // every kind.
  QString documentType;
};

// The sheets the filter lets through.
ArchiveStatement ArchiveSearch(const ArchiveFilter& filter, ArchiveOrder order = ArchiveOrder::kDateAndTime);
// The sheets of one registration date "yyyy/mm/dd" (the archive as it opens).
ArchiveStatement DayList(const QString& date, ArchiveOrder order = ArchiveOrder::kDateAndTime);
// The sheets whose discharge date "TT" is the text given, whole ("-": the open stays').
ArchiveStatement DischargeList(const QString& tt, ArchiveOrder order = ArchiveOrder::kDateAndTime);

// The sheet numbers "NUMFA" a statement lists, in its order.
std::vector<qint64> ListedNumbers(db::Connection& conn, const ArchiveStatement& statement);
// The number of sheets a statement lists.
int ListedCount(db::Connection& conn, const ArchiveStatement& statement);

// Indexes of the archive's beginnings and of the day's list.
std::vector<db::Migration> ArchiveMigrations();

}  // namespace hospital
