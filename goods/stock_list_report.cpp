/*
 * Gathers the goods screen's current choices into a report request and hands it to a viewer.
 * UseStockListViewer installs a callback on TForm2; when the form asks for a report, the callback
 * builds a fresh request through StockListRequest, so the values are those on screen at that
 * moment.
 */
#include "goods/stock_list_report.h"

#include "common/core/session.h"
#include "goods/tform2.h"
#include "goods/tform2_upkeep.h"
#include "printing/report_viewer.h"

printing::ReportRequest StockListRequest(TForm2* form, bool servicePanelShown) {
  printing::ReportRequest req;
  req.code(QStringLiteral("Form2.Edit8"), form->Edit8->text());
  for (QRadioButton* r : {form->RadioButton1, form->RadioButton2, form->RadioButton3, form->RadioButton4,
                          form->RadioButton5, form->RadioButton6})
    req.option(QStringLiteral("Form2.") + r->objectName(), r->isChecked());
  req.option(QStringLiteral("Form2.CheckBox1"), form->CheckBox1->isChecked());
  req.shown(QStringLiteral("Form1.Panel3"), servicePanelShown);
  req.data(QStringLiteral("Form2.ADOQuery1"), form->ADOQuery1);
  // The stock-taking list's header row (the snapshot itself is read from its table).
  if (form->Upkeep && form->Edit8->text() == QLatin1String("YYY"))
    req.data(QStringLiteral("Form2.ADOQuery2"), form->Upkeep->stockListHeader());
  req.owner(common::Session().userId);
  req.connection(form->connection());
  return req;
}

// The viewer is captured as a bare pointer, so it must outlive the installed callback; only null
// is tested. An empty servicePanelShown counts as false. A report that fails leaves Edit8 filled.
void UseStockListViewer(printing::ReportViewer* viewer, std::function<bool()> servicePanelShown) {
  TForm2::setReportViewer([viewer, servicePanelShown](TForm2* form, const QString&) {
    if (!viewer) return;
    const printing::ReportShowResult r =
        viewer->showReport(StockListRequest(form, servicePanelShown && servicePanelShown()));
    // The viewer consumes the report code.
    if (r.ok) form->Edit8->clear();
  });
}
