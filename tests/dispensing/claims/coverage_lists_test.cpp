// Coverage lists: one row per goods and insurer, group actions in one transaction, the
// whole-list deletion, and two workstations registering the same pair at once.
#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <thread>

#include "db/query.h"
#include "dispensing/claims/core/coverage_lists.h"
#include "tests/support/listed_row.h"
#include "tests/dispensing/claims/claims_fixture.h"

using namespace dispensing::claims;

namespace {

const QString kArmed = QStringLiteral("نيروهاي مسلح");
const QString kEmployees = QStringLiteral("خدمات درماني -كاركنان دولت");

// Tests work on the CKHARG table, where COD1 is the goods code, NUMEBE the insurer and PRIMAR the
// row's key. Deletions and the single-row edit take the values the list showed, so the helpers
// here read rows just as a list would, before the action under test.
class CoverageTest : public claimstest::ClaimsDb {
 protected:
  // Tests vary only the code, the part of the goods that makes the pair with the insurer. Fields
  // not set here are empty and end up as "-" in the table.
  CoverageGoods goods(qint64 code) {
    CoverageGoods g;
    g.code = code;
    g.tradeName = QStringLiteral("آموکسي سيلين");
    g.form = QStringLiteral("کپسول");
    g.dose = "500";
    return g;
  }
  // An insurer's list as the review list reads it.
  std::vector<ListedCoverageRow> listOf(const QString& insurer) {
    // The keys are gathered first and the values filled in afterwards, so q has been read to its
    // end before ListedRow queries the same connection. The order by key makes the first element
    // the row with the lowest key.
    db::Query q(conn(), "SELECT \"PRIMAR\" FROM \"CKHARG\" WHERE \"NUMEBE\" = ? ORDER BY \"PRIMAR\"");
    q.add(insurer).exec();
    std::vector<ListedCoverageRow> list;
    while (q.next()) list.push_back({q.value(0).toLongLong(), {}});
    for (ListedCoverageRow& row : list) row.values = testsupport::ListedRow(conn(), "CKHARG", "PRIMAR", row.key);
    return list;
  }
  // Gives 0 or 1 as long as the rule of one row per goods and insurer holds.
  int rows(qint64 code, const QString& insurer) {
    return conn().scalar("SELECT COUNT(*) FROM \"CKHARG\" WHERE \"COD1\" = ? AND \"NUMEBE\" = ?", {code, insurer}).toInt();
  }
};

// The first registration is of the out-of-coverage kind, the second a commitment with a price and
// a condition. The pair alone decides: the second is reported in alreadyListed, and the stored row
// keeps its first kind and its NULL price instead of being updated.
TEST_P(CoverageTest, ASecondRowForThePairIsRefusedWhicheverKind) {
  const CoverageOutcome first = RegisterCoverage(conn(), goods(7), {false, {}, {}}, {kArmed});
  ASSERT_TRUE(first.ok());
  EXPECT_EQ(first.registered, QStringList{kArmed});
  const CoverageOutcome second = RegisterCoverage(conn(), goods(7), {true, "125000", QStringLiteral("بيمارستاني")}, {kArmed});
  EXPECT_TRUE(second.registered.isEmpty());
  EXPECT_EQ(second.alreadyListed, QStringList{kArmed});
  db::Query q(conn(), "SELECT \"KHAREJ\", \"COD2\", \"NAME2\", \"SALE1\" FROM \"CKHARG\"");
  q.exec();
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toString(), QStringLiteral("غيربيمه اي"));
  EXPECT_EQ(q.value(1).toString(), "-");  // an empty goods field is kept as "-"
  EXPECT_EQ(q.value(2).toString(), "-");
  EXPECT_TRUE(q.value(3).isNull());
  EXPECT_FALSE(q.next());
}

TEST_P(CoverageTest, AGroupRegistrationSkipsTheListedInsurersAndKeepsTheRest) {
  ASSERT_TRUE(RegisterCoverage(conn(), goods(7), {false, {}, {}}, {kArmed}).ok());
  const CoverageOutcome o =
      RegisterCoverage(conn(), goods(7), {true, "125000", QStringLiteral("بيمارستاني")}, GroupInsurers());
  // An insurer already listed does not make the group fail. Of the five group insurers, one is
  // reported as listed and four are stored.
  ASSERT_TRUE(o.ok());
  EXPECT_EQ(o.registered.size(), 4);
  EXPECT_EQ(o.alreadyListed, QStringList{kArmed});
  // The earlier armed forces row is not counted here, since it has no price and another KHAREJ
  // text; a result of 5 would mean it had been overwritten.
  EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM \"CKHARG\" WHERE \"SALE1\" = 125000 AND \"TAKHAS\" = 'بيمارستاني' "
                          "AND \"KHAREJ\" = '-'")
                .toInt(),
            4);
}

// An empty insurer list and a price with a letter in it are both reported through the outcome, not
// by an exception, and the table stays empty.
TEST_P(CoverageTest, NoInsurerOrABadPriceStoresNothing) {
  EXPECT_EQ(RegisterCoverage(conn(), goods(7), {false, {}, {}}, {}).message, kChooseInsurerMessage);
  EXPECT_FALSE(RegisterCoverage(conn(), goods(7), {true, "12a", {}}, {kArmed}).ok());
  EXPECT_EQ(count("CKHARG"), 0);
}

// The count runs from 5 + 2 = 7 rows to 5 after the group deletion, 4 after the single row and 3
// after the employees' list, which by then holds only goods 8.
TEST_P(CoverageTest, DeletionsByRowGroupAndWholeList) {
  RegisterCoverage(conn(), goods(7), {false, {}, {}}, GroupInsurers());
  RegisterCoverage(conn(), goods(8), {false, {}, {}}, {kArmed, kEmployees});
  const auto keyOf = [&](int code, const QString& insurer) {
    return conn().scalar("SELECT \"PRIMAR\" FROM \"CKHARG\" WHERE \"COD1\" = ? AND \"NUMEBE\" = ?", {code, insurer})
        .toLongLong();
  };
  const auto listed = [&](qint64 key) { return testsupport::ListedRow(conn(), "CKHARG", "PRIMAR", key); };
  // The group goes by the goods of the row the list shows.
  const qint64 seven = keyOf(7, kArmed);
  // The key only identifies goods 7; which rows go is decided by the insurers passed in. The
  // employees' row is deleted too, although the key belongs to the armed forces row.
  EXPECT_EQ(DeleteCoverageGroup(conn(), seven, listed(seven), {kArmed, kEmployees}), 2);
  EXPECT_EQ(rows(7, kArmed) + rows(7, kEmployees), 0);
  EXPECT_EQ(count("CKHARG"), 5);
  const qint64 key = keyOf(8, kArmed);
  // The values are read before the deletion because they must be passed in again for the second
  // attempt, when the row is gone. That attempt returns false and does not throw.
  const db::RowValues shown = listed(key);
  EXPECT_TRUE(DeleteCoverageRow(conn(), key, shown));
  EXPECT_FALSE(DeleteCoverageRow(conn(), key, shown));
  EXPECT_EQ(CountCoverageRows(conn(), kEmployees), 1);
  EXPECT_EQ(DeleteCoverageList(conn(), kEmployees, listOf(kEmployees)), 1);
  EXPECT_EQ(count("CKHARG"), 3);
  EXPECT_TRUE(ConfirmListDeletion(kEmployees, 12).contains("12"));
  EXPECT_TRUE(ConfirmGroupDeletion(QStringLiteral("آموکسي"), {kArmed, kEmployees}).contains(kArmed));
}

TEST_P(CoverageTest, ARowsValuesAreCheckedAndStoredUnlessChangedElsewhere) {
  RegisterCoverage(conn(), goods(7), {true, "125000", QStringLiteral("بيمارستاني")}, {kArmed});
  RegisterCoverage(conn(), goods(8), {false, {}, {}}, {kArmed});
  auto key = [&](qint64 code) {
    return conn().scalar("SELECT \"PRIMAR\" FROM \"CKHARG\" WHERE \"COD1\" = ?", {code}).toLongLong();
  };
  auto values = [&](qint64 code) {
    db::Query q(conn(), "SELECT \"SALE1\", \"PRODUC\", \"TAKHAS\" FROM \"CKHARG\" WHERE \"COD1\" = ?");
    q.add(code).exec();
    EXPECT_TRUE(q.next());
    auto text = [&q](int i) { return q.value(i).isNull() ? QString() : q.value(i).toString(); };
    // A NULL condition is returned as the text "NULL" so that it can be told from "-" and from
    // empty text. Price and share need no such mark here: NULL in either reads as empty.
    return CoverageValues{text(0), text(1), q.value(2).isNull() ? "NULL" : text(2)};
  };
  // These are the values of goods 7 as the list showed them. The variable is deliberately reused
  // after the row has changed, to play the part of an outdated list.
  const CoverageValues shown{"125000", "", QStringLiteral("بيمارستاني")};
  // Refused before anything is read: the field at fault is named.
  const struct {
    CoverageValues typed;
    CoverageField field;
  } bad[] = {{{"12a", "70", "-"}, CoverageField::kPrice},
             {{"-5", "70", "-"}, CoverageField::kPrice},
             {{"12.5", "70", "-"}, CoverageField::kPrice},
             {{QStringLiteral("۱۲٫۵"), "70", "-"}, CoverageField::kPrice},
             {{"100", QStringLiteral("۱۰۱"), "-"}, CoverageField::kShare},
             {{"100", "-1", "-"}, CoverageField::kShare},
             {{"100", "101", "-"}, CoverageField::kShare},
             {{"100", "7.5", "-"}, CoverageField::kShare},
             {{"100", "1000", "-"}, CoverageField::kShare}};
  // Each case spoils one field and leaves the other valid, so the reported field is unambiguous.
  // The share must be a whole number from 0 to 100; the Persian digits for 101 are refused like
  // "101", which means digits are converted before the range is checked.
  for (const auto& c : bad) EXPECT_EQ(EditCoverageRow(conn(), key(7), shown, c.typed).field, c.field) << c.typed.share.toStdString();
  EXPECT_EQ(values(7), shown);
  // Persian digits; an empty condition keeps a commitment's "-", an out-of-coverage
  // row's stays empty.
  const CoverageEditOutcome o = EditCoverageRow(conn(), key(7), shown, {"۹۸۰۰۰", "۷۰", ""});
  ASSERT_TRUE(o.ok()) << o.message.toStdString();
  EXPECT_EQ(o.updated, 1);
  EXPECT_EQ(values(7), (CoverageValues{"98000", "70", "-"}));
  ASSERT_TRUE(EditCoverageRow(conn(), key(8), {"", "", ""}, {"", "90", ""}).ok());
  EXPECT_EQ(values(8), (CoverageValues{"", "90", "NULL"}));
  // The list showed the row before this change: refused, the change made elsewhere stays.
  const CoverageEditOutcome stale = EditCoverageRow(conn(), key(7), shown, {"1", "1", "x"});
  EXPECT_FALSE(stale.ok());
  EXPECT_EQ(stale.field, CoverageField::kNone);
  EXPECT_EQ(values(7), (CoverageValues{"98000", "70", "-"}));
  conn().exec("DELETE FROM \"CKHARG\" WHERE \"COD1\" = 8");
  // A key that no row has is refused in the outcome, just like a changed row.
  EXPECT_FALSE(EditCoverageRow(conn(), key(7) + 1000, {"", "90", ""}, {"", "80", ""}).ok());
}

TEST_P(CoverageTest, AGroupEditChangesTheGoodsRowOfEveryTickedInsurerThatListsIt) {
  RegisterCoverage(conn(), goods(7), {true, "125000", "-"}, {kArmed, kEmployees, GroupInsurers()[1]});
  RegisterCoverage(conn(), goods(8), {true, "5000", "-"}, {kArmed});
  const QStringList ticked = {kEmployees, GroupInsurers()[2], kArmed};  // the second lacks the goods
  // Three insurers are ticked but only two list goods 7, so updated is 2. The group edit gets a
  // goods code and no shown values; it changes existing rows and never adds one.
  const CoverageEditOutcome o = EditCoverageGroup(conn(), 7, ticked, {"130000", "65", QStringLiteral("بيمارستاني")});
  ASSERT_TRUE(o.ok());
  EXPECT_EQ(o.updated, 2);
  EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM \"CKHARG\" WHERE \"SALE1\" = 130000 AND \"PRODUC\" = '65'").toInt(), 2);
  EXPECT_EQ(rows(7, GroupInsurers()[2]), 0) << "an insurer without the goods gets no row";
  // This insurer lists goods 7 only, so the query has a single row to find even without naming the
  // goods.
  EXPECT_EQ(conn().scalar("SELECT \"SALE1\" FROM \"CKHARG\" WHERE \"NUMEBE\" = ?", {GroupInsurers()[1]}).toLongLong(), 125000)
      << "an insurer not ticked keeps its row";
  EXPECT_EQ(conn().scalar("SELECT \"SALE1\" FROM \"CKHARG\" WHERE \"COD1\" = 8").toLongLong(), 5000);
  EXPECT_EQ(EditCoverageGroup(conn(), 7, {}, {"1", "1", "-"}).message, kChooseInsurerMessage);
  // A share of 150 is refused before any row is written: the count below still finds the two rows
  // with 65.
  EXPECT_EQ(EditCoverageGroup(conn(), 7, ticked, {"1", "150", "-"}).field, CoverageField::kShare);
  EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM \"CKHARG\" WHERE \"PRODUC\" = '65'").toInt(), 2);
}

// The whole list goes only as it was shown: another workstation changing, adding or
// deleting one of the insurer's rows after the list was read has the deletion refused,
// every row kept; the other insurers' lists are never touched.
TEST_P(CoverageTest, AWholeListChangedElsewhereSinceItWasShownIsKept) {
  struct Case {
    const char* what;
    const char* change;  // run on the second workstation; ? the first listed row's key
    bool deleted;
  };
  // The added row leaves both shown rows as they were, so comparing those alone would miss it; the
  // deletion must also notice rows the list did not have. The first and last cases guard against
  // refusing too much.
  const Case cases[] = {
      {"nothing changed", nullptr, true},
      {"a price set", "UPDATE \"CKHARG\" SET \"SALE1\" = 99000 WHERE \"PRIMAR\" = ?", false},
      {"a condition emptied", "UPDATE \"CKHARG\" SET \"TAKHAS\" = NULL WHERE \"PRIMAR\" = ?", false},
      {"a row deleted", "DELETE FROM \"CKHARG\" WHERE \"PRIMAR\" = ?", false},
      {"a row added", "INSERT INTO \"CKHARG\" (\"COD1\", \"NUMEBE\", \"KHAREJ\") "
                      "SELECT 99, \"NUMEBE\", \"KHAREJ\" FROM \"CKHARG\" WHERE \"PRIMAR\" = ?", false},
      {"another insurer's row changed", "UPDATE \"CKHARG\" SET \"SALE1\" = 5 WHERE \"NUMEBE\" <> "
                                        "(SELECT \"NUMEBE\" FROM \"CKHARG\" WHERE \"PRIMAR\" = ?)", true},
  };
  // The change goes through a connection of its own, as it would from another workstation, and the
  // deletion then runs on conn().
  auto other = testdb_->connect();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from the same four rows, two goods for two insurers, whatever the case
    // before deleted or changed.
    conn().exec("DELETE FROM \"CKHARG\"");
    RegisterCoverage(conn(), goods(7), {true, "125000", QStringLiteral("بيمارستاني")}, {kArmed, kEmployees});
    RegisterCoverage(conn(), goods(8), {false, {}, {}}, {kArmed, kEmployees});
    const std::vector<ListedCoverageRow> shown = listOf(kArmed);
    ASSERT_EQ(shown.size(), 2u);
    // The lowest key is expected to be that of goods 7, registered first. The case that empties
    // the condition depends on it, since the goods 8 row has no condition to empty.
    if (c.change) other->exec(QString::fromUtf8(c.change), {shown.front().key});
    // Counted after the other workstation's change, so a refused deletion is measured against what
    // was there at that moment: 1 after the deleted row, 3 after the added one.
    const int armed = CountCoverageRows(conn(), kArmed);
    // An empty optional means refused; otherwise it holds the number of rows deleted. That keeps a
    // refusal distinct from deleting zero rows.
    const std::optional<int> gone = DeleteCoverageList(conn(), kArmed, shown);
    EXPECT_EQ(gone.has_value(), c.deleted);
    EXPECT_EQ(CountCoverageRows(conn(), kArmed), c.deleted ? 0 : armed);
    if (gone) EXPECT_EQ(*gone, 2);
    EXPECT_EQ(CountCoverageRows(conn(), kEmployees), 2);
  }
}

TEST_P(CoverageTest, TwoWorkstationsRegisteringTheSamePairAtOnceStoreOneRow) {
  constexpr int kGoods = 20;
  std::latch start(2);
  std::vector<std::thread> threads;
  std::atomic<int> registered{0}, told{0}, errors{0};
  for (int w = 0; w < 2; ++w)
    threads.emplace_back([&] {
      auto cn = testdb_->connect();
      start.arrive_and_wait();
      for (int i = 1; i <= kGoods; ++i) {
        // The try stands inside the loop so that a failure on one goods is counted and the thread
        // goes on to the next.
        try {
          const CoverageOutcome o = RegisterCoverage(*cn, goods(i), {false, {}, {}}, {kArmed});
          registered += o.registered.size();
          told += o.alreadyListed.size();
        } catch (const std::exception& e) {
          ++errors;
          ADD_FAILURE() << e.what();
        }
      }
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(errors, 0);
  // Both threads try all 20 pairs, 40 attempts in all. For each pair one must register and the
  // other be told it is listed, without an exception, hence 20 and 20.
  EXPECT_EQ(registered, kGoods);
  EXPECT_EQ(told, kGoods);
  EXPECT_EQ(count("CKHARG"), kGoods);
}

INSTANTIATE_TEST_SUITE_P(Backends, CoverageTest, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
