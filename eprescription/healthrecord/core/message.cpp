/*
 * Translates between the window's fields and rows and the message structures of the health-record
 * service, in both directions. For sending, ComposeDispensedMessage runs a Composer whose header
 * step fills everything but the lines and whose lines step then adds the rows and the grand total;
 * the first refusal stops the work and no message is handed out. For a fetched prescription,
 * separate functions produce the texts by control name, the item rows to store and the dosing
 * lines to show. The texts of a provider lookup are built here too.
 */
#include "eprescription/healthrecord/core/message.h"

#include "common/core/money.h"

#include "eprescription/healthrecord/core/conversions.h"

namespace eprescription::healthrecord {

namespace {

const QString kRial = QStringLiteral("Rial");
const QString kSnomed = QStringLiteral("SNOMEDCT");
const QString kMohme = QStringLiteral("MOHME_IT");
const QString kCouncil = QStringLiteral("Med_Council");
const QString kCivilRegistry = QStringLiteral("National_Org_Civil_Reg");

// Exactly one space marks a column to leave out of the message. An empty text is not that mark:
// fill still goes on to write it, and an empty count is refused.
bool isSingleBlank(const QString& s) { return s == QLatin1String(" "); }

// The number a count column holds; false when it is none.
bool readCount(const QString& text, double& out) {
  bool ok = false;
  // Surrounding blanks are tolerated: " 30 " gives 30, while "" or "two" sets ok to false.
  out = text.trimmed().toDouble(&ok);
  return ok;
}

// The number is the line's position in the message, counted from 1; the name and the count as
// typed let the operator find it.
QString badCount(const DispensedLineRow& line, int number) {
  return QStringLiteral("تعداد رديف %1 («%2») عدد نيست: «%3»؛ نسخه فرستاده نشد.")
      .arg(number)
      .arg(line.NAMEKHANEVADGIBEMAR, line.CN);
}

// Holds references to the input and the message, so both must outlive it. header has to run before
// lines, because the total adds the technical fee that header writes.
class Composer {
 public:
  Composer(const ComposeInput& in, DispensedPrescriptionMessage& m) : in_(in), m_(m) {}

  QString header();
  QString lines();

 private:
  // A control missing from the map reads as an empty text, so an absent field and an empty one are
  // treated alike.
  QString t(const char* control) const { return in_.fields.value(QLatin1String(control)); }
  // A text field, written only when its source is not empty.
  void text(SdkText& out, const char* control) const {
    if (const QString s = t(control); !s.isEmpty()) WideToFixed100(s, out);
  }
  // Dates and times typed on a Persian keyboard carry Persian digits.
  QString date(DoDate& out, const char* control, const QString& label) const {
    // The returned text is the refusal, empty when there is none; the label tells the operator
    // which date was meant.
    return ParseSdkDate(common::LatinDigits(t(control)), label, out);
  }
  QString time(DoTime& out, const char* control, const QString& label) const {
    return ParseSdkTime(common::LatinDigits(t(control)), label, out);
  }
  // A coded text (value; code; code system), written when its value's source is not empty.
  void coded(DoCodedText& out, const char* value, const char* code, const QString& system) const {
    // The value alone decides: a code whose value is empty is not sent.
    if (!t(value).isEmpty()) MakeCodedText(t(value), t(code), system, out);
  }
  void fullName(SdkText& out, const char* first, const char* last, const char* condition) const {
    // The caller chooses the field that decides: the first name for the patient, the last name for
    // physician, technical officer and registrar.
    if (!t(condition).isEmpty()) WideToFixed100(t(first) + QLatin1Char(' ') + t(last), out);
  }
  // One line's fields, as a main line or as the substitute dispensed in its place.
  template <class Line>
  QString fill(Line& out, const DispensedLineRow& row, int number, bool withCodes, bool equipment) const;

  const ComposeInput& in_;
  DispensedPrescriptionMessage& m_;
};

// Fills the sections in turn and returns at the first refused date or time, leaving the message
// half filled; ComposeDispensedMessage then drops it.
QString Composer::header() {
  CompositionSection& c = m_.Composition;
  MakeIdentifier(kMohme, kMohme, kSystemGuid, QStringLiteral("System_ID"), c.SystemId);
  MakeIdentifier(kMohme, kMohme, kOrganizationGuid, QStringLiteral("Org_ID"), c.OrganizationId);
  MakeIdentifier(kMohme, kMohme, kOrganizationGuid, QStringLiteral("System_ID"), m_.Admission.Facility.Identifier);
  WideToFixed100(in_.facilityName, m_.Admission.Facility.Name);
  // Only an edit carries the two identifiers of the record it concerns; otherwise both fields stay
  // as initialised.
  if (in_.editMode) {
    WideToFixed100(t("Edit58"), c.CompositionUID);
    WideToFixed100(t("Edit110"), c.PatientUID);
  }

  PatientSection& p = m_.Patient;
  text(p.FirstName, "Edit52");
  text(p.LastName, "Edit53");
  fullName(p.FullName, "Edit52", "Edit53", "Edit52");
  text(p.FatherFirstName, "Edit54");
  text(p.FatherLastName, "Edit55");
  text(p.MotherFirstName, "Edit90");
  text(p.MotherLastName, "Edit99");
  // "Edit59" holds either kind of number, and the flag decides where it goes. Exactly one branch
  // runs, so the message does not present a foreign identifier as a national code.
  if (in_.foreign) {
    MakeIdentifier(QStringLiteral("MOI_BAFIA"), QStringLiteral("MOI_BAFIA"), t("Edit59"), QStringLiteral("BAFIA_ID"),
                   p.ForeignNationalId);
    p.IsForeignNational = 1;
  } else {
    text(p.NationalCode, "Edit59");
  }
  coded(p.Nationality, "Edit60", "Edit89", QStringLiteral("ISO_3166-1"));
  text(p.BirthCertificateNumber, "Edit93");
  // Passed on without a test for emptiness, as is the insurance expiry date below, so ParseSdkDate
  // decides what an empty one means. The admission and dispensing dates are skipped when empty.
  if (QString e = date(p.BirthDate, "Edit56", QStringLiteral("تاريخ تولد")); !e.isEmpty()) return e;
  coded(p.Gender, "Edit57", "Edit65", QStringLiteral("thritaEHR.gender"));
  text(p.MobileNumber, "Edit80");
  text(p.HomePhone, "Edit81");
  text(p.Address, "Memo3");
  text(p.PostalCode, "Edit217");
  coded(p.MaritalStatus, "Edit71", "Edit72", QStringLiteral("thritaEHR.maritalStatus"));
  coded(p.Religion, "Edit73", "Edit74", kSnomed);
  coded(p.EducationLevel, "Edit75", "Edit76", QStringLiteral("thritaEHR.educationLevel"));
  coded(p.Job, "Edit77", "Edit78", QStringLiteral("thritaEHR.Job"));

  AdmissionSection& a = m_.Admission;
  // The date governs the pair: without it a typed time is ignored, and with it the time is parsed
  // even if empty.
  if (!t("Edit229").isEmpty()) {
    if (QString e = date(a.AdmissionDate, "Edit229", QStringLiteral("تاريخ پذيرش")); !e.isEmpty()) return e;
    if (QString e = time(a.AdmissionTime, "Edit230", QStringLiteral("ساعت پذيرش")); !e.isEmpty()) return e;
  }
  coded(a.AdmissionType, "Edit69", "Edit70", QStringLiteral("thritaEHR.admissionType"));
  text(a.FileNumber, "Edit79");
  if (!t("Edit22").isEmpty())
    MakeIdentifier(in_.healthIdAssigner, in_.healthIdAssigner, t("Edit22"), QStringLiteral("HID"), a.HealthId);
  ProviderInfo& doctor = a.AttendingPhysician;
  text(doctor.FirstName, "Edit82");
  text(doctor.LastName, "Edit83");
  fullName(doctor.FullName, "Edit82", "Edit83", "Edit83");
  if (!t("Edit84").isEmpty()) MakeIdentifier(kCouncil, kCouncil, t("Edit84"), QStringLiteral("Med_ID"), doctor.Identifier);
  // Unlike most coded fields here, the code system comes from the window ("Edit192") and not from
  // a constant.
  if (!t("Edit191").isEmpty()) MakeCodedText(t("Edit191"), t("Edit193"), t("Edit192"), doctor.Specialty);

  InsuranceSection& s = m_.Insurance;
  coded(s.Insurer, "Edit63", "Edit67", QStringLiteral("thritaEHR.Insurer"));
  coded(s.InsuranceBox, "Edit64", "Edit68", QStringLiteral("thritaEHR.insuranceBox"));
  text(s.InsuredNumber, "Edit61");
  if (QString e = date(s.InsuranceExpiryDate, "Edit62", QStringLiteral("تاريخ انقضا بيمه")); !e.isEmpty()) return e;
  // The booklet identifier takes its assigner, issuer and type from the window as well, and is
  // written only when its number is present.
  if (!t("Edit197").isEmpty())
    MakeIdentifier(t("Edit201"), t("Edit200"), t("Edit197"), t("Edit199"), s.BookletIdentifier);

  DispenseSection& d = m_.Dispense;
  ProviderInfo& officer = d.TechnicalOfficer;
  text(officer.FirstName, "Edit85");
  text(officer.LastName, "Edit86");
  if (!t("Edit87").isEmpty())
    MakeIdentifier(kCouncil, kCouncil, t("Edit87"), QStringLiteral("Med_ID"), officer.Identifier);
  fullName(officer.FullName, "Edit85", "Edit86", "Edit86");
  RegistrarInfo& registrar = d.Registrar;
  text(registrar.FirstName, "Edit94");
  text(registrar.LastName, "Edit95");
  if (!t("Edit96").isEmpty())
    MakeIdentifier(kCivilRegistry, kCivilRegistry, t("Edit96"), QStringLiteral("National_Code"), registrar.Identifier);
  fullName(registrar.FullName, "Edit94", "Edit95", "Edit95");
  // Same rule as for admission: an empty date leaves out both date and time.
  if (!t("Edit91").isEmpty()) {
    if (QString e = date(d.DispenseDate, "Edit91", QStringLiteral("تاريخ نسخه پيچي")); !e.isEmpty()) return e;
    if (QString e = time(d.DispenseTime, "Edit227", QStringLiteral("ساعت نسخه پيچي")); !e.isEmpty()) return e;
  }
  text(d.PrescriptionId, "Edit202");
  if (!t("Edit233").isEmpty()) {
    // Whole rials as typed ("15,000", Persian digits), else a plain number; none is 0.
    const QString typed = common::LatinDigits(t("Edit233")).trimmed();
    bool ok = false;
    double fee = typed.toDouble(&ok);
    // A successful rial parse overrides the plain one. "15,000" becomes 15000 this way, "12.5"
    // keeps the plain reading, and a text that neither accepts sends a fee of 0 instead of
    // refusing the prescription.
    if (const auto rials = common::ParseRials(typed)) {
      fee = double(*rials);
      ok = true;
    }
    MakeQuantity(ok ? fee : 0, t("Edit238"), d.TechnicalFee);
  }
  text(d.PrescriptionSerial, "Edit232");
  return {};
}

template <class Line>
QString Composer::fill(Line& out, const DispensedLineRow& row, int number, bool withCodes, bool equipment) const {
  // The three amounts are written before the check on codes, so a line sent by name only still
  // carries its prices.
  MakeQuantity(double(row.SHOMARHDOVOM), kRial, out.TotalPrice);
  MakeQuantity(double(row.B), kRial, out.PatientShare);
  MakeQuantity(double(row.B1), kRial, out.OrganizationShare);
  // A line without a product code ends here, so its count is neither checked nor sent.
  if (!withCodes) return {};
  // Frequency and route are drug usage, so they are left out for equipment.
  if (!equipment) {
    if (!isSingleBlank(row.NAMEKHANEVADGITAMAS))
      MakeCodedText(row.NAMEKHANEVADGITAMAS, row.NAMEBEMAR, kSnomed, out.Frequency);
    if (!isSingleBlank(row.NESBAT)) MakeCodedText(row.NESBAT, row.SAATTAMAS, kSnomed, out.Route);
  }
  if (!isSingleBlank(row.CN)) {
    double count = 0;
    // A count that is not a number refuses the whole prescription, not just this line.
    if (!readCount(row.CN, count)) return badCount(row, number);
    MakeQuantity(count, row.SHOMARHTAMAS, out.Amount);
  }
  if (!isSingleBlank(row.GENSIT)) WideToFixed100(row.GENSIT, out.CountInPackage);
  if (!isSingleBlank(row.ADRES)) WideToFixed100(row.ADRES, out.Description);
  return {};
}

// The integer a key column holds; false when it holds none.
bool readKey(const QString& text, qint64& out) {
  bool ok = false;
  // An empty or non-numeric text gives false, and the caller then treats the row as having no key.
  out = text.trimmed().toLongLong(&ok);
  return ok;
}

QString Composer::lines() {
  const int count = int(in_.mainLines.size());
  // The message has a fixed number of slots. The check precedes any write to them, and an excess
  // is refused, not cut off, so no dispensed line is dropped silently.
  if (count > kLineSlots)
    return QStringLiteral("اين نسخه %1 رديف دارد و پرونده سلامت در هر نسخه حداکثر %2 رديف مي پذيرد؛ "
                          "نسخه فرستاده نشد. رديفهاي اضافي را در نسخه اي ديگر ثبت کنيد.")
        .arg(count)
        .arg(kLineSlots);
  DispenseSection& d = m_.Dispense;
  d.Lines.Count = count;
  qint64 total = 0;
  for (int i = 0; i < count; ++i) {
    const DispensedLineRow& row = in_.mainLines[size_t(i)];
    DispensedLine& line = d.Lines.Items[i];
    // StoreLine puts the drug's IRC into TAREKHTAMAS, so a blank one means a combination or a drug
    // without a code.
    const bool withCode = !row.TAREKHTAMAS.trimmed().isEmpty();
    if (!withCode) {
      // Without a code the line travels as a named drug with code "0", and its shape is added only
      // when known.
      MakeCodedText(row.NAMEKHANEVADGIBEMAR, QStringLiteral("0"), kSnomed, line.NamedDrug);
      if (!row.TRYAJ.trimmed().isEmpty()) MakeCodedText(row.TRYAJ, row.NAMETAMAS, kSnomed, line.Shape);
    } else {
      // Despite its name, the row's IRC column serves as the code system here, while TAREKHTAMAS
      // is the code itself.
      MakeCodedText(row.NAMEKHANEVADGIBEMAR, row.TAREKHTAMAS, row.IRC, line.Product);
    }
    const bool equipment = row.IRC == kEquipmentCodeSystem;
    if (QString e = fill(line, row, i + 1, withCode, equipment); !e.isEmpty()) return e;

    // The substitute: the first substitute row pointing at this line's key.
    qint64 key = 0;
    // Keys are compared as numbers, so " 17" in one row matches "17" in the other. A line without
    // a readable key is sent without a substitute.
    if (readKey(row.AGHDAM, key)) {
      for (const DispensedLineRow& sub : in_.substituteLines) {
        qint64 target = 0;
        if (!readKey(sub.A1, target) || target != key) continue;
        MakeCodedText(sub.NAMEKHANEVADGIBEMAR, sub.TAREKHTAMAS, sub.IRC, line.Substitute.Product);
        // A substitute is filled with its codes whatever the main line had, but whether it counts
        // as equipment is judged by the main line. A bad count in it is reported under the main
        // line's position.
        if (QString e = fill(line.Substitute, sub, i + 1, true, equipment); !e.isEmpty()) return e;
        break;
      }
    }
    // Only main lines are added up; a substitute's price is sent with it but stays out of the
    // total, as in OwnerSums.
    total += row.SHOMARHDOVOM;
  }
  const double fee = d.TechnicalFee.Magnitude;  // zero when no fee was written
  // Lines of 120000 and 80000 with a fee of 15000 give 215000. Adding in long double delays
  // rounding to the final conversion where that type is wider than double.
  MakeQuantity(double(static_cast<long double>(total) + static_cast<long double>(fee)), kRial, d.TotalAmount);
  return {};
}

}  // namespace

Composed ComposeDispensedMessage(const ComposeInput& in) {
  Composed r;
  auto m = std::make_unique<DispensedPrescriptionMessage>();
  Composer c(in, *m);
  r.refusal = c.header();
  if (r.refusal.isEmpty()) r.refusal = c.lines();
  // Ownership passes to the result only when both steps accepted the input, so a caller gets
  // either a refusal or a message, not both.
  if (r.refusal.isEmpty()) r.message = std::move(m);
  return r;
}

// --- The fetched prescription ----------------------------------------------------------

namespace {

// Empty texts are inserted too, so a control is named even when the message has nothing for it and
// does not keep the text of an earlier prescription.
void put(FieldTexts& f, const char* control, const QString& text) { f.insert(QLatin1String(control), text); }
void put(FieldTexts& f, const char* control, const SdkText& text) { put(f, control, TextOf(text)); }
// The controls come in the order code, system, value, whereas Composer::coded takes the value
// first. Swapped names would compile and show texts in the wrong boxes.
void put(FieldTexts& f, const char* code, const char* system, const char* value, const DoCodedText& c) {
  put(f, code, c.Coded_string);
  put(f, system, c.Terminology_id);
  put(f, value, c.Value);
}
// The order here is assigner, number, issuer, type; MakeIdentifier calls above pass the number
// third.
void put(FieldTexts& f, const char* assigner, const char* id, const char* issuer, const char* type,
         const DoIdentifier& i) {
  put(f, assigner, i.Assigner);
  put(f, id, i.ID);
  put(f, issuer, i.Issuer);
  put(f, type, i.Type_);
}

// Filled from plain brace lists of thirteen names, so the member order is the only thing that ties
// a control to its field. Reordering members silently shifts the three lists in
// PrescriptionFields.
struct ProviderControls {
  const char *first, *last, *full;
  const char *assigner, *id, *issuer, *type;
  const char *roleCode, *roleSystem, *roleValue;
  const char *specialtyCode, *specialtySystem, *specialtyValue;
};

void put(FieldTexts& f, const ProviderControls& c, const ProviderInfo& p) {
  put(f, c.first, p.FirstName);
  put(f, c.last, p.LastName);
  put(f, c.full, p.FullName);
  put(f, c.assigner, c.id, c.issuer, c.type, p.Identifier);
  put(f, c.roleCode, c.roleSystem, c.roleValue, p.Role);
  put(f, c.specialtyCode, c.specialtySystem, c.specialtyValue, p.Specialty);
}

}  // namespace

// Builds a map and touches no control itself. Dates and times go through the formatting helpers;
// the other texts are taken as the message holds them.
FieldTexts PrescriptionFields(const PrescriptionMessage& m) {
  FieldTexts f;
  const PatientSection& p = m.Patient;
  put(f, "Edit23", p.FirstName);
  put(f, "Edit24", p.LastName);
  put(f, "Edit25", p.FatherFirstName);
  put(f, "Edit26", p.FatherLastName);
  put(f, "Edit31", p.MotherFirstName);
  put(f, "Edit32", p.MotherLastName);
  put(f, "Edit100", p.NationalCode);
  put(f, "Edit117", FormatSdkDate(p.BirthDate));
  put(f, "Edit33", FormatSdkTime(p.BirthTime));
  put(f, "Edit92", p.BirthCertificateNumber);
  put(f, "Edit30", p.MobileNumber);
  put(f, "Edit34", p.HomePhone);
  // Gender's code goes to "Edit138", its system to "Edit137" and its text to "Edit27"; the coded
  // fields below follow the same pattern.
  put(f, "Edit138", "Edit137", "Edit27", p.Gender);
  put(f, "Edit37", p.PostalCode);
  // One place of residence is shown in three controls.
  for (const char* c : {"Edit112", "Edit139", "Edit140"}) put(f, c, p.PlaceOfResidence);
  put(f, "Memo4", p.Address);
  put(f, "Edit144", "Edit143", "Edit120", p.MaritalStatus);
  put(f, "Edit146", "Edit145", "Edit121", p.Religion);
  put(f, "Edit148", "Edit147", "Edit122", p.Job);
  put(f, "Edit150", "Edit149", "Edit123", p.EducationLevel);
  put(f, "Edit152", "Edit151", "Edit50", p.Nationality);

  const AdmissionSection& a = m.Admission;
  put(f, "Edit48", FormatSdkDate(a.AdmissionDate));
  put(f, "Edit119", FormatSdkTime(a.AdmissionTime));
  put(f, "Edit142", "Edit141", "Edit49", a.AdmissionType);
  put(f, "Edit38", a.FileNumber);
  put(f, "Edit43", a.ReferralReason);
  put(f, "Edit44", a.Facility.Name);

  const InsuranceSection& s = m.Insurance;
  put(f, "Edit118", s.InsuredNumber);
  put(f, "Edit127", "Edit128", "Edit125", s.Insurer);
  put(f, "Edit129", "Edit130", "Edit126", s.InsuranceBox);
  put(f, "Edit131", s.BookletSerial);
  put(f, "Edit132", s.InsuranceUnitShare);
  put(f, "Edit124", FormatSdkDate(s.InsuranceExpiryDate));
  put(f, "Edit133", "Edit134", "Edit135", "Edit136", s.BookletIdentifier);

  put(f, "Edit218", FormatSdkDate(m.ExpiryDate));
  put(f, "Edit222", FormatSdkDate(m.PrescribingDate));
  put(f, "Edit223", FormatSdkTime(m.PrescribingTime));
  put(f, "Edit224", QString::number(m.RepeatCount));

  // Read against ProviderControls: "Edit39" first name, "Edit45" last name, "Edit156" full name,
  // "Edit97" the identifier's number, "Edit161" the role code and "Edit157" the specialty code.
  put(f, {"Edit39", "Edit45", "Edit156", "Edit153", "Edit97", "Edit154", "Edit155", "Edit161", "Edit162", "Edit159",
          "Edit158", "Edit157", "Edit98"},
      a.AttendingPhysician);
  put(f, {"Edit164", "Edit168", "Edit172", "Edit165", "Edit163", "Edit166", "Edit167", "Edit174", "Edit175", "Edit173",
          "Edit171", "Edit170", "Edit169"},
      a.AdmittingPhysician);
  put(f, {"Edit179", "Edit180", "Edit184", "Edit176", "Edit160", "Edit177", "Edit178", "Edit42", "Edit185", "Edit41",
          "Edit183", "Edit182", "Edit181"},
      a.ReferringPhysician);
  return f;
}

std::vector<PrescribedItemRow> PrescribedItemRows(const PrescriptionMessage& m) {
  std::vector<PrescribedItemRow> rows;
  const PrescribedItemList& list = m.PrescribedItems;
  // The loop is bounded by what ReadableCount makes of the service's count and the slots, not by
  // the raw count.
  const int n = ReadableCount(list.Count, kItemSlots);
  rows.reserve(size_t(n));
  for (int i = 0; i < n; ++i) {
    const PrescribedItem& it = list.Items[i];
    PrescribedItemRow r;
    const QString name = TextOf(it.DrugName);
    // A drug given by name wins over the coded product. TARIKS and NBKHSH then stay null, and
    // ReplaceItems stores them as empty texts.
    if (!name.trimmed().isEmpty()) {
      r.SAATSA = name;
      r.NUMEOP = name;
    } else {
      r.SAATSA = TextOf(it.Product.Value);
      r.TARIKS = TextOf(it.Product.Coded_string);
      r.NBKHSH = TextOf(it.Product.Terminology_id);
    }
    // The first quantity is joined into one text, while the other quantity is split between TB and
    // NB.
    r.TARIKV = GeneralDecimal(it.FirstQuantity.Magnitude) + QLatin1Char(' ') + TextOf(it.FirstQuantity.Unit);
    r.NB = TextOf(it.Quantity.Unit);
    r.TB = GeneralDecimal(it.Quantity.Magnitude);
    r.SB = TextOf(it.PatientInstruction);
    r.BB = TextOf(it.Method);
    // This text and its code come back when dispensing: StoreLine copies TAKNOS to NESBAT and
    // SAATSV to SAATTAMAS, and fill sends them as the route. Shape and frequency make the same
    // round trip through MARJOO with RNOSHK and MAHASE with N.
    r.TAKNOS = TextOf(it.Route.Value);
    r.P = TextOf(it.Route.Terminology_id);
    r.SAATSV = TextOf(it.Route.Coded_string);
    r.MARJOO = TextOf(it.Shape.Value);
    r.NK = TextOf(it.Shape.Terminology_id);
    r.RNOSHK = TextOf(it.Shape.Coded_string);
    r.MAHASE = TextOf(it.Frequency.Value);
    r.VRAISH = TextOf(it.Frequency.Terminology_id);
    r.N = TextOf(it.Frequency.Coded_string);
    r.LEISTJ = TextOf(it.Priority);
    r.TOZHAT = TextOf(it.Description);
    rows.push_back(std::move(r));
  }
  return rows;
}

// Gives one line for each dose instruction, in message order, across the items; a prescription
// without instructions gives an empty list.
QStringList InstructionLines(const PrescriptionMessage& m) {
  QStringList lines;
  const PrescribedItemList& list = m.PrescribedItems;
  const int n = ReadableCount(list.Count, kItemSlots);
  for (int i = 0; i < n; ++i) {
    const PrescribedItem& it = list.Items[i];
    // Each item has its own count, bounded separately by the instruction slots.
    const int k = ReadableCount(it.InstructionCount, kInstructionSlots);
    for (int j = 0; j < k; ++j) {
      // Both magnitudes are printed with two decimals, so 1.5 shows as "1.50".
      const DoseInstruction& d = it.Instructions[j];
      // Put together piece by piece: the service's texts may hold "%".
      lines << QStringLiteral("Amount: ") + QString::number(d.Amount.Magnitude, 'f', 2) + QStringLiteral(" Unit: ") +
                   TextOf(d.Amount.Unit) + QStringLiteral(" Max: ") + QString::number(d.Max.Magnitude, 'f', 2) +
                   QStringLiteral(" Unit: ") + TextOf(d.Max.Unit) + QStringLiteral(" Code: ") +
                   TextOf(d.Code.Coded_string) + QStringLiteral(" CodeVal: ") + TextOf(d.Code.Value) +
                   QStringLiteral(" CodeID: ") + TextOf(d.Code.Terminology_id) + QStringLiteral(" Text: ") +
                   TextOf(d.Text) + QStringLiteral(" Role: ") + TextOf(d.Role.Coded_string) +
                   QStringLiteral(" RoleVal: ") + TextOf(d.Role.Value) + QStringLiteral(" RoleID: ") +
                   TextOf(d.Role.Terminology_id);
    }
    // Closes an item's group of lines; items without instructions add no separator, so two never
    // follow each other.
    if (k > 0) lines << QStringLiteral("*****************");
  }
  return lines;
}

// Labels are written even when their text is empty, so the layout stays the same for incomplete
// answers. Role and specialty show code, system and value in that order, and the text ends with a
// line break.
QString ProviderText(const ProviderLookupResult& r) {
  const ProviderInfo& p = r.Provider;
  const QString nl = QStringLiteral("\r\n");
  const QChar blank = QLatin1Char(' ');
  return QStringLiteral("FirstName: ") + TextOf(p.FirstName) + nl + QStringLiteral("FullName:") + TextOf(p.FullName) +
         nl + QStringLiteral("Identifier: ") + TextOf(p.Identifier.ID) + nl + QStringLiteral("LastName: ") +
         TextOf(p.LastName) + nl + QStringLiteral("Role: ") + TextOf(p.Role.Coded_string) + blank +
         TextOf(p.Role.Terminology_id) + blank + TextOf(p.Role.Value) + nl + QStringLiteral("Specialty: ") +
         TextOf(p.Specialty.Coded_string) + blank + TextOf(p.Specialty.Terminology_id) + blank +
         TextOf(p.Specialty.Value) + nl;
}

}  // namespace eprescription::healthrecord
