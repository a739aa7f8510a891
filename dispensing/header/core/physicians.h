#pragma once
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace db {
class Connection;
}

// The physician register "CNEZAM": looking a prescribing physician up by medical-council
// number, by quick code or by the beginning of the name, and adding or correcting a
// physician.  A council number belongs to one physician only, and so does a quick code
// other than "" and "-" (which mean none); unique indexes keep it so, also when two
// workstations add the same physician at the same moment.  The specialties "CNEZAT" and
// their groups "CNEZAG" are reference lists, only read.
namespace dispensing::header {

// A council number has at most this many characters (a longer one is no number).
inline constexpr int kMaxCouncilNumberLength = 11;

struct Physician {
  qint64 rid = -1;
  QString councilNumber;   // "CODNEZ"; a midwife's number carries the marker "م-"
  QString quickCode;       // "CODAKH": "" or "-" when the physician has none
  QString name;            // "NAMEPE"
  QString storedGroup;     // "NAMEFA": the group description copied when stored
  QString specialtyCode;   // "TakCode"
  QString specialty;       // the specialty's description ("CNEZAT"."Desc")
  QString group;           // its group's description ("CNEZAG"."GrpDesc"), "" when it has none
  bool operator==(const Physician&) const = default;
};

struct Specialty {
  QString code;         // "Spec_Code"
  QString description;  // "Desc"
  QString group;        // "CNEZAG"."GrpDesc" of the same code, "" when none
  bool operator==(const Specialty&) const = default;
};

// True for a quick code that names a physician (not "", not "-").
bool IsQuickCode(const QString& code);

std::optional<Physician> FindPhysicianByCouncilNumber(db::Connection& conn, const QString& councilNumber);
// "" and "-" find nobody.
std::optional<Physician> FindPhysicianByQuickCode(db::Connection& conn, const QString& quickCode);
// Physicians whose name begins with the text, by name.
std::vector<Physician> FindPhysiciansByName(db::Connection& conn, const QString& prefix, int limit = 200);

// The specialties list the entry chooses from, by description.
std::vector<Specialty> ListSpecialties(db::Connection& conn);
std::optional<Specialty> FindSpecialty(db::Connection& conn, const QString& code);

// A physician as the entry fields hold it.  Texts are stored trimmed.
struct PhysicianEntry {
  QString councilNumber;
  QString quickCode;      // optional
  QString name;
  QString specialtyCode;  // a code of the specialties list
};

enum class PhysicianSaveStatus {
  kSaved,
  kMissingName,             // the entry's focus goes to the name
  kMissingCouncilNumber,    // ... to the council number
  kCouncilNumberTooLong,    // ... to the council number
  kMissingSpecialty,        // no specialty, or one the list does not hold: ... to the specialty list
  kDuplicateCouncilNumber,  // another physician has the number: message window (message)
  kDuplicateQuickCode,      // another physician has the quick code: message window (message)
  kChangedElsewhere,        // the physician being corrected was changed or removed on another
                            // workstation since it was shown: message window (message)
};

struct PhysicianSaveResult {
  PhysicianSaveStatus status = PhysicianSaveStatus::kSaved;
  qint64 rid = -1;      // the stored row
  QStringList message;  // the message window's lines for the duplicates
  bool saved() const { return status == PhysicianSaveStatus::kSaved; }
};

// Adds a physician: name, council number and specialty are required; a quick code is
// optional ("" is stored without one).  The group description is taken from the
// specialty's group, "" when the specialty has none.
PhysicianSaveResult AddPhysician(db::Connection& conn, const PhysicianEntry& entry);
// Corrects the physician as it was shown (its row and stored texts) with the same checks;
// an empty quick code is stored as "-".  Keeping the physician's own number or code is no
// duplicate.  Only the texts that differ from those shown are written, each while it still
// holds what was shown: one changed elsewhere since, or the physician removed, is refused
// with kChangedElsewhere and nothing is written; a change elsewhere to another is kept.
PhysicianSaveResult UpdatePhysician(db::Connection& conn, const Physician& shown, const PhysicianEntry& entry);

}  // namespace dispensing::header
