/*
 * Answers health record inquiries from fixed demonstration values held in memory. An inquiry
 * clears its answer record, passes through begin(), which counts the call and hands over a
 * scripted refusal if one is waiting, then compares its key with the demonstration values and
 * fills the record through the small helpers at the top. The returned string is the outcome: kOk,
 * or the text of a refusal, in which case the record stays cleared. Between calls the object keeps
 * just its counters and pending refusals, so a saved prescription cannot be found by a later
 * inquiry.
 */
#include "eprescription/healthrecord/core/simulator.h"

#include <QUuid>

namespace eprescription::healthrecord {

namespace {

void set(SdkText& t, const QString& s) { WideToFixed100(s, t); }
// Callers give code, system, value, while MakeCodedText wants the value first. All three are
// QString, so a swapped pair still compiles and merely puts the text where the code belongs.
void coded(DoCodedText& c, const QString& code, const QString& system, const QString& value) {
  MakeCodedText(value, code, system, c);
}
// Stores the three numbers as given, with no range check and no calendar conversion: birth year
// 1360 goes out as 1360.
void date(DoDate& d, int year, int month, int day) {
  d.Year = year;
  d.Month = month;
  d.Day = day;
}
void quantity(DoQuantity& q, double magnitude, const QString& unit) { MakeQuantity(magnitude, unit, q); }

// One row of personal data, shared by the person inquiry, the prescription's patient section and
// the insurance coverage, so that the three answers agree about a person.
struct DemoPerson {
  QString nationalCode;
  int birthYear, birthMonth, birthDay;
  QString firstName, lastName, fatherName, gender, genderCode;
};

// The order matters: GetPrescriptionMessageByHID takes row 0 for the first health id and row 1 for
// the second. The header's strings are inline variables defined before this table, so they are
// initialized before it copies them.
const DemoPerson kPersons[] = {
    {kDemoNationalCode, kDemoBirthYear, 5, 12, QStringLiteral("علي"), QStringLiteral("رضايي"), QStringLiteral("حسن"),
     QStringLiteral("مرد"), QStringLiteral("1")},
    {kDemoSecondNationalCode, kDemoSecondBirthYear, 11, 3, QStringLiteral("مريم"), QStringLiteral("احمدي"),
     QStringLiteral("محمود"), QStringLiteral("زن"), QStringLiteral("2")},
};

// The pointer leads into the static table and needs no release; nullptr means the code is unknown.
// The comparison is exact, so a national code without its leading zeros is not found.
const DemoPerson* findPerson(const QString& nationalCode) {
  for (const DemoPerson& p : kPersons)
    if (p.nationalCode == nationalCode) return &p;
  return nullptr;
}

// The demonstration catalogue's national list: generic codes "10001", "10038", … with two
// brands each, IRC "IRC<generic><n>" and RxCode "RX<generic>-<n>".
const char* const kGenerics[] = {"10001", "10038", "10075", "10112", "10149"};

// A catalogue entry as findDrug composes it. The index is the generic's position counted from 1,
// from which the demonstration names and the GTIN are derived.
struct DemoDrug {
  QString irc, rxCode, brand;
  int index = 0;
};

// Composes each candidate IRC and compares it whole instead of taking the input apart. "IRC100382"
// matches at g = 1, k = 2 and gives RxCode "RX10038-2", brand "DEMO BRAND 2" and index 2. Without
// a match the result is false and out is untouched.
bool findDrug(const QString& irc, DemoDrug& out) {
  // The bound 5 is the length of kGenerics and has to change together with it.
  for (int g = 0; g < 5; ++g)
    for (int k = 1; k <= 2; ++k) {
      const QString code = QLatin1String(kGenerics[g]);
      if (irc != QStringLiteral("IRC%1%2").arg(code).arg(k)) continue;
      // The brand text depends on g alone, so both IRCs of a generic carry the same name and
      // differ in their RxCode.
      out = {irc, QStringLiteral("RX%1-%2").arg(code).arg(k), QStringLiteral("DEMO BRAND %1").arg(g + 1), g + 1};
      return true;
    }
  return false;
}

// Serves both the council look-up and a prescription's attending physician, so the two describe
// the same doctor alike. The full name is joined from the two parts and cannot drift from them.
void provider(ProviderInfo& p, const QString& councilNumber, const QString& first, const QString& last,
              const QString& specialtyCode, const QString& specialty) {
  set(p.FirstName, first);
  set(p.LastName, last);
  set(p.FullName, first + QLatin1Char(' ') + last);
  MakeIdentifier(QStringLiteral("Med_Council"), QStringLiteral("Med_Council"), councilNumber, QStringLiteral("Med_ID"),
                 p.Identifier);
  coded(p.Role, QStringLiteral("309343006"), QStringLiteral("SNOMEDCT"), QStringLiteral("پزشک"));
  coded(p.Specialty, specialtyCode, QStringLiteral("thritaEHR.specialty"), specialty);
}

// A prescribed item of the demonstration catalogue.  named: the item carries its own
// drug name; otherwise only its product names it.
void item(PrescribedItem& it, const QString& rxCode, const QString& brand, bool named, double count) {
  // An unnamed item leaves DrugName as Clear() left it, so the caller must pass an item of a
  // cleared message.
  if (named) set(it.DrugName, brand);
  coded(it.Product, rxCode, QStringLiteral("RxNorm"), brand);
  quantity(it.FirstQuantity, 1, QStringLiteral("عدد"));
  // Only the total varies between items; FirstQuantity above is 1 whatever the count.
  quantity(it.Quantity, count, QStringLiteral("عدد"));
  coded(it.Frequency, QStringLiteral("229799001"), QStringLiteral("SNOMEDCT"), QStringLiteral("هر 8 ساعت"));
  coded(it.Route, QStringLiteral("26643006"), QStringLiteral("SNOMEDCT"), QStringLiteral("خوراکي"));
  coded(it.Shape, QStringLiteral("385055001"), QStringLiteral("SNOMEDCT"), QStringLiteral("قرص"));
  set(it.Method, QStringLiteral("پس از غذا"));
  set(it.PatientInstruction, QStringLiteral("با يک ليوان آب"));
  set(it.Priority, QStringLiteral("routine"));
  set(it.Description, QStringLiteral("تا پايان دوره درمان"));
}

// Fills one instruction slot but does not count it; the caller sets InstructionCount on the item.
void instruction(DoseInstruction& d, double amount, double max, const QString& text) {
  quantity(d.Amount, amount, QStringLiteral("عدد"));
  quantity(d.Max, max, QStringLiteral("عدد"));
  coded(d.Code, QStringLiteral("396140003"), QStringLiteral("SNOMEDCT"), QStringLiteral("مقدار مصرف"));
  set(d.Text, text);
  coded(d.Role, QStringLiteral("1"), QStringLiteral("thritaEHR.doseRole"), QStringLiteral("نگهدارنده"));
}

// Expects a cleared entry, because the attributes are appended from AttributeCount onward: a
// second call on the same entry would add the five again behind the first. The insured number and
// the box are parameters since one person can hold several coverages.
void coverage(CoverageEntry& e, const DemoPerson& p, const QString& insuredNumber, const QString& boxCode,
              const QString& box) {
  set(e.Note, QStringLiteral("پوشش بيمه اي فعال"));
  date(e.BirthDate, p.birthYear, p.birthMonth, p.birthDay);
  date(e.BookletExpiryDate, 1406, 12, 29);
  set(e.FirstName, p.firstName);
  set(e.LastName, p.lastName);
  coded(e.Gender, p.genderCode, QStringLiteral("thritaEHR.gender"), p.gender);
  set(e.PanelText, QStringLiteral("دفترچه الکترونيک"));
  set(e.InsuredNumber, insuredNumber);
  coded(e.Insurer, QStringLiteral("1"), QStringLiteral("thritaEHR.Insurer"), QStringLiteral("بيمه نمونه"));
  coded(e.InsuranceBox, boxCode, QStringLiteral("thritaEHR.insuranceBox"), box);
  coded(e.MaritalStatus, QStringLiteral("2"), QStringLiteral("thritaEHR.maritalStatus"), QStringLiteral("متاهل"));
  set(e.NationalCode, p.nationalCode);
  set(e.PostalCode, QStringLiteral("1234567890"));
  set(e.Relation, QStringLiteral("اصلي"));
  const QString attributes[][2] = {
      {QStringLiteral("CountOfFamilyMember"), QStringLiteral("3")},
      {QStringLiteral("RelationTypeofResponsible"), QStringLiteral("سرپرست")},
      {QStringLiteral("ResponsibleFullName"), p.firstName + QLatin1Char(' ') + p.lastName},
      {QStringLiteral("CoverageReferenceInternalOwnerId"), QStringLiteral("77001")},
      // The service writes this name in lower case.
      {QStringLiteral("covered"), QStringLiteral("true")},
  };
  for (const auto& a : attributes) {
    // The count doubles as the next free index: the five rows land in slots 0 to 4 and leave
    // AttributeCount at 5.
    CoverageAttribute& slot = e.Attributes[e.AttributeCount++];
    set(slot.Name, a[0]);
    set(slot.Value, a[1]);
  }
}

}  // namespace

// Must run before any look-up, so that a scripted refusal wins even over a key that would be
// unknown. The call is counted first, which means that refused calls show in calls() too.
QString Simulator::begin(Operation op) {
  ++calls_[int(op)];
  // take() removes the entry, so a refusal strikes once and the following call answers normally.
  // With nothing scripted it gives a null string, which callers test with isEmpty(); a refusal
  // scripted with an empty text therefore has no effect.
  return refusals_.take(int(op));
}

// Does not go through begin(): there is no Operation for it, so it is neither counted nor
// refusable.
void Simulator::VersionInfo(QString& first, QString& second) {
  first = QStringLiteral("شبيه ساز پرونده الکترونيک سلامت، نسخه 1.0");
  second = QStringLiteral("simulator");
}

// Needs both the code and the birth year to match: "0012345678" with 1360 finds the first person,
// with 1361 it is refused.
QString Simulator::GetPersonByBirth(const SdkText& nationalCode, std::int32_t birthYear, PersonInfo& out) {
  Clear(out);
  if (QString r = begin(Operation::kPerson); !r.isEmpty()) return r;
  const DemoPerson* p = findPerson(TextOf(nationalCode));
  // An unknown code and a wrong year get the same text, so the answer does not tell which of them
  // failed. The null test has to come first, as p is read right after it.
  if (!p || p->birthYear != birthYear) return kUnknownPerson;
  date(out.BirthDate, p->birthYear, p->birthMonth, p->birthDay);
  set(out.FirstName, p->firstName);
  set(out.LastName, p->lastName);
  set(out.FatherName, p->fatherName);
  set(out.NationalCode, p->nationalCode);
  coded(out.Gender, p->genderCode, QStringLiteral("thritaEHR.gender"), p->gender);
  coded(out.Nationality, QStringLiteral("IR"), QStringLiteral("ISO_3166-1"), QStringLiteral("ايران"));
  return kOk;
}

namespace {

// Common part of the two active-prescription inquiries, which differ in how they receive the
// person's code and in the Operation they count under. It relies on the caller having cleared out.
QString activeList(const QString& nationalCode, PrescriptionIdList& out) {
  const DemoPerson* p = findPerson(nationalCode);
  if (!p) return kUnknownNationalCode;
  // Anyone but the first person gets the second health id, which holds while kPersons has two
  // rows; a third person would need a case here and in GetPrescriptionMessageByHID.
  const QString id = p->nationalCode == kDemoNationalCode ? kDemoHealthId : kDemoSecondHealthId;
  MakeIdentifier(QStringLiteral("IHIO"), QStringLiteral("IHIO"), id, QStringLiteral("HID"), out.Items[0]);
  out.Count = 1;
  return kOk;
}

}  // namespace

QString Simulator::GetActivePrescriptionIDByNationalCode(const SdkText& nationalCode, PrescriptionIdList& out) {
  Clear(out);
  if (QString r = begin(Operation::kActiveByCode); !r.isEmpty()) return r;
  return activeList(TextOf(nationalCode), out);
}

// Looks at the identifier's ID alone, not at its kind, and searches it among the national codes.
// The foreign national's "F1234567" is not in kPersons and is therefore refused here.
QString Simulator::GetActivePrescriptionIDByPersonIdentifier(const DoIdentifier& person, PrescriptionIdList& out) {
  Clear(out);
  if (QString r = begin(Operation::kActiveByPerson); !r.isEmpty()) return r;
  return activeList(TextOf(person.ID), out);
}

// Prices and companies are the same for every drug of the catalogue; names and codes follow from
// what findDrug returns.
QString Simulator::GetDrugInfoByIRC(const SdkText& irc, DrugInfo& out) {
  Clear(out);
  if (QString r = begin(Operation::kDrug); !r.isEmpty()) return r;
  DemoDrug d;
  if (!findDrug(TextOf(irc), d)) return kUnknownDrug;
  quantity(out.ConsumerPrice, 125000, QStringLiteral("Rial"));
  quantity(out.DistributerPrice, 100000, QStringLiteral("Rial"));
  quantity(out.PharmacyPrice, 110000, QStringLiteral("Rial"));
  set(out.DrugGenericName, QStringLiteral("DEMO GENERIC %1").arg(d.index));
  set(out.EnFullTradeName, d.brand);
  set(out.FaFullTradeName, QStringLiteral("داروي نمونه %1").arg(d.index));
  // The index is appended to a fixed stem: index 2 gives "626000002". Both brands of a generic
  // thus share one GTIN, while the IRC below tells them apart.
  coded(out.GTIN, QStringLiteral("62600000%1").arg(d.index), QStringLiteral("GS1"), d.brand);
  coded(out.IRC, d.irc, QStringLiteral("IRC"), d.brand);
  MakeIdentifier(QStringLiteral("MOHME_IT"), QStringLiteral("MOHME_IT"), QStringLiteral("1010"),
                 QStringLiteral("Org_ID"), out.LicenseOwnerCompanyID);
  set(out.LicenseOwnerCompanyName, QStringLiteral("شرکت دارويي نمونه"));
  MakeIdentifier(QStringLiteral("MOHME_IT"), QStringLiteral("MOHME_IT"), QStringLiteral("2020"),
                 QStringLiteral("Org_ID"), out.ProducerCompanyID);
  set(out.ProducerCompanyName, QStringLiteral("کارخانه نمونه"));
  return kOk;
}

QString Simulator::GetEquipmentInfoByIRC(const SdkText& irc, EquipmentInfo& out) {
  Clear(out);
  if (QString r = begin(Operation::kEquipment); !r.isEmpty()) return r;
  // A single IRC is known, and it is not part of the drug catalogue: drug IRCs are refused here,
  // and this one is refused by GetDrugInfoByIRC. Both inquiries use the same refusal text.
  if (TextOf(irc) != kDemoEquipmentIrc) return kUnknownDrug;
  set(out.EnFullTradeName, QStringLiteral("DEMO SYRINGE 5 ML"));
  set(out.FaFullTradeName, QStringLiteral("سرنگ نمونه 5 ميلي ليتر"));
  coded(out.GTIN, QStringLiteral("6260000099"), QStringLiteral("GS1"), QStringLiteral("DEMO SYRINGE 5 ML"));
  coded(out.IRC, kDemoEquipmentIrc, QStringLiteral("Imed-ir"), QStringLiteral("DEMO SYRINGE 5 ML"));
  MakeIdentifier(QStringLiteral("MOHME_IT"), QStringLiteral("MOHME_IT"), QStringLiteral("3030"),
                 QStringLiteral("Org_ID"), out.LicenseOwnerCompanyID);
  set(out.LicenseOwnerCompanyName, QStringLiteral("تجهيزات پزشکي نمونه"));
  return kOk;
}

QString Simulator::GetHealthCareProviderInfo(const DoIdentifier& who, ProviderLookupResult& out) {
  Clear(out);
  if (QString r = begin(Operation::kProvider); !r.isEmpty()) return r;
  // Compares the ID field only; the issuer and type of the identifier are not looked at.
  if (TextOf(who.ID) != kDemoCouncilNumber) return kUnknownProvider;
  provider(out.Provider, kDemoCouncilNumber, QStringLiteral("سعيد"), QStringLiteral("کريمي"), QStringLiteral("11"),
           QStringLiteral("پزشک عمومي"));
  return kOk;
}

// Builds a complete prescription for one of two health ids. Most of it is common to both; the flag
// first selects the person, file number, insured number, insurance box and items.
QString Simulator::GetPrescriptionMessageByHID(const DoIdentifier& healthId, PrescriptionMessage& out) {
  Clear(out);
  if (QString r = begin(Operation::kPrescription); !r.isEmpty()) return r;
  const QString id = TextOf(healthId.ID);
  // Tested ahead of the look-up because this id belongs to no prescription and would otherwise get
  // the text for an unknown one.
  if (id == kDemoRefusedHealthId) return kRefusedHealthId;
  const bool first = id == kDemoHealthId;
  if (!first && id != kDemoSecondHealthId) return kUnknownHealthId;
  // Past the check above the id is one of the two known ones, so "not first" surely means the
  // second person.
  const DemoPerson& p = kPersons[first ? 0 : 1];

  PatientSection& pt = out.Patient;
  set(pt.FirstName, p.firstName);
  set(pt.LastName, p.lastName);
  set(pt.FullName, p.firstName + QLatin1Char(' ') + p.lastName);
  set(pt.FatherFirstName, p.fatherName);
  set(pt.FatherLastName, p.lastName);
  set(pt.MotherFirstName, QStringLiteral("زهرا"));
  set(pt.MotherLastName, QStringLiteral("موسوي"));
  set(pt.NationalCode, p.nationalCode);
  date(pt.BirthDate, p.birthYear, p.birthMonth, p.birthDay);
  set(pt.BirthCertificateNumber, QStringLiteral("4521"));
  set(pt.MobileNumber, QStringLiteral("09120000000"));
  set(pt.HomePhone, QStringLiteral("02100000000"));
  coded(pt.Gender, p.genderCode, QStringLiteral("thritaEHR.gender"), p.gender);
  set(pt.PostalCode, QStringLiteral("1234567890"));
  set(pt.PlaceOfResidence, QStringLiteral("تهران"));
  set(pt.Address, QStringLiteral("تهران، خيابان نمونه، پلاک 1"));
  coded(pt.MaritalStatus, QStringLiteral("2"), QStringLiteral("thritaEHR.maritalStatus"), QStringLiteral("متاهل"));
  coded(pt.Nationality, QStringLiteral("IR"), QStringLiteral("ISO_3166-1"), QStringLiteral("ايران"));

  AdmissionSection& ad = out.Admission;
  date(ad.AdmissionDate, 1405, 9, 20);
  ad.AdmissionTime.Hour = 10;
  ad.AdmissionTime.Minute = 30;
  coded(ad.AdmissionType, QStringLiteral("1"), QStringLiteral("thritaEHR.admissionType"), QStringLiteral("سرپايي"));
  set(ad.FileNumber, first ? QStringLiteral("P-1001") : QStringLiteral("P-1002"));
  set(ad.ReferralReason, QStringLiteral("پيگيري درمان"));
  set(ad.Facility.Name, QStringLiteral("درمانگاه نمونه"));
  // Echoes the id that was asked for, so the caller can match the message to its inquiry.
  MakeIdentifier(QStringLiteral("IHIO"), QStringLiteral("IHIO"), id, QStringLiteral("HID"), ad.HealthId);
  provider(ad.AttendingPhysician, kDemoCouncilNumber, QStringLiteral("سعيد"), QStringLiteral("کريمي"),
           QStringLiteral("11"), QStringLiteral("پزشک عمومي"));

  InsuranceSection& in = out.Insurance;
  set(in.InsuredNumber, first ? QStringLiteral("1234567890") : QStringLiteral("2233445566"));
  coded(in.Insurer, QStringLiteral("1"), QStringLiteral("thritaEHR.Insurer"), QStringLiteral("بيمه نمونه"));
  // The two prescriptions differ in their box on purpose of the data: "1" for the first, "26.1"
  // for the second, which shows that a box code is text and not a whole number.
  if (first)
    coded(in.InsuranceBox, QStringLiteral("1"), QStringLiteral("thritaEHR.insuranceBox"), QStringLiteral("صندوق 1"));
  else
    coded(in.InsuranceBox, QStringLiteral("26.1"), QStringLiteral("thritaEHR.insuranceBox"),
          QStringLiteral("صندوق 26.1"));
  set(in.BookletSerial, QStringLiteral("B-7788"));
  set(in.InsuranceUnitShare, QStringLiteral("70"));
  date(in.InsuranceExpiryDate, 1406, 12, 29);

  date(out.ExpiryDate, 1405, 10, 20);
  date(out.PrescribingDate, 1405, 9, 20);
  out.PrescribingTime.Hour = 10;
  out.PrescribingTime.Minute = 45;
  out.RepeatCount = 0;

  // Items go into fixed slots and the count is set by hand, so adding an item means raising Count
  // as well. The RxCodes follow findDrug's pattern: "RX10075-2" is the drug with IRC "IRC100752",
  // and its "DEMO BRAND 3" is the name findDrug gives the third generic.
  PrescribedItemList& items = out.PrescribedItems;
  if (first) {
    item(items.Items[0], QStringLiteral("RX10001-1"), QStringLiteral("DEMO BRAND 1"), true, 30);
    instruction(items.Items[0].Instructions[0], 1, 3, QStringLiteral("يک عدد هر 8 ساعت"));
    instruction(items.Items[0].Instructions[1], 2, 4, QStringLiteral("در صورت درد دو عدد"));
    // The other items get no instruction and keep the zero count left by Clear().
    items.Items[0].InstructionCount = 2;
    item(items.Items[1], QStringLiteral("RX10038-1"), QStringLiteral("DEMO BRAND 2"), false, 20);
    item(items.Items[2], QStringLiteral("RX10075-2"), QStringLiteral("DEMO BRAND 3"), false, 10);
    items.Count = 3;
  } else {
    item(items.Items[0], QStringLiteral("RX10112-1"), QStringLiteral("DEMO BRAND 4"), true, 14);
    item(items.Items[1], QStringLiteral("RX10149-1"), QStringLiteral("DEMO BRAND 5"), false, 28);
    items.Count = 2;
  }
  return kOk;
}

// Knows just the foreign national, who is kept out of kPersons; the second identifier is ignored.
// An unknown identifier is refused with the text for an unknown national code.
QString Simulator::CallupInsurance1(const DoIdentifier& person, const DoIdentifier&, CallupResult& out) {
  Clear(out);
  if (QString r = begin(Operation::kCallup1); !r.isEmpty()) return r;
  if (TextOf(person.ID) != kDemoForeignId) return kUnknownNationalCode;
  // Local because no other inquiry finds this person; coverage() needs a DemoPerson to fill an
  // entry.
  const DemoPerson foreigner{kDemoForeignId, 1370, 1, 15, QStringLiteral("احمد"), QStringLiteral("نوري"),
                             QStringLiteral("کريم"), QStringLiteral("مرد"), QStringLiteral("1")};
  coverage(out.Entries[0], foreigner, QStringLiteral("F-5566"), QStringLiteral("1"), QStringLiteral("صندوق 1"));
  out.Count = 1;
  return kOk;
}

// The counterpart for persons in kPersons, found by national code; the foreign national is not
// found this way. The second parameter is ignored here too.
QString Simulator::CallupInsurance2(const SdkText& nationalCode, const DoIdentifier&, CallupResult& out) {
  Clear(out);
  if (QString r = begin(Operation::kCallup2); !r.isEmpty()) return r;
  const DemoPerson* p = findPerson(TextOf(nationalCode));
  if (!p) return kUnknownNationalCode;
  // Two coverages: the first fills the panel, both go to the summary.
  coverage(out.Entries[0], *p, QStringLiteral("1234567890"), QStringLiteral("1"), QStringLiteral("صندوق 1"));
  // Same person, different insured number and box, so a caller that reads only the first entry
  // misses box "26.1".
  coverage(out.Entries[1], *p, QStringLiteral("9988776655"), QStringLiteral("26.1"), QStringLiteral("صندوق 26.1"));
  out.Count = 2;
  return kOk;
}

// The result has two levels: the returned string says whether the validation ran, the record says
// what it found. A caller has to look at both.
QString Simulator::SepasValidator(const DispensedPrescriptionMessage& message, ValidationResult& out) {
  Clear(out);
  if (QString r = begin(Operation::kValidate); !r.isEmpty()) return r;
  // The patient's national code is the one field examined; for other patients the error texts stay
  // cleared.
  if (TextOf(message.Patient.NationalCode) == kDemoCriticalNationalCode) {
    SetLongText(QStringLiteral("Critical"), out.ErrorCategoryCritical);
    SetLongText(QStringLiteral("Patient"), out.ErrorCategorySource);
    SetLongText(QStringLiteral("Identity"), out.ErrorCategoryType);
    SetLongText(kCriticalError, out.ErrorDescription);
    SetLongText(QStringLiteral("NationalCode not found"), out.ErrorMessage);
    SetLongText(QStringLiteral("کد ملي بيمار را بررسي کنيد."), out.ErrorSolution);
    SetLongText(QStringLiteral("MSG-0001"), out.MessageID);
    SetLongText(QStringLiteral("national code not found"), out.NormalizedErrorMessage);
  }
  // Returned after a critical finding as well, since the call itself succeeded.
  return kOk;
}

// Stores nothing: it checks the patient against the refused code and hands out identifiers. It
// does not repeat the validation, so the code that fails SepasValidator is accepted here.
QString Simulator::sendSaveDispensedPrescription(const DispensedPrescriptionMessage& message, SaveResult& out) {
  Clear(out);
  if (QString r = begin(Operation::kSave); !r.isEmpty()) return r;
  if (TextOf(message.Patient.NationalCode) == kDemoRefusedSaveNationalCode) return kRefusedSave;
  // Gives a new random UUID in its 36-character form without braces at each call.
  const auto fresh = [] { return QUuid::createUuid().toString(QUuid::WithoutBraces); };
  // A save in edit mode carries the identifiers of the earlier one and keeps them.
  const QString composition = TextOf(message.Composition.CompositionUID);
  // The two identifiers are kept or replaced independently: a message with a composition but no
  // patient identifier keeps the former and gets a new latter. MessageUID is new for every save,
  // edits included.
  const QString patient = TextOf(message.Composition.PatientUID);
  set(out.CompositionUID, composition.isEmpty() ? fresh() : composition);
  set(out.PatientUID, patient.isEmpty() ? fresh() : patient);
  set(out.MessageUID, fresh());
  return kOk;
}

}  // namespace eprescription::healthrecord
