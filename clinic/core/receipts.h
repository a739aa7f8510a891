#pragma once
#include <QString>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "clinic/core/fee_rows.h"
#include "common/core/money.h"

namespace db {
class Connection;
}

// The money the reception takes for an admission after its registration: amounts added
// per work group, the removal of such a row, the received marks of the fee rows and the
// drugs-delivered mark the dispensing screen sets on them.  Widget-free.
namespace clinic {

// The marks of a fee row's "DARYAFT" and "TAVIL".
inline const QString kReceivedMark = QStringLiteral("دريافت گرديد");
inline const QString kDeliveredMark = QStringLiteral("داروتحويل گرديد");
inline const QString kNoMark = QStringLiteral("-");
// The time a row added per work group carries, by which it can be removed again.
inline const QString kUntimedRow = QStringLiteral("00.00.00");

// ---- Adding an amount for a work group ----
struct WorkGroupAmount {
  qint64 admission = 0;  // PRIMAR of the current admission
  QString workGroup;     // the work group chosen
  QString amount;        // Edit15 as typed: whole rials, "-" allowed
  QString technicalFee;  // Edit16 as typed: whole rials or empty
  QString date, time;    // Edit2, Edit3: the amendment log's date and time
  QString operatorName;  // Edit12
};
enum class AmountStatus {
  kAdded,
  kNoAmount,    // the amount is empty: nothing to add
  kBadAmount,   // no whole number, or a total out of range: `message`, nothing written
  kGone,        // the admission is no longer there: `message`
};
struct AmountResult {
  AmountStatus status = AmountStatus::kAdded;
  QString message;
  common::Rials total = 0;  // the admission's new total
  bool ok() const { return status == AmountStatus::kAdded; }
};
// In one transaction, with the admission locked first: the admission's total grows by
// the amount, and the work group's row of amounts added at the reception is logged in
// "ZPDARMANGAH1" and grows by it, or is created with it.  Sums are taken from the stored
// values.  A negative amount lowers both, never below zero, and never starts a row
// (kBadAmount with its message).  A refusal writes nothing.
AmountResult AddWorkGroupAmount(db::Connection& conn, const WorkGroupAmount& request);

// ---- Removing a fee row ("حذف رديف") ----
struct FeeRowRemoval {
  FeeRow listed;         // the row as the list showed it; its key PRIM names it
  QString jobCode;       // the logged-in user's job code
  QString date, time;    // Edit2, Edit3
  QString operatorName;  // Edit12
};
enum class RemovalStatus {
  kRemoved,
  kNotRemovable,     // not a row added per work group with the untimed mark: silently
  kEmergencyLocked,  // an "اورژانس" row and a job code other than "1": silently
  kGone,             // the row or its admission is no longer there: `message`
  kChangedElsewhere, // the row changed elsewhere since the list showed it: `message`, nothing written
};
struct RemovalResult {
  RemovalStatus status = RemovalStatus::kRemoved;
  QString message;
  common::Rials total = 0;  // the admission's new total
  bool ok() const { return status == RemovalStatus::kRemoved; }
};
// In one transaction, the admission and the row locked: the row logged in "ZPDARMANGAH",
// removed while it still holds what the list showed (ListedFeeRowDeletion), and the
// admission's total lowered by its stored amount.
RemovalResult RemoveFeeRow(db::Connection& conn, const FeeRowRemoval& request);

// ---- Marks ----
// "F1 دريافت گرديد" (received) and "F4 عدم دريافت" (not received): only while the drugs
// have not been handed out ("TAVIL" still "-"), tested and written in one statement.
// True when the mark was written.
bool MarkReceived(db::Connection& conn, qint64 feeRow, bool received);
// The dispensing screen's hand-over: delivered only where the amount has been received,
// in one statement; taking the mark back ("-") is always allowed.  True when written.
bool MarkDelivered(db::Connection& conn, qint64 feeRow, bool delivered);

// "جمع مبلغ دريافتي": the sum of the admission's fee amounts; nothing without fee rows.
std::optional<common::Rials> SumOfFeeAmounts(db::Connection& conn, qint64 admission);

// The sale types for the insurer list ("F11 نام بيمه"): quick code and name, in key order.
std::vector<std::pair<QString, QString>> InsurerList(db::Connection& conn);

// For tests: runs inside the unit of work at the step named.
enum class ReceiptStep {
  kTotalRaised,  // the admission's total is raised, the fee row not yet written
  kRowLogged,    // the removed row is logged, not yet deleted
};
void SetReceiptStepHookForTesting(std::function<void(db::Connection&, ReceiptStep)> hook);

}  // namespace clinic
