#pragma once
#include <QString>
#include <vector>

namespace db {
class Connection;
}

// Saving a triage call: the call row ("ANFOLANZA4") with its call number and second
// number, and one answer row ("ANFOLANZA5") per answered symptom row, in one
// transaction with both counters, or nothing.
namespace triage {

// The caller header as typed.  Date "yyyy/mm/dd", time "hh:mm:ss".
// The table the calls are written into.
inline constexpr const char* kCallTable = "ANFOLANZA4";

struct CallHeader {
  QString personnelNo;    // SHOMAREPERSONELY
  QString name;           // NAMEBEMAR
  QString family;         // NAMEKHANEVADGIBEMAR
  QString relation;       // NESBAT
  QString age;            // CN: whole years 0 … 150, or empty
  QString sex;            // GENSIT: "مرد" or "زن"
  QString callerName;     // NAMETAMAS
  QString callerFamily;   // NAMEKHANEVADGITAMAS
  QString phone;          // SHOMARHTAMAS
  QString address;        // ADRES
  QString operatorText;   // OPRATOR
  QString date;           // TAREKHTAMAS
  QString time;           // SAATTAMAS
};

// One answered symptom row, as the row shows it.
struct CallAnswer {
  QString name;    // NAMEALAEM: the row's label
  QString code;    // COD
  QString answer;  // javab: "YES" or "N0"
};

// Which header field refuses the save (the window puts the focus there, no message).
enum class CallField { None, Name, Family, Sex, Age, Date, Time };

struct SavedCall {
  CallField refused = CallField::None;  // None: saved
  qint64 number = 0;                    // SHOMARH
  int second = 0;                       // SHOMARHDOVOM
};

// The sentence for a refused age, date or time, whose text is there but wrong; empty for
// a missing name, family name or sex, where the focus on the field says enough.
QString RefusalMessage(CallField f);

// The first field that keeps the call from being saved, in the window's order: name,
// family name, sex, then age (0 … 150 whole years, or empty), date and time (real).
CallField CheckCall(const CallHeader& h);

// The second number after `last`: one more, and 11 turns back to 0 (9 → 10, 10 → 0,
// 12 → 13).
int NextSecondNumber(int last);

// Checks the header, then in one transaction takes the call number ("ANFOLANZA6",
// "SHOMARH") and the second number ("ANFOLANZA7", "SHOMARHDOVOM"), writes the call row
// with `triageClass` (empty: no class) and the answers in the order given.  A refusal
// writes nothing; a database error throws db::DbError after the rollback.
SavedCall SaveCall(db::Connection& conn, const CallHeader& h, const QString& triageClass,
                   const std::vector<CallAnswer>& answers);

}  // namespace triage
