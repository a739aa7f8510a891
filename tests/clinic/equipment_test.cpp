// The equipment register's rules over both databases: the search narrows only by the
// fields typed, and takes typed text literally; devices and their events need real dates;
// a deleted device takes its events along; the two small lists need a code and a name.
#include <gtest/gtest.h>

#include "clinic/core/equipment.h"
#include "db/connection.h"
#include "db/dataset.h"
#include "db/tables.h"
#include "tests/support/listed_row.h"
#include "tests/support/test_db.h"

namespace {

using clinic::DeviceField;
using clinic::RepairField;
using clinic::SaveStatus;

class Equipment : public testsupport::DatabaseTest {
 protected:
  // The core migrations are listed ahead of the register's own, so keep that order when adding a
  // module.
  std::vector<db::Migration> migrations() const override {
    return testsupport::Modules({db::CoreMigrations(), clinic::EquipmentMigrations()});
  }
  int count(const char* table) { return conn().scalar(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(table)).toInt(); }
  // Table and column names are placed in the SQL text, as identifiers cannot be bound, and only
  // the key is a bound value. NULL and empty both read as an empty string.
  QString column(const char* table, qint64 key, const char* name) {
    return conn()
        .scalar(QStringLiteral("SELECT \"%1\" FROM \"%2\" WHERE \"PRIMAR\" = ?").arg(QLatin1String(name), table), {key})
        .toString();
  }

  // A device of centre "10" as the fields hold it once everything required is filled.
  static clinic::DeviceDraft device(const char* code = "EQ-1", const char* name = "الکتروکارديوگراف") {
    // The warranty dates and the service fields stay unset, and the draft is still accepted, so
    // those are optional. Tests change single fields of this draft, so a default altered here also
    // alters what the searches below find.
    clinic::DeviceDraft d;
    d.code = QString::fromUtf8(code);
    d.name = QString::fromUtf8(name);
    d.model = QStringLiteral("CardioMax 3");
    d.serial = QStringLiteral("SN-77");
    d.installed = QStringLiteral("14020115");
    d.place = QStringLiteral("اتاق معاينه");
    d.placeCode = QStringLiteral("3");
    d.asset = QStringLiteral("A-500");
    d.centre = QStringLiteral("درمانگاه مرکزي");
    d.centreCode = QStringLiteral("10");
    d.state = QStringLiteral("فعال");
    return d;
  }
  // EXPECT is used because a fatal gtest assertion cannot stand in a function that returns a
  // value. After a failed save the test goes on with whatever key the result holds.
  qint64 registered(const clinic::DeviceDraft& d) {
    const clinic::DeviceSave s = clinic::RegisterDevice(conn(), d);
    EXPECT_TRUE(s.ok()) << s.message.toStdString();
    return s.key;
  }
  // The parts cost is typed with thousands separators and the labour cost is left out, so storing
  // this one draft covers both a cleaned and an empty amount.
  static clinic::RepairDraft repair() {
    clinic::RepairDraft r;
    r.failureDate = QStringLiteral("14030210");
    r.failure = QStringLiteral("قطع برق");
    r.serviceDate = QStringLiteral("14030212");
    r.serviceBy = QStringLiteral("واحد مهندسي");
    r.partsCost = QStringLiteral("1,250,000");
    r.nextService = QStringLiteral("14030812");
    return r;
  }
  // Runs a statement as the register builds it, binding its values by name, and returns the PRIMAR
  // keys in the order delivered. Comparisons with this result therefore check the order too. No
  // rows give an empty vector.
  std::vector<qint64> listed(const clinic::EquipmentStatement& s) {
    db::Dataset ds(&conn());
    ds.setSql(s.sql);
    for (const auto& [name, value] : s.values) ds.bind(name, value);
    ds.open();
    std::vector<qint64> keys;
    for (bool ok = ds.first(); ok; ok = ds.next()) keys.push_back(ds.value("PRIMAR").toLongLong());
    return keys;
  }
};

// Every refusal leaves the table as it was; a missing field says nothing and names the
// field to focus, in the register's order.
TEST_P(Equipment, ADeviceNeedsItsRequiredFieldsAndRealDates) {
  // Each case spoils an otherwise complete draft through its change function, so the status and
  // the field reported must come from that one change.
  struct Case {
    const char* what;
    std::function<void(clinic::DeviceDraft&)> change;
    SaveStatus status;
    DeviceField field;
  };
  // Spaces count as an empty field. The date cases follow the Solar Hijri calendar: 1402 is a
  // common year, so its month 12 ends at day 29, and month 7 has 30 days, which makes 14020731
  // unreal. The last case ends the warranty on the 14th when it starts on the 15th.
  const Case cases[] = {
      {"no code", [](auto& d) { d.code = "  "; }, SaveStatus::kMissing, DeviceField::kCode},
      {"no serial, no asset", [](auto& d) { d.serial.clear(); d.asset.clear(); }, SaveStatus::kMissing, DeviceField::kSerial},
      {"date untouched", [](auto& d) { d.installed.clear(); }, SaveStatus::kMissing, DeviceField::kInstalled},
      {"no place", [](auto& d) { d.place.clear(); d.placeCode.clear(); }, SaveStatus::kMissing, DeviceField::kPlace},
      {"no centre", [](auto& d) { d.centre.clear(); }, SaveStatus::kMissing, DeviceField::kCentre},
      {"no state", [](auto& d) { d.state.clear(); }, SaveStatus::kMissing, DeviceField::kState},
      {"no centre code", [](auto& d) { d.centreCode.clear(); }, SaveStatus::kMissing, DeviceField::kCentreCode},
      {"month 13", [](auto& d) { d.installed = "14021345"; }, SaveStatus::kBadValue, DeviceField::kInstalled},
      {"half typed", [](auto& d) { d.installed = "140201"; }, SaveStatus::kBadValue, DeviceField::kInstalled},
      {"Esfand 30 of a common year", [](auto& d) { d.installed = "14021230"; }, SaveStatus::kBadValue, DeviceField::kInstalled},
      {"warranty start unreal", [](auto& d) { d.warrantyFrom = "14020731"; }, SaveStatus::kBadValue, DeviceField::kWarrantyFrom},
      {"warranty end half typed", [](auto& d) { d.warrantyTo = "1403"; }, SaveStatus::kBadValue, DeviceField::kWarrantyTo},
      {"warranty ends before it starts",
       [](auto& d) {
         d.warrantyFrom = "14020115";
         d.warrantyTo = "14020114";
       },
       SaveStatus::kBadValue, DeviceField::kWarrantyTo},
  };
  for (const Case& c : cases) {
    clinic::DeviceDraft d = device();
    c.change(d);
    const clinic::DeviceSave s = clinic::RegisterDevice(conn(), d);
    EXPECT_EQ(s.status, c.status) << c.what;
    EXPECT_EQ(s.field, c.field) << c.what;
    // The message is empty exactly when a field is missing, so a bad value must also explain
    // itself in words.
    EXPECT_EQ(s.message.isEmpty(), c.status == SaveStatus::kMissing) << c.what;
    EXPECT_EQ(count("TJ1"), 0) << c.what;
  }

  // A real leap day, a warranty of one day, Persian digits: stored as eight Latin digits.
  clinic::DeviceDraft d = device();
  // The year 1403 is a leap year, so the day 30 refused for 1402 is accepted here. The warranty
  // that starts and ends on one day shows that only an end before the start is refused.
  d.installed = "14031230";
  d.warrantyFrom = QStringLiteral("۱۴۰۴/۰۱/۰۱");
  d.warrantyTo = "1404/01/01";
  const qint64 key = registered(d);
  EXPECT_EQ(column("TJ1", key, "SALRAHANDAZI"), "14031230");
  EXPECT_EQ(column("TJ1", key, "GARANTI_AS"), "14040101");
  EXPECT_EQ(column("TJ1", key, "GARANTI_TA"), "14040101");
}

TEST_P(Equipment, TheServicePeriodAndFlagsAreStoredAndReadBack) {
  clinic::DeviceDraft d = device();
  d.servicePeriod = QStringLiteral("هر 6 ماه");
  // The array counts from 0 and the columns from 1, so accessories[0] is stored in TAJHEZATJANBI1.
  d.accessories[0] = QStringLiteral("کابل");
  d.regularService = true;
  d.doktor = true;
  d.servicedBy = QStringLiteral("واحدمهندسي");
  const qint64 key = registered(d);
  EXPECT_EQ(column("TJ1", key, "DORHSERVISDEHI"), "هر 6 ماه");
  EXPECT_EQ(column("TJ1", key, "TAJHEZATJANBI1"), "کابل");
  EXPECT_EQ(column("TJ1", key, "SERVISDEHIMONAZAM"), "TRUE");
  // A flag that was never ticked must be stored as the word FALSE. Left empty, it would read back
  // as ticked, as the FlagTicked checks below show.
  EXPECT_EQ(column("TJ1", key, "PARASTAR"), "FALSE");

  db::Dataset ds(&conn());
  ds.setSql("SELECT * FROM \"TJ1\"");
  ds.open();
  // The reader function takes a column name and returns its text, so DeviceFromRow needs no
  // knowledge of the dataset behind it. The query has no WHERE because only one device exists
  // here.
  const clinic::DeviceDraft back = clinic::DeviceFromRow([&ds](const QString& c) { return ds.text(c); });
  EXPECT_EQ(back.servicePeriod, "هر 6 ماه");
  EXPECT_EQ(back.accessories[0], "کابل");
  // The date is stored as 14020115 but comes back with slashes, in the form shown to the user.
  EXPECT_EQ(back.installed, "1402/01/15");
  EXPECT_TRUE(back.regularService);
  EXPECT_TRUE(back.doktor);
  EXPECT_FALSE(back.parastar);
  // A flag stored empty or in another spelling reads as ticked; only "FALSE" is unticked.
  EXPECT_TRUE(clinic::FlagTicked(""));
  EXPECT_TRUE(clinic::FlagTicked("false"));
  EXPECT_FALSE(clinic::FlagTicked("FALSE"));

  // Changed in place: every column rewritten, a bad date refused with nothing changed.
  d.servicePeriod = QStringLiteral("سالانه");
  // An emptied field has to overwrite the stored CardioMax 3. An update that skipped empty fields
  // would leave the old model in place.
  d.model.clear();
  EXPECT_TRUE(clinic::UpdateDevice(conn(), key, d).ok());
  EXPECT_EQ(column("TJ1", key, "DORHSERVISDEHI"), "سالانه");
  EXPECT_EQ(column("TJ1", key, "MODELDASTGAH"), "");
  d.installed = "14021345";
  EXPECT_EQ(clinic::UpdateDevice(conn(), key, d).status, SaveStatus::kBadValue);
  EXPECT_EQ(column("TJ1", key, "SALRAHANDAZI"), "14020115");
  // The date is made valid again so that the key is the only thing wrong. The table holds a single
  // row, so key + 100 matches none, and the count afterwards shows that the update did not insert
  // one instead.
  d.installed = "14020116";
  EXPECT_EQ(clinic::UpdateDevice(conn(), key + 100, d).status, SaveStatus::kGone);
  EXPECT_EQ(count("TJ1"), 1);
}

TEST_P(Equipment, TheSearchNarrowsOnlyByTheFieldsTypedAndTakesThemLiterally) {
  clinic::DeviceDraft noModel = device("EQ-1", "ساکشن");
  noModel.model.clear();
  const qint64 a = registered(noModel);
  // These names and codes are chosen for the wildcard cases: with % as a wildcard, a typed 50%
  // would also match the device named with 500, and with _ as a wildcard, EQ_ would match every
  // code here and not just EQ_3.
  const qint64 b = registered(device("EQ-2", "50% اکسيژن"));
  const qint64 c = registered(device("EQ_3", "500 اکسيژن"));
  clinic::DeviceDraft other = device("EQ-4", "ساکشن");
  other.centreCode = "100";
  const qint64 d = registered(other);
  clinic::DeviceDraft halfActive = device("EQ-5", "ترازو");
  // This state ends with the word that the other devices have as their whole state, so a search
  // that matched anywhere in the text would wrongly include this device.
  halfActive.state = QStringLiteral("نيمه فعال");
  halfActive.installed = "14030301";
  const qint64 e = registered(halfActive);
  // A row written by another reader, its searched columns left NULL.
  const qint64 bare = db::InsertRow(conn(), "TJ1",
                                    {{"CODSHENASAE", "EQ-6"}, {"NAMDASTGAH", QStringLiteral("فشارسنج")}, {"CODMARKAZ", "10"}},
                                    "PRIMAR")
                          .toLongLong();
  using Keys = std::vector<qint64>;
  struct Case {
    const char* what;
    clinic::DeviceSearch search;
    Keys found;
  };
  // Confines a search to centre 10. That is why the name prefix finds only the first device,
  // though the one in centre 100 has the same name.
  auto in10 = [](clinic::DeviceSearch s) {
    s.centreCode = "10";
    return s;
  };
  // Codes picked from a list are compared whole, so centre 1 finds nothing although 10 and 100
  // begin with it, while typed text is matched as a prefix. The date mask 1403/  /  is reduced to
  // its digits and matches 14030301. A device with a NULL column is left out only when that column
  // is searched.
  const Case cases[] = {
      {"only the centre: its devices, one without a model or a state too", in10({}), Keys{a, b, c, e, bare}},
      {"the picked centre's code whole", clinic::DeviceSearch{.centreCode = "1"}, Keys{}},
      {"another centre", clinic::DeviceSearch{.centreCode = "100"}, Keys{d}},
      {"the picked place's code whole", in10({.placeCode = "3"}), Keys{a, b, c, e}},
      {"name prefix", in10({.name = QStringLiteral("ساک")}), Keys{a}},
      {"percent typed is a percent", in10({.name = QStringLiteral("50%")}), Keys{b}},
      {"underscore typed is an underscore", in10({.code = "EQ_"}), Keys{c}},
      {"installed year from the mask's digits", in10({.installed = "1403/  /  "}), Keys{e}},
      {"state prefix", in10({.state = QStringLiteral("فعال")}), Keys{a, b, c}},
      {"model given: a device without one drops out", in10({.model = "Cardio"}), Keys{b, c, e}},
      {"a quote typed", in10({.name = "' OR '1'='1"}), Keys{}},
      {"a statement typed", in10({.code = "x'; DELETE FROM \"TJ1\"; --"}), Keys{}},
  };
  // The count on the next line is part of the check: with all six devices still there, the typed
  // DELETE was handled as plain text.
  for (const Case& k : cases) EXPECT_EQ(listed(clinic::SearchDevices(k.search)), k.found) << k.what;
  EXPECT_EQ(count("TJ1"), 6);
  EXPECT_EQ(listed(clinic::DevicesOfCentre("10")), (Keys{a, b, c, e, bare}));
}

TEST_P(Equipment, ADeletedDeviceTakesItsRepairsAlong) {
  const qint64 a = registered(device("EQ-1"));
  const qint64 b = registered(device("EQ-2"));
  // Two events go to the first device and one to the second, so that the deletion can be seen to
  // remove both of the first and leave the other alone.
  for (qint64 key : {a, a, b}) EXPECT_TRUE(clinic::RegisterRepair(conn(), key, repair()).ok());
  ASSERT_EQ(listed(clinic::RepairsOfDevice(a)).size(), 2u);

  // The row's values are read while it still exists, since both delete calls need them and the
  // second is made when there is no row left to read.
  const db::RowValues shownA = testsupport::ListedRow(conn(), "TJ1", "PRIMAR", a);
  EXPECT_TRUE(clinic::DeleteDevice(conn(), a, shownA));
  EXPECT_EQ(count("TJ1"), 1);
  EXPECT_TRUE(listed(clinic::RepairsOfDevice(a)).empty());
  EXPECT_EQ(listed(clinic::RepairsOfDevice(b)).size(), 1u);
  EXPECT_FALSE(clinic::DeleteDevice(conn(), a, shownA));

  // An event for the deleted device is refused, not left where nothing shows it.
  const clinic::RepairSave late = clinic::RegisterRepair(conn(), a, repair());
  EXPECT_EQ(late.status, SaveStatus::kGone);
  EXPECT_FALSE(late.message.isEmpty());
  EXPECT_EQ(count("TJ2"), 1);
}

TEST_P(Equipment, AnEventNeedsADeviceAndRealDates) {
  const qint64 a = registered(device("EQ-1"));
  struct Case {
    const char* what;
    qint64 device;
    std::function<void(clinic::RepairDraft&)> change;
    SaveStatus status;
    RepairField field;
  };
  // A device key of -1 stands for no selection and is reported as a missing device although the
  // event itself is complete. A date of spaces is missing, not bad, while a cost must be a number
  // and not negative.
  const Case cases[] = {
      {"no current device", -1, [](auto&) {}, SaveStatus::kMissing, RepairField::kDevice},
      {"no failure date", a, [](auto& r) { r.failureDate = "    "; }, SaveStatus::kMissing, RepairField::kFailureDate},
      {"no next service", a, [](auto& r) { r.nextService.clear(); }, SaveStatus::kMissing, RepairField::kNextService},
      {"service in month 13", a, [](auto& r) { r.serviceDate = "14021345"; }, SaveStatus::kBadValue,
       RepairField::kServiceDate},
      {"cost in words", a, [](auto& r) { r.labourCost = QStringLiteral("صد هزار"); }, SaveStatus::kBadValue,
       RepairField::kLabourCost},
      {"negative cost", a, [](auto& r) { r.partsCost = "-5"; }, SaveStatus::kBadValue, RepairField::kPartsCost},
  };
  for (const Case& c : cases) {
    clinic::RepairDraft r = repair();
    c.change(r);
    const clinic::RepairSave s = clinic::RegisterRepair(conn(), c.device, r);
    EXPECT_EQ(s.status, c.status) << c.what;
    EXPECT_EQ(s.field, c.field) << c.what;
    EXPECT_EQ(count("TJ2"), 0) << c.what;
  }
  const clinic::RepairSave s = clinic::RegisterRepair(conn(), a, repair());
  ASSERT_TRUE(s.ok());
  // The draft carries no device code, so this value has to come from the device that the key
  // names.
  EXPECT_EQ(column("TJ2", s.key, "CODSHENASAE"), "EQ-1");
  // The separators typed in 1,250,000 are removed before storing. The amount left out, on the next
  // line, stays empty and does not become 0.
  EXPECT_EQ(column("TJ2", s.key, "GHATAAT"), "1250000");
  EXPECT_EQ(column("TJ2", s.key, "DASTMOZD"), "");
  EXPECT_EQ(column("TJ2", s.key, "TAREKHMABADSERVIS"), "14030812");

  clinic::RepairDraft r = repair();
  r.service = QStringLiteral("تعويض فيوز");
  EXPECT_TRUE(clinic::UpdateRepair(conn(), s.key, r).ok());
  EXPECT_EQ(column("TJ2", s.key, "SHARHSERVIS"), "تعويض فيوز");
  // Read after the update, so the values handed to the deletion are those of the row as it now
  // stands.
  const db::RowValues shown = testsupport::ListedRow(conn(), "TJ2", "PRIMAR", s.key);
  EXPECT_TRUE(clinic::DeleteRepair(conn(), s.key, shown));
  EXPECT_FALSE(clinic::DeleteRepair(conn(), s.key, shown));
  EXPECT_EQ(clinic::UpdateRepair(conn(), s.key, r).status, SaveStatus::kGone);
}

TEST_P(Equipment, ThePlacesAndCentresNeedACodeAndAName) {
  using clinic::EquipmentList;
  // Both lists go through the same functions, and the list value selects the table and its name
  // column, so one set of checks covers them.
  for (EquipmentList list : {EquipmentList::kPlaces, EquipmentList::kCentres}) {
    const QString table = clinic::ListTable(list);
    EXPECT_FALSE(clinic::SaveListRow(conn(), list, -1, "", QStringLiteral("اتاق")).ok());
    EXPECT_FALSE(clinic::SaveListRow(conn(), list, -1, "3", "  ").ok());
    // The key -1 asks for a new row, and the key returned is what later calls use to change or
    // delete it. Spaces around the code do not make it invalid, unlike a name made only of spaces.
    const clinic::ListSave s = clinic::SaveListRow(conn(), list, -1, " 3 ", QStringLiteral("اتاق"));
    ASSERT_TRUE(s.ok());
    EXPECT_TRUE(clinic::SaveListRow(conn(), list, s.key, "4", QStringLiteral("اتاق عمل")).ok());
    // No WHERE is needed, since the row just saved and then changed is the only one in the table.
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT \"COD\" FROM \"%1\"").arg(table)).toString(), "4");
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT \"%1\" FROM \"%2\"").arg(clinic::ListNameColumn(list), table)).toString(),
              "اتاق عمل");
    const db::RowValues shown = testsupport::ListedRow(conn(), clinic::ListTable(list), "PRIMAR", s.key);
    EXPECT_TRUE(clinic::DeleteListRow(conn(), list, s.key, shown));
    // Saving under the key of a deleted row must be refused, not turned into a new row.
    EXPECT_FALSE(clinic::SaveListRow(conn(), list, s.key, "4", QStringLiteral("اتاق")).ok());
    EXPECT_FALSE(clinic::DeleteListRow(conn(), list, s.key, shown));
  }
}

// Runs each test above once per backend, so a rule that holds in only one database fails under the
// other's name.
INSTANTIATE_TEST_SUITE_P(Backends, Equipment, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
