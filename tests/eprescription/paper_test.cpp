/*
 * Tests sending a paper prescription to the social security service, from rows of taminc2 through
 * the journal and the simulated service back onto the same rows. A fixture inserts lines and reads
 * single columns back, while service doubles derived from the simulator change the answer, break
 * the journal or slow the call. The tests watch two things together: how many registrations
 * reached the service, and what the lines hold afterwards. Journal hooks and the workstation
 * environment variable are state of the whole process, so a test that sets them puts them back
 * before it ends.
 */
#include <QThread>
#include <functional>
#include <latch>
#include <optional>
#include <thread>

#include "db/db_error.h"
#include "eprescription/core/service_journal.h"
#include "eprescription/social_security/core/paper.h"
#include "tests/eprescription/social_security_fixture.h"
#include "tests/support/long_names.h"

namespace sstest {
namespace {

class SocialSecurityPaper : public SocialSecurityDb {
 protected:
  // The header is fixed apart from the serial, so two calls with the same serial and lines stand
  // for one prescription sent twice. A test that needs a new registration must change the serial,
  // the day or the lines.
  ss::PaperResult send(const QString& serial = QString()) {
    return ss::SendPaperPrescription(conn(), sim, token(), {}, alice,
                                     {"0012345679", "0000004567", "09120000000", serial, "14030510"});
  }
  // Puts the row under alice, the operator send() works for, and returns its PRIMAR key, by which
  // col() finds it later. The count is passed as text, as the column takes it from the tests.
  qint64 line(const char* cod5, const char* count, qint64 price = 50000) {
    return db::InsertRow(conn(), "taminc2",
                         {{"COD5", QLatin1String(cod5)}, {"RequestedCount", QLatin1String(count)},
                          {"PhaDrugPrice", price}, {"OPRATO", alice.name}, {"OPRUID", alice.userId}},
                         "PRIMAR")
        .toLongLong();
  }
  // A column name cannot be a bound parameter, so it is put into the SQL text and must come from a
  // literal in the test; the key is bound.
  QVariant col(const char* c, qint64 key) {
    return field(QStringLiteral("SELECT \"%1\" FROM \"taminc2\" WHERE \"PRIMAR\" = ?").arg(QLatin1String(c)), {key});
  }
};

TEST_P(SocialSecurityPaper, RoundTripWithVisitLineAndTwoLinesOfOneCode) {
  const qint64 first = line("10001", "2");
  const qint64 second = line("10001", "1");
  const qint64 visit = line("970095", "1", 120000);
  const qint64 notDelivered = line("10038", "0");
  // Use codes are set on the second line only. The first one shows what goes out when nothing was
  // chosen: 170, 77 and a repeat of 1.
  ASSERT_TRUE(ss::SetUseField(conn(), alice, second, ss::UseField::kAmountCode, "171").isEmpty());
  ASSERT_TRUE(ss::SetUseField(conn(), alice, second, ss::UseField::kTimeCode, "79").isEmpty());
  ASSERT_TRUE(ss::SetUseField(conn(), alice, second, ss::UseField::kText, QStringLiteral("صبح و شب")).isEmpty());
  ASSERT_TRUE(ss::SetUseField(conn(), alice, second, ss::UseField::kRepeat, "2").isEmpty());
  // A repeat that is no number is refused and leaves the stored value alone: the request below
  // still carries 2.
  EXPECT_FALSE(ss::SetUseField(conn(), alice, second, ss::UseField::kRepeat, "x").isEmpty());

  // A serial of 17 characters, one short of the 18 that go out at the end of this test. It does
  // not stop the sending, but the request carries an empty serial instead.
  const ss::PaperResult r = send(QString(17, QLatin1Char('1')));
  ASSERT_TRUE(r.completed) << r.status.error.toStdString();
  // Sent: the two lines with a count, the visit line and the line without count aside.
  const ss::TPostNonElectronicPrescIN& in = sim.lastPaperRequest;
  ASSERT_EQ(in.Items.Count, 2);
  EXPECT_EQ(in.BookletSerial, "");
  EXPECT_EQ(in.CouncilNumber, "0000004567");
  EXPECT_EQ(in.Items[0].TimesAday, "170");
  EXPECT_EQ(in.Items[0].Repeat, "1");
  EXPECT_EQ(in.Items[0].DrugInstId, "77");
  EXPECT_EQ(in.Items[1].TimesAday, "171");
  EXPECT_EQ(in.Items[1].Repeat, "2");
  EXPECT_EQ(in.Items[1].DrugInstId, "79");
  EXPECT_EQ(in.Items[1].Dose, QStringLiteral("صبح و شب"));
  // Each answer line completes its own line.
  for (qint64 k : {first, second}) EXPECT_EQ(col("HeadId", k).toString(), r.headId) << k;
  // Both lines have code 10001, so the code cannot tell them apart. Totals of 2 and 1 on the right
  // rows show that the answer was matched line by line; a match by code could give both the same
  // total.
  EXPECT_EQ(col("TotalNumber", first).toDouble(), 2);
  EXPECT_EQ(col("TotalNumber", second).toDouble(), 1);
  // The visit line was not in the request, yet it gets the head id, its own price and its count,
  // so it belongs to the registered prescription as the drugs do.
  EXPECT_EQ(col("HeadId", visit).toString(), r.headId);
  EXPECT_EQ(col("MaxDrugPrice", visit).toLongLong(), 120000);
  EXPECT_EQ(col("RequestedCount", visit).toDouble(), 1);
  EXPECT_TRUE(col("HeadId", notDelivered).toString().isEmpty());

  EXPECT_EQ(send(QString(18, QLatin1Char('1'))).completed, true);
  EXPECT_EQ(sim.lastPaperRequest.BookletSerial, QString(18, QLatin1Char('1')));
}

// The service as the simulator, but with a head id and drug forms longer than their columns.
class LongTextService : public ss::Simulator {
 public:
  QString headId, form;
  ss::CallStatus sendPostNonElectronicPresc(const ss::TPostNonElectronicPrescIN& in, const QString& token,
                                            const ss::CallSwitches& sw, ss::TPostNonElectronicPrescOut& out) override {
    // The simulator must answer first, since it fills the items; texts set before this call would
    // have no items to go into.
    const ss::CallStatus s = ss::Simulator::sendPostNonElectronicPresc(in, token, sw, out);
    for (int i = 0; i < out.Items.readable(); ++i) {
      out.Items.Items[i].HeadId = headId;
      out.Items.Items[i].DrugInfo.DrugForm = form;
    }
    return s;
  }
};

TEST_P(SocialSecurityPaper, AnAnswersTextsLongerThanTheirColumnsAreCutAndTheLinesCompleted) {
  LongTextService service;
  ss::AccessToken longToken;
  ASSERT_TRUE(longToken.fetch(service, ss::ReadCredentials(conn()), {}).isEmpty());
  const qint64 drug = line("10001", "2");
  const qint64 visit = line("970095", "1", 120000);
  int day = 10;
  // Lengths come out as the column width plus extra: exactly fitting, one too long, and far too
  // long. The head id is 2 + (width - 2) + extra characters, the form (width - 3) + extra + 3.
  for (const int extra : {0, 1, 300}) {
    SCOPED_TRACE(extra);
    service.headId = QStringLiteral("P-") + QString(ss::kLineCodeWidth - 2 + extra, QLatin1Char('7'));
    // The letter is one QChar but two bytes in UTF-8, so a width counted in bytes would cut
    // elsewhere. The quote and dashes at the end would break a statement built by joining texts;
    // with extra 0 they are stored whole, with extra 1 the last dash is cut.
    service.form = QString(ss::kDrugTextWidth - 3 + extra, QChar(0x0642)) + QStringLiteral("'--");
    // Each round a prescription of its own day: the same one is registered only once.
    const ss::PaperResult r =
        ss::SendPaperPrescription(conn(), service, longToken.token(), {}, alice,
                                  {"0012345679", "0000004567", "09120000000", {}, QStringLiteral("140305%1").arg(day++)});
    ASSERT_TRUE(r.completed) << "on either database";
    EXPECT_EQ(r.headId, service.headId);  // the screen shows it whole
    for (const qint64 k : {drug, visit}) EXPECT_EQ(col("HeadId", k).toString(), service.headId.left(ss::kLineCodeWidth));
    EXPECT_EQ(col("FORM", drug).toString(), service.form.left(ss::kDrugTextWidth));
    // The count written beside the cut texts shows that the whole line was completed, not the text
    // columns alone.
    EXPECT_EQ(col("TotalNumber", drug).toDouble(), 2);
  }
}

// The simulator, after whose answer the journal cannot be written (the connection gone).
class JournalLostService : public ss::Simulator {
 public:
  // Borrowed from the test, which must set it before the first paper call, because the override
  // uses it without a check.
  db::Connection* conn = nullptr;
  int papers = 0;
  ss::CallStatus sendPostNonElectronicPresc(const ss::TPostNonElectronicPrescIN& in, const QString& token,
                                            const ss::CallSwitches& sw, ss::TPostNonElectronicPrescOut& out) override {
    ++papers;
    // By now the claim is in the journal, as the call comes after it. From here any statement on
    // the journal table fails until the test renames it back, so the answer arrives with no place
    // to be recorded.
    conn->exec("ALTER TABLE \"SERVICE_JOURNAL\" RENAME TO \"SERVICE_JOURNAL_AWAY\"");
    return ss::Simulator::sendPostNonElectronicPresc(in, token, sw, out);
  }
};

// Registered at the insurer, its answer taken by no journal: the screen's kept answer is
// written by the next F5 without a second registration; without it (the program started
// again) the same prescription is not sent again while its outcome is unknown.
TEST_P(SocialSecurityPaper, APaperRegistrationWhoseAnswerWasNotRecordedIsNeverSentTwice) {
  JournalLostService service;
  service.conn = &conn();
  ss::AccessToken t;
  ASSERT_TRUE(t.fetch(service, ss::ReadCredentials(conn()), {}).isEmpty());
  const qint64 drug = line("10001", "2");
  const ss::PaperHeader header{"0012345679", "0000004567", "09120000000", {}, "14030510"};
  const ss::PaperResult lost = ss::SendPaperPrescription(conn(), service, t.token(), {}, alice, header);
  // The table must be back before the next sends, which have to find the claim left open in it.
  conn().exec("ALTER TABLE \"SERVICE_JOURNAL_AWAY\" RENAME TO \"SERVICE_JOURNAL\"");
  // The caller gets the answer back in kept, with the head id, while the line itself still has
  // none. Losing kept means losing the only copy of the answer.
  ASSERT_FALSE(lost.unrecorded.isEmpty());
  ASSERT_TRUE(lost.kept.has_value());
  EXPECT_FALSE(lost.headId.isEmpty());
  EXPECT_TRUE(col("HeadId", drug).toString().isEmpty());

  // The second round shows that a refusal does not clear the open claim: the outcome stays
  // unknown, and papers stays at 1.
  for (int i = 0; i < 2; ++i) {  // started again: refused before any call, twice
    const ss::PaperResult again = ss::SendPaperPrescription(conn(), service, t.token(), {}, alice, header);
    EXPECT_TRUE(again.refusal.contains(QStringLiteral("نتيجه آن معلوم نيست"))) << again.refusal.toStdString();
    EXPECT_EQ(service.papers, 1);
  }

  // Takes neither service nor token, so it can only write the kept answer onto the lines, not
  // register again.
  const ss::PaperResult kept = ss::RecordPaperAnswer(conn(), alice, *lost.kept);
  EXPECT_TRUE(kept.completed);
  EXPECT_FALSE(kept.kept.has_value());
  EXPECT_EQ(col("HeadId", drug).toString(), lost.headId);
  EXPECT_EQ(service.papers, 1);
  EXPECT_FALSE(ss::RecordPaperAnswer(conn(), alice, *lost.kept).completed);  // written once
}

// Two counters sending one paper prescription at once: the second's claim is made while
// the first's is written but not committed.  The service registers it once; the other
// counter is told which workstation sent it, and none of its lines changes.
TEST_P(SocialSecurityPaper, TwoCountersSendingOnePaperPrescriptionAtOnceSendItOnce) {
  const qint64 mine = line("10001", "2");
  // Inserted directly because line() writes rows for alice; this one must belong to bob, so that
  // each counter has a line of its own.
  const qint64 theirs = db::InsertRow(conn(), "taminc2",
                                      {{"COD5", "10001"}, {"RequestedCount", "2"}, {"PhaDrugPrice", 50000},
                                       {"OPRATO", bob.name}, {"OPRUID", bob.userId}},
                                      "PRIMAR")
                            .toLongLong();
  const ss::PaperHeader header{"0012345679", "0000004567", "09120000000", {}, "14030510"};
  // The service takes its time, as over the network: the other counter's claim is made
  // while this one's call is still out.
  class Slow : public ss::Simulator {
   public:
    ss::CallStatus sendPostNonElectronicPresc(const ss::TPostNonElectronicPrescIN& in, const QString& token,
                                              const ss::CallSwitches& sw,
                                              ss::TPostNonElectronicPrescOut& out) override {
      QThread::msleep(300);
      return ss::Simulator::sendPostNonElectronicPresc(in, token, sw, out);
    }
  } slow;
  ss::AccessToken t;
  ASSERT_TRUE(t.fetch(slow, ss::ReadCredentials(conn()), {}).isEmpty());
  // The first claim is made under this name. The hook changes the variable before the second
  // counter starts, so the name in the refusal tells whose claim was found.
  qputenv("PHARMACY_WORKSTATION", testsupport::kLongWorkstation.toUtf8());
  std::optional<std::thread> other;
  std::latch started(1);
  ss::PaperResult b;
  // Runs inside the first send, once its claim is written. The second counter's claim can run it
  // too, and the check on other keeps that from starting a further thread.
  eprescription::journal::SetBeginHookForTesting([&](db::Connection&, qint64) {
    if (other) return;
    qputenv("PHARMACY_WORKSTATION", testsupport::kLongSecondWorkstation.toUtf8());
    other.emplace([&] {
      // The second counter needs its own connection: on the shared one it would be inside the
      // first one's transaction and there would be no contest.
      auto cn = testdb_->connect();
      started.count_down();
      b = ss::SendPaperPrescription(*cn, slow, t.token(), {}, bob, header);
    });
    // Waits until the other thread is connected, so that the 400 ms that follow are spent on its
    // claim and not on opening the connection. The first claim stays uncommitted meanwhile.
    started.wait();
    QThread::msleep(400);
  });
  const ss::PaperResult a = ss::SendPaperPrescription(conn(), slow, t.token(), {}, alice, header);
  // The join comes before b is read and before slow, t and header go out of scope, as the thread
  // uses them all by reference. The hook captures locals as well, so it is cleared before the test
  // returns.
  other->join();
  eprescription::journal::SetBeginHookForTesting({});
  qunsetenv("PHARMACY_WORKSTATION");
  EXPECT_TRUE(a.completed) << a.refusal.toStdString();
  EXPECT_EQ(slow.calls(ss::Operation::kPaper), 1);
  EXPECT_TRUE(b.refusal.contains(testsupport::kLongWorkstation)) << b.refusal.toStdString();
  EXPECT_FALSE(col("HeadId", mine).toString().isEmpty());
  EXPECT_TRUE(col("HeadId", theirs).toString().isEmpty());
}

TEST_P(SocialSecurityPaper, AnEarlierAnswerWaitingForItsWriteGoesOnlyOntoItsOwnPrescription) {
  const qint64 first = line("10001", "2");
  // Fails the step that writes the answer onto the lines, after the service has registered it. The
  // journal keeps the answer, the line stays without a head id, and applyError reports it.
  eprescription::journal::SetApplyHookForTesting([](db::Connection&, qint64) { throw db::DbError(QStringLiteral("refused")); });
  const ss::PaperResult refused = send();
  eprescription::journal::SetApplyHookForTesting({});
  ASSERT_FALSE(refused.applyError.isEmpty());
  EXPECT_TRUE(col("HeadId", first).toString().isEmpty());

  // The operator goes on with another paper prescription (of another day).
  conn().exec(QStringLiteral("DELETE FROM \"taminc2\""));
  const qint64 second = line("10001", "1");
  const ss::PaperResult other = ss::SendPaperPrescription(
      conn(), sim, token(), {}, alice, {"0012345679", "0000004567", "09120000000", {}, "14030511"});
  EXPECT_FALSE(other.fromJournal);
  EXPECT_EQ(sim.calls(ss::Operation::kPaper), 2) << "the other prescription is sent";
  EXPECT_TRUE(other.completed);
  EXPECT_NE(col("HeadId", second).toString(), refused.headId);

  // The earlier answer still waits for its own prescription.
  conn().exec(QStringLiteral("DELETE FROM \"taminc2\""));
  // The same drug, count and header as the first time, but a newly inserted row. The waiting
  // answer is found by what the prescription contains, since the row it was made for has been
  // deleted.
  const qint64 again = line("10001", "2");
  const ss::PaperResult own = send();
  EXPECT_TRUE(own.fromJournal);
  EXPECT_EQ(sim.calls(ss::Operation::kPaper), 2);
  EXPECT_EQ(col("HeadId", again).toString(), refused.headId);
}

// F5 once more on a paper prescription registered and written onto its lines would
// register it a second time: the lines' head id names it, and nothing is sent.  Another
// prescription (another header, lines entered anew or added, lines of another head) goes.
TEST_P(SocialSecurityPaper, APrescriptionRegisteredAndWrittenIsNotSentAgain) {
  const ss::PaperHeader header{"0012345679", "0000004567", "09120000000", {}, "14030510"};
  struct Case {
    const char* name;
    // May also change the lines in the database as a side effect, so it has to run between the two
    // sends and not while the table of cases is built.
    std::function<ss::PaperHeader()> change;  // after the first send; the header of the second
    bool sentAgain;
  };
  const std::vector<Case> cases = {
      {"F5 again", [&] { return header; }, false},
      {"the same header in Persian digits",
       [&] {
         ss::PaperHeader h = header;
         h.nationalCode = QStringLiteral("۰۰۱۲۳۴۵۶۷۹");
         h.prescriptionDate = QStringLiteral("۱۴۰۳۰۵۱۰");
         return h;
       },
       false},
      {"another national code",
       [&] {
         ss::PaperHeader h = header;
         h.nationalCode = "0012345670";
         return h;
       },
       true},
      {"another booklet serial",
       [&] {
         ss::PaperHeader h = header;
         // Has the full 18 digits: a shorter serial goes out empty, as the first test shows, and
         // would not make the header differ.
         h.bookletSerial = QString(18, QLatin1Char('3'));
         return h;
       },
       true},
      {"lines entered anew",
       [&] {
         // Same content as before, but the new row carries no head id. With the earlier answer
         // already written, nothing marks this as the registered prescription, so it is sent.
         conn().exec(QStringLiteral("DELETE FROM \"taminc2\""));
         line("10001", "2");
         return header;
       },
       true},
      {"a line added after the registration",
       [&] {
         // The new line has no head id while the two others have one, so the set as a whole is not
         // what was registered.
         line("10038", "1");
         return header;
       },
       true},
      {"lines carrying another head id",
       [&] {
         conn().exec(QStringLiteral("UPDATE \"taminc2\" SET \"HeadId\" = 'E-1001'"));
         return header;
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Lines and journal are both emptied, because the cases share one header and an entry left by
    // an earlier case could decide the next one. The simulator's counter runs on, hence the
    // difference from before.
    conn().exec(QStringLiteral("DELETE FROM \"taminc2\""));
    conn().exec(QStringLiteral("DELETE FROM \"SERVICE_JOURNAL\""));
    const qint64 drug = line("10001", "2");
    const qint64 visit = line("970095", "1", 120000);
    const int before = sim.calls(ss::Operation::kPaper);
    const ss::PaperResult first = ss::SendPaperPrescription(conn(), sim, token(), {}, alice, header);
    ASSERT_TRUE(first.completed);
    ASSERT_FALSE(first.alreadyRegistered);
    const ss::PaperHeader second = c.change();
    const ss::PaperResult again = ss::SendPaperPrescription(conn(), sim, token(), {}, alice, second);
    EXPECT_EQ(sim.calls(ss::Operation::kPaper) - before, c.sentAgain ? 2 : 1);
    EXPECT_EQ(again.alreadyRegistered, !c.sentAgain);
    // A prescription found to be registered already is reported as not completed, though its head
    // id is filled in; a caller has to look at alreadyRegistered to tell it from a failure.
    EXPECT_EQ(again.completed, c.sentAgain);
    if (!c.sentAgain) {
      EXPECT_EQ(again.headId, first.headId);
      for (const qint64 k : {drug, visit}) EXPECT_EQ(col("HeadId", k).toString(), first.headId) << k;
    } else {
      EXPECT_NE(again.headId, first.headId);
    }
  }
}

TEST_P(SocialSecurityPaper, NothingToSendOrARefusalChangesNoLine) {
  const qint64 zero = line("10001", "0");
  EXPECT_TRUE(send().nothingToSend);
  EXPECT_EQ(sim.calls(ss::Operation::kPaper), 0);
  const qint64 l = line("10038", "1");
  sim.refuseNext(ss::Operation::kPaper, QStringLiteral("پزشک معتبر نيست"), QStringLiteral("دوباره بفرستيد"));
  const ss::PaperResult r = send();
  EXPECT_FALSE(r.completed);
  EXPECT_EQ(r.status.warning, QStringLiteral("دوباره بفرستيد"));
  // Checks for NULL and not just for empty text: the column was left untouched, both on the line
  // without a count and on the one the service refused.
  for (qint64 k : {zero, l}) EXPECT_TRUE(col("HeadId", k).isNull()) << k;
}

TEST_P(SocialSecurityPaper, MoreThanAHundredLinesAreRefusedBeforeTheCall) {
  // One line over the limit of 100, which the refusal names.
  for (int i = 0; i < 101; ++i) line("10001", "1");
  const ss::PaperResult r = send();
  EXPECT_TRUE(r.refusal.contains(QStringLiteral("100")));
  EXPECT_EQ(sim.calls(ss::Operation::kPaper), 0);
}

TEST_P(SocialSecurityPaper, SupplementaryGoodsNeedACountAndAGoodsRow) {
  goods("Water for injection", "01311", 15000);
  for (const char* bad : {"", "0", "abc", "-2"}) {
    const ss::AddGoodsResult r = ss::AddSupplementaryGoods(conn(), alice, "01311", QLatin1String(bad));
    EXPECT_FALSE(r.added) << bad;
    EXPECT_FALSE(r.message.isEmpty()) << bad;
  }
  EXPECT_FALSE(ss::AddSupplementaryGoods(conn(), alice, "99999", "1").added);
  // "0" is the catalogue's "no generic code", not the code of the first such item.
  goods("Gauze", "0", 8000);
  EXPECT_FALSE(ss::AddSupplementaryGoods(conn(), alice, "0", "1").added);
  // The four bad counts, the unknown code and the code 0 have all left no row behind.
  EXPECT_EQ(rows("taminc2", alice), 0);
  ASSERT_TRUE(ss::AddSupplementaryGoods(conn(), alice, "01311", "2").added);
  // Code and count typed on a Persian keyboard, and with Arabic-Indic digits.
  ASSERT_TRUE(ss::AddSupplementaryGoods(conn(), alice, QStringLiteral("۰۱۳۱۱"), QStringLiteral("۳")).added);
  ASSERT_TRUE(ss::AddSupplementaryGoods(conn(), alice, QStringLiteral("٠١٣١١"), QStringLiteral("٤")).added);
  // One code added three times gives three rows with their own counts; they are not merged into
  // one of 9. Both digit sets are stored as plain digits.
  EXPECT_EQ(lines(alice), (QStringList{"01311:2", "01311:3", "01311:4"}));
  EXPECT_EQ(field("SELECT \"MaxDrugPrice\" FROM \"taminc2\" WHERE \"OPRUID\" = ?", {alice.userId}).toLongLong(), 15000);
}

TEST_P(SocialSecurityPaper, PersianDigitsOfTheHeaderAndTheUseCodesGoOutAsDigits) {
  const qint64 l = line("10001", "2");
  // The amount code is typed in Persian digits and the time code in Arabic-Indic ones, so both
  // sets are covered on the way to the request.
  ASSERT_TRUE(ss::SetUseField(conn(), alice, l, ss::UseField::kAmountCode, QStringLiteral("۱۷۱")).isEmpty());
  ASSERT_TRUE(ss::SetUseField(conn(), alice, l, ss::UseField::kTimeCode, QStringLiteral("٧٩")).isEmpty());
  ASSERT_TRUE(ss::SetUseField(conn(), alice, l, ss::UseField::kRepeat, QStringLiteral("۲")).isEmpty());
  ASSERT_TRUE(ss::SetUseField(conn(), alice, l, ss::UseField::kText, QStringLiteral("روزي ۲ بار")).isEmpty());
  const ss::PaperResult r =
      ss::SendPaperPrescription(conn(), sim, token(), {}, alice,
                                {QStringLiteral("۰۰۱۲۳۴۵۶۷۸"), "0000004567", QStringLiteral("۰۹۱۲۰۰۰۰۰۰۰"),
                                 QStringLiteral("۱۲۳۴۵۶۷۸۹۰۱۲۳۴۵۶۷۸"), QStringLiteral("۱۴۰۳۰۵۱۰")});
  ASSERT_TRUE(r.completed) << r.status.error.toStdString();
  const ss::TPostNonElectronicPrescIN& in = sim.lastPaperRequest;
  EXPECT_EQ(in.NationalCode, "0012345678");
  EXPECT_EQ(in.Mobile, "09120000000");
  EXPECT_EQ(in.BookletSerial, "123456789012345678");
  EXPECT_EQ(in.PrescriptionDate, "14030510");
  ASSERT_EQ(in.Items.Count, 1);
  EXPECT_EQ(in.Items[0].TimesAday, "171");
  EXPECT_EQ(in.Items[0].DrugInstId, "79");
  EXPECT_EQ(in.Items[0].Repeat, "2");
  EXPECT_EQ(in.Items[0].Dose, QStringLiteral("روزي ۲ بار"));  // free text as typed
}

TEST_P(SocialSecurityPaper, PickListsAreSeeded) {
  for (ss::PickList l : {ss::PickList::kForms, ss::PickList::kTimes, ss::PickList::kAmounts})
    EXPECT_FALSE(ss::ReadPickList(conn(), l).empty());
  // The first amount offered is 170, the same code the first test sees sent for a line on which
  // none was chosen.
  EXPECT_EQ(ss::ReadPickList(conn(), ss::PickList::kAmounts).front().code, "170");
}

// Runs each test above once per backend; without this line the parameterized tests would have no
// parameter to run with.
INSTANTIATE_TEST_SUITE_P(Backends, SocialSecurityPaper, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
}  // namespace sstest
