#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "db/row_edit.h"

namespace db {
class Connection;
}

// The hospital's stays ("A") and its file-number pool ("ATAKHT"): admission, search,
// discharge, correction, deletion and reopening.  Every operation that writes is one
// transaction: it commits whole or changes nothing.  Every typed value is bound; search
// prefixes take "%" and "_" literally.
namespace hospital {

// One row of "A".  A stay is admitted while "TT" is "-" (and "STAR" "*").
struct Stay {
  qint64 cod = 0;   // "COD", the key the database gave
  QString r;        // file number "شماره فايل"
  QString p;        // record number "شماره پرونده"
  QString nk, n;    // family and given name
  QString t;        // bed
  QString pz;       // physician
  QString nb;       // insurer
  QString b;        // ward
  QString tb, sb;   // admission date "yyyy/mm/dd" and time "hh:mm:ss"
  QString tt, st;   // discharge date and time, "-" while admitted
  QString np;       // the admitting operator
  QString star;     // "*" admitted, "-" discharged
  qint64 total = 0; // the bill total of the last discharge
  bool admitted() const { return tt == QLatin1String("-"); }
};

// The search strip: each text a prefix of its column ("COD", "P", "NK", "N", "NB", "TB",
// "TT"); an empty one matches every value that is not null.  Ordered by admission date,
// then key.
struct StaySearch {
  QString cod, p, nk, n, nb, tb, tt;
  QString star;  // "STAR" prefix: "*" keeps the current inpatients
};
std::vector<Stay> FindStays(db::Connection& conn, const StaySearch& search = {});

// A statement over "A" with named placeholders and the values to bind to them.  It selects
// every column of Stay, the key "COD" among them, and is ordered by "TB", then "COD": a
// dataset with the key table ("A", "COD") reads it by pages.
struct StayStatement {
  QString sql;
  std::vector<std::pair<QString, QVariant>> bindings;
};
// The search strip's statement (the rows FindStays returns).
StayStatement StaySearchStatement(const StaySearch& search = {});
// The stays holding exactly this record number.
StayStatement StayHoldersStatement(const QString& p);
// The stays whose status "STAR" starts with star and that lie in exactly this ward ("B")
// and bed ("T"): the sheet's bed search.
StayStatement StayBedStatement(const QString& star, const QString& ward, const QString& bed);
// The bed ("T") of an admitted stay corrected in place; an empty bed is stored as "-".
// Nothing is written when the stay is no longer admitted, or, given the row as a list read
// it, when the stay is gone or its bed was changed elsewhere since (db::RowEdit).
enum class BedChange { kChanged, kNotAdmitted, kChangedElsewhere };
BedChange ChangeStayBed(db::Connection& conn, qint64 cod, const QString& bed, const db::RowValues* read = nullptr);
std::optional<Stay> ReadStay(db::Connection& conn, qint64 cod);

// The first free file number: the free pool row ("A2" "-") lowest by numeric value;
// none when every number is held.
std::optional<QString> FirstFreeFileNumber(db::Connection& conn);

// The admission's typed values; empty optional values are stored as "-".
struct AdmissionDraft {
  QString nk, n, p;  // required, with the insurer
  QString t, pz, nb, b;
  QString tb, sb;    // admission date and time
  QString np;        // operator
};

// The refusals of the admission and the stay edit, with the sentences of their windows.
inline const char* const kRecordOfAnotherPatient = "شماره پرونده تکراري مي باشد .";          // Form13
inline const char* const kAlreadyAdmittedLine1 = "بيمار در حال حاضر بستري مي باشد";          // Form41
inline const char* const kAlreadyAdmittedLine2 = "امکان پذيرش مجدد نمي باشد";
inline const char* const kNoFreeFileNumber = "شماره فايل آزاد موجود نمي باشد.";

struct AdmissionResult {
  enum Status {
    kAdmitted,
    kMissingField,      // family name, given name, record number or insurer empty: nothing written
    kRecordOfAnother,   // the record number belongs to a patient of another name (Form13)
    kAlreadyAdmitted,   // the patient has an admitted stay (Form41)
    kNoFreeNumber,      // the pool has no free number
    kBadDate,           // the admission date is no real date, or beyond next year
  } status = kMissingField;
  qint64 cod = 0;      // the new stay's key
  QString fileNumber;  // the number it was given
  QString message;     // a Persian sentence for kNoFreeNumber and kBadDate
};
// Checks, takes the first free file number (a conditional update only one workstation
// can win), writes the stay ("STAR" "*") and marks the pool row "*", in one transaction.
// `today` bounds the admission year (up to next year).
AdmissionResult Admit(db::Connection& conn, const AdmissionDraft& draft, const QString& today);

// The stay's sheets whose ward begins with "بخش بيهوشي" and with "اتاق عمل".
struct TheatreSheetCounts {
  int anaesthesia = 0;
  int operatingRoom = 0;
  bool differ() const { return anaesthesia != operatingRoom; }
};
TheatreSheetCounts CountTheatreSheets(db::Connection& conn, qint64 cod);

// The stay's bill total: ordinary ("A") and operating-room ("B") sheets and
// single-prescription sheets that are not returns, less every return sheet (whatever its
// group), each sheet's "GHABEL" in 64-bit rials.  Written into "TOTAL" at the discharge; a
// stay discharged earlier keeps the total stored then.
qint64 BillTotal(db::Connection& conn, qint64 cod);

struct DischargeResult {
  enum Status {
    kDischarged,
    kNotAdmitted,      // gone or discharged meanwhile: nothing written
    kBadDate,          // no real date, beyond next year, or before the admission
  } status = kNotAdmitted;
  qint64 total = 0;
  QString message;
};
// Frees the file number, closes the stay ("TT", "ST", "STAR" "-"), stamps its sheets'
// "TT" (raising their edition) and its lines' "STAR" "-", and stores "TOTAL", in one
// transaction.
DischargeResult Discharge(db::Connection& conn, qint64 cod, const QString& date, const QString& time,
                          const QString& today);

// The stay's sheets that carry a note ("TOZHAT" not "-"), for the notes panel.
struct NotedSheet {
  qint64 numfa = 0;
  QString numeop, tariks, saatsa, nbkhsh, r, tozhat, mahase;
};
std::vector<NotedSheet> NotedSheets(db::Connection& conn, qint64 cod);
// "MAHASE" of one sheet: "محاسبه گرديد" or "-".  Only the mark is written: the sheet's
// edition stays.
void SetCalculated(db::Connection& conn, qint64 numfa, bool calculated);

// The stay edit: the stay's values as corrected.  The names, record number, insurer and
// dates reach the stay's sheets and lines; a changed insurer re-marks the lines by its
// coverage list ("KH" "K", "-" "-", no row: the goods' own insurance condition).
struct StayEdit {
  qint64 cod = 0;
  QString nk, n, p, t, pz, nb, b, tb, sb, np;
};
struct StayEditResult {
  enum Status {
    kSaved,
    kRecordOfAnother,   // the record number belongs to another patient, or to another
                        // admitted stay (Form13): nothing written
    kNotAdmitted,       // gone or discharged meanwhile
    kMissingField,
    kBadDate,
    kChangedElsewhere,  // a field changed here was changed on another workstation since
                        // `read`: nothing written, the message says so
  } status = kNotAdmitted;
  QString message;
};
// Writes the fields that differ from `read` (the stay as the screen read it), each only
// while it still holds that value; without `read`, every field as given.
StayEditResult SaveStayEdit(db::Connection& conn, const StayEdit& edit, const QString& today,
                            const Stay* read = nullptr);

enum class StayDeletion {
  kDeleted,           // the stay gone, its file number free
  kHasSheets,         // Form48: nothing changed
  kNotAdmitted,       // gone or discharged meanwhile
  kChangedElsewhere,  // changed elsewhere since the list showed it: nothing changed
};
// Deletes the stay as the list showed it, only while its row still holds every value
// listed (db::RowDelete).
StayDeletion DeleteStay(db::Connection& conn, const Stay& listed);

struct ReopenResult {
  enum Status {
    kReopened,
    kAlreadyAdmitted,  // the patient has another admitted stay (Form41)
    kNotDischarged,    // gone or admitted meanwhile
    kNoFreeNumber,
  } status = kNotDischarged;
  QString fileNumber;
  QString message;
};
// Gives the stay the first free file number, "TT", "ST" "-", "STAR" "*"; its sheets "TT"
// "-" (raising their edition), its lines "STAR" "*"; one transaction.
ReopenResult ReopenStay(db::Connection& conn, qint64 cod);

// For tests: run inside every stay operation's transaction after its writes, just before
// the commit; a throw there must leave every table as it was.  Empty in the program.
std::function<void(db::Connection&)>& StayCommitHook();

// The admission and discharge years the date boxes offer: from 1385 to next year.
QStringList StayYears(const QString& today);

}  // namespace hospital
