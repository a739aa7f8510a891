/*
 * Registers drug pack codes with the insurer's service, releases them again, and keeps the
 * matching rows in taminbarcod. An inquiry or release passes through the journal in a fixed order:
 * begin, call the service, accept the answer, then apply it to the table in one transaction. If
 * the last step fails, the accepted entry stays waiting, and the next request for the same code
 * finishes it without calling the service again. The later functions list, count, edit and delete
 * recorded rows without contacting the service.
 */
#include "eprescription/social_security/core/barcodes.h"

#include "common/core/money.h"
#include "db/connection.h"
#include "db/query.h"
#include "db/tables.h"
#include "db/transaction.h"
#include "eprescription/social_security/core/journaled.h"
#include "eprescription/social_security/core/rules.h"

namespace eprescription::social_security {

// The result tells the outcomes apart: ignored for text that is no pack code, refusal when nothing
// was sent, status for the service's answer, unrecorded when the journal could not keep an
// acceptance, and applyError when only the table row is missing.
InquiryResult InquireBarcode(db::Connection& conn, Client& client, const QString& token, const CallSwitches& sw,
                             const Owner& owner, const BarcodeLine& line, const QString& headId,
                             const QString& typed, const QString& count) {
  InquiryResult r;
  // A code or count typed on a Persian keyboard is taken with its digits as the service reads them.
  const std::optional<QString> code = PackCode(common::LatinDigits(typed));
  const QString packs = common::LatinDigits(count).trimmed();
  if (!code) {
    r.ignored = true;
    return r;
  }
  r.code = *code;
  bool whole = false;
  // The conversion runs first and sets whole, which is then tested. "2.5" and "abc" fail to
  // convert, "0" and "-1" are not positive, and all four are refused before anything is sent.
  if (packs.toLongLong(&whole) <= 0 || !whole) {
    r.refusal = QStringLiteral("تعداد بسته ها را به صورت عدد صحيح بزرگتر از صفر وارد کنيد.");
    return r;
  }
  TInquiryBarcodeIN in;
  in.DrugCode = line.cod5.trimmed();
  in.BarcodeCount = packs;
  in.Identifier = code->trimmed();
  in.HeadEprscId = headId.trimmed();
  // One code of one head is one request: an earlier inquiry the insurer accepted but
  // whose row the database refused is recorded from the journal, not asked again.
  const QString key = InquiryRequestKey(in);
  if (const std::optional<journal::Entry> waiting =
          journal::Waiting(conn, kJournalService, journal_op::kInquiry, owner.userId, key)) {
    // No call is made on this path, so the status of an accepted request is filled in by hand. The
    // row is written from the entry's own text, not from this call's arguments.
    r.status = {1, QString(), QString()};
    r.fromJournal = true;
    r.identifier = waiting->identifier;
    r.answer = JournalObject(waiting->answer).value(QStringLiteral("answer")).toString();
    try {
      r.row = ApplyInquiry(conn, owner, *waiting);
    } catch (const db::DbError& e) {
      r.applyError = e.message();
    }
    return r;
  }
  qint64 entry = -1;
  try {
    // The entry is written before the call, so a request whose answer is lost still leaves a
    // trace. A database error here is not caught: it reaches the caller with nothing sent.
    entry = journal::Begin(conn, kJournalService, journal_op::kInquiry, key, owner.userId);
  } catch (const journal::Claimed& c) {
    r.refusal = c.message();  // another workstation is recording this code: nothing sent from here
    return r;
  }
  r.status = client.InquiryBarcode(in, token, sw, r.answer);
  if (!r.status.ok()) {
    try {
      journal::Refuse(conn, entry);
    } catch (const db::DbError&) {
      // A "sent" row left behind is offered as of unknown outcome: the refusal is told anyway.
    }
    return r;
  }
  // The identifier is the first line of the answer: "123\nabc" gives "123".
  r.identifier = r.answer.section(QLatin1Char('\n'), 0, 0).trimmed();
  journal::Entry accepted;
  accepted.id = entry;
  accepted.identifier = r.identifier;
  // This text must hold all that ApplyInquiry needs, because the row may be written later from the
  // journal alone. A line without a key, marked by a negative number, is stored as empty text.
  accepted.answer = JournalText({{"head", headId.trimmed()},
                                 {"drug", line.cod5.trimmed()},
                                 {"code", *code},
                                 {"packs", packs},
                                 {"line", line.key < 0 ? QString() : QString::number(line.key)},
                                 {"answer", r.answer}});
  try {
    // From here on the service has accepted the code. If this step fails, the table row is not
    // attempted either, and the caller learns of it through unrecorded.
    journal::Accept(conn, entry, accepted.identifier, accepted.answer);
  } catch (const db::DbError& e) {
    r.unrecorded = e.message();
    return r;
  }
  try {
    r.row = ApplyInquiry(conn, owner, accepted);
  } catch (const db::DbError& e) {
    r.applyError = e.message();
  }
  return r;
}

// Turns an accepted entry into a table row and returns the row's key, or -1 if the entry could not
// be marked. Mark and insert share one transaction, so an entry cannot be marked without its row,
// nor the row be written twice for one entry.
qint64 ApplyInquiry(db::Connection& conn, const Owner& owner, const journal::Entry& entry) {
  const QJsonObject a = JournalObject(entry.answer);
  const QString code = a.value(QStringLiteral("code")).toString();
  db::Transaction tx(conn);
  if (!journal::MarkApplied(conn, entry.id)) return -1;
  const qint64 row = db::InsertRow(conn, QStringLiteral("taminbarcod"),
                                   {{"HeadEprscId", a.value(QStringLiteral("head")).toString().left(kHeadIdWidth)},
                                    {"DrugCode", a.value(QStringLiteral("drug")).toString()},
                                    {"Identifier", code.trimmed()},
                                    {"s2", code},
                                    {"BarcodeCount", a.value(QStringLiteral("packs")).toString()},
                                    {"b1", a.value(QStringLiteral("line")).toString()},
                                    {"s7", entry.identifier},
                                    {"OPRATO", owner.name},
                                    {"OPRUID", owner.userId}},
                                   QStringLiteral("primar"))
                         .toLongLong();
  tx.commit();
  return row;
}

std::vector<RecordedBarcode> RecordedBarcodes(db::Connection& conn, const Owner& owner, const QString& headId) {
  db::Query q(conn, QStringLiteral("SELECT \"primar\", \"HeadEprscId\", \"DrugCode\", \"Identifier\", \"BarcodeCount\", "
                                   "\"b1\", \"s7\" FROM \"taminbarcod\" WHERE \"OPRUID\" = ? AND \"HeadEprscId\" = ? "
                                   "ORDER BY \"primar\""));
  q.add(owner.userId).add(headId.trimmed().left(kHeadIdWidth)).exec();
  std::vector<RecordedBarcode> out;
  while (q.next())
    out.push_back({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                   q.value(4).toString(), q.value(5).toString(), q.value(6).toString()});
  return out;
}

int CountRecordedBarcodes(db::Connection& conn, const Owner& owner) {
  return db::CountOperatorRows(conn, QStringLiteral("taminbarcod"), owner.userId);
}

namespace {

// Where a releasable code lives: its table and the condition that picks one row by its
// key (and, for the work rows, the owner).  Fixed here, never taken from a caller.
struct CodeRows {
  const char* table;
  const char* row;
};
// The question marks fix the order of the key values callers pass: the row first, then the
// operator. Release also relies on the row being first when it writes the journal text.
constexpr CodeRows kRecordedCodes{"taminbarcod", "\"primar\" = ? AND \"OPRUID\" = ?"};
constexpr CodeRows kSavedCodes{"taminbarcodsave1", "\"primar\" = ?"};

// The function-local static creates the hook on first use; it stays empty unless a test sets it.
std::function<void(db::Connection&)>& SavedCodeHook() {
  static std::function<void(db::Connection&)> hook;
  return hook;
}

// Reads the row's "s7", asks the service to release it and, when the service agrees,
// deletes exactly that row.  The service call holds no transaction open.  The journal
// keeps the release between the two: a row the database kept after the service released
// its code goes with the next release, or at the next opening, without asking again.
ReactivationResult Release(db::Connection& conn, Client& client, const QString& token, const CallSwitches& sw,
                           const CodeRows& at, const QVariantList& key, const QString& operation,
                           const Owner& owner) {
  ReactivationResult r;
  db::Query q(conn, QStringLiteral("SELECT \"s7\" FROM \"%1\" WHERE %2")
                        .arg(QLatin1String(at.table), QLatin1String(at.row)));
  for (const QVariant& v : key) q.add(v);
  q.exec();
  // For recorded codes the condition includes the operator, so another operator's row counts as
  // gone too.
  if (!q.next()) {
    r.refusal = kCodeRowGone;
    return r;
  }
  const QString s7 = q.value(0).toString().trimmed();
  r.identifier = s7;
  journal::Entry entry;
  // A waiting entry means the service has already released this code, so only the delete is left
  // and asked stays unset.
  if (const std::optional<journal::Entry> waiting =
          journal::Waiting(conn, kJournalService, operation, owner.userId, s7)) {
    entry = *waiting;
    r.status = {1, QString(), QString()};
  } else {
    try {
      entry.id = journal::Begin(conn, kJournalService, operation, s7, owner.userId);
    } catch (const journal::Claimed& c) {
      r.refusal = c.message();  // another workstation is releasing this code: nothing sent from here
      return r;
    }
    r.asked = true;
    r.status = client.ReactivationBarcode(s7, token, sw, r.answer);
    if (!r.status.ok()) {
      try {
        journal::Refuse(conn, entry.id);
      } catch (const db::DbError&) {
      }
      return r;
    }
    entry.identifier = s7;
    entry.answer = JournalText({{"row", key.value(0).toLongLong()}});
    try {
      // If the acceptance cannot be stored, the row is kept and the function stops, leaving the
      // text in unrecorded.
      journal::Accept(conn, entry.id, entry.identifier, entry.answer);
    } catch (const db::DbError& e) {
      r.unrecorded = e.message();
      return r;
    }
  }
  try {
    // The table is recognised by address, so callers must pass kSavedCodes or kRecordedCodes
    // itself; a copy of kSavedCodes would be treated as the recorded table.
    r.deleted = ApplyRelease(conn, entry, &at == &kSavedCodes, &key);
  } catch (const db::DbError& e) {
    r.rowError = e.message();
    return r;
  }
  if (!r.deleted) r.refusal = kCodeRowGoneAfterRelease;
  return r;
}

}  // namespace

// Deletes the row of a released code. With a key it uses those values; with null it rebuilds them
// from the entry, taking the row from the journal text and, for recorded codes, the operator from
// entry.owner.
bool ApplyRelease(db::Connection& conn, const journal::Entry& entry, bool savedCode, const QVariantList* key) {
  const CodeRows& at = savedCode ? kSavedCodes : kRecordedCodes;
  QVariantList values;
  if (key) {
    values = *key;
  } else {
    values << JournalObject(entry.answer).value(QStringLiteral("row")).toVariant().toLongLong();
    if (!savedCode) values << entry.owner;
  }
  db::Transaction tx(conn);
  if (!journal::MarkApplied(conn, entry.id)) return false;
  // Runs inside the transaction, after the mark and before the delete, so an exception thrown by a
  // test's hook leaves both undone.
  if (savedCode && SavedCodeHook()) SavedCodeHook()(conn);
  db::Query del(conn, QStringLiteral("DELETE FROM \"%1\" WHERE %2").arg(QLatin1String(at.table), QLatin1String(at.row)));
  for (const QVariant& v : values) del.add(v);
  del.exec();
  // Finding no row is not an error: the mark is still committed, so the entry does not come up
  // again, and the caller gets false.
  const bool deleted = del.rowsAffected() > 0;
  tx.commit();
  return deleted;
}

ReactivationResult ReactivateBarcode(db::Connection& conn, Client& client, const QString& token,
                                     const CallSwitches& sw, const Owner& owner, qint64 row) {
  return Release(conn, client, token, sw, kRecordedCodes, {row, owner.userId}, journal_op::kRelease, owner);
}

ReactivationResult ReactivateSavedBarcode(db::Connection& conn, Client& client, const QString& token,
                                          const CallSwitches& sw, std::optional<qint64> row, const Owner& owner) {
  if (!row) {
    ReactivationResult r;
    r.refusal = kNoCodeToReactivate;
    return r;
  }
  return Release(conn, client, token, sw, kSavedCodes, {*row}, journal_op::kReleaseSaved, owner);
}

// Releases a code known only by its identifier. If the operator has a row with it, the ordinary
// release takes over and deletes that row; otherwise the same journal steps run here without a
// delete.
ReactivationResult ReleaseIdentifier(db::Connection& conn, Client& client, const QString& token, const CallSwitches& sw,
                                     const Owner& owner, const QString& identifier) {
  ReactivationResult r;
  const QString s7 = identifier.trimmed();
  r.identifier = s7;
  if (s7.isEmpty()) {
    r.refusal = kNoIdentifierToRelease;
    return r;
  }
  // Several rows may share the identifier; the order makes the one with the lowest key the one
  // released.
  const QVariant recorded = conn.scalar(
      QStringLiteral("SELECT \"primar\" FROM \"taminbarcod\" WHERE \"OPRUID\" = ? AND \"s7\" = ? ORDER BY \"primar\""),
      {owner.userId, s7});
  if (!recorded.isNull()) return ReactivateBarcode(conn, client, token, sw, owner, recorded.toLongLong());
  journal::Entry entry;
  if (const std::optional<journal::Entry> waiting =
          journal::Waiting(conn, kJournalService, journal_op::kRelease, owner.userId, s7)) {
    entry = *waiting;
    r.status = {1, QString(), QString()};
  } else {
    try {
      entry.id = journal::Begin(conn, kJournalService, journal_op::kRelease, s7, owner.userId);
    } catch (const journal::Claimed& c) {
      r.refusal = c.message();
      return r;
    }
    r.asked = true;
    r.status = client.ReactivationBarcode(s7, token, sw, r.answer);
    if (!r.status.ok()) {
      RefuseEntry(conn, entry.id);
      return r;
    }
    try {
      // The null says that no row belongs to this release. Should ApplyRelease finish the entry
      // later, it reads the null as row 0.
      journal::Accept(conn, entry.id, s7, JournalText({{"row", QJsonValue()}}));
    } catch (const db::DbError& e) {
      r.unrecorded = e.message();
      return r;
    }
  }
  // No row to delete: the release is applied, and an inquiry of the code still waiting to
  // be recorded has nothing left to record.
  try {
    // Both journal changes commit together, so the waiting inquiry is not dropped while the
    // release still counts as unapplied.
    db::Transaction tx(conn);
    journal::MarkApplied(conn, entry.id);
    journal::ReleaseByIdentifier(conn, kJournalService, journal_op::kInquiry, s7);
    tx.commit();
  } catch (const db::DbError& e) {
    r.rowError = e.message();
  }
  return r;
}

void SetBeforeSavedCodeDeletedHookForTesting(std::function<void(db::Connection&)> hook) {
  SavedCodeHook() = std::move(hook);
}

// Also the list of columns SetRecordedBarcodeField accepts, so adding a name here makes that
// column editable.
const QStringList& RecordedBarcodeColumns() {
  static const QStringList columns = {QStringLiteral("HeadEprscId"), QStringLiteral("DrugCode"),
                                      QStringLiteral("Identifier"),  QStringLiteral("BarcodeCount"),
                                      QStringLiteral("b1"),          QStringLiteral("s7")};
  return columns;
}

bool SetRecordedBarcodeField(db::Connection& conn, const Owner& owner, qint64 row, const QString& column,
                             const QString& text) {
  // A column name cannot be bound as a parameter and goes into the SQL text itself, so only listed
  // names get through. The true returned below means the statement ran, not that a row matched.
  if (!RecordedBarcodeColumns().contains(column)) return false;
  conn.exec(QStringLiteral("UPDATE \"taminbarcod\" SET \"%1\" = ? WHERE \"primar\" = ? AND \"OPRUID\" = ?").arg(column),
            {text, row, owner.userId});
  return true;
}

// Removes the row only; the service is not asked to release the code, as ReactivateBarcode does.
void DeleteRecordedBarcode(db::Connection& conn, const Owner& owner, qint64 row) {
  conn.exec(QStringLiteral("DELETE FROM \"taminbarcod\" WHERE \"primar\" = ? AND \"OPRUID\" = ?"), {row, owner.userId});
}

// Matched to RecordedBarcodeColumns by position, so both lists must change together.
const QStringList& RecordedBarcodeCaptions() {
  static const QStringList captions = {QStringLiteral("شماره نسخه"), QStringLiteral("کد دارو"),
                                       QStringLiteral("کد اصالت"),   QStringLiteral("تعداد"),
                                       QStringLiteral("رديف"),       QStringLiteral("شناسه ثبت")};
  return captions;
}

}  // namespace eprescription::social_security
