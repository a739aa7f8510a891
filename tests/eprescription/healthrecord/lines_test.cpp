// The health-record window's tables: dispensed lines, prescribed items, value sets, the
// quick codes of the hand-back and the national drug list's searches.
#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <thread>

#include "db/connection.h"
#include "db/query.h"
#include "db/tables.h"
#include "eprescription/healthrecord/core/drug_search.h"
#include "eprescription/healthrecord/core/hand_back.h"
#include "eprescription/healthrecord/core/items.h"
#include "eprescription/healthrecord/core/lines.h"
#include "eprescription/healthrecord/core/schema.h"
#include "eprescription/healthrecord/core/value_sets.h"
#include "goods/core/goods_schema.h"
#include "goods/core/upkeep_schema.h"
#include "tests/support/test_db.h"

namespace {

namespace hr = eprescription::healthrecord;

// The two ids must differ: the concurrency test uses the userId as each line's insured share, so
// 30 lines sum to 30 for alice and 60 for bob, and a row filed under the wrong operator shows in
// the sums.
const hr::Owner alice{1, QStringLiteral("علي رضايي")};
const hr::Owner bob{2, QStringLiteral("بهرام احمدي")};

// Each text differs from the others so that a value landing in the wrong column fails a
// comparison. "capsule" and "Capsule" differ only in the case of one letter, which is enough
// because QString compares with case. Changing either one weakens the tests that read them back.
hr::PrescribedItemRow amoxicillin() {
  hr::PrescribedItemRow i;
  i.SAATSA = QStringLiteral("Amoxicillin 500 mg");
  i.NB = QStringLiteral("capsule");
  i.TAKNOS = QStringLiteral("Oral route");
  i.SAATSV = QStringLiteral("26643006");
  i.MARJOO = QStringLiteral("Capsule");
  i.RNOSHK = QStringLiteral("385049006");
  i.MAHASE = QStringLiteral("Three times daily");
  i.N = QStringLiteral("229798009");
  i.TOZHAT = QStringLiteral("بعد از غذا");
  i.TARIKS = QStringLiteral("RX-1001");
  return i;
}

// The braces fill the members in their declared order. The last four texts are told apart even
// when joined, which the "new goods" check relies on: 10038, 1228034651, 20 and IRC give
// 10038122803465120IRC.
hr::NationalDrug amoxicillinDrug() {
  return {QStringLiteral("RX-1001"), QStringLiteral("AMOXICILLIN 500 CAP"), QStringLiteral("10038"),
          QStringLiteral("1228034651"), QStringLiteral("20"), QStringLiteral("IRC")};
}

// The argument order here is insured, organisation, amount, while the sale's braces want count,
// amount, insured, organisation. The default amount need not equal the two shares: with a nonzero
// insured share the stored total is their sum, so 10000 and 20000 count as 30000, not 100000.
hr::StoreLineInput input(const QString& insured, const QString& org, const QString& amount = QStringLiteral("100000")) {
  hr::StoreLineInput in;
  in.drug = amoxicillinDrug();
  in.item = amoxicillin();
  in.sale = {QStringLiteral("2"), amount, insured, org};
  return in;
}

class HealthRecordTables : public testsupport::DatabaseTest {
 protected:
  // The drug reaches StoreLine as a filled struct, not by a search, so these tests need the core
  // and health-record tables but none of the goods tables.
  std::vector<db::Migration> migrations() const override {
    return testsupport::Modules({db::CoreMigrations(), hr::HealthRecordMigrations()});
  }

  // Returns the new line's key for later edits and deletes. The check is an EXPECT because a gtest
  // ASSERT cannot be used in a function that returns a value; after a failure the test therefore
  // goes on with whatever key came back.
  qint64 store(const hr::Owner& owner, const hr::StoreLineInput& in) {
    const hr::StoreLineResult r = hr::StoreLine(conn(), owner, in);
    EXPECT_TRUE(r.stored) << r.message.toStdString();
    return r.key;
  }
  // Collects the position texts in reading order and, on the way, checks that each line also
  // carries its own key as text. A substitute names the line it replaces by that key, so the two
  // must agree.
  QStringList numbers(const hr::Owner& owner) {
    QStringList n;
    for (const auto& l : hr::OwnerLines(conn(), owner)) {
      n << l.A2;
      EXPECT_EQ(l.AGHDAM, QString::number(l.PRIMAR));
    }
    return n;
  }
};

TEST_P(HealthRecordTables, ALineTakesTheDrugAndTheItemsUsageAsTheFlagsSay) {
  // A combination item: the item's own name, unit and description, and no code at all.
  hr::StoreLineInput combination = input("30000", "70000");
  combination.combination = true;
  store(alice, combination);
  // "New goods": the drug's codes, the unit (the item has a route code), no usage.
  hr::StoreLineInput newGoods = input("30000", "70000");
  newGoods.newGoods = true;
  store(alice, newGoods);
  // The next ordinary line keeps the item's usage codes again.
  store(alice, input("30000", "70000"));
  // An item without a route code gives no unit.
  hr::StoreLineInput noRoute = input("30000", "70000");
  noRoute.item.SAATSV.clear();
  store(alice, noRoute);

  // The lines come back in the order they were stored, so index 0 is the combination, 1 the new
  // goods, 2 the ordinary line and 3 the one without a route code.
  const auto lines = hr::OwnerLines(conn(), alice);
  // This is an ASSERT because the indexes up to 3 below would read past the end of a shorter list.
  ASSERT_EQ(lines.size(), 4u);
  const auto& c = lines[0];
  EXPECT_EQ(c.NAMEKHANEVADGIBEMAR, "Amoxicillin 500 mg");
  EXPECT_EQ(c.SHOMARHTAMAS, "capsule");
  EXPECT_EQ(c.ADRES, QStringLiteral("بعد از غذا"));
  for (const QString& code : {c.SHOMAREPERSONELY, c.TAREKHTAMAS, c.GENSIT, c.IRC, c.NAMEKHANEVADGITAMAS, c.TRYAJ,
                              c.NESBAT, c.NAMEBEMAR, c.SAATTAMAS, c.NAMETAMAS})
    EXPECT_EQ(code, "");
  const auto& n = lines[1];
  EXPECT_EQ(n.NAMEKHANEVADGIBEMAR, "AMOXICILLIN 500 CAP");
  // Joining the codes checks four columns and their order in one comparison. The joined text on
  // the line after next works the same way: it is empty only if each part is.
  EXPECT_EQ(n.SHOMAREPERSONELY + n.TAREKHTAMAS + n.GENSIT + n.IRC, "10038122803465120IRC");
  EXPECT_EQ(n.SHOMARHTAMAS, "capsule");
  EXPECT_EQ(n.NAMEBEMAR + n.SAATTAMAS + n.NAMETAMAS + n.ADRES + n.NAMEKHANEVADGITAMAS, "");
  const auto& o = lines[2];
  EXPECT_EQ(o.NAMEBEMAR, "229798009");
  EXPECT_EQ(o.NAMEKHANEVADGITAMAS, "Three times daily");
  EXPECT_EQ(o.SAATTAMAS, "26643006");
  EXPECT_EQ(o.NESBAT, "Oral route");
  EXPECT_EQ(o.NAMETAMAS, "385049006");
  EXPECT_EQ(o.TRYAJ, "Capsule");
  EXPECT_EQ(o.ADRES, QStringLiteral("بعد از غذا"));
  EXPECT_EQ(o.CN, "2");
  EXPECT_EQ(o.A1, "");
  EXPECT_EQ(lines[3].SHOMARHTAMAS, "");
  EXPECT_EQ(lines[3].NAMEBEMAR, "229798009");
  EXPECT_EQ(numbers(alice), (QStringList{"1", "2", "3", "4"}));
}

// With an insured share above zero the total is the sum of the shares and the typed amount is left
// out: 30000 and an empty share against 100000 give 30000. An insured share of zero hands the
// whole amount to the organisation. No database is involved, so this is a plain TEST.
TEST(HealthRecordShares, SharesAsTheDispensingScreenHoldsThem) {
  const struct {
    const char *insured, *org, *amount;
    bool ok;
    qint64 b, b1, total;
    const char* screen;  // the organisation share written back, or nullptr
    const char* named;   // the field a refusal names
    // Both flags default to false so that the ordinary rows can leave them out; the rows that set
    // nonInsured must spell out freeSale before it.
    bool freeSale = false;
    bool nonInsured = false;
  } cases[] = {
      {"30000", "70000", "100000", true, 30000, 70000, 100000, nullptr, ""},
      {"0", "40000", "150000", true, 0, 150000, 150000, "150000", ""},  // the whole amount is the organisation's
      {"", "500", "", true, 0, 0, 0, "0", ""},                          // empty texts count as 0
      {"30000", "", "100000", true, 30000, 0, 30000, nullptr, ""},
      {"3000000000", "4000000000", "7000000000", true, 3000000000, 4000000000, 7000000000, nullptr, ""},
      {"12.5", "70000", "100000", false, 0, 0, 0, nullptr, "سهم بيمه شده"},
      {"100", "7O000", "100000", false, 0, 0, 0, nullptr, "سهم سازمان"},
      {"0", "40000", "15e4", false, 0, 0, 0, nullptr, "مبلغ"},
      {"9223372036854775807", "1", "1", false, 0, 0, 0, nullptr, "جمع"},
      // A free sale claims nothing: the patient pays the line; the screen keeps its shares.
      {"0", "0", "120000", true, 120000, 0, 120000, nullptr, "", true},
      {"", "", "", true, 0, 0, 0, nullptr, "", true},
      {"0", "0", "12x", false, 0, 0, 0, nullptr, "مبلغ", true},
      // A line outside insurance on any sale type likewise: nothing for the organisation.
      {"0", "0", "120000", true, 120000, 0, 120000, nullptr, "", false, true},
      {"0", "40000", "120000", true, 120000, 0, 120000, nullptr, "", false, true},
      {"0", "0", "12x", false, 0, 0, 0, nullptr, "مبلغ", false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.insured) + " / " + c.org + " / " + c.amount);
    const hr::LineShares s = hr::ComputeShares({"2", QString::fromUtf8(c.amount), QString::fromUtf8(c.insured),
                                                QString::fromUtf8(c.org), c.freeSale, {}, {}, c.nonInsured});
    EXPECT_EQ(s.ok, c.ok);
    // A refused row is judged only by the field its message names. The figures in such a row are
    // placeholders and are not compared.
    if (!c.ok) {
      EXPECT_TRUE(s.message.contains(QString::fromUtf8(c.named))) << s.message.toStdString();
      continue;
    }
    EXPECT_EQ(s.insured, c.b);
    EXPECT_EQ(s.organisation, c.b1);
    EXPECT_EQ(s.total, c.total);
    // No value means the screen keeps the share it shows. That is different from "0", which is a
    // value to write back, as the row with an empty insured share and an empty amount shows.
    EXPECT_EQ(s.orgShareForScreen.has_value(), c.screen != nullptr);
    if (c.screen) {
      EXPECT_EQ(*s.orgShareForScreen, QString::fromUtf8(c.screen));
    }
  }
}

// A good line is stored first, so the final count of 1 shows both that the refused line left no
// row and that the earlier one survived.
TEST_P(HealthRecordTables, ABadShareStoresNothing) {
  store(alice, input("30000", "70000"));
  const hr::StoreLineResult r = hr::StoreLine(conn(), alice, input("30000", "هفت"));
  EXPECT_FALSE(r.stored);
  EXPECT_EQ(r.message, QStringLiteral("«سهم سازمان» بايد عدد صحيح ريال باشد؛ رديف نسخه سلامت ثبت نشد."));
  EXPECT_EQ(hr::OwnerLines(conn(), alice).size(), 1u);
}

TEST_P(HealthRecordTables, InsuredShareZeroGivesTheAmountToTheOrganisation) {
  // The typed 40000 is dropped: with an insured share of 0 the organisation takes all 150000, and
  // that figure goes back to the screen as well as into the row.
  const hr::StoreLineResult r = hr::StoreLine(conn(), alice, input("0", "40000", "150000"));
  ASSERT_TRUE(r.stored);
  ASSERT_TRUE(r.orgShareForScreen);
  EXPECT_EQ(*r.orgShareForScreen, "150000");
  const auto line = hr::OwnerLines(conn(), alice).at(0);
  EXPECT_EQ(line.B, 0);
  EXPECT_EQ(line.B1, 150000);
  EXPECT_EQ(line.SHOMARHDOVOM, 150000);
  EXPECT_EQ(r.sums.total, 150000);
}

TEST_P(HealthRecordTables, ASubstituteStaysOutOfTheSumsAndDeletingRenumbers) {
  const qint64 first = store(alice, input("3000000000", "4000000000", "7000000000"));  // past 32 bits
  const qint64 second = store(alice, input("10000", "20000"));
  const qint64 third = store(alice, input("1000", "2000"));
  store(bob, input("5", "5"));
  // The third line replaces the first.
  EXPECT_TRUE(hr::EditLine(conn(), alice, third, "A1", QString::number(first)).ok);
  const hr::LineSums s = hr::OwnerSums(conn(), alice);
  // Only the first two lines count: 3000000000 + 10000 insured and 4000000000 + 20000 for the
  // organisation. The substitute's 1000 and 2000 would show in the last digits.
  EXPECT_EQ(s.insured, 3000010000);
  EXPECT_EQ(s.organisation, 4000020000);
  EXPECT_EQ(s.total, 7000030000);
  EXPECT_EQ(hr::OwnerLines(conn(), alice, hr::LineKind::kMain).size(), 2u);
  const auto subs = hr::OwnerLines(conn(), alice, hr::LineKind::kSubstitute);
  ASSERT_EQ(subs.size(), 1u);
  EXPECT_EQ(subs[0].PRIMAR, third);

  EXPECT_FALSE(hr::DeleteLine(conn(), bob, second));  // not Bob's line
  EXPECT_TRUE(hr::DeleteLine(conn(), alice, second));
  // Deleting closes the gap in the positions but leaves keys alone: the third line now reads "2"
  // and still has its old key.
  EXPECT_EQ(numbers(alice), (QStringList{"1", "2"}));
  EXPECT_EQ(hr::OwnerLines(conn(), alice).at(1).PRIMAR, third);
  EXPECT_EQ(numbers(bob), QStringList{"1"});
  // The 2 are the first line and its substitute, so deleting all lines takes both kinds.
  EXPECT_EQ(hr::DeleteAllLines(conn(), alice), 2);
  EXPECT_EQ(hr::OwnerLines(conn(), bob).size(), 1u);
}

TEST_P(HealthRecordTables, TypedValuesAndPicksChangeOnlyWhatTheyMay) {
  const qint64 key = store(alice, input("30000", "70000"));
  // A typed number may carry group commas, so "80,000" is stored as 80000. Text that is no number
  // is refused, and so are the key, the owner and the key's text copy, whatever is typed.
  const struct {
    const char* column;
    const char* text;
    bool ok;
  } cases[] = {{"CN", "3", true},         {"B1", "80,000", true}, {"B", "سي", false},
               {"PRIMAR", "9", false},    {"OPRUID", "2", false}, {"AGHDAM", "7", false}};
  for (const auto& c : cases)
    EXPECT_EQ(hr::EditLine(conn(), alice, key, QLatin1String(c.column), QString::fromUtf8(c.text)).ok, c.ok) << c.column;
  EXPECT_FALSE(hr::EditLine(conn(), bob, key, "CN", "9").ok);
  EXPECT_TRUE(hr::SetLineValue(conn(), alice, key, "NAMEBEMAR", "229797004", "NAMEKHANEVADGITAMAS", "Once daily"));
  // A pick may write a code and its text but not the two shares. The values read below, 30000 and
  // 80000, show that the refused call changed neither.
  EXPECT_FALSE(hr::SetLineValue(conn(), alice, key, "B", "1", "B1", "2"));
  const auto line = hr::OwnerLines(conn(), alice).at(0);
  EXPECT_EQ(line.CN, "3");
  EXPECT_EQ(line.B1, 80000);
  EXPECT_EQ(line.B, 30000);
  EXPECT_EQ(line.AGHDAM, QString::number(key));
  EXPECT_EQ(line.NAMEBEMAR + " " + line.NAMEKHANEVADGITAMAS, "229797004 Once daily");
}

TEST_P(HealthRecordTables, TwoOperatorsStoringAtOnceSeeOnlyTheirOwn) {
  constexpr int kEach = 30;
  // Each thread opens its connection before waiting here, so the storing loops start together and
  // really compete.
  std::latch start(2);
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  // The owner is copied into the lambda because the loop variable refers into a braced list that
  // is gone once the loop ends, while the threads are still running.
  for (const hr::Owner& owner : {alice, bob})
    threads.emplace_back([&, owner] {
      auto cn = testdb_->connect();
      start.arrive_and_wait();
      for (int i = 0; i < kEach; ++i) {
        // An exception leaving a thread's function would end the whole test program, so it is
        // caught and reported as a failure.
        try {
          if (!hr::StoreLine(*cn, owner, input(QString::number(owner.userId), "100")).stored) ++failures;
        } catch (const std::exception& e) {
          ++failures;
          ADD_FAILURE() << e.what();
        }
      }
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(failures.load(), 0);
  for (const hr::Owner& owner : {alice, bob}) {
    QStringList expected;
    for (int i = 1; i <= kEach; ++i) expected << QString::number(i);
    // The positions must run from 1 to 30 for each operator, without a gap or a repeat, although
    // both were numbering lines at the same time.
    EXPECT_EQ(numbers(owner), expected);
    EXPECT_EQ(hr::OwnerSums(conn(), owner).insured, kEach * owner.userId);
  }
}

TEST_P(HealthRecordTables, AFetchReplacesOnlyTheOperatorsItems) {
  hr::PrescribedItemRow old = amoxicillin();
  old.SAATSA = "Old";
  hr::ReplaceItems(conn(), alice, {old});
  hr::ReplaceItems(conn(), bob, {amoxicillin()});
  // The hospital bill's staging row belongs to no operator.
  db::InsertRow(conn(), "APRIN4", {{"SAATSA", "staging"}});

  hr::PrescribedItemRow second = amoxicillin();
  second.SAATSA = "Second";
  EXPECT_EQ(hr::ReplaceItems(conn(), alice, {amoxicillin(), second}), 2);
  const auto mine = hr::OwnerItems(conn(), alice);
  ASSERT_EQ(mine.size(), 2u);
  EXPECT_EQ(mine[0].item.SAATSA, "Amoxicillin 500 mg");
  EXPECT_EQ(mine[0].item.MAHASE, "Three times daily");
  EXPECT_EQ(mine[1].item.SAATSA, "Second");
  EXPECT_EQ(hr::OwnerItems(conn(), bob).size(), 1u);
  EXPECT_EQ(hr::DeleteItems(conn(), alice), 2);
  // The two rows left are Bob's item and the staging row: deleting by owner must not touch a row
  // that has none.
  EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM \"APRIN4\"").toInt(), 2);
}

TEST(HealthRecordValueSets, APickWritesWhereTheTableSays) {
  ASSERT_EQ(hr::ValueSets().size(), 13u);
  const hr::ValueSetRow row{1, "2", QStringLiteral("زن"), ""};
  const struct {
    const char* opened;
    hr::PickTarget target;
    const char *codeInto, *textInto;
  } cases[] = {
      {"IRX-SNOMED_Frequency", hr::PickTarget::kLine, "NAMEBEMAR", "NAMEKHANEVADGITAMAS"},
      {"IRX-SNOMED_Route", hr::PickTarget::kLine, "SAATTAMAS", "NESBAT"},
      {"IRX-SNOMEDCT_DrugShape", hr::PickTarget::kLine, "NAMETAMAS", "TRYAJ"},
      {"IRX-thritaEHR-gender", hr::PickTarget::kHeader, "Edit65", "Edit57"},
      {"[IRX-thritaEHR-insurer]", hr::PickTarget::kHeader, "Edit67", "Edit63"},
      {"IRX-thritaEHR-insuranceBox", hr::PickTarget::kHeader, "Edit68", "Edit64"},
      {"IRX-ISO_3166-1", hr::PickTarget::kHeader, "Edit89", "Edit60"},
      {"IRX-thritaEHR-birthDateAccuracy", hr::PickTarget::kNothing, "", ""},
      {"", hr::PickTarget::kNothing, "", ""},  // after "بازگشت"
      {"IRX", hr::PickTarget::kNothing, "", ""},
  };
  // Table names are matched whole: "IRX" alone picks nothing although the others begin with it,
  // and the insurer's table is opened with its square brackets. Line picks name columns of the
  // dispensed line, header picks name edit fields.
  for (const auto& c : cases) {
    const hr::ValuePick p = hr::Pick(QLatin1String(c.opened), row);
    EXPECT_EQ(p.target, c.target) << c.opened;
    EXPECT_EQ(p.codeInto, QLatin1String(c.codeInto)) << c.opened;
    EXPECT_EQ(p.textInto, QLatin1String(c.textInto)) << c.opened;
    if (c.target != hr::PickTarget::kNothing) {
      EXPECT_EQ(p.code + p.text, QStringLiteral("2زن"));
    }
  }
}

TEST_P(HealthRecordTables, EveryValueSetOpensWithItsDemonstrationRows) {
  hr::SeedHealthRecordDemo(conn());
  hr::SeedHealthRecordDemo(conn());  // a second run adds nothing
  for (const hr::ValueSet& s : hr::ValueSets()) {
    const auto rows = hr::ReadValueSet(conn(), s);
    EXPECT_GE(rows.size(), 2u) << s.table.toStdString();
    EXPECT_LT(rows.size(), 10u) << s.table.toStdString();
  }
  const auto gender = hr::ReadValueSet(conn(), *hr::FindValueSet("IRX-thritaEHR-gender"));
  EXPECT_EQ(gender.at(1).code + gender.at(1).text, QStringLiteral("2زن"));
}

// Insurer 5 decides alone, with or without a box, and box 16 gives a code without an insurer.
// Boxes are compared as texts, not numbers: "26.1" gives 11 and "26.11" gives 12, while "26.10"
// and a leading blank give nothing.
TEST(HealthRecordHandBack, QuickCodesByInsurerAndBox) {
  const struct {
    const char *insurer, *box, *code;  // nullptr: no sale type
  } cases[] = {{"5", "", "23"},         {"5", "26.1", "23"},       {"3", "1", "19"},       {"1", "2", "5"},
               {"", "16", "5"},         {"1", "26.1", "11"},       {"1", "26.11", "12"},   {"1", "26.9", "13"},
               {"1", "26.3", "14"},     {"1", "26.4", "18"},       {"7", "27.7", "21"},    {"1", "9", nullptr},
               {"", "", nullptr},       {"1", "26.10", nullptr},   {"1", " 26.1", nullptr}, {"55", "", nullptr}};
  for (const auto& c : cases) {
    const auto code = hr::SaleTypeQuickCode(QLatin1String(c.insurer), QLatin1String(c.box));
    if (c.code) {
      EXPECT_EQ(code.value_or("none"), QLatin1String(c.code)) << c.insurer << '/' << c.box;
    } else {
      EXPECT_FALSE(code) << c.insurer << '/' << c.box;
    }
  }
}

class NationalDrugSearch : public testsupport::DatabaseTest {
 protected:
  std::vector<db::Migration> migrations() const override {
    return testsupport::Modules({db::CoreMigrations(), goods::GoodsMigrations(), goods::GoodsUpkeepMigrations()});
  }
  // Codes may repeat, and the search test relies on it by adding RX-10 twice.
  void drug(const char* rx, const char* brand, const char* b4 = "") {
    db::InsertRow(conn(), "IRX", {{"RxCode", rx}, {"FullEnBrandName", brand}, {"GenericCode", "10038"}, {"b4", b4}});
  }
};

TEST_P(NationalDrugSearch, ByCodeAndByBrandPrefixInRxCodeOrder) {
  drug("RX-30", "AMOXIL 250", "IRC");
  drug("RX-10", "Amoxicillin 500");
  drug("RX-20", "AMOXI%CLAV");
  drug("RX-10", "AMOXIL 125");
  drug("RX-05", "Cefixime");
  auto names = [&](const goods::GoodsStatement& s) {
    QStringList n;
    for (const hr::NationalDrug& d : hr::FindDrugs(conn(), s)) n << d.RxCode + ':' + d.FullEnBrandName;
    return n;
  };
  // The prefix is matched without regard to case, and rows come in code order although they were
  // inserted out of order.
  EXPECT_EQ(names(hr::DrugsByBrand(conn().dialect(), "amoxi")),
            (QStringList{"RX-10:Amoxicillin 500", "RX-10:AMOXIL 125", "RX-20:AMOXI%CLAV", "RX-30:AMOXIL 250"}));
  // The percent sign is searched for as a plain character. Taken as a wildcard it would match all
  // four brands that begin with AMOXI.
  EXPECT_EQ(names(hr::DrugsByBrand(conn().dialect(), "AMOXI%")), QStringList{"RX-20:AMOXI%CLAV"});
  EXPECT_EQ(names(hr::DrugsByRxCode("RX-10")), (QStringList{"RX-10:Amoxicillin 500", "RX-10:AMOXIL 125"}));
  EXPECT_EQ(hr::FindDrugs(conn(), hr::DrugsByRxCode("RX-30")).at(0).b4, "IRC");
  // A code search wants the whole code, so RX-1 does not find RX-10.
  EXPECT_TRUE(names(hr::DrugsByRxCode("RX-1")).isEmpty());
}

// The TEST_P bodies run only through these two lines, once for each backend; a new fixture of that
// kind needs a line of its own here.
INSTANTIATE_TEST_SUITE_P(Backends, HealthRecordTables, testsupport::AllBackends(), testsupport::BackendName);
INSTANTIATE_TEST_SUITE_P(Backends, NationalDrugSearch, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
