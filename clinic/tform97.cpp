// The reception window: its frame, the key table, the showing, the working date and
// clock, the operator, the job code's locks, and the overlay panels' places.
#include "clinic/tform97.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QTime>
#include <QVBoxLayout>

#include "clinic/tform97_parts.h"
#include "common/core/session.h"
#include "common/core/shamsi_date.h"
#include "common/input_mask.h"
#include "common/message_window.h"
#include "common/screen_conventions.h"
#include "db/connection.h"
#include "db/query.h"

clinic::TForm97* Form97 = nullptr;

namespace clinic {

namespace {
// The login name that may edit the booklet register when the site names none.
const QString kDefaultBookletEditor = QStringLiteral("qoh");
}  // namespace

TForm97::TForm97(db::Connection* conn, QWidget* parent) : QWidget(parent), conn_(conn) {
  // Its leaving path is F9's, pressed until the window goes: the reports panel and the
  // physicians' list are closed as their F9 closes them (a typed physician stored or asked
  // about, the access code emptied) before the window itself, which asks before giving up
  // an admission typed but not registered.
  Form97 = this;
  setObjectName(QStringLiteral("Form97"));
  common::MarkDocumentWindow(this);  // admissions
  common::DeclareNoTypedLine(this);  // it keeps no lines
  setWindowTitle(QStringLiteral("پذيرش درمانگاه"));
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setLayoutDirection(Qt::RightToLeft);

  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(2, 2, 2, 2);
  main_ = new QWidget(this);
  main_->setObjectName(QStringLiteral("mainArea"));
  v->addWidget(main_);
  auto* grid = new QGridLayout(main_);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(2);
  auto* top = new QWidget(main_);
  auto* entry = new QWidget(main_);
  auto* buttons = new QWidget(main_);
  auto* day = new QWidget(main_);
  grid->addWidget(top, 0, 0);
  grid->addWidget(entry, 1, 0);
  grid->addWidget(buttons, 2, 0);
  grid->addWidget(day, 3, 0);
  grid->setRowStretch(3, 1);
  buildTop(top);
  buildEntry(entry);
  buildButtons(buttons);
  buildDayList(day);
  buildPhysicianList();
  buildPhysicianUpkeep();
  buildBookletEditor();
  buildReceipts();
  buildReportsPanel();
  wireHandOvers();
  wireKeys();
  common::ApplyFormStyle(this);
  // The titles measured in the window's font, not the default one.
  fitReceiptColumns();
  fitPersonColumns();

  Timer1 = new QTimer(this);
  Timer1->setInterval(1000);
  connect(Timer1, &QTimer::timeout, this, &TForm97::clockTick);
  Timer1->start();
  clockTick();

  const QSize room = common::ScreenRoom();
  resize(qMin(room.width() - 16, 1340), qMin(room.height() - 40, 700));
}

TForm97::~TForm97() {
  if (Form97 == this) Form97 = nullptr;
}

// ---- Keys.

void TForm97::wireKeys() {
  keys_ = new common::FunctionKeys(this);
  keys_->bind(Qt::Key_F1, {{Panel8, Button23}, {nullptr, Button19}});
  for (int k : {Qt::Key_F2, Qt::Key_F10, Qt::Key_F12}) keys_->bind(k, {{nullptr, physiciansButton}});
  keys_->bind(Qt::Key_F3, {{nullptr, notesButton}});
  keys_->bind(Qt::Key_F4, {{Panel8, Button24}, {nullptr, Button18}});
  keys_->bindAction(Qt::Key_F5, [this] {
    if (Panel8->isVisible()) return common::ClickButton(Button36);
    Edit25->clear();
    Edit25->show();
    Edit25->setFocus(Qt::OtherFocusReason);
  });
  keys_->bind(Qt::Key_F6, {{nullptr, Button13}});
  keys_->bind(Qt::Key_F7, {{nullptr, Button14}});
  keys_->bind(Qt::Key_F8, {{Panel8, Button40}, {nullptr, Button7}});
  // F9 closes what lies on top: the reports panel, the physician list, else the window.
  keys_->bind(Qt::Key_F9, {{Panel6, Button8}, {Panel5, physiciansBackButton}, {nullptr, backButton}});
  keys_->bind(Qt::Key_F11, {{nullptr, Button21}});
}

void TForm97::setMode(Mode mode) {
  mode_ = mode;
  Panel5->setVisible(mode == Mode::kPhysicians);
  Panel10->setVisible(mode == Mode::kBooklet);
  placeOverlays();
}

// ---- Showing and leaving.

void TForm97::takePersonnelNumber(const QString& number) {
  Edit1->setText(number);
  Edit1->setFocus(Qt::OtherFocusReason);
}

void TForm97::showReception() {
  // The window opens on the entry as it first did: the physician list left open closes as
  // its F9 closes it (a physician or work group typed there stored, a refused one asked
  // about first, «خير» keeping the list on it), and so do the booklet editor, the reports
  // and the receipts (as their «بازگشت» closes them).
  if (mode_ == Mode::kPhysicians) closePhysicianList();
  else if (mode_ == Mode::kBooklet) setMode(Mode::kEntry);
  Panel6->hide();
  if (!Panel8->isHidden()) common::ClickButton(Button27);
  const common::SessionState& s = common::Session();
  state_.jobCode = s.jobCode;
  Edit2->setText(s.today);
  QString editor;
  if (conn_) common::Guarded(this, [&] { editor = db::SiteSetting(QStringLiteral("PHARMACY_BOOKLET_EDITOR")); });
  if (editor.isEmpty()) editor = kDefaultBookletEditor;
  Button28->setVisible(!s.username.isEmpty() && s.username == editor);
  applyJobCodeLocks();
  readOperator();
  reloadDay(DayOrder::kByKey);
  deletionLockChanged();
  accessCodeChanged();
  show();
  raise();
  activateWindow();
  Edit1->setFocus(Qt::OtherFocusReason);
  // The number last searched is selected, so that the next one typed replaces it: the
  // focus given with the window's activation selects nothing by itself.
  Edit1->selectAll();
}

// Job code "24" (the clinic's cashier) neither deletes nor corrects, and neither removes
// fee rows nor chooses work groups or insurers by list.
void TForm97::applyJobCodeLocks() {
  const bool cashier = state_.jobCode == QLatin1String("24");
  for (QWidget* w : std::initializer_list<QWidget*>{Button20, Button13, Button9, Edit17, Edit27, Edit29, Button21, Button35})
    w->setEnabled(!cashier);
  if (!cashier) deletionLockChanged();
}

void TForm97::closeEvent(QCloseEvent* e) {
  QWidget::closeEvent(e);
  if (e->isAccepted() && onBack) onBack();
}

// ---- Working date, clock and operator.

void TForm97::clockTick() {
  Edit3->setText(QTime::currentTime().toString(QStringLiteral("hh:mm:ss")));
}

// A date typed into the large field becomes the working date when it is a real day;
// otherwise the working date stays and the field shows it again.
void TForm97::takeTypedDate() {
  const QString typed = common::MaskedText(MaskEdit3);
  if (common::IsValidShamsiDate(typed)) {
    if (typed != Edit2->text()) Edit2->setText(typed);
    return;
  }
  const QSignalBlocker quiet(MaskEdit3);
  MaskEdit3->setText(Edit2->text());
}

// The logged-in user's names, read at the showing and after each registration (not at
// every paint: an operator chosen by code holds until the registration).
void TForm97::readOperator() {
  state_.operatorFirst.clear();
  state_.operatorFamily.clear();
  if (conn_ && common::Session().userId >= 0) {
    common::Guarded(this, [&] {
      db::Query q(*conn_, QStringLiteral("SELECT \"family\", \"name\" FROM \"u\" WHERE \"id\" = ?"));
      q.add(common::Session().userId).exec();
      if (q.next()) {
        state_.operatorFirst = q.value(0).toString();
        state_.operatorFamily = q.value(1).toString();
      }
    });
  }
  DBEdit10->setText(state_.operatorFirst);
  DBEdit11->setText(state_.operatorFamily);
  Edit12->setText((state_.operatorFirst + QLatin1Char(' ') + state_.operatorFamily).trimmed());
}

// The admitting operator by the personal code typed after F5: the person's family name and
// first name, or nobody while the code matches none.
void TForm97::operatorCodeTyped(const QString& code) {
  std::optional<Physician> p;
  if (conn_) common::Guarded(this, [&] { p = PhysicianByCode(*conn_, code); });
  Edit12->setText(p ? p->last + QLatin1Char(' ') + p->first : QString());
}

// ---- Overlays.

void TForm97::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  placeOverlays();
}

void TForm97::placeOverlays() {
  placeReportsPanel();
  const QRect room = main_->rect();
  if (Panel5->isVisible()) {
    const QSize want = Panel5->sizeHint().expandedTo(QSize(room.width() * 3 / 4, room.height() / 2)).boundedTo(room.size());
    Panel5->setGeometry(QRect(QPoint((room.width() - want.width()) / 2, Panel4->parentWidget()->y()), want)
                            .intersected(room));
    Panel5->raise();
  }
  if (Panel10->isVisible()) {
    const QSize want = Panel10->sizeHint().boundedTo(room.size());
    Panel10->setGeometry(QRect(QPoint((room.width() - want.width()) / 2, Panel1->y() + 4), want).intersected(room));
    Panel10->raise();
  }
  if (Memo1->isVisible()) {
    const QWidget* entry = Panel4->parentWidget();
    const int width = qMin(notesWidth_, room.width());
    Memo1->setGeometry((room.width() - width) / 2, entry->y() + entry->height() / 3, width, entry->height() * 2 / 3);
    Memo1->raise();
  }
  placeReceipts();
}

void CreateReceptionWindow(db::Connection* conn) { new TForm97(conn); }

void DestroyReceptionWindow() {
  delete Form97;
  Form97 = nullptr;
}

}  // namespace clinic
