#pragma once
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

namespace db {
class Connection;
class Dataset;
class RowValues;
}  // namespace db

// The stored triage calls found again: the calls of a period narrowed by typed prefixes,
// the symptoms a call answered "YES", the data of the triage reports, and the removal of a
// call with everything recorded under it.
namespace triage {

// The records panel's filter fields as typed.  The dates are the masked "yyyy/mm/dd"
// texts ("    /  /  " when blank).
struct CallFilter {
  QString from, to;
  QString personnel;  // SHOMAREPERSONELY
  QString triage;     // TRYAJ
  QString name;       // NAMEBEMAR
  QString family;     // NAMEKHANEVADGIBEMAR
  QString sex;        // GENSIT
};

// A typed date field: blank (no bound), a whole date ("yyyy/mm/dd", Latin digits), or
// typed in part (not usable yet).
enum class TypedDate { Blank, Whole, Partial };
TypedDate ReadTypedDate(const QString& typed, QString* date = nullptr);

// False while either date field is typed in part: the list keeps its last result then.
bool FilterIsReady(const CallFilter& filter);

// A statement with its bound values (":name" placeholders).
struct RecordsStatement {
  QString sql;
  QList<QPair<QString, QVariant>> values;
};

// The calls of ANFOLANZA4 in the period whose text columns begin with the typed texts (an
// empty field sets no condition, a blank date no bound), by call date and number.
RecordsStatement CallsStatement(const CallFilter& filter);
// The answers of one call answered "YES", in the order they were asked.
RecordsStatement YesAnswersStatement(qint64 call);
// Every answer of one call, "YES" and "N0" (report A1).
RecordsStatement CallAnswersStatement(qint64 call);
// Every call of the period whatever the text filters say (reports A2 and A4).
RecordsStatement PeriodCallsStatement(const QString& from, const QString& to);
// Every answer of the period, by date (report A3).
RecordsStatement PeriodAnswersStatement(const QString& from, const QString& to);
// One follow-up visit (report A5).
RecordsStatement VisitStatement(qint64 call, const QString& action);

// Gives the dataset the statement and its values (closed; the caller opens it).
void Prepare(db::Dataset& dataset, const RecordsStatement& statement);

// Removes the call as the list showed it, with all its answers and all its follow-up
// visits, in one transaction: all of it goes, or (false: the call changed or deleted
// elsewhere since it was listed; a DbError thrown) nothing.
bool DeleteCall(db::Connection& conn, qint64 call, const db::RowValues& listed);

// The selected call's phone and address as typed on the records panel, stored in its
// row: each one that differs from `read` (the row as the panel read it), only while it
// still holds that value.  Returns false, writing nothing, when the call was deleted
// meanwhile or a changed one was changed on another workstation since it was read.
bool StoreCallContact(db::Connection& conn, qint64 call, const QString& phone, const QString& address,
                      const db::RowValues* read = nullptr);

}  // namespace triage
