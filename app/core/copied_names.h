#pragma once
#include <vector>

#include "db/name_widths.h"
#include "db/schema.h"

// Names copied from where they are kept into the columns of documents, their logs, work
// tables and print headers: the logged-in user's display name (given name, a blank,
// family: two columns of "u" of 60 letters each), the user's name and family apart (the
// till's stamps), a patient's names from the hospital's stays and from the dispensing
// screen into the customer list, and a supplier's name into the documents and the ledger.
// Each column that receives one is as wide as its source, on both databases: each module
// widens its own (db/name_widths.h).
namespace app {

inline constexpr const char* kCopiedNamesModule = "copied_names";

// The widest display name a user can have: "u"."name", a blank, "u"."family".
inline constexpr int kUserNamePartWidth = 60;
inline constexpr int kDisplayNameWidth = 2 * kUserNamePartWidth + 1;
static_assert(kDisplayNameWidth <= db::kOperatorNameWidth);

// The names of the columns that hold a user's display name, in whatever table: each is
// at least kDisplayNameWidth wide.
const std::vector<const char*>& OperatorNameColumns();

// The step that once widened them all at the end, kept for the databases that recorded
// it; it changes nothing now.
std::vector<db::Migration> CopiedNameMigrations();

}  // namespace app
