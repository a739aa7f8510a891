/*
 * Turns a job code and the management-only option into button states and refusal texts.
 * EditRefusal asks ArchiveRights, so the edit button and its message follow one rule, while
 * DeletionRefusal decides for itself because it also weighs the prescription's date.
 */
#include "dispensing/archive/core/archive_rights.h"

#include "dispensing/archive/core/archive_texts.h"

namespace dispensing::archive {
namespace {

bool IsManagement(const QString& job) { return job == QLatin1String("1") || job == QLatin1String("25"); }

}  // namespace

ArchiveButtons ArchiveRights(bool managementOnly, const QString& jobCode) {
  ArchiveButtons b;
  if (managementOnly) {
    const bool management = IsManagement(jobCode);
    const bool dispenser = jobCode == QLatin1String("2");
    b.remove = b.edit = management || dispenser;
    b.chart = management;
  }
  b.sum = IsManagement(jobCode);
  return b;
}

QString EditRefusal(bool managementOnly, const QString& jobCode) {
  return ArchiveRights(managementOnly, jobCode).edit ? QString() : kNoRightToEditMessage;
}

QString DeletionRefusal(bool managementOnly, const QString& jobCode, const QString& prescriptionDate,
                        const QString& today) {
  if (!managementOnly || IsManagement(jobCode)) return QString();
  if (jobCode != QLatin1String("2")) return kNoRightToDeleteMessage;
  // The dates are compared as text, so both must be written alike: "1403/05/01" against "1403/5/1"
  // counts as another day.
  return prescriptionDate == today ? QString() : kOnlyTodayDeletionMessage;
}

}  // namespace dispensing::archive
