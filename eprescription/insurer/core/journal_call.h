#pragma once
#include <QString>
#include <functional>
#include <optional>

#include "eprescription/core/service_journal.h"

namespace db {
class Connection;
}

// A call that changes something at the insurer (a confirmation, a withdrawal), made
// through the journal of outside calls: a row before the call, the answer written into
// it the moment it arrives.  An earlier call of the same operation and key whose outcome
// is unknown, or whose answer is not yet written here, keeps the call from going out
// again.
namespace eprescription::insurer {

struct JournaledCall {
  enum class Outcome {
    kUnknown,     // an earlier call went out and nobody knows its outcome: nothing sent
    kWaiting,     // an earlier call was accepted and its write is still to do: nothing sent
    kRefused,     // sent now and refused
    kAccepted,    // sent now and accepted; its answer is in the journal
    kUnrecorded,  // sent now and accepted, but the journal could not keep the answer
  };
  Outcome outcome = Outcome::kRefused;
  // Refused here, before anything was sent: another row (another workstation, or an
  // answer already written) holds the request; message names its workstation and time.
  std::optional<journal::Entry> claimedBy;
  qint64 entry = -1;  // the journal row; the write marks it applied
  QString message;    // the refusal, or the journal's error when unrecorded
  QString sentAt;     // when the call of unknown outcome went out
  QString answer;     // what the write needs (waiting or accepted)
};

// call makes the call and returns the service's message (empty on success); on success
// it sets the identifier the other side gave and the answer the write will need.
// Another workstation's row holding the request refuses the call before it goes out
// (outcome kRefused, claimedBy set).  Throws db::DbError when the journal's row cannot
// be written before the call (then nothing is sent).
// A call that gives up what a sale claims (a withdrawal) passes its gate
// (journal::BeginGated): a refusal there is kRefused with its message, nothing sent.
JournaledCall CallThroughJournal(db::Connection& conn, const QString& operation, const QString& requestKey,
                                 qint64 owner, const std::function<QString(QString& identifier, QString& answer)>& call,
                                 const journal::Gate& gate = {});

// A confirmation withdrawn at the insurer (by its check code) no longer holds its
// prescription: its journal rows, electronic or paper, are released.
void ReleaseWithdrawnConfirmations(db::Connection& conn, const QString& checkCode);

// The journal row of a call whose earlier sending's outcome is unknown (kUnknown), or -1.
inline qint64 UnknownEntry(const JournaledCall& call) {
  return call.outcome == JournaledCall::Outcome::kUnknown ? call.entry : -1;
}
// An earlier call of unknown outcome holds its request (and a withdrawal, the sale of its
// prescription): nothing is sent again until it is settled.  Once the operator has asked
// the insurer, the window offers to set it aside, its default answer "خير": "%1" what the
// operator was told of it.
inline const QString kSetAsideQuestion = QStringLiteral(
    "%1\nاگر از بيمه پرسيده ايد و آن درخواست انجام نشده است، از فهرست کارهاي باز کنار گذاشته شود تا دوباره "
    "فرستاده شود؟");
inline const QString kNotSetAside = QStringLiteral(
    "درخواست کنار گذاشته نشد: پاسخ آن هنوز ممکن است برسد، يا پيش از اين روشن شده است. کمي بعد دوباره امتحان کنيد.");
// Sets an earlier call of unknown outcome aside (journal::Drop): its request may be sent
// again.  false when its row is no longer "sent", or another workstation's call may still
// be waiting for its answer.
bool SetAsideUnknownCall(db::Connection& conn, qint64 entry);

// What the operator is told of a call that brought no answer: an earlier call of unknown
// outcome (unknownText, "%1" its time) or the refusal; empty when an answer is at hand.
QString NotAnswered(const JournaledCall& call, const QString& unknownText);
// The same where the unknown outcome's text names what was sent ("%1") before its time ("%2").
QString NotAnswered(const JournaledCall& call, const QString& unknownText, const QString& subject);

// What a confirmation or a delivery (either route) comes to once its call is made.
struct CallFinished {
  bool answered = false;  // an answer is at hand (new, or accepted before)
  bool earlier = false;   // accepted before: nothing was sent now
  QString unrecorded;     // the answer came but the journal could not keep it
  QString applyError;     // kept in the journal, not yet written here
};
// A confirmation's answer is written here: fromAnswer fills the caller's result from the
// answer the journal holds; apply writes it onto the header, marking the journal row
// applied in the same transaction when journaled.  An answer the journal could not keep
// is still written (then the header is its only record here); a write the database
// refuses stays in the journal for the next confirmation to write without sending again.
CallFinished FinishConfirmation(const JournaledCall& call, const std::function<void(const QString& answer)>& fromAnswer,
                                const std::function<void(qint64 entry, bool journaled)>& apply);
// The write an accepted answer calls for, in one transaction with its journal row marked
// applied (when journaled); nothing is written when the row cannot be marked (applied by
// an earlier attempt, released, or gone).
void WriteMarkingApplied(db::Connection& conn, qint64 entry, bool journaled, const std::function<void()>& write);
// A delivery writes nothing of its own: its journal row, marked applied, is its record.
CallFinished FinishDelivery(db::Connection& conn, const JournaledCall& call,
                            const std::function<void(const QString& answer)>& fromAnswer);

}  // namespace eprescription::insurer
