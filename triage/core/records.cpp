/*
 * Builds the SELECT statements for stored calls, answers and visits as SQL text with its bound
 * values, and carries out two writes on a call: its removal and a change of phone and address.
 * Each statement function gathers conditions in a db::FilterConditions, whose text and values then
 * travel together in a RecordsStatement. Prepare loads such a statement into a dataset, which the
 * caller opens. Building a statement touches no database; only the two writes take a connection.
 */
#include "triage/core/records.h"

#include "db/connection.h"
#include "db/dataset.h"
#include "db/dialect.h"
#include "db/filter_conditions.h"
#include "db/row_edit.h"
#include "db/transaction.h"

namespace triage {

namespace {

QString Q(const char* column) { return db::Dialect::quote(QLatin1String(column)); }

// Sets the period's bounds on a "yyyy/mm/dd" column; a blank or partly typed end sets none.
void Period(db::FilterConditions& w, const char* column, const QString& from, const QString& to) {
  QString date;
  // The bounds compare texts, which follows the calendar only because year, month and day are
  // zero-padded and stand in that order. Both ends are inclusive, so the same date in both fields
  // selects that one day.
  if (ReadTypedDate(from, &date) == TypedDate::Whole) w.compare(Q(column), QStringLiteral(">="), date);
  if (ReadTypedDate(to, &date) == TypedDate::Whole) w.compare(Q(column), QStringLiteral("<="), date);
}

RecordsStatement Select(const char* table, const db::FilterConditions& w, const QString& order) {
  // The three texts go in through one arg call, so a percent sign inside the conditions is not
  // taken for a further marker.
  return {QStringLiteral("SELECT * FROM %1%2 ORDER BY %3").arg(Q(table), w.where(), order), w.values()};
}

}  // namespace

TypedDate ReadTypedDate(const QString& typed, QString* date) {
  const QString digits = db::TypedDigits(typed);
  if (digits.isEmpty()) return TypedDate::Blank;
  if (digits.size() != 8) return TypedDate::Partial;
  // Eight digits are cut 4-2-2: "13880705" becomes "1388/07/05". Whole means that eight digits
  // were typed; month and day ranges are not looked at here. *date is left as it was for Blank and
  // Partial.
  if (date) *date = digits.left(4) + QLatin1Char('/') + digits.mid(4, 2) + QLatin1Char('/') + digits.mid(6, 2);
  return TypedDate::Whole;
}

bool FilterIsReady(const CallFilter& filter) {
  return ReadTypedDate(filter.from) != TypedDate::Partial && ReadTypedDate(filter.to) != TypedDate::Partial;
}

RecordsStatement CallsStatement(const CallFilter& f) {
  db::FilterConditions w;
  Period(w, "TAREKHTAMAS", f.from, f.to);
  w.prefix(Q("SHOMAREPERSONELY"), f.personnel);
  w.prefix(Q("TRYAJ"), f.triage);
  w.prefix(Q("NAMEBEMAR"), f.name);
  w.prefix(Q("NAMEKHANEVADGIBEMAR"), f.family);
  w.prefix(Q("GENSIT"), f.sex);
  return Select("ANFOLANZA4", w, Q("TAREKHTAMAS") + QStringLiteral(", ") + Q("SHOMARH"));
}

RecordsStatement YesAnswersStatement(qint64 call) {
  db::FilterConditions w;
  w.compare(Q("SHOMARH"), QStringLiteral("="), call);
  w.compare(Q("javab"), QStringLiteral("="), QStringLiteral("YES"));
  return Select("ANFOLANZA5", w, Q("PRIMAR"));
}

RecordsStatement CallAnswersStatement(qint64 call) {
  db::FilterConditions w;
  w.compare(Q("SHOMARH"), QStringLiteral("="), call);
  return Select("ANFOLANZA5", w, Q("PRIMAR"));
}

RecordsStatement PeriodCallsStatement(const QString& from, const QString& to) {
  db::FilterConditions w;
  Period(w, "TAREKHTAMAS", from, to);
  return Select("ANFOLANZA4", w, Q("TAREKHTAMAS") + QStringLiteral(", ") + Q("SHOMARH"));
}

RecordsStatement PeriodAnswersStatement(const QString& from, const QString& to) {
  db::FilterConditions w;
  Period(w, "TAREKHTAMAS", from, to);
  return Select("ANFOLANZA5", w, Q("TAREKHTAMAS") + QStringLiteral(", ") + Q("PRIMAR"));
}

RecordsStatement VisitStatement(qint64 call, const QString& action) {
  db::FilterConditions w;
  w.compare(Q("SHOMARH"), QStringLiteral("="), call);
  // The dot belongs to the column's name and is no table qualifier. The action number is trimmed
  // because RegisterVisit stores it trimmed.
  w.compare(Q("SHOMAR.AGDAM"), QStringLiteral("="), action.trimmed());
  // The visit rows carry no patient's name: it comes from the call's row.
  const auto fromCall = [](const char* column) {
    // The call number is unique in ANFOLANZA4, so the subquery yields at most one value; without a
    // matching call the name is null and the visit is still listed.
    return QStringLiteral("(SELECT c.%1 FROM %2 c WHERE c.%3 = v.%3) AS %1")
        .arg(Q(column), Q("ANFOLANZA4"), Q("SHOMARH"));
  };
  return {QStringLiteral("SELECT v.*, %1, %2 FROM %3 v%4 ORDER BY v.%5")
              .arg(fromCall("NAMEBEMAR"), fromCall("NAMEKHANEVADGIBEMAR"), Q("ANFOLANZA9"), w.where(), Q("SHOMARH")),
          w.values()};
}

void Prepare(db::Dataset& dataset, const RecordsStatement& statement) {
  // Old bindings go before the new text comes in, since the next statement may have fewer
  // placeholders than the last one.
  dataset.close();
  dataset.clearBindings();
  dataset.setSql(statement.sql);
  for (const auto& [name, value] : statement.values) dataset.bind(name, value);
}

bool DeleteCall(db::Connection& conn, qint64 call, const db::RowValues& listed) {
  db::Transaction tx(conn);
  // The call as listed, held first; its answers and visits, then the call itself.
  const db::RowDelete deletion(QStringLiteral("ANFOLANZA4"), QStringLiteral("SHOMARH"), call, listed);
  // Checked before anything is deleted; both false returns leave ahead of commit(), so the answers
  // and visits are not removed without their call.
  if (!deletion.held(conn)) return false;
  const QVariantList key = {call};
  conn.exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(Q("ANFOLANZA5"), Q("SHOMARH")), key);
  conn.exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(Q("ANFOLANZA9"), Q("SHOMARH")), key);
  if (deletion.run(conn) == db::RowDelete::Outcome::kRefused) return false;
  tx.commit();
  return true;
}

bool StoreCallContact(db::Connection& conn, qint64 call, const QString& phone, const QString& address,
                      const db::RowValues* read) {
  db::RowEdit edit(QStringLiteral("ANFOLANZA4"), QStringLiteral("SHOMARH"), call, read);
  edit.set(QStringLiteral("SHOMARHTAMAS"), phone).set(QStringLiteral("ADRES"), address);
  return edit.write(conn) != db::RowEdit::Outcome::kRefused;
}

}  // namespace triage
