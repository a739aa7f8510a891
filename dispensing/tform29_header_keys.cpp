// The header's moves by the arrow keys and Esc, the re-run of the sale type's rules, its
// confirmation variants, the physician's pick from the name search, the prescription
// images and the buttons that open the insurers' screens.
#include <QApplication>
#include <QButtonGroup>
#include <QKeyEvent>
#include <QRadioButton>
#include <QSet>
#include <QVBoxLayout>

#include "common/core/session.h"
#include "common/message_window.h"
#include "common/screen_conventions.h"
#include "dispensing/header/core/header_texts.h"
#include "dispensing/header/core/physicians.h"
#include "dispensing/header/core/registration.h"
#include "dispensing/header/core/sale_type_rules.h"
#include "dispensing/tform29.h"
#include "dispensing/tform29_controls.h"

using namespace dispensing::header;

namespace {
using namespace tform29controls;

// Key, focus and mouse events of the header's fields that the header's own handlers
// leave alone.
class HeaderKeyMoves : public QObject {
 public:
  explicit HeaderKeyMoves(TForm29* form) : QObject(form->fieldHandlers()), f_(form) {}

  void watch(QObject* w) { w->installEventFilter(this); }
  // A field that stores digits: its Persian or Arabic-Indic digits, typed or pasted,
  // become Latin ones (the common field rule).
  void watchNumber(QWidget* w) {
    watch(w);
    numberFields_.insert(w);
    common::TakeLatinDigits(w);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::KeyPress:
        return keyPress(watched, static_cast<QKeyEvent*>(event));
      case QEvent::KeyRelease:
        // Releasing the up arrow in the serial number goes back to the first name.
        if (watched == f_->MaskEdit18 && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Up) {
          f_->Edit9->setFocus();
          return true;
        }
        return false;
      case QEvent::MouseButtonDblClick:
        if (watched == f_->Edit47) f_->Edit47DblClick();
        else if (watched == f_->DBGrid10->viewport()) f_->DBGrid10Pick();
        return false;
      case QEvent::FocusIn:
        if (watched == f_->MaskEdit21) f_->MaskEdit21Enter();
        return false;
      case QEvent::FocusOut:
        if (watched == f_->DBGrid10) f_->DBGrid10Exit();
        return false;
      case QEvent::Show:
        if (watched == f_) f_->showImagePanelForDigitalPrescriptions();
        return false;
      default:
        return false;
    }
  }

 private:
  bool keyPress(QObject* watched, QKeyEvent* k) {
    // A Persian keyboard types its own digits (and an Arabic one the Arabic-Indic ones):
    // the field's text takes them Latin (the common rule); the key handlers of the
    // quick codes read the key itself, so the key is typed again as the ASCII digit.
    if (numberFields_.contains(watched) && k->text().size() == 1) {
      const char16_t u = k->text().front().unicode();
      const int digit = u >= 0x06F0 && u <= 0x06F9 ? u - 0x06F0 : u >= 0x0660 && u <= 0x0669 ? u - 0x0660 : -1;
      if (digit >= 0) {
        QKeyEvent ascii(QEvent::KeyPress, Qt::Key_0 + digit, k->modifiers(), QString(QChar(u'0' + digit)));
        QApplication::sendEvent(watched, &ascii);
        return true;
      }
    }
    if (watched == f_->MaskEdit19 && (k->key() == Qt::Key_Right || k->key() == Qt::Key_Escape)) {
      f_->MaskEdit18->setFocus();
      return true;
    }
    if (watched == f_->DBGrid10) {
      // Any key takes the current physician, as a double click does; the arrows and the
      // page keys move in the list first.
      switch (k->key()) {
        case Qt::Key_Up: case Qt::Key_Down: case Qt::Key_PageUp: case Qt::Key_PageDown:
        case Qt::Key_Home: case Qt::Key_End: case Qt::Key_Tab: case Qt::Key_Backtab:
        case Qt::Key_Shift: case Qt::Key_Control: case Qt::Key_Alt:
          return false;
        default:
          f_->DBGrid10Pick();
          return true;
      }
    }
    if (watched == f_->Edit216 && k->key() == Qt::Key_Down && !f_->DBGrid10->isHidden()) {
      f_->DBGrid10->setFocus();  // into the list, to take another match
      return true;
    }
    if (auto* part = qobject_cast<QComboBox*>(watched)) return f_->datePartArrow(part, k->key());
    return false;
  }

  TForm29* f_;
  QSet<QObject*> numberFields_;
};

}  // namespace

void TForm29::buildHeaderKeys() {
  // The prescription images: a toggle on the buttons row and the panel with three pictures.
  Button115 = button(Panel5, "Button115", QStringLiteral("NOS"));
  Button115->hide();
  Panel62 = panel(this, "Panel62", true);
  Panel62->setAutoFillBackground(true);
  auto* v = new QVBoxLayout(Panel62);
  auto* choices = new QHBoxLayout;
  auto* group = new QButtonGroup(Panel62);
  const struct {
    QRadioButton** radio;
    const char* name;
    const char* caption;
    QLabel** image;
    const char* imageName;
  } images[] = {{&RadioButton15, "RadioButton15", "نسخه اول", &Image2, "Image2"},
                {&RadioButton16, "RadioButton16", "نسخه دوم", &Image3, "Image3"},
                {&RadioButton17, "RadioButton17", "نسخه سوم", &Image4, "Image4"}};
  for (const auto& i : images) {
    *i.radio = new QRadioButton(QString::fromUtf8(i.caption), Panel62);
    (*i.radio)->setObjectName(QLatin1String(i.name));
    group->addButton(*i.radio);
    choices->addWidget(*i.radio);
    *i.image = new QLabel(Panel62);
    (*i.image)->setObjectName(QLatin1String(i.imageName));
    (*i.image)->setAlignment(Qt::AlignCenter);
    (*i.image)->setScaledContents(true);
  }
  v->addLayout(choices);
  for (QLabel* image : {Image2, Image3, Image4}) v->addWidget(image, 1);
  RadioButton15->setChecked(true);
  showPrescriptionImage(0);

  // The patient's names and the booklet serial take what the prescription's header holds;
  // the small field before the council number leaves room for the number.
  for (QLineEdit* e : {Edit9, Edit54, MaskEdit18}) e->setMaxLength(kHeaderTextLength);
  Edit241->setMaxLength(kHeaderTextLength - kMaxCouncilNumberLength);

  // The insurers' screens.
  Button116 = button(Panel5, "Button116", QStringLiteral("XML"));
  Button126 = button(Panel5, "Button126", QStringLiteral("خدمات الکترونيک"));
  buildSocialSecurityLink();
  buildHandBackPanel();
}

void TForm29::wireHeaderKeyMoves() {
  auto* moves = new HeaderKeyMoves(this);
  for (QWidget* w : {static_cast<QWidget*>(Edit214), static_cast<QWidget*>(MaskEdit18),
                     static_cast<QWidget*>(MaskEdit19), static_cast<QWidget*>(Edit48),
                     static_cast<QWidget*>(MaskEdit20), static_cast<QWidget*>(MaskEdit21),
                     static_cast<QWidget*>(ComboBox2), static_cast<QWidget*>(ComboBox3),
                     static_cast<QWidget*>(ComboBox4), static_cast<QWidget*>(ComboBox5),
                     static_cast<QWidget*>(ComboBox6), static_cast<QWidget*>(ComboBox7)})
    moves->watchNumber(w);
  for (QObject* w : {static_cast<QObject*>(Edit47), static_cast<QObject*>(DBGrid10),
                     static_cast<QObject*>(DBGrid10->viewport()), static_cast<QObject*>(Edit216), static_cast<QObject*>(this)})
    moves->watch(w);
  DBGrid10->setFocusPolicy(Qt::StrongFocus);
  Edit47->setFocusPolicy(Qt::ClickFocus);  // read-only and no tab stop; the options put the focus here
  connect(Button115, &QPushButton::clicked, this, &TForm29::Button115Click);
  const std::pair<QRadioButton*, int> radios[] = {{RadioButton15, 0}, {RadioButton16, 1}, {RadioButton17, 2}};
  for (const auto& [radio, which] : radios)
    connect(radio, &QRadioButton::toggled, this, [this, which = which](bool on) {
      if (on) showPrescriptionImage(which);
    });
  connect(Button116, &QPushButton::clicked, this, &TForm29::Button116Click);
  connect(Button126, &QPushButton::clicked, this, &TForm29::Button126Click);
  ActionList1->bindAction(int(Qt::ControlModifier) | int(Qt::Key_W), [this] {
    if (keyActs(int(Qt::ControlModifier) | int(Qt::Key_W))) common::ClickButton(Button126);
  });
  // A new prescription and the back key take the last prescription's pictures away.
  connect(Button22, &QPushButton::clicked, this, [this] {
    clearPrescriptionImages();
    showImagePanelForDigitalPrescriptions();
  });
  connect(Button2, &QPushButton::clicked, this, [this] { clearPrescriptionImages(); });
}

// ---- Sale type.

void TForm29::Edit47Exit() {
  // The options beside the header put the focus here: leaving the name runs its group's
  // rules again with the options as they are now.  The prescription's booklet stays as
  // entered: the sale type is the same, only the way through the header changed.
  if (!isActiveWindow()) return;  // another window came up: nothing was left
  if (saleTypeKeyRunning_) return;  // the field's key laid the header out already
  if (Edit47->text().isEmpty()) {
    if (!editingRegistered()) Edit214->setFocus();
    return;
  }
  const QString serial = MaskEdit18->text();
  const QString page = MaskEdit19->text();
  applyGroupRules(false);
  if (!serial.isEmpty() && MaskEdit18->text().isEmpty()) MaskEdit18->setText(serial);
  if (!page.isEmpty() && MaskEdit19->text().isEmpty()) MaskEdit19->setText(page);
}

void TForm29::Edit47DblClick() { Edit47->setText(ConfirmationVariant(Edit47->text())); }

void TForm29::namesFirstFocus() {
  if (IsNamesFirstPharmacy(common::Session().pharmacyName) && IsNamesFirstSaleType(Edit47->text()))
    Edit9->setFocus();
}

// ---- Dates.

bool TForm29::datePartArrow(QComboBox* part, int key) {
  if (key != Qt::Key_Left && key != Qt::Key_Right) return false;
  const bool left = key == Qt::Key_Left;
  QWidget* to = nullptr;
  if (part == ComboBox2) to = left ? ComboBox5 : nullptr;
  else if (part == ComboBox3) to = left ? ComboBox2 : nullptr;
  else if (part == ComboBox4) to = left ? static_cast<QWidget*>(ComboBox3) : MaskEdit19;
  else if (part == ComboBox6) to = left ? ComboBox5 : nullptr;
  else if (part == ComboBox7) to = left ? ComboBox6 : ComboBox2;
  if (!to) return false;  // the arrow moves in the part's text
  to->setFocus();
  return true;
}

// ---- Physician.

void TForm29::DBGrid10Pick() {
  // The physician of the current row, whichever match it is: its own council number,
  // not the first name the search would find again.
  if (!ADOQuery16->isOpen() || ADOQuery16->recNo() < 0) return;
  const QString number = ADOQuery16->text(QStringLiteral("CODNEZ"));
  const QString name = ADOQuery16->text(QStringLiteral("NAMEPE"));
  {
    const QSignalBlocker block(Edit216);
    Edit216->setText(name);
  }
  Panel14->hide();
  DBGrid10->hide();
  MaskEdit20->setText(number);
  MaskEdit20->setFocus();
}

void TForm29::DBGrid10Exit() {
  // Leaving the list without a pick: the search shows the current row's physician and
  // waits in its field.
  if (DBGrid10->isHidden() || Panel14->isHidden() || !isActiveWindow()) return;
  if (!ADOQuery16->isOpen() || ADOQuery16->recNo() < 0) return;
  const QString number = ADOQuery16->text(QStringLiteral("CODNEZ"));
  {
    const QSignalBlocker block(Edit216);
    Edit216->setText(ADOQuery16->text(QStringLiteral("NAMEPE")));
  }
  MaskEdit20->setText(number);
  Edit216->setFocus();
}

void TForm29::MaskEdit21Enter() {
  // The goods wait until the physician is settled.
  for (QWidget* p : {static_cast<QWidget*>(Panel1), static_cast<QWidget*>(Panel3), static_cast<QWidget*>(Panel4)})
    p->setEnabled(false);
}

// ---- Prescription images.

bool TForm29::digitalPrescriptionsOn() const {
  QWidget* main = common::MainWindow();
  if (!main) return false;
  auto* b = main->findChild<QWidget*>(QStringLiteral("Button21"));
  return b && b->isVisibleTo(main);
}

void TForm29::showImagePanelForDigitalPrescriptions() {
  const bool on = digitalPrescriptionsOn();
  Button115->setVisible(on);
  Panel62->setVisible(on);
  placeOverlays();
}

void TForm29::clearPrescriptionImages() {
  if (!digitalPrescriptionsOn()) return;
  for (QLabel* image : {Image2, Image3, Image4}) image->clear();
}

void TForm29::Button115Click() {
  Panel62->setVisible(Panel62->isHidden());
  placeOverlays();
}

void TForm29::showPrescriptionImage(int which) {
  QLabel* const images[] = {Image2, Image3, Image4};
  for (int i = 0; i < 3; ++i) images[i]->setVisible(i == which);
}

// ---- The insurers' screens.

void TForm29::Button116Click() {
  // The claims XML window, when the program has it; the screen waits while it is open.
  QWidget* xml = PeerWindow("Form115");
  if (!xml) return;
  setEnabled(false);
  xml->show();
  xml->raise();
}

void TForm29::Button126Click() {
  // The health insurer's screen, when the program has it.
  QWidget* insurer = PeerWindow("Form131");
  if (!insurer) return;
  insurer->update();
  insurer->show();
  insurer->raise();
  insurer->activateWindow();
}
