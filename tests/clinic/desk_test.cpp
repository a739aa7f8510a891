// The physician's desk without its window, over both databases: the pages of an admission
// and the visit marks they leave, the refusals that mark nothing, a physician's rows kept
// from another with the same name, the call table's one row per physician, and a page
// that a reader never sees half written.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryDir>
#include <atomic>
#include <latch>
#include <thread>

#include "clinic/core/desk.h"
#include "clinic/core/pages.h"
#include "tests/clinic/clinic_fixture.h"

namespace {

using clinic::PageOrder;
using clinic::PageStatus;
using clinictest::kToday;

// The family field goes into NAMEPZ and physicianFirst, the name field into NAMEPZB and
// physicianLast, so a lookup that compared the name alone would mix this physician's rows with
// kZahra's.
const clinic::DeskPhysician kMaryam{QStringLiteral("مريم"), QStringLiteral("احمدي")};
// Another physician whose name column is the same, only the family column differs.
const clinic::DeskPhysician kZahra{QStringLiteral("زهرا"), QStringLiteral("احمدي")};
// Maryam's speciality on the physician list.
const QString kDentist = QStringLiteral("دندانپزشک");

// Each mark moves one black 15 by 15 square 20 pixels to the right: mark 0 covers x 10 to 24, mark
// 5 covers x 110 to 124. Marks up to 13 fit whole in the 304 pixel width, so different marks give
// pictures that can be told apart after saving.
QImage Drawing(int mark) {
  QImage image(304, 337, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  p.fillRect(10 + mark * 20, 10, 15, 15, Qt::black);
  return image;
}

class Desk : public clinictest::ClinicTest {
 protected:
  // The desk's migrations are appended after those of the base fixture, which keeps the base's own
  // order and lets the desk's steps build on its tables.
  std::vector<db::Migration> migrations() const override {
    auto all = clinictest::ClinicTest::migrations();
    auto desk = clinic::DeskMigrations();
    all.insert(all.end(), desk.begin(), desk.end());
    return all;
  }
  void SetUp() override {
    clinictest::ClinicTest::SetUp();
    // A skip or a fatal failure in the base SetUp returns only from that function, so it has to be
    // checked here before conn() is used for the physician row.
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(dir.isValid());
    // The separator belongs to the prefix because the page functions append the key directly to
    // it, as the prefix test below shows.
    prefix = dir.path() + QLatin1Char('/');
    // Maryam's row of the physician list; Zahra has none.
    db::InsertRow(conn(), "ppezeshk", {{"NAMEPZ", kMaryam.family}, {"NAMEPZB", kMaryam.name}, {"TAKHASOS", kDentist}});
  }
  // Admits a patient on the fixture's draft with only the physician and the first name replaced,
  // so admissions made here share the draft's other fields, the booklet 1001 among them. The
  // result is the PRIMAR key that the desk functions take.
  qint64 admitTo(const clinic::DeskPhysician& who, const char* patient = "سارا") {
    clinic::AdmissionDraft d = draft();
    d.physicianFirst = who.family;
    d.physicianLast = who.name;
    d.firstName = QString::fromUtf8(patient);
    return admit(d).key;
  }
  // The column name is put into the SQL text because an identifier cannot be bound, while the key
  // is bound. A NULL column comes back as an empty string, so the tests cannot tell NULL from
  // empty through this helper.
  QString column(qint64 key, const char* name) {
    return conn()
        .scalar(QStringLiteral("SELECT \"%1\" FROM \"PPDARMANGAH\" WHERE \"PRIMAR\" = ?").arg(QLatin1String(name)), {key})
        .toString();
  }
  // Lists only the files directly in the temporary folder, sorted by name. A page written into a
  // subfolder does not appear here.
  QStringList files() { return QDir(dir.path()).entryList(QDir::Files, QDir::Name); }
  int monitorRows() { return count("PMANITOR"); }

  QTemporaryDir dir;
  QString prefix;
};

// Qt reads and writes image formats through handlers that may be absent at run time. This test
// names that cause directly, where the page tests would only show failed saves.
TEST_P(Desk, JpegEncoderIsAvailable) {
  EXPECT_TRUE(QImageWriter::supportedImageFormats().contains("jpeg"));
  EXPECT_TRUE(QImageReader::supportedImageFormats().contains("jpeg"));
  const QByteArray bytes = clinic::EncodePage(Drawing(0));
  ASSERT_FALSE(bytes.isEmpty());
  EXPECT_EQ(QImage::fromData(bytes, "JPEG").size(), QSize(304, 337));
}

// Saves in a row for one admission: the letter each takes and the visit time each leaves.
TEST_P(Desk, NewPagesTakeTheFirstFreeLetterAndMarkTheVisit) {
  struct Step {
    PageOrder order;
    char letter;        // 0: nothing written
    const char* clock;  // the desk clock at the save
    const char* time;   // VISITSHOD2 afterwards
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
  };
  // Going by the steps below, a prescription takes A, then B, then C, and a test order starts at C
  // and goes back to B.
  const auto F1 = PageOrder::kPrescription;
  const auto F4 = PageOrder::kTestOrder;
  // The visit time is not simply that of the first or the last save. B at 09:10 leaves 09:00
  // standing and so does B at 10:05 after C at 10:00, but A at 11:30 replaces the 11:00 that a
  // test order left, although the admission was already visited.
  const Case cases[] = {
      {"prescription four times",
       {{F1, 'A', "09:00:00", "09:00:00"}, {F1, 'B', "09:10:00", "09:00:00"}, {F1, 'C', "09:20:00", "09:00:00"},
        {F1, 0, "09:30:00", "09:00:00"}}},
      {"test order first", {{F4, 'C', "10:00:00", "10:00:00"}, {F4, 'B', "10:05:00", "10:00:00"}}},
      {"prescription after a test order", {{F4, 'C', "11:00:00", "11:00:00"}, {F1, 'A', "11:30:00", "11:30:00"}}},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const qint64 key = admitTo(kMaryam, n++ ? "علي" : "سارا");
    for (const Step& s : c.steps) {
      // The number of files so far serves as the mark, so every stored picture differs: the first
      // case draws marks 0 to 2 and has mark 3 refused, the second draws 3 and 4, the third 5 and
      // 6. Files stay between cases, and the key in the name keeps the admissions apart.
      const clinic::PageSave r =
          clinic::SaveNewPage(conn(), kMaryam, key, prefix, Drawing(int(files().size())), s.order, QString::fromLatin1(s.clock));
      if (s.letter == 0) {
        EXPECT_EQ(r.status, PageStatus::kAllPagesUsed);
      } else {
        ASSERT_TRUE(r.ok()) << r.message.toStdString();
        EXPECT_EQ(r.letter, QLatin1Char(s.letter));
        EXPECT_EQ(r.path, prefix + QString::number(key) + QLatin1Char(s.letter) + QStringLiteral(".JPG"));
        EXPECT_TRUE(QFile::exists(r.path));
      }
      // Checked after the refused save too: with all three letters used, the fourth prescription
      // must leave the state visited and the time at 09:00:00.
      EXPECT_EQ(column(key, "VISITSHOD1"), clinic::kVisited);
      EXPECT_EQ(column(key, "VISITSHOD2"), QString::fromLatin1(s.time));
    }
  }
}

// New pages are named with .JPG, so this page is planted with .jpg. On a case-sensitive file
// system, a save that built the name itself would add a second file, which the files() check would
// list.
TEST_P(Desk, AnEditedPageReplacesTheFileFoundWhateverItsCase) {
  const qint64 key = admitTo(kMaryam);
  const QString lower = prefix + QString::number(key) + QStringLiteral("B.jpg");
  {
    // The inner block closes the file, and so flushes it, before its size is read below.
    QFile f(lower);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(clinic::EncodePage(Drawing(0)));
  }
  const qint64 size = QFileInfo(lower).size();
  const clinic::PageSave s = clinic::SaveEditedPage(prefix, key, QLatin1Char('B'), Drawing(5));
  ASSERT_TRUE(s.ok()) << s.message.toStdString();
  EXPECT_EQ(s.path, lower);
  EXPECT_EQ(files(), QStringList{QString::number(key) + QStringLiteral("B.jpg")});
  // This relies on marks 0 and 5 encoding to different lengths. The pixel check that follows shows
  // that the new picture is really the one stored.
  EXPECT_NE(QFileInfo(lower).size(), size);
  // The point is x 117, y 17, the middle of the square for mark 5, which spans 110 to 124 and 10
  // to 24. JPEG is lossy, so the test asks for a dark pixel and not for exact black.
  EXPECT_EQ(QImage(lower).pixelColor(10 + 5 * 20 + 7, 17).lightness() < 80, true);
  // No column is written by an edit.
  EXPECT_EQ(column(key, "VISITSHOD1"), clinic::kWaiting);
  EXPECT_TRUE(column(key, "VISITSHOD2").isEmpty());
  // The look-up of a new page finds it too: the next prescription page is A, then C.
  EXPECT_EQ(clinic::SaveNewPage(conn(), kMaryam, key, prefix, Drawing(1), PageOrder::kPrescription, "12:00:00").letter,
            QLatin1Char('A'));
  EXPECT_EQ(clinic::SaveNewPage(conn(), kMaryam, key, prefix, Drawing(2), PageOrder::kPrescription, "12:01:00").letter,
            QLatin1Char('C'));
}

TEST_P(Desk, ThePrefixIsUsedAsTypedAndABadFolderMarksNothing) {
  const qint64 key = admitTo(kMaryam);
  // Made beforehand because saving does not create folders: the case with the missing folder
  // expects a refusal.
  QDir(dir.path()).mkdir(QStringLiteral("pages"));
  struct Case {
    QString prefix;
    PageStatus status;
    QString file;  // the page written, relative to the temporary folder
  };
  const QString k = QString::number(key);
  // The refusals must come before the saves. All rows share one admission, and each refusal
  // expects it to be still waiting, which no longer holds once a page is saved. Both saves get the
  // letter A because the second prefix names a different path, where the page inside the pages
  // folder does not count.
  const Case cases[] = {
      {QString(), PageStatus::kNoFolder, {}},
      {QStringLiteral("   "), PageStatus::kNoFolder, {}},
      {dir.path() + QStringLiteral("/missing/"), PageStatus::kFolderMissing, {}},
      {dir.path() + QStringLiteral("/pages/"), PageStatus::kSaved, QStringLiteral("pages/") + k + QStringLiteral("A.JPG")},
      // Without its separator the key follows the prefix's last name.
      {dir.path() + QStringLiteral("/pages"), PageStatus::kSaved, QStringLiteral("pages") + k + QStringLiteral("A.JPG")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prefix.toStdString());
    const QStringList before = files();
    const clinic::PageSave s = clinic::SaveNewPage(conn(), kMaryam, key, c.prefix, Drawing(0), PageOrder::kPrescription, "09:00:00");
    EXPECT_EQ(s.status, c.status);
    if (c.status == PageStatus::kSaved) {
      EXPECT_EQ(s.path, dir.path() + QLatin1Char('/') + c.file);
      EXPECT_TRUE(QFile::exists(s.path));
    } else {
      EXPECT_FALSE(s.message.isEmpty());
      EXPECT_EQ(files(), before);
      EXPECT_EQ(column(key, "VISITSHOD1"), clinic::kWaiting);
    }
  }
}

TEST_P(Desk, APhysicianNeverReachesTheRowsOfAnotherWithTheSameName) {
  const qint64 mine = admitTo(kMaryam);
  const qint64 theirs = admitTo(kZahra, "علي");
  // Keeps the order of the rows, so the comparisons below check the order as well as the content.
  const auto keys = [](const std::vector<clinic::Admission>& rows) {
    std::vector<qint64> k;
    for (const auto& a : rows) k.push_back(a.key);
    return k;
  };
  for (auto list : {clinic::DeskList::kWaiting, clinic::DeskList::kAll})
    EXPECT_EQ(keys(clinic::DeskListRows(conn(), kMaryam, kToday, list)), std::vector<qint64>{mine});
  // Number 1 must give Maryam's row alone. A word in place of a number, as on the next line, gives
  // an empty result and not an error.
  EXPECT_EQ(keys(clinic::FindByQueueNumber(conn(), kMaryam, kToday, "1")), std::vector<qint64>{mine});
  EXPECT_TRUE(clinic::FindByQueueNumber(conn(), kMaryam, kToday, "يک").empty());
  // With true the search stays within the caller's own rows, with false it also returns other
  // physicians' rows that carry the same booklet.
  EXPECT_EQ(keys(clinic::FindByBooklet(conn(), kMaryam, kToday, "1001", true)), std::vector<qint64>{mine});
  EXPECT_EQ(keys(clinic::FindByBooklet(conn(), kMaryam, kToday, "1001", false)), (std::vector<qint64>{mine, theirs}));

  // All three states are tried, even the one the row already holds, so the refusal must come from
  // the ownership and not from the change asked for.
  for (const QString& state : {clinic::kVisited, clinic::kCancelled, clinic::kWaiting})
    EXPECT_FALSE(clinic::SetVisitState(conn(), kMaryam, theirs, state));
  EXPECT_FALSE(clinic::MarkVisitedByPage(conn(), kMaryam, theirs, QStringLiteral("09:00:00")));
  // Ownership has to be settled before a page is left on disk, which is why the folder is expected
  // to be empty afterwards.
  EXPECT_EQ(clinic::SaveNewPage(conn(), kMaryam, theirs, prefix, Drawing(0), PageOrder::kPrescription, "09:00:00").status,
            PageStatus::kNotOwned);
  EXPECT_TRUE(files().isEmpty());
  EXPECT_EQ(column(theirs, "VISITSHOD1"), clinic::kWaiting);

  // Another physician's row found by the booklet is announced under the caller's names,
  // with that row's number and the caller's own speciality.
  const auto theirRow = clinic::FindByBooklet(conn(), kMaryam, kToday, "1001", false).back();
  // The row passed in is Zahra's: the search above was shown to return mine and then theirs, so
  // back() is the foreign one. Announcing it must not touch its visit state, which is checked
  // further down.
  clinic::Announce(conn(), kMaryam, theirRow, clinic::Announcement::kCall, kToday);
  const auto announced = clinic::MonitorRows(conn(), kToday);
  ASSERT_EQ(announced.size(), 1u);
  EXPECT_EQ(announced[0].shownName, QStringLiteral("مريم  احمدي"));
  EXPECT_EQ(announced[0].number, QString::number(theirRow.queueNumber));
  EXPECT_EQ(announced[0].speciality, kDentist);
  EXPECT_EQ(announced[0].status, clinic::kCalling);
  EXPECT_EQ(column(theirs, "VISITSHOD1"), clinic::kWaiting);
  clinic::LeaveDesk(conn(), kMaryam);

  // The same call that was refused for the other row succeeds on the caller's own, which shows
  // that the refusals above were not a general failure.
  EXPECT_TRUE(clinic::SetVisitState(conn(), kMaryam, mine, clinic::kCancelled));
  EXPECT_EQ(column(mine, "VISITSHOD1"), clinic::kCancelled);
  EXPECT_EQ(keys(clinic::DeskListRows(conn(), kMaryam, kToday, clinic::DeskList::kCancelled)), std::vector<qint64>{mine});
}

TEST_P(Desk, TheNameSearchReadsEveryDayByPrefix) {
  const qint64 sara = admitTo(kMaryam);
  clinic::AdmissionDraft other = draft();
  other.date = QStringLiteral("1400/01/05");
  other.lastName = QStringLiteral("کاظمي");
  other.booklet = QStringLiteral("2002");
  const qint64 old = admit(other).key;
  struct Case {
    clinic::NameSearch search;
    std::vector<qint64> found;
  };
  // The first string is the booklet and the second the last name. Typing 20 finds booklet 2002 but
  // not 1001, and a typed percent sign finds nothing, where a wildcard would have matched both
  // admissions.
  const Case cases[] = {
      {{{}, QStringLiteral("ک"), {}, {}}, {sara, old}},
      {{{}, QStringLiteral("کاظ"), {}, {}}, {old}},
      // Typed with the Arabic kaf: the same name.
      {{{}, QStringLiteral("كريم"), {}, {}}, {sara}},
      {{QStringLiteral("20"), {}, {}, {}}, {old}},
      {{{}, {}, QStringLiteral("سا"), QStringLiteral("شرکت")}, {sara, old}},
      {{{}, QStringLiteral("%"), {}, {}}, {}},
  };
  for (const Case& c : cases) {
    std::vector<qint64> keys;
    for (const auto& a : clinic::FindByNames(conn(), c.search)) keys.push_back(a.key);
    EXPECT_EQ(keys, c.found) << c.search.lastName.toStdString() << "/" << c.search.booklet.toStdString();
  }
}

TEST_P(Desk, TheDeskWritesOnlyTheVisitStateSoAReceptionEditSurvives) {
  const qint64 key = admitTo(kMaryam);
  const auto listed = clinic::DeskListRows(conn(), kMaryam, kToday, clinic::DeskList::kWaiting);
  ASSERT_EQ(listed.size(), 1u);
  // The reception corrects the notes after the desk listed the row.
  auto reception = testdb_->connect();
  reception->exec(QStringLiteral("UPDATE \"PPDARMANGAH\" SET \"TOZIHAT\" = ? WHERE \"PRIMAR\" = ?"),
                  {QStringLiteral("تب دارد"), key});
  // The save comes after another connection has changed the notes. A desk that wrote back the
  // whole row as listed would restore the old TOZIHAT here.
  ASSERT_TRUE(clinic::SaveNewPage(conn(), kMaryam, key, prefix, Drawing(0), PageOrder::kPrescription, "09:00:00").ok());
  EXPECT_EQ(column(key, "TOZIHAT"), QStringLiteral("تب دارد"));
  EXPECT_EQ(column(key, "VISITSHOD1"), clinic::kVisited);
  EXPECT_EQ(column(key, "VISITSHOD2"), QStringLiteral("09:00:00"));
}

TEST_P(Desk, OneCallRowPerPhysicianOnlyOfToday) {
  const qint64 first = admitTo(kMaryam);
  const qint64 second = admitTo(kMaryam, "علي");
  // Dereferences the optional result without a check, which holds because both admissions were
  // made for Maryam. An admission of another physician must not be passed to it.
  const auto row = [&](qint64 key) { return *clinic::OwnAdmission(conn(), kMaryam, key); };
  clinic::Announce(conn(), kMaryam, row(first), clinic::Announcement::kCall, kToday);
  clinic::Announce(conn(), kMaryam, row(second), clinic::Announcement::kExamining, kToday);
  auto rows = clinic::MonitorRows(conn(), kToday);
  ASSERT_EQ(rows.size(), 1u);
  // The second announcement must replace the status and the number of the first, not add a row:
  // number 2 belongs to the second admission of the day.
  EXPECT_EQ(rows[0].status, clinic::kExamining);
  EXPECT_EQ(rows[0].number, QStringLiteral("2"));
  EXPECT_EQ(rows[0].shownName, QStringLiteral("مريم  احمدي"));
  EXPECT_EQ(rows[0].speciality, kDentist);
  EXPECT_FALSE(rows[0].calling());

  // A row announced on an earlier day (a desk the program left) is not shown.
  conn().exec(QStringLiteral("INSERT INTO \"PMANITOR\" (\"NAMEPZ\", \"NAMEPZB\", \"SHOMARE2\", \"MOGEAT\", \"SHOMARE1\", "
                             "\"TARIKH\") VALUES (?, ?, ?, ?, ?, ?)"),
              {QStringLiteral("علي"), QStringLiteral("رضايي"), QStringLiteral("علي  رضايي"), clinic::kCalling,
               QStringLiteral("4"), QStringLiteral("1405/09/21")});
  EXPECT_EQ(clinic::MonitorRows(conn(), kToday).size(), 1u);
  // Asking for the row's own day finds it, so the date is what hid it on the line before.
  EXPECT_EQ(clinic::MonitorRows(conn(), QStringLiteral("1405/09/21")).size(), 1u);

  clinic::LeaveDesk(conn(), kMaryam);
  EXPECT_TRUE(clinic::MonitorRows(conn(), kToday).empty());
  // Leaving the desk deletes only the caller's row. The other physician's row from the earlier day
  // stays until ResetMonitor empties the table.
  EXPECT_EQ(monitorRows(), 1);
  clinic::LeaveDesk(conn(), kMaryam);  // nothing left to delete
  clinic::ResetMonitor(conn());
  EXPECT_EQ(monitorRows(), 0);
}

// The monitor shows the announcing physician's own speciality, whoever's admission is
// called; a row a call once wrote with another's is corrected by the next announcement.
TEST_P(Desk, TheMonitorShowsTheCallersOwnSpeciality) {
  // This admission carries a speciality that differs from Maryam's on the physician list. If the
  // monitor copied the speciality of the called admission, Maryam's row would show this one.
  clinic::AdmissionDraft internist = draft();
  internist.physicianFirst = kZahra.family;
  internist.physicianLast = kZahra.name;
  internist.speciality = QStringLiteral("متخصص داخلي");
  const clinic::Admission zahrasRow = *clinic::OwnAdmission(conn(), kZahra, admit(internist).key);
  const clinic::Admission maryamsRow = *clinic::OwnAdmission(conn(), kMaryam, admitTo(kMaryam));
  struct Step {
    const clinic::DeskPhysician* who;
    const clinic::Admission* called;
    const char* storedBefore;  // the speciality an earlier call left on the caller's row; null: none
    QString shown;
  };
  // The steps share one monitor table and depend on their order: the first creates Maryam's row,
  // the second spoils and corrects it, the third reuses it, and the last adds a row for Zahra,
  // whose speciality is empty because she is not on the list.
  const Step steps[] = {
      {&kMaryam, &zahrasRow, nullptr, kDentist},                      // a new row, another's admission
      {&kMaryam, &maryamsRow, "متخصص داخلي", kDentist},              // a wrong row corrected
      {&kMaryam, &zahrasRow, nullptr, kDentist},                      // an existing row, another's again
      {&kZahra, &maryamsRow, nullptr, QString()},                     // not on the list: none
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.who->family.toStdString() + " " + s.shown.toStdString());
    // The UPDATE needs a row to change, so a stored value only makes sense in a step whose
    // physician has announced before.
    if (s.storedBefore)
      conn().exec(QStringLiteral("UPDATE \"PMANITOR\" SET \"TAHKASOS\" = ? WHERE \"NAMEPZ\" = ? AND \"NAMEPZB\" = ?"),
                  {QString::fromUtf8(s.storedBefore), s.who->family, s.who->name});
    clinic::Announce(conn(), *s.who, *s.called, clinic::Announcement::kCall, kToday);
    // The table may hold both physicians' rows, so the caller's is looked up by both name columns.
    // The flag makes the step fail when no row matches, as the checks inside the loop would then
    // never run.
    bool found = false;
    for (const clinic::MonitorRow& r : clinic::MonitorRows(conn(), kToday))
      if (r.physicianFamily == s.who->family && r.physicianName == s.who->name) {
        found = true;
        EXPECT_EQ(r.speciality, s.shown);
        EXPECT_EQ(r.number, QString::number(s.called->queueNumber));
      }
    EXPECT_TRUE(found);
  }
  EXPECT_EQ(monitorRows(), 2);
}

TEST_P(Desk, TwoDesksOfOneUserAnnouncingAtOnceLeaveOneRow) {
  const qint64 key = admitTo(kMaryam);
  const clinic::Admission row = *clinic::OwnAdmission(conn(), kMaryam, key);
  constexpr int kDesks = 4, kRounds = 20;
  // The latch counts the four desks and the monitor thread. It must match the number of threads
  // started, or they would wait at it for ever.
  std::latch start(kDesks + 1);
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < kDesks; ++i)
    threads.emplace_back([&, i] {
      // Each thread opens its own connection, and does so before the latch, so that connecting
      // does not spread out the start of the race.
      auto desk = testdb_->connect();
      start.arrive_and_wait();
      // The try sits inside the loop so that a failed round is counted and the next still runs. An
      // exception that left the thread function would end the whole program.
      for (int r = 0; r < kRounds; ++r) try {
          // Neighbouring desks write different statuses in the same round: in round 0, desks 0 and
          // 2 examine while 1 and 3 call, and in round 1 they swap.
          clinic::Announce(*desk, kMaryam, row,
                           (i + r) % 2 ? clinic::Announcement::kCall : clinic::Announcement::kExamining, kToday);
        } catch (...) {
          ++failures;
        }
    });
  // The monitor's RESET races the desks as well.
  threads.emplace_back([&] {
    auto monitor = testdb_->connect();
    start.arrive_and_wait();
    for (int r = 0; r < kRounds; ++r) try {
        clinic::ResetMonitor(*monitor);
      } catch (...) {
        ++failures;
      }
  });
  for (auto& t : threads) t.join();
  EXPECT_EQ(failures.load(), 0);
  // A reset may have been the last step of the race and left the table empty. One more
  // announcement after the join makes the expected count 1 whichever thread finished last.
  clinic::Announce(conn(), kMaryam, row, clinic::Announcement::kCall, kToday);
  EXPECT_EQ(monitorRows(), 1);
  clinic::LeaveDesk(conn(), kMaryam);
  EXPECT_EQ(monitorRows(), 0);
}

TEST_P(Desk, AReaderNeverSeesAPageHalfWritten) {
  const qint64 key = admitTo(kMaryam);
  // The page has to exist before the reader starts, both for FindPage to return a path and for a
  // failed open to count as an error from the first read on.
  ASSERT_TRUE(clinic::SaveEditedPage(prefix, key, QLatin1Char('A'), Drawing(0)).ok());
  const QString path = clinic::FindPage(prefix, key, QLatin1Char('A')).value();
  std::atomic<bool> done{false};
  std::atomic<int> reads{0}, broken{0};
  std::latch start(2);
  std::thread reader([&] {
    start.arrive_and_wait();
    while (!done.load()) {
      QFile f(path);
      // Failing to open counts as broken, because the name must lead to a page even at the moment
      // of replacement. A save that deleted the old file first would be caught here.
      if (!f.open(QIODevice::ReadOnly)) {
        ++broken;
        continue;
      }
      // The bytes are kept beside the decoded image because a truncated JPEG may still decode to
      // the full size, so the size alone does not prove a whole page.
      const QByteArray bytes = f.readAll();
      const QImage image = QImage::fromData(bytes, "JPEG");
      // A complete JPEG ends with its end-of-image marker.
      if (image.size() != QSize(304, 337) || !bytes.endsWith("\xFF\xD9")) ++broken;
      ++reads;
    }
  });
  start.arrive_and_wait();
  // The marks run from 0 to 11, whose squares all lie within the picture, so successive saves
  // write different content over the same page.
  for (int i = 0; i < 60; ++i) ASSERT_TRUE(clinic::SaveEditedPage(prefix, key, QLatin1Char('A'), Drawing(i % 12)).ok());
  while (reads.load() < 20) std::this_thread::yield();
  // Set only after at least 20 finished reads, so a fast writer cannot end the test before the
  // reader has seen anything. The join must come before the counters are judged.
  done = true;
  reader.join();
  EXPECT_EQ(broken.load(), 0);
  // Sixty replacements must leave the one page and no temporary file beside it.
  EXPECT_EQ(files().size(), 1);
}

// A TEST_P body runs only through an instantiation, here once for each backend.
INSTANTIATE_TEST_SUITE_P(Backends, Desk, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
