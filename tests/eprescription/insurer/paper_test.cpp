// The health insurer's paper prescriptions and delivered list without widgets: the line
// request, the SAMAD code, the checks, the confirmation once, the list, a view and a
// withdrawal, against the simulator on SQLite and PostgreSQL.
#include <QFile>
#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <thread>

#include "tests/support/goods_rows.h"
#include "db/connection.h"
#include "db/db_error.h"
#include "db/query.h"
#include "db/tables.h"
#include "dispensing/core/dispensing_schema.h"
#include "eprescription/core/service_journal.h"
#include "eprescription/insurer/core/delivered.h"
#include "eprescription/insurer/core/delivery.h"
#include "eprescription/insurer/core/pack_codes.h"
#include "eprescription/insurer/core/paper.h"
#include "eprescription/insurer/core/searches.h"
#include "eprescription/insurer/core/prescription.h"
#include "eprescription/insurer/core/schema.h"
#include "eprescription/insurer/core/sessions.h"
#include "eprescription/insurer/core/simulator.h"
#include "goods/core/goods_schema.h"
#include "tests/eprescription/insurer/insurer_fixture.h"
#include "tests/support/test_db.h"

namespace {

namespace hi = eprescription::insurer;

// Runs a table of typed paper lines through PaperWrapper and compares the request each one gives.
// The table pins the dose rule: shape S with no amount gets "2.5 ml", shape S with an amount keeps
// it, and a shape T amount is dropped, so "1" on a tablet is sent as empty text. An empty or blank
// frequency becomes "As directed".
TEST(PaperWrapper, LineRules) {
  // One input line together with the request expected from it. The periods are optional so that a
  // missing number and a zero can be tried apart, and both are sent as 1. The free-line text is
  // kept as typed, because reading it is part of what is tested: "", "0" and "false" mean no,
  // while "1", "true" and "TRUE" mean yes.
  struct Case {
    const char* name;
    const char* shape;
    const char* amount;
    const char* frequency;
    std::optional<double> periods;
    const char* freeLine;
    // expected
    const char* consumption;
    const char* instruction;
    double sentPeriods;
    bool flag;
    bool refused;
  };
  // The expected values in the last row are fillers: a refused line is judged by its message alone
  // and the loop leaves before comparing them.
  const Case cases[] = {
      {"syrup without amount", "S", "", "Once a day", 5, "", "2.5 ml", "Once a day", 5, false, false},
      {"syrup with amount", "S", "5 ml", "Once a day", 5, "0", "5 ml", "Once a day", 5, false, false},
      {"tablet without amount", "T", "", "Once a day", 5, "false", "", "Once a day", 5, false, false},
      {"tablet amount not sent", "T", "1", "Once a day", 5, "true", "", "Once a day", 5, true, false},
      {"no frequency", "T", "", "", 2, "TRUE", "", "As directed", 2, true, false},
      {"blank frequency", "T", "", "  ", 2, "1", "", "As directed", 2, true, false},
      {"periods 0", "T", "", "Once a day", 0, "", "", "Once a day", 1, false, false},
      {"periods none", "T", "", "Once a day", std::nullopt, "", "", "Once a day", 1, false, false},
      {"flag no word", "T", "", "Once a day", 1, "x", "", "", 0, false, true},
  };
  for (const Case& c : cases) {
    hi::PaperLineValues l;
    // 2.6 tells rounding from truncation: it must go out as 3, where cutting off the fraction
    // would send 2.
    l.delivered = 2.6;
    l.requested = 4;
    l.shape = QString::fromUtf8(c.shape);
    l.irc = QStringLiteral("IRC100011");
    l.amount = QString::fromUtf8(c.amount);
    l.frequency = QString::fromUtf8(c.frequency);
    l.description = QStringLiteral("PC-1");
    l.freeLine = QString::fromUtf8(c.freeLine);
    l.periods = c.periods;
    l.group = 7;
    const hi::WrapperResult w = hi::PaperWrapper(l, {}, 1);
    // The refusal repeats the word that could not be read as a flag, here "x", so the operator can
    // see what to correct.
    if (c.refused) {
      EXPECT_EQ(w.message, hi::kBadFreeFlag.arg(QStringLiteral("x"))) << c.name;
      continue;
    }
    // The row's name is appended to the failure, since the rows share these lines and the line
    // alone would not tell which one failed. A failed ASSERT also ends the test, leaving later
    // rows untried.
    ASSERT_EQ(w.message, QString()) << c.name;
    const hi::TSubInfo& s = w.wrapper.subInfo;
    EXPECT_EQ(s.consumption, QString::fromUtf8(c.consumption)) << c.name;
    EXPECT_EQ(s.consumptionInstruction, QString::fromUtf8(c.instruction)) << c.name;
    EXPECT_EQ(s.numberOfPeriod, c.sentPeriods) << c.name;
    EXPECT_EQ(s.lineFlag, c.flag) << c.name;
    EXPECT_EQ(s.deliveredCount, 3) << c.name;  // a whole number
    EXPECT_EQ(s.requestedCount, 4);
    // One IRC fills both the national number and the service code, so a change to how either is
    // filled shows here.
    EXPECT_EQ(s.serviceNationalNumber, QStringLiteral("IRC100011"));
    EXPECT_EQ(s.serviceCode, QStringLiteral("IRC100011"));
    EXPECT_EQ(s.serviceType, QStringLiteral("drug"));
    EXPECT_EQ(s.description, QStringLiteral("PC-1"));
    EXPECT_EQ(s.serviceGroupId, 7);
  }
}

TEST(PaperWrapper, OtherServicesOfTheFirstAndThirdLine) {
  hi::PaperLineValues l;
  l.irc = QStringLiteral("IRC100011");
  // The last argument is the number of lines in the pass, not the number of codes at hand. The
  // first line has no earlier codes and still reports 3.
  const hi::WrapperResult first = hi::PaperWrapper(l, {}, 3);
  ASSERT_EQ(first.message, QString());
  EXPECT_EQ(first.wrapper.otherServices.count, 3);  // the pass's lines, even with none sent
  // The list has a fixed size whatever the pass holds. The size is asserted before anything is
  // read by index.
  ASSERT_EQ(first.wrapper.otherServices.info.size(), size_t(hi::kMaxTexts));
  for (const QString& e : first.wrapper.otherServices.info) EXPECT_TRUE(e.isEmpty());

  // Earlier check codes start at index 1 and index 0 stays empty. Two codes in a pass of three
  // therefore give "", "C1", "C2", "" in the first four places, with a count of 3.
  const hi::WrapperResult third = hi::PaperWrapper(l, {QStringLiteral("C1"), QStringLiteral("C2")}, 3);
  const auto& info = third.wrapper.otherServices.info;
  EXPECT_EQ(third.wrapper.otherServices.count, 3);
  EXPECT_TRUE(info[0].isEmpty());
  EXPECT_EQ(info[1], QStringLiteral("C1"));
  EXPECT_EQ(info[2], QStringLiteral("C2"));
  EXPECT_TRUE(info[3].isEmpty());

  // A pass longer than the list holds is refused, naming the limit.
  EXPECT_TRUE(hi::PaperWrapper(l, {}, 101).message.contains(QStringLiteral("100")));
  // The last line of a pass of 100 has 99 earlier codes. With index 0 left empty they take places
  // 1 to 99, so this is the longest pass accepted, and 101 lines is the first refused.
  EXPECT_EQ(hi::PaperWrapper(l, QStringList(99, QStringLiteral("C")), 100).message, QString());
}

TEST(PaperWrapper, SamadRequestNumbers) {
  // The operator's fields arrive as text and are turned into numbers here. " 12345 " loses its
  // spaces and becomes 12345, while "12a" becomes 0 and not 12, because a partly numeric text does
  // not count as a number.
  const hi::TGeneratePaperSamadCode in = hi::SamadInput(
      {QStringLiteral("0012345678"), QStringLiteral(" 12345 "), QStringLiteral("14050920"), QStringLiteral("doctor"),
       QStringLiteral("12a")});
  EXPECT_EQ(in.noMedicalSystem, 12345);
  EXPECT_EQ(in.visitDate, 14050920);
  EXPECT_EQ(in.partnerType, QStringLiteral("doctor"));
  EXPECT_EQ(in.specialtyId, 0);  // not a number
  EXPECT_TRUE(in.comment.isEmpty());
  // An empty request converts without failing, and its missing council number becomes 0.
  EXPECT_EQ(hi::SamadInput({}).noMedicalSystem, 0);
}

TEST(PaperWrapper, StatesShown) {
  // The state letter is matched without regard to case or surrounding spaces, as "d" and " O "
  // show. C, like an empty state, has no text, so the list shows nothing for it.
  const std::pair<const char*, const char*> cases[] = {
      {"R", "ثبت"}, {"d", "ارايه"}, {" O ", "تجويز"}, {"C", ""}, {"", ""}};
  for (const auto& [state, text] : cases) EXPECT_EQ(hi::StateText(QString::fromUtf8(state)), QString::fromUtf8(text));
}

// Fixture for the tests that need a database. Lines, codes and lists belong to an owner, so most
// tests act as alice and use bob to show that another operator's rows stay out of reach. The tests
// share one flow: request a SAMAD code, add lines, check them, then confirm, since the later calls
// refuse to run without a code.
class PaperDb : public insurer_test::InsurerDb {
 protected:
  // A request the simulator accepts as it stands. Tests that need a refusal either queue one with
  // refuseNext or replace a single field.
  static hi::SamadRequest physician() {
    return {hi::DemoPrescriptions()[0].nationalCode, QString::number(hi::kDemoCouncilNumber),
            QStringLiteral("14050920"), QStringLiteral("doctor"), QStringLiteral("3")};
  }
  // A line typed from paper.
  static qint64 addLine(db::Connection& c, const hi::Owner& o, const char* irc, int count, const char* shape = "T",
                        const char* a12 = "") {
    // The count goes into both NAMBER and SALEINTERNET, but a rule check later overwrites
    // SALEINTERNET with what the insurer covers. Shape and free-line text go into a1 and a12,
    // which lets a test reach the syrup dose and the bad flag through the database. The connection
    // is a parameter because the two-operator test inserts from threads that have their own.
    return db::InsertRow(c, QStringLiteral("CINTERNET"),
                         {{"OPRATO", o.name},
                          {"OPRUID", o.userId},
                          {"COD1", 0},
                          {"NAME1", QString::fromLatin1(irc)},
                          {"NAMBER", count},
                          {"SALEINTERNET", count},
                          {"a1", QString::fromLatin1(shape)},
                          {"a2", QString::fromLatin1(irc)},
                          {"b5", QStringLiteral("Once a day")},
                          {"TEDADROZE", 5},
                          {"a12", QString::fromLatin1(a12)}},
                         QStringLiteral("PRIMAR"))
        .toLongLong();
  }
  qint64 addLine(const char* irc, int count, const char* shape = "T", const char* a12 = "") {
    return addLine(conn(), alice, irc, count, shape, a12);
  }
  // Takes the line's answer and price columns as one list, so "nothing changed" is a single
  // comparison. NULL and empty text both come out as an empty string, so a test that must tell
  // them apart has to read the column itself.
  QStringList lineRow(qint64 line) {
    QStringList out;
    for (const char* c : {"a7", "SALEINTERNET", "a8", "NAME3", "a10", "a11", "SALE1T", "b3", "SALE1", "CONTOROL1",
                          "CONTOROL2", "CONTOROL3", "a9", "TEDADJAM"})
      out << col(line, c).toString();
    return out;
  }
  // Returns a pointer into the caller's vector, valid only while that vector lives and is not
  // reassigned. The result is null when no row has the state, and the tests dereference it
  // unchecked, so they must ask for a state the simulator lists.
  const hi::DeliveredRow* rowIn(const std::vector<hi::DeliveredRow>& rows, const char* state) {
    for (const hi::DeliveredRow& r : rows)
      if (r.state == QLatin1String(state)) return &r;
    return nullptr;
  }
};

TEST_P(PaperDb, SamadCodeAcceptedThenRefusedIsEmptied) {
  const hi::SamadResult first = hi::RequestSamadCode(conn(), sim, {}, sessions, alice, physician());
  ASSERT_EQ(first.message, QString());
  EXPECT_FALSE(first.samadCode.isEmpty());
  // The shown text is the service's message, a newline and then the refusal. An accepted request
  // leaves the second part empty and ends in the newline; the refused one below leaves the first
  // part empty and begins with it.
  EXPECT_EQ(first.shown(), first.serviceMessage + QStringLiteral("\n"));
  EXPECT_EQ(hi::SamadMemo(first), (QStringList{QStringLiteral("samadCode ") + first.samadCode,
                                               QStringLiteral("message ") + first.serviceMessage}));
  EXPECT_EQ(hi::HeldSamadCode(conn(), alice), first.samadCode);
  EXPECT_EQ(hi::StoredHeader(conn(), alice)->councilNumber, QString::number(hi::kDemoCouncilNumber));
  // This line passes its check while a code is held. When the same line is refused further down,
  // the missing code is the only thing that has changed.
  const qint64 line = addLine("IRC100011", 2);
  ASSERT_EQ(hi::CheckPaperLine(conn(), sim, {}, sessions, alice, line).message, QString());

  sim.refuseNext(hi::Operation::kPaperSamad, QStringLiteral("ويزيت پزشک يافت نشد."));
  const hi::SamadResult refused = hi::RequestSamadCode(conn(), sim, {}, sessions, alice, physician());
  EXPECT_EQ(refused.message, QStringLiteral("ويزيت پزشک يافت نشد."));
  EXPECT_EQ(refused.shown(), QStringLiteral("\nويزيت پزشک يافت نشد."));
  EXPECT_TRUE(refused.samadCode.isEmpty());
  // A refused request must clear the stored code as well as return none. If the first code stayed,
  // the next check would be sent under the earlier prescription.
  EXPECT_TRUE(hi::HeldSamadCode(conn(), alice).isEmpty());

  // Nothing goes out under the earlier prescription's code.
  const int checks = sim.calls(hi::Operation::kCheckPaper);
  EXPECT_EQ(hi::CheckPaperLine(conn(), sim, {}, sessions, alice, line).message, hi::kNoSamadCode);
  EXPECT_EQ(hi::PricePaperLine(conn(), sim, {}, sessions, alice, line).message, hi::kNoSamadCode);
  EXPECT_EQ(hi::ConfirmPaperPrescription(conn(), sim, {}, sessions, alice).message, hi::kNoSamadCode);
  // The count is compared with the one taken after the first check, which shows the refusals come
  // before the service is called and not from it.
  EXPECT_EQ(sim.calls(hi::Operation::kCheckPaper), checks);
  EXPECT_EQ(sim.calls(hi::Operation::kConfirmPaper), 0);

  // A physician the insurer does not know: refused by the service too.
  hi::SamadRequest unknown = physician();
  unknown.councilNumber = QStringLiteral("abc");
  EXPECT_EQ(hi::RequestSamadCode(conn(), sim, {}, sessions, alice, unknown).message, hi::kUnknownPhysician);
  // Another operator's code is untouched by all this.
  EXPECT_TRUE(hi::HeldSamadCode(conn(), bob).isEmpty());
}

// The three lines cover three kinds of answer: 30 asked with 10 covered, a syrup, and a drug that
// is not covered.
TEST_P(PaperDb, RuleCheckWritesTheAnswerWithTheEarlierCheckCodes) {
  ASSERT_EQ(hi::RequestSamadCode(conn(), sim, {}, sessions, alice, physician()).message, QString());
  const qint64 l1 = addLine("IRC100012", 30);
  const qint64 l2 = addLine("IRC100381", 2, "S");
  const qint64 l3 = addLine("IRC100751", 3);
  // The order matters. Each check stores its code in the line's a10, and the next line's request
  // gathers the codes of the lines before it, so the third request carries two.
  for (qint64 l : {l1, l2, l3}) ASSERT_EQ(hi::CheckPaperLine(conn(), sim, {}, sessions, alice, l).message, QString());

  // This refers to the simulator's record of its latest check and is not a copy, so it has to be
  // read before another check overwrites it.
  const hi::TSubInfoWrapper& sent = sim.lastPaperCheck;
  EXPECT_EQ(sent.otherServices.count, 3);
  EXPECT_TRUE(sent.otherServices.info[0].isEmpty());
  EXPECT_EQ(sent.otherServices.info[1], col(l1, "a10").toString());
  EXPECT_EQ(sent.otherServices.info[2], col(l2, "a10").toString());

  EXPECT_EQ(col(l1, "a7").toLongLong(), 10);  // ten of thirty covered
  EXPECT_EQ(col(l1, "SALEINTERNET").toLongLong(), 10);
  // With a price of 1000, ten covered packs make a total of 10000, the 70 percent share in a9 is
  // 7000 and CONTOROL2 holds the remaining 3000. The figures rest on the ten covered, not on the
  // thirty asked. CONTOROL2 is the total less the share, so the two add up to CONTOROL1.
  const qint64 price = BasePrice("IRC100012");
  EXPECT_EQ(col(l1, "SALE1").toLongLong(), price);
  EXPECT_EQ(col(l1, "CONTOROL1").toLongLong(), 10 * price);
  EXPECT_EQ(col(l1, "a9").toLongLong(), 10 * price * 70 / 100);
  EXPECT_EQ(col(l1, "CONTOROL2").toLongLong(), 10 * price - 10 * price * 70 / 100);
  EXPECT_EQ(col(l1, "CONTOROL3").toLongLong(), 70);
  EXPECT_EQ(col(l1, "a11").toString(), QStringLiteral("true"));
  EXPECT_EQ(col(l2, "b3").toString(), QStringLiteral("true"));
  EXPECT_EQ(col(l2, "SALE1T").toString(), QStringLiteral("true"));
  // Not being covered is an answer and not a refusal: the check ended with an empty message, and
  // the zero and the insurer's text are written to the line.
  EXPECT_EQ(col(l3, "a7").toLongLong(), 0);
  EXPECT_EQ(col(l3, "NAME3").toString(), QStringLiteral("دارو تحت پوشش بيمه نيست."));

  const QStringList log = hi::PaperCheckLog(hi::CheckPaperLine(conn(), sim, {}, sessions, alice, l1).answer);
  // The length is asserted first because the entries are then read by position.
  ASSERT_GE(log.size(), 10);
  EXPECT_EQ(log[0], QStringLiteral("maxCoveredCount 10"));
  EXPECT_TRUE(log[7].startsWith(QStringLiteral("priceInfo.resultMessage ")));
  EXPECT_TRUE(log[8].startsWith(QStringLiteral("priceInfo.resultCode ")));

  // A pass of its own: the second line checked first sends no codes.
  ASSERT_EQ(hi::CheckPaperLine(conn(), sim, {}, sessions, alice, l2, {l2, l3}).message, QString());
  // The explicit list replaces the default pass of all the operator's lines. The first line
  // already has a check code, but it is outside this pass, so it adds neither to the count nor to
  // the codes.
  EXPECT_EQ(sim.lastPaperCheck.otherServices.count, 2);
  EXPECT_TRUE(sim.lastPaperCheck.otherServices.info[1].isEmpty());
  EXPECT_EQ(sim.lastPaperCheck.subInfo.consumption, hi::kSyrupDose);
  // A line outside the pass, or another operator's, is not checked.
  EXPECT_EQ(hi::CheckPaperLine(conn(), sim, {}, sessions, alice, l1, {l2, l3}).message, hi::kLineGone);
  // Bob has requested no SAMAD code, so he is stopped by that rule, with a different message from
  // the one for a line outside the pass.
  EXPECT_EQ(hi::CheckPaperLine(conn(), sim, {}, sessions, bob, l1).message, hi::kNoSamadCode);

  // The price check: the tariff's base price and last price.
  ASSERT_EQ(hi::PricePaperLine(conn(), sim, {}, sessions, alice, l1).message, QString());
  EXPECT_EQ(col(l1, "SALE1").toLongLong(), price);
  // Pricing leaves the covered count from the rule check alone, so the two checks do not undo each
  // other.
  EXPECT_EQ(col(l1, "a7").toLongLong(), 10);
}

TEST_P(PaperDb, ARefusedOrUnsendableCheckLeavesTheLine) {
  ASSERT_EQ(hi::RequestSamadCode(conn(), sim, {}, sessions, alice, physician()).message, QString());
  const qint64 line = addLine("IRC100011", 2);
  ASSERT_EQ(hi::CheckPaperLine(conn(), sim, {}, sessions, alice, line).message, QString());
  // The snapshot is taken after a successful check, when the columns hold real answers. Taken
  // earlier, it could not show that a refusal wipes them.
  const QStringList before = lineRow(line);

  sim.refuseNext(hi::Operation::kCheckPaper, QStringLiteral("سقف تجويز رعايت نشده است."));
  const hi::PaperCheckResult r = hi::CheckPaperLine(conn(), sim, {}, sessions, alice, line);
  EXPECT_EQ(r.message, QStringLiteral("سقف تجويز رعايت نشده است."));
  EXPECT_EQ(lineRow(line), before);

  sim.refuseNext(hi::Operation::kCheckPaperPrice, QStringLiteral("قيمت مجاز نيست."));
  EXPECT_EQ(hi::PricePaperLine(conn(), sim, {}, sessions, alice, line).message, QStringLiteral("قيمت مجاز نيست."));
  EXPECT_EQ(lineRow(line), before);

  // A free-line mark that is no flag: said, and nothing sent.
  const qint64 bad = addLine("IRC100011", 1, "T", "x");
  const int calls = sim.calls(hi::Operation::kCheckPaper);
  EXPECT_EQ(hi::CheckPaperLine(conn(), sim, {}, sessions, alice, bad).message, hi::kBadFreeFlag.arg(QStringLiteral("x")));
  EXPECT_EQ(sim.calls(hi::Operation::kCheckPaper), calls);
  // NULL shows that no answer was ever written, which the text snapshot used above could not tell
  // from an empty one.
  EXPECT_TRUE(col(bad, "a7").isNull());
}

TEST_P(PaperDb, PaperConfirmationGoesOnceThroughTheJournal) {
  ASSERT_EQ(hi::RequestSamadCode(conn(), sim, {}, sessions, alice, physician()).message, QString());
  const qint64 l1 = addLine("IRC100011", 2);
  const qint64 l2 = addLine("IRC100381", 2);
  const qint64 l3 = addLine("IRC100751", 1);  // not covered: not sent
  for (qint64 l : {l1, l2, l3}) ASSERT_EQ(hi::CheckPaperLine(conn(), sim, {}, sessions, alice, l).message, QString());
  // The spaces around the pack code are trimmed before it is stored or sent, as the "UID-1"
  // expected below shows. The code is attached to the second line only.
  hi::AddPackCode(conn(), alice, l2, QStringLiteral(" UID-1 "), 2);

  const hi::PaperConfirmResult r = hi::ConfirmPaperPrescription(conn(), sim, {}, sessions, alice);
  ASSERT_TRUE(r.confirmed) << r.message.toStdString();
  EXPECT_FALSE(r.earlier);
  EXPECT_GT(r.sequenceNumber, 0);
  EXPECT_GT(r.trackingCode, 0);
  EXPECT_EQ(r.linesSent, 2);
  const hi::TDeliveredPrescriptions& sent = sim.lastPaperConfirmation;
  // The count is asserted before the lines are indexed. Lines and pack codes start at index 0,
  // unlike the earlier check codes in a rule check, which start at 1.
  ASSERT_EQ(sent.lines.count, 2);
  EXPECT_EQ(sent.lines[0].checkCode, col(l1, "a10").toString());
  ASSERT_EQ(sent.lines[1].codes.count, 1);
  EXPECT_EQ(sent.lines[1].codes[0].uniqueCode, QStringLiteral("UID-1"));
  EXPECT_EQ(sent.lines[1].codes[0].count, 2);

  // Reads the confirmation back from the database rather than from the result, since the stored
  // one is what later presses and other screens depend on.
  const std::optional<hi::PaperConfirmResult> held = hi::ConfirmedPaperPrescription(conn(), alice);
  ASSERT_TRUE(held);
  EXPECT_EQ(held->sequenceNumber, r.sequenceNumber);
  EXPECT_EQ(held->trackingCode, r.trackingCode);
  EXPECT_EQ(held->checkCode, r.checkCode);
  EXPECT_EQ(hi::PaperConfirmationMemo(r)[1], QStringLiteral("trackingCode %1").arg(r.trackingCode));
  // The journal entry is keyed by the SAMAD code. Exactly one applied entry for it means the
  // answer was recorded and written to the prescription once.
  EXPECT_EQ(eprescription::journal::Applied(conn(), hi::kJournalService, hi::kJournalPaperConfirmation, alice.userId,
                                            hi::HeldSamadCode(conn(), alice))
                .size(),
            1u);

  // A second press gives the confirmation at hand and sends nothing.
  const hi::PaperConfirmResult again = hi::ConfirmPaperPrescription(conn(), sim, {}, sessions, alice);
  // The service panel's delivery sends the same list and confirms nothing.
  const hi::PaperConfirmResult delivery = hi::DeliverPaperPrescription(conn(), sim, {}, sessions, alice);
  // Delivery has its own service operation, so it is sent even though the prescription is already
  // confirmed, and it leaves the stored sequence number as it was.
  EXPECT_EQ(delivery.message, QString());
  EXPECT_FALSE(delivery.confirmed);
  EXPECT_EQ(delivery.linesSent, 2);
  EXPECT_EQ(sim.calls(hi::Operation::kDoDelivered), 1);
  EXPECT_EQ(hi::ConfirmedPaperPrescription(conn(), alice)->sequenceNumber, r.sequenceNumber);
  EXPECT_TRUE(again.confirmed && again.earlier);
  EXPECT_EQ(again.trackingCode, r.trackingCode);
  // One confirmation call after two presses and a delivery: the second press was answered from
  // what is stored.
  EXPECT_EQ(sim.calls(hi::Operation::kConfirmPaper), 1);
}

TEST_P(PaperDb, AConfirmationTheDatabaseRefusedIsWrittenLaterWithoutSendingAgain) {
  ASSERT_EQ(hi::RequestSamadCode(conn(), sim, {}, sessions, alice, physician()).message, QString());
  const qint64 line = addLine("IRC100011", 2);
  ASSERT_EQ(hi::CheckPaperLine(conn(), sim, {}, sessions, alice, line).message, QString());
  // The hook makes the local write fail after the insurer has already accepted. That is the
  // dangerous moment, because simply trying again would confirm the prescription twice.
  eprescription::journal::SetApplyHookForTesting(
      [](db::Connection&, qint64) { throw db::DbError(QStringLiteral("ديسک پر است")); });
  const hi::PaperConfirmResult r = hi::ConfirmPaperPrescription(conn(), sim, {}, sessions, alice);
  // The hook is shared by the whole process, so it is removed at once. Left in place, it would
  // also fail the second attempt below and any later test that applies a journal entry.
  eprescription::journal::SetApplyHookForTesting({});
  // The two fields must be read together: confirmed says the insurer accepted, and applyError says
  // the database does not hold it yet.
  EXPECT_TRUE(r.confirmed);
  EXPECT_FALSE(r.applyError.isEmpty());
  EXPECT_FALSE(hi::ConfirmedPaperPrescription(conn(), alice));

  // The second press finds the accepted answer in the journal and writes it to the prescription
  // without calling the service, so the tracking code is the first one.
  const hi::PaperConfirmResult later = hi::ConfirmPaperPrescription(conn(), sim, {}, sessions, alice);
  EXPECT_TRUE(later.confirmed && later.earlier);
  EXPECT_EQ(later.trackingCode, r.trackingCode);
  ASSERT_TRUE(hi::ConfirmedPaperPrescription(conn(), alice));
  EXPECT_EQ(hi::ConfirmedPaperPrescription(conn(), alice)->sequenceNumber, r.sequenceNumber);
  EXPECT_EQ(sim.calls(hi::Operation::kConfirmPaper), 1);

  // A call whose outcome nobody knows stops the next one: the operator finds out first.
  ASSERT_EQ(hi::RequestSamadCode(conn(), sim, {}, sessions, alice, physician()).message, QString());
  // Opens a journal entry under the held code and records no outcome, as when a program stops in
  // the middle of a call. The insurer may or may not have accepted, so sending again could confirm
  // twice.
  eprescription::journal::Begin(conn(), hi::kJournalService, hi::kJournalPaperConfirmation,
                                hi::HeldSamadCode(conn(), alice), alice.userId);
  // Only the first twenty characters are compared, which leaves out any details the message
  // carries further on.
  EXPECT_TRUE(hi::ConfirmPaperPrescription(conn(), sim, {}, sessions, alice).message.startsWith(
      hi::kPaperConfirmationUnknown.left(20)));
  EXPECT_EQ(sim.calls(hi::Operation::kConfirmPaper), 1);
}

TEST_P(PaperDb, ARefusedPaperConfirmationCannotBeHandedBack) {
  ASSERT_EQ(hi::RequestSamadCode(conn(), sim, {}, sessions, alice, physician()).message, QString());
  const qint64 line = addLine("IRC100011", 2);
  ASSERT_EQ(hi::CheckPaperLine(conn(), sim, {}, sessions, alice, line).message, QString());

  sim.refuseNext(hi::Operation::kConfirmPaper, QStringLiteral("کد اصالت ثبت نشده است."));
  const hi::PaperConfirmResult r = hi::ConfirmPaperPrescription(conn(), sim, {}, sessions, alice);
  EXPECT_FALSE(r.confirmed);
  EXPECT_EQ(r.message, QStringLiteral("کد اصالت ثبت نشده است."));
  EXPECT_EQ(r.sequenceNumber, 0);
  EXPECT_FALSE(hi::ConfirmedPaperPrescription(conn(), alice));
  EXPECT_EQ(hi::StoredHeader(conn(), alice)->sequenceNumber, 0);
  // A clear refusal is a known outcome, so the journal entry is closed. If it stayed open, the
  // next press would be stopped as unknown instead of being sent.
  EXPECT_TRUE(eprescription::journal::Unfinished(conn(), hi::kJournalService, alice.userId).empty());

  // Pressed again it goes out and may then be handed back.
  EXPECT_TRUE(hi::ConfirmPaperPrescription(conn(), sim, {}, sessions, alice).confirmed);
  EXPECT_TRUE(hi::ConfirmedPaperPrescription(conn(), alice));
}

TEST_P(PaperDb, RuralMarkingZeroesTheListedLinesOnly) {
  // Inserts a goods row and returns its COD1. The code a prescription line carries is COD5, which
  // several goods rows may share, as 20005 does below.
  auto goods = [&](const char* cod5, const char* group) {
    return testsupport::InsertGoods(conn(),
                         {{"NAME1", QString::fromLatin1(cod5)}, {"COD5", QString::fromLatin1(cod5)},
                          {"GROHKA", QString::fromUtf8(group)}, {"USABLE", QStringLiteral("دارد")}},
                         QStringLiteral("COD1"))
        .toLongLong();
  };
  auto cover = [&](qint64 cod1, const QString& saleType) {
    db::InsertRow(conn(), QStringLiteral("CKHARG"), {{"COD1", cod1}, {"NUMEBE", saleType}});
  };
  const QString rural = hi::kRuralSaleType + QStringLiteral(" تهران");  // a sale type the prefix names
  cover(goods("20001", "دارو"), rural);
  cover(goods("20002", "دارو"), rural);
  cover(goods("20003", "دارو"), QStringLiteral("خدمات درماني"));  // another insurer's list
  cover(goods("20004", "آرايشي"), rural);                        // not a drug
  goods("20005", "دارو");  // the first goods row of this code is not listed, a later one is
  cover(goods("20005", "دارو"), rural);
  auto line = [&](const hi::Owner& o, const char* cod5) {
    // Lines start with 4 and "true", so a marked line is plain to see as 0 and "false", and an
    // untouched one keeps both values.
    return db::InsertRow(conn(), QStringLiteral("CINTERNET"),
                         {{"OPRUID", o.userId}, {"OPRATO", o.name}, {"COD5", QString::fromLatin1(cod5)},
                          {"NAMBER", 4}, {"a5", QStringLiteral("true")}},
                         QStringLiteral("PRIMAR"))
        .toLongLong();
  };
  const std::vector<qint64> lines = {line(alice, "20001"), line(alice, "20002"), line(alice, "20003"),
                                     line(alice, "20004"), line(alice, "20005"), line(alice, "99999"),
                                     line(alice, "")};
  const qint64 bobs = line(bob, "20001");
  // The return value counts the lines changed. Of alice's seven, only 20001 and 20002 are drugs
  // whose first goods row is on a rural list.
  EXPECT_EQ(hi::MarkRuralLines(conn(), alice), 2);
  // In the order of the lines above. The five left alone are another insurer's list, a group that
  // is not a drug, a code whose first goods row is unlisted, a code with no goods row, and an
  // empty code.
  const std::pair<int, const char*> expected[] = {{0, "false"}, {0, "false"}, {4, "true"}, {4, "true"},
                                                  {4, "true"},  {4, "true"},  {4, "true"}};
  for (size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(col(lines[i], "NAMBER").toInt(), expected[i].first) << i;
    EXPECT_EQ(col(lines[i], "a5").toString(), QLatin1String(expected[i].second)) << i;
  }
  // Bob's line has a code that was marked for alice, so only the owner keeps it out.
  EXPECT_EQ(col(bobs, "NAMBER").toInt(), 4);
}

TEST_P(PaperDb, ListViewsEachState) {
  // Lines in hand before the list.
  ASSERT_EQ(hi::RequestSamadCode(conn(), sim, {}, sessions, alice, physician()).message, QString());
  addLine("IRC100011", 2);
  addLine("IRC100012", 3);
  // These keys are compared after each view that must not touch the lines, which would show a line
  // removed or inserted again under a new key.
  const std::vector<qint64> inHand = keys(alice);

  hi::ClearDeliveredList(conn(), alice);
  // An empty request is valid and uses the default range and row count.
  const hi::DeliveredListResult listed = hi::RetrieveDeliveredList(conn(), sim, {}, sessions, alice, {});
  ASSERT_TRUE(listed.replaced) << listed.message.toStdString();
  EXPECT_EQ(listed.rows, 4);
  const std::vector<hi::DeliveredRow> rows = hi::DeliveredRows(conn(), alice);
  ASSERT_EQ(rows.size(), 4u);
  QStringList shown;
  for (const hi::DeliveredRow& r : rows) shown << r.stateText();
  EXPECT_EQ(shown, (QStringList{QStringLiteral("تجويز"), QStringLiteral("ثبت"), QStringLiteral("ارايه"), QString()}));
  EXPECT_EQ(rows[0].nationalCode, hi::DemoPrescriptions()[0].nationalCode);
  EXPECT_EQ(rows[3].nationalCode, QStringLiteral("0012345678"));  // leading zeros kept

  // Prescribed: prepared for the electronic fetch, nothing fetched, lines kept.
  const hi::ViewResult o = hi::ViewDelivered(conn(), sim, {}, sessions, alice, rowIn(rows, "O")->key);
  EXPECT_EQ(o.mode, hi::ViewMode::kElectronic);
  EXPECT_EQ(o.trackingCode, QStringLiteral("HI1001"));
  EXPECT_FALSE(o.replaced);
  EXPECT_EQ(sim.calls(hi::Operation::kFetchByCheckCode), 0);
  EXPECT_EQ(keys(alice), inHand);

  // A refused view changes neither the mode nor the lines.
  sim.refuseNext(hi::Operation::kFetchByCheckCode, QStringLiteral("سرويس در دسترس نيست."));
  const hi::ViewResult refused = hi::ViewDelivered(conn(), sim, {}, sessions, alice, rowIn(rows, "R")->key);
  EXPECT_EQ(refused.message, QStringLiteral("سرويس در دسترس نيست."));
  EXPECT_EQ(refused.mode, hi::ViewMode::kUnchanged);
  EXPECT_EQ(keys(alice), inHand);

  // Registered: paper mode, its lines and SAMAD code replace the ones in hand, not confirmed.
  const hi::ViewResult r = hi::ViewDelivered(conn(), sim, {}, sessions, alice, rowIn(rows, "R")->key);
  ASSERT_EQ(r.message, QString());
  EXPECT_EQ(r.mode, hi::ViewMode::kPaper);
  // The one line of the registered prescription takes the place of the two that were in hand, so
  // the view replaces lines and does not add to them.
  EXPECT_EQ(r.lines, 1);
  EXPECT_EQ(keys(alice).size(), 1u);
  EXPECT_EQ(hi::HeldSamadCode(conn(), alice), QStringLiteral("SAMAD-R1"));
  EXPECT_EQ(r.councilNumber, QString::number(hi::kDemoCouncilNumber));
  EXPECT_EQ(r.memo, QStringList{QString(37, QLatin1Char('-'))});
  EXPECT_FALSE(hi::ConfirmedPaperPrescription(conn(), alice));
  const qint64 viewed = keys(alice)[0];
  EXPECT_EQ(col(viewed, "a2").toString(), QStringLiteral("IRC100011"));
  // The listed quantity goes into SALEINTERNET, while NAMBER stays 0 and RADEF numbers the lines
  // from 1.
  EXPECT_EQ(col(viewed, "SALEINTERNET").toLongLong(), 10);
  EXPECT_EQ(col(viewed, "NAMBER").toLongLong(), 0);
  EXPECT_EQ(col(viewed, "RADEF").toInt(), 1);

  // Delivered: its confirmation comes with it.
  const hi::ViewResult d = hi::ViewDelivered(conn(), sim, {}, sessions, alice, rowIn(rows, "D")->key);
  EXPECT_EQ(d.mode, hi::ViewMode::kDelivered);
  EXPECT_EQ(d.lines, 2);
  ASSERT_TRUE(hi::ConfirmedPaperPrescription(conn(), alice));
  EXPECT_EQ(hi::ConfirmedPaperPrescription(conn(), alice)->sequenceNumber, 4001);

  // Another state: viewed, the mode left as it is.
  const hi::ViewResult c = hi::ViewDelivered(conn(), sim, {}, sessions, alice, rowIn(rows, "C")->key);
  EXPECT_EQ(c.message, QString());
  // A refused view also reports the mode as unchanged, so the mode alone does not tell whether the
  // lines were replaced. The replaced flag and the message do.
  EXPECT_EQ(c.mode, hi::ViewMode::kUnchanged);
  EXPECT_TRUE(c.replaced);
  EXPECT_EQ(keys(alice).size(), 1u);

  // The service panel's listing: one rule and seventeen fields a prescription.
  hi::TFetchSamadCodeListForDeliveredPrescriptionResult two;
  two.items.append({});
  two.items.append({});
  const QStringList log = hi::DeliveredListLog(two);
  // Two prescriptions of one rule and seventeen fields give 2 × 18 = 36 entries. The first block
  // takes 0 to 17, so entry 17 is its last field, the tracking code.
  ASSERT_EQ(log.size(), 36);
  EXPECT_EQ(log[0], QString(34, QLatin1Char('-')));
  EXPECT_EQ(log[17], QStringLiteral("trackingCode: "));

  // Bad numbers are said before the call and the list stays.
  const int calls = sim.calls(hi::Operation::kDeliveredList);
  hi::DeliveredListRequest bad;
  // A written word instead of digits is no number. The request is reset afterwards, so the row
  // count is the only fault in the second try: 101 is one over the limit that its message names.
  bad.firstRow = QStringLiteral("یک");
  EXPECT_FALSE(hi::RetrieveDeliveredList(conn(), sim, {}, sessions, alice, bad).message.isEmpty());
  bad = {};
  bad.rowCount = QStringLiteral("101");
  EXPECT_TRUE(hi::RetrieveDeliveredList(conn(), sim, {}, sessions, alice, bad).message.contains(QStringLiteral("100")));
  EXPECT_EQ(sim.calls(hi::Operation::kDeliveredList), calls);
  sim.refuseNext(hi::Operation::kDeliveredList, QStringLiteral("بازه تاريخ معتبر نيست."));
  EXPECT_FALSE(hi::RetrieveDeliveredList(conn(), sim, {}, sessions, alice, {}).replaced);
  // The old rows go only when a new list has arrived, so a refused retrieval leaves the four rows
  // on screen usable.
  EXPECT_EQ(hi::DeliveredRows(conn(), alice).size(), 4u);
  EXPECT_TRUE(hi::DeliveredRows(conn(), bob).empty());
}

// Viewing a listed prescription replaces the lines in hand; authenticity codes the insurer
// holds for them (not yet confirmed) would be left with no row to reactivate them from, so
// the view waits, as deleting every line does.
TEST_P(PaperDb, AViewWaitsForTheCodesHeldForTheLinesInHand) {
  ASSERT_EQ(hi::RequestSamadCode(conn(), sim, {}, sessions, alice, physician()).message, QString());
  const qint64 line = addLine("IRC100381", 2);
  // Gives the line a check code directly, without a rule check, before the pack code is
  // registered.
  conn().exec(QStringLiteral("UPDATE \"CINTERNET\" SET \"a10\" = 'CHK-1' WHERE \"PRIMAR\" = ?"), {line});
  ASSERT_EQ(hi::RegisterPackCode(conn(), sim, {}, sessions, alice, line, QStringLiteral("ABCDEFGHIJKLMNOPQRST"),
                                 QStringLiteral("1"))
                .message,
            QString());
  hi::ClearDeliveredList(conn(), alice);
  ASSERT_TRUE(hi::RetrieveDeliveredList(conn(), sim, {}, sessions, alice, {}).replaced);
  const std::vector<hi::DeliveredRow> rows = hi::DeliveredRows(conn(), alice);

  const hi::ViewResult v = hi::ViewDelivered(conn(), sim, {}, sessions, alice, rowIn(rows, "R")->key);
  // The number filled into the message is the one code still held. The view stops before replacing
  // anything, so the line and its code are both there afterwards.
  EXPECT_EQ(v.message, hi::kCodesStillHeld.arg(1));
  EXPECT_FALSE(v.replaced);
  EXPECT_EQ(keys(alice), std::vector<qint64>{line});
  EXPECT_EQ(hi::PackCodeCount(conn(), alice, line), 1);
}

TEST_P(PaperDb, WithdrawalRefreshesTheRow) {
  ASSERT_TRUE(hi::RetrieveDeliveredList(conn(), sim, {}, sessions, alice, {}).replaced);
  std::vector<hi::DeliveredRow> rows = hi::DeliveredRows(conn(), alice);
  // A copy and not a pointer, because the rows are read again after the withdrawal while the old
  // key and check code are still needed.
  const hi::DeliveredRow delivered = *rowIn(rows, "D");
  EXPECT_TRUE(hi::WithdrawalQuestion(delivered).contains(delivered.trackingCode));

  // Refused: the row stays as delivered.
  sim.refuseNext(hi::Operation::kDelete, QStringLiteral("مهلت حذف گذشته است."));
  hi::WithdrawalResult r = hi::WithdrawDelivery(conn(), sim, {}, sessions, alice, delivered.key, {});
  EXPECT_EQ(r.message, QStringLiteral("مهلت حذف گذشته است."));
  EXPECT_FALSE(r.withdrawn);
  // The temporary vector lives until the end of the full expression, so the pointer into it is
  // still good when the key is compared.
  EXPECT_EQ(rowIn(hi::DeliveredRows(conn(), alice), "D")->key, delivered.key);

  // Withdrawn: the row shows what the insurer lists now, registered, and the delivery in
  // hand may no longer be handed back.
  ASSERT_TRUE(hi::ViewDelivered(conn(), sim, {}, sessions, alice, delivered.key).replaced);
  // Without a confirmation in hand at this point, its absence after the withdrawal would prove
  // nothing.
  ASSERT_TRUE(hi::ConfirmedPaperPrescription(conn(), alice));
  r = hi::WithdrawDelivery(conn(), sim, {}, sessions, alice, delivered.key, {});
  EXPECT_FALSE(hi::ConfirmedPaperPrescription(conn(), alice));
  ASSERT_TRUE(r.withdrawn) << r.message.toStdString();
  EXPECT_EQ(hi::WithdrawalMemo(r), QStringLiteral("_message : نسخه حذف شد."));
  EXPECT_FALSE(r.rowRemoved);
  rows = hi::DeliveredRows(conn(), alice);
  ASSERT_EQ(rows.size(), 4u);
  // The row is refreshed in place: it keeps its key and position, while the state and sequence
  // number come from the insurer's present listing.
  EXPECT_EQ(rows[2].key, delivered.key);
  EXPECT_EQ(rows[2].stateText(), QStringLiteral("ثبت"));
  EXPECT_EQ(rows[2].sequenceNumber, 0);
  // The journal entry is keyed by the check code. One applied entry after two attempts means the
  // refused one was not recorded as a withdrawal.
  EXPECT_EQ(eprescription::journal::Applied(conn(), hi::kJournalService, hi::kJournalWithdrawal, alice.userId,
                                            delivered.checkCode)
                .size(),
            1u);
  EXPECT_TRUE(eprescription::journal::Unfinished(conn(), hi::kJournalService, alice.userId).empty());

  // The print: the PDF the library saved, named in the memo; an unknown check code is
  // refused with no path.
  const hi::PrintResult printed = hi::PrintDelivered(sim, {}, sessions, QStringLiteral(" DLV-D-1 "));
  EXPECT_EQ(printed.message, QString());
  ASSERT_FALSE(printed.path.isEmpty());
  EXPECT_EQ(printed.memo, QStringLiteral("Print : Pdf file saved to: ") + printed.path);
  QFile pdf(printed.path);
  ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
  const QByteArray bytes = pdf.readAll();
  // Checks both ends of the file, so a cut-off PDF fails. The end is trimmed because a line break
  // may follow the closing mark. The check code was passed with spaces and is found in the text
  // without them.
  EXPECT_TRUE(bytes.startsWith("%PDF-") && bytes.contains("DLV-D-1") && bytes.trimmed().endsWith("%%EOF"));
  const hi::PrintResult unknown = hi::PrintDelivered(sim, {}, sessions, QStringLiteral("CHK-1"));
  EXPECT_EQ(unknown.message, hi::kUnknownCheckCode);
  EXPECT_TRUE(unknown.path.isEmpty() && unknown.memo.isEmpty());

  // A row without a check code goes nowhere.
  const int deletes = sim.calls(hi::Operation::kDelete);
  EXPECT_FALSE(hi::WithdrawDelivery(conn(), sim, {}, sessions, alice, rowIn(rows, "O")->key, {}).message.isEmpty());
  EXPECT_EQ(sim.calls(hi::Operation::kDelete), deletes);
  // Another operator cannot withdraw this operator's row.
  EXPECT_FALSE(hi::WithdrawDelivery(conn(), sim, {}, sessions, bob, delivered.key, {}).message.isEmpty());
  EXPECT_EQ(sim.calls(hi::Operation::kDelete), deletes);
}

TEST_P(PaperDb, TwoOperatorsKeepTheirOwnRows) {
  // Holds both threads until each has its sessions open, so their database work overlaps instead
  // of one finishing while the other is still starting.
  std::latch start(2);
  std::atomic<int> failures{0};
  auto work = [&](const hi::Owner& o, const char* state, int rounds) {
    try {
      // Each thread has its own connection, simulator and sessions. The database is the only
      // service they share, so a mix-up of rows must come from the queries.
      auto cn = testdb_->connect();
      hi::Simulator s;
      hi::Sessions ss;
      if (!hi::StartSessions(s, hi::ReadSettings(*cn), {}, ss).ok()) ++failures;
      if (!hi::OpenCitizen(s, hi::DemoPrescriptions()[0].nationalCode, {}, ss).isEmpty()) ++failures;
      start.arrive_and_wait();
      for (int i = 0; i < rounds; ++i) {
        if (!hi::RequestSamadCode(*cn, s, {}, ss, o, physician()).message.isEmpty()) ++failures;
        const qint64 line = addLine(*cn, o, "IRC100011", 2);
        if (!hi::CheckPaperLine(*cn, s, {}, ss, o, line).message.isEmpty()) ++failures;
        // The view comes last in a round, so what remains after the rounds is the viewed
        // prescription, not the line added by hand.
        hi::ClearDeliveredList(*cn, o);
        if (!hi::RetrieveDeliveredList(*cn, s, {}, ss, o, {}).replaced) ++failures;
        for (const hi::DeliveredRow& r : hi::DeliveredRows(*cn, o))
          if (r.state == QLatin1String(state) && !hi::ViewDelivered(*cn, s, {}, ss, o, r.key).replaced) ++failures;
      }
    } catch (const std::exception& e) {
      // An exception that left the thread function would end the whole process, so it is counted
      // and reported here instead.
      ++failures;
      ADD_FAILURE() << e.what();
    }
  };
  std::thread a(work, alice, "D", 3);
  std::thread b(work, bob, "R", 3);
  a.join();
  b.join();
  EXPECT_EQ(failures.load(), 0);
  EXPECT_EQ(hi::DeliveredRows(conn(), alice).size(), 4u);
  EXPECT_EQ(hi::DeliveredRows(conn(), bob).size(), 4u);
  // Two lines and one line after three rounds show that each view replaced the lines of the round
  // before and none piled up.
  EXPECT_EQ(keys(alice).size(), 2u);  // the delivered prescription's lines
  EXPECT_EQ(keys(bob).size(), 1u);    // the registered one's
  EXPECT_TRUE(hi::ConfirmedPaperPrescription(conn(), alice));
  EXPECT_FALSE(hi::ConfirmedPaperPrescription(conn(), bob));
  EXPECT_EQ(hi::HeldSamadCode(conn(), bob), QStringLiteral("SAMAD-R1"));
  // One header row for each operator, however many codes were requested and prescriptions viewed.
  EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM \"insurer_prescription\"")).toInt(), 2);
}

// Runs each PaperDb test once per backend and puts the backend in the test's name, so a failure on
// one database is told from a failure on both.
INSTANTIATE_TEST_SUITE_P(Backends, PaperDb, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
