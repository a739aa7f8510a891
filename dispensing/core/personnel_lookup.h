#pragma once
#include <QString>
#include <optional>
#include <vector>

#include "clinic/core/personnel_search.h"

namespace db {
class Connection;
}

// The dispensing screen's look-up of the employer's personnel by personnel number: the
// persons under the number, the employment words of the first person (the employee),
// the exit reason that decides whether a person is taken at once, and what taking a
// person writes into the prescription header.  Reads through the clinic's one personnel
// reader.
namespace dispensing {

// What one look-up found.  Everything the panel shows of the employment describes the
// first person (the lowest relation), whichever person is current in the list.
struct PersonnelLookup {
  std::vector<clinic::PersonnelRow> persons;  // lowest relation first
  clinic::EmploymentNames first;              // the first person's employment names
  QString serviceState;    // "شاغل", "بازنشسته", "ساير", or nothing for another code
  QString exitReasonName;  // the first person's exit reason, none while employed
  QString exitReason;      // the first person's exit-reason id, tested when a person is taken
  bool found() const { return !persons.empty(); }
};

// The persons of a personnel number.  A number that is not whole digits (an apostrophe,
// a letter) finds nobody, and so does an empty one: the result is then empty throughout,
// so that nothing of an earlier look-up is left to be taken.
PersonnelLookup LookUpPersonnel(db::Connection& conn, const QString& personnelNo);

// The exit-reason ids that let a person be taken without asking: "25", "-1", "22".
bool TakenWithoutAsking(const QString& exitReasonId);

// The header fields a person taken fills.
struct PersonnelPatient {
  QString firstName;      // Edit9, with the retired mark "*" in front when the first person is retired
  QString lastName;       // Edit54
  QString insuredNumber;  // MaskEdit18: the personnel number
  QString company;        // Edit313: the company's name
};
PersonnelPatient TakePersonnel(const PersonnelLookup& lookup, const clinic::PersonnelRow& person);

// The retired mark: "*" in front of a given name, once; a name marked already stays as it is.
QString WithRetiredMark(const QString& firstName);

// The person's age as the panel shows it: the year of the prescription date less the
// year of birth (only the years count); nothing when either year is not four digits.
QString PersonnelAge(const QString& prescriptionDate, const QString& birthDate);

// The font colour of a person's row by relation id; nothing for the grid's own.
std::optional<clinic::Rgb> PersonnelRowColour(const QString& relationId);

}  // namespace dispensing
