/*
 * Builds two widgets of the till: a strip that computes counts and sums under the current search,
 * and a panel that prints receipt reports for a cashier and a date range. Both take a database
 * connection from outside, run their queries through common::Guarded, and tell their host what
 * happened through optional callbacks. In the strip, one click reads the search texts, computes
 * the totals and fills the fields. In the panel, open() loads the cashiers, the navigator's
 * current row is the chosen one, and both report buttons run the same check, query and print path.
 */
#include "till/till_report_panel.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "common/core/session.h"
#include "common/message_window.h"
#include "common/navigator_bar.h"
#include "common/screen_conventions.h"
#include "common/screen_parts.h"
#include "db/dataset.h"
#include "printing/printing_windows.h"
#include "printing/report_request.h"
#include "till/core/till_reports.h"

namespace {

using common::FieldKind;
using common::parts::MaskedField;
using common::parts::ReadOnly;

// A figure shown, out of the Tab order.
constexpr bool kUnfocused = false;

}  // namespace

// Every control gets this strip as its parent, so Qt deletes them with it; the connection is only
// kept as a pointer and must stay valid as long as the strip can compute.
TillTotalsStrip::TillTotalsStrip(db::Connection* conn, QWidget* parent) : QFrame(parent), conn_(conn) {
  setObjectName(QStringLiteral("TotalsStrip"));
  Button5 = new QPushButton(QStringLiteral(" محاسبه"), this);
  Button5->setObjectName(QStringLiteral("Button5"));
  Edit1 = ReadOnly(this, QStringLiteral("Edit1"), {}, kUnfocused, FieldKind::Latin);
  DBEdit1 = ReadOnly(this, QStringLiteral("DBEdit1"), {}, kUnfocused, FieldKind::Latin);
  Edit6 = ReadOnly(this, QStringLiteral("Edit6"), {}, kUnfocused, FieldKind::Latin);
  DBEdit12 = ReadOnly(this, QStringLiteral("DBEdit12"), {}, kUnfocused, FieldKind::Latin);
  ReceivedReturnsCount = ReadOnly(this, QStringLiteral("ReceivedReturnsCount"), {}, kUnfocused, FieldKind::Latin);
  ReceivedReturnsSum = ReadOnly(this, QStringLiteral("ReceivedReturnsSum"), {}, kUnfocused, FieldKind::Latin);
  WaitingReturnsCount = ReadOnly(this, QStringLiteral("WaitingReturnsCount"), {}, kUnfocused, FieldKind::Latin);
  WaitingReturnsSum = ReadOnly(this, QStringLiteral("WaitingReturnsSum"), {}, kUnfocused, FieldKind::Latin);
  DeletedCount = ReadOnly(this, QStringLiteral("DeletedCount"), {}, kUnfocused, FieldKind::Latin);
  DeletedSum = ReadOnly(this, QStringLiteral("DeletedSum"), {}, kUnfocused, FieldKind::Latin);
  // The received prescriptions on the first row, the waiting ones on the second; each
  // with its customer returns beside it.
  auto* g = new QGridLayout(this);
  g->setContentsMargins(0, 0, 0, 0);
  // The position in this table decides the place on screen: the outer index is the grid row, and
  // the order of the pairs gives the columns from left to right or mirrored, as the layout
  // direction says.
  const std::pair<const char*, QLineEdit*> rows[2][4] = {
      {{":تعدادفاکتور", Edit1},
       {":جمع مبلغ قابل پرداخت فاکتورها", DBEdit1},
       {":تعداد مرجوعي", ReceivedReturnsCount},
       {":جمع مرجوعي", ReceivedReturnsSum}},
      {{"(بدهکار) :تعدادفاکتور", Edit6},
       {"(بدهکار) :  مبلغ  فاکتورها", DBEdit12},
       {":تعداد مرجوعي", WaitingReturnsCount},
       {":جمع مرجوعي", WaitingReturnsSum}}};
  // Numbering runs on across both rows, so the first row holds Label16 to Label19 and the second
  // Label20 to Label23. Inserting a pair shifts the object names of all labels after it.
  int n = 16;
  for (int r = 0; r < 2; ++r) {
    // Column 0 is left free for Button5, which spans all three rows. Captions land in columns 1,
    // 3, 5, 7 and their fields in 2, 4, 6, 8.
    int c = 1;
    for (const auto& [caption, field] : rows[r]) {
      auto* l = new QLabel(common::RightToLeftCaption(QString::fromUtf8(caption)), this);
      l->setObjectName(QStringLiteral("Label%1").arg(n++));
      labels << l;
      g->addWidget(l, r, c++);
      g->addWidget(field, r, c++);
    }
  }
  // The received prescriptions deleted since, on a row of their own.
  auto* deleted = new QLabel(common::RightToLeftCaption(QStringLiteral(":حذف شده پس از دريافت (تعداد / جمع)")), this);
  deleted->setObjectName(QStringLiteral("LabelDeleted"));
  labels << deleted;
  g->addWidget(Button5, 0, 0, 3, 1);
  g->addWidget(deleted, 2, 1, 1, 3);
  g->addWidget(DeletedCount, 2, 4);
  g->addWidget(DeletedSum, 2, 5, 1, 2);
  connect(Button5, &QPushButton::clicked, this, [this] { Button5Click(); });
}

// clear() and applyRights() both walk this list, so a figure added to the strip but not listed
// here would keep stale text and stay visible without the right.
QList<QLineEdit*> TillTotalsStrip::figures() const {
  return {Edit1, DBEdit1, ReceivedReturnsCount, ReceivedReturnsSum, Edit6, DBEdit12, WaitingReturnsCount,
          WaitingReturnsSum, DeletedCount, DeletedSum};
}

void TillTotalsStrip::clear() {
  for (QLineEdit* e : figures()) e->clear();
}

void TillTotalsStrip::Button5Click() {
  // Without a source of search texts there is nothing to compute, and the fields are left as they
  // are.
  if (!searchTexts) return;
  till::TillTotals t;
  // The result goes into a local first. If the computation fails, the method returns before
  // clear(), so the previous figures stay and afterCompute is not called.
  if (!common::Guarded(this, [&] { t = till::ComputeTillTotals(*conn_, searchTexts()); })) return;
  // Either half may come back not computed. Clearing first leaves such a half blank instead of
  // showing the last search's figures, and keeps it distinct from a computed zero.
  clear();
  if (t.receivedComputed) {
    Edit1->setText(QString::number(t.receivedCount));
    DBEdit1->setText(common::FormatRials(t.receivedSum));
    ReceivedReturnsCount->setText(QString::number(t.receivedReturns));
    ReceivedReturnsSum->setText(common::FormatRials(t.receivedReturnsSum));
    DeletedCount->setText(QString::number(t.deletedCount));
    DeletedSum->setText(common::FormatRials(t.deletedSum));
  }
  if (t.waitingComputed) {
    Edit6->setText(QString::number(t.waitingCount));
    DBEdit12->setText(common::FormatRials(t.waitingSum));
    WaitingReturnsCount->setText(QString::number(t.waitingReturns));
    WaitingReturnsSum->setText(common::FormatRials(t.waitingReturnsSum));
  }
  if (afterCompute) afterCompute();
}

void TillTotalsStrip::applyRights(bool allowed) {
  for (QLineEdit* e : figures()) e->setVisible(allowed);
  Button5->setVisible(allowed);
  for (QLabel* l : labels) l->setVisible(allowed);
  Button5->setEnabled(allowed);
}

// Both datasets are children of the panel and live as long as it does: users feeds the cashier
// fields and the navigator, rows holds what a report lists.
TillReportPanel::TillReportPanel(db::Connection* conn, QWidget* parent) : QFrame(parent), conn_(conn) {
  setObjectName(QStringLiteral("Panel5"));
  setAutoFillBackground(true);
  setFrameShape(QFrame::Box);
  users = new db::Dataset(conn_, this);
  rows = new db::Dataset(conn_, this);
  // Every digit required, "_" on an empty place.
  const QString dateMask = QStringLiteral("0000/00/00;1;_"), timeMask = QStringLiteral("00:00:00;1;_");
  MaskEdit4 = MaskedField(this, QStringLiteral("MaskEdit4"), dateMask);
  MaskEdit3 = MaskedField(this, QStringLiteral("MaskEdit3"), dateMask);
  MaskEdit5 = MaskedField(this, QStringLiteral("MaskEdit5"), timeMask);
  MaskEdit6 = MaskedField(this, QStringLiteral("MaskEdit6"), timeMask);
  CheckBox1 = new QCheckBox(QStringLiteral("گزارش باساعت ثبت"), this);
  CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
  CheckBox2 = new QCheckBox(QStringLiteral("گزارش دربازه فقط تاريخ"), this);
  CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
  DBEdit22 = new common::DBEdit(this);
  DBEdit22->setObjectName(QStringLiteral("DBEdit22"));
  DBEdit22->setDataSource(users, QStringLiteral("family"));
  DBEdit25 = new common::DBEdit(this);
  DBEdit25->setObjectName(QStringLiteral("DBEdit25"));
  DBEdit25->setDataSource(users, QStringLiteral("name"));
  // These two only mirror the current row of users; the cashier is changed with the navigator,
  // never by typing.
  for (QLineEdit* e : {static_cast<QLineEdit*>(DBEdit22), static_cast<QLineEdit*>(DBEdit25)}) {
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
  }
  DBNavigator2 = common::NavigatorBar(this, "DBNavigator2", common::MoveButtons(this, QStringLiteral("Nav"), users));
  DBEdit21 = ReadOnly(this, QStringLiteral("DBEdit21"), {}, kUnfocused, FieldKind::Latin);
  Button17 = new QPushButton(QStringLiteral("گزارش دريافت"), this);
  Button17->setObjectName(QStringLiteral("Button17"));
  Button23 = new QPushButton(QStringLiteral("گزارش غيرنقدي"), this);
  Button23->setObjectName(QStringLiteral("Button23"));
  Button16 = new QPushButton(QStringLiteral("بازگشت"), this);
  Button16->setObjectName(QStringLiteral("Button16"));

  auto* g = new QGridLayout(this);
  const std::pair<const char*, QWidget*> cells[] = {{"از تاريخ:", MaskEdit4}, {"تا تاريخ:", MaskEdit3},
                                                    {"از ساعت:", MaskEdit5}, {"تا ساعت:", MaskEdit6},
                                                    {"نام صندوقدار:", DBEdit22}, {"نام خانوادگي:", DBEdit25},
                                                    {"جمع مرجوعي:", DBEdit21}};
  // The label and its field share a row because r advances only with the second addWidget. The
  // seven cells fill rows 0 to 6, the navigator takes 7, the check boxes 8, the report buttons 9
  // and the back button 10.
  int r = 0;
  QList<QLabel*> timeLabels;
  for (const auto& [caption, w] : cells) {
    auto* label = new QLabel(QString::fromUtf8(caption), this);
    // Exactly two labels must be gathered here: value(0) and value(1) below would give null for a
    // missing one, and the loops call methods on each entry.
    if (w == MaskEdit5 || w == MaskEdit6) timeLabels << label;
    g->addWidget(label, r, 0);
    g->addWidget(w, r++, 1);
  }
  g->addWidget(DBNavigator2, r++, 1);
  g->addWidget(CheckBox1, r, 0);
  g->addWidget(CheckBox2, r++, 1);
  g->addWidget(Button17, r, 0);
  g->addWidget(Button23, r++, 1);
  g->addWidget(Button16, r, 0, 1, 2);
  // The time fields, with their captions, show only while "گزارش باساعت ثبت" is ticked.
  const QList<QWidget*> timeRow{MaskEdit5, MaskEdit6, timeLabels.value(0), timeLabels.value(1)};
  for (QWidget* w : timeRow) w->hide();
  // The list is captured by value because the local ends with the constructor, while the slot runs
  // later. Unticking only hides the fields; their text remains.
  connect(CheckBox1, &QCheckBox::toggled, this, [timeRow](bool on) {
    for (QWidget* w : timeRow) w->setVisible(on);
  });
  common::EnterMovesTo(MaskEdit4, MaskEdit3);
  common::OnEnter(MaskEdit3, [this] { Button17->setFocus(); }, [] { return true; });
  connect(Button17, &QPushButton::clicked, this, [this] { Button17Click(); });
  connect(Button23, &QPushButton::clicked, this, [this] { Button23Click(); });
  connect(Button16, &QPushButton::clicked, this, [this] { Button16Click(); });
  // An explicit hide keeps the panel from appearing together with its parent; it shows when open()
  // is called.
  hide();
}

void TillReportPanel::open() {
  show();
  raise();
  // A dataset still open is left alone, which keeps the cashier's row. Button16Click closes it, so
  // opening after that reads the users again and starts at the first row.
  if (!users->isOpen()) {
    common::Guarded(this, [&] {
      users->setSql(QStringLiteral("SELECT \"id\", \"family\", \"name\" FROM \"u\" ORDER BY \"id\""));
      users->setKeyTable(QStringLiteral("u"), QStringLiteral("id"));
      users->open();
      users->first();
    });
  }
  MaskEdit4->setFocus();
}

void TillReportPanel::Button16Click() {
  hide();
  // Closing drops the chosen cashier, while the dates, times and check boxes keep their contents
  // for the next opening.
  users->close();
  if (onClosed) onClosed();
}

void TillReportPanel::Button17Click() { report(true); }
void TillReportPanel::Button23Click() { report(false); }

// Collects the query from the fields, has it checked, loads the rows, shows their returns sum and
// hands everything to the print window; a failure at any step ends the run there.
void TillReportPanel::report(bool receipts) {
  till::TillReportQuery q;
  q.kind = receipts ? till::TillReportKind::kReceipts : till::TillReportKind::kNonCash;
  q.from = MaskEdit4->text();
  q.to = MaskEdit3->text();
  q.datesOnly = CheckBox2->isChecked();
  q.withTime = CheckBox1->isChecked();
  q.fromTime = MaskEdit5->text();
  q.toTime = MaskEdit6->text();
  // With users closed after a failed load, or with no current row, the cashier fields of the query
  // keep their defaults.
  if (users->isOpen() && users->recNo() >= 0) {
    q.cashierId = users->value(QStringLiteral("id")).toLongLong();
    q.cashierName = users->text(QStringLiteral("name"));
    q.cashierFamily = users->text(QStringLiteral("family"));
  }
  // The check comes before any statement is built or run, so a refused query leaves rows and the
  // last returns sum untouched. Its text is the message shown, and empty means accepted.
  const QString refusal = till::CheckTillReport(q);
  if (!refusal.isEmpty()) {
    common::ShowMessage(this, refusal, QStringLiteral("اصلاح"), [this] { MaskEdit4->setFocus(); });
    return;
  }
  // Declared outside the guarded block because the same sum is needed twice afterwards, in
  // DBEdit21 and in the report's header.
  common::Rials returns = 0;
  if (!common::Guarded(this, [&] {
        const till::TillStatement s = till::TillReportStatement(q);
        rows->setSql(s.sql);
        for (const auto& [name, value] : s.binds) rows->bind(name, value);
        // The report reads every row it lists: one statement, not pages.
        rows->open();
        // Taken from the rows just loaded and not from a second query, so the sum belongs to the
        // very rows being printed.
        returns = till::TillReportReturnsOf(*rows);
      }))
    return;
  DBEdit21->setText(common::FormatRials(returns));
  printing::ReportRequest req;
  // The report code follows the kind, so receipts and non-cash share this request. The data is the
  // member dataset, which still exists after this method returns.
  req.code(QStringLiteral("Form53.Edit13"), till::TillReportCode(q.kind))
      .header(QStringLiteral("SPRIN1"),
              till::TillReportHeader(q, common::Session().today, common::Session().pharmacyName, returns))
      .data(QStringLiteral("Form53.ADOQuery1"), rows)
      .owner(common::Session().userId)
      .connection(conn_);
  // With no print window the run ends here, the rows already loaded and the returns sum already
  // shown.
  if (!Form70) return;
  const printing::ReportShowResult r = Form70->showReport(req);
  if (!r) common::ShowMessage(this, QStringLiteral("گزارش باز نشد: %1").arg(r.error));
}
