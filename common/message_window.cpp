#include "common/message_window.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QScreen>
#include <QVBoxLayout>

#include "common/screen_conventions.h"
#include "db/db_error.h"

namespace common {
namespace {
QPointer<QWidget> g_mainWindow;
}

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
  connect(BitBtn1, &QPushButton::clicked, this, [this] { finish(first_); });
  resize(360, 120);
}

void MessageWindow::showFor(QWidget* caller) {
  caller_ = caller;
  if (caller_) caller_->setEnabled(false);
  QWidget* centre = g_mainWindow ? g_mainWindow.data() : caller_.data();
  if (centre) move(centre->geometry().center() - rect().center());
  show();
  raise();
  activateWindow();
  BitBtn1->setFocus();
}

void MessageWindow::finish(const std::function<void()>& action) {
  // The caller is enabled first, whatever the action does, so it never stays locked.
  if (caller_) caller_->setEnabled(true);
  close();
  if (action) action();
}

MessageWindow* ShowMessage(QWidget* caller, const QString& sentence, const QString& button, std::function<void()> after) {
  auto* w = new MessageWindow(sentence, button);
  w->setAttribute(Qt::WA_DeleteOnClose);
  w->onFirst(std::move(after));
  w->showFor(caller);
  return w;
}

void ShowErrorBox(QWidget* parent, const QString& message) {
  if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
    qWarning("%s", qPrintable(message));
    return;
  }
  QMessageBox box(QMessageBox::Critical, QStringLiteral("خطا"), message, QMessageBox::Ok, parent);
  box.setLayoutDirection(Qt::RightToLeft);
  box.exec();
}

bool Guarded(QWidget* parent, const std::function<void()>& work) {
  try {
    work();
    return true;
  } catch (const db::DbError& e) {
    ShowErrorBox(parent, e.message());
  } catch (const std::exception& e) {
    ShowErrorBox(parent, QString::fromUtf8(e.what()));
  }
  return false;
}

}  // namespace common
