// The clinic's services catalogue: the search as the panel's boxes set it, new services,
// the list's edits by job code, and the recomputation of a group's insured tariffs.
#include <gtest/gtest.h>

#include "clinic/core/schema.h"
#include "clinic/core/services.h"
#include "clinic/core/services_schema.h"
#include "db/connection.h"
#include "db/tables.h"
#include "dispensing/core/dispensing_schema.h"
#include "tests/support/listed_row.h"
#include "tests/support/test_db.h"

namespace {

using clinic::CatalogueSearch;
using clinic::ServiceUpkeepStatus;

// Most rows of these tests are stored under this group. The value comes from the clinic's own
// header, so the tests and the code compare the same text.
const QString kDentist = clinic::kDentistGroup;
// The second group: its rows must stay out of a dentist search and keep their tariffs when the
// dentist group is recomputed.
const QString kLab = QStringLiteral("آزمايشگاه");

// The helpers are public because SeedCatalogue is a free function and reaches service() through a
// pointer. They work on PPSAYRKALA by direct SQL, so a test can check the stored row without
// relying on the catalogue functions it is testing.
class ServicesCatalogueTest : public testsupport::DatabaseTest {
 protected:
  std::vector<db::Migration> migrations() const override {
    return testsupport::Modules({db::CoreMigrations(), dispensing::DispensingMigrations(), clinic::ClinicMigrations(),
                                 clinic::ServicesMigrations()});
  }

 public:
  // Writes exactly the columns given, past the checks of RegisterService, so a test can also set
  // columns which NewService is not given here, such as b1 or b2. The returned primar is the key
  // that column() and the catalogue functions take.
  qint64 service(const QVariantMap& values) {
    return db::InsertRow(conn(), QStringLiteral("PPSAYRKALA"), values, QStringLiteral("primar")).toLongLong();
  }
  // Hands back the raw value, so a test can tell null from 0 with isNull(); toLongLong() alone
  // gives 0 for both. The column name is spliced into the SQL because an identifier cannot be
  // bound, so pass literals only. The key is bound.
  QVariant column(qint64 key, const char* name) {
    return conn().scalar(QStringLiteral("SELECT \"%1\" FROM \"PPSAYRKALA\" WHERE \"primar\" = ?").arg(name), {key});
  }
  // Keeps the order of the rows, so comparing the result with a list also checks the order the
  // search returns.
  QStringList names(const std::vector<clinic::Service>& rows) {
    QStringList n;
    for (const clinic::Service& s : rows) n << s.name;
    return n;
  }
  // Counts rows of every group, so a refused service stored under the wrong group would show up as
  // well.
  int rows() { return conn().scalar(QStringLiteral("SELECT COUNT(*) FROM \"PPSAYRKALA\"")).toInt(); }
};

// A small catalogue: a fully filled row, rows with empty columns, names with the LIKE
// wildcards, and a row of another group.
void SeedCatalogue(ServicesCatalogueTest* t, QMap<QString, qint64>* keys) {
  // Each box of the search has its column here: a1 the tooth, a2 the jaw, a3 the side, a4 the
  // first letters, COD2 the quick code, b1 the free tariff. The values differ enough for one box
  // to single out a row; changing one can change the expected lists below.
  const auto full = [&](const char* name, qint64 insured, qint64 free, const char* tooth, const char* jaw, const char* side,
                        const char* letters, const char* quick) {
    return QVariantMap{{"NAME", QString::fromUtf8(name)}, {"BAHAUONIT", insured}, {"b1", free},
                       {"a1", QString::fromUtf8(tooth)},  {"a2", QString::fromUtf8(jaw)}, {"a3", QString::fromUtf8(side)},
                       {"a4", QString::fromUtf8(letters)}, {"COD2", QString::fromUtf8(quick)}, {"GROHKAREI", kDentist}};
  };
  (*keys)["ترميم"] = t->service(full("ترميم آمالگام", 600000, 900000, "6", "بالا", "چپ", "ترم", "3"));
  (*keys)["کشيدن"] = t->service(full("کشيدن دندان", 400000, 650000, "8", "پايين", "راست", "کشي", "21"));
  (*keys)["percent"] = t->service(full("تخفيف 50% ويژه", 150000, 250000, "1", "بالا", "راست", "تخف", "4"));
  (*keys)["under"] = t->service(full("کد_ويژه ترميم", 160000, 260000, "2", "بالا", "راست", "کدو", "5"));
  // Only a name and a group: every other searched column is empty.
  (*keys)["bare"] = t->service({{"NAME", QStringLiteral("مشاوره ترميم")}, {"GROHKAREI", kDentist}});
  (*keys)["lab"] = t->service({{"NAME", QStringLiteral("ترميم آزمايشي")}, {"BAHAUONIT", 600000}, {"GROHKAREI", kLab}});
}

// Runs the same six rows through one search per case. The lab row shares the word ترميم and the
// tariff 600000 with a dentist row, so a search that lost its group condition would return it.
TEST_P(ServicesCatalogueTest, EachFilledBoxNarrowsTheGroupAndEmptyBoxesSetNoCondition) {
  QMap<QString, qint64> k;
  SeedCatalogue(this, &k);
  // Starts from a default search and sets only the boxes the case names, so the others stay empty
  // and must not narrow the result.
  const auto s = [](std::function<void(CatalogueSearch&)> set) {
    CatalogueSearch c;
    set(c);
    return c;
  };
  // Tariffs match from their first digit: "60" finds 600000 but not 160000, which merely contains
  // it. The kaf case types another letter form than the stored name has, so it matches only if the
  // forms are folded together. An unescaped "%" or "_" would match all five dentist names instead
  // of the one holding that character.
  const struct {
    const char* what;
    CatalogueSearch search;
    QStringList expected;
  } cases[] = {
      {"every box empty: the whole group, rows with empty columns too", {},
       {"ترميم آمالگام", "کشيدن دندان", "تخفيف 50% ويژه", "کد_ويژه ترميم", "مشاوره ترميم"}},
      {"name contains", s([](auto& c) { c.name = "ترميم"; }), {"ترميم آمالگام", "کد_ويژه ترميم", "مشاوره ترميم"}},
      {"name begins after the tariff box", s([](auto& c) { c.name = "ترميم"; c.nameBegins = true; }), {"ترميم آمالگام"}},
      {"name begins, yeh and kaf typed in the Arabic forms",
       s([](auto& c) { c.name = QStringLiteral("كشيدن"); c.nameBegins = true; }), {"کشيدن دندان"}},
      {"insured tariff as its decimal text", s([](auto& c) { c.insured = "15"; }), {"تخفيف 50% ويژه"}},
      {"insured tariff in Persian digits", s([](auto& c) { c.insured = "۶۰"; }), {"ترميم آمالگام"}},
      {"free tariff", s([](auto& c) { c.free = "65"; }), {"کشيدن دندان"}},
      {"tooth", s([](auto& c) { c.tooth = "8"; }), {"کشيدن دندان"}},
      {"jaw", s([](auto& c) { c.jaw = "بالا"; }), {"ترميم آمالگام", "تخفيف 50% ويژه", "کد_ويژه ترميم"}},
      {"side", s([](auto& c) { c.side = "چپ"; }), {"ترميم آمالگام"}},
      {"first letters", s([](auto& c) { c.letters = "کش"; }), {"کشيدن دندان"}},
      {"quick code begins", s([](auto& c) { c.quickCode = "2"; }), {"کشيدن دندان"}},
      {"two boxes together", s([](auto& c) { c.jaw = "بالا"; c.side = "راست"; }), {"تخفيف 50% ويژه", "کد_ويژه ترميم"}},
      {"a typed % is a percent sign", s([](auto& c) { c.name = "50%"; }), {"تخفيف 50% ويژه"}},
      {"a typed % alone matches no other name", s([](auto& c) { c.name = "%"; }), {"تخفيف 50% ويژه"}},
      {"a typed _ is an underscore", s([](auto& c) { c.name = "_"; }), {"کد_ويژه ترميم"}},
      {"a quote is plain text", s([](auto& c) { c.name = "' OR '1'='1"; }), {}},
  };
  for (const auto& c : cases) {
    QStringList expected;
    for (const QString& e : c.expected) expected << e;
    // The comparison is ordered, so the expected lists follow the order in which SeedCatalogue
    // inserts the rows.
    EXPECT_EQ(names(clinic::SearchServices(conn(), kDentist, c.search)), expected) << c.what;
  }
  // Another group's row never shows, and an operator without a group sees nothing.
  EXPECT_TRUE(clinic::SearchServices(conn(), QString(), {}).empty());
  EXPECT_TRUE(clinic::ServicesOfGroup(conn(), QString()).empty());
  // Shows that the lab row does exist, so its absence from the results above comes from the group
  // condition.
  EXPECT_EQ(clinic::ServicesOfGroup(conn(), kLab).size(), 1u);
}

// An empty column must reach the caller as an empty optional, not as a tariff of 0, which would
// read as a free service.
TEST_P(ServicesCatalogueTest, AServiceIsReadWithItsEmptyColumnsEmpty) {
  QMap<QString, qint64> k;
  SeedCatalogue(this, &k);
  const auto bare = clinic::ServiceByKey(conn(), k["bare"]);
  ASSERT_TRUE(bare.has_value());
  EXPECT_FALSE(bare->insured.has_value());
  EXPECT_FALSE(bare->free.has_value());
  EXPECT_TRUE(bare->quickCode.isEmpty());
  const auto full = clinic::ServiceByKey(conn(), k["کشيدن"]);
  ASSERT_TRUE(full.has_value());
  // Comparing the optional itself checks presence and value at once: an empty optional equals no
  // number.
  EXPECT_EQ(full->insured, 400000);
  EXPECT_EQ(full->free, 650000);
  EXPECT_EQ(full->quickCode, "21");
  EXPECT_EQ(full->workGroup, kDentist);
  // A key without a row gives an empty optional rather than a service with blank fields.
  EXPECT_FALSE(clinic::ServiceByKey(conn(), k["کشيدن"] + 1000).has_value());
}

// Covers both outcomes of RegisterService on one database: two services stored first, then a table
// of refusals that must leave the row count at those two.
TEST_P(ServicesCatalogueTest, ANewServiceKeepsOnlyTheCodesTypedAndRefusesWhatItCannotStore) {
  // The values are the name, the insured tariff, the four codes and the group. The tariff is typed
  // with a thousands separator and the second code in Persian digits; they must be stored as
  // 350000 and "12".
  const clinic::NewService full{"جرمگيري", "350,000", "C1", "۱۲", "", "", kLab};
  // The last argument is the screen's group. It differs from the group in the service, which is
  // the one the row is stored under.
  const clinic::ServiceUpkeepResult r = clinic::RegisterService(conn(), full, kDentist);
  ASSERT_EQ(r.status, ServiceUpkeepStatus::kDone);
  EXPECT_EQ(column(r.key, "BAHAUONIT").toLongLong(), 350000);
  EXPECT_EQ(column(r.key, "COD1").toString(), "C1");
  EXPECT_EQ(column(r.key, "COD2").toString(), "12");
  EXPECT_TRUE(column(r.key, "COD3").isNull()) << "a code left empty stores none";
  EXPECT_TRUE(column(r.key, "COD4").isNull());
  // Stored under the group picked in the panel, so missing from the screen's list.
  EXPECT_EQ(column(r.key, "GROHKAREI").toString(), kLab);
  EXPECT_TRUE(clinic::ServicesOfGroup(conn(), kDentist).empty());

  const clinic::ServiceUpkeepResult none = clinic::RegisterService(conn(), {"مشاوره", "", "", "", "", "", kDentist}, kDentist);
  ASSERT_EQ(none.status, ServiceUpkeepStatus::kDone);
  EXPECT_TRUE(column(none.key, "BAHAUONIT").isNull()) << "an empty tariff registers no tariff";

  // A name of blanks counts as no name. kBadNumber stands for more than numbers: a name of 51
  // characters and a code of 71 are refused with it too.
  const struct {
    const char* what;
    clinic::NewService service;
    QString screenGroup;
    ServiceUpkeepStatus status;
  } refused[] = {
      {"no name", {"  ", "1000", "", "", "", "", kDentist}, kDentist, ServiceUpkeepStatus::kIncomplete},
      {"no screen group", {"x", "1000", "", "", "", "", kDentist}, "", ServiceUpkeepStatus::kIncomplete},
      {"tariff with decimals", {"x", "1000.5", "", "", "", "", kDentist}, kDentist, ServiceUpkeepStatus::kBadNumber},
      {"tariff not a number", {"x", "Edit38", "", "", "", "", kDentist}, kDentist, ServiceUpkeepStatus::kBadNumber},
      {"negative tariff", {"x", "-5", "", "", "", "", kDentist}, kDentist, ServiceUpkeepStatus::kBadNumber},
      {"name too long", {QString(51, u'ن'), "", "", "", "", "", kDentist}, kDentist, ServiceUpkeepStatus::kBadNumber},
      {"code too long", {"x", "", QString(71, u'1'), "", "", "", kDentist}, kDentist, ServiceUpkeepStatus::kBadNumber},
  };
  for (const auto& c : refused) {
    const clinic::ServiceUpkeepResult x = clinic::RegisterService(conn(), c.service, c.screenGroup);
    EXPECT_EQ(x.status, c.status) << c.what;
    // Only kBadNumber is held to carry a message; for kIncomplete the text is left open.
    if (c.status == ServiceUpkeepStatus::kBadNumber) EXPECT_FALSE(x.message.isEmpty()) << c.what;
  }
  EXPECT_EQ(rows(), 2) << "a refusal stores nothing";
}

// Tries the edit and the deletion first with job codes that must be refused, then with "1", on the
// same row. The order matters, since the last step removes the row.
TEST_P(ServicesCatalogueTest, OnlyJobCodeOneEditsAndDeletesServices) {
  QMap<QString, qint64> k;
  SeedCatalogue(this, &k);
  const qint64 key = k["کشيدن"];
  // The values are the name, the insured tariff, the free tariff and the quick code. The free
  // tariff is empty on purpose: the row holds 650000 there, and the edit must clear it.
  const clinic::ServiceEdit edit{"کشيدن دندان عقل", "450000", "", "22"};
  // "19" begins with the allowed code and "" is an operator without one, so a comparison by prefix
  // would fail here.
  for (const char* job : {"2", "", "19"}) {
    const clinic::ServiceUpkeepResult r = clinic::EditService(conn(), key, edit, job);
    EXPECT_EQ(r.status, ServiceUpkeepStatus::kNotAllowed) << job;
    EXPECT_FALSE(r.message.isEmpty());
    EXPECT_EQ(clinic::DeleteService(conn(), key, testsupport::ListedRow(conn(), "PPSAYRKALA", "primar", key), job).status,
              ServiceUpkeepStatus::kNotAllowed)
        << job;
  }
  // Covers both refusals: an edit let through would have changed the name, and a deletion would
  // leave nothing to read.
  EXPECT_EQ(column(key, "NAME").toString(), "کشيدن دندان");

  ASSERT_EQ(clinic::EditService(conn(), key, edit, "1").status, ServiceUpkeepStatus::kDone);
  EXPECT_EQ(column(key, "NAME").toString(), "کشيدن دندان عقل");
  EXPECT_EQ(column(key, "BAHAUONIT").toLongLong(), 450000);
  EXPECT_TRUE(column(key, "b1").isNull()) << "an emptied free tariff stores none";
  EXPECT_EQ(column(key, "COD2").toString(), "22");
  EXPECT_EQ(column(key, "a1").toString(), "8") << "the columns the list does not edit stay";

  // An edit is stored whole or not at all: the name "x" is valid, but the tariff "12.5" is not, so
  // the name stays as well.
  EXPECT_EQ(clinic::EditService(conn(), key, {"x", "12.5", "", ""}, "1").status, ServiceUpkeepStatus::kBadNumber);
  EXPECT_EQ(column(key, "NAME").toString(), "کشيدن دندان عقل");

  EXPECT_EQ(clinic::DeleteService(conn(), key, testsupport::ListedRow(conn(), "PPSAYRKALA", "primar", key), "1").changed, 1);
  EXPECT_FALSE(clinic::ServiceByKey(conn(), key).has_value());
  // Only success is ruled out here; which status a vanished row gives is left open.
  EXPECT_NE(clinic::EditService(conn(), key, edit, "1").status, ServiceUpkeepStatus::kDone) << "a row gone meanwhile";
}

// The new tariff is the coefficient b2 times the unit value: 12 x 2500 = 30000. A coefficient of 0
// is a real one and turns 5000 into 0, while an empty b2 leaves 7000 as it was.
TEST_P(ServicesCatalogueTest, RecomputingMultipliesTheCoefficientsOfTheGroupOnly) {
  const qint64 twelve = service({{"NAME", "a"}, {"BAHAUONIT", 1}, {"b2", 12}, {"GROHKAREI", kDentist}});
  const qint64 zero = service({{"NAME", "b"}, {"BAHAUONIT", 5000}, {"b2", 0}, {"GROHKAREI", kDentist}});
  const qint64 none = service({{"NAME", "c"}, {"BAHAUONIT", 7000}, {"GROHKAREI", kDentist}});
  const qint64 other = service({{"NAME", "d"}, {"BAHAUONIT", 9000}, {"b2", 3}, {"GROHKAREI", kLab}});
  // The group is compared whole: a group whose name begins with it is another group.
  const qint64 longer = service({{"NAME", "e"}, {"BAHAUONIT", 9000}, {"b2", 3}, {"GROHKAREI", kDentist + "2"}});

  const clinic::ServiceUpkeepResult r = clinic::RecomputeTariffs(conn(), kDentist, "2500");
  ASSERT_EQ(r.status, ServiceUpkeepStatus::kDone) << r.message.toStdString();
  // Two rows, the coefficients 12 and 0; the row without a coefficient is not counted.
  EXPECT_EQ(r.changed, 2);
  EXPECT_EQ(column(twelve, "BAHAUONIT").toLongLong(), 30000);
  EXPECT_EQ(column(zero, "BAHAUONIT").toLongLong(), 0);
  EXPECT_EQ(column(none, "BAHAUONIT").toLongLong(), 7000);
  EXPECT_EQ(column(other, "BAHAUONIT").toLongLong(), 9000);
  EXPECT_EQ(column(longer, "BAHAUONIT").toLongLong(), 9000);
  // Beyond 32 bits is a tariff like any other.
  ASSERT_EQ(clinic::RecomputeTariffs(conn(), kDentist, "400000000").status, ServiceUpkeepStatus::kDone);
  // 12 x 400000000 = 4800000000, above the 4294967295 that 32 bits can hold.
  EXPECT_EQ(column(twelve, "BAHAUONIT").toLongLong(), 4800000000LL);
}

// The recomputation is all or nothing: one bad unit value or one product too large must leave
// every tariff of the group alone.
TEST_P(ServicesCatalogueTest, ARefusedRecomputationChangesNoRow) {
  // With the unit value 3 this row alone would become 6, which fits. It must still read 100,
  // because the other row's product, 12000000000000000000, exceeds the signed 64-bit maximum of
  // about 9.22 x 10^18.
  const qint64 first = service({{"NAME", "a"}, {"BAHAUONIT", 100}, {"b2", 2}, {"GROHKAREI", kDentist}});
  // The last row's product does not fit 64 bits: the rows before it keep their tariffs.
  const qint64 last =
      service({{"NAME", "b"}, {"BAHAUONIT", 200}, {"b2", qint64(4'000'000'000'000'000'000LL)}, {"GROHKAREI", kDentist}});
  const struct {
    const char* what;
    const char* unit;
    ServiceUpkeepStatus status;
  } cases[] = {
      {"the box's initial text", "Edit50", ServiceUpkeepStatus::kBadNumber},
      {"a decimal unit value", "2500.5", ServiceUpkeepStatus::kBadNumber},
      {"a negative unit value", "-2", ServiceUpkeepStatus::kBadNumber},
      {"a product beyond 64 bits", "3", ServiceUpkeepStatus::kBadNumber},
      {"an empty unit value", "", ServiceUpkeepStatus::kIncomplete},
  };
  // The cases share the two rows, so each refusal must leave them intact for the next one.
  for (const auto& c : cases) {
    const clinic::ServiceUpkeepResult r = clinic::RecomputeTariffs(conn(), kDentist, c.unit);
    EXPECT_EQ(r.status, c.status) << c.what;
    if (c.status == ServiceUpkeepStatus::kBadNumber) EXPECT_FALSE(r.message.isEmpty()) << c.what;
    EXPECT_EQ(column(first, "BAHAUONIT").toLongLong(), 100) << c.what;
    EXPECT_EQ(column(last, "BAHAUONIT").toLongLong(), 200) << c.what;
  }
}

// Runs every TEST_P above once for each backend, with the backend's name in the test's name, so
// the SQL in this fixture has to work on all of them.
INSTANTIATE_TEST_SUITE_P(Backends, ServicesCatalogueTest, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
