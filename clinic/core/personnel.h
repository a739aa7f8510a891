#pragma once
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace db {
class Connection;
}

// One person of the employer's personnel database as the reception reads it, the
// taking of that person into the admission row, the card's words and age, the clinic's
// booklet record ("PMHALI") and the member search by national code.
namespace clinic {

// A row of the personnel tables ("NPersonTbl" joined with "NEmployeeInfoTbl" and the
// look-up names).  Numbers as their decimal text, empty for NULL, as the screens show them.
struct PersonnelRow {
  QString personnelNo;    // PersonnelNo: the booklet number of the employee and dependants
  QString firstName;      // Firstname, as stored (padded with blanks)
  QString lastName;       // Lastname, as stored
  QString fatherName;     // FatherName
  QString nationalCode;   // NationalCode
  QString relationCode;   // IDRelation
  QString relationName;   // NTbl_Relation.Name of IDRelation
  QString sexCode;        // Sex: "0" male, "1" female
  QString birthDate;      // BirthDate: yyyymmdd, Solar Hijri
  QString statusCode;     // StatusCode: 1 employed, 2 retired, 3 other
  QString gradeCode;      // IDGrade
  QString exitReasonCode; // IDExitReason
  QString employeeTypeCode;  // IDEmployeeType
  QString employeeTypeName;  // NTbl_EmployeeType.Name of (IDGrade, IDEmployeeType)
  QString companyName;       // NTbl_Company.Name of (IDManagement, IDCompany)
  QString exitReasonName;    // NTbl_ExitReason.Name of (IDGrade, IDExitReason)
  QString expiryDate;        // ExpDate
  // ---- personnel search
  QString managementName;    // NTbl_ManageMent.Name of IDManagement
  QString cityName;          // NTbl_City.Name of IDWorkCity
  QString centreName;        // NTbl_ValidCenter.Name of IDValidCenter
  QStringList listColumns;   // the person list's columns, in PersonnelListColumns() order
};

// The name cut of the personnel names: at the first run of three blanks starting at the
// 4th to the 50th of the first 52 characters (before it from the 4th to the 19th, after
// its first blank from the 20th on); otherwise the name whole.
QString TrimPersonnelName(const QString& name);

// "1" "شاغل", "2" "بازنشسته", "3" "ساير"; any other code no word.
QString StatusWord(const QString& statusCode);
// "0" "مرد", "1" "زن"; any other text as it stands.
QString SexWord(const QString& sexCode);
// The year of the working date less the year of the birth date (their first four
// characters); nothing when either has no year of four digits.
std::optional<int> AgeInYears(const QString& workingDate, const QString& birthDate);

// The admission row's fields that taking a person fills (names after their controls).
struct TakenPerson {
  QString fileNumber;  // Edit19: "-"
  QString booklet;     // Edit5: PersonnelNo
  QString firstName;   // Edit6: cut, with "*" for retired and "*" for contract staff
  QString lastName;    // Edit7: cut
  QString sex;         // ComboBox1
  QString relation;    // Edit8
  QString age;         // Edit31
  QString quickCode;   // Edit29: "24"
  QString company;     // DBEdit27
};
// Takes the person as the reception does (Enter or double click in the person list),
// from the person's own codes; every field is filled also after a name was cut.
TakenPerson TakePerson(const PersonnelRow& person, const QString& workingDate);

// The clinic's booklet record of a person ("PMHALI"), by personnel number and names.
struct BookletRecord {
  QString booklet, firstName, lastName;  // NUMBERDAFTACHH, NAME, NAMEB
  QString validUntil;                    // TAREKH, "yyyy/mm/dd" with separators
  QString remarks;                       // TOZEHAT
};
std::optional<BookletRecord> ReadBookletRecord(db::Connection& conn, const QString& booklet, const QString& firstName,
                                               const QString& lastName);
enum class BookletStatus { kWritten, kExisted, kNoPerson, kBadDate, kTooLong };
struct BookletResult {
  BookletStatus status = BookletStatus::kWritten;
  QString message;  // Persian, for kBadDate and kTooLong
};
// "ثبت": inserts the record only when the person has none (an existing one stays as it is).
BookletResult AddBookletRecord(db::Connection& conn, const BookletRecord& record);
// "ويرايش": updates the person's record, or inserts it when there is none.
BookletResult SaveBookletRecord(db::Connection& conn, const BookletRecord& record);

// The member search (Enter in "Edit20"): the persons with this national code, lowest
// relation first; an empty code finds nobody.
std::vector<PersonnelRow> PersonsByNationalCode(db::Connection& conn, const QString& nationalCode);

}  // namespace clinic
