#include "hospital/hospital_windows.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>

#include "hospital/reports/hospital_viewers.h"
#include "hospital/sheet/tform38.h"

namespace hospital {

namespace {

class LinkClick : public QObject {
 public:
  LinkClick(QLabel* link, QWidget* mainWindow) : QObject(link), mainWindow_(mainWindow) { link->installEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::MouseButtonRelease || !static_cast<QWidget*>(watched)->isEnabled() ||
        static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
      return QObject::eventFilter(watched, event);
    if (Form38) {
      QWidget* main = mainWindow_;
      Form38->onBack = [main] {
        if (!main) return;
        main->show();
        main->raise();
        main->activateWindow();
      };
      Form38->openFromMainWindow();
    }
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

void WireHospitalLink(QLabel* link, QWidget* mainWindow) {
  link->setCursor(Qt::PointingHandCursor);
  new LinkClick(link, mainWindow);
}

}  // namespace hospital
