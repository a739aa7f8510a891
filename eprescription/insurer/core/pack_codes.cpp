/*
 * Registers scanned pack codes with the insurer and releases them again, keeping
 * "insurer_pack_code" in step with the calls the insurer accepted. Both operations check their
 * input, call the service through the journal, and then mark the journal entry and change the
 * table in one transaction. A database error in that last step does not undo the outside call, so
 * it is reported in applyError and not in message. Deleting a line releases its codes one at a
 * time by the same path before removing the line itself.
 */
#include "eprescription/insurer/core/pack_codes.h"

#include <QJsonDocument>
#include <QJsonObject>

#include "common/core/money.h"
#include "db/connection.h"
#include "db/db_error.h"
#include "db/query.h"
#include "db/tables.h"
#include "db/transaction.h"
#include "eprescription/core/service_journal.h"
#include "eprescription/insurer/core/delivery.h"
#include "eprescription/insurer/core/journal_call.h"
#include "eprescription/insurer/core/line_edit.h"
#include "eprescription/insurer/core/schema.h"
#include "eprescription/insurer/core/searches.h"
#include "eprescription/social_security/core/saved.h"

namespace eprescription::insurer {

namespace {

struct LineOfCodes {
  QString checkCode, name;
};
// Registration treats a missing line as a refusal, whereas a release goes on with an empty check
// code.
std::optional<LineOfCodes> ReadLine(db::Connection& conn, const Owner& owner, qint64 line) {
  db::Query q(conn, QStringLiteral("SELECT \"a10\", \"NAME1\" FROM \"CINTERNET\" WHERE \"OPRUID\" = ? AND \"PRIMAR\" = ?"));
  q.add(owner.userId).add(line).exec();
  if (!q.next()) return std::nullopt;
  return LineOfCodes{q.value(0).toString().trimmed(), q.value(1).toString()};
}

QString Json(const QJsonObject& o) { return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)); }
// Text that is not a JSON object gives an empty object, so its fields then read as empty strings.
QJsonObject Object(const QString& text) { return QJsonDocument::fromJson(text.toUtf8()).object(); }

// The row of a registration the insurer accepted, written from what the journal keeps;
// entry < 0 when the journal could not keep it.
qint64 WriteRegistration(db::Connection& conn, const Owner& owner, qint64 entry, const QString& answer) {
  // Count and line come from the journaled answer, not from the current request. When an earlier
  // accepted call is applied now, the row therefore gets the values that call was made with.
  const QJsonObject a = Object(answer);
  db::Transaction tx(conn);
  // Marking the entry and inserting the row share one commit. When MarkApplied returns false,
  // nothing is inserted and -1 says there is no new row.
  if (entry >= 0 && !journal::MarkApplied(conn, entry)) return -1;
  const qint64 row = db::InsertRow(conn, QStringLiteral("insurer_pack_code"),
                                   {{"NBE", Fit(a.value(QStringLiteral("code")).toString(), width::kPackCode)},
                                    {"TARHK1", a.value(QStringLiteral("count")).toString()},
                                    {"TARHK2", a.value(QStringLiteral("line")).toString().toLongLong()},
                                    {"OPRATO", Fit(owner.name, width::kOperator)},
                                    {"OPRUID", owner.userId}},
                                   QStringLiteral("PRIMAR"))
                         .toLongLong();
  tx.commit();
  return row;
}

}  // namespace

// The length is tested before trimming, so a 20-character code with one trailing blank has 21
// characters and is rejected. A text of 35 characters yields the 17 from index 18 to 34; from 38
// characters on, the full 20 are there. Twenty blanks give an empty string, which the caller has
// to test for.
std::optional<QString> ExtractPackCode(const QString& scanned) {
  if (scanned.size() == 20) return scanned.trimmed();
  if (scanned.size() >= 35) return scanned.mid(18, 20).trimmed();
  return std::nullopt;
}

// The rows are copied into a vector, so a caller can delete them from the table while walking the
// result.
std::vector<PackCodeRow> PackCodesOf(db::Connection& conn, const Owner& owner, qint64 line) {
  db::Query q(conn, QStringLiteral("SELECT \"PRIMAR\", \"NBE\", \"TARHK1\", \"TARHK2\" FROM \"insurer_pack_code\" "
                                   "WHERE \"OPRUID\" = ? AND \"TARHK2\" = ? ORDER BY \"PRIMAR\""));
  q.add(owner.userId).add(line).exec();
  std::vector<PackCodeRow> out;
  while (q.next())
    out.push_back({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(), q.value(3).toLongLong()});
  return out;
}

int PackCodeCount(db::Connection& conn, const Owner& owner, qint64 line) {
  return conn
      .scalar(QStringLiteral("SELECT COUNT(*) FROM \"insurer_pack_code\" WHERE \"OPRUID\" = ? AND \"TARHK2\" = ?"),
              {owner.userId, line})
      .toInt();
}

// All input checks, the duplicate search and the limit come before the call, because an accepted
// call changes the code's state at the insurer.
PackCodeResult RegisterPackCode(db::Connection& conn, Client& client, const CallSwitches& sw, Sessions& sessions,
                                const Owner& owner, qint64 line, const QString& scanned, const QString& count) {
  PackCodeResult r;
  // Only the nothing flag separates this case from success, as message stays empty.
  if (scanned.trimmed().isEmpty() || count.trimmed().isEmpty()) {
    r.nothing = true;
    return r;
  }
  const QString text = common::LatinDigits(scanned);
  const std::optional<QString> code = ExtractPackCode(text);
  if (!code || code->isEmpty()) {
    // The size reported is that of the untrimmed text, the same length ExtractPackCode judged.
    r.message = kBadScan.arg(text.trimmed()).arg(text.size());
    return r;
  }
  // The code is set before the remaining checks, so the caller can show it even when one of them
  // refuses.
  r.code = *code;
  const std::optional<qint64> packs = ReadCount(count);
  if (!packs) {
    r.message = kBadPackCount.arg(count.trimmed());
    return r;
  }
  const std::optional<LineOfCodes> l = ReadLine(conn, owner, line);
  if (!l) {
    r.message = kLineGone;
    return r;
  }
  {
    // A code goes to the insurer once for the prescription, whichever line it was read for.
    db::Query q(conn, QStringLiteral("SELECT l.\"NAME1\" FROM \"insurer_pack_code\" c LEFT JOIN \"CINTERNET\" l "
                                     "ON l.\"PRIMAR\" = c.\"TARHK2\" AND l.\"OPRUID\" = c.\"OPRUID\" "
                                     "WHERE c.\"OPRUID\" = ? AND c.\"NBE\" = ?"));
    // The search uses the fitted code because that is the form WriteRegistration stores. The left
    // join also finds a code whose line no longer exists; its name is then empty.
    q.add(owner.userId).add(Fit(*code, width::kPackCode)).exec();
    if (q.next()) {
      r.message = kCodeAlreadyListed.arg(*code, q.value(0).toString());
      return r;
    }
  }
  // Only the number of codes is under test here, so the first argument is 0. The added 1 is the
  // code about to be registered.
  if (QString limit = RequestLimitMessage(0, PackCodeCount(conn, owner, line) + 1); !limit.isEmpty()) {
    r.message = limit;
    return r;
  }
  // The code alone is the journal key, without the line. The lambda's answer text is what
  // WriteRegistration reads back, so the names "code", "count" and "line" must stay the same in
  // both places.
  const JournaledCall call =
      CallThroughJournal(conn, kJournalPackCode, *code, owner.userId, [&](QString& identifier, QString& answer) {
        TInquerySubscriptionByUidResult out;
        const QString m = client.InquerySubscriptionByUid(sessions.header, sessions.user.sessionId,
                                                          sessions.citizen.sessionId, l->checkCode, int(*packs),
                                                          *code, sw, out);
        identifier = *code;
        answer = Json({{"code", *code}, {"count", QString::number(*packs)}, {"line", QString::number(line)}});
        return m;
      });
  r.message = NotAnswered(call, kPackCodeUnknown, *code);
  r.unknown = UnknownEntry(call);
  if (!r.message.isEmpty()) return r;
  // The insurer accepted but the journal has no entry to mark, so -1 is passed below and the row
  // is written from the answer in memory.
  if (call.outcome == JournaledCall::Outcome::kUnrecorded) r.unrecorded = call.message;
  // The insurer already holds the code at this point, so a database error is caught and reported
  // apart from a refusal. The row then stays -1.
  try {
    r.row = WriteRegistration(
        conn, owner, call.outcome == JournaledCall::Outcome::kUnrecorded ? -1 : call.entry, call.answer);
  } catch (const db::DbError& e) {
    r.applyError = e.message();
  }
  return r;
}

// Row 7 with code "ABC" gives "7|ABC". The same code registered again under another row has
// another key, so its release is not confused with the earlier one.
QString PackCodeReleaseKey(qint64 row, const QString& packCode) {
  return QString::number(row) + QLatin1Char('|') + packCode.trimmed();
}

ReleaseResult ReactivatePackCode(db::Connection& conn, Client& client, const CallSwitches& sw, Sessions& sessions,
                                 const Owner& owner, qint64 row) {
  ReleaseResult r;
  db::Query q(conn, QStringLiteral("SELECT \"NBE\", \"TARHK1\", \"TARHK2\" FROM \"insurer_pack_code\" "
                                   "WHERE \"OPRUID\" = ? AND \"PRIMAR\" = ?"));
  q.add(owner.userId).add(row).exec();
  if (!q.next()) {
    r.message = kNoCodeChosen;
    return r;
  }
  const QString code = q.value(0).toString().trimmed();
  const QString countText = q.value(1).toString();
  const qint64 line = q.value(2).toLongLong();
  // The count was stored as text, and the service takes a number, so it is read and checked again.
  const std::optional<qint64> packs = ReadCount(countText);
  if (!packs) {
    r.message = kBadPackCount.arg(countText.trimmed());
    return r;
  }
  // A line that is gone gives an empty check code and does not stop the release, so its codes can
  // still be freed.
  const QString checkCode = ReadLine(conn, owner, line).value_or(LineOfCodes{}).checkCode;
  const QString key = PackCodeReleaseKey(row, code);
  const JournaledCall call =
      CallThroughJournal(conn, kJournalPackCodeRelease, key, owner.userId, [&](QString& identifier, QString& answer) {
        TInquerySubscriptionByUidResult out;
        const QString m = client.ReactiveSubscriptionByUid(sessions.header, sessions.user.sessionId,
                                                           sessions.citizen.sessionId, row, checkCode, int(*packs),
                                                           code, sw, out);
        identifier = code;
        answer = Json({{"row", QString::number(row)}});
        return m;
      });
  r.message = NotAnswered(call, kReleaseUnknown, code);
  r.unknown = UnknownEntry(call);
  if (!r.message.isEmpty()) return r;
  if (call.outcome == JournaledCall::Outcome::kUnrecorded) r.unrecorded = call.message;
  // This is set before the row is deleted, because the insurer has already released the code
  // whatever happens to the table. Callers must also look at applyError to know whether the row is
  // gone.
  r.released = true;
  try {
    db::Transaction tx(conn);
    // The delete runs whatever MarkApplied returns, since the release itself is already accepted.
    if (call.outcome != JournaledCall::Outcome::kUnrecorded) journal::MarkApplied(conn, call.entry);
    conn.exec(QStringLiteral("DELETE FROM \"insurer_pack_code\" WHERE \"OPRUID\" = ? AND \"PRIMAR\" = ?"),
              {owner.userId, row});
    tx.commit();
  } catch (const db::DbError& e) {
    r.applyError = e.message();
  }
  return r;
}

// Releases already made are not taken back. With three codes and a refusal at the second,
// reactivated is 1, the first code is gone, and the line keeps the other two.
LineDeletion DeleteLineReleasingCodes(db::Connection& conn, Client& client, const CallSwitches& sw, Sessions& sessions,
                                      const Owner& owner, qint64 line) {
  LineDeletion d;
  for (const PackCodeRow& c : PackCodesOf(conn, owner, line)) {
    const ReleaseResult r = ReactivatePackCode(conn, client, sw, sessions, owner, c.key);
    // A release with an applyError still has its row in the table, so the line must stay for that
    // row to refer to.
    if (!r.released || !r.applyError.isEmpty()) {
      d.message = r.released ? r.applyError : r.message;
      return d;
    }
    ++d.reactivated;
  }
  // A line without codes comes straight here, with reactivated at 0.
  d.deleted = DeleteLine(conn, owner, line);
  if (!d.deleted) d.message = kLineGone;
  return d;
}

QString PrintLinesSql() {
  return QStringLiteral("SELECT * FROM \"CINTERNET\" WHERE \"OPRUID\" = :owner ORDER BY \"PRIMAR\"");
}

void StageInsurerPrint(db::Connection& conn, const Owner& owner, const InsurerPrintHeader& h) {
  // The values are passed by position and are largely texts, so a changed order could compile and
  // still print a value in the wrong place.
  social_security::StagePrescriptionPrint(
      conn, owner, {h.speciality, h.firstName, h.lastName, h.visitDate, h.councilNumber, h.nationalCode});
}

}  // namespace eprescription::insurer
