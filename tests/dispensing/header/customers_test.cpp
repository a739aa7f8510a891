// The customer club: the age from a birth date, the register's stored texts, the one row
// per patient of the dispensing screen's registration (also when two workstations
// register at once), and the searches.
#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <thread>

#include "db/dataset.h"
#include "db/name_widths.h"
#include "db/query.h"
#include "dispensing/header/core/customers.h"
#include "tests/dispensing/header/header_fixture.h"

namespace {

using namespace dispensing::header;

// Days are subtracted first and borrow a month, then months borrow a year. From 1385/05/25 to
// 1399/05/20 the days give 20 - 25 + 30 = 25, the months 5 - 5 - 1 + 12 = 11, and the years 14 - 1
// = 13.
TEST(CustomerAge, WorkedDates) {
  const struct {
    const char *birth, *today;
    Age age;
  } cases[] = {
      {"1385/05/20", "1399/05/20", {14, 0, 0}},
      {"1385/05/25", "1399/05/20", {13, 11, 25}},
      {"1385/12/10", "1399/01/05", {13, 0, 25}},
      {"1385/06/31", "1399/07/30", {14, 0, 29}},  // the borrowed month counts 30 days
      {"1399/05/20", "1399/05/20", {0, 0, 0}},    // born today
  };
  for (const auto& c : cases) {
    const std::optional<Age> a = AgeOn(QLatin1String(c.birth), QLatin1String(c.today));
    ASSERT_TRUE(a.has_value()) << c.birth;
    EXPECT_EQ(*a, c.age) << c.birth;
  }
  // Zero parts are written out, not dropped.
  EXPECT_EQ(AgeText({14, 0, 29}), QStringLiteral("14 سال 0 ماه 29 روز"));
}

// Nullopt separates a date that cannot be used from an age of zero, which a child born today has.
// Months and days need their leading zero.
TEST(CustomerAge, RefusedDates) {
  for (const char* birth : {"1399/05/21",   // tomorrow
                            "1400/01/01",   // next year
                            "1385/07/31",   // no 31st in the seventh month
                            "1385/13/01",   // no thirteenth month
                            "1385/00/10", "    /  /  ", "1385/  /  ", "", "1385/5/20", "13a5/05/20"})
    EXPECT_EQ(AgeOn(QLatin1String(birth), QStringLiteral("1399/05/20")), std::nullopt) << birth;
}

class Customers : public headertest::HeaderDb {
 protected:
  // A fixed date keeps the tests for future birth dates independent of the clock.
  const QString today = QStringLiteral("1403/02/10");
  // The national code is the first ten characters of the serial, so a longer serial with the same
  // beginning describes the same person.
  Customer patient(const QString& serial) {
    Customer c;
    c.subscription = serial;
    c.nationalCode = serial.left(10);
    c.givenName = QStringLiteral("علي");
    c.familyName = QStringLiteral("رضايي");
    c.birthDate = QStringLiteral("1370/03/15");
    return c;
  }
};

// The row is read straight from the table, because the point is the stored text: eight columns
// hold "0" and the birth date, last in the select, holds its own form of empty.
TEST_P(Customers, EmptyFieldsAreStoredAsZeroAndTheCallersFieldsStayEmpty) {
  const Customer empty;
  const CustomerRegistration r = RegisterCustomer(conn(), empty, today);
  ASSERT_TRUE(r.added) << r.message.toStdString();
  EXPECT_TRUE(empty.givenName.isEmpty());
  db::Query q(conn(), "SELECT \"FORM1\", \"NB\", \"KHAREJ\", \"SB\", \"TARKEB\", \"NAME1\", \"FORM\", \"N\", \"DOZ1\" "
                      "FROM \"AAA\" WHERE \"RID\" = ?");
  q.add(r.rid).exec();
  ASSERT_TRUE(q.next());
  for (int i = 0; i < 8; ++i) EXPECT_EQ(q.value(i).toString(), "0") << i;
  EXPECT_EQ(q.value(8).toString(), "0000/00/00");
}

TEST_P(Customers, BadBirthDatesAndOverlongTextsWriteNothing) {
  Customer c = patient("0012345679");
  c.birthDate = QStringLiteral("1404/01/01");  // after today
  EXPECT_EQ(RegisterCustomer(conn(), c, today).message, kBadBirthDateMessage);
  EXPECT_EQ(RegisterPatientOnce(conn(), c, today).message, kBadBirthDateMessage);
  c.birthDate = QStringLiteral("1370/12/31");  // 1370 is no leap year
  EXPECT_FALSE(RegisterCustomer(conn(), c, today).added);
  // The bad date has to go first, or its message would answer before the length of the national
  // code is looked at.
  c.birthDate.clear();
  c.nationalCode = QString(21, QLatin1Char('1'));
  EXPECT_TRUE(RegisterCustomer(conn(), c, today).message.contains(QStringLiteral("کد ملي")));
  // Every attempt above was refused, so not even a partial row may be there.
  EXPECT_EQ(count("AAA"), 0);
}

TEST_P(Customers, ThePatientIsRegisteredOnceByTheStartOfTheSubscriptionNumber) {
  const CustomerRegistration first = RegisterPatientOnce(conn(), patient("0012345679"), today);
  EXPECT_TRUE(first.added);
  // Again, and with a longer booklet number that starts with the same national code.
  const CustomerRegistration again = RegisterPatientOnce(conn(), patient("0012345679"), today);
  EXPECT_FALSE(again.added);
  EXPECT_EQ(again.rid, first.rid);
  // An empty message tells "already registered" from a refusal, since added is false in both.
  EXPECT_TRUE(again.message.isEmpty());
  EXPECT_FALSE(RegisterPatientOnce(conn(), patient("001234567912345678"), today).added);
  EXPECT_EQ(count("AAA"), 1);
  // "%" and "_" in a number match only themselves.
  EXPECT_TRUE(RegisterPatientOnce(conn(), patient("00123_5679"), today).added);
  EXPECT_EQ(count("AAA"), 2);
  // Too short to be looked up: nothing.
  EXPECT_FALSE(RegisterPatientOnce(conn(), patient("12345"), today).added);
  EXPECT_EQ(count("AAA"), 2);
}

// The lookup and the insert must act as one step across connections. If each thread looked first
// and inserted later without protection, several could find nothing and each add a row.
TEST_P(Customers, TwoWorkstationsRegisteringTheSamePatientAtOnceAddOneRow) {
  constexpr int kWorkstations = 4;
  std::latch start(kWorkstations);
  std::atomic<int> added{0}, failures{0};
  std::vector<std::thread> threads;
  for (int w = 0; w < kWorkstations; ++w)
    threads.emplace_back([&] {
      try {
        // Each thread opens its own connection, as a Qt database connection may only be used in
        // the thread that made it.
        const std::unique_ptr<db::Connection> cn = testdb_->connect();
        // Holds every thread until all are connected, so that the registrations overlap instead of
        // running one after another.
        start.arrive_and_wait();
        if (RegisterPatientOnce(*cn, patient("0012345679"), today).added) ++added;
      } catch (...) {
        ++failures;
      }
    });
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(failures.load(), 0);
  EXPECT_EQ(added.load(), 1);
  EXPECT_EQ(count("AAA"), 1);
}

// National code, subscription and mobile must match whole: nine of the ten digits find nobody. The
// given name only needs to match at its start, and quotes and "%" in any of the texts are plain
// characters.
TEST_P(Customers, SearchesAreBoundAndExact) {
  Customer a = patient("0012345679");
  a.mobile = QStringLiteral("09121234567");
  a.familyName = QStringLiteral("O'Neil");
  ASSERT_TRUE(RegisterCustomer(conn(), a, today).added);
  Customer b = patient("0098765432");
  b.givenName = QStringLiteral("علي%");
  ASSERT_TRUE(RegisterCustomer(conn(), b, today).added);

  EXPECT_EQ(FindCustomers(conn(), CustomerSearch::kNationalCode, "0012345679").size(), 1u);
  EXPECT_EQ(FindCustomers(conn(), CustomerSearch::kNationalCode, "001234567").size(), 0u);
  EXPECT_EQ(FindCustomers(conn(), CustomerSearch::kSubscription, "0098765432").size(), 1u);
  EXPECT_EQ(FindCustomers(conn(), CustomerSearch::kMobile, "09121234567").size(), 1u);
  // The first two letters of the given name are enough beside the full family name.
  const auto found = FindCustomers(conn(), CustomerSearch::kFamilyName, "O'Neil", QStringLiteral("عل"));
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].birthDate, "1370/03/15");
  EXPECT_EQ(FindCustomers(conn(), CustomerSearch::kFamilyName, QStringLiteral("رضايي"), QStringLiteral("علي%")).size(),
            1u);
  // An empty given name does not narrow the search. Only the second patient is found, as the first
  // was registered under another family name.
  EXPECT_EQ(FindCustomers(conn(), CustomerSearch::kFamilyName, QStringLiteral("رضايي"), QString()).size(), 1u);
  EXPECT_EQ(FindCustomersBySubscriptionStart(conn(), "00").size(), 2u);
  // The quote neither breaks the statement nor is ignored: it matches no stored number.
  EXPECT_EQ(FindCustomersBySubscriptionStart(conn(), "0012'").size(), 0u);
}

// The family and given names typed with the other yeh or kaf (a Persian or an Arabic
// keyboard), or with a non-joiner for a blank, find the patient as stored.
TEST_P(Customers, NamesTypedWithEitherYehOrKafFindTheStoredPatient) {
  Customer a = patient("0012345679");
  a.familyName = QStringLiteral("کريمي نيا");
  ASSERT_TRUE(RegisterCustomer(conn(), a, today).added);
  const struct {
    QString family, given;
    size_t found;
  } cases[] = {
      {QStringLiteral("کريمي نيا"), QStringLiteral("علي"), 1},
      {QStringLiteral("کر\u06CCم\u06CC ن\u06CCا"), QStringLiteral("عل\u06CC"), 1},
      {QStringLiteral("\u0643ريمي\u200Cنيا"), QStringLiteral("عل"), 1},
      {QStringLiteral("کريمي"), QStringLiteral("علي"), 0},  // the whole family name
      {QStringLiteral("کريمي نيا"), QStringLiteral("علا"), 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FindCustomers(conn(), CustomerSearch::kFamilyName, c.family, c.given).size(), c.found)
        << c.family.toStdString() << " / " << c.given.toStdString();
}

TEST_P(Customers, CodesTypedInPersianDigitsAreStoredAndFoundAsTheSameFigures) {
  // Typed on a Persian keyboard; the other screens look the patient up by "0"-"9".
  Customer c = patient(QStringLiteral("۰۰۱۲۳۴۵۶۷۹"));
  c.nationalCode = QStringLiteral("۰۰۱۲۳۴۵۶۷۹");
  c.mobile = QStringLiteral("۰۹۱۲۱۲۳۴۵۶۷");
  c.birthDate = QStringLiteral("۱۳۷۰/۰۳/۱۵");
  c.familyName = QStringLiteral("رضايي");
  ASSERT_TRUE(RegisterCustomer(conn(), c, today).added);
  db::Query q(conn(), "SELECT \"FORM1\", \"NB\", \"TARKEB\", \"DOZ1\", \"KHAREJ\" FROM \"AAA\"");
  q.exec();
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toString(), "0012345679");
  EXPECT_EQ(q.value(1).toString(), "0012345679");
  EXPECT_EQ(q.value(2).toString(), "09121234567");
  EXPECT_EQ(q.value(3).toString(), "1370/03/15");
  EXPECT_EQ(q.value(4).toString(), QStringLiteral("رضايي"));
  // Closes the result that is still open before the same connection is used for the searches and
  // registrations below.
  q.raw().finish();
  // Searched either way, and the dispensing screen's registration finds the patient.
  EXPECT_EQ(FindCustomers(conn(), CustomerSearch::kNationalCode, QStringLiteral("٠٠١٢٣٤٥٦٧٩")).size(), 1u);
  EXPECT_EQ(FindCustomers(conn(), CustomerSearch::kMobile, "09121234567").size(), 1u);
  EXPECT_EQ(FindCustomersBySubscriptionStart(conn(), QStringLiteral("۰۰۱۲")).size(), 1u);
  // Once with plain and once with Persian digits: the number is converted before the lookup, or
  // the second call would add the patient again.
  EXPECT_FALSE(RegisterPatientOnce(conn(), patient("0012345679"), today).added);
  EXPECT_FALSE(RegisterPatientOnce(conn(), c, today).added);
  EXPECT_EQ(count("AAA"), 1);
  EXPECT_EQ(AgeOn(QStringLiteral("۱۳۸۵/۰۵/۲۰"), "1399/05/20"), (Age{14, 0, 0}));
}

// ChangeCustomer takes the person as read and the person as edited. The difference between the two
// is the change, so a test must keep the first one untouched.
TEST_P(Customers, AListedPersonIsChangedInPlaceWithTheRegistrationsChecks) {
  Customer c = patient("0012345679");
  c.registeredOn = QStringLiteral("1403/02/01");
  c.operatorName = QStringLiteral("رضا");
  const qint64 rid = RegisterCustomer(conn(), c, today).rid;
  const Customer read = CustomersByKeys(conn(), {rid}).at(0);

  // Refused, nothing written: a future or impossible birth date, a national code that is
  // not ten digits, a text beyond its column.
  const struct {
    // A pointer to member lets one loop put a bad value into a different field for each row.
    QString Customer::*field;
    QString value;
    QString message;
  } refused[] = {
      {&Customer::birthDate, QStringLiteral("1404/01/01"), kBadBirthDateMessage},
      {&Customer::birthDate, QStringLiteral("1370/13/01"), kBadBirthDateMessage},
      {&Customer::nationalCode, QStringLiteral("00123"), kIncompleteNationalCodeMessage},
      {&Customer::nationalCode, QStringLiteral("00123456a9"), kIncompleteNationalCodeMessage},
      {&Customer::familyName, QString(db::kPatientNameWidth + 1, QChar(0x0628)), QString()},
  };
  for (const auto& r : refused) {
    // Starts from the clean copy each time, so that a refusal is due to this one field and not to
    // a value left by the row before.
    Customer changed = read;
    changed.*r.field = r.value;
    const CustomerEditResult result = ChangeCustomer(conn(), read, changed, today);
    EXPECT_EQ(result.result, CustomerEdit::kRefused) << r.value.toStdString();
    if (!r.message.isEmpty()) EXPECT_EQ(result.message, r.message);
  }
  // Read again from the database, since the result alone would not show that a refused text had
  // been written.
  EXPECT_EQ(CustomersByKeys(conn(), {rid}).at(0).familyName, read.familyName);

  // Stored as the registration stores: digits as "0"-"9", empty values "0"; the date of
  // registration and its operator stay.
  Customer changed = read;
  changed.familyName = QStringLiteral("احمدي");
  changed.mobile = QStringLiteral("۰۹۱۲۰۰۰۰۰۰۰");
  changed.nationalCode = QStringLiteral("۰۰۹۸۷۶۵۴۳۲");
  changed.birthDate = QString();
  changed.address = QString();
  // The edit is accepted although these two fields differ; their new values are ignored, as the
  // checks after the second read show.
  changed.registeredOn = QStringLiteral("1400/01/01");
  changed.operatorName = QStringLiteral("X");
  ASSERT_EQ(ChangeCustomer(conn(), read, changed, today).result, CustomerEdit::kDone);
  const Customer now = CustomersByKeys(conn(), {rid}).at(0);
  EXPECT_EQ(now.familyName, QStringLiteral("احمدي"));
  EXPECT_EQ(now.mobile, "09120000000");
  EXPECT_EQ(now.nationalCode, "0098765432");
  EXPECT_EQ(now.birthDate, kNoBirthDate);
  EXPECT_EQ(now.address, "0");
  EXPECT_EQ(now.registeredOn, "1403/02/01");
  EXPECT_EQ(now.operatorName, QStringLiteral("رضا"));
  EXPECT_EQ(FindCustomers(conn(), CustomerSearch::kNationalCode, "0098765432").size(), 1u);
  // The stored "0" of an empty national code is accepted as it was read.
  Customer noCode = now;
  // "0" stands for no code and passes, although "00123" was refused above for not having ten
  // digits. A person's code can thus be emptied.
  noCode.nationalCode = QStringLiteral("0");
  EXPECT_EQ(ChangeCustomer(conn(), now, noCode, today).result, CustomerEdit::kDone);
}

// Plays two workstations that both hold the same list. The copy read earlier serves as the proof
// of what the user saw, and an edit is judged against what the row holds now.
TEST_P(Customers, APersonChangedOrRemovedElsewhereSinceReadIsLeftAlone) {
  const qint64 a = RegisterCustomer(conn(), patient("0012345679"), today).rid;
  const qint64 b = RegisterCustomer(conn(), patient("0098765432"), today).rid;
  const std::vector<Customer> listed = CustomersByKeys(conn(), {b, a});
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(listed[0].rid, b);  // in the order asked

  // Another workstation changes the first and removes the second.
  const std::unique_ptr<db::Connection> other = testdb_->connect();
  Customer elsewhere = listed[1];
  elsewhere.mobile = QStringLiteral("09350000000");
  // Made through the second connection, so the copies in listed are out of date from here on.
  ASSERT_EQ(ChangeCustomer(*other, listed[1], elsewhere, today).result, CustomerEdit::kDone);
  ASSERT_EQ(RemoveCustomer(*other, listed[0]).result, CustomerEdit::kDone);

  // Another cell changed here: both kept.  The same cell: refused, nothing written.
  Customer mine = listed[1];
  mine.givenName = QStringLiteral("حسن");
  EXPECT_EQ(ChangeCustomer(conn(), listed[1], mine, today).result, CustomerEdit::kDone);
  Customer sameCell = listed[1];
  sameCell.mobile = QStringLiteral("09121111111");
  // No one else touched this field, but the edit is refused as a whole because of the mobile
  // number; the check on the landline below makes sure that no half of it is stored.
  sameCell.landline = QStringLiteral("02177777777");
  const CustomerEditResult changed = ChangeCustomer(conn(), listed[1], sameCell, today);
  EXPECT_EQ(changed.result, CustomerEdit::kChangedElsewhere);
  EXPECT_EQ(changed.message, db::Dataset::kRowChangedElsewhere);
  // Removal compares with the copy too, so a person is not deleted on the strength of data that
  // has since changed.
  EXPECT_EQ(RemoveCustomer(conn(), listed[1]).result, CustomerEdit::kChangedElsewhere);
  // The row no longer exists. The edit must report that and must not insert the person anew.
  Customer gone = listed[0];
  gone.givenName = QStringLiteral("رضا");
  EXPECT_EQ(ChangeCustomer(conn(), listed[0], gone, today).result, CustomerEdit::kChangedElsewhere);
  // A key without a row is left out of the result, so asking for two gives one.
  const std::vector<Customer> now = CustomersByKeys(conn(), {b, a});
  ASSERT_EQ(now.size(), 1u) << "the removed person is not brought back";
  EXPECT_EQ(now[0].mobile, "09350000000");
  EXPECT_EQ(now[0].givenName, QStringLiteral("حسن"));
  EXPECT_NE(now[0].landline, sameCell.landline) << "nothing of the refused edit is written";
  // Read again, it is removed.
  EXPECT_EQ(RemoveCustomer(conn(), now[0]).result, CustomerEdit::kDone);
  EXPECT_EQ(count("AAA"), 0);
}

// Runs each test once for each database backend, because locking, text comparison and binding may
// differ between them.
INSTANTIATE_TEST_SUITE_P(Backends, Customers, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
