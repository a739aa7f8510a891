#pragma once
#include <QString>

// Who may do what on the archive of registered prescriptions.  With the option "only
// the management edits and deletes documents" ticked, job codes "1" and "25" may edit
// and delete every prescription, job code "2" may edit every prescription and delete
// only those of today, other job codes neither; with the option off everybody may.  The
// payable sum belongs to job codes "1" and "25" alone, the yearly chart with the option
// ticked too.
namespace dispensing::archive {

struct ArchiveButtons {
  bool remove = true;  // F3
  bool edit = true;    // F7
  bool chart = true;   // F10
  bool sum = false;    // F11
};

ArchiveButtons ArchiveRights(bool managementOnly, const QString& jobCode);

// Empty when allowed, else the Persian reason.
QString EditRefusal(bool managementOnly, const QString& jobCode);
QString DeletionRefusal(bool managementOnly, const QString& jobCode, const QString& prescriptionDate,
                        const QString& today);

}  // namespace dispensing::archive
