/*
 * Builds the reports panel from strips of buttons, language choices and date fields, and prepares
 * it each time it is opened. open() reads the archive's list, sums its technical fees into Edit114
 * and enables the report buttons that fit the selected sheet. A report button's handler then
 * starts from request(), which collects the choices, adds its header and rows, and passes the
 * result to present(). The hidden Edit150 carries a report code between a handler and present(),
 * so it has to be empty whenever a report without a code is shown.
 */
#include "hospital/reports/reports_panel.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "common/core/session.h"
#include "common/message_window.h"
#include "common/screen_conventions.h"
#include "common/screen_parts.h"
#include "db/dataset.h"
#include "hospital/archive/archive_panel.h"
#include "hospital/reports/core/sheet_prints.h"
#include "printing/report_viewer.h"

namespace hospital {

namespace parts = common::parts;
using common::Named;

namespace {

QPushButton* Key(QWidget* parent, const char* name, const QString& caption) {
  return parts::Button(parent, QLatin1String(name), caption);
}
// The button is made without a parent; build() hands it on to parts::Pair together with the widget
// that holds the pair.
QRadioButton* Radio(const char* name, const QString& caption) {
  return Named(new QRadioButton(caption), name);
}
QFrame* Strip(QWidget* parent, const char* name) {
  QFrame* f = parts::Frame(parent, QLatin1String(name));
  f->setFrameShape(QFrame::StyledPanel);
  return f;
}

}  // namespace

ReportsPanel::ReportsPanel(ScreenContext context, ArchivePanel* archive, QWidget* parent)
    : QFrame(parent), ctx_(std::move(context)), archive_(archive) {
  setObjectName(QStringLiteral("Panel14"));
  setFrameShape(QFrame::Panel);
  setAutoFillBackground(true);
  setLayoutDirection(Qt::RightToLeft);
  // The loop runs over the addresses of the members, so each new dataset lands in its own pointer,
  // with the panel as its parent. ADOQuery41 and signedSheets_ stay null here and are made by the
  // first report that needs them.
  for (db::Dataset** d : {&ADOQuery40, &ADOQuery42, &ADOQuery45, &ADOQuery46, &ADOQuery49})
    *d = new db::Dataset(ctx_.conn, this);
  build();
  hide();
}

void ReportsPanel::build() {
  // The strips stand on screen in the order they are added to this layout, so moving a block below
  // moves its strip.
  auto* v = new QVBoxLayout(this);

  // The ward's goods request.
  Panel13 = Strip(this, "Panel13");
  Button75 = Key(Panel13, "Button75", QStringLiteral("F1  درخواست کالا توسط بخش"));
  RadioButton3 = Radio("RadioButton3", QStringLiteral("فارسي"));
  RadioButton4 = Radio("RadioButton4", QStringLiteral("انگليسي"));
  GroupBox1 = parts::Pair(Panel13, RadioButton4, RadioButton3, QStringLiteral("GroupBox1"));
  RadioButton4->setChecked(true);
  CheckBox6 = Named(new QCheckBox(QStringLiteral("باجزئيات"), Panel13), "CheckBox6");
  CheckBox6->setChecked(true);
  CheckBox7 = Named(new QCheckBox(QStringLiteral("گزارش برحسب ريال"), Panel13), "CheckBox7");
  {
    auto* h = new QHBoxLayout(Panel13);
    for (QWidget* w : std::initializer_list<QWidget*>{Button75, GroupBox1, CheckBox6, CheckBox7}) h->addWidget(w);
    // The stretch takes the spare width and keeps the controls packed at the starting edge, which
    // is the right one in this right-to-left panel. The other strips end the same way.
    h->addStretch(1);
  }
  v->addWidget(Panel13);

  // Goods of the listed sheets.
  Panel48 = Strip(this, "Panel48");
  Button81 = Key(Panel48, "Button81", QStringLiteral("F2 ليست کالاي موجود درنسخ بيمار "));
  Button80 = Key(Panel48, "Button80", QStringLiteral("F3 ليست کالا هاي موجوددربرگه هاي اتاق عمل"));
  RadioButton11 = Radio("RadioButton11", QStringLiteral("تعهدبيمه"));
  RadioButton12 = Radio("RadioButton12", QStringLiteral("خارج از تعهدبيمه"));
  GroupBox6 = parts::Pair(Panel48, RadioButton11, RadioButton12, QStringLiteral("GroupBox6"));
  // Read when a goods list is requested: RadioButton12 checked asks for the goods outside the
  // coverage, so this default gives the covered ones.
  RadioButton11->setChecked(true);
  RadioButton9 = Radio("RadioButton9", QStringLiteral("انگليسي"));
  RadioButton10 = Radio("RadioButton10", QStringLiteral("فارسي"));
  GroupBox5 = parts::Pair(Panel48, RadioButton9, RadioButton10, QStringLiteral("GroupBox5"));
  RadioButton9->setChecked(true);
  {
    auto* h = new QHBoxLayout(Panel48);
    for (QWidget* w : std::initializer_list<QWidget*>{Button81, Button80, GroupBox6, GroupBox5}) h->addWidget(w);
    h->addStretch(1);
  }
  v->addWidget(Panel48);

  // The listed prescriptions and sheets.
  Panel49 = Strip(this, "Panel49");
  Button82 = Key(Panel49, "Button82", QStringLiteral("F4 گزارش نسخه ها"));
  Button83 = Key(Panel49, "Button83", QStringLiteral("F5 گزارش برگه ها"));
  RadioButton16 = Radio("RadioButton16", QStringLiteral("انگليسي"));
  RadioButton17 = Radio("RadioButton17", QStringLiteral("فارسي"));
  GroupBox8 = parts::Pair(Panel49, RadioButton16, RadioButton17, QStringLiteral("GroupBox8"));
  RadioButton16->setChecked(true);
  {
    auto* h = new QHBoxLayout(Panel49);
    for (QWidget* w : std::initializer_list<QWidget*>{Button82, Button83, GroupBox8}) h->addWidget(w);
    h->addStretch(1);
  }
  v->addWidget(Panel49);

  // Itemised sales of a period.
  Panel52 = Strip(this, "Panel52");
  Button86 = Key(Panel52, "Button86", QStringLiteral("F6 گزارش تفکيکي فروش کالابرحسب تعداد"));
  Button87 = Key(Panel52, "Button87", QStringLiteral("F7 گزارش تفکيکي فروش کالا برحسب قيمت"));
  Button88 = Key(Panel52, "Button88", QStringLiteral("F8 گزارش تفکيکي فروش کالا برحسب سند"));
  MaskEdit15 = parts::MaskedField(Panel52, QStringLiteral("MaskEdit15"), QStringLiteral("9999/99/99;0; "));
  MaskEdit16 = parts::MaskedField(Panel52, QStringLiteral("MaskEdit16"), QStringLiteral("9999/99/99;0; "));
  // A date's width, not the strip's.
  const auto dateWidth = [](QLineEdit* e) {
    // Room for eleven characters plus 16 pixels, one digit more than the ten of a full date such
    // as 1399/01/01. It is measured with the font the field has now, so a later font change does
    // not adjust it.
    e->setMaximumWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("9999/99/999")) + 16);
  };
  dateWidth(MaskEdit15);
  dateWidth(MaskEdit16);
  RadioButton18 = Radio("RadioButton18", QStringLiteral("انگليسي"));
  RadioButton19 = Radio("RadioButton19", QStringLiteral("فارسي"));
  GroupBox9 = parts::Pair(Panel52, RadioButton18, RadioButton19, QStringLiteral("GroupBox9"));
  RadioButton18->setChecked(true);
  {
    auto* rows = new QVBoxLayout(Panel52);
    // These two rows are made without a parent and belong to the strip once addLayout() takes
    // them.
    auto* dates = new QHBoxLayout;
    dates->addWidget(new QLabel(QStringLiteral(":ازتاريخ"), Panel52));
    dates->addWidget(MaskEdit15);
    dates->addWidget(new QLabel(QStringLiteral(":تاتاريخ"), Panel52));
    dates->addWidget(MaskEdit16);
    dates->addWidget(GroupBox9);
    dates->addStretch(1);
    auto* keys = new QHBoxLayout;
    for (QPushButton* b : {Button86, Button87, Button88}) keys->addWidget(b);
    keys->addStretch(1);
    rows->addLayout(dates);
    rows->addLayout(keys);
  }
  v->addWidget(Panel52);

  // Discharged patients of a period.
  Panel51 = Strip(this, "Panel51");
  Button85 = Key(Panel51, "Button85", QStringLiteral("Shift+F9 گزارش اسامي بيماران ترخيص شده"));
  // Button85Click passes the text of both fields to the period check and, on an error, puts the
  // focus back on this one with its text selected.
  MaskEdit10 = parts::MaskedField(Panel51, QStringLiteral("MaskEdit10"), QStringLiteral("9999/99/99;1; "));
  MaskEdit11 = parts::MaskedField(Panel51, QStringLiteral("MaskEdit11"), QStringLiteral("9999/99/99;1; "));
  dateWidth(MaskEdit10);
  dateWidth(MaskEdit11);
  {
    auto* h = new QHBoxLayout(Panel51);
    h->addWidget(Button85);
    h->addWidget(new QLabel(QStringLiteral(":ازتاريخ"), Panel51));
    h->addWidget(MaskEdit10);
    h->addWidget(new QLabel(QStringLiteral(":تاتاريخ"), Panel51));
    h->addWidget(MaskEdit11);
    h->addStretch(1);
  }
  v->addWidget(Panel51);

  // The bill summary.
  Panel50 = Strip(this, "Panel50");
  Button84 = Key(Panel50, "Button84", QStringLiteral("F10 گزارش خلاصه صورت حساب بيمار"));
  {
    auto* h = new QHBoxLayout(Panel50);
    h->addWidget(Button84);
    h->addStretch(1);
  }
  v->addWidget(Panel50);

  // The store request and purchase orders; Ctrl+F1 and Ctrl+F2 are the way to the last two.
  Panel53 = Strip(this, "Panel53");
  Button89 = Key(Panel53, "Button89", QStringLiteral("F11 گزارش درخواست کالا از انبار"));
  Button90 = Key(Panel53, "Button90", QStringLiteral("Ctrl+F1 گزارش سفارش خريد"));
  Button91 = Key(Panel53, "Button91",
                 QStringLiteral("Ctrl+F2  گزارش سفارش خريدبا اطلاعات آخرين خريدومقدار فروش تا امروز"));
  // An explicit hide() outlasts the showing of the strip, so neither button appears with it. Both
  // are still connected below, and click() works on a hidden button as long as it is enabled.
  Button90->hide();
  Button91->hide();
  RadioButton13 = Radio("RadioButton13", QStringLiteral("انگليسي"));
  RadioButton14 = Radio("RadioButton14", QStringLiteral("فارسي"));
  GroupBox7 = parts::Pair(Panel53, RadioButton13, RadioButton14, QStringLiteral("GroupBox7"));
  RadioButton13->setChecked(true);
  ProgressBar2 = Named(new QProgressBar(Panel53), "ProgressBar2");
  ProgressBar2->setRange(0, 3000);
  // Hidden by itself, the bar takes no room in the row until something shows it.
  ProgressBar2->hide();
  {
    auto* h = new QHBoxLayout(Panel53);
    for (QWidget* w : std::initializer_list<QWidget*>{Button89, Button90, Button91, GroupBox7, ProgressBar2})
      h->addWidget(w);
    h->addStretch(1);
  }
  v->addWidget(Panel53);

  Button17 = Key(this, "Button17", QStringLiteral("F9 بازگشت"));
  v->addWidget(Button17);
  // The panel is stretched over its whole parent, so the spare height goes below the last button
  // instead of spreading the strips apart.
  v->addStretch(1);

  // Enter moves from each from-date to its to-date; the to-dates have no move.
  common::OnEnter(MaskEdit10, [this] { MaskEdit11->setFocus(Qt::OtherFocusReason); }, [] { return true; });
  common::OnEnter(MaskEdit15, [this] { MaskEdit16->setFocus(Qt::OtherFocusReason); }, [] { return true; });

  // Two fields used as storage, in no layout. Button84Click puts "R" in Edit150 and Button85Click
  // puts "s"; open() writes the fee total to Edit114, and the goods lists copy it into their
  // header.
  Edit150 = Named(new QLineEdit(this), "Edit150");
  Edit114 = Named(new QLineEdit(this), "Edit114");
  Edit150->hide();
  Edit114->hide();

  connect(Button75, &QPushButton::clicked, this, &ReportsPanel::Button75Click);
  connect(Button81, &QPushButton::clicked, this, &ReportsPanel::Button81Click);
  connect(Button80, &QPushButton::clicked, this, &ReportsPanel::Button80Click);
  connect(Button82, &QPushButton::clicked, this, &ReportsPanel::Button82Click);
  connect(Button83, &QPushButton::clicked, this, &ReportsPanel::Button83Click);
  connect(Button84, &QPushButton::clicked, this, &ReportsPanel::Button84Click);
  connect(Button85, &QPushButton::clicked, this, &ReportsPanel::Button85Click);
  connect(Button86, &QPushButton::clicked, this, &ReportsPanel::Button86Click);
  connect(Button87, &QPushButton::clicked, this, &ReportsPanel::Button87Click);
  connect(Button88, &QPushButton::clicked, this, &ReportsPanel::Button88Click);
  connect(Button89, &QPushButton::clicked, this, &ReportsPanel::Button89Click);
  connect(Button90, &QPushButton::clicked, this, &ReportsPanel::Button90Click);
  connect(Button91, &QPushButton::clicked, this, &ReportsPanel::Button91Click);
  // Goes through leave() rather than plain hide(), so the focus is dropped and closed is called.
  connect(Button17, &QPushButton::clicked, this, &ReportsPanel::leave);
}

void ReportsPanel::open() {
  // A code left from an earlier use would otherwise be added by present() to the next report.
  Edit150->clear();
  // leave() hides this strip separately, so showing the panel alone would not bring it back.
  Panel13->show();
  // The size is taken once per opening; the panel does not follow the parent if that is resized
  // while it is open.
  if (parentWidget()) setGeometry(parentWidget()->rect());
  show();
  raise();
  // Start from four enabled buttons, because the kind test below only disables. The reset in
  // leave() is not enough: Button84Click hides the panel directly when the list holds several
  // patients.
  for (QPushButton* b : {Button80, Button83, Button81, Button82}) b->setEnabled(true);

  // The technical fees of the listed sheets, in list order; the walk ends on the last
  // listed sheet, which the reports of the selected sheet then read.
  std::vector<reports::ListedFee> fees;
  // Without an archive there is nothing to read: the step counts as successful and the fees stay
  // empty. A list that is not open gives the same result.
  db::Dataset* list = archive_ ? archive_->ADOQuery9 : nullptr;
  const bool read = !list || common::Guarded(this, [&] {
    if (!list->isOpen()) return;
    const int count = list->recordCount();
    // A negative index means the list lacks that column. The loop then falls back per column: a
    // missing number becomes the row's position, so the third row (i = 2) is called 3, a missing
    // fee becomes a null value and a missing kind an empty text.
    const int fee = list->fieldIndex(QStringLiteral("HAGHFA"));
    const int number = list->fieldIndex(QStringLiteral("SHOMAR"));
    const int kind = list->fieldIndex(QStringLiteral("MARJOO"));
    fees.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i)
      fees.push_back({number >= 0 ? list->valueAt(i, number) : QVariant(i + 1),
                      fee >= 0 ? list->valueAt(i, fee) : QVariant(),
                      kind >= 0 ? list->valueAt(i, kind).toString() : QString()});
    // Skipped for an empty list, which has no last row to go to.
    if (count > 0) list->last();
  });

  // A patient's prescription ("A") has no operating-room list and no sheets report; any
  // other kind, and an empty list, no patient goods list and no prescriptions report.
  const auto selected = archive_ ? archive_->selected() : std::nullopt;
  // The kind is trimmed before the comparison, so "A" padded with blanks still counts as a
  // prescription, while a lower-case "a" does not. With no selected sheet the result is false and
  // the else branch applies.
  const bool prescription =
      selected && selected->row.value(QStringLiteral("BB")).toString().trimmed() == QLatin1String("A");
  if (prescription) {
    Button80->setEnabled(false);
    Button83->setEnabled(false);
  } else {
    Button81->setEnabled(false);
    Button82->setEnabled(false);
  }

  const reports::FeeSum sum = reports::SumTechnicalFees(fees);
  // A read that fails halfway can leave some fees in the vector. Their sum would pass for the
  // total of the list, so 0 is written instead.
  Edit114->setText(QString::number(read ? sum.total : 0));
  Button75->setFocus();
  if (read && !sum.ok()) common::ShowMessage(this, sum.error);
}

void ReportsPanel::hideDroppingFocus() {
  // The focus goes with the panel: a hidden key would pass it on to the next field of the
  // sheet behind the archive (the bed among them, which refuses it); the caller places it.
  if (QWidget* focus = QApplication::focusWidget(); focus && isAncestorOf(focus)) focus->clearFocus();
  // The focus has to be cleared before this call, since hiding a widget that holds it makes Qt
  // look for the next one.
  hide();
}

// closed comes last, so the callback finds the panel already hidden and can place the focus
// itself. There is no test for an already hidden panel: each call runs the callback.
void ReportsPanel::leave() {
  hideDroppingFocus();
  Panel13->hide();
  for (QPushButton* b : {Button80, Button83, Button81, Button82}) b->setEnabled(true);
  if (closed) closed();
}

printing::ReportRequest ReportsPanel::request() const {
  printing::ReportRequest r;
  // Each choice is stored under its control's object name, for example "Form38.RadioButton12" as
  // true when that button is checked. Renaming a control in build() therefore changes the key a
  // report has to look up. The states are those at the moment of the call.
  for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{
           RadioButton3, RadioButton4, RadioButton11, RadioButton12, RadioButton9, RadioButton10, RadioButton16,
           RadioButton17, RadioButton18, RadioButton19, RadioButton13, RadioButton14, CheckBox6, CheckBox7})
    r.option(QStringLiteral("Form38.") + b->objectName(), b->isChecked());
  // The operator comes from the screen's own callback when one is set, otherwise from the session.
  r.owner(ctx_.operatorId ? ctx_.operatorId() : common::Session().userId);
  r.connection(ctx_.conn);
  return r;
}

void ReportsPanel::present(printing::ReportViewer* viewer, const printing::ReportRequest& request) {
  // This early return leaves Edit150 as it is; the handlers that set a code clear it again
  // themselves after calling present().
  if (!viewer) return;
  // A copy, because the caller's request is const and the code may still have to be added.
  printing::ReportRequest r = request;
  // The report window of the codes reads its choice from "Edit150"; it is emptied once the
  // window has chosen, whether the report opened or not.
  if (!Edit150->text().isEmpty()) r.code(QStringLiteral("Form38.Edit150"), Edit150->text());
  viewer->showReport(r);
  Edit150->clear();
}

}  // namespace hospital
