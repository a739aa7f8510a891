#pragma once
// The services billing's header as the screen fills it when an admission is picked.
#include "clinic/core/admissions.h"
#include "clinic/core/services.h"

namespace clinictest {

inline clinic::ServicesHeader HeaderOf(const clinic::Admission& a) {
  clinic::ServicesHeader h;
  h.admission = a.key;
  h.saleType = a.insurer;
  h.firstName = a.firstName;
  h.lastName = a.lastName;
  h.relation = a.relation;
  h.booklet = a.booklet;
  h.nationalCode = a.fileNumber;
  h.queueNumber = QString::number(a.queueNumber);
  h.age = QString::number(a.age);
  h.sex = a.sex;
  h.admittedBy = a.admittedBy;
  h.company = a.company;
  h.shift = a.specialityCode;
  h.speciality = a.speciality;
  h.day = a.date;
  return h;
}

}  // namespace clinictest
