#pragma once
#include <QString>
#include <vector>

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
  qint64 rid = 0;
  qint64 cod1 = 0;
  QString count;
};

// A new template; returns its key.
qint64 CreateTemplate(db::Connection& conn, const QString& name);
// A line of a template: false (nothing written) when the code is no whole number or the
// count no count above zero with at most two decimals.
bool AddTemplateLine(db::Connection& conn, qint64 templateKey, const QString& cod1, const QString& count);
std::vector<TemplateLine> TemplateLines(db::Connection& conn, qint64 templateKey);
void DeleteTemplateLine(db::Connection& conn, qint64 lineKey);
// The template with all its lines, in one transaction.
void DeleteTemplate(db::Connection& conn, qint64 templateKey);

}  // namespace dispensing
