#pragma once

// The widths of the columns a name is copied into: a document, its log, a work row or a
// print header keeps the name whole, so each such column is at least as wide as the
// place the name is kept.  Each module widens its own columns to these (db::WidenTextColumns).
namespace db {

// A user's display name: the users' list's given name and family (60 letters each) and a
// blank between them; the till's stamps take the two apart.
inline constexpr int kOperatorNameWidth = 200;
// A supplier's name as the supplier list keeps it ("FROSHA"."FROSHA").
inline constexpr int kSupplierNameWidth = 200;
// A patient's given name or family as the dispensing screen's header keeps it ("C2"."NUMEBK",
// "NUMEBB").
inline constexpr int kPatientNameWidth = 200;
// A patient's names, record number and insurer as the hospital's stays keep them ("A").
inline constexpr int kStayTextWidth = 500;

}  // namespace db
