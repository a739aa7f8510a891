/*
 * Runs a list of portal steps over a page one at a time without blocking the window. start()
 * stores the list, advance() queues runStep() on the event loop, and a step reaches stepDone() at
 * once, on the page's loaded signal, or from poll() once its wait is met. Timers and script
 * answers carry the generation_ they were created under; start() and cancel() change it, so late
 * ones from a cancelled run do nothing. The scripted page turns its operations into script texts
 * for the browser.
 */
#include "eprescription/insurer/core/portal_driver.h"

#include <QTimer>

namespace eprescription::insurer {

void ScriptedPortalPage::setValue(const QString& id, int frame, const QString& value) {
  runScript(SetValueScript(id, frame, value));
}

void ScriptedPortalPage::click(const QString& id, int frame) { runScript(ClickScript(id, frame)); }

void ScriptedPortalPage::readValue(const QString& id, int frame, std::function<void(const QString&)> answer) {
  evaluate(ReadValueScript(id, frame), std::move(answer));
}

void ScriptedPortalPage::markDocument(int frame) { runScript(MarkDocumentScript(frame)); }

void ScriptedPortalPage::documentReplaced(int frame, std::function<void(bool)> answer) {
  // The exact text "true" is needed: the empty answer of a failed script reads as not replaced, so
  // the wait goes on.
  evaluate(DocumentReplacedScript(frame), [answer = std::move(answer)](const QString& a) { answer(a == u"true"); });
}

PortalRun::PortalRun(PortalPage* page, const QString& base, QObject* parent)
    : QObject(parent), page_(page), base_(base) {
  closer_ = new QTimer(this);
  closer_->setObjectName(QStringLiteral("KillMsg"));
  closer_->setInterval(500);
  connect(closer_, &QTimer::timeout, this, [this] {
    if (page_) page_->runScript(ClosePortalDialogScript(kPortalDialog));
    // The first close comes one interval after the start, so the defaults span 21 × 500 ms = 10.5
    // s. The timer outlives a completed run; cancel() stops it.
    if (++closerCount_ >= closerTimes_) closer_->stop();
  });
  connect(page_, &PortalPage::loaded, this, [this] {
    // Loads that no step asked for, such as one set off by a click, must not advance the run.
    if (!busy_ || !awaitingLoad_) return;
    // A page that failed to load shows the browser's own page; the steps go on as the
    // operator would, and a wait on it lasts until "F9".
    awaitingLoad_ = false;
    stepDone(generation_);
  });
}

void PortalRun::setDialogCloser(int intervalMs, int times) {
  closer_->setInterval(intervalMs);
  closerTimes_ = times;
}

bool PortalRun::start(std::vector<PortalStep> steps) {
  if (busy_ || !page_) return false;
  steps_ = std::move(steps);
  at_ = 0;
  busy_ = true;
  ++generation_;
  advance();
  return true;
}

// The state is reset before the signal, so a slot of finished() can start the next run. When idle,
// nothing is emitted.
void PortalRun::cancel() {
  ++generation_;
  closer_->stop();
  awaitingLoad_ = false;
  const bool wasBusy = busy_;
  busy_ = false;
  if (wasBusy) emit finished(false);
}

void PortalRun::advance() {
  const quint64 g = generation_;
  QTimer::singleShot(0, this, [this, g] {
    if (g != generation_ || !busy_) return;
    runStep();
  });
}

void PortalRun::stepDone(quint64 generation) {
  if (generation != generation_ || !busy_) return;
  ++at_;
  advance();
}

void PortalRun::runStep() {
  if (!page_) {
    cancel();
    return;
  }
  if (at_ >= steps_.size()) {
    busy_ = false;
    emit finished(true);
    return;
  }
  const PortalStep& s = steps_[at_];
  const quint64 g = generation_;
  switch (s.kind) {
    case PortalStep::kLoad:
      // Set before load(), so that a loaded() emitted from within the call is not missed.
      awaitingLoad_ = true;
      page_->load(QUrl(s.text));
      return;
    case PortalStep::kEnterPage:
      if (IsEntryPage(page_->address(), base_)) break;
      awaitingLoad_ = true;
      page_->load(EntryPage(base_));
      return;
    case PortalStep::kStartDialogCloser:
      closerCount_ = 0;
      closer_->start();
      break;
    case PortalStep::kSet: page_->setValue(s.id, s.frame, s.text); break;
    case PortalStep::kScript: page_->runScript(s.text); break;
    case PortalStep::kClick: page_->click(s.id, s.frame); break;
    case PortalStep::kMarkPage: page_->markDocument(s.frame); break;
    case PortalStep::kWaitValue:
    case PortalStep::kWaitPage:
      // Looks at once, then again every pollMs_ ms, with no limit on the number of tries.
      poll(g);
      return;
  }
  stepDone(g);
}

void PortalRun::poll(quint64 g) {
  if (g != generation_ || !busy_ || !page_) return;
  const PortalStep& s = steps_[at_];
  // The answer may come after the run, or the window, has gone.
  const QPointer<PortalRun> self(this);
  const auto answered = [self, g](bool ready) {
    if (!self || g != self->generation_) return;
    if (ready) self->stepDone(g);
    else QTimer::singleShot(self->pollMs_, self, [self, g] { self->poll(g); });
  };
  if (s.kind == PortalStep::kWaitValue)
    page_->readValue(s.id, s.frame, [answered](const QString& v) { answered(!v.trimmed().isEmpty()); });
  else
    page_->documentReplaced(s.frame, answered);
}

}  // namespace eprescription::insurer
