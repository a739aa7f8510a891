#pragma once
#include <vector>

#include "db/schema.h"

// Names copied from where they are kept into the columns of documents, their logs, work
// tables and print headers: the logged-in user's display name (family, a blank, given
// name: two columns of "u" of 60 letters each), the user's name and family apart (the
// till's stamps), a patient's names from the hospital's stays and from the dispensing
// screen into the customer list, and a supplier's name into the ledger.  Each column
// that receives one is as wide as its source, on both databases.
namespace app {

inline constexpr const char* kCopiedNamesModule = "copied_names";

// The widest display name a user can have: "u"."family", a blank, "u"."name".
inline constexpr int kUserNamePartWidth = 60;
inline constexpr int kDisplayNameWidth = 2 * kUserNamePartWidth + 1;

// The names of the columns that hold a user's display name, in whatever table: each is
// at least kDisplayNameWidth wide.
const std::vector<const char*>& OperatorNameColumns();

// A column made wider for the names it receives.
using WidenedColumn = db::WidenedText;
const std::vector<WidenedColumn>& WidenedNameColumns();

// The step that widens them.  It runs after every module's tables exist (the program
// lists it last); on PostgreSQL it alters the tables this database has, and on both
// databases the widths hold for the texts written (db/column_widths.h).
std::vector<db::Migration> CopiedNameMigrations();

}  // namespace app
