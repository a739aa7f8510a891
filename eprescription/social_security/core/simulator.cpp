/*
 * Plays the social-security prescription service inside the program, answering from fixed
 * demonstration data and from what earlier calls left in the object. A caller first fetches a
 * token; the other service calls pass through refused(), which counts them and checks planned
 * refusals and the token before any work. Posted prescriptions, held barcodes and posts awaiting
 * confirmation stay in members, so later calls can confirm, release or withdraw them. With a
 * shared connection, numbers come from a database counter and withdrawals also consult the site's
 * journal; without one, everything lives in memory.
 */
#include "eprescription/social_security/core/simulator.h"

#include <QLoggingCategory>
#include <QThread>
#include <atomic>

#include "db/counters.h"
#include "db/db_error.h"
#include "db/query.h"
#include "db/schema.h"
#include "eprescription/social_security/core/eprescription_schema.h"
#include "eprescription/social_security/core/journaled.h"
#include "eprescription/social_security/core/registration.h"
#include "eprescription/social_security/core/rules.h"

Q_LOGGING_CATEGORY(lcSocialSecuritySimulator, "pharmacy.eprescription.simulator")

namespace eprescription::social_security {

namespace {

// Answered both when no token was issued yet and when the caller's token is not the latest one.
const QString kBadToken = QStringLiteral("توکن معتبر نيست؛ توکن تازه بگيريد.");

// One demonstration drug, its values kept as the text the service would answer. Apart from the
// instruction they are read as Latin-1, so they must stay plain ASCII; the instruction is read as
// UTF-8.
struct DemoLine {
  const char* code;
  const char* name;
  const char* form;
  const char* count;
  const char* maxPrice;
  const char* phaPrice;
  const char* covered;
  const char* barcode;
  const char* caseFile;
  const char* otp;
  const char* subsidy;
  const char* instruction;
};

// The drugs of each demonstration patient, by head id.
const QHash<QString, std::vector<DemoLine>>& DemoLines() {
  // The keys must equal the headId values in DemoPatients, or a listed prescription would have no
  // details. Code 10001 stands under both heads on purpose of the data's use in GetDrugList, which
  // lists it once.
  static const QHash<QString, std::vector<DemoLine>> lines = {
      {QStringLiteral("SIM-1001"),
       {{"10001", "Acetaminophen", "TAB", "2", "125000", "130000", "1", "0", "0", "0", "0", "هر 8 ساعت يک عدد"},
        {"10038", "Amoxicillin", "CAP", "1", "98000.5", "98000", "1", "1", "0", "0", "0", "هر 8 ساعت يک عدد"},
        {"10075", "Ascorbic acid", "TAB", "3", "40000", "42000", "0", "0", "0", "0", "0", "روزي يک عدد"},
        {"10112", "Atorvastatin", "TAB", "1", "210000", "220000", "1", "0", "1", "1", "15000", "شبي يک عدد"}}},
      {QStringLiteral("SIM-2002"),
       {{"10149", "Azithromycin", "TAB", "1", "160000", "165000", "1", "0", "0", "0", "0", "روزي يک عدد"},
        {"10001", "Acetaminophen", "TAB", "1", "125000", "130000", "1", "0", "0", "0", "0", "در صورت درد"}}},
  };
  return lines;
}

QString Money(qint64 v) { return QString::number(v); }

}  // namespace

// The order matters: the expiring tracking code works for the patient at index 0.
const std::vector<DemoPatient>& DemoPatients() {
  static const std::vector<DemoPatient> patients = {
      {QStringLiteral("0012345679"), QStringLiteral("TR1001"), QStringLiteral("SIM-1001"), QStringLiteral("مريم"),
       QStringLiteral("احمدي")},
      {QStringLiteral("0098765434"), QStringLiteral("TR2002"), QStringLiteral("SIM-2002"), QStringLiteral("علي"),
       QStringLiteral("رضايي")},
  };
  return patients;
}

// Kept out of DemoPatients, so the searches through that list do not find this patient. The head
// id is empty because there is no prescription to fetch.
const DemoPatient& PatientWithoutEntitlement() {
  static const DemoPatient patient{QStringLiteral("0055443321"), QStringLiteral("TR3003"), QString(),
                                   QStringLiteral("رضا"), QStringLiteral("نوري")};
  return patient;
}

namespace {
bool WithoutEntitlement(const QString& nationalCode) {
  return nationalCode == PatientWithoutEntitlement().nationalCode;
}
}  // namespace

// The pointer is stored as given and may be null. When set, the connection must stay usable as
// long as calls are made here, since numbers and the journal are read through it.
Simulator::Simulator(std::chrono::milliseconds clientTimeout, db::Connection* shared)
    : clientTimeout_(clientTimeout), shared_(shared) {}

// Gives the next number for request ids, temporary codes, barcode ids and paper heads, which share
// one sequence. Empty means that the database gave none; the callers then refuse with kNoNumber.
std::optional<qint64> Simulator::nextNumber() {
  if (!shared_) {
    // Static, so several simulators in one process do not give out the same number. It begins with
    // 1 and starts over with the program.
    static std::atomic<qint64> number{0};
    return ++number;
  }
  try {
    return db::NextDocumentNumber(*shared_, QString::fromLatin1(kSimulatorCounter));
  } catch (const db::DbError& e) {
    // A database error ends here as a warning and an empty result, so the call is answered with a
    // refusal and no exception reaches its caller.
    qCWarning(lcSocialSecuritySimulator).noquote() << "simulator number not taken:" << e.message();
    return std::nullopt;
  }
}

namespace {
const QString kNoNumber = QStringLiteral("شماره اي از بانک اطلاعاتي گرفته نشد؛ درخواست پذيرفته نشد.");
}  // namespace

// The refusal waits for the next call of that operation, which uses it up; calls of other
// operations leave it alone.
void Simulator::refuseNext(Operation op, const QString& error, const QString& warning) {
  refusals_.insert(int(op), {error, warning});
}

// Used up by the next post that passes refused() and gets a number. An empty text plans nothing.
void Simulator::warnNextPost(const QString& warning) { warnNext_ = warning; }

// Returns true when the call must stop, with the reason in st; on false st already holds the
// accepted status 1, which callers return at the end. A planned refusal is looked at before the
// token, so it takes effect even when no token was fetched.
bool Simulator::refused(Operation op, const QString& token, CallStatus& st) {
  ++calls_[int(op)];
  if (auto it = refusals_.find(int(op)); it != refusals_.end()) {
    // The texts are copied into st before the entry is erased, as the iterator is invalid
    // afterwards.
    st = {0, it->error, it->warning};
    refusals_.erase(it);
    return true;
  }
  // The test for an empty issued token is needed: before the first TokenFetch an empty token from
  // the caller would otherwise compare equal and be accepted.
  if (issuedToken_.isEmpty() || token != issuedToken_) {
    st = {0, kBadToken, QString()};
    return true;
  }
  // Stays in force for each later call until TokenFetch issues a new token. An outdated token is
  // caught above, so it gets kBadToken even now.
  if (tokenExpired_) {
    st = {0, kTokenExpired, QString()};
    return true;
  }
  st = {1, QString(), QString()};
  return false;
}

// Returns the error text, empty on success, instead of a CallStatus. It counts its call and takes
// its planned refusal itself, because refused() would demand the token that is being fetched here.
QString Simulator::TokenFetch(const TTokenIN& in, const CallSwitches& sw, TTokenOut& out) {
  ++calls_[int(Operation::kToken)];
  if (sw.showInput) qCInfo(lcSocialSecuritySimulator) << "TokenFetch input: user" << in.username;
  if (auto it = refusals_.find(int(Operation::kToken)); it != refusals_.end()) {
    const QString error = it->error;
    refusals_.erase(it);
    // A planned refusal leaves text in out.Token, so a filled token is no sign of success; the
    // returned error is. Wrong credentials clear it instead. In both cases a token issued earlier
    // stays valid.
    out.Token = QStringLiteral("REFUSED");
    return error;
  }
  if (in.username != kDemoUsername || in.Password != kDemoPassword || in.SoftwareClientID != kDemoClientId ||
      in.SoftwareClientSecret != kDemoClientSecret) {
    out.Token.clear();
    return QStringLiteral("نام کاربري، رمز يا شناسه نرم افزار پذيرفته نشد.");
  }
  // The serial number makes each token text differ from the last one, so the earlier token stops
  // matching at once. An expiry ends with it.
  issuedToken_ = QStringLiteral("SIMULATED-%1").arg(++serial_);
  tokenExpired_ = false;
  out.Token = issuedToken_;
  if (sw.showOutput) qCInfo(lcSocialSecuritySimulator) << "TokenFetch output: token issued";
  return {};
}

// Answers with the patient's head from DemoPatients. Heads are appended and the list is tested for
// emptiness afterwards, so out must come in empty for the not-found answer to be right.
CallStatus Simulator::GetHeadPrescs(const QString& nationalCode, const QString& token, const CallSwitches& sw,
                                    TGetHeadPrescsOut& out) {
  CallStatus st;
  if (sw.showInput) qCInfo(lcSocialSecuritySimulator) << "GetHeadPrescs input:" << nationalCode;
  if (refused(Operation::kHeads, token, st)) return st;
  // Tested before the search, so this patient gets the entitlement error and not the one for an
  // unknown prescription.
  if (WithoutEntitlement(nationalCode)) return {0, kNoEntitlement, QString()};
  for (const DemoPatient& p : DemoPatients()) {
    if (p.nationalCode != nationalCode) continue;
    TPrescHead h;
    h.HeadEprscId = p.headId;
    h.prescDate = QStringLiteral("14030510");
    h.docId = QStringLiteral("000012345*");
    h.docSpec = QStringLiteral("عمومي");
    h.doctorFirstName = QStringLiteral("سارا");
    h.doctorLastName = QStringLiteral("کريمي");
    h.doctorFullName = QStringLiteral("سارا کريمي");
    h.patientFirstName = p.firstName;
    h.patientLastName = p.lastName;
    h.custName = QStringLiteral("درمانگاه نمونه");
    h.IsSpecialPatient = QStringLiteral("0");
    h.comments = QStringLiteral("نسخه نمونه شبيه ساز");
    h.RegStatus = QStringLiteral("1");
    out.Heads.append(h);
  }
  if (out.Heads.Count == 0) return {0, QStringLiteral("براي اين کد ملي نسخه اي يافت نشد."), QString()};
  if (sw.showOutput) qCInfo(lcSocialSecuritySimulator) << "GetHeadPrescs output:" << out.Heads.Count << "heads";
  return st;
}

// Finds heads through GetHeadPrescs and keeps those whose patient also has the tracking code, so
// both calls give the same head fields.
CallStatus Simulator::GetHeadPrescsAddTrackingCode(const QString& nationalCode, const QString& trackingCode,
                                                   const QString& token, const CallSwitches& sw,
                                                   TGetHeadPrescsOut& out) {
  CallStatus st;
  if (sw.showInput) qCInfo(lcSocialSecuritySimulator) << "GetHeadPrescsAddTrackingCode input:" << nationalCode << trackingCode;
  if (refused(Operation::kHeadsByTracking, token, st)) return st;
  // The sleep holds up the calling thread for the whole time-out. As refused() ran before, a slow
  // call is counted and needs a valid token.
  if (trackingCode == kSlowTrackingCode) {
    // The answer would come later than the client waits: it gives up at its time-out.
    QThread::msleep(static_cast<unsigned long>(clientTimeout_.count()));
    return {0, kTimedOut, QString()};
  }
  if (WithoutEntitlement(nationalCode)) return {0, kNoEntitlement, QString()};
  // This code stands in for the first patient's own tracking code; with another national code it
  // finds nothing.
  const bool expiring = trackingCode == kExpiringTrackingCode && nationalCode == DemoPatients()[0].nationalCode;
  TGetHeadPrescsOut all;
  // The inner call gets its own list and has its logging switched off, so the log shows one call.
  GetHeadPrescs(nationalCode, token, CallSwitches{false, false, sw.testMode}, all);
  // Takes back the count that refused() added for the inner call; the caller made no GetHeadPrescs
  // call.
  --calls_[int(Operation::kHeads)];
  for (const DemoPatient& p : DemoPatients())
    if (p.nationalCode == nationalCode && (p.trackingCode == trackingCode || expiring))
      for (int i = 0; i < all.Heads.readable(); ++i)
        if (all.Heads[i].HeadEprscId == p.headId) out.Heads.append(all.Heads[i]);
  if (out.Heads.Count == 0) return {0, QStringLiteral("نسخه اي با اين کد ملي و کد رهگيري يافت نشد."), QString()};
  // Arms the expiry that GetDetailsOfPresc triggers for this head. The emptiness test above must
  // stay before it, since Heads[0] is read here and in the log line.
  if (expiring) expireAfterLinesOf_ = out.Heads[0].HeadEprscId;
  if (sw.showOutput) qCInfo(lcSocialSecuritySimulator) << "GetHeadPrescsAddTrackingCode output:" << out.Heads[0].HeadEprscId;
  return st;
}

CallStatus Simulator::GetDetailsOfPresc(const QString& headId, const QString& token, const CallSwitches& sw,
                                        TGetDetailsOfPrescOut& out) {
  CallStatus st;
  if (sw.showInput) qCInfo(lcSocialSecuritySimulator) << "GetDetailsOfPresc input:" << headId;
  if (refused(Operation::kDetails, token, st)) return st;
  const auto it = DemoLines().find(headId);
  if (it == DemoLines().end()) return {0, QStringLiteral("شناسه نسخه معتبر نيست."), QString()};
  // The demonstration count fills the requested, total and available numbers alike, so a drug is
  // never short. Fields without a place in DemoLine get the same fixed value on each line.
  for (const DemoLine& l : *it) {
    TPrescDetail d;
    d.HeadId = headId;
    TDrugInfo& i = d.DrugInfo;
    i.DrugCode = QLatin1String(l.code);
    i.DrugName = QLatin1String(l.name);
    i.DrugForm = QLatin1String(l.form);
    i.RequestedCount = QLatin1String(l.count);
    i.MaxDrugPrice = QLatin1String(l.maxPrice);
    i.PhaDrugPrice = QLatin1String(l.phaPrice);
    i.InsuranceStatus = QLatin1String(l.covered);
    i.IsInDoctorSpecialty = QStringLiteral("1");
    i.RequiresBarcodeInquiry = QLatin1String(l.barcode);
    i.NeededToHaveFile = QLatin1String(l.caseFile);
    i.HospitalDrug = QStringLiteral("0");
    i.MaxAge = QStringLiteral("0");
    i.MaxCount = QStringLiteral("10");
    i.OtpNeeded = QLatin1String(l.otp);
    i.GovsubsidyPrice = QLatin1String(l.subsidy);
    d.TotalNumber = QLatin1String(l.count);
    d.AvailableCount = QLatin1String(l.count);
    // Persian text, so it is decoded as UTF-8; QLatin1String would make one wrong character of
    // each byte.
    d.DrugInstruction = QString::fromUtf8(l.instruction);
    out.Items.append(d);
  }
  // Runs after the lines are filled, so this call still succeeds and the next one that needs the
  // token gets kTokenExpired. Clearing the head id makes it happen once; details of another head
  // leave it armed.
  if (!expireAfterLinesOf_.isEmpty() && expireAfterLinesOf_ == headId) {
    expireAfterLinesOf_.clear();
    tokenExpired_ = true;
  }
  if (sw.showOutput) qCInfo(lcSocialSecuritySimulator) << "GetDetailsOfPresc output:" << out.Items.Count << "lines";
  return st;
}

// Shared end of a plain post and a confirmed one. The number is taken first, so without one
// nothing is added to out or to registered_.
CallStatus Simulator::register_(const TPostPrescIN& in, TPostPrescOut& out) {
  const std::optional<qint64> number = nextNumber();
  if (!number) return {0, kNoNumber, QString()};
  qint64 total = 0, organisation = 0;
  for (int i = 0; i < in.Items.readable(); ++i) {
    const TDrugInfo& d = in.Items[i];
    // A unit price with a fraction ("98000.5") is rounded as the pharmacy rounds it, the
    // half to the even neighbour, so that the prescription's total is the sum of the totals
    // its lines' shares are taken from.
    const qint64 count = ServiceWholeEven(d.RequestedCount).value_or(0);
    // A count or price that cannot be read counts as 0, and the line is registered with an amount
    // of 0. "98000.5" becomes 98000, the even neighbour.
    const qint64 unit = ServiceWholeEven(d.MaxDrugPrice).value_or(0);
    TPostPrescItem item;
    item.DrugCode = d.DrugCode;
    item.UnitPhaItemPrice = d.PhaDrugPrice;
    item.UnitItemPrice = d.MaxDrugPrice;
    item.RequestedCount = d.RequestedCount;
    // The patient's 30 percent; it belongs with the factor 70 used below, and they must change
    // together.
    item.Franshiz = QStringLiteral("30");
    item.ItemIsnotePatient = Money(unit * 70 / 100);
    item.ItemsubsidyPrice = QStringLiteral("0");
    item.Withoutfranshiz = Money(unit * count);
    // Multiplied by the count before the division, so a fraction is cut once per line. At 1001 for
    // 3 pieces this gives 2102, while three times the unit share of 700 would be 2100.
    item.SumIsnotePatient = Money(unit * count * 70 / 100);
    total += unit * count;
    // The same expression as the line's share, so the shares add up to the head's amounts. Lines
    // of 250000 and 98000 give a total of 348000, an organisation part of 243600 and a patient
    // part of 104400.
    organisation += unit * count * 70 / 100;
    out.Items.append(item);
  }
  out.RequestId = QStringLiteral("SIM-R-%1").arg(*number);
  out.RequestPrice = Money(total);
  out.PhaRequestPrice = Money(total);
  // The head's "IsNotePatient" is the patient's amount (what the organisation does not pay).
  out.IsNotePatient = Money(total - organisation);
  out.Regdate = QStringLiteral("14030510");
  out.CustServiceType = QStringLiteral("1");
  out.CustServiceName = QStringLiteral("داروخانه");
  // Lets sendRemovePresc find the registration when the journal does not know it.
  registered_.insert(out.RequestId);
  return {1, QString(), QString()};
}

CallStatus Simulator::sendPostPresc(const TPostPrescIN& in, const QString& token, const CallSwitches& sw,
                                    TPostPrescOut& out) {
  CallStatus st;
  if (sw.showInput) qCInfo(lcSocialSecuritySimulator) << "PostPresc input:" << in.HeadEprscId << in.Items.Count << "lines";
  // Kept before the check, so lastPost also shows a post that was refused.
  lastPost = in;
  if (refused(Operation::kPost, token, st)) return st;
  // A planned warning answers with status 0, an empty error and a temporary code. Nothing is
  // registered yet: the request waits under that code for sendPostPrescWithWarnings.
  if (!warnNext_.isEmpty()) {
    const std::optional<qint64> number = nextNumber();
    // Returns before the warning is cleared, so a post that got no number leaves the warning for
    // the next one.
    if (!number) return {0, kNoNumber, QString()};
    out.TemporarySubmittingCode = QStringLiteral("SIM-T-%1").arg(*number);
    waiting_.insert(out.TemporarySubmittingCode, in);
    const QString warning = warnNext_;
    warnNext_.clear();
    return {0, QString(), warning};
  }
  return register_(in, out);
}

CallStatus Simulator::sendPostPrescWithWarnings(const QString& temporaryCode, const QString& token,
                                                const CallSwitches& sw, TPostPrescOut& out) {
  CallStatus st;
  if (sw.showInput) qCInfo(lcSocialSecuritySimulator) << "PostPrescWithWarnings input:" << temporaryCode;
  if (refused(Operation::kPostWithWarnings, token, st)) return st;
  if (!waiting_.contains(temporaryCode)) return {0, QStringLiteral("کد ثبت موقت معتبر نيست."), QString()};
  // Takes the request out of the waiting ones, so a temporary code serves once and a second
  // confirmation is refused as unknown. The amounts are computed from the request as first posted.
  return register_(waiting_.take(temporaryCode), out);
}

CallStatus Simulator::sendPostReferedPresc(const QString& headId, const QString& comment, const QString& token,
                                           const CallSwitches& sw, QString& answer) {
  CallStatus st;
  if (sw.showInput) qCInfo(lcSocialSecuritySimulator) << "PostReferedPresc input:" << headId;
  // Head and comment are recorded even when the call is then refused.
  lastReferralHead = headId;
  lastReferralComment = comment;
  if (refused(Operation::kRefer, token, st)) return st;
  answer = QStringLiteral("ارجاع ثبت شد");
  return st;
}

CallStatus Simulator::sendInquiryBarcode(const TInquiryBarcodeIN& in, const QString& token, const CallSwitches& sw,
                                         QString& answer) {
  CallStatus st;
  if (sw.showInput) qCInfo(lcSocialSecuritySimulator) << "InquiryBarcode input:" << in.DrugCode << in.Identifier;
  lastInquiry = in;
  if (refused(Operation::kInquiry, token, st)) return st;
  // Counts characters as they come, without trimming, so a blank at either end makes a code of 20
  // characters too long.
  if (in.Identifier.size() != 20) return {0, QStringLiteral("کد اصالت بايد 20 نويسه باشد."), QString()};
  if (in.DrugCode.isEmpty()) return {0, QStringLiteral("کد دارو خالي است."), QString()};
  // Walks the values of held_, which are the authenticity codes; the keys are the barcode ids
  // given out. A code is refused as long as it is held, whatever drug it was asked for.
  for (const QString& code : held_)
    if (code == in.Identifier) return {0, QStringLiteral("اين کد اصالت قبلا استعلام شده است."), QString()};
  const std::optional<qint64> number = nextNumber();
  if (!number) return {0, kNoNumber, QString()};
  const QString id = QStringLiteral("SIM-B-%1").arg(*number);
  held_.insert(id, in.Identifier);
  // The id stands alone on the first line and the message follows after the line break, so the id
  // can be cut off at the break. It is the id that sendReactivationBarcode expects.
  answer = id + QStringLiteral("\nکد اصالت معتبر است");
  if (sw.showOutput) qCInfo(lcSocialSecuritySimulator) << "InquiryBarcode output:" << id;
  return st;
}

CallStatus Simulator::sendReactivationBarcode(const QString& barcodeId, const QString& token, const CallSwitches& sw,
                                              QString& answer) {
  CallStatus st;
  if (sw.showInput) qCInfo(lcSocialSecuritySimulator) << "ReactivationBarcode input:" << barcodeId;
  if (refused(Operation::kReactivation, token, st)) return st;
  // Removing and testing are one step, so a second release of the same id is refused. Once
  // released, the authenticity code can be inquired again and gets a new id.
  if (!held_.remove(barcodeId)) return {0, QStringLiteral("اين شناسه بارکد نزد سرويس نيست."), QString()};
  answer = QStringLiteral("بارکد آزاد شد");
  return st;
}

// Answers each paper line with made-up drug data under one new head id. Nothing goes into
// registered_, so the head id cannot be withdrawn through this program's memory.
CallStatus Simulator::sendPostNonElectronicPresc(const TPostNonElectronicPrescIN& in, const QString& token,
                                                 const CallSwitches& sw, TPostNonElectronicPrescOut& out) {
  CallStatus st;
  if (sw.showInput) qCInfo(lcSocialSecuritySimulator) << "PostNonElectronicPresc input:" << in.Items.Count << "lines";
  lastPaperRequest = in;
  if (refused(Operation::kPaper, token, st)) return st;
  // The national code is trimmed here and for the entitlement test; other patients are not looked
  // up, so an unknown code is accepted.
  if (in.NationalCode.trimmed().isEmpty()) return {0, QStringLiteral("کد ملي بيمار خالي است."), QString()};
  if (WithoutEntitlement(in.NationalCode.trimmed())) return {0, kNoEntitlement, QString()};
  const std::optional<qint64> number = nextNumber();
  if (!number) return {0, kNoNumber, QString()};
  const QString head = QStringLiteral("SIM-P-%1").arg(*number);
  for (int i = 0; i < in.Items.readable(); ++i) {
    const TNonElectronicItem& item = in.Items[i];
    TNonElectronicAnswer a;
    a.HeadId = head;
    a.DrugInfo.DrugCode = item.DrugCode;
    a.DrugInfo.DrugName = QStringLiteral("DRUG ") + item.DrugCode;
    a.DrugInfo.DrugForm = QStringLiteral("TAB");
    // The quantity asked for comes back as requested, total and available number, and the dose as
    // the instruction.
    a.DrugInfo.RequestedCount = item.SrvQty;
    a.DrugInfo.MaxDrugPrice = QStringLiteral("50000");
    a.DrugInfo.PhaDrugPrice = QStringLiteral("50000");
    a.DrugInfo.InsuranceStatus = QStringLiteral("1");
    a.DrugInfo.IsInDoctorSpecialty = QStringLiteral("1");
    a.DrugInfo.RequiresBarcodeInquiry = QStringLiteral("0");
    a.DrugInfo.NeededToHaveFile = QStringLiteral("0");
    a.DrugInfo.HospitalDrug = QStringLiteral("0");
    a.DrugInfo.MaxAge = QStringLiteral("0");
    a.DrugInfo.MaxCount = QStringLiteral("10");
    a.TotalNumber = item.SrvQty;
    a.AvailableCount = item.SrvQty;
    a.DrugInstruction = item.Dose;
    out.Items.append(a);
  }
  if (sw.showOutput) qCInfo(lcSocialSecuritySimulator) << "PostNonElectronicPresc output:" << head;
  return st;
}

namespace {
// A template because the instruction and amount answers are different types; both have an Items
// list whose entries are built from a code and a description. Descriptions are Persian and decoded
// as UTF-8.
template <class Out>
void CodeList(Out& out, const std::vector<std::pair<const char*, const char*>>& entries) {
  for (const auto& [code, desc] : entries) out.Items.append({QLatin1String(code), QString::fromUtf8(desc)});
}
}  // namespace

CallStatus Simulator::GetDrugInstruction(const QString& token, const CallSwitches&, TGetDrugInstructionOut& out) {
  CallStatus st;
  if (refused(Operation::kInstructions, token, st)) return st;
  CodeList(out, {{"77", "طبق دستور"}, {"78", "قبل از غذا"}, {"79", "بعد از غذا"}});
  return st;
}

CallStatus Simulator::GetDrugAmount(const QString& token, const CallSwitches&, TGetDrugAmountOut& out) {
  CallStatus st;
  if (refused(Operation::kAmounts, token, st)) return st;
  CodeList(out, {{"170", "يک عدد"}, {"171", "دو عدد"}, {"172", "نصف"}});
  return st;
}

CallStatus Simulator::GetDrugList(const QString& token, const CallSwitches&, TGetDrugListOut& out) {
  CallStatus st;
  if (refused(Operation::kDrugList, token, st)) return st;
  QSet<QString> seen;
  // The hash gives its heads in no fixed order, so the list's order may change from run to run and
  // callers should not build on it.
  for (const auto& lines : DemoLines())
    for (const DemoLine& l : lines) {
      // Six demonstration lines hold five different codes, as 10001 comes twice; the first one met
      // is listed.
      if (seen.contains(QLatin1String(l.code))) continue;
      seen.insert(QLatin1String(l.code));
      TDrugInfoShort d;
      d.DrugCode = QLatin1String(l.code);
      d.DrugName = QLatin1String(l.name);
      d.DrugForm = QLatin1String(l.form);
      d.MaxDrugPrice = QLatin1String(l.maxPrice);
      d.InsuranceStatus = QLatin1String(l.covered);
      out.Items.append(d);
    }
  return st;
}

// Asks the journal first and this object's memory second. The journal is only read here, not
// written.
bool Simulator::registeredAtSite(const QString& requestId) {
  // The service holds the registrations of every workstation of the site, and of this
  // program before it was started again: the site's journal keeps each one, "released" once
  // it was withdrawn.  Any other request id is known to this program only, if at all.
  if (shared_) {
    try {
      // A database without the journal table is no error; memory then decides.
      if (db::TableNames(*shared_).contains(QStringLiteral("SERVICE_JOURNAL"))) {
        db::Query q(*shared_, QStringLiteral("SELECT \"STATE\" FROM \"SERVICE_JOURNAL\" WHERE \"SERVICE\" = ? AND "
                                             "\"OPERATION\" = ? AND \"IDENTIFIER\" = ?"));
        q.add(kJournalService).add(journal_op::kRegistration).add(requestId).exec();
        bool released = false;
        while (q.next()) {
          const QString state = q.value(0).toString();
          // One accepted or applied row settles it. A released row must wait until the rows are
          // read through, since the query sets no order and a valid row may still follow.
          if (state == QLatin1String("accepted") || state == QLatin1String("applied")) return true;
          released = released || state == QLatin1String("released");
        }
        // Here memory is passed over on purpose: another workstation may have withdrawn a request
        // that registered_ still holds.
        if (released) return false;
      }
    } catch (const db::DbError& e) {
      // If the journal cannot be read, the answer falls back to what this object registered
      // itself.
      qCWarning(lcSocialSecuritySimulator).noquote() << "simulator registrations not read:" << e.message();
    }
  }
  return registered_.contains(requestId);
}

CallStatus Simulator::sendRemovePresc(const QString& requestId, const QString& token, const CallSwitches& sw,
                                      QString& answer) {
  CallStatus st;
  if (sw.showInput) qCInfo(lcSocialSecuritySimulator) << "RemovePresc input:" << requestId;
  if (refused(Operation::kRemove, token, st)) return st;
  // Asked before the removal below, because registeredAtSite may rest on registered_ and would
  // then no longer find the request.
  const bool held = registeredAtSite(requestId);
  registered_.remove(requestId);
  if (!held) return {0, QStringLiteral("نسخه اي با اين شماره ثبت نشده است."), QString()};
  answer = QStringLiteral("نسخه حذف شد");
  return st;
}

// Gives three answers: the identity with status 1 for a demonstration patient, a refusal with
// identity and problems for the one without entitlement, and a bare error for an unknown code.
CallStatus Simulator::PatientInfo(const QString& nationalCode, const QString& token, const CallSwitches& sw,
                                  TPatientInfoOut& out) {
  CallStatus st;
  if (sw.showInput) qCInfo(lcSocialSecuritySimulator) << "PatientInfo input:" << nationalCode;
  if (refused(Operation::kPatientInfo, token, st)) return st;
  for (const DemoPatient& p : DemoPatients())
    if (p.nationalCode == nationalCode) {
      out.status = QStringLiteral("1");
      out.statusDesc = QStringLiteral("داراي استحقاق درمان");
      out.Patient = {p.firstName, p.lastName, QStringLiteral("13600101"), p.trackingCode, QStringLiteral("true")};
      return st;
    }
  // Although the call is refused, out is filled, because LogPatientInfo writes the problems of a
  // refused inquiry.
  if (WithoutEntitlement(nationalCode)) {
    const DemoPatient& p = PatientWithoutEntitlement();
    out.status = QStringLiteral("0");
    out.statusDesc = QStringLiteral("فاقد استحقاق درمان");
    out.Patient = {p.firstName, p.lastName, QStringLiteral("13551120"), p.trackingCode, QStringLiteral("false")};
    out.Problems.append({QStringLiteral("1021"), QStringLiteral("Error"), QStringLiteral("Eligibility"),
                         QStringLiteral("اعتبار بيمه بيمه شده به پايان رسيده است."),
                         QStringLiteral("hasHealthDeserve=false")});
    out.Problems.append({QStringLiteral("1034"), QStringLiteral("Warning"), QStringLiteral("Insurance"),
                         QStringLiteral("آخرين حق بيمه پرداخت شده بيش از سه ماه پيش است."),
                         QStringLiteral("lastPayment=14021230")});
    return {0, kNoEntitlement, QString()};
  }
  return {0, QStringLiteral("بيمه شده اي با اين کد ملي يافت نشد."), QString()};
}

CallStatus Simulator::PostDrugOtp(const QString& mobile, const QString& headId, const QString& token,
                                  const CallSwitches& sw, QString& answer) {
  CallStatus st;
  if (sw.showInput) qCInfo(lcSocialSecuritySimulator) << "PostDrugOtp input:" << mobile << headId;
  // Recorded before the check, so it also shows the number of a refused call. Neither the mobile
  // number nor the head id is examined.
  lastOtpMobile = mobile;
  if (refused(Operation::kOtp, token, st)) return st;
  answer = QStringLiteral("کد يکبار مصرف فرستاده شد");
  return st;
}

}  // namespace eprescription::social_security
