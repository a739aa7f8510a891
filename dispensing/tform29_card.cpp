#include "common/message_window.h"
#include "common/screen_conventions.h"
#include "dispensing/tform29.h"
#include <QEvent>

namespace {

class FocusInHook : public QObject {
 public:
  FocusInHook(QObject* parent, std::function<void()> action) : QObject(parent), action_(std::move(action)) {}

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::FocusIn) action_();
    return false;
  }

 private:
  std::function<void()> action_;
};

}  // namespace

// The card payment of the prescription on the screen: the payable goes to the
// card-payment dialog; on success the prescription gets the card payment kind ("N", the
// till's non-cash), which its registration writes; one already registered is booked at
// the till by the dialog.
void TForm29::buildCardHandOff() {
  Button141 = new QPushButton(QStringLiteral("Shift+F1 ارسال به پوز"), Panel5);
  Button141->setObjectName(QStringLiteral("Button141"));
  Button138 = new QPushButton(QStringLiteral("set pos"), Panel5);
  Button138->setObjectName(QStringLiteral("Button138"));
  // Reached by their key; the buttons row has no room for them.
  Button141->hide();
  Button138->hide();
  connect(Button141, &QPushButton::clicked, this, [this] { Button141Click(); });
  connect(Button138, &QPushButton::clicked, this, [this] {
    if (openTerminalChoice) openTerminalChoice();
  });
  ActionList1->bindAction(int(Qt::ShiftModifier) | int(Qt::Key_F1), [this] { common::ClickButton(Button141); });
  // Entering the running amount leads into the free price, from the goods' sale price.
  Edit266->installEventFilter(new FocusInHook(Edit266, [this] { DBEdit266Enter(); }));
}

void TForm29::Button141Click() {
  if (!sendToCardTerminal) return;
  const QString amount = MaskEdit13->text().trimmed();
  // Nothing on the screen to pay: nothing is sent.
  if (amount.isEmpty()) return;
  CardHandOff h;
  h.amount = amount;
  if (archiveMode() == ArchiveMode::kReview || archiveMode() == ArchiveMode::kEdit) {
    h.registeredDate = Edit16->text();
    h.registeredNumber = Edit18->text();
  }
  h.paid = [this] { Edit377->setText(QStringLiteral("N")); };
  sendToCardTerminal(h);
}
