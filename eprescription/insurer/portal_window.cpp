/*
 * Shows the portal in a modal window, drives its pages with lists of steps, and afterwards
 * compares the owner's stored lines with what was collected for it. OpenPortalForPrescription does
 * the database work before and after the window's life; the window works from its own copies of
 * the address, login and prescription. Showing it starts a one-shot timer that begins the login,
 * and the buttons and function keys give further steps to the same PortalRun. Button, F9 and Esc
 * all leave through Button11Click, which cancels that run before the dialog closes.
 */
#include "eprescription/insurer/portal_window.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEngineView>
#include <QWindow>
#include <memory>

#include "common/message_window.h"
#include "common/screen_conventions.h"
#include "eprescription/insurer/portal_page.h"

namespace eprescription::insurer {

namespace {

QPushButton* Button(QWidget* parent, const char* name, const QString& caption) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(QLatin1String(name));
  b->setAutoDefault(true);
  return b;
}

PortalPageParts BrowserPage(QWidget* window) {
  auto* page = new WebEnginePortalPage(window);
  return {page, page->makeView(window)};
}

}  // namespace

TRegisterInSiteForm::TRegisterInSiteForm(const QString& base, const QString& user, const QString& password,
                                         const PrescriptionInfo& info, const PortalPageMaker& maker, QWidget* parent)
    : QDialog(parent), base_(base), user_(user), password_(password), info_(info) {
  setObjectName(QStringLiteral("RegisterInSiteForm"));
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setWindowTitle(QStringLiteral("سايت تامين اجتماعي"));
  setLayoutDirection(Qt::RightToLeft);
  // An empty maker selects the browser page. Whatever comes back is reparented to this window,
  // which then deletes it. The page must not be null, while a missing view is replaced by an empty
  // label so that the layout still has its second part.
  const PortalPageParts parts = maker ? maker(this) : BrowserPage(this);
  page_ = parts.page;
  page_->setParent(this);
  WebBrowser1 = parts.view ? parts.view : new QLabel(this);
  WebBrowser1->setParent(this);
  WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
  run_ = new PortalRun(page_, base, this);

  auto* h = new QHBoxLayout(this);
  h->setContentsMargins(2, 2, 2, 2);
  // Right to left: the button column first, at the right; the pages fill the rest.
  Panel2 = new QFrame(this);
  Panel2->setObjectName(QStringLiteral("Panel2"));
  Panel2->setFrameShape(QFrame::StyledPanel);
  auto* v = new QVBoxLayout(Panel2);
  Button2 = Button(Panel2, "Button2", QStringLiteral("F1   ثبت"));
  Button11 = Button(Panel2, "Button11", QStringLiteral("F9  بازگشت"));
  Button1 = Button(Panel2, "Button1", QStringLiteral("Get"));
  Entry = Button(Panel2, "Entry", QStringLiteral("ورود"));
  for (QPushButton* b : {Button2, Button11, Button1, Entry}) v->addWidget(b);
  Button1->hide();
  Entry->hide();
  v->addStretch(1);
  h->addWidget(Panel2);
  h->addWidget(WebBrowser1, 1);
  connect(Button2, &QPushButton::clicked, this, &TRegisterInSiteForm::Button2Click);
  connect(Button11, &QPushButton::clicked, this, &TRegisterInSiteForm::Button11Click);
  connect(Button1, &QPushButton::clicked, this, &TRegisterInSiteForm::Button1Click);
  connect(Entry, &QPushButton::clicked, this, &TRegisterInSiteForm::EntryClick);

  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  Timer1->setSingleShot(true);
  // Fires only once control is back in the event loop, so the login starts after the show event
  // has been handled.
  Timer1->setInterval(1);
  connect(Timer1, &QTimer::timeout, this, &TRegisterInSiteForm::Button1Click);

  keys_ = new common::FunctionKeys(this);
  keys_->bindAction(Qt::Key_F1, [this] {
    if (isVisible()) Button2Click();
  });
  keys_->bindAction(Qt::Key_F9, [this] {
    if (isVisible()) Button11Click();
  });

  common::ApplyFormStyle(this);
  common::ScaleFormToScreen(this);
  setWindowState(windowState() | Qt::WindowMaximized);
}

void TRegisterInSiteForm::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Once cancelled, showing the window again must not start the login.
  if (!cancelled_) Timer1->start();
}

bool TRegisterInSiteForm::event(QEvent* e) {
  const bool done = QDialog::event(e);
  // The browser's view makes the window's native window anew when it first shows a page,
  // and the new one is not maximised: asked for again.
  if (e->type() == QEvent::WinIdChange && isVisible())
    QTimer::singleShot(0, this, [this] {
      // The zero delay lets the current event finish first, and the call is dropped if the dialog
      // is destroyed before then.
      if (QWindow* w = windowHandle()) w->setWindowStates(Qt::WindowMaximized);
    });
  return done;
}

void TRegisterInSiteForm::Button1Click() {
  // A press of "Get" before the timer fires would otherwise start the login a second time.
  Timer1->stop();
  run_->start(LoginSteps(base_, user_, password_));
}

void TRegisterInSiteForm::EntryClick() { run_->start(EntrySteps()); }

void TRegisterInSiteForm::Button2Click() {
  // One filling at a time: a second F1 while the portal is being filled does nothing.
  run_->start(FillSteps(info_));
}

void TRegisterInSiteForm::Button11Click() {
  cancelled_ = true;
  Timer1->stop();
  run_->cancel();
  // The base version is named because this class's own reject() calls Button11Click, and the two
  // would call each other without end.
  QDialog::reject();
}

void TRegisterInSiteForm::reject() { Button11Click(); }

PortalOutcome OpenPortalForPrescription(QWidget* caller, db::Connection& conn, const PortalOpening& opening,
                                        const PortalPageMaker& maker) {
  PortalOutcome out;
  const QString refusal = PortalRefusal(opening);
  if (!refusal.isEmpty()) {
    common::ShowMessage(caller, refusal);
    return out;
  }
  QString base;
  PrescriptionInfo info;
  // Both reads share one guard: if either fails, the window does not open with half of its data.
  if (!common::Guarded(caller, [&] {
        base = ReadPortalAddress(conn);
        info = CollectPrescriptionInfo(conn, opening);
      }))
    return out;
  if (base.isEmpty()) {
    common::ShowMessage(caller, kNoPortalAddress);
    return out;
  }
  {
    // Deleted at the end of this block, so the page and its run are gone before the comparison.
    // Left to its parent alone, the window would live as long as caller.
    const std::unique_ptr<TRegisterInSiteForm> window(
        new TRegisterInSiteForm(base, opening.user, opening.password, info, maker, caller));
    window->setWindowModality(Qt::ApplicationModal);
    out.opened = true;
    window->exec();
  }
  // Runs however the window was closed, even with nothing filled, and uses the info collected
  // before it opened. If the comparison fails, opened stays true and compared is false.
  out.compared = common::Guarded(caller, [&] { out.marks = ComparePortalResult(conn, opening.owner, info); });
  return out;
}

}  // namespace eprescription::insurer
