/*
 * Records calls that change something at an outside service, so that one request is not sent twice
 * and an answer is not lost between arriving and being acted on. Three things work together: a
 * journal row whose state moves forward, a claim row that points at the journal row holding a
 * request, and an in-memory pass that lets the sending code make its call. Begin writes the first
 * two in one transaction and then grants the pass; TakePass uses it up on the same thread; Accept
 * stores the answer; MarkApplied runs inside the caller's own write. Closing a row leaves its
 * claim in place, because a claim counts only while the state of its row says so.
 */
#include "eprescription/core/service_journal.h"

#include <QDateTime>
#include <QLoggingCategory>
#include <QPair>
#include <QSet>
#include <QStringList>
#include <algorithm>

#include "common/core/shamsi_date.h"
#include "db/connection.h"
#include "db/db_error.h"
#include "db/dialect.h"
#include "db/query.h"
#include "db/tables.h"
#include "db/transaction.h"
#include "platform/computer_name.h"

Q_LOGGING_CATEGORY(lcServiceJournal, "pharmacy.eprescription.journal")

namespace eprescription::journal {

namespace {

// The passes Begin granted on this thread and no call has taken yet (TakePass), each for
// the request key of its row.
struct Pass {
  qint64 id = -1;
  QString service, operation, key;
};
std::vector<Pass>& Passes() {
  // Each thread has its own list, so no lock is needed, but a pass granted on one thread cannot be
  // taken or withdrawn from another: Begin, the client's call and the answer belong on the same
  // thread.
  thread_local std::vector<Pass> passes;
  return passes;
}
void Grant(qint64 id, const QString& service, const QString& operation, const QString& requestKey) {
  // The key is normalised here and again in TakePass, so both sides of the comparison have gone
  // through PassKey.
  Passes().push_back({id, service, operation, PassKey(requestKey)});
}
// The row is answered or closed: its pass, if no call took it, goes.
void Withdraw(qint64 id) {
  std::vector<Pass>& p = Passes();
  // Finding no pass with this id is normal, since TakePass usually removed it before the answer
  // came; the erase then removes nothing.
  p.erase(std::remove_if(p.begin(), p.end(), [id](const Pass& x) { return x.id == id; }), p.end());
}

// Indexed by the numeric value of State, so the order must stay that of the enum: kApplied is 2
// and gives "applied". The words are stored in the database and also written out in the second
// migration, so changing one here would orphan existing rows.
const char* const kStates[] = {"sent", "accepted", "applied", "refused", "released", "dropped"};

QString StateText(State s) { return QLatin1String(kStates[int(s)]); }

State StateOf(const QString& text) {
  // The bound is the length of kStates and has to grow with it, or a new state would be read back
  // as kSent.
  for (int i = 0; i < 6; ++i)
    if (text == QLatin1String(kStates[i])) return State(i);
  // A text that matches no state is read as kSent, which HoldsClaim treats as holding: an unknown
  // state keeps the request blocked instead of letting it go out again.
  return State::kSent;
}

// Read picks these columns by position, so a column added or moved here needs the same change
// there.
const QString kColumns = QStringLiteral(
    "\"ID\", \"SERVICE\", \"OPERATION\", \"REQUEST_KEY\", \"WORKSTATION\", \"OPRUID\", \"STATE\", \"IDENTIFIER\", "
    "\"ANSWER\", \"SENT_AT\"");

Entry Read(const db::Query& q) {
  Entry e;
  e.id = q.value(0).toLongLong();
  e.service = q.value(1).toString();
  e.operation = q.value(2).toString();
  e.requestKey = q.value(3).toString();
  e.workstation = q.value(4).toString();
  e.owner = q.value(5).toLongLong();
  e.state = StateOf(q.value(6).toString());
  e.identifier = q.value(7).toString();
  e.answer = q.value(8).toString();
  e.sentAt = q.value(9).toString();
  return e;
}

// Every part has a fixed width and runs from year to second, so comparing two of these texts as
// strings compares the times. Drop relies on this in SQL, and StillWaiting and SentAtShown parse
// the same pattern.
QString Now() { return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

// Whose answer a row waits for, as the operator is told it.
QString AnswerOf(const QString& service) {
  // A service not listed here gets the general word for a system; so does the empty name Accept
  // passes when the row is not found.
  if (service == QLatin1String("healthrecord")) return QStringLiteral("سامانه پرونده سلامت");
  if (service == QLatin1String("hix")) return QStringLiteral("سامانه HIX");
  if (service == QLatin1String("health_insurer") || service == QLatin1String("social_security"))
    return QStringLiteral("بيمه");
  return QStringLiteral("سامانه");
}

// Moves one row from one state to another; false when it was not in the first.
bool Move(db::Connection& conn, qint64 id, State from, State to) {
  // The old state is tested in the same statement that writes the new one, so of two callers
  // moving the same row only one gets true. DONE_AT is stamped on each move, so the time of
  // applying replaces the time Accept wrote.
  db::Query q(conn, QStringLiteral("UPDATE \"SERVICE_JOURNAL\" SET \"STATE\" = ?, \"DONE_AT\" = ? WHERE \"ID\" = ? "
                                   "AND \"STATE\" = ?"));
  q.add(StateText(to)).add(Now()).add(id).add(StateText(from)).exec();
  return q.rowsAffected() > 0;
}

}  // namespace

// In version 2 the unique index is built before the claims are copied in; the GROUP BY yields one
// row per request, so the copy fits it. With open rows 12 and 15 for one request, MAX gives the
// claim to 15. Rows with a null service, operation or key are left out because the claim columns
// are NOT NULL. Applied rows are copied for every operation, and HoldsClaim later decides whether
// such a row really holds.
std::vector<db::Migration> JournalMigrations() {
  return {{kModule,
           1,
           {QStringLiteral("CREATE TABLE \"SERVICE_JOURNAL\" (\"ID\" {ID}, \"SERVICE\" VARCHAR(50), \"OPERATION\" "
                           "VARCHAR(50), \"REQUEST_KEY\" VARCHAR(500), \"WORKSTATION\" VARCHAR(50), \"OPRUID\" BIGINT, "
                           "\"STATE\" VARCHAR(20), \"IDENTIFIER\" VARCHAR(500), \"ANSWER\" TEXT, \"SENT_AT\" "
                           "VARCHAR(30), \"DONE_AT\" VARCHAR(30))"),
            QStringLiteral("CREATE INDEX \"SERVICE_JOURNAL_OPEN\" ON \"SERVICE_JOURNAL\" (\"SERVICE\", \"OPRUID\", "
                           "\"STATE\")")},
           {}},
          // One claim per request.  A database whose journal already holds two open or
          // applied rows of one request (sent from two workstations at once) keeps them
          // all; the newest of them holds the claim.
          {kModule,
           2,
           {QStringLiteral("CREATE TABLE \"SERVICE_CLAIM\" (\"SERVICE\" VARCHAR(50) NOT NULL, \"OPERATION\" "
                           "VARCHAR(50) NOT NULL, \"REQUEST_KEY\" VARCHAR(500) NOT NULL, \"JOURNAL_ID\" BIGINT NOT NULL)"),
            QStringLiteral("CREATE UNIQUE INDEX \"SERVICE_CLAIM_KEY\" ON \"SERVICE_CLAIM\" (\"SERVICE\", "
                           "\"OPERATION\", \"REQUEST_KEY\")"),
            QStringLiteral("INSERT INTO \"SERVICE_CLAIM\" (\"SERVICE\", \"OPERATION\", \"REQUEST_KEY\", \"JOURNAL_ID\") "
                           "SELECT \"SERVICE\", \"OPERATION\", \"REQUEST_KEY\", MAX(\"ID\") FROM \"SERVICE_JOURNAL\" "
                           "WHERE \"STATE\" IN ('sent', 'accepted', 'applied') AND \"SERVICE\" IS NOT NULL AND "
                           "\"OPERATION\" IS NOT NULL AND \"REQUEST_KEY\" IS NOT NULL "
                           "GROUP BY \"SERVICE\", \"OPERATION\", \"REQUEST_KEY\""),
            QStringLiteral("CREATE INDEX \"SERVICE_JOURNAL_REQUEST\" ON \"SERVICE_JOURNAL\" (\"SERVICE\", "
                           "\"OPERATION\", \"REQUEST_KEY\")")},
           {}}};
}

// An operation not listed here frees its request as soon as its row is applied, so a new operation
// that must not be repeated has to be added to the set.
bool HoldsWhenApplied(const QString& service, const QString& operation) {
  // What an applied row of these wrote stands for the request at the other side (a
  // report, a confirmation, a saved record, a registration at the social-security
  // insurer): sending it again needs the operator's word.  A registration holds its head
  // until it is removed at the insurer (the removal releases it); only a head already
  // sold is sent again, after the dispenser's "بله", over the applied row.
  // The others close with their write: a pack code released or a delivery withdrawn is
  // sent anew, and the other side refuses what it already holds.
  static const QSet<QPair<QString, QString>> kHolding = {
      {QStringLiteral("hix"), QStringLiteral("report")},
      {QStringLiteral("healthrecord"), QStringLiteral("save")},
      {QStringLiteral("health_insurer"), QStringLiteral("confirmation")},
      {QStringLiteral("health_insurer"), QStringLiteral("paper_confirmation")},
      {QStringLiteral("social_security"), QStringLiteral("registration")},
  };
  return kHolding.contains({service, operation});
}

bool HoldsClaim(const Entry& e) {
  switch (e.state) {
    case State::kSent:
    case State::kAccepted:
      return true;
    case State::kApplied:
      return HoldsWhenApplied(e.service, e.operation);
    // Refused, released and dropped rows hold nothing. Their SERVICE_CLAIM row is not deleted; the
    // next Begin for the request finds it and takes it over.
    default:
      return false;
  }
}

// The base class is initialised before the member, so ClaimedText reads the holder while it is
// still whole; only then is it moved into holder_.
Claimed::Claimed(Entry holder) : db::DbError(ClaimedText(holder)), holder_(std::move(holder)) {}

QString ClaimedText(const Entry& holder) {
  const QString station = holder.workstation.isEmpty() ? QStringLiteral("نامعلوم") : holder.workstation;
  if (holder.state == State::kSent)
    return QStringLiteral("اين درخواست را ايستگاه %1 در %2 فرستاده و پاسخ آن هنوز نرسيده است؛ دوباره فرستاده نمي شود.")
        .arg(station, SentAtShown(holder.sentAt));
  // Reached for accepted and applied holders alike. Both values go into one arg call, so a percent
  // sign in a workstation name is not taken for a placeholder.
  return QStringLiteral("اين درخواست را ايستگاه %1 در %2 فرستاده و پذيرفته شده است؛ دوباره فرستاده نمي شود.")
      .arg(station, SentAtShown(holder.sentAt));
}

// A function-local static, empty until a test sets it and shared by all threads, unlike the
// passes.
std::function<void(db::Connection&, qint64)>& BeginHook() {
  static std::function<void(db::Connection&, qint64)> hook;
  return hook;
}

void SetBeginHookForTesting(std::function<void(db::Connection&, qint64 id)> hook) { BeginHook() = std::move(hook); }

std::optional<Entry> Holder(db::Connection& conn, const QString& service, const QString& operation,
                            const QString& requestKey) {
  db::Query q(conn, QStringLiteral("SELECT \"JOURNAL_ID\" FROM \"SERVICE_CLAIM\" WHERE \"SERVICE\" = ? AND "
                                   "\"OPERATION\" = ? AND \"REQUEST_KEY\" = ?"));
  // The key is cut to 500 characters as BeginRow cuts it before storing; the full text of a longer
  // key would never match.
  q.add(service).add(operation).add(requestKey.left(500)).exec();
  if (!q.next()) return std::nullopt;
  std::optional<Entry> e = Find(conn, q.value(0).toLongLong());
  // The claim row alone proves nothing: it may still point at a row that has since been refused,
  // released, dropped or applied without holding.
  if (!e || !HoldsClaim(*e)) return std::nullopt;
  return e;
}

// BeginRow consults this before writing anything, so adding a pair here makes the plain Begin
// throw for that operation and its callers must move to BeginGated.
bool GivesUpWhatASaleClaims(const QString& service, const QString& operation) {
  static const QSet<QPair<QString, QString>> kGivingUp = {
      {QStringLiteral("health_insurer"), QStringLiteral("withdrawal")},
      {QStringLiteral("social_security"), QStringLiteral("removal")},
  };
  return kGivingUp.contains({service, operation});
}

namespace {

qint64 BeginRow(db::Connection& conn, const QString& service, const QString& operation, const QString& requestKey,
                qint64 owner, qint64 replacing, const Gate& gate) {
  // The "sent" row waits for the server's disk like every other commit: it is the only
  // trace of a call whose answer may never be written, and the failure that loses the
  // answer (the server going down) is the one that would lose a row not yet on its disk.
  const QString key = requestKey.left(500);
  // The test is made on the cut key, so 500 spaces followed by a number count as blank. Trimming
  // serves only the test; the key is stored with its spaces.
  if (key.trimmed().isEmpty()) throw db::DbError(kNothingToClaim);
  if (GivesUpWhatASaleClaims(service, operation) && !gate) {
    qCWarning(lcServiceJournal).noquote() << "journal: a" << service << operation << "begun without its sales gate:"
                                          << key;
    throw db::DbError(kUngatedWithdrawal);
  }
  // The row, the claim and whatever the gate writes belong to this one transaction: a claim
  // without its row, or a row without its claim, would break the one-holder rule.
  db::Transaction tx(conn);
  // The row is inserted before the claim because the claim must store its id.
  const qint64 id = db::InsertRow(conn, QStringLiteral("SERVICE_JOURNAL"),
                       {{"SERVICE", service},
                        {"OPERATION", operation},
                        {"REQUEST_KEY", key},
                        {"WORKSTATION", platform::ComputerName()},
                        {"OPRUID", owner},
                        {"STATE", StateText(State::kSent)},
                        {"SENT_AT", Now()}},
                       QStringLiteral("ID"))
      .toLongLong();
  // The claim: a new row, or the row of a request nobody holds any more taken over.  A
  // workstation claiming the same request at this moment waits here for this
  // transaction (PostgreSQL on the unique key, SQLite on its write lock) and then finds
  // the claim taken.
  db::Query claim(conn, QStringLiteral("INSERT INTO \"SERVICE_CLAIM\" (\"SERVICE\", \"OPERATION\", \"REQUEST_KEY\", "
                                       "\"JOURNAL_ID\") VALUES (?, ?, ?, ?) ON CONFLICT (\"SERVICE\", \"OPERATION\", "
                                       "\"REQUEST_KEY\") DO NOTHING"));
  claim.add(service).add(operation).add(key).add(id).exec();
  // No row inserted means the request already has a claim, which may belong to a closed row. What
  // follows decides between refusing and taking it over.
  if (claim.rowsAffected() == 0) {
    // The dialect's suffix for locking rows is added so that, where the database has such locks,
    // two workstations taking over the same claim go one after the other.
    db::Query held(conn, QStringLiteral("SELECT \"JOURNAL_ID\" FROM \"SERVICE_CLAIM\" WHERE \"SERVICE\" = ? AND "
                                        "\"OPERATION\" = ? AND \"REQUEST_KEY\" = ?%1")
                             .arg(conn.dialect().lockRowsSuffix()));
    held.add(service).add(operation).add(key).exec();
    if (!held.next()) throw db::DbError(QStringLiteral("ثبت درخواست در فهرست کارهاي باز ممکن نشد؛ دوباره امتحان کنيد."));
    const qint64 holderId = held.value(0).toLongLong();
    const std::optional<Entry> holder = Find(conn, holderId);
    // The claim can be taken when its journal row is gone, when that row no longer holds, or when
    // it is the very row the operator agreed to replace. With replacing 40, a claim on 40 passes
    // on, but a claim that has meanwhile moved to 41 throws Claimed.
    if (holder && HoldsClaim(*holder) && holderId != replacing) {
      const Entry h = *holder;
      // The "sent" row inserted above must go before the throw, or the refused attempt would look
      // like a call that went out.
      tx.rollback();
      throw Claimed(h);
    }
    db::Query take(conn, QStringLiteral("UPDATE \"SERVICE_CLAIM\" SET \"JOURNAL_ID\" = ? WHERE \"SERVICE\" = ? AND "
                                        "\"OPERATION\" = ? AND \"REQUEST_KEY\" = ? AND \"JOURNAL_ID\" = ?"));
    // The old holder's id is part of the condition, so the claim moves only if it still points
    // where it was read. Only the claim changes: a replaced row keeps its state.
    take.add(id).add(service).add(operation).add(key).add(holderId).exec();
    if (take.rowsAffected() != 1)
      throw db::DbError(QStringLiteral("ثبت درخواست در فهرست کارهاي باز ممکن نشد؛ دوباره امتحان کنيد."));
  }
  // The gate runs after the claim is won and on the same connection, so what it writes under this
  // row's id is committed or undone together with the row.
  if (gate) {
    const QString refusal = gate(conn, id);
    if (!refusal.isEmpty()) {
      tx.rollback();
      throw Refused(refusal);
    }
  }
  if (BeginHook()) BeginHook()(conn, id);
  tx.commit();
  // Granted only after the commit has succeeded; a pass given earlier could let a call go out
  // whose row was never stored.
  Grant(id, service, operation, key);
  return id;
}

}  // namespace

qint64 Begin(db::Connection& conn, const QString& service, const QString& operation, const QString& requestKey,
             qint64 owner, qint64 replacing) {
  // The empty gate is what makes BeginRow refuse the operations named in GivesUpWhatASaleClaims.
  return BeginRow(conn, service, operation, requestKey, owner, replacing, {});
}

qint64 BeginGated(db::Connection& conn, const QString& service, const QString& operation, const QString& requestKey,
                  qint64 owner, const Gate& gate) {
  // The -1 means no row is being replaced: a gated call throws Claimed whenever another row holds
  // the request.
  return BeginRow(conn, service, operation, requestKey, owner, -1, gate);
}

std::function<void(db::Connection&, qint64)>& AcceptHook() {
  static std::function<void(db::Connection&, qint64)> hook;
  return hook;
}

void SetAcceptHookForTesting(std::function<void(db::Connection&, qint64 id)> hook) { AcceptHook() = std::move(hook); }

void Accept(db::Connection& conn, qint64 id, const QString& identifier, const QString& answer) {
  // Done before the database is touched, so the pass is gone even when writing the answer throws;
  // the call has been answered and must not be repeated on this row.
  Withdraw(id);
  db::Transaction tx(conn);
  if (AcceptHook()) AcceptHook()(conn, id);
  db::Query q(conn, QStringLiteral("UPDATE \"SERVICE_JOURNAL\" SET \"STATE\" = ?, \"IDENTIFIER\" = ?, \"ANSWER\" = ?, "
                                   "\"DONE_AT\" = ? WHERE \"ID\" = ? AND \"STATE\" = ?"));
  q.add(StateText(State::kAccepted)).add(identifier.left(500)).add(answer).add(Now()).add(id).add(StateText(State::kSent));
  q.exec();
  if (q.rowsAffected() == 0) {
    // Not "sent" any more: the same answer written by an attempt whose commit was not
    // heard stands; a row set aside or closed meanwhile (by this operator at another
    // workstation) cannot take it, and the caller keeps the answer on the screen.
    const std::optional<Entry> e = Find(conn, id);
    // Calling Accept again with the same answer succeeds without changing anything. If the row
    // already holds A1, a second Accept with A1 passes, also when the row has been applied since,
    // while A2 throws. The comparison uses the cut identifier because that is what was stored.
    if (!e || (e->state != State::kAccepted && e->state != State::kApplied) || e->identifier != identifier.left(500))
      throw db::DbError(QStringLiteral("اين درخواست ديگر در فهرست کارهاي باز نيست و پاسخ %1 در آن نوشته نشد.")
                            .arg(AnswerOf(e ? e->service : QString())));
  }
  tx.commit();
}

void Refuse(db::Connection& conn, qint64 id) {
  Withdraw(id);
  // The result is ignored: a row that is no longer "sent" stays as it is. Once refused, the row
  // holds nothing and the same request can begin again.
  Move(conn, id, State::kSent, State::kRefused);
}

std::function<void(db::Connection&, qint64)>& ApplyHook() {
  static std::function<void(db::Connection&, qint64)> hook;
  return hook;
}

bool MarkApplied(db::Connection& conn, qint64 id) {
  Withdraw(id);
  // No transaction is opened here; the move belongs to the caller's. If the caller rolls back, the
  // row is accepted again and the write can be retried, while a committed move makes a second
  // attempt return false.
  if (!Move(conn, id, State::kAccepted, State::kApplied)) return false;
  if (ApplyHook()) ApplyHook()(conn, id);
  return true;
}

void SetApplyHookForTesting(std::function<void(db::Connection&, qint64 id)> hook) { ApplyHook() = std::move(hook); }

void ReleaseByIdentifier(db::Connection& conn, const QString& service, const QString& operation,
                         const QString& identifier) {
  // Neither owner nor workstation is tested, so rows of every operator with this identifier are
  // released. The identifier is cut as Accept cut it. A "sent" row cannot match, as its state is
  // not in the list.
  conn.exec(QStringLiteral("UPDATE \"SERVICE_JOURNAL\" SET \"STATE\" = ?, \"DONE_AT\" = ? WHERE \"SERVICE\" = ? AND "
                           "\"OPERATION\" = ? AND \"IDENTIFIER\" = ? AND \"STATE\" IN (?, ?)"),
            {StateText(State::kReleased), Now(), service, operation, identifier.left(500), StateText(State::kAccepted),
             StateText(State::kApplied)});
}

void ReleaseRequest(db::Connection& conn, const QString& service, const QString& operation, const QString& requestKey) {
  // The claim row is not touched; the request becomes free because HoldsClaim is false for a
  // released row. A row still "sent" is left alone, since its outcome is not known.
  conn.exec(QStringLiteral("UPDATE \"SERVICE_JOURNAL\" SET \"STATE\" = ?, \"DONE_AT\" = ? WHERE \"SERVICE\" = ? AND "
                           "\"OPERATION\" = ? AND \"REQUEST_KEY\" = ? AND \"STATE\" IN (?, ?)"),
            {StateText(State::kReleased), Now(), service, operation, requestKey.left(500), StateText(State::kAccepted),
             StateText(State::kApplied)});
}

void MarkReleased(db::Connection& conn, qint64 id) {
  Withdraw(id);
  // Move tests one starting state at a time, so accepted is tried first and applied second; a row
  // in any other state is left unchanged.
  if (!Move(conn, id, State::kAccepted, State::kReleased)) Move(conn, id, State::kApplied, State::kReleased);
}

bool StillWaiting(const Entry& e, int waitSeconds) {
  if (e.state != State::kSent || e.workstation == platform::ComputerName()) return false;
  const QDateTime sent = QDateTime::fromString(e.sentAt.trimmed(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  // A missing or unreadable time counts as not waiting, so such a row does not stay closed to the
  // operator for good.
  if (!sent.isValid()) return false;
  // With the default 60 seconds the window is 120: a row sent 119 seconds ago is still waiting,
  // one sent 120 seconds ago is not. A sending time ahead of this clock gives a negative
  // difference and also counts as waiting.
  return sent.secsTo(QDateTime::currentDateTime()) < qint64(waitSeconds) + 60;
}

bool Drop(db::Connection& conn, qint64 id, int waitSeconds) {
  // The pass goes even when the update below changes nothing.
  Withdraw(id);
  // The test and the change in one statement: a row another workstation sent within the
  // wait stays "sent" even when its sending time is read at this very moment.
  const QString since = QDateTime::currentDateTime()
                            .addSecs(-(qint64(waitSeconds) + 60))
                            .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  // This is the rule of StillWaiting turned round: at 10:05:00 with a wait of 60 the limit is
  // 10:03:00, and a row sent at that second or earlier can be closed. This workstation's own rows
  // skip the time test, and a null sending time does not block closing.
  db::Query q(conn, QStringLiteral("UPDATE \"SERVICE_JOURNAL\" SET \"STATE\" = ?, \"DONE_AT\" = ? WHERE \"ID\" = ? "
                                   "AND \"STATE\" = ? AND (\"WORKSTATION\" = ? OR \"SENT_AT\" IS NULL OR "
                                   "\"SENT_AT\" <= ?)"));
  q.add(StateText(State::kDropped)).add(Now()).add(id).add(StateText(State::kSent)).add(platform::ComputerName()).add(since);
  q.exec();
  return q.rowsAffected() > 0;
}

std::vector<Entry> Unfinished(db::Connection& conn, const QString& service, qint64 owner) {
  // Selected by operator and not by workstation, so operators also see what they left open on
  // another machine. The id order stands for the order of sending.
  db::Query q(conn, QStringLiteral("SELECT %1 FROM \"SERVICE_JOURNAL\" WHERE \"SERVICE\" = ? AND \"OPRUID\" = ? AND "
                                   "\"STATE\" IN (?, ?) ORDER BY \"ID\"")
                        .arg(kColumns));
  q.add(service).add(owner).add(StateText(State::kSent)).add(StateText(State::kAccepted)).exec();
  std::vector<Entry> out;
  while (q.next()) out.push_back(Read(q));
  return out;
}

std::vector<Entry> OpenForRequest(db::Connection& conn, const QString& service, const QString& operation,
                                  const QString& requestKey) {
  // More than one row can come back, for instance when Begin replaced an open row: the claim moved
  // to the new row, but the old one kept its state.
  db::Query q(conn, QStringLiteral("SELECT %1 FROM \"SERVICE_JOURNAL\" WHERE \"SERVICE\" = ? AND \"OPERATION\" = ? AND "
                                   "\"REQUEST_KEY\" = ? AND \"STATE\" IN (?, ?) ORDER BY \"ID\"")
                        .arg(kColumns));
  q.add(service).add(operation).add(requestKey.left(500)).add(StateText(State::kSent)).add(StateText(State::kAccepted));
  q.exec();
  std::vector<Entry> out;
  while (q.next()) out.push_back(Read(q));
  return out;
}

std::optional<Entry> Waiting(db::Connection& conn, const QString& service, const QString& operation, qint64 owner,
                             const QString& requestKey) {
  QString sql = QStringLiteral("SELECT %1 FROM \"SERVICE_JOURNAL\" WHERE \"SERVICE\" = ? AND \"OPERATION\" = ? AND "
                               "\"OPRUID\" = ? AND \"STATE\" = ?")
                    .arg(kColumns);
  // This condition and the one that binds the key below must stay the same, or the number of
  // placeholders and values would differ.
  if (!requestKey.isEmpty()) sql += QStringLiteral(" AND \"REQUEST_KEY\" = ?");
  sql += QStringLiteral(" ORDER BY \"ID\" DESC");
  db::Query q(conn, sql);
  q.add(service).add(operation).add(owner).add(StateText(State::kAccepted));
  if (!requestKey.isEmpty()) q.add(requestKey.left(500));
  q.exec();
  // The rows are sorted newest first, so the first one read is the answer and the rest are
  // ignored.
  if (!q.next()) return std::nullopt;
  return Read(q);
}

std::vector<Entry> Applied(db::Connection& conn, const QString& service, const QString& operation, qint64 owner,
                           const QString& requestKey) {
  // An empty key is not a wildcard here as it is in Waiting; it is compared like any other and
  // matches only rows stored with an empty key.
  db::Query q(conn, QStringLiteral("SELECT %1 FROM \"SERVICE_JOURNAL\" WHERE \"SERVICE\" = ? AND \"OPRUID\" = ? AND "
                                   "\"STATE\" = ? AND \"OPERATION\" = ? AND \"REQUEST_KEY\" = ? ORDER BY \"ID\" DESC")
                        .arg(kColumns));
  q.add(service).add(owner).add(StateText(State::kApplied)).add(operation).add(requestKey.left(500)).exec();
  std::vector<Entry> out;
  while (q.next()) out.push_back(Read(q));
  return out;
}

// No state is filtered out, which Holder, BeginRow and Accept depend on: they fetch the row first
// and judge its state themselves.
std::optional<Entry> Find(db::Connection& conn, qint64 id) {
  db::Query q(conn, QStringLiteral("SELECT %1 FROM \"SERVICE_JOURNAL\" WHERE \"ID\" = ?").arg(kColumns));
  q.add(id).exec();
  if (!q.next()) return std::nullopt;
  return Read(q);
}

std::optional<Entry> Newest(db::Connection& conn, const QString& service, const QString& operation,
                            const QString& requestKey) {
  // Reads the journal without looking at the claims, so the row returned may be closed and need
  // not be the one holding the request; Holder answers that question.
  db::Query q(conn, QStringLiteral("SELECT %1 FROM \"SERVICE_JOURNAL\" WHERE \"SERVICE\" = ? AND \"OPERATION\" = ? "
                                   "AND \"REQUEST_KEY\" = ? ORDER BY \"ID\" DESC")
                        .arg(kColumns));
  q.add(service).add(operation).add(requestKey.left(500)).exec();
  if (!q.next()) return std::nullopt;
  return Read(q);
}

namespace {
// Adds only the outer quotes. TakePass joins several keys with quotes and a comma between them, so
// keys A and B come out as "A", "B".
QString Quoted(const QString& text) { return QLatin1Char('"') + text + QLatin1Char('"'); }
}  // namespace

// The cut must come before the trim, as it does in Begin. A key of two spaces and 500 characters
// is stored with 498 of those characters; trimming first would keep all 500 and the pass would not
// match.
QString PassKey(const QString& requestKey) { return requestKey.left(500).trimmed(); }

bool TakePass(const QString& service, std::initializer_list<QString> operations, const QString& requestKey,
              const char* call) {
  std::vector<Pass>& p = Passes();
  const QString key = PassKey(requestKey);
  QStringList others;  // passes of this call's operation granted for another request
  // Searched from the newest pass back, so when two passes fit, the one granted last is used.
  for (auto it = p.rbegin(); it != p.rend(); ++it) {
    if (it->service != service || std::find(operations.begin(), operations.end(), it->operation) == operations.end())
      continue;
    if (it->key != key) {
      others << it->key;
      continue;
    }
    // A reverse iterator's base is the element after it, so the base of the next one is the
    // matching element itself. Erasing invalidates the iterators, hence the immediate return. The
    // pass is spent even if the sending then fails.
    p.erase(std::next(it).base());
    return true;
  }
  // An empty list means no pass for this service and operation on this thread; otherwise the log
  // shows the key being sent beside the keys that were granted, which points to mixed-up
  // prescriptions.
  if (others.isEmpty())
    qCCritical(lcServiceJournal).noquote() << "refused: a call that changes something at" << service << "(" << call
                                           << ") was made without its journal row";
  else
    qCCritical(lcServiceJournal).noquote() << "refused: a call that changes something at" << service << "(" << call
                                           << ") sends request" << Quoted(key) << "under the journal row of request"
                                           << Quoted(others.join(QStringLiteral("\", \"")));
  return false;
}

void GrantPassForTesting(const QString& service, const QString& operation, const QString& requestKey) {
  // The id -1 belongs to no journal row, so answering or closing a real row does not withdraw this
  // pass; it stays until TakePass uses it.
  Grant(-1, service, operation, requestKey);
}

// Counts the calling thread's passes only.
int OpenPassesForTesting() { return int(Passes().size()); }

QString SentAtShown(const QString& sentAt) {
  const QDateTime t = QDateTime::fromString(sentAt.trimmed(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  // The text is trimmed just for parsing; when it is not a valid time it is returned exactly as
  // stored.
  if (!t.isValid()) return sentAt;
  return common::MiladiToShamsi(t.date()) + QLatin1Char(' ') + t.toString(QStringLiteral("HH:mm:ss"));
}

}  // namespace eprescription::journal
