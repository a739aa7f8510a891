// The reception's money after the registration: the work-group list that adds an amount
// to the current admission (F6), the receipts panel with the fee rows, their received
// marks, their removal and the receipt and statement prints (F7), the queue slip (F4),
// and the insurer list (F11).
#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "clinic/core/receipts.h"
#include "clinic/core/work_groups.h"
#include "clinic/tform97.h"
#include "clinic/tform97_parts.h"
#include "common/core/money.h"
#include "common/core/session.h"
#include "common/message_window.h"
#include "common/screen_conventions.h"
#include "db/connection.h"

namespace clinic {

using parts::Button;
using parts::Field;

namespace {

// The receipts grid's columns: caption, width in pixels (0: to its content), value.
struct FeeColumn {
  // UTF-8 bytes, so each use has to go through QString::fromUtf8(), both for the header and for
  // measuring the title.
  const char* caption;
  int width;
  // A plain function pointer, so the lambdas of the table below must capture nothing; each turns
  // one fee row into the text of its cell.
  QString (*value)(const FeeRow&);
};
// The order here is the order on the screen: buildReceipts() takes the titles from it,
// fitReceiptColumns() the widths and loadFeeRows() the cells, all by the same index. A document
// number or document total of 0 shows as blank, while an amount or technical fee of 0 shows as
// "0".
const FeeColumn kFeeColumns[] = {
    {"مبلغ دريافتي", 70, [](const FeeRow& f) { return QString::number(f.amount); }},
    {"مبلغ کل نسخه", 70, [](const FeeRow& f) { return f.documentTotal ? QString::number(f.documentTotal) : QString(); }},
    {"دريافت", 80, [](const FeeRow& f) { return f.received; }},
    {"گروه كاري", 180, [](const FeeRow& f) { return f.workGroup; }},
    {"شماره نسخه", 70, [](const FeeRow& f) { return f.document ? QString::number(f.document) : QString(); }},
    {"تحويل دلرو", 90, [](const FeeRow& f) { return f.delivered; }},
    {"نام خانوادگي اپراتور", 90, [](const FeeRow& f) { return f.operatorFamily; }},
    {"نام اپراتور", 60, [](const FeeRow& f) { return f.operatorFirst; }},
    {"ساعت ثبت", 60, [](const FeeRow& f) { return f.time; }},
    {"حق فني ", 50, [](const FeeRow& f) { return QString::number(f.technicalFee); }},
};

// Enter (and only Enter) and double-clicks of a list, and every key pressed in it.
class ListKeys : public QObject {
 public:
  // The list becomes the parent and deletes this object with itself, which is why buildReceipts()
  // creates these with a bare new and keeps no pointer.
  ListKeys(QTableWidget* list, std::function<void()> onEnter, std::function<void()> afterKey = {})
      : QObject(list), onEnter_(std::move(onEnter)), afterKey_(std::move(afterKey)) {
    list->installEventFilter(this);
    QObject::connect(list, &QTableWidget::cellDoubleClicked, this, [this] {
      onEnter_();
      if (afterKey_) afterKey_();
    });
  }
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() != QEvent::KeyPress) return false;
    const int k = static_cast<QKeyEvent*>(e)->key();
    if (k == Qt::Key_Return || k == Qt::Key_Enter) {
      onEnter_();
      if (afterKey_) afterKey_();
      // Enter is used up here, so the table does not handle it a second time; other keys return
      // false below and still move through the list.
      return true;
    }
    return false;
  }

 private:
  std::function<void()> onEnter_, afterKey_;
};

}  // namespace

// Runs once the rest of the window is built: it uses main_, Edit15, Edit16, DBGrid4 and the
// buttons 13, 14, 18, 20 and 21 without creating them. The three lists and the panel start hidden
// and get their geometry from placeReceipts() when they are opened.
void TForm97::buildReceipts() {
  // The default printer, held in a member that can be replaced by another. It dereferences conn_
  // without a test of its own, so printDirect() checks the connection before calling it.
  printDocument = [this](ReceptionPrint what, qint64 key, const ReceptionPrintHeader& header, QString* error) {
    return PrintReceptionDocument(*conn_, what, key, header, error);
  };

  // The work groups: one column, no titles.
  DBGrid6 = parts::List(main_, "DBGrid6");
  DBGrid6->setColumnCount(1);
  DBGrid6->horizontalHeader()->hide();
  DBGrid6->verticalHeader()->hide();
  DBGrid6->horizontalHeader()->setStretchLastSection(true);
  DBGrid6->hide();
  new ListKeys(DBGrid6, [this] { addForWorkGroup(); });
  // Enter in the amount or the technical fee goes on to the list while it is shown.
  for (QLineEdit* e : {Edit15, Edit16})
    common::OnEnter(e, [this] { DBGrid6->setFocus(Qt::OtherFocusReason); }, [this] { return DBGrid6->isVisible(); });
  // The current work group is the one the next registration writes.
  connect(DBGrid6, &QTableWidget::currentCellChanged, this, [this](int row) {
    // The row is -1 when the list has no current cell, so the range is tested before the group
    // name is read; Edit18 then keeps the last group chosen.
    if (row >= 0 && row < int(receipts_.groups.size())) Edit18->setText(receipts_.groups[size_t(row)]);
  });

  // The receipts panel.
  Panel8 = parts::Panel(main_, "Panel8");
  {
    QPalette p = Panel8->palette();
    // The window colour fills the panel only because parts::Panel() has turned on
    // autoFillBackground.
    p.setColor(QPalette::Window, QColor(0, 128, 128));
    Panel8->setPalette(p);
  }
  auto* v = new QVBoxLayout(Panel8);
  v->setContentsMargins(6, 6, 6, 6);
  DBGrid7 = parts::List(Panel8, "DBGrid7");
  DBGrid7->setColumnCount(int(std::size(kFeeColumns)));
  for (int i = 0; i < int(std::size(kFeeColumns)); ++i)
    DBGrid7->setHorizontalHeaderItem(i, new QTableWidgetItem(QString::fromUtf8(kFeeColumns[i].caption)));
  fitReceiptColumns();
  DBGrid7->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
  v->addWidget(DBGrid7, 1);
  auto* tools = new QWidget(Panel8);
  auto* h = new QHBoxLayout(tools);
  h->setContentsMargins(0, 0, 0, 0);
  Button23 = Button(tools, "Button23", QStringLiteral("F1 دريافت گرديد"));
  Button24 = Button(tools, "Button24", QStringLiteral("F4 عدم دريافت"));
  Button36 = Button(tools, "Button36", QStringLiteral("F5    چاپ رسيد   "));
  Button40 = Button(tools, "Button40", QStringLiteral("F8 چاپ بهاءخدمت"));
  Button26 = Button(tools, "Button26", QStringLiteral("جمع مبلغ دريافتي"));
  DBEdit36 = Field(tools, "DBEdit36", 30);
  DBEdit36->setReadOnly(true);
  DBEdit36->setLayoutDirection(Qt::LeftToRight);
  DBEdit36->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("999,999,999,999")) + 12);
  Button27 = Button(tools, "Button27", QStringLiteral("بازگشت"));
  // "حذف رديف" stands beside the fee rows it removes.
  Button20->setParent(tools);
  for (QWidget* w : std::initializer_list<QWidget*>{Button23, Button24, Button36, Button40, Button20, Button26, DBEdit36})
    h->addWidget(w);
  h->addStretch(1);
  h->addWidget(Button27);
  v->addWidget(tools);
  Panel8->hide();
  connect(Button23, &QPushButton::clicked, this, [this] { markReceived(true); });
  connect(Button24, &QPushButton::clicked, this, [this] { markReceived(false); });
  connect(Button36, &QPushButton::clicked, this, [this] { printDirect(ReceptionPrint::kReceipt); });
  connect(Button40, &QPushButton::clicked, this, [this] { printDirect(ReceptionPrint::kStatement); });
  connect(Button26, &QPushButton::clicked, this, [this] { sumReceived(); });
  connect(Button27, &QPushButton::clicked, this, [this] {
    Panel8->hide();
    DBEdit36->clear();
  });
  connect(Button20, &QPushButton::clicked, this, [this] { removeFeeRow(); });
  // The sum lasts while the focus stays in the panel.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
    // Going from the grid to Button26 stays inside Panel8 and keeps the sum. Going to a field
    // outside clears it, and so does leaving the application, when Qt reports no new focus widget.
    if (old && Panel8->isAncestorOf(old) && !(now && Panel8->isAncestorOf(now))) DBEdit36->clear();
  });

  // The insurers.
  DBGrid8 = parts::List(main_, "DBGrid8");
  DBGrid8->setColumnCount(2);
  DBGrid8->setHorizontalHeaderItem(0, new QTableWidgetItem(QStringLiteral("كد")));
  DBGrid8->setHorizontalHeaderItem(1, new QTableWidgetItem(QStringLiteral("نام بيمه")));
  DBGrid8->setColumnWidth(0, fontMetrics().averageCharWidth() * 4 + 16);
  DBGrid8->setColumnWidth(1, fontMetrics().averageCharWidth() * 40);
  DBGrid8->verticalHeader()->hide();
  DBGrid8->hide();
  new ListKeys(DBGrid8, [this] { pickInsurer(); });
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
    // Leaving the list by mouse or Tab closes it like a popup. The visibility test skips a list
    // that is already hidden, since hiding the focused list can itself move the focus and bring
    // control back here.
    if (old == DBGrid8 && DBGrid8->isVisible() && now != DBGrid8) closeInsurers();
  });

  connect(Button13, &QPushButton::clicked, this, [this] { toggleWorkGroups(); });
  connect(Button14, &QPushButton::clicked, this, [this] { toggleReceipts(); });
  connect(Button18, &QPushButton::clicked, this, [this] { printDirect(ReceptionPrint::kQueueSlip); });
  connect(Button21, &QPushButton::clicked, this, [this] { toggleInsurers(); });
  // The fee rows follow the current admission.
  connect(DBGrid4, &QTableWidget::currentCellChanged, this, [this](int row, int, int oldRow) {
    // Moving sideways within one admission changes the cell but not the row and needs no reading.
    // A hidden panel is not kept up to date either, because toggleReceipts() loads the rows when
    // it opens.
    if (row != oldRow && Panel8->isVisible()) loadFeeRows();
  });
}

// The table's width is a minimum, and a longer title wins. A column set to 50 with a title 40
// pixels wide gets 40 + 24 = 64; one set to 180 with a title of 100 stays at 180. The titles are
// measured in the header's font at the time of the call.
void TForm97::fitReceiptColumns() {
  const QFontMetrics titles = DBGrid7->horizontalHeader()->fontMetrics();
  for (int i = 0; i < int(std::size(kFeeColumns)); ++i)
    DBGrid7->setColumnWidth(
        i, qMax(kFeeColumns[i].width, titles.horizontalAdvance(QString::fromUtf8(kFeeColumns[i].caption)) + 24));
}

// Places only what is visible, so callers must call show() first. The positions are in main_'s
// coordinates and hang on the entry area, the parent of Panel4; raise() puts each list above the
// widgets it overlaps.
void TForm97::placeReceipts() {
  const QRect room = main_->rect();
  const QWidget* entry = Panel4->parentWidget();
  if (DBGrid6->isVisible()) {
    const int width = qMin(260, room.width());
    const int height = qMin(room.height() - entry->y(), fontMetrics().height() * 12);
    DBGrid6->setGeometry(room.width() - width - 8, entry->y() + entry->height(), width, height);
    DBGrid6->raise();
  }
  if (Panel8->isVisible()) {
    // In a room 1400 wide and 700 high the panel is 1100 wide and starts at x = 150. With the
    // entry area at y = 100 and 300 high, top is 250 and the height is the smaller of 700 - 250 -
    // 8 = 442 and 360.
    const int width = qMin(room.width() - 16, 1100);
    const int top = entry->y() + entry->height() / 2;
    Panel8->setGeometry((room.width() - width) / 2, top, width, qMin(room.height() - top - 8, 360));
    Panel8->raise();
  }
  if (DBGrid8->isVisible()) {
    const int width = qMin(room.width(), DBGrid8->columnWidth(0) + DBGrid8->columnWidth(1) + 24);
    DBGrid8->setGeometry((room.width() - width) / 2, entry->y(), width,
                         qMin(room.height() - entry->y() - 8, fontMetrics().height() * 16));
    DBGrid8->raise();
  }
}

// ---- Work groups.

void TForm97::toggleWorkGroups() {
  // Read into a local first, so a failed query leaves the old groups and the list as they were.
  std::vector<QString> groups;
  if (!conn_ || !common::Guarded(this, [&] { groups = WorkGroupNames(*conn_); })) return;
  receipts_.groups = std::move(groups);
  {
    // Rebuilding the list drops its current cell; with the signals blocked, the handler that
    // writes Edit18 does not run on the way.
    const QSignalBlocker quiet(DBGrid6);
    DBGrid6->setRowCount(0);
    DBGrid6->setRowCount(int(receipts_.groups.size()));
    for (int r = 0; r < int(receipts_.groups.size()); ++r)
      DBGrid6->setItem(r, 0, new QTableWidgetItem(receipts_.groups[size_t(r)]));
  }
  if (DBGrid6->isVisible()) {
    DBGrid6->hide();
    return;
  }
  DBGrid6->show();
  placeReceipts();
  // The keyboard path starts here: Enter in the amount or the technical fee goes to the list, and
  // Enter in the list calls addForWorkGroup().
  Edit15->setFocus(Qt::OtherFocusReason);
}

// Without a current admission, a current group or an amount, nothing is written and only the fee
// rows are read again. On a failure or a refusal the list stays open with the typed figures, so
// the operator can correct them and press Enter again.
void TForm97::addForWorkGroup() {
  const std::optional<Admission> admission = currentAdmission();
  const int row = DBGrid6->currentRow();
  if (admission && row >= 0 && row < int(receipts_.groups.size()) && !Edit15->text().trimmed().isEmpty()) {
    WorkGroupAmount request;
    request.admission = admission->key;
    request.workGroup = receipts_.groups[size_t(row)];
    // The amount goes as typed; AddWorkGroupAmount() judges it and answers kBadAmount, which sends
    // the focus back to Edit15.
    request.amount = Edit15->text();
    request.technicalFee = Edit16->text();
    request.date = Edit2->text();
    request.time = Edit3->text();
    request.operatorName = Edit12->text();
    AmountResult result;
    if (!common::Guarded(this, [&] { result = AddWorkGroupAmount(*conn_, request); })) return;
    if (!result.ok()) {
      if (!result.message.isEmpty()) common::ShowMessage(this, result.message);
      if (result.status == AmountStatus::kBadAmount) Edit15->setFocus(Qt::OtherFocusReason);
      return;
    }
    // The day list shows the new total on the same admission.
    const int at = DBGrid4->currentRow();
    // state_.day and the rows of DBGrid4 share one index, and column 2 holds the total. Both are
    // updated, so the day list need not be read again.
    state_.day[size_t(at)].total = result.total;
    if (QTableWidgetItem* cell = DBGrid4->item(at, 2)) cell->setText(QString::number(result.total));
    Edit15->clear();
    Edit16->clear();
    DBGrid6->hide();
    // Ready for the next patient, as after a registration (the list had the focus).
    Edit1->setFocus(Qt::OtherFocusReason);
  }
  loadFeeRows();
}

// ---- Receipts.

void TForm97::toggleReceipts() {
  // Loading comes first because the last row can only be made current once the rows are there.
  // This overrides the row loadFeeRows() would have kept.
  loadFeeRows();
  if (!receipts_.fees.empty()) DBGrid7->setCurrentCell(int(receipts_.fees.size()) - 1, 0);
  if (Panel8->isVisible()) {
    Panel8->hide();
    DBEdit36->clear();
    return;
  }
  Panel8->show();
  // The button was given a new parent in buildReceipts(), and setParent() hides a widget, so it is
  // shown explicitly.
  Button20->show();
  placeReceipts();
  DBGrid7->setFocus(Qt::OtherFocusReason);
}

// Without an admission or a connection the list becomes empty; after a failed read it keeps the
// rows it had. Row r of DBGrid7 must match receipts_.fees[r], which currentFeeRow() relies on, so
// the two are replaced together.
void TForm97::loadFeeRows() {
  std::vector<FeeRow> rows;
  const std::optional<Admission> admission = currentAdmission();
  if (admission && conn_ && !common::Guarded(this, [&] { rows = FeeRowsOf(*conn_, admission->key); })) return;
  // Taken before setRowCount(0), which loses the current cell. It is the position that is kept,
  // not the fee: after row 2 of five is removed, row 2 is the fee that followed it; after row 4 is
  // removed, 4 is out of range and the new last row, 3, is chosen.
  const int keep = DBGrid7->currentRow();
  receipts_.fees = std::move(rows);
  DBGrid7->setRowCount(0);
  DBGrid7->setRowCount(int(receipts_.fees.size()));
  for (int r = 0; r < int(receipts_.fees.size()); ++r)
    for (int c = 0; c < int(std::size(kFeeColumns)); ++c)
      DBGrid7->setItem(r, c, new QTableWidgetItem(kFeeColumns[c].value(receipts_.fees[size_t(r)])));
  if (!receipts_.fees.empty())
    DBGrid7->setCurrentCell(keep >= 0 && keep < int(receipts_.fees.size()) ? keep : int(receipts_.fees.size()) - 1, 0);
}

// Returns a copy, so the caller's fee stays valid when loadFeeRows() replaces the vector. An empty
// list has current row -1 and gives nullopt.
std::optional<FeeRow> TForm97::currentFeeRow() const {
  const int r = DBGrid7->currentRow();
  if (r < 0 || r >= int(receipts_.fees.size())) return std::nullopt;
  return receipts_.fees[size_t(r)];
}

// The fee row, the admission's total in the day list and the fee list are brought into line in
// that order, and only after RemoveFeeRow() has reported success.
void TForm97::removeFeeRow() {
  const std::optional<FeeRow> fee = currentFeeRow();
  if (!fee || !conn_) return;
  FeeRowRemoval request;
  request.listed = *fee;  // deleted only while it still holds what the list shows
  request.jobCode = state_.jobCode;
  request.date = Edit2->text();
  request.time = Edit3->text();
  request.operatorName = Edit12->text();
  RemovalResult result;
  if (!common::Guarded(this, [&] { result = RemoveFeeRow(*conn_, request); })) return;
  if (result.status == RemovalStatus::kGone || result.status == RemovalStatus::kChangedElsewhere) {
    // The list is read again once the operator has read why nothing was removed.
    common::ShowMessage(this, result.message, QStringLiteral("ادامه"), [this] { loadFeeRows(); });
    return;
  }
  if (!result.message.isEmpty()) common::ShowMessage(this, result.message);
  if (result.ok()) {
    for (size_t i = 0; i < state_.day.size(); ++i)
      if (state_.day[i].key == fee->admission) {
        state_.day[i].total = result.total;
        if (QTableWidgetItem* cell = DBGrid4->item(int(i), 2)) cell->setText(QString::number(result.total));
      }
  }
  if (result.ok()) loadFeeRows();
}

void TForm97::markReceived(bool received) {
  const std::optional<FeeRow> fee = currentFeeRow();
  if (!fee || !conn_) return;
  // The mark is changed in the database only; the reading that follows brings it to the screen and
  // keeps the same row current.
  if (!common::Guarded(this, [&] { MarkReceived(*conn_, fee->key, received); })) return;
  loadFeeRows();
}

// The sum is asked of the database for the whole admission, not added up from the rows shown. No
// result leaves the field blank, while a sum of 0 shows "0"; a failed query leaves the former
// text.
void TForm97::sumReceived() {
  const std::optional<Admission> admission = currentAdmission();
  std::optional<common::Rials> sum;
  if (admission && conn_ && !common::Guarded(this, [&] { sum = SumOfFeeAmounts(*conn_, admission->key); })) return;
  DBEdit36->setText(sum ? QString::number(*sum) : QString());
}

// The three prints act on a current row only; the header goes with the print.
void TForm97::printDirect(ReceptionPrint what) {
  qint64 key = 0;
  if (what == ReceptionPrint::kQueueSlip) {
    const std::optional<Admission> admission = currentAdmission();
    if (!admission) return;
    key = admission->key;
  } else {
    const std::optional<FeeRow> fee = currentFeeRow();
    if (!fee) return;
    // For a fee with key 57 in admission 12, the receipt is printed by 57 and the statement by 12.
    // The queue slip above takes its key from the day list and needs no fee row.
    key = what == ReceptionPrint::kReceipt ? fee->key : fee->admission;
  }
  if (!conn_ || !printDocument) return;
  // The date is the session's today, not the working date in Edit2 that the registrations use.
  const ReceptionPrintHeader header{common::Session().pharmacyName, common::Session().today, Edit12->text()};
  bool printed = false;
  QString error;
  // A false from Guarded() ends the print here without a further message; a print that ran but
  // reports no success shows its own error text, or the general one if that is empty.
  if (!common::Guarded(this, [&] { printed = printDocument(what, key, header, &error); })) return;
  if (!printed) common::ShowMessage(this, error.isEmpty() ? QStringLiteral("چاپ انجام نشد.") : error);
}

// ---- Insurers.

void TForm97::toggleInsurers() {
  // Closing is tested before the query, so a second press needs no connection.
  if (DBGrid8->isVisible()) {
    closeInsurers();
    return;
  }
  std::vector<std::pair<QString, QString>> rows;
  if (!conn_ || !common::Guarded(this, [&] { rows = InsurerList(*conn_); })) return;
  receipts_.insurers = std::move(rows);
  DBGrid8->setRowCount(0);
  DBGrid8->setRowCount(int(receipts_.insurers.size()));
  for (int r = 0; r < int(receipts_.insurers.size()); ++r) {
    auto* code = new QTableWidgetItem(receipts_.insurers[size_t(r)].first);
    code->setTextAlignment(Qt::AlignCenter);
    DBGrid8->setItem(r, 0, code);
    DBGrid8->setItem(r, 1, new QTableWidgetItem(receipts_.insurers[size_t(r)].second));
  }
  if (!receipts_.insurers.empty()) DBGrid8->setCurrentCell(0, 1);
  DBGrid8->show();
  placeReceipts();
  // The list must hold the focus: Enter picks from it, and losing the focus is what closes it.
  DBGrid8->setFocus(Qt::OtherFocusReason);
}

void TForm97::pickInsurer() {
  const int r = DBGrid8->currentRow();
  if (r < 0 || r >= int(receipts_.insurers.size())) return;
  // The name has to be copied before closeInsurers(), which empties the vector it comes from.
  Edit28->setText(receipts_.insurers[size_t(r)].second);
  closeInsurers();
  Edit28->setFocus(Qt::OtherFocusReason);
}

// The rows are dropped as well as hidden, so the next opening reads the insurers afresh. Hiding
// comes first, so the focus handler finds the list invisible and does not call this again.
void TForm97::closeInsurers() {
  DBGrid8->hide();
  DBGrid8->setRowCount(0);
  receipts_.insurers.clear();
}

}  // namespace clinic
