// The list of the prescriptions the pharmacy registered or delivered ("ليست نسخ"): a
// period asked for, one of them viewed again into the operator's lines, its PDF opened,
// and a delivery withdrawn after a question.
#include <QBoxLayout>
#include <QDesktopServices>
#include <QGridLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QUrl>
#include "common/db_controls.h"
#include "common/message_window.h"
#include "common/screen_conventions.h"
#include "db/dataset.h"
#include "eprescription/insurer/core/delivered.h"
#include "eprescription/insurer/core/journal_call.h"
#include "eprescription/insurer/tform131.h"

namespace eprescription::insurer {

namespace {

// The object name is given in Latin-1 so the button can be found by name. Auto-default lets Enter
// press the focused button when the window is a dialog.
QPushButton* ListButton(QWidget* parent, const char* name, const QString& caption) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(QLatin1String(name));
  b->setAutoDefault(true);
  return b;
}

QLineEdit* ListField(QWidget* parent, const char* name, const QString& text = QString()) {
  auto* e = new QLineEdit(text, parent);
  e->setObjectName(QLatin1String(name));
  common::InstallField(e, common::FieldKind::Latin);
  return e;
}

}  // namespace

// Called near the end of buildPaperRoute. Panel12, Panel6 and Edit48 have to exist by then,
// because the buttons are parented to those panels and Button53 reads Edit48 when it is clicked.
void TForm131::buildListPanel() {
  Button20 = ListButton(Panel12, "Button20", QStringLiteral("ليست نسخ"));
  // indexOf gives -1 for a widget that is not in the strip, so Button20 would then go in at
  // position 0, the front, instead of after Button43.
  if (auto* strip = qobject_cast<QBoxLayout*>(Panel12->layout())) strip->insertWidget(strip->indexOf(Button43) + 1, Button20);
  connect(Button20, &QPushButton::clicked, this, &TForm131::Button20Click);

  Button53 = ListButton(Panel6, "Button53", QStringLiteral("F4 چاپ نسخه ثبت شده"));
  if (auto* result = qobject_cast<QGridLayout*>(Panel6->layout())) result->addWidget(Button53, 5, 0);
  connect(Button53, &QPushButton::clicked, this, [this] { printDelivered(Edit48->text()); });

  // Over the lines, never in a strip that would grow.
  Panel14 = new QFrame(this);
  Panel14->setObjectName(QStringLiteral("Panel14"));
  Panel14->setFrameShape(QFrame::StyledPanel);
  // The panel lies over the line grid, and a child widget does not paint its own background by
  // default; without this the lines could show through.
  Panel14->setAutoFillBackground(true);
  auto* g = new QGridLayout(Panel14);
  Edit50 = ListField(Panel14, "Edit50");
  Edit49 = ListField(Panel14, "Edit49");
  Edit47 = ListField(Panel14, "Edit47");
  // The request starts from row 1 and asks for 50 rows unless the operator types other numbers;
  // both travel as text.
  Edit51 = ListField(Panel14, "Edit51", QStringLiteral("1"));
  Edit52 = ListField(Panel14, "Edit52", QStringLiteral("50"));
  const std::pair<const char*, QLineEdit*> fields[] = {{"از تاريخ", Edit50},   {"تا تاريخ", Edit49},
                                                        {"کد ملي", Edit47},    {"از رديف", Edit51},
                                                        {"تعداد باز يابي", Edit52}};
  // col counts the fields as they are placed and ends at 5, which then serves as the column span
  // of the grid and the button row. A sixth field would widen both by itself.
  int col = 0;
  for (const auto& [caption, e] : fields) {
    g->addWidget(new QLabel(QString::fromUtf8(caption), Panel14), 0, col);
    g->addWidget(e, 1, col++);
  }
  common::OnEnter(Edit50, [this] { Edit49->setFocus(); });
  DBGrid5 = new QTableWidget(Panel14);
  DBGrid5->setObjectName(QStringLiteral("DBGrid5"));
  // The count must agree with the header labels and with the cells array in showDelivered, whose
  // loop also runs to 11 in the same order.
  DBGrid5->setColumnCount(11);
  DBGrid5->setHorizontalHeaderLabels({QStringLiteral("نام"), QStringLiteral("نام خانوادگي"), QStringLiteral("بيمه"),
                                      QStringLiteral("تاريخ"), QStringLiteral("کد رهگيري"), QStringLiteral("سن"),
                                      QStringLiteral("کد ملي"), QStringLiteral("سماد"), QStringLiteral("توالي"),
                                      QStringLiteral("اپراتور"), QStringLiteral("چک کد")});
  DBGrid5->setEditTriggers(QAbstractItemView::NoEditTriggers);
  DBGrid5->setSelectionBehavior(QAbstractItemView::SelectRows);
  DBGrid5->setSelectionMode(QAbstractItemView::SingleSelection);
  DBGrid5->verticalHeader()->hide();
  g->addWidget(DBGrid5, 2, 0, 1, col);
  Button52 = ListButton(Panel14, "Button52", QStringLiteral("باز يابي ليست نسخ"));
  Button58 = ListButton(Panel14, "Button58", QStringLiteral("مشاهده نسخ"));
  Button54 = ListButton(Panel14, "Button54", QStringLiteral("چاپ نسخه"));
  Button35 = ListButton(Panel14, "Button35", QStringLiteral("حذف نسخه"));
  Button38 = ListButton(Panel14, "Button38", QStringLiteral("باز گشت"));
  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {Button52, Button58, Button54, Button35, Button38}) buttons->addWidget(b);
  buttons->addStretch(1);
  g->addLayout(buttons, 3, 0, 1, col);
  g->setRowStretch(2, 1);
  connect(Button52, &QPushButton::clicked, this, &TForm131::Button52Click);
  connect(Button58, &QPushButton::clicked, this, &TForm131::Button58Click);
  connect(Button54, &QPushButton::clicked, this, [this] {
    if (const DeliveredRow* row = selectedDelivered()) printDelivered(row->checkCode);
  });
  connect(Button35, &QPushButton::clicked, this, &TForm131::Button35Click);
  connect(Button38, &QPushButton::clicked, this, &TForm131::Button38Click);
  // Stays hidden until Button20Click places it over the lines.
  Panel14->hide();

  // Held in a replaceable function, so the way a PDF is opened can be changed without touching
  // printDelivered.
  openDocument = [](const QString& path) { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); };
}

// Prefers the selected row and falls back to the current cell's row when nothing is selected. The
// result is -1 when there is neither, so callers must check it.
int TForm131::chosenRow(const QTableWidget* list) {
  const QModelIndexList rows = list->selectionModel()->selectedRows();
  return rows.isEmpty() ? list->currentRow() : rows.first().row();
}

// Fills delivered_ and the grid from the same rows, so grid row i is always delivered_[i];
// selectedDelivered depends on that, and sorting the grid alone would break it. If the read fails,
// rows stays empty and both are emptied together.
void TForm131::showDelivered() {
  std::vector<DeliveredRow> rows;
  common::Guarded(this, [&] { rows = DeliveredRows(*conn_, context_.owner); });
  delivered_ = rows;
  DBGrid5->setRowCount(int(rows.size()));
  for (int i = 0; i < int(rows.size()); ++i) {
    const DeliveredRow& r = rows[size_t(i)];
    // The list is the operator's own: each row is theirs.
    const QString cells[] = {r.firstName,    r.lastName,    r.product,
                             r.date,         r.trackingCode, QString::number(r.age),
                             r.nationalCode, r.stateText(),  QString::number(r.sequenceNumber),
                             context_.owner.name, r.checkCode};
    // The table takes ownership of each item and deletes the one it replaces, so repeated reloads
    // do not pile up items.
    for (int c = 0; c < 11; ++c) DBGrid5->setItem(i, c, new QTableWidgetItem(cells[c]));
  }
  if (!rows.empty()) DBGrid5->setCurrentCell(0, 0);
}

// The pointer leads into delivered_ and holds only until the next showDelivered replaces that
// vector. Copy what is needed before anything that may reload the list. Null means no usable row.
const DeliveredRow* TForm131::selectedDelivered() const {
  const int row = chosenRow(DBGrid5);
  if (row < 0 || row >= int(delivered_.size())) return nullptr;
  return &delivered_[size_t(row)];
}

// Reads the boxes at the moment of the call, so a withdrawal uses the period as it stands when the
// question is answered. Only the national code is trimmed.
DeliveredListRequest TForm131::shownPeriod() const {
  DeliveredListRequest q;
  q.nationalCode = Edit47->text().trimmed();
  q.fromDate = Edit50->text();
  q.toDate = Edit49->text();
  q.firstRow = Edit51->text();
  q.rowCount = Edit52->text();
  return q;
}

void TForm131::Button20Click() {
  if (runGoing()) return;
  common::Guarded(this, [&] { ClearDeliveredList(*conn_, context_.owner); });
  showDelivered();
  // Worked out at each opening, so it follows a resized window. The bottom edge moves down by the
  // strip's height: a grid 300 high and a strip 40 high give a panel 340 high.
  Panel14->setGeometry(DBGrid1->geometry().adjusted(0, 0, 0, Panel12->height()));
  Panel14->show();
  Panel14->raise();
  Edit50->setFocus();
}

void TForm131::Button52Click() {
  // A fresh token and user session; the list is asked for whatever they answered.
  if (Button23Click()) Button12Click();
  DeliveredListResult r;
  if (!common::Guarded(this, [&] {
        r = RetrieveDeliveredList(*conn_, *client_, switches(), ProgramSessions(), context_.owner, shownPeriod());
      }))
    return;
  Label35->setText(r.message);
  // Reloaded even when the answer carries a message, so the grid shows what is stored now and not
  // what was there before the request.
  showDelivered();
  if (!r.message.isEmpty()) common::ShowMessage(this, r.message);
  DBGrid5->setFocus();
}

void TForm131::Button58Click() {
  // A view replaces the lines: not while a run checks them.
  if (runGoing()) return;
  const DeliveredRow* row = selectedDelivered();
  if (!row) return;
  ViewResult r;
  if (!common::Guarded(this, [&] {
        r = ViewDelivered(*conn_, *client_, switches(), ProgramSessions(), context_.owner, row->key);
      }))
    return;
  Label35->setText(r.message);
  // A refusal keeps the mode and the lines as they were.
  if (!r.message.isEmpty()) {
    common::ShowMessage(this, r.message);
    return;
  }
  switch (r.mode) {
    case ViewMode::kElectronic:
      electronicMode();
      break;
    case ViewMode::kPaper:
      paperMode();
      break;
    case ViewMode::kDelivered:
      // The confirming buttons of both routes go, since this prescription is already delivered.
      for (QPushButton* b : {Button56, Button44, Button57}) b->hide();
      break;
    case ViewMode::kUnchanged:
      break;
  }
  Edit27->setText(r.nationalCode);
  Edit70->setText(r.trackingCode);
  // Without a replacement only the national code and tracking code above change; the rest of the
  // header, the memo and the lines stay.
  if (r.replaced) {
    Edit28->setText(r.visitDate);
    Edit68->setText(r.samadCode);
    Label77->clear();  // it spoke of the code this one replaces
    Edit29->setText(r.councilNumber);
    Edit40->setText(r.physician);
    specialty_ = r.specialty;
    // The viewed prescription's physician, as the summary («متن») reads it.
    Label70->setText(r.specialty);
    Memo1->setPlainText(r.memo.join(QLatin1Char('\n')));
    combination_.clear();
    // Another prescription in hand: its lines are editable again after a comparison.
    setCompared(false);
    reopenLines();
  }
  Panel14->hide();
  DBGrid1->setFocus();
}

// Works in two stages: the refusal check and the sales are read first, then the withdrawal runs in
// the callback of the question. Only the key crosses between them, because the row pointer may no
// longer be valid by then.
void TForm131::Button35Click() {
  const DeliveredRow* row = selectedDelivered();
  if (!row) return;
  const qint64 key = row->key;
  // A delivery a sale claims is not withdrawn: said, and no question; otherwise the
  // question names the sales registered with its tracking code.
  QString refusal;
  std::vector<qint64> sales;
  if (!common::Guarded(this, [&] {
        refusal = WithdrawalRefusal(*conn_, row->checkCode, row->trackingCode);
        sales = SalesOfDelivery(*conn_, *row);
      }))
    return;
  if (!refusal.isEmpty()) {
    common::ShowMessage(this, refusal);
    return;
  }
  common::AskYesNo(this, WithdrawalQuestion(*row, sales), common::DefaultAnswer::No, [this, key] {
    WithdrawalResult r;
    if (!common::Guarded(this, [&] {
          r = WithdrawDelivery(*conn_, *client_, switches(), ProgramSessions(), context_.owner, key, shownPeriod());
        }))
      return;
    Label35->setText(r.message);
    // This puts the choice on the first row, so the loop has to come after it. With keys 7, 8 and
    // 9 and 8 asked about, row 1 is chosen again; if 8 is gone, row 0 stays.
    showDelivered();
    // The row asked about stays the chosen one, refreshed.
    for (int i = 0; i < int(delivered_.size()); ++i)
      if (delivered_[size_t(i)].key == key) DBGrid5->setCurrentCell(i, 0);
    if (!r.message.isEmpty()) {
      showUnanswered(r.unknown, r.message);
      return;
    }
    Memo1->setPlainText(WithdrawalMemo(r));
    common::ShowMessage(this, WithdrawalMemo(r));
    // These are told after the success memo because the withdrawal itself stands; each is shown
    // only when it has text.
    for (const QString& problem : {r.refreshMessage, r.unrecorded})
      if (!problem.isEmpty()) common::ShowMessage(this, problem);
  });
}

// Shared with the paper confirmation. A negative unknown means there is no call to set aside, so
// the message is only shown; otherwise the operator is asked. The after step is handed on along
// each path, so a caller can continue whatever the answer.
void TForm131::showUnanswered(qint64 unknown, const QString& message, std::function<void()> after) {
  if (unknown < 0) {
    common::ShowMessage(this, message, QStringLiteral("ادامه"), after);
    return;
  }
  common::AskYesNo(
      this, kSetAsideQuestion.arg(message), common::DefaultAnswer::No,
      [this, unknown, after] {
        bool setAside = false;
        // Two outcomes are kept apart: a call that ran but set nothing aside gets its own message,
        // while one that failed inside Guarded goes straight on to after.
        if (common::Guarded(this, [&] { setAside = SetAsideUnknownCall(*conn_, unknown); }) && !setAside) {
          common::ShowMessage(this, kNotSetAside, QStringLiteral("ادامه"), after);
          return;
        }
        if (after) after();
      },
      after);
}

void TForm131::Button38Click() {
  // Closing keeps the operator's lines: only a view replaces them.
  Panel14->hide();
  DBGrid1->setFocus();
}

void TForm131::printDelivered(const QString& checkCode) {
  // Cleared before the request, so a failed or refused print leaves no earlier prescription's text
  // in the memo.
  Memo1->clear();
  PrintResult r;
  if (!common::Guarded(this, [&] { r = PrintDelivered(*client_, switches(), ProgramSessions(), checkCode); })) return;
  Label35->setText(r.message);
  if (!r.message.isEmpty()) {
    common::ShowMessage(this, r.message);
    return;
  }
  Memo1->setPlainText(r.memo);
  if (openDocument) openDocument(r.path);
}

}  // namespace eprescription::insurer
