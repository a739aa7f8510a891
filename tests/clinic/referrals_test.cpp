// Referral letters: what a registration writes, the range and booklet of the search, the
// correction of one letter, and the look-up lists' upkeep.
#include <gtest/gtest.h>

#include "clinic/core/referrals.h"
#include "db/connection.h"
#include "db/dataset.h"
#include "db/schema.h"
#include "db/tables.h"
#include "tests/support/listed_row.h"
#include "tests/support/test_db.h"

namespace {

using clinic::ReferralDraft;

// Runs the referral-letter functions against a migrated test database, on the backends the suite
// is instantiated with, and reads the stored columns back with plain SQL. Letter builds a draft
// with names, kind, date and time filled in; a test alters single fields before add registers it
// and hands back the PRIMAR key. Searches return a statement with named values, which listed binds
// and runs, so that range, booklet and order are checked by comparing vectors of keys. The check
// of a date range touches no database and is therefore tested without the fixture.
ReferralDraft Letter(const QString& booklet, const QString& date, const QString& kind = QStringLiteral("ارجاع")) {
  ReferralDraft d;
  d.booklet = booklet;
  d.firstName = QStringLiteral("سارا");
  d.lastName = QStringLiteral("کريمي");
  d.kind = kind;
  d.date = date;
  d.time = QStringLiteral("09:15:00");
  return d;
}

class Referrals : public testsupport::DatabaseTest {
 protected:
  std::vector<db::Migration> migrations() const override {
    return testsupport::Modules({db::CoreMigrations(), clinic::ReferralMigrations()});
  }
  // The checks do not stop the caller: after a refused registration the key is still returned, and
  // the test goes on with whatever it holds.
  qint64 add(const ReferralDraft& d) {
    const clinic::ReferralResult r = clinic::RegisterReferral(conn(), d);
    EXPECT_TRUE(r.ok()) << r.message.toStdString();
    return r.key;
  }
  int letters() { return conn().scalar("SELECT COUNT(*) FROM \"PZ4\"").toInt(); }
  // The keys a statement lists, in its order.
  std::vector<qint64> listed(const clinic::LetterStatement& s) {
    // The values are bound by name before the open. A statement that finds nothing leaves first()
    // false, and the result is an empty vector.
    db::Dataset ds(&conn());
    ds.setSql(s.sql);
    for (const auto& [name, value] : s.values) ds.bind(name, value);
    ds.open();
    std::vector<qint64> keys;
    for (bool ok = ds.first(); ok; ok = ds.next()) keys.push_back(ds.value("PRIMAR").toLongLong());
    return keys;
  }
  QVariant column(qint64 key, const char* name) {
    // A column name cannot be a bound parameter, so it is spliced into the text and must be a
    // literal of the test; the key is bound.
    return conn().scalar(QStringLiteral("SELECT \"%1\" FROM \"PZ4\" WHERE \"PRIMAR\" = ?").arg(QLatin1String(name)), {key});
  }
};

TEST_P(Referrals, EmptyFieldsLeaveTheirColumnsUnsetAndLongTextsAreCutToTheirColumns) {
  ReferralDraft d = Letter("1001", "1405/09/22");
  d.nationalCode = "";
  d.age = "";
  // The Persian digit must arrive in the numeric column as 7, so the digits are converted before
  // the number is read.
  d.queueNumber = "۷";  // typed on a Persian keyboard
  // The three texts run past their columns: 120 characters are cut to 100, 60 to 50 and 600 to
  // 500, and the registration still succeeds.
  d.centre = QString(120, QChar(0x0645));
  d.kind = QString(60, QChar(0x0646));
  d.remarks = QString(600, QChar(0x062A));
  const qint64 key = add(d);
  EXPECT_TRUE(column(key, "CODMLI").isNull());
  EXPECT_TRUE(column(key, "CN").isNull());
  EXPECT_TRUE(column(key, "PZMOAREF").isNull());
  EXPECT_EQ(column(key, "NUMBERPZ").toLongLong(), 7);
  EXPECT_EQ(column(key, "MARAKZTARAF").toString().size(), 100);
  EXPECT_EQ(column(key, "MOAREFE").toString().size(), 50);
  EXPECT_EQ(column(key, "TOZIHAT").toString().size(), 500);
  EXPECT_EQ(column(key, "TRIKHA").toString(), "1405/09/22");
  EXPECT_EQ(column(key, "SAATA").toString(), "09:15:00");

  // The code is kept as text, so its two leading zeros must survive, while the age becomes a
  // number.
  d.nationalCode = "0012345680";
  d.age = "19";
  const qint64 second = add(d);
  EXPECT_EQ(column(second, "CODMLI").toString(), "0012345680");
  EXPECT_EQ(column(second, "CN").toInt(), 19);
}

// One thing is wrong in each row: the kind missing, an age that is no number, above 150 or
// negative, a fractional queue number, or a 31st day in the seventh month, which has 30.
TEST_P(Referrals, AnUnpickedKindOrABadNumberWritesNothing) {
  struct Case {
    const char* kind;
    const char* age;
    const char* queue;
    const char* date;
    clinic::ReferralStatus status;
    // Names the input at fault, Edit16 for the age and Edit6 for the queue number. It stays empty
    // when the kind or the date is refused.
    const char* field;
  } cases[] = {
      {"", "20", "3", "1405/09/22", clinic::ReferralStatus::kNoKind, ""},
      {"ارجاع", "2a", "3", "1405/09/22", clinic::ReferralStatus::kBadValue, "Edit16"},
      {"ارجاع", "151", "3", "1405/09/22", clinic::ReferralStatus::kBadValue, "Edit16"},
      {"ارجاع", "-1", "3", "1405/09/22", clinic::ReferralStatus::kBadValue, "Edit16"},
      {"ارجاع", "20", "3.5", "1405/09/22", clinic::ReferralStatus::kBadValue, "Edit6"},
      {"ارجاع", "20", "3", "1405/07/31", clinic::ReferralStatus::kBadValue, ""},
  };
  for (const Case& c : cases) {
    ReferralDraft d = Letter("1001", c.date, QString::fromUtf8(c.kind));
    d.age = c.age;
    d.queueNumber = c.queue;
    const clinic::ReferralResult r = clinic::RegisterReferral(conn(), d);
    EXPECT_EQ(r.status, c.status) << c.age << " " << c.queue;
    EXPECT_EQ(r.field, QLatin1String(c.field)) << c.age << " " << c.queue;
    // Only the missing kind comes back without a message; a caller has to recognise that refusal
    // by its status.
    EXPECT_EQ(r.message.isEmpty(), c.status == clinic::ReferralStatus::kNoKind);
  }
  // Counted once after the loop, since a row written by any of the cases would still be there.
  EXPECT_EQ(letters(), 0);
}

TEST_P(Referrals, TheSearchTakesTheRangeAndTheBookletExactly) {
  const qint64 a = add(Letter("1001", "1405/09/01"));
  // Booklet 10011 begins with 1001, and 100 is the beginning of 1001, so a prefix comparison in
  // either direction would change the lists expected below.
  const qint64 b = add(Letter("10011", "1405/09/02"));
  add(Letter("100", "1405/09/03"));
  const qint64 d = add(Letter("1001", "1405/09/04"));
  add(Letter("1001", "1405/10/01"));  // after the range
  const qint64 f = add(Letter("", "1405/09/05"));
  const clinic::LetterRange range = clinic::CheckLetterRange("1405/09/01", "1405/09/30");
  ASSERT_TRUE(range.ok()) << range.message.toStdString();
  EXPECT_EQ(listed(clinic::LettersInRange(range, "1001")), (std::vector<qint64>{a, d}));
  EXPECT_EQ(listed(clinic::LettersInRange(range, "۱۰۰۱۱")), (std::vector<qint64>{b}));
  // Six letters are stored and the one of 1405/10/01 is outside the range, which leaves five. An
  // empty booklet means no booklet filter, so the letter without one is listed too.
  EXPECT_EQ(listed(clinic::LettersInRange(range, "")).size(), 5u);
  EXPECT_EQ(listed(clinic::LettersInRange(range, "")).back(), f);
  // A quote or a pattern is a booklet number like any other: it finds nobody.
  for (const char* typed : {"1001' OR '1'='1", "100%", "1_01"})
    EXPECT_TRUE(listed(clinic::LettersInRange(range, typed)).empty()) << typed;
  // The odd search texts have changed nothing in the table either.
  EXPECT_EQ(letters(), 6);
  // A day's list: that date's letters in the order they were registered.
  EXPECT_EQ(listed(clinic::LettersOfDay("1405/09/01")), (std::vector<qint64>{a}));
}

TEST(ReferralRange, BlankHalfTypedUnrealOrReversedDatesAreRefusedNamingTheDate) {
  struct Case {
    const char* from;
    const char* to;
    // The index of the date at fault: 0 for the start, 1 for the end. A reversed range is reported
    // on the start.
    int field;
    const char* named;
  } cases[] = {
      {"    /  /  ", "1405/09/30", 0, "«از»"},
      {"1405/09/01", "    /  /  ", 1, "«تا»"},
      {"", "1405/09/30", 0, "«از»"},
      {"1405/09/0 ", "1405/09/30", 0, "«از»"},
      {"1405/09/01", "1405/07/31", 1, "«تا»"},
      {"1405/13/01", "1405/09/30", 0, "«از»"},
      {"1405/09/30", "1405/09/01", 0, "«از»"},
  };
  for (const Case& c : cases) {
    const clinic::LetterRange r = clinic::CheckLetterRange(c.from, c.to);
    EXPECT_FALSE(r.ok()) << c.from << " " << c.to;
    EXPECT_EQ(r.field, c.field) << c.from << " " << c.to;
    EXPECT_TRUE(r.message.contains(QString::fromUtf8(c.named))) << r.message.toStdString();
  }
  // Persian digits are accepted and come back as Latin ones, and a range that starts and ends on
  // the same day is valid.
  const clinic::LetterRange one = clinic::CheckLetterRange("۱۴۰۵/۰۹/۲۲", "1405/09/22");
  EXPECT_TRUE(one.ok());
  EXPECT_EQ(one.from, "1405/09/22");
}

TEST_P(Referrals, TheCorrectionWritesOnlyItsLetterAndOnlyARealDate) {
  const qint64 a = add(Letter("1001", "1405/09/01"));
  const qint64 b = add(Letter("1002", "1405/09/01"));
  // The day is half typed, so the whole correction is refused: the remarks, though valid, must not
  // be stored without the date.
  const clinic::LetterCorrection half = clinic::CorrectLetter(conn(), a, "ديگر", "1405/09/1 ");
  EXPECT_FALSE(half.ok);
  EXPECT_TRUE(half.dateRefused);
  EXPECT_TRUE(column(a, "TOZIHAT").isNull());
  EXPECT_EQ(column(a, "TRIKHA").toString(), "1405/09/01");

  EXPECT_TRUE(clinic::CorrectLetter(conn(), a, "پيگيري شود", "1405/09/03").ok);
  EXPECT_EQ(column(a, "TOZIHAT").toString(), "پيگيري شود");
  EXPECT_EQ(column(a, "TRIKHA").toString(), "1405/09/03");
  EXPECT_TRUE(column(b, "TOZIHAT").isNull());
  EXPECT_EQ(column(b, "TRIKHA").toString(), "1405/09/01");

  // One deleted meanwhile at another workstation.
  const db::RowValues shownB = testsupport::ListedRow(conn(), "PZ4", "PRIMAR", b);
  // The listed values were read while the row existed, because the deletion takes them as well as
  // the key. The second attempt below reuses them and must report failure.
  EXPECT_TRUE(clinic::DeleteLetter(conn(), b, shownB));
  const clinic::LetterCorrection gone = clinic::CorrectLetter(conn(), b, "x", "1405/09/03");
  EXPECT_FALSE(gone.ok);
  // Tells a vanished letter from a refused date, as ok is false in both cases.
  EXPECT_FALSE(gone.dateRefused);
  EXPECT_FALSE(clinic::DeleteLetter(conn(), b, shownB));
  EXPECT_EQ(letters(), 1);
}

TEST_P(Referrals, TheLookUpListsTakeNoEmptyValueAndCutLongOnes) {
  using clinic::ReferralList;
  // Key -1 adds a new entry; an existing key changes that entry in place.
  const clinic::LookupSave added = clinic::SaveLookup(conn(), ReferralList::kCentres, -1, QString(230, QChar(0x0645)));
  ASSERT_TRUE(added.ok());
  EXPECT_EQ(conn().scalar("SELECT \"MARAKZ\" FROM \"PZ2\" WHERE \"PRIMAR\" = ?", {added.key}).toString().size(), 200);
  // Blanks alone count as empty.
  EXPECT_FALSE(clinic::SaveLookup(conn(), ReferralList::kCentres, added.key, "  ").ok());
  EXPECT_TRUE(clinic::SaveLookup(conn(), ReferralList::kCentres, added.key, "بيمارستان مرکزي").ok());
  // Read without a key, because the change must have left the one row and not added another.
  EXPECT_EQ(conn().scalar("SELECT \"MARAKZ\" FROM \"PZ2\"").toString(), "بيمارستان مرکزي");
  EXPECT_TRUE(clinic::DeleteLookup(conn(), ReferralList::kCentres, added.key,
                                   testsupport::ListedRow(conn(), "PZ2", "PRIMAR", added.key)));
  // Saving under a deleted key must fail and not insert the entry again, which the closing count
  // of zero confirms.
  EXPECT_FALSE(clinic::SaveLookup(conn(), ReferralList::kCentres, added.key, "x").ok());
  EXPECT_FALSE(clinic::SaveLookup(conn(), ReferralList::kKinds, -1, "").ok());
  EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM \"PZ1\"").toInt() + conn().scalar("SELECT COUNT(*) FROM \"PZ2\"").toInt(), 0);
}

INSTANTIATE_TEST_SUITE_P(Backends, Referrals, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
