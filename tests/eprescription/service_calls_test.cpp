// Every call that changes something at an outside service goes out between the journal's
// Begin and the answer written for its row.  Each client interface takes the journal's
// pass before such a call and refuses it, with nothing sent, without one: a changing call
// made anywhere outside the journal fails here, whichever screen or rule makes it.  The
// interfaces' headers are read too, so that an operation added later is either such a
// guarded call or listed below as one that changes nothing.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <QSet>
#include <functional>
#include <memory>

#include "db/schema.h"
#include "eprescription/core/service_journal.h"
#include "eprescription/healthrecord/core/conversions.h"
#include "eprescription/healthrecord/core/save.h"
#include "eprescription/healthrecord/core/simulator.h"
#include "eprescription/insurer/core/delivered.h"
#include "eprescription/insurer/core/delivery.h"
#include "eprescription/insurer/core/pack_codes.h"
#include "eprescription/insurer/core/paper.h"
#include "eprescription/insurer/core/simulator.h"
#include "eprescription/social_security/core/journaled.h"
#include "eprescription/social_security/core/simulator.h"
#include "tests/support/test_db.h"

namespace {

namespace journal = eprescription::journal;
namespace ss = eprescription::social_security;
namespace hi = eprescription::insurer;
namespace hr = eprescription::healthrecord;

// The three simulators, each reached only through its interface.
struct Services {
  ss::Simulator socialSecurity;
  hi::Simulator insurer;
  hr::Simulator record;
};

// One changing operation of an interface: its journal service and operation, a call of it
// sending what identifies one request ("id" as it fills the call's arguments, the rest
// empty), the request key the journal's row of that request holds ("%1" the id), and
// how many times the simulator behind it was reached.
struct ChangingCall {
  const char* interface;  // the client header's folder
  const char* name;       // the public operation; its implementation is "send" + name
  QString service, operation;
  const char* key;                                            // "%1" the id
  std::function<QString(Services&, const QString& id)> call;  // the refusal text, or empty when it went out
  std::function<int(Services&)> reached;
  QString keyOf(const QString& id) const { return QString::fromUtf8(key).arg(id); }
};

hr::SdkText Sdk(const QString& text) {
  hr::SdkText t;
  hr::WideToFixed100(text, t);
  return t;
}

std::vector<ChangingCall> ChangingCalls() {
  const ss::CallSwitches sw;
  const hi::CallSwitches hsw;
  const hi::THeader h;
  auto ssCount = [](ss::Operation op) { return [op](Services& s) { return s.socialSecurity.calls(op); }; };
  auto hiCount = [](hi::Operation op) { return [op](Services& s) { return s.insurer.calls(op); }; };
  // A release of a recorded code and of a saved one are one call of the interface.
  auto reactivation = [sw](Services& s, const QString& id) {
    QString answer;
    return s.socialSecurity.ReactivationBarcode(id, {}, sw, answer).error;
  };
  return {
      {"social_security", "PostPresc", ss::kJournalService, ss::journal_op::kRegistration, "%1",
       [sw](Services& s, const QString& id) {
         ss::TPostPrescIN in;
         in.HeadEprscId = id;
         ss::TPostPrescOut out;
         return s.socialSecurity.PostPresc(in, {}, sw, out).error;
       },
       ssCount(ss::Operation::kPost)},
      {"social_security", "PostPrescWithWarnings", ss::kJournalService, ss::journal_op::kRegistration, "%1",
       [sw](Services& s, const QString& id) {
         ss::TPostPrescOut out;
         return s.socialSecurity.PostPrescWithWarnings(id, QStringLiteral("T-") + id, {}, sw, out).error;
       },
       ssCount(ss::Operation::kPostWithWarnings)},
      {"social_security", "PostReferedPresc", ss::kJournalService, ss::journal_op::kReferral, "%1",
       [sw](Services& s, const QString& id) {
         QString answer;
         return s.socialSecurity.PostReferedPresc(id, {}, {}, sw, answer).error;
       },
       ssCount(ss::Operation::kRefer)},
      {"social_security", "InquiryBarcode", ss::kJournalService, ss::journal_op::kInquiry, "%1|P-%1",
       [sw](Services& s, const QString& id) {
         ss::TInquiryBarcodeIN in;
         in.HeadEprscId = id;
         in.Identifier = QStringLiteral("P-") + id;
         QString answer;
         return s.socialSecurity.InquiryBarcode(in, {}, sw, answer).error;
       },
       ssCount(ss::Operation::kInquiry)},
      {"social_security", "ReactivationBarcode", ss::kJournalService, ss::journal_op::kRelease, "%1", reactivation,
       ssCount(ss::Operation::kReactivation)},
      {"social_security", "ReactivationBarcode", ss::kJournalService, ss::journal_op::kReleaseSaved, "%1",
       reactivation, ssCount(ss::Operation::kReactivation)},
      {"social_security", "PostNonElectronicPresc", ss::kJournalService, ss::journal_op::kPaper,
       "%1|14050101|S-%1",
       [sw](Services& s, const QString& id) {
         ss::TPostNonElectronicPrescIN in;
         in.NationalCode = id;
         in.PrescriptionDate = QStringLiteral("14050101");
         in.BookletSerial = QStringLiteral("S-") + id;
         in.Mobile = QStringLiteral("09120000000");
         ss::TPostNonElectronicPrescOut out;
         return s.socialSecurity.PostNonElectronicPresc(in, {}, sw, out).error;
       },
       ssCount(ss::Operation::kPaper)},
      {"social_security", "RemovePresc", ss::kJournalService, ss::journal_op::kRemoval, "%1",
       [sw](Services& s, const QString& id) {
         QString answer;
         return s.socialSecurity.RemovePresc(id, {}, sw, answer).error;
       },
       ssCount(ss::Operation::kRemove)},
      {"insurer", "DoDeliveredPrescription", hi::kJournalService, hi::kJournalPaperDelivery, "%1",
       [hsw, h](Services& s, const QString& id) {
         auto lines = std::make_unique<hi::TDeliveredPrescriptions>();
         hi::TDeliveredPrescriptionResult out;
         return s.insurer.DoDeliveredPrescription(h, {}, {}, id, *lines, hsw, out);
       },
       hiCount(hi::Operation::kDoDelivered)},
      {"insurer", "DeletePrescriptionDeliveredByCheckCode", hi::kJournalService, hi::kJournalWithdrawal, "%1",
       [hsw, h](Services& s, const QString& id) {
         QString answer;
         return s.insurer.DeletePrescriptionDeliveredByCheckCode(h, {}, {}, id, hsw, answer);
       },
       hiCount(hi::Operation::kDelete)},
      {"insurer", "DeliverPrescriptionByPrintCode", hi::kJournalService, hi::kJournalDelivery, "%1",
       [hsw, h](Services& s, const QString& id) {
         auto lines = std::make_unique<hi::TDeliverPrescriptionByPrintCode>();
         hi::TDeliverPrescriptionByPrintCodeResult out;
         return s.insurer.DeliverPrescriptionByPrintCode(h, {}, {}, id, *lines, hsw, out);
       },
       hiCount(hi::Operation::kDeliver)},
      {"insurer", "ConfirmDeliverPrescription", hi::kJournalService, hi::kJournalConfirmation, "%1",
       [hsw, h](Services& s, const QString& id) {
         auto lines = std::make_unique<hi::TDeliverPrescriptionByPrintCode>();
         hi::TDeliverPrescriptionByPrintCodeResult out;
         return s.insurer.ConfirmDeliverPrescription(h, {}, {}, id, *lines, hsw, out);
       },
       hiCount(hi::Operation::kConfirm)},
      {"insurer", "InquerySubscriptionByUid", hi::kJournalService, hi::kJournalPackCode, "%1",
       [hsw, h](Services& s, const QString& id) {
         hi::TInquerySubscriptionByUidResult out;
         return s.insurer.InquerySubscriptionByUid(h, {}, {}, QStringLiteral("C-") + id, 1, id, hsw, out);
       },
       hiCount(hi::Operation::kInquiry)},
      {"insurer", "ReactiveSubscriptionByUid", hi::kJournalService, hi::kJournalPackCodeRelease, "7|%1",
       [hsw, h](Services& s, const QString& id) {
         hi::TInquerySubscriptionByUidResult out;
         return s.insurer.ReactiveSubscriptionByUid(h, {}, {}, 7, QStringLiteral("C-") + id, 1, id, hsw, out);
       },
       hiCount(hi::Operation::kReactivation)},
      {"insurer", "ConfirmDeliverPrescriptionPaper", hi::kJournalService, hi::kJournalPaperConfirmation, "%1",
       [hsw, h](Services& s, const QString& id) {
         auto lines = std::make_unique<hi::TDeliveredPrescriptions>();
         hi::TDeliveredPrescriptionResult out;
         return s.insurer.ConfirmDeliverPrescriptionPaper(h, {}, {}, id, *lines, hsw, out);
       },
       hiCount(hi::Operation::kConfirmPaper)},
      {"healthrecord", "SaveDispensedPrescription", hr::kJournalService, hr::kJournalSave, "H-%1|N-%1|R-%1|",
       [](Services& s, const QString& id) {
         auto message = std::make_unique<hr::DispensedPrescriptionMessage>();
         message->Admission.HealthId.ID = Sdk(QStringLiteral("H-") + id);
         message->Patient.NationalCode = Sdk(QStringLiteral("N-") + id);
         message->Dispense.PrescriptionId = Sdk(QStringLiteral("R-") + id);
         auto out = std::make_unique<hr::SaveResult>();
         const QString answer = s.record.SaveDispensedPrescription(*message, *out);
         return answer == journal::kCallWithoutJournal ? answer : QString();
       },
       [](Services& s) { return s.record.calls(hr::Operation::kSave); }},
  };
}

// Outside the journal each changing call is refused with the journal's message and the
// service never reached.  A pass of another operation, of another service, or of its own
// operation for another request (another prescription's row) lets nothing out either, and
// stays for the call it was granted for.  A pass of its own operation and request (its
// key as the row holds it, spaces aside) lets it out once; a second call on it is refused.
TEST(ServiceCalls, EveryChangingCallGoesOutOnlyOnAPassOfItsJournalOperationAndRequest) {
  const QString id = QStringLiteral("1001");
  for (const ChangingCall& c : ChangingCalls()) {
    SCOPED_TRACE(QStringLiteral("%1 %2 (%3)").arg(QLatin1String(c.name), c.service, c.operation).toStdString());
    Services s;
    EXPECT_EQ(c.call(s, id), journal::kCallWithoutJournal);
    EXPECT_EQ(c.reached(s), 0);
    const QString key = c.keyOf(id), otherKey = c.keyOf(QStringLiteral("1002"));
    journal::GrantPassForTesting(c.service, QStringLiteral("another operation"), key);
    journal::GrantPassForTesting(QStringLiteral("another service"), c.operation, key);
    journal::GrantPassForTesting(c.service, c.operation, otherKey);
    EXPECT_EQ(c.call(s, id), journal::kCallWithoutJournal);
    EXPECT_EQ(c.reached(s), 0);
    EXPECT_EQ(journal::OpenPassesForTesting(), 3);
    journal::GrantPassForTesting(c.service, c.operation, QStringLiteral("  ") + key + QStringLiteral(" "));
    EXPECT_NE(c.call(s, id), journal::kCallWithoutJournal);
    EXPECT_EQ(c.reached(s), 1);
    EXPECT_EQ(c.call(s, id), journal::kCallWithoutJournal);
    EXPECT_EQ(c.reached(s), 1);
    // The three strays are still there, each for its own call.
    EXPECT_EQ(journal::OpenPassesForTesting(), 3);
    EXPECT_TRUE(journal::TakePass(c.service, {QStringLiteral("another operation")}, key, "test"));
    EXPECT_TRUE(journal::TakePass(QStringLiteral("another service"), {c.operation}, key, "test"));
    EXPECT_NE(c.call(s, QStringLiteral("1002")), journal::kCallWithoutJournal);
    EXPECT_EQ(c.reached(s), 2);
    EXPECT_EQ(journal::OpenPassesForTesting(), 0);
  }
}

// A call refused for sending another request than its row's says in the log which call
// it was and both requests; the operator sees only the Persian refusal.
TEST(ServiceCalls, ACallUnderAnotherRequestsPassIsLoggedWithBothKeys) {
  static QStringList logged;
  logged.clear();
  journal::GrantPassForTesting(ss::kJournalService, ss::journal_op::kRemoval, QStringLiteral("R-1"));
  Services s;
  QString answer;
  const QtMessageHandler old =
      qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) { logged << m; });
  const ss::CallStatus refused = s.socialSecurity.RemovePresc(QStringLiteral("R-2"), {}, {}, answer);
  qInstallMessageHandler(old);
  EXPECT_EQ(refused.error, journal::kCallWithoutJournal);
  ASSERT_EQ(logged.size(), 1) << logged.join('\n').toStdString();
  for (const char* part : {"RemovePresc", "\"R-2\"", "\"R-1\""})
    EXPECT_TRUE(logged.front().contains(QLatin1String(part))) << part << " " << logged.front().toStdString();
  EXPECT_TRUE(journal::TakePass(ss::kJournalService, {ss::journal_op::kRemoval}, QStringLiteral("R-1"), "test"));
}

class ServiceCallsThroughTheJournal : public testsupport::DatabaseTest {
 protected:
  std::vector<db::Migration> migrations() const override {
    return testsupport::Modules({db::CoreMigrations(), journal::JournalMigrations()});
  }
};

// Begin grants one call of its row, on the thread that began it; the row's answer, its
// refusal or its drop takes back a pass no call used, so a call made after the row was
// answered goes nowhere.
TEST_P(ServiceCallsThroughTheJournal, BeginLetsOneCallOutUntilItsRowIsAnswered) {
  const ChangingCall post = ChangingCalls().front();
  ASSERT_EQ(QLatin1String(post.name), QLatin1String("PostPresc"));
  const struct {
    const char* name;
    std::function<void(db::Connection&, qint64)> close;
  } closings[] = {
      {"accepted", [](db::Connection& c, qint64 id) { journal::Accept(c, id, "R-1", "{}"); }},
      {"refused", [](db::Connection& c, qint64 id) { journal::Refuse(c, id); }},
      {"dropped", [](db::Connection& c, qint64 id) { journal::Drop(c, id); }},
  };
  int n = 0;
  for (const auto& closing : closings) {
    SCOPED_TRACE(closing.name);
    Services s;
    const QString head = QStringLiteral("HEAD-%1").arg(++n);
    const qint64 used = journal::Begin(conn(), post.service, post.operation, head, 1);
    // Another head's data under this head's row: nothing sent, and the row's own call still
    // goes out on its pass.
    EXPECT_EQ(post.call(s, head + QStringLiteral("-x")), journal::kCallWithoutJournal);
    EXPECT_EQ(s.socialSecurity.calls(ss::Operation::kPost), 0);
    EXPECT_NE(post.call(s, head), journal::kCallWithoutJournal);
    EXPECT_EQ(post.call(s, head), journal::kCallWithoutJournal);  // one call per row
    closing.close(conn(), used);
    EXPECT_EQ(s.socialSecurity.calls(ss::Operation::kPost), 1);
    // A row closed before its call: the pass goes with it.
    const QString other = head + QStringLiteral("-b");
    const qint64 unused = journal::Begin(conn(), post.service, post.operation, other, 1);
    closing.close(conn(), unused);
    EXPECT_EQ(post.call(s, other), journal::kCallWithoutJournal);
    EXPECT_EQ(s.socialSecurity.calls(ss::Operation::kPost), 1);
    EXPECT_EQ(journal::OpenPassesForTesting(), 0);
  }
}

// A request key that names nothing (F4 with no temporary code, a removal with no request
// id) claims nothing: Begin refuses it, writes no row and lets no call out.
TEST_P(ServiceCallsThroughTheJournal, ABlankRequestKeyIsRefusedBeforeAnyRowOrCall) {
  for (const ChangingCall& c : ChangingCalls()) {
    for (const QString& key : {QString(), QStringLiteral("   ")}) {
      SCOPED_TRACE(QStringLiteral("%1 \"%2\"").arg(QLatin1String(c.name), key).toStdString());
      Services s;
      try {
        journal::Begin(conn(), c.service, c.operation, key, 1);
        ADD_FAILURE() << "begun";
      } catch (const journal::Claimed&) {
        ADD_FAILURE() << "taken for a claim held elsewhere";
      } catch (const db::DbError& e) {
        EXPECT_EQ(e.message(), journal::kNothingToClaim);
      }
      EXPECT_EQ(c.call(s, key), journal::kCallWithoutJournal);
      EXPECT_EQ(c.reached(s), 0);
    }
  }
  EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM \"SERVICE_JOURNAL\"").toInt(), 0);
  EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM \"SERVICE_CLAIM\"").toInt(), 0);
  EXPECT_EQ(journal::OpenPassesForTesting(), 0);
}

// A call that gives up at the insurer what a sale here claims (the health insurer's
// withdrawal, the social-security removal) begins only through the gate that takes its
// turn with the sales: begun without it, or refused by it, no row is written and no call
// goes out.
TEST_P(ServiceCallsThroughTheJournal, AWithdrawalBeginsOnlyThroughTheGateOfTheSales) {
  QStringList withdrawals;
  for (const ChangingCall& c : ChangingCalls()) {
    if (!journal::GivesUpWhatASaleClaims(c.service, c.operation)) continue;
    SCOPED_TRACE(c.name);
    withdrawals << QLatin1String(c.name);
    Services s;
    const QString id = QStringLiteral("DLV-1");
    try {
      journal::Begin(conn(), c.service, c.operation, c.keyOf(id), 1);
      ADD_FAILURE() << "begun without the gate";
    } catch (const db::DbError& e) {
      EXPECT_EQ(e.message(), journal::kUngatedWithdrawal);
    }
    EXPECT_EQ(c.call(s, id), journal::kCallWithoutJournal);
    const QString sold = QStringLiteral("فروش شده است");
    int gateRuns = 0;
    try {
      journal::BeginGated(conn(), c.service, c.operation, c.keyOf(id), 1, [&](db::Connection&, qint64) {
        ++gateRuns;
        return sold;
      });
      ADD_FAILURE() << "begun although the gate refused";
    } catch (const journal::Refused& e) {
      EXPECT_EQ(e.message(), sold);
    }
    EXPECT_EQ(gateRuns, 1);
    EXPECT_EQ(c.call(s, id), journal::kCallWithoutJournal);
    EXPECT_EQ(c.reached(s), 0);
  }
  EXPECT_EQ(withdrawals, (QStringList{"RemovePresc", "DeletePrescriptionDeliveredByCheckCode"}));
  EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM \"SERVICE_JOURNAL\"").toInt(), 0);
  EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM \"SERVICE_CLAIM\"").toInt(), 0);
  EXPECT_EQ(journal::OpenPassesForTesting(), 0);
}

INSTANTIATE_TEST_SUITE_P(Backends, ServiceCallsThroughTheJournal, testsupport::AllBackends(), testsupport::BackendName);

// The operations of the interfaces that change nothing at the other side, each with why;
// every other operation of an interface is a guarded call ("send" + its name) and in the
// table above.  An operation added to an interface fails here until it is one or the other.
struct Read {
  const char* interface;
  const char* name;
  const char* reason;
};
const Read kReads[] = {
    {"social_security", "simulated", "says whether the simulator answers"},
    {"social_security", "TokenFetch", "a token for the calls, nothing of a prescription"},
    {"social_security", "GetHeadPrescs", "reads the patient's prescriptions"},
    {"social_security", "GetHeadPrescsAddTrackingCode", "reads one prescription"},
    {"social_security", "GetDetailsOfPresc", "reads a prescription's lines"},
    {"social_security", "GetDrugInstruction", "reads a code list"},
    {"social_security", "GetDrugAmount", "reads a code list"},
    {"social_security", "GetDrugList", "reads the drug list"},
    {"social_security", "PatientInfo", "reads the patient's entitlement"},
    {"social_security", "PostDrugOtp",
     "texts the patient a one-time code: registers nothing the insurer holds for the prescription, and sent again "
     "is how a code that did not arrive is replaced, which a claim left by a lost answer would block"},
    {"insurer", "simulated", "says whether the simulator answers"},
    {"insurer", "TokenFetch", "a token for the calls"},
    {"insurer", "OpenUserSession", "a session for the calls"},
    {"insurer", "OpenCitizenSession", "a session for the patient's calls"},
    {"insurer", "PartnerInfo", "reads the physician"},
    {"insurer", "FetchGenericCodeByIRCCode", "reads a code"},
    {"insurer", "GeneratePaperSamadCode",
     "issues a paper prescription's code: nothing confirmed or billed, a code asked again replaces one never used"},
    {"insurer", "QuickSearchIRCProduct", "a search"},
    {"insurer", "QuickSearchGenericProduct", "a search"},
    {"insurer", "SearchIrcProductByGenericCode", "a search"},
    {"insurer", "CheckSubscriptionPaper", "the rule check of a paper line, nothing kept"},
    {"insurer", "CheckSubscriptionPaperPrice", "the price check of a paper line, nothing kept"},
    {"insurer", "FetchPrescriptionInfoByPrintCode", "reads a prescription"},
    {"insurer", "FetchSamadCodeListForDeliveredPrescription", "reads the delivered list"},
    {"insurer", "FetchPrescriptionInfoBySamadCode", "reads a paper prescription"},
    {"insurer", "PrintPrescriptionDeliveredByCheckCode", "reads a delivery's print"},
    {"insurer", "CheckSubscriptionDeliver", "the rule check of a line, nothing kept"},
    {"insurer", "CheckSubscriptionDeliverPrice", "the price check of a line, nothing kept"},
    {"insurer", "FetchIrcCofamilyByGeneric", "a search"},
    {"insurer", "QuickSearchCombination", "a search"},
    {"insurer", "FetchPrescriptionDeliveredByCheckCode", "reads a delivery"},
    {"healthrecord", "simulated", "says whether the simulator answers"},
    {"healthrecord", "VersionInfo", "reads the library's version"},
    {"healthrecord", "GetPersonByBirth", "an inquiry"},
    {"healthrecord", "GetActivePrescriptionIDByNationalCode", "an inquiry"},
    {"healthrecord", "GetActivePrescriptionIDByPersonIdentifier", "an inquiry"},
    {"healthrecord", "GetDrugInfoByIRC", "an inquiry"},
    {"healthrecord", "GetEquipmentInfoByIRC", "an inquiry"},
    {"healthrecord", "GetHealthCareProviderInfo", "an inquiry"},
    {"healthrecord", "GetPrescriptionMessageByHID", "reads a prescription"},
    {"healthrecord", "CallupInsurance1", "an inquiry"},
    {"healthrecord", "CallupInsurance2", "an inquiry"},
    {"healthrecord", "SepasValidator", "validates a message, nothing kept"},
    {"healthrecord", "Make_DO_IDENTIFIER", "builds a record here"},
    {"healthrecord", "Make_DO_CODED_TEXT", "builds a record here"},
    {"healthrecord", "Make_DO_QUANTITY", "builds a record here"},
};

TEST(ServiceCalls, EveryOperationOfEachInterfaceIsAGuardedCallOrListedAsChangingNothing) {
  const QDir root(QStringLiteral(PHARMACY_SOURCE_DIR));
  QSet<QString> guardedInTable, readsListed;
  for (const ChangingCall& c : ChangingCalls())
    guardedInTable << QStringLiteral("%1/%2").arg(QLatin1String(c.interface), QLatin1String(c.name));
  for (const Read& r : kReads)
    readsListed << QStringLiteral("%1/%2").arg(QLatin1String(r.interface), QLatin1String(r.name));
  QSet<QString> guardedFound, readsFound;
  for (const char* interface : {"social_security", "insurer", "healthrecord"}) {
    const QString header =
        root.filePath(QStringLiteral("eprescription/%1/core/client.h").arg(QLatin1String(interface)));
    QFile f(header);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << header.toStdString();
    const QString text = QString::fromUtf8(f.readAll());
    const int start = text.indexOf(QStringLiteral("class Client {"));
    ASSERT_GE(start, 0) << header.toStdString();
    const QString body = text.mid(start, text.indexOf(QStringLiteral("\n};"), start) - start);
    QFile impl(root.filePath(QStringLiteral("eprescription/%1/core/client.cpp").arg(QLatin1String(interface))));
    ASSERT_TRUE(impl.open(QIODevice::ReadOnly));
    const QString implText = QString::fromUtf8(impl.readAll());
    static const QRegularExpression virtualOp(QStringLiteral(R"(virtual\s+[\w:<>]+\s+(\w+)\s*\()"));
    for (auto it = virtualOp.globalMatch(body); it.hasNext();) {
      const QString name = it.next().captured(1);
      if (name.startsWith(QLatin1String("send")) && name.size() > 4 && name.at(4).isUpper()) {
        const QString op = name.mid(4);
        guardedFound << QStringLiteral("%1/%2").arg(QLatin1String(interface), op);
        // Its public call takes the pass before it reaches the implementation.
        const int def = implText.indexOf(QStringLiteral("Client::%1(").arg(op));
        EXPECT_GE(def, 0) << interface << " " << op.toStdString() << ": no guarded call";
        const int sends = implText.indexOf(QStringLiteral("send%1(").arg(op), def);
        EXPECT_TRUE(def >= 0 && sends > def && implText.mid(def, sends - def).contains(QStringLiteral("TakePass")))
            << interface << " " << op.toStdString() << ": reaches the implementation without the journal's pass";
      } else {
        readsFound << QStringLiteral("%1/%2").arg(QLatin1String(interface), name);
      }
    }
  }
  for (const QString& g : guardedFound)
    EXPECT_TRUE(guardedInTable.contains(g)) << g.toStdString() << " not called above";
  for (const QString& g : guardedInTable) EXPECT_TRUE(guardedFound.contains(g)) << g.toStdString() << " not guarded";
  for (const QString& r : readsFound)
    EXPECT_TRUE(readsListed.contains(r)) << r.toStdString()
                                         << ": an operation that neither takes the journal's pass nor "
                                            "is listed as changing nothing";
  for (const QString& r : readsListed) EXPECT_TRUE(readsFound.contains(r)) << r.toStdString() << ": listed, not there";
}

}  // namespace
