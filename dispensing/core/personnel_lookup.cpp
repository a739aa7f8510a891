/*
 * Turns a personnel number into the persons under it, and a chosen person into prescription header
 * fields. TakePersonnel reads the first person's employment from the look-up beside the chosen
 * row, so both have to come from the same look-up.
 */
#include "dispensing/core/personnel_lookup.h"

#include "clinic/core/personnel.h"
#include "common/core/money.h"

namespace dispensing {

namespace {

// Compared character for character with the word clinic::StatusWord returns, so the spelling here
// must stay the same as there.
const QString kRetired = QStringLiteral("بازنشسته");
const QString kEmployed = QStringLiteral("شاغل");

}  // namespace

PersonnelLookup LookUpPersonnel(db::Connection& conn, const QString& personnelNo) {
  PersonnelLookup lookup;
  clinic::PersonnelSearch search = clinic::SearchByBooklet(conn, personnelNo);
  if (search.persons.empty()) return lookup;
  lookup.persons = std::move(search.persons);
  lookup.first = search.first;
  // Bound after the move, to the row lookup now owns; front() relies on the empty check above.
  const clinic::PersonnelRow& first = lookup.persons.front();
  lookup.serviceState = clinic::StatusWord(first.statusCode);
  // An employed person has left nothing: no reason is looked up for "شاغل".
  if (lookup.serviceState != kEmployed) lookup.exitReasonName = first.exitReasonName;
  // Kept for an employed person too, unlike the name.
  lookup.exitReason = first.exitReasonCode.trimmed();
  return lookup;
}

bool TakenWithoutAsking(const QString& exitReasonId) {
  // An empty id matches none of the three, so it does not let a person be taken unasked.
  const QString id = common::LatinDigits(exitReasonId.trimmed());
  return id == QLatin1String("25") || id == QLatin1String("-1") || id == QLatin1String("22");
}

QString WithRetiredMark(const QString& firstName) {
  if (firstName.startsWith(QLatin1Char('*'))) return firstName;
  return QLatin1Char('*') + firstName;
}

PersonnelPatient TakePersonnel(const PersonnelLookup& lookup, const clinic::PersonnelRow& person) {
  PersonnelPatient p;
  // Trimmed before the mark is added, so that a leading blank cannot hide a "*" already there.
  p.firstName = person.firstName.trimmed();
  p.lastName = person.lastName.trimmed();
  p.insuredNumber = person.personnelNo.trimmed();
  p.company = lookup.first.company.trimmed();
  // The mark follows the list's first person: a retired employee's dependants carry it too.
  if (lookup.serviceState == kRetired) p.firstName = WithRetiredMark(p.firstName);
  return p;
}

QString PersonnelAge(const QString& prescriptionDate, const QString& birthDate) {
  const auto age = clinic::AgeInYears(prescriptionDate, birthDate);
  // An age of 0 gives "0"; only a missing age gives an empty text.
  return age ? QString::number(*age) : QString();
}

std::optional<clinic::Rgb> PersonnelRowColour(const QString& relationId) {
  // Ids are compared as text, so "01" is not "1" and gets no colour.
  const QString id = common::LatinDigits(relationId.trimmed());
  if (id == QLatin1String("1")) return clinic::Rgb{184, 168, 56};
  if (id == QLatin1String("2")) return clinic::Rgb{215, 138, 152};
  if (id == QLatin1String("3")) return clinic::Rgb{12, 182, 211};
  for (const char* c : {"4", "5", "6", "7"})
    if (id == QLatin1String(c)) return clinic::Rgb{57, 176, 61};
  if (id == QLatin1String("8") || id == QLatin1String("0")) return clinic::Rgb{255, 0, 128};
  return std::nullopt;
}

}  // namespace dispensing
