// The paper route of the health insurer's window: the SAMAD code asked for once the
// physician is chosen on the dispensing screen, the confirmation of the checked lines,
// the paper re-check of an edited line and the two checking runs.
#include <QBoxLayout>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include "common/db_controls.h"
#include "common/message_window.h"
#include "db/dataset.h"
#include "eprescription/insurer/core/paper.h"
#include "eprescription/insurer/core/runs.h"
#include "eprescription/insurer/tform131.h"
#include "eprescription/insurer/tform144.h"

namespace eprescription::insurer {

namespace {

QPushButton* StripButton(QWidget* parent, const char* name, const QString& caption) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(QLatin1String(name));
  b->setAutoDefault(true);
  return b;
}

}  // namespace

void TForm131::buildPaperRoute() {
  Edit61 = new QLineEdit(this);
  Edit61->setObjectName(QStringLiteral("Edit61"));
  Edit61->hide();
  Label73 = new QLabel(this);
  Label73->setObjectName(QStringLiteral("Label73"));
  Label77 = new QLabel(this);
  Label77->setObjectName(QStringLiteral("Label77"));
  // Under the header's fields, beside each other.
  // (a row of their own: the physician's note "Label70" has another).
  if (auto* header = qobject_cast<QGridLayout*>(Panel1->layout())) {
    const int row = header->rowCount();
    header->addWidget(Label77, row, 0, 1, 6);
    header->addWidget(Label73, row, 6, 1, 4);
  }

  Button44 = StripButton(Panel12, "Button44", QStringLiteral("F1 ثبت نسخه کاغذي"));
  Button36 = StripButton(Panel12, "Button36", QStringLiteral("F5 شروع"));
  Button65 = StripButton(Panel12, "Button65", QStringLiteral("F5 شروع"));
  if (auto* strip = qobject_cast<QBoxLayout*>(Panel12->layout())) {
    // Beside the electronic confirmation, which one route or the other shows.
    const int at = strip->indexOf(Button56) + 1;
    strip->insertWidget(at, Button44);
    strip->insertWidget(at + 1, Button36);
    strip->insertWidget(at + 2, Button65);
  }
  Button44->hide();
  Button36->hide();
  Button91 = StripButton(Panel12, "Button91", QStringLiteral("روستايي1"));
  if (auto* strip = qobject_cast<QBoxLayout*>(Panel12->layout())) strip->insertWidget(strip->indexOf(Button36) + 2, Button91);
  connect(Button91, &QPushButton::clicked, this, &TForm131::Button91Click);
  connect(Button44, &QPushButton::clicked, this, &TForm131::Button44Click);
  connect(Button36, &QPushButton::clicked, this, &TForm131::Button36Click);
  connect(Button65, &QPushButton::clicked, this, &TForm131::Button65Click);

  // The price runs, on a panel outside the visible area: each route's own.
  Panel5 = new QFrame(this);
  Panel5->setObjectName(QStringLiteral("Panel5"));
  Panel5->hide();
  Button6 = StripButton(Panel5, "Button6", QStringLiteral("shape do 36 1"));
  Button68 = StripButton(Panel5, "Button68", QStringLiteral("قيمت الکترونيک"));
  auto* prices = new QHBoxLayout(Panel5);
  prices->addWidget(Button6);
  prices->addWidget(Button68);
  Button6->hide();
  connect(Button6, &QPushButton::clicked, this, [this] { startRun(RunKind::kPaperPrice); });
  connect(Button68, &QPushButton::clicked, this, [this] { startRun(RunKind::kElectronicPrice); });
  // The generic-code run and the re-check of the lines delivered in part: kept under the
  // line's message, out of sight, like the other service buttons.
  Button80 = StripButton(Panel9, "Button80", QStringLiteral("جستجوي ژنريک"));
  Button102 = StripButton(Panel9, "Button102", QStringLiteral("بررسي تحويل ناقص"));
  if (auto* g = qobject_cast<QGridLayout*>(Panel9->layout())) {
    const int memo = g->indexOf(Memo5);
    int row = 0, col = 0, rows = 0, cols = 0;
    if (memo >= 0) g->getItemPosition(memo, &row, &col, &rows, &cols);
    auto* under = new QHBoxLayout;
    under->addWidget(Button80);
    under->addWidget(Button102);
    under->addStretch(1);
    g->addLayout(under, row + 1, col);
  }
  Button80->hide();
  Button102->hide();
  connect(Button80, &QPushButton::clicked, this, [this] { startRun(RunKind::kGenericSearch); });
  connect(Button102, &QPushButton::clicked, this, [this] { startRun(RunKind::kPartialRecheck); });

  Form150 = new common::WaitWindow(QStringLiteral("Form150"), QStringLiteral("توکن"), 20,
                                   {[this] { requestSamadCode(); }});

  // An edited line on the paper route: the rule check when its count changed, the price
  // check when its price did.
  paperCheck = [this](qint64 line, PaperCheck which) {
    PaperCheckResult r;
    if (which == PaperCheck::kRule) {
      r = CheckPaperLine(*conn_, *client_, switches(), ProgramSessions(), context_.owner, line);
      lastRuleCheck_ = r.answer;
    } else if (which == PaperCheck::kPrice) {
      r = PricePaperLine(*conn_, *client_, switches(), ProgramSessions(), context_.owner, line);
      lastPriceCheck_ = r.answer;
    }
    return r.message;
  };
  buildListPanel();
  buildSearchPanel();
  buildCodesPanel();
}

void TForm131::startSamadRequest(const QString& specialtyCode) {
  Edit61->setText(specialtyCode);
  Form150->start(this->isVisible() ? this : nullptr);
}

void TForm131::gradeEdited(const QString& grade) {
  Label73->setText(grade.trimmed().isEmpty() ? QString() : QStringLiteral("تخصص پزشک ويرايش گرديد"));
}

std::optional<SamadResult> TForm131::askSamadCode() {
  Label77->clear();
  // The operator of the dispensing screen now, whether or not the window was started.
  if (context) context_.owner = context().owner;
  SamadRequest q;
  q.nationalCode = Edit27->text();
  q.councilNumber = Edit29->text();
  q.visitDate = Edit28->text();
  q.grade = physicianGrade ? physicianGrade() : QString();
  q.specialtyCode = Edit61->text();
  SamadResult r;
  if (!common::Guarded(this, [&] {
        r = RequestSamadCode(*conn_, *client_, switches(), ProgramSessions(), context_.owner, q);
      }))
    return std::nullopt;
  lastSamad_ = r.answer;
  Label35->setText(r.message);
  // A refused request leaves no code: nothing goes out under another prescription's.
  Edit68->setText(r.samadCode);
  return r;
}

void TForm131::requestSamadCode() {
  if (const std::optional<SamadResult> r = askSamadCode()) {
    if (r->message.isEmpty()) {
      Memo1->setPlainText(SamadMemo(*r).join(QLatin1Char('\n')));
      Label77->setText(r->serviceMessage);
    }
    Form150->hide();
    common::ShowMessage(this, r->shown());
  }
  if (onSamadRequested) onSamadRequested();
}

void TForm131::paperMode() {
  for (QPushButton* electronic : {Button56, Button57, Button65, Button68}) electronic->hide();
  for (QPushButton* paper : {Button44, Button36, Button6}) paper->show();
}

void TForm131::Button44Click() {
  if (runGoing()) return;
  PaperConfirmResult r;
  if (!common::Guarded(this, [&] {
        r = ConfirmPaperPrescription(*conn_, *client_, switches(), ProgramSessions(), context_.owner);
      }))
    return;
  Label35->setText(r.message);
  Memo1->setPlainText(PaperConfirmationMemo(r).join(QLatin1Char('\n')));
  // A refusal is said; the result panel, whose F1 hands back, stays closed.
  if (!r.confirmed) {
    showUnanswered(r.unknown, r.message);
    return;
  }
  Edit70->setText(QString::number(r.trackingCode));
  Edit26->setText(QString::number(r.trackingCode));
  Edit19->setText(QString::number(r.sequenceNumber));
  Edit48->setText(r.checkCode);
  Memo7->setPlainText(r.serviceMessage);
  Panel6->show();
  Panel6->raise();
  Button78->setFocus();
  for (const QString& problem : {r.unrecorded, r.applyError})
    if (!problem.isEmpty()) common::ShowMessage(this, problem);
}

void TForm131::Button91Click() {
  // The lines the rural insurance covers by its own list get nothing to deliver here.
  if (runGoing()) return;
  if (!common::Guarded(this, [&] { MarkRuralLines(*conn_, context_.owner); })) return;
  reopenLines();
}

void TForm131::Button36Click() { startRun(RunKind::kPaper); }
void TForm131::Button65Click() { startRun(RunKind::kElectronic); }

bool TForm131::runGoing() const { return run_ && run_->running(); }

void TForm131::stopRun() {
  if (runGoing()) run_->stop();
}

void TForm131::showTotals(const Totals& t) {
  DBEdit9->setText(QString::number(t.total));
  DBEdit10->setText(QString::number(t.insured));
  DBEdit1->setText(QString::number(t.insurer));
}

void TForm131::startRun(RunKind kind, bool fromFirst) {
  if (runGoing()) return;
  if (!common::Guarded(this, [&] {
        if (lines_->isOpen() && lines_->state() != db::Dataset::Browse) lines_->post();
      }))
    return;
  RunContext c;
  c.conn = conn_;
  c.client = client_;
  c.sw = switches();
  c.sessions = &ProgramSessions();
  c.owner = context_.owner;
  c.combination = Edit62->text().trimmed();
  c.currentLine = fromFirst ? -1 : currentLine();
  delete run_;
  run_ = new CheckingRun(kind, c, this);
  if (runPause) run_->setPauseLength(runPause);
  // The paper run, and the re-checks of lines on the paper route, check as Enter does.
  if (kind == RunKind::kPaper || (kind == RunKind::kPartialRecheck && routeIsPaper()))
    run_->setPaperChecker(paperCheck);
  connect(run_, &CheckingRun::lineFinished, this, [this](qint64, const QString& message) {
    if (!message.isEmpty()) Label35->setText(message);
  });
  // An earlier refusal's words (lines not yet checked) hold no more once the lines are
  // checked again: the run writes its own lines' words as they come.
  Label35->clear();
  CheckingRun* run = run_;
  connect(run_, &CheckingRun::finished, this, [this, run] {
    const RunOutcome& o = run->outcome();
    Edit63->setText(QString::number(o.lines));
    if (o.lastPaperRule) lastRuleCheck_ = *o.lastPaperRule;
    if (o.lastPaperPrice) lastPriceCheck_ = *o.lastPaperPrice;
    if (o.totals) showTotals(*o.totals);
    common::Guarded(this, [&] { lines_->refresh(); });
    if (!o.invalidCode.isEmpty())
      ShowInvalidCode(this, o.invalidCode);
    else if (!o.message.isEmpty())
      common::ShowMessage(this, o.message);
    // The lines checked are where the operator goes on; with none (F5 before any
    // prescription was fetched) the keyboard goes back to the national code, where a
    // fetch starts.
    if (DBGrid1->model() && DBGrid1->model()->rowCount() > 0)
      DBGrid1->setFocus();
    else
      Edit27->setFocus();
  });
  run_->start();
}

}  // namespace eprescription::insurer
