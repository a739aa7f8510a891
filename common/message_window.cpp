#include "common/message_window.h"
#include "common/window_owner.h"

#include <algorithm>

#include <QApplication>
#include <QPointer>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStyle>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include "common/screen_conventions.h"
#include "common/window_place.h"
#include "db/connection.h"
#include "db/db_error.h"
#include "db/main_connection.h"
#include "platform/log_file.h"

namespace common {
namespace {
QPointer<QWidget> g_mainWindow;
int g_errorBoxes = 0;
bool g_errorBoxesOffscreen = false;
}

int ErrorBoxesShown() { return g_errorBoxes; }
void ShowErrorBoxesOffscreen(bool shown) { g_errorBoxesOffscreen = shown; }

void SetMainWindow(QWidget* w) { g_mainWindow = w; }
QWidget* MainWindow() { return g_mainWindow; }

MessageWindow::MessageWindow(const QString& sentence, const QString& buttonCaption, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  build(sentence, buttonCaption, QString());
}

MessageWindow::MessageWindow(const QString& sentence, const QString& yesCaption, const QString& noCaption, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  build(sentence, yesCaption, noCaption);
}

void MessageWindow::build(const QString& sentence, const QString& a, const QString& b) {
  ApplyFormStyle(this, 10, true);
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, kMessageBackground);
  setPalette(p);
  auto* v = new QVBoxLayout(this);
  Label1 = new QLabel(sentence, this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setAlignment(Qt::AlignCenter);
  Label1->setWordWrap(true);
  v->addWidget(Label1);
  auto* h = new QHBoxLayout;
  BitBtn1 = new QPushButton(a, this);
  BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
  h->addWidget(BitBtn1);
  BitBtn2 = nullptr;
  if (!b.isEmpty()) {
    BitBtn2 = new QPushButton(b, this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    h->addWidget(BitBtn2);
    connect(BitBtn2, &QPushButton::clicked, this, [this] { finish(second_); });
  }
  v->addLayout(h);
  // A sentence never makes the window wider than the screen: an unbroken run is cut at
  // the window's edge instead.
  Label1->setMinimumWidth(120);
  connect(BitBtn1, &QPushButton::clicked, this, [this] { finish(first_); });
  // Closed from outside, it is answered as Esc answers it.
  SetLeavingPath(this, [this] { (escape_ ? escape_ : BitBtn2 ? BitBtn2 : BitBtn1)->click(); });
  // Enter presses the button with the focus, as in a dialog.
  BitBtn1->setAutoDefault(true);
  if (BitBtn2) BitBtn2->setAutoDefault(true);
  resize(360, 120);
}

void MessageWindow::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    auto* b = qobject_cast<QPushButton*>(focusWidget());
    (b && (b == BitBtn1 || b == BitBtn2) ? b : defaultButton())->click();
    return;
  }
  if (e->key() == Qt::Key_Escape && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
    (escape_ ? escape_ : BitBtn2 ? BitBtn2 : BitBtn1)->click();
    return;
  }
  if (passTypingOn_ && !BitBtn2 && !e->text().isEmpty() && e->text().at(0).isPrint() &&
      !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
    const QPointer<QWidget> caller = caller_;
    const int key = e->key();
    const Qt::KeyboardModifiers modifiers = e->modifiers();
    const QString text = e->text();
    BitBtn1->click();
    // The answer has put the keyboard where the entry goes on: the key goes there.
    QWidget* to = caller ? caller->window()->focusWidget() : nullptr;
    if (to && to->isEnabled()) {
      QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
      QApplication::sendEvent(to, &press);
      QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
      QApplication::sendEvent(to, &release);
    }
    return;
  }
  QWidget::keyPressEvent(e);
}

namespace {
bool g_messageTakingFocus = false;
}  // namespace

bool MessageTakingFocus() { return g_messageTakingFocus; }

void MessageWindow::showFor(QWidget* caller) {
  caller_ = caller;
  answered_ = false;
  // Remember the control that had the focus before the caller is disabled (disabling
  // takes the focus away).
  // The keyboard goes back where it was: the control with the focus (the one that is
  // being entered when the message comes from a focus handler), or the caller's window's.
  QWidget* had = QApplication::focusWidget();
  if (!had && caller_) had = caller_->window()->focusWidget();
  focus_ = had && had->window() != this ? had : nullptr;
  // A disabled field hands its focus on to the next one (whose entering may act); the
  // focus is taken away instead, and given back when the window closes.  A list that closes
  // when the operator leaves it asks MessageTakingFocus() and stays open under the message.
  if (focus_ && caller_ && (focus_ == caller_ || caller_->isAncestorOf(focus_))) {
    g_messageTakingFocus = true;
    focus_->clearFocus();
    g_messageTakingFocus = false;
  }
  // Made as a child of the caller (or of a control inside it, or of the caller's window):
  // disabling the caller would disable the window itself, and nothing could answer it.
  // It leaves that parent for a window of its own above it, and goes when the parent goes.
  if (QWidget* parent = parentWidget(); parent && caller_) {
    // Disabling reaches every widget below, windows of their own included.
    bool disabledWithCaller = false;
    for (QWidget* up = parent; up && !disabledWithCaller; up = up->parentWidget()) disabledWithCaller = up == caller_;
    if (disabledWithCaller) {
      const Qt::WindowFlags flags = windowFlags();
      setParent(nullptr, flags);
      connect(parent, &QObject::destroyed, this, &QObject::deleteLater);
    }
  }
  if (caller_) caller_->setEnabled(false);
  // The window belongs to its caller's window: it stays above it, and a modal dialog
  // that shuts the caller's window out does not shut it out.  Not a child: a disabled
  // caller would disable it too.
  QWidget* owner = OwnerWindow(caller_ ? caller_.data() : QApplication::activeWindow());
  if (owner && owner != this && !parentWidget()) KeepAbove(this, owner);
  if (owner_) owner_->removeEventFilter(this);
  owner_ = owner && owner != this ? owner->window() : nullptr;
  if (owner_) owner_->installEventFilter(this);
  // Never wider than the screen.
  const int room = ScreenRoom().width();
  if (room > 0) {
    setMaximumWidth(room);
    if (width() > room) resize(room, height());
  }
  // A long sentence gets the lines it needs at the window's width.
  if (layout() && layout()->hasHeightForWidth()) {
    const int needed = layout()->totalHeightForWidth(width());
    if (needed > height()) resize(width(), needed);
  }
  QWidget* centre = g_mainWindow ? g_mainWindow.data() : caller_.data();
  if (centre) move(centre->geometry().center() - rect().center());
  // The default button has the focus; Enter presses the button that has it.
  QPushButton* first = defaultButton();
  BitBtn1->setDefault(first == BitBtn1);
  if (BitBtn2) BitBtn2->setDefault(first == BitBtn2);
  show();
  raise();
  activateWindow();
  first->setFocus();
}

namespace {

// Gives the focus back to the caller's control that had it.
void giveBack(QWidget* back) {
  if (!back || !back->isVisible() || !back->isEnabled()) return;
  GiveKeyboardBack(back);
  // The field is typed over to correct it.  The focus event comes only when the window
  // manager has activated the caller again (a window focus, which selects nothing).
  if (auto* e = qobject_cast<QLineEdit*>(back); e && !e->isReadOnly()) e->selectAll();
}

}  // namespace

bool MessageWindow::eventFilter(QObject* watched, QEvent* e) {
  if (watched == owner_ && e->type() == QEvent::WindowActivate && !answered_ && isVisible()) {
    // Once the activation is over: the window manager may still be handing the focus on.
    QTimer::singleShot(0, this, [this] {
      if (answered_ || !isVisible()) return;
      raise();
      activateWindow();
    });
  }
  return QWidget::eventFilter(watched, e);
}

void MessageWindow::finish(const std::function<void()>& action) {
  answered_ = true;
  if (owner_) owner_->removeEventFilter(this);
  // The caller is enabled first, whatever the action does, so it never stays locked.
  if (caller_) caller_->setEnabled(true);
  const QPointer<QWidget> back = focus_;
  const std::function<void()> act = action;  // the window may go with its close
  close();
  giveBack(back);
  if (act) act();
}

void MessageWindow::closeEvent(QCloseEvent* e) {
  QWidget::closeEvent(e);
  if (answered_ || !e->isAccepted()) return;
  answered_ = true;
  if (owner_) owner_->removeEventFilter(this);
  const QPointer<QWidget> caller = caller_, back = focus_;
  const std::function<void()> act = BitBtn2 ? second_ : first_;
  // Once the window has gone.
  QTimer::singleShot(0, qApp, [caller, back, act] {
    if (caller) caller->setEnabled(true);
    giveBack(back);
    if (act) act();
  });
}

MessageWindow* ShowMessage(QWidget* caller, const QString& sentence, const QString& button, std::function<void()> after) {
  auto* w = new MessageWindow(sentence, button);
  w->setAttribute(Qt::WA_DeleteOnClose);
  w->onFirst(std::move(after));
  w->showFor(caller);
  return w;
}

MessageWindow* AskYesNo(QWidget* caller, const QString& question, DefaultAnswer defaultAnswer,
                        std::function<void()> onYes, std::function<void()> onNo, const QString& objectName) {
  MessageWindow* w = Question(question, defaultAnswer);
  w->setAttribute(Qt::WA_DeleteOnClose);
  if (!objectName.isEmpty()) w->setObjectName(objectName);
  w->onFirst(std::move(onYes));
  if (onNo) w->onSecond(std::move(onNo));
  w->showFor(caller);
  return w;
}

MessageWindow* AskToDropRefusedRow(QWidget* caller, std::function<void()> onYes, const QString& reason) {
  const QString question = QStringLiteral("تغيير اين رديف ثبت نشده است. تغيير کنار گذاشته شود؟");
  return AskYesNo(caller, reason.isEmpty() ? question : reason + QLatin1Char('\n') + question, DefaultAnswer::No,
                  std::move(onYes));
}

MessageWindow* Question(const QString& question, DefaultAnswer defaultAnswer, QWidget* parent) {
  auto* w = new MessageWindow(question, QStringLiteral("بله"), QStringLiteral("خير"), parent);
  w->setDefaultButton(defaultAnswer == DefaultAnswer::Yes ? w->BitBtn1 : w->BitBtn2);
  return w;
}

ErrorBox::ErrorBox(const QString& sentence, const QString& details, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setObjectName(QStringLiteral("ErrorBox"));
  setWindowTitle(QStringLiteral("خطا"));
  ApplyFormStyle(this, 10, true);
  auto* v = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  auto* icon = new QLabel(this);
  icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(32, 32));
  icon->setAlignment(Qt::AlignTop);
  top->addWidget(icon);
  Label1 = new QLabel(sentence, this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setWordWrap(true);
  Label1->setMinimumWidth(320);
  // A path or a command it names can be copied from it.
  Label1->setTextInteractionFlags(Qt::TextSelectableByMouse);
  // A line that is one left-to-right run (a command, a path) is not broken where the screen
  // has room for it whole.
  int widest = 0;
  for (const QString& line : sentence.split(QLatin1Char('\n'))) {
    const QString t = line.trimmed();
    if (t.startsWith(QChar(0x2066)) && t.endsWith(QChar(0x2069)))
      widest = std::max(widest, Label1->fontMetrics().horizontalAdvance(t) + 16);
  }
  const int roomForText = ScreenRoom().width() * 9 / 10 - 64;
  if (widest > Label1->minimumWidth() && roomForText > Label1->minimumWidth())
    Label1->setMinimumWidth(std::min(widest, roomForText));
  top->addWidget(Label1, 1);
  v->addLayout(top);
  auto* keys = new QHBoxLayout;
  BitBtn1 = new QPushButton(QString::fromUtf8(kErrorBoxButton), this);
  BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
  BitBtn1->setDefault(true);
  DetailsButton = new QPushButton(QStringLiteral("جزئيات"), this);
  DetailsButton->setObjectName(QStringLiteral("DetailsButton"));
  DetailsButton->setCheckable(true);
  DetailsButton->setAutoDefault(false);
  keys->addWidget(BitBtn1);
  keys->addWidget(DetailsButton);
  keys->addStretch(1);
  v->addLayout(keys);
  // The technical text runs left to right, in the program's plain font.
  DetailsText = new QPlainTextEdit(details, this);
  DetailsText->setObjectName(QStringLiteral("DetailsText"));
  DetailsText->setReadOnly(true);
  DetailsText->setLayoutDirection(Qt::LeftToRight);
  DetailsText->setFont(QFont());
  DetailsText->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  DetailsText->setMinimumHeight(120);
  DetailsText->hide();
  v->addWidget(DetailsText);
  DetailsButton->setVisible(!details.isEmpty());
  connect(DetailsButton, &QPushButton::toggled, this, [this](bool open) {
    DetailsText->setVisible(open);
    adjustSize();
  });
  connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
  // Never wider than the screen.
  const int room = ScreenRoom().width();
  if (room > 0) setMaximumWidth(room);
}

namespace {
ShownErrorBox g_lastErrorBox;

// The technical text with the place of the log, where it is kept.
QString DetailsWithLog(const QString& details) {
  if (details.isEmpty()) return details;
  const QString log = platform::LogFilePath();
  return log.isEmpty() ? details : details + QStringLiteral("\n\n") + QStringLiteral("رويدادنامه برنامه: ") + log;
}
}  // namespace

ShownErrorBox LastErrorBox() { return g_lastErrorBox; }

void ShowErrorBox(QWidget* parent, const QString& message, const QString& details) {
  // The sentence as the user read it goes to the log (the technical text went there when
  // the failure was found).
  qWarning("%s", qPrintable(message));
  // While the shared connection is lost its one window speaks for every failure.
  if (db::MainConnectionLost()) return;
  ++g_errorBoxes;
  g_lastErrorBox = {message, DetailsWithLog(details)};
  if (QGuiApplication::platformName() == QLatin1String("offscreen") && !g_errorBoxesOffscreen) return;
  // The box belongs to the caller's window (or to the modal window over it), and the
  // keyboard goes back to the control that had it, also when the box came from that
  // control's focus or key handler.
  const QPointer<QWidget> had = QApplication::focusWidget() ? QApplication::focusWidget()
                                : parent                     ? parent->window()->focusWidget()
                                                             : nullptr;
  QWidget* owner = OwnerWindow(parent ? parent : QApplication::activeWindow());
  // Not the owner's child: a disabled owner (a screen waiting for a message) would
  // disable the box too.
  ErrorBox box(message, g_lastErrorBox.details);
  if (owner) KeepAbove(&box, owner);
  box.adjustSize();
  CentreOver(&box, owner);
  box.exec();
  if (had && had->window() != &box) GiveKeyboardBack(had);
}

void ShowFailure(QWidget* parent, const std::exception& e, quint64 writesBefore) {
  const bool wrote = db::WritesKept() != writesBefore;
  const QString partWritten = QString::fromUtf8(kPartWritten);
  if (const auto* refused = dynamic_cast<const db::RowRefused*>(&e)) {
    ShowMessage(parent, wrote ? refused->message() + QLatin1Char('\n') + partWritten : refused->message());
    return;
  }
  if (const auto* d = dynamic_cast<const db::DbError*>(&e)) {
    // The driver's words went to the log when the error was made; a lost connection's
    // one window (or, for a connection of the screen's own, one Persian box) tells the user.
    QString sentence = d->message();
    if (d->unexpected()) sentence += QLatin1Char('\n') + (wrote ? partWritten : QString::fromUtf8(kNothingWritten));
    else if (wrote) sentence += QLatin1Char('\n') + partWritten;
    ShowErrorBox(parent, sentence, d->details());
    return;
  }
  // A Persian message is for the counter; an English one was written for the log.
  const QString text = QString::fromUtf8(e.what());
  const bool persian = db::IsPersianText(text);
  if (!persian) qWarning("%s", e.what());
  QString sentence = persian ? text : QString::fromUtf8(kUnexpectedFailure);
  if (wrote) sentence += QLatin1Char('\n') + partWritten;
  ShowErrorBox(parent, sentence, persian ? QString() : text);
}

int MessagesShown() {
  int n = 0;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && qobject_cast<MessageWindow*>(w)) ++n;
  return n;
}

bool Guarded(QWidget* parent, const std::function<void()>& work) {
  const quint64 writesBefore = db::WritesKept();
  try {
    work();
    return true;
  } catch (const std::exception& e) {
    ShowFailure(parent, e, writesBefore);
  }
  return false;
}

}  // namespace common
