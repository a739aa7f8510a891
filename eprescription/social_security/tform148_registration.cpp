// The social-security screen's registration with the insurer: F1, F4 in spite of the
// warnings, the patient's one-time code, and the result window.
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "common/core/money.h"
#include "common/message_window.h"
#include "common/screen_conventions.h"
#include "db/connection.h"
#include "eprescription/social_security/core/journaled.h"
#include "eprescription/social_security/core/service_log.h"
#include "eprescription/social_security/core/token.h"
#include "eprescription/social_security/tform148.h"
#include "eprescription/social_security/tform148_parts.h"

namespace eprescription::social_security {

using namespace parts;

namespace {

const QString kStars29 = QStringLiteral("*****************************");
const QString kStars27 = QStringLiteral("***************************");

QString NotNumbersMessage(const QStringList& codes) {
  return QStringLiteral("مبلغهاي پاسخ سرويس براي اين داروها عدد نيستند و رديفشان تغيير نکرد: ") +
         codes.join(QStringLiteral("، "));
}

}  // namespace

void TForm148::buildRegistration() {
  // Two strips under the tools: registration and hand-back, then the saved list and the
  // prints.
  registrationStrip_ = Panel(this, "RegistrationStrip");
  savedStrip_ = Panel(this, "SavedStrip");
  for (QFrame* f : {registrationStrip_, savedStrip_}) {
    auto* h = new QHBoxLayout(f);
    h->setContentsMargins(3, 1, 3, 1);
  }
  auto* rows = new QWidget(this);
  auto* v0 = new QVBoxLayout(rows);
  v0->setContentsMargins(0, 0, 0, 0);
  v0->setSpacing(2);
  delete main_->layout()->replaceWidget(Panel6, rows);
  v0->addWidget(Panel6);
  v0->addWidget(registrationStrip_);
  v0->addWidget(savedStrip_);

  auto* reg = static_cast<QHBoxLayout*>(registrationStrip_->layout());
  Edit4 = Field(registrationStrip_, "Edit4");
  common::InstallField(Edit4, common::FieldKind::Latin);
  Edit4->setMinimumWidth(Edit4->fontMetrics().horizontalAdvance(QStringLiteral("99999999")));
  Button51 = Button(registrationStrip_, "Button51", QStringLiteral("ارسال همراه  OTP"));
  Button9 = Button(registrationStrip_, "Button9", QStringLiteral("F1    ثبت  الکترونيک"));
  Button23 = Button(registrationStrip_, "Button23", QStringLiteral("F4 ثبت الکترونيک بدون هشدار"));
  reg->addWidget(Button51);
  reg->addWidget(new QLabel(QStringLiteral("OTP کد "), registrationStrip_));
  reg->addWidget(Edit4);
  reg->addWidget(Button9);
  reg->addWidget(Button23);
  connect(Button9, &QPushButton::clicked, this, &TForm148::Button9Click);
  connect(Button23, &QPushButton::clicked, this, &TForm148::Button23Click);
  connect(Button51, &QPushButton::clicked, this, &TForm148::Button51Click);
  common::OnEnter(Edit4, [this] { Button9->setFocus(); }, [] { return true; });

  Edit18 = Field(registrationStrip_, "Edit18", true);
  Edit18->setMinimumWidth(Edit18->fontMetrics().horizontalAdvance(QStringLiteral("99999999")));
  reg->addStretch();
  reg->addWidget(new QLabel(QStringLiteral("تاريخ ثبت"), registrationStrip_));
  reg->addWidget(Edit18);

  auto* dev = static_cast<QGridLayout*>(Panel2->layout());
  E_TemporarySubmittingCode = Field(Panel2, "E_TemporarySubmittingCode");
  Button17 = Button(Panel2, "Button17", QStringLiteral("ثبت با هشدارها"));
  dev->addWidget(Button17, 1, 8);
  dev->addWidget(new QLabel(QStringLiteral("کد موقت ثبت"), Panel2), 2, 0, 1, 2);
  dev->addWidget(E_TemporarySubmittingCode, 2, 2, 1, 3);
  // The developer's F4: the same registration as F4, asked first with the prescription
  // named ("خير" the default).
  E_TemporarySubmittingCode->setReadOnly(true);  // shows the code held back, never typed over
  connect(Button17, &QPushButton::clicked, this, [this] {
    const QString head = E_HeadEprscId->text().trimmed();
    if (const QString refusal = WithoutWarningsRefusal(heldBack_, head); !refusal.isEmpty()) {
      common::ShowMessage(this, refusal);
      return;
    }
    auto* w = common::Question(kRegisterInSpiteOfWarnings.arg(head), common::DefaultAnswer::No);
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->onFirst([this] { Button23Click(); });
    w->showFor(this);
  });

  // The result window over the lines.
  Panel10 = Panel(this, "Panel10", true);
  auto* v = new QVBoxLayout(Panel10);
  RichEdit1 = new QPlainTextEdit(Panel10);
  RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
  RichEdit1->setReadOnly(true);
  RichEdit1->setLayoutDirection(Qt::LeftToRight);
  v->addWidget(RichEdit1, 1);
  auto* buttons = new QHBoxLayout;
  Button38 = Button(Panel10, "Button38", QStringLiteral("OK"));
  Button43 = Button(Panel10, "Button43", QStringLiteral("انتقال به ژولان"));
  buttons->addWidget(Button43);
  buttons->addStretch();
  buttons->addWidget(Button38);
  v->addLayout(buttons);
  connect(Button38, &QPushButton::clicked, this, &TForm148::Button38Click);
  connect(Button43, &QPushButton::clicked, this, &TForm148::Button43Click);
  Button39 = Button(registrationStrip_, "Button39", QStringLiteral("انتقال به ژولان"));
  reg->addWidget(Button39);
  connect(Button39, &QPushButton::clicked, this, &TForm148::Button39Click);

  buildSavedList();
  keys_->bindAction(Qt::Key_F1, [this] { common::ClickButton(Button9); });
  keys_->bindAction(Qt::Key_F4, [this] { common::ClickButton(Button23); });
}

void TForm148::showResultWindow() {
  const QSize s(int(width() * 0.5), int(height() * 0.6));
  Panel10->resize(s);
  Panel10->move((width() - s.width()) / 2, (height() - s.height()) / 3);
  Panel10->show();
  Panel10->raise();
}

void TForm148::Button38Click() {
  RichEdit1->clear();
  Panel10->hide();
}

std::optional<AcceptedRegistration> TForm148::waitingRegistration() {
  if (unrecorded_) return unrecorded_;
  try {
    return WaitingRegistration(*conn_, context_.owner);
  } catch (const db::DbError&) {
    return std::nullopt;  // the action that asked meets the database's refusal itself
  }
}

bool TForm148::repeatPendingSave() {
  const std::optional<AcceptedRegistration> p = waitingRegistration();
  if (!p) return false;
  E_RequestId->setText(p->saved.requestId);
  saveRegistration(*p);
  return true;
}

bool TForm148::refusedWhileSavePending() {
  const std::optional<AcceptedRegistration> p = waitingRegistration();
  if (!p) return false;
  common::ShowMessage(this, kSavePending.arg(p->saved.requestId));
  return true;
}

void TForm148::askToLeaveWithSavePending() {
  const std::optional<AcceptedRegistration> p = waitingRegistration();
  if (!p) {
    wayBack({});
    return;
  }
  // Enter and Esc keep the screen.
  auto* w = common::Question(kLeaveWithSavePending.arg(p->saved.requestId), common::DefaultAnswer::No);
  w->setAttribute(Qt::WA_DeleteOnClose);
  // The journal keeps the registration: the next opening offers its save.
  w->onFirst([this] { wayBack({}); });
  w->showFor(this);
}

void TForm148::closeEvent(QCloseEvent* e) {
  // A close is the way back, never a bare hide: the timer stops and the dispensing screen
  // comes back (asking first while a registration waits for its save).
  if (!isVisible()) {
    QWidget::closeEvent(e);
    return;
  }
  e->ignore();
  askToLeaveWithSavePending();
}

WriteBack TForm148::answerOntoLines(const TPostPrescOut& out, bool accepted) {
  WriteBack wb;
  common::Guarded(this, [&] {
    wb = accepted ? PlanWriteBack(*conn_, context_.owner, out) : WriteBackAnswer(*conn_, context_.owner, out);
  });
  return wb;
}

void TForm148::forgetHeldBack() {
  heldBack_.reset();
  E_TemporarySubmittingCode->clear();
}

void TForm148::Button9Click() {
  // The insurer has this registration already; only its lines and saved copy are missing.
  if (repeatPendingSave()) return;
  forgetHeldBack();
  PostRequest request;
  if (!common::Guarded(this, [&] {
        request = BuildPostRequest(*conn_, context_.owner, E_HeadEprscId->text(), Edit4->text());
      }))
    return;
  if (request.empty) return;
  if (!request.refusal.isEmpty()) {
    common::ShowMessage(this, request.refusal);
    return;
  }
  // A prescription registered and sold before is sent again only when the dispenser says so.
  std::optional<EarlierSale> sold;
  if (!common::Guarded(this, [&] { sold = RegisteredAndSold(*conn_, E_HeadEprscId->text()); })) return;
  if (sold) {
    // The registration applied for this head holds it: "بله" sends over that row, and is
    // still refused when another workstation took the head meanwhile.
    qint64 over = -1;
    if (!common::Guarded(this, [&] {
          const std::optional<journal::Entry> h =
              journal::Holder(*conn_, kJournalService, journal_op::kRegistration, E_HeadEprscId->text().trimmed());
          if (h && h->state == journal::State::kApplied) over = h->id;
        }))
      return;
    auto* w = common::Question(kRegisteredAndSold.arg(sold->requestId, QString::number(sold->number), sold->date),
                               common::DefaultAnswer::No);
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->onFirst([this, request, over] { postRegistration(request, over); });
    w->showFor(this);
    return;
  }
  postRegistration(request);
}

void TForm148::postRegistration(const PostRequest& request, qint64 replacing) {
  sentBarcodes_ = request.barcodeRows;
  // Claimed by the head the request sends, whatever the field shows by now.
  const QString head = request.in.HeadEprscId;
  // The journal's row before the call: without it nothing is sent.
  qint64 entry = -1;
  QString claimed;  // another workstation is sending it: said, and nothing sent from here
  if (!common::Guarded(this, [&] {
        try {
          entry = journal::Begin(*conn_, kJournalService, journal_op::kRegistration, head, context_.owner.userId,
                                 replacing);
        } catch (const journal::Claimed& c) {
          claimed = c.message();
        }
      }))
    return;
  if (!claimed.isEmpty()) {
    common::ShowMessage(this, claimed);
    return;
  }
  RichEdit1->clear();
  TPostPrescOut out;
  CallStatus s;
  whileCalling([&] { s = client_->PostPresc(request.in, ProgramToken().token(), switches(), out); });
  if (!s.ok()) RefuseEntry(*conn_, entry);
  E_RequestId->setText(out.RequestId);
  const WriteBack wb = answerOntoLines(out, s.ok());
  QStringList log = AnswerHeadLog(out);
  for (int i = 0; i < out.Items.readable(); ++i) {
    log << LogPostItem(out.Items[i], i);
    if (size_t(i) < wb.lines.size() && wb.lines[size_t(i)].updated)
      log << QString::number(i) + wb.lines[size_t(i)].instruction << kStars29;
  }
  RichEdit1->setPlainText(log.join(QLatin1Char('\n')));
  // Held back by the warnings: F4 may send it, for this head only.
  if (!s.ok() && !out.TemporarySubmittingCode.trimmed().isEmpty()) holdBack(head, out.TemporarySubmittingCode);
  reopenLines();
  if (!wb.refusedCodes.isEmpty()) common::ShowMessage(this, NotNumbersMessage(wb.refusedCodes));
  if (!s.ok())
    refusal(s);
  else
    registered(out, Edit24->text(), entry, head);
  Edit3->clear();
  Edit4->clear();
}

void TForm148::holdBack(const QString& head, const QString& temporaryCode) {
  heldBack_ = HeldBackRegistration{head, temporaryCode.trimmed()};
  E_TemporarySubmittingCode->setText(heldBack_->temporaryCode);
}

void TForm148::Button23Click() {
  // As F1: a registration the insurer accepted is not sent again.
  if (repeatPendingSave()) return;
  // Only the registration held back for the prescription on the screen, claimed by its head
  // as F1 claims it: a registration of the head made meanwhile (by F1 here or at another
  // workstation) refuses it.
  const QString head = E_HeadEprscId->text().trimmed();
  if (const QString refusal = WithoutWarningsRefusal(heldBack_, head); !refusal.isEmpty()) {
    common::ShowMessage(this, refusal);
    return;
  }
  const HeldBackRegistration held = *heldBack_;
  qint64 entry = -1;
  QString claimed;  // another workstation is sending it: said, and nothing sent from here
  if (!common::Guarded(this, [&] {
        try {
          entry = journal::Begin(*conn_, kJournalService, journal_op::kRegistration, head, context_.owner.userId);
        } catch (const journal::Claimed& c) {
          claimed = c.message();
        }
      }))
    return;
  if (!claimed.isEmpty()) {
    forgetHeldBack();
    common::ShowMessage(this, claimed);
    return;
  }
  TPostPrescOut out;
  CallStatus s;
  whileCalling([&] {
    s = client_->PostPrescWithWarnings(held.headId, held.temporaryCode, ProgramToken().token(), switches(), out);
  });
  if (!s.ok()) RefuseEntry(*conn_, entry);
  const WriteBack wb = answerOntoLines(out, s.ok());
  QStringList devLog;
  for (int i = 0; i < out.Items.readable(); ++i) {
    devLog << LogPostItem(out.Items[i], i);
    if (size_t(i) < wb.lines.size() && wb.lines[size_t(i)].updated) {
      RichEdit1->appendPlainText(QString::number(i) + wb.lines[size_t(i)].instruction);
      RichEdit1->appendPlainText(kStars27);
    }
  }
  RE_Log->setPlainText(devLog.join(QLatin1Char('\n')));
  reopenLines();
  // Sent: the code is used up, unless the insurer held the request back again.
  if (!s.ok() && !out.TemporarySubmittingCode.trimmed().isEmpty())
    holdBack(head, out.TemporarySubmittingCode);
  else
    forgetHeldBack();
  E_RequestId->setText(out.RequestId);
  if (!wb.refusedCodes.isEmpty()) common::ShowMessage(this, NotNumbersMessage(wb.refusedCodes));
  if (!s.ok())
    refusal(s);
  else
    registered(out, QString(), entry, head);
  Edit3->clear();
  Edit4->clear();
}

void TForm148::registered(const TPostPrescOut& out, const QString& trackingCode, qint64 journalId,
                          const QString& headId) {
  SavedRegistration saved;
  saved.headId = headId;  // the head the journal claimed
  saved.councilNumber = dEocId->text();
  saved.requestId = E_RequestId->text();
  saved.nationalCode = common::LatinDigits(Edit2->text());  // as the insurer was asked
  saved.trackingCode = trackingCode;
  saved.regDate = out.Regdate;
  saved.phaRequestPrice = out.PhaRequestPrice;
  saved.patientAmount = out.IsNotePatient;
  saved.temporaryCode = out.TemporarySubmittingCode;
  saved.log = RichEdit1->toPlainText();
  const AcceptedRegistration p{out, saved, sentBarcodes_, journalId};
  // The answer into the journal the moment it is here; when even that fails the screen
  // keeps it and shows its request id.
  try {
    journal::Accept(*conn_, journalId, saved.requestId, RegistrationJournalText(p));
  } catch (const db::DbError& e) {
    unrecorded_ = p;
    common::ShowMessage(this, kAnswerNotRecorded.arg(saved.requestId, e.message()));
    return;
  }
  saveRegistration(p);
}

// The answer's shares on the lines, the saved copy, the codes sent and the removal of the
// operator's codes go together; a refusal writes none of them, keeps the request id on
// the screen and in the message, and F1 (or F4) writes them all again without sending
// anything.
void TForm148::saveRegistration(const AcceptedRegistration& p) {
  SaveOutcome outcome = SaveOutcome::kNotWaiting;
  try {
    if (unrecorded_) {
      journal::Accept(*conn_, p.journalId, p.saved.requestId, RegistrationJournalText(p));
      unrecorded_.reset();
    }
    outcome = SaveRegistration(*conn_, context_.owner, p.answer, p.saved, p.barcodeRows, p.journalId);
  } catch (const db::DbError& e) {
    common::ShowMessage(this, QStringLiteral("نسخه نزد بيمه با شماره %1 ثبت شد ولي سهم ها روي رديف ها نوشته نشد و نسخه ذخيره نشد: %2\n"
                                             "براي ذخيره دوباره F1 را بزنيد؛ نسخه دوباره به بيمه فرستاده نمي شود.")
                                  .arg(p.saved.requestId, e.message()));
    return;
  }
  if (outcome != SaveOutcome::kSaved) {
    // Nothing was written: never shown as a success.  The journal no longer offers the save.
    if (outcome == SaveOutcome::kRequestIdOfAnotherHead) {
      std::optional<QString> other;
      common::Guarded(this, [&] { other = SavedHeadOf(*conn_, p.saved.requestId); });
      common::ShowMessage(this,
                          kRequestIdOfAnotherHead.arg(p.saved.requestId, p.saved.headId, other.value_or(QString())));
      return;
    }
    common::ShowMessage(this, (outcome == SaveOutcome::kRequestIdSaved ? kRequestIdAlreadySaved
                                                                        : kRegistrationNoLongerWaiting)
                                  .arg(p.saved.requestId));
    return;
  }
  Button15Click();
  Edit18->setText(p.saved.regDate);
  DBEdit2->setText(p.saved.phaRequestPrice);
  RichEdit1->setPlainText(QStringLiteral("نسخه باموفقيت ثبت گرديد\nثبت:") + p.saved.requestId);
  Button43->show();
  showResultWindow();
  reopenBarcodes();
  Button43->setFocus();
  reopenLines();
}

void TForm148::Button51Click() {
  E_PatientMobile->setText(common::LatinDigits(Edit3->text()));
  E_HeadId->setText(E_HeadEprscId->text());
  QString answer;
  CallStatus s;
  whileCalling([&] {
    s = client_->PostDrugOtp(E_PatientMobile->text(), E_HeadId->text(), ProgramToken().token(), switches(), answer);
  });
  RE_Log->setPlainText(answer);
  if (!s.ok())
    refusal(s);
  else
    common::ShowMessage(this, QStringLiteral("شماره همراه باموفقيت ارسال گرديد"));
}

}  // namespace eprescription::social_security
