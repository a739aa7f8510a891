#pragma once
#include <QString>
#include <vector>

#include "db/row_edit.h"
#include "db/schema.h"

namespace db {
class Connection;
}

// Prescription templates: a named list of goods items with a count each, entered into a
// prescription in one step.  Shared by every workstation and operator.
//   "Ct1": one row per template: "PRIMAR" (its key), "NAMENOSKHH" (its name);
//   "Ct2": one row per template line: "RID" (its key), "PRIMAR" (its template),
//          "COD1" (the goods item's computer code), "TEDAD" (the count, as typed).
namespace dispensing {

// The tables of the line entry's own (the templates), a module of its own.
std::vector<db::Migration> LineEntryMigrations();

struct TemplateLine {
  qint64 rid = 0;  // the line's key
  qint64 cod1 = 0;
  QString count;
};

struct TemplateName {
  qint64 key = 0;  // "PRIMAR"
  QString name;    // "NAMENOSKHH"
};

// Where a store keeps its templates: the names table (keyed "PRIMAR", the name in
// "NAMENOSKHH"), the lines table ("PRIMAR" the template, "COD1", "TEDAD") and the lines'
// own key column.  Other modules keep templates of their own in tables of this shape.
struct TemplateTables {
  const char* names;
  const char* lines;
  const char* lineKey;
};
inline constexpr TemplateTables kLineEntryTemplates{"Ct1", "Ct2", "RID"};

// A new template; returns its key.
qint64 CreateTemplate(db::Connection& conn, const TemplateTables& tables, const QString& name);
// Every template in the order they were made.
std::vector<TemplateName> Templates(db::Connection& conn, const TemplateTables& tables);
// A line of a template: false (nothing written) when the code is no whole number or the
// count no count above zero with at most two decimals.
bool AddTemplateLine(db::Connection& conn, const TemplateTables& tables, qint64 templateKey, const QString& cod1,
                     const QString& count);
// A template's lines in the order they were added.
std::vector<TemplateLine> TemplateLines(db::Connection& conn, const TemplateTables& tables, qint64 templateKey);
// Deletes a line as the list showed it, only while it still holds every value listed
// (db::RowDelete); false when it was changed or deleted elsewhere.
bool DeleteTemplateLine(db::Connection& conn, const TemplateTables& tables, qint64 lineKey, const db::RowValues& listed);
// Corrections made in place: a template's name, a line's code and count.  kRefused (nothing
// written) for a blank name, or for a code or count AddTemplateLine would not take; kGone
// when the row is no longer there (deleted at another workstation).  Given the row as the
// list read it, only the columns that differ from it are written, while they still hold
// it (db::RowEdit): a row changed on those columns elsewhere meanwhile is kGone as well.
enum class TemplateEdit { kWritten, kRefused, kGone };
TemplateEdit RenameTemplate(db::Connection& conn, const TemplateTables& tables, qint64 templateKey,
                            const QString& name, const db::RowValues* read = nullptr);
TemplateEdit ChangeTemplateLine(db::Connection& conn, const TemplateTables& tables, qint64 lineKey,
                                const QString& cod1, const QString& count, const db::RowValues* read = nullptr);
// The template as the list showed its name row, with all its lines, in one transaction;
// false, nothing deleted, when the name row was changed or deleted elsewhere.
bool DeleteTemplate(db::Connection& conn, const TemplateTables& tables, qint64 templateKey, const db::RowValues& listed);

// The line entry's own store ("Ct1", "Ct2").
inline qint64 CreateTemplate(db::Connection& conn, const QString& name) {
  return CreateTemplate(conn, kLineEntryTemplates, name);
}
inline bool AddTemplateLine(db::Connection& conn, qint64 templateKey, const QString& cod1, const QString& count) {
  return AddTemplateLine(conn, kLineEntryTemplates, templateKey, cod1, count);
}
inline std::vector<TemplateLine> TemplateLines(db::Connection& conn, qint64 templateKey) {
  return TemplateLines(conn, kLineEntryTemplates, templateKey);
}
inline bool DeleteTemplateLine(db::Connection& conn, qint64 lineKey, const db::RowValues& listed) {
  return DeleteTemplateLine(conn, kLineEntryTemplates, lineKey, listed);
}
inline bool DeleteTemplate(db::Connection& conn, qint64 templateKey, const db::RowValues& listed) {
  return DeleteTemplate(conn, kLineEntryTemplates, templateKey, listed);
}

}  // namespace dispensing
