// The health insurer's window: its service panels (one button per service operation, the
// service memos, "Show Input" and "Show Output"), the two wait windows, the fetch, the
// listing and the physician look-up.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "common/db_controls.h"
#include "common/message_window.h"
#include "common/screen_parts.h"
#include "common/wait_window.h"
#include "eprescription/insurer/core/prescription.h"
#include "eprescription/insurer/core/service_log.h"
#include "eprescription/insurer/tform131.h"

namespace eprescription::insurer {

using common::parts::Button;

namespace {

// Outside the visible area: the operations stay callable.
QFrame* ServicePanel(QWidget* parent, const char* name) {
  QFrame* p = common::parts::Frame(parent, QLatin1String(name));
  p->hide();
  return p;
}

// Every window of the program painted now: the wait window's text and the screens behind
// it show before a call holds the program.
void RepaintAll() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible()) w->repaint();
}

}  // namespace

void TForm131::buildServicePanels() {
  // The service memo and the citizen summary.
  Panel4 = ServicePanel(this, "Panel4");
  Memo1 = new QPlainTextEdit(Panel4);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  Memo4 = new QPlainTextEdit(Panel4);
  Memo4->setObjectName(QStringLiteral("Memo4"));
  auto* memos = new QGridLayout(Panel4);
  for (QPlainTextEdit* m : {Memo1, Memo4}) {
    m->setReadOnly(true);
    memos->addWidget(m);
  }

  // What each call sends and what it answers, into the diagnostic log.
  Panel7 = ServicePanel(this, "Panel7");
  ShowInput = new QCheckBox(QStringLiteral("Show Input"), Panel7);
  ShowInput->setObjectName(QStringLiteral("ShowInput"));
  ShowInput->setChecked(true);
  ShowOutput = new QCheckBox(QStringLiteral("Show Output"), Panel7);
  ShowOutput->setObjectName(QStringLiteral("ShowOutput"));
  ShowOutput->setChecked(true);
  auto* checks = new QGridLayout(Panel7);
  checks->addWidget(ShowInput, 0, 0);
  checks->addWidget(ShowOutput, 0, 1);

  // The token, the sessions and the physician look-up.
  Panel10 = ServicePanel(this, "Panel10");
  Button23 = Button(Panel10, QStringLiteral("Button23"), QStringLiteral("token"));
  Button12 = Button(Panel10, QStringLiteral("Button12"), QStringLiteral("user session"));
  Button17 = Button(Panel10, QStringLiteral("Button17"), QStringLiteral("citizen session"));
  Button7 = Button(Panel10, QStringLiteral("Button7"), QStringLiteral("PartnerInfo"));
  ComboBox4 = new QComboBox(Panel10);
  ComboBox4->setObjectName(QStringLiteral("ComboBox4"));
  ComboBox4->addItems(PhysicianKinds());
  ComboBox4->setCurrentText(QStringLiteral("پزشک"));
  Edit41 = new QLineEdit(PartnerType(ComboBox4->currentText()), Panel10);
  Edit41->setObjectName(QStringLiteral("Edit41"));
  auto* sessions = new QGridLayout(Panel10);
  sessions->addWidget(Button23, 0, 0);
  sessions->addWidget(Button12, 0, 1);
  sessions->addWidget(Button17, 0, 2);
  sessions->addWidget(ComboBox4, 1, 0);
  sessions->addWidget(Edit41, 1, 1);
  sessions->addWidget(Button7, 1, 2);
  connect(Button23, &QPushButton::clicked, this, [this] { Button23Click(); });
  connect(Button12, &QPushButton::clicked, this, [this] { Button12Click(); });
  connect(Button17, &QPushButton::clicked, this, [this] { Button17Click(); });
  connect(Button7, &QPushButton::clicked, this, &TForm131::Button7Click);

  // The prescription: the listing and the fetch.
  Panel15 = ServicePanel(this, "Panel15");
  Button55 = Button(Panel15, QStringLiteral("Button55"), QStringLiteral("fetchPrescriptionInfoByPrintCode"));
  Button84 = Button(Panel15, QStringLiteral("Button84"), QStringLiteral("فراخواني"));
  auto* prescription = new QGridLayout(Panel15);
  prescription->addWidget(Button55, 0, 0);
  prescription->addWidget(Button84, 0, 1);
  connect(Button55, &QPushButton::clicked, this, &TForm131::Button55Click);
  connect(Button84, &QPushButton::clicked, this, &TForm131::Button84Click);
  buildServiceCalls(prescription);

  // The wait windows: each step runs whatever the one before answered.
  Form149 = new common::WaitWindow(QStringLiteral("Form149"), QStringLiteral("توکن"), 20,
                                   {[this] { Button23Click(); }, [this] { Button12Click(); },
                                    [this] { Button17Click(); }});
  Form151 = new common::WaitWindow(QStringLiteral("Form151"), QStringLiteral("واکشي الکترونيک"), 1000,
                                   {RepaintAll, [this] { Button84Click(); }});
}

CallSwitches TForm131::switches() const { return {ShowInput->isChecked(), ShowOutput->isChecked()}; }

void TForm131::startInquiry(const QString& nationalCode) {
  // Nothing of the last patient is taken for this one's.
  for (QLineEdit* e : {Edit68, Edit28, Edit40, Edit29, Edit27}) e->clear();
  loadSettings();
  Edit27->setText(nationalCode);
  Form149->start();
}

void TForm131::Button7Click() {
  if (!open_ && context) context_ = context();
  if (const QString type = PartnerType(ComboBox4->currentText()); !type.isEmpty()) Edit41->setText(type);
  PhysicianSearch r;
  if (!common::Guarded(this, [&] {
        r = FindPhysicians(*conn_, *client_, switches(), ProgramSessions(), context_.owner, Edit29->text().trimmed(),
                           Edit28->text(), Edit41->text());
      }))
    return;
  Label35->setText(r.message);
  if (!r.message.isEmpty()) {
    fail(r.message);
    return;
  }
  Memo1->setPlainText(PartnerLog(ProgramSessions().partners).join(QLatin1Char('\n')));
  if (!open_ && onPhysiciansFound) onPhysiciansFound();
}

void TForm131::Button55Click() {
  QStringList memo;
  const QString m = ListPrescription(*client_, switches(), ProgramSessions(), Edit70->text().trimmed(), memo);
  Label35->setText(m);
  Memo1->setPlainText(memo.join(QLatin1Char('\n')));
}

void TForm131::Button84Click() {
  FetchResult r;
  const bool done = common::Guarded(this, [&] {
    r = FetchPrescription(*conn_, *client_, switches(), ProgramSessions(), context_.owner, Edit27->text().trimmed(),
                          Edit70->text().trimmed());
  });
  if (!done) return;
  Label35->setText(r.replaced || (r.held.isEmpty() && !r.citizenMessage.isEmpty()) ? r.citizenMessage
                   : !r.held.isEmpty()                                           ? r.held
                                                                                 : r.message);
  if (!r.replaced) {
    // The lines in hand stay as they were, and the operator is told so; the prescription
    // shown (and logged by «متن») stays the one fetched, not the code refused.
    if (fetched_) {
      std::optional<PrescriptionHeader> held;
      common::Guarded(this, [&] { held = StoredHeader(*conn_, context_.owner); });
      if (held) {
        Edit27->setText(held->nationalCode);
        Edit70->setText(held->trackingCode);
      }
    }
    common::ShowMessage(this, r.refusal());
    return;
  }
  if (!r.citizenMessage.isEmpty()) common::ShowMessage(this, r.citizenMessage);
  if (r.citizenMessage.isEmpty()) showCitizen();
  Edit68->setText(r.header.samadCode);
  Edit28->setText(r.header.creationDate);
  Edit40->setText(r.header.physician);
  Edit29->setText(r.header.councilNumber);
  Label70->setText(r.header.physicianNote);
  // A fetched prescription's print names the physician as the fetch showed it; its
  // totals are summed anew.
  specialty_ = Label70->text();
  clearTotals();
  setCompared(false);
  fetched_ = true;
  reopenLines();
  DBGrid1->setFocus();
}

}  // namespace eprescription::insurer
