#include "common/message_window.h"

#include <algorithm>

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include "common/screen_conventions.h"
#include "db/connection.h"
#include "db/db_error.h"
#include "db/main_connection.h"

namespace common {
namespace {
QPointer<QWidget> g_mainWindow;
int g_errorBoxes = 0;
}

int ErrorBoxesShown() { return g_errorBoxes; }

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
  QWidget::keyPressEvent(e);
}

void MessageWindow::showFor(QWidget* caller) {
  caller_ = caller;
  answered_ = false;
  // Remember the control that had the focus before the caller is disabled (disabling
  // takes the focus away).
  QWidget* had = QApplication::focusWidget();
  if (!had && caller_) had = caller_->window()->focusWidget();
  if (had && caller_ && (had == caller_ || caller_->isAncestorOf(had))) focus_ = had;
  else if (caller_ && caller_->window()->focusWidget() && caller_->isAncestorOf(caller_->window()->focusWidget()))
    focus_ = caller_->window()->focusWidget();
  if (caller_) caller_->setEnabled(false);
  // The window belongs to its caller's window: it stays above it, and a modal dialog
  // (the caller's window, or one open over it) does not shut it out.  Not a child: a
  // disabled caller would disable it too.
  QWidget* owner = QApplication::activeModalWidget();
  if (!owner && caller_) owner = caller_->window();
  if (owner && owner != this && !parentWidget()) {
    winId();
    if (QWindow* handle = windowHandle()) handle->setTransientParent(owner->window()->windowHandle());
  }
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
  back->window()->activateWindow();
  back->setFocus(Qt::OtherFocusReason);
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

MessageWindow* Question(const QString& question, DefaultAnswer defaultAnswer, QWidget* parent) {
  auto* w = new MessageWindow(question, QStringLiteral("بله"), QStringLiteral("خير"), parent);
  w->setDefaultButton(defaultAnswer == DefaultAnswer::Yes ? w->BitBtn1 : w->BitBtn2);
  return w;
}

void ShowErrorBox(QWidget* parent, const QString& message) {
  // While the shared connection is lost its one window speaks for every failure.
  if (db::MainConnectionLost()) {
    qWarning("%s", qPrintable(message));
    return;
  }
  ++g_errorBoxes;
  if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
    qWarning("%s", qPrintable(message));
    return;
  }
  QMessageBox box(QMessageBox::Critical, QStringLiteral("خطا"), message, QMessageBox::NoButton, parent);
  box.setLayoutDirection(Qt::RightToLeft);
  box.addButton(QString::fromUtf8(kErrorBoxButton), QMessageBox::AcceptRole);
  box.exec();
}

bool Guarded(QWidget* parent, const std::function<void()>& work) {
  try {
    work();
    return true;
  } catch (const db::RowRefused& e) {
    ShowMessage(parent, e.message());
  } catch (const db::ConnectionLost& e) {
    // The driver's words went to the log when the loss was found.  The lost connection's
    // one window (or, for a connection of the screen's own, one Persian box) tells the user.
    ShowErrorBox(parent, e.message());
  } catch (const db::DbError& e) {
    ShowErrorBox(parent, e.message());
  } catch (const std::exception& e) {
    // A Persian message is for the counter; an English one was written for the log.
    const QString text = QString::fromUtf8(e.what());
    const bool persian = std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x0600 && c.unicode() <= 0x06FF; });
    if (!persian) qWarning("%s", e.what());
    ShowErrorBox(parent, persian ? text : QString::fromUtf8(kUnexpectedFailure));
  }
  return false;
}

}  // namespace common
