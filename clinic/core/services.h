#pragma once
#include <QString>
#include <QVariant>
#include <optional>
#include <vector>

#include "common/core/money.h"

namespace db {
class Connection;
class RowValues;
}

// The clinic's services billing before registration: the services catalogue of a work
// group ("PPSAYRKALA"), the lines an operator bills to one admitted patient (the work
// lines "P", one partition per operator id "OPRUID"), their shares and the document's
// totals; and the catalogue's upkeep.  Widget-free; the billing window calls it.
namespace clinic {

// ---- The catalogue

// One service of the catalogue, as the list shows it.  Amounts are whole rials; a column
// that holds nothing is empty (std::nullopt for numbers).
struct Service {
  qint64 key = 0;                        // primar
  QString name;                          // NAME
  std::optional<common::Rials> insured;  // BAHAUONIT: insured tariff per unit
  std::optional<common::Rials> free;     // b1: free tariff per unit
  QString tooth, jaw, side, letters;     // a1, a2, a3, a4
  QString quickCode;                     // COD2
  QString mark;                          // a9 "آزاد" / "بيمه"
  QString group;                         // a5
  QString insurerCode;                   // COD4
  QString code;                          // COD1
  QString organisationCode;              // COD3
  std::optional<qint64> coefficient;     // b2
  QString region1, region2, region3;     // a6, a7, a8
  QString workGroup;                     // GROHKAREI
};

// The catalogue panel's search boxes.  A box left empty sets no condition; typed text is
// plain text ("%", "_" and quotes match themselves).  Numbers are compared as their
// decimal text.  The name must contain the name box's text, or begin with it when
// nameBegins (the last change came from the insured tariff or the quick code box).
struct CatalogueSearch {
  QString name, insured, free, tooth, jaw, side, letters, quickCode;
  bool nameBegins = false;
};

// The services of a work group: "GROHKAREI" begins with the group (the panel's first
// list), in key order.  An empty group lists nothing.
std::vector<Service> ServicesOfGroup(db::Connection& conn, const QString& workGroup);
// The services of the group that satisfy the search, in key order.
std::vector<Service> SearchServices(db::Connection& conn, const QString& workGroup, const CatalogueSearch& search);
// One service by its key; nothing when it is gone.
std::optional<Service> ServiceByKey(db::Connection& conn, qint64 key);

// ---- Shares

// The organisation's share of clinic services for a sale type: its "CNOEFR" row by name
// ("NOF"), column "S", a whole percent 0 to 100.  Nothing when the row is missing or its
// "S" is empty or no such percent.
std::optional<int> SaleTypeServicePercent(db::Connection& conn, const QString& saleTypeName);

// A line's amounts: insured total T = count × insured unit, the organisation's share
// O = T × percent / 100 rounded half to even, the insured person's share I = T − O, the
// free total F = count × free unit.  Throws std::overflow_error beyond 64 bits.
struct LineAmounts {
  common::Rials insuredTotal = 0, organisation = 0, person = 0, freeTotal = 0;
};
LineAmounts ComputeLine(qint64 count, common::Rials insuredUnit, common::Rials freeUnit, int percent);

// The document's totals over an operator's lines: insured total, organisation and person
// shares over the insured lines (a9 not "آزاد"), the free total over all lines; the
// difference (free − insured when free is larger, else 0) and the payable (free −
// organisation when free is larger than insured, else insured − organisation).
struct ServiceTotals {
  common::Rials insured = 0, organisation = 0, person = 0, free = 0, difference = 0, payable = 0;
  int lines = 0;  // the operator's lines, insured and free
  bool operator==(const ServiceTotals&) const = default;
};
ServiceTotals TotalsOf(common::Rials insured, common::Rials organisation, common::Rials person, common::Rials free,
                       int lines);

// ---- The operator's lines

// The line marks ("a9").
inline const QString kFreeLine = QStringLiteral("آزاد");
inline const QString kInsuredLine = QStringLiteral("بيمه");

// What the header of the billing screen holds of the picked admission, for the lines and
// for registration.
struct ServicesHeader {
  qint64 admission = 0;     // PPDARMANGAH.PRIMAR (Edit21)
  QString saleType;         // NOF (Edit47)
  QString firstName;        // NAMEBEMAR (Edit9)
  QString lastName;         // NAMEBEMARB (Edit54)
  QString relation;         // RILATION (Edit13)
  QString booklet;          // NUMBARDAFTAR (Edit10)
  QString nationalCode;     // CODMLI (Edit20)
  QString queueNumber;      // NUMBERPZ (Edit14)
  QString age;              // CN (Edit36)
  QString sex;              // VAZEYT (Edit40)
  QString admittedBy;       // paziresh (Edit18)
  QString company;          // NAMECO (Edit24)
  QString shift;            // SHIFT (Edit48)
  QString speciality;       // TAKHASOSPZ (Edit15)
  QString day;              // the admissions list's day (MaskEdit1)
};

// The owner of the work lines: the user's id and the billing screen's operator text
// ("name family", the key the documents and the archive compare).
struct ServicesOperator {
  qint64 id = -1;
  QString text;
};

// A line as the operator asks for it.
struct LineRequest {
  QString count;            // Edit5, as typed: a whole number
  qint64 service = 0;       // the catalogue row picked
  QString insuredUnit;      // DBEdit4 as typed: the service's tariff or one typed over it for this line
  bool free = false;        // RadioButton5 "آزاد"
  QString tooth, side, jaw; // the dental panel (dentistry only): NUMBERD, LEFTVRIGHT, UPVDAWON
  QString workGroup;        // the screen's work group (Edit4): GROHKAREI
  QString today;            // Form1.Edit2: TARIKH
  QString clock;            // Edit11
};

enum class AddLineStatus {
  kAdded,
  kIncomplete,    // a header or line field empty: nothing happens, silently
  kBadCount,      // the count or a tariff is no whole number, or too large (message)
  kNoPercent,     // the sale type has no readable services percent (message)
  kServiceGone,   // the catalogue row was deleted meanwhile (message)
};
struct AddLineResult {
  AddLineStatus status = AddLineStatus::kAdded;
  QString message;  // Persian, for the refusals with a message
  LineAmounts amounts;
  int percent = 100;  // the percent the line was shared at
};
// Adds one line to the operator's work lines: an insured line shared at the admission's
// sale type's percent, a free line at 100 %.  Nothing is written on a refusal.
AddLineResult AddServiceLine(db::Connection& conn, const ServicesOperator& op, const ServicesHeader& header,
                             const LineRequest& line);

// One of the operator's work lines as the lines grid shows it.
struct WorkLine {
  qint64 key = 0;  // P.PRIMAR
  QString name;
  qint64 count = 0;
  common::Rials insuredUnit = 0, insuredTotal = 0, freeUnit = 0, freeTotal = 0, organisation = 0, person = 0;
  QString mark;  // a9
  QString cod1, cod2, cod3, cod4, workGroup, saleType, operatorText, date;
  QString tooth, side, jaw;  // NUMBERD (as text), LEFTVRIGHT, UPVDAWON
};
std::vector<WorkLine> WorkLinesOf(db::Connection& conn, qint64 operatorId);
// The totals of the operator's work lines, summed by the database.
ServiceTotals WorkTotals(db::Connection& conn, qint64 operatorId);
// Removes one of the operator's lines; false when it is not the operator's (or gone).
bool RemoveWorkLine(db::Connection& conn, qint64 operatorId, qint64 key);
// Discards the operator's lines.
void DiscardWorkLines(db::Connection& conn, qint64 operatorId);

// ---- The catalogue's upkeep

// A new service ("ثبت نام کالا/خدمات"): name, insured tariff (empty: none), the four
// codes (empty: none) and the work group chosen in the panel.
struct NewService {
  QString name, insured, cod1, cod2, cod3, cod4, workGroup;
};
enum class ServiceUpkeepStatus { kDone, kIncomplete, kBadNumber, kNotAllowed };
struct ServiceUpkeepResult {
  ServiceUpkeepStatus status = ServiceUpkeepStatus::kDone;
  QString message;  // Persian, for kBadNumber and kNotAllowed
  qint64 key = 0;   // the new service's key
  int changed = 0;  // the recomputation's rows
};
// Registers a service.  Nothing unless the name and the screen's work group are filled.
ServiceUpkeepResult RegisterService(db::Connection& conn, const NewService& service, const QString& screenWorkGroup);
// The list's edit of a service by job code "1": name, insured tariff, free tariff, quick
// code (empty numbers store none).  Other job codes are refused.  Given the row as the
// list read it, only the columns that differ from it are written, while they still hold
// it (db::RowEdit): a service removed, or changed on those columns, elsewhere meanwhile is
// refused (kIncomplete) with db::Dataset::kRowChangedElsewhere.  Without it every column
// is written.
struct ServiceEdit {
  QString name, insured, free, quickCode;
};
ServiceUpkeepResult EditService(db::Connection& conn, qint64 key, const ServiceEdit& edit, const QString& jobCode,
                                const db::RowValues* read = nullptr);
// Deletes a service as the list showed it (job code "1" only), only while the row still
// holds every value listed (db::RowDelete): changed is 0 when it was changed or deleted
// elsewhere, nothing deleted.
ServiceUpkeepResult DeleteService(db::Connection& conn, qint64 key, const db::RowValues& listed, const QString& jobCode);
// The insured tariffs of a work group recomputed from the coefficients: each service with
// a coefficient gets coefficient × unit value; the others keep theirs.  All or nothing.
ServiceUpkeepResult RecomputeTariffs(db::Connection& conn, const QString& workGroup, const QString& unitValue);

}  // namespace clinic
