#include "eprescription/insurer/tform131.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "common/overlay_panel.h"
#include "common/db_controls.h"
#include "common/message_window.h"
#include "common/wait_window.h"
#include "db/dataset.h"
#include "db/session_hold.h"
#include "common/screen_conventions.h"
#include "common/screen_parts.h"
#include "eprescription/insurer/core/delivery.h"
#include "eprescription/insurer/core/hand_back.h"
#include "eprescription/insurer/core/paper.h"
#include "eprescription/insurer/core/portal.h"
#include "eprescription/insurer/core/prescription.h"
#include "eprescription/insurer/core/service_log.h"
#include "eprescription/simulator_strip.h"

eprescription::insurer::TForm131* Form131 = nullptr;

namespace eprescription::insurer {

namespace {

QFrame* Panel(QWidget* parent, const char* name) {
  auto* p = new QFrame(parent);
  p->setObjectName(QLatin1String(name));
  p->setFrameShape(QFrame::StyledPanel);
  p->setAutoFillBackground(true);
  return p;
}
QLineEdit* Field(QWidget* parent, const char* name) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(QLatin1String(name));
  return e;
}
QPushButton* Button(QWidget* parent, const char* name, const QString& caption) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(QLatin1String(name));
  b->setAutoDefault(true);
  return b;
}
QLabel* Label(QWidget* parent, const char* name, const QString& caption = QString()) {
  auto* l = new QLabel(caption, parent);
  l->setObjectName(QLatin1String(name));
  return l;
}

}  // namespace

TForm131::TForm131(db::Connection* conn, Client* client, QWidget* parent)
    : QWidget(parent), conn_(conn), client_(client) {
  Form131 = this;
  setObjectName(QStringLiteral("Form131"));
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setLayoutDirection(Qt::RightToLeft);
  lines_ = new db::Dataset(conn_, this);
  // The connection came back after a loss: the lines are read again as stored (what the
  // list held was read before the loss, or not at all while it lasted).
  connect(&db::Reconnections::instance(), &db::Reconnections::resumed, this, [this](db::Connection* c) {
    if (c != conn_ || !isVisible()) return;
    reopenLines();
  });
  lines_->setKeyTable(QStringLiteral("CINTERNET"), QStringLiteral("PRIMAR"));
  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  Timer1->setSingleShot(true);
  Timer1->setInterval(200);
  connect(Timer1, &QTimer::timeout, this, &TForm131::start);
  build();
  common::ApplyFormStyle(this);
  common::ScaleFormToScreen(this);
  setWindowState(windowState() | Qt::WindowMaximized);
}

TForm131::~TForm131() {
  delete Form149;
  delete Form151;
  delete Form150;
  if (Form131 == this) Form131 = nullptr;
}

void TForm131::build() {
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(2, 2, 2, 2);
  v->setSpacing(2);

  Label1 = SimulatorStrip(this, client_ && client_->simulated(), QStringLiteral("بيمه سلامت"));
  v->addWidget(Label1);

  Panel1 = Panel(this, "Panel1");
  auto* h = new QGridLayout(Panel1);
  Edit27 = Field(Panel1, "Edit27");
  Edit70 = Field(Panel1, "Edit70");
  Edit28 = Field(Panel1, "Edit28");
  Edit29 = Field(Panel1, "Edit29");
  Edit75 = Field(Panel1, "Edit75");
  Edit77 = Field(Panel1, "Edit77");
  Edit76 = Field(Panel1, "Edit76");
  Edit40 = Field(Panel1, "Edit40");
  Edit68 = Field(Panel1, "Edit68");
  for (QLineEdit* e : {Edit75, Edit77, Edit76, Edit40, Edit68}) e->setReadOnly(true);
  for (QLineEdit* e : {Edit27, Edit70, Edit28, Edit29}) common::InstallField(e, common::FieldKind::Latin);
  const std::pair<const char*, QLineEdit*> fields[] = {
      {"کد ملي", Edit27}, {"کد رهگيري", Edit70}, {"تاريخ ويزيت", Edit28}, {"نظام ", Edit29},
      {"نام", Edit75}, {"نام خانوادگي", Edit77}, {"سن", Edit76}, {"نام پزشک", Edit40}, {"کد سماد", Edit68}};
  int col = 0;
  for (const auto& [caption, e] : fields) {
    h->addWidget(new QLabel(QString::fromUtf8(caption), Panel1), 0, col);
    h->addWidget(e, 1, col++);
  }
  Button57 = Button(Panel1, "Button57", QStringLiteral("فراخواني نسخه الکترونيک"));
  h->addWidget(Button57, 1, col++);
  Label82 = Label(Panel1, "Label82");
  h->addWidget(Label82, 2, 0, 1, 3);
  Label35 = Label(Panel1, "Label35");
  Label35->setStyleSheet(QStringLiteral("QLabel { color: red; }"));
  h->addWidget(Label35, 2, 3, 1, col - 3);
  v->addWidget(Panel1);
  common::EnterMovesTo(Edit27, Edit70);
  common::OnEnter(Edit70, [this] {
    Button57->setFocus();
    Button57Click();
  });
  connect(Button57, &QPushButton::clicked, this, &TForm131::Button57Click);

  // The test fills: "1" and "2" on a small panel under the age field, which a double click
  // on that field shows and hides.
  Panel20 = Panel(Panel1, "Panel20");
  auto* fills = new QHBoxLayout(Panel20);
  fills->setContentsMargins(2, 2, 2, 2);
  Button100 = Button(Panel20, "Button100", QStringLiteral("1"));
  Button103 = Button(Panel20, "Button103", QStringLiteral("2"));
  fills->addWidget(Button100);
  fills->addWidget(Button103);
  h->addWidget(Panel20, 3, 6);
  Panel20->hide();
  new common::parts::EventHook(Edit76, [this](QEvent* e) {
    if (e->type() != QEvent::MouseButtonDblClick) return false;
    Panel20->setVisible(Panel20->isHidden());
    return true;
  });

  Panel17 = Panel(this, "Panel17");
  auto* ph = new QHBoxLayout(Panel17);
  ProgressBar1 = new QProgressBar(Panel17);
  ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
  ProgressBar1->setRange(0, 100);
  ph->addWidget(ProgressBar1);
  Panel17->hide();
  v->addWidget(Panel17);

  // The settings panel: read-only until the service access code is typed.
  Panel8 = Panel(this, "Panel8");
  auto* s = new QGridLayout(Panel8);
  Edit2 = Field(Panel8, "Edit2");
  Edit3 = Field(Panel8, "Edit3");
  Edit34 = Field(Panel8, "Edit34");
  Edit6 = Field(Panel8, "Edit6");
  Edit7 = Field(Panel8, "Edit7");
  Edit36 = Field(Panel8, "Edit36");
  Edit37 = Field(Panel8, "Edit37");
  Edit35 = Field(Panel8, "Edit35");
  for (QLineEdit* e : {Edit34, Edit7, Edit35}) e->setEchoMode(QLineEdit::Password);
  const std::pair<const char*, QLineEdit*> settings[] = {
      {"token terminal", Edit2}, {"User", Edit3}, {"Pass", Edit34}, {"داروخانه User", Edit6}, {"Pass", Edit7},
      {"Header.ClientIP :", Edit36}, {"Header.ClientInfo :", Edit37}, {"کد دسترسي", Edit35}};
  int row = 0;
  for (const auto& [caption, e] : settings) {
    s->addWidget(new QLabel(QString::fromUtf8(caption), Panel8), row, 0);
    s->addWidget(e, row++, 1);
  }
  Button30 = Button(Panel8, "Button30", QStringLiteral("بازگشت"));
  s->addWidget(Button30, row, 1);
  connect(Button30, &QPushButton::clicked, this, &TForm131::closeSettings);
  const Setting which[] = {Setting::kR, Setting::kNK, Setting::kB, Setting::kN, Setting::kP, Setting::kTB, Setting::kSB};
  const QList<QLineEdit*> edits = settingEdits();
  for (int i = 0; i < edits.size(); ++i) {
    QLineEdit* e = edits[i];
    const Setting w = which[i];
    connect(e, &QLineEdit::editingFinished, this, [this, e, w] {
      if (e->isReadOnly()) return;
      common::Guarded(this, [&] { SaveSetting(*conn_, w, e->text()); });
    });
  }
  connect(Edit35, &QLineEdit::textChanged, this,
          [this](const QString& t) { lockSettings(t != kSettingsAccessCode); });
  lockSettings(true);
  Panel8->hide();

  DBGrid1 = new common::DBGrid(this);
  DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
  DBGrid1->setDataSource(lines_, lineColumns());
  // Tab leaves the lines for the line panel and the header; the arrows move between cells.
  DBGrid1->setTabKeyNavigation(false);
  // Lines outside the insurer's cover in red, packs needing authenticity codes in blue.
  DBGrid1->setRowColour([](db::Dataset& d, int row) {
    switch (ColourOf(d.valueAt(row, d.fieldIndex(QStringLiteral("a7"))),
                     d.valueAt(row, d.fieldIndex(QStringLiteral("b3"))).toString())) {
      case LineColour::kOutsideCover: return QColor(Qt::red);
      case LineColour::kAuthenticityNeeded: return QColor(Qt::blue);
      case LineColour::kPlain: break;
    }
    return QColor();
  });
  v->addWidget(DBGrid1, 1);
  // The settings lie over the lines, at their foot, as tall as they need: the window
  // keeps its size when they open.
  common::LayOver(Panel8, [this] { return common::RegionOf(DBGrid1, this); }, common::OverRegion::kFoot, DBGrid1);

  Panel12 = Panel(this, "Panel12");
  auto* b = new QHBoxLayout(Panel12);
  Button56 = Button(Panel12, "Button56", QStringLiteral("F1 ثبت نسخه الکترونيک"));
  Button43 = Button(Panel12, "Button43", QStringLiteral("محاسبات"));
  Button4 = Button(Panel12, "Button4", QStringLiteral("F9  بازگشت"));
  DBEdit9 = Field(Panel12, "DBEdit9");
  DBEdit10 = Field(Panel12, "DBEdit10");
  DBEdit1 = Field(Panel12, "DBEdit1");
  b->addWidget(Button56);
  b->addWidget(Button43);
  const std::pair<const char*, QLineEdit*> sums[] = {{"بهاء کل", DBEdit9}, {"سهم بيمه شده", DBEdit10}, {"سهم سازمان", DBEdit1}};
  for (const auto& [caption, e] : sums) {
    e->setReadOnly(true);
    b->addWidget(new QLabel(QString::fromUtf8(caption), Panel12));
    b->addWidget(e);
  }
  b->addStretch(1);
  b->addWidget(Button4);
  v->addWidget(Panel12);
  connect(Button56, &QPushButton::clicked, this, &TForm131::Button56Click);
  connect(Button43, &QPushButton::clicked, this, &TForm131::Button43Click);
  connect(Button4, &QPushButton::clicked, this, &TForm131::Button4Click);

  // The confirmation's result, over the lines.
  Panel6 = Panel(this, "Panel6");
  auto* r = new QGridLayout(Panel6);
  Edit19 = Field(Panel6, "Edit19");
  Edit26 = Field(Panel6, "Edit26");
  Edit48 = Field(Panel6, "Edit48");
  for (QLineEdit* e : {Edit19, Edit26, Edit48}) e->setReadOnly(true);
  Memo7 = new QPlainTextEdit(Panel6);
  Memo7->setObjectName(QStringLiteral("Memo7"));
  Memo7->setReadOnly(true);
  // A few lines of the insurer's messages: the panel leaves the lines' grid its room.
  Memo7->setMaximumHeight(fontMetrics().height() * 5 + 12);
  r->addWidget(new QLabel(QStringLiteral("توالي"), Panel6), 0, 0);
  r->addWidget(Edit19, 0, 1);
  r->addWidget(new QLabel(QStringLiteral("کد پيگري"), Panel6), 1, 0);
  r->addWidget(Edit26, 1, 1);
  r->addWidget(new QLabel(QStringLiteral("چک کد"), Panel6), 2, 0);
  r->addWidget(Edit48, 2, 1);
  r->addWidget(new QLabel(QStringLiteral("پيام"), Panel6), 3, 0);
  r->addWidget(Memo7, 3, 1);
  // Three more test fills, hidden under the message memo.
  Button93 = Button(Panel6, "Button93", QStringLiteral("1"));
  Button98 = Button(Panel6, "Button98", QStringLiteral("2"));
  Button99 = Button(Panel6, "Button99", QStringLiteral("3"));
  for (QPushButton* b : {Button93, Button98, Button99}) b->hide();
  Button37 = Button(Panel6, "Button37", QStringLiteral("ادامه"));
  Button78 = Button(Panel6, "Button78", QStringLiteral("F1 انتقال به ژولان"));
  Button19 = Button(Panel6, "Button19", QStringLiteral("چاپ نسخه"));
  r->addWidget(Button78, 4, 0);
  r->addWidget(Button37, 4, 1);
  r->addWidget(Button19, 5, 1);
  connect(Button19, &QPushButton::clicked, this, &TForm131::Button55Click);
  connect(Button37, &QPushButton::clicked, Panel6, &QWidget::hide);
  connect(Button78, &QPushButton::clicked, this, &TForm131::Button78Click);
  const std::pair<QPushButton*, int> samples[] = {{Button93, 0}, {Button98, 1}, {Button99, 2}, {Button100, 3}, {Button103, 4}};
  for (const auto& [b, which] : samples)
    connect(b, &QPushButton::clicked, this, [this, which = which] { fillSample(which); });
  Panel6->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
  Panel6->hide();
  v->addWidget(Panel6);

  keys_ = new common::FunctionKeys(this);

  buildServicePanels();
  buildLinePanel();
  buildPortalPanel();
  buildPaperRoute();
}

QList<QLineEdit*> TForm131::settingEdits() const { return {Edit2, Edit3, Edit34, Edit6, Edit7, Edit36, Edit37}; }

void TForm131::lockSettings(bool locked) {
  for (QLineEdit* e : settingEdits()) e->setReadOnly(locked);
}

void TForm131::showSettings() {
  Panel8->show();
  Edit35->setFocus();
}

void TForm131::closeSettings() {
  Edit35->clear();
  lockSettings(true);
  Panel8->hide();
  Edit27->setFocus();
}

void TForm131::loadSettings() {
  Settings s;
  common::Guarded(this, [&] { s = ReadSettings(*conn_); });
  Edit2->setText(s.R);
  Edit3->setText(s.NK);
  Edit34->setText(s.B);
  Edit6->setText(s.N);
  Edit7->setText(s.P);
  Edit36->setText(s.TB);
  Edit37->setText(s.SB);
}

Settings TForm131::settingsInEdits() const {
  return {Edit2->text(), Edit3->text(), Edit34->text(), Edit6->text(), Edit7->text(), Edit36->text(), Edit37->text()};
}

void TForm131::fail(const QString& message) { common::ShowMessage(this, message); }

void TForm131::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  Timer1->start();
}

void TForm131::start() {
  Timer1->stop();
  context_ = context ? context() : DispensingContext{};
  fetched_ = false;
  // Nothing of an earlier start serves this one until its own sessions are open.
  ProgramSessions().user = TUserSession{};
  ProgramSessions().citizen = TCitizenSession{};
  ProgressBar1->setValue(10);
  Panel17->show();
  for (QLineEdit* e : {Edit28, Edit40, Edit29, Edit27, Edit70, Edit75, Edit77, Edit76}) e->clear();
  Label82->clear();
  // Nothing of the previous patient stays: the physician's note, the totals, the speciality.
  Label70->clear();
  clearTotals();
  specialty_.clear();
  // The mobile number is the last patient's; the grid is editable again.
  Edit1->clear();
  setCompared(false);
  Panel2->show();
  common::Guarded(this, [&] { ClearAtStart(*conn_, context_.owner); });
  // A prescription whose authenticity codes the insurer holds stayed with them: it stands
  // in the window again, for its codes to be released or the prescription confirmed.
  std::optional<PrescriptionHeader> kept;
  common::Guarded(this, [&] { kept = StoredHeader(*conn_, context_.owner); });
  if (kept) {
    Edit27->setText(kept->nationalCode);
    Edit70->setText(kept->trackingCode);
  }
  reopenLines();
  loadSettings();
  Edit29->setText(context_.councilNumber);
  Edit28->setText(EightDigitDate(context_.visitDate));
  open_ = true;
  setWindowTitle(QString());
  ProgressBar1->setValue(20);
  const StartResult r = StartSessions(*client_, settingsInEdits(), switches(), ProgramSessions());
  Label35->setText(r.message);
  ProgressBar1->setValue(r.progress);
  // A refused token or user session ends the start there, the progress strip showing
  // how far it came; the authenticity codes in hand stay.
  if (!r.ok()) {
    fail(r.message);
    return;
  }
  Memo1->setPlainText(UserSessionLog(ProgramSessions().user).join(QLatin1Char('\n')));
  setWindowTitle(SessionCaption(ProgramSessions().user));
  // The dispensing screen's council number and visit date go once the sessions are open:
  // the fetched prescription, or the physician chosen on the dispensing screen, brings them.
  for (QLineEdit* e : {Edit28, Edit40, Edit29}) e->clear();
  common::Guarded(this, [&] { ClearPackCodes(*conn_, context_.owner); });
  electronicMode();
  Panel17->hide();
  Edit27->setFocus();
}

void TForm131::electronicMode() {
  // The paper prescription's confirmation and checking run hidden (once built), the
  // electronic ones shown.
  for (QPushButton* paper : {Button44, Button36, Button6})
    if (paper) paper->hide();
  for (QPushButton* electronic : {Button56, Button57, Button65, Button68})
    if (electronic) electronic->show();
}

bool TForm131::Button23Click() {
  const QString m = FetchToken(*client_, settingsInEdits(), switches(), ProgramSessions());
  Label35->setText(m);
  if (!m.isEmpty()) fail(m);
  return m.isEmpty();
}

bool TForm131::Button12Click() {
  const QString m = OpenUser(*client_, settingsInEdits(), switches(), ProgramSessions());
  Label35->setText(m);
  if (!m.isEmpty()) {
    fail(m);
    return false;
  }
  Memo1->setPlainText(UserSessionLog(ProgramSessions().user).join(QLatin1Char('\n')));
  setWindowTitle(SessionCaption(ProgramSessions().user));
  return true;
}

bool TForm131::Button17Click() {
  const QString m = OpenCitizen(*client_, Edit27->text().trimmed(), switches(), ProgramSessions());
  Label35->setText(m);
  if (!m.isEmpty()) {
    fail(m);
    return false;
  }
  showCitizen();
  return true;
}

void TForm131::showCitizen() {
  const TCitizenSession& c = ProgramSessions().citizen;
  Memo4->setPlainText(CitizenSummary(c).join(QLatin1Char('\n')));
  Label82->setText(QStringLiteral("شناسه صندوق: ") + FundName(c.fundId));
  Edit75->setText(c.firstName);
  Edit77->setText(c.lastName);
  Edit76->setText(QString::number(c.age));
  if (!c.message.isEmpty()) common::ShowMessage(this, c.message);
  // The dispensing screen's inquiry, with this window not open: the patient goes there.
  if (!open_ && onCitizenForDispensing)
    onCitizenForDispensing({BookletValidity(c), Memo4->toPlainText(), c.firstName, c.lastName});
}

void TForm131::reopenLines() {
  common::Guarded(this, [&] {
    QStringList cols;
    for (const common::GridColumn& c : lineColumns()) cols << QStringLiteral("\"%1\"").arg(c.field);
    const QString combination =
        combination_.isEmpty() ? QString() : QStringLiteral(" AND CAST(\"b1\" AS VARCHAR(20)) LIKE :combination");
    lines_->setSql(QStringLiteral("SELECT \"PRIMAR\", %1 FROM \"CINTERNET\" WHERE \"OPRUID\" = :owner%2 ORDER BY \"PRIMAR\"")
                       .arg(cols.join(QStringLiteral(", ")), combination));
    lines_->bind(QStringLiteral(":owner"), context_.owner.userId);
    if (!combination_.isEmpty()) lines_->bind(QStringLiteral(":combination"), combination_ + QLatin1Char('%'));
    lines_->open();
    lines_->first();
  });
}

void TForm131::Button57Click() {
  // The wait window opens the citizen session and fetches (Button84).
  Form151->start();
}

qint64 TForm131::currentLine() const {
  if (!lines_->isOpen() || lines_->recNo() < 0) return -1;
  return lines_->value(QStringLiteral("PRIMAR")).toLongLong();
}

void TForm131::clearTotals() {
  for (QLineEdit* e : {DBEdit9, DBEdit10, DBEdit1}) e->clear();
}

void TForm131::Button43Click() {
  Totals t;
  if (!common::Guarded(this, [&] { t = ComputeTotals(*conn_, context_.owner); })) return;
  DBEdit9->setText(QString::number(t.total));
  DBEdit10->setText(QString::number(t.insured));
  DBEdit1->setText(QString::number(t.insurer));
  // The grid then shows the lines of the combination asked for.
  combination_ = Edit62->text().trimmed();
  reopenLines();
}

void TForm131::Button56Click() {
  ConfirmResult r;
  if (!common::Guarded(this, [&] { r = ConfirmPrescription(*conn_, *client_, switches(), ProgramSessions(), context_.owner); }))
    return;
  if (!r.message.isEmpty()) {
    Label35->setText(r.message);
    showUnanswered(r.unknown, r.message);
    return;
  }
  Label35->clear();  // an earlier refusal's words no longer hold
  Memo1->setPlainText(ConfirmationMemo(r).join(QLatin1Char('\n')));
  Memo7->setPlainText(ConfirmationMessages(r).join(QLatin1Char('\n')));
  Edit19->setText(QString::number(r.sequenceNumber));
  Edit48->setText(r.checkCode);
  Edit26->setText(r.trackingCode.isEmpty() ? Edit70->text().trimmed() : r.trackingCode);
  Panel6->show();
  Button78->setFocus();
  // The insurer confirmed; what this side could not keep is said, not hidden.
  for (const QString& problem : {r.unrecorded, r.applyError})
    if (!problem.isEmpty()) common::ShowMessage(this, problem);
}

void TForm131::fillSample(int which) {
  // The demonstration patient with a five-digit tracking code of its own per button.
  Edit27->setText(QStringLiteral("1234567891"));
  Edit70->setText(QString::number(10001 + which));
}

void TForm131::Button78Click() {
  // A refused write leaves the result panel up, so that F1 tries the hand-back again.
  Button77->setFocus();
  if (!Button77Click()) return;
  // The identity went with the prescription: none of it stays for the next one.
  for (QLineEdit* e : {Edit68, Edit28, Edit40, Edit29, Edit27}) e->clear();
}

bool TForm131::Button77Click() {
  // Only a prescription whose confirmation the journal holds goes back to the dispensing
  // screen (confirmed here or at another counter, electronic or on paper), and only while
  // no sale claims it: its sequence number and tracking code as the journal keeps them
  // (also after a restart, when the header no longer holds them).
  const bool paper = routeIsPaper();
  HandBackConfirmation confirmation;
  if (!common::Guarded(this, [&] { confirmation = ConfirmationForHandBack(*conn_, context_.owner, paper); }))
    return false;
  if (!confirmation.refusal.isEmpty()) {
    Panel6->hide();
    common::ShowMessage(this, confirmation.refusal);
    return false;
  }
  Edit26->setText(confirmation.trackingCode);
  Edit19->setText(QString::number(confirmation.sequenceNumber));
  HandBackResult result;
  if (!common::Guarded(this, [&] { result = WriteHandBack(*conn_, context_.owner, Edit26->text()); })) return false;
  if (!result.refusal.isEmpty()) {
    Panel6->hide();
    common::ShowMessage(this, result.refusal);
    return false;
  }
  Panel6->hide();
  HandBackIdentity id;
  id.nationalCode = Edit27->text().trimmed();
  id.councilNumber = Edit29->text();
  id.trackingCode = Edit26->text();
  id.sequenceNumber = Edit19->text();
  id.visitDate = Edit28->text();
  id.paperRoute = paper;
  id.firstName = Edit75->text();
  id.lastName = Edit77->text();
  fetched_ = true;
  Button4Click();
  if (onHandBack) onHandBack(HandBackToDispensing(id, result));
  return true;
}

void TForm131::prescriptionStarted() {
  // The patient's own texts that the start keeps for a prescription still being
  // dispensed (the SAMAD code asked for from the dispensing screen, the identity).
  for (QLineEdit* e : {Edit68, Edit28, Edit40, Edit29, Edit27, Edit61})
    if (e) e->clear();
  if (isVisible()) start();
}

void TForm131::Button4Click() {
  Label35->clear();
  // The drugs only the portal named are no lines of the prescription: they go with the window.
  common::Guarded(this, [&] { RemovePortalOnlyRows(*conn_, context_.owner); });
  setCompared(false);
  // Every line of the operator's, whatever filter the grid had.
  combination_.clear();
  reopenLines();
  open_ = false;
  Panel6->hide();
  for (QWidget* w : {static_cast<QWidget*>(Panel2), static_cast<QWidget*>(Button6), static_cast<QWidget*>(Button36),
                     static_cast<QWidget*>(Button65), static_cast<QWidget*>(Button68)})
    if (w) w->hide();
  hide();
  if (onBack) onBack();
}

void TForm131::Button79Click() {
  if (Button23Click()) Button12Click();
}

}  // namespace eprescription::insurer
