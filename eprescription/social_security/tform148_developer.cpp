// The social-security screen's developer panel: the three switches sent with every call,
// the head id being handled, and test keys that call one operation each and write the
// answer into the log field.
#include <QCheckBox>
#include <QGridLayout>
#include <QPlainTextEdit>

#include "common/core/money.h"
#include "common/message_window.h"
#include "common/screen_conventions.h"
#include "db/dataset.h"
#include "eprescription/social_security/core/barcodes.h"
#include "eprescription/social_security/core/removal_eligibility.h"
#include "eprescription/social_security/core/service_log.h"
#include "eprescription/social_security/core/token.h"
#include "eprescription/social_security/tform148.h"
#include "eprescription/social_security/tform148_parts.h"

namespace eprescription::social_security {

using namespace parts;

namespace {
// What the developer key sends with a referral.
const QString kReferralTestComment = QStringLiteral("test referral from the pharmacy's developer panel");
}  // namespace

// The questions of the developer panel's keys that change something at the insurer.
const QString kDeveloperInquiryQuestion = QStringLiteral("کد اصالت %1 براي نسخه %2 نزد بيمه استعلام شود؟");
const QString kDeveloperReleaseQuestion = QStringLiteral("کد اصالت با شناسه %1 (نسخه %2) نزد بيمه آزاد شود؟");
const QString kDeveloperRemovalQuestion = QStringLiteral("ثبت شماره %1 (نسخه %2) نزد بيمه حذف شود؟");
const QString kDeveloperReferralQuestion = QStringLiteral("نسخه %1 به پزشک ارجاع داده شود؟");

void TForm148::buildDeveloperPanel() {
  Panel2 = Panel(this, "Panel2");
  auto* g = new QGridLayout(Panel2);
  g->setContentsMargins(3, 1, 3, 1);
  g->setSpacing(2);
  CheckBoxShowInput = new QCheckBox(QStringLiteral("نمايش درخواست"), Panel2);
  CheckBoxShowOutput = new QCheckBox(QStringLiteral("نمايش پاسخ"), Panel2);
  CheckBoxTestMode = new QCheckBox(QStringLiteral("حالت آزمايشي"), Panel2);
  CheckBoxShowInput->setChecked(true);
  CheckBoxShowOutput->setChecked(true);
  E_HeadEprscId = Field(Panel2, "E_HeadEprscId");
  E_PatientMobile = Field(Panel2, "E_PatientMobile");
  E_HeadId = Field(Panel2, "E_HeadId");
  RE_Log = new QPlainTextEdit(Panel2);
  RE_Log->setObjectName(QStringLiteral("RE_Log"));
  RE_Log->setLayoutDirection(Qt::LeftToRight);
  RE_Log->setMaximumHeight(RE_Log->fontMetrics().height() * 3);
  int col = 0;
  for (QWidget* w : {static_cast<QWidget*>(CheckBoxShowInput), static_cast<QWidget*>(CheckBoxShowOutput),
                     static_cast<QWidget*>(CheckBoxTestMode)})
    g->addWidget(w, 0, col++);
  const std::pair<const char*, QLineEdit*> fields[] = {
      {"رهگيري تجويز", E_HeadEprscId}, {"همراه بيمار", E_PatientMobile}, {"شناسه نسخه", E_HeadId}};
  for (const auto& [caption, e] : fields) {
    g->addWidget(new QLabel(QString::fromUtf8(caption), Panel2), 0, col++);
    g->addWidget(e, 0, col++);
  }
  Btn_GetHeadPrescs = Button(Panel2, "Btn_GetHeadPrescs", QStringLiteral("نسخ بيمار"));
  Btn_GetHeadPrescs->setToolTip(QStringLiteral("دريافت ليست نسخ الکترونيک بيمار"));
  Btn_GetDetailsOfPresc = Button(Panel2, "Btn_GetDetailsOfPresc", QStringLiteral("جزئيات نسخه"));
  Button33 = Button(Panel2, "Button33", QStringLiteral("دستورهاي مصرف"));
  Button34 = Button(Panel2, "Button34", QStringLiteral("مقادير مصرف"));
  Btn_GetDrugList = Button(Panel2, "Btn_GetDrugList", QStringLiteral("فهرست داروها"));
  Button49 = Button(Panel2, "Button49", QStringLiteral("ارسال OTP"));
  Button18 = Button(Panel2, "Button18", QStringLiteral("استعلام بارکد"));
  Button19 = Button(Panel2, "Button19", QStringLiteral("فعال سازي دوباره بارکد"));
  Btn_RemovePresc = Button(Panel2, "Btn_RemovePresc", QStringLiteral("حذف ثبت"));
  Button35 = Button(Panel2, "Button35", QStringLiteral("مشخصات بيمار"));
  Btn_PostReferedPresc = Button(Panel2, "Btn_PostReferedPresc", QStringLiteral("!!!!ارجاع نسخه"));
  col = 0;
  for (QPushButton* b : {Btn_GetHeadPrescs, Btn_GetDetailsOfPresc, Button33, Button34, Btn_GetDrugList, Button49,
                         Button18, Button19})
    g->addWidget(b, 1, col++);
  // The third row: the registration's temporary code (columns 0 to 4, with its key in the
  // second row's column 8) and these three keys.
  col = 5;
  for (QPushButton* b : {Btn_RemovePresc, Button35, Btn_PostReferedPresc}) g->addWidget(b, 2, col++);
  g->addWidget(RE_Log, 0, 9, 3, 1);
  g->setColumnStretch(9, 1);

  const QString& token = ProgramToken().token();
  connect(Btn_GetHeadPrescs, &QPushButton::clicked, this, [this, &token] {
    TGetHeadPrescsOut out;
    const CallStatus s = client_->GetHeadPrescs(Edit2->text(), token, switches(), out);
    if (out.Heads.readable() > 0) forgetHeldBack();
    for (int i = 0; i < out.Heads.readable(); ++i) E_HeadEprscId->setText(out.Heads[i].HeadEprscId);
    log(LogHeads(out), s);
  });
  connect(Btn_GetDetailsOfPresc, &QPushButton::clicked, this, [this, &token] {
    TGetDetailsOfPrescOut out;
    const CallStatus s = client_->GetDetailsOfPresc(E_HeadEprscId->text(), token, switches(), out);
    log(LogDetails(out), s);
  });
  connect(Button33, &QPushButton::clicked, this, [this, &token] {
    TGetDrugInstructionOut out;
    const CallStatus s = client_->GetDrugInstruction(token, switches(), out);
    log(LogCodes(out), s);
  });
  connect(Button34, &QPushButton::clicked, this, [this, &token] {
    TGetDrugAmountOut out;
    const CallStatus s = client_->GetDrugAmount(token, switches(), out);
    log(LogCodes(out), s);
  });
  connect(Btn_GetDrugList, &QPushButton::clicked, this, [this, &token] {
    TGetDrugListOut out;
    const CallStatus s = client_->GetDrugList(token, switches(), out);
    log(LogDrugList(out), s);
  });
  // The mobile number goes in Latin digits, as the one-time code key sends it.
  connect(Button49, &QPushButton::clicked, this, [this, &token] {
    QString answer;
    const CallStatus s =
        client_->PostDrugOtp(common::LatinDigits(E_PatientMobile->text()), E_HeadId->text(), token, switches(), answer);
    log({answer}, s);
  });
  // The two pack-code keys change what the insurer holds: each asks first, naming the
  // code and the prescription, and goes as the screen's own keys go, through the journal:
  // the inquiry of the code typed in the pack-code fields for the current line (recorded
  // when the insurer accepts it), the release of the identifier in E_PrescriptionId.
  connect(Button18, &QPushButton::clicked, this, [this] {
    auto* w = common::Question(kDeveloperInquiryQuestion.arg(Edit6->text().trimmed(), E_HeadEprscId->text().trimmed()),
                               common::DefaultAnswer::No);
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->onFirst([this] { Button20Click(); });
    w->showFor(this);
  });
  connect(Button19, &QPushButton::clicked, this, [this] {
    const QString identifier = E_PrescriptionId->text().trimmed();
    auto* w = common::Question(kDeveloperReleaseQuestion.arg(identifier, E_HeadEprscId->text().trimmed()),
                               common::DefaultAnswer::No);
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->onFirst([this, identifier] {
      ReactivationResult r;
      if (!common::Guarded(this, [&] {
            whileCalling([&] {
              r = ReleaseIdentifier(*conn_, *client_, ProgramToken().token(), switches(), context_.owner, identifier);
            });
          }))
        return;
      showRelease(r);
    });
    w->showFor(this);
  });

  // The removal of the request id on the screen is the removal of the top strip: asked
  // first, and the saved copy goes with the registration; the answer only in the log.
  connect(Btn_RemovePresc, &QPushButton::clicked, this, [this] {
    const QString requestId = E_RequestId->text();
    if (requestId.trimmed().isEmpty()) {
      common::ShowMessage(this, kNoRequestIdToRemove);  // nothing registered on the screen to ask about
      return;
    }
    auto* w = common::Question(kDeveloperRemovalQuestion.arg(requestId.trimmed(), E_HeadEprscId->text().trimmed()),
                               common::DefaultAnswer::No);
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->onFirst([this, requestId] { removeRegistration(requestId, std::nullopt, RemovalReport::kDeveloperLog); });
    w->showFor(this);
  });
  // The patient and the referral are asked with the fields as they stand; the national
  // code in Latin digits, as the eligibility key asks it.
  connect(Button35, &QPushButton::clicked, this, [this, &token] {
    TPatientInfoOut out;
    const CallStatus s = client_->PatientInfo(common::LatinDigits(Edit2->text()), token, switches(), out);
    log(LogPatientInfo(out, s), s);
    // The dispensing screen shows the same text in its message field, nothing else.
    if (onEligibility) {
      dispensing::EligibilityAnswer a;
      a.text = RE_Log->toPlainText();
      onEligibility(a);
    }
  });
  // The referral is not offered to the dispenser: its key stays hidden and nothing shows
  // it.  Pressed all the same, it asks first and goes through the journal.
  Btn_PostReferedPresc->hide();
  connect(Btn_PostReferedPresc, &QPushButton::clicked, this, [this] {
    const QString head = E_HeadEprscId->text().trimmed();
    auto* w = common::Question(kDeveloperReferralQuestion.arg(head), common::DefaultAnswer::No);
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->onFirst([this, head] {
      ReferralResult r;
      if (!common::Guarded(this, [&] {
            whileCalling([&] {
              r = ReferBack(*conn_, *client_, ProgramToken().token(), switches(), context_.owner, head,
                            kReferralTestComment);
            });
          }))
        return;
      if (!r.refusal.isEmpty()) {
        common::ShowMessage(this, r.refusal);
        return;
      }
      log({r.answer}, r.status);
      if (!r.status.ok()) refusal(r.status);
    });
    w->showFor(this);
  });
}

void TForm148::log(const QStringList& lines, const CallStatus& s) {
  RE_Log->setPlainText((lines + LogStatus(s)).join(QLatin1Char('\n')));
}

}  // namespace eprescription::social_security
