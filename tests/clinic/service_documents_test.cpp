// Services documents: registration as one unit of work with the number taken last, its
// refusals, two workstations registering at once, the archive's filters and the
// deletion of a document with its own fee row only.
#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <stdexcept>
#include <thread>

#include "clinic/core/fee_rows.h"
#include "db/query.h"
#include "tests/clinic/services_fixture.h"

namespace {

using namespace clinic;
using clinictest::kDentist;
using clinictest::kServicesDay;

// Drives services documents through their life: working lines are added for an operator,
// registered into a numbered document with its fee row, searched in the archive and deleted. The
// tests share a counter set to 41, so the first document of a test gets 42. Registration compares
// the totals shown on the screen with the stored lines, writes everything in one transaction and
// empties the working lines; a refusal or failure must leave all of that as it was. Concurrency
// tests open a connection per thread, and the archive tests reuse this setup through a derived
// fixture.
class ServiceDocuments : public clinictest::ServicesTest {
 protected:
  void SetUp() override {
    clinictest::ServicesTest::SetUp();
    // Leaves when the base setup was skipped or failed fatally, as the update below needs the
    // migrated tables.
    if (IsSkipped() || HasFatalFailure()) return;
    // The counter holds the last number given out, so the next registration takes 42.
    conn().exec(QStringLiteral("UPDATE \"PPPPP\" SET \"primar\" = 41"));
  }

  // Two lines of the worked example on the first admission.
  void twoLines(const ServicesOperator& op = dentist()) {
    // A covered line with tooth details and a free line without any: together they exercise both
    // kinds of amount and the optional fields. The ASSERTs leave only this helper when they fail,
    // not the test that called it.
    LineRequest tooth = line(filling, QStringLiteral("2"), QStringLiteral("50000"));
    tooth.tooth = QStringLiteral("6");
    tooth.side = QStringLiteral("راست");
    tooth.jaw = QStringLiteral("پايين");
    ASSERT_EQ(add(first, tooth, op).status, AddLineStatus::kAdded);
    ASSERT_EQ(add(first, line(whitening, QStringLiteral("1"), QStringLiteral("30000"), true), op).status,
              AddLineStatus::kAdded);
  }

  // What a failed or refused registration must leave: no document, no services fee
  // row, no visit mark, the counter and the operator's two lines as they were.
  void nothingWritten() {
    // Call it only after twoLines has run for the default operator, since the last check expects
    // those two working lines to be there still.
    EXPECT_EQ(count("PP2"), 0);
    EXPECT_EQ(count("PP"), 0);
    EXPECT_EQ(field("SELECT COUNT(*) FROM \"PDARMANGAH\" WHERE \"KIND\" = 'S'").toInt(), 0);
    EXPECT_EQ(field("SELECT COUNT(*) FROM \"PPDARMANGAH\" WHERE \"VISITSHOD1\" = ?", {kVisitedMark}).toInt(), 0);
    // The counter must be back at 41, so that a failed attempt leaves no gap in the numbers.
    EXPECT_EQ(field("SELECT \"primar\" FROM \"PPPPP\"").toLongLong(), 41);
    EXPECT_EQ(WorkLinesOf(conn(), dentist().id).size(), 2u);
  }
};

TEST_P(ServiceDocuments, RegistrationNumbersHeaderLinesAndFeeRowAlike) {
  twoLines();
  const RegisterServicesResult r = RegisterServicesDocument(conn(), request(first));
  ASSERT_EQ(r.status, RegisterServicesStatus::kRegistered) << r.message.toStdString();
  EXPECT_EQ(r.number, 42);
  // Insured 100000 is the organisation's 90000 plus the person's 10000. The free total of 200000
  // is two fillings at 80000 plus one whitening at 40000; the final 2 is the number of lines.
  EXPECT_EQ(r.totals, TotalsOf(100000, 90000, 10000, 200000, 2));
  EXPECT_EQ(field("SELECT \"primar\" FROM \"PPPPP\"").toLongLong(), 42);

  const auto doc = ServicesDocumentByNumber(conn(), 42);
  ASSERT_TRUE(doc);
  EXPECT_EQ(doc->operatorText, dentist().text);
  EXPECT_EQ(doc->saleType, clinictest::kNinety);
  EXPECT_EQ(doc->lastName, QStringLiteral("کريمي"));
  EXPECT_EQ(doc->admittedBy, QStringLiteral("مريم احمدي"));
  EXPECT_EQ(doc->date, kServicesDay);
  EXPECT_EQ(doc->admissionDay, kServicesDay);
  EXPECT_EQ(doc->time, QStringLiteral("10:20:00"));
  EXPECT_EQ(doc->workGroup, kDentist);
  EXPECT_EQ(doc->notes, QStringLiteral("دندان ۶ بالا"));
  EXPECT_EQ(doc->queueNumber, 1);
  EXPECT_EQ(doc->insured, 100000);
  EXPECT_EQ(doc->organisation, 90000);
  EXPECT_EQ(doc->person, 10000);
  EXPECT_EQ(doc->free, 200000);
  EXPECT_EQ(doc->difference, 100000);
  // The difference is the free total less the insured one, 200000 − 100000 = 100000; with the
  // person's share of 10000 that makes 110000 payable.
  EXPECT_EQ(doc->payable, 110000);

  const std::vector<ServicesDocumentLine> lines = ServicesDocumentLines(conn(), 42);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].name, QStringLiteral("ترميم کامپوزيت"));
  EXPECT_EQ(lines[0].count, QStringLiteral("2"));
  EXPECT_EQ(lines[0].insuredTotal, 100000);
  EXPECT_EQ(lines[0].freeUnit, 80000);
  EXPECT_EQ(lines[0].admittedBy, QStringLiteral("مريم احمدي"));
  EXPECT_EQ(lines[0].tooth, 6);
  EXPECT_EQ(lines[0].side, QStringLiteral("راست"));
  EXPECT_EQ(lines[0].jaw, QStringLiteral("پايين"));
  EXPECT_EQ(lines[1].mark, kFreeLine);
  // A tooth that was not given reads back as no value, not as 0.
  EXPECT_EQ(lines[1].tooth, std::nullopt);
  EXPECT_EQ(field("SELECT COUNT(*) FROM \"PP\" WHERE \"SHOMAR\" = 42").toInt(), 2);

  const std::vector<FeeRow> fees = FeeRowsOf(conn(), first);
  // An admission can have fee rows of several kinds, so the services one is picked by its kind and
  // not by position.
  const auto fee = std::find_if(fees.begin(), fees.end(), [](const FeeRow& f) { return f.kind == FeeRowKind::kServices; });
  ASSERT_NE(fee, fees.end());
  EXPECT_EQ(fee->document, 42);
  EXPECT_EQ(fee->amount, 10000);  // the person's share, not the payable
  EXPECT_EQ(fee->documentTotal, 100000);
  EXPECT_EQ(fee->workGroup, kDentist);
  EXPECT_EQ(fee->time, QStringLiteral("10:20:00"));
  EXPECT_EQ(fee->operatorFirst, QStringLiteral("نوري"));
  EXPECT_EQ(fee->operatorFamily, QStringLiteral("زهرا"));

  EXPECT_EQ(field("SELECT \"VISITSHOD1\" FROM \"PPDARMANGAH\" WHERE \"PRIMAR\" = ?", {first}).toString(), kVisitedMark);
  // The working lines are gone once they are in the document. That is what makes the second
  // attempt below find nothing to register.
  EXPECT_EQ(count("P"), 0);

  // F1 again: nothing left to register, nothing billed twice.
  const RegisterServicesResult again = RegisterServicesDocument(conn(), request(first));
  EXPECT_EQ(again.status, RegisterServicesStatus::kIncomplete);
  EXPECT_EQ(count("PP2"), 1);
  // The refused attempt has not used up a number.
  EXPECT_EQ(field("SELECT \"primar\" FROM \"PPPPP\"").toLongLong(), 42);
}

TEST_P(ServiceDocuments, OutsideClinicModeNoFeeRowAndFreeLinesOnlyCostTheFreeTotal) {
  ASSERT_EQ(add(first, line(whitening, QStringLiteral("3"), QStringLiteral("30000"), true)).status,
            AddLineStatus::kAdded);
  RegisterServicesRequest r = request(first);
  // Turning clinic mode off drops the fee row only; the admission is still marked as visited, as
  // the last check shows.
  r.clinicMode = false;
  const RegisterServicesResult done = RegisterServicesDocument(conn(), r);
  ASSERT_EQ(done.status, RegisterServicesStatus::kRegistered);
  const auto doc = ServicesDocumentByNumber(conn(), done.number);
  ASSERT_TRUE(doc);
  EXPECT_EQ(doc->insured, 0);
  EXPECT_EQ(doc->person, 0);
  // Three at 40000 each. With nothing insured and no person's share, the whole free total is
  // payable.
  EXPECT_EQ(doc->free, 120000);
  EXPECT_EQ(doc->payable, 120000);
  EXPECT_EQ(field("SELECT COUNT(*) FROM \"PDARMANGAH\" WHERE \"KIND\" = 'S'").toInt(), 0);
  EXPECT_EQ(field("SELECT \"VISITSHOD1\" FROM \"PPDARMANGAH\" WHERE \"PRIMAR\" = ?", {first}).toString(), kVisitedMark);
}

TEST_P(ServiceDocuments, AFailureAfterTheWritesLeavesNothing) {
  twoLines();
  bool reached = false;
  // The callback runs inside the registration, after its writes and before they are committed. Its
  // exception must undo the transaction and still reach the caller.
  EXPECT_THROW(RegisterServicesDocument(conn(), request(first),
                                        [&](db::Connection& c) {
                                          // Without this flag, a runtime_error thrown earlier
                                          // would satisfy EXPECT_THROW although the writes had
                                          // never been made.
                                          reached = true;
                                          // Everything is written by now, under a provisional number.
                                          EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM \"PP\"")).toInt(), 2);
                                          throw std::runtime_error("disk full");
                                        }),
               std::runtime_error);
  EXPECT_TRUE(reached);
  // The undo also has to bring back the two working lines, or the retry below would have nothing
  // to register.
  nothingWritten();
  // The lines are still there to register once the fault is gone.
  EXPECT_EQ(RegisterServicesDocument(conn(), request(first)).number, 42);
}

TEST_P(ServiceDocuments, RefusalsWriteNothing) {
  twoLines();
  // The screen shows totals that are no longer the stored lines' (a line removed on
  // the operator's other workstation).
  RegisterServicesRequest stale = request(first);
  // A difference of a single unit in one total is enough for a refusal.
  stale.shown.free += 1;
  const RegisterServicesResult changed = RegisterServicesDocument(conn(), stale);
  EXPECT_EQ(changed.status, RegisterServicesStatus::kLinesChanged);
  EXPECT_FALSE(changed.message.isEmpty());
  nothingWritten();

  RegisterServicesRequest incomplete = request(first);
  // The booklet number is required, so clearing it alone makes the request incomplete.
  incomplete.header.booklet.clear();
  EXPECT_EQ(RegisterServicesDocument(conn(), incomplete).status, RegisterServicesStatus::kIncomplete);
  nothingWritten();

  // The admission removed at the reception meanwhile: refused, and no admission row is
  // made by the visit mark.
  const RegisterServicesRequest late = request(first);
  // The request was built while the admission still existed, like a screen that was opened
  // earlier. Its fee rows and then the admission itself are removed behind it.
  conn().exec(QStringLiteral("DELETE FROM \"PDARMANGAH\" WHERE \"PRIMAR\" = ?"), {first});
  conn().exec(QStringLiteral("DELETE FROM \"PPDARMANGAH\" WHERE \"PRIMAR\" = ?"), {first});
  const RegisterServicesResult gone = RegisterServicesDocument(conn(), late);
  EXPECT_EQ(gone.status, RegisterServicesStatus::kAdmissionGone);
  EXPECT_FALSE(gone.message.isEmpty());
  // Only the second admission remains; a visit mark that inserted a missing row would make this 2.
  EXPECT_EQ(count("PPDARMANGAH"), 1);
  nothingWritten();
}

// Notes longer than the document keeps are refused before anything is written, so
// no database fails part-way and the operator can shorten them; notes that just fit
// are kept whole.
TEST_P(ServiceDocuments, NotesLongerThanTheDocumentKeepsAreRefusedWholeOnesKept) {
  twoLines();
  RegisterServicesRequest tooLong = request(first);
  // The limit is 200 characters, so 201 is the shortest text refused. The text is not cut, unlike
  // a referral letter's remarks.
  tooLong.notes = QString(201, QChar(0x0628));
  const RegisterServicesResult refused = RegisterServicesDocument(conn(), tooLong);
  EXPECT_EQ(refused.status, RegisterServicesStatus::kNotesTooLong);
  EXPECT_FALSE(refused.message.isEmpty());
  nothingWritten();

  RegisterServicesRequest fits = request(first);
  fits.notes = QString(200, QChar(0x0628));
  const RegisterServicesResult r = RegisterServicesDocument(conn(), fits);
  ASSERT_EQ(r.status, RegisterServicesStatus::kRegistered) << r.message.toStdString();
  const auto doc = ServicesDocumentByNumber(conn(), r.number);
  ASSERT_TRUE(doc);
  EXPECT_EQ(doc->notes, fits.notes);
}

// Two operators register 100 documents each at the same time, and no number may be given twice,
// skipped or attached to another operator's lines.
TEST_P(ServiceDocuments, TwoWorkstationsRegisteringAtOnce) {
  constexpr int kEach = 100;
  // Working lines belong to an operator, so two different ids keep the threads' lines apart.
  const ServicesOperator ops[2] = {dentist(), {8, QStringLiteral("مريم احمدي")}};
  // Requests and headers are built before the threads start, so the fixture's own connection is
  // not used from inside them.
  RegisterServicesRequest base[2] = {request(first, ops[0]), request(second, ops[1])};
  const ServicesHeader headers[2] = {header(first), header(second)};
  std::latch start(2);
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int w = 0; w < 2; ++w)
    threads.emplace_back([&, w] {
      // Each thread opens its own connection, as a workstation would; they do not share a
      // transaction.
      auto cn = testdb_->connect();
      // Holds both threads until the two connections are open, so that the registrations really
      // overlap.
      start.arrive_and_wait();
      for (int i = 0; i < kEach; ++i) {
        try {
          // Each document its own count, so that its lines tell whose they are.
          const QString n = QString::number(i + 1);
          for (qint64 s : {filling, plain}) {
            LineRequest l = line(s, n, QStringLiteral("1000"));
            if (AddServiceLine(*cn, ops[w], headers[w], l).status != AddLineStatus::kAdded) ++failures;
          }
          RegisterServicesRequest r = base[w];
          // The totals change with the count in every round, so they are read again; an old value
          // would be refused as changed lines.
          r.shown = WorkTotals(*cn, ops[w].id);
          if (RegisterServicesDocument(*cn, r).status != RegisterServicesStatus::kRegistered) ++failures;
        } catch (const std::exception& e) {
          // An exception leaving a thread function would end the whole test program, so it is
          // counted and reported here instead.
          ++failures;
          ADD_FAILURE() << e.what();
        }
      }
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(failures.load(), 0);
  EXPECT_EQ(count("PP2"), 2 * kEach);
  // From 42 to 241 there are exactly 200 numbers. With 200 distinct ones in that range, none is
  // missing or doubled.
  EXPECT_EQ(field("SELECT COUNT(DISTINCT \"SHOMAR\") FROM \"PP2\" WHERE \"SHOMAR\" BETWEEN 42 AND 241").toInt(), 2 * kEach);
  EXPECT_EQ(field("SELECT \"primar\" FROM \"PPPPP\"").toLongLong(), 41 + 2 * kEach);
  // Every document has its own two lines: its operator's, of one count.
  EXPECT_EQ(field("SELECT COUNT(*) FROM \"PP2\" h WHERE (SELECT COUNT(*) FROM \"PP\" l WHERE l.\"SHOMAR\" = h.\"SHOMAR\" "
                  "AND l.\"OPRATO\" = h.\"OPRATO\") = 2 AND (SELECT COUNT(DISTINCT l.\"NAMBER\") FROM \"PP\" l "
                  "WHERE l.\"SHOMAR\" = h.\"SHOMAR\") = 1")
                .toInt(),
            2 * kEach);
  EXPECT_EQ(count("PP"), 4 * kEach);
  // The join keeps only the fee rows whose number is that of a stored document, and there must be
  // one for each.
  EXPECT_EQ(field("SELECT COUNT(*) FROM \"PDARMANGAH\" p JOIN \"PP2\" h ON h.\"SHOMAR\" = p.\"SHOMAR\" "
                  "WHERE p.\"KIND\" = 'S'")
                .toInt(),
            2 * kEach);
  EXPECT_EQ(count("P"), 0);
}

TEST_P(ServiceDocuments, TheSameLinesRegisteredFromTwoWorkstationsAtOnceMakeOneDocument) {
  // The operator presses F1 on two workstations at the same moment.
  twoLines();
  // Both threads only read this one request, so it can be shared without a lock.
  const RegisterServicesRequest r = request(first);
  std::latch start(2);
  std::atomic<int> registered{0}, nothingLeft{0};
  std::vector<std::thread> threads;
  for (int w = 0; w < 2; ++w)
    threads.emplace_back([&] {
      auto cn = testdb_->connect();
      start.arrive_and_wait();
      try {
        const RegisterServicesStatus s = RegisterServicesDocument(*cn, r).status;
        // The loser must find the working lines already taken and answer kIncomplete. Any other
        // status would be counted in neither variable and fail the checks below.
        if (s == RegisterServicesStatus::kRegistered) ++registered;
        if (s == RegisterServicesStatus::kIncomplete) ++nothingLeft;
      } catch (const std::exception& e) {
        ADD_FAILURE() << e.what();
      }
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(registered.load(), 1);
  EXPECT_EQ(nothingLeft.load(), 1);
  EXPECT_EQ(count("PP2"), 1);
  // Two lines, not four: the lines were copied into a document once.
  EXPECT_EQ(count("PP"), 2);
  EXPECT_EQ(field("SELECT COUNT(*) FROM \"PDARMANGAH\" WHERE \"KIND\" = 'S'").toInt(), 1);
  EXPECT_EQ(field("SELECT \"primar\" FROM \"PPPPP\"").toLongLong(), 42);
}

// Takes over the setup and helpers of ServiceDocuments, with the counter at 41; the tests defined
// on that fixture are not run again for this one.
class ServicesArchive : public ServiceDocuments {
 protected:
  // Registers a document of one line for the first admission with the header changed.
  qint64 document(const std::function<void(RegisterServicesRequest&)>& change,
                  const ServicesOperator& op = dentist()) {
    // A line has to be added before each registration, because the previous one emptied the
    // operator's working lines.
    EXPECT_EQ(add(first, line(plain, QStringLiteral("1"), QStringLiteral("25")), op).status, AddLineStatus::kAdded);
    RegisterServicesRequest r = request(first, op);
    change(r);
    const RegisterServicesResult done = RegisterServicesDocument(conn(), r);
    EXPECT_EQ(done.status, RegisterServicesStatus::kRegistered) << done.message.toStdString();
    return done.number;
  }
  std::vector<qint64> found(const std::function<void(ArchiveFilter&)>& change) {
    ArchiveFilter f;
    // The department is set before the change is applied, so a case that wants another one can
    // override it.
    f.workGroup = kDentist;
    change(f);
    std::vector<qint64> numbers;
    // The result keeps the order of the search, so the callers compare the sequence as well as the
    // set.
    for (const ServicesDocument& d : SearchServicesDocuments(conn(), f)) numbers.push_back(d.number);
    // The list as typed reads the numbers alone: the same documents in the same order.
    EXPECT_EQ(SearchServicesDocumentNumbers(conn(), f), numbers);
    return numbers;
  }
};

TEST_P(ServicesArchive, HeadersReadByNumberComeInTheAskedOrderAndADeletedOneAsNothing) {
  const qint64 a = document([](RegisterServicesRequest& r) { r.header.lastName = QStringLiteral("کريمي"); });
  const qint64 b = document([](RegisterServicesRequest& r) { r.header.lastName = QStringLiteral("احمدي"); });
  const qint64 c = document([](RegisterServicesRequest& r) { r.header.lastName = QStringLiteral("رضايي"); });
  // The middle one is deleted before the read, so its place in the result must stay, but empty.
  ASSERT_EQ(DeleteServicesDocument(conn(), b, dentist().text).status, DeleteServicesStatus::kDeleted);
  // The numbers are asked for in the reverse of their registration order; a result sorted by
  // number would put a first.
  const auto got = ServicesDocumentsByNumbers(conn(), {c, b, a});
  ASSERT_EQ(got.size(), 3u);
  ASSERT_TRUE(got[0] && got[2]);
  EXPECT_EQ(got[0]->number, c);
  EXPECT_EQ(got[0]->lastName, QStringLiteral("رضايي"));
  EXPECT_FALSE(got[1]);
  EXPECT_EQ(got[2]->number, a);
  EXPECT_EQ(got[2]->lastName, QStringLiteral("کريمي"));
  // An empty list of numbers is valid and gives an empty result.
  EXPECT_TRUE(ServicesDocumentsByNumbers(conn(), {}).empty());
}

TEST_P(ServicesArchive, FiltersArePrefixesOfTypedTextAndTheDatesABothEndsRange) {
  const qint64 a = document([](RegisterServicesRequest& r) {
    r.header.firstName = QStringLiteral("علي");
    r.header.lastName = QStringLiteral("کريمي");
    r.header.booklet = QStringLiteral("10%5");
    r.header.nationalCode = QString();  // stored as nothing
    // The three dates are 20, 10 and 22, so the order by date is b, a, c and differs from the
    // order of registration.
    r.today = QStringLiteral("1405/09/20");
  });
  const qint64 b = document([](RegisterServicesRequest& r) {
    r.header.firstName = QStringLiteral("رضا");
    // Same surname as the first document's but with other code points for its letters; a search
    // typed in one form has to find both.
    r.header.lastName = QStringLiteral("كريمي");  // Arabic kaf and yeh
    r.header.booklet = QStringLiteral("1005");
    r.header.nationalCode = QStringLiteral("0012");
    r.today = QStringLiteral("1405/09/10");
  });
  const qint64 c = document([](RegisterServicesRequest& r) {
    r.header.lastName = QStringLiteral("احمدي");
    r.header.booklet = QStringLiteral("2_1");
    r.header.saleType = QStringLiteral("بيمه کارکنان");
    r.today = QStringLiteral("1405/09/22");
  });
  // Another department's document, its work group beginning with this one's.
  document([](RegisterServicesRequest& r) { r.workGroup = QStringLiteral("دندانپزشکي"); });
  // Makes the column a real database null. A null satisfies no LIKE condition, so an empty filter
  // must add none, or this document would drop out of the unfiltered list.
  conn().exec(QStringLiteral("UPDATE \"PP2\" SET \"CODMLI\" = NULL WHERE \"SHOMAR\" = ?"), {a});

  using V = std::vector<qint64>;
  // The booklets are 10%5, 1005 and 2_1. If the signs worked as wildcards, 10% would also find
  // 1005, and 1_0 would find 1005 although it must find nothing.
  struct Case {
    const char* what;
    std::function<void(ArchiveFilter&)> change;
    V expected;
  } cases[] = {
      {"nothing typed: the department's, by date", [](ArchiveFilter&) {}, V{b, a, c}},
      {"surname either form", [](ArchiveFilter& f) { f.lastName = QStringLiteral("کري"); }, V{b, a}},
      {"first name", [](ArchiveFilter& f) { f.firstName = QStringLiteral("عل"); }, V{a}},
      {"percent literal", [](ArchiveFilter& f) { f.booklet = QStringLiteral("10%"); }, V{a}},
      {"underscore literal", [](ArchiveFilter& f) { f.booklet = QStringLiteral("2_"); }, V{c}},
      {"underscore not any", [](ArchiveFilter& f) { f.booklet = QStringLiteral("1_0"); }, V{}},
      {"quote", [](ArchiveFilter& f) { f.booklet = QStringLiteral("' OR '1'='1"); }, V{}},
      {"national code", [](ArchiveFilter& f) { f.nationalCode = QStringLiteral("00"); }, V{b}},
      {"sale type", [](ArchiveFilter& f) { f.saleType = QStringLiteral("بيمه"); }, V{c}},
      {"both dates", [](ArchiveFilter& f) {
         // The second document is from before the range and the third from after it. The first
         // lies exactly on the end date, which is typed in Persian digits, and must be included.
         f.from = QStringLiteral("1405/09/15");
         f.to = QStringLiteral("۱۴۰۵/۰۹/۲۰");
       }, V{a}},
      {"one date only sets no range", [](ArchiveFilter& f) { f.from = QStringLiteral("1405/09/15"); }, V{b, a, c}},
      {"other date only", [](ArchiveFilter& f) { f.to = QStringLiteral("1405/09/15"); }, V{b, a, c}},
      {"surname, booklet and dates together", [](ArchiveFilter& f) {
         // Filters narrow each other: the surname leaves the first two, whose booklets both begin
         // with 10 and whose dates are both in the month.
         f.lastName = QStringLiteral("کري");
         f.booklet = QStringLiteral("10");
         f.from = QStringLiteral("1405/09/01");
         f.to = QStringLiteral("1405/09/30");
       }, V{b, a}},
      {"both names", [](ArchiveFilter& f) {
         // The surname alone would find two documents; the first name leaves the second one.
         f.firstName = QStringLiteral("رض");
         f.lastName = QStringLiteral("كري");
       }, V{b}},
      {"booklet and file number", [](ArchiveFilter& f) {
         // Booklet 10%5 does not begin with 100, so only 1005 is left, and its national code
         // begins with 0.
         f.booklet = QStringLiteral("100");
         f.nationalCode = QStringLiteral("0");
       }, V{b}},
  };
  for (const Case& k : cases) EXPECT_EQ(found(k.change), k.expected) << k.what;
}

TEST_P(ServicesArchive, DeletionTakesItsOwnFeeRowAndOnlyTheOwnerDeletes) {
  const qint64 number = document([](RegisterServicesRequest&) {});
  const qint64 kept = document([](RegisterServicesRequest&) {});
  // A reception fee row of an admission whose key equals the number.
  db::InsertRow(conn(), QStringLiteral("PDARMANGAH"),
                {{"PRIMAR", second}, {"KIND", KindCode(FeeRowKind::kAdmission)}, {"MABLAG", 20000}, {"SHOMAR", number}});

  const auto doc = ServicesDocumentByNumber(conn(), number);
  ASSERT_TRUE(doc);
  const QString other = QStringLiteral("مريم احمدي");
  // The owner is recognised by the operator's text stored in the document, so another name is
  // refused before anything is removed.
  EXPECT_FALSE(MayDeleteServicesDocument(*doc, other));
  EXPECT_TRUE(MayDeleteServicesDocument(*doc, dentist().text));
  EXPECT_EQ(DeleteServicesDocument(conn(), number, other).status, DeleteServicesStatus::kNotOwner);
  // A refused deletion must leave the header and its line in place.
  EXPECT_TRUE(ServicesDocumentByNumber(conn(), number));
  EXPECT_EQ(ServicesDocumentLines(conn(), number).size(), 1u);

  ASSERT_EQ(DeleteServicesDocument(conn(), number, dentist().text).status, DeleteServicesStatus::kDeleted);
  EXPECT_FALSE(ServicesDocumentByNumber(conn(), number));
  EXPECT_TRUE(ServicesDocumentLines(conn(), number).empty());
  // Number and kind together pick the row to delete. The reception's row has the same SHOMAR, so a
  // deletion by number alone would take it as well.
  EXPECT_EQ(field("SELECT COUNT(*) FROM \"PDARMANGAH\" WHERE \"SHOMAR\" = ? AND \"KIND\" = 'S'", {number}).toInt(), 0);
  EXPECT_EQ(field("SELECT COUNT(*) FROM \"PDARMANGAH\" WHERE \"SHOMAR\" = ? AND \"KIND\" = 'A'", {number}).toInt(), 1);
  // The other document stays whole.
  EXPECT_EQ(ServicesDocumentLines(conn(), kept).size(), 1u);
  EXPECT_EQ(field("SELECT COUNT(*) FROM \"PDARMANGAH\" WHERE \"SHOMAR\" = ? AND \"KIND\" = 'S'", {kept}).toInt(), 1);

  const DeleteServicesResult again = DeleteServicesDocument(conn(), number, dentist().text);
  // A document that no longer exists is reported as gone, with a message to show, and not as
  // belonging to someone else.
  EXPECT_EQ(again.status, DeleteServicesStatus::kGone);
  EXPECT_FALSE(again.message.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Backends, ServiceDocuments, testsupport::AllBackends(), testsupport::BackendName);
// The derived fixture is a suite of its own and needs its own instantiation, or its tests would
// not run on any backend.
INSTANTIATE_TEST_SUITE_P(Backends, ServicesArchive, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
