#pragma once
#include <QString>
#include <functional>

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
  qint64 entry = -1;  // the journal row; the write marks it applied
  QString message;    // the refusal, or the journal's error when unrecorded
  QString sentAt;     // when the call of unknown outcome went out
  QString answer;     // what the write needs (waiting or accepted)
};

// call makes the call and returns the service's message (empty on success); on success
// it sets the identifier the other side gave and the answer the write will need.
// Throws db::DbError when the journal's row cannot be written before the call (then
// nothing is sent).
JournaledCall CallThroughJournal(db::Connection& conn, const QString& operation, const QString& requestKey,
                                 qint64 owner, const std::function<QString(QString& identifier, QString& answer)>& call);

// What the operator is told of a call that brought no answer: an earlier call of unknown
// outcome (unknownText, "%1" its time) or the refusal; empty when an answer is at hand.
QString NotAnswered(const JournaledCall& call, const QString& unknownText);

}  // namespace eprescription::insurer
