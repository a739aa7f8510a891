#pragma once
#include <QString>
#include <optional>

namespace db {
class Connection;
}

// The print options each workstation keeps from one run to the next: the four check
// boxes of the print panel, in the workstation's row of "APRIN5" (found by its computer
// name "BHZENF"; the header's own option "BNOS" shares the row).
namespace dispensing::archive {

struct StoredPrintOptions {
  // Nothing: never stored on this workstation, the box stays as the screen starts it.
  std::optional<bool> insurerForm;       // "TADY"
  std::optional<bool> patientCopy;       // "TMARJO"
  std::optional<bool> text;              // "TAMAL"
  std::optional<bool> withRegistration;  // "TTAK"
};

// Stores the four boxes together into the workstation's row, creating it when missing.
void StorePrintOptions(db::Connection& conn, const QString& computerName, bool insurerForm, bool patientCopy,
                       bool text, bool withRegistration);

StoredPrintOptions ReadPrintOptions(db::Connection& conn, const QString& computerName);

}  // namespace dispensing::archive
