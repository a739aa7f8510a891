#pragma once
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <vector>

#include "eprescription/core/service_journal.h"
#include "eprescription/healthrecord/core/exchange_log.h"
#include "eprescription/healthrecord/core/exchange_message.h"
#include "eprescription/healthrecord/core/exchange_settings.h"

class QNetworkReply;

namespace db {
class Connection;
}

namespace eprescription::healthrecord::exchange {

class SecurityLibrary;

// Why a prescription was not posted: an earlier report of it whose outcome is unknown.
extern const QString kReportUnknown;
// A report the exchange answered without accepting it: by an error status ("%1" the
// status), or by an answer that is no acceptance.  Listed among those still to send.
extern const QString kRefusedByStatus;
extern const QString kRefusedByAnswer;
// A report posted that got no answer (the time-out, a dropped connection): its outcome is
// unknown, and the next run lists it as such.
extern const QString kNoAnswer;

// A report the exchange accepted whose acceptance the database refused to write: kept by
// the window and written later, without posting it again.
struct AcceptedReport {
  qint64 number = 0;
  qint64 entry = -1;  // its journal row
  QString answer;
};

// An acceptance the operator was asked to have posted again: the prescription, its row in
// the exchange's log as the question showed it, and the journal row that held its report
// then (-1: none).  "بله" posts again only these, each over that row.
struct AcceptedAgain {
  AcceptedRow row;
  qint64 entry = -1;
};
// The acceptances of the given prescriptions, as the question names them.
std::vector<AcceptedAgain> AcceptedToAskAbout(db::Connection& conn, const std::vector<ExchangePrescription>& list);
// Another acceptance of a prescription made since the question was asked (by another
// workstation, or another window): told as theirs and not posted (%1 the journal's text
// naming its workstation and time).
extern const QString kAcceptedSinceTheQuestion;

// What the result panel says of a run: how many the exchange accepted, or, when none,
// what happened instead: nothing sent, every post refused, or posts that got no answer
// (their outcome unknown, never told as refused).  unanswered: the posts among those
// without an answer.
QString RunOutcomeText(int posted, int accepted, int alreadyAccepted, int unsent, int unanswered);

// A prescription not sent, and why.
struct Unsent {
  qint64 number = 0;
  QString date;
  QStringList reasons;
};

// The send run: one message per prescription, posted one after the other without holding
// the window.  A message the exchange accepts is recorded in the exchange log at once.
// An answer that does not accept is a refusal; a post that gets no answer (the transfer
// time-out, a failed connection) leaves its journal row "sent", of unknown outcome; either
// way the run goes on.  A database failure stops it (failed()); an acceptance the database
// refused is kept (unrecorded()) and written by a later run instead of posting again.
class ExchangeRun : public QObject {
  Q_OBJECT
 public:
  ExchangeRun(db::Connection& conn, SecurityLibrary& library, QObject* parent = nullptr);

  // Longest wait for one message's answer (30 s).
  void setTransferTimeout(int milliseconds) { timeoutMs_ = milliseconds; }
  // The acceptances the operator agreed to have posted again (AcceptedToAskAbout, as the
  // question named them); every other accepted prescription is passed over, and one
  // accepted again since the question (another workstation's post) is listed as theirs and
  // not posted.  Posting again also settles reports of unknown outcome, as
  // setSettleUnknown does.
  void setPostAgain(std::vector<AcceptedAgain> agreed);
  // Whether reports of unknown outcome (no answer came, and no workstation can still be
  // waiting for it) are set aside and posted again.  Accepted ones stay passed over.
  void setSettleUnknown(bool settle) { settleUnknown_ = settle; }
  // The workstation the log names.
  void setWorkstation(const QString& name) { workstation_ = name; }

  // Starts the run; false when one is under way.
  bool start(std::vector<ExchangePrescription> prescriptions, const ExchangeSettings& settings,
             const SiteIdentifiers& site);
  // Stops after the message being posted.
  void stop() { stopping_ = true; }
  bool running() const { return running_; }

  int accepted() const { return accepted_; }
  int posted() const { return posted_; }
  // Posts that got no answer (the time-out, a dropped connection): of unknown outcome.
  int unanswered() const { return unanswered_; }
  // Prescriptions passed over because the exchange had accepted them already.
  int alreadyAccepted() const { return alreadyAccepted_; }
  const QString& lastAnswer() const { return lastAnswer_; }
  const QString& lastMessage() const { return lastMessage_; }
  const std::vector<Unsent>& unsent() const { return unsent_; }
  // Acceptances not written yet: handed from one run to the next by the window.
  const std::vector<AcceptedReport>& unrecorded() const { return unrecorded_; }
  void setUnrecorded(std::vector<AcceptedReport> reports) { unrecorded_ = std::move(reports); }

 signals:
  void progress(int done, int total);
  // The run ended: every prescription gone through, or stopped on request.
  void finished(bool stopped);
  // A database failure ended the run.
  void failed(const QString& message);

 private:
  void next();
  void answered(QNetworkReply* reply);
  void fail(const QString& message);

  db::Connection& conn_;
  SecurityLibrary& library_;
  QNetworkAccessManager network_;
  int timeoutMs_ = 30000;
  QString workstation_;
  std::vector<ExchangePrescription> list_;
  ExchangeSettings settings_;
  SiteIdentifiers site_;
  size_t index_ = 0;
  bool running_ = false;
  bool stopping_ = false;
  bool includeAccepted_ = false;  // some acceptances are to be posted again
  std::vector<AcceptedAgain> agreed_;
  // The agreed acceptance of a prescription, if the question named it.
  const AcceptedAgain* agreedFor(qint64 number) const;
  bool settleUnknown_ = false;
  int accepted_ = 0;
  int posted_ = 0;
  int unanswered_ = 0;
  int alreadyAccepted_ = 0;
  QString lastAnswer_;
  QString lastMessage_;
  std::vector<Unsent> unsent_;
  std::vector<AcceptedReport> unrecorded_;
  qint64 entry_ = -1;  // the journal row of the report being posted
  qint64 replacing_ = -1;  // the applied report it is posted again over (asked for)
  // Whether the row holding a report is another workstation's post still within its
  // wait for an answer.
  bool stillWaiting(const journal::Entry& e) const;
  // Writes an accepted report into the log, its journal row marked applied, in one
  // transaction (nothing written when the row was applied before).  The log row names
  // the latest acceptance: posted again, the new one replaces the earlier.  workstation
  // and at (Solar Hijri date and time) name another workstation's post; empty, this
  // run's workstation and the present moment.
  void logAccepted(qint64 number, qint64 entry, const QString& answer, const QString& workstation = {},
                   const QString& at = {});
};

}  // namespace eprescription::healthrecord::exchange
