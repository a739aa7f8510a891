// Staff attendance: the staff and their unique entry passwords, entries and exits with
// the night-shift split, and the worked time of a period, on both databases.
#include <gtest/gtest.h>

#include "common/core/money.h"
#include "db/dataset.h"
#include "db/query.h"
#include "db/tables.h"
#include "tests/support/listed_row.h"
#include "tests/support/test_db.h"
#include "till/core/attendance.h"

namespace {

using namespace till::attendance;

// Database tests run through this fixture once per backend. Its helpers go through the real
// SaveStaff and Clock, so the rows they prepare have passed the same rules that the tests examine.
class AttendanceDb : public testsupport::DatabaseTest {
 protected:
  std::vector<db::Migration> migrations() const override {
    return testsupport::Modules({db::CoreMigrations(), AttendanceMigrations()});
  }
  // Saves a new person and hands back the copy carrying the key of the stored row. Key -1 asks for
  // a new row; without copying r.key back, a later SaveStaff on the result would be taken for
  // another new person and clash with itself. A failed save is reported but does not stop the
  // test, because gtest's ASSERT macros cannot be used in a function that returns a value.
  StaffMember person(const QString& code, const QString& password, const QString& shift) {
    StaffMember p{-1, QStringLiteral("مريم احمدي ") + code.right(1), code, password, shift};
    const SaveResult r = SaveStaff(conn(), p);
    EXPECT_TRUE(r.saved()) << r.message.toStdString();
    p.key = r.key;
    return p;
  }
  // Expects success, so tests of refused events call Clock directly instead.
  void clock(const StaffMember& p, ClockKind k, const QString& date, const QString& time) {
    const ClockResult r = Clock(conn(), p, k, date, time);
    EXPECT_TRUE(r.ok()) << r.message.toStdString();
  }
  // Lists one person's events of one day as "time word". The zero-padded times sort in clock order
  // even as text, so 00:00:00 comes first and 24:00:00 last. MarkWord translates the stored
  // marker, which keeps the expected lists readable.
  QStringList day(const StaffMember& p, const QString& date) {
    db::Query q(conn(), "SELECT \"GHRO1\", \"C\" FROM \"HOZOR\" WHERE \"GHRO3\" = ? AND \"TAREKH\" = ? "
                        "ORDER BY \"GHRO1\"");
    q.add(p.nationalCode).add(date).exec();
    QStringList all;
    while (q.next()) all << q.value(0).toString() + " " + MarkWord(q.value(1).toString());
    return all;
  }
};

TEST(SecondsToHMSTest, HoursWithoutLeadingZeros) {
  // 23415 is 6*3600 + 30*60 + 15, hence 6:30:15. The last case shows that hours run on past 24
  // instead of turning into days.
  const std::pair<qint64, const char*> cases[] = {
      {0, "0:00:00"}, {23415, "6:30:15"}, {36900, "10:15:00"}, {187 * 3600 + 5 * 60 + 9, "187:05:09"}};
  for (const auto& [s, text] : cases) EXPECT_EQ(SecondsToHMS(s), QLatin1String(text)) << s;
}

TEST(CounterChoiceTest, DayShiftLimitsAndNightShiftBoth) {
  // For shift "0" the count n decides: the even counts 0 and 10 offer an entry, the odd counts 1
  // and 9 an exit, and from 11 on the tested counts offer neither. Shift "1" offers both whatever
  // the parity.
  struct Case {
    const char* shift;
    int n;
    bool entry, exit;
  } cases[] = {{"0", 0, true, false}, {"0", 1, false, true},  {"0", 9, false, true}, {"0", 10, true, false},
               {"0", 11, false, false}, {"0", 12, false, false}, {"1", 0, true, true},  {"1", 3, true, true}};
  for (const Case& c : cases) {
    const CounterButtons b = CounterChoice(QLatin1String(c.shift), c.n);
    EXPECT_EQ(b.entry, c.entry) << c.shift << " " << c.n;
    EXPECT_EQ(b.exit, c.exit) << c.shift << " " << c.n;
  }
}

TEST_P(AttendanceDb, EntryPasswordsAndNationalCodesAreUnique) {
  const StaffMember a = person("0012345678", "1111", kDayShift);
  // The two refused saves each repeat just one of the unique values, first the password and then
  // the national code, so neither check can hide behind the other.
  SaveResult r = SaveStaff(conn(), {-1, "رضا کريمي", "0099999999", "1111", kDayShift});
  EXPECT_FALSE(r.saved());
  r = SaveStaff(conn(), {-1, "رضا کريمي", "0012345678", "2222", kDayShift});
  EXPECT_FALSE(r.saved());
  // Rewriting a person with its own password is no clash.
  StaffMember renamed = a;
  // The copy keeps the key of the saved row, which makes this save an update.
  renamed.name = "مريم احمدي نيا";
  EXPECT_TRUE(SaveStaff(conn(), renamed).saved());
  // The table keeps the rule whoever writes.
  EXPECT_THROW(db::InsertRow(conn(), "HOZOR1", {{"GROH1", "x"}, {"GROH2", "0055555555"}, {"GROH3", "1111"}}),
               db::DbError);
  // Finding the new name proves that the rename reached the table. The ASSERT must come before
  // found is dereferenced.
  const std::optional<StaffMember> found = FindStaffByPassword(conn(), "1111");
  ASSERT_TRUE(found);
  EXPECT_EQ(found->name, "مريم احمدي نيا");
  EXPECT_FALSE(FindStaffByPassword(conn(), "9999"));
  // One fault per person: an empty name, a national code of five digits, an empty password and an
  // unknown shift.
  for (const StaffMember& bad : {StaffMember{-1, "", "0012345670", "3", "0"}, StaffMember{-1, "x", "12345", "3", "0"},
                                 StaffMember{-1, "x", "0012345670", "", "0"}, StaffMember{-1, "x", "0012345670", "3", "2"}})
    EXPECT_FALSE(CheckStaff(bad).isEmpty());
}

TEST_P(AttendanceDb, WorkedTimeOfDayAndNightShifts) {
  const StaffMember worker = person("0012345671", "11", kDayShift);
  clock(worker, ClockKind::kEntry, "1403/05/12", "08:00:00");
  clock(worker, ClockKind::kExit, "1403/05/12", "14:30:15");
  // The period is the leading part of a date: a month here, a full day or a year further down.
  WorkedTime w = ComputeWorkedTime(conn(), worker.nationalCode, "1403/05");
  ASSERT_TRUE(w.ok()) << w.message.toStdString();
  EXPECT_EQ(SecondsToHMS(w.seconds), "6:30:15");

  const StaffMember night = person("0012345672", "22", kNightShift);
  // One night entry stores two rows, because an automatic exit at 24:00:00 closes the day. The
  // exit next morning likewise adds an entry at 00:00:00, so each day holds complete pairs:
  // 4:00:00 before midnight and 6:15:00 after it give 10:15:00.
  clock(night, ClockKind::kEntry, "1403/05/12", "20:00:00");
  EXPECT_EQ(day(night, "1403/05/12"), (QStringList{"20:00:00 ورود", "24:00:00 خروج"}));
  clock(night, ClockKind::kExit, "1403/05/13", "06:15:00");
  EXPECT_EQ(day(night, "1403/05/13"), (QStringList{"00:00:00 ورود", "06:15:00 خروج"}));
  w = ComputeWorkedTime(conn(), night.nationalCode, "1403/05");
  ASSERT_TRUE(w.ok()) << w.message.toStdString();
  EXPECT_EQ(SecondsToHMS(w.seconds), "10:15:00");

  // Leaving before midnight on the entry day: the exit replaces the automatic one.
  clock(night, ClockKind::kEntry, "1403/05/20", "18:00:00");
  clock(night, ClockKind::kExit, "1403/05/20", "23:10:00");
  EXPECT_EQ(day(night, "1403/05/20"), (QStringList{"18:00:00 ورود", "23:10:00 خروج"}));
  // Asking for the single day leaves out the 10:15:00 of the earlier night: 23:10:00 less 18:00:00
  // is 5:10:00.
  w = ComputeWorkedTime(conn(), night.nationalCode, "1403/05/20");
  ASSERT_TRUE(w.ok()) << w.message.toStdString();
  EXPECT_EQ(SecondsToHMS(w.seconds), "5:10:00");
  // A period without events.
  w = ComputeWorkedTime(conn(), night.nationalCode, "1402");
  // No events is a valid result of zero, not an error.
  EXPECT_TRUE(w.ok());
  EXPECT_EQ(SecondsToHMS(w.seconds), "0:00:00");
}

TEST_P(AttendanceDb, AnOddDayStopsTheComputationWhateverItsCount) {
  const StaffMember p = person("0012345673", "33", kDayShift);
  clock(p, ClockKind::kEntry, "1403/05/01", "08:00:00");
  clock(p, ClockKind::kExit, "1403/05/01", "12:00:00");
  // 23 events on one day (above the old limit of 21), the next day's first pairs with none.
  for (int i = 0; i < 23; ++i)
    clock(p, i % 2 ? ClockKind::kExit : ClockKind::kEntry, "1403/05/02",
          QStringLiteral("%1:%2:00").arg(8 + i / 4, 2, 10, QLatin1Char('0')).arg((i % 4) * 10, 2, 10, QLatin1Char('0')));
  // The events now total 2 + 23 + 1 = 26, an even number, and the open entry of 13:20:00 is
  // followed by this exit. Pairing across the whole period would therefore miss the fault; only a
  // check day by day finds it.
  clock(p, ClockKind::kExit, "1403/05/03", "09:00:00");
  const WorkedTime w = ComputeWorkedTime(conn(), p.nationalCode, "1403/05");
  EXPECT_FALSE(w.ok());
  // The third day is odd as well, but the first odd day is the one named.
  EXPECT_EQ(w.oddDay, "1403/05/02");
  EXPECT_TRUE(w.message.contains("1403/05/02"));
  EXPECT_FALSE(w.message.contains("?"));
  // The four complete hours of the first day are not handed out as a partial result.
  EXPECT_EQ(w.seconds, 0);
}

TEST_P(AttendanceDb, ImpossibleDatesAndTimesAreRefusedAndNothingIsStored) {
  const StaffMember p = person("0012345674", "44", kNightShift);
  // 24:00:00 is refused here although a night entry stores it by itself. The seventh month of the
  // Solar Hijri calendar has 30 days, so its day 31 does not exist.
  const std::pair<const char*, const char*> bad[] = {
      {"1403/05/12", "25:10:00"}, {"1403/05/12", "24:00:00"}, {"1403/05/12", "08:61:00"},
      {"1403/07/31", "08:00:00"}, {"1403/13/01", "08:00:00"}, {"    /  /  ", "08:00:00"}};
  for (const auto& [date, time] : bad) {
    EXPECT_FALSE(Clock(conn(), p, ClockKind::kEntry, date, time).ok()) << date << " " << time;
    EXPECT_FALSE(Clock(conn(), p, ClockKind::kExit, date, time).ok()) << date << " " << time;
  }
  // A night entry normally writes two rows, so zero also shows that no automatic exit was left
  // behind by a refused one.
  EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM \"HOZOR\"").toInt(), 0);
  // A stored time that is no clock time (written before the check) stops with its day named.
  db::InsertRow(conn(), "HOZOR", {{"TAREKH", "1403/05/12"}, {"GHRO1", "08:00:00"}, {"GHRO3", p.nationalCode}, {"C", kEntryMark}});
  // InsertRow goes around the check in Clock. With one entry and one exit the day is even, so it
  // is the time itself that stops the computation.
  db::InsertRow(conn(), "HOZOR", {{"TAREKH", "1403/05/12"}, {"GHRO1", "25:10:00"}, {"GHRO3", p.nationalCode}, {"C", kExitMark}});
  // An empty period covers all dates.
  const WorkedTime w = ComputeWorkedTime(conn(), p.nationalCode, "");
  EXPECT_FALSE(w.ok());
  EXPECT_EQ(w.oddDay, "1403/05/12");
}

TEST_P(AttendanceDb, PasswordsAreTheSameInPersianAndLatinDigits) {
  const StaffMember p = person("0012345675", "۴۳۲۱", kDayShift);
  // Persian digits are stored as Latin ones, and the lookups below convert what is typed in the
  // same way, so the three spellings meet in one value.
  EXPECT_EQ(conn().scalar("SELECT \"GROH3\" FROM \"HOZOR1\"").toString(), "4321");
  ASSERT_TRUE(FindStaffByPassword(conn(), "4321"));
  ASSERT_TRUE(FindStaffByPassword(conn(), "٤٣٢١"));  // Arabic digits
  EXPECT_EQ(FindStaffByPassword(conn(), "۴۳۲۱")->key, p.key);
  // The same password in other digits is the same password: refused for another person.
  EXPECT_FALSE(SaveStaff(conn(), {-1, "رضا کريمي", "0099999999", "4321", kDayShift}).saved());
}

TEST_P(AttendanceDb, StaffAndEventsChangedOrRemovedElsewhereAreRefused) {
  const StaffMember p = person("0012345676", "55", kDayShift);
  // The row as this workstation read it. SaveStaff compares it with the stored row and refuses
  // when they differ.
  StaffMember seen = p;
  // Another workstation renames the person after this one read the row; this one renames
  // too: refused, the other name stays.
  conn().exec("UPDATE \"HOZOR1\" SET \"GROH1\" = 'ديگري' WHERE \"PRIMAR\" = ?", {p.key});
  StaffMember mine = p;
  mine.name = "رضا نوري";
  mine.shift = kNightShift;
  SaveResult r = SaveStaff(conn(), mine, &seen);
  EXPECT_FALSE(r.saved());
  EXPECT_EQ(r.message, db::Dataset::kRowChangedElsewhere);
  // The refused save also changed the shift, so the old shift must still be there along with the
  // other name.
  EXPECT_EQ(conn().scalar("SELECT \"COD\" FROM \"HOZOR1\"").toString(), kDayShift) << "nothing half written";
  // Once the snapshot matches the stored row again, the save goes through.
  seen.name = "ديگري";
  mine.name = "ديگري";
  EXPECT_TRUE(SaveStaff(conn(), mine, &seen).saved());
  // Removed elsewhere: nothing to rewrite, said so.
  EXPECT_TRUE(DeleteStaff(conn(), p.key, testsupport::ListedRow(conn(), "HOZOR1", "PRIMAR", p.key)));
  // No snapshot is passed, yet the missing row must still be noticed rather than inserted anew.
  EXPECT_FALSE(SaveStaff(conn(), mine).saved());
  EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM \"HOZOR1\"").toInt(), 0);

  // The staff row is gone by now; Clock works from the person it is given.
  clock(p, ClockKind::kEntry, "1403/05/12", "08:00:00");
  const qint64 key = conn().scalar("SELECT \"PRIMAR\" FROM \"HOZOR\"").toLongLong();
  const Event read{key, "1403/05/12", "08:00:00", {}, {}, {}, kEntryWord};
  conn().exec("UPDATE \"HOZOR\" SET \"GHRO1\" = '08:05:00'");
  Event typed = read;
  typed.time = "07:55:00";
  EXPECT_FALSE(SaveEvent(conn(), typed, p, &read).saved());
  EXPECT_EQ(conn().scalar("SELECT \"GHRO1\" FROM \"HOZOR\"").toString(), "08:05:00");
  // Its deletion from the stale list is refused too; as it stands now, it goes once.
  EXPECT_FALSE(DeleteEvent(conn(), read));
  const db::RowValues row = testsupport::ListedRow(conn(), "HOZOR", "PRIMAR", key);
  const auto text = [&row](const char* column) { return row.value(QLatin1String(column)).toString(); };
  // Built from the row as currently stored, including the raw marker in C, so the first deletion
  // matches and the second finds nothing left.
  const Event now{key, text("TAREKH"), text("GHRO1"), text("GHRO2"), text("GHRO3"), text("B"), text("C")};
  EXPECT_TRUE(DeleteEvent(conn(), now));
  EXPECT_FALSE(DeleteEvent(conn(), now));
}

TEST_P(AttendanceDb, EventsTypedInTheGridKeepTheRules) {
  const StaffMember p = person("0012345677", "66", kDayShift);
  // The mark may be typed as the word or given as the stored marker. Unlike Clock, the grid
  // accepts 24:00:00, but only for an exit.
  struct Case {
    const char* date;
    const char* time;
    const char* mark;
    const char* stored;  // the marker stored, or nullptr when refused
  } cases[] = {
      {"1403/05/12", "08:00:00", "ورود", "???I"},
      {"۱۴۰۳/۰۵/۱۲", "۱۴:۳۰:۱۵", "خروج", "I???"},
      {"1403/05/12", "24:00:00", "I???", "I???"},  // the end of the day closes it
      {"1403/05/12", "24:00:00", "ورود", nullptr},  // never an entry
      {"1403/05/12", "25:10:00", "خروج", nullptr},
      {"1403/05/12", "08:60:00", "ورود", nullptr},
      {"1403/07/31", "08:00:00", "ورود", nullptr},
      {"1403/05/12", "08:00:00", "", nullptr},
      {"1403/05/12", "08:00:00", "x", nullptr},
  };
  for (const Case& c : cases) {
    // Emptying the table lets the count and the unfiltered query below see this case alone.
    conn().exec("DELETE FROM \"HOZOR\"");
    // Key -1 with no snapshot means a new event, so there is no earlier state to compare.
    const SaveResult r = SaveEvent(conn(), {-1, c.date, c.time, {}, {}, {}, c.mark}, p, nullptr);
    EXPECT_EQ(r.saved(), c.stored != nullptr) << c.date << " " << c.time << " " << c.mark;
    if (!c.stored) {
      EXPECT_FALSE(r.message.isEmpty());
      EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM \"HOZOR\"").toInt(), 0) << c.time;
      continue;
    }
    db::Query q(conn(), "SELECT \"TAREKH\", \"GHRO1\", \"GHRO3\", \"C\" FROM \"HOZOR\"");
    q.exec();
    ASSERT_TRUE(q.next());
    // The accepted cases share one day, so a single Latin date also proves that Persian digits in
    // the date were converted.
    EXPECT_EQ(q.value(0).toString(), "1403/05/12");
    EXPECT_EQ(q.value(1).toString(), common::LatinDigits(QString::fromUtf8(c.time)));
    EXPECT_EQ(q.value(2).toString(), p.nationalCode);
    EXPECT_EQ(q.value(3).toString(), QLatin1String(c.stored));
  }
}

// Runs each TEST_P above once per backend; the two plain TESTs need no database and run once.
INSTANTIATE_TEST_SUITE_P(Backends, AttendanceDb, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
