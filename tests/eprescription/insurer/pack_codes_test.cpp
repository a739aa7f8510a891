// The health insurer's authenticity codes (scan, registration once, reactivation, a line
// deleted only after its codes are given back) and the prescription's two prints, against
// the simulator on SQLite and PostgreSQL.
#include <QProcess>
#include <QTemporaryDir>
#include <atomic>
#include <latch>
#include <thread>

#include "db/dataset.h"
#include "db/db_error.h"
#include "eprescription/insurer/core/delivery.h"
#include "eprescription/insurer/core/pack_codes.h"
#include "eprescription/insurer/core/searches.h"
#include "printing/report_renderer.h"
#include "printing/report_request.h"
#include "printing/report_service.h"
#include "tests/eprescription/insurer/insurer_fixture.h"

namespace {

using namespace insurer_test;

// A scan of n characters: "ABCDEFGHIJKLMNOPQR" and then digits.
QString Scan(int n) {
  QString s;
  // The digits start at index 18, so a cut at the wrong place shows in the result. Scan(20) ends
  // in "01", and characters 19 to 38 of Scan(40) are "01234567890123456789".
  for (int i = 0; i < n; ++i) s += i < 18 ? QChar(u'A' + i) : QChar(u'0' + (i - 18) % 10);
  return s;
}

// A scan of exactly 20 characters is the code itself. From 35 on, the first 18 characters are
// dropped and at most 20 are kept, so 35 gives 17 characters and 40 gives 20. Lengths 19, 21 and
// 34 sit just outside these cases and give no code.
TEST(InsurerPackCodes, CodeTakenFromTheScan) {
  const std::pair<int, std::optional<QString>> cases[] = {
      {19, std::nullopt},
      {20, Scan(20)},
      {21, std::nullopt},
      {34, std::nullopt},
      {35, Scan(35).mid(18)},      // characters 19 to 35
      {40, Scan(40).mid(18, 20)},  // characters 19 to 38
  };
  for (const auto& [n, code] : cases) EXPECT_EQ(hi::ExtractPackCode(Scan(n)), code) << n;
  // The length is judged before the blanks are trimmed: a space and 19 digits count as 20 and
  // pass, and the code comes back with 19 characters, a length that is refused when scanned as
  // such.
  EXPECT_EQ(hi::ExtractPackCode(QStringLiteral(" 1234567890123456789")), QStringLiteral("1234567890123456789"));
}

class InsurerPackCodeDb : public InsurerDb {
 protected:
  int codes(const hi::Owner& o) { return count("insurer_pack_code", o); }
};

TEST_P(InsurerPackCodeDb, RegisteredOnceThenReactivated) {
  // Two lines of the same product, so that a code used on one can be tried on the other.
  const qint64 l1 = addLine(QStringLiteral("10038"), QStringLiteral("IRC100381"), 2);
  const qint64 l2 = addLine(QStringLiteral("10038"), QStringLiteral("IRC100381"), 1);
  conn().exec(QStringLiteral("UPDATE \"CINTERNET\" SET \"a10\" = ' CHK-1 ' WHERE \"PRIMAR\" = ?"), {l1});

  // Nothing typed: nothing done; a scan of another length or a count that is no whole
  // number: said, nothing sent.
  const int calls = sim.calls(hi::Operation::kInquiry);
  // Both the scan and the count must be filled in; with either one empty the result is "nothing"
  // and not an error message.
  EXPECT_TRUE(hi::RegisterPackCode(conn(), sim, {}, sessions, alice, l1, Scan(40), QString()).nothing);
  EXPECT_TRUE(hi::RegisterPackCode(conn(), sim, {}, sessions, alice, l1, QString(), QStringLiteral("1")).nothing);
  // The message names the scan as it was read and its length, here 21.
  EXPECT_EQ(hi::RegisterPackCode(conn(), sim, {}, sessions, alice, l1, Scan(21), QStringLiteral("1")).message,
            hi::kBadScan.arg(Scan(21)).arg(21));
  for (const char* bad : {"0", "x", "1.5", "-1"})
    EXPECT_EQ(hi::RegisterPackCode(conn(), sim, {}, sessions, alice, l1, Scan(40), QString::fromLatin1(bad)).message,
              hi::kBadPackCount.arg(QString::fromLatin1(bad)))
        << bad;
  EXPECT_EQ(sim.calls(hi::Operation::kInquiry), calls);

  // The count is typed with a Persian digit and must be stored as the plain "2" checked below.
  const hi::PackCodeResult first = hi::RegisterPackCode(conn(), sim, {}, sessions, alice, l1, Scan(40), QStringLiteral("۲"));
  ASSERT_EQ(first.message, QString());
  EXPECT_EQ(first.code, Scan(40).mid(18, 20));
  std::vector<hi::PackCodeRow> rows = hi::PackCodesOf(conn(), alice, l1);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].code, first.code);
  EXPECT_EQ(rows[0].count, QStringLiteral("2"));
  // The result's row is the key of the stored code, and it is what the reactivation further down
  // is given.
  EXPECT_EQ(rows[0].key, first.row);

  // The same code again, for this line or another: refused before the inquiry.
  for (qint64 line : {l1, l2}) {
    const hi::PackCodeResult again = hi::RegisterPackCode(conn(), sim, {}, sessions, alice, line, Scan(40), QStringLiteral("1"));
    EXPECT_TRUE(again.message.startsWith(QStringLiteral("کد اصالت ") + first.code)) << again.message.toStdString();
  }
  // Of all the attempts so far only the first registration reached the insurer; both repeats were
  // stopped by the code already stored for this owner.
  EXPECT_EQ(sim.calls(hi::Operation::kInquiry), calls + 1);
  // Bob may register it for his own prescription.
  const qint64 bobs = addLine(conn(), bob, QStringLiteral("10038"), QStringLiteral("IRC100381"), 1);
  // The code is unique for each owner, not for the whole table, so alice's registration does not
  // block bob's.
  EXPECT_EQ(hi::RegisterPackCode(conn(), sim, {}, sessions, bob, bobs, Scan(40), QStringLiteral("1")).message, QString());

  // A refusal stores nothing.
  sim.refuseNext(hi::Operation::kInquiry, QStringLiteral("کد اصالت معتبر نيست."));
  EXPECT_EQ(hi::RegisterPackCode(conn(), sim, {}, sessions, alice, l1, Scan(20), QStringLiteral("1")).message,
            QStringLiteral("کد اصالت معتبر نيست."));
  EXPECT_EQ(codes(alice), 1);
  // The refusal must not block the code either: the same scan is accepted on the next try and
  // becomes the line's second code.
  ASSERT_EQ(hi::RegisterPackCode(conn(), sim, {}, sessions, alice, l1, Scan(20), QStringLiteral("1")).message, QString());
  ASSERT_EQ(hi::PackCodesOf(conn(), alice, l1).size(), 2u);

  // Reactivation: refused, the row stays; accepted, it goes and the other code stays.
  sim.refuseNext(hi::Operation::kReactivation, QStringLiteral("کد قابل فعال سازي نيست."));
  const hi::ReleaseResult refused = hi::ReactivatePackCode(conn(), sim, {}, sessions, alice, first.row);
  EXPECT_FALSE(refused.released);
  EXPECT_EQ(refused.message, QStringLiteral("کد قابل فعال سازي نيست."));
  EXPECT_EQ(hi::PackCodesOf(conn(), alice, l1).size(), 2u);
  // The row exists but is alice's. Looked up for bob it counts as no code chosen, so a key alone
  // is not enough to release somebody else's code.
  EXPECT_EQ(hi::ReactivatePackCode(conn(), sim, {}, sessions, bob, first.row).message, hi::kNoCodeChosen);
  ASSERT_TRUE(hi::ReactivatePackCode(conn(), sim, {}, sessions, alice, first.row).released);
  rows = hi::PackCodesOf(conn(), alice, l1);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].code, Scan(20));
  // Given back, the code may be registered again.
  EXPECT_EQ(hi::RegisterPackCode(conn(), sim, {}, sessions, alice, l2, Scan(40), QStringLiteral("1")).message, QString());
}

// When it is not known whether the insurer received an inquiry, sending it again could register
// the code twice. The registration must stop with a message and store nothing.
TEST_P(InsurerPackCodeDb, AnInquiryOfUnknownOutcomeIsNotSentAgain) {
  const qint64 line = addLine(QStringLiteral("10038"), QStringLiteral("IRC100381"), 2);
  const QString code = Scan(20);
  // Opens a journal entry for this code and user and leaves it without an outcome, as if the
  // program had stopped between sending the inquiry and noting the answer.
  eprescription::journal::Begin(conn(), hi::kJournalService, hi::kJournalPackCode, code, alice.userId);
  const int calls = sim.calls(hi::Operation::kInquiry);
  const hi::PackCodeResult r = hi::RegisterPackCode(conn(), sim, {}, sessions, alice, line, code, QStringLiteral("1"));
  EXPECT_TRUE(r.message.startsWith(hi::kPackCodeUnknown.left(20))) << r.message.toStdString();
  EXPECT_EQ(sim.calls(hi::Operation::kInquiry), calls);
  EXPECT_EQ(codes(alice), 0);
}

TEST_P(InsurerPackCodeDb, ARowTheDatabaseRefusedIsWrittenLaterWithoutAskingAgain) {
  const qint64 line = addLine(QStringLiteral("10038"), QStringLiteral("IRC100381"), 2);
  // The hook throws at the point where an accepted answer is applied to the database. The insurer
  // has then already said yes while the row is still missing, which is the state this test is
  // about.
  auto refuseWrites = [] {
    eprescription::journal::SetApplyHookForTesting(
        [](db::Connection&, qint64) { throw db::DbError(QStringLiteral("ديسک پر است")); });
  };
  refuseWrites();
  const hi::PackCodeResult registered =
      hi::RegisterPackCode(conn(), sim, {}, sessions, alice, line, Scan(20), QStringLiteral("2"));
  // An empty hook takes the failure off again; left in place it would also break the later calls
  // that have to succeed.
  eprescription::journal::SetApplyHookForTesting({});
  // A failed write is reported in applyError, apart from the message that carries refusals, since
  // the insurer did accept the code.
  EXPECT_EQ(registered.applyError, QStringLiteral("ديسک پر است"));
  EXPECT_EQ(codes(alice), 0);

  // The next registration of the code writes the row the insurer accepted, without asking.
  const int inquiries = sim.calls(hi::Operation::kInquiry);
  // The count is 5 this time, but the insurer accepted 2. The row is written from the recorded
  // answer, so the new count is ignored.
  const hi::PackCodeResult again = hi::RegisterPackCode(conn(), sim, {}, sessions, alice, line, Scan(20), QStringLiteral("5"));
  EXPECT_EQ(again.message, QString());
  EXPECT_EQ(sim.calls(hi::Operation::kInquiry), inquiries);
  const std::vector<hi::PackCodeRow> rows = hi::PackCodesOf(conn(), alice, line);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].count, QStringLiteral("2"));  // as the insurer accepted it

  // The same for a reactivation: released at the insurer, its row refused; the line is not
  // deleted over it, and the next reactivation takes the row off without asking again.
  refuseWrites();
  // Here the insurer releases the code but its row cannot be removed. The line has to stay,
  // because deleting it would leave a stored code without its line.
  const hi::LineDeletion d = hi::DeleteLineReleasingCodes(conn(), sim, {}, sessions, alice, line);
  eprescription::journal::SetApplyHookForTesting({});
  EXPECT_FALSE(d.deleted);
  EXPECT_EQ(d.message, QStringLiteral("ديسک پر است"));
  EXPECT_EQ(codes(alice), 1);
  const int releases = sim.calls(hi::Operation::kReactivation);
  // The second deletion finishes the release from the journal, so the counter of reactivations
  // does not move, and then removes the line.
  EXPECT_TRUE(hi::DeleteLineReleasingCodes(conn(), sim, {}, sessions, alice, line).deleted);
  EXPECT_EQ(sim.calls(hi::Operation::kReactivation), releases);
  EXPECT_EQ(codes(alice), 0);
}

TEST_P(InsurerPackCodeDb, ALineWithCodesGoesOnlyOnceTheyAreGivenBack) {
  const qint64 line = addLine(QStringLiteral("10038"), QStringLiteral("IRC100381"), 2);
  const qint64 other = addLine(QStringLiteral("10001"), QStringLiteral("IRC100011"), 2);
  ASSERT_EQ(hi::RegisterPackCode(conn(), sim, {}, sessions, alice, line, Scan(20), QStringLiteral("1")).message, QString());
  ASSERT_EQ(hi::RegisterPackCode(conn(), sim, {}, sessions, alice, line, Scan(40), QStringLiteral("1")).message, QString());
  EXPECT_EQ(hi::PackCodeCount(conn(), alice, line), 2);

  // A reactivation refused: the line and its codes stay.
  const int before = sim.calls(hi::Operation::kReactivation);
  sim.refuseNext(hi::Operation::kReactivation, QStringLiteral("خطا"));
  hi::LineDeletion d = hi::DeleteLineReleasingCodes(conn(), sim, {}, sessions, alice, line);
  EXPECT_FALSE(d.deleted);
  EXPECT_EQ(d.message, QStringLiteral("خطا"));
  // The deletion stops at the first refusal. Going on to the second code would have released it
  // and given 1 here.
  EXPECT_EQ(d.reactivated, 0);
  EXPECT_EQ(hi::PackCodeCount(conn(), alice, line), 2);
  EXPECT_EQ(keys(alice).size(), 2u);

  d = hi::DeleteLineReleasingCodes(conn(), sim, {}, sessions, alice, line);
  EXPECT_TRUE(d.deleted);
  EXPECT_EQ(d.reactivated, 2);
  // Three reactivations in all: the refused one from the first attempt and one for each of the two
  // codes in the second.
  EXPECT_EQ(sim.calls(hi::Operation::kReactivation), before + 3);
  EXPECT_EQ(codes(alice), 0);
  // Only the line asked for is gone; the other line of the same owner is untouched.
  EXPECT_EQ(keys(alice), std::vector<qint64>{other});
  // A line without codes goes at once.
  EXPECT_TRUE(hi::DeleteLineReleasingCodes(conn(), sim, {}, sessions, alice, other).deleted);
}

// Runs pdftotext (poppler-utils) over a PDF.
QString PdfText(const QString& pdf) {
  QProcess p;
  // The "-" makes pdftotext write to standard output, where it is read back below, instead of into
  // a file beside the PDF.
  p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
  // The start fails when the program is missing. The test is then marked as failed with a hint,
  // and the empty text returned makes the caller's searches for words fail as well.
  if (!p.waitForStarted(10000)) {
    ADD_FAILURE() << "pdftotext is not installed (scripts/deps.sh)";
    return {};
  }
  p.waitForFinished(60000);
  return QString::fromUtf8(p.readAllStandardOutput());
}

TEST_P(InsurerPackCodeDb, TheTwoPrintsCarryTheHeaderAndTheLines) {
  const qint64 l1 = addLine(QStringLiteral("10001"), QStringLiteral("IRC100011"), 3);
  addLine(QStringLiteral("10038"), QStringLiteral("IRC100381"), 2);
  // A Latin name can be searched for in the extracted text without depending on letter shaping or
  // right-to-left order.
  conn().exec(QStringLiteral("UPDATE \"CINTERNET\" SET \"NAME1\" = 'Acetaminophen 325 mg' WHERE \"PRIMAR\" = ?"), {l1});
  // Bob's line and his own staging row are there to show that neither gets into alice's print.
  addLine(conn(), bob, QStringLiteral("10075"), QStringLiteral("BOBSLINE"), 1);
  const hi::InsurerPrintHeader header{QStringLiteral("داخلي"), QStringLiteral("REZA"), QStringLiteral("کريمي"),
                                      QStringLiteral("1405/09/20"), QStringLiteral("12345"),
                                      QStringLiteral("0012345678")};
  hi::StageInsurerPrint(conn(), alice, header);
  hi::StageInsurerPrint(conn(), alice, header);  // printing twice keeps one staging row
  hi::StageInsurerPrint(conn(), bob, {});
  EXPECT_EQ(count("BPRIN1", alice), 1);

  QTemporaryDir dir;
  for (const QString& layout : {hi::kPrintA5Layout, hi::kPrintReceiptLayout}) {
    SCOPED_TRACE(layout.toStdString());
    db::Dataset lines(&conn());
    // The lines come through a query bound to the owner, and the dataset is opened before the
    // report is built from it. The row count of 2 below confirms that bob's line stayed out.
    lines.setSql(hi::PrintLinesSql());
    lines.bind(QStringLiteral(":owner"), alice.userId);
    lines.open();
    printing::ReportRequest request;
    request.owner(alice.userId).connection(&conn());
    const printing::ReportDocument doc = printing::BuildReport(layout, request, &lines, &conn());
    EXPECT_EQ(doc.rowCount, 2);
    // The slash in a layout's name would be taken for a directory, so it is replaced to keep the
    // PDF directly in the temporary directory.
    const QString pdf = dir.filePath(QString(layout).replace(u'/', u'_') + QStringLiteral(".pdf"));
    QString error;
    ASSERT_TRUE(printing::WriteReportPdf(doc, pdf, &error)) << error.toStdString();
    const QString text = PdfText(pdf);
    for (const char* word : {"Acetaminophen", "IRC100381", "0012345678", "12345"})
      EXPECT_TRUE(text.contains(QString::fromLatin1(word))) << word << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("BOBSLINE")));
    // The patient's first name is printed in its field, not as the pharmacy's title.
    EXPECT_EQ(text.count(QStringLiteral("REZA")), 1) << text.toStdString();
  }
}

// Each thread has its own connection, simulator and sessions, so the database is what the two
// operators share. Their search results and codes must not mix when both write at the same time.
TEST_P(InsurerPackCodeDb, TwoOperatorsSearchAndRecordCodesAtOnce) {
  std::latch start(2);
  std::atomic<int> failures{0};
  const int kRounds = 4;
  auto work = [&](const hi::Owner& o, const QString& generic, const QString& tag) {
    try {
      auto cn = testdb_->connect();
      hi::Simulator s;
      hi::Sessions ss;
      if (!hi::StartSessions(s, hi::ReadSettings(*cn), {}, ss).ok()) ++failures;
      if (!hi::OpenCitizen(s, hi::DemoPrescriptions()[0].nationalCode, {}, ss).isEmpty()) ++failures;
      const qint64 line = addLine(*cn, o, generic, generic, 5);
      // Sessions and the line are prepared before the latch, so that the rounds of searching and
      // registering are what overlaps.
      start.arrive_and_wait();
      for (int i = 0; i < kRounds; ++i) {
        if (hi::SearchByGenericCode(*cn, s, {}, ss, o, generic, hi::ListedIn::kResultText).products == 0) ++failures;
        // The number is padded so that the code always has 20 characters, the length taken over as
        // it is: for tag "A" the width is 18, and round 1 gives "A-000000000000000001". Tag and
        // round keep every code distinct.
        const QString code = QStringLiteral("%1-%2").arg(tag).arg(i, 20 - tag.size() - 1, 10, QLatin1Char('0'));
        if (!hi::RegisterPackCode(*cn, s, {}, ss, o, line, code, QStringLiteral("1")).message.isEmpty()) ++failures;
      }
    } catch (const std::exception& e) {
      ++failures;
      ADD_FAILURE() << e.what();
    }
  };
  std::thread a(work, alice, QStringLiteral("10001"), QStringLiteral("A"));
  std::thread b(work, bob, QStringLiteral("10038"), QStringLiteral("B"));
  a.join();
  b.join();
  EXPECT_EQ(failures.load(), 0);
  // Each operator searched four times, yet only one search's products are there: a new search
  // replaces the owner's earlier results instead of adding to them.
  EXPECT_EQ(hi::FoundProducts(conn(), alice).size(), 2u);
  EXPECT_EQ(hi::FoundProducts(conn(), bob).size(), 1u);
  EXPECT_EQ(codes(alice), kRounds);
  EXPECT_EQ(codes(bob), kRounds);
  for (const hi::FoundProduct& p : hi::FoundProducts(conn(), bob)) EXPECT_EQ(p.genericCode, QStringLiteral("10038"));
}

// Runs each InsurerPackCodeDb test on every backend; the scan test above is independent of them.
INSTANTIATE_TEST_SUITE_P(Backends, InsurerPackCodeDb, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
