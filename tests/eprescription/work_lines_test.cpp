/*
 * Exercises the rows an operator works on for a prescription: lines in taminc2, codes in
 * taminbarcod and the head in tamintajviz, kept apart by OPRUID. Lines come either from the
 * operator's sale or from a fetch against the simulated service, and both ways replace that
 * operator's earlier rows. A refused fetch must leave those rows as they were. Two services
 * derived from the simulator return overlong texts, which must be cut to width without failing the
 * fetch. Other tests cover pricing, totals, typed digits and two operators fetching at once.
 */
#include <QSqlDatabase>
#include <latch>
#include <thread>

#include "eprescription/social_security/core/barcodes.h"
#include "tests/eprescription/social_security_fixture.h"

namespace sstest {
namespace {

// The empty subclass gives these tests a suite name of their own, which the instantiation at the
// end uses to run them on each backend.
class SocialSecurityLines : public SocialSecurityDb {};

TEST_P(SocialSecurityLines, OpeningCopiesTheInsuredSaleLinesOnly) {
  const qint64 a = goods("Acetaminophen", "10001", 130000);
  // Marked as not insured both here and on its sale line, so it must be missing from the copied
  // lines.
  const qint64 cream = goods("Cream", "", 90000, ss::kNonInsured);
  saleLine(a, "Acetaminophen", "2", "130000", "-", alice);
  saleLine(cream, "Cream", "1", "90000", ss::kNonInsured, alice);
  saleLine(999999, "Gone", "3", "5000", "", alice);  // goods row since removed
  saleLine(a, "Acetaminophen", "1", "130000", "-", bob);
  // Rows left from an earlier opening go.
  db::InsertRow(conn(), "taminc2", {{"COD5", "old"}, {"OPRUID", alice.userId}});
  // Codes and addresses belong to the earlier lines, so opening has to clear them together with
  // taminc2.
  db::InsertRow(conn(), "taminbarcod", {{"s7", "old"}, {"OPRUID", alice.userId}});
  db::InsertRow(conn(), "PADRES", {{"ADRES1", "old"}, {"OPRUID", alice.userId}});

  // Three sale lines belong to alice; the cream is dropped, which leaves the acetaminophen and the
  // line whose goods row is gone.
  EXPECT_EQ(ss::OpenWorkLines(conn(), alice), 2);
  // Each entry is generic code and count; a line without a goods row gets code "0" and keeps its
  // count of 3.
  EXPECT_EQ(lines(alice), (QStringList{"10001:2", "0:3"}));
  EXPECT_EQ(field("SELECT \"COD1\" FROM \"taminc2\" WHERE \"OPRUID\" = ? AND \"COD5\" = '0'", {alice.userId}).toString(), "");
  EXPECT_EQ(field("SELECT \"PhaDrugPrice\" FROM \"taminc2\" WHERE \"OPRUID\" = ? AND \"COD5\" = '10001'", {alice.userId})
                .toLongLong(),
            130000);
  EXPECT_EQ(rows("taminbarcod", alice), 0);
  EXPECT_EQ(rows("PADRES", alice), 0);
  EXPECT_EQ(rows("taminc2", bob), 0);  // another user's sale is not copied
}

// A line whose goods carry no generic code is priced as a line without goods, never with
// the price of whichever other goods item has an empty code too.
TEST_P(SocialSecurityLines, ALineWithoutGenericCodeTakesNoOtherGoodsPrice) {
  // The catalogue writes "no generic code" as an empty text or as "0"; a sale line whose
  // goods row is gone is copied with "0".
  goods("Cream", "", 90000, ss::kNonInsured);
  // Cream and Syrup are never sold here. They are decoys: matching goods on the code alone would
  // let a line with code "" or "0" pick up 90000 or 55000.
  goods("Syrup", "0", 55000, ss::kNonInsured);
  // Even the line's own goods price is not used: Bandage costs 12000 but is expected at 0, since
  // pricing goes by generic code and it has none.
  const qint64 bandage = goods("Bandage", "", 12000);
  const qint64 gauze = goods("Gauze", "0", 8000);
  saleLine(bandage, "Bandage", "1", "12000", "-", alice);
  saleLine(gauze, "Gauze", "1", "8000", "-", alice);
  saleLine(999999, "Gone", "1", "5000", "-", alice);
  ASSERT_EQ(ss::OpenWorkLines(conn(), alice), 3);
  // Works on the lines already in taminc2, so it has to follow the opening.
  ss::ApplyShares(conn(), alice);
  db::Query q(conn(), "SELECT \"NAME1\", \"PhaDrugPrice\", \"ASD\" FROM \"taminc2\" WHERE \"OPRUID\" = ? "
                      "ORDER BY \"PRIMAR\"");
  q.add(alice.userId).exec();
  QStringList got;
  while (q.next()) got << q.value(0).toString() + ':' + q.value(1).toString() + ':' + q.value(2).toString();
  // Name, price and rate for each line, in the order the lines were inserted.
  EXPECT_EQ(got, (QStringList{"Bandage:0:0", "Gauze:0:0", "Gone:0:0"}));
}

TEST_P(SocialSecurityLines, FetchByTrackingCodeFillsHeadAndPricedLines) {
  const qint64 a = goods("Acetaminophen", "10001", 131000);
  // Only this item gets an explicit rate, 65. Below, Amoxicillin without one falls back to 70, the
  // non-insured Vitamin C gets 100, and code 10112, which has no goods row, gets 0.
  coverage(a, "65");
  goods("Amoxicillin", "10038", 99000);
  goods("Vitamin C", "10075", 41000, ss::kNonInsured);
  const ss::DemoPatient& p = ss::DemoPatients().front();

  const ss::FetchResult r = fetch(alice, p.nationalCode, p.trackingCode);
  ASSERT_TRUE(r.status.ok()) << r.status.error.toStdString();
  EXPECT_TRUE(r.replaced);
  EXPECT_EQ(r.head.HeadEprscId, p.headId);
  EXPECT_EQ(r.lines, 4);
  // The uncovered line gets count 0; prices and rates from the goods by generic code.
  EXPECT_EQ(lines(alice), (QStringList{"10001:2", "10038:1", "10075:0", "10112:1"}));
  // Reads one column of the line with the given generic code. The column name is put into the SQL
  // text because identifiers cannot be bound; the values are bound.
  auto col = [&](const char* c, const char* cod5) {
    return field(QStringLiteral("SELECT \"%1\" FROM \"taminc2\" WHERE \"OPRUID\" = ? AND \"COD5\" = ?").arg(QLatin1String(c)),
                 {alice.userId, QLatin1String(cod5)});
  };
  EXPECT_EQ(col("PhaDrugPrice", "10001").toLongLong(), 131000);
  EXPECT_EQ(col("ASD", "10001").toString(), "65");
  EXPECT_EQ(col("ASD", "10038").toString(), "70");
  EXPECT_EQ(col("ASD", "10075").toString(), "100");
  EXPECT_EQ(col("ASD", "10112").toString(), "0");  // no goods row
  EXPECT_EQ(col("PhaDrugPrice", "10112").toLongLong(), 0);
  EXPECT_DOUBLE_EQ(col("MaxDrugPrice", "10038").toDouble(), 98000.5);  // "." read whatever the locale
  EXPECT_EQ(col("HeadId", "10038").toString(), p.headId);
  EXPECT_EQ(col("AKHTEL", "10112").toLongLong(), 15000);
  EXPECT_EQ(col("NOEFRO", "10112").toString(), "1");
  ss::TPrescHead stored;
  ASSERT_TRUE(ss::StoredHead(conn(), alice, stored));
  EXPECT_EQ(stored.patientLastName, p.lastName);
}

TEST_P(SocialSecurityLines, ARefusedFetchKeepsTheEarlierPrescription) {
  const ss::DemoPatient& first = ss::DemoPatients()[0];
  const ss::DemoPatient& second = ss::DemoPatients()[1];
  ASSERT_TRUE(fetch(alice, first.nationalCode, first.trackingCode).replaced);
  // A code recorded for the first head; a refused fetch must not remove it, although a successful
  // one does.
  db::InsertRow(conn(), "taminbarcod", {{"HeadEprscId", first.headId}, {"s7", "B-1"}, {"OPRUID", alice.userId}});
  const QStringList before = lines(alice);

  struct Case {
    std::optional<ss::Operation> refused;  // none: the service itself refuses
    QString national, tracking;
  };
  // The three refusals come at different points. In the second, the heads call succeeds and only
  // the details call fails, so the new head is already known but must not have replaced the stored
  // one.
  const Case cases[] = {
      {ss::Operation::kHeadsByTracking, second.nationalCode, second.trackingCode},
      {ss::Operation::kDetails, second.nationalCode, second.trackingCode},
      {std::nullopt, second.nationalCode, QStringLiteral("wrong tracking")},
  };
  for (const Case& c : cases) {
    // Armed just before the fetch so that the refusal hits this case's own call; the last case
    // arms nothing and relies on the wrong tracking code.
    if (c.refused) sim.refuseNext(*c.refused, QStringLiteral("سرويس در دسترس نيست"));
    const ss::FetchResult r = fetch(alice, c.national, c.tracking);
    EXPECT_FALSE(r.status.ok());
    EXPECT_FALSE(r.replaced);
    EXPECT_EQ(lines(alice), before);
    EXPECT_EQ(rows("taminbarcod", alice), 1);
    ss::TPrescHead stored;
    ASSERT_TRUE(ss::StoredHead(conn(), alice, stored));
    EXPECT_EQ(stored.HeadEprscId, first.headId);
  }
  // A refused line fetch of the head on the screen keeps it too.
  sim.refuseNext(ss::Operation::kDetails, QStringLiteral("خطا"));
  // Calls the line fetch directly for the head already stored, so this covers reloading the same
  // prescription, where clearing the old lines before the answer arrives would lose them.
  EXPECT_FALSE(ss::FetchLines(conn(), sim, token(), {}, alice, first.headId).replaced);
  EXPECT_EQ(lines(alice), before);
  EXPECT_EQ(rows("taminbarcod", alice), 1);
}

// The service as the simulator, but its first line's use instruction longer than a line keeps.
class LongInstructionService : public ss::Simulator {
 public:
  // Read on each details call, so a test can change it between fetches on the same service object.
  QString instruction;
  ss::CallStatus GetDetailsOfPresc(const QString& headId, const QString& token, const ss::CallSwitches& sw,
                                   ss::TGetDetailsOfPrescOut& out) override {
    const ss::CallStatus s = ss::Simulator::GetDetailsOfPresc(headId, token, sw, out);
    // The guard keeps the first item from being touched when the answer holds no lines, as after a
    // refusal.
    if (out.Items.readable() > 0) out.Items.Items[0].DrugInstruction = instruction;
    return s;
  }
};

TEST_P(SocialSecurityLines, AnInstructionLongerThanALineKeepsIsCutAndTheFetchGoesThrough) {
  LongInstructionService service;
  ss::AccessToken token;
  // The token comes from the same service object that answers the fetches below, not from the
  // fixture's simulator.
  ASSERT_TRUE(token.fetch(service, ss::ReadCredentials(conn()), {}).isEmpty());
  const ss::DemoPatient& p = ss::DemoPatients().front();
  // At exactly the width the text must be stored whole; 200 characters more must be cut.
  for (const int length : {ss::kInstructionWidth, ss::kInstructionWidth + 200}) {
    SCOPED_TRACE(length);
    // The total is length characters: length - 3 letters plus the three at the end. At the exact
    // width the quote and dashes are stored too, so they must reach the database as data and not
    // end an SQL literal.
    service.instruction = QString(length - 3, QChar(0x0628)) + QStringLiteral("'--");
    const ss::FetchResult r =
        ss::FetchByTrackingCode(conn(), service, token.token(), {}, alice, p.nationalCode, p.trackingCode);
    ASSERT_TRUE(r.status.ok()) << r.status.error.toStdString();
    ASSERT_TRUE(r.replaced) << "on either database";
    // Ordering by PRIMAR puts the first line on top, the only one whose instruction was changed.
    EXPECT_EQ(field("SELECT \"DrugInstruction\" FROM \"taminc2\" WHERE \"OPRUID\" = ? ORDER BY \"PRIMAR\"",
                    {alice.userId})
                  .toString(),
              service.instruction.left(ss::kInstructionWidth));
  }
}

// The service as the simulator, but its texts longer than their columns: the first line's drug
// name and form, the head's doctor and comments.
class LongTextService : public ss::Simulator {
 public:
  // Shared by both overrides, so one assignment lengthens the head and line texts of the next
  // fetch.
  QString text;
  ss::CallStatus GetHeadPrescsAddTrackingCode(const QString& nationalCode, const QString& trackingCode,
                                              const QString& token, const ss::CallSwitches& sw,
                                              ss::TGetHeadPrescsOut& out) override {
    const ss::CallStatus s = ss::Simulator::GetHeadPrescsAddTrackingCode(nationalCode, trackingCode, token, sw, out);
    for (int i = 0; i < out.Heads.readable(); ++i) {
      out.Heads.Items[i].doctorFullName = text;
      // Five copies, because comments have a wider limit. The test expects exactly kCommentsWidth
      // characters even for the shortest text, so five times kDrugTextWidth must not fall below
      // that limit.
      out.Heads.Items[i].comments = text + text + text + text + text;
    }
    return s;
  }
  ss::CallStatus GetDetailsOfPresc(const QString& headId, const QString& token, const ss::CallSwitches& sw,
                                   ss::TGetDetailsOfPrescOut& out) override {
    const ss::CallStatus s = ss::Simulator::GetDetailsOfPresc(headId, token, sw, out);
    if (out.Items.readable() > 0) {
      out.Items.Items[0].DrugInfo.DrugName = text;
      out.Items.Items[0].DrugInfo.DrugForm = text;
    }
    return s;
  }
};

TEST_P(SocialSecurityLines, TextsLongerThanTheirColumnsAreCutAndTheFetchGoesThrough) {
  LongTextService service;
  ss::AccessToken token;
  ASSERT_TRUE(token.fetch(service, ss::ReadCredentials(conn()), {}).isEmpty());
  const ss::DemoPatient& p = ss::DemoPatients().front();
  // Exactly at the drug text width, one character over and far over, so an off-by-one in the cut
  // shows up.
  for (const int length : {ss::kDrugTextWidth, ss::kDrugTextWidth + 1, ss::kDrugTextWidth + 300}) {
    SCOPED_TRACE(length);
    service.text = QString(length - 3, QChar(0x0633)) + QStringLiteral("'--");
    const ss::FetchResult r =
        ss::FetchByTrackingCode(conn(), service, token.token(), {}, alice, p.nationalCode, p.trackingCode);
    ASSERT_TRUE(r.status.ok()) << r.status.error.toStdString();
    ASSERT_TRUE(r.replaced) << "on either database";
    const QString cut = service.text.left(ss::kDrugTextWidth);
    EXPECT_EQ(field("SELECT \"NAME1\" FROM \"taminc2\" WHERE \"OPRUID\" = ? ORDER BY \"PRIMAR\"", {alice.userId})
                  .toString(),
              cut);
    EXPECT_EQ(field("SELECT \"FORM\" FROM \"taminc2\" WHERE \"OPRUID\" = ? ORDER BY \"PRIMAR\"", {alice.userId})
                  .toString(),
              cut);
    // Head texts have their own width, separate from the drug texts; left() returns the whole text
    // when it is shorter than that.
    EXPECT_EQ(field("SELECT \"doctorFullName\" FROM \"tamintajviz\" WHERE \"OPRUID\" = ?", {alice.userId})
                  .toString(),
              service.text.left(ss::kHeadTextWidth));
    // Only the length is compared here, not the content.
    EXPECT_EQ(field("SELECT \"comments\" FROM \"tamintajviz\" WHERE \"OPRUID\" = ?", {alice.userId})
                  .toString()
                  .size(),
              ss::kCommentsWidth);
  }
}

TEST_P(SocialSecurityLines, ASecondFetchReplacesLinesAndCodes) {
  const ss::DemoPatient& first = ss::DemoPatients()[0];
  const ss::DemoPatient& second = ss::DemoPatients()[1];
  ASSERT_TRUE(fetch(alice, first.nationalCode, first.trackingCode).replaced);
  // This code belongs to the first prescription, so it must disappear along with that
  // prescription's lines.
  db::InsertRow(conn(), "taminbarcod", {{"HeadEprscId", first.headId}, {"s7", "B-1"}, {"OPRUID", alice.userId}});
  ASSERT_TRUE(fetch(alice, second.nationalCode, second.trackingCode).replaced);
  EXPECT_EQ(lines(alice), (QStringList{"10149:1", "10001:1"}));
  EXPECT_EQ(rows("taminbarcod", alice), 0);
  // The head is replaced and not added to, so one row remains after two fetches.
  EXPECT_EQ(rows("tamintajviz", alice), 1);
}

TEST_P(SocialSecurityLines, TotalsLeaveOutLinesWithoutCount) {
  // Writes finished amounts straight into taminc2, so the sums are tested without the pricing
  // step. Arguments after the count and coverage flag are total, organisation, insured and
  // subsidy.
  auto line = [&](const char* count, int covered, qint64 total, qint64 org, qint64 insured, qint64 subsidy) {
    db::InsertRow(conn(), "taminc2",
                  {{"RequestedCount", QLatin1String(count)}, {"InsuranceStatus", covered}, {"SALTOT", total},
                   {"DRTOTA", org}, {"SAHMBE", insured}, {"TTY", subsidy}, {"OPRUID", alice.userId}});
  };
  line("2", 1, 1000, 700, 300, 50);
  line("1", 0, 400, 0, 0, 0);     // uncovered: the total price only
  line("0", 1, 9000, 9000, 9000, 9000);  // not delivered
  line("1", 1, 2000, 1400, 600, 0);
  // Another operator's row; if it were counted, the total would be 3405.
  db::InsertRow(conn(), "taminc2", {{"RequestedCount", "1"}, {"InsuranceStatus", 1}, {"SALTOT", 5}, {"OPRUID", bob.userId}});
  const ss::Totals t = ss::LineTotals(conn(), alice);
  // 1000 + 400 + 2000 = 3400, without the 9000 of the line whose count is 0. The organisation's
  // part is 700 + 0 + 1400 and the insured's 300 + 0 + 600.
  EXPECT_EQ(t.total, 3400);
  EXPECT_EQ(t.organisation, 2100);
  EXPECT_EQ(t.insured, 900);
  EXPECT_EQ(t.subsidy, 50);
}

// Two users with the same display name on two workstations: each fetch and opening
// touches only its own user's rows.
TEST_P(SocialSecurityLines, CodesAndCountsTypedWithPersianDigitsAreTakenAsDigits) {
  goods("Acetaminophen", "10001", 131000);
  QString national = ss::DemoPatients().front().nationalCode, tracking = ss::DemoPatients().front().trackingCode;
  // Changes both codes in place, digit by digit: '4' becomes U+06F4. The simulator knows the plain
  // digits, so the fetch succeeds only if they are converted back first.
  for (QString* t : {&national, &tracking})
    for (QChar& c : *t)
      if (c.isDigit()) c = QChar(0x06F0 + c.digitValue());  // as typed on a Persian keyboard
  const ss::FetchResult r = fetch(alice, national, tracking);
  ASSERT_TRUE(r.status.ok()) << r.status.error.toStdString();
  ASSERT_TRUE(r.replaced);
  // The lowest PRIMAR is the first line, code 10001, whose fetched count is 2; the change to 1 is
  // therefore visible.
  const qint64 line = field("SELECT MIN(\"PRIMAR\") FROM \"taminc2\" WHERE \"OPRUID\" = ?", {alice.userId}).toLongLong();
  EXPECT_TRUE(ss::SetRequestedCount(conn(), alice, line, QStringLiteral("١")).isEmpty());  // Arabic-Indic
  EXPECT_EQ(lines(alice).front(), "10001:1");
  // A number written as a word is refused with a message, and the count set just before stays.
  EXPECT_FALSE(ss::SetRequestedCount(conn(), alice, line, QStringLiteral("يک")).isEmpty());
  EXPECT_EQ(lines(alice).front(), "10001:1");
}

TEST_P(SocialSecurityLines, TwoOperatorsAtOnceKeepTheirOwnRows) {
  goods("Acetaminophen", "10001", 130000);
  const ss::DemoPatient& first = ss::DemoPatients()[0];
  const ss::DemoPatient& second = ss::DemoPatients()[1];
  // Gives bob his rows before the threads start, so both operators have data at risk from the
  // other's deletes.
  ASSERT_TRUE(fetch(bob, second.nationalCode, second.trackingCode).replaced);
  // Holds both threads until each is ready, so that the two loops overlap and do not run one after
  // the other.
  std::latch start(2);
  // An exception leaving a thread function would end the program, so it is kept here and rethrown
  // on the main thread after the join.
  std::exception_ptr failure;
  std::thread t([&] {
    try {
      // A Qt database connection may only be used in the thread that created it, so this thread
      // opens its own; it also has its own simulator and token.
      auto other = testdb_->connect();
      ss::Simulator otherSim;
      ss::AccessToken otherToken;
      otherToken.fetch(otherSim, ss::ReadCredentials(*other), {});
      start.arrive_and_wait();
      for (int i = 0; i < 5; ++i)
        ss::FetchByTrackingCode(*other, otherSim, otherToken.token(), {}, bob, second.nationalCode, second.trackingCode);
    } catch (...) {
      failure = std::current_exception();
    }
  });
  start.arrive_and_wait();
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(fetch(alice, first.nationalCode, first.trackingCode).replaced);
  // Joining comes before reading failure and the rows, since only then are the other thread's
  // writes finished.
  t.join();
  if (failure) std::rethrow_exception(failure);
  // Four lines, not twenty: each of the five fetches replaced the one before.
  EXPECT_EQ(lines(alice).size(), 4);
  EXPECT_EQ(lines(bob), (QStringList{"10149:1", "10001:1"}));
  EXPECT_EQ(rows("tamintajviz", alice), 1);
  EXPECT_EQ(rows("tamintajviz", bob), 1);
  // Opening clears and refills alice's lines from her sale; bob's two must survive that as well.
  ss::OpenWorkLines(conn(), alice);
  EXPECT_EQ(lines(bob).size(), 2);
}

INSTANTIATE_TEST_SUITE_P(Backends, SocialSecurityLines, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
}  // namespace sstest
