// The templates panel of the hospital sheet, driven by its keys: the store kept on it
// (names and lines added, corrected, deleted), the factor, and a template applied to the
// sheet being entered through the line entry: counts × factor, a line merged with the
// sheet's line of the same goods, and the checks that stop the application without
// losing a line.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>

#include "app/core/app_schema.h"
#include "common/core/session.h"
#include "common/db_controls.h"
#include "common/message_window.h"
#include "common/navigator_bar.h"
#include "db/connection.h"
#include "db/dataset.h"
#include "db/query.h"
#include "db/tables.h"
#include "dispensing/core/dispensing_schema.h"
#include "dispensing/header/core/header_schema.h"
#include "goods/core/goods_schema.h"
#include "hospital/sheet/core/schema.h"
#include "hospital/sheet/core/templates.h"
#include "hospital/sheet/goods_search_area.h"
#include "hospital/sheet/line_panel.h"
#include "hospital/sheet/templates_panel.h"
#include "hospital/sheet/tform38.h"
#include "tests/support/goods_rows.h"
#include "tests/support/message_windows.h"
#include "tests/support/test_db.h"

namespace {

constexpr qint64 kOperatorId = 7;
const QString kOperator = QStringLiteral("رضايي مريم");

class TemplatesScreen : public testsupport::DatabaseTest {
 protected:
  std::vector<db::Migration> migrations() const override {
    return testsupport::Modules({db::CoreMigrations(), app::AppMigrations(), goods::GoodsMigrations(),
                                 dispensing::DispensingMigrations(), dispensing::header::DispensingHeaderMigrations(),
                                 hospital::HospitalMigrations()});
  }
  void SetUp() override {
    testsupport::DatabaseTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    saved_ = common::Session();
    common::Session().userId = kOperatorId;
    common::Session().operatorName = kOperator;
    common::Session().today = QStringLiteral("1405/09/19");
    form = new hospital::TForm38(&conn());
    panel = form->Panel59;
    form->openFromMainWindow();
    QApplication::setActiveWindow(form);
    QApplication::processEvents();
    amoxi = item("AMOXI");
    brufen = item("BRUFEN", "10");
    cefix = item("CEFIX");
  }
  void TearDown() override {
    testsupport::DropMessageWindows();
    delete form;
    common::Session() = saved_;
  }

  qint64 item(const char* name, const char* ceiling = "") {
    const qint64 cod1 = testsupport::InsertGoodsRow(conn(), QString::fromLatin1(name), {{"SUPDRU", "50"}});
    conn().exec(QStringLiteral("UPDATE \"D\" SET \"SALE1\" = ?, \"SALE\" = ? WHERE \"COD1\" = ?"),
                {1000, QStringLiteral("1000"), cod1});
    // Without a ceiling of its own the goods keep the catalogue's default.
    if (*ceiling)
      conn().exec(QStringLiteral("UPDATE \"D\" SET \"MASRAF\" = ? WHERE \"COD1\" = ?"), {QString::fromLatin1(ceiling), cod1});
    return cod1;
  }
  // A ward sheet of an admitted stay, open for its lines.
  void startSheet() {
    hospital::Stay stay;
    stay.p = QStringLiteral("12");
    stay.nk = QStringLiteral("احمدي");
    stay.n = QStringLiteral("علي");
    stay.r = QStringLiteral("7");
    stay.nb = QStringLiteral("آزاد");
    stay.tt = QStringLiteral("-");
    stay.star = QStringLiteral("*");
    stay.cod = db::InsertRow(conn(), "A",
                             {{"P", stay.p}, {"NK", stay.nk}, {"N", stay.n}, {"NB", stay.nb}, {"R", stay.r},
                              {"TT", "-"}, {"STAR", "*"}},
                             "COD")
                   .toLongLong();
    form->beginLines({QStringLiteral("A"), QStringLiteral("بخش داخلي"), stay, 1});
    QApplication::processEvents();
  }
  // One of the operator's sheet lines as the line entry writes it.
  void sheetLine(int radef, qint64 cod1, const char* name1, const char* count) {
    db::InsertRow(conn(), "AA",
                  {{"OPRUID", kOperatorId}, {"OPRATO", kOperator}, {"RADEF", radef}, {"COD1", cod1},
                   {"NAME1", QString::fromLatin1(name1)}, {"FORM", "TAB"}, {"DOZ", "5MG"},
                   {"NAMBER", QString::fromLatin1(count)}, {"SALE", 1000}, {"ANTGAL", QStringLiteral("داروخانه")}});
  }
  qint64 makeTemplate(const QString& name, const std::vector<std::pair<qint64, const char*>>& lines) {
    const qint64 key = dispensing::CreateTemplate(conn(), hospital::kSheetTemplates, name);
    for (const auto& [cod1, count] : lines)
      EXPECT_TRUE(dispensing::AddTemplateLine(conn(), hospital::kSheetTemplates, key, QString::number(cod1),
                                              QString::fromLatin1(count)));
    return key;
  }

  void key(int k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QWidget* w = QApplication::focusWidget() ? QApplication::focusWidget() : form;
    QKeyEvent press(QEvent::KeyPress, k, mods);
    QApplication::sendEvent(w, &press);
    QApplication::processEvents();
  }
  void type(QWidget* to, const QString& text) {
    to->setFocus(Qt::TabFocusReason);
    for (QChar c : text) {
      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
      QApplication::sendEvent(to, &press);
    }
    QApplication::processEvents();
  }
  QWidget* focused() const { return QApplication::focusWidget(); }
  // The message windows up answered with their button, the screen active again.
  QStringList answer() {
    const QStringList said = testsupport::AnswerMessages();
    QApplication::setActiveWindow(form);
    QApplication::processEvents();
    return said;
  }
  // F6, the factor typed over the "1" it opens with, Enter to the names, the template
  // picked by its place in the list, Enter.
  void apply(int row, const QString& factor = QStringLiteral("1")) {
    key(Qt::Key_F6);
    ASSERT_FALSE(panel->isHidden());
    ASSERT_EQ(focused(), panel->Edit180);
    panel->Edit180->selectAll();
    if (factor.isEmpty()) key(Qt::Key_Backspace);
    else type(panel->Edit180, factor);
    key(Qt::Key_Return);
    ASSERT_EQ(focused(), panel->DBGrid4);
    ASSERT_TRUE(panel->names_->moveTo(row));
    key(Qt::Key_Return);
  }

  struct Line {
    int radef;
    qint64 cod1;
    QString count;
    bool operator==(const Line&) const = default;
  };
  friend std::ostream& operator<<(std::ostream& o, const Line& l) {
    return o << "{" << l.radef << ", " << l.cod1 << ", " << l.count.toStdString() << "}";
  }
  // The sheet's lines, read from the work rows.
  std::vector<Line> lines() {
    db::Query q(conn(), QStringLiteral("SELECT \"RADEF\", \"COD1\", \"NAMBER\" FROM \"AA\" WHERE \"OPRUID\" = ? "
                                       "ORDER BY \"RADEF\""));
    q.add(kOperatorId).exec();
    std::vector<Line> out;
    while (q.next())
      out.push_back({q.value(0).toInt(), q.value(1).toLongLong(),
                     common::Quantity::FromVariant(q.value(2))->toString()});
    return out;
  }
  QPushButton* navigatorButton(QFrame* bar, const char* name) {
    return common::NavigatorBarButton(bar, QString::fromLatin1(name));
  }

  hospital::TForm38* form = nullptr;
  hospital::TemplatesPanel* panel = nullptr;
  qint64 amoxi = 0, brufen = 0, cefix = 0;
  common::SessionState saved_;
};

TEST_P(TemplatesScreen, NamesAndLinesAreKeptOnThePanel) {
  startSheet();
  key(Qt::Key_F6);
  ASSERT_FALSE(panel->isHidden());
  EXPECT_EQ(panel->Edit180->text(), "1");
  EXPECT_TRUE(form->rect().contains(panel->geometry()));
  EXPECT_GE(panel->geometry().top(), form->Panel2->mapTo(form, QPoint(0, form->Panel2->height())).y());

  // Missing input is ignored.
  panel->Button107->click();
  EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM \"ACT1\"").toInt(), 0);
  type(panel->Edit282, QStringLiteral("نسخه جراحي"));
  panel->Button107->click();
  type(panel->Edit282, QStringLiteral("نسخه داخلي"));
  panel->Button107->click();
  EXPECT_TRUE(panel->Edit282->text().isEmpty());
  ASSERT_EQ(panel->names_->recordCount(), 2);
  EXPECT_EQ(panel->names_->text("NAMENOSKHH"), QStringLiteral("نسخه داخلي"));  // the new one selected

  type(panel->Edit283, QString::number(amoxi));
  panel->Button108->click();  // no count: nothing
  EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM \"ACT2\"").toInt(), 0);
  type(panel->Edit284, QStringLiteral("2"));
  panel->Button108->click();
  type(panel->Edit283, QString::number(brufen));
  type(panel->Edit284, QStringLiteral("1.5"));
  panel->Button108->click();
  EXPECT_TRUE(panel->Edit283->text().isEmpty());
  EXPECT_TRUE(panel->Edit284->text().isEmpty());
  // A count that is no number is refused with a message, and nothing is stored.
  type(panel->Edit283, QString::number(cefix));
  type(panel->Edit284, QStringLiteral("x"));
  panel->Button108->click();
  EXPECT_EQ(answer().size(), 1);
  const qint64 inner = panel->names_->value("PRIMAR").toLongLong();
  EXPECT_EQ(dispensing::TemplateLines(conn(), hospital::kSheetTemplates, inner).size(), 2u);
  ASSERT_EQ(panel->lines_->recordCount(), 2);

  // The other template selected shows its own (no) lines; back, the lines come again.
  panel->names_->first();
  EXPECT_EQ(panel->lines_->recordCount(), 0);
  panel->names_->last();
  ASSERT_EQ(panel->lines_->recordCount(), 2);

  // A count corrected in place through the navigator; one that is no count is refused.
  panel->DBGrid27->setFocus();
  panel->lines_->last();
  navigatorButton(panel->DBNavigator12, "DBNavigator12Edit")->click();
  panel->lines_->setValue("TEDAD", "x");
  navigatorButton(panel->DBNavigator12, "DBNavigator12Post")->click();
  EXPECT_EQ(answer().size(), 1);
  EXPECT_EQ(panel->lines_->state(), db::Dataset::Edit);
  panel->lines_->setValue("TEDAD", "4");
  navigatorButton(panel->DBNavigator12, "DBNavigator12Post")->click();
  EXPECT_EQ(dispensing::TemplateLines(conn(), hospital::kSheetTemplates, inner)[1].count, "4");

  // A line deleted; the template deleted with its lines, the other one selected.
  panel->lines_->first();
  panel->Button110->click();
  ASSERT_EQ(panel->lines_->recordCount(), 1);
  EXPECT_EQ(panel->lines_->value("COD1").toLongLong(), brufen);
  panel->Button111->click();
  EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM \"ACT2\"").toInt(), 0);
  ASSERT_EQ(panel->names_->recordCount(), 1);
  EXPECT_EQ(panel->names_->text("NAMENOSKHH"), QStringLiteral("نسخه جراحي"));

  // The focus leaving the panel hides it.
  form->search->Edit7->setFocus(Qt::MouseFocusReason);
  QApplication::processEvents();
  EXPECT_TRUE(panel->isHidden());
}

// The factor read as the application reads it: count × factor to the nearest whole, a half
// to the even neighbour, an empty factor "1".  With automatic registration off each line
// waits prepared in the entry fields.
TEST_P(TemplatesScreen, TheFactorMultipliesTheCountsToTheNearestEvenWhole) {
  startSheet();
  form->Panel3->CheckBox4->setChecked(false);
  const struct {
    const char* count;
    const char* factor;
    const char* shown;
  } cases[] = {{"1.5", "2", "3"}, {"5", "0.5", "2"}, {"7", "0.5", "4"}, {"3", "", "3"}};
  for (const auto& c : cases) {
    makeTemplate(QString::fromLatin1(c.count), {{amoxi, c.count}});
    const int row = conn().scalar("SELECT COUNT(*) FROM \"ACT1\"").toInt() - 1;
    apply(row, QString::fromLatin1(c.factor));
    EXPECT_TRUE(panel->isHidden());
    EXPECT_EQ(form->MaskEdit3->text(), QString::fromLatin1(c.shown)) << c.count << " x " << c.factor;
    ASSERT_TRUE(form->search->current());
    EXPECT_EQ(form->search->current()->cod1, amoxi);
    EXPECT_EQ(focused(), form->Button4);
    if (QString::fromLatin1(c.factor).isEmpty()) EXPECT_EQ(panel->Edit180->text(), "1");
  }
  EXPECT_TRUE(lines().empty());  // nothing written before the operator's press
}

TEST_P(TemplatesScreen, ATemplateEntersItsLinesWithTheFactor) {
  startSheet();
  makeTemplate(QStringLiteral("جراحي"), {{amoxi, "2"}, {cefix, "1.5"}});
  apply(0, QStringLiteral("2"));
  EXPECT_TRUE(panel->isHidden());
  EXPECT_EQ(lines(), (std::vector<Line>{{1, amoxi, "4"}, {2, cefix, "3"}}));
  EXPECT_EQ(focused(), form->search->entryField());
}

// A goods item already on the sheet: one line with the summed count, now the sheet's last,
// the others numbered without a gap.
TEST_P(TemplatesScreen, AMergedLineComesInAsTheLastLineWithTheSummedCount) {
  startSheet();
  sheetLine(1, amoxi, "AMOXI", "1");
  sheetLine(2, brufen, "BRUFEN", "2");
  sheetLine(3, cefix, "CEFIX", "1");
  makeTemplate(QStringLiteral("جراحي"), {{brufen, "3"}});
  apply(0);
  EXPECT_EQ(lines(), (std::vector<Line>{{1, amoxi, "1"}, {2, cefix, "1"}, {3, brufen, "5"}}));
}

TEST_P(TemplatesScreen, ACodeWithoutGoodsStopsInTheOptionalCodeKeepingTheLinesBefore) {
  startSheet();
  makeTemplate(QStringLiteral("جراحي"), {{amoxi, "1"}, {999999, "1"}, {cefix, "1"}});
  apply(0);
  EXPECT_EQ(focused(), form->search->Edit7);
  EXPECT_EQ(lines(), (std::vector<Line>{{1, amoxi, "1"}}));
}

// Above the ceiling the application stops with the warning; the sheet's line it merges
// stays on the sheet until the operator registers the summed line, which then takes its
// place.
TEST_P(TemplatesScreen, ALineAboveTheCeilingStopsWithTheWarningAndLosesNoLine) {
  startSheet();
  sheetLine(1, brufen, "BRUFEN", "2");
  sheetLine(2, amoxi, "AMOXI", "1");
  makeTemplate(QStringLiteral("جراحي"), {{brufen, "9"}, {cefix, "1"}});
  apply(0);
  ASSERT_TRUE(panel->Form61);
  EXPECT_TRUE(panel->Form61->isVisible());
  EXPECT_EQ(panel->Form61->findChild<QLineEdit*>("Edit1")->text(), "11");
  EXPECT_EQ(panel->Form61->findChild<QLineEdit*>("Edit2")->text(), "10");
  EXPECT_EQ(lines(), (std::vector<Line>{{1, brufen, "2"}, {2, amoxi, "1"}}));
  EXPECT_EQ(form->MaskEdit3->text(), "11");
  ASSERT_TRUE(form->search->current());
  EXPECT_EQ(form->search->current()->cod1, brufen);

  panel->Form61->BitBtn1->click();  // "ادامه"
  QApplication::setActiveWindow(form);
  QApplication::processEvents();
  EXPECT_TRUE(!panel->Form61 || panel->Form61->isHidden());
  EXPECT_EQ(focused(), form->Button4);
  EXPECT_EQ(lines(), (std::vector<Line>{{1, brufen, "2"}, {2, amoxi, "1"}}));
  key(Qt::Key_Return);  // "ثبت "
  EXPECT_EQ(lines(), (std::vector<Line>{{1, amoxi, "1"}, {2, brufen, "11"}}));
}

TEST_P(TemplatesScreen, AnEmptyTemplateOnlyClosesThePanel) {
  startSheet();
  makeTemplate(QStringLiteral("خالي"), {});
  apply(0);
  EXPECT_TRUE(panel->isHidden());
  EXPECT_FALSE(panel->names_->isOpen());
  EXPECT_TRUE(lines().empty());
  EXPECT_EQ(focused(), form->search->entryField());
}

// With no sheet open for its lines F6 does nothing: no panel, no error box.
TEST_P(TemplatesScreen, F6WithoutASheetDoesNothing) {
  makeTemplate(QStringLiteral("جراحي"), {{amoxi, "1"}});
  const int boxes = common::ErrorBoxesShown();
  form->Button33->setFocus();
  key(Qt::Key_F6);
  EXPECT_TRUE(panel->isHidden());
  EXPECT_EQ(common::ErrorBoxesShown(), boxes);
  EXPECT_TRUE(testsupport::AnswerMessages().isEmpty());
  EXPECT_TRUE(lines().empty());
}

INSTANTIATE_TEST_SUITE_P(Backends, TemplatesScreen, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
