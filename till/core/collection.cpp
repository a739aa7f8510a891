/*
 * Keeps the prescriptions gathered for one card payment and decides which may join. A selection
 * passes through add(), which copies the row in or returns a reason that refusalMessage() turns
 * into the cashier's sentence; sum() totals the copies through CollectedAmount(). The rows are
 * snapshots: their status is checked on entry and not read again here.
 */
#include "till/core/collection.h"

#include "dispensing/header/core/registration.h"

namespace till {

common::Rials CollectedAmount(const TillRow& row) {
  return dispensing::header::IsCustomerReturn(row.saleType) ? -row.payable : row.payable;
}

QString CardPaymentRefusal(const TillRow& row) {
  if (row.status == kWaiting) return {};
  return QStringLiteral("نسخه %1 در انتظار دريافت نيست (دريافت: %2)؛ براي پرداخت با کارت ابتدا با F2 آن را به انتظار برگردانيد. "
                        "چيزي به پايانه فرستاده نشد.")
      .arg(row.number)
      .arg(row.status);
}

Collection::AddResult Collection::add(const std::optional<TillRow>& row) {
  // The first refusal that applies wins, so choosing a collected prescription again while five are
  // held yields kAlreadyCollected, not kFull.
  if (!row) return AddResult::kNoPrescription;
  if (row->status != kWaiting) return AddResult::kNotWaiting;
  for (const TillRow& r : rows_)
    if (r.key == row->key) return AddResult::kAlreadyCollected;
  if (int(rows_.size()) >= kMaxSize) return AddResult::kFull;
  rows_.push_back(*row);
  return AddResult::kAdded;
}

common::Rials Collection::sum() const {
  // A payable of 500 with a customer return of 200 gives 300; returns larger than the rest make
  // the sum negative.
  common::Rials total = 0;
  for (const TillRow& r : rows_) total += CollectedAmount(r);
  return total;
}

QString Collection::slotText(int i) const {
  return i >= 0 && i < int(rows_.size()) ? QString::number(rows_[size_t(i)].number) : QString();
}

QString Collection::refusalMessage(AddResult r) {
  switch (r) {
    case AddResult::kAdded:
      return {};
    case AddResult::kNoPrescription:
      return QStringLiteral("نسخه اي با اين شماره در فهرست اين روز نيست؛ چيزي به جمع اضافه نشد.");
    case AddResult::kNotWaiting:
      return QStringLiteral("اين نسخه در انتظار دريافت نيست؛ به جمع اضافه نشد.");
    case AddResult::kAlreadyCollected:
      return QStringLiteral("اين نسخه قبلا به جمع اضافه شده است.");
    case AddResult::kFull:
      return QStringLiteral("در يک پرداخت حداکثر پنج نسخه جمع مي شود؛ ابتدا اين پنج نسخه را ثبت کنيد.");
  }
  return {};
}

}  // namespace till
