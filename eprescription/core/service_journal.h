#pragma once
#include <QString>
#include <functional>
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <vector>

#include "db/db_error.h"
#include "db/schema.h"

namespace db {
class Connection;
}

// The journal of calls to outside services that change something at the other side (a
// registration, a recorded or released pack code, a withdrawal).  Before the call a row
// says what is being sent, by whom and from where; the answer is written into it, in a
// short transaction of its own, the moment it arrives; the write the answer calls for
// then marks the row applied inside its own transaction.  A row left accepted but not
// applied is finished later from what it holds, without calling the service again; a row
// left "sent" has an outcome nobody knows.
namespace eprescription::journal {

inline constexpr const char* kModule = "service_journal";

// A simulator's call carried out at the other side whose answer never reached the program
// (the connection dropped, the program was stopped while it waited): the row stays "sent".
class AnswerLost : public std::runtime_error {
 public:
  AnswerLost() : std::runtime_error("the other side accepted; its answer never arrived") {}
};
std::vector<db::Migration> JournalMigrations();

enum class State {
  kSent,       // the call went out; no answer written
  kAccepted,   // the other side accepted; its write is not yet done here
  kApplied,    // the write is done
  kRefused,    // the other side refused: nothing to do
  kReleased,   // accepted, then given back at the other side: nothing to apply
  kDropped,    // closed by the operator without a known outcome
};

struct Entry {
  qint64 id = -1;
  QString service, operation, requestKey, workstation;
  qint64 owner = 0;  // "OPRUID"
  State state = State::kSent;
  QString identifier;  // the other side's identifier of what it accepted
  QString answer;      // what the write needs, as the caller stored it
  QString sentAt;      // yyyy-MM-dd HH:mm:ss, local time
};

// Only one row at a time holds a request (one service, operation and request key) from
// any workstation: a "sent" or "accepted" row always; an applied row while what it
// wrote stands, for the operations HoldsWhenApplied names (a withdrawal or a release
// marks such a row released, which gives the request up).  The claim is a row of
// SERVICE_CLAIM, unique per request, written in the transaction of the journal row.
bool HoldsWhenApplied(const QString& service, const QString& operation);
bool HoldsClaim(const Entry& e);

// A second Begin for a request that another row holds: nothing was written and the call
// must not go out.  message() says in Persian which workstation sent it and when.
class Claimed : public db::DbError {
 public:
  explicit Claimed(Entry holder);
  const Entry& holder() const { return holder_; }

 private:
  Entry holder_;
};
// What the operator is told of the row holding a request: its workstation and sending
// time, and whether the other side accepted it.
QString ClaimedText(const Entry& holder);

// Before the call: a "sent" row of this workstation, which claims the request.  Throws
// Claimed when another row holds it, DbError when the database refuses or the request key
// is blank (kNothingToClaim: a call about nothing would claim nothing, and every such call
// would hold every other); then the call must not go out.  replacing: the row the operator agreed to send again over ("بله" to
// a second save); its claim passes to the new row in the same transaction, and the call
// is still refused when another row took the request meanwhile.
inline const QString kNothingToClaim =
    QStringLiteral("اين درخواست شماره اي ندارد که نسخه آن را نشان دهد؛ چيزي فرستاده نشد.");
qint64 Begin(db::Connection& conn, const QString& service, const QString& operation, const QString& requestKey,
             qint64 owner, qint64 replacing = -1);

// A call that gives up at the other side what a sale here claims (an insurer's
// confirmation withdrawn, a registration removed: GivesUpWhatASaleClaims) and a sale of
// the same prescription take turns.  Such a call begins with a gate, run inside Begin's
// transaction once its row and claim are written (entry: the row;
// dispensing::HoldForWithdrawal takes the prescriptions' turns there and marks them with
// the row): a text it returns refuses the call, and Begin then throws Refused with that
// text, having written nothing and granted no pass.  The plain Begin refuses these operations (DbError, kUngatedWithdrawal)
// before anything is written, so that a new way of withdrawing cannot skip the sales.
using Gate = std::function<QString(db::Connection&, qint64 entry)>;
bool GivesUpWhatASaleClaims(const QString& service, const QString& operation);
class Refused : public db::DbError {
 public:
  using db::DbError::DbError;
};
qint64 BeginGated(db::Connection& conn, const QString& service, const QString& operation, const QString& requestKey,
                  qint64 owner, const Gate& gate);
inline const QString kUngatedWithdrawal =
    QStringLiteral("حذف نسخه نزد بيمه بدون بررسي فروش هاي آن فرستاده نمي شود؛ چيزي فرستاده نشد.");
// Tests: runs inside Begin's transaction once the claim is written, before the commit.
void SetBeginHookForTesting(std::function<void(db::Connection&, qint64 id)> hook);
// The row holding a request now, if any.
std::optional<Entry> Holder(db::Connection& conn, const QString& service, const QString& operation,
                            const QString& requestKey);
// The other side's answer, in a short transaction of its own.  Throws DbError, also when
// the row no longer waits for an answer (set aside meanwhile) unless it already holds this
// one: the caller then keeps the answer and shows its identifier.
void Accept(db::Connection& conn, qint64 id, const QString& identifier, const QString& answer);
// Tests: runs inside Accept's transaction before the row is written (a throw there is a
// database refusing the answer's write).
void SetAcceptHookForTesting(std::function<void(db::Connection&, qint64 id)> hook);
// The other side refused: nothing to apply.
void Refuse(db::Connection& conn, qint64 id);
// Inside the transaction of the write the answer calls for: true when this write takes
// the row from accepted to applied; false when the row is not accepted (applied by an
// earlier attempt, released, or not there), and the caller writes nothing.
bool MarkApplied(db::Connection& conn, qint64 id);
// Tests: runs inside MarkApplied's transaction once the row is marked (a throw there is
// a database refusing the write the answer calls for).
void SetApplyHookForTesting(std::function<void(db::Connection&, qint64 id)> hook);
// An accepted row whose thing was given back at the other side instead of written here,
// or an applied row whose write was withdrawn or released at the other side: the request
// is free again.
void MarkReleased(db::Connection& conn, qint64 id);
// The longest a call to any outside service waits for its answer, in seconds (the
// exchange's transfer time-out is 30 s, the social-security library's 20 s).
inline constexpr int kCallWaitSeconds = 60;
// Whether a "sent" row is another workstation's call that may still be waiting for its
// answer: sent from another workstation less than waitSeconds ago, with a minute's grace
// for clocks that differ (the journal's times are the sending workstation's clock).  A
// row of this workstation is not: its call ended with the program that made it.
bool StillWaiting(const Entry& e, int waitSeconds = kCallWaitSeconds);
// A "sent" row whose outcome the operator settled by hand.  false, and nothing changed,
// when the row is no longer "sent" or when another workstation's call may still be
// waiting on it (StillWaiting): its answer must find the row as it left it.
bool Drop(db::Connection& conn, qint64 id, int waitSeconds = kCallWaitSeconds);

// The owner's rows of the service still open (sent or accepted), oldest first.
std::vector<Entry> Unfinished(db::Connection& conn, const QString& service, qint64 owner);
// Every operator's rows of one operation for one request key still open (sent or
// accepted), oldest first: what another workstation left open for the same request.
std::vector<Entry> OpenForRequest(db::Connection& conn, const QString& service, const QString& operation,
                                  const QString& requestKey);
// The owner's newest accepted, not applied row of one operation, for one request key or
// (key empty) any.
std::optional<Entry> Waiting(db::Connection& conn, const QString& service, const QString& operation, qint64 owner,
                             const QString& requestKey = {});
// The accepted or applied rows of one operation whose identifier is given, released: a
// withdrawal at the other side leaves nothing of them to apply, and frees their request.
void ReleaseByIdentifier(db::Connection& conn, const QString& service, const QString& operation,
                         const QString& identifier);
// The accepted or applied rows of one operation for one request key, released: the
// thing they sent was withdrawn at the other side.
void ReleaseRequest(db::Connection& conn, const QString& service, const QString& operation, const QString& requestKey);
// The owner's applied rows of one operation for one request key, newest first.
std::vector<Entry> Applied(db::Connection& conn, const QString& service, const QString& operation, qint64 owner,
                           const QString& requestKey);
// Any row by its id.
std::optional<Entry> Find(db::Connection& conn, qint64 id);
// The newest row of one operation for one request key, of any workstation and state.
std::optional<Entry> Newest(db::Connection& conn, const QString& service, const QString& operation,
                            const QString& requestKey);

// The pass of a call that changes something at the other side.  Such a call goes out
// only between Begin and the answer written for its row: Begin grants the thread that
// made it one pass for the row's service, operation and request key; the client's
// changing operation takes it (TakePass) just before it sends, naming the request key of
// what it sends, and the row's answer (Accept, Refuse), Drop and the marks withdraw a
// pass not taken.  A changing call made outside Begin … MarkApplied, a second call on one
// row, or a call sending another request than its row claims (another prescription's
// data under this one's row) finds no pass: its client refuses it with
// kCallWithoutJournal before anything is sent, the log names the call (and both keys),
// and a pass of another request stays for the call it was granted for.
bool TakePass(const QString& service, std::initializer_list<QString> operations, const QString& requestKey,
              const char* call);
// A request key as a pass holds and compares it: as Begin stores it, without the spaces
// around it.
QString PassKey(const QString& requestKey);
inline const QString kCallWithoutJournal =
    QStringLiteral("اين درخواست بدون نوشتن آن در فهرست کارهاي باز فرستاده نمي شود؛ چيزي فرستاده نشد.");
// Tests: a pass without a journal row, for calling a client's changing operation itself.
void GrantPassForTesting(const QString& service, const QString& operation, const QString& requestKey);
// Passes granted on this thread and not taken (tests).
int OpenPassesForTesting();

// A row's sending time as the screens show times: the Solar Hijri date and the time
// ("1405/09/23 10:11:12"); a text that is no such time is shown as it stands.
QString SentAtShown(const QString& sentAt);

}  // namespace eprescription::journal
