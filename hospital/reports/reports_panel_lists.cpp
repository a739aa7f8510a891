// The reports of the archive's listed sheets: the goods on their lines, covered by the
// insurance or outside the coverage ("Form65"), and the list of the prescriptions or
// sheets themselves ("Form66").
#include "common/core/session.h"
#include "common/message_window.h"
#include "db/dataset.h"
#include "hospital/archive/archive_panel.h"
#include "hospital/reports/core/list_reports.h"
#include "hospital/reports/hospital_viewers.h"
#include "hospital/reports/reports_panel.h"

namespace hospital {

using reports::ListedSheets;

namespace {

reports::ReportStamp Stamp(const ScreenContext& ctx) {
  return {common::Session().pharmacyName, ctx.operatorKey ? ctx.operatorKey() : QString(),
          ctx.sheetDate ? ctx.sheetDate() : QString()};
}

// The goods on the listed sheets' lines, summed per goods item: those within the
// insurer's coverage or those outside it, as chosen; the header as the panel and the
// archive show it now, the technical fees as summed when the panel opened.
void ShowGoodsList(ReportsPanel& panel, ArchivePanel& archive, const ScreenContext& ctx, ListedSheets sheets) {
  reports::GoodsListChoice choice;
  choice.sheets = sheets;
  choice.outsideCoverage = panel.RadioButton12->isChecked();
  choice.listedCount = archive.Edit23->text();
  choice.feeSum = panel.Edit114->text();
  if (sheets == ListedSheets::kPrescriptions) choice.documentType = archive.ComboBox11->currentText();
  const std::optional<ArchiveStatement> listed = archive.listedStatement();
  const ArchiveStatement goods = reports::ListedGoods(listed ? &*listed : nullptr, choice.outsideCoverage);
  if (!panel.ADOQuery41) panel.ADOQuery41 = new db::Dataset(ctx.conn, &panel);
  db::Dataset* rows = panel.ADOQuery41;
  const bool read = common::Guarded(&panel, [&] {
    rows->close();
    rows->setSql(goods.sql);
    for (const auto& [name, value] : goods.values) rows->bind(name, value);
    rows->open();
  });
  if (!read) return;
  panel.present(Form65, panel.request()
                            .header(QStringLiteral("APRINT"), reports::GoodsListHeader(Stamp(ctx), choice))
                            .data(QStringLiteral("Form38.ADOQuery41"), rows));
}

// The listed prescriptions or sheets themselves, under the archive's document filters.
void ShowDocumentList(ReportsPanel& panel, ArchivePanel& archive, const ScreenContext& ctx, ListedSheets sheets) {
  db::Dataset* rows = panel.listedSheetsSigned();
  if (!rows) return;
  panel.present(Form66, panel.request()
                            .header(QStringLiteral("APRIN3"),
                                    reports::DocumentListHeader(Stamp(ctx), sheets, archive.Edit116->text(),
                                                                archive.Edit117->text()))
                            .data(QStringLiteral("Form38.ADOQuery9"), rows));
}

}  // namespace

db::Dataset* ReportsPanel::listedSheetsSigned() {
  if (!archive_) return nullptr;
  const std::optional<ArchiveStatement> listed = archive_->listedStatement();
  const ArchiveStatement st = reports::ListedSheetsSigned(listed ? &*listed : nullptr);
  if (!signedSheets_) signedSheets_ = new db::Dataset(ctx_.conn, this);
  db::Dataset* rows = signedSheets_;
  const bool read = common::Guarded(this, [&] {
    rows->close();
    rows->setSql(st.sql);
    for (const auto& [name, value] : st.values) rows->bind(name, value);
    rows->open();
  });
  return read ? rows : nullptr;
}

// "Button81" (F2): the goods of the listed patient prescriptions.
void ReportsPanel::Button81Click() { ShowGoodsList(*this, *archive_, ctx_, ListedSheets::kPrescriptions); }
// "Button80" (F3): the goods of the listed operating-room sheets.
void ReportsPanel::Button80Click() { ShowGoodsList(*this, *archive_, ctx_, ListedSheets::kSheets); }
// "Button82" (F4): the listed prescriptions.
void ReportsPanel::Button82Click() { ShowDocumentList(*this, *archive_, ctx_, ListedSheets::kPrescriptions); }
// "Button83" (F5): the listed sheets.
void ReportsPanel::Button83Click() { ShowDocumentList(*this, *archive_, ctx_, ListedSheets::kSheets); }

}  // namespace hospital
