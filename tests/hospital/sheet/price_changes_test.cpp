// Price and code changes from the sheet: the price field starts from the stored approved
// price, each stored price is logged once, refused texts write nothing, and a new
// optional code is found by the optional-code search.
#include <gtest/gtest.h>

#include <QSet>

#include "common/core/session.h"
#include "db/query.h"
#include "dispensing/core/price_changes.h"
#include "hospital/sheet/core/goods_search.h"
#include "hospital/sheet/core/price_changes.h"
#include "tests/hospital/sheet/sheet_fixture.h"

namespace hospital {
namespace {

class SheetPriceChanges : public hospitaltest::SheetDb {
 protected:
  // A skip in the base SetUp returns only from that function, so it has to be checked here before
  // the goods row is inserted.
  void SetUp() override {
    SheetDb::SetUp();
    if (IsSkipped()) return;
    common::Session().operatorName = QStringLiteral("رضا کريمي");
    common::Session().userId = 7;
    // The approved price (SALE1) and the sale price (SALE) start with different values, so a
    // change written to the wrong column shows up in the checks.
    cod1 = addGoods("BRUFEN", {{"SALE1", 100000}, {"SALE", "120000"}, {"COD2", "B1"}});
  }
  struct LogRow {
    QString oldPrice, newPrice, kind, code;
    bool operator==(const LogRow&) const = default;
  };
  // Ordered by RID so that the rows come back in a fixed order; the four selected columns fill
  // LogRow's fields by position.
  std::vector<LogRow> log() {
    db::Query q(conn(), "SELECT \"JANEBE\", \"MARJOO\", \"TNOSKH\", \"NARMAF\" FROM \"APRIN2\" ORDER BY \"RID\"");
    q.exec();
    std::vector<LogRow> out;
    while (q.next())
      out.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()});
    return out;
  }
  // A column name cannot be bound as a value, so it is put into the SQL text and only the key is
  // bound. Pass column literals only.
  QString stored(const char* column) {
    return conn().scalar(QStringLiteral("SELECT \"%1\" FROM \"D\" WHERE \"COD1\" = ?").arg(QLatin1String(column)), {cod1})
        .toString();
  }
  qint64 cod1 = 0;
};

TEST_P(SheetPriceChanges, TheApprovedPriceStartsFromTheStoredPriceAndIsLoggedOnce) {
  // The line showed the insurer's list price (80000); the field still offers 100000, and
  // confirming it unchanged writes nothing.
  ASSERT_EQ(ApprovedPriceFieldStart(conn(), cod1), QStringLiteral("100000"));
  // The start value is an optional. The ASSERT above ends the test if it is empty, so
  // dereferencing it here is sound.
  EXPECT_EQ(ChangeApprovedPrice(conn(), cod1, *ApprovedPriceFieldStart(conn(), cod1)).outcome,
            GoodsChangeOutcome::kUnchanged);
  EXPECT_TRUE(log().empty());

  const GoodsChangeResult r = ChangeApprovedPrice(conn(), cod1, "110000");
  EXPECT_EQ(r.outcome, GoodsChangeOutcome::kStored);
  EXPECT_EQ(r.stored, "110000");
  EXPECT_EQ(stored("SALE1"), "110000");
  // An ASSERT, because log()[0] below would read past the end of an empty vector.
  ASSERT_EQ(log().size(), 1u);
  const LogRow row = log()[0];
  // Compared as a set, so the test requires both prices in the row but does not fix which of the
  // two columns holds the old one.
  EXPECT_EQ(QSet<QString>({row.oldPrice, row.newPrice}), QSet<QString>({"100000", "110000"}));
  EXPECT_EQ(row.kind, QStringLiteral("قيمت اول"));
  EXPECT_EQ(row.code, QString::number(cod1));
  EXPECT_EQ(ApprovedPriceFieldStart(conn(), cod1), QStringLiteral("110000"));
  // A key without a goods row gives an empty optional, not a price of zero.
  EXPECT_FALSE(ApprovedPriceFieldStart(conn(), cod1 + 1000));
}

// The refusals run one after another on the same goods row, and the stored prices and the log are
// checked once after them all. One write by any of the cases would fail those checks.
TEST_P(SheetPriceChanges, RefusedPricesWriteNothing) {
  struct Case {
    const char* typed;
    QString message;
  };
  // Blank text has its own message, apart from text that is no valid price. 2147483648 is one more
  // than the largest signed 32-bit number, 2147483647, so it is refused rather than wrapped to a
  // negative price.
  const Case cases[] = {
      {"", kEmptyPriceMessage},
      {"   ", kEmptyPriceMessage},
      {"12a", dispensing::kBadTypedPriceMessage},
      {"-5", dispensing::kBadTypedPriceMessage},
      {"2147483648", dispensing::kBadTypedPriceMessage},
  };
  for (const Case& c : cases) {
    const GoodsChangeResult r = ChangeApprovedPrice(conn(), cod1, QString::fromLatin1(c.typed));
    EXPECT_EQ(r.outcome, GoodsChangeOutcome::kRefused) << c.typed;
    EXPECT_EQ(r.message, c.message) << c.typed;
  }
  EXPECT_EQ(ChangeSalePrice(conn(), cod1, "").outcome, GoodsChangeOutcome::kRefused);
  EXPECT_EQ(stored("SALE1"), "100000");
  EXPECT_EQ(stored("SALE"), "120000");
  EXPECT_TRUE(log().empty());
  // A goods row removed meanwhile: nothing created.
  EXPECT_EQ(ChangeApprovedPrice(conn(), cod1 + 1000, "5").outcome, GoodsChangeOutcome::kNoGoods);
  EXPECT_EQ(ChangeOptionalCode(conn(), cod1 + 1000, "X").outcome, GoodsChangeOutcome::kNoGoods);
  // The fixture inserted one goods row; a count still at 1 shows that the changes to a missing key
  // did not insert one.
  EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM \"D\"").toInt(), 1);
}

// Confirming 120000 unchanged comes first, so the single log row expected below also proves that
// this step logged nothing.
TEST_P(SheetPriceChanges, TheSalePriceIsStoredWithItsLogRow) {
  EXPECT_EQ(ChangeSalePrice(conn(), cod1, "120000").outcome, GoodsChangeOutcome::kUnchanged);
  EXPECT_EQ(ChangeSalePrice(conn(), cod1, "130000").outcome, GoodsChangeOutcome::kStored);
  EXPECT_EQ(stored("SALE"), "130000");
  ASSERT_EQ(log().size(), 1u);
  EXPECT_EQ(log()[0].kind, QStringLiteral("قيمت دوم"));
}

TEST_P(SheetPriceChanges, ANewOptionalCodeIsFoundByItsSearch) {
  EXPECT_EQ(ChangeOptionalCode(conn(), cod1, "B1").outcome, GoodsChangeOutcome::kUnchanged);
  const GoodsChangeResult r = ChangeOptionalCode(conn(), cod1, "N7");
  EXPECT_EQ(r.outcome, GoodsChangeOutcome::kStored);
  SheetGoodsSearch fields;
  // The search gets the code as the change reports it stored, not the typed text, so the result of
  // one call is tested as the input of the other.
  fields.cod2 = r.stored;
  const goods::GoodsStatement s = SheetNameSearch(conn().dialect(), fields, SheetSearchField::kCod2);
  db::Query q(conn(), s.sql);
  for (const auto& [name, value] : s.values) q.bind(name, value);
  q.exec();
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(QStringLiteral("COD1")).toLongLong(), cod1);
  // Clearing the code stores "0" rather than an empty text. Code changes, unlike price changes,
  // add no row to the price log.
  EXPECT_EQ(ChangeOptionalCode(conn(), cod1, "").stored, "0");
  EXPECT_EQ(stored("COD2"), "0");
  EXPECT_TRUE(log().empty());
}

INSTANTIATE_TEST_SUITE_P(Backends, SheetPriceChanges, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
}  // namespace hospital
