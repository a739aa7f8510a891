// The lines of a sale priced from an insurer's confirmation share its items: a line goes to
// the items of its generic code (the one naming its goods first, then in the confirmation's
// order, the first with room for the whole line), and the lines of one item claim
// together exactly its count, organisation share and total.
#include <gtest/gtest.h>

#include "dispensing/core/confirmed_items.h"

namespace {

using common::Quantity;
using dispensing::ConfirmedItem;
using dispensing::ItemLine;
using dispensing::ItemShares;

ConfirmedItem Item(const char* generic, qint64 goods, int count, common::Rials organisation, common::Rials total) {
  return {QString::fromLatin1(generic), goods, QStringLiteral("AMOXICILLIN"), Quantity::Whole(count), organisation,
          total - organisation, total, 0};
}
ItemLine Line(qint64 goods, const char* generic, int count) {
  return {goods, QString::fromLatin1(generic), Quantity::Whole(count), std::nullopt};
}

TEST(ConfirmedItems, TheLinesOfOneItemClaimItTogetherNeverMore) {
  struct Case {
    const char* what;
    std::vector<ConfirmedItem> items;
    std::vector<ItemLine> lines;
    // Per line: the item it claims (-1: refused for room, -2: no item of its goods), its organisation share.
    std::vector<std::pair<int, common::Rials>> expected;
  };
  const Case cases[] = {
      {"two brands of the item ×2 each: the second refused",
       {Item("10001", 1, 2, 175000, 250000)},
       {Line(1, "10001", 2), Line(177, "10001", 2)},
       {{0, 175000}, {-1, 0}}},
      {"two brands ×1 each: together exactly the item",
       {Item("10001", 1, 2, 175000, 250000)},
       {Line(1, "10001", 1), Line(177, "10001", 1)},
       {{0, 87500}, {0, 87500}}},
      {"×3 in three lines: the last takes what is left",
       {Item("10001", 1, 3, 100000, 150000)},
       {Line(1, "10001", 1), Line(1, "10001", 1), Line(1, "10001", 1)},
       {{0, 33333}, {0, 33334}, {0, 33333}}},
      {"two items of the generic: a third brand goes where the whole line fits",
       {Item("10001", 1, 20, 200000, 300000), Item("10001", 2, 30, 300000, 450000)},
       {Line(1, "10001", 20), Line(177, "10001", 30)},
       {{0, 200000}, {1, 300000}}},
      {"a goods code of another generic names nothing (a list's placeholder «1»)",
       {Item("10038", 1, 1, 308250, 411000)},
       {Line(1, "10001", 1)},
       {{-2, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<dispensing::ItemPlacement> placed = dispensing::PlaceOnConfirmedItems(c.items, c.lines);
    ASSERT_EQ(placed.size(), c.expected.size());
    std::vector<ItemShares> sums(c.items.size());
    for (std::size_t i = 0; i < placed.size(); ++i) {
      const auto [item, organisation] = c.expected[i];
      if (item >= 0) {
        ASSERT_TRUE(placed[i].item);
        EXPECT_EQ(int(*placed[i].item), item);
        EXPECT_EQ(placed[i].shares.organisation, organisation);
        sums[*placed[i].item].organisation += placed[i].shares.organisation;
        sums[*placed[i].item].total += placed[i].shares.total;
      } else {
        EXPECT_FALSE(placed[i].item);
        EXPECT_EQ(placed[i].confirmed, item == -1);
      }
    }
    for (std::size_t k = 0; k < c.items.size(); ++k) {
      EXPECT_LE(sums[k].organisation, c.items[k].organisation);
      EXPECT_LE(sums[k].total, c.items[k].total);
    }
  }
}

// A line kept as registered keeps its amounts; the lines priced after it share what it left.
TEST(ConfirmedItems, AKeptLineKeepsItsAmountsAndTheOthersShareWhatItLeft) {
  const std::vector<ConfirmedItem> items = {Item("10001", 1, 3, 100000, 150000)};
  std::vector<ItemLine> lines = {Line(1, "10001", 1), Line(177, "10001", 2)};
  lines[0].kept = ItemShares{33333, 16667, 50000};
  const std::vector<dispensing::ItemPlacement> placed = dispensing::PlaceOnConfirmedItems(items, lines);
  ASSERT_TRUE(placed[0].item && placed[1].item);
  EXPECT_EQ(placed[0].shares, (ItemShares{33333, 16667, 50000}));
  EXPECT_EQ(placed[1].shares.organisation, 66667);
  EXPECT_EQ(placed[1].shares.total, 100000);
}

}  // namespace
