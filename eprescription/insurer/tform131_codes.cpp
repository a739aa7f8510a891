// The authenticity panel of the health insurer's window ("ثيت کد اصالت"): a scanned
// code and the count it covers registered for the current line, and a code taken off the
// line only through its reactivation at the insurer, after a question.
#include <QBoxLayout>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include "common/db_controls.h"
#include "common/message_window.h"
#include "common/screen_conventions.h"
#include "db/dataset.h"
#include "printing/report_data.h"
#include "printing/report_request.h"
#include "printing/report_service.h"
#include "eprescription/insurer/core/pack_codes.h"
#include "eprescription/insurer/tform131.h"
#include "eprescription/prescription_print.h"

namespace eprescription::insurer {

namespace {

QPushButton* CodeButton(QWidget* parent, const char* name, const QString& caption) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(QLatin1String(name));
  b->setAutoDefault(true);
  return b;
}

// Shown when the panel is asked for while currentLine() is negative, so the panel does not open
// without a line to hold the codes.
const QString kNoLineChosen = QStringLiteral("ابتدا قلمي از نسخه را در فهرست انتخاب کنيد.");

}  // namespace

// Builds the panel once and leaves it hidden. Panel9, Panel12 and Button4 must exist before the
// call. Panel13 is a child of the window outside its layout, so Button46Click gives it its place
// at each opening.
void TForm131::buildCodesPanel() {
  Button46 = CodeButton(Panel9, "Button46", QStringLiteral("ثيت کد اصالت"));
  // columnCount() is read before the button is added, so the button lands one column past the
  // last, in row 1 beside the line's fields.
  if (auto* g = qobject_cast<QGridLayout*>(Panel9->layout())) g->addWidget(Button46, 1, g->columnCount(), Qt::AlignTop);
  connect(Button46, &QPushButton::clicked, this, &TForm131::Button46Click);

  Panel13 = new QFrame(this);
  Panel13->setObjectName(QStringLiteral("Panel13"));
  Panel13->setFrameShape(QFrame::StyledPanel);
  // The panel lies over the lines grid; without a filled ground of its own the grid would show
  // through.
  Panel13->setAutoFillBackground(true);
  auto* g = new QGridLayout(Panel13);
  DBEdit7 = new QLineEdit(Panel13);
  DBEdit7->setObjectName(QStringLiteral("DBEdit7"));
  DBEdit7->setReadOnly(true);
  Edit44 = new QLineEdit(Panel13);
  Edit44->setObjectName(QStringLiteral("Edit44"));
  Edit43 = new QLineEdit(Panel13);
  Edit43->setObjectName(QStringLiteral("Edit43"));
  for (QLineEdit* e : {Edit44, Edit43}) common::InstallField(e, common::FieldKind::Latin);
  Edit44->setMinimumWidth(fontMetrics().horizontalAdvance(QString(40, QLatin1Char('W'))));
  Button47 = CodeButton(Panel13, "Button47", QStringLiteral("ثبت"));
  g->addWidget(DBEdit7, 0, 0, 1, 4);
  g->addWidget(new QLabel(QStringLiteral("بارکد"), Panel13), 1, 0);
  g->addWidget(Edit44, 1, 1);
  g->addWidget(new QLabel(QStringLiteral("تعداد"), Panel13), 1, 2);
  g->addWidget(Edit43, 1, 3);
  g->addWidget(Button47, 1, 4);
  DBGrid4 = new QTableWidget(Panel13);
  DBGrid4->setObjectName(QStringLiteral("DBGrid4"));
  DBGrid4->setColumnCount(2);
  DBGrid4->setHorizontalHeaderLabels({QStringLiteral("کد اصالت"), QStringLiteral("تعداد")});
  DBGrid4->setEditTriggers(QAbstractItemView::NoEditTriggers);  // a code leaves only by reactivation
  DBGrid4->setSelectionBehavior(QAbstractItemView::SelectRows);
  DBGrid4->setSelectionMode(QAbstractItemView::SingleSelection);
  DBGrid4->verticalHeader()->hide();
  // The code is the long column; the count needs little room.
  DBGrid4->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
  DBGrid4->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
  g->addWidget(DBGrid4, 2, 0, 1, 5);
  Button86 = CodeButton(Panel13, "Button86", QStringLiteral("فعال سازي بارکد"));
  Button48 = CodeButton(Panel13, "Button48", QStringLiteral("F9 بازکشت"));
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(Button86);
  buttons->addStretch(1);
  buttons->addWidget(Button48);
  g->addLayout(buttons, 3, 0, 1, 5);
  g->setRowStretch(2, 1);
  common::OnEnter(Edit44, [this] { Edit43->setFocus(); });
  // Enter in the count registers at once, so a pack needs no mouse: code, Enter, count, Enter.
  common::OnEnter(Edit43, [this] {
    Button47->setFocus();
    Button47Click();
  });
  connect(Button47, &QPushButton::clicked, this, &TForm131::Button47Click);
  connect(Button86, &QPushButton::clicked, this, &TForm131::Button86Click);
  connect(Button48, &QPushButton::clicked, this, &TForm131::Button48Click);
  Panel13->hide();

  // The two prints of the prescription, on the bottom bar.
  Button96 = CodeButton(Panel12, "Button96", QStringLiteral("A5 چاپ تجويز"));
  Button97 = CodeButton(Panel12, "Button97", QStringLiteral("چاپ تجويز فيش"));
  if (auto* strip = qobject_cast<QBoxLayout*>(Panel12->layout())) {
    // Both prints go in front of Button4: if it stands at 3, they take 3 and 4 and it moves to 5.
    const int at = strip->indexOf(Button4);
    strip->insertWidget(at, Button96);
    strip->insertWidget(at + 1, Button97);
  }
  connect(Button96, &QPushButton::clicked, this, [this] { printPrescription(kPrintA5Layout); });
  connect(Button97, &QPushButton::clicked, this, [this] { printPrescription(kPrintReceiptLayout); });
}

// The window's fields are read when the staging callback runs, not when it is handed over. The two
// buttons differ in the layout id alone.
void TForm131::printPrescription(const QString& layoutId) {
  PrintPrescriptionForm(this, conn_, context_.owner.userId, layoutId, PrintLinesSql(), [&] {
    StageInsurerPrint(*conn_, context_.owner,
                      {specialty_, Edit75->text(), Edit77->text(), Edit28->text(), Edit29->text(), Edit27->text()});
  }, printDocument);
}

// Rereads the codes of codesLine_ from the database. With no line, or when the read fails, rows
// stays empty and the table is emptied too.
void TForm131::showPackCodes() {
  std::vector<PackCodeRow> rows;
  if (codesLine_ >= 0) common::Guarded(this, [&] { rows = PackCodesOf(*conn_, context_.owner, codesLine_); });
  // codes_ keeps the same order as the table's rows; Button86Click relies on this to find the key
  // behind a chosen row.
  codes_ = rows;
  DBGrid4->setRowCount(int(rows.size()));
  for (int i = 0; i < int(rows.size()); ++i) {
    DBGrid4->setItem(i, 0, new QTableWidgetItem(rows[size_t(i)].code));
    DBGrid4->setItem(i, 1, new QTableWidgetItem(rows[size_t(i)].count));
  }
  if (!rows.empty()) DBGrid4->setCurrentCell(0, 0);
}

void TForm131::Button46Click() {
  if (runGoing()) return;
  // The line is fixed here for as long as the panel is open: registering and listing go by
  // codesLine_, not by the grid's current row.
  codesLine_ = currentLine();
  if (codesLine_ < 0) {
    common::ShowMessage(this, kNoLineChosen);
    return;
  }
  DBEdit7->setText(lines_->text(QStringLiteral("NAME1")));
  Edit44->clear();
  Edit43->clear();
  showPackCodes();
  const QRect over = DBGrid1->geometry();
  // Two thirds of the grid's width, centred over it: a grid at x 12 and 600 wide gives a panel at
  // x 112, 400 wide, with 100 left free on each side.
  Panel13->setGeometry(over.x() + over.width() / 6, over.y(), over.width() * 2 / 3, over.height());
  Panel13->show();
  Panel13->raise();
  Edit44->setFocus();
}

// An empty message in the result means the code was registered. With a message the fields keep
// their texts, so the same pack can be tried again.
void TForm131::Button47Click() {
  PackCodeResult r;
  if (!common::Guarded(this, [&] {
        r = RegisterPackCode(*conn_, *client_, switches(), ProgramSessions(), context_.owner, codesLine_,
                             Edit44->text(), Edit43->text());
      }))
    return;
  if (r.nothing) return;
  // The code as the result gives it replaces what was typed; it stays visible when there is a
  // message, since success clears the field below.
  if (!r.code.isEmpty()) Edit44->setText(r.code);
  // Set even when empty, so the message of an earlier attempt does not linger.
  Label35->setText(r.message);
  showPackCodes();
  common::Guarded(this, [&] { lines_->refresh(); });
  if (r.message.isEmpty()) {
    Edit44->clear();
    Edit43->clear();
  }
  // Once the message is answered the next pack is scanned: the code field has the focus
  // again, not the button the count's Enter pressed.
  const auto nextScan = [this] {
    // The panel may have been closed by the time the message is answered; focus then stays where
    // it is.
    if (Panel13->isVisible()) Edit44->setFocus();
  };
  if (r.message.isEmpty())
    common::ShowMessage(this, kRegistered, QStringLiteral("ادامه"), nextScan);
  else
    showUnanswered(r.unknown, r.message, nextScan);
  // These problems are reported apart from the insurer's answer, after success as well as after a
  // refusal, and both can appear.
  for (const QString& problem : {r.unrecorded, r.applyError})
    if (!problem.isEmpty()) common::ShowMessage(this, problem, QStringLiteral("ادامه"), nextScan);
}

void TForm131::Button86Click() {
  const int at = chosenRow(DBGrid4);
  // The row must also lie within codes_, as it is used as an index there.
  if (at < 0 || at >= int(codes_.size())) {
    common::ShowMessage(this, kNoCodeChosen);
    return;
  }
  // A copy, also captured by value: codes_ may be refilled before the question is answered, and
  // the answer must still concern the code the question named.
  const PackCodeRow row = codes_[size_t(at)];
  common::AskYesNo(this, kReactivateQuestion.arg(row.code), common::DefaultAnswer::No, [this, row] {
    ReleaseResult r;
    if (!common::Guarded(this, [&] {
          r = ReactivatePackCode(*conn_, *client_, switches(), ProgramSessions(), context_.owner, row.key);
        }))
      return;
    Label35->setText(r.message);
    // The table is read again rather than the row removed, so it shows what is stored whatever the
    // insurer answered.
    showPackCodes();
    if (r.message.isEmpty())
      common::ShowMessage(this, kReactivated);
    else
      showUnanswered(r.unknown, r.message);
    for (const QString& problem : {r.unrecorded, r.applyError})
      if (!problem.isEmpty()) common::ShowMessage(this, problem);
  });
}

// F9 also ends here while this panel is open and the search panel is not. Resetting codesLine_ to
// -1 leaves no line for showPackCodes to list until the panel is opened again.
void TForm131::Button48Click() {
  Panel13->hide();
  codesLine_ = -1;
  DBGrid1->setFocus();
}

}  // namespace eprescription::insurer
