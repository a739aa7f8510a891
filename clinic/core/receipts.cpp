/*
 * Changes the money side of an admission after registration: amounts added per work group, their
 * removal, and the received and delivered marks. "PPDARMANGAH" holds the admission's total and
 * "PDARMANGAH" its fee rows, so adding and removing change both within one transaction. Both lock
 * the admission first and the fee row second; keeping that order stops two workstations from
 * waiting on each other. The old row is copied to a log table before it is changed or deleted.
 * Each mark is a single UPDATE whose condition does the checking, so it needs no lock beforehand.
 */
#include "clinic/core/receipts.h"

#include <stdexcept>

#include "clinic/core/admissions.h"
#include "clinic/core/fee_rows.h"
#include "db/connection.h"
#include "db/dataset.h"
#include "db/dialect.h"
#include "db/query.h"
#include "db/tables.h"
#include "db/transaction.h"

namespace clinic {

namespace {

// A function-local static, created on first use and returned by reference, so that the setter and
// reached() share one hook. It starts empty.
std::function<void(db::Connection&, ReceiptStep)>& stepHook() {
  static std::function<void(db::Connection&, ReceiptStep)> hook;
  return hook;
}

void reached(db::Connection& conn, ReceiptStep step) {
  // The emptiness test is needed: calling an empty std::function throws.
  if (stepHook()) stepHook()(conn, step);
}

const QString kAdmissionGone = QStringLiteral("اين پذيرش در جاي ديگري حذف شده است؛ فهرست را دوباره ببينيد.");
const QString kRowGone = QStringLiteral("اين رديف در جاي ديگري حذف شده است؛ فهرست را دوباره ببينيد.");
const QString kBadAmount = QStringLiteral("مبلغ بايد عدد صحيح ريال باشد (مانند 50000 يا -10000).");
const QString kBadFee = QStringLiteral("حق فني بايد عدد صحيح ريال باشد.");
const QString kOutOfRange = QStringLiteral("جمع مبلغ از اندازه مجاز بيشتر مي‌شود؛ چيزي ثبت نشد.");
const QString kNegativeFirst =
    QStringLiteral("اين گروه کاري هنوز مبلغي براي اين پذيرش ندارد؛ مبلغ منفي را نمي توان ثبت کرد.");
// %1 takes the amount stored before the change, not the one that would result.
const QString kRowBelowZero =
    QStringLiteral("با اين مبلغ، دريافتي اين گروه کاري (%1 ريال) کمتر از صفر مي شود؛ چيزي ثبت نشد.");
const QString kTotalBelowZero =
    QStringLiteral("با اين مبلغ، مبلغ کل پذيرش (%1 ريال) کمتر از صفر مي شود؛ چيزي ثبت نشد.");

// The admission's stored total, its row locked until the transaction ends; nothing when gone.
std::optional<common::Rials> lockedTotal(db::Connection& conn, qint64 admission) {
  // The suffix comes from the dialect, since databases word row locking differently, and it must
  // stay at the end of the statement.
  db::Query q(conn, QStringLiteral("SELECT \"MABLAGHKOL\" FROM \"PPDARMANGAH\" WHERE \"PRIMAR\" = ?%1")
                        .arg(conn.dialect().lockRowsSuffix()));
  q.add(admission).exec();
  if (!q.next()) return std::nullopt;
  return q.value(0).toLongLong();
}

// Read back after the UPDATE and before the commit, so the caller gets what the database really
// holds. No locking suffix is needed, as both callers already hold the admission's row.
common::Rials storedTotal(db::Connection& conn, qint64 admission) {
  return conn.scalar(QStringLiteral("SELECT \"MABLAGHKOL\" FROM \"PPDARMANGAH\" WHERE \"PRIMAR\" = ?"), {admission})
      .toLongLong();
}

}  // namespace

// Passing an empty function removes the hook.
void SetReceiptStepHookForTesting(std::function<void(db::Connection&, ReceiptStep)> hook) {
  stepHook() = std::move(hook);
}

// ---- Adding an amount ----

AmountResult AddWorkGroupAmount(db::Connection& conn, const WorkGroupAmount& request) {
  // Parsing comes first, then the locks, the range tests and the writes. Every refusal returns
  // before the first UPDATE, so there is nothing to undo.
  const QString typed = request.amount.trimmed();
  if (typed.isEmpty()) return {AmountStatus::kNoAmount, {}, 0};
  // Everything typed is read before anything is written.
  const auto amount = common::ParseRials(typed);
  if (!amount) return {AmountStatus::kBadAmount, kBadAmount, 0};
  // A blank fee counts as 0; only text that does not parse is refused.
  common::Rials fee = 0;
  if (!request.technicalFee.trimmed().isEmpty()) {
    const auto parsed = common::ParseRials(request.technicalFee.trimmed());
    if (!parsed) return {AmountStatus::kBadAmount, kBadFee, 0};
    fee = *parsed;
  }

  db::Transaction tx(conn);
  // Holding this row makes a second addition to the same admission wait, so the total and the
  // group's amount tested below are still valid when they are written.
  const std::optional<common::Rials> total = lockedTotal(conn, request.admission);
  if (!total) return {AmountStatus::kGone, kAdmissionGone, 0};

  // The work group's row of amounts added here: its stored amount, locked with the admission.
  struct Row {
    qint64 key = 0;
    common::Rials amount = 0;
  };
  std::optional<Row> row;
  {
    // Should the group have several rows, the lowest PRIM is taken, so repeated additions gather
    // in the same row.
    db::Query q(conn, QStringLiteral("SELECT \"PRIM\", \"MABLAG\" FROM \"PDARMANGAH\" WHERE \"PRIMAR\" = ? "
                                     "AND \"KIND\" = ? AND \"grohcar\" = ? ORDER BY \"PRIM\" LIMIT 1%1")
                          .arg(conn.dialect().lockRowsSuffix()));
    q.add(request.admission).add(KindCode(FeeRowKind::kWorkGroup)).add(request.workGroup).exec();
    if (q.next()) row = Row{q.value(0).toLongLong(), q.value(1).toLongLong()};
  }
  // The sums must fit before either is written; the database then adds to what it holds.
  // "-" lowers what was taken, never below nothing: neither the group's row nor the
  // admission's total goes below zero, and a group's first amount is no negative one.
  try {
    // With a total of 50000, an amount of -60000 gives -10000 and is refused; -50000 gives 0 and
    // passes.
    if (common::AddRials(*total, *amount) < 0)
      return {AmountStatus::kBadAmount, kTotalBelowZero.arg(common::FormatRials(*total)), 0};
    // Tested apart from the total, which other groups also feed: a row of 20000 with -30000 is
    // refused even when the total is 100000.
    if (row && common::AddRials(row->amount, *amount) < 0)
      return {AmountStatus::kBadAmount, kRowBelowZero.arg(common::FormatRials(row->amount)), 0};
  } catch (const std::overflow_error&) {
    // AddRials reports a sum that does not fit by throwing, and either sum may do so.
    return {AmountStatus::kBadAmount, kOutOfRange, 0};
  }
  // Comes after the total's test, so an amount that fails both gets the message about the total.
  // Zero is let through and creates a row.
  if (!row && *amount < 0) return {AmountStatus::kBadAmount, kNegativeFirst, 0};

  conn.exec(QStringLiteral("UPDATE \"PPDARMANGAH\" SET \"MABLAGHKOL\" = \"MABLAGHKOL\" + ? WHERE \"PRIMAR\" = ?"),
            {*amount, request.admission});
  reached(conn, ReceiptStep::kTotalRaised);
  if (row) {
    // Must run before the UPDATE below: it copies the row from the table, so the log keeps the
    // amount as it was before this change, with the date, time and operator of the change.
    conn.exec(QStringLiteral("INSERT INTO \"ZPDARMANGAH1\" (\"PRIM\", \"PRIMAR\", \"MABLAG\", \"HAGHTANI\", "
                             "\"grohcar\", \"TARIKHHAZF\", \"SAATHAZF\", \"OPERATORHAZF\") "
                             "SELECT \"PRIM\", \"PRIMAR\", \"MABLAG\", \"HAGHTANI\", \"grohcar\", ?, ?, ? "
                             "FROM \"PDARMANGAH\" WHERE \"PRIM\" = ?"),
              {request.date, request.time, request.operatorName, row->key});
    conn.exec(QStringLiteral("UPDATE \"PDARMANGAH\" SET \"MABLAG\" = \"MABLAG\" + ? WHERE \"PRIM\" = ?"),
              {*amount, row->key});
  } else {
    // No time is written: the untimed default marks the row as removable.
    db::InsertRow(conn, QStringLiteral("PDARMANGAH"),
                  {{"PRIMAR", request.admission},
                   {"KIND", KindCode(FeeRowKind::kWorkGroup)},
                   {"MABLAG", *amount},
                   {"HAGHTANI", fee},
                   {"grohcar", request.workGroup}});
  }
  const common::Rials newTotal = storedTotal(conn, request.admission);
  tx.commit();
  return {AmountStatus::kAdded, {}, newTotal};
}

// ---- Removing a fee row ----

RemovalResult RemoveFeeRow(db::Connection& conn, const FeeRowRemoval& request) {
  // Until the commit, each early return leaves the row and the total as they were, and from the
  // point where the total is known it is handed back unchanged.
  db::Transaction tx(conn);
  // The row's admission, then the admission locked before the row, as the adding does.
  const QVariant admissionKey =
      conn.scalar(QStringLiteral("SELECT \"PRIMAR\" FROM \"PDARMANGAH\" WHERE \"PRIM\" = ?"), {request.listed.key});
  // Without a row there is no admission to lock, so this first read has to come before the lock.
  if (!admissionKey.isValid() || admissionKey.isNull()) return {RemovalStatus::kGone, kRowGone, 0};
  const qint64 admission = admissionKey.toLongLong();
  const std::optional<common::Rials> total = lockedTotal(conn, admission);
  if (!total) return {RemovalStatus::kGone, kAdmissionGone, 0};

  QString kind, time, group;
  common::Rials amount = 0;
  {
    // The first read took no lock, so the row may have gone since; it is read again, now locked,
    // and must still belong to the admission that was locked.
    db::Query q(conn, QStringLiteral("SELECT \"KIND\", \"SAATS\", \"grohcar\", \"MABLAG\" FROM \"PDARMANGAH\" "
                                     "WHERE \"PRIM\" = ? AND \"PRIMAR\" = ?%1")
                          .arg(conn.dialect().lockRowsSuffix()));
    q.add(request.listed.key).add(admission).exec();
    if (!q.next()) return {RemovalStatus::kGone, kRowGone, 0};
    kind = q.value(0).toString();
    time = q.value(1).toString();
    group = q.value(2).toString();
    amount = q.value(3).toLongLong();
  }
  // Tested before the row's kind, so an emergency row of any kind answers kEmergencyLocked to
  // other job codes. Job code "1" only passes this test; the next one still applies.
  if (group == kEmergencyGroup && request.jobCode.trimmed() != QLatin1String("1"))
    return {RemovalStatus::kEmergencyLocked, {}, *total};
  // Only the amounts added here: the registration's row and the documents' rows have
  // their own deletions.
  if (kind != KindCode(FeeRowKind::kWorkGroup) || time != kUntimedRow) return {RemovalStatus::kNotRemovable, {}, *total};
  try {
    // The result is dropped: the call only finds out whether the difference fits, and the database
    // does the real subtraction below.
    common::SubtractRials(*total, amount);
  } catch (const std::overflow_error&) {
    return {RemovalStatus::kNotRemovable, kOutOfRange, *total};
  }

  // The log entry is selected from the row itself, so it must be written while the row still
  // exists.
  conn.exec(QStringLiteral("INSERT INTO \"ZPDARMANGAH\" (\"PRIM\", \"PRIMAR\", \"MABLAG\", \"HAGHTANI\", \"grohcar\", "
                           "\"TARIKHHAZF\", \"SAATHAZF\", \"OPERATORHAZF\") "
                           "SELECT \"PRIM\", \"PRIMAR\", \"MABLAG\", \"HAGHTANI\", \"grohcar\", ?, ?, ? "
                           "FROM \"PDARMANGAH\" WHERE \"PRIM\" = ?"),
            {request.date, request.time, request.operatorName, request.listed.key});
  reached(conn, ReceiptStep::kRowLogged);
  // The deletion compares the row with what the list showed. On refusal the function returns
  // without committing, so the log entry just written does not stay behind.
  if (ListedFeeRowDeletion(request.listed).run(conn) == db::RowDelete::Outcome::kRefused)
    return {RemovalStatus::kChangedElsewhere, db::Dataset::kRowChangedElsewhere, *total};
  // Lowers the total by the amount read under the lock, not by the listed one: 80000 with a row of
  // 30000 becomes 50000.
  conn.exec(QStringLiteral("UPDATE \"PPDARMANGAH\" SET \"MABLAGHKOL\" = \"MABLAGHKOL\" - ? WHERE \"PRIMAR\" = ?"),
            {amount, admission});
  const common::Rials newTotal = storedTotal(conn, admission);
  tx.commit();
  return {RemovalStatus::kRemoved, {}, newTotal};
}

// ---- Marks ----

bool MarkReceived(db::Connection& conn, qint64 feeRow, bool received) {
  // The condition on TAVIL keeps a delivered row as it is: its hand-over must be taken back before
  // the received mark can change. False does not tell a delivered row from a missing one.
  db::Query q(conn, QStringLiteral("UPDATE \"PDARMANGAH\" SET \"DARYAFT\" = ? WHERE \"PRIM\" = ? AND \"TAVIL\" = ?"));
  q.add(received ? kReceivedMark : kNoMark).add(feeRow).add(kNoMark).exec();
  return q.rowsAffected() > 0;
}

bool MarkDelivered(db::Connection& conn, qint64 feeRow, bool delivered) {
  // Taking the hand-over back asks nothing of DARYAFT, so false here means that no row was
  // updated.
  if (!delivered) {
    db::Query q(conn, QStringLiteral("UPDATE \"PDARMANGAH\" SET \"TAVIL\" = ? WHERE \"PRIM\" = ?"));
    q.add(kNoMark).add(feeRow).exec();
    return q.rowsAffected() > 0;
  }
  // The mirror of MarkReceived's condition: received comes first, then delivered. Testing and
  // writing in one statement leaves no gap in which another workstation could withdraw the
  // received mark.
  db::Query q(conn, QStringLiteral("UPDATE \"PDARMANGAH\" SET \"TAVIL\" = ? WHERE \"PRIM\" = ? AND \"DARYAFT\" = ?"));
  q.add(kDeliveredMark).add(feeRow).add(kReceivedMark).exec();
  return q.rowsAffected() > 0;
}

std::optional<common::Rials> SumOfFeeAmounts(db::Connection& conn, qint64 admission) {
  const QVariant sum =
      conn.scalar(QStringLiteral("SELECT SUM(\"MABLAG\") FROM \"PDARMANGAH\" WHERE \"PRIMAR\" = ?"), {admission});
  // SUM over no rows is null, which is kept apart from a real sum of 0, such as 5000 and -5000.
  if (!sum.isValid() || sum.isNull()) return std::nullopt;
  return sum.toLongLong();
}

std::vector<std::pair<QString, QString>> InsurerList(db::Connection& conn) {
  // Sorted by COD, which is not returned; the pairs hold CODAKH first and NOF second.
  db::Query q(conn, QStringLiteral("SELECT \"CODAKH\", \"NOF\" FROM \"CNOEFR\" ORDER BY \"COD\""));
  q.exec();
  std::vector<std::pair<QString, QString>> rows;
  while (q.next()) rows.emplace_back(q.value(0).toString(), q.value(1).toString());
  return rows;
}

}  // namespace clinic
