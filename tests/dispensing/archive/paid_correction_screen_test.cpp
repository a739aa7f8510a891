// F1 of a correction of a prescription paid already: the prescription stays paid, and the
// dispenser is told the difference to collect from the patient or to pay back, in rials.
#include <gtest/gtest.h>

#include "common/core/money.h"
#include "dispensing/archive/archive_panel.h"
#include "tests/dispensing/archive/screen_fixture.h"

namespace {

using namespace archivetest;

// Corrects two registered prescriptions through the screen, one marked paid by writing '$' to its
// "DRYFT" and one left waiting. In each round F4 opens the archive, F7 takes the listed number
// into correction and F1 registers it again. "GHABEL" read before and after F1 gives the size and
// the direction of the difference the message must tell. The rounds share one database and one
// open screen, so each starts from what the round before stored.
class PaidCorrectionScreen : public DispensingScreenDb {};

TEST_P(PaidCorrectionScreen, F1TellsTheDifferenceToCollectOrPayBack) {
  const qint64 paid = registerLines(kInsuredSale, {{a, "1"}});
  const qint64 waiting = registerLines(kInsuredSale, {{a, "1"}});
  conn().exec("UPDATE \"C2\" SET \"DRYFT\" = '$' WHERE \"NUMFA\" = ?", {paid});
  const auto payable = [&](qint64 n) { return field("SELECT \"GHABEL\" FROM \"C2\" WHERE \"NUMFA\" = ?", {n}).toLongLong(); };
  const qint64 before = payable(paid);
  openScreen();
  // The paid one goes from 1 unit to 3 and then from 3 to 2, so its payable first rises and then
  // falls, which covers both ways the money can go.
  const struct {
    qint64 number;
    const char* count;
    bool told;
  } corrections[] = {{paid, "3", true}, {paid, "2", true}, {waiting, "3", false}};
  for (const auto& c : corrections) {
    SCOPED_TRACE(std::to_string(c.number) + " x" + c.count);
    const qint64 was = payable(c.number);
    key(Qt::Key_F4);
    ASSERT_TRUE(archive()->isVisible());
    archive()->listNumber(c.number);
    key(Qt::Key_F7);
    ASSERT_TRUE(form->Button12->isVisible());
    // The line's count and its amounts, as the count edit leaves them (10,000 a unit).
    const qint64 total = 10000 * QString::fromLatin1(c.count).toLongLong();
    // For a count of 3 this writes a total of 30,000, split into 21,000 and 9,000.
    conn().exec("UPDATE \"C\" SET \"NAMBER\" = ?, \"SALTOT\" = ?, \"SAHMSA\" = ?, \"SAHMBE\" = ? WHERE \"OPRUID\" = 7",
                {QString::fromLatin1(c.count), total, total * 7 / 10, total * 3 / 10});
    // The work line was changed by SQL and not on the screen, so the lines are reopened and the
    // totals computed again before F1.
    form->reopenLines();
    form->recomputeTotals();
    key(Qt::Key_F1);
    const qint64 is = payable(c.number);
    // With an equal payable there would be no difference to tell, and the checks below would prove
    // nothing.
    ASSERT_NE(is, was);
    common::MessageWindow* m = message();
    if (!c.told) {
      EXPECT_EQ(m, nullptr);
      EXPECT_EQ(field("SELECT \"DRYFT\" FROM \"C2\" WHERE \"NUMFA\" = ?", {c.number}).toString(), "-");
      continue;
    }
    ASSERT_NE(m, nullptr);
    const QString difference = common::FormatRials(std::abs(is - was));
    const QString way = is > was ? QStringLiteral("از بيمار دريافت کنيد") : QStringLiteral("به بيمار پس بدهيد");
    EXPECT_TRUE(m->Label1->text().contains(difference + QStringLiteral(" ريال ") + way)) << m->Label1->text().toStdString();
    m->BitBtn1->click();
    EXPECT_EQ(field("SELECT \"DRYFT\" FROM \"C2\" WHERE \"NUMFA\" = ?", {c.number}).toString(), "$");
    EXPECT_TRUE(archive()->isVisible()) << "back on the archive, the keyboard where it was";
    key(Qt::Key_F9);
  }
  EXPECT_GT(payable(paid), before);
}

INSTANTIATE_TEST_SUITE_P(Backends, PaidCorrectionScreen, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
