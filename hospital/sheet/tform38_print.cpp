// The sheet's print: the sheet on the screen or the reviewed stored sheet, printed at
// once or previewed as the print options say.  The header travels with the request and
// the lines are read for the print alone: nothing is written.
#include "common/core/session.h"
#include "common/message_window.h"
#include "db/dataset.h"
#include "db/db_error.h"
#include "hospital/reports/core/sheet_prints.h"
#include "hospital/reports/hospital_viewers.h"
#include "hospital/reports/print_options_panel.h"
#include "hospital/sheet/line_panel.h"
#include "hospital/sheet/patient_strip.h"
#include "hospital/sheet/tform38.h"
#include "hospital/sheet/totals_panel.h"
#include "printing/report_data.h"
#include "printing/report_service.h"

namespace hospital {

namespace {

reports::ReportStamp Stamp(const TForm38* form) {
  return {common::Session().pharmacyName, form->Edit8->text(), form->Edit12->text()};
}

// The sheet printed with its header over the lines the dataset holds: at once on the
// default printer ("چاپ"), or in the preview window of the chosen layout ("پيش نمايش").
// A print that cannot be made says why; nothing before it is undone.
void PrintSheet(TForm38* form, const QVariantMap& header, db::Dataset& lines) {
  const PrintOptionsPanel* options = form->Panel16;
  const bool text = options->RadioButton8->isChecked();
  printing::ReportRequest r;
  r.option(QStringLiteral("Form38.RadioButton1"), options->RadioButton1->isChecked())
      .option(QStringLiteral("Form38.RadioButton2"), options->RadioButton2->isChecked())
      .option(QStringLiteral("Form38.RadioButton7"), options->RadioButton7->isChecked())
      .option(QStringLiteral("Form38.RadioButton8"), text)
      .header(QStringLiteral("APRIN1"), header)
      .data(QStringLiteral("Form38.ADOQuery3"), &lines)
      .owner(common::Session().userId)
      .connection(form->connection());

  if (options->RadioButton1->isChecked()) {
    printing::ReportViewer* viewer = text ? static_cast<printing::ReportViewer*>(Form64) : Form63;
    if (viewer) viewer->showReport(r);
    return;
  }
  printing::ReportDocument doc;
  try {
    doc = printing::BuildReport(reports::SheetLayoutId(text), r, &lines, form->connection());
  } catch (const printing::ReportError& e) {
    common::ShowMessage(form, QStringLiteral("نسخه چاپ نشد: %1").arg(e.message()));
    return;
  } catch (const db::DbError& e) {
    common::ShowMessage(form, QStringLiteral("نسخه چاپ نشد: %1").arg(e.message()));
    return;
  }
  QString why;
  if (!printing::PrintOnDefaultPrinter(doc, &why))
    common::ShowMessage(form, QStringLiteral("نسخه چاپ نشد: %1").arg(why));
}

// The operator's work rows, the lines of the sheet printed from the screen; false when the
// database refused (it has said why).
bool OpenWorkLines(QWidget* parent, db::Dataset& lines, qint64 owner) {
  return common::Guarded(parent, [&] {
    lines.setSql(reports::WorkLinesSql());
    lines.bind(QStringLiteral(":owner"), owner);
    lines.open();
  });
}

}  // namespace

// The sheet being entered: its header as the screen shows it, the operator's lines.
void TForm38::Button1Click() {
  if (!conn_) return;
  // The patient and the row number as the sheet holds them; the target, the date and the
  // totals as the screen shows them (the fee may have been typed over).
  reports::ShownSheet s;
  if (sheet_.stay) {
    s.familyName = sheet_.stay->nk;
    s.givenName = sheet_.stay->n;
    s.fileNumber = sheet_.stay->r;
    s.recordNumber = sheet_.stay->p;
  } else {
    // A consumables sheet has no patient.
    s.familyName = s.givenName = s.recordNumber = QStringLiteral("-");
    s.fileNumber = QStringLiteral("0");
  }
  s.rowNumber = sheet_.rowNumber > 0 ? QString::number(sheet_.rowNumber) : Panel17->Edit63->text();
  s.target = Edit29->text();
  s.date = Edit12->text();
  s.goodsTotal = Panel4->Edit68->text();
  s.payable = Panel4->Edit17->text();
  s.fee = Panel4->MaskEdit12->text();
  s.documentType = Panel3->ComboBox12->currentText();
  db::Dataset lines(conn_);
  if (!OpenWorkLines(this, lines, workOwner().id)) return;
  PrintSheet(this, reports::SheetPrintHeader(Stamp(this), s), lines);
}

// The reviewed stored sheet: its header as stored, the lines the review copied into the
// operator's work rows.
void TForm38::Button78Click() {
  if (!conn_ || !stored_) return;
  const QVariantMap header = reports::StoredSheetPrintHeader(Stamp(this), stored_->header);
  db::Dataset lines(conn_);
  if (!OpenWorkLines(this, lines, workOwner().id)) return;
  PrintSheet(this, header, lines);
}

// The automatic print after a registration: the registration has taken the work rows,
// so the sheet is printed as stored, header and lines.  A print that fails leaves the
// registered sheet as it is.
void TForm38::printRegisteredSheet(qint64 number) {
  if (!conn_) return;
  std::optional<QVariantMap> stored;
  db::Dataset lines(conn_);
  if (!common::Guarded(this, [&] {
        stored = reports::ReadSheetHeader(*conn_, number);
        lines.setSql(reports::RegisteredLinesSql());
        lines.bind(QStringLiteral(":numfa"), number);
        lines.open();
      }))
    return;
  if (!stored) return;
  PrintSheet(this, reports::StoredSheetPrintHeader(Stamp(this), *stored), lines);
}

}  // namespace hospital
