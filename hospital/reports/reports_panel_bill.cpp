// The patient's bill summary over the listed sheets (F10) and the discharged patients of
// a period (Shift+F9).
#include "common/core/session.h"
#include "common/message_window.h"
#include "db/dataset.h"
#include "hospital/archive/archive_panel.h"
#include "hospital/reports/core/bill_summary.h"
#include "hospital/reports/hospital_viewers.h"
#include "hospital/reports/reports_panel.h"
#include "printing/amount_words.h"

namespace hospital {

namespace {

const QString kCodeField = QStringLiteral("Form38.Edit150");

}  // namespace

void ReportsPanel::Button84Click() {
  // Every document type: emptying the filter runs the archive's search again.
  archive_->everyDocumentType(true);
  Edit150->setText(QStringLiteral("R"));
  const std::optional<ArchiveStatement> listed = archive_->listedStatement();
  reports::BillSummary summary;
  if (listed && !common::Guarded(this, [&] { summary = reports::SumBill(*ctx_.conn, *listed); })) {
    Edit150->clear();
    return;
  }
  // The list in date and time order, its last sheet selected, whatever the outcome.
  archive_->sortBy(ArchiveOrder::kDateAndTime);
  common::Guarded(this, [&] {
    if (archive_->ADOQuery9->isOpen()) archive_->ADOQuery9->last();
  });
  if (summary.status == reports::BillSummary::kSeveralPatients) {
    // The sheets of more than one patient: the panel goes and the record number waits to
    // be typed.  The focus goes first: a panel hidden with the focus inside passes it on
    // to the next field of the sheet behind the archive (the bed, which refuses it).
    Edit150->clear();
    archive_->Edit15->setFocus();
    hide();
    return;
  }
  const reports::ReportStamp stamp{common::Session().pharmacyName, ctx_.operatorKey(), ctx_.sheetDate()};
  printing::ReportRequest r = request();
  r.code(kCodeField, Edit150->text())
      .header(QStringLiteral("APRIN5"),
              reports::BillSummaryRow(summary, stamp.operatorName,
                                      [](qint64 amount) { return printing::AmountInWords(amount, true); }))
      .header(QStringLiteral("APRIN6"), reports::BillSummaryHeader(summary, stamp));
  present(Form67, r);
  Edit150->clear();
}

void ReportsPanel::Button85Click() {
  archive_->everyDocumentType(true);
  Edit150->setText(QStringLiteral("s"));
  const reports::ReportPeriod period = dispensing::archive::CheckReportPeriod(MaskEdit10->text(), MaskEdit11->text());
  if (!period.ok()) {
    Edit150->clear();
    common::ShowMessage(this, period.error, QStringLiteral("اصلاح"), [this] {
      MaskEdit10->setFocus();
      MaskEdit10->selectAll();
    });
    return;
  }
  const bool opened = common::Guarded(this, [&] {
    ADOQuery40->setSql(reports::DischargedStaysSql());
    ADOQuery40->bind(QStringLiteral(":from"), period.from);
    ADOQuery40->bind(QStringLiteral(":to"), period.to);
    ADOQuery40->open();
  });
  if (!opened) {
    Edit150->clear();
    return;
  }
  const reports::ReportStamp stamp{common::Session().pharmacyName, ctx_.operatorKey(), ctx_.sheetDate()};
  printing::ReportRequest r = request();
  r.code(kCodeField, Edit150->text())
      .data(QStringLiteral("Form38.ADOQuery40"), ADOQuery40)
      .header(QStringLiteral("APRIN7"), reports::DischargedStaysHeader(stamp, period));
  present(Form67, r);
  Edit150->clear();
}

}  // namespace hospital
