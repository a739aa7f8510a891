/*
 * Turns the answers of service calls into lines of text for a log. Each function walks one answer
 * type and returns a fresh list, with Entry writing the numbered field lines and Short the drug
 * fields that detail lines and the drug list have in common. The functions keep no state and call
 * no service, so the caller joins an answer's lines with those of LogStatus.
 */
#include "eprescription/social_security/core/service_log.h"

namespace eprescription::social_security {

namespace {

// Closes each numbered entry; an accepted patient answer has no entries and so no rule.
const QString kRule = QStringLiteral("---------------------------------");

// Holds a reference to the caller's list, so it must not outlive that list.
struct Entry {
  QStringList& lines;
  int n;
  void add(const QString& label, const QString& value) {
    // The number goes in first, then label and value in a single arg call. Chained calls would
    // replace a "%3" inside a label or a "%1" inside a value. Number 0, label "DrugCode:" and
    // value "10001" give "0 : DrugCode:10001".
    lines << QStringLiteral("%1 : %2%3").arg(n).arg(label, value);
  }
};

// The table holds pointers to the fields, so nothing is copied and d need only live through the
// call. The order of the table is the order of the log.
void Short(Entry& e, const TDrugInfoShort& d, const QString& suffix) {
  const std::pair<const char*, const QString*> fields[] = {
      {"DrugCode", &d.DrugCode},         {"DrugName", &d.DrugName},
      {"DrugForm", &d.DrugForm},         {"RequestedCount", &d.RequestedCount},
      {"MaxDrugPrice", &d.MaxDrugPrice}, {"PhaDrugPrice", &d.PhaDrugPrice},
      {"InsuranceStatus", &d.InsuranceStatus}, {"IsInDoctorSpecialty", &d.IsInDoctorSpecialty},
      {"RequiresBarcodeInquiry", &d.RequiresBarcodeInquiry}, {"NeededToHaveFile", &d.NeededToHaveFile},
      {"HospitalDrug", &d.HospitalDrug}, {"MaxAge", &d.MaxAge},
      {"MaxCount", &d.MaxCount}};
  // The suffix stands between name and colon: a detail line gives "DrugCode.DrugInfo:", the drug
  // list with its empty suffix "DrugCode:". That is why these labels carry no colon in the table,
  // unlike those of the other functions.
  for (const auto& [label, value] : fields) e.add(QLatin1String(label) + suffix + QLatin1Char(':'), *value);
}

}  // namespace

QStringList LogHeads(const TGetHeadPrescsOut& out) {
  QStringList lines;
  for (int i = 0; i < out.Heads.readable(); ++i) {
    const TPrescHead& h = out.Heads[i];
    Entry e{lines, i};
    const std::pair<const char*, const QString*> fields[] = {
        {"HeadEprscId:", &h.HeadEprscId},         {"prescDate:", &h.prescDate},
        {"docId:", &h.docId},                     {"docSpec:", &h.docSpec},
        {"doctorFirstName:", &h.doctorFirstName}, {"doctorLastName:", &h.doctorLastName},
        {"doctorFullName:", &h.doctorFullName},   {"patientFirstName:", &h.patientFirstName},
        {"patientLastName:", &h.patientLastName}, {"custName:", &h.custName},
        {"IsSpecialPatient:", &h.IsSpecialPatient}, {"comments:", &h.comments},
        {"RegStatus:", &h.RegStatus}};
    for (const auto& [label, value] : fields) e.add(QLatin1String(label), *value);
    lines << kRule;
  }
  return lines;
}

// An entry takes twenty lines: six written here, thirteen by Short, and the rule.
QStringList LogDetails(const TGetDetailsOfPrescOut& out) {
  QStringList lines;
  const QString suffix = QStringLiteral(".DrugInfo");
  for (int i = 0; i < out.Items.readable(); ++i) {
    const TPrescDetail& d = out.Items[i];
    Entry e{lines, i};
    e.add(QStringLiteral("HeadId:"), d.HeadId);
    // Writes the part of DrugInfo shared with the drug list; the two fields the short type lacks
    // follow by hand with the same suffix.
    Short(e, d.DrugInfo, suffix);
    e.add(QStringLiteral("OtpNeeded.DrugInfo:"), d.DrugInfo.OtpNeeded);
    e.add(QStringLiteral("GovsubsidyPrice.DrugInfo:"), d.DrugInfo.GovsubsidyPrice);
    e.add(QStringLiteral("TotalNumber:"), d.TotalNumber);
    e.add(QStringLiteral("AvailableCount:"), d.AvailableCount);
    e.add(QStringLiteral("DrugInstruction:"), d.DrugInstruction);
    lines << kRule;
  }
  return lines;
}

template <class CodeList>
QStringList LogCodes(const CodeList& out) {
  QStringList lines;
  for (int i = 0; i < out.Items.readable(); ++i) {
    Entry e{lines, i};
    e.add(QStringLiteral("Code:"), out.Items[i].Code);
    e.add(QStringLiteral("Desc:"), out.Items[i].Desc);
    lines << kRule;
  }
  return lines;
}
// The template's body is in this source file, so each answer type used elsewhere must be
// instantiated here; a further one without its line fails at link time.
template QStringList LogCodes(const TGetDrugInstructionOut&);
template QStringList LogCodes(const TGetDrugAmountOut&);

QStringList LogDrugList(const TGetDrugListOut& out) {
  QStringList lines;
  for (int i = 0; i < out.Items.readable(); ++i) {
    Entry e{lines, i};
    Short(e, out.Items[i], QString());
    lines << kRule;
  }
  return lines;
}

// The caller gives the number, since the item comes without its list.
QStringList LogPostItem(const TPostPrescItem& item, int n) {
  QStringList lines;
  Entry e{lines, n};
  const std::pair<const char*, const QString*> fields[] = {
      {"DrugCode:", &item.DrugCode},         {"UnitPhaItemPrice:", &item.UnitPhaItemPrice},
      {"UnitItemPrice:", &item.UnitItemPrice}, {"RequestedCount:", &item.RequestedCount},
      {"Franshiz:", &item.Franshiz},         {"ItemIsnotePatient:", &item.ItemIsnotePatient},
      {"ItemsubsidyPrice:", &item.ItemsubsidyPrice}, {"Withoutfranshiz:", &item.Withoutfranshiz},
      {"SumIsnotePatient:", &item.SumIsnotePatient}};
  for (const auto& [label, value] : fields) e.add(QLatin1String(label), *value);
  lines << kRule;
  return lines;
}

QStringList LogPatientInfo(const TPatientInfoOut& out, const CallStatus& s) {
  QStringList lines;
  // The call's status decides, not the answer's own status field, which is not logged. Accepted
  // fields are written without number or rule.
  if (s.ok()) {
    const TPatientIdentity& p = out.Patient;
    const std::pair<const char*, const QString*> fields[] = {
        {"statusDesc:", &out.statusDesc},     {"firstName:", &p.firstName},
        {"lastName:", &p.lastName},           {"birthDate:", &p.birthDate},
        {"trackingCode:", &p.trackingCode},   {"hasHealthDeserve:", &p.hasHealthDeserve}};
    for (const auto& [label, value] : fields) lines << QLatin1String(label) + *value;
    return lines;
  }
  // A refusal without problems gives an empty list; its reason then shows in the error line of
  // LogStatus.
  for (int i = 0; i < out.Problems.readable(); ++i) {
    const TPatientProblem& pr = out.Problems[i];
    Entry e{lines, i};
    const std::pair<const char*, const QString*> fields[] = {{"Code:", &pr.Code},
                                                             {"problemType:", &pr.problemType},
                                                             {"section:", &pr.section},
                                                             {"description:", &pr.description},
                                                             {"technicalInfo:", &pr.technicalInfo}};
    for (const auto& [label, value] : fields) e.add(QLatin1String(label), *value);
    lines << kRule;
  }
  return lines;
}

QStringList LogStatus(const CallStatus& s) {
  return {QStringLiteral("Status:%1").arg(s.status), QStringLiteral("Warning:") + s.warning,
          QStringLiteral("Error:") + s.error};
}

}  // namespace eprescription::social_security
