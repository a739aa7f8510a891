// The administration screen's control panel (options, reports, the service that marks
// goods without stock as not in use) and its stock-zeroing panel.
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QVBoxLayout>

#include "app/core/options.h"
#include "app/core/stock_zeroing.h"
#include "app/tform1.h"
#include "app/tform28.h"
#include "app/tform54.h"
#include "app/work_group_panels.h"
#include "common/core/money.h"
#include "common/core/session.h"
#include "common/message_window.h"
#include "common/screen_conventions.h"
#include "db/connection.h"
#include "db/schema.h"
#include "goods/core/goods_schema.h"
#include "printing/printing_windows.h"
#include "printing/report_request.h"
#include "printing/report_viewer.h"

namespace {

// Taking no focus, these buttons leave the cursor in the option box or in Edit8 when they are
// clicked.
QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(QLatin1String(name));
  b->setFocusPolicy(Qt::NoFocus);
  return b;
}

// The service code that unlocks the marking of goods without stock.
const QString kServiceCode = QStringLiteral("4812k");

// Ties a report button to the code passed to showReport and to the table that must exist before
// the button is enabled.
struct ReportButton {
  const char* name;
  const char* caption;
  const char* code;
  const char* table;  // the log the report reads
};
// The position in this list is the index in reportButtons. buildControlPanel creates the buttons
// by it and showControlPanel looks up their tables by it, so an entry moves as a whole and a new
// one also needs a larger reportButtons array.
const ReportButton kReports[] = {
    {"Button20", "گزارش نسخه هاي حذف شده درقسمت بيمارستاني", "A", "ZAA2"},
    {"Button21", "گزارش نسخه هاي حذف شده درقسمت سرپايي", "B", "ZC2"},
    {"Button22", "گزارش فاکتورهاي حذف شده درقسمت انتقال کالا", "C", "ZM2"},
    {"Button23", "گزارش فاکتورهاي حذف شده درقسمت خريد", "D", "ZFA2"},
    {"Button24", "گزارش فاکتورهاي حذف شده درقسمت برگشت از خريد", "E", "ZBA2"},
    {"Button25", "گزارش تغيير قيمتها توسط اپراتور", "F", goods::kPriceLogTable},
    {"Button30", "گزارش اسناد حدف شده درقسمت پذيرش", "CB", "ZPPDARMANGAH"},
    {"Button31", "حذف گروه کاري درپذيرش", "C1", "ZPDARMANGAH"},
    {"Button32", "ويرايش گروه کاري درپذيرش", "C2", "ZPDARMANGAH1"},
};
// Both loops run to reportButtons.size() while reading kReports, so a shorter list would be read
// past its end; unequal sizes stop the build here.
static_assert(std::size(kReports) == std::tuple_size_v<decltype(TForm54::reportButtons)>);

}  // namespace

// Builds the panel in three columns: option boxes, reports with the service code, and the
// work-group panel. It ends hidden; showControlPanel opens it.
void TForm54::buildControlPanel() {
  Panel1 = new QFrame(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setFrameShape(QFrame::StyledPanel);
  auto* grid = new QGridLayout(Panel1);
  auto* boxes = new QVBoxLayout;
  for (int n = 1; n <= 7; ++n) {
    auto* box = new QCheckBox(app::OptionCaption(n), Panel1);
    box->setObjectName(QStringLiteral("CheckBox%1").arg(n));
    // Sends the box's focus loss to TForm54::eventFilter, which finds the box by its pointer in
    // optionBoxes.
    box->installEventFilter(this);
    // Stored as soon as it changes, and again when the box is left.
    connect(box, &QCheckBox::clicked, this, [this, n] { storeOption(n); });
    optionBoxes[n] = box;
    boxes->addWidget(box);
  }
  // Second names for the same boxes, not further widgets; ownership lies with Panel1.
  CheckBox1 = optionBoxes[1];
  CheckBox2 = optionBoxes[2];
  CheckBox3 = optionBoxes[3];
  CheckBox4 = optionBoxes[4];
  CheckBox5 = optionBoxes[5];
  CheckBox6 = optionBoxes[6];
  CheckBox7 = optionBoxes[7];
  boxes->addStretch(1);
  grid->addLayout(boxes, 0, 0);

  auto* reports = new QVBoxLayout;
  for (size_t i = 0; i < reportButtons.size(); ++i) {
    const ReportButton& r = kReports[i];
    auto* b = makeButton(Panel1, r.name, QString::fromUtf8(r.caption));
    // Made before the connection and captured by value, because the lambda runs long after this
    // loop has ended.
    const QString code = QLatin1String(r.code);
    connect(b, &QPushButton::clicked, this, [this, code] { showReport(code); });
    reportButtons[i] = b;
    reports->addWidget(b);
  }
  Edit7 = new QLineEdit(Panel1);
  Edit7->setObjectName(QStringLiteral("Edit7"));
  Edit7->hide();
  auto* service = new QHBoxLayout;
  Edit8 = new QLineEdit(Panel1);
  Edit8->setObjectName(QStringLiteral("Edit8"));
  Edit8->setEchoMode(QLineEdit::Password);
  common::InstallField(Edit8, common::FieldKind::Latin);
  Button16 = makeButton(Panel1, "Button16", QStringLiteral("غيرفعال کردن کالاها باموجودي صفر"));
  // The field starts empty, so the button starts disabled; from then on each change of the text
  // decides anew, and deleting one character of a matching code disables it again.
  Button16->setEnabled(false);
  connect(Edit8, &QLineEdit::textChanged, this, [this](const QString& t) { Button16->setEnabled(common::CodeMatches(kServiceCode, t)); });
  connect(Button16, &QPushButton::clicked, this, [this] { deactivateGoodsWithoutStock(); });
  service->addWidget(Edit8);
  service->addWidget(Button16);
  reports->addLayout(service);
  Button26 = makeButton(Panel1, "Button26", QStringLiteral("ثبت گروهي"));
  connect(Button26, &QPushButton::clicked, this, [this] { showWorkGroups(); });
  reports->addWidget(Button26, 0, Qt::AlignLeft);  // under the service code, at the reading side
  reports->addStretch(1);
  grid->addLayout(reports, 0, 1);
  Panel7 = new AddWorkGroupPanel(conn_, Panel1);
  // Called when the panel needs the code, not now, so it follows the row that is current in the
  // users list at that moment.
  Panel7->selectedJobCode = [this] { return currentUserJobCode(); };
  grid->addWidget(Panel7, 0, 2);
  grid->setColumnStretch(2, 1);
  Button17 = makeButton(Panel1, "Button17", QStringLiteral("F9 بازگشت"));
  grid->addWidget(Button17, 1, 0, 1, 3, Qt::AlignLeft);
  // The work-group panel is closed before its parent is hidden, so that it does not come back by
  // itself when the control panel is next shown. The focus then returns to the list, since the box
  // that held it is gone from view.
  connect(Button17, &QPushButton::clicked, this, [this] {
    Panel7->close();
    Panel1->hide();
    setMainButtonsVisible(true);
    DBGrid1->setFocus(Qt::OtherFocusReason);
  });
  Panel1->hide();
}

// Refused in the edit and new-user modes, because closing the panel brings back the main buttons,
// which those modes keep hidden.
void TForm54::showControlPanel() {
  if (editing_ || newUser_) return;
  // A deletion log that is not in the database yet leaves its report disabled.
  common::Guarded(this, [this] {
    // The table names are read once for the whole loop. If that fails, the buttons keep the state
    // they had and the panel still opens. It is done at each opening, so a log table created
    // meanwhile enables its report.
    const QStringList tables = db::TableNames(*conn_);
    for (size_t i = 0; i < reportButtons.size(); ++i)
      reportButtons[i]->setEnabled(tables.contains(QLatin1String(kReports[i].table), Qt::CaseInsensitive));
  });
  setMainButtonsVisible(false, Button8);
  Panel1->show();
  CheckBox1->setFocus(Qt::OtherFocusReason);
}

// Hands the code to the viewer in the request, under the name Form54.Edit7, together with this
// screen's connection. Without a viewer window nothing happens.
void TForm54::showReport(const QString& code) {
  if (!Form69) return;
  Edit7->setText(code);
  printing::ReportRequest request;
  request.code(QStringLiteral("Form54.Edit7"), code).connection(conn_);
  Form69->showReport(request);
  Edit7->clear();  // the viewer has taken the code
}

void TForm54::showWorkGroups() {
  if (!Form1 || !Form1->CheckBox3->isChecked()) return;
  // The list is read again before the panel opens, so the job code it asks for through
  // currentUserJobCode is the one now in the database. fillUsers keeps the row position.
  refreshUsers();
  Panel7->open();
}

void TForm54::deactivateGoodsWithoutStock() {
  // Compared again at the moment of the action, so the rule holds for a direct call of this method
  // too, not just through the enabled state of Button16.
  if (!common::CodeMatches(kServiceCode, Edit8->text())) return;
  common::Guarded(this, [this] { app::DeactivateGoodsWithoutStock(*conn_); });
}

void TForm54::buildZeroing() {
  Panel6 = new QFrame(this);
  Panel6->setObjectName(QStringLiteral("Panel6"));
  Panel6->setFrameShape(QFrame::StyledPanel);
  auto* box = new QVBoxLayout(Panel6);
  auto* note = new QLabel(QStringLiteral("پيشنهاد مي گردد قبل از صفر كردن موجودي يك نسخه پشتيبان تهيه كنيد."), Panel6);
  note->setObjectName(QStringLiteral("Label5"));
  note->setWordWrap(true);
  box->addWidget(note);
  auto* choices = new QHBoxLayout;
  const QStringList groups = goods::GoodsGroups();
  RadioButton1 = new QRadioButton(QStringLiteral("همه"), Panel6);
  // The caption is also data: the checked button's text becomes request.group, so changing it here
  // changes which group is asked for. value() gives an empty text instead of failing if the list
  // is shorter.
  RadioButton2 = new QRadioButton(groups.value(0), Panel6);
  RadioButton3 = new QRadioButton(groups.value(1), Panel6);
  RadioButton4 = new QRadioButton(groups.value(2), Panel6);
  int n = 1;
  for (QRadioButton* r : {RadioButton1, RadioButton2, RadioButton3, RadioButton4}) {
    r->setObjectName(QStringLiteral("RadioButton%1").arg(n++));
    choices->addWidget(r);
  }
  // One choice is set from the start, so a request has a defined scope even if the operator
  // touches nothing.
  RadioButton1->setChecked(true);
  choices->addStretch(1);
  box->addLayout(choices);
  auto* buttons = new QHBoxLayout;
  Button18 = makeButton(Panel6, "Button18", QStringLiteral("صفر نمودن موجودي داروخانه .داروخانه هاي فرعي .انبارها  "));
  Button19 = makeButton(Panel6, "Button19", QStringLiteral("بازگشت"));
  buttons->addWidget(Button18);
  buttons->addWidget(Button19);
  buttons->addStretch(1);
  box->addLayout(buttons);
  DBGrid2 = new QTableWidget(0, 3, Panel6);
  DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
  DBGrid2->setHorizontalHeaderLabels({QStringLiteral("اپراتورصفرکننده"), QStringLiteral("تاريخ "), QStringLiteral("ساعت")});
  DBGrid2->setEditTriggers(QAbstractItemView::NoEditTriggers);
  DBGrid2->verticalHeader()->hide();
  DBGrid2->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
  box->addWidget(DBGrid2, 1);
  Panel6->hide();
  connect(Button18, &QPushButton::clicked, this, [this] { askZeroing(); });
  connect(Button19, &QPushButton::clicked, this, [this] { closeZeroing(); });

  // A window of its own, not a child: disabling this screen must not disable it.
  auto* confirm = new TForm28();
  // Builds the request when the confirmation is given, so it takes the choice, date and time of
  // that moment. The result tells the confirmation window whether the zeroing went through.
  auto zero = [this](bool storesOnly) {
    app::ZeroingRequest request;
    // For the first button the group keeps its default value. Otherwise it is the text of the
    // checked button: with RadioButton3 checked, groups.value(1).
    if (!RadioButton1->isChecked()) {
      for (QRadioButton* r : {RadioButton2, RadioButton3, RadioButton4})
        if (r->isChecked()) request.group = r->text();
    }
    request.storesOnly = storesOnly;
    // Without the main window these fields keep their defaults and the request still goes out; the
    // operator's id comes from the session in either case.
    if (Form1) {
      request.date = Form1->Edit2->text();
      request.time = Form1->Edit4->text();
      request.operatorName = Form1->DBEdit1->text() + QStringLiteral("  ") + Form1->DBEdit2->text();
    }
    request.operatorId = common::Session().userId;
    // A failure is reported over the confirmation window, which is the one in front, not over this
    // screen.
    const bool ok = common::Guarded(Form28, [&] { app::ZeroStock(*conn_, request); });
    // Runs after a failure as well, so the list shows what the log really holds.
    refreshZeroingLog();
    return ok;
  };
  // Both answers share the code above and differ in storesOnly alone.
  confirm->onZero = [zero] { return zero(false); };
  confirm->onZeroStores = [zero] { return zero(true); };
}

void TForm54::showZeroing() {
  if (editing_ || newUser_) return;
  // Keeps Button29 in view as the sign of the open part; closeZeroing brings back the others.
  setMainButtonsVisible(false, Button29);
  Panel6->show();
  refreshZeroingLog();
  RadioButton1->setFocus(Qt::OtherFocusReason);
}

// Shared by Button19 and leaveScreen. The log rows are dropped because showZeroing reads them
// afresh.
void TForm54::closeZeroing() {
  Panel6->hide();
  DBGrid2->setRowCount(0);
  setMainButtonsVisible(true);
  DBGrid1->setFocus(Qt::OtherFocusReason);
}

// Nothing is zeroed here: the work starts when the confirmation window calls onZero or
// onZeroStores.
void TForm54::askZeroing() {
  if (Form28) Form28->showFor(this);
}

void TForm54::refreshZeroingLog() {
  common::Guarded(this, [this] {
    // Read completely before the table is touched, so a failed read leaves the rows already shown.
    const QVector<app::ZeroingLogRow> rows = app::ReadZeroingLog(*conn_);
    // Surplus rows go here, and setItem below replaces and deletes the items of the rows that
    // remain.
    DBGrid2->setRowCount(rows.size());
    for (int r = 0; r < rows.size(); ++r) {
      DBGrid2->setItem(r, 0, new QTableWidgetItem(rows[r].operatorName));
      DBGrid2->setItem(r, 1, new QTableWidgetItem(rows[r].date));
      DBGrid2->setItem(r, 2, new QTableWidgetItem(rows[r].time));
    }
    // With 12 entries the cursor goes to row 11. An empty log has no row to select.
    if (!rows.isEmpty()) DBGrid2->setCurrentCell(rows.size() - 1, 0);  // the last zeroing
  });
}
