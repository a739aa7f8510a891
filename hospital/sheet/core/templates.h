#pragma once
#include <QString>
#include <functional>
#include <optional>

#include "common/core/money.h"
#include "dispensing/core/line_templates.h"

namespace db {
class Connection;
}

// The sheet's prescription templates: the same store as the line entry's templates, kept
// in the hospital's tables "ACT1" (names) and "ACT2" (lines, keyed "PRIMAR1"); and the
// application of a template to the sheet being entered, line by line: each template line
// is prepared (count × factor, merged with the sheet's line of the same goods, checked),
// then written by the ordinary line entry.  The sheet's line that a template line merges
// is replaced only when the summed line is written, so a check that stops the
// application never loses it.
namespace hospital {

inline constexpr dispensing::TemplateTables kSheetTemplates{"ACT1", "ACT2", "PRIMAR1"};

// The factor field as the application reads it: an empty field is "1"; Persian digits
// read as digits.
QString TemplateFactor(const QString& typed);

// A template line's count for the sheet: the template's count × the factor, rounded to
// the nearest whole number, an exact half to the even neighbour (2.5 gives 2, 3.5 gives
// 4).  std::nullopt when either text is no number, the factor is negative or the product
// too large for a count.
std::optional<common::Quantity> TemplateLineCount(const QString& count, const QString& factor);

enum class TemplateLineStatus {
  kReady,         // write the line (the count field holds `count`)
  kBadCount,      // the count or the factor is no number, or the count comes to 0: stop with `message`
  kNoPrice,       // no goods of the code, or its approved price is 0: stop, focus the optional-code search
  kAboveCeiling,  // the count exceeds the goods' ceiling: stop with the ceiling question (count, `ceiling`)
  kNoLocation,    // no dispensing location chosen: stop, focus the location box
};

inline const QString kBadTemplateCountMessage = QStringLiteral("تعداد نسخه يا ضريب عدد معتبر نيست");

struct TemplateLinePlan {
  TemplateLineStatus status = TemplateLineStatus::kReady;
  qint64 cod1 = 0;
  // For the count field: the template line's count, with the count of the sheet's line of
  // the same goods added when there is one.
  QString count;
  // The row key ("primar") of the sheet's line that the summed line replaces once written.
  std::optional<qint64> replaces;
  QString ceiling;  // the goods' "MASRAF", for the ceiling question
  QString message;
};

// Prepares one template line for the owner's sheet.  The checks run first and write
// nothing: the sheet's lines are as they were whatever the outcome.  The sheet's line of
// the same goods is the first (in line order) whose code, trade name, form and dose equal
// the goods'.  location is the dispensing location chosen for the sheet.
TemplateLinePlan PlanTemplateLine(db::Connection& conn, qint64 ownerId, const dispensing::TemplateLine& line,
                                  const QString& factor, const QString& location);

// Writes a prepared line.  writeLine is the line entry's registration of the entry
// fields (it appends the line as the last of the sheet and returns whether it did).  With
// a line to replace, in one transaction: that line is deleted, the owner's other lines
// are numbered 1, 2, 3 … and writeLine runs; when it refuses or throws, the sheet keeps
// its line as it was.  A line to replace that is no longer on the sheet writes nothing
// (the summed count holds its count): false, prepare the line again.  Returns whether the
// line was written (writeLine's exceptions pass through).  The same call serves a line
// that stopped at the ceiling question and that the operator then registers by hand: the
// plan's `replaces` goes with it.
bool WriteTemplateLine(db::Connection& conn, qint64 ownerId, std::optional<qint64> replaces,
                       const std::function<bool()>& writeLine);

}  // namespace hospital
