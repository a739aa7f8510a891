#pragma once
// The tests' usual clinic patient: "سارا کريمي", a daughter insured by the oil company,
// admitted to the general practitioner "مريم احمدي" as the reception's entry panel hands
// the admission over.  Each caller sets the day, the time, the amounts and the operator.
#include "clinic/core/admissions.h"

namespace testsupport {

inline clinic::AdmissionDraft ClinicPatientDraft() {
  clinic::AdmissionDraft d;
  d.booklet = QStringLiteral("1001");
  d.firstName = QStringLiteral("سارا");
  d.lastName = QStringLiteral("کريمي");
  d.relation = QStringLiteral("فرزند");
  d.age = QStringLiteral("20");
  d.sex = QStringLiteral("زن");
  d.insurer = QStringLiteral("شرکت نفت");
  d.company = QStringLiteral("شرکت پالايش نفت");
  d.physicianFirst = QStringLiteral("مريم");
  d.physicianLast = QStringLiteral("احمدي");
  d.speciality = QStringLiteral("پزشک عمومي");
  d.specialityCode = QStringLiteral("1");
  d.councilNumber = QStringLiteral("12345");
  d.personalCode = QStringLiteral("101");
  d.workGroup = QStringLiteral("پزشک عمومي");
  d.notes = QStringLiteral("سرفه");
  return d;
}

}  // namespace testsupport
