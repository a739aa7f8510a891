// Registration of admissions: the queue number, the defaults, the refusals that write
// nothing, the fee row born with the admission, and two receptions numbering at once.
#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <thread>

#include "clinic/core/admissions.h"
#include "clinic/core/fee_rows.h"
#include "db/query.h"
#include "tests/clinic/clinic_fixture.h"

namespace {

using namespace clinic;
using clinictest::kToday;

// Checks the registration of admissions on a test database: a draft goes in through admit() or
// RegisterAdmission, and the stored row is read back with ReadAdmission and its fee row with
// FeeRowsOf. The fixture's admit() reports a test failure when a registration is refused, so the
// tests of refusals, thrown errors and parallel work call RegisterAdmission themselves and look at
// its status or at the row counts. Queue numbers depend on the rows already stored, so the order
// of admissions and deletions within a test decides the numbers it expects.
class Admissions : public clinictest::ClinicTest {
 protected:
  // Deletes an admission as the reception does, from the row the list shows.
  void remove(qint64 key) {
    DeletionRequest r;
    r.key = key;
    // The listed copy is read just before the deletion, so it matches the stored row and the
    // request is not refused as changed elsewhere. The key must exist, since the optional is
    // dereferenced unchecked.
    r.listed = *ReadAdmission(conn(), key);
    r.date = kToday;
    r.time = QStringLiteral("10:00:00");
    r.operatorName = QStringLiteral("مريم احمدي");
    r.jobCode = QStringLiteral("1");
    // A fatal assertion in a helper returns only from the helper; the calling test goes on and is
    // still marked failed.
    ASSERT_TRUE(DeleteAdmission(conn(), r).ok());
  }
};

TEST_P(Admissions, TheQueueNumberFollowsThePhysiciansLatestAdmissionOfTheDay) {
  EXPECT_EQ(admit().queueNumber, 1);
  EXPECT_EQ(admit().queueNumber, 2);
  // Another physician, and the same physician on another day, count from 1.
  AdmissionDraft other = draft();
  // Only the physician's name differs from the draft that already took numbers 1 and 2, so a
  // result of 1 shows that the count is kept per physician.
  other.physicianFirst = QStringLiteral("علي");
  other.physicianLast = QStringLiteral("رضايي");
  EXPECT_EQ(admit(other).queueNumber, 1);
  AdmissionDraft tomorrow = draft();
  tomorrow.date = QStringLiteral("1405/09/23");
  EXPECT_EQ(admit(tomorrow).queueNumber, 1);

  // Up to 5; the latest deleted gives its number again, an earlier one deleted leaves
  // the numbers going on from the latest.
  admit();
  // The first physician already holds 1 and 2 today, so the three admissions from here take 3, 4
  // and 5.
  admit();
  const qint64 fifth = admit().key;
  EXPECT_EQ(ReadAdmission(conn(), fifth)->queueNumber, 5);
  remove(fifth);
  const RegistrationResult again = admit();
  EXPECT_EQ(again.queueNumber, 5);
  // Number 2 belongs to a single row today, because the other physician has only reached 1;
  // front() is therefore the first physician's second admission.
  const qint64 second = DayAdmissionsByNumber(conn(), kToday, QStringLiteral("2")).front().key;
  remove(second);
  // The latest admission left is number 5, so the next is 6 although 2 is free: gaps below the
  // latest are not filled.
  EXPECT_EQ(admit().queueNumber, 6);
}

// The two rows go in as 3 and then 1, so the one with the highest key carries the lower number.
// Numbering starts from the latest row and turns to the largest number only when latest plus one
// is taken.
TEST_P(Admissions, ANumberTakenAlreadyIsSkippedNotRefused) {
  // Rows the reception did not number: the latest admission (1) is below another (3).
  for (int number : {3, 1})
    db::InsertRow(conn(), "PPDARMANGAH",
                  {{"NUMBERPZ", number}, {"TRIKHP", kToday}, {"NAMEPZ", "مريم"}, {"NAMEPZB", "احمدي"}});
  EXPECT_EQ(admit().queueNumber, 2);  // the latest plus one, free
  // The latest row now holds 2, and 2 + 1 = 3 is in use, so the number becomes the largest, 3,
  // plus one.
  EXPECT_EQ(admit().queueNumber, 4);  // 3 is taken: after the largest
  EXPECT_EQ(admit().queueNumber, 5);
}

TEST_P(Admissions, TheAdmissionAndItsFeeRowAreWrittenTogether) {
  AdmissionDraft d = draft();
  // Typed with a group separator on purpose; the fee row below must hold the plain number 3000.
  d.technicalFee = QStringLiteral("3,000");
  const RegistrationResult r = admit(d);
  const Admission a = *ReadAdmission(conn(), r.key);
  EXPECT_EQ(a.queueNumber, 1);
  EXPECT_EQ(a.booklet, "1001");
  EXPECT_EQ(a.firstName, "سارا");
  EXPECT_EQ(a.lastName, "کريمي");
  EXPECT_EQ(a.fileNumber, "-");
  EXPECT_EQ(a.age, 20);
  EXPECT_EQ(a.sex, "زن");
  EXPECT_EQ(a.insurer, "شرکت نفت");
  EXPECT_EQ(a.councilNumber, "12345");
  EXPECT_EQ(a.personalCode, "101");
  EXPECT_EQ(a.specialityCode, "1");
  EXPECT_EQ(a.tariff, 250000);
  // The total comes from the draft's amount of 20000, not from its tariff of 250000; the two are
  // kept apart here and in the fee row.
  EXPECT_EQ(a.total, 20000);
  EXPECT_EQ(a.workGroup, "پزشک عمومي");
  EXPECT_EQ(a.date, kToday);
  EXPECT_EQ(a.time, "09:15:30");
  EXPECT_EQ(a.notes, "سرفه");
  EXPECT_EQ(a.visitState, kWaiting);  // the desk's waiting list finds it

  const std::vector<FeeRow> fees = FeeRowsOf(conn(), r.key);
  // Fatal, because front() on an empty vector is undefined behaviour.
  ASSERT_EQ(fees.size(), 1u);
  const FeeRow& f = fees.front();
  EXPECT_EQ(f.kind, FeeRowKind::kAdmission);
  // The admission's own fee row carries the admission's key as its document number as well.
  EXPECT_EQ(f.document, r.key);
  EXPECT_EQ(f.amount, 20000);
  EXPECT_EQ(f.technicalFee, 3000);
  // The document total repeats the tariff, while the amount above repeats what was charged.
  EXPECT_EQ(f.documentTotal, 250000);
  EXPECT_EQ(f.workGroup, "پزشک عمومي");
  EXPECT_EQ(f.time, "09:15:30");
  EXPECT_EQ(f.operatorFirst, testsupport::kLongOperatorGiven);
  EXPECT_EQ(f.operatorFamily, testsupport::kLongOperatorFamily);
  EXPECT_EQ(f.delivered, "-");  // the received mark can be set
}

// An empty booklet becomes "10" for the insurer in the first rows and "25" for the one in the
// later rows. For the latter a typed "10" is replaced by "25" too, while "11" is kept as typed.
TEST_P(Admissions, EmptyFieldsTakeTheirDefaults) {
  const struct {
    const char* insurer;
    const char* booklet;
    const char* storedBooklet;
  } booklets[] = {
      {"شرکت نفت", "", "10"},
      {"شرکت نفت", "10", "10"},
      {"نسخه آزاد", "", "25"},
      {"نسخه آزاد", "10", "25"},
      {"نسخه آزاد", "11", "11"},
  };
  for (const auto& c : booklets) {
    AdmissionDraft d = draft();
    d.insurer = QString::fromUtf8(c.insurer);
    d.booklet = QString::fromUtf8(c.booklet);
    const RegistrationResult r = admit(d);
    // The booklet in the result and the one in the stored row are checked separately, so a caller
    // may show the result without reading the row again.
    EXPECT_EQ(r.booklet, c.storedBooklet) << c.insurer << " " << c.booklet;
    EXPECT_EQ(ReadAdmission(conn(), r.key)->booklet, c.storedBooklet) << c.insurer << " " << c.booklet;
  }

  AdmissionDraft d = draft();
  // One chained assignment empties eight fields at once. Texts fall back to "-", numbers to 0 and
  // the work group to the pharmacy's; the last name is left alone because registration refuses a
  // draft without it.
  d.fileNumber = d.firstName = d.company = d.workGroup = d.sex = d.tariff = d.age = d.technicalFee = QString();
  const RegistrationResult r = admit(d);
  const Admission a = *ReadAdmission(conn(), r.key);
  EXPECT_EQ(a.fileNumber, "-");
  EXPECT_EQ(a.firstName, "-");
  EXPECT_EQ(a.company, "-");
  EXPECT_EQ(a.workGroup, kPharmacyGroup);
  EXPECT_EQ(a.sex, "-");
  EXPECT_EQ(a.tariff, 0);
  EXPECT_EQ(a.age, 0);
  const FeeRow f = FeeRowsOf(conn(), r.key).front();
  EXPECT_EQ(f.technicalFee, 0);
  EXPECT_EQ(f.workGroup, kPharmacyGroup);
}

TEST_P(Admissions, ARefusedRegistrationWritesNothingAndNamesTheField) {
  using S = RegistrationStatus;
  // Each case spoils a valid draft through a captureless lambda, which converts to the plain
  // function pointer held here. The field is the name of the input that the refusal must point to.
  const struct {
    void (*change)(AdmissionDraft&);
    S status;
    const char* field;
  } cases[] = {
      {[](AdmissionDraft& d) { d.insurer = QStringLiteral(" "); }, S::kNoInsurer, "Edit28"},
      {[](AdmissionDraft& d) { d.workGroup = kReceptionistGroup; }, S::kReceptionist, ""},
      {[](AdmissionDraft& d) { d.lastName.clear(); }, S::kMissingField, "Edit7"},
      {[](AdmissionDraft& d) { d.date.clear(); }, S::kMissingField, "Edit2"},
      {[](AdmissionDraft& d) { d.time.clear(); }, S::kMissingField, "Edit3"},
      {[](AdmissionDraft& d) { d.admittedBy.clear(); }, S::kMissingField, "Edit12"},
      {[](AdmissionDraft& d) { d.physicianFirst.clear(); }, S::kMissingField, "Edit13"},
      {[](AdmissionDraft& d) { d.physicianLast.clear(); }, S::kMissingField, "Edit23"},
      {[](AdmissionDraft& d) { d.speciality.clear(); }, S::kMissingField, "Edit14"},
      {[](AdmissionDraft& d) { d.amount = QStringLiteral("  "); }, S::kMissingField, "Edit15"},
      // The first missing field in the panel's order is the one named.
      {[](AdmissionDraft& d) {
         // The fields are cleared in the reverse of the order in which they are reported, so
         // naming the last name cannot come from the order of clearing.
         d.amount.clear();
         d.physicianFirst.clear();
         d.lastName.clear();
       },
       S::kMissingField, "Edit7"},
      {[](AdmissionDraft& d) { d.age = QStringLiteral("1.5"); }, S::kBadValue, "Edit31"},
      {[](AdmissionDraft& d) { d.age = QStringLiteral("151"); }, S::kBadValue, "Edit31"},
      {[](AdmissionDraft& d) { d.age = QStringLiteral("-1"); }, S::kBadValue, "Edit31"},
      {[](AdmissionDraft& d) { d.amount = QStringLiteral("20000.5"); }, S::kBadValue, "Edit15"},
      {[](AdmissionDraft& d) { d.technicalFee = QStringLiteral("1.5"); }, S::kBadValue, "Edit16"},
      {[](AdmissionDraft& d) { d.tariff = QStringLiteral("ده"); }, S::kBadValue, "Edit37"},
      {[](AdmissionDraft& d) { d.date = QStringLiteral("1405/13/01"); }, S::kBadValue, "Edit2"},
      {[](AdmissionDraft& d) { d.notes = QString(301, QLatin1Char('x')); }, S::kBadValue, "Memo1"},
      {[](AdmissionDraft& d) { d.lastName = QString(51, QChar(0x0645)); }, S::kBadValue, "Edit7"},
      {[](AdmissionDraft& d) { d.company = QString(101, QChar(0x0645)); }, S::kBadValue, "DBEdit27"},
  };
  int n = 0;
  for (const auto& c : cases) {
    AdmissionDraft d = draft();
    c.change(d);
    // Called directly because admit() would report the expected refusal as a failure.
    const RegistrationResult r = RegisterAdmission(conn(), d);
    EXPECT_EQ(r.status, c.status) << "case " << n;
    EXPECT_EQ(r.field, QString::fromUtf8(c.field)) << "case " << n;
    // Only a bad value brings a message; for a missing field, a missing insurer or the
    // receptionist's group the status and field stand alone.
    EXPECT_EQ(r.message.isEmpty(), c.status != S::kBadValue) << "case " << n;
    ++n;
  }
  // Checked once after the loop: a row left by any of the cases would still be here.
  EXPECT_EQ(count("PPDARMANGAH"), 0);
  EXPECT_EQ(count("PDARMANGAH"), 0);
}

TEST_P(Admissions, AmountsAndAgeTypedWithGroupsOrPersianDigits) {
  // Group separators, Persian digits and surrounding spaces must read as plain numbers, so "۲,۵۰۰"
  // is stored as 2500. A negative amount is accepted although a negative age is refused, and 150
  // is the highest age taken, as 151 is refused above.
  const struct {
    const char *amount, *fee, *age;
    common::Rials storedAmount, storedFee;
    int storedAge;
  } cases[] = {
      {"15,000", "", "", 15000, 0, 0},
      {"۱۵۰۰۰", "۲,۵۰۰", "۳۰", 15000, 2500, 30},
      {"-5000", "0", "150", -5000, 0, 150},  // an amount taken back at the desk
      {" 7000 ", "100", "0", 7000, 100, 0},
  };
  for (const auto& c : cases) {
    AdmissionDraft d = draft();
    d.amount = QString::fromUtf8(c.amount);
    d.technicalFee = QString::fromUtf8(c.fee);
    d.age = QString::fromUtf8(c.age);
    const RegistrationResult r = admit(d);
    const Admission a = *ReadAdmission(conn(), r.key);
    EXPECT_EQ(a.total, c.storedAmount) << c.amount;
    EXPECT_EQ(a.age, c.storedAge) << c.age;
    const FeeRow f = FeeRowsOf(conn(), r.key).front();
    EXPECT_EQ(f.amount, c.storedAmount) << c.amount;
    EXPECT_EQ(f.technicalFee, c.storedFee) << c.fee;
  }
}

TEST_P(Admissions, AFailureAfterTheAdmissionLeavesNothingAndTheNumberFree) {
  // The hook throws once the admission row has been written, so the empty tables below show that
  // this row was rolled back too.
  SetAdmissionStepHookForTesting([](db::Connection&, AdmissionStep step) {
    if (step == AdmissionStep::kAdmissionWritten) throw std::runtime_error("injected");
  });
  EXPECT_THROW(RegisterAdmission(conn(), draft()), std::runtime_error);
  // The hook is set apart from any connection, so it has to be cleared before the admission below
  // and before later tests. EXPECT_THROW is not fatal, so this line is reached even when nothing
  // was thrown.
  SetAdmissionStepHookForTesting({});
  EXPECT_EQ(count("PPDARMANGAH"), 0);
  EXPECT_EQ(count("PDARMANGAH"), 0);
  EXPECT_EQ(admit().queueNumber, 1);
}

// Two receptions admit 50 patients each to one physician on one day at the same moment:
// numbers 1 to 100, each once, each admission with its one fee row.
TEST_P(Admissions, TwoReceptionsAdmittingToOnePhysicianAtOnce) {
  constexpr int kEach = 50;
  // Holds both threads until each has its connection open, so that their registrations overlap
  // instead of running one after the other.
  std::latch start(2);
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int w = 0; w < 2; ++w)
    threads.emplace_back([&, w] {
      // Each thread works on a connection of its own; the fixture's stays with the main thread and
      // is used for reading after the join.
      auto cn = testdb_->connect();
      start.arrive_and_wait();
      for (int i = 0; i < kEach; ++i) {
        try {
          AdmissionDraft d = draft();
          // Booklets run from 1000 to 1049 in one thread and from 2000 to 2049 in the other, so no
          // two drafts are identical.
          d.booklet = QString::number(1000 * (w + 1) + i);
          if (!RegisterAdmission(*cn, d).ok()) ++failures;
        } catch (const std::exception& e) {
          ++failures;
          ADD_FAILURE() << e.what();
        }
      }
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(failures.load(), 0);
  const std::vector<Admission> day = DayAdmissions(conn(), kToday, DayOrder::kByKey);
  ASSERT_EQ(day.size(), 2u * kEach);
  // In the order they were registered, the numbers run 1, 2, … 100.
  for (size_t i = 0; i < day.size(); ++i) {
    // Key order must equal number order: index 0 holds number 1 and index 99 holds number 100. A
    // number given twice or skipped breaks the run.
    EXPECT_EQ(day[i].queueNumber, qint64(i + 1));
    const std::vector<FeeRow> fees = FeeRowsOf(conn(), day[i].key);
    ASSERT_EQ(fees.size(), 1u);
    EXPECT_EQ(fees.front().document, day[i].key);
  }
  // The loop looks at fee rows by admission; the total of 100 also rules out rows that belong to
  // no admission of the day.
  EXPECT_EQ(count("PDARMANGAH"), 2 * kEach);
}

TEST_P(Admissions, TheDayListInEitherOrderAndByQueueNumber) {
  AdmissionDraft ali = draft();
  ali.physicianFirst = QStringLiteral("علي");
  ali.physicianLast = QStringLiteral("رضايي");
  const qint64 k1 = admit().key;     // احمدي 1
  const qint64 k2 = admit(ali).key;  // رضايي 1
  const qint64 k3 = admit().key;     // احمدي 2
  AdmissionDraft tomorrow = draft();
  tomorrow.date = QStringLiteral("1405/09/23");
  admit(tomorrow);

  // Reduces a list to its keys, so one comparison checks both which rows came back and their
  // order.
  const auto keys = [](const std::vector<Admission>& rows) {
    std::vector<qint64> k;
    for (const Admission& a : rows) k.push_back(a.key);
    return k;
  };
  EXPECT_EQ(keys(DayAdmissions(conn(), kToday, DayOrder::kByKey)), (std::vector<qint64>{k1, k2, k3}));
  // Both numbers of the first physician come before the other physician's 1, so k3 moves ahead of
  // k2.
  EXPECT_EQ(keys(DayAdmissions(conn(), kToday, DayOrder::kByPhysicianAndNumber)), (std::vector<qint64>{k1, k3, k2}));
  // A queue number is not unique within a day: 1 finds a row for each of the two physicians, but
  // not tomorrow's.
  EXPECT_EQ(keys(DayAdmissionsByNumber(conn(), kToday, QStringLiteral("1"))), (std::vector<qint64>{k1, k2}));
  EXPECT_EQ(keys(DayAdmissionsByNumber(conn(), kToday, QStringLiteral("۲"))), (std::vector<qint64>{k3}));
  // Text that is not a whole number finds nothing and raises no error. The last one has twenty
  // digits and overflows 64 bits; the one with quotes would match rows if it were pasted into the
  // SQL.
  for (const char* text : {"", "x", "1.5", "1' OR '1'='1", "99999999999999999999"})
    EXPECT_TRUE(DayAdmissionsByNumber(conn(), kToday, QString::fromUtf8(text)).empty()) << text;
  EXPECT_FALSE(ReadAdmission(conn(), k3 + 100));
}

// Runs every test above once for each database backend, so the expected values must hold on all of
// them.
INSTANTIATE_TEST_SUITE_P(Backends, Admissions, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
