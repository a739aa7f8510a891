/*
 * Builds the JSON text of a dispensed prescription for the exchange and recognises an accepting
 * answer. Refusals and Payload read numbers through the same Number function: what Refusals
 * reports as missing, Payload would write as 0, so Refusals has to be asked first; Payload does
 * not call it. MessageText then wraps the payload with the sender's ids. The ordered JSON type
 * keeps keys as they were added, so the order of assignments is the order in the message.
 */
#include "eprescription/healthrecord/core/exchange_message.h"

#include <QRegularExpression>
#include <utility>

namespace eprescription::healthrecord::exchange {

using Json = nlohmann::ordered_json;

namespace {

// The JSON library holds its strings as UTF-8, which toStdString delivers.
std::string U8(const QString& s) { return s.toStdString(); }

// A column's text as a JSON number: whole numbers as integers, others as decimals;
// nullopt when the text is empty or not a number.
std::optional<Json> Number(const QString& text) {
  // Only ASCII digits count. "12", "-3", "2.50" and ".5" are numbers; "+5", "5." and "1,000" are
  // not.
  static const QRegularExpression whole(QStringLiteral("^-?[0-9]+$"));
  static const QRegularExpression decimal(QStringLiteral("^-?[0-9]*\\.([0-9]+)$"));
  const QString t = text.trimmed();
  if (whole.match(t).hasMatch()) {
    bool ok = false;
    const qint64 v = t.toLongLong(&ok);
    if (ok) return Json(v);
    // A whole number too large for 64 bits counts as no number rather than being rounded to a
    // double.
    return std::nullopt;
  }
  const auto m = decimal.match(t);
  if (m.hasMatch()) {
    // "2.00" is the count 2; "2.50" stays a decimal.
    if (m.captured(1).count(QLatin1Char('0')) == m.captured(1).size()) {
      // Reached when the fraction is all zeros: "2.00" has two zeros in two digits and yields the
      // integer 2, while "2.50" has one in two and falls through to 2.5.
      const QString wholePart = t.left(t.indexOf(QLatin1Char('.')));
      bool ok = false;
      const qint64 v = wholePart.toLongLong(&ok);
      // ".00" has nothing before the point, so the conversion fails and the value is 0.
      return Json(ok ? v : 0);
    }
    return Json(t.toDouble());
  }
  return std::nullopt;
}

// Hides the difference between a missing number and a real 0; only Refusals still tells them
// apart.
Json NumberOrZero(const QString& text) { return Number(text).value_or(Json(0)); }

// A brace list whose elements are all pairs starting with a string becomes a JSON object, not an
// array. The helpers below depend on the same rule.
Json Amount(const Json& value) { return Json{{"content", value}, {"currencyCode", 0}}; }
Json Date(const QString& stored) {
  return Json{{"dateContent", U8(MessageDate(stored))}, {"dateCalendarType", 0}};
}
Json Coded(const QString& content, const QString& agency) {
  return Json{{"content", U8(content)}, {"schemaAgency", U8(agency)}};
}
Json Frequency() { return Json{{"content", "سه بار در روز"}, {"languageCode", 0}}; }

struct InsurerRow {
  const char* name;
  int code;
};
// Names are compared with the stored sale type character by character, so their spelling, odd
// forms included, must stay as the sale types are stored. Row order does not affect the code
// found, only the list ReportedSaleTypes returns.
const InsurerRow kInsurers[] = {
    {"تامين اجتماعي-بيماران عادي", 1},
    {"تامين اجتماعي-مامايي", 1},
    {"تامين اجتماعي-بيماران خاص", 1},
    {"تامين اجتمايي-بيمارن خاص پيوندكليه", 1},
    {"MS تامين اجتماعي-بيماران خاص مبتلا به", 1},
    {"تامين اجتماعي-بيماران خاص مبتلا به سرطان", 1},
    {"خدمات درماني -كاركنان دولت", 2},
    {"خدمات درماني-خويش فرما", 2},
    {"خدمات درماني-سايراقشار", 2},
    {"خدمات درماني-بيمه روستايي", 2},
    {"خدمات درماني-كاركنان دولت-بيمارن خاص", 2},
    {"خدمات درماني-خويش فرما-بيماران خاص", 2},
    {"خدمات درماني-سايراقشار-بيماران خاص", 2},
    {"خدمات درماني-روستايي-بيماران خاص", 2},
    {"نيروهاي مسلح", 3},
    {"نيروهاي مسلح جانباز", 3},
    {"كميته امداد عادي", 4},
};

struct SpecialityRow {
  const char* text;
  int code;
};
// Matched as whole texts, so entries that end in the middle of a phrase fit only a speciality
// stored in just that form.
const SpecialityRow kSpecialities[] = {
    {"عمومي", 151212},
    {"جراحي مغز و اعصاب", 171176},
    {"بيماريهاي نوزادان", 171373},
    {"بيماريهاي زنان و زايمان", 171300},
    {"جراحي عمومي", 171250},
    {"بيماريهاي مغز و اعصاب", 171176},
    {"روانپزشكي", 171277},
    {"بيماريهاي كودكان", 171373},
    {"جراحي استخوان ومفاصل", 171108},
    {"بيماريهاي گوش حلق و بيني", 171378},
    {"بيماريهاي چشم", 171260},
    {"بيماريهاي پوست", 171165},
    {"جراحي كليه مجاري ادراري و", 171255},
    {"بيماريهاي قلب و عروق", 171174},
    {"جراحي قلب و عروق", 201254},
    {"دندانپزشك", 151275},
    {"اورولوژي (جراحي كليه و مج", 171255},
    {"بيماريهاي عفوني وگرمسيري", 171174},
    {"ماما", 111381},
    {"بيماريهاي داخلي", 171166},
};
// Equals the code of the table's last row, so in the message an unlisted or empty speciality looks
// the same as that one.
constexpr int kOtherSpeciality = 171166;

}  // namespace

const QStringList& ReportedSaleTypes() {
  static const QStringList list = [] {
    QStringList l;
    for (const auto& r : kInsurers) l << QString::fromUtf8(r.name);
    return l;
  }();
  return list;
}

// Matches by beginning, so a sale type with more text after a listed name still finds its code.
// Where several names fit, the longest wins: "نيروهاي مسلح جانباز" begins with a name of 12
// characters and one of 19, and the second decides. An empty or unlisted type gives nullopt.
std::optional<int> InsurerCode(const QString& saleType) {
  std::optional<int> code;
  qsizetype longest = -1;
  for (const auto& r : kInsurers) {
    const QString name = QString::fromUtf8(r.name);
    if (saleType.startsWith(name) && name.size() > longest) {
      longest = name.size();
      code = r.code;
    }
  }
  return code;
}

int SpecialityCode(const QString& speciality) {
  for (const auto& r : kSpecialities)
    if (speciality == QString::fromUtf8(r.text)) return r.code;
  return kOtherSpeciality;
}

QString MessageDate(const QString& stored) {
  // Picks the parts by position and puts its own dashes between them: "1398/09/01" becomes
  // "1398-09-01". The calendar is not converted, and text after the tenth character is dropped.
  return stored.left(4) + QLatin1Char('-') + stored.mid(5, 2) + QLatin1Char('-') + stored.mid(8, 2);
}

// Seventeen digits down to the millisecond: 3:04:05.006 on 2 January 2020 gives
// "20200102030405006". Two calls within one millisecond give the same id.
QString PlainId(const QDateTime& t) { return t.toString(QStringLiteral("yyyyMMddHHmmsszzz")); }

// Gathers every reason instead of stopping at the first, so the operator sees them together; an
// empty list means nothing was found missing.
QStringList Refusals(const ExchangePrescription& p) {
  QStringList r;
  // MessageDate reads up to the tenth character, so a shorter text would give a date with parts
  // missing. Only the length is tested.
  if (p.date.size() < 10) r << QStringLiteral("تاريخ نسخه کامل نيست");
  if (p.bookletValidity.size() < 10) r << QStringLiteral("تاريخ اعتبار دفترچه کامل نيست");
  if (!Number(p.pageNumber)) r << QStringLiteral("شماره صفحه دفترچه ثبت نشده است");
  if (!Number(p.total)) r << QStringLiteral("جمع نسخه ثبت نشده است");
  if (!Number(p.technicalFee)) r << QStringLiteral("حق فني ثبت نشده است");
  if (!Number(p.patientShare)) r << QStringLiteral("سهم بيمار ثبت نشده است");
  if (!InsurerCode(p.saleType)) r << QStringLiteral("نوع فروش در فهرست بيمه هاي تبادل اطلاعات نيست");
  for (const ExchangeLine& l : p.lines) {
    // Collected per line, so a line with several gaps gives one entry naming them all.
    QStringList missing;
    if (!Number(l.count)) missing << QStringLiteral("تعداد");
    if (!Number(l.total)) missing << QStringLiteral("مبلغ");
    if (!Number(l.insurerShare)) missing << QStringLiteral("سهم سازمان");
    if (!Number(l.patientShare)) missing << QStringLiteral("سهم بيمار");
    if (!missing.isEmpty())
      r << QStringLiteral("رديف %1: %2 ثبت نشده است").arg(l.lineNumber).arg(missing.join(QStringLiteral("، ")));
  }
  return r;
}

// Does not fail on missing values: an unreadable number and an unknown insurer both become 0.
// Inner objects are completed first and then moved into their parent, so each must be finished
// before its move and not used after it.
Json Payload(const ExchangePrescription& p, const ExchangeSettings& s, const SiteIdentifiers& site) {
  Json medications = Json::array();
  for (const ExchangeLine& l : p.lines) {
    // A fresh Json is null and turns into an object at the first assignment by key.
    Json costs;
    costs["totalCost"] = Amount(NumberOrZero(l.total));
    costs["insuranceContribution"] = Amount(NumberOrZero(l.insurerShare));
    costs["patientContribution"] = Amount(NumberOrZero(l.patientShare));
    costs["differenceOfInsuranceCoverAndPrice"] = Amount(0);
    costs["supplementaryContribution"] = Amount(0);
    // The same stored share as patientContribution, as both difference and supplement are fixed at
    // 0.
    costs["payableByPatient"] = Amount(NumberOrZero(l.patientShare));
    Json accepted;
    accepted["genericCode"] = Coded(l.genericCode, QStringLiteral("Generic Code"));
    accepted["frequencyUsage"] = Frequency();
    accepted["medicationCount"] = Json{{"content", NumberOrZero(l.count)}, {"unitCode", 0}};
    Json checkedOut;
    checkedOut["nationalDrugCode"] = Coded(l.genericCode, site.drugAgency);
    checkedOut["frequencyUsage"] = Frequency();
    checkedOut["deliveredMedicationCount"] = Json{{"content", NumberOrZero(l.count)}, {"unitCode", 0}};
    // The prescription's one stored date also serves as admission date and prescription date
    // further down.
    checkedOut["medicationDeliverDate"] = Date(p.date);
    checkedOut["costs"] = std::move(costs);
    Json item;
    item["acceptedMedicationItemInfo"] = std::move(accepted);
    item["checkedOutMedicationItemInfo"] = std::move(checkedOut);
    item["useSubstitutionMedication"] = false;
    medications.push_back(std::move(item));
  }

  Json payload;
  payload["originVo"] = Json{{"providerName", U8(site.providerName)},
                             {"providerSoftwareVersion", "Sample : 5.2.1"},
                             {"providerSoftwareUser", "Sample : x-Computer"}};
  Json doctor;
  doctor["medicalCouncilCode"] = Coded(p.councilNumber, site.councilAgency);
  doctor["speciality"] = SpecialityCode(p.speciality);
  Json center;
  // Writes the key with a JSON null instead of leaving it out.
  center["healthCenterId"] = nullptr;
  center["organizationType"] = 4;
  center["attendingDoctorInfo"] = std::move(doctor);
  Json admission;
  admission["admissionDate"] = Date(p.date);
  admission["admissionType"] = 1;
  admission["healthCenterInfo"] = std::move(center);
  payload["admissionInfo"] = std::move(admission);
  Json insurance;
  insurance["insuranceNumber"] = Coded(p.insuredNumber, QString());
  insurance["insuranceBookletExpirationDate"] = Date(p.bookletValidity);
  insurance["insuranceBookletPageNumber"] = NumberOrZero(p.pageNumber);
  insurance["insuranceOrganizationCode"] = InsurerCode(p.saleType).value_or(0);
  insurance["haveSupplementaryInsurance"] = false;
  payload["insuranceInfo"] = std::move(insurance);
  Json cost;
  cost["totalCost"] = Amount(NumberOrZero(p.total));
  cost["technicalCost"] = Amount(NumberOrZero(p.technicalFee));
  cost["discount"] = Amount(0);
  cost["otherExpense"] = Json{{"titleOfMedicalExpenses", Json{{"content", "بسته بندي"}, {"languageCode", 0}}},
                              {"costOfMedicalExpenses", Amount(0)}};
  cost["tax"] = Amount(0);
  cost["payableByPatient"] = Amount(NumberOrZero(p.patientShare));
  cost["automation"] = Amount(0);
  cost["subsidy"] = Amount(0);
  cost["internetConfirmation"] = Amount(0);
  payload["prescriptionCostInfo"] = std::move(cost);
  payload["medicationsInfo"] = std::move(medications);
  // Explicit empty arrays, because a default Json would be written as null rather than []. The
  // empty objects of patientInfo are spelled out for the same reason.
  payload["combinationalMedicationsInfo"] = Json::array();
  payload["medicalEquipmentsInfo"] = Json::array();
  payload["patientInfo"] =
      Json{{"fullName", Json::object()}, {"patientId", Json::object()}, {"attendantId", Json::object()}};
  Json pharmacy;
  pharmacy["pharmacyCode"] = Coded(s.pharmacyCode, site.drugAgency);
  pharmacy["technicalDirectorInfo"] = Json{{"tMedicalCouncilCode", Coded(s.directorCode, site.councilAgency)},
                                           {"hasDeputy", false},
                                           {"deputy", nullptr}};
  pharmacy["pharmacistFounderInfo"] = Coded(s.founderCode, site.nationalAgency);
  pharmacy["dispenserInfo"] = Coded(s.dispenserCode, site.nationalAgency);
  payload["pharmacyInfo"] = std::move(pharmacy);
  payload["prescriptionDate"] = Date(p.date);
  payload["therapyDuration"] = 0;
  return payload;
}

// The payload goes in as a nested object, not as quoted text, while version and timeout are
// strings even where they look like numbers.
std::string MessageText(const Json& payload, const Envelope& e) {
  Json message;
  message["payload"] = payload;
  message["payloadClass"] = "hix.microserver.prescription.message.DispensedPrescriptionRequest";
  message["type"] = "ORDINARY";
  message["senderId"] = U8(e.senderId);
  message["plainId"] = U8(e.plainId);
  message["encryptedId"] = U8(e.encryptedId);
  message["receiverId"] = "14554455";
  message["service"] = "prescription";
  message["action"] = "savePrescription";
  message["version"] = "1.0.0";
  message["timeout"] = "30";
  // Compact, on one line, with Persian text left as UTF-8 instead of escapes. Bytes that are not
  // valid UTF-8 are replaced; the default handler would throw.
  return message.dump(-1, ' ', false, Json::error_handler_t::replace);
}

bool IsAccepted(const QString& answer) {
  // A text search, not a parse: upper case makes the letters' case irrelevant, and the pair may
  // stand at any depth, as in {"type":"ordinary"}. An empty answer or one without the pair counts
  // as not accepted.
  return answer.trimmed().toUpper().contains(QLatin1String("\"TYPE\":\"ORDINARY\""));
}

}  // namespace eprescription::healthrecord::exchange
