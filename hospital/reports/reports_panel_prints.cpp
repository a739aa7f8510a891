// The ward's goods request: the listed sheets under a header that repeats the archive's
// filter, in English ("Form59") or Persian ("Form62").
#include <QComboBox>

#include "common/core/session.h"
#include "common/input_mask.h"
#include "common/message_window.h"
#include "hospital/archive/archive_panel.h"
#include "hospital/reports/core/list_reports.h"
#include "hospital/reports/core/sheet_prints.h"
#include "hospital/reports/hospital_viewers.h"
#include "hospital/reports/reports_panel.h"

namespace hospital {

void ReportsPanel::Button75Click() {
  if (!archive_) return;
  // The archive's date window when both ends are typed, else the registration date.
  const reports::RequestDates dates = reports::WardRequestDates(
      common::MaskedText(archive_->MaskEdit37), common::MaskedText(archive_->MaskEdit38), archive_->MaskEdit41->text());
  if (!dates.ok()) {
    common::ShowMessage(this, dates.error, QStringLiteral("اصلاح"));
    return;
  }
  const auto selected = archive_->selected();
  reports::WardRequestFilter filter;
  filter.ward = selected ? selected->row.value(QStringLiteral("NBKHSH")).toString() : QString();
  filter.documentType = archive_->Edit116->text();
  filter.sideList = archive_->ComboBox9->currentText();
  filter.sheetCount = archive_->Edit23->text();
  const reports::ReportStamp stamp{common::Session().pharmacyName, ctx_.operatorKey ? ctx_.operatorKey() : QString(),
                                   ctx_.sheetDate ? ctx_.sheetDate() : QString()};

  // The listed sheets, a return sheet's amounts taken off.
  db::Dataset* rows = listedSheetsSigned();
  if (!rows) return;
  printing::ReportRequest r = request();
  r.header(QStringLiteral("APRIN2"), reports::WardRequestHeader(stamp, dates, filter))
      .data(QStringLiteral("Form38.ADOQuery9"), rows);

  // The side list goes for the next request; the list is not searched again.
  archive_->ComboBox9->setCurrentIndex(-1);
  archive_->ComboBox9->setEditText(QString());

  const bool english = RadioButton4->isChecked();
  // The panel goes; the archive stays behind the window.
  leave();
  present(english ? static_cast<printing::ReportViewer*>(Form59) : Form62, r);
}

}  // namespace hospital
