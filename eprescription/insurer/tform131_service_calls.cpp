// The health insurer's window: the service panels' other operations.  Each lists what
// went and came in the service memo Memo1 and the service's message in Label35; the calls
// that change something at the insurer (a delivery, a withdrawal) go through the journal
// as the window's own confirmation does.
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "common/message_window.h"
#include "common/screen_parts.h"
#include "db/dataset.h"
#include "eprescription/insurer/core/delivered.h"
#include "eprescription/insurer/core/delivery.h"
#include "eprescription/insurer/core/paper.h"
#include "eprescription/insurer/core/runs.h"
#include "eprescription/insurer/tform131.h"

namespace eprescription::insurer {

using common::parts::Button;

namespace {

QString Lines(const QStringList& lines) { return lines.join(QLatin1Char('\n')); }

}  // namespace

// The grid's own item count places each button, so the order of the add calls is the order on
// screen. In an empty grid the first button finds a count of 0 and goes to row 1, column 0; the
// fifth finds 4 and goes to row 2, column 0. Moving an add call therefore moves the buttons after
// it too.
void TForm131::buildServiceCalls(QGridLayout* into) {
  QWidget* panel = into->parentWidget();
  const auto add = [&](QPushButton*& b, const char* name, const char* caption, void (TForm131::*click)()) {
    b = Button(panel, QLatin1String(name), QString::fromUtf8(caption));
    const int at = into->count();
    into->addWidget(b, 1 + at / 4, at % 4);
    // Button31 and Button45 are added without a slot because what they start needs an argument; a
    // lambda connected right after the add call supplies it.
    if (click) connect(b, &QPushButton::clicked, this, click);
  };
  // The electronic prescription.
  add(Button87, "Button87", "Check Subscription Deliver (codes)", &TForm131::Button87Click);
  add(Button69, "Button69", "DeliverPrescriptionByPrintCode", &TForm131::Button69Click);
  // The paper prescription.
  add(Button8, "Button8", "DoGeneratePaperSamadCode", &TForm131::Button8Click);
  add(Button18, "Button18", "doDeliveredPrescription", &TForm131::Button18Click);
  add(Button16, "Button16", "doSavePrescription", nullptr);
  add(Button15, "Button15", "checkSubscriptionPaper", &TForm131::Button15Click);
  add(Button51, "Button51", "checkSubscriptionPaperPrice", &TForm131::Button51Click);
  add(Button50, "Button50", "checkSubscriptionPaper do", &TForm131::Button50Click);
  add(Button28, "Button28", "checkSubscriptionPaperPrice do", &TForm131::Button28Click);
  // The searches.
  add(Button11, "Button11", "SearchIrcProductByGenericCode", &TForm131::Button11Click);
  add(Button9, "Button9", "QuickSearchIRCProduct", &TForm131::Button9Click);
  add(Button14, "Button14", "QuickSearchGenericProduct", &TForm131::Button14Click);
  add(Button10, "Button10", "FetchGenericCodeByIRCCode", &TForm131::Button10Click);
  add(Button71, "Button71", "FetchIrcCofamilyByGeneric", &TForm131::Button71Click);
  add(Button31, "Button31", "SearchIrcProductByGenericCode do", nullptr);
  connect(Button31, &QPushButton::clicked, this, [this] { startRun(RunKind::kGenericSearch, true); });
  // The delivered prescriptions.
  add(Button21, "Button21", "FetchSamadCodeListForDeliveredPrescription", &TForm131::Button21Click);
  add(Button32, "Button32", "_FetchPrescriptionInfoBySamadCode", &TForm131::Button32Click);
  add(Button45, "Button45", "PrintPrescriptionDeliveredByCheckCode", nullptr);
  connect(Button45, &QPushButton::clicked, this, [this] { printDelivered(Edit48->text()); });
  add(Button34, "Button34", "DeletePrescriptionDeliveredByCheckCode", &TForm131::Button34Click);
  // The two boxes go below the last button. In an empty grid 19 buttons end in row 5 (1 + 18 / 4),
  // and 2 + 19 / 4 gives row 6. Button32Click reads E_Samad and Button34Click reads Edit46.
  const int row = 2 + into->count() / 4;
  E_Samad = new QLineEdit(panel);
  E_Samad->setObjectName(QStringLiteral("E_Samad"));
  Edit46 = new QLineEdit(panel);
  Edit46->setObjectName(QStringLiteral("Edit46"));
  into->addWidget(E_Samad, row, 1);
  into->addWidget(Edit46, row, 3);
}

// --- The electronic prescription ------------------------------------------------------

void TForm131::Button87Click() {
  const qint64 line = currentLine();
  // A negative key means no line is current. While a run is going the click does nothing, so a
  // single check does not cut into the run's work on the lines.
  if (line < 0 || runGoing()) return;
  QString m;
  if (!common::Guarded(this, [&] {
        // The check gets only the line's key and the connection, not the dataset, so an edit still
        // open has to be posted before it or the check would miss it.
        if (lines_->state() != db::Dataset::Browse) lines_->post();
        m = CheckLineWithEarlierCodes(*conn_, *client_, switches(), ProgramSessions(), context_.owner, line);
      }))
    return;
  // The message is set before the refresh, which has a guard of its own: if reading the lines
  // again fails, the outcome of the check is still on screen.
  Label35->setText(m);
  common::Guarded(this, [&] { lines_->refresh(); });
  showCurrentLine();
}

// An empty message is the sign of success here. With a message the memo keeps its old text, and an
// r.unknown of 0 or more names a delivery whose outcome is open, which showUnanswered takes over.
void TForm131::Button69Click() {
  DeliverResult r;
  if (!common::Guarded(this, [&] {
        r = DeliverPrescription(*conn_, *client_, switches(), ProgramSessions(), context_.owner);
      }))
    return;
  Label35->setText(r.message);
  if (!r.message.isEmpty()) {
    if (r.unknown >= 0) showUnanswered(r.unknown, r.message);
    return;
  }
  // The result panel stays closed: nothing was confirmed.
  Memo1->setPlainText(Lines({QStringLiteral("sequenceNumber : ") + QString::number(r.sequenceNumber),
                             QStringLiteral("checkCode : ") + r.checkCode}));
  // The delivery itself went through, so its numbers are already in the memo when this second text
  // is shown.
  if (!r.unrecorded.isEmpty()) common::ShowMessage(this, r.unrecorded);
}

// --- The paper prescription -----------------------------------------------------------

void TForm131::Button8Click() {
  // No result at all means there is nothing to show, so the window stays as it was. A result with
  // a message is a refusal and leaves the memo and Label77 untouched.
  const std::optional<SamadResult> r = askSamadCode();
  if (!r) return;
  if (!r->message.isEmpty()) {
    common::ShowMessage(this, r->message);
    return;
  }
  Memo1->setPlainText(Lines(SamadMemo(*r)));
  Label77->setText(r->serviceMessage);
}

// Unlike Button69Click, this fills the memo whether or not there is a message, so the details of a
// refused confirmation can be read there too.
void TForm131::Button18Click() {
  PaperConfirmResult r;
  if (!common::Guarded(this, [&] {
        r = DeliverPaperPrescription(*conn_, *client_, switches(), ProgramSessions(), context_.owner);
      }))
    return;
  Label35->setText(r.message);
  Memo1->setPlainText(Lines(PaperConfirmationMemo(r)));
  if (!r.unrecorded.isEmpty()) common::ShowMessage(this, r.unrecorded);
}

// First half of a pair: the answer is kept in lastRuleCheck_, from which Button51Click then asks
// the price. It is kept even when the service sent a message. The samad code is the one held in
// lastSamad_, not one read from a box.
void TForm131::Button15Click() {
  SampleCheck r;
  if (!common::Guarded(this, [&] {
        r = CheckSampleItem(*client_, switches(), ProgramSessions(), lastSamad_.samadCode, Edit31->text());
      }))
    return;
  lastRuleCheck_ = r.answer;
  Label35->setText(r.message);
  Memo1->setPlainText(Lines(PaperCheckLog(r.answer)));
}

void TForm131::Button51Click() {
  SampleCheck r;
  if (!common::Guarded(this, [&] {
        // Prices whatever rule check was stored last. After Button50Click that is the answer for
        // the last line of the prescription, not the sample item.
        r = PriceSampleItem(*client_, switches(), ProgramSessions(), lastSamad_.samadCode, lastRuleCheck_);
      }))
    return;
  lastPriceCheck_ = r.answer;
  Label35->setText(r.message);
  Memo1->setPlainText(Lines(PaperCheckLog(r.answer)));
}

void TForm131::Button50Click() { checkEveryPaperLine(false); }
void TForm131::Button28Click() { checkEveryPaperLine(true); }

// Goes through the operator's lines in one guarded pass, checking rules or prices as the flag
// says. A refused line does not stop the pass, but an exception does: the memo and the list of
// refusals are then not shown, although earlier lines have already been sent.
void TForm131::checkEveryPaperLine(bool price) {
  if (runGoing()) return;
  QStringList refusals;
  QStringList log;
  if (!common::Guarded(this, [&] {
        // Posted before RunLines reads the keys through the connection, so that a line just typed
        // is part of the pass.
        if (lines_->isOpen() && lines_->state() != db::Dataset::Browse) lines_->post();
        const std::vector<qint64> lines = RunLines(*conn_, context_.owner, QString());
        int position = 0;
        for (qint64 line : lines) {
          ++position;
          // Each line's answer onto that line, with the check codes of the lines before it.
          const PaperCheckResult r =
              price ? PricePaperLine(*conn_, *client_, switches(), ProgramSessions(), context_.owner, line)
                    : CheckPaperLine(*conn_, *client_, switches(), ProgramSessions(), context_.owner, line, lines);
          (price ? lastPriceCheck_ : lastRuleCheck_) = r.answer;
          Label35->setText(r.message);
          if (!r.message.isEmpty()) refusals << QStringLiteral("رديف %1: %2").arg(position).arg(r.message);
          log << PaperCheckLog(r.answer);
        }
      }))
    return;
  Memo1->setPlainText(Lines(log));
  common::Guarded(this, [&] { lines_->refresh(); });
  showCurrentLine();
  if (!refusals.isEmpty()) common::ShowMessage(this, Lines(refusals));
}

// --- The searches -----------------------------------------------------------------------

void TForm131::serviceSearch(const std::function<SearchText()>& search, bool boxOnRefusal) {
  SearchText t;
  if (!common::Guarded(this, [&] { t = search(); })) return;
  Label35->setText(t.message);
  Memo1->setPlainText(Lines(t.texts()));
  if (boxOnRefusal && !t.message.isEmpty()) common::ShowMessage(this, t.message);
}

void TForm131::Button11Click() {
  serviceSearch([this] { return ListByGenericCode(*client_, switches(), ProgramSessions(), Edit30->text()); },
                true);
}

void TForm131::Button9Click() {
  // The search text is fixed, so this button tries the service without reading any box of the
  // window.
  serviceSearch(
      [this] { return QuickSearchIrc(*client_, switches(), ProgramSessions(), QStringLiteral("ACETACODIN"), 10); },
      false);
}

void TForm131::Button14Click() {
  serviceSearch(
      [this] {
        return QuickSearchGeneric(*client_, switches(), ProgramSessions(), QStringLiteral("ACETAMINOPHEN"), 10);
      },
      true);
}

void TForm131::Button10Click() {
  // Edit31 is the same box that Button15Click takes its sample item from.
  serviceSearch([this] { return GenericOfIrc(*client_, switches(), ProgramSessions(), Edit31->text().trimmed()); },
                false);
}

void TForm131::Button71Click() {
  serviceSearch(
      [this] { return SearchFamily(*client_, switches(), ProgramSessions(), Edit30->text().trimmed(), 34); }, false);
}

// --- The delivered prescriptions ------------------------------------------------------

void TForm131::Button21Click() {
  // The call fills a local list and returns the service's message. Memo1 is written only after the
  // guard, so a call that fails halfway does not leave part of a list there.
  QStringList memo;
  QString m;
  if (!common::Guarded(this, [&] { m = ListDeliveredForService(*client_, switches(), ProgramSessions(), memo); }))
    return;
  Label35->setText(m);
  Memo1->setPlainText(Lines(memo));
}

void TForm131::Button32Click() {
  QStringList memo;
  QString m;
  if (!common::Guarded(this, [&] {
        m = ListBySamadCode(*client_, switches(), ProgramSessions(), E_Samad->text(), memo);
      }))
    return;
  Label35->setText(m);
  Memo1->setPlainText(Lines(memo));
}

void TForm131::Button34Click() {
  // Cleared before the call, unlike in the other operations: after a failed or refused withdrawal
  // no earlier result can be taken for this one.
  Memo1->clear();
  WithdrawalResult r;
  if (!common::Guarded(this, [&] {
        r = WithdrawByCheckCode(*conn_, *client_, switches(), ProgramSessions(), context_.owner, Edit46->text());
      }))
    return;
  Label35->setText(r.message);
  // The outcomes are tested one by one, not as alternatives, since a withdrawal can have succeeded
  // and still carry a text in unrecorded.
  if (r.withdrawn) Memo1->setPlainText(WithdrawalMemo(r));
  if (!r.unrecorded.isEmpty()) common::ShowMessage(this, r.unrecorded);
  if (r.unknown >= 0) showUnanswered(r.unknown, r.message);
}

}  // namespace eprescription::insurer
