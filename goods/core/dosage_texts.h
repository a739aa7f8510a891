#pragma once
#include <QString>
#include <variant>

namespace db {
class Connection;
}

// Dosage instructions ("STAGE" of the goods row, "-" while a goods item has none) and
// control codes ("BARCOD").  An instruction reads "هر 8 ساعت 1 عدد".
namespace goods {

enum class DosageUnit { kCount, kCc, kDrop, kPuff, kTimes };
// The unit's text as appended: "عدد", "سي سي", "قطره", "پاف", " مرتبه" (the last with a
// leading blank, so two blanks stand before it).
QString DosageUnitText(DosageUnit unit);

struct DosageRefusal {
  QString message;
};
// "هر" hours "ساعت" amount unit, joined by single blanks; both fields are required.
std::variant<QString, DosageRefusal> DosageText(const QString& hours, const QString& amount, DosageUnit unit);

// Gives the instruction to every goods item whose generic code is exactly this one;
// returns how many.  An empty generic code gives it to none.
int ApplyDosageToGeneric(db::Connection& conn, const QString& cod5, const QString& text);

// Gives the instruction to every marked goods item and clears their marks; returns how
// many.
int ApplyDosageToMarked(db::Connection& conn, const QString& text);

// Every goods item loses its instruction and control code ("-").  Returns how many.
int ResetDosageTexts(db::Connection& conn);

}  // namespace goods
