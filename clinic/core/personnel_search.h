#pragma once
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "clinic/core/personnel.h"

namespace db {
class Connection;
}

// The reception's search of the employer's personnel by booklet number: every column of
// the person list, the employment names of the family's first person and the words of
// each person in the list.
namespace clinic {

// The person list's 68 columns, in their order: the person's own columns, then the
// employment record's ("IDPerson_1" its IDPerson, "IDValidCenter2" its IDValidCenter),
// then "Expr1" and "Expr2" (the two IDPerson).
const QStringList& PersonnelListColumns();
// A column's title in the person list, in Persian: "نام", "نام خانوادگي", "نام پدر" and
// then what each other column holds.
QString PersonnelColumnTitle(int column);

// The employment names shown for a search: those of the first person found (the lowest
// relation code), kept while the receptionist moves in the list.
struct EmploymentNames {
  QString management;      // DBText4
  QString company;         // DBText2
  QString city;            // DBText3: the city of work
  QString centre;          // DBText7: the validating centre
  QString employmentType;  // DBText6
};

struct PersonnelSearch {
  std::vector<PersonnelRow> persons;  // lowest relation code first
  EmploymentNames first;              // of persons.front(); empty when nobody was found
};

// The persons of a booklet number (Enter in "Edit1").  The number is whole digits (Persian
// digits taken as Latin) within the column's range; any other text finds nobody.
PersonnelSearch SearchByBooklet(db::Connection& conn, const QString& booklet);

// The words of the person in hand, refreshed on every move in the list.
struct PersonWords {
  QString relation;    // DBText1: NTbl_Relation.Name
  QString status;      // Edit35: "شاغل", "بازنشسته", "ساير", or nothing
  QString exitReason;  // DBEdit22: none for an employed person
  QString sex;         // Edit45
  QString age;         // Edit4: whole years, or nothing without a year of birth
  QString expiry;      // DBText5: ExpDate as stored
};
PersonWords WordsOf(const PersonnelRow& person, const QString& workingDate);

// The font colour of a person's row by relation code; nothing for the list's own white.
struct Rgb {
  int red = 0, green = 0, blue = 0;
  bool operator==(const Rgb&) const = default;
};
std::optional<Rgb> RelationColour(const QString& relationCode);

}  // namespace clinic
