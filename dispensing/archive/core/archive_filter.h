#pragma once
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

#include "common/core/money.h"

namespace db {
class Connection;
class Dialect;
}  // namespace db

// The archive's query by example over the registered prescription headers "C2": one
// routine builds the conditions of the list, of its payable sum and of the reports
// that work on the listed prescriptions.  Every typed text is a bound value; an empty
// field adds no condition.
namespace dispensing::archive {

// The filter fields as typed (the archive's filter rows).
struct ArchiveFilter {
  QString total;              // "JAMTOT"
  QString payable;            // "GHABEL"
  QString time;               // "SAATSA"
  QString operatorName;       // "NUMEOP"
  QString saleType;           // "NOEFRO"
  QString number;             // "SHOMAR"
  QString specialty;          // "TAKHAS"
  QString physicianGroup;     // "NUMEPB"
  QString physicianName;      // "NUMEPZ"
  QString council;            // "NUNZAM"
  QString surname;            // "NUMEBB"
  QString firstName;          // "NUMEBK"
  QString insuredNumber;      // "NUMBEM"
  QString date;               // "TARIKS", or "TARIW1" when byVisitDate
  QString organisationShare;  // "SAHMSA"
  QString edited;             // "VRAISH"
  QString tillStatus;         // "DRYFT", only from the operator's and its own field
  QString fromDate, toDate;   // "TARIK1" bounds, the digits yyyymmdd
  QString fromTime, toTime;   // "SAATSA" bounds "hh:mm:ss"
  bool insuredAnywhere = false;  // the insured number anywhere in "NUMBEM"
  bool byVisitDate = false;      // the date field compares the visit date
};

// The field whose Enter (or, for the edited box, whose change) runs the filter.
enum class ArchiveTrigger {
  kField,              // any field without a variant of its own
  kTotal,              // total compared whole
  kPayable,            // payable compared whole
  kCouncil,            // council number compared whole
  kOrganisationShare,  // organisation share compared whole
  kOperator,           // and the till status
  kTillStatus,         // the till status field: as kOperator, also when empty
  kInsuredNumber,      // the date field is emptied first (by the caller)
  kDate,               // by visit date: the visit date alone besides the fields, no range
  kNumber,             // the prescription number alone
  kEditedBox,          // also when empty
};

// Whether the trigger runs with the filter as it stands: a field's Enter does nothing
// while that field is empty, except the till status, the edited box and the date by
// visit date.
bool TriggerRuns(const ArchiveFilter& filter, ArchiveTrigger trigger);

// The conditions of one run: "WHERE" text and its named values (":f1", ":f2" ...).  A text typed into a
// number column that is no number gives message and a condition that finds nothing.
struct ArchiveConditions {
  QString where;  // without the word WHERE; "1 = 1" for no condition
  QList<QPair<QString, QVariant>> values;
  QString message;  // Persian, when a typed text can find nothing
  bool ordered = false;  // the day lists come in time order; a filter run as found
  QString orderBy;       // a column the list is sorted by instead, ascending
};

ArchiveConditions BuildArchiveConditions(const db::Dialect& dialect, const ArchiveFilter& filter,
                                         ArchiveTrigger trigger);
// Every prescription of one registration date (the archive as F4 opens it).
ArchiveConditions DayConditions(const QString& date);
// One operator's prescriptions of one date (the owner's id "OPRUID").
ArchiveConditions OperatorDayConditions(const QString& date, qint64 ownerId);
// One prescription by its number.
ArchiveConditions NumberConditions(qint64 number);

// "SELECT * FROM C2 WHERE ...", the day lists ordered by date and time, a sorted list by
// its column (then by number, so that equal values keep one order).
QString ArchiveListSql(const ArchiveConditions& c);

// The payable sum of the listed prescriptions (F11): customer returns negative.
struct ArchiveSums {
  int count = 0;
  common::Rials payable = 0;     // sales minus returns
  common::Rials total = 0;       // sales minus returns
  common::Rials difference = 0;  // total − payable, 0 when negative
};
ArchiveSums SumArchive(db::Connection& conn, const ArchiveConditions& c);

}  // namespace dispensing::archive
