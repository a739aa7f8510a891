// A person of the personnel tables at the reception: the name cut, the taking into the
// admission row with its marks, the card's words and age, the booklet register and the
// member search.
#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <thread>

#include "clinic/core/personnel.h"
#include "clinic/core/schema.h"
#include "tests/clinic/clinic_fixture.h"

namespace {

using namespace clinic;
using clinictest::kToday;

QString padded(const QString& name, int width = 50) { return name.leftJustified(width); }

TEST(PersonnelName, CutAtTheFirstRunOfThreeBlanks) {
  const QString x25(25, QLatin1Char('x')), x18(18, QLatin1Char('x'));
  const struct {
    QString name, taken;
  } cases[] = {
      {padded("Ali"), "Ali"},                                  // three letters and 47 blanks
      {padded("علي"), "علي"},
      {padded(x25), x25 + " "},                                // from the 20th on: the name and one blank
      {padded(x18), x18},                                      // up to the 19th: the name alone
      {padded(QString(19, QLatin1Char('x'))), QString(19, QLatin1Char('x')) + " "},  // the run at the 20th
      {padded("Ali Reza"), "Ali Reza"},                        // one blank between words stays
      {padded("Ali  Reza"), "Ali  Reza"},                      // so do two
      {"ab   c", "ab   c"},                                    // the run starts at the 3rd: never examined
      {"ab    c", "ab "},                                      // the run at the 4th cuts there
      {QString(60, QLatin1Char('x')), QString(60, QLatin1Char('x'))},  // longer than 52, no run
      {QString(49, QLatin1Char('x')) + "   ", QString(49, QLatin1Char('x')) + " "},  // the run at the 50th
      {QString(50, QLatin1Char('x')) + "   ", QString(50, QLatin1Char('x')) + "   "},  // after the 50th: whole
      {QString(48, QLatin1Char('x')) + "  x   ", QString(48, QLatin1Char('x')) + "  x   "},  // its run ends past the 52nd
      {"", ""},
      {"Ali", "Ali"},
  };
  int n = 0;
  for (const auto& c : cases) EXPECT_EQ(TrimPersonnelName(c.name), c.taken) << "case " << n++;
}

PersonnelRow person(const char* status, const char* employeeType) {
  PersonnelRow p;
  p.personnelNo = QStringLiteral("1001");
  p.firstName = padded(QStringLiteral("سارا"));
  p.lastName = padded(QStringLiteral("کريمي"));
  p.relationCode = QStringLiteral("3");
  p.relationName = QStringLiteral("فرزند");
  p.sexCode = QStringLiteral("1");
  p.birthDate = QStringLiteral("13850720");
  p.statusCode = QString::fromUtf8(status);
  p.employeeTypeName = QString::fromUtf8(employeeType);
  p.companyName = QStringLiteral("شرکت پالايش نفت");
  return p;
}

TEST(PersonnelName, TakingAPersonFillsEveryFieldWithTheirOwnMarks) {
  const struct {
    const char *status, *employeeType, *firstName;
  } cases[] = {
      {"1", "رسمي", "سارا"},
      {"2", "رسمي", "*سارا"},        // retired
      {"2", "قراردادي", "**سارا"},   // retired contract staff
      {"1", "قراردادي", "*سارا"},    // contract staff
      {"1", "قراردادی  ", "*سارا"},  // the type's name with the Persian yeh, padded
      {"3", "رسمي", "سارا"},
      {"7", "", "سارا"},            // an unknown status code marks nothing
      {"", "", "سارا"},
  };
  for (const auto& c : cases) {
    const TakenPerson t = TakePerson(person(c.status, c.employeeType), kToday);
    EXPECT_EQ(t.firstName, QString::fromUtf8(c.firstName)) << c.status << " " << c.employeeType;
    // The names were cut, and every field after them is filled all the same.
    EXPECT_EQ(t.lastName, "کريمي");
    EXPECT_EQ(t.fileNumber, "-");
    EXPECT_EQ(t.booklet, "1001");
    EXPECT_EQ(t.sex, "زن");
    EXPECT_EQ(t.relation, "فرزند");
    EXPECT_EQ(t.age, "20");
    EXPECT_EQ(t.quickCode, "24");
    EXPECT_EQ(t.company, "شرکت پالايش نفت");
  }
  PersonnelRow noBirth = person("1", "");
  noBirth.birthDate.clear();
  EXPECT_EQ(TakePerson(noBirth, kToday).age, "");
}

TEST(PersonnelName, TheCardsWordsAndAge) {
  EXPECT_EQ(StatusWord("1"), "شاغل");
  EXPECT_EQ(StatusWord("2"), "بازنشسته");
  EXPECT_EQ(StatusWord("3"), "ساير");
  EXPECT_EQ(StatusWord("4"), "");
  EXPECT_EQ(StatusWord(""), "");
  EXPECT_EQ(SexWord("0"), "مرد");
  EXPECT_EQ(SexWord("1"), "زن");
  EXPECT_EQ(SexWord("2"), "2");
  EXPECT_EQ(SexWord(""), "");
  const struct {
    const char *working, *birth;
    std::optional<int> age;
  } ages[] = {
      {"1405/09/22", "13850720", 20}, {"1405/01/01", "14051229", 0}, {"۱۴۰۵/۰۹/۲۲", "13500312", 55},
      {"1405/09/22", "", std::nullopt}, {"1405/09/22", "138", std::nullopt}, {"14x5/09/22", "13850720", std::nullopt},
  };
  for (const auto& a : ages)
    EXPECT_EQ(AgeInYears(QString::fromUtf8(a.working), QString::fromUtf8(a.birth)), a.age) << a.working << " " << a.birth;
}

class Booklets : public clinictest::ClinicTest {
 protected:
  static BookletRecord record(const char* date = "1406/06/31", const char* remarks = "تمديد شد") {
    return {QStringLiteral("1001"), padded(QStringLiteral("سارا")), padded(QStringLiteral("کريمي")), QString::fromUtf8(date),
            QString::fromUtf8(remarks)};
  }
  std::optional<BookletRecord> stored() {
    return ReadBookletRecord(conn(), QStringLiteral("1001"), padded(QStringLiteral("سارا")), padded(QStringLiteral("کريمي")));
  }
};

TEST_P(Booklets, AddKeepsARecordSaveWritesOrCreatesIt) {
  EXPECT_FALSE(stored());
  EXPECT_EQ(AddBookletRecord(conn(), record()).status, BookletStatus::kWritten);
  EXPECT_EQ(stored()->validUntil, "1406/06/31");
  EXPECT_EQ(stored()->remarks, "تمديد شد");
  // "ثبت" on a person with a record changes nothing.
  EXPECT_EQ(AddBookletRecord(conn(), record("1407/01/01", "ديگر")).status, BookletStatus::kExisted);
  EXPECT_EQ(stored()->validUntil, "1406/06/31");
  EXPECT_EQ(stored()->remarks, "تمديد شد");
  // "ويرايش" writes into it.
  EXPECT_EQ(SaveBookletRecord(conn(), record("1407/01/01", "ديگر")).status, BookletStatus::kWritten);
  EXPECT_EQ(stored()->validUntil, "1407/01/01");
  EXPECT_EQ(stored()->remarks, "ديگر");
  EXPECT_EQ(count("PMHALI"), 1);

  // "ويرايش" on a person without one creates it.
  BookletRecord other = record("۱۴۰۶/۰۱/۳۱");
  other.firstName = padded(QStringLiteral("فاطمه"));
  EXPECT_EQ(SaveBookletRecord(conn(), other).status, BookletStatus::kWritten);
  EXPECT_EQ(ReadBookletRecord(conn(), other.booklet, other.firstName, other.lastName)->validUntil, "1406/01/31");
  EXPECT_EQ(count("PMHALI"), 2);
}

TEST_P(Booklets, ARecordWithoutPersonOrRealDateIsRefused) {
  const struct {
    const char* booklet;
    const char* date;
    int remarks;
    BookletStatus status;
    const char* storedDate;
  } cases[] = {
      {"", "1406/06/31", 0, BookletStatus::kNoPerson, nullptr},
      {" ", "1406/06/31", 0, BookletStatus::kNoPerson, nullptr},
      {"1001", "1406/13/01", 0, BookletStatus::kBadDate, nullptr},
      {"1001", "1406/12/30", 0, BookletStatus::kBadDate, nullptr},  // 1406 has 29 days in Esfand
      {"1001", "14060631", 0, BookletStatus::kBadDate, nullptr},
      {"1001", "1406/06/31", 201, BookletStatus::kTooLong, nullptr},
      {"1001", "    /  /  ", 0, BookletStatus::kWritten, ""},  // nothing typed into the masked field
      {"1002", "", 200, BookletStatus::kWritten, ""},
  };
  int n = 0;
  for (const auto& c : cases) {
    BookletRecord r = record(c.date);
    r.booklet = QString::fromUtf8(c.booklet);
    r.remarks = QString(c.remarks, QLatin1Char('x'));
    for (const bool save : {false, true}) {
      const BookletResult result = save ? SaveBookletRecord(conn(), r) : AddBookletRecord(conn(), r);
      EXPECT_EQ(result.status, save && c.status == BookletStatus::kWritten ? BookletStatus::kWritten : c.status)
          << "case " << n << (save ? " save" : " add");
      if (c.status != BookletStatus::kWritten) EXPECT_FALSE(result.message.isEmpty()) << "case " << n;
    }
    const auto s = ReadBookletRecord(conn(), r.booklet, r.firstName, r.lastName);
    EXPECT_EQ(s.has_value(), c.storedDate != nullptr) << "case " << n;
    if (s) EXPECT_EQ(s->validUntil, QString::fromUtf8(c.storedDate)) << "case " << n;
    ++n;
  }
  EXPECT_EQ(count("PMHALI"), 2);
}

// Two workstations press "ثبت" for the same persons at the same moment: one record each.
TEST_P(Booklets, TwoWorkstationsAddingAtOnceLeaveOneRecord) {
  constexpr int kPersons = 40;
  std::latch start(2);
  std::atomic<int> written{0}, existed{0}, failures{0};
  std::vector<std::thread> threads;
  for (int w = 0; w < 2; ++w)
    threads.emplace_back([&] {
      auto cn = testdb_->connect();
      start.arrive_and_wait();
      for (int i = 0; i < kPersons; ++i) {
        try {
          BookletRecord r = record();
          r.booklet = QString::number(5000 + i);
          const BookletStatus s = AddBookletRecord(*cn, r).status;
          if (s == BookletStatus::kWritten) ++written;
          else if (s == BookletStatus::kExisted) ++existed;
          else ++failures;
        } catch (const std::exception& e) {
          ++failures;
          ADD_FAILURE() << e.what();
        }
      }
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(failures.load(), 0);
  EXPECT_EQ(written.load(), kPersons);
  EXPECT_EQ(existed.load(), kPersons);
  EXPECT_EQ(count("PMHALI"), kPersons);
}

TEST_P(Booklets, TheMemberSearchByNationalCode) {
  SeedClinicDemo(conn(), kToday);
  const std::vector<PersonnelRow> found = PersonsByNationalCode(conn(), QStringLiteral("0012345679"));
  ASSERT_EQ(found.size(), 1u);
  const PersonnelRow& p = found.front();
  EXPECT_EQ(p.personnelNo, "1001");
  EXPECT_EQ(TrimPersonnelName(p.firstName), "فاطمه");
  EXPECT_EQ(p.relationCode, "2");
  EXPECT_EQ(p.relationName, "همسر");
  EXPECT_EQ(p.sexCode, "1");
  EXPECT_EQ(p.birthDate, "13550501");
  EXPECT_EQ(p.statusCode, "1");
  EXPECT_EQ(p.employeeTypeName, "رسمي");
  EXPECT_EQ(p.companyName, "شرکت پالايش نفت");
  EXPECT_EQ(p.expiryDate, "14051229");
  EXPECT_EQ(PersonsByNationalCode(conn(), QStringLiteral("۰۰۱۲۳۴۵۶۷۹")).size(), 1u);
  for (const char* code : {"", "0012345", "0012345679' OR '1'='1"})
    EXPECT_TRUE(PersonsByNationalCode(conn(), QString::fromUtf8(code)).empty()) << code;
}

INSTANTIATE_TEST_SUITE_P(Backends, Booklets, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
