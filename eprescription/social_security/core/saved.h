#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include "eprescription/social_security/core/work_lines.h"

// The saved registrations and what is printed or written of the prescription on the
// screen: the saved list's searches, the print staging row and the text summary.
namespace eprescription::social_security {

// The saved list's five searches.
enum class SavedSearch { kNationalCode, kRequestId, kHeadId, kDatePrefix, kCouncilNumber };
// The council number searched for: one to nine characters behind leading zeros, ten as
// they stand, more cut to the first ten.
QString CouncilNumberForSearch(const QString& typed);
// The statement of a search and the values it binds.  A date prefix is also a range of
// the dates, so that the index finds it.  Digits typed on a Persian keyboard are searched
// as the saved copies hold them, in Latin digits.
QString SavedSearchSql(SavedSearch by);
QVariantMap SavedSearchValues(SavedSearch by, const QString& typed);
// The saved codes of a head, its id bound to ":head".
QString SavedCodesSql();

// The prescription's lines as printed: the owner's lines but the visit line, the owner
// bound to ":owner".
QString PrintLinesSql();

// The header of a print, from the prescription on the screen.
struct PrintHeader {
  QString speciality, firstName, lastName, prescriptionDate, councilNumber, nationalCode;
};
// The owner's staging row replaced by this one ("BPRIN1").
void StagePrescriptionPrint(db::Connection& conn, const Owner& owner, const PrintHeader& header);

// The text summary of the prescription on the screen.
struct SummaryHead {
  QString firstName, lastName, nationalCode, prescriptionDate, headId, physician, councilNumber, speciality, centre,
      comments;
};
struct SummaryLine {
  QString name, totalNumber, instruction;
};
QString SummaryText(const SummaryHead& head, const std::vector<SummaryLine>& lines);
std::vector<SummaryLine> SummaryLines(db::Connection& conn, const Owner& owner);
// Keeps a summary in the log of electronic-prescription summaries, with the time of
// writing and the insurer.
inline const QString kSocialSecurityInsurer = QStringLiteral("تامين اجتماعي");
void WriteSummary(db::Connection& conn, const Owner& owner, const QString& insurer, const QString& text);

}  // namespace eprescription::social_security
