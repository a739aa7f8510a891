#pragma once
#include <QString>
#include <optional>
#include <vector>

#include "till/core/till_booking.h"

// Prescriptions collected at the till to be paid together by one card payment: at most
// five, each once; a customer return's payable counts against the sum.
namespace till {

class Collection {
 public:
  static constexpr int kMaxSize = 5;
  enum class AddResult { kAdded, kNoPrescription, kNotWaiting, kAlreadyCollected, kFull };

  // Adds the prescription found for a selection; nothing when none was found, when it
  // does not wait for payment, when it is collected already or when five are collected.
  AddResult add(const std::optional<TillRow>& row);
  void clear() { rows_.clear(); }
  const std::vector<TillRow>& rows() const { return rows_; }
  bool empty() const { return rows_.empty(); }
  // Payables summed, customer returns negative.
  common::Rials sum() const;
  // The number shown in slot i (0..4), empty when free.
  QString slotText(int i) const;

  // The cashier's sentence for a selection that was not added.
  static QString refusalMessage(AddResult r);

 private:
  std::vector<TillRow> rows_;
};

// Why a card payment of this one prescription is not sent, or empty: one whose payment
// was booked already would be charged a second time.
QString CardPaymentRefusal(const TillRow& row);

// The amount a prescription adds to a collection.
common::Rials CollectedAmount(const TillRow& row);

}  // namespace till
