// The clinic's patient files: numbering by the counter or by hand with one file per number,
// corrections by key, the search by first letters with every typed character plain text,
// and the values handed to the reception.
#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <thread>

#include "clinic/core/patient_files.h"
#include "db/connection.h"
#include "db/filter_conditions.h"
#include "db/query.h"
#include "db/tables.h"
#include "dispensing/core/dispensing_schema.h"
#include "tests/support/listed_row.h"
#include "tests/support/test_db.h"

namespace {

using namespace clinic;

// A file that passes every check of RegisterFile under automatic numbering. The number is left
// empty, so a test either registers with the counter or sets a number itself. Tests change single
// fields of this file, which ties a refusal to the field changed. The birth year 1360 and the
// opening month 1402/05 also serve as known values for the search and age tests.
PatientFile Typed(const QString& first = QStringLiteral("علي"), const QString& last = QStringLiteral("رضايي")) {
  PatientFile f;
  f.openedOn = QStringLiteral("1402/05/10");
  f.firstName = first;
  f.lastName = last;
  f.insurer = QStringLiteral("تامين اجتماعي");
  f.booklet = QStringLiteral("55443");
  f.sex = kMan;
  f.birthDate = QStringLiteral("1360/01/15");
  return f;
}

// Gives the database tests their schema and a few short ways to look at the result. The counter
// and the table are read separately, because a refusal must leave both untouched.
class PatientFiles : public testsupport::DatabaseTest {
 protected:
  std::vector<db::Migration> migrations() const override {
    return testsupport::Modules({db::CoreMigrations(), dispensing::DispensingMigrations(), PatientFileMigrations()});
  }
  // Counts the rows in the table itself, not through ReadFiles, so a row written by mistake shows
  // even if no list would return it.
  int files() { return conn().scalar(QStringLiteral("SELECT COUNT(*) FROM \"PARVANDEH\"")).toInt(); }
  // The last number given out; automatic registration tries this value plus one.
  qint64 counter() { return ReadFileNumbering(conn()).last; }
  // Returns the numbers in the order of the list, so a comparison covers which files are found and
  // how they are sorted.
  QStringList numbers(const FileList& list) {
    QStringList out;
    for (const PatientFile& f : ReadFiles(conn(), list)) out << f.number;
    return out;
  }
  // Registers by hand: the false switches the counter off for this call. The file comes in by
  // value, so setting its number leaves the caller's copy as it was.
  FileResult typedNumber(const QString& number, PatientFile f = Typed()) {
    f.number = number;
    return RegisterFile(conn(), f, false);
  }
};

// Follows the counter from 57 to 58, then into a clash with 59, which was typed by hand. The
// counter cannot step over a used number by itself; it moves on only once a new last number is
// stored.
TEST_P(PatientFiles, TheAutomaticNumberIsTheCounterPlusOneAndAUsedOneIsRefusedWithTheCounterKept) {
  EXPECT_TRUE(ReadFileNumbering(conn()).automatic) << "a new pharmacy numbers its files itself";
  // StoreLastFileNumber returns the message of a refusal, so an empty string means the number was
  // stored. Persian digits are accepted, as the 58 that follows shows.
  ASSERT_EQ(StoreLastFileNumber(conn(), QStringLiteral("۵۷")), QString());
  const FileResult r = RegisterFile(conn(), Typed(), true);
  ASSERT_TRUE(r.ok()) << r.message.toStdString();
  EXPECT_EQ(r.number, QStringLiteral("58"));
  EXPECT_EQ(counter(), 58);
  EXPECT_EQ(numbers(FileWithNumber(r.number)), QStringList{"58"}) << "the list shows the new file alone";

  // 59 typed by hand earlier: the counter's next is refused, every time, and stays 58.
  ASSERT_TRUE(typedNumber(QStringLiteral("59"), Typed(QStringLiteral("سارا"))).ok());
  // One attempt would not show a counter that moves on a refusal: it would go to 59 unseen, and
  // the second attempt would then succeed with 60.
  for (int attempt = 0; attempt < 2; ++attempt) {
    const FileResult taken = RegisterFile(conn(), Typed(QStringLiteral("مريم")), true);
    EXPECT_EQ(taken.status, FileStatus::kNumberTaken);
    EXPECT_EQ(taken.message, QStringLiteral(" شماره درخواستي قبلارزرو گرديده است"));
    EXPECT_EQ(taken.field, QStringLiteral("Edit1"));
    EXPECT_EQ(taken.number, QStringLiteral("59")) << "the window shows the number refused";
    EXPECT_EQ(counter(), 58);
    EXPECT_EQ(files(), 2);
  }
  // A typed number already on file is refused the same way; Persian digits are the same number.
  EXPECT_EQ(typedNumber(QStringLiteral("۵۸")).status, FileStatus::kNumberTaken);
  EXPECT_EQ(files(), 2);
  // The manager moves the counter past the typed file.
  EXPECT_FALSE(StoreLastFileNumber(conn(), QStringLiteral("5a")).isEmpty());
  // The refused "5a" must not be stored in part, as a 5.
  EXPECT_EQ(counter(), 58);
  ASSERT_EQ(StoreLastFileNumber(conn(), QStringLiteral("59")), QString());
  // With 59 stored as the last number, the next is 60 and passes the file typed by hand.
  EXPECT_EQ(RegisterFile(conn(), Typed(), true).number, QStringLiteral("60"));
  StoreAutomaticNumbering(conn(), false);
  EXPECT_FALSE(ReadFileNumbering(conn()).automatic);
}

// Each case starts from a valid file and spoils it, then checks the status and the control named
// in the result. After all refusals the table must be empty and the counter still 0.
TEST_P(PatientFiles, RequiredFieldsInOrderAndOnlyRealDates) {
  // The change is applied to a fresh Typed() file, and field is the name of the window's control
  // that the result must point to.
  struct Case {
    const char* what;
    std::function<void(PatientFile&)> change;
    bool automatic;
    FileStatus status;
    const char* field;
  };
  // A date mask without digits counts as missing, but one filled in part is a bad value.
  // 1402/07/31 fails because the seventh Persian month has 30 days. The case that clears both last
  // name and insurer expects Edit3, which fixes the order: the last name is checked first.
  const Case cases[] = {
      {"typed numbering without a number", [](PatientFile&) {}, false, FileStatus::kMissingField, "Edit1"},
      {"no opening date", [](PatientFile& f) { f.openedOn = "    /  /  "; }, true, FileStatus::kMissingField, "MaskEdit1"},
      {"no first name", [](PatientFile& f) { f.firstName = "  "; }, true, FileStatus::kMissingField, "Edit2"},
      {"no last name before no insurer", [](PatientFile& f) { f.lastName.clear(); f.insurer.clear(); }, true,
       FileStatus::kMissingField, "Edit3"},
      {"no insurer", [](PatientFile& f) { f.insurer.clear(); }, true, FileStatus::kMissingField, "Edit7"},
      {"no booklet serial", [](PatientFile& f) { f.booklet.clear(); }, true, FileStatus::kMissingField, "Edit4"},
      {"no sex", [](PatientFile& f) { f.sex.clear(); }, true, FileStatus::kMissingField, "ComboBox1"},
      {"opening date typed in part", [](PatientFile& f) { f.openedOn = "1402/05/1 "; }, true, FileStatus::kBadValue,
       "MaskEdit1"},
      {"opening date no real day", [](PatientFile& f) { f.openedOn = "1402/07/31"; }, true, FileStatus::kBadValue,
       "MaskEdit1"},
      {"birth year alone", [](PatientFile& f) { f.birthDate = "1360/  /  "; }, true, FileStatus::kBadValue, "MaskEdit2"},
      {"birth month 13", [](PatientFile& f) { f.birthDate = "1360/13/01"; }, true, FileStatus::kBadValue, "MaskEdit2"},
      {"a sex typed", [](PatientFile& f) { f.sex = "ن"; }, true, FileStatus::kBadValue, "ComboBox1"},
      {"a name too long", [](PatientFile& f) { f.firstName = QString(51, QChar(u'ع')); }, true, FileStatus::kBadValue,
       "Edit2"},
  };
  for (const Case& c : cases) {
    PatientFile f = Typed();
    c.change(f);
    const FileResult r = RegisterFile(conn(), f, c.automatic);
    EXPECT_EQ(r.status, c.status) << c.what;
    EXPECT_EQ(r.field, QLatin1String(c.field)) << c.what;
    // Only a bad value comes with a message. For a missing field the result carries just the
    // control's name, and the message must stay empty.
    EXPECT_EQ(r.status == FileStatus::kBadValue, !r.message.isEmpty()) << c.what;
  }
  EXPECT_EQ(files(), 0);
  EXPECT_EQ(counter(), 0) << "a refusal takes no number";

  // Dates are stored as their eight digits; the birth date may stay empty.
  PatientFile f = Typed();
  // Typed in Persian digits, the date must be stored in Latin ones: ۱۴۰۲/۰۵/۱۰ becomes 14020510,
  // and ReadFile puts the slashes back.
  f.openedOn = QStringLiteral("۱۴۰۲/۰۵/۱۰");
  f.birthDate = QStringLiteral("    /  /  ");
  const FileResult r = RegisterFile(conn(), f, true);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(conn().scalar("SELECT \"TAREKHPARVANDEH\" FROM \"PARVANDEH\"").toString(), QStringLiteral("14020510"));
  EXPECT_EQ(conn().scalar("SELECT \"TAVALOD\" FROM \"PARVANDEH\"").toString(), QString());
  EXPECT_EQ(ReadFile(conn(), r.key)->openedOn, QStringLiteral("1402/05/10"));
}

// The key decides which file is written, while the number is a value that may change as long as no
// other file has it.
TEST_P(PatientFiles, ACorrectionWritesItsOwnFileAndRefusesAnotherFilesNumber) {
  const FileResult a = typedNumber(QStringLiteral("100"));
  const FileResult b = typedNumber(QStringLiteral("200"), Typed(QStringLiteral("سارا"), QStringLiteral("کريمي")));
  ASSERT_TRUE(a.ok() && b.ok());
  // Starts from the stored file, since a correction hands over the whole file and not just the
  // changed fields.
  PatientFile edited = *ReadFile(conn(), a.key);
  edited.other = QStringLiteral("حساسيت به پني سيلين");
  edited.insurer.clear();  // not required when correcting
  // Number 100 is already on file, under this very key. A check that did not leave out the file's
  // own row would refuse every correction that keeps its number.
  const FileResult same = CorrectFile(conn(), a.key, edited);
  ASSERT_TRUE(same.ok()) << "its own number passes the check";
  EXPECT_EQ(ReadFile(conn(), a.key)->other, QStringLiteral("حساسيت به پني سيلين"));

  edited.number = QStringLiteral("200");
  // Changed along with the taken number, so that a first name written before the refusal would
  // show up below.
  edited.firstName = QStringLiteral("تغيير");
  const FileResult taken = CorrectFile(conn(), a.key, edited);
  EXPECT_EQ(taken.status, FileStatus::kNumberTaken);
  EXPECT_EQ(taken.message, kFileNumberTaken);
  EXPECT_EQ(ReadFile(conn(), a.key)->firstName, QStringLiteral("علي")) << "nothing saved";
  EXPECT_EQ(ReadFile(conn(), b.key)->firstName, QStringLiteral("سارا"));

  edited.number = QStringLiteral("300");
  ASSERT_TRUE(CorrectFile(conn(), a.key, edited).ok());
  EXPECT_EQ(numbers(AllFiles()), (QStringList{"300", "200"}));

  // DeleteFile wants the row as it was listed besides the key. The second call repeats both after
  // the row is gone and must report false.
  const db::RowValues shown = testsupport::ListedRow(conn(), "PARVANDEH", "PRIMAR", b.key);
  ASSERT_TRUE(DeleteFile(conn(), b.key, shown));
  EXPECT_FALSE(DeleteFile(conn(), b.key, shown));
  // The edited values still carry number 300, which now belongs to the first file. kGone and not
  // kNumberTaken shows that a vanished file is reported ahead of a number clash.
  EXPECT_EQ(CorrectFile(conn(), b.key, edited).status, FileStatus::kGone);
  EXPECT_EQ(files(), 1);
}

// The files get the numbers 1 to 4 in the order they are registered, and the expected lists below
// rely on that.
TEST_P(PatientFiles, TheSearchTakesTheFirstLettersOfTheFilledFieldsOnly) {
  PatientFile a = Typed(QStringLiteral("علي"), QStringLiteral("رضايي"));
  a.nationalCode = QStringLiteral("0012345678");
  PatientFile b = Typed(QStringLiteral("علي"), QStringLiteral("رضوي"));
  b.birthDate = QStringLiteral("1365/02/01");
  PatientFile c = Typed(QStringLiteral("زهرا"), QStringLiteral("احمدي"));
  c.booklet = QStringLiteral("99");
  c.sex = kWoman;
  for (const PatientFile& f : {a, b, c}) ASSERT_TRUE(RegisterFile(conn(), f, true).ok());
  // A file whose optional columns are empty is found too.
  PatientFile d = Typed(QStringLiteral("رضا"), QStringLiteral("رضواني"));
  // A search that placed a condition for every field, even an unfilled one, could lose this file,
  // as a comparison with NULL is never true.
  d.birthDate.clear();
  ASSERT_TRUE(RegisterFile(conn(), d, true).ok());

  struct Case {
    const char* what;
    std::function<void(PatientFile&)> typed;
    QStringList found;
  };
  // Filled fields are joined with AND. The year 1360 alone finds files 1 and 3, whose stored dates
  // begin with those digits; file 2 has 1365 and file 4 no birth date. As a wildcard, "_ض" would
  // match the second letter of files 1, 2 and 4, so an empty result shows it is taken as text.
  const Case cases[] = {
      {"nothing typed", [](PatientFile&) {}, {"1", "2", "3", "4"}},
      {"last name's first letters", [](PatientFile& f) { f.lastName = "رض"; }, {"1", "2", "4"}},
      {"last and first name", [](PatientFile& f) { f.lastName = "رض"; f.firstName = "علي"; }, {"1", "2"}},
      {"a birth year alone", [](PatientFile& f) { f.birthDate = "1360/  /  "; }, {"1", "3"}},
      {"an opening month", [](PatientFile& f) { f.openedOn = "1402/05/  "; }, {"1", "2", "3", "4"}},
      {"sex", [](PatientFile& f) { f.sex = kWoman; }, {"3"}},
      {"national code", [](PatientFile& f) { f.nationalCode = "00123"; }, {"1"}},
      {"file number in Persian digits", [](PatientFile& f) { f.number = "۲"; }, {"2"}},
      {"a blank field", [](PatientFile& f) { f.father = "   "; }, {"1", "2", "3", "4"}},
      {"% is a letter", [](PatientFile& f) { f.lastName = "%"; }, {}},
      {"_ is a letter", [](PatientFile& f) { f.lastName = "_ض"; }, {}},
  };
  for (const Case& k : cases) {
    // Begins empty, not from Typed(), because each filled field would narrow the search.
    PatientFile typed;
    k.typed(typed);
    EXPECT_EQ(numbers(SearchFiles(typed)), k.found) << k.what;
  }
}

// The first half puts SQL text into each search field by itself, the second stores it in a file
// and finds it again. The row count at the end shows that the table is still there with nothing
// lost.
TEST_P(PatientFiles, InjectionStringsInEveryFieldAreTextAndChangeNothing) {
  ASSERT_TRUE(RegisterFile(conn(), Typed(), true).ok());
  const QStringList attacks = {QStringLiteral("' OR '1'='1"), QStringLiteral("x'); DROP TABLE \"PARVANDEH\"; --"),
                               QStringLiteral("\\' OR 1=1 --"), QStringLiteral("%' OR ''='")};
  for (const QString& s : attacks) {
    // Pointers to members let one loop go through the fields. The other and address fields are not
    // among them; they get the same strings when files are stored further down.
    for (QString PatientFile::*field :
         {&PatientFile::number, &PatientFile::openedOn, &PatientFile::firstName, &PatientFile::lastName,
          &PatientFile::insurer, &PatientFile::booklet, &PatientFile::sex, &PatientFile::nationalCode,
          &PatientFile::father, &PatientFile::birthDate, &PatientFile::phone, &PatientFile::mobile}) {
      PatientFile typed;
      typed.*field = s;
      // The digits decide what a date field finds. "' OR '1'='1" leaves 11, which begins neither
      // 14020510 nor 13600115, so nothing is found. The DROP TABLE text leaves no digits, places
      // no condition and finds file 1.
      const QStringList found = numbers(SearchFiles(typed));
      // A date keeps only the digits typed: none places no condition, "11" begins no date.
      if (field == &PatientFile::openedOn || field == &PatientFile::birthDate)
        EXPECT_EQ(found, db::TypedDigits(s).isEmpty() ? QStringList{"1"} : QStringList{}) << s.toStdString();
      else
        EXPECT_TRUE(found.isEmpty()) << s.toStdString();
    }
  }
  for (const QString& s : attacks) {
    // Stored as typed, as text.
    PatientFile f = Typed(s, s);
    // Each string serves as a file number too. They differ from one another, so the rule of one
    // file per number does not refuse them.
    f.number = s;
    f.booklet = s;
    f.other = s;
    f.address = s;
    const FileResult r = RegisterFile(conn(), f, false);
    ASSERT_TRUE(r.ok()) << s.toStdString();
    EXPECT_EQ(ReadFile(conn(), r.key)->lastName, s);
    // The dates and the insurer of f also fit file 1; the number, names and booklet narrow the
    // result to the file just stored.
    EXPECT_EQ(numbers(SearchFiles(f)), QStringList{s});
  }
  // The first file and the four stored ones make five.
  EXPECT_EQ(files(), 1 + attacks.size());
}

TEST_P(PatientFiles, TheInsurerListLeavesOutTheCounterAndCosmeticSales) {
  for (const char* nof : {"OTC", "آرايشي-بهداشتي بدون نسخه", "آرايشي _بهداشتي بانسخه", "تامين اجتماعي", "نسخه آزاد"})
    db::InsertRow(conn(), QStringLiteral("CNOEFR"), {{"NOF", QString::fromUtf8(nof)}});
  // InsurerChoices gives a statement with named values apart from its text, so each value has to
  // be bound before exec().
  db::Query q(conn(), InsurerChoices().sql);
  for (const auto& [name, value] : InsurerChoices().values) q.bind(name, value);
  q.exec();
  QStringList names;
  while (q.next()) names << q.value(QStringLiteral("NOF")).toString();
  EXPECT_TRUE(names.contains(QStringLiteral("تامين اجتماعي")));
  EXPECT_TRUE(names.contains(QStringLiteral("نسخه آزاد")));
  for (const char* left : {"OTC", "آرايشي-بهداشتي بدون نسخه", "آرايشي _بهداشتي بانسخه"})
    EXPECT_FALSE(names.contains(QString::fromUtf8(left))) << left;
}

// Both threads read and raise the same counter. If reading it and storing the next value could
// interleave, the two would draw the same number and a registration would be refused.
TEST_P(PatientFiles, TwoWorkstationsRegisteringAtOnceGetDistinctNumbers) {
  constexpr int kEach = 50;
  // Both threads wait here until the other has connected. Without it one could be done with its
  // files before the other began, and nothing would overlap.
  std::latch start(2);
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int w = 0; w < 2; ++w)
    threads.emplace_back([&, w] {
      // Each thread opens a connection of its own, as two workstations would; the fixture's
      // connection stays with the main thread.
      auto cn = testdb_->connect();
      start.arrive_and_wait();
      for (int i = 0; i < kEach; ++i) {
        // An exception that leaves a thread's function ends the whole program, so it is caught
        // here and counted as a failure.
        try {
          if (!RegisterFile(*cn, Typed(QStringLiteral("نام%1").arg(w), QStringLiteral("%1").arg(i)), true).ok())
            ++failures;
        } catch (const std::exception& e) {
          ++failures;
          ADD_FAILURE() << e.what();
        }
      }
    });
  // The threads hold references to the latch and the failure count on this stack, so they must end
  // before the results are read and the test returns.
  for (auto& t : threads) t.join();
  EXPECT_EQ(failures.load(), 0);
  EXPECT_EQ(files(), 2 * kEach);
  EXPECT_EQ(conn().scalar("SELECT COUNT(DISTINCT \"SHOMARHPARVANDEH\") FROM \"PARVANDEH\"").toInt(), 2 * kEach);
  // With 100 files, 100 distinct numbers and the counter at 100, no number was given twice and
  // none was skipped.
  EXPECT_EQ(counter(), 2 * kEach);
}

INSTANTIATE_TEST_SUITE_P(Backends, PatientFiles, testsupport::AllBackends(), testsupport::BackendName);

// 1402 less 1360 gives 42, whatever the month and day. A birth year of 1403 would give -1, and the
// age stays empty instead. HandOverValues takes no connection, so this is a plain TEST.
TEST(PatientFileHandOverTest, TheAgeIsTheWorkingYearLessTheBirthYear) {
  struct Case {
    const char* birth;
    const char* today;
    const char* age;
  } const cases[] = {
      {"1360/01/15", "1402/09/22", "42"},
      {"1360/12/29", "1402/01/01", "42"},  // by the years alone, as the reception counts
      {"", "1402/09/22", ""},
      {"    /  /  ", "1402/09/22", ""},
      {"1403/01/01", "1402/09/22", ""},  // born after the working day: no age
  };
  for (const auto& c : cases) {
    PatientFile f = Typed();
    f.number = QStringLiteral("58");
    f.birthDate = QString::fromUtf8(c.birth);
    const PatientFileHandOver h = HandOverValues(f, QString::fromUtf8(c.today));
    EXPECT_EQ(h.age, QString::fromUtf8(c.age)) << c.birth;
    EXPECT_EQ(h.number, QStringLiteral("58"));
    EXPECT_EQ(h.insurer, QStringLiteral("تامين اجتماعي"));
    EXPECT_EQ(h.sex, kMan);
  }
}

}  // namespace
