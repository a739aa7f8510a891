// The social-security screen's removal of a registration (the one just made, or one of
// the saved list) and the patient's treatment eligibility, with its driver for the
// dispensing screen.
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include "common/core/shamsi_date.h"
#include "common/message_window.h"
#include "common/screen_conventions.h"
#include "common/wait_window.h"
#include "db/dataset.h"
#include "dispensing/header/core/customers.h"
#include "eprescription/social_security/core/removal_eligibility.h"
#include "eprescription/social_security/core/journaled.h"
#include "eprescription/social_security/core/token.h"
#include "eprescription/social_security/tform148.h"
#include "eprescription/social_security/tform148_parts.h"

namespace eprescription::social_security {

using namespace parts;

void TForm148::buildRemovalAndEligibility() {
  Button36 = Button(savedStrip_, "Button36", QStringLiteral("حذف نسخه"));
  static_cast<QHBoxLayout*>(savedStrip_->layout())->addWidget(Button36);
  // Eligibility beside the registration keys, the age after it.
  auto* reg = static_cast<QHBoxLayout*>(registrationStrip_->layout());
  Button28 = Button(registrationStrip_, "Button28", QStringLiteral("F10 استحقاق درمان"));
  Label41 = Label(registrationStrip_, "Label41");
  Label41->hide();
  reg->insertWidget(5, Button28);
  reg->insertWidget(6, Label41);
  Edit9 = Field(Panel5, "Edit9", true);
  Edit9->hide();
  connect(Button36, &QPushButton::clicked, this, &TForm148::Button36Click);
  connect(Button41, &QPushButton::clicked, this, &TForm148::Button41Click);
  connect(Button28, &QPushButton::clicked, this, &TForm148::Button28Click);
  keys_->bindAction(Qt::Key_F10, [this] { common::ClickButton(Button28); });
  Form146 = new TForm146(this, conn_);
}

// Withdrawing a registration cannot be undone: the dispenser confirms first.
void TForm148::Button36Click() {
  auto* w = common::Question(kRemovalQuestion, common::DefaultAnswer::No);
  w->setAttribute(Qt::WA_DeleteOnClose);
  w->onFirst([this] { removeRegistration(E_RequestId->text(), std::nullopt); });
  w->showFor(this);
}

void TForm148::Button41Click() {
  const bool any = saved_->isOpen() && saved_->recNo() >= 0;
  const QString requestId = any ? saved_->text(QStringLiteral("E_RequestId")).trimmed() : QString();
  const std::optional<qint64> row =
      any ? std::optional<qint64>(saved_->value(QStringLiteral("PRIMAR")).toLongLong()) : std::nullopt;
  auto* w = common::Question(kRemovalQuestion, common::DefaultAnswer::No);
  w->setAttribute(Qt::WA_DeleteOnClose);
  w->onFirst([this, requestId, row] { removeRegistration(requestId, row); });
  w->showFor(this);
}

void TForm148::removeRegistration(const QString& requestId, std::optional<qint64> savedRow, RemovalReport report) {
  const bool developer = report == RemovalReport::kDeveloperLog;
  QPlainTextEdit* shown = developer ? RE_Log : RichEdit1;
  if (requestId.trimmed().isEmpty()) {
    common::ShowMessage(this, kNoRequestIdToRemove);  // nothing registered to withdraw: nothing sent
    return;
  }
  if (!developer) showResultWindow();
  shown->clear();
  // One the insurer has removed already has only its saved copy deleted (the journal
  // keeps the removal).
  const QString key = requestId.trimmed();
  RemovalResult r;
  if (!common::Guarded(this, [&] {
        whileCalling([&] {
          r = RemoveRegistration(*conn_, *client_, ProgramToken().token(), switches(), requestId, savedRow,
                                 context_.owner);
        });
      }))
    return;
  const bool savedCopyOnly = r.savedCopyOnly;
  if (!r.refusal.isEmpty()) {
    common::ShowMessage(this, r.refusal);
    return;
  }
  if (savedCopyOnly) {
    if (r.savedCopyError.isEmpty()) shown->setPlainText(kSavedCopyDeleted.arg(key));  // gone, here or elsewhere
  } else {
    shown->setPlainText(r.log.join(QLatin1Char('\n')));
  }
  const bool removedAtInsurer = r.status.ok();
  // A registration withdrawn at the insurer has nothing left to save.
  if (removedAtInsurer && unrecorded_ && unrecorded_->saved.requestId.trimmed() == key) unrecorded_.reset();
  // The registration on the screen withdrawn: nothing of it goes back to the dispensing
  // screen, neither its request id nor its shares.  The request id stays only while its
  // saved copy is still to be deleted, for "حذف نسخه" to delete it.
  if (removedAtInsurer && !key.isEmpty() && E_RequestId->text().trimmed() == key) {
    if (r.savedCopyError.isEmpty() && r.unrecorded.isEmpty()) E_RequestId->clear();
    Button43->hide();
    common::Guarded(this, [&] { ClearRegistrationShares(*conn_, context_.owner); });
    reopenLines();
    Button15Click();  // the totals shown follow the shares cleared
  }
  if (!r.unrecorded.isEmpty())
    common::ShowMessage(this, kAnswerNotRecorded.arg(key, r.unrecorded));
  else if (!r.savedCopyError.isEmpty())
    common::ShowMessage(this, kSavedCopyNotDeleted.arg(key, r.savedCopyError));
  else if (savedRow && removedAtInsurer)
    common::ShowMessage(this, kRemoved);
  if (developer) return;
  if (savedRow) {
    common::Guarded(this, [this] {
      if (saved_->isOpen()) saved_->refresh();
    });
    showSavedRow();
  } else {
    Edit19->setText(QString::number(r.found));
  }
  Button38->setFocus();
}

void TForm148::Button28Click() {
  const bool driven = Edit9->text() == QLatin1String("1");
  if (driven)
    Panel10->hide();
  else
    showResultWindow();
  RichEdit1->clear();
  EligibilityResult r;
  whileCalling([&] { r = CheckEligibility(*client_, ProgramToken().token(), switches(), Edit2->text()); });
  RichEdit1->setPlainText(r.text.join(QLatin1Char('\n')));
  dispensing::EligibilityAnswer a;
  a.text = RichEdit1->toPlainText();
  a.driven = driven;
  if (r.status.ok()) {
    a.birthDate = r.birthDate;
    a.names = std::make_pair(r.firstName, r.lastName);
    Label41->show();
    const std::optional<dispensing::header::Age> age =
        r.birthDate ? dispensing::header::AgeOn(*r.birthDate, common::ShamsiToday()) : std::nullopt;
    Label41->setText(age ? dispensing::header::AgeText(*age) : QString());
  }
  if (onEligibility) onEligibility(a);
  if (driven)
    RichEdit1->clear();
  else
    Button38->setFocus();
}

TForm146::TForm146(TForm148* screen, db::Connection* conn) : QWidget(screen), screen_(screen), conn_(conn) {
  setObjectName(QStringLiteral("Form146"));
  setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  setLayoutDirection(Qt::RightToLeft);
  auto* v = new QVBoxLayout(this);
  Label1 = new QLabel(QStringLiteral("لطفا صبر کنيد"), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  v->addWidget(Label1);
  common::RefuseCloseWhileWaiting(this, Label1);
  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  Timer1->setSingleShot(true);
  Timer1->setInterval(10);
  connect(Timer1, &QTimer::timeout, this, &TForm146::Timer1Timer);
}

void TForm146::startFor(const QString& nationalCode) {
  nationalCode_ = nationalCode;
  Label1->setText(QStringLiteral("لطفا صبر کنيد"));  // not the last run's refused close
  adjustSize();
  show();
  raise();
  Timer1->start();
}

void TForm146::Timer1Timer() {
  Timer1->stop();
  screen_->Edit2->setText(nationalCode_.left(10).trimmed());
  // Without a fresh token one is fetched with the stored credentials first; the token
  // age starts only when one came.
  if (!ProgramToken().fresh()) {
    Credentials c;
    common::Guarded(this, [&] { c = ReadCredentials(*conn_); });
    screen_->E_username->setText(c.E_username);
    screen_->E_Password->setText(c.E_Password);
    screen_->E_SoftwareClientID->setText(c.E_SoftwareClientID);
    screen_->E_SoftwareClientSecret->setText(c.E_SoftwareClientSecret);
    screen_->Button1Click();
  }
  screen_->Edit9->setText(QStringLiteral("1"));
  screen_->Button28Click();
  screen_->Edit9->clear();
  close();
}

}  // namespace eprescription::social_security
