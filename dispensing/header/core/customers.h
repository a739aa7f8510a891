#pragma once
#include <QString>
#include <optional>
#include <vector>

#include "db/schema.h"

namespace db {
class Connection;
}

// The customer club: the pharmacy's register of its patients, one row per registered
// person in "AAA" (every column a text; an empty value is stored as "0", an empty birth
// date as "0000/00/00").  Other screens find a patient by "FORM1" LIKE the national code
// followed by "%" and read the birth date "DOZ1": those names and stored texts stay.
//
// "AAA" holds customers only.  The hospital sheet's edit copy keeps its lines in a table
// of its own, so that clearing a sheet never removes a customer.
//
// Also here: the age from a birth date, which every screen showing an age uses.
namespace dispensing::header {

// ---- Age.

struct Age {
  int years = 0;
  int months = 0;
  int days = 0;
  bool operator==(const Age&) const = default;
};

// The age on `today` of a person born on `birth`, both Solar Hijri "yyyy/mm/dd": whole
// years, then months, then days, a borrowed month counting 30 days whatever its length
// (born 1385/06/31, on 1399/07/30: 14 years, 0 months, 29 days).  std::nullopt for a
// birth date that is blank or incomplete, no real day, or after today.  Persian and
// Arabic-Indic digits read as "0"-"9".
std::optional<Age> AgeOn(const QString& birth, const QString& today);
// "14 سال 0 ماه 29 روز".
QString AgeText(const Age& age);
inline const QString kBadBirthDateMessage = QStringLiteral("تاريخ تولد معتبر نيست");

// ---- The register.

struct Customer {
  qint64 rid = 0;        // "RID", set when read
  QString subscription;  // "FORM1" "شماره اشتراک": the booklet serial number
  QString nationalCode;  // "NB"
  QString familyName;    // "KHAREJ"
  QString givenName;     // "SB"
  QString mobile;        // "TARKEB"
  QString landline;      // "MARJOO"
  QString address;       // "NAME1"
  QString postcode;      // "TB"
  QString other1;        // "TAKNOS"
  QString other2;        // "P"
  QString birthDate;     // "DOZ1" "yyyy/mm/dd"
  QString certificate;   // "STAR" birth certificate number
  QString fatherName;    // "R"
  QString notes;         // "FORM"
  QString registeredOn;  // "NK"
  QString operatorName;  // "N"
};

inline const QString kNoBirthDate = QStringLiteral("0000/00/00");
inline const QString kCustomerFieldTooLongMessage = QStringLiteral("«%1» بيش از %2 نويسه است");

// Whether the person may be registered: a birth date that is empty or a real past day
// (on `today`), every text within its column.  Returns the Persian message otherwise.
std::optional<QString> CheckCustomer(const Customer& c, const QString& today);

// Appends the person (the texts as given, the digits of codes, telephones and the birth
// date as "0"-"9"; empty ones stored as "0" and "0000/00/00")
// after CheckCustomer; returns the new row's key, or the message and nothing written.
struct CustomerRegistration {
  qint64 rid = 0;  // 0 when nothing was written
  bool added = false;
  QString message;  // why nothing was written (empty when the person was there already)
};
CustomerRegistration RegisterCustomer(db::Connection& conn, const Customer& c, const QString& today);

// The dispensing screen's registration of its patient: the person is looked up by the
// start of "FORM1" (the first ten characters of the subscription number, the national
// code) and appended only when no row matches.  The look-up and the insert run in one
// transaction under a lock all workstations share, so two registering the same patient
// at once add one row.
CustomerRegistration RegisterPatientOnce(db::Connection& conn, const Customer& c, const QString& today);

// The register's searches (each an exact match; the family name with the start of the
// given name).  Rows in the order they were registered.
enum class CustomerSearch { kSubscription, kNationalCode, kFamilyName, kMobile };
std::vector<Customer> FindCustomers(db::Connection& conn, CustomerSearch by, const QString& text,
                                    const QString& givenNameStart = QString());
// The rows whose "FORM1" starts with the prefix.
std::vector<Customer> FindCustomersBySubscriptionStart(db::Connection& conn, const QString& prefix);

// The listed rows read again by their keys (those still there), in the order given.
std::vector<Customer> CustomersByKeys(db::Connection& conn, const std::vector<qint64>& rids);

// A listed person changed or removed in place.  The row is named by its key and must
// still hold every value it was read with; a row changed or removed on another
// workstation meanwhile is left alone and kChangedElsewhere comes back.
enum class CustomerEdit { kDone, kRefused, kChangedElsewhere };
struct CustomerEditResult {
  CustomerEdit result = CustomerEdit::kDone;
  QString message;  // Persian, for kRefused and kChangedElsewhere
};
inline const QString kCustomerChangedElsewhereMessage =
    QStringLiteral("مشخصات اين شخص در ايستگاه ديگري تغيير کرده يا حذف شده است؛ فهرست دوباره خوانده شد.");
inline const QString kIncompleteNationalCodeMessage = QStringLiteral("کد ملي را کامل کنيد");

// Writes `changed` over the row `read`: the checks of the registration (birth date, the
// width of each text), a national code of ten digits (or none), the values stored as the
// registration stores them.  Only the values that differ from `read` are written, each
// while it still holds what was read; one changed meanwhile elsewhere, or the person
// removed, is kChangedElsewhere with the list's message, nothing written.  The date of
// registration and its operator stay as read.
CustomerEditResult ChangeCustomer(db::Connection& conn, const Customer& read, const Customer& changed,
                                  const QString& today);
CustomerEditResult RemoveCustomer(db::Connection& conn, const Customer& read);

// The sale types whose booklet serial number starts with the patient's national code
// (the social-security and health-services insurers): the club looks the patient up by it.
bool SerialStartsWithNationalCode(const QString& saleType);

// The register's table.
std::vector<db::Migration> CustomerMigrations();

}  // namespace dispensing::header
