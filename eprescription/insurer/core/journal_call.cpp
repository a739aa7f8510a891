/*
 * Runs calls to the insurer through a journal, so that a request whose outcome is unknown, or
 * whose answer is still to be applied, is not sent twice. CallThroughJournal records the entry
 * before the call and the answer after it, and returns a JournaledCall whose outcome steers the
 * rest. NotAnswered turns the outcomes without an answer into text for the operator, while
 * FinishConfirmation and FinishDelivery take the answer onward and close the entry.
 * WriteMarkingApplied ties local writes to the entry's applied mark, and
 * ReleaseWithdrawnConfirmations frees the entries of a withdrawn confirmation.
 */
#include "eprescription/insurer/core/journal_call.h"

#include <QJsonDocument>
#include <QJsonObject>

#include "db/db_error.h"
#include "db/dialect.h"
#include "db/query.h"
#include "db/transaction.h"
#include "eprescription/core/service_journal.h"
#include "eprescription/insurer/core/delivery.h"
#include "eprescription/insurer/core/paper.h"

namespace eprescription::insurer {

// An unfinished entry of the same owner, operation and request key decides the result before
// anything is sent: "sent" gives kUnknown, any other state gives kWaiting with the stored answer.
// Only without such an entry is the call made.
JournaledCall CallThroughJournal(db::Connection& conn, const QString& operation, const QString& requestKey,
                                 qint64 owner, const std::function<QString(QString& identifier, QString& answer)>& call,
                                 const journal::Gate& gate) {
  JournaledCall r;
  for (const journal::Entry& e : journal::Unfinished(conn, kJournalService, owner)) {
    if (e.operation != operation || e.requestKey != requestKey) continue;
    r.entry = e.id;
    if (e.state == journal::State::kSent) {
      r.outcome = JournaledCall::Outcome::kUnknown;
      r.sentAt = journal::SentAtShown(e.sentAt);
      return r;
    }
    r.outcome = JournaledCall::Outcome::kWaiting;
    r.answer = e.answer;
    return r;
  }
  try {
    r.entry = gate ? journal::BeginGated(conn, kJournalService, operation, requestKey, owner, gate)
                   : journal::Begin(conn, kJournalService, operation, requestKey, owner);
  } catch (const journal::Claimed& c) {
    r.outcome = JournaledCall::Outcome::kRefused;
    r.message = c.message();
    r.claimedBy = c.holder();
    return r;
  } catch (const journal::Refused& refused) {
    r.outcome = JournaledCall::Outcome::kRefused;
    r.message = refused.message();
    r.entry = -1;
    return r;
  }
  QString identifier;
  // An empty return means the insurer accepted, with the identifier and answer filled in; any
  // other text is the refusal shown to the operator.
  r.message = call(identifier, r.answer);
  if (!r.message.isEmpty()) {
    r.outcome = JournaledCall::Outcome::kRefused;
    try {
      journal::Refuse(conn, r.entry);
    } catch (const db::DbError&) {
      // Left "sent": the next call asks the operator to find out first.
    }
    return r;
  }
  // The insurer has already accepted here, so a database failure must not look like a refusal:
  // kUnrecorded keeps the answer for the caller and carries the database error in the message.
  try {
    journal::Accept(conn, r.entry, identifier, r.answer);
    r.outcome = JournaledCall::Outcome::kAccepted;
  } catch (const db::DbError& e) {
    r.outcome = JournaledCall::Outcome::kUnrecorded;
    r.message = e.message();
  }
  return r;
}

void ReleaseWithdrawnConfirmations(db::Connection& conn, const QString& checkCode) {
  const QString code = checkCode.trimmed();
  if (code.isEmpty()) return;
  // The electronic confirmation keeps the check code in its answer; the paper one as
  // its identifier.
  db::Query q(conn, QStringLiteral("SELECT \"ID\", \"ANSWER\" FROM \"SERVICE_JOURNAL\" WHERE \"SERVICE\" = ? AND "
                                   "\"OPERATION\" = ? AND \"STATE\" IN ('accepted', 'applied') AND \"ANSWER\" LIKE ? "
                                   "ESCAPE '\\'"));
  // LIKE only narrows the rows, since the code may sit anywhere in the answer: code 12 also finds
  // an answer holding 4123. The exact comparison of the parsed "checkCode" below decides.
  q.add(kJournalService).add(kJournalConfirmation).add(QStringLiteral("%") + db::Dialect::escapeLike(code) +
                                                        QStringLiteral("%"));
  q.exec();
  std::vector<qint64> withdrawn;
  while (q.next())
    if (QJsonDocument::fromJson(q.value(1).toString().toUtf8()).object().value(QStringLiteral("checkCode")).toString().trimmed() ==
        code)
      withdrawn.push_back(q.value(0).toLongLong());
  for (qint64 id : withdrawn) journal::MarkReleased(conn, id);
  journal::ReleaseByIdentifier(conn, kJournalService, kJournalPaperConfirmation, code);
}

bool SetAsideUnknownCall(db::Connection& conn, qint64 entry) { return journal::Drop(conn, entry); }

QString NotAnswered(const JournaledCall& call, const QString& unknownText) {
  switch (call.outcome) {
    case JournaledCall::Outcome::kUnknown: return unknownText.arg(call.sentAt);
    case JournaledCall::Outcome::kRefused: return call.message;
    default: return {};
  }
}

QString NotAnswered(const JournaledCall& call, const QString& unknownText, const QString& subject) {
  // The two-argument arg fills both places in one pass, so a "%2" inside the subject stays as it
  // is.
  if (call.outcome == JournaledCall::Outcome::kUnknown) return unknownText.arg(subject, call.sentAt);
  return NotAnswered(call, QString());
}

CallFinished FinishConfirmation(const JournaledCall& call, const std::function<void(const QString& answer)>& fromAnswer,
                                const std::function<void(qint64 entry, bool journaled)>& apply) {
  CallFinished f;
  switch (call.outcome) {
    case JournaledCall::Outcome::kUnknown:
    case JournaledCall::Outcome::kRefused:
      return f;
    case JournaledCall::Outcome::kWaiting:
      // Accepted before but not written here: written now from what the journal holds.
      fromAnswer(call.answer);
      // A db::DbError from this apply reaches the caller, unlike after a fresh call, where it ends
      // up in applyError with answered already true.
      apply(call.entry, true);
      f.answered = f.earlier = true;
      return f;
    case JournaledCall::Outcome::kAccepted:
    case JournaledCall::Outcome::kUnrecorded:
      break;
  }
  f.answered = true;
  fromAnswer(call.answer);
  if (call.outcome == JournaledCall::Outcome::kUnrecorded) f.unrecorded = call.message;
  try {
    apply(call.entry, call.outcome == JournaledCall::Outcome::kAccepted);
  } catch (const db::DbError& e) {
    f.applyError = e.message();
  }
  return f;
}

void WriteMarkingApplied(db::Connection& conn, qint64 entry, bool journaled, const std::function<void()>& write) {
  db::Transaction tx(conn);
  // Marking comes first and shares the transaction with the writes: if the entry can't be marked,
  // nothing is written or committed. An unjournaled call has no recorded acceptance to mark, so
  // its writes run alone.
  if (journaled && !journal::MarkApplied(conn, entry)) return;
  write();
  tx.commit();
}

CallFinished FinishDelivery(db::Connection& conn, const JournaledCall& call,
                            const std::function<void(const QString& answer)>& fromAnswer) {
  CallFinished f;
  switch (call.outcome) {
    case JournaledCall::Outcome::kUnknown:
    case JournaledCall::Outcome::kRefused:
      return f;
    case JournaledCall::Outcome::kUnrecorded:
      f.unrecorded = call.message;
      break;
    case JournaledCall::Outcome::kWaiting:
    case JournaledCall::Outcome::kAccepted:
      try {
        db::Transaction tx(conn);
        // A delivery has no local writes of its own here, so marking is all that closes the entry.
        // If it fails, the answer is still passed on and the error goes into unrecorded.
        journal::MarkApplied(conn, call.entry);
        tx.commit();
      } catch (const db::DbError& e) {
        f.unrecorded = e.message();
      }
      break;
  }
  f.answered = true;
  f.earlier = call.outcome == JournaledCall::Outcome::kWaiting;
  fromAnswer(call.answer);
  return f;
}

}  // namespace eprescription::insurer
