// Aids of the prescription on the dispensing screen:
//   - the tracking code and share panel Panel75, opened from the row number Edit245: the
//     prescription's tracking code, kept for every line of it, and the hand correction of
//     the current line; its hidden recomputations of the totals;
//   - the follow-up marks of the current goods item (Panel51, "پيرو");
//   - the patient's birth date with the age, registering the patient in the customer
//     club, and the club's window (Ctrl+A);
//   - the covered count beside the count: Enter splits the line at it;
//   - the keys and colours of the approved price typed on the line.
// The rules are in dispensing/core and dispensing/header/core; nothing here keeps rule
// state between two actions but the prescription's tracking code.
#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "common/core/session.h"
#include "common/core/shamsi_date.h"
#include "common/core/typed_text.h"
#include "common/input_mask.h"
#include "common/message_window.h"
#include "common/screen_conventions.h"
#include "dispensing/core/claimed_lines.h"
#include "dispensing/core/line_ceilings.h"
#include "dispensing/core/line_correction.h"
#include "dispensing/core/line_checks.h"
#include "dispensing/core/line_store.h"
#include "dispensing/core/rule_values.h"
#include "dispensing/core/tracking_code.h"
#include "dispensing/header/core/customers.h"
#include "dispensing/header/core/header_texts.h"
#include "dispensing/tform138.h"
#include "db/connection.h"
#include "dispensing/tform29.h"
#include "dispensing/tform29_controls.h"
#include "dispensing/tform29_header_events.h"

using namespace tform29controls;

namespace {

const QColor kBirthIdle(228, 241, 224);
const QColor kBirthRegistered(0, 255, 128);

void baseColour(QLineEdit* e, const QColor& c) {
  QPalette p = e->palette();
  p.setColor(QPalette::Base, c);
  e->setPalette(p);
}

// A double click on a watched control.
class DoubleClicks : public QObject {
 public:
  DoubleClicks(QObject* parent, std::function<void()> action) : QObject(parent), action_(std::move(action)) {}
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::MouseButtonDblClick) action_();
    return false;
  }

 private:
  std::function<void()> action_;
};

QLabel* label(QWidget* parent, const QString& text) { return new QLabel(text, parent); }

// Keys the numeric fields let through: the digits (of any keyboard), the blank, control codes (backspace,
// Enter, Esc, Shift, Ctrl, Alt) and, for counts, the full stop.
bool DigitKeyAccepted(const QKeyEvent* k, bool point) {
  const QString t = k->text();
  if (t.isEmpty()) return true;
  const QChar c = t.at(0);
  return c.unicode() < 32 || common::IsTypedDigit(c) || c == u' ' || (point && c == u'.');
}

}  // namespace

void TForm29::buildAids() {
  auto* events = new HeaderEvents(fieldHandlers());
  events->setObjectName(QStringLiteral("aidEvents"));

  // ---- The tracking code and share panel.
  Panel75 = panel(this, "Panel75", true);
  Panel75->setAutoFillBackground(true);
  Panel77 = panel(Panel75, "Panel77");
  Panel77->setStyleSheet(QStringLiteral("QFrame#Panel77 { background: rgb(0, 128, 128); }"));
  Edit385 = field(Panel77, "Edit385");
  QFont code = Edit385->font();
  code.setBold(true);
  Edit385->setFont(code);
  Button159 = button(Panel77, "Button159", QStringLiteral("Enter ثبت"));
  Button160 = button(Panel77, "Button160", QStringLiteral("انصراف"));
  {
    auto* h = new QHBoxLayout(Panel77);
    h->addWidget(label(Panel77, QStringLiteral("کد رهگيري")));
    h->addWidget(Edit385, 1);
    h->addWidget(Button159);
    h->addWidget(Button160);
  }
  Panel76 = panel(Panel75, "Panel76");
  Edit386 = field(Panel76, "Edit386");
  Edit389 = field(Panel76, "Edit389");
  Edit387 = field(Panel76, "Edit387");
  Edit400 = field(Panel76, "Edit400");
  Edit400->setText(QStringLiteral("0"));
  Edit394 = field(Panel76, "Edit394");
  Edit394->setLayoutDirection(Qt::RightToLeft);
  Button163 = button(Panel76, "Button163", QStringLiteral("ثبت"));
  Edit399 = field(Panel76, "Edit399", false, true);
  Edit391 = field(Panel76, "Edit391", false, true);
  Edit393 = field(Panel76, "Edit393", false, true);
  Edit388 = field(Panel76, "Edit388", false, true);
  Edit392 = field(Panel76, "Edit392", false, true);
  for (QLineEdit* e : {Edit391, Edit393, Edit388, Edit392}) e->setText(QStringLiteral("0"));
  Button165 = button(Panel76, "Button165", QStringLiteral("جمع"));
  Button166 = button(Panel76, "Button166", QStringLiteral("محاسبه مجدد"));
  Button168 = button(Panel76, "Button168", QStringLiteral("محاسبه مجدد حق فني"));
  Edit396 = field(Panel75, "Edit396", false, true);
  Edit396->setText(QStringLiteral("0"));
  Edit398 = field(Panel75, "Edit398", false, true);
  Edit397 = field(Panel75, "Edit397", false, true);
  Edit395 = field(Panel75, "Edit395", false, true);
  Button164 = button(Panel75, "Button164", QStringLiteral("ثبت"));
  Button167 = button(Panel75, "Button167", QStringLiteral("حق فني"));
  // The hidden work fields and commands: no key and no click reaches them.
  for (QWidget* w : {static_cast<QWidget*>(Button165), static_cast<QWidget*>(Button166),
                     static_cast<QWidget*>(Button168), static_cast<QWidget*>(Button164), static_cast<QWidget*>(Button167)})
    w->hide();
  {
    auto* g = new QGridLayout(Panel76);
    g->addWidget(label(Panel76, QStringLiteral("جمع قيمت")), 0, 0);
    g->addWidget(Edit386, 0, 1);
    g->addWidget(label(Panel76, QStringLiteral("پرداختي سازمان")), 0, 2);
    g->addWidget(Edit389, 0, 3);
    g->addWidget(label(Panel76, QStringLiteral("پرداختي بيمار")), 1, 0);
    g->addWidget(Edit387, 1, 1);
    g->addWidget(label(Panel76, QStringLiteral("اختلاف قيمت")), 1, 2);
    g->addWidget(Edit400, 1, 3);
    g->addWidget(label(Panel76, QStringLiteral("دستور مصرف")), 2, 0);
    g->addWidget(Edit394, 2, 1, 1, 3);
    g->addWidget(Button163, 3, 3);
    for (QLineEdit* e : {Edit386, Edit389, Edit387, Edit400}) fitTo(e, kAmountSample);
    fitTo(Edit394, QStringLiteral("روزي سه بار بعد از غذا"), true);
  }
  {
    auto* v = new QVBoxLayout(Panel75);
    v->addWidget(Panel77);
    v->addWidget(Panel76);
  }
  Label296 = new QLabel(dispensing::kNoTrackingCode, Panel1);
  Label296->setObjectName(QStringLiteral("Label296"));
  Label290 = new QLabel(Panel1);
  Label290->setObjectName(QStringLiteral("Label290"));
  Label196 = new QLabel(Panel1);
  Label196->setObjectName(QStringLiteral("Label196"));
  connect(ADOQuery24, &db::Dataset::currentChanged, this, &TForm29::DataSource25DataChange);

  events->onKey(Edit245, [this](QKeyEvent* k) {
    if (!IsEnterKey(k)) return false;
    Edit245KeyPress();
    return true;
  });
  Edit245->installEventFilter(new DoubleClicks(fieldHandlers(), [this] { Edit245KeyPress(); }));
  events->onKey(Edit385, [this](QKeyEvent* k) {
    if (!IsEnterKey(k)) return false;
    storeTrackingCode(true);
    return true;
  });
  connect(Button159, &QPushButton::clicked, this, [this] { storeTrackingCode(false); });
  connect(Button160, &QPushButton::clicked, this, &TForm29::Button160Click);
  const std::pair<QWidget*, QWidget*> order[] = {{Edit386, Edit389}, {Edit389, Edit387}, {Edit387, Edit394}};
  for (const auto& [from, to] : order) {
    QWidget* next = to;
    events->onKey(from, [next](QKeyEvent* k) {
      if (!IsEnterKey(k)) return false;
      next->setFocus();
      return true;
    });
  }
  connect(Button163, &QPushButton::clicked, this, &TForm29::Button163Click);
  connect(Button164, &QPushButton::clicked, this, &TForm29::Button164Click);
  connect(Button165, &QPushButton::clicked, this, &TForm29::Button165Click);
  connect(Button166, &QPushButton::clicked, this, &TForm29::Button166Click);
  connect(Button167, &QPushButton::clicked, this, &TForm29::Button167Click);
  connect(Button168, &QPushButton::clicked, this, &TForm29::Button168Click);

  // ---- The follow-up marks.
  Button77 = button(Panel1, "Button77", QStringLiteral("پيرو"));
  Panel51 = panel(this, "Panel51", true);
  Panel51->setAutoFillBackground(true);
  DBEdit273 = field(Panel51, "DBEdit273", true);
  DBEdit275 = field(Panel51, "DBEdit275");
  DBEdit274 = field(Panel51, "DBEdit274", true);
  DBEdit276 = field(Panel51, "DBEdit276", true, true);
  Button78 = button(Panel51, "Button78", QStringLiteral("ثبت پيرو"));
  Button81 = button(Panel51, "Button81", QStringLiteral("حذف"));
  Button79 = button(Panel51, "Button79", QStringLiteral("دوبرابر ثبت گردد"));
  Button82 = button(Panel51, "Button82", QStringLiteral("حذف"));
  Button80 = button(Panel51, "Button80", QStringLiteral("ثبت"));
  Button83 = button(Panel51, "Button83", QStringLiteral("بازگشت"));
  {
    auto* g = new QGridLayout(Panel51);
    g->addWidget(Button81, 0, 0);
    g->addWidget(Button78, 1, 0);
    g->addWidget(DBEdit273, 1, 1);
    g->addWidget(label(Panel51, QStringLiteral("كد كامپيوتر كالاي پيرو")), 0, 2);
    g->addWidget(DBEdit275, 1, 2);
    g->addWidget(Button82, 0, 3);
    g->addWidget(Button79, 1, 3);
    g->addWidget(DBEdit274, 1, 4);
    g->addWidget(Button80, 2, 0);
    g->addWidget(Button83, 2, 1);
    fitTo(DBEdit273, QStringLiteral("*"));
    fitTo(DBEdit274, QStringLiteral("$"));
    fitTo(DBEdit275, QStringLiteral("9999999"));
  }
  connect(Button77, &QPushButton::clicked, this, &TForm29::Button77Click);
  connect(Button78, &QPushButton::clicked, this, [this] { DBEdit273->setText(dispensing::kFollowUpMark); });
  connect(Button81, &QPushButton::clicked, this, [this] { DBEdit273->clear(); });
  connect(Button79, &QPushButton::clicked, this, [this] { DBEdit274->setText(dispensing::kDoubleMark); });
  connect(Button82, &QPushButton::clicked, this, [this] { DBEdit274->clear(); });
  connect(Button80, &QPushButton::clicked, this, &TForm29::Button80Click);
  connect(Button83, &QPushButton::clicked, this, &TForm29::Button83Click);
  // Leaving the panel for another control of the screen cancels like "بازگشت"; a message
  // window taking the focus does not.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
    if (Panel51->isHidden() || !old || !Panel51->isAncestorOf(old) || !now) return;
    if (now->window() == this && !Panel51->isAncestorOf(now)) Button83Click();
  });

  // ---- The birth date and the customer club.
  MaskEdit10 = field(Panel20, "MaskEdit10");
  common::ApplyEditMask(MaskEdit10, QStringLiteral("9999/99/99;1; "));
  MaskEdit10->setLayoutDirection(Qt::LeftToRight);
  Label284 = new QLabel(Panel20);
  Label284->setObjectName(QStringLiteral("Label284"));
  Label284->hide();
  Button133 = button(Panel20, "Button133", QStringLiteral("Ctrl+A باشگاه مشتريان"));
  events->onKey(MaskEdit10, [this](QKeyEvent* k) { return MaskEdit10KeyPress(k); });
  events->onEnter(MaskEdit10, [this] { baseColour(MaskEdit10, kBirthIdle); });
  connect(Button133, &QPushButton::clicked, this, &TForm29::Button133Click);
  ActionList1->bindAction(int(Qt::ControlModifier) | int(Qt::Key_A), [this] {
    if (!keyActs(int(Qt::ControlModifier) | int(Qt::Key_A))) return;
    if (Button133->isVisible() && Button133->isEnabled()) Button133Click();
  });

  // ---- The covered count and the typed approved price.
  Edit218->setFocusPolicy(Qt::ClickFocus);
  events->onKey(Edit218, [this](QKeyEvent* k) { return Edit218KeyPress(k); });
  events->onKey(DBEdit64, [this](QKeyEvent* k) { return DBEdit64KeyPress(k); });
}

void TForm29::placeAids() {
  if (!Panel75 || !Panel51) return;
  if (!Panel75->isHidden()) {
    const QSize s = Panel75->sizeHint().expandedTo(Panel75->minimumSizeHint()).boundedTo(size());
    Panel75->setGeometry(QRect(QPoint((width() - s.width()) / 2, 0), s));
    Panel75->raise();
  }
  if (!Panel51->isHidden()) {
    const QSize s = Panel51->sizeHint().expandedTo(Panel51->minimumSizeHint()).boundedTo(size());
    const int top = Panel1->mapTo(this, QPoint(0, Panel1->height())).y();
    const int x = layoutDirection() == Qt::RightToLeft ? width() - s.width() : 0;
    Panel51->setGeometry(QRect(QPoint(x, std::min(top, height() - s.height())), s));
    Panel51->raise();
  }
}

void TForm29::resetAids() {
  TrackingCode.clear();
  Label296->setText(dispensing::kNoTrackingCode);
  Label290->clear();
  Label196->clear();
  Label284->clear();
  Label284->hide();
  MaskEdit10->clear();
  MaskEdit10->setPalette(QPalette());
  Edit385->clear();
  Panel75->hide();
  if (!Panel51->isHidden()) Button83Click();
}

// ---- Line details.

void TForm29::DataSource25DataChange() {
  if (!ADOQuery24->isOpen() || ADOQuery24->recNo() < 0 || ADOQuery24->recordCount() < 2) return;
  if (!Button3->isVisible() && !Button12->isVisible()) return;
  // The selected line's own form and code; its goods item's generic code.
  QString generic;
  common::Guarded(this, [&] {
    generic = conn_->scalar(QStringLiteral("SELECT \"COD5\" FROM \"D\" WHERE \"COD1\" = ?"),
                            {ADOQuery24->value(QStringLiteral("COD1"))})
                  .toString();
  });
  Label290->setText(generic);
  Label196->setText(ADOQuery24->text(QStringLiteral("FORM1")));
  Label296->setText(ADOQuery24->text(QStringLiteral("DOZ1")));
}

// ---- Tracking code.

void TForm29::Edit245KeyPress() {
  Panel75->show();
  placeAids();
  Edit385->setFocus();
}

void TForm29::storeTrackingCode(bool hide) {
  const QString code = dispensing::TrackingCodeText(Edit385->text());
  switch (dispensing::CheckTrackingCode(code)) {
    case dispensing::TrackingCodeCheck::kEmpty:
      return;
    case dispensing::TrackingCodeCheck::kTooLong:
      common::ShowMessage(this, dispensing::kTrackingCodeTooLongMessage);
      return;
    case dispensing::TrackingCodeCheck::kOk:
      break;
  }
  // The code belongs to the prescription: the lines there are get it now, the lines
  // added later get it when they are added.  An insurer's prescription handed back keeps
  // its own code: another is refused, and the keyboard stays in the code field.
  dispensing::StoredTrackingCode stored;
  if (!common::Guarded(this, [&] { stored = dispensing::StoreTrackingCode(*conn_, common::Session().userId, code); }))
    return;
  if (!stored.refusal.isEmpty()) {
    common::ShowMessage(this, stored.refusal);
    return;
  }
  TrackingCode = code;
  Edit385->clear();
  Label296->setText(code);
  reopenLines();
  ADOQuery24->last();
  if (hide) {
    Panel75->hide();
    searchFocus();
  }
}

void TForm29::Button160Click() {
  Edit385->clear();
  Panel75->hide();
  searchFocus();
}

// ---- Hand correction of the current line.

void TForm29::Button163Click() {
  const auto parsed = dispensing::ParseLineCorrection(
      {Edit386->text(), Edit389->text(), Edit387->text(), Edit400->text(), Edit394->text()});
  if (const QString* message = std::get_if<QString>(&parsed)) {
    common::ShowMessage(this, *message);
    return;
  }
  if (!ADOQuery24->isOpen() || ADOQuery24->recNo() < 0) {
    common::ShowMessage(this, dispensing::kNoLineToCorrectMessage);
    return;
  }
  const int row = ADOQuery24->recNo();
  const qint64 rid = ADOQuery24->value(QStringLiteral("RID")).toLongLong();
  dispensing::LineCorrectionStatus status = dispensing::LineCorrectionStatus::kNoLine;
  common::Rials confirmedShare = 0;
  QString beyond;  // the correction's refusal of a count beyond its confirmed item
  if (!common::Guarded(this, [&] {
        const auto correct = [&] {
          status = dispensing::CorrectLine(*conn_, common::Session().userId, rid,
                                           std::get<dispensing::LineCorrection>(parsed), &confirmedShare,
                                           editingRegistered() ? editNumber_ : 0);
          const bool made = status == dispensing::LineCorrectionStatus::kCorrected;
          return dispensing::CorrectionChange{made, made ? rid : 0};
        };
        // In a correction of a claimed sale the lines are priced at once, as its F1 prices them.
        if (editingRegistered())
          beyond = dispensing::ChangeClaimedCorrection(*conn_, common::Session().userId, editNumber_, Edit47->text(),
                                                       correct);
        else correct();
      }))
    return;
  if (!beyond.isEmpty()) {
    common::ShowMessage(this, beyond);
    return;
  }
  switch (status) {
    case dispensing::LineCorrectionStatus::kConfirmedShare:
      common::ShowMessage(this, dispensing::kConfirmedShareKeptMessage.arg(common::FormatRials(confirmedShare)));
      return;
    case dispensing::LineCorrectionStatus::kNotInsurersLine:
      common::ShowMessage(this, dispensing::kShareOnLineNotPricedMessage);
      return;
    case dispensing::LineCorrectionStatus::kNoLine:
      reopenLines();
      common::ShowMessage(this, dispensing::kNoLineToCorrectMessage);
      return;
    case dispensing::LineCorrectionStatus::kBadCount:
      common::ShowMessage(this, dispensing::kLineCountNotPositiveMessage);
      return;
    case dispensing::LineCorrectionStatus::kTooLarge:
      common::ShowMessage(this, dispensing::kUnitPriceTooLargeMessage);
      return;
    case dispensing::LineCorrectionStatus::kCorrected:
      break;
  }
  // The totals follow the corrected line at once, so that F1 registers what the strip shows.
  recomputeTotals();
  ADOQuery24->moveTo(row);
}

// ---- The hidden recomputations.

void TForm29::Button165Click() {
  QStringList parts;
  for (QLineEdit* e : {Edit388, Edit399, Edit391, Edit392, Edit393}) {
    if (e->text().trimmed().isEmpty()) e->setText(QStringLiteral("0"));
    parts << e->text();
  }
  const auto sum = dispensing::SumOrganisationParts(parts);
  if (const QString* message = std::get_if<QString>(&sum)) {
    common::ShowMessage(this, *message);
    return;
  }
  Edit389->setText(QString::number(std::get<common::Rials>(sum)));
}

void TForm29::Button166Click() {
  // A deletion's sequence without the deletion: the totals, the lines numbered 1 to n,
  // the line entry emptied and the deletion mode left.
  Panel68->hide();
  common::Guarded(this, [this] { dispensing::RenumberLines(*conn_, common::Session().userId); });
  recomputeTotals();
  for (QLineEdit* e : {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, Edit19, Edit26, Edit46, Edit57, Edit27, Edit10,
                       Edit217, Edit218, Edit307, Edit310, Edit309, Edit322, MaskEdit3})
    e->clear();
  Edit29->setText(QStringLiteral("0"));
  Edit30->setText(QStringLiteral("0"));
  ComboBox8->setCurrentIndex(0);
  ADOQuery24->last();
  setGridExpanded(false);
  Button8Click();
}

void TForm29::Button164Click() {
  if (Edit400->text().trimmed().isEmpty()) Edit400->setText(QStringLiteral("0"));
  if (Edit396->text().trimmed().isEmpty()) Edit396->setText(QStringLiteral("0"));
  Button166Click();
  if (!ShownTotals) return;
  const auto over = dispensing::header::OverrideTotals(*ShownTotals, Edit396->text(), Edit398->text());
  if (const QString* message = std::get_if<QString>(&over)) {
    common::ShowMessage(this, *message);
    return;
  }
  ShownTotals = std::get<dispensing::header::Totals>(over);
  showTotals();
  Button167Click();
}

void TForm29::Button167Click() {
  if (Edit396->text().trimmed().isEmpty()) Edit396->setText(QStringLiteral("0"));
  const common::Parsed<common::Rials> fee = common::ParseRials(Edit396->text().trimmed());
  if (!fee || *fee < 0) {
    common::ShowMessage(this, dispensing::header::kBadOverrideAmountMessage.arg(common::QuotedInput(Edit396->text().trimmed())));
    return;
  }
  MaskEdit12->setText(dispensing::header::AmountFieldText(*fee));
}

void TForm29::Button168Click() {
  // The totals once more, with the customer return priced from the over-the-counter
  // columns and an item-count fee kept for the organisation; the line numbers, the lines
  // grid and the modes stay as they are.
  const QString largest = Edit20->text();
  bool ok = false;
  dispensing::header::TotalsInput in = totalsInput(&ok);
  Edit20->setText(largest);
  if (!ok) return;
  in.returnTakesOtcColumns = true;
  in.organisationKeepsItemCountFee = true;
  const dispensing::header::TotalsResult r = dispensing::header::ComputeTotals(in);
  if (!r.ok()) {
    ShownTotals.reset();
    ShownPayable.reset();
    common::ShowMessage(this, r.error().message);
    return;
  }
  const bool correction = CheckBox19->isChecked();
  const bool strip = Panel4->isEnabled();
  const bool grid = goodsGridExpanded();
  ShownTotals = r.totals();
  showTotals();
  CheckBox19->setChecked(correction);
  Panel4->setEnabled(strip);
  setGridExpanded(grid);
  searchFocus();
}

// ---- Follow-up marks.

void TForm29::Button77Click() {
  const bool row = ADOQuery1->isOpen() && ADOQuery1->recNo() >= 0;
  bool ok = false;
  const qint64 cod1 = DBEdit1->text().trimmed().toLongLong(&ok);
  if (!row || !ok) return;
  std::optional<dispensing::FollowUpMarks> marks;
  if (!common::Guarded(this, [&] { marks = dispensing::ReadFollowUpMarks(*conn_, cod1); }) || !marks) return;
  FollowUpMarksRead = marks;
  DBEdit276->setText(QString::number(cod1));
  DBEdit273->setText(marks->k1);
  DBEdit275->setText(marks->k);
  DBEdit274->setText(marks->k2);
  Panel51->show();
  placeAids();
  DBEdit275->setFocus();
}

void TForm29::Button80Click() {
  if (!FollowUpMarksRead) return;
  const qint64 cod1 = DBEdit276->text().toLongLong();
  dispensing::FollowUpStoreResult r;
  if (!common::Guarded(this, [&] {
        r = dispensing::StoreFollowUpMarks(*conn_, cod1, *FollowUpMarksRead,
                                           {DBEdit273->text(), DBEdit275->text(), DBEdit274->text()});
      }))
    return;
  switch (r.status) {
    case dispensing::FollowUpStoreStatus::kBadCode: {
      QPointer<QLineEdit> back = DBEdit275;
      common::ShowMessage(this, r.message, QStringLiteral("ادامه"), [back] {
        if (back && back->isVisible()) back->setFocus();
      });
      return;
    }
    case dispensing::FollowUpStoreStatus::kChangedElsewhere:
      Button83Click();
      common::ShowMessage(this, r.message);
      return;
    case dispensing::FollowUpStoreStatus::kStored:
      break;
  }
  FollowUpMarksRead.reset();
  Panel51->hide();
  // The goods row is read again by the next search, with its marks.
  ADOQuery1->close();
  searchFocus();
}

void TForm29::Button83Click() {
  FollowUpMarksRead.reset();
  for (QLineEdit* e : {DBEdit273, DBEdit275, DBEdit274, DBEdit276}) e->clear();
  Panel51->hide();
}

// ---- Birth date and the customer club.

bool TForm29::MaskEdit10KeyPress(QKeyEvent* k) {
  if (k->key() == Qt::Key_Escape) {
    MaskEdit18->setFocus();
    return true;
  }
  if (!IsEnterKey(k)) return false;
  const QString birth = BirthDateText(MaskEdit10);
  const QString today = common::ShamsiToday();
  const std::optional<dispensing::header::Age> age = dispensing::header::AgeOn(birth, today);
  if (!age) {
    // Blanks, no real day, or a day to come: no age and no registration.
    baseColour(MaskEdit10, Qt::red);
    MaskEdit10->setFocus();
    return true;
  }
  Label284->setText(dispensing::header::AgeText(*age));
  Label284->show();
  const QString serial = MaskEdit18->text().trimmed();
  if (serial.size() < 10) return true;
  dispensing::header::Customer c;
  c.subscription = serial;
  c.nationalCode = serial.left(10);
  c.birthDate = birth;
  c.givenName = Edit9->text();
  c.familyName = Edit54->text();
  dispensing::header::CustomerRegistration r;
  if (!common::Guarded(this, [&] { r = dispensing::header::RegisterPatientOnce(*conn_, c, today); })) return true;
  if (!r.message.isEmpty()) {
    common::ShowMessage(this, r.message);
    return true;
  }
  if (r.added) baseColour(MaskEdit10, kBirthRegistered);
  ComboBox4->setFocus();
  return true;
}

void TForm29::Button133Click() {
  if (!Form138) Form138 = new TForm138(conn_);
  Form138->openFor({MaskEdit18->text().trimmed(), Edit47->text(), Edit9->text(), Edit54->text(), Edit12->text(),
                    Edit8->text()});
}

// ---- The covered count.

bool TForm29::Edit218KeyPress(QKeyEvent* k) {
  const bool accepted = DigitKeyAccepted(k, true);
  if (!accepted || !IsEnterKey(k)) {
    Button31->show();
    return !accepted;
  }
  dispensing::RequestedSplit split;
  try {
    split = dispensing::SplitAtRequestedCount(
        MaskEdit3->text(), Edit218->text(), Edit47->text(),
        !DBEdit64->text().isEmpty() && !Edit19->text().isEmpty() && !DBEdit2->text().isEmpty());
  } catch (const dispensing::ConversionError&) {
    reportBadCount(Edit218);
    Button31->show();
    return true;
  }
  if (split.kind == dispensing::RequestedSplitKind::kSplit) {
    Edit219->setText(split.surplus.toString());
    MaskEdit3->setText(split.insured.toString());
  }
  if (split.kind == dispensing::RequestedSplitKind::kSplit || split.kind == dispensing::RequestedSplitKind::kAsIs) {
    Button4->setEnabled(true);
    // A non-insured goods item is added through "بيمه"; the rest of a split follows as a
    // non-insured line of its own.
    if (DBEdit52->text() == dispensing::kNonInsured) {
      insureAndAdd();
    } else {
      enterCount();
      if (leaveCount()) Button4Click();
    }
  }
  Button31->show();
  return true;
}

// ---- The approved price typed on the line.

bool TForm29::DBEdit64KeyPress(QKeyEvent* k) {
  if (IsEnterKey(k)) {
    MaskEdit3->setFocus();
    return true;
  }
  // Digits of a Persian keyboard are taken; the field turns them into plain digits.
  if (!k->text().isEmpty()) {
    const QChar c = k->text().at(0);
    if ((c >= u'\u06F0' && c <= u'\u06F9') || (c >= u'\u0660' && c <= u'\u0669')) return false;
  }
  return !DigitKeyAccepted(k, false);
}
