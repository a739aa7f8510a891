/*
 * Creates and destroys the hospital screen and ties a label of the main window to it. A left
 * click, caught by an event filter on the label, and the bound key both end in one function, which
 * shows the screen held in Form38 and does nothing while there is none.
 */
#include "hospital/hospital_windows.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>

#include "common/screen_conventions.h"
#include "hospital/reports/hospital_viewers.h"
#include "hospital/sheet/tform38.h"

namespace hospital {

namespace {

// Shows the hospital screen over the main window; its cancel gives the main window back.
void OpenFromMainWindow(QWidget* mainWindow) {
  if (!Form38) return;
  // The callback stays in Form38 after this call returns, so it keeps a guarded pointer: a main
  // window destroyed meanwhile reads as null and is left alone.
  const QPointer<QWidget> main = mainWindow;
  Form38->onBack = [main] {
    if (!main) return;
    main->show();
    main->raise();
    main->activateWindow();
  };
  Form38->openFromMainWindow();
}

class LinkClick : public QObject {
 public:
  // The link is the filter's QObject parent and deletes it along with itself, so WireHospitalLink
  // keeps no pointer to it.
  LinkClick(QLabel* link, QWidget* mainWindow) : QObject(link), mainWindow_(mainWindow) { link->installEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // The type is tested first, since the cast to QMouseEvent holds only for a mouse event.
    if (event->type() != QEvent::MouseButtonRelease || !static_cast<QWidget*>(watched)->isEnabled() ||
        static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
      return QObject::eventFilter(watched, event);
    OpenFromMainWindow(mainWindow_);
    return true;
  }

 private:
  QWidget* mainWindow_;
};

}  // namespace

void CreateHospitalWindows(db::Connection* conn) { new TForm38(conn); }

void DestroyHospitalWindows() {
  delete Form38;
  DestroyHospitalViewers();
}

void WireHospitalLink(QLabel* link, QWidget* mainWindow, common::FunctionKeys* keys) {
  link->setCursor(Qt::PointingHandCursor);
  new LinkClick(link, mainWindow);
  if (!keys) return;
  // The link carries its key, as the entries' captions do theirs.
  link->setText(link->text() + QStringLiteral("   Shift+F1"));
  const QPointer<QLabel> shown = link;
  const QPointer<QWidget> main = mainWindow;
  keys->bindAction(kHospitalLinkKey, [shown, main] {
    // The key does not pass through LinkClick, so the enabled state is tested here again.
    if (shown && shown->isEnabled()) OpenFromMainWindow(main);
  });
}

}  // namespace hospital
