// The dispensing screen's side of an insurer's hand-back: the prescription panel with its
// items and identity, the header's take-over of the national code, council number and
// names with the sale type, and the continuation through the serial number.  The screen
// that hands back does not press keys: the Enter handling it asks for is queued and runs
// in the field that has the focus once the current handlers have ended.
#include <QGridLayout>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QSignalBlocker>

#include "common/core/session.h"
#include "common/message_window.h"
#include "common/screen_conventions.h"
#include "dispensing/core/sale_types.h"
#include "dispensing/core/tracking_code.h"
#include "dispensing/tform29.h"
#include "dispensing/tform29_controls.h"
#include "dispensing/tform29_header_events.h"

using namespace tform29controls;

void TForm29::buildHandBackPanel() {
  Panel73 = panel(this, "Panel73", true);
  Panel73->setAutoFillBackground(true);  // it lies over the lines
  ADOQuery100 = new db::Dataset(conn_, Panel73);
  ADOQuery100->setObjectName(QStringLiteral("ADOQuery100"));
  DBGrid27 = new common::DBGrid(Panel73);
  DBGrid27->setObjectName(QStringLiteral("DBGrid27"));
  DBGrid27->setLayoutDirection(Qt::LeftToRight);
  DBGrid27->setDataSource(ADOQuery100, {{"ADRES3", QStringLiteral("5رقمي")},
                                        {"ADRES1", QStringLiteral("کامپيوتر")},
                                        {"ADRES2", QStringLiteral("نام")},
                                        {"ADRES4", QStringLiteral("تحويل")},
                                        {"ADRES9", QStringLiteral("تجويز")},
                                        {"ADRES5", QStringLiteral("بهاء")},
                                        {"ADRES8", QStringLiteral("دستور")},
                                        {"ADRES6", QStringLiteral("اپراتور")}});
  // Items not covered or not to be delivered in red.
  DBGrid27->setRowColour([](db::Dataset& d, int row) {
    const QString state = d.valueAt(row, int(d.fieldNames().indexOf(QStringLiteral("ADRES7")))).toString();
    return state == QLatin1String("1") || state == QLatin1String("2") ? QColor(255, 0, 0) : QColor(Qt::black);
  });
  DBGrid27->setStyleSheet(QStringLiteral("QTableView { background: rgb(230, 255, 255); }"));
  auto label = [this](const char* name) {
    auto* l = new QLabel(Panel73);
    l->setObjectName(QLatin1String(name));
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
  };
  Label286 = label("Label286");
  Label287 = label("Label287");
  Label288 = label("Label288");
  Label289 = label("Label289");
  Label294 = label("Label294");
  Label295 = label("Label295");
  Label298 = label("Label298");
  DBText7 = label("DBText7");
  DBText8 = label("DBText8");
  Button143 = button(Panel73, "Button143", QStringLiteral("پنهان"));
  auto* g = new QGridLayout(Panel73);
  // Room at the sides for the first caption's strokes.
  g->setContentsMargins(6, 2, 6, 2);
  // The date stands without a caption, the sequence number's caption beside it.
  const std::pair<const char*, QLabel*> captions[] = {
      {"کدملي", Label286}, {"نظام پزشکي", Label288}, {"رهگيري", Label289}, {nullptr, Label287},
      {"توالي", Label295}, {"س.سازمان", Label294},  {"نام پزشک", Label298}};
  int col = 0;
  for (const auto& [caption, l] : captions) {
    if (caption) g->addWidget(new QLabel(QString::fromUtf8(caption), Panel73), 0, col++);
    g->addWidget(l, 0, col++);
  }
  g->addWidget(Button143, 0, col);
  // The current item: its name, and the value the insurer gives beside "سهم ارز".
  g->addWidget(DBText7, 1, 0, 1, 6);
  g->addWidget(new QLabel(QStringLiteral("سهم ارز"), Panel73), 1, 6);
  g->addWidget(DBText8, 1, 7, 1, 2);
  Button144 = button(Panel73, "Button144", QStringLiteral("انتخاب"));
  Button149 = button(Panel73, "Button149", QStringLiteral("دستور"));
  Button157 = button(Panel73, "Button157", QStringLiteral("مغايرت گيري کاغذي"));
  Button146 = button(Panel73, "Button146", QStringLiteral("جابجا"));
  g->addWidget(Button144, 1, 9);
  g->addWidget(Button149, 1, 10);
  g->addWidget(Button157, 1, 11, 1, 2);
  g->addWidget(Button146, 1, 13);
  g->addWidget(DBGrid27, 2, 0, 1, col + 1);
  const auto showCurrentItem = [this] {
    const bool any = ADOQuery100->isOpen() && ADOQuery100->recNo() >= 0;
    DBText7->setText(any ? ADOQuery100->text(QStringLiteral("ADRES2")) : QString());
    DBText8->setText(any ? ADOQuery100->text(QStringLiteral("ADRES10")) : QString());
  };
  connect(ADOQuery100, &db::Dataset::currentChanged, this, showCurrentItem);
  connect(ADOQuery100, &db::Dataset::rowsReset, this, showCurrentItem);
  connect(Button143, &QPushButton::clicked, this, [this] { Panel73->hide(); });
  Button156 = button(Panel4, "Button156", QStringLiteral("آشکار"));
  Button156->hide();  // shown with a handed-back prescription
  connect(Button156, &QPushButton::clicked, this, [this] {
    Panel73->show();
    placeOverlays();
  });

  // The eligibility result.
  Panel74 = panel(this, "Panel74", true);
  RichEdit1 = new QPlainTextEdit(Panel74);
  RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
  RichEdit1->setReadOnly(true);
  Button148 = button(Panel74, "Button148", QStringLiteral("OK"));
  Button151 = button(Panel74, "Button151", QStringLiteral("توکن"));
  Button150 = button(Panel74, "Button150", QStringLiteral("جستجو در خدمات"));
  {
    auto* v = new QGridLayout(Panel74);
    v->addWidget(RichEdit1, 0, 0, 1, 3);
    v->addWidget(Button148, 1, 0);
    v->addWidget(Button150, 1, 1);
    v->addWidget(Button151, 1, 2);
  }
  connect(Button148, &QPushButton::clicked, this, &TForm29::Button148Click);
  connect(Button150, &QPushButton::clicked, this, &TForm29::Button150Click);
  connect(Button151, &QPushButton::clicked, this, [this] {
    if (fetchSocialSecurityToken) fetchSocialSecurityToken();
  });

  Edit380 = field(this, "Edit380", true, true);
  Edit381 = field(this, "Edit381", true, true);
  wirePrescriptionItems();
}

void TForm29::buildPhysicianListPanel() {
  Edit369 = field(Panel71, "Edit369", false, true);
  Edit369->setText(dispensing::kMidwifeMark);
  ADOQuery97 = new db::Dataset(conn_, Panel71);
  ADOQuery97->setObjectName(QStringLiteral("ADOQuery97"));
  DBGrid26 = new common::DBGrid(Panel71);
  DBGrid26->setObjectName(QStringLiteral("DBGrid26"));
  DBGrid26->setDataSource(ADOQuery97, {{"NOESAN", QStringLiteral("نام پزشک")},
                                       {"NBE", QStringLiteral("تخصص")},
                                       {"NOEB", QStringLiteral("نظام")},
                                       {"NOER", QStringLiteral("آدرس")},
                                       {"TAKNOS", QStringLiteral("کد")}});
  ComboBox17 = new QComboBox(Panel71);
  ComboBox17->setObjectName(QStringLiteral("ComboBox17"));
  ComboBox17->addItems({QStringLiteral("midwife"), QStringLiteral("doctor"), QStringLiteral("expert"),
                        QStringLiteral("specialty"), QStringLiteral("expert fellowship"),
                        QStringLiteral("subspecialty fellowship")});
  ComboBox17->setCurrentIndex(-1);
  Memo2 = new QPlainTextEdit(Panel71);
  Memo2->setObjectName(QStringLiteral("Memo2"));
  Memo2->setReadOnly(true);
  auto* g = new QGridLayout(Panel71);
  g->addWidget(new QLabel(QStringLiteral("ويرايش تخصص پزشک"), Panel71), 0, 0);
  g->addWidget(ComboBox17, 0, 1);
  g->addWidget(DBGrid26, 1, 0, 1, 3);
  g->addWidget(Memo2, 2, 0, 1, 3);
  g->setColumnStretch(2, 1);
  // The list first, the summary below it; either alone (the citizen's summary without a
  // list) takes the whole panel.
  for (auto [w, stretch] : {std::pair<QWidget*, int>{DBGrid26, 3}, std::pair<QWidget*, int>{Memo2, 1}}) {
    QSizePolicy p = w->sizePolicy();
    p.setVerticalPolicy(QSizePolicy::Expanding);
    p.setVerticalStretch(stretch);
    w->setSizePolicy(p);
  }
  auto* events = new HeaderEvents(Panel71);
  events->onKey(DBGrid26, [this](QKeyEvent* k) {
    if (!IsEnterKey(k)) return false;
    choosePhysician(true);
    return true;
  });
  connect(DBGrid26, &QAbstractItemView::doubleClicked, this, [this] { choosePhysician(true); });
  // Any typed key in the grade list takes the physician without the code request; the
  // arrows still move through the grades.
  events->onKey(ComboBox17, [this](QKeyEvent* k) {
    if (k->text().isEmpty() || k->key() == Qt::Key_Escape) return false;
    choosePhysician(false);
    Edit2->setFocus();
    return true;
  });
  events->onExit(ComboBox17, [this] {
    if (onPhysicianGradeLeft) onPhysicianGradeLeft(ComboBox17->currentText());
  });
}

void TForm29::showHealthInsurerPhysicians() {
  common::Guarded(this, [this] {
    ADOQuery97->setSql(QStringLiteral("SELECT \"PRIMAR\", \"NOESAN\", \"NBE\", \"NOEB\", \"NOER\", \"TAKNOS\" "
                                      "FROM \"insurer_physician\" WHERE \"OPRUID\" = :u ORDER BY \"PRIMAR\""));
    ADOQuery97->bind(QStringLiteral(":u"), common::Session().userId);
    ADOQuery97->open();
  });
  Panel74->hide();
  Panel71->show();
  DBGrid26->show();
  // The list alone: the summary of an earlier inquiry is put away.
  Memo2->clear();
  Memo2->hide();
  placeOverlays();
  Panel71->raise();
  DBGrid26->setFocus();
}

void TForm29::receiveHealthInsurerCitizen(const dispensing::HealthInsurerCitizen& c) {
  const dispensing::ValidityParts v = dispensing::SplitBookletValidity(c.bookletValidity);
  for (auto [box, text] : {std::pair{ComboBox5, v.year}, std::pair{ComboBox6, v.month}, std::pair{ComboBox7, v.day}}) {
    const QSignalBlocker block(box);  // written here: the typing handlers do not run
    box->setEditText(text);
  }
  // Through the year box, as the dispenser would pass it: the validity date is joined.
  datePartExit(ComboBox5);
  Edit9->setText(c.firstName);
  Edit54->setText(c.lastName);
  Memo2->setPlainText(c.summary);
  Panel74->hide();
  DBGrid26->hide();
  Memo2->show();
  Panel71->show();
  placeOverlays();
  Panel71->raise();
  MaskEdit18->setFocus();
}

void TForm29::choosePhysician(bool requestCode) {
  PhysicianChoice c;
  if (ADOQuery97->isOpen() && ADOQuery97->recNo() >= 0) c.contractingPartyId = ADOQuery97->text(QStringLiteral("TAKNOS"));
  c.requestCode = requestCode;
  Memo2->hide();
  DBGrid26->hide();
  Panel71->hide();
  if (onHealthInsurerPhysicianChosen) onHealthInsurerPhysicianChosen(c);
}

void TForm29::receiveHandBack(const dispensing::HandedBackPrescription& h) {
  if (h.identity) {
    Label286->setText(h.identity->nationalCode);
    Label288->setText(h.identity->councilNumber);
    Label289->setText(h.identity->requestId);
    Label298->setText(h.identity->physician);
    Label294->setText(h.identity->orgShare);
    Label295->setText(h.identity->sequenceNumber);
    if (h.identity->date) Label287->setText(*h.identity->date);
  }
  handedBackFirstName_ = h.firstName;
  handedBackLastName_ = h.lastName;
  // A code typed for the prescription the counter had before is not this one's: the
  // insurer's screen wrote its own onto the lines there are, and the lines added now take
  // it from the handed-back items.
  TrackingCode.clear();
  Label296->setText(dispensing::kNoTrackingCode);
  bool any = false;
  common::Guarded(this, [&] {
    ADOQuery100->setSql(QStringLiteral("SELECT * FROM \"PADRES\" WHERE \"OPRUID\" = :u ORDER BY \"ADRES\""));
    ADOQuery100->bind(QStringLiteral(":u"), common::Session().userId);
    ADOQuery100->open();
    any = !ADOQuery100->isEmpty();
  });
  Panel73->setVisible(any);
  Button156->setVisible(any);
  Edit381->setText(h.originLetter);
  reopenLines();
  if (ADOQuery3->isOpen()) common::Guarded(this, [this] { ADOQuery3->refresh(); });
  show();
  raise();
  activateWindow();
  placeOverlays();
  if (h.quickCode.isEmpty()) return;
  Edit214->setFocus();
  Edit214->setText(h.quickCode);
  if (h.continueThroughSerial) Edit380->setText(QStringLiteral("1"));
  queueEnter();
  if (!h.continueToPhysician) return;
  Edit214->setFocus();
  Edit214->setText(h.quickCode);
  Edit380->setText(QStringLiteral("1"));
  queueEnter();
}

void TForm29::takeOverHandedBack() {
  if (!Panel73 || Panel73->isHidden()) return;
  MaskEdit20->setText(Label288->text());
  MaskEdit18->setText(Label286->text());
  if (dispensing::IsSocialSecurityScreenSaleType(Edit47->text()) ||
      dispensing::IsHealthInsurerScreenSaleType(Edit47->text())) {
    Edit9->setText(handedBackFirstName_);
    Edit54->setText(handedBackLastName_);
  }
}

void TForm29::continueHandBackInSerial() {
  if (!Panel73 || Panel73->isHidden() || Edit380->text() != QLatin1String("1")) return;
  Edit380->setText(QStringLiteral("0"));
  queueEnter();
}

void TForm29::queueEnter() {
  QMetaObject::invokeMethod(
      this,
      [this] {
        // A message in the way takes the Enter: its answer goes on from there.
        if (!isEnabled()) return;
        QWidget* at = focusWidget();
        if (at == Edit214) {
          Edit214KeyPress(Qt::Key_Return);
          takeOverHandedBack();
        } else if (at == MaskEdit18) {
          MaskEdit18KeyPress();
        }
      },
      Qt::QueuedConnection);
}

void TForm29::clearHandBack() {
  // Nothing of it stays for the next prescription: no panel to show again, no identity or
  // origin for its lines, no Enter still to come through the serial number.
  Panel73->hide();
  Button156->hide();
  ADOQuery100->close();
  for (QLabel* l : {Label286, Label287, Label288, Label289, Label294, Label295, Label298, DBText7, DBText8}) l->clear();
  Edit380->clear();
  Edit381->clear();
  handedBackFirstName_.clear();
  handedBackLastName_.clear();
  handedBackPrice_.reset();
}

void TForm29::handedBackPrescriptionRegistered() {
  if (Panel73) Panel73->hide();
  if (onHandedBackRegistered) onHandedBackRegistered();
}

bool TForm29::MaskEdit18Escape() {
  if (dispensing::IsSocialSecurityScreenSaleType(Edit47->text())) {
    if (!startSocialSecurityEligibility) return false;
    eligibilityAskedFor_ = prescriptionsStarted_;
    startSocialSecurityEligibility(MaskEdit18->text().left(10).trimmed());
    return true;
  }
  if (!startHealthInsurerInquiry) return false;
  repaint();
  DBGrid26->hide();  // the physician list of an earlier look-up
  startHealthInsurerInquiry({MaskEdit18->text()});
  return true;
}

bool TForm29::MaskEdit20Escape() {
  if (dispensing::IsSocialSecurityScreenSaleType(Edit47->text()) || !lookUpHealthInsurerPhysicians) return false;
  lookUpHealthInsurerPhysicians(dispensing::HealthInsurerPhysicianLookup(MaskEdit18->text(), MaskEdit20->text(),
                                                                         Edit369->text(), MaskEdit22->text()));
  ComboBox17->setCurrentIndex(-1);
  if (Panel71->isVisible()) DBGrid26->setFocus();
  return true;
}

void TForm29::receiveEligibility(const dispensing::EligibilityAnswer& a) {
  // An answer to an inquiry of a prescription given up since (F9, the screen left and
  // opened again, a registration) is nobody's on the screen now: the patient in hand
  // keeps the names and birth date typed for them, and no result comes up over them.
  if (a.driven && eligibilityAskedFor_) {
    const bool forThisOne = *eligibilityAskedFor_ == prescriptionsStarted_;
    eligibilityAskedFor_.reset();
    if (!forThisOne) return;
  }
  RichEdit1->setPlainText(a.text);
  // A refused inquiry keeps the names and the birth date the dispenser has.
  if (a.birthDate) MaskEdit10->setText(*a.birthDate);
  if (a.driven && a.names) {
    Edit9->setText(a.names->first);
    Edit54->setText(a.names->second);
  }
  if (!a.driven) return;
  Panel71->hide();
  Panel74->show();
  placeOverlays();
  Button148->setFocus();
}

void TForm29::Button150Click() {
  const QString number = MaskEdit18->text();
  // The sale type of quick code 11, named by the field's own change.
  Edit214->clear();
  Edit214->setFocus();
  Edit214->setText(QStringLiteral("11"));
  for (QFrame* strip : {Panel20, Panel19, Panel18}) strip->setEnabled(true);
  Button31->show();
  Panel33->hide();
  Panel42->hide();
  // The number written again, so that its own handlers run for the new sale type.
  MaskEdit18->clear();
  MaskEdit18->setFocus();
  MaskEdit18->setText(number);
  RichEdit1->clear();
  Panel74->hide();
  repaint();
  DBGrid26->hide();  // the physician list of an earlier look-up
  if (startHealthInsurerInquiry) startHealthInsurerInquiry({number});
}

void TForm29::Button148Click() {
  RichEdit1->clear();
  Panel74->hide();
  // An empty length counts as any other length but 10.
  if (Label256->text() == QLatin1String("10"))
    MaskEdit19->setFocus();
  else
    MaskEdit18->setFocus();
}
