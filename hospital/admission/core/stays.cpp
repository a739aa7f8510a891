#include "hospital/admission/core/stays.h"

#include "db/connection.h"

namespace hospital {

std::vector<Stay> FindStays(db::Connection&, const StaySearch&) { return {}; }
std::optional<Stay> ReadStay(db::Connection&, qint64) { return std::nullopt; }
std::optional<QString> FirstFreeFileNumber(db::Connection&) { return std::nullopt; }
AdmissionResult Admit(db::Connection&, const AdmissionDraft&, const QString&) { return {}; }
TheatreSheetCounts CountTheatreSheets(db::Connection&, qint64) { return {}; }
qint64 BillTotal(db::Connection&, qint64) { return 0; }
DischargeResult Discharge(db::Connection&, qint64, const QString&, const QString&, const QString&) { return {}; }
std::vector<NotedSheet> NotedSheets(db::Connection&, qint64) { return {}; }
void SetCalculated(db::Connection&, qint64, bool) {}
StayEditResult SaveStayEdit(db::Connection&, const StayEdit&, const QString&) { return {}; }
StayDeletion DeleteStay(db::Connection&, qint64) { return StayDeletion::kNotAdmitted; }
ReopenResult ReopenStay(db::Connection&, qint64) { return {}; }
QStringList StayYears(const QString&) { return {}; }

}  // namespace hospital
