/*
 * Creates and destroys the report, label and price windows, which live in global pointers, and
 * opens two of them on request. A null pointer means the window does not exist: creation fills
 * only those, and the opening functions then do nothing.
 */
#include "goods/goods_report_windows.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>

#include "goods/stock_card_panel.h"
#include "goods/tform126.h"
#include "goods/tform130.h"
#include "goods/tform2.h"
#include "goods/tform95.h"
#include "goods/tform96.h"

namespace {

// A click on a link label.
class LinkClick : public QObject {
 public:
  // The label becomes the parent, so the filter is deleted with it and needs no other owner.
  LinkClick(QLabel* link, std::function<void()> action) : QObject(link), action_(std::move(action)) {
    link->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // A disabled label does not run the action. A handled release goes no further.
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QWidget*>(watched)->isEnabled()) {
      action_();
      return true;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void()> action_;
};

}  // namespace

void CreateGoodsReportWindows(TForm2* goodsScreen, db::Connection* conn, QWidget* parent) {
  AttachGoodsReports(goodsScreen);
  TForm96::openSheetWindow = [](TForm2* form) { OpenLabelSheet(form); };
  if (!Form96) Form96 = new TForm96(goodsScreen, parent);
  if (!Form95) Form95 = new TForm95(goodsScreen, parent);
  if (!Form126) Form126 = new TForm126(conn, parent);
  if (!Form130) Form130 = new TForm130(conn, parent);
}

void DestroyGoodsReportWindows() {
  for (QWidget* w : {static_cast<QWidget*>(Form95), static_cast<QWidget*>(Form96), static_cast<QWidget*>(Form126),
                     static_cast<QWidget*>(Form130)})
    delete w;
  // Cleared so that a later creation builds the windows anew.
  Form95 = nullptr;
  Form96 = nullptr;
  Form126 = nullptr;
  Form130 = nullptr;
}

void OpenCalculations(const QString& today) {
  if (Form126) Form126->open(today);
}

void WirePriceUpdateLink(QLabel* link, QWidget* mainWindow) {
  link->setEnabled(true);
  link->setCursor(Qt::PointingHandCursor);
  new LinkClick(link, [mainWindow] {
    if (!Form130) return;
    Form130->opener = mainWindow;
    mainWindow->setEnabled(false);
    Form130->adjustSize();
    // The size must be settled first, as half of it is subtracted: with the main window centred at
    // (800, 450), a 400 by 300 form has its centre at (199, 149) and moves to (601, 301).
    Form130->move(mainWindow->geometry().center() - Form130->rect().center());
    Form130->show();
    Form130->raise();
    Form130->activateWindow();
  });
}
