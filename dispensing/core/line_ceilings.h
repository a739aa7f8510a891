#pragma once
#include <QString>
#include <optional>

#include "common/core/money.h"

namespace db {
class Connection;
}

// The two prescribing ceilings.  The count ceiling limits the count of one goods item on
// a prescription ("MASRAF" of the goods row, "STO3" for the armed forces); the
// physician's rial ceiling limits the insurance total of the whole prescription by the
// prescriber's grade (columns of the sale type's row in "CNOEFR").  Either dialog may
// split the line: an insured line up to the ceiling and a non-insured line for the rest.
// All arithmetic is exact: counts as common::Quantity, amounts in 64-bit whole rials.
namespace dispensing {

// ---- Count ceiling.

// The sale types the count ceiling applies to: the armed forces, the six social-security
// contracts priced by their own formula and the twelve health-insurer contracts (a name
// ending in "." does not count here).
bool CountCeilingApplies(const QString& saleType);

struct CountCeilingInput {
  QString saleType;         // [Edit47]
  QString count;            // [MaskEdit3]
  QString masraf;           // the goods row's "MASRAF" [Edit314]
  QString sto3;             // the goods row's "STO3" (the armed forces' ceiling)
  QString requestedCount;   // [Edit218]; while it holds a count the ceiling does not apply
  bool panelsOpen = false;  // the electronic-prescription or count-edit panel is shown
};

// What the count field's change shows: nothing, or the dialog with the count and the
// ceiling.  A ceiling of "0" or an empty one means none.  Throws ConversionError for a
// ceiling that is no number; a count that is no count shows nothing.
struct CountCeilingHit {
  QString count;    // as typed
  QString ceiling;  // as stored
};
std::optional<CountCeilingHit> CheckCountCeiling(const CountCeilingInput& in);

// A count split at a ceiling: the insured part and the non-insured rest.
struct CountSplit {
  common::Quantity insured;
  common::Quantity surplus;  // zero: nothing to split
};

// The split of "مازاد غير بيمه اي حساب گردد": with a count above the ceiling, the ceiling
// insured and the rest non-insured (12 over 10: 10 and 2; 1.5 over 1: 1 and 0.5).
// std::nullopt when the line may not be split (a free sale type, a non-insured line, a
// count not above the ceiling, or the line not priced); throws ConversionError for a
// ceiling that is no count.
struct SplitConditions {
  QString saleType;         // [Edit47]
  QString goodsCondition;   // [DBEdit52]
  bool priced = false;      // the approved price, the line total and the trade name are shown
};
std::optional<CountSplit> SplitAtCountCeiling(const QString& count, const QString& ceiling,
                                              const SplitConditions& conditions);

// The split asked for by typing the covered count beside the count (Enter in the covered
// count): with a requested count above the covered one, an insured line of the covered
// count and a non-insured line of the rest; below it, the line as it is; equal, nothing.
// No split for a free sale type, with either count empty or the line not priced.
// Unlike the ceiling dialog's split, a non-insured goods item may be split (the caller
// adds it through "بيمه").  Throws ConversionError for a count that is no count.
enum class RequestedSplitKind { kNone, kSplit, kAsIs, kEqual };
struct RequestedSplit {
  RequestedSplitKind kind = RequestedSplitKind::kNone;
  common::Quantity insured;  // kSplit: the covered count
  common::Quantity surplus;  // kSplit: the rest
};
RequestedSplit SplitAtRequestedCount(const QString& count, const QString& covered, const QString& saleType,
                                     bool priced);

// ---- Physician's rial ceiling.

// The ceilings of a sale type ("CNOEFR" columns; empty texts for none).
struct RialCeilings {
  QString dentist;     // "MRDP"
  QString midwife;     // "MRPMM"
  QString specialist;  // "MRPMTK", also for sub-specialists
  QString general;     // "MRPOMO"
};
RialCeilings ReadRialCeilings(db::Connection& conn, const QString& saleType);

// An empty ceiling reads as this.
inline constexpr common::Rials kNoRialCeiling = 100'000'000'000LL;

// The ceiling for the prescriber's grade (trimmed); std::nullopt for a grade without one.
// Throws ConversionError for a ceiling that is no whole number of rials.
std::optional<common::Rials> RialCeilingFor(const QString& grade, const RialCeilings& ceilings);

// The split of "مازاد غير بيمه اي ثبت گردد" for the line just written: what remains up to
// the ceiling once the line is taken out, and how many whole units of the line's approved
// unit price it holds.
struct RialSplit {
  common::Rials remaining = 0;  // ceiling − total without the line
  qint64 insuredUnits = 0;      // remaining ÷ unit price, the remainder dropped; 0 when nothing
  common::Quantity insured;     // the insured part of the count (never above the count)
  common::Quantity surplus;     // the rest, non-insured
  bool allNonInsured() const { return insured.isZero(); }
};
// A unit price of 0 cannot be insured by units: the whole count goes non-insured.
RialSplit SplitAtRialCeiling(common::Rials ceiling, common::Rials totalWithoutLine, common::Rials unitPrice,
                             common::Quantity count);

}  // namespace dispensing
