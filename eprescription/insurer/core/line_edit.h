#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <optional>

#include "eprescription/insurer/core/delivery.h"

// What the dispenser changes on one of the owner's lines of "CINTERNET": the drug's shape,
// its frequency and dose, the texts the lines grid shows, and the re-check of a line after
// it was edited.
namespace eprescription::insurer {

// The shape list: each item and the letter stored in "a1".
struct ShapeItem {
  QString item;
  QString letter;
};
const QVector<ShapeItem>& ShapeItems();
// A list item becomes its letter; any other text (a typed letter) stays as it is.
QString ShapeLetter(const QString& text);
// The doses offered for a shape letter, in order; none for a shape without a list.
QStringList DoseItems(const QString& shape);

// The frequency list: each Persian item and the English phrase stored in "b5".
struct FrequencyItem {
  QString item;
  QString stored;
};
const QVector<FrequencyItem>& FrequencyItems();
// The phrase stored for a text: a list item (or "يک روز درميان") translated, any other
// text trimmed and kept.
QString StoredFrequency(const QString& text);

// The text the lines grid shows for a column's value, or nothing where the value is shown
// as it is: "b3" "نيازمند", "a5" and "a11" "است"/"نيست", "a8" "دارد"/"ندارد", "a4" always
// empty (its text is in the line's message).
std::optional<QString> LineDisplayText(const QString& column, const QVariant& value);
// The line's message as the window shows it: "NAME3", seven blanks, then "a4".
QString LineMessage(const QString& name3, const QString& a4);

// The columns the line panel writes.
enum class LineText { kShape, kFrequency, kDose };
// Writes a text into one of the owner's lines (cut to the column's width).  False, and
// nothing written, when the owner has no such line or the text is empty.
bool StoreLineText(db::Connection& conn, const Owner& owner, qint64 line, LineText which, const QString& text);

// Deletes one of the owner's lines with its authenticity codes; false when there was none.
bool DeleteLine(db::Connection& conn, const Owner& owner, qint64 line);

// The values of a line a re-check compares with: its frequency, the amount per period, the
// count to deliver and the insurer's unit price, as stored.
struct LineSnapshot {
  qint64 line = -1;
  QString frequency;   // "b5"
  QString perPeriod;   // "TEDADROZE"
  QString count;       // "SALEINTERNET"
  QString insurerPrice;  // "SALE1"
};
std::optional<LineSnapshot> SnapshotOf(db::Connection& conn, const Owner& owner, qint64 line);

// The paper route's check of an edited line: the rule check when the count changed, else
// the price check when the insurer's price changed, else none.
enum class PaperCheck { kNone, kRule, kPrice };
PaperCheck PaperCheckFor(const LineSnapshot& before, const LineSnapshot& now);
// Runs the paper route's check of a line and returns its message (empty on success).
using PaperChecker = std::function<QString(qint64 line, PaperCheck which)>;

inline const QString kBadCount = QStringLiteral("تعداد تحويل «%1» عدد درستي نيست.");

// The re-check of one edited line (Enter on it).  A count to deliver of 0 takes the line
// out of cover ("a7" 0) and checks nothing.  Otherwise, on the electronic route, the
// delivery check sends the line's first check code and keeps the typed count and base
// price only when the line was outside cover before; on the paper route (paper set) the
// check the edit calls for, compared with the line as it was before the edit (before).
// The totals are recomputed afterwards, except when the paper route found nothing to check.
struct RecheckResult {
  QString message;           // empty when nothing went wrong
  bool checked = false;      // a check was sent
  bool keptCountAndPrice = false;
  std::optional<Totals> totals;  // recomputed
};
RecheckResult RecheckLine(db::Connection& conn, Client& client, const CallSwitches& sw, Sessions& sessions,
                          const Owner& owner, qint64 line, const PaperChecker* paper = nullptr,
                          const std::optional<LineSnapshot>& before = std::nullopt);

}  // namespace eprescription::insurer
