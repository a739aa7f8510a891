// Printing registered prescriptions: the sequence number, the header and layouts of a
// print, and the workstation's print options.
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QMap>
#include <QRegularExpression>
#include <latch>
#include <numeric>
#include <thread>

#include "common/core/money.h"
#include "dispensing/archive/core/print_options_store.h"
#include "dispensing/archive/core/prescription_print_data.h"
#include "dispensing/prescription_print.h"
#include "tests/dispensing/archive/archive_fixture.h"
#include "tests/support/long_names.h"

namespace archivetest {
namespace {

using namespace dispensing::archive;

// Runs every TEST_P below against each backend on a database prepared by ArchiveDb. The insured
// sale type gets one known payer row, so the layouts a print chooses depend on values set here.
class PrescriptionPrintsTest : public ArchiveDb {
 public:
  void SetUp() override {
    ArchiveDb::SetUp();
    // A skip or fatal failure in the base SetUp only returns from that function, so this check has
    // to come before conn() is used.
    if (IsSkipped() || HasFatalFailure()) return;
    // Deleting first leaves exactly one row for the sale type, whatever the base put there. Its
    // code 103 with NOS1 is what makes the layout test below expect C/TJ1-F1.
    conn().exec(QStringLiteral("DELETE FROM \"CNOEFR\" WHERE \"NOF\" = ?"), {kInsuredSale});
    conn().exec(QStringLiteral("INSERT INTO \"CNOEFR\" (\"NOF\", \"CODBET\", \"NUMEB\", \"PRDAHK\", \"S1\") "
                               "VALUES (?, '103', 'NOS1', ?, '30')"),
                {kInsuredSale, dispensing::header::payer::kInsured});
  }

  // Registers operator owner's lines for the visit date; returns the number.
  qint64 registerVisit(const QString& saleType, const QString& visit, db::Connection* on = nullptr, qint64 owner = 7) {
    // The same owner goes to the lines and to the header, and the same connection to both calls,
    // so a thread that passes its own connection never touches the fixture's.
    addLines(owner, {{a, "1", 10000}, {b, "2", 8000}}, on);
    RegistrationHeader h = header(saleType, owner);
    h.visitDate = visit;
    const RegistrationResult r = RegisterPrescription(on ? *on : conn(), h);
    // EXPECT, because ASSERT needs a function returning void. After a failure the caller still
    // gets r.number and goes on.
    EXPECT_EQ(r.status, RegistrationStatus::kRegistered) << r.message.toStdString();
    return r.number;
  }

  // Date and time are fixed, so prints do not depend on the clock. No test registers a visit on
  // this "today", so a sequence counted by the print date instead of the visit date would show up.
  PrintContext context() {
    PrintContext c;
    c.today = QStringLiteral("1403/08/21");
    c.time = QStringLiteral("11:00:00");
    c.operatorName = QStringLiteral("رضا کريمي");
    c.pharmacyName = QStringLiteral("داروخانه نمونه");
    return c;
  }
};

// The registrations for the wanted visit alternate with ones for another date, so the fifth of
// them is the ninth registration overall. It must still print sequence 5, since only the same sale
// type and visit date count.
TEST_P(PrescriptionPrintsTest, TheSequenceIsTheRankByNumberOnEveryPrint) {
  const QString visit = QStringLiteral("1403/08/15");
  std::vector<qint64> numbers;
  for (int i = 0; i < 5; ++i) {
    numbers.push_back(registerVisit(kInsuredSale, visit));
    registerVisit(kInsuredSale, QStringLiteral("1403/08/16"));  // another visit date
  }
  registerVisit(kReturn30, visit);  // another sale type
  const qint64 fifth = numbers[4];
  // Loading twice shows that the sequence is worked out from the stored prescriptions and is not
  // used up by a print.
  for (int print = 0; print < 2; ++print) {
    const auto p = dispensing::LoadRegisteredPrint(conn(), fifth, PrintOptions{}, PrintButton::kRegistered, context());
    ASSERT_TRUE(p);
    EXPECT_EQ(p->header.main.value("SHONOS").toString(), "5");
    EXPECT_EQ(p->header.main.value("SHOMAR").toString(), QString::number(fifth));
  }
  // The visit date is passed here without slashes, unlike the header's visitDate. Without a number
  // the answer is one past the five already registered.
  EXPECT_EQ(PrescriptionSequence(conn(), kInsuredSale, "14030815", numbers[0]), 1);
  EXPECT_EQ(PrescriptionSequence(conn(), kInsuredSale, "14030815", std::nullopt), 6) << "the next one to register";
  EXPECT_FALSE(dispensing::LoadRegisteredPrint(conn(), 99999, PrintOptions{}, PrintButton::kRegistered, context()));
}

// Each workstation asks for its sequence right after registering, while the other may be
// mid-registration. If number 6 were visible before number 5, both could be ranked 5, and the
// check at the end would find a duplicate.
TEST_P(PrescriptionPrintsTest, TwoWorkstationsRegisteringTheSamePairAtOncePrintDistinctNumbers) {
  constexpr int kWorkstations = 2, kEach = 5;
  // Threads wait here after connecting, so the time a connection takes does not stagger the first
  // registrations.
  std::latch start(kWorkstations);
  std::vector<std::vector<qint64>> numbers(kWorkstations);
  std::vector<std::thread> threads;
  // The index is captured by value because the loop changes it. The outer vector already has its
  // full size and each thread appends only to its own element, so no lock is needed.
  for (int w = 0; w < kWorkstations; ++w)
    threads.emplace_back([&, w] {
      // One connection per thread; the fixture's conn() is not shared between them.
      auto cn = testdb_->connect();
      start.arrive_and_wait();
      for (int i = 0; i < kEach; ++i) {
        // An exception leaving a std::thread ends the whole test program, so it is turned into a
        // test failure here.
        try {
          // Owners 100 and 101 keep the two workstations' open lines apart.
          const qint64 n = registerVisit(kInsuredSale, QStringLiteral("1403/08/15"), cn.get(), 100 + w);
          // Registration prints right after its commit.
          numbers[w].push_back(PrescriptionSequence(*cn, kInsuredSale, "14030815", n));
        } catch (const std::exception& e) {
          ADD_FAILURE() << e.what();
        }
      }
    });
  // The threads write into numbers, so all must have finished before it is read.
  for (auto& t : threads) t.join();
  std::vector<qint64> all;
  for (const auto& v : numbers) all.insert(all.end(), v.begin(), v.end());
  std::sort(all.begin(), all.end());
  // Two workstations with five registrations each must give exactly 1 to 10. Sorting removes the
  // effect of interleaving, while a repeated, skipped or missing sequence still fails.
  std::vector<qint64> expected(kWorkstations * kEach);
  std::iota(expected.begin(), expected.end(), 1);
  EXPECT_EQ(all, expected);
}

TEST_P(PrescriptionPrintsTest, TheFormAndThePatientsCopyOfARegisteredPrescription) {
  // Takes sequence 1 for this sale type and date, so the prescription under test must print 2.
  registerVisit(kInsuredSale, QStringLiteral("1403/08/15"));
  // The second one, with three lines in row order.
  addLines(7, {{c, "1", 30000}, {a, "1", 10000}, {b, "2", 8000}});
  RegistrationHeader h = header(kInsuredSale);
  h.visitDate = QStringLiteral("1403/08/15");
  const RegistrationResult r = RegisterPrescription(conn(), h);
  ASSERT_TRUE(r.registered()) << r.message.toStdString();

  // Only the patient's copy is ticked, yet the form is expected too, so the test relies on
  // insurerForm being on by default.
  PrintOptions o;
  o.patientCopy = true;
  auto p = dispensing::LoadRegisteredPrint(conn(), r.number, o, PrintButton::kRegistered, context());
  ASSERT_TRUE(p);
  ASSERT_EQ(p->choice.layouts, QStringList({"C/TJ1-F1", "C/TK22"}));
  const dispensing::PrescriptionPrint print =
      dispensing::BuildPrescriptionPrint(p->choice, o, p->header, p->lines.get(), &conn());
  ASSERT_EQ(print.documents.size(), 2);
  EXPECT_TRUE(print.viewerLayout.isEmpty());
  const QString words = dispensing::PayableInWords(QString::number(r.payable));
  // Every string contains the empty string, so without this check the search for the words below
  // could pass on nothing.
  ASSERT_FALSE(words.isEmpty());
  QTemporaryDir dir;
  for (const printing::ReportDocument& doc : print.documents) {
    const QString all = doc.texts().join(QLatin1Char('\n'));
    EXPECT_TRUE(all.contains(QString::number(r.number))) << doc.layoutId.toStdString();
    // Looks for a field whose whole text is "2". A search in the joined text would also match a
    // digit inside an amount or a date.
    EXPECT_TRUE(doc.texts(-1, printing::ReportText::FieldValue).contains("2")) << "the sequence number";
    EXPECT_TRUE(all.contains(words.trimmed())) << doc.layoutId.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("رضايي")));
    EXPECT_EQ(doc.rowCount, 3);
    // Lines in row order: the line totals 30000, 10000, 8000 (column 6 of both layouts).
    QMap<int, QString> totals;
    for (const printing::ReportPage& page : doc.pages)
      for (const printing::ReportText& t : page.texts)
        if (t.role == printing::ReportText::Cell && t.column == 6) totals[t.row] = QString(t.text).remove(QRegularExpression("[^0-9]"));
    EXPECT_EQ(totals.values(), QStringList({"30000", "10000", "8000"})) << doc.layoutId.toStdString();
    // Takes the part after the slash, so C/TK22 becomes TK22.pdf; with the slash the path would
    // need a subfolder that does not exist.
    const QString path = dir.filePath(doc.layoutId.section('/', 1) + ".pdf");
    QString error;
    ASSERT_TRUE(printing::WriteReportPdf(doc, path, &error)) << error.toStdString();
    EXPECT_GT(QFileInfo(path).size(), 1000);
  }
  // The form is first in the chosen layouts, so it is the first document. Its share is compared
  // with the amount stored at registration.
  const QString formText = print.documents[0].texts().join('\n');
  const qint64 share = field("SELECT \"SAHMSA\" FROM \"C2\" WHERE \"SHOMAR\" = ?", {r.number}).toLongLong();
  EXPECT_TRUE(formText.contains(common::FormatRials(share))) << "the organisation's share";
}

// Options are stored in the order form, copy, text, print with registration. Reading gives
// optionals, so "never stored" stays distinct from "stored as off".
TEST_P(PrescriptionPrintsTest, ThePrintOptionsComeBackAsTheWorkstationLeftThem) {
  const QString ws = testsupport::kLongWorkstation;
  StoredPrintOptions none = ReadPrintOptions(conn(), ws);
  EXPECT_FALSE(none.insurerForm || none.patientCopy || none.text || none.withRegistration);

  StorePrintOptions(conn(), ws, true, true, false, true);
  StoredPrintOptions o = ReadPrintOptions(conn(), ws);
  EXPECT_EQ(o.insurerForm, true);
  EXPECT_EQ(o.patientCopy, true);
  EXPECT_EQ(o.text, false);
  EXPECT_EQ(o.withRegistration, true);
  // The second store changes three of the four values and must update the existing row, which the
  // row count of 1 confirms.
  StorePrintOptions(conn(), ws, false, true, true, false);
  o = ReadPrintOptions(conn(), ws);
  EXPECT_EQ(o.insurerForm, false);
  EXPECT_EQ(o.text, true);
  EXPECT_EQ(rows("APRIN5"), 1);

  // A row made by the header's option alone leaves the print boxes as the screen starts them.
  const QString other = testsupport::kLongSecondWorkstation;
  dispensing::StoreWorkstationHeaderOption(conn(), other, true);
  o = ReadPrintOptions(conn(), other);
  EXPECT_FALSE(o.insurerForm.has_value());
  EXPECT_FALSE(o.withRegistration.has_value());
  // Storing print options in a row that already exists must fill in the print columns without
  // resetting the header's option.
  StorePrintOptions(conn(), other, true, false, false, false);
  EXPECT_TRUE(dispensing::ReadWorkstationHeaderOption(conn(), other)) << "the header's option stays";
  EXPECT_EQ(ReadPrintOptions(conn(), other).insurerForm, true);
  EXPECT_EQ(ReadPrintOptions(conn(), ws).patientCopy, true) << "each workstation its own row";
}

// Needs no database, as MakePrintHeader works on the column values passed in. The share arrives as
// SAHMSA and is expected under TARIKS among the amounts, while 42 and 3 become number and
// sequence.
TEST(PrintHeader, EmptyColumnsAreLeftOutAndTheNumberIsTheRegisteredOne) {
  PrintContext c;
  c.today = QStringLiteral("1403/08/21");
  const PrintHeader h = MakePrintHeader({{"NUMEBK", "علي"}, {"NUMEBB", ""}, {"SAHMSA", "7000"}, {"GHABEL", "3000"}},
                                        c, 42, 3);
  EXPECT_EQ(h.main.value("SHOMAR").toString(), "42");
  EXPECT_EQ(h.main.value("SHONOS").toString(), "3");
  EXPECT_FALSE(h.main.contains("NUMEBB"));
  EXPECT_EQ(h.amounts.value("TARIKS").toString(), "7000") << "the organisation's share";
  EXPECT_EQ(h.amounts.value("GHABEL").toString(), "3000");
  const PrintHeader unregistered = MakePrintHeader({}, c, std::nullopt, 1);
  EXPECT_EQ(unregistered.main.value("SHOMAR").toString(), QString()) << "no number is printed as none, not 0";
}

// Without this the TEST_P cases above would not run at all; the plain PrintHeader test does not
// depend on it.
INSTANTIATE_TEST_SUITE_P(Backends, PrescriptionPrintsTest, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
}  // namespace archivetest
