#pragma once
#include <QString>
#include <optional>

#include "hospital/admission/core/stays.h"

// The sheet being entered on the hospital screen, as its areas share it.
namespace hospital {

// Written by the sheet-kind strip and the patient strip; read by line entry, the totals
// and the registration.  The hidden fields of the screen are written from it, never read
// back.
struct SheetInProgress {
  QString kind;              // "A", "B", "C"; empty before a target is taken
  QString target;            // the ward, operating room or consumables list ("Edit29")
  std::optional<Stay> stay;  // the confirmed admission of an "A" or "B" sheet
  int rowNumber = 0;         // "Edit63"; 0 while none is shown
};

// The screen's one mode value: every key and button asks it, and TForm38::setMode is the
// one place that shows, hides and enables the lifecycle buttons and the entry areas for it.
enum class SheetMode {
  kIdle,             // no sheet: the kind strip waits
  kChoosingTarget,   // a kind's list grid is open
  kTargetTaken,      // the target is in "Edit29"; Enter there goes on
  kChoosingPatient,  // the patient strip is expanded
  kEntering,         // lines are entered
  kDeleting,         // the line-deletion mode (F3), over a sheet being entered
  kArchive,          // the archive "Panel8" over the sheet: registered sheets listed
  kReviewing,        // a registered sheet shown read-only (F8)
  kEditing,          // a registered sheet's lines being changed (F7)
};

}  // namespace hospital
