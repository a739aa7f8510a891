/*
 * Plays the insurer's part in memory: each operation takes what a call sends and fills a result
 * from a fixed catalogue and three demonstration prescriptions, and an empty returned text means
 * success. A caller first fetches a token, then opens a user session and a citizen session, then
 * fetches a prescription or has a paper SAMAD code issued, checks its lines and confirms them.
 * Check codes tie these steps together: fetches and checks record in checkIrc_ the product behind
 * each code they issue, and a confirmation takes only codes found there. Confirmations are kept in
 * this object or, when a shared connection is set, in a site table that several workstations read.
 * The delivered list, the withdrawal and the print work on seeded rows together with those
 * confirmations.
 */
#include "eprescription/insurer/core/simulator.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <algorithm>

#include "common/core/shamsi_date.h"
#include "eprescription/core/service_journal.h"
#include "db/connection.h"
#include "db/db_error.h"
#include "db/query.h"
#include "db/transaction.h"
#include "goods/core/goods_demo.h"
#include "platform/clock.h"

#include "platform/log_file.h"

Q_LOGGING_CATEGORY(lcInsurerSimulator, "pharmacy.eprescription.insurer.simulator")

namespace eprescription::insurer {

namespace {

// A one-page PDF of plain lines in a standard font (its text is Latin only: anything else
// is written as "?").
QByteArray OnePagePdf(const QStringList& lines) {
  // The text starts at 50, 780 and 16 TL sets the line step, so each T* moves down 16 points: the
  // first line stands at height 780, the second at 764.
  QByteArray text = "BT /F1 12 Tf 50 780 Td 16 TL\n";
  for (const QString& line : lines) {
    QByteArray l;
    for (const QChar c : line) {
      const ushort u = c.unicode();
      // Parentheses delimit a PDF string and the backslash escapes in it, so these three get a
      // backslash in front; left bare, a parenthesis in a line could end the string early.
      if (u == '(' || u == ')' || u == '\\') l += '\\';
      l += (u >= 32 && u < 127) ? char(u) : '?';
    }
    text += "(" + l + ") Tj T*\n";
  }
  text += "ET";
  // An object's number is its place in this list plus one, and the texts refer to each other by
  // those numbers (2 0 R is the page tree, 5 0 R the content). Reordering or inserting an entry
  // means renumbering the references, and the trailer's Root too if the catalog moves. Length
  // counts the stream text alone, without the line ends around it.
  const QList<QByteArray> objects = {
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 4 0 R >> >> "
      "/Contents 5 0 R >>",
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
      "<< /Length " + QByteArray::number(text.size()) + " >>\nstream\n" + text + "\nendstream"};
  QByteArray pdf = "%PDF-1.4\n";
  QList<qsizetype> offsets;
  for (int i = 0; i < objects.size(); ++i) {
    // The offset is taken before the object is appended, because the cross-reference table must
    // point at the first byte of "n 0 obj". The header is nine bytes long, so object 1 starts at
    // 9.
    offsets << pdf.size();
    pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const qsizetype xref = pdf.size();
  pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
  // A cross-reference entry must be exactly 20 bytes: ten digits of offset and the ten characters
  // that follow, the blank before the line end included. Offset 9 becomes "0000000009 00000 n "
  // and the line end.
  for (const qsizetype at : offsets) pdf += QByteArray::number(at).rightJustified(10, '0') + " 00000 n \n";
  // Size counts the free entry 0 as well, so five objects give 6. The number after startxref is
  // where the xref table begins, which is how a reader finds the objects.
  pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
         QByteArray::number(xref) + "\n%%EOF\n";
  return pdf;
}

// A product the simulated insurer knows.  The products of the demonstration generic codes
// are the demonstration catalogue's drugs of that code, named and priced as the catalogue
// has them (IRC<generic>1 its first goods item of the code, IRC<generic>2 the second), so
// that the demonstration pharmacy dispenses what the insurer prescribes and prices.
struct Product {
  QString irc, generic, name, shape;
  // The price of one pack; Answer multiplies it by the number of packs.
  int basePrice = 0;
  int maxCover = 0;  // 0: not covered
  // The insurer's part of the total in percent; the insured pays the rest.
  int orgShare = 70;
  // When set, a check of the product asks for shouldSendToEsalat and adds a warning message.
  bool esalat = false;
};

// Steps of 37 from 10001: k = 0, 1 and 2 give 10001, 10038 and 10075, the codes Products() sets up
// by hand, and k = 19 gives 10704.
QString DemoGeneric(int k) { return QString::number(10001 + k * 37); }

// The table is built once, on the first call, and is constant afterwards. Iterators into it
// therefore stay good between calls. Square brackets on this constant hash return a copy, and a
// default Product for an unknown key, so code that must tell an unknown IRC apart uses find()
// instead.
const QHash<QString, Product>& Products() {
  static const QHash<QString, Product> products = [] {
    QHash<QString, Product> p;
    auto add = [&p](Product x) { p.insert(x.irc, x); };
    // Name, form and price come from the goods demonstration catalogue, and only the insurer's
    // terms are given here. Generic 10001 with nth 2 is stored under IRC100012.
    auto drug = [&add](const QString& generic, int nth, int maxCover, int orgShare, bool esalat) {
      const goods::DemoDrug d = goods::DemoDrugOf(generic, nth);
      add({QStringLiteral("IRC%1%2").arg(generic).arg(nth), generic, d.name, d.form, d.price, maxCover, orgShare,
           esalat});
    };
    // These four differ in their terms: a cover limit of 100, a limit of 10, a 90 percent share
    // with the esalat demand, and no cover at all. Prescription HI1001 has one line of each, and
    // its 30 packs of IRC100012 meet the limit of 10.
    drug(QStringLiteral("10001"), 1, 100, 70, false);
    drug(QStringLiteral("10001"), 2, 10, 70, false);
    drug(QStringLiteral("10038"), 1, 100, 90, true);
    drug(QStringLiteral("10075"), 1, 0, 0, false);
    // The two accessories a line may be added for: a serum set, and distilled water in
    // six makes (the sixth is the one dispensed).
    add({QStringLiteral("IRC666611"), QStringLiteral("66661"), QStringLiteral("SET OF SERUM"), QStringLiteral("SET"),
         25000, 10, 70, false});
    // The makes are IRC013111 to IRC013116, priced 3100 to 3600, and share the generic code 01311,
    // so a search for that code finds the six together.
    for (int k = 1; k <= 6; ++k)
      add({QStringLiteral("IRC01311%1").arg(k), QStringLiteral("01311"), QStringLiteral("Distilled water 5 ml make %1").arg(k),
           QStringLiteral("AMP"), 3000 + k * 100, 10, 70, false});
    // Fills in the first item of the generic codes the twenty-line prescription uses. Keys already
    // present are skipped, because inserting again would replace their special terms with 100 and
    // 70: k = 0, 1 and 2 are passed over and seventeen products are added.
    for (int k = 0; k < 20; ++k)
      if (!p.contains(QStringLiteral("IRC%1%2").arg(DemoGeneric(k)).arg(1))) drug(DemoGeneric(k), 1, 100, 70, false);
    return p;
  }();
  return products;
}

// The pointers are borrowed, so what they point at must outlive the line. String literals do, and
// so does the static list in LinesOf.
struct DemoLine {
  const char* irc;
  double count;
  const char* consumption;
  const char* amount;
  double periods;
  const char* description;
};

// The lines of a demonstration prescription by its tracking code. An unknown code gives an empty
// list, which the fetch answers as an unknown prescription, so a prescription added to
// DemoPrescriptions() needs its lines here too.
std::vector<DemoLine> LinesOf(const QString& tracking) {
  if (tracking == QLatin1String("HI1001"))
    return {{"IRC100011", 20, "Every eight hours", "1", 7, "بعد از غذا"},
            {"IRC100012", 30, "Once a day", "1", 30, ""},
            {"IRC100381", 2, "Every twelve hours", "1", 10, ""},
            {"IRC100751", 3, "Every blue moon", "2", 5, "در صورت نياز"}};
  if (tracking == QLatin1String("HI1002"))
    return {{"IRC100381", 1, "TDS Three times a day", "1", 5, ""}};
  if (tracking == kTwentyLineTracking) {
    // Static because the returned lines keep pointers into these byte arrays; a local list would
    // leave them dangling on return. It is filled once, before any pointer is taken, and does not
    // grow afterwards.
    static std::vector<QByteArray> ircs;
    if (ircs.empty())
      for (int k = 0; k < 20; ++k) ircs.push_back(QStringLiteral("IRC%1%2").arg(DemoGeneric(k)).arg(1).toLatin1());
    std::vector<DemoLine> lines;
    for (const QByteArray& irc : ircs) lines.push_back({irc.constData(), 2, "Twice a day", "1", 10, ""});
    return lines;
  }
  return {};
}

// A paper prescription's tracking code, as the insurer gives it with the confirmation's
// sequence number; its print code is the SAMAD code the simulator issued.
qint64 PaperTrackingCode(int sequence) { return 770000 + sequence; }
// Confirmations keep print codes and SAMAD codes in the same place, and this prefix tells a paper
// one from an electronic one. Codes issued for paper look like "SAMAD-P7", while a tracking code
// such as HI1001 has no prefix.
bool IsSamadCode(const QString& printCode) { return printCode.startsWith(QLatin1String("SAMAD-")); }

// Nothing is written unless the caller's switch for that direction is on. Without noquote() the
// texts would be logged in quotation marks with special characters escaped.
void Log(bool on, const char* op, const char* what, const QString& text) {
  if (on) qCInfo(lcInsurerSimulator).noquote() << op << what << text;
}

}  // namespace

// The last number matches the count of lines LinesOf gives for the tracking code: 4, 1 and 20. The
// first entry also serves as the patient of the seeded delivered rows and of paper confirmations,
// so changing the order changes whose name those carry.
const std::vector<DemoPrescription>& DemoPrescriptions() {
  static const std::vector<DemoPrescription> list = {
      {QStringLiteral("1234567891"), QStringLiteral("HI1001"), QStringLiteral("فاطمه"), QStringLiteral("محمدي"), 4},
      {QStringLiteral("2345678912"), QStringLiteral("HI1002"), QStringLiteral("حسن"), QStringLiteral("کريمي"), 1},
      {QStringLiteral("3456789123"), kTwentyLineTracking, QStringLiteral("زهرا"), QStringLiteral("حسيني"), 20},
  };
  return list;
}

// An unknown IRC gives a default DemoProduct and no error.
DemoProduct DemoProductOf(const QString& irc) {
  const auto it = Products().find(irc);
  return it == Products().end() ? DemoProduct{} : DemoProduct{it->name, it->basePrice};
}

// Plants a refusal for the next call of the operation. The call that meets it removes it, so the
// call after that is judged normally again.
void Simulator::refuseNext(Operation op, const QString& message) { refusals_.insert(int(op), message); }

// Throws once for an operation marked in losing_, since remove() both tests and clears the mark.
// Callers run it after their work is recorded: the delivery or withdrawal then stands although the
// caller gets no answer, which is the case a journal has to settle.
void Simulator::answerOrLose(Operation op) {
  if (losing_.remove(int(op))) throw journal::AnswerLost();
}

// The gate the operations pass before they do anything, TokenFetch apart. It counts the call, then
// uses up a planted refusal, then compares the token and the user session with the current ones.
// The count comes first, so refused calls are counted as well.
QString Simulator::refused(Operation op, const THeader& h, const QString& userSession) {
  ++calls_[int(op)];
  if (auto it = refusals_.find(int(op)); it != refusals_.end()) {
    const QString m = *it;
    refusals_.erase(it);
    return m;
  }
  // The test for an empty token_ matters before the first fetch and after a refused one: without
  // it a header with an empty token would equal the empty token_ and pass.
  if (token_.isEmpty() || h.Token != token_) return kBadSession;
  // Opening the user session is the one operation let through without one, because it is what
  // creates it.
  if (op != Operation::kUserSession && (userSession_.isEmpty() || userSession != userSession_)) return kBadSession;
  return {};
}

// Any citizen session opened earlier is accepted, not just the latest, and fetching a new token
// does not clear them. The user session is tested separately by refused().
QString Simulator::citizenRefused(const QString& citizenSession) const {
  return citizenSessions_.contains(citizenSession) ? QString() : kBadSession;
}

// Does its own counting and refusal instead of going through refused(), which would demand the
// token this call is there to give. A planted refusal or wrong credentials also clear the old
// token, so later calls answer kBadSession until a fetch succeeds.
QString Simulator::TokenFetch(int terminalId, const QString& user, const QString& password, const CallSwitches& sw,
                              TToken& out) {
  ++calls_[int(Operation::kToken)];
  Log(sw.showInput, "TokenFetch", "input", QStringLiteral("terminal %1 user %2").arg(terminalId).arg(user));
  out = {};
  if (auto it = refusals_.find(int(Operation::kToken)); it != refusals_.end()) {
    const QString m = *it;
    refusals_.erase(it);
    token_.clear();
    return m;
  }
  if (terminalId != kDemoTerminal || user != kDemoTokenUser || password != kDemoTokenPassword) {
    token_.clear();
    return kBadCredentials;
  }
  // serial_ also numbers the sessions, the SAMAD codes and the check codes, so each new one gets a
  // number of its own: a token numbered 1 can be followed by user session 2 and citizen session 3.
  token_ = QStringLiteral("SIM-TOKEN-%1").arg(++serial_);
  // A new token ends the user session that belonged to the old one, so the user session has to be
  // opened again after every successful fetch.
  userSession_.clear();
  out.Token = token_;
  Log(sw.showOutput, "TokenFetch", "output", out.Token);
  return {};
}

QString Simulator::OpenUserSession(const THeader& h, const QString& user, const QString& password,
                                   const CallSwitches& sw, TUserSession& out) {
  Log(sw.showInput, "OpenUserSession", "input", user);
  out = {};
  // The empty session argument is not looked at for this operation. A refusal here, or wrong
  // credentials below, leaves an earlier user session in force, because userSession_ is replaced
  // only on success.
  if (QString m = refused(Operation::kUserSession, h, QString()); !m.isEmpty()) return m;
  if (user != kDemoPharmacyUser || password != kDemoPharmacyPassword) return kBadCredentials;
  userSession_ = QStringLiteral("SIM-USER-%1").arg(++serial_);
  out.sessionId = userSession_;
  out.GLN = 6260000012345;
  out.HIX = 88001;
  out.partnerName = kDemoPharmacyName;
  out.fullName = kDemoUserName;
  out.userId = 42;
  out.contractingPartyLicense.append({QStringLiteral("پروانه داروخانه"), QStringLiteral("54321")});
  Log(sw.showOutput, "OpenUserSession", "output", out.sessionId);
  return {};
}

// Only the patients of DemoPrescriptions() are known; any other national code answers
// kUnknownCitizen.
QString Simulator::OpenCitizenSession(const THeader& h, const QString& userSession, const QString& nationalCode,
                                      const CallSwitches& sw, TCitizenSession& out) {
  Log(sw.showInput, "OpenCitizenSession", "input", nationalCode);
  out = {};
  if (QString m = refused(Operation::kCitizenSession, h, userSession); !m.isEmpty()) return m;
  for (const DemoPrescription& p : DemoPrescriptions())
    if (p.nationalCode == nationalCode) {
      out.sessionId = QStringLiteral("SIM-CITIZEN-%1").arg(++serial_);
      // The session is stored with its national code so that the prescription fetch can tell whose
      // session it is. Opening the same citizen twice gives two sessions, and both stay usable.
      citizenSessions_.insert(out.sessionId, p.nationalCode);
      out.coverage = QStringLiteral("true");
      out.age = 34;
      out.householdCount = 3;
      out.gender = QStringLiteral("F");
      out.firstName = p.firstName;
      out.lastName = p.lastName;
      out.insuranceFund = QStringLiteral("صندوق کارکنان دولت");
      out.relation = QStringLiteral("R");
      out.bookletValidity = DemoBookletValidity();
      out.issuingInsurer = QStringLiteral("I");
      out.fundId = 2;
      out.referral = QStringLiteral("false");
      Log(sw.showOutput, "OpenCitizenSession", "output", out.sessionId);
      return {};
    }
  return kUnknownCitizen;
}

QString Simulator::PartnerInfo(const THeader& h, const QString& userSession, const QString& citizenSession,
                               int councilNumber, int visitDate, const QString& partnerType, const CallSwitches& sw,
                               TPartnerInfo& out) {
  Log(sw.showInput, "PartnerInfo", "input", QStringLiteral("%1 %2 %3").arg(councilNumber).arg(visitDate).arg(partnerType));
  out = {};
  if (QString m = refused(Operation::kPartnerInfo, h, userSession); !m.isEmpty()) return m;
  Q_UNUSED(citizenSession);
  // The partner type decides together with the number: the midwife's number is found only under
  // "midwife" and the physician's only under another type. A pair that matches neither is a
  // success with an empty list, so the caller has to look at the count and not only at the
  // message.
  if (councilNumber == kDemoCouncilNumber && partnerType != QLatin1String("midwife"))
    out.partners.append({QStringLiteral("علي"), QStringLiteral("احمدي"), QStringLiteral("09120000000"),
                         QStringLiteral("doctor"), QStringLiteral("1"), QStringLiteral("تهران"),
                         QStringLiteral("پزشک عمومي"), kDemoCouncilNumber, 701});
  if (councilNumber == kDemoMidwifeNumber && partnerType == QLatin1String("midwife"))
    out.partners.append({QStringLiteral("مريم"), QStringLiteral("صادقي"), QStringLiteral("09130000000"),
                         QStringLiteral("midwife"), QStringLiteral("1"), QStringLiteral("اصفهان"),
                         QStringLiteral("ماما"), kDemoMidwifeNumber, 702});
  return {};
}

QString Simulator::FetchGenericCodeByIRCCode(const THeader& h, const QString& userSession, const QString&,
                                             const QString& productCode, const CallSwitches& sw,
                                             QString& genericCode) {
  Log(sw.showInput, "FetchGenericCodeByIRCCode", "input", productCode);
  genericCode.clear();
  if (QString m = refused(Operation::kGenericByIrc, h, userSession); !m.isEmpty()) return m;
  const auto it = Products().find(productCode);
  // An unknown product is answered with the message for an unknown check code; the checks below do
  // the same.
  if (it == Products().end()) return kUnknownCheckCode;
  genericCode = it->generic;
  return {};
}

QString Simulator::GeneratePaperSamadCode(const THeader& h, const QString& userSession, const QString&,
                                          const TGeneratePaperSamadCode& in, const CallSwitches& sw,
                                          TGeneratePaperSamadCodeResult& out) {
  Log(sw.showInput, "GeneratePaperSamadCode", "input",
      QStringLiteral("%1 %2 %3 %4").arg(in.noMedicalSystem).arg(in.visitDate).arg(in.partnerType).arg(in.specialtyId));
  out = {};
  if (QString m = refused(Operation::kPaperSamad, h, userSession); !m.isEmpty()) return m;
  // Of the input only the council number is judged; the visit date, partner type and specialty are
  // just logged.
  if (in.noMedicalSystem != kDemoCouncilNumber && in.noMedicalSystem != kDemoMidwifeNumber) return kUnknownPhysician;
  out.samadCode = QStringLiteral("SAMAD-P%1").arg(++serial_);
  out.message = QStringLiteral("کد سماد %1 صادر شد.").arg(out.samadCode);
  // Remembering the code is what lets the paper check and the paper confirmation accept it later;
  // they refuse a SAMAD code missing from this set.
  samadCodes_.insert(out.samadCode);
  Log(sw.showOutput, "GeneratePaperSamadCode", "output", out.samadCode);
  return {};
}

namespace {
// A product of the catalogue as the searches answer it.
TProduct Found(const Product& p) {
  TProduct f;
  f.genericCode = p.generic;
  f.ircCode = p.irc;
  f.fullName = p.name;
  f.interfaceName = p.name;
  f.shape = p.shape;
  f.basePrice = p.basePrice;
  // Covered means a cover limit above 0, the same test Answer uses, so a search and a check agree
  // about a product.
  f.covered = p.maxCover > 0;
  return f;
}

// A product matches when its IRC or generic code begins with the text, or when its name contains
// it in any case. An empty text therefore matches the whole catalogue, and a count of 0 sets no
// limit.
void Search(const QString& text, int count, TProducts& out, bool byIrc) {
  out = {};
  QStringList keys = Products().keys();
  // A hash has no fixed order. Sorting the keys makes the same search give the same list, the same
  // cut at count and the same default product each time.
  keys.sort();
  for (const QString& k : keys) {
    const Product& p = Products()[k];
    if ((byIrc ? p.irc : p.generic).startsWith(text) || p.name.contains(text, Qt::CaseInsensitive)) {
      // Tested only on a match and before appending: with a count of 3 the search stops at the
      // fourth match.
      if (count > 0 && out.products.count >= count) break;
      TProduct found = Found(p);
      found.shortName = p.name.section(QLatin1Char(' '), 0, 0);
      // The first product found is marked as the default, and only that one.
      found.isDefault = out.products.count == 0;
      found.repeat = 1;
      out.products.append(found);
    }
  }
}
}  // namespace

QString Simulator::QuickSearchIRCProduct(const THeader& h, const QString& userSession, const QString&,
                                         const QString& text, int count, const CallSwitches& sw, TProducts& out) {
  Log(sw.showInput, "QuickSearchIRCProduct", "input", text);
  out = {};
  if (QString m = refused(Operation::kQuickIrc, h, userSession); !m.isEmpty()) return m;
  Search(text, count, out, true);
  return {};
}
QString Simulator::QuickSearchGenericProduct(const THeader& h, const QString& userSession, const QString&,
                                             const QString& text, int count, const CallSwitches& sw, TProducts& out) {
  Log(sw.showInput, "QuickSearchGenericProduct", "input", text);
  out = {};
  if (QString m = refused(Operation::kQuickGeneric, h, userSession); !m.isEmpty()) return m;
  Search(text, count, out, false);
  return {};
}
QString Simulator::SearchIrcProductByGenericCode(const THeader& h, const QString& userSession, const QString&,
                                                 const QString& genericCode, const CallSwitches& sw, TProducts& out) {
  Log(sw.showInput, "SearchIrcProductByGenericCode", "input", genericCode);
  out = {};
  if (QString m = refused(Operation::kIrcByGeneric, h, userSession); !m.isEmpty()) return m;
  // A count of 0 asks for the full list. The shared search compares beginnings and names too, so a
  // partial code such as 1000 also finds the products of 10001.
  Search(genericCode, 0, out, false);
  return {};
}
QString Simulator::FetchIrcCofamilyByGeneric(const THeader& h, const QString& userSession, const QString&,
                                             const QString& genericCode, const CallSwitches& sw, TProducts& out) {
  Log(sw.showInput, "FetchIrcCofamilyByGeneric", "input", genericCode);
  out = {};
  if (QString m = refused(Operation::kCofamily, h, userSession); !m.isEmpty()) return m;
  // The catalogue's IRCs are shorter than the insurer's, so a run takes them for generic
  // codes: such an IRC stands for its product alone.
  if (const auto it = Products().find(genericCode.trimmed()); it != Products().end()) {
    // The mark is set by hand because this single answer does not pass through Search, which
    // otherwise marks its first product.
    TProduct found = Found(*it);
    found.isDefault = true;
    out.products.append(found);
    return {};
  }
  Search(genericCode, 0, out, false);
  return {};
}
QString Simulator::QuickSearchCombination(const THeader& h, const QString& userSession, const QString&,
                                          const QString& text, const QString& kind, int count, const CallSwitches& sw,
                                          TProducts& out) {
  Log(sw.showInput, "QuickSearchCombination", "input", text + QLatin1Char(' ') + kind);
  out = {};
  if (QString m = refused(Operation::kQuickCombination, h, userSession); !m.isEmpty()) return m;
  // Kind "I" compares the text with IRC codes; any other kind compares it with generic codes.
  Search(text, count, out, kind == QLatin1String("I"));
  return {};
}

namespace {
// The answer of a check of count packs of a product.
void Answer(const Product& p, int count, const QString& checkCode, TCheckSubscriptionDeliverResult& out) {
  // The packs the insurer pays for: 30 asked of a product limited to 10 give 10, and 4 asked give
  // 4. The result is 0 for a product without cover and also for a count of 0, and both are then
  // answered as not allowed, with the not-covered message.
  const int covered = p.maxCover > 0 ? std::min(count, p.maxCover) : 0;
  out.checkCode = checkCode;
  out.hasContract = QStringLiteral("Y");
  out.isAllowed = covered > 0;
  out.shouldSendToEsalat = p.esalat;
  out.maxCoveredCount = covered;
  TPriceInfo& pi = out.priceInfo;
  // The total is for the covered packs, or for the packs asked when none is covered, so that a
  // price still comes back. For 12 packs of the first distilled water at 3100 with a limit of 10,
  // the total is 31000, the insurer's 70 percent is 21700 and the insured's part is 9300.
  pi.calculated.total = p.basePrice * (covered > 0 ? covered : count);
  pi.calculated.orgAmount = pi.calculated.total * p.orgShare / 100;
  // Taken as the difference and not as a percentage of its own, so the two parts add up to the
  // total. The subsidy, 1000 for each covered pack, is reported beside them and changes neither.
  pi.calculated.insuredAmount = pi.calculated.total - pi.calculated.orgAmount;
  pi.calculated.totalSubsidy = covered * 1000;
  pi.tariffInfo.basePrice = p.basePrice;
  pi.tariffInfo.ihioBasePrice = p.basePrice;
  pi.tariffInfo.orgShare = p.orgShare;
  pi.tariffInfo.subsidy = 1000;
  pi.tariffInfo.yaranehPart = 1000;
  pi.tariffInfo.maxCoveredCount = covered;
  pi.maxCoveredCount = covered;
  // This message goes in before the esalat warning, so the price check, which passes on only the
  // first message, reports missing cover first.
  if (covered == 0) out.snackMessage.append({QStringLiteral("دارو تحت پوشش بيمه نيست."), QStringLiteral("E")});
  if (p.esalat) out.snackMessage.append({QStringLiteral("ثبت کد اصالت الزامي است."), QStringLiteral("W")});
}
}  // namespace

QString Simulator::CheckSubscriptionDeliver(const THeader& h, const QString& userSession,
                                            const QString& citizenSession, const TCheckSubscriptionDeliver& in,
                                            const CallSwitches& sw, TCheckSubscriptionDeliverResult& out) {
  Log(sw.showInput, "CheckSubscriptionDeliver", "input",
      QStringLiteral("%1 %2 x%3 %4").arg(in.printCode, in.nationalNumber).arg(in.count).arg(in.checkCode));
  out = {};
  // Kept before the tests below, so it holds the last check sent even when that check was refused.
  lastCheck = in;
  if (QString m = refused(Operation::kCheck, h, userSession); !m.isEmpty()) return m;
  if (QString m = citizenRefused(citizenSession); !m.isEmpty()) return m;
  // A check must start from a code issued earlier, by the fetch ("PC-...") or by a previous check
  // ("CHK-...").
  const auto known = checkIrc_.find(in.checkCode);
  if (known == checkIrc_.end()) return kUnknownCheckCode;
  // An IRC in the request replaces the prescribed product, which is how another make is checked
  // for the same line. An empty one keeps the product recorded for the check code.
  const auto p = Products().find(in.nationalNumber.isEmpty() ? *known : in.nationalNumber);
  if (p == Products().end()) return kUnknownCheckCode;
  const QString code = QStringLiteral("CHK-%1-%2").arg(p->irc).arg(++serial_);
  // The new code stands for the product actually checked, so a later price check or confirmation
  // under it refers to that product. The code the request came with stays valid as well.
  checkIrc_.insert(code, p->irc);
  Answer(*p, in.count, code, out);
  Log(sw.showOutput, "CheckSubscriptionDeliver", "output",
      QStringLiteral("%1 covered %2").arg(out.checkCode).arg(out.maxCoveredCount));
  return {};
}

QString Simulator::CheckSubscriptionDeliverPrice(const THeader& h, const QString& userSession,
                                                 const QString& citizenSession, const QString& printCode,
                                                 const QString& checkCode, int price, const CallSwitches& sw,
                                                 TCheckSubscriptionDeliverPriceResult& out) {
  Log(sw.showInput, "CheckSubscriptionDeliverPrice", "input", QStringLiteral("%1 %2 %3").arg(printCode, checkCode).arg(price));
  out = {};
  if (QString m = refused(Operation::kCheckPrice, h, userSession); !m.isEmpty()) return m;
  if (QString m = citizenRefused(citizenSession); !m.isEmpty()) return m;
  const auto known = checkIrc_.find(checkCode);
  if (known == checkIrc_.end()) return kUnknownCheckCode;
  TCheckSubscriptionDeliverResult a;
  const Product& p = Products()[*known];
  // The call carries no number of packs, so the answer is worked out for the cover limit but at
  // most 10, or for one pack without cover: a limit of 100 gives 10. The price sent is logged and
  // takes no part in the sums, and the check code goes back unchanged.
  Answer(p, p.maxCover > 0 ? std::min(p.maxCover, 10) : 1, checkCode, a);
  out.isAllowed = a.isAllowed;
  out.hasContract = a.hasContract;
  out.shouldSendToEsalat = a.shouldSendToEsalat;
  out.checkCode = checkCode;
  out.maxCoveredCount = a.maxCoveredCount;
  out.priceInfo = a.priceInfo;
  out.message = a.snackMessage.readable() > 0 ? a.snackMessage[0]._text : QString();
  return {};
}

QString DemoBookletValidity() {
  // Esfand, the twelfth month, has 29 days in every year.
  const int year = common::MiladiToShamsi(platform::Now().date()).left(4).toInt();
  // The last day but for a leap day of the Shamsi year after the current one, so it lies ahead
  // whatever today's date is: in 1405 it is "14061229".
  return QString::number(year + 1) + QStringLiteral("1229");
}

// Claims the print code for one confirmation and returns false if it is already taken. Without a
// shared connection the set in this object decides and the number stays as given. With one the
// site's table decides, and sequenceNumber may come back higher, so the caller must use the value
// it finds afterwards.
bool Simulator::claimConfirmation(const QString& printCode, int& sequenceNumber) {
  if (!shared_) {
    if (confirmed_.contains(printCode)) return false;
    confirmed_.insert(printCode);
    return true;
  }
  // One row per print code: the key refuses a second one from any workstation.
  try {
    db::Transaction tx(*shared_);
    if (!shared_->scalar(QStringLiteral("SELECT \"SEQUENCE_NUMBER\" FROM \"insurer_simulator_confirmed\" "
                                        "WHERE \"PRINT_CODE\" = ?"),
                         {printCode})
             .isNull())
      return false;
    const QVariant highest =
        shared_->scalar(QStringLiteral("SELECT MAX(\"SEQUENCE_NUMBER\") FROM \"insurer_simulator_confirmed\""));
    // Each workstation counts for itself, so the number is lifted past the highest in the table:
    // offered 5 with 8 stored, it becomes 9. On an empty table the offered number stays. This
    // matters because the check code is built from the number.
    sequenceNumber = std::max(sequenceNumber, highest.isNull() ? 0 : highest.toInt() + 1);
    shared_->exec(QStringLiteral("INSERT INTO \"insurer_simulator_confirmed\" (\"PRINT_CODE\", \"SEQUENCE_NUMBER\") "
                                 "VALUES (?, ?)"),
                  {printCode, sequenceNumber});
    tx.commit();
  } catch (const db::DbError&) {
    return false;  // taken meanwhile by another workstation
  }
  confirmed_.insert(printCode);
  return true;
}

// Shared by the electronic and the paper path; for paper, printCode holds the SAMAD code. With
// final false it tests the lines and answers with a number but records no confirmation, so the
// same prescription can be sent again or confirmed afterwards.
QString Simulator::confirm(const QString& printCode, const TDeliverPrescriptionByPrintCode& in, bool final,
                           TDeliverPrescriptionByPrintCodeResult& out) {
  // With the site's table the insurer's record is the site's: a confirmation withdrawn
  // at another workstation is confirmed again here.
  if (final && !shared_ && confirmed_.contains(printCode)) return kAlreadyConfirmed;
  // One unknown check code refuses the whole prescription, before a number is used up or anything
  // is claimed.
  for (int i = 0; i < in.lines.readable(); ++i)
    if (!checkIrc_.contains(in.lines[i].checkCode)) return kUnknownCheckCode;
  // A delivery that is not final uses a number too. If it took 7, the confirmation after it takes
  // at least 8, so the check code worth keeping is the confirmation's.
  int sequence = ++sequence_;
  if (final) {
    // The claim comes before the records below because it can fail and because it can raise the
    // number. The map entry and the "DLV-" code must both carry the final number, or a withdrawal
    // by check code would not find the print code.
    if (!claimConfirmation(printCode, sequence)) return kAlreadyConfirmed;
    confirmedBySequence_.insert(sequence, printCode);
    lastConfirmation = in;
  }
  out.sequenceNumber = sequence;
  out.checkCode = QStringLiteral("DLV-%1").arg(out.sequenceNumber);
  out.snackMessage.append({QStringLiteral("نسخه با موفقيت ثبت شد."), QStringLiteral("I")});
  return {};
}

QString Simulator::sendDeliverPrescriptionByPrintCode(const THeader& h, const QString& userSession,
                                                      const QString& citizenSession, const QString& printCode,
                                                      const TDeliverPrescriptionByPrintCode& in, const CallSwitches& sw,
                                                      TDeliverPrescriptionByPrintCodeResult& out) {
  Log(sw.showInput, "DeliverPrescriptionByPrintCode", "input", QStringLiteral("%1 lines %2").arg(printCode).arg(in.lines.count));
  out = {};
  if (QString m = refused(Operation::kDeliver, h, userSession); !m.isEmpty()) return m;
  if (QString m = citizenRefused(citizenSession); !m.isEmpty()) return m;
  QString m = confirm(printCode, in, false, out);
  // Reached only when the delivery was accepted; a refusal is returned and leaves a planted loss
  // waiting.
  if (m.isEmpty()) answerOrLose(Operation::kDeliver);
  return m;
}

QString Simulator::sendConfirmDeliverPrescription(const THeader& h, const QString& userSession,
                                                  const QString& citizenSession, const QString& printCode,
                                                  const TDeliverPrescriptionByPrintCode& in, const CallSwitches& sw,
                                                  TDeliverPrescriptionByPrintCodeResult& out) {
  Log(sw.showInput, "ConfirmDeliverPrescription", "input", QStringLiteral("%1 lines %2").arg(printCode).arg(in.lines.count));
  out = {};
  if (QString m = refused(Operation::kConfirm, h, userSession); !m.isEmpty()) return m;
  if (QString m = citizenRefused(citizenSession); !m.isEmpty()) return m;
  QString m = confirm(printCode, in, true, out);
  // The confirmation is already recorded when the answer is lost. Sending it again without
  // withdrawing it first is therefore answered kAlreadyConfirmed.
  if (m.isEmpty()) answerOrLose(Operation::kConfirm);
  Log(sw.showOutput, "ConfirmDeliverPrescription", "output", QStringLiteral("sequence %1").arg(out.sequenceNumber));
  return m;
}

// Gives a demonstration prescription's lines and issues a check code for each. It records nothing
// about delivery, so a prescription can be fetched repeatedly, also after its confirmation.
QString Simulator::FetchPrescriptionInfoByPrintCode(const THeader& h, const QString& userSession,
                                                    const QString& citizenSession, const QString& printCode,
                                                    const CallSwitches& sw,
                                                    TFetchPrescriptionInfoByPrintCodeResult& out) {
  Log(sw.showInput, "FetchPrescriptionInfoByPrintCode", "input", printCode);
  out = {};
  if (QString m = refused(Operation::kFetch, h, userSession); !m.isEmpty()) return m;
  if (QString m = citizenRefused(citizenSession); !m.isEmpty()) return m;
  const std::vector<DemoLine> lines = LinesOf(printCode);
  if (lines.empty()) return kUnknownPrescription;
  // A demonstration prescription is fetched only under its own patient's session.
  for (const DemoPrescription& p : DemoPrescriptions())
    if (p.trackingCode == printCode && p.nationalCode != citizenSessions_.value(citizenSession))
      return kOtherCitizensPrescription;
  out.creationDate = QStringLiteral("14050920");
  out.partnerName = QStringLiteral("مطب دکتر احمدي");
  out.partnerPhone = QStringLiteral("02188888888");
  out.contractPartyName = QStringLiteral("علي احمدي");
  out.noMedicalSystem = kDemoCouncilNumber;
  out.licenseName = QStringLiteral("پزشک عمومي");
  // The prefix put before the tracking code is what FetchPrescriptionInfoBySamadCode takes off
  // again. This code is not added to samadCodes_, so the paper operations do not take it.
  out.samadCode = QStringLiteral("SAMAD-%1").arg(printCode);
  int n = 0;
  for (const DemoLine& l : lines) {
    const Product& p = Products()[QLatin1String(l.irc)];
    TSubscriptionInfo s;
    s.description = QString::fromUtf8(l.description);
    s.numberOfRequest = l.count;
    s.serviceFullName = p.name;
    s.serviceGenericCode = p.generic;
    s.serviceNationalNumber = p.irc;
    s.shape = p.shape;
    s.countOfReference = 1;
    s.ihioBasePrice = p.basePrice;
    s.consumption = QLatin1String(l.consumption);
    s.consumptionAmount = QLatin1String(l.amount);
    s.numberOfPeriod = l.periods;
    // Built from the print code and the line's place, so the third line of HI1001 has PC-HI1001-3
    // on each fetch, and fetching again gives the same codes.
    s.checkCode = QStringLiteral("PC-%1-%2").arg(printCode).arg(++n);
    // Without this entry the line could be neither checked nor confirmed, as both look up the
    // check code here.
    checkIrc_.insert(s.checkCode, p.irc);
    out.subscriptionInfos.append(s);
  }
  Log(sw.showOutput, "FetchPrescriptionInfoByPrintCode", "output", QStringLiteral("%1 lines").arg(out.subscriptionInfos.count));
  return {};
}

QString Simulator::FetchPrescriptionInfoBySamadCode(const THeader& h, const QString& userSession,
                                                    const QString& citizenSession, const QString& samadCode,
                                                    const CallSwitches& sw,
                                                    TFetchPrescriptionInfoByPrintCodeResult& out) {
  const QString prefix = QStringLiteral("SAMAD-");
  // A code without the prefix is counted and refused at once, before the token and sessions are
  // looked at.
  if (!samadCode.startsWith(prefix)) {
    ++calls_[int(Operation::kFetchBySamad)];
    out = {};
    return kUnknownPrescription;
  }
  ++calls_[int(Operation::kFetchBySamad)];
  // The fetch called below counts itself under kFetch; taking one off beforehand leaves that
  // counter unchanged, and the call shows only under kFetchBySamad. A refusal planted for kFetch
  // applies here too.
  --calls_[int(Operation::kFetch)];
  // SAMAD-HI1001 becomes HI1001. A paper code such as SAMAD-P7 becomes P7, which has no lines and
  // is answered as an unknown prescription.
  return FetchPrescriptionInfoByPrintCode(h, userSession, citizenSession, samadCode.mid(prefix.size()), sw, out);
}

// The rows are seeded on first use, so code that needs them must come through this method and not
// read delivered_ directly. Seeding also registers the rows' SAMAD codes, which is why the paper
// operations call it before testing a code.
std::vector<Simulator::Delivered>& Simulator::delivered() {
  if (!deliveredSeeded_) {
    deliveredSeeded_ = true;
    const DemoPrescription& p = DemoPrescriptions()[0];
    auto demo = [&](const char* state, const QString& checkCode, const QString& samad, int sequence,
                    const QString& tracking, const char* date, std::vector<std::pair<QString, int>> lines) {
      delivered_.push_back({QString::fromLatin1(state), checkCode, samad, sequence, tracking,
                            QString::fromLatin1(date), p.nationalCode, p.firstName, p.lastName, std::move(lines)});
      if (!samad.isEmpty()) samadCodes_.insert(samad);
    };
    // One row for each of the states O, R, D and C. The O row has no check code yet and is the one
    // listed() turns into a delivery once HI1001 is confirmed. The other check codes, such as
    // DLV-D-1, have no plain number after DLV-, so they cannot collide with those of
    // confirmations.
    demo("O", QString(), QString(), 0, QStringLiteral("HI1001"), "14050910", {});
    demo("R", QStringLiteral("DLV-R-1"), QStringLiteral("SAMAD-R1"), 0, QStringLiteral("880101"), "14050911",
         {{QStringLiteral("IRC100011"), 10}});
    demo("D", QStringLiteral("DLV-D-1"), QStringLiteral("SAMAD-D1"), 4001, QStringLiteral("880102"), "14050912",
         {{QStringLiteral("IRC100381"), 2}, {QStringLiteral("IRC100012"), 5}});
    demo("C", QStringLiteral("DLV-C-1"), QStringLiteral("SAMAD-C1"), 4002, QStringLiteral("880103"), "14050913",
         {{QStringLiteral("IRC100751"), 1}});
    // Changes the patient of the row added just before, so these lines must stay directly after
    // it.
    delivered_.back().nationalCode = QStringLiteral("0012345678");  // a code with leading zeros
    delivered_.back().firstName = QStringLiteral("رضا");
    delivered_.back().lastName = QStringLiteral("اکبري");
  }
  return delivered_;
}

// Pairs of print code and sequence number, in order of number, from this object or from the site's
// table. With the table the confirmations of other workstations are included, which
// confirmedBySequence_ does not hold.
std::vector<std::pair<QString, int>> Simulator::confirmations() const {
  std::vector<std::pair<QString, int>> out;
  if (!shared_) {
    for (auto it = confirmedBySequence_.begin(); it != confirmedBySequence_.end(); ++it)
      out.emplace_back(it.value(), it.key());
  } else {
    db::Query q(*shared_, QStringLiteral("SELECT \"PRINT_CODE\", \"SEQUENCE_NUMBER\" FROM "
                                         "\"insurer_simulator_confirmed\" ORDER BY \"SEQUENCE_NUMBER\""));
    q.exec();
    while (q.next()) out.emplace_back(q.value(0).toString(), q.value(1).toInt());
  }
  std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
  return out;
}

std::vector<Simulator::Delivered> Simulator::listed() {
  // As the insurer lists them for the whole pharmacy: a prescription confirmed at any
  // workstation, electronically or on paper, is delivered under its check code until
  // it is withdrawn.
  std::vector<Delivered> rows = delivered();
  for (const auto& [printCode, sequence] : confirmations()) {
    const QString checkCode = QStringLiteral("DLV-%1").arg(sequence);
    bool shown = false;
    for (Delivered& d : rows) {
      // A paper confirmation made here already has its row, added by paperConfirm under the same
      // check code, and must not be listed twice.
      if (d.checkCode == checkCode) shown = true;
      else if (d.checkCode.isEmpty() && d.trackingCode == printCode) {
        d.state = QStringLiteral("D");
        d.checkCode = checkCode;
        d.sequenceNumber = sequence;
        shown = true;
      }
      if (shown) break;
    }
    if (shown) continue;
    // The first patient stands in where no tracking code matches, as with a paper code; an
    // electronic prescription gets its own patient from the loop.
    DemoPrescription p = DemoPrescriptions()[0];
    for (const DemoPrescription& demo : DemoPrescriptions())
      if (demo.trackingCode == printCode) p = demo;
    // A paper prescription is listed under the tracking code its confirmation gave, with
    // its SAMAD code, wherever it was confirmed.
    const bool paper = IsSamadCode(printCode);
    rows.push_back({QStringLiteral("D"), checkCode, paper ? printCode : QString(), sequence,
                    paper ? QString::number(PaperTrackingCode(sequence)) : printCode, QStringLiteral("14050920"),
                    p.nationalCode, p.firstName, p.lastName, {}});
  }
  return rows;
}

QString Simulator::FetchPrescriptionDeliveredByCheckCode(const THeader& h, const QString& userSession,
                                                         const QString& citizenSession, const QString& checkCode,
                                                         const CallSwitches& sw,
                                                         TFetchPrescriptionDeliveredByCheckCodeResult& out) {
  Log(sw.showInput, "FetchPrescriptionDeliveredByCheckCode", "input", checkCode);
  out = {};
  if (QString m = refused(Operation::kFetchByCheckCode, h, userSession); !m.isEmpty()) return m;
  Q_UNUSED(citizenSession);
  for (const Delivered& d : delivered()) {
    // Rows without a check code are passed over, so an empty argument cannot match the waiting
    // one.
    if (d.checkCode.isEmpty() || d.checkCode != checkCode) continue;
    out.creationDate = d.date;
    out.samadCode = d.samadCode;
    out.prescriber = {QStringLiteral("علي احمدي"), kDemoCouncilNumber, QStringLiteral("پزشک عمومي")};
    for (const auto& [irc, count] : d.lines) {
      const Product& p = Products()[irc];
      TDeliveredLineInfo l;
      l.requestedCount = count;
      // Only a row in state D counts as delivered; a registered or withdrawn one shows the packs
      // asked for and 0 delivered.
      l.deliveredCount = d.state == QLatin1String("D") ? count : 0;
      l.total = double(p.basePrice) * count;
      // The insured's part is what the insurer's percentage leaves: with a share of 90, a tenth of
      // the total.
      l.insuredAmount = l.total * (100 - p.orgShare) / 100;
      l.serviceFullName = p.name;
      l.shape = p.shape;
      l.serviceGenericCode = p.generic;
      l.serviceNationalNumber = p.irc;
      out.subscriptionDeliveredInfos.append(l);
    }
    return {};
  }
  // A delivery confirmed at this site: its lines as the insurer confirmed them, from what
  // the site holds of the confirmation, whichever workstation confirmed it.
  if (checkCode.startsWith(QLatin1String("DLV-"))) {
    for (const auto& [printCode, sequence] : confirmations())
      if (QStringLiteral("DLV-%1").arg(sequence) == checkCode) {
        // A paper prescription is answered with its SAMAD code, under which the site
        // keeps its confirmation.
        if (IsSamadCode(printCode)) out.samadCode = printCode;
        confirmedLines(printCode, out);
      }
    return {};
  }
  return kUnknownCheckCode;
}

// Appends the lines of a confirmation as the service journal holds them. Without a shared
// connection, or when the journal cannot be read, it adds nothing and the caller's answer stays a
// success without lines.
void Simulator::confirmedLines(const QString& printCode, TFetchPrescriptionDeliveredByCheckCodeResult& out) const {
  if (!shared_) return;
  QString answer;
  try {
    answer = shared_
                 ->scalar(QStringLiteral("SELECT \"ANSWER\" FROM \"SERVICE_JOURNAL\" WHERE \"SERVICE\" = ? AND "
                                         "\"STATE\" = 'applied' AND \"OPERATION\" IN (?, ?) AND \"REQUEST_KEY\" = ? "
                                         "ORDER BY \"ID\" DESC"),
                          {QStringLiteral("health_insurer"), QStringLiteral("confirmation"),
                           QStringLiteral("paper_confirmation"), printCode})
                 .toString();
  } catch (const db::DbError&) {
    return;  // a site without the journal keeps nothing of its confirmations
  }
  // Accepts a value stored as a JSON number or as text; text that is no number counts as 0.
  const auto number = [](const QJsonValue& v) { return v.isDouble() ? v.toDouble() : v.toString().toDouble(); };
  // A missing or unreadable answer parses to an empty document, whose "lines" is an empty array,
  // so the loop does not run and no separate test is needed.
  for (const QJsonValue& v : QJsonDocument::fromJson(answer.toUtf8()).object().value(QStringLiteral("lines")).toArray()) {
    const QJsonObject c = v.toObject();
    TDeliveredLineInfo l;
    // The journal's covered count serves as both the requested and the delivered count.
    l.requestedCount = l.deliveredCount = number(c.value(QStringLiteral("covered")));
    l.total = number(c.value(QStringLiteral("total")));
    l.insuredAmount = number(c.value(QStringLiteral("insuredShare")));
    l.serviceGenericCode = c.value(QStringLiteral("genericCode")).toString();
    l.serviceNationalNumber = c.value(QStringLiteral("irc")).toString();
    // Name and shape are looked up in the catalogue by IRC. For an IRC it does not know they stay
    // unset, while the counts and amounts are still given.
    const auto product = Products().find(l.serviceNationalNumber);
    if (product != Products().end()) {
      l.serviceFullName = product->name;
      l.shape = product->shape;
    }
    out.subscriptionDeliveredInfos.append(l);
  }
}

QString Simulator::FetchSamadCodeListForDeliveredPrescription(const THeader& h, const QString& userSession,
                                                              const QString& nationalCode, const QString& fromDate,
                                                              const QString& toDate, int firstRow, int count,
                                                              const CallSwitches& sw,
                                                              TFetchSamadCodeListForDeliveredPrescriptionResult& out) {
  Log(sw.showInput, "FetchSamadCodeListForDeliveredPrescription", "input",
      QStringLiteral("%1 %2 %3 %4 %5").arg(nationalCode, fromDate, toDate).arg(firstRow).arg(count));
  out = {};
  if (QString m = refused(Operation::kDeliveredList, h, userSession); !m.isEmpty()) return m;
  int row = 0;
  for (const Delivered& d : listed()) {
    if (!nationalCode.isEmpty() && d.nationalCode != nationalCode) continue;
    // Dates are compared as text, which gives the right order because they are eight digits with
    // the year first: "14050911" comes before "14050920". Both ends are included, and an empty
    // bound is open.
    if (!fromDate.isEmpty() && d.date < fromDate) continue;
    if (!toDate.isEmpty() && d.date > toDate) continue;
    // Rows are numbered from 1 after the filters, so firstRow 11 with a count of 10 gives rows 11
    // to 20, and rowNum is the place in the filtered list and not on the page.
    if (++row < firstRow) continue;
    if (out.items.count >= count) break;
    TDeliveredPrescriptionItem i;
    i.rowNum = row;
    i.prescriptionType = QStringLiteral("drug");
    i.deliveredDate = d.date;
    i.nationalNumber = d.nationalCode;
    i.productName = QStringLiteral("بيمه سلامت همگاني");
    i.sequenceNumber = d.sequenceNumber;
    i.samadStatus = d.state;
    i.checkCode = d.checkCode;
    i.gender = QStringLiteral("F");
    i.name = d.firstName;
    i.lastName = d.lastName;
    i.age = 34;
    i.relationType = QStringLiteral("R");
    i.validTo = DemoBookletValidity();
    i.trackingCode = d.trackingCode;
    // append() reports when the result takes no more items, and the page ends there.
    if (!out.items.append(i)) break;
  }
  return {};
}

QString Simulator::sendDeletePrescriptionDeliveredByCheckCode(const THeader& h, const QString& userSession,
                                                              const QString&, const QString& checkCode,
                                                              const CallSwitches& sw, QString& answer) {
  Log(sw.showInput, "DeletePrescriptionDeliveredByCheckCode", "input", checkCode);
  answer.clear();
  if (QString m = refused(Operation::kDelete, h, userSession); !m.isEmpty()) return m;
  if (!checkCode.startsWith(QLatin1String("DLV-"))) return kUnknownCheckCode;
  // A withdrawn delivery goes back to registered: its lines stay with the insurer.
  for (Delivered& d : delivered())
    if (d.checkCode == checkCode) {
      // Only a delivery can be withdrawn. DLV-R-1 and DLV-C-1 are refused, and DLV-D-1 is accepted
      // once: afterwards its state is R, so a second withdrawal is refused too.
      if (d.state != QLatin1String("D")) return kNotDelivered;
      d.state = QStringLiteral("R");
      d.sequenceNumber = 0;
    }
  // Also runs when no row matched, since an electronic confirmation exists only in the
  // confirmation records. Once released, the print code can be confirmed again.
  releaseConfirmation(checkCode);
  // Comes after the release, so a withdrawal whose answer is lost has still taken place.
  answerOrLose(Operation::kDelete);
  answer = QStringLiteral("نسخه حذف شد.");
  return {};
}

void Simulator::releaseConfirmation(const QString& checkCode) {
  bool isNumber = false;
  // Skips the four characters of "DLV-": DLV-12 gives 12. The seeded codes, such as DLV-D-1, give
  // no number and have no confirmation to release.
  const int sequence = checkCode.mid(4).toInt(&isNumber);
  if (!isNumber) return;
  // Empty when this object did not make the confirmation; with a shared connection the print code
  // is then read from the table, which has to happen before the row is deleted.
  QString printCode = confirmedBySequence_.take(sequence);
  if (shared_) {
    // Confirmed at any workstation: the site's record of it goes.
    db::Transaction tx(*shared_);
    if (printCode.isEmpty())
      printCode = shared_->scalar(QStringLiteral("SELECT \"PRINT_CODE\" FROM \"insurer_simulator_confirmed\" WHERE "
                                                 "\"SEQUENCE_NUMBER\" = ?"),
                                  {sequence})
                      .toString();
    shared_->exec(QStringLiteral("DELETE FROM \"insurer_simulator_confirmed\" WHERE \"SEQUENCE_NUMBER\" = ?"), {sequence});
    tx.commit();
  }
  // Without a shared connection this set is what blocks a second confirmation, so the print code
  // must leave it.
  if (!printCode.isEmpty()) confirmed_.remove(printCode);
}

QString Simulator::PrintPrescriptionDeliveredByCheckCode(const THeader& h, const QString& userSession,
                                                         const QString&, const QString& checkCode,
                                                         const CallSwitches& sw, QString& pdfPath) {
  Log(sw.showInput, "PrintPrescriptionDeliveredByCheckCode", "input", checkCode);
  pdfPath.clear();
  if (QString m = refused(Operation::kPrint, h, userSession); !m.isEmpty()) return m;
  const QString code = checkCode.trimmed();
  if (!code.startsWith(QLatin1String("DLV-"))) return kUnknownCheckCode;
  // As the library does: a one-page PDF of the prescription saved in the temporary folder.
  QString delivered, tracking;
  // The local text named delivered hides the method, hence this->. A code without a row is still
  // printed, with the tracking code and the date left empty.
  for (const Delivered& d : this->delivered())
    if (d.checkCode == code) {
      delivered = d.date;
      tracking = d.trackingCode;
    }
  // The name depends only on the check code, so printing the same prescription again replaces the
  // earlier file.
  const QString path = QDir(QStandardPaths::writableLocation(QStandardPaths::TempLocation))
                           .filePath(QStringLiteral("insurer-prescription-%1.pdf").arg(code));
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
      f.write(OnePagePdf({QStringLiteral("Health insurer prescription (simulator)"),
                          QStringLiteral("Check code: ") + code, QStringLiteral("Tracking code: ") + tracking,
                          QStringLiteral("Delivered: ") + delivered})) < 0)
    return platform::LoggedBehind(QStringLiteral("فايل نسخه ذخيره نشد."), f.errorString());
  // Closed before the path is handed out, so that buffered data is in the file when the caller
  // opens it. The path is set only after a successful write and stays empty otherwise.
  f.close();
  pdfPath = path;
  Log(sw.showOutput, "PrintPrescriptionDeliveredByCheckCode", "output", pdfPath);
  return {};
}

// The paper counterpart of CheckSubscriptionDeliver. There is no fetched line to start from, so it
// needs a known SAMAD code and the product's IRC in place of an earlier check code, and the
// citizen session is not examined.
QString Simulator::CheckSubscriptionPaper(const THeader& h, const QString& userSession, const QString&,
                                          const QString& samadCode, const TSubInfoWrapper& line, const CallSwitches& sw,
                                          TCheckSubscriptionPaperResult& out) {
  Log(sw.showInput, "CheckSubscriptionPaper", "input", samadCode + QLatin1Char(' ') + line.subInfo.serviceNationalNumber);
  out = {};
  lastPaperCheck = line;
  if (QString m = refused(Operation::kCheckPaper, h, userSession); !m.isEmpty()) return m;
  delivered();  // the demonstration list's SAMAD codes are known too
  if (!samadCodes_.contains(samadCode)) return kUnknownSamadCode;
  const auto p = Products().find(line.subInfo.serviceNationalNumber);
  if (p == Products().end()) return kUnknownCheckCode;
  TCheckSubscriptionDeliverResult a;
  const QString code = QStringLiteral("CHK-%1-%2").arg(p->irc).arg(++serial_);
  checkIrc_.insert(code, p->irc);
  Answer(*p, line.subInfo.requestedCount, code, a);
  // The covered count is kept under the check code because the confirmation reads it from here
  // when it lists the delivered packs.
  checkCount_.insert(code, int(a.maxCoveredCount));
  out.isAllowed = a.isAllowed;
  out.hasContract = a.hasContract;
  out.shouldSendToEsalat = a.shouldSendToEsalat;
  out.checkCode = code;
  out.maxCoveredCount = a.maxCoveredCount;
  out.priceInfo = a.priceInfo;
  for (int i = 0; i < a.snackMessage.readable(); ++i)
    out.message += (out.message.isEmpty() ? QString() : QStringLiteral(" ")) + a.snackMessage[i]._text;
  return {};
}

QString Simulator::CheckSubscriptionPaperPrice(const THeader& h, const QString& userSession,
                                               const QString& citizenSession, const QString& samadCode,
                                               const QString& checkCode, int price, const CallSwitches& sw,
                                               TCheckSubscriptionPaperResult& out) {
  out = {};
  // The refusal planted for this operation has to be handled here, because the method called below
  // looks only for those of kCheckPrice.
  if (auto it = refusals_.find(int(Operation::kCheckPaperPrice)); it != refusals_.end()) {
    ++calls_[int(Operation::kCheckPaperPrice)];
    const QString m = *it;
    refusals_.erase(it);
    return m;
  }
  ++calls_[int(Operation::kCheckPaperPrice)];
  // The call below counts itself under kCheckPrice; taking one off first leaves only
  // kCheckPaperPrice raised.
  --calls_[int(Operation::kCheckPrice)];
  TCheckSubscriptionDeliverPriceResult a;
  // The SAMAD code goes in as the print code, which that method merely logs. The citizen session
  // is tested there, so unlike the paper check this call needs a valid one.
  const QString m = CheckSubscriptionDeliverPrice(h, userSession, citizenSession, samadCode, checkCode, price, sw, a);
  out.isAllowed = a.isAllowed;
  out.hasContract = a.hasContract;
  out.message = a.message;
  out.checkCode = a.checkCode;
  out.shouldSendToEsalat = a.shouldSendToEsalat;
  out.priceInfo = a.priceInfo;
  out.maxCoveredCount = a.maxCoveredCount;
  return m;
}

QString Simulator::paperConfirm(const QString& samadCode, const TDeliveredPrescriptions& lines, bool final,
                                TDeliveredPrescriptionResult& out) {
  delivered();  // the demonstration list's SAMAD codes are known too
  if (!samadCodes_.contains(samadCode)) return kUnknownSamadCode;
  TDeliverPrescriptionByPrintCodeResult r;
  // The SAMAD code takes the print code's place, so the rule of one confirmation for each code
  // holds for paper as well.
  if (QString m = confirm(samadCode, lines, final, r); !m.isEmpty()) return m;
  out.sequenceNumber = r.sequenceNumber;
  out.checkCode = r.checkCode;
  // 770000 plus the number, so sequence 12 gives 770012. listed() works it out the same way for
  // paper confirmed at another workstation, and the two must stay alike.
  out.trackingCode = PaperTrackingCode(r.sequenceNumber);
  out.message = r.snackMessage.readable() > 0 ? r.snackMessage[0]._text : QString();
  if (final) {
    std::vector<std::pair<QString, int>> sent;
    // Product and packs are found again from the check codes. A code that no paper check issued
    // has no stored count and is listed with 1 pack.
    for (int i = 0; i < lines.lines.readable(); ++i)
      sent.emplace_back(checkIrc_.value(lines.lines[i].checkCode), checkCount_.value(lines.lines[i].checkCode, 1));
    const DemoPrescription& p = DemoPrescriptions()[0];
    // Carries the same check code as the confirmation, which is how listed() knows it is already
    // shown and how a later fetch or withdrawal finds it.
    delivered().push_back({QStringLiteral("D"), out.checkCode, samadCode, out.sequenceNumber,
                           QString::number(out.trackingCode), QStringLiteral("14050920"), p.nationalCode, p.firstName,
                           p.lastName, std::move(sent)});
  }
  return {};
}

QString Simulator::sendDoDeliveredPrescription(const THeader& h, const QString& userSession, const QString&,
                                               const QString& samadCode, const TDeliveredPrescriptions& lines,
                                               const CallSwitches& sw, TDeliveredPrescriptionResult& out) {
  Log(sw.showInput, "DoDeliveredPrescription", "input", samadCode);
  out = {};
  if (QString m = refused(Operation::kDoDelivered, h, userSession); !m.isEmpty()) return m;
  // Not final: it answers with a number and codes, but adds nothing to the delivered list and
  // leaves the SAMAD code free to be confirmed.
  return paperConfirm(samadCode, lines, false, out);
}

QString Simulator::sendConfirmDeliverPrescriptionPaper(const THeader& h, const QString& userSession, const QString&,
                                                       const QString& samadCode, const TDeliveredPrescriptions& lines,
                                                       const CallSwitches& sw, TDeliveredPrescriptionResult& out) {
  Log(sw.showInput, "ConfirmDeliverPrescriptionPaper", "input", samadCode);
  out = {};
  // Kept before the tests, so a refused paper confirmation is held too, whereas lastConfirmation
  // changes only once a confirmation has been claimed.
  lastPaperConfirmation = lines;
  if (QString m = refused(Operation::kConfirmPaper, h, userSession); !m.isEmpty()) return m;
  QString m = paperConfirm(samadCode, lines, true, out);
  Log(sw.showOutput, "ConfirmDeliverPrescriptionPaper", "output", QStringLiteral("sequence %1").arg(out.sequenceNumber));
  return m;
}

QString Simulator::sendInquerySubscriptionByUid(const THeader& h, const QString& userSession, const QString&,
                                                const QString& checkCode, int count, const QString& packCode,
                                                const CallSwitches& sw, TInquerySubscriptionByUidResult& out) {
  Log(sw.showInput, "InquerySubscriptionByUid", "input", QStringLiteral("%1 %2 %3").arg(checkCode).arg(count).arg(packCode));
  out = {};
  if (QString m = refused(Operation::kInquiry, h, userSession); !m.isEmpty()) return m;
  // Once the token and user session pass, any check code, count and pack code is answered OK, and
  // nothing is remembered about the pack.
  out.status = QStringLiteral("OK");
  return {};
}

QString Simulator::sendReactiveSubscriptionByUid(const THeader& h, const QString& userSession, const QString&,
                                                 const QString& checkCode, int count, const QString& packCode,
                                                 const CallSwitches& sw, TInquerySubscriptionByUidResult& out) {
  Log(sw.showInput, "ReactiveSubscriptionByUid", "input", QStringLiteral("%1 %2 %3").arg(checkCode).arg(count).arg(packCode));
  out = {};
  if (QString m = refused(Operation::kReactivation, h, userSession); !m.isEmpty()) return m;
  // Answered like the inquiry: it does not ask whether the pack was used before, so the order of
  // the two calls does not matter.
  out.status = QStringLiteral("OK");
  return {};
}

}  // namespace eprescription::insurer
