/*
 * Assembles the administration window and holds the logic that ties its parts together: keys,
 * button visibility, the way back and the seven options. A function key clicks a button, the
 * button calls an action, and an action that opens a part or a mode refuses while editing_ or
 * newUser_ is set; F9 and Esc go through goBack. Option values travel between the database, the
 * check boxes and the session, whose copy is written after the database call has succeeded. The
 * build methods must run before the layout and the keys, which use their widgets. Leaving hides
 * the window, so its object stays in memory.
 */
#include "app/tform54.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>

#include "app/core/options.h"
#include "app/core/user_admin.h"
#include "app/tform1.h"
#include "app/tform28.h"
#include "app/work_group_panels.h"
#include "common/core/session.h"
#include "common/message_window.h"
#include "common/screen_conventions.h"

TForm54* Form54 = nullptr;

namespace {
// Without a focus policy a click leaves the focus where it was, so a cell editor or an option box
// does not see a focus loss; code that depends on one has to commit or store by itself, as
// postEditedRow and goBack do.
QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(QLatin1String(name));
  b->setFocusPolicy(Qt::NoFocus);
  return b;
}
}  // namespace

TForm54::TForm54(db::Connection* connection, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint), conn_(connection) {
  setObjectName(QStringLiteral("Form54"));
  Form54 = this;
  common::ApplyFormStyle(this);
  setWindowTitle(QStringLiteral("***   سيستم   ***"));
  resize(800, 600);

  // These calls create the widgets whose pointers the class declares without a value, so nothing
  // below may touch a widget before its builder has run.
  buildUsers();
  buildJobCodes();
  buildAccessCode();
  buildControlPanel();
  buildZeroing();
  buildButtons();

  auto* page = new QVBoxLayout(this);
  page->addWidget(DBGrid1, 1);
  page->addWidget(Panel2);
  page->addWidget(Panel4, 1);
  page->addWidget(Panel5);
  page->addWidget(Panel1);
  page->addWidget(Panel6, 1);
  auto* buttons = new QHBoxLayout;
  // Main and mode buttons share one row. A hidden button takes no room in a layout, so the visible
  // ones close up as the mode changes.
  for (QPushButton* b : {Button1, Button6, Button3, Button4, Button5, Button8, Button29, Button2, Button10, Button7,
                         Button11, Button9})
    buttons->addWidget(b);
  buttons->addStretch(1);
  page->addLayout(buttons);

  wireKeys();
  common::ScaleFormToScreen(this);
  // The boxes' squares grow with the text.
  const int side = qRound(13 * common::ScreenScale());
  // At a screen scale of 1.5 the side is qRound(19.5), which gives 20 pixels.
  Panel1->setStyleSheet(QStringLiteral("QCheckBox::indicator { width: %1px; height: %1px; }").arg(side));
}

TForm54::~TForm54() {
  // The confirmation window from buildZeroing has no parent to delete it, and its callbacks hold
  // this screen, so it has to go together with it.
  delete Form28;
  if (Form54 == this) Form54 = nullptr;
}

void TForm54::buildButtons() {
  Button1 = makeButton(this, "Button1", QStringLiteral("F7 ثبت کاربر جديد"));
  Button6 = makeButton(this, "Button6", QStringLiteral("F6 ويرايش"));
  Button3 = makeButton(this, "Button3", QStringLiteral("F3 حذف"));
  Button4 = makeButton(this, "Button4", QStringLiteral("F4 کددسترسي"));
  Button5 = makeButton(this, "Button5", QStringLiteral("F5 کد شغل"));
  Button8 = makeButton(this, "Button8", QStringLiteral("کنترل"));
  Button29 = makeButton(this, "Button29", QStringLiteral("موجودي صفر"));
  Button9 = makeButton(this, "Button9", QStringLiteral("F9 بازگشت"));
  Button2 = makeButton(this, "Button2", QStringLiteral("F1 ثبت"));
  Button7 = makeButton(this, "Button7", QStringLiteral("F9 بازگشت"));
  Button10 = makeButton(this, "Button10", QStringLiteral("F1 ثبت ويرايش"));
  Button11 = makeButton(this, "Button11", QStringLiteral("F9 بازگشت"));
  // These belong to the new-user and edit modes, which show them on entry and hide them on
  // leaving.
  for (QPushButton* b : {Button2, Button7, Button10, Button11}) b->hide();
  connect(Button1, &QPushButton::clicked, this, [this] { newUserMode(); });
  connect(Button6, &QPushButton::clicked, this, [this] { editMode(); });
  connect(Button3, &QPushButton::clicked, this, [this] { deleteUser(); });
  connect(Button4, &QPushButton::clicked, this, [this] { showAccessCode(); });
  connect(Button5, &QPushButton::clicked, this, [this] { showJobCodes(); });
  connect(Button8, &QPushButton::clicked, this, [this] { showControlPanel(); });
  connect(Button29, &QPushButton::clicked, this, [this] { showZeroing(); });
  connect(Button9, &QPushButton::clicked, this, [this] { leaveScreen(); });
  connect(Button2, &QPushButton::clicked, this, [this] { addUser(); });
  connect(Button7, &QPushButton::clicked, this, [this] { leaveNewUserMode(); });
  connect(Button10, &QPushButton::clicked, this, [this] { postEditedRow(); });
  connect(Button11, &QPushButton::clicked, this, [this] { closeEditing(); });
}

void TForm54::wireKeys() {
  keys_ = new common::FunctionKeys(this);
  // The keys act whether or not their button shows; which part is open decides.
  keys_->bindAction(Qt::Key_F1, [this] {
    if (Panel5->isVisible()) common::ClickButton(Button13);
    else if (editing_) common::ClickButton(Button10);
    else if (newUser_) common::ClickButton(Button2);
  });
  keys_->bindAction(Qt::Key_F2, [this] {
    if (Panel5->isVisible()) common::ClickButton(Button14);
  });
  keys_->bindAction(Qt::Key_F3, [this] { common::ClickButton(Button3); });
  keys_->bindAction(Qt::Key_F4, [this] { common::ClickButton(Button4); });
  keys_->bindAction(Qt::Key_F5, [this] { common::ClickButton(Button5); });
  keys_->bindAction(Qt::Key_F6, [this] { common::ClickButton(Button6); });
  keys_->bindAction(Qt::Key_F7, [this] { common::ClickButton(Button1); });
  keys_->bindAction(Qt::Key_F9, [this] { goBack(); });
  keys_->bindAction(Qt::Key_Escape, [this] { goBack(); });
}

// With on false, everything in the row goes except the button given: (false, Button8) leaves
// Button8 alone as a sign of the open part. Without an exception the whole row goes, as in the two
// modes.
void TForm54::setMainButtonsVisible(bool on, QPushButton* except) {
  for (QPushButton* b : {Button5, Button1, Button9, Button3, Button4, Button6, Button29, Button8})
    b->setVisible(on || b == except);
}

void TForm54::goBack() {
  // Leaving the focused box stores it (its exit), as leaving it by the mouse would.
  for (int n = 1; n <= 7; ++n)
    if (optionBoxes[n]->hasFocus()) storeOption(n);
  // Innermost part first: Panel7 lies inside Panel1, so with both open the first F9 closes Panel7
  // and the second closes Panel1. Testing Panel1 earlier would close both at once.
  if (Panel7->isVisible()) {
    common::ClickButton(Panel7->Button28);
  } else if (Panel1->isVisible()) {
    common::ClickButton(Button17);
  } else if (Panel4->isVisible()) {
    common::ClickButton(Button12);
  } else if (Panel5->isVisible()) {
    common::ClickButton(Button15);
  } else if (editing_) {
    common::ClickButton(Button11);
  } else if (newUser_) {
    common::ClickButton(Button7);
  } else {
    leaveScreen();
  }
}

// Also reached straight from Button9, without goBack, which is why the focused option box is
// stored here again. A second write carries the same value.
void TForm54::leaveScreen() {
  for (int n = 1; n <= 7; ++n)
    if (optionBoxes[n]->hasFocus()) storeOption(n);
  // The zeroing panel is not part of the chain of F9: leaving the screen closes it too.
  if (Panel6->isVisible()) closeZeroing();
  hide();
  if (Form1) {
    Form1->show();
    Form1->activateWindow();
  }
}

void TForm54::openFromMainWindow() {
  // Everything is read before the screen shows: a failure leaves it as it was, with one
  // message from the entry.
  std::array<bool, 8> on{};
  // Slot 0 is unused, so an option's number is its index. The calls are not guarded here: an
  // exception goes to the caller before a box or the session has changed.
  for (int n : app::kOptionsAtAdministration) on[size_t(n)] = app::LoadOption(*conn_, n);
  const QVector<app::UserRow> users = app::ListUsers(*conn_);
  for (int n : app::kOptionsAtAdministration) {
    // setChecked does not emit clicked, the signal that stores a box, so loading does not write
    // the value back.
    optionBoxes[n]->setChecked(on[size_t(n)]);
    common::Session().options[n] = on[size_t(n)];
  }
  fillUsers(users);
  // "ثبت گروهي" is offered only while the main window's service panel shows.
  Button26->setVisible(Form1 && Form1->Panel3->isVisible());
  showMaximized();  // like the other back-office screens: the users list gets the whole screen
  raise();
  activateWindow();
}

// Puts the cursor in the users list whenever the window is shown, not just on its first opening.
void TForm54::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  activateWindow();
  DBGrid1->setFocus(Qt::OtherFocusReason);
}

void TForm54::loadOptions(std::initializer_list<int> which) {
  for (int n : which) {
    // Slot 0 of optionBoxes is null and the array ends at 7, so other numbers are skipped. The
    // guard is inside the loop: one option that fails to load keeps its old state and the rest
    // still load.
    if (n < 1 || n > 7) continue;
    common::Guarded(this, [&] {
      const bool on = app::LoadOption(*conn_, n);
      optionBoxes[n]->setChecked(on);
      common::Session().options[n] = on;
    });
  }
}

void TForm54::loadForDispensing() { loadOptions(app::kOptionsAtDispensing); }
void TForm54::loadForTill() { loadOptions(app::kOptionsAtTill); }
void TForm54::loadForAdministration() { loadOptions(app::kOptionsAtAdministration); }

// The session value changes after the database has taken the new one; when the write fails, the
// rest of the program goes on with the old value.
void TForm54::storeOption(int n) {
  common::Guarded(this, [&] {
    const bool on = optionBoxes[n]->isChecked();
    app::StoreOption(*conn_, n, on);
    common::Session().options[n] = on;
  });
}

// Receives the events of the option boxes, on which buildControlPanel installs it. The event is
// passed on afterwards, so the box still handles its own focus loss. Switching to another window
// also counts as one and stores the same value again.
bool TForm54::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut) {
    for (int n = 1; n <= 7; ++n)
      if (watched == optionBoxes[n]) storeOption(n);
  }
  return QWidget::eventFilter(watched, event);
}
