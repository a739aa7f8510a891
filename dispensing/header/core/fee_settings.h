#pragma once
#include <QString>
#include <array>
#include <optional>

namespace db {
class Connection;
}

// The technical-fee settings the manager edits on the fee-settings panels and the totals
// apply.  Three groups:
//   - the one-row table "CHAGHF" (thresholds, fees, the over-the-counter factor and
//     ceiling, the no-fee floor, the pharmacy kind and the day hours);
//   - the two upper thresholds DR1 (day) and DR2 (night);
//   - the item-count fee table B3 ... B36 with its switch B39.
// The upper thresholds and the item-count table live in the keyed settings table, where
// neither the customer register nor the label printing can reach them.
namespace dispensing::header {

// One setting, named after the column that holds it.
enum class FeeSetting : int {
  // "CHAGHF"
  kMEGHDA,       // day lower threshold of the drug sum
  kKAMTAR,       // day fee below MEGHDA: an amount above 100, a percent of the drug sum up to 100
  kBESHTA,       // day fee above DR1
  kKAMTARKHAS,   // fee the organisation pays below 1KAMTAKHAS
  kBESHTAKHAS,   // fee the organisation pays from 1KAMTAKHAS up
  k1MEGHD,       // night lower threshold
  k1KAMTA,       // night fee below 1MEGHD (amount or percent, as KAMTAR decides)
  k1BESHT,       // night fee above DR2
  k1KAMTAKHAS,   // threshold of the fee the organisation pays
  k1BESHTKHAS,   // kept with the others; no rule reads it
  kHAGHT,        // fee between the thresholds (the night band adds 15 %)
  kCAFOTC,       // factor of the drug sum for an over-the-counter sale or a full return ("0.1")
  kOTC,          // ceiling of that fee
  kCAHGFN,       // drug sum below which no fee is charged
  kDRGSTO,       // pharmacy kind: "عادي" or "شبانه روزي"
  kASSAAT,       // start of the day hours ("08:00")
  kTASAAT,       // end of the day hours
  // Upper thresholds
  kDR1,          // day upper threshold
  kDR2,          // night upper threshold
  // Item-count table: day / night, prescription / over the counter, 1 / 2 / 3 or more drug lines
  kB3, kB6, kB9,     // day, prescription
  kB12, kB15, kB33,  // night, prescription
  kB18, kB21, kB24,  // day, over the counter
  kB27, kB30, kB36,  // night, over the counter
  kB39,              // 1: item-count mode; 0 or empty: amount mode with the floor and the
                     // over-the-counter rule; any other number: amount mode without them
};
inline constexpr int kFeeSettingCount = static_cast<int>(FeeSetting::kB39) + 1;

// "MEGHDA", "1KAMTA", "DR1", "B3" ...
QString FeeSettingName(FeeSetting s);
// The setting as the settings panel names it, in Persian, for a refusal.
QString FeeSettingCaption(FeeSetting s);
// True for the settings kept in "CHAGHF".
bool IsChaghfSetting(FeeSetting s);

// The settings as stored, as texts ("" for a setting never given).
class FeeSettings {
 public:
  const QString& value(FeeSetting s) const { return values_[static_cast<int>(s)]; }
  void set(FeeSetting s, const QString& text) { values_[static_cast<int>(s)] = text; }
  bool operator==(const FeeSettings&) const = default;

 private:
  std::array<QString, kFeeSettingCount> values_;
};

// Reads every setting.
FeeSettings LoadFeeSettings(db::Connection& conn);

// Checks a text for a setting: "" when it may be stored, otherwise the refusal to show.
// An empty text is always allowed (it clears the setting).  Amounts are whole rials from
// 0; KAMTAR and 1KAMTA whole numbers from 0; CAFOTC a decimal factor from 0; B39 a whole
// number; DRGSTO one of the two kinds; ASSAAT and TASAAT a time of day ("8", "08:30").
QString CheckFeeSetting(FeeSetting s, const QString& text);

// Stores one setting as the panel leaves its field: the text is checked first and the
// refusal returned without storing anything; "" when stored.  Creates the "CHAGHF" row
// when there is none.
QString StoreFeeSetting(db::Connection& conn, FeeSetting s, const QString& text);
// Stores every setting at once; on the first refusal nothing is stored and the refusal
// (naming the setting) is returned.
QString StoreFeeSettings(db::Connection& conn, const FeeSettings& settings);

// Opening the fee-settings panel: on a fresh installation (no DR1 yet) the upper
// thresholds start equal to the lower ones, DR1 := MEGHDA and DR2 := 1MEGHD, so there is
// no middle band until the manager sets one.  Thresholds already set stay as they are.
void PrepareFeeSettings(db::Connection& conn);

}  // namespace dispensing::header
