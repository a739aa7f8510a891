// The sheet's templates: the hospital's own store, the count × factor rounding, and the
// application of a line: merged with the sheet's line of the same goods, checks first,
// the sheet's line replaced only when the summed line is written.
#include <gtest/gtest.h>

#include <stdexcept>

#include "db/query.h"
#include "hospital/sheet/core/line_entry.h"
#include "hospital/sheet/core/templates.h"
#include "tests/support/listed_row.h"
#include "tests/hospital/sheet/sheet_fixture.h"

namespace hospital {
namespace {

TEST(SheetTemplateCount, CountTimesFactorToTheNearestEvenWhole) {
  struct Case {
    const char* count;
    const char* factor;
    // Empty where the pair must yield no count at all, which is different from a count of zero.
    std::optional<qint64> whole;
  };
  const Case cases[] = {
      {"1.5", "2", 3}, {"5", "0.5", 2},  {"7", "0.5", 4},        {"3", "", 3},   {"2.5", "1", 2},
      {"3.5", "1", 4}, {"2", "2", 4},    {"0.25", "3", 1},        {"x", "1", {}}, {"2", "a", {}},
      {"2", "-1", {}}, {"", "1", {}},    {"1.25", "1.5", 2}, {"1", "0", {}}, {"2", "۲", 4},
  };
  for (const Case& c : cases) {
    const std::optional<common::Quantity> n = TemplateLineCount(c.count, c.factor);
    // The assertion ends the test on a mismatch, so below it a filled n also means a filled
    // c.whole and both can be dereferenced.
    ASSERT_EQ(n.has_value(), c.whole.has_value()) << c.count << " x " << c.factor;
    if (n) EXPECT_EQ(*n, common::Quantity::Whole(*c.whole)) << c.count << " x " << c.factor;
  }
  // The factor comes back as clean text: empty becomes "1", blanks around it go, and Persian
  // digits turn into Latin ones.
  EXPECT_EQ(TemplateFactor(""), "1");
  EXPECT_EQ(TemplateFactor(" 2 "), "2");
  EXPECT_EQ(TemplateFactor("۱.۵"), "1.5");
}

// Each test starts from the same sheet of operator 7: AMOXI 1, BRUFEN 2, CEFIX 1, numbered 1 to 3.
// Only BRUFEN is given a MASRAF value, the 10 that the plans report as its ceiling, so b is the
// goods for merge and ceiling cases and a and c are free of that check.
class SheetTemplates : public hospitaltest::SheetDb {
 protected:
  static constexpr qint64 kOwner = 7;
  void SetUp() override {
    SheetDb::SetUp();
    // A skip inside the base SetUp only leaves that function, so this one has to stop by itself
    // before it touches the database.
    if (IsSkipped()) return;
    a = addGoods("AMOXI");
    b = addGoods("BRUFEN", {{"MASRAF", "10"}});
    c = addGoods("CEFIX");
    addLine(kOwner, 1, a, "AMOXI", "1");
    // Kept because a plan names the line it will replace by this value, not by its place on the
    // sheet.
    bLine = addLine(kOwner, 2, b, "BRUFEN", "2");
    addLine(kOwner, 3, c, "CEFIX", "1");
  }

  // Holds what a user sees of a line and leaves the row's id out, so a line that was removed and
  // written again compares equal when place, goods and count are the same.
  struct Line {
    int radef;
    qint64 cod1;
    QString count;
    bool operator==(const Line&) const = default;
  };
  // Reads the sheet in its line order, so comparing two results also checks the numbering. Counts
  // pass through Quantity and come out as text such as "5", whatever form the column's value has.
  std::vector<Line> lines(qint64 owner = kOwner) {
    db::Query q(conn(), "SELECT \"RADEF\", \"COD1\", \"NAMBER\" FROM \"AA\" WHERE \"OPRUID\" = ? ORDER BY \"RADEF\"");
    q.add(owner).exec();
    std::vector<Line> out;
    while (q.next())
      out.push_back({q.value(0).toInt(), q.value(1).toLongLong(), common::Quantity::FromVariant(q.value(2))->toString()});
    return out;
  }
  // The line entry's registration of the entry fields: appended as the last line.
  std::function<bool()> appendLine(qint64 cod1, const QString& name1, const QString& count) {
    // The arguments are captured by copy because the function runs after appendLine has returned;
    // references to them would dangle by then.
    return [=, this] {
      // The last number is looked up when the callback runs, not when it is built, so it fits the
      // sheet as it stands at that moment. On an empty sheet COALESCE gives 0 and the new line
      // becomes number 1.
      const int last =
          conn().scalar("SELECT COALESCE(MAX(\"RADEF\"), 0) FROM \"AA\" WHERE \"OPRUID\" = ?", {kOwner}).toInt();
      addLine(kOwner, last + 1, cod1, name1, count);
      return true;
    };
  }
  // Builds the line in memory only, so planning can be tested without storing a template first.
  dispensing::TemplateLine templateLine(qint64 cod1, const char* count) { return {0, cod1, QString::fromLatin1(count)}; }

  qint64 a = 0, b = 0, c = 0, bLine = 0;
  const QString location = QStringLiteral("داروخانه فرعي2");
};

// Calls given kSheetTemplates work on ACT1 and ACT2; calls without it go to the line entry's
// store. One template is made in each, so a mix-up would show in the counts.
TEST_P(SheetTemplates, TheHospitalKeepsItsOwnStore) {
  const qint64 t = dispensing::CreateTemplate(conn(), kSheetTemplates, QStringLiteral("نسخه جراحي"));
  const qint64 other = dispensing::CreateTemplate(conn(), QStringLiteral("نسخه سرپايي"));
  EXPECT_TRUE(dispensing::AddTemplateLine(conn(), kSheetTemplates, t, QString::number(a), "2"));
  // The same goods may stand in a template twice: the second line is added beside the first, not
  // summed with it.
  EXPECT_TRUE(dispensing::AddTemplateLine(conn(), kSheetTemplates, t, QString::number(a), "1.5"));
  EXPECT_FALSE(dispensing::AddTemplateLine(conn(), kSheetTemplates, t, "x", "1"));
  EXPECT_TRUE(dispensing::AddTemplateLine(conn(), other, QString::number(b), "1"));
  const std::vector<dispensing::TemplateLine> got = dispensing::TemplateLines(conn(), kSheetTemplates, t);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[1].count, "1.5");
  // Two, not three: the refused "x" left nothing behind, and the line of the other template went
  // to the other store.
  EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM \"ACT2\"").toInt(), 2);
  const std::vector<dispensing::TemplateName> names = dispensing::Templates(conn(), kSheetTemplates);
  ASSERT_EQ(names.size(), 1u);
  EXPECT_EQ(names[0].name, QStringLiteral("نسخه جراحي"));

  EXPECT_TRUE(dispensing::DeleteTemplateLine(conn(), kSheetTemplates, got[0].rid,
                                             testsupport::ListedRow(conn(), "ACT2", "PRIMAR1", got[0].rid)));
  EXPECT_EQ(dispensing::TemplateLines(conn(), kSheetTemplates, t).size(), 1u);
  // One line is still in the template here, so the sum of zero below shows that deleting a
  // template takes its lines along.
  EXPECT_TRUE(dispensing::DeleteTemplate(conn(), kSheetTemplates, t, testsupport::ListedRow(conn(), "ACT1", "PRIMAR", t)));
  EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM \"ACT1\"").toInt() + conn().scalar("SELECT COUNT(*) FROM \"ACT2\"").toInt(), 0);
  EXPECT_EQ(dispensing::TemplateLines(conn(), other).size(), 1u);  // the line entry's store untouched
}

// Names, codes and counts corrected in place take the checks of a new line; a row deleted
// meanwhile at another workstation is told, not written.
TEST_P(SheetTemplates, CorrectionsInPlaceAreCheckedAndFindTheirRow) {
  using dispensing::TemplateEdit;
  const qint64 t = dispensing::CreateTemplate(conn(), kSheetTemplates, QStringLiteral("نسخه جراحي"));
  ASSERT_TRUE(dispensing::AddTemplateLine(conn(), kSheetTemplates, t, QString::number(a), "2"));
  const qint64 line = dispensing::TemplateLines(conn(), kSheetTemplates, t)[0].rid;
  EXPECT_EQ(dispensing::RenameTemplate(conn(), kSheetTemplates, t, QStringLiteral("نسخه داخلي")), TemplateEdit::kWritten);
  // A name of blanks alone counts as empty. The refusal must leave the earlier name in place,
  // which the next line checks.
  EXPECT_EQ(dispensing::RenameTemplate(conn(), kSheetTemplates, t, QStringLiteral("  ")), TemplateEdit::kRefused);
  EXPECT_EQ(dispensing::Templates(conn(), kSheetTemplates)[0].name, QStringLiteral("نسخه داخلي"));
  // The three refused pairs come first and the valid one last, all against the same line, so the
  // final state of 12 and "1.5" can only come from the last pair.
  const struct {
    const char* cod1;
    const char* count;
    TemplateEdit edit;
  } cases[] = {{"x", "1", TemplateEdit::kRefused},
               {"12", "", TemplateEdit::kRefused},
               {"12", "abc", TemplateEdit::kRefused},
               {"12", "1.5", TemplateEdit::kWritten}};
  for (const auto& c : cases)
    EXPECT_EQ(dispensing::ChangeTemplateLine(conn(), kSheetTemplates, line, c.cod1, c.count), c.edit) << c.count;
  const std::vector<dispensing::TemplateLine> got = dispensing::TemplateLines(conn(), kSheetTemplates, t);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].cod1, 12);
  EXPECT_EQ(got[0].count, "1.5");
  EXPECT_TRUE(dispensing::DeleteTemplate(conn(), kSheetTemplates, t, testsupport::ListedRow(conn(), "ACT1", "PRIMAR", t)));
  // The name and the values in these two calls are valid, so kGone reports the missing row and not
  // bad input. The line is gone as well, since its template was deleted.
  EXPECT_EQ(dispensing::RenameTemplate(conn(), kSheetTemplates, t, QStringLiteral("x")), TemplateEdit::kGone);
  EXPECT_EQ(dispensing::ChangeTemplateLine(conn(), kSheetTemplates, line, "12", "1"), TemplateEdit::kGone);
}

// The sheet holds 2 of the goods and the template adds 3 x 1, so the plan carries 5, which stays
// under the ceiling of 10.
TEST_P(SheetTemplates, AMergedLineReplacesTheSheetsLineWhenWritten) {
  const TemplateLinePlan plan = PlanTemplateLine(conn(), kOwner, templateLine(b, "3"), "1", location);
  EXPECT_EQ(plan.status, TemplateLineStatus::kReady);
  EXPECT_EQ(plan.count, "5");
  EXPECT_EQ(plan.replaces, bLine);
  EXPECT_EQ(lines().size(), 3u);  // preparing writes nothing

  EXPECT_TRUE(WriteTemplateLine(conn(), kOwner, plan.replaces, appendLine(b, "BRUFEN", plan.count)));
  EXPECT_EQ(lines(), (std::vector<Line>{{1, a, "1"}, {2, c, "1"}, {3, b, "5"}}));
}

TEST_P(SheetTemplates, AStoppedLineLeavesTheSheetAsItWas) {
  const std::vector<Line> before = lines();
  // Above the ceiling: 2 on the sheet + 9 from the template against a ceiling of 10.
  const TemplateLinePlan plan = PlanTemplateLine(conn(), kOwner, templateLine(b, "9"), "1", location);
  EXPECT_EQ(plan.status, TemplateLineStatus::kAboveCeiling);
  EXPECT_EQ(plan.count, "11");
  EXPECT_EQ(plan.ceiling, "10");
  // A plan stopped by the ceiling still names the line and the sum, because the user may go on and
  // register it by hand, as the end of this test does.
  EXPECT_EQ(plan.replaces, bLine);
  EXPECT_EQ(lines(), before);

  // The line entry refusing the prepared line, or failing, keeps the sheet's line.
  EXPECT_FALSE(WriteTemplateLine(conn(), kOwner, plan.replaces, [] { return false; }));
  EXPECT_EQ(lines(), before);
  // The callback writes its line first and fails afterwards, so both that new line and the removal
  // of the old one have to be undone, while the exception still reaches the caller.
  EXPECT_THROW(WriteTemplateLine(conn(), kOwner, plan.replaces,
                                 [this] {
                                   // The trailing parentheses run the built function at once;
                                   // without them nothing would be written before the throw.
                                   appendLine(b, "BRUFEN", "11")();
                                   throw std::runtime_error("refused");
                                   // Never reached, but it gives the lambda a bool result; without
                                   // it the lambda would return void and not fit the callback.
                                   return true;
                                 }),
               std::runtime_error);
  EXPECT_EQ(lines(), before);

  // Registered by hand after the question: the summed line takes the sheet's line's place.
  EXPECT_TRUE(WriteTemplateLine(conn(), kOwner, plan.replaces, appendLine(b, "BRUFEN", plan.count)));
  EXPECT_EQ(lines(), (std::vector<Line>{{1, a, "1"}, {2, c, "1"}, {3, b, "11"}}));
  // Prepared again against a line removed meanwhile: nothing written twice.
  EXPECT_FALSE(WriteTemplateLine(conn(), kOwner, plan.replaces, appendLine(b, "BRUFEN", plan.count)));
  EXPECT_EQ(lines().size(), 3u);
}

// With the line entry itself writing the prepared line: the summed line comes in as the
// sheet's last, and a line the line entry refuses (a return of goods the patient never
// received) leaves the sheet's line as it was.
TEST_P(SheetTemplates, TheLineEntryWritesTheSummedLineOrKeepsTheSheetsLine) {
  SheetLineContext sheet;
  sheet.owner = {kOwner, QStringLiteral("رضا کريمي")};
  sheet.kind = QStringLiteral("A");
  sheet.target = QStringLiteral("بخش داخلي");
  sheet.location = location;
  sheet.returnSheet = true;
  const std::vector<Line> before = lines();
  const TemplateLinePlan plan = PlanTemplateLine(conn(), kOwner, templateLine(b, "3"), "1", location);
  // Planning is not told the kind of sheet, so the plan is ready even for a return sheet; the
  // refusal comes later, from the line entry.
  ASSERT_EQ(plan.status, TemplateLineStatus::kReady);
  // The sheet is captured by reference, so clearing returnSheet further down changes what this
  // same callback does on its second run.
  const auto write = [&] { return AddSheetLine(conn(), sheet, plan.cod1, plan.count).written(); };
  EXPECT_FALSE(WriteTemplateLine(conn(), kOwner, plan.replaces, write));
  EXPECT_EQ(lines(), before);

  sheet.returnSheet = false;
  EXPECT_TRUE(WriteTemplateLine(conn(), kOwner, plan.replaces, write));
  EXPECT_EQ(lines(), (std::vector<Line>{{1, a, "1"}, {2, c, "1"}, {3, b, "5"}}));
}

TEST_P(SheetTemplates, ChecksStopInTheirOrderAndWriteNothing) {
  const qint64 unpriced = addGoods("NOPRICE", {{"SALE1", 0}});
  struct Case {
    const char* what;
    dispensing::TemplateLine line;
    const char* factor;
    QString location;
    TemplateLineStatus status;
  };
  // A count of 0.4 rounds to 0 and is refused. The row with 20 breaks two rules, 2 + 20 above the
  // ceiling of 10 and no location, and its status shows that the ceiling is checked first. CEFIX
  // has no ceiling, so 1 + 1 x 2 passes on to the location check.
  const Case cases[] = {
      {"no goods of the code", templateLine(999999, "1"), "1", location, TemplateLineStatus::kNoPrice},
      {"approved price 0", templateLine(unpriced, "1"), "1", location, TemplateLineStatus::kNoPrice},
      {"factor no number", templateLine(a, "1"), "x", location, TemplateLineStatus::kBadCount},
      {"count comes to 0", templateLine(a, "0.4"), "1", location, TemplateLineStatus::kBadCount},
      {"ceiling before location", templateLine(b, "20"), "1", QString(), TemplateLineStatus::kAboveCeiling},
      {"no location", templateLine(c, "1"), "2", QString(), TemplateLineStatus::kNoLocation},
  };
  const std::vector<Line> before = lines();
  for (const Case& k : cases) {
    const TemplateLinePlan plan = PlanTemplateLine(conn(), kOwner, k.line, k.factor, k.location);
    EXPECT_EQ(plan.status, k.status) << k.what;
    // The two sides are equal only if a bad count brings a message and the other statuses in the
    // table bring none.
    EXPECT_EQ(plan.message.isEmpty(), k.status != TemplateLineStatus::kBadCount) << k.what;
  }
  EXPECT_EQ(lines(), before);
}

// Operators 7 and 8 both have AMOXI on their sheets, yet operator 9 gets just 3 x 2 = 6 and no
// line to replace.
TEST_P(SheetTemplates, AnotherOperatorsLineIsNotMerged) {
  addLine(8, 1, a, "AMOXI", "4");
  const TemplateLinePlan mine = PlanTemplateLine(conn(), 9, templateLine(a, "3"), "2", location);
  EXPECT_EQ(mine.status, TemplateLineStatus::kReady);
  EXPECT_EQ(mine.count, "6");
  EXPECT_FALSE(mine.replaces);
  // A sheet line of the same code under another name (the goods renamed since) is no merge.
  conn().exec("UPDATE \"D\" SET \"NAME1\" = 'AMOXICILLIN' WHERE \"COD1\" = ?", {a});
  EXPECT_FALSE(PlanTemplateLine(conn(), kOwner, templateLine(a, "1"), "1", location).replaces);
}

// The fixture's tests run once for each database backend; the rounding test above needs no
// database and runs once.
INSTANTIATE_TEST_SUITE_P(Backends, SheetTemplates, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
}  // namespace hospital
