// The summary of the health insurer's prescription, the log it goes into beside the
// social-security screen's, its trim and the viewer, on SQLite and PostgreSQL.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <atomic>
#include <latch>
#include <thread>

#include "common/navigator_bar.h"
#include "db/connection.h"
#include "db/query.h"
#include "db/tables.h"
#include "dispensing/core/dispensing_schema.h"
#include "eprescription/core/service_journal.h"
#include "eprescription/insurer/core/log_summary.h"
#include "eprescription/insurer/core/schema.h"
#include "eprescription/insurer/tform153.h"
#include "eprescription/social_security/core/eprescription_schema.h"
#include "eprescription/social_security/core/saved.h"
#include "goods/core/goods_schema.h"
#include "tests/support/long_names.h"
#include "tests/support/message_windows.h"
#include "tests/support/test_db.h"

namespace {

namespace hi = eprescription::insurer;
namespace ss = eprescription::social_security;

// The expected text is compared whole, so these lengths are part of the tested format: 182 dashes
// around the patient and doctor blocks, 169 dashes after an item.
const QString kRule(182, QLatin1Char('-'));
const QString kItemRule(169, QLatin1Char('-'));

TEST(InsurerSummary, ThreeLinesGiveThreeItemPartsAndTheirCount) {
  const hi::SummaryHeader h{QStringLiteral("زهرا"), QStringLiteral("احمدي"), QStringLiteral("0012345679"),
                            QStringLiteral("14030510"), QStringLiteral("TR-77"), QStringLiteral("دکتر نوري"),
                            QStringLiteral("4567"), QStringLiteral("عمومي")};
  const std::vector<hi::SummaryItem> items = {{QStringLiteral("آموکسي سيلين"), QStringLiteral("20"), QStringLiteral("هر8ساعت")},
                                              {QStringLiteral("استامينوفن"), QStringLiteral("10"), QString()},
                                              {QStringLiteral("پماد"), QStringLiteral("1"), QStringLiteral("هر روز")}};
  const QString text = hi::InsurerSummaryText(h, items);
  // The summary is one unbroken line; its parts are told apart by the runs of dashes and not by
  // line ends.
  EXPECT_FALSE(text.contains(QLatin1Char('\n')));
  // An item reads name, three spaces, then count and frequency behind bars. The second item has no
  // frequency, which leaves its last bar and a space in place, and the third is still followed by
  // the item rule although nothing comes after it.
  const QString expected =
      QStringLiteral("خدمات درماني                ") + kRule +
      QStringLiteral(" نام بيمار: زهرا  احمدي          کد ملي بيمار:   0012345679           تاريخ نسخه:  14030510"
                     "    کد رهگيري:  TR-77") +
      kRule +
      QStringLiteral(" نام پزشک: دکتر نوري      کد نظامپزشکي:   4567           تخصص:  عمومي           تعداد اقلام در "
                     "نسخه: 3 ") +
      kRule + QStringLiteral("آموکسي سيلين   | 20 | هر8ساعت") + kItemRule + QStringLiteral("استامينوفن   | 10 | ") +
      kItemRule + QStringLiteral("پماد   | 1 | هر روز") + kItemRule;
  EXPECT_EQ(text, expected);
  // Without items the count is still written, as 0.
  EXPECT_TRUE(hi::InsurerSummaryText(h, {}).contains(QStringLiteral("تعداد اقلام در نسخه: 0 ")));
}

class SummaryLog : public testsupport::DatabaseTest {
 protected:
  std::vector<db::Migration> migrations() const override {
    return testsupport::Modules({db::CoreMigrations(), goods::GoodsMigrations(), dispensing::DispensingMigrations(),
                                 ss::EprescriptionMigrations(), eprescription::journal::JournalMigrations(),
                                 hi::InsurerMigrations()});
  }
  // Adds one prescription line for an owner. A nonzero a14 marks a line that came from the
  // portal's comparison and sets CONTOROL1 to 3; with the default 0, a14 is stored as NULL and
  // CONTOROL1 as 0.
  void line(const hi::Owner& o, const char* name, const QVariant& count, const char* frequency, int a14 = 0) {
    db::InsertRow(conn(), QStringLiteral("CINTERNET"),
                  {{"OPRATO", o.name}, {"OPRUID", o.userId}, {"COD1", 0}, {"COD5", QStringLiteral("G-") + QLatin1String(name)},
                   {"NAME1", QString::fromUtf8(name)}, {"NAMBER", count}, {"b5", QString::fromUtf8(frequency)},
                   {"a14", a14 ? QVariant(a14) : QVariant()}, {"CONTOROL1", a14 ? 3 : 0}});
  }
  // Summaries written in turn by both screens, numbered from 1 in the text.
  void writeLog(int n) {
    // Odd numbers belong to alice and even ones to bob, while every third goes in under the
    // social-security insurer: 1 is alice's for the health insurer, 2 bob's for the same, 3
    // alice's for social security. A trim that looked at owner or insurer would therefore leave
    // gaps in the numbering.
    for (int i = 1; i <= n; ++i)
      ss::WriteSummary(conn(), i % 2 ? alice : bob, i % 3 ? hi::kHealthInsurer : ss::kSocialSecurityInsurer,
                       QStringLiteral("summary %1").arg(i));
  }
  // Reads the log in RID order, so the first text is the oldest row and the last the newest; the
  // trim and viewer tests depend on that order.
  QStringList logTexts() {
    db::Query q(conn(), QStringLiteral("SELECT \"SUMMARY\" FROM \"eprescription_summary\" ORDER BY \"RID\""));
    q.exec();
    QStringList out;
    while (q.next()) out << q.value(0).toString();
    return out;
  }
  // Both owners carry the same long name, so only the user id can keep their rows apart.
  hi::Owner alice{7, testsupport::kLongOperatorName};
  hi::Owner bob{8, testsupport::kLongOperatorName};
};

TEST_P(SummaryLog, TheOwnersLinesAreWrittenIntoAnEmptyLog) {
  line(alice, "قرص الف", 2, "هر روز");
  line(bob, "قرص ديگري", 5, "");
  line(alice, "شربت ب", 1, "");
  line(alice, "فقط در سايت", 4, "", 1);  // added by the portal's comparison
  ASSERT_TRUE(logTexts().isEmpty());
  hi::SummaryHeader h;
  h.firstName = QStringLiteral("زهرا");
  const QString written = hi::WriteInsurerSummary(conn(), alice, h);
  // The returned text must be exactly what was stored, and as the only row. The later checks can
  // then look at the returned string alone.
  ASSERT_EQ(logTexts(), QStringList{written});
  // Alice has three lines, but the portal's one is left out, which gives 2.
  EXPECT_TRUE(written.contains(QStringLiteral("تعداد اقلام در نسخه: 2 ")));
  EXPECT_TRUE(written.endsWith(QStringLiteral("قرص الف   | 2 | هر روز") + kItemRule + QStringLiteral("شربت ب   | 1 | ") +
                               kItemRule));
  EXPECT_FALSE(written.contains(QStringLiteral("قرص ديگري")));
  EXPECT_FALSE(written.contains(QStringLiteral("فقط در سايت")));
  EXPECT_EQ(conn().scalar(QStringLiteral("SELECT \"INSURER\" FROM \"eprescription_summary\" WHERE \"OPRUID\" = ?"),
                          {alice.userId}).toString(),
            hi::kHealthInsurer);
}

// A trim takes off fifty rows at most, and only above a hundred: 100 stay untouched, 101 become
// 51, and 150 become 100 and not 50.
TEST_P(SummaryLog, TrimKeepsTheNewestOnceMoreThanAHundred) {
  const struct {
    int written;
    int left;
  } cases[] = {{100, 100}, {101, 51}, {150, 100}, {0, 0}};
  for (const auto& c : cases) {
    conn().exec(QStringLiteral("DELETE FROM \"eprescription_summary\""));
    writeLog(c.written);
    // The return value is the number of rows removed. For 150 written and 100 left it is 50, so
    // the oldest survivor is "summary 51".
    EXPECT_EQ(hi::TrimSummaryLog(conn()), c.written - c.left) << c.written;
    const QStringList texts = logTexts();
    ASSERT_EQ(texts.size(), c.left) << c.written;
    // The newest stay, the social-security screen's among them, whoever wrote them.
    for (int i = 0; i < c.left; ++i)
      EXPECT_EQ(texts[i], QStringLiteral("summary %1").arg(c.written - c.left + 1 + i)) << c.written;
  }
}

// Whichever trim comes second must see the 51 rows the first one left and do nothing. If both
// acted on a count of 101, the total removed or the rows left would differ from 50 and 51.
TEST_P(SummaryLog, TwoWorkstationsTrimmingAtOnceTakeFiftyOnce) {
  writeLog(101);
  std::latch go(2);
  std::atomic<int> removed{0};
  auto trim = [&] {
    try {
      // Each thread opens its own connection, as two workstations would, and the latch holds both
      // until they are ready to trim together.
      auto cn = testdb_->connect();
      go.arrive_and_wait();
      removed += hi::TrimSummaryLog(*cn);
    } catch (const std::exception& e) {
      // An exception leaving a thread's function would end the whole test program, so it is turned
      // into a test failure here.
      ADD_FAILURE() << e.what();
    }
  };
  std::thread a(trim), b(trim);
  a.join();
  b.join();
  EXPECT_EQ(removed.load(), 50);
  ASSERT_EQ(logTexts().size(), 51);
  EXPECT_EQ(logTexts().first(), QStringLiteral("summary 51"));
}

TEST_P(SummaryLog, ViewerOpensOnTheNewestAndReadsOlderOnes) {
  writeLog(101);
  hi::TForm153 viewer(&conn());
  viewer.openFromDispensing();
  EXPECT_EQ(viewer.DBMemo1->toPlainText(), QStringLiteral("summary 101"));
  // Opening the viewer also trims: the 101 rows are down to 51, which is why "First" below lands
  // on "summary 51" and not on 1.
  EXPECT_EQ(logTexts().size(), 51);
  const auto press = [&](const char* name) {
    // The navigator's buttons are found by the bar's name followed by the action, for example
    // "DBNavigator1Prior".
    QPushButton* b = common::NavigatorBarButton(viewer.DBNavigator1, QStringLiteral("DBNavigator1") + QLatin1String(name));
    ASSERT_TRUE(b) << name;
    b->click();
  };
  press("Prior");
  EXPECT_EQ(viewer.DBMemo1->toPlainText(), QStringLiteral("summary 100"));
  press("First");
  EXPECT_EQ(viewer.DBMemo1->toPlainText(), QStringLiteral("summary 51"));
  // Written meanwhile elsewhere: the refresh of the navigator shows the log as it is now,
  // "بروز رساني" moves to the newest.
  ss::WriteSummary(conn(), bob, ss::kSocialSecurityInsurer, QStringLiteral("summary 102"));
  viewer.Button1->click();
  EXPECT_EQ(viewer.DBMemo1->toPlainText(), QStringLiteral("summary 102"));
  EXPECT_TRUE(viewer.DBMemo1->isReadOnly());
  viewer.Button2->click();
  EXPECT_FALSE(viewer.isVisible());
  EXPECT_TRUE(testsupport::AnswerMessages().isEmpty());
}

// With no row to stand on, opening must neither fail nor leave text in the memo.
TEST_P(SummaryLog, ViewerOfAnEmptyLogShowsNothing) {
  hi::TForm153 viewer(&conn());
  viewer.openFromDispensing();
  EXPECT_TRUE(viewer.DBMemo1->toPlainText().isEmpty());
  EXPECT_TRUE(testsupport::AnswerMessages().isEmpty());
}

// Runs each SummaryLog test once for every backend; the summary's text test above needs no
// database and runs once.
INSTANTIATE_TEST_SUITE_P(Backends, SummaryLog, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
