// The operator's lines in the work table "C" on SQLite and PostgreSQL: the stock check at
// its edge, the snapshot, the duplicate check, the column rules, renumbering, merges that
// lose nothing, and two operators with the same display name on two workstations.
#include <gtest/gtest.h>

#include "db/query.h"
#include "dispensing/core/line_amounts.h"
#include "dispensing/core/line_checks.h"
#include "dispensing/core/line_store.h"
#include "dispensing/core/line_templates.h"
#include "dispensing/core/rule_values.h"
#include "dispensing/core/sale_types.h"
#include "goods/core/quantity.h"
#include "tests/support/listed_row.h"
#include "tests/dispensing/dispensing_fixture.h"

namespace dispensing {
namespace {

// Exercises AddLine, RewriteLine, RemoveLine and the template functions against a real database,
// then reads the rows back to see what was stored. The fixture seeds two goods and builds complete
// drafts; a test spoils or extends one field of a draft or of AddLineOptions and checks the
// returned status together with the rows left behind. Rows of "C" pile up within a test, so a test
// that adds the same goods again first empties the table, or the duplicate check would answer
// instead. The name below is shared by operators 7 and 8, which leaves only the user id to tell
// their lines apart.
const QString kName = QStringLiteral("رضا کريمي");

class LineStore : public dispensingtest::DispensingDb {
 protected:
  void SetUp() override {
    DispensingDb::SetUp();
    // A skip raised in the base SetUp only returns from that function, so it has to be checked
    // again here before goods are added.
    if (IsSkipped()) return;
    // The tests' arithmetic rests on these figures: 5 in SUPDRU, 3 in STO1 and 2 in DR1. Changing
    // one shifts the stock edge and the snapshot values expected below.
    brufen = addGoods("BRUFEN", "00089", {{"SALE1", 10000}, {"SUPDRU", 5}, {"STO1", 3}, {"DR1", 2}});
    dexa = addGoods("DEXA", "00091", {{"SALE1", 9000}, {"SUPDRU", 100}});
  }

  // An insured line of count n at 10,000 rials, priced as the line panel would.
  LineDraft draft(qint64 cod1, const QString& n = QStringLiteral("1")) {
    LineDraft d;
    d.cod1 = QString::number(cod1);
    d.name1 = cod1 == brufen ? QStringLiteral("BRUFEN") : QStringLiteral("DEXA");
    // The price is fixed at 10,000 for both goods, although DEXA is seeded with 9,000, so the
    // totals expected below are simply the count times 10,000.
    d.sale1 = d.shownApproved = d.unitPrice = QStringLiteral("10000");
    d.goodsCondition = d.mark = kInsured;
    d.grohka = QStringLiteral("دارو");
    d.saleType = sale_type::kSocialSecurityOrdinary;
    d.count = n;
    const common::Rials total = common::MultiplyHalfEven(*ParseLineCount(n), 10000);
    d.lineTotal = d.approvedTotal = AmountText(total);
    // The organisation bears 70 percent: a count of 2 gives a total of 20,000, split into 14,000
    // and 6,000.
    const common::ShareSplit s = common::SplitByPercent(total, common::Percent::Whole(70));
    d.orgShare = AmountText(s.organisation);
    d.insuredShare = AmountText(s.insured);
    d.priceDifference = d.similarAmount = QStringLiteral("0");
    return d;
  }
  QVariant column(qint64 rid, const char* c) {
    // A column name cannot be a bound parameter, so it is put into the text, while the row id is
    // bound. The quotes are required because names such as 1SUPDRU begin with a digit.
    return conn().scalar(QStringLiteral("SELECT \"%1\" FROM \"C\" WHERE \"RID\" = ?").arg(QLatin1String(c)), {rid});
  }
  QString text(qint64 rid, const char* c) { return goods::ValueText(column(rid, c)); }
  // Gives the line numbers in the order OperatorLines returns them, so comparing with {1, 2}
  // checks both the numbering and the listing order.
  std::vector<int> numbers(qint64 owner) {
    std::vector<int> out;
    for (const StoredLine& l : OperatorLines(conn(), owner)) out.push_back(l.lineNumber);
    return out;
  }

  LineOwner me{7, kName};
  qint64 brufen = 0, dexa = 0;
};

TEST_P(LineStore, StockCheckAtItsEdge) {
  struct C {
    const char* name;
    const char* count;
    bool option;
    QString saleType;
    bool similarKey;
    AddLineStatus status;
  };
  // With this sale type a count above the stock is accepted, unless the line came by the
  // similar-drug key; the last two cases differ in that flag alone.
  const QString ret = QStringLiteral("مرجوعي30");
  const std::vector<C> cases = {
      {"5 of 5", "5", true, sale_type::kSocialSecurityOrdinary, false, AddLineStatus::Added},
      {"6 of 5", "6", true, sale_type::kSocialSecurityOrdinary, false, AddLineStatus::StockRefused},
      {"5.01 of 5", "5.01", true, sale_type::kSocialSecurityOrdinary, false, AddLineStatus::StockRefused},
      {"option off", "6", false, sale_type::kSocialSecurityOrdinary, false, AddLineStatus::Added},
      {"customer return", "6", true, ret, false, AddLineStatus::Added},
      {"return by the similar-drug key", "6", true, ret, true, AddLineStatus::StockRefused},
  };
  for (const C& c : cases) {
    // Without this the second accepted case would meet the first one's row and come back as a
    // duplicate.
    conn().exec("DELETE FROM \"C\"");
    LineDraft d = draft(brufen, QLatin1String(c.count));
    d.saleType = c.saleType;
    d.similarKey = c.similarKey;
    AddLineOptions o;
    o.warnStockBelowZero = c.option;
    EXPECT_EQ(AddLine(conn(), me, d, o).status, c.status) << c.name;
    // The row count is checked beside the status, so a refusal that still wrote a line would fail.
    EXPECT_EQ(CountOperatorRows(conn(), "C", 7), c.status == AddLineStatus::Added ? 1 : 0) << c.name;
  }
}

// For a sale of 2, SUPDRU keeps the 5 from before and 1SUPDRU holds 5 - 2 = 3. With the 3 in
// 1SUPSTO that makes 6 in 1STODRU, and the 2 in 1DRTOTA bring 1SUPPLY to 8.
TEST_P(LineStore, SnapshotBeforeAndAfterTheSale) {
  AddLineOptions o;
  const qint64 kept = AddLine(conn(), me, draft(brufen, "2"), o).rid;
  EXPECT_EQ(text(kept, "SUPDRU"), "5");
  EXPECT_EQ(text(kept, "1SUPDRU"), "3");
  EXPECT_EQ(text(kept, "1SUPSTO"), "3");
  EXPECT_EQ(text(kept, "1STODRU"), "6");
  EXPECT_EQ(text(kept, "1DRTOTA"), "2");
  EXPECT_EQ(text(kept, "1SUPPLY"), "8");
  // The stock itself does not move until the prescription is registered.
  EXPECT_EQ(goods::ValueText(conn().scalar("SELECT \"SUPDRU\" FROM \"D\" WHERE \"COD1\" = ?", {brufen})), "5");

  // With stock not kept, the quantity before the sale is still recorded, but the five columns
  // beginning with 1 stay null rather than zero.
  o.stockKept = false;
  const qint64 unkept = AddLine(conn(), me, draft(dexa, "2"), o).rid;
  EXPECT_EQ(text(unkept, "SUPDRU"), "100");
  for (const char* c : {"1SUPSTO", "1SUPDRU", "1STODRU", "1DRTOTA", "1SUPPLY"}) EXPECT_TRUE(column(unkept, c).isNull()) << c;

  conn().exec("DELETE FROM \"C\"");
  o.stockKept = true;
  LineDraft similar = draft(brufen, "2");
  // A similar amount other than the draft's usual "0" marks the line as a similar drug. Its
  // 1SUPDRU then stays at 5 instead of falling to 3, and the other four snapshot columns are null.
  similar.similarAmount = similar.lineTotal;
  const qint64 s = AddLine(conn(), me, similar, o).rid;
  EXPECT_EQ(text(s, "1SUPDRU"), "5");
  EXPECT_EQ(text(s, "MOSHAB"), kSimilarDrug);
  for (const char* c : {"1SUPSTO", "1STODRU", "1DRTOTA", "1SUPPLY"}) EXPECT_TRUE(column(s, c).isNull()) << c;
}

TEST_P(LineStore, DuplicateIsTheGoodsCodeAmongTheOperatorsLines) {
  AddLineOptions o;
  // Empty form and strength are stored as null; the duplicate is still found.
  ASSERT_EQ(AddLine(conn(), me, draft(brufen), o).status, AddLineStatus::Added);
  EXPECT_TRUE(column(OperatorLines(conn(), 7)[0].rid, "FORM").isNull());
  EXPECT_EQ(AddLine(conn(), me, draft(brufen), o).status, AddLineStatus::Duplicate);
  LineDraft again = draft(brufen);
  // The same goods code is accepted a second time once k3 is "T", where the unchanged draft was
  // just refused.
  again.k3 = QStringLiteral("T");
  EXPECT_EQ(AddLine(conn(), me, again, o).status, AddLineStatus::Added);
  // Another operator's line of the same goods is not a duplicate.
  EXPECT_EQ(AddLine(conn(), {8, kName}, draft(brufen), o).status, AddLineStatus::Added);
}

TEST_P(LineStore, RefusedWithoutWritingAnything) {
  AddLineOptions o;
  LineDraft noTotal = draft(brufen);
  noTotal.lineTotal.clear();
  EXPECT_EQ(AddLine(conn(), me, noTotal, o).status, AddLineStatus::Incomplete);
  LineDraft noCount = draft(brufen);
  noCount.count.clear();
  EXPECT_EQ(AddLine(conn(), me, noCount, o).status, AddLineStatus::Incomplete);
  // The draft itself is complete here, so deletion mode alone causes the refusal.
  o.deletionMode = true;
  EXPECT_EQ(AddLine(conn(), me, draft(brufen), o).status, AddLineStatus::Incomplete);
  o.deletionMode = false;
  for (const char* bad : {"0", "-1", "1.005", "abc"})
    EXPECT_EQ(AddLine(conn(), me, draft(brufen, QLatin1String(bad)), o).status, AddLineStatus::BadCount) << bad;
  LineDraft fraction = draft(brufen);
  // A share that is not a whole number of rials raises an exception instead of returning a status,
  // so callers have to expect both.
  fraction.orgShare = QStringLiteral("7000.5");
  EXPECT_THROW(AddLine(conn(), me, fraction, o), ConversionError);
  // One count at the end covers all the attempts above, including the one that threw.
  EXPECT_EQ(CountOperatorRows(conn(), "C", 7), 0);
}

TEST_P(LineStore, ColumnRules) {
  AddLineOptions o;
  LineDraft asked = draft(brufen, "2");
  // TAGHAZ takes the larger of the requested and the dispensed count: 3 requested with 2 dispensed
  // stores 3, while 3 requested with 4 dispensed further down stores 4.
  asked.requestedCount = QStringLiteral("3");
  const qint64 a = AddLine(conn(), me, asked, o).rid;
  EXPECT_EQ(text(a, "TAGHAZ"), "3");
  EXPECT_EQ(text(a, "NAMBER"), "2");
  EXPECT_EQ(text(a, "OPRATO"), kName);
  EXPECT_EQ(column(a, "OPRUID").toLongLong(), 7);
  // Without a prescribed line DOZ1 holds a dot and FORM1 is null; the electronic line at the end
  // fills both.
  EXPECT_EQ(text(a, "DOZ1"), ".");
  EXPECT_TRUE(column(a, "FORM1").isNull());
  EXPECT_EQ(column(a, "SAHMSA").toLongLong() + column(a, "SAHMBE").toLongLong(), 20000);
  LineDraft more = draft(dexa, "4");
  more.requestedCount = QStringLiteral("3");
  more.saleType = sale_type::kOtc;
  more.barcod9 = QStringLiteral("*");
  const qint64 b = AddLine(conn(), me, more, o).rid;
  EXPECT_EQ(text(b, "TAGHAZ"), "4");
  EXPECT_EQ(text(b, "TARKEB"), "*");
  EXPECT_EQ(text(b, "NOEFRO"), sale_type::kOtc);

  // An electronic prescription's covered item takes the insurer's price.
  conn().exec("DELETE FROM \"C\"");
  LineDraft e = draft(brufen);
  e.cod5 = QStringLiteral("00089");
  // The prescribed code equals the draft's cod5. The 45,000 given here replaces the draft's 10,000
  // in both SALE and SALE1, "2*1" goes to FORM1 and "TRK-1" to DOZ1.
  e.prescribed = PrescribedLine{true, "00089", "1", "45000", "0", "2*1", "TRK-1"};
  const qint64 r = AddLine(conn(), me, e, o).rid;
  EXPECT_EQ(column(r, "SALE").toLongLong(), 45000);
  EXPECT_EQ(text(r, "SALE1"), "45000");
  EXPECT_EQ(text(r, "FORM1"), "2*1");
  EXPECT_EQ(text(r, "DOZ1"), "TRK-1");
}

TEST_P(LineStore, LinesStayNumberedOneToN) {
  AddLineOptions o;
  std::vector<qint64> rids;
  for (int i = 0; i < 3; ++i) {
    const qint64 g = addGoods(QStringLiteral("G%1").arg(i), QStringLiteral("0010%1").arg(i), {{"SUPDRU", 10}});
    LineDraft d = draft(brufen);
    // Only the code is replaced and the name stays BRUFEN. That is enough to avoid a duplicate,
    // since goods are told apart by code.
    d.cod1 = QString::number(g);
    rids.push_back(AddLine(conn(), me, d, o).rid);
  }
  // Taking out the middle line leaves 1 and 3, which must close up to 1 and 2 so that the next
  // line added gets 3.
  ASSERT_TRUE(RemoveLine(conn(), 7, rids[1]));
  EXPECT_EQ(numbers(7), (std::vector<int>{1, 2}));
  const AddLineResult r = AddLine(conn(), me, draft(dexa), o);
  EXPECT_EQ(r.lineNumber, 3);
  EXPECT_EQ(numbers(7), (std::vector<int>{1, 2, 3}));

  // A rewrite keeps the line's number, sale type and owner and takes the new count.
  LineDraft changed = draft(dexa, "4");
  // The draft asks for another sale type on purpose: the stored one must survive the rewrite,
  // while the count changes to 4.
  changed.saleType = sale_type::kOtc;
  const AddLineResult w = RewriteLine(conn(), me, r.rid, changed, o);
  EXPECT_EQ(w.status, AddLineStatus::Rewritten);
  EXPECT_EQ(w.lineNumber, 3);
  EXPECT_EQ(text(r.rid, "NAMBER"), "4");
  EXPECT_EQ(text(r.rid, "NOEFRO"), sale_type::kSocialSecurityOrdinary);
}

TEST_P(LineStore, MergeRemovesTheOldLineOnlyWithTheNewOneIn) {
  AddLineOptions o;
  o.warnStockBelowZero = true;
  const qint64 old = AddLine(conn(), me, draft(brufen, "2"), o).rid;
  // This second line makes the move visible: the old line was number 1, and after the merge this
  // one takes that number and the merged line gets 2.
  const qint64 other = AddLine(conn(), me, draft(dexa, "1"), o).rid;
  // 2 + 4 is more than the stock of 5: refused, and the old line is still there.
  o.replaces = old;
  // The draft carries the whole merged count, not the addition. Adding the first line did not
  // lower the stock, so 6 is compared directly with 5.
  EXPECT_EQ(AddLine(conn(), me, draft(brufen, "6"), o).status, AddLineStatus::StockRefused);
  ASSERT_TRUE(ReadLine(conn(), 7, old));
  EXPECT_EQ(ReadLine(conn(), 7, old)->count, "2");
  // 2 + 3 fits: the merged line replaces the old one (no duplicate with the line it
  // replaces) and comes last.
  const AddLineResult merged = AddLine(conn(), me, draft(brufen, "5"), o);
  ASSERT_EQ(merged.status, AddLineStatus::Added);
  EXPECT_FALSE(ReadLine(conn(), 7, old));
  const std::vector<StoredLine> lines = OperatorLines(conn(), 7);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].rid, other);
  EXPECT_EQ(lines[1].count, "5");
  EXPECT_EQ(lines[1].lineNumber, 2);
}

TEST_P(LineStore, TwoOperatorsWithTheSameNameNeverTouchEachOthersLines) {
  auto second = testdb_->connect();  // another workstation
  const LineOwner other{8, kName};
  AddLineOptions o;
  const qint64 mine = AddLine(conn(), me, draft(brufen, "2"), o).rid;
  const qint64 theirs = AddLine(*second, other, draft(brufen, "3"), o).rid;
  AddLine(*second, other, draft(dexa, "1"), o);
  EXPECT_EQ(numbers(7), (std::vector<int>{1}));
  EXPECT_EQ(numbers(8), (std::vector<int>{1, 2}));
  EXPECT_EQ(InsuranceTotal(conn(), 7), 20000);
  // Three of BRUFEN and one of DEXA at 10,000 each make 40,000, with nothing of operator 7's
  // 20,000 mixed in.
  EXPECT_EQ(InsuranceTotal(*second, 8), 40000);

  // Nothing of one operator can be read, rewritten, replaced or removed by the other.
  EXPECT_FALSE(ReadLine(conn(), 7, theirs));
  EXPECT_FALSE(RemoveLine(conn(), 7, theirs));
  EXPECT_EQ(RewriteLine(conn(), me, theirs, draft(brufen, "1"), o).status, AddLineStatus::Gone);
  o.replaces = theirs;
  EXPECT_EQ(AddLine(conn(), me, draft(dexa, "1"), o).status, AddLineStatus::Gone);
  o.replaces.reset();
  EXPECT_EQ(ReadLine(*second, 8, theirs)->count, "3");
  // Both operators hold a line of BRUFEN, so a search by goods code alone could return the wrong
  // one.
  EXPECT_FALSE(LastLineOfGoods(*second, 8, brufen)->rid == mine);
  // Renumbering one operator's lines leaves the other's numbers alone.
  ASSERT_TRUE(RemoveLine(*second, 8, theirs));
  EXPECT_EQ(numbers(8), (std::vector<int>{1}));
  EXPECT_EQ(numbers(7), (std::vector<int>{1}));
  EXPECT_EQ(ReadLine(conn(), 7, mine)->count, "2");
}

TEST_P(LineStore, TemplatesKeepValidLinesAndGoWhole) {
  const qint64 t = CreateTemplate(conn(), QStringLiteral("نسخه ثابت"));
  EXPECT_TRUE(AddTemplateLine(conn(), t, QString::number(brufen), "2"));
  EXPECT_TRUE(AddTemplateLine(conn(), t, QString::number(dexa), "1.5"));
  // A code that is not a number and a count of zero are both refused by returning false, and the
  // size of 2 below shows that neither left a row.
  EXPECT_FALSE(AddTemplateLine(conn(), t, "x", "1"));
  EXPECT_FALSE(AddTemplateLine(conn(), t, QString::number(dexa), "0"));
  const std::vector<TemplateLine> lines = TemplateLines(conn(), t);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1].count, "1.5");
  // Deletion takes the row as it was listed besides its id, so the caller has to read the row
  // first.
  EXPECT_TRUE(DeleteTemplateLine(conn(), lines[0].rid, testsupport::ListedRow(conn(), "Ct2", "RID", lines[0].rid)));
  EXPECT_EQ(TemplateLines(conn(), t).size(), 1u);
  EXPECT_TRUE(DeleteTemplate(conn(), t, testsupport::ListedRow(conn(), "Ct1", "PRIMAR", t)));
  // The DEXA line was still in the template when it was deleted, so an empty "Ct2" shows that the
  // lines go with their template.
  EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM \"Ct2\"").toInt(), 0);
  EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM \"Ct1\"").toInt(), 0);
}

// The parameterised tests above run only through this instantiation, once for each backend, with
// the backend's name in the test name.
INSTANTIATE_TEST_SUITE_P(Backends, LineStore, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
}  // namespace dispensing
