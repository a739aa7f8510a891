/*
 * Asks the health service's client about persons, prescriptions, drugs, equipment and insurance
 * cover, and turns its result structs into texts for the window. An inquiry converts the typed
 * text, makes the call and tests the returned answer before it reads the struct; a refused answer
 * goes back as the refusal. Results come as field texts keyed by control name, as one block of
 * text, or as both for eligibility. The tables near the end say which header fields are then
 * copied from the panels filled here.
 */
#include "eprescription/healthrecord/core/inquiries.h"

#include <QStringList>
#include <memory>

#include "common/core/money.h"

namespace eprescription::healthrecord {

namespace {

// The format's "%s" replaced by the values in order; a value's own "%" stays as it is.
QString Fill(const QString& format, const QStringList& values) {
  // Splitting gives one piece more than there are placeholders: "a %s b %s" becomes "a ", " b "
  // and an empty piece, which take two values.
  const QStringList pieces = format.split(QStringLiteral("%s"));
  // Checked in debug builds only. Otherwise a missing value reads as empty and a surplus one is
  // dropped.
  Q_ASSERT(pieces.size() == values.size() + 1);
  QString out = pieces.value(0);
  for (int i = 1; i < pieces.size(); ++i) out += values.value(i - 1) + pieces[i];
  return out;
}

// A quantity as magnitude (general decimal form), a blank and its unit.
QString QuantityText(const DoQuantity& q) { return GeneralDecimal(q.Magnitude) + QLatin1Char(' ') + TextOf(q.Unit); }

// "1406/12/29" with no leading zeros: "1406/1/5".
QString PlainDate(const DoDate& d) {
  return QString::number(d.Year) + QLatin1Char('/') + QString::number(d.Month) + QLatin1Char('/') +
         QString::number(d.Day);
}

// The three names are plain strings in the order code, terminology, text; swapping two still
// compiles but puts the texts in the wrong controls.
void PutCoded(FieldTexts& f, const char* code, const char* system, const char* value, const DoCodedText& c) {
  f.insert(QLatin1String(code), TextOf(c.Coded_string));
  f.insert(QLatin1String(system), TextOf(c.Terminology_id));
  f.insert(QLatin1String(value), TextOf(c.Value));
}

// The eligibility panel's control an attribute of the first entry fills, by its name in
// any case; none for other names.
QString AttributeField(const QString& name) {
  static const std::pair<const char*, const char*> kFields[] = {
      {"CountOfFamilyMember", "Edit18"},
      {"RelationTypeofResponsible", "Edit17"},
      {"ResponsibleFullName", "Edit19"},
      {"CoverageReferenceInternalOwnerId", "Edit21"},
      {"Covered", "Edit28"},
  };
  // An empty result means the attribute has no control, and the caller tests for that before it
  // inserts anything.
  for (const auto& [attribute, field] : kFields)
    if (name.compare(QLatin1String(attribute), Qt::CaseInsensitive) == 0) return QLatin1String(field);
  return {};
}

// Fields and text stay as a new answer has them, so a refusal carries nothing but its message.
InquiryAnswer Refused(const QString& message) {
  InquiryAnswer a;
  a.refusal = message;
  return a;
}

}  // namespace

std::optional<std::int32_t> ParseBirthYear(const QString& typed) {
  // Converted first, because the test below accepts only the digits 0 to 9.
  const QString digits = common::LatinDigits(typed.trimmed());
  if (digits.isEmpty()) return std::nullopt;
  // toInt alone would also take a sign; this test turns away "+1370" and "-5".
  for (QChar c : digits)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
  bool ok = false;
  const int year = digits.toInt(&ok);
  // Only digits are left by now, so a failure means the number does not fit an int, as with
  // "99999999999".
  if (!ok) return std::nullopt;
  return std::int32_t(year);
}

// ---- Identity.

FieldTexts IdentityFields(const PersonInfo& p) {
  return {{QStringLiteral("Edit3"), TextOf(p.FirstName)},
          {QStringLiteral("Edit4"), TextOf(p.LastName)},
          {QStringLiteral("Edit5"), TextOf(p.FatherName)},
          {QStringLiteral("Edit6"), FormatSdkDate(p.BirthDate)},
          {QStringLiteral("Edit7"), TextOf(p.NationalCode)},
          {QStringLiteral("Edit8"), TextOf(p.Nationality.Value)},
          {QStringLiteral("Edit9"), TextOf(p.Gender.Value)}};
}

InquiryAnswer AskIdentity(Client& client, const QString& nationalCode, const QString& birthYear) {
  const std::optional<std::int32_t> year = ParseBirthYear(birthYear);
  // A year that cannot be read is refused here, before any call is made to the service.
  if (!year) return Refused(kBadBirthYear);
  SdkText code{};
  WideToFixed100(nationalCode, code);
  // make_unique value-initialises the struct and keeps it off the stack; the other inquiries do
  // the same with their results.
  auto person = std::make_unique<PersonInfo>();
  const QString answer = client.GetPersonByBirth(code, *year, *person);
  if (!Succeeded(answer)) return Refused(answer);
  InquiryAnswer a;
  a.fields = IdentityFields(*person);
  return a;
}

QString VersionText(Client& client) {
  QString first, second;
  client.VersionInfo(first, second);
  // The client fills two texts, of which the caller gets the first.
  return first;
}

// ---- Active prescriptions.

QString ActivePrescriptionsText(const PrescriptionIdList& list) {
  // The heading and the loop use the same checked count, so the number shown agrees with the ids
  // listed below it. An empty list gives the "Count: 0" line alone.
  const int count = ReadableCount(list.Count, kIdListSlots);
  QString text = QStringLiteral("Count: ") + QString::number(count) + kLineBreak;
  for (int i = 0; i < count; ++i) text += TextOf(list.Items[i].ID) + kLineBreak;
  return text;
}

namespace {

// The common end of both prescription inquiries: the list is read only after the answer has passed
// as a success.
InquiryAnswer ListAnswer(const QString& answer, const PrescriptionIdList& list) {
  if (!Succeeded(answer)) return Refused(answer);
  InquiryAnswer a;
  a.text = ActivePrescriptionsText(list);
  return a;
}

}  // namespace

InquiryAnswer ActivePrescriptionsByNationalCode(Client& client, const QString& nationalCode) {
  SdkText code{};
  WideToFixed100(nationalCode, code);
  auto list = std::make_unique<PrescriptionIdList>();
  const QString answer = client.GetActivePrescriptionIDByNationalCode(code, *list);
  return ListAnswer(answer, *list);
}

InquiryAnswer ActivePrescriptionsByPersonIdentifier(Client& client, const QString& nationalCode) {
  DoIdentifier person{};
  // Here the national code is wrapped in an identifier of kind "National_Code", where the inquiry
  // above sends it as bare text. Both end in ListAnswer, so their results look alike.
  client.Make_DO_IDENTIFIER(QStringLiteral("National_Org_Civil_Reg"), QStringLiteral("National_Org_Civil_Reg"),
                            nationalCode, QStringLiteral("National_Code"), person);
  auto list = std::make_unique<PrescriptionIdList>();
  const QString answer = client.GetActivePrescriptionIDByPersonIdentifier(person, *list);
  return ListAnswer(answer, *list);
}

// ---- Drugs and equipment.

QString DrugText(const DrugInfo& d) {
  static const QString kFormat = QStringLiteral(
      "ConsumerPrice: %s\r\n DistributerPrice: %s\r\n\tDrugGenericName: %s\r\n EnFullTradeName: %s\r\n"
      "\tFaFullTradeName: %s\r\n GTIN: %s %s %s\r\n IRC: %s %s %s\r\n\tLicenseOwnerCompanyID: %s\r\n"
      " LicenseOwnerCompanyName: %s\r\nPharmacyPrice: %s\r\n ProducerCompanyID: %s\r\n\tProducerCompanyName: %s\r\n");
  // Sixteen values for sixteen placeholders, matched by position alone. GTIN and IRC take three
  // each: code, terminology and text. A value moved without its placeholder puts those between
  // under the wrong labels.
  return Fill(kFormat, {QuantityText(d.ConsumerPrice), QuantityText(d.DistributerPrice), TextOf(d.DrugGenericName),
                        TextOf(d.EnFullTradeName), TextOf(d.FaFullTradeName), TextOf(d.GTIN.Coded_string),
                        TextOf(d.GTIN.Terminology_id), TextOf(d.GTIN.Value), TextOf(d.IRC.Coded_string),
                        TextOf(d.IRC.Terminology_id), TextOf(d.IRC.Value), TextOf(d.LicenseOwnerCompanyID.ID),
                        TextOf(d.LicenseOwnerCompanyName), QuantityText(d.PharmacyPrice),
                        TextOf(d.ProducerCompanyID.ID), TextOf(d.ProducerCompanyName)});
}

QString EquipmentText(const EquipmentInfo& e) {
  static const QString kFormat = QStringLiteral(
      "FaFullTradeName: %s\r\nEnFullTradeName:%s\r\nGTIN.Coded_string: %s\r\nGTIN.Terminology_id: %s\r\n"
      " GTIN.Value: %s\r\nLicenseOwnerCompanyName: %s\r\n IRC.Coded_string: %s\r\nIRC.Terminology_id: %s\r\n"
      "IRC.Value: %s\r\n LicenseOwnerCompanyID.Assigner: %s\r\nIRC.LicenseOwnerCompanyID.ID: %s\r\n"
      "LicenseOwnerCompanyID.Issuer: %s\r\n LicenseOwnerCompanyID.Type_: %s\r\n ");
  // Thirteen values in the order of the format. The line labelled "IRC.LicenseOwnerCompanyID.ID"
  // shows the owner company's own id, which is not a part of the IRC.
  return Fill(kFormat, {TextOf(e.FaFullTradeName), TextOf(e.EnFullTradeName), TextOf(e.GTIN.Coded_string),
                        TextOf(e.GTIN.Terminology_id), TextOf(e.GTIN.Value), TextOf(e.LicenseOwnerCompanyName),
                        TextOf(e.IRC.Coded_string), TextOf(e.IRC.Terminology_id), TextOf(e.IRC.Value),
                        TextOf(e.LicenseOwnerCompanyID.Assigner), TextOf(e.LicenseOwnerCompanyID.ID),
                        TextOf(e.LicenseOwnerCompanyID.Issuer), TextOf(e.LicenseOwnerCompanyID.Type_)});
}

InquiryAnswer AskDrug(Client& client, const QString& irc) {
  SdkText code{};
  WideToFixed100(irc, code);
  auto drug = std::make_unique<DrugInfo>();
  const QString answer = client.GetDrugInfoByIRC(code, *drug);
  if (!Succeeded(answer)) return Refused(answer);
  InquiryAnswer a;
  // The drug goes back as text alone; unlike AskIdentity, no control is filled by name.
  a.text = DrugText(*drug);
  return a;
}

// Works as AskDrug does, but with the equipment call and its own struct, so an IRC has to be sent
// to the inquiry that suits its kind.
InquiryAnswer AskEquipment(Client& client, const QString& irc) {
  SdkText code{};
  WideToFixed100(irc, code);
  auto equipment = std::make_unique<EquipmentInfo>();
  const QString answer = client.GetEquipmentInfoByIRC(code, *equipment);
  if (!Succeeded(answer)) return Refused(answer);
  InquiryAnswer a;
  a.text = EquipmentText(*equipment);
  return a;
}

// ---- Eligibility.

InquiryAnswer EligibilityFrom(const CallupResult& result) {
  InquiryAnswer a;
  // Every entry counted here adds to the text, but only the first fills the panel's controls.
  const int entries = ReadableCount(result.Count, kCoverageSlots);
  for (int i = 0; i < entries; ++i) {
    const CoverageEntry& e = result.Entries[i];
    const bool first = i == 0;
    // Eleven lines for an entry, with the insured number on both the third and the sixth. Dates
    // appear here without leading zeros, while the controls below get theirs from FormatSdkDate.
    // The insurance box, marital status and gender are not in these lines.
    for (const QString& line :
         {TextOf(e.FirstName), TextOf(e.LastName), TextOf(e.InsuredNumber), PlainDate(e.BookletExpiryDate),
          PlainDate(e.BirthDate), TextOf(e.InsuredNumber), TextOf(e.Insurer.Value), TextOf(e.NationalCode),
          TextOf(e.Relation), TextOf(e.Note), TextOf(e.PostalCode)})
      a.text += line + kLineBreak;
    // With two covers, the second one is seen in the text alone; letting it in here would
    // overwrite the first one's controls.
    if (first) {
      FieldTexts& f = a.fields;
      f.insert(QStringLiteral("Edit10"), TextOf(e.FirstName));
      f.insert(QStringLiteral("Edit11"), TextOf(e.LastName));
      f.insert(QStringLiteral("Edit12"), TextOf(e.InsuredNumber));
      f.insert(QStringLiteral("Edit13"), FormatSdkDate(e.BookletExpiryDate));
      f.insert(QStringLiteral("Edit14"), FormatSdkDate(e.BirthDate));
      // The insurer's code goes to Edit216, its terminology to Edit215 and its text to Edit15;
      // HeaderFromEligibility relies on these places.
      PutCoded(f, "Edit216", "Edit215", "Edit15", e.Insurer);
      PutCoded(f, "Edit211", "Edit210", "Edit209", e.InsuranceBox);
      f.insert(QStringLiteral("Edit16"), TextOf(e.NationalCode));
      f.insert(QStringLiteral("Edit17"), TextOf(e.Relation));
      PutCoded(f, "Edit207", "Edit206", "Edit205", e.MaritalStatus);
      f.insert(QStringLiteral("Edit208"), TextOf(e.PostalCode));
      PutCoded(f, "Edit214", "Edit213", "Edit212", e.Gender);
      f.insert(QStringLiteral("Edit204"), TextOf(e.PanelText));
      f.insert(QStringLiteral("Memo1"), TextOf(e.Note));
    }
    const int attributes = ReadableCount(e.AttributeCount, kAttributeSlots);
    for (int k = 0; k < attributes; ++k) {
      const QString name = TextOf(e.Attributes[k].Name), value = TextOf(e.Attributes[k].Value);
      // Written before the name is looked up, so attributes without a control of their own still
      // show in the text.
      a.text += name + QLatin1Char(' ') + value + kLineBreak;
      if (!first) continue;
      // After the entry's own fields, so that the responsible's relation replaces Relation.
      if (const QString field = AttributeField(name); !field.isEmpty()) a.fields.insert(field, value);
    }
  }
  return a;
}

InquiryAnswer CallUpEligibility(Client& client, const QString& nationalCode) {
  // The typed number is tried in two ways: as a national code, and if that is refused, as a
  // foreigner's BAFIA id. The system identifier goes with both calls.
  DoIdentifier system{}, foreigner{};
  client.Make_DO_IDENTIFIER(QStringLiteral("MOHME_IT"), QStringLiteral("MOHME_IT"), kCallupSystemId,
                            QStringLiteral("System_ID"), system);
  client.Make_DO_IDENTIFIER(QStringLiteral("MOI_BAFIA"), QStringLiteral("MOI_BAFIA"), nationalCode,
                            QStringLiteral("BAFIA_ID"), foreigner);
  SdkText code{};
  WideToFixed100(nationalCode, code);
  auto result = std::make_unique<CallupResult>();
  const QString asNationalCode = client.CallupInsurance2(code, system, *result);
  // The second call is made only after a refusal, and its success is enough: the first refusal is
  // then not shown.
  if (!Succeeded(asNationalCode)) {
    const QString asForeigner = client.CallupInsurance1(foreigner, system, *result);
    // When both are refused the operator gets both messages, the national code's first, since
    // either may be the one that matters.
    if (!Succeeded(asForeigner)) return Refused(asNationalCode + kCrLf + asForeigner);
  }
  return EligibilityFrom(*result);
}

// ---- Copies between panels.

const QVector<std::pair<QString, QString>>& HeaderFromIdentity() {
  // Each pair is the header field, then the identity control that IdentityFields fills. The last
  // name in Edit4 goes to two header fields, Edit53 and Edit55; the nationality in Edit8 is not
  // copied.
  static const QVector<std::pair<QString, QString>> map = {
      {"Edit52", "Edit3"}, {"Edit53", "Edit4"}, {"Edit54", "Edit5"}, {"Edit55", "Edit4"},
      {"Edit57", "Edit9"}, {"Edit59", "Edit7"}, {"Edit56", "Edit6"}};
  return map;
}

const QVector<std::pair<QString, QString>>& HeaderFromEligibility() {
  // The sources are controls filled by EligibilityFrom, so they describe the first entry. A coded
  // value takes three pairs, as the insurer does: text Edit15 to Edit63, terminology Edit215 to
  // Edit46, code Edit216 to Edit67. Edit52, Edit53, Edit56, Edit57 and Edit59 are also targets of
  // HeaderFromIdentity, so whichever copy is made last decides them.
  static const QVector<std::pair<QString, QString>> map = {
      {"Edit52", "Edit10"},  {"Edit53", "Edit11"},  {"Edit61", "Edit12"},  {"Edit62", "Edit13"},
      {"Edit56", "Edit14"},  {"Edit63", "Edit15"},  {"Edit46", "Edit215"}, {"Edit67", "Edit216"},
      {"Edit64", "Edit209"}, {"Edit186", "Edit210"}, {"Edit68", "Edit211"}, {"Edit71", "Edit205"},
      {"Edit194", "Edit206"}, {"Edit72", "Edit207"}, {"Edit57", "Edit212"}, {"Edit65", "Edit214"},
      {"Edit59", "Edit16"},  {"Edit217", "Edit208"}};
  return map;
}

// A birth date of "1370/05/12" gives "1370" for Edit2. A date without a slash is passed on whole,
// and an empty one gives an empty year, which ParseBirthYear refuses.
FieldTexts InquiriesFromMessage(const QString& nationalCode, const QString& birthDate) {
  // The identity inquiry asks for the birth year: the year of the "yyyy/mm/dd" date.
  return {{QStringLiteral("Edit1"), nationalCode},
          {QStringLiteral("Edit20"), nationalCode},
          {QStringLiteral("Edit2"), birthDate.section(QLatin1Char('/'), 0, 0).trimmed()}};
}

}  // namespace eprescription::healthrecord
