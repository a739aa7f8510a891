// The main window's entries to the administration, backup, phone book and cashier's
// invoice screens, and its web link.
#include <QDesktopServices>
#include <QEvent>
#include <QMouseEvent>
#include <QUrl>

#include "app/tform1.h"
#include "common/message_window.h"
#include "db/connection.h"

namespace {
// Opens the address on a click of the link.
class LinkClick : public QObject {
 public:
  LinkClick(QLabel* link, QString address) : QObject(link), link_(link), address_(std::move(address)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == link_ && event->type() == QEvent::MouseButtonRelease && link_->isEnabled() &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
      QDesktopServices::openUrl(QUrl::fromUserInput(address_));
    return QObject::eventFilter(watched, event);
  }

 private:
  QLabel* link_;
  QString address_;
};
}  // namespace

void TForm1::wireWebLink(const QString& address) {
  const QString a = address.trimmed();
  Label26->setEnabled(!a.isEmpty());
  if (a.isEmpty()) return;
  Label26->setCursor(Qt::PointingHandCursor);
  Label26->setToolTip(a);
  Label26->installEventFilter(new LinkClick(Label26, a));
}

QString TForm1::operatorFullName() const { return DBEdit1->text() + QLatin1Char(' ') + DBEdit2->text(); }
