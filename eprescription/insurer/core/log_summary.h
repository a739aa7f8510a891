#pragma once
#include <QString>
#include <vector>

#include "eprescription/insurer/core/sessions.h"

namespace db {
class Connection;
}

// The one-line summary of the prescription on the health insurer's window (patient,
// physician, items), kept in the log of electronic-prescription summaries beside the
// social-security screen's, and the log's trim when it has grown.
namespace eprescription::insurer {

// The insurer the window's summaries are logged under.
inline const QString kHealthInsurer = QStringLiteral("خدمات درماني");

// What the window shows of the prescription: the patient ("Edit75", "Edit77", "Edit27"),
// the visit date ("Edit28"), the tracking code ("Edit70"), the physician ("Edit40",
// "Edit29") and the physician's speciality.
struct SummaryHeader {
  QString firstName, lastName, nationalCode, visitDate, trackingCode, physician, councilNumber, speciality;
};
// One item as the grid shows it: the drug's name ("NAME1"), the prescribed count
// ("NAMBER") and the frequency text ("b5").
struct SummaryItem {
  QString name, count, frequency;
};

// The rules between the summary's parts and after each item.
inline constexpr int kSummaryRule = 182;
inline constexpr int kSummaryItemRule = 169;

QString InsurerSummaryText(const SummaryHeader& header, const std::vector<SummaryItem>& items);
// The owner's prescription lines in the grid's order; the rows the portal's comparison
// added for drugs found only at the portal are no lines of the prescription.
std::vector<SummaryItem> InsurerSummaryItems(db::Connection& conn, const Owner& owner);
// The "TEXT" button: the summary of the owner's lines written into the log, also into
// an empty log.  Returns the text written.
QString WriteInsurerSummary(db::Connection& conn, const Owner& owner, const SummaryHeader& header);

// The log as the viewer reads it: every summary, of every insurer, in the order written.
QString SummaryLogSql();
// The log's trim: with more than kLogTrimAbove summaries, the kLogTrimCount oldest (by
// key) go, whichever screen wrote them; nothing else is touched.  Two workstations
// trimming at once remove the same rows once.  Returns how many went.
inline constexpr int kLogTrimAbove = 100;
inline constexpr int kLogTrimCount = 50;
int TrimSummaryLog(db::Connection& conn);

}  // namespace eprescription::insurer
