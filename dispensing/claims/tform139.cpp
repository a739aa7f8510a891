/*
 * Builds a window that gathers the pharmacy's data and typed figures, then turns them into
 * insurers' cover sheets and sends these to the report window. One button per sheet reveals its
 * panel; the print button there takes the checked choice from the insurance report panel, computes
 * the rows with it and passes them with a report code to a shared print step. That step needs
 * openFor to have supplied the report panel first, as without it the print buttons do nothing.
 * Pharmacy fields are stored as they are left, while month, year, province and the typed rows only
 * reach the print.
 */
#include "dispensing/claims/tform139.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "common/core/session.h"
#include "common/core/shamsi_date.h"
#include "common/message_window.h"
#include "common/screen_conventions.h"
#include "db/connection.h"
#include "dispensing/claims/core/claim_selection.h"
#include "dispensing/claims/insurance_report_panel.h"
#include "printing/printing_windows.h"
#include "dispensing/core/sale_types.h"
#include "common/screen_parts.h"

using namespace dispensing::claims;

using common::parts::EnterButton;
using common::parts::TextField;

namespace {

// The panel starts hidden, so no sheet shows until showSheet picks one.
QFrame* Panel(QWidget* parent, const char* name) {
  auto* f = new QFrame(parent);
  f->setObjectName(QLatin1String(name));
  f->setFrameShape(QFrame::StyledPanel);
  f->hide();
  return f;
}

}  // namespace

TForm139::TForm139(db::Connection* conn, QWidget* parent) : QWidget(parent, Qt::Tool), conn_(conn) {
  setObjectName(QStringLiteral("Form139"));
  setWindowTitle(QStringLiteral("فرم پوشش نسخ"));
  setLayoutDirection(Qt::RightToLeft);
  build();
  // The cover sheet stores nothing: what is typed here only goes to its print, so it is
  // left, by its title bar or the program's ending, simply by being put away.
  common::SetLeavingPath(this, [this] { hide(); });
}

// Creates the widgets, lays them out and connects them. DataFields must be complete before the
// closing loop, because a field added after it would be loaded but never stored when edited.
void TForm139::build() {
  ADOQuery3 = new db::Dataset(conn_, this);
  // The session's date is preferred; the computed one serves only when the session holds none.
  const QString today = common::Session().today.isEmpty() ? common::ShamsiToday() : common::Session().today;
  ComboBox1 = new QComboBox(this);
  ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
  ComboBox1->addItems(SheetMonths());
  ComboBox2 = new QComboBox(this);
  ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
  // Being editable, the box accepts a year outside the list, and setCurrentText below can show the
  // present year even if the list lacks it.
  ComboBox2->setEditable(true);
  ComboBox2->addItems(ClaimYears(1397, today));
  if (const auto d = common::ParseShamsiDate(today)) {
    // The list counts from 0 and the month from 1, so month 7 selects index 6; this relies on
    // SheetMonths giving the months in calendar order. If the date cannot be parsed, both boxes
    // stay as addItems left them.
    ComboBox1->setCurrentIndex(d->month - 1);
    ComboBox2->setCurrentText(QString::number(d->year));
  }
  ComboBox3 = new QComboBox(this);
  ComboBox3->setObjectName(QStringLiteral("ComboBox3"));
  ComboBox3->addItems(SheetProvinces());
  Edit1 = TextField(this, QStringLiteral("Edit1"));
  // Edit1 and Edit2 are read-only because printRows fills them from the computed rows.
  Edit1->setReadOnly(true);
  Edit2 = TextField(this, QStringLiteral("Edit2"));
  Edit2->setReadOnly(true);
  Edit3 = TextField(this, QStringLiteral("Edit3"));
  Edit6 = TextField(this, QStringLiteral("Edit6"), dispensing::sale_type::kSocialSecurityOrdinary);
  Edit6->setReadOnly(true);
  Edit7 = TextField(this, QStringLiteral("Edit7"));
  Edit7->hide();

  // The pharmacy's data: the main fields, then one panel per sheet with its account.
  auto* top = new QGridLayout;
  int r = 0;
  top->addWidget(new QLabel(QStringLiteral("ماه:"), this), r, 0);
  top->addWidget(ComboBox1, r, 1);
  top->addWidget(new QLabel(QStringLiteral("سال:"), this), r, 2);
  top->addWidget(ComboBox2, r, 3);
  top->addWidget(new QLabel(QStringLiteral("استان:"), this), r, 4);
  top->addWidget(ComboBox3, r++, 5);
  const std::pair<const char*, QString> main[] = {
      {"A11", QStringLiteral("نام مسولين فني داروخانه 1")}, {"A12", QStringLiteral("2")}, {"A13", QStringLiteral("3")},
      {"A15", QStringLiteral("شماره همراه موسس")},          {"A16", QStringLiteral("شماره تلفن داروخانه")},
      {"A28", QStringLiteral("آدرس داروخانه")}};
  // c steps over label and field pairs at 0, 2 and 4, so three pairs fill a grid row before r
  // moves on.
  int c = 0;
  for (const auto& [col, caption] : main) {
    QLineEdit* e = TextField(this, QStringLiteral("DBEdit_") + QLatin1String(col));
    DataFields[QLatin1String(col)] = e;
    top->addWidget(new QLabel(caption, this), r, c);
    top->addWidget(e, r, c + 1);
    c += 2;
    if (c == 6) {
      c = 0;
      ++r;
    }
  }
  // A14 has no place on the form but belongs to DataFields, so it is loaded with the other
  // columns.
  DataFields["A14"] = TextField(this, QStringLiteral("DBEdit_A14"));
  DataFields["A14"]->hide();
  // After the six fields r is 3, and this step puts the totals on row 4. It matters when the list
  // does not fill its last row: a seventh field would stand on row 3 and still not meet the
  // totals.
  ++r;
  top->addWidget(new QLabel(QStringLiteral("تعداد نسخ"), this), r, 0);
  top->addWidget(Edit1, r, 1);
  top->addWidget(new QLabel(QStringLiteral("مبلغ درخواستي بر اساس سهم سازمان"), this), r, 2);
  top->addWidget(Edit2, r, 3);
  top->addWidget(new QLabel(QStringLiteral("مبلغ کل"), this), r, 4);
  top->addWidget(Edit3, r++, 5);

  Panel1 = Panel(this, "Panel1");
  Panel2 = Panel(this, "Panel2");
  Panel3 = Panel(this, "Panel3");
  Panel4 = Panel(this, "Panel4");
  struct Account {
    QFrame* panel;
    const char* cols[3];
    QString captions[3];
  };
  const QString number = QStringLiteral("شماره حساب"), branch = QStringLiteral("شعبه بانک");
  // Column and caption are paired by position. Panel4 runs from A32 down to A30, so sorting its
  // columns would put account data under the wrong captions.
  const Account accounts[] = {
      {Panel1, {"A18", "A19", "A20"}, {number, QStringLiteral("نوع حساب"), branch}},
      {Panel2, {"A21", "A22", "A23"}, {number, QStringLiteral("نوع حساب"), branch}},
      {Panel3, {"A25", "A26", "A27"}, {number, QStringLiteral("نوع حساب"), branch}},
      {Panel4, {"A32", "A31", "A30"}, {number, QStringLiteral("به نام"), branch}},
  };
  for (const Account& a : accounts) {
    // Constructing the grid on the panel installs it as the panel's layout, which is what lets the
    // casts of layout() further down find it.
    auto* g = new QGridLayout(a.panel);
    for (int i = 0; i < 3; ++i) {
      QLineEdit* e = TextField(a.panel, QStringLiteral("DBEdit_") + QLatin1String(a.cols[i]));
      DataFields[QLatin1String(a.cols[i])] = e;
      g->addWidget(new QLabel(a.captions[i], a.panel), 0, i * 2);
      g->addWidget(e, 0, i * 2 + 1);
    }
  }
  // Social security: the fixed row and the two typed rows.
  auto* ss = qobject_cast<QGridLayout*>(Panel1->layout());
  // Spans the six columns made by the three label and field pairs above.
  ss->addWidget(Edit6, 1, 0, 1, 6);
  const QString titles[] = {QStringLiteral("عنوان"), QStringLiteral("نام فايل"), QStringLiteral("تعداد نسخ"),
                            QStringLiteral("مبلغ کل"), QStringLiteral("سهم سازمان")};
  for (int i = 0; i < 5; ++i) ss->addWidget(new QLabel(titles[i], Panel1), 2, i);
  Edit9 = TextField(Panel1, QStringLiteral("Edit9"), QStringLiteral("نسخ تاييدي"));
  Edit10 = TextField(Panel1, QStringLiteral("Edit10"));
  Edit11 = TextField(Panel1, QStringLiteral("Edit11"));
  Edit12 = TextField(Panel1, QStringLiteral("Edit12"));
  Edit13 = TextField(Panel1, QStringLiteral("Edit13"));
  Edit14 = TextField(Panel1, QStringLiteral("Edit14"), QStringLiteral("نسخ تاييدي خاص"));
  Edit15 = TextField(Panel1, QStringLiteral("Edit15"));
  Edit16 = TextField(Panel1, QStringLiteral("Edit16"));
  Edit17 = TextField(Panel1, QStringLiteral("Edit17"));
  Edit18 = TextField(Panel1, QStringLiteral("Edit18"));
  // Each row follows the order of the titles above, and Button4Click reads the fields in the same
  // order; the three must change together.
  QLineEdit* extra[2][5] = {{Edit9, Edit10, Edit11, Edit12, Edit13}, {Edit14, Edit15, Edit16, Edit17, Edit18}};
  for (int row = 0; row < 2; ++row)
    for (int i = 0; i < 5; ++i) ss->addWidget(extra[row][i], 3 + row, i);
  Button4 = EnterButton(Panel1, QStringLiteral("Button4"), QStringLiteral("چاپ فرم  تامين اجتماعي"));
  ss->addWidget(Button4, 5, 0, 1, 2);
  Button6 = EnterButton(Panel2, QStringLiteral("Button6"), QStringLiteral("چاپ فرم خدمات درماني"));
  qobject_cast<QGridLayout*>(Panel2->layout())->addWidget(Button6, 1, 0, 1, 2);
  Button7 = EnterButton(Panel3, QStringLiteral("Button7"), QStringLiteral("چاپ فرم نيروي مسلح"));
  qobject_cast<QGridLayout*>(Panel3->layout())->addWidget(Button7, 1, 0, 1, 2);
  Edit8 = TextField(Panel4, QStringLiteral("Edit8"));
  auto* others = qobject_cast<QGridLayout*>(Panel4->layout());
  others->addWidget(new QLabel(QStringLiteral("نام بيمه طرف قرارداد"), Panel4), 1, 0);
  others->addWidget(Edit8, 1, 1, 1, 3);
  Button8 = EnterButton(Panel4, QStringLiteral("Button8"), QStringLiteral("چاپ فرم ساير بيمه ها"));
  others->addWidget(Button8, 2, 0, 1, 2);

  Button3 = EnterButton(this, QStringLiteral("Button3"), QStringLiteral("تامين اجتماعي"));
  Button2 = EnterButton(this, QStringLiteral("Button2"), QStringLiteral("خدمات درماني"));
  Button1 = EnterButton(this, QStringLiteral("Button1"), QStringLiteral("نيروهاي مسلح"));
  Button5 = EnterButton(this, QStringLiteral("Button5"), QStringLiteral("ساير بيمه ها"));
  auto* choose = new QHBoxLayout;
  for (QPushButton* b : {Button3, Button2, Button1, Button5}) choose->addWidget(b);
  choose->addStretch();

  auto* v = new QVBoxLayout(this);
  v->addLayout(top);
  v->addLayout(choose);
  // The panels share one column, but hidden widgets take no room in the layout, so the visible
  // sheet sits directly under the buttons.
  for (QFrame* p : {Panel1, Panel2, Panel3, Panel4}) v->addWidget(p);
  v->addStretch();

  // Only this choice reads the pharmacy's row again before showing its panel; the other three show
  // the fields as they stand.
  connect(Button3, &QPushButton::clicked, this, [this] {
    loadData();
    showSheet(Panel1);
  });
  connect(Button2, &QPushButton::clicked, this, [this] { showSheet(Panel2); });
  connect(Button1, &QPushButton::clicked, this, [this] { showSheet(Panel3); });
  connect(Button5, &QPushButton::clicked, this, [this] { showSheet(Panel4); });
  connect(Button4, &QPushButton::clicked, this, &TForm139::Button4Click);
  connect(Button6, &QPushButton::clicked, this, &TForm139::Button6Click);
  connect(Button7, &QPushButton::clicked, this, &TForm139::Button7Click);
  // Both buttons print the contract chosen on the report panel, so they share one handler.
  connect(Button8, &QPushButton::clicked, this, &TForm139::Button7Click);
  // Each field of the pharmacy's data is stored as it is left (an emptied field too).
  for (auto& [column, field] : DataFields) {
    // Plain copies are taken because a lambda cannot capture structured bindings before C++20, and
    // captured by value they stay valid after build returns.
    QLineEdit* e = field;
    const QString col = column;
    connect(e, &QLineEdit::editingFinished, this, [this, e, col] {
      // editingFinished also comes when a field is merely passed through; the modified flag, set
      // by typing but not by setText, keeps such visits from writing to the database.
      if (!e->isModified()) return;
      common::Guarded(this, [&] { StorePharmacyField(*conn_, col, e->text()); });
      // A further editingFinished without new typing then stores nothing.
      e->setModified(false);
    });
  }
}

// The panel is kept by pointer, not copied, so each print reads the choice and codes as they are
// at that moment.
void TForm139::openFor(InsuranceReportPanel* panel) {
  panel_ = panel;
  loadData();
  show();
  raise();
  activateWindow();
}

void TForm139::loadData() {
  QVariantMap row;
  // The row is read in full before any field changes, so a failed read leaves the shown texts
  // alone.
  if (!common::Guarded(this, [&] { row = LoadPharmacyData(*conn_); })) return;
  for (auto& [column, field] : DataFields) {
    // A column absent from the row gives an empty field.
    field->setText(row.value(column).toString());
    field->setModified(false);
  }
}

// Showing one panel hides the others; a pointer to none of the four would hide them all.
void TForm139::showSheet(QFrame* panel) {
  for (QFrame* p : {Panel1, Panel2, Panel3, Panel4}) p->setVisible(p == panel);
}

// Takes the texts as shown at the moment of printing. Without a report panel the two codes are
// empty.
SheetHeading TForm139::heading() const {
  SheetHeading h;
  h.month = ComboBox1->currentText();
  h.year = ComboBox2->currentText();
  h.province = ComboBox3->currentText();
  h.pharmacy = common::Session().pharmacyName;
  h.pharmacyCode = panel_ ? panel_->Edit173->text() : QString();
  h.reportFamily = panel_ ? panel_->Edit174->text() : QString();
  h.typedTotal = Edit3->text();
  return h;
}

void TForm139::Button4Click() {
  if (!panel_) return;
  const auto choice = panel_->checkedChoice();
  // No choice from the report panel ends the print before anything is computed.
  if (!choice) return;
  std::vector<SheetRow> rows;
  const std::array<TypedSheetRow, 2> extras{
      TypedSheetRow{Edit9->text(), Edit10->text(), Edit11->text(), Edit12->text(), Edit13->text()},
      TypedSheetRow{Edit14->text(), Edit15->text(), Edit16->text(), Edit17->text(), Edit18->text()}};
  // If computing fails, the handler stops here, and the totals and the dataset keep what the
  // previous print left.
  if (!common::Guarded(this, [&] { rows = SocialSecuritySheet(*conn_, *choice, heading(), extras); })) return;
  printRows(QStringLiteral("T"), rows);
}

void TForm139::Button6Click() {
  if (!panel_) return;
  const auto choice = panel_->checkedChoice();
  if (!choice) return;
  std::vector<SheetRow> rows;
  if (!common::Guarded(this, [&] { rows = HealthServicesSheet(*conn_, *choice, heading()); })) return;
  printRows(QStringLiteral("s"), rows);
}

// Serves armed forces and other insurers alike: the sheet depends on the chosen contract, and the
// name in Edit8 is passed in both cases.
void TForm139::Button7Click() {
  if (!panel_) return;
  const auto choice = panel_->checkedChoice();
  if (!choice) return;
  std::vector<SheetRow> rows;
  if (!common::Guarded(this, [&] { rows = ChosenContractSheet(*conn_, *choice, heading(), Edit8->text()); })) return;
  printRows(QStringLiteral("Q"), rows);
}

// Shared last step of the print handlers: shows the totals, loads the rows into ADOQuery3 and asks
// Form70 for the report named by code.
void TForm139::printRows(const QString& code, const std::vector<SheetRow>& rows) {
  if (!rows.empty()) {
    // The count comes from the first row and the share from the last; with a single row both come
    // from it. With no rows the earlier figures stay on screen.
    Edit1->setText(rows.front().b1);
    Edit2->setText(rows.back().b2);
  }
  Edit7->setText(code);
  common::Guarded(this, [&] {
    const SheetRowsStatement s = SheetRowsQuery(rows);
    // The dataset is reused for every sheet, so it is closed and its old bindings dropped before
    // the new statement and values go in.
    ADOQuery3->close();
    ADOQuery3->clearBindings();
    ADOQuery3->setSql(s.sql);
    for (auto it = s.values.begin(); it != s.values.end(); ++it) ADOQuery3->bind(it.key(), it.value());
    ADOQuery3->open();
    printing::ReportRequest req;
    // The header is read from the database again, so the print carries the stored pharmacy data
    // rather than the texts in the fields.
    req.code(QStringLiteral("Form139.Edit7"), code)
        .data(QStringLiteral("Form139.ADOQuery3"), ADOQuery3)
        .header(QStringLiteral("PCARTSALAMATpzeshk1"), LoadPharmacyData(*conn_))
        .owner(common::Session().userId)
        .connection(conn_);
    // The code is cleared only once the report was shown; if Form70 is absent or showReport
    // returns false, it stays in Edit7.
    if (Form70 && Form70->showReport(req)) Edit7->clear();
  });
}
