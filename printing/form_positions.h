#pragma once
#include <QString>

#include "printing/report_layout.h"

namespace db {
class Connection;
}

// Where the fields of a form print (a bank's cheque leaf, a pre-printed form) is kept in
// the table "PRINT_POSITION", one row per layout and field, so that a form can be matched
// to a bank's or a printer's paper without a new program.  The layouts carry defaults;
// the printing module's schema stores them for the cheque forms.
namespace printing {

inline constexpr const char* kPositionTable = "PRINT_POSITION";

// The layout with the places stored for its fields.  A field without a stored place, or
// whose stored width or font size is not above zero, keeps the layout's own.
ReportLayout WithStoredPlaces(const ReportLayout& layout, db::Connection& conn);

// Stores a field's place for a layout, replacing the place stored before.
void StorePlace(db::Connection& conn, const QString& layoutId, const PlacedField& field);

// Alignment as the table keeps it: "right", "left" or "center".
QString AlignmentName(Qt::Alignment align);
Qt::Alignment AlignmentFromName(const QString& name, Qt::Alignment fallback);

}  // namespace printing
