// The hospital's wards, operating rooms and consumables lists: names are checked, written
// and removed by key, and a renamed entry does not follow into the sheets stored under the
// old name.
#include <gtest/gtest.h>

#include "db/connection.h"
#include "db/dataset.h"
#include "db/tables.h"
#include "goods/core/goods_schema.h"
#include "hospital/lists/core/lists.h"
#include "hospital/sheet/core/schema.h"
#include "tests/hospital/archive/archive_sheets.h"
#include "tests/support/listed_row.h"
#include "tests/support/test_db.h"

namespace {

using hospital::HospitalList;

// Exercises adding, renaming, deleting and reading the hospital's name lists on a database built
// from the core, goods and hospital migrations. Entries are addressed by the rid that AddListEntry
// returns, so each test keeps that key and passes it to the later rename or delete. Results are
// read back through names() or by plain SQL on the table, which shows what was stored and not just
// what a call reported.
class HospitalLists : public testsupport::DatabaseTest {
 protected:
  std::vector<db::Migration> migrations() const override {
    return testsupport::Modules({db::CoreMigrations(), goods::GoodsMigrations(), hospital::HospitalMigrations()});
  }
  // Keeps the order ReadList gives, so comparisons with the result check order and duplicates as
  // well as content.
  QStringList names(HospitalList list) {
    QStringList out;
    for (const hospital::ListEntry& e : hospital::ReadList(conn(), list)) out << e.name;
    return out;
  }
};

TEST_P(HospitalLists, EachListIsAddedRenamedAndDeletedInItsOwnTable) {
  // Table and column are spelled out here so that the SQL below checks independently where each
  // list is stored.
  const struct {
    HospitalList list;
    const char* table;
    const char* column;
  } lists[] = {{HospitalList::kWards, "ABKHSH", "NBKHSH"},
               {HospitalList::kOperatingRooms, "AAMAL", "AMAL"},
               {HospitalList::kConsumables, "AKALAM", "KALAMS"}};
  for (const auto& l : lists) {
    SCOPED_TRACE(l.table);
    // The two blanks on either side must be gone when the name is read back below.
    const hospital::ListSave first = hospital::AddListEntry(conn(), l.list, QStringLiteral("  بخش جراحي  "));
    ASSERT_TRUE(first.ok()) << first.message.toStdString();
    // Names are free text: the same name twice is kept twice.
    const hospital::ListSave second = hospital::AddListEntry(conn(), l.list, QStringLiteral("بخش جراحي"));
    ASSERT_TRUE(second.ok());
    // With equal names only the rid tells the rows apart: the rename goes to the second and the
    // delete to the first, so the one name left at the end shows that each hit its own row.
    EXPECT_NE(first.rid, second.rid);
    EXPECT_EQ(names(l.list), (QStringList{QStringLiteral("بخش جراحي"), QStringLiteral("بخش جراحي")}));

    EXPECT_TRUE(hospital::RenameListEntry(conn(), l.list, second.rid, QStringLiteral("اتاق عمل 2")).ok());
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT \"%1\" FROM \"%2\" WHERE \"RID\" = ?").arg(QLatin1String(l.column), QLatin1String(l.table)),
                            {second.rid}).toString(),
              QStringLiteral("اتاق عمل 2"));

    // Taken while the row still exists, because the delete needs the listed values; repeating it
    // with the same values returns false once the row is gone.
    const db::RowValues listed =
        testsupport::ListedRow(conn(), QLatin1String(l.table), QStringLiteral("RID"), first.rid);
    EXPECT_TRUE(hospital::DeleteListEntry(conn(), l.list, first.rid, listed));
    EXPECT_FALSE(hospital::DeleteListEntry(conn(), l.list, first.rid, listed));
    EXPECT_EQ(names(l.list), QStringList{QStringLiteral("اتاق عمل 2")});
  }
  // Nothing reached another list's table.
  EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM \"ABEMEH\"")).toInt(), 0);
}

TEST_P(HospitalLists, BadNamesAndVanishedEntriesAreRefusedAndNothingIsWritten) {
  // A valid key, so the renames below can only be refused for their names.
  const qint64 ward = hospital::AddListEntry(conn(), HospitalList::kWards, QStringLiteral("بخش داخلي")).rid;
  const struct {
    const char* what;
    QString name;
    // A fragment of the expected message, in UTF-8.
    const char* says;
  } bad[] = {{"empty", QString(), "خالي"}, {"blanks", QStringLiteral("   "), "خالي"},
             {"too long", QString(hospital::kListNameWidth + 1, QChar(0x0628)), "کوتاه"}};
  for (const auto& b : bad) {
    SCOPED_TRACE(b.what);
    const hospital::ListSave added = hospital::AddListEntry(conn(), HospitalList::kWards, b.name);
    EXPECT_FALSE(added.ok());
    EXPECT_TRUE(added.message.contains(QString::fromUtf8(b.says))) << added.message.toStdString();
    const hospital::ListSave renamed = hospital::RenameListEntry(conn(), HospitalList::kWards, ward, b.name);
    EXPECT_FALSE(renamed.ok());
    EXPECT_EQ(renamed.message, added.message);
  }
  // The longest name allowed is kept whole.
  const QString longest(hospital::kListNameWidth, QChar(0x0628));
  EXPECT_TRUE(hospital::AddListEntry(conn(), HospitalList::kConsumables, longest).ok());
  EXPECT_EQ(names(HospitalList::kConsumables), QStringList{longest});

  // A ward removed at another workstation is not brought back by a rename.
  ASSERT_TRUE(hospital::DeleteListEntry(conn(), HospitalList::kWards, ward,
                                        testsupport::ListedRow(conn(), QStringLiteral("ABKHSH"), QStringLiteral("RID"), ward)));
  const hospital::ListSave late = hospital::RenameListEntry(conn(), HospitalList::kWards, ward, QStringLiteral("بخش قلب"));
  EXPECT_EQ(late.message, db::Dataset::kRowChangedElsewhere);
  // Empty also proves that none of the refused adds above left a row, since the only valid ward
  // was deleted.
  EXPECT_TRUE(names(HospitalList::kWards).isEmpty());
}

TEST_P(HospitalLists, ARenamedWardDoesNotFollowIntoStoredSheets) {
  const qint64 ward = hospital::AddListEntry(conn(), HospitalList::kWards, QStringLiteral("بخش اطفال")).rid;
  // The sheet holds the ward's name as text, equal to the list entry before the rename.
  hospitaltest::InsertRegisteredSheet(conn(), {{"NUMFA", 1}, {"SHOMAR", 1}, {"NBKHSH", QStringLiteral("بخش اطفال")}});
  ASSERT_TRUE(hospital::RenameListEntry(conn(), HospitalList::kWards, ward, QStringLiteral("بخش کودکان")).ok());
  EXPECT_EQ(names(HospitalList::kWards), QStringList{QStringLiteral("بخش کودکان")});
  // No WHERE is needed, as the test stores a single sheet.
  EXPECT_EQ(conn().scalar(QStringLiteral("SELECT \"NBKHSH\" FROM \"AA2\"")).toString(), QStringLiteral("بخش اطفال"));
}

// The TEST_P bodies run through this instantiation, once for each backend.
INSTANTIATE_TEST_SUITE_P(Backends, HospitalLists, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
