// The coverage lists over the archive, driven by the keys an operator presses: Ctrl+Del
// and the register's Insert add an insurer; F1, Ctrl+Ins, a trade name, a price and F1
// register an item out of its coverage; a second registration with either button is
// refused by "Form60"; the register keeps an insurer with rows as it is; F8 and Ctrl+Ins
// list the insurer's rows, the price is changed in place and F3 removes a row after the
// question; the insurer's patient's next line is then priced by the list.
#include <QComboBox>

#include "common/db_controls.h"
#include "db/dataset.h"
#include "db/query.h"
#include "hospital/archive/archive_panel.h"
#include "hospital/lists/core/coverage.h"
#include "hospital/lists/core/lists.h"
#include "hospital/lists/coverage_panel.h"
#include "hospital/sheet/goods_search_area.h"
#include "tests/hospital/sheet/sheet_screen_fixture.h"

namespace hospitaltest {
namespace {

const QString kInsurer = QStringLiteral("تامين اجتماعي");
const QString kSurgery = QStringLiteral("بخش جراحي");

class CoveragePanelTest : public SheetScreen {
 protected:
  void SetUp() override {
    SheetScreen::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    panel = form->Panel41;
    const QVariantMap stock{{"DR2", "40"}, {"DRTOTA", "40"}, {"STODRU", "12"}, {"SUPPLY", "52"}};
    QVariantMap amoxi = stock;
    amoxi.insert("SALE1", 90000);
    amoxi.insert("SALE", "100000");
    amoxi.insert("COD2", "");
    goodsRow(101, "AMOXI", amoxi);
    goodsRow(102, "BRUFEN", stock);
    goodsRow(103, "AMOXI OLD", {{"USABLE", QStringLiteral("ندارد")}});
  }
  // The archive as the sheet screen opens it, and Ins: the coverage menu.
  void openMenu() {
    form->Panel8->open(QStringLiteral("1405/09/19"));
    key(Qt::Key_Insert);
    ASSERT_FALSE(panel->isHidden());
    ASSERT_EQ(focused(), panel->Button62);
  }
  QVariantMap coverageRow(qint64 cod1) {
    QVariantMap m;
    db::Query q(conn(), QStringLiteral("SELECT \"KHAREJ\", \"SAL\", \"NUMEBE\", \"COD2\" FROM \"AKHARG\" WHERE \"COD1\" = ?"));
    q.add(cod1).exec();
    const char* const names[] = {"KHAREJ", "SAL", "NUMEBE", "COD2"};
    if (q.next())
      for (int i = 0; i < 4; ++i) m.insert(QLatin1String(names[i]), q.value(i).toString());
    return m;
  }
  QStringList goodsListed() {
    QStringList out;
    db::Dataset* d = panel->goodsList;
    for (bool more = d->first(); more; more = d->next()) out << d->text(QStringLiteral("COD1"));
    return out;
  }
  common::MessageWindow* question() {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* m = qobject_cast<common::MessageWindow*>(w); m && m->isVisible()) return m;
    return nullptr;
  }
  // A message window answered: the screen is the active window again, as the window
  // manager makes it.
  void backToScreen() {
    QApplication::setActiveWindow(form);
    QApplication::processEvents();
  }
  // Ctrl+Del, Insert, the name typed, F9: a new insurer in the register.
  void addInsurerByKeys(const QString& name) {
    key(Qt::Key_Delete, Qt::ControlModifier);
    ASSERT_FALSE(panel->Panel43->isHidden());
    ASSERT_EQ(focused(), panel->DBGrid17);
    key(Qt::Key_Insert);
    ASSERT_EQ(panel->ADOQuery25->state(), db::Dataset::Insert);
    type(name);
    key(Qt::Key_Return);  // closes the cell's editor
    key(Qt::Key_F9);
    ASSERT_TRUE(panel->Panel43->isHidden());
    ASSERT_EQ(focused(), panel->Button63);
  }
  // F1, Ctrl+Ins and Enter: the entry panel with the first insurer chosen.
  void enterWithInsurer() {
    key(Qt::Key_F1);
    ASSERT_FALSE(panel->Panel42->isHidden());
    EXPECT_TRUE(panel->Edit107->text().isEmpty());
    EXPECT_EQ(panel->Edit105->text(), QStringLiteral("دارد"));
    key(Qt::Key_Insert, Qt::ControlModifier);
    ASSERT_EQ(focused(), panel->DBGrid19);
    key(Qt::Key_Return);
    EXPECT_TRUE(panel->DBGrid19->isHidden());
    ASSERT_EQ(focused(), panel->Edit106);
    EXPECT_EQ(panel->Edit107->text(), kInsurer);
  }

  hospital::CoveragePanel* panel = nullptr;
};

TEST_P(CoveragePanelTest, AnInsurerAddedAndAnItemRegisteredOutOfItsCoverageThroughTheKeys) {
  ASSERT_NO_FATAL_FAILURE(openMenu());
  ASSERT_NO_FATAL_FAILURE(addInsurerByKeys(kInsurer));
  ASSERT_EQ(hospital::ReadInsurers(conn()).size(), 1u);
  EXPECT_EQ(hospital::ReadInsurers(conn())[0].name, kInsurer);

  ASSERT_NO_FATAL_FAILURE(enterWithInsurer());
  // The goods in use, by their codes.
  EXPECT_EQ(goodsListed(), (QStringList{"101", "102"}));
  key(Qt::Key_Return);  // Enter in the optional code with no trade name: to the trade name
  ASSERT_EQ(focused(), panel->Edit100);
  type("AMO");
  EXPECT_EQ(goodsListed(), QStringList{"101"});
  panel->Edit177->setFocus(Qt::MouseFocusReason);
  type("80000");
  key(Qt::Key_F1);
  EXPECT_EQ(coverageRow(101), (QVariantMap{{"KHAREJ", "KH"}, {"SAL", "80000"}, {"NUMEBE", kInsurer}, {"COD2", "-"}}));
  // The search and the price emptied; every goods row listed until the next keystroke.
  EXPECT_TRUE(panel->Edit100->text().isEmpty());
  EXPECT_TRUE(panel->Edit177->text().isEmpty());
  EXPECT_EQ(panel->Edit107->text(), kInsurer);
  EXPECT_EQ(goodsListed(), (QStringList{"101", "102", "103"}));

  // Again, out of coverage by F1 and within it by its button: "Form60" each time.
  panel->Edit100->setFocus(Qt::MouseFocusReason);
  type("AMOXI");
  ASSERT_EQ(goodsListed(), QStringList{"101"});
  for (QPushButton* b : {panel->Button57, panel->Button105}) {
    SCOPED_TRACE(b->objectName().toStdString());
    if (b == panel->Button57)
      key(Qt::Key_F1);
    else
      b->click();
    common::MessageWindow* refused = shown("Form60");
    ASSERT_NE(refused, nullptr);
    EXPECT_EQ(refused->Label1->text(), QStringLiteral("اين کالا قبلا ثبت گرديده امکان ثبت مجدد نمي باشد."));
    EXPECT_EQ(refused->BitBtn1->text(), QStringLiteral("ادامه"));
    EXPECT_FALSE(form->isEnabled());
    refused->BitBtn1->click();
    backToScreen();
    EXPECT_TRUE(form->isEnabled());
    EXPECT_EQ(panel->Edit100->text(), QStringLiteral("AMOXI"));
  }
  EXPECT_EQ(count("SELECT COUNT(*) FROM \"AKHARG\""), 1);

  // Within coverage: BRUFEN by its button.
  panel->Edit100->setFocus(Qt::MouseFocusReason);
  panel->Edit100->selectAll();
  type("BRU");
  panel->Button105->click();
  EXPECT_EQ(coverageRow(102).value("KHAREJ"), QStringLiteral("-"));
  EXPECT_EQ(coverageRow(102).value("SAL"), QStringLiteral("0"));

  // F9 to the menu; the register now keeps the insurer, which has rows, as it is.
  key(Qt::Key_F9);
  ASSERT_TRUE(panel->Panel42->isHidden());
  ASSERT_EQ(focused(), panel->Button63);
  key(Qt::Key_Delete, Qt::ControlModifier);
  ASSERT_FALSE(panel->Panel43->isHidden());
  EXPECT_FALSE(panel->DBNavigator8->isEnabled());
  key(Qt::Key_Insert);
  EXPECT_EQ(panel->ADOQuery25->state(), db::Dataset::Browse);
  type("x");
  key(Qt::Key_F9);
  EXPECT_TRUE(testsupport::AnswerMessages().isEmpty());
  ASSERT_EQ(hospital::ReadInsurers(conn()).size(), 1u);
  EXPECT_EQ(hospital::ReadInsurers(conn())[0].name, kInsurer);
}

// After the insurer's list was shown beside the goods and put away, each search field
// stands over its own column of the goods list again: over what shows of it, never past
// the list's edge.
TEST_P(CoveragePanelTest, TheSearchFieldsStandOverTheirColumnsAfterTheInsurerIsChosen) {
  ASSERT_NO_FATAL_FAILURE(openMenu());
  ASSERT_NO_FATAL_FAILURE(addInsurerByKeys(kInsurer));
  ASSERT_NO_FATAL_FAILURE(enterWithInsurer());
  QApplication::processEvents();
  common::DBGrid* grid = panel->DBGrid14;
  ASSERT_GT(grid->model()->rowCount(), 0);
  const QLineEdit* fields[] = {panel->Edit106, panel->Edit100, panel->Edit101, panel->Edit102,
                               panel->Edit103, panel->Edit104, panel->Edit99};
  for (int c = 0; c < 7; ++c) {
    SCOPED_TRACE(fields[c]->objectName().toStdString());
    const QRect cell = grid->visualRect(grid->model()->index(0, c)) & grid->viewport()->rect();
    if (cell.width() < 16) {
      EXPECT_FALSE(fields[c]->isVisible()) << "a column out of sight has no field over it";
      continue;
    }
    EXPECT_TRUE(fields[c]->isVisible());
    const int column = grid->viewport()->mapTo(panel, cell.center()).x();
    const int field = fields[c]->mapTo(panel, fields[c]->rect().center()).x();
    EXPECT_NEAR(field, column, 2);
    const QRect seen(grid->viewport()->mapTo(panel, QPoint(0, 0)), grid->viewport()->size());
    const QRect over(fields[c]->mapTo(panel, QPoint(0, 0)), fields[c]->size());
    EXPECT_TRUE(over.left() >= seen.left() && over.right() <= seen.right()) << "the field stays within the list's sight";
  }
}

TEST_P(CoveragePanelTest, TheReviewListsTheInsurersRowsChangesAPriceAndDeletesAfterTheQuestion) {
  ASSERT_TRUE(hospital::AddInsurer(conn(), kInsurer).ok());
  ASSERT_TRUE(hospital::AddInsurer(conn(), QStringLiteral("خدمات درماني")).ok());
  ASSERT_TRUE(hospital::RegisterCoverage(conn(), kInsurer, 102, hospital::CoverageKind::kWithinCoverage, "5000").ok());
  ASSERT_TRUE(hospital::RegisterCoverage(conn(), kInsurer, 101, hospital::CoverageKind::kOutOfCoverage, "80000").ok());
  ASSERT_TRUE(hospital::RegisterCoverage(conn(), QStringLiteral("خدمات درماني"), 101,
                                         hospital::CoverageKind::kOutOfCoverage, {}).ok());
  ASSERT_NO_FATAL_FAILURE(openMenu());
  key(Qt::Key_F8);
  ASSERT_FALSE(panel->Panel44->isHidden());
  ASSERT_EQ(focused(), panel->Button67);
  EXPECT_FALSE(panel->ADOQuery26->isOpen());
  // F3 with no insurer chosen does nothing.
  key(Qt::Key_F3);
  EXPECT_EQ(question(), nullptr);

  key(Qt::Key_Insert, Qt::ControlModifier);
  ASSERT_EQ(focused(), panel->DBGrid21);
  // F9 waits while the picker is shown.
  key(Qt::Key_F9);
  EXPECT_FALSE(panel->Panel44->isHidden());
  key(Qt::Key_Return);
  EXPECT_TRUE(panel->DBGrid21->isHidden());
  EXPECT_EQ(panel->Edit108->text(), kInsurer);
  ASSERT_EQ(focused(), panel->Button66);
  // The insurer's rows by trade name, the out-of-coverage one in red.
  db::Dataset* rows = panel->ADOQuery26;
  ASSERT_EQ(rows->recordCount(), 2);
  rows->first();
  EXPECT_EQ(rows->text("NAME1"), QStringLiteral("AMOXI"));
  const QModelIndex amoxi = panel->DBGrid20->model()->index(0, 0);
  EXPECT_EQ(amoxi.data(Qt::ForegroundRole).value<QColor>(), QColor(146, 24, 36));
  EXPECT_FALSE(panel->DBGrid20->model()->index(1, 0).data(Qt::ForegroundRole).value<QColor>().isValid());

  // The price typed over the current row is stored when the field is left; "12a" is refused.
  EXPECT_EQ(panel->DBEdit349->text(), QStringLiteral("80000"));
  panel->DBEdit349->setFocus(Qt::MouseFocusReason);
  panel->DBEdit349->selectAll();
  type("12a");
  panel->DBGrid20->setFocus(Qt::MouseFocusReason);
  QApplication::processEvents();
  const QStringList said = testsupport::AnswerMessages();
  ASSERT_EQ(said.size(), 1);
  EXPECT_EQ(said[0], hospital::kBadPriceMessage);
  backToScreen();
  EXPECT_EQ(count("SELECT \"SAL\" FROM \"AKHARG\" WHERE \"COD1\" = 101 AND \"NUMEBE\" = ?", {kInsurer}), 80000);
  panel->DBEdit349->setFocus(Qt::MouseFocusReason);
  panel->DBEdit349->selectAll();
  type("90000");
  panel->DBGrid20->setFocus(Qt::MouseFocusReason);
  QApplication::processEvents();
  EXPECT_TRUE(testsupport::AnswerMessages().isEmpty());
  EXPECT_EQ(count("SELECT \"SAL\" FROM \"AKHARG\" WHERE \"COD1\" = 101 AND \"NUMEBE\" = ?", {kInsurer}), 90000);

  // F3: the question, "خير" by default; then "بله" removes the current row alone.
  rows->first();
  panel->Button66->setFocus();
  key(Qt::Key_F3);
  common::MessageWindow* ask = question();
  ASSERT_NE(ask, nullptr);
  EXPECT_EQ(ask->Label1->text(), QStringLiteral("آيا براي حذف مطمئن هستيد؟"));
  EXPECT_EQ(ask->defaultButton(), ask->BitBtn2);
  ask->BitBtn2->click();
  backToScreen();
  EXPECT_EQ(count("SELECT COUNT(*) FROM \"AKHARG\""), 3);
  key(Qt::Key_F3);
  ask = question();
  ASSERT_NE(ask, nullptr);
  ask->BitBtn1->click();
  backToScreen();
  EXPECT_EQ(count("SELECT COUNT(*) FROM \"AKHARG\" WHERE \"NUMEBE\" = ?", {kInsurer}), 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM \"AKHARG\" WHERE \"COD1\" = 101"), 1);  // the other insurer's
  EXPECT_EQ(rows->recordCount(), 1);

  // F9 twice: the review, then the menu; the archive's back key has the focus.
  key(Qt::Key_F9);
  EXPECT_TRUE(panel->Panel44->isHidden());
  EXPECT_TRUE(panel->Edit108->text().isEmpty());
  EXPECT_FALSE(rows->isOpen());
  ASSERT_EQ(focused(), panel->Button63);
  key(Qt::Key_F9);
  EXPECT_TRUE(panel->isHidden());
  EXPECT_EQ(focused(), form->Panel8->Button10);
}

// A price changed on another workstation after the review listed it: the price typed over
// it is refused with the list's message, nothing is written, and the typing stays.
TEST_P(CoveragePanelTest, APriceChangedElsewhereRefusesTheOneTypedAndKeepsTheTyping) {
  ASSERT_TRUE(hospital::AddInsurer(conn(), kInsurer).ok());
  ASSERT_TRUE(hospital::RegisterCoverage(conn(), kInsurer, 101, hospital::CoverageKind::kOutOfCoverage, "80000").ok());
  ASSERT_NO_FATAL_FAILURE(openMenu());
  key(Qt::Key_F8);
  key(Qt::Key_Insert, Qt::ControlModifier);
  ASSERT_EQ(focused(), panel->DBGrid21);
  key(Qt::Key_Return);
  ASSERT_EQ(panel->Edit108->text(), kInsurer);
  ASSERT_EQ(panel->DBEdit349->text(), QStringLiteral("80000"));
  auto other = testdb_->connect();
  other->exec(QStringLiteral("UPDATE \"AKHARG\" SET \"SAL\" = 85000 WHERE \"COD1\" = 101"));
  panel->DBEdit349->setFocus(Qt::MouseFocusReason);
  panel->DBEdit349->selectAll();
  type("90000");
  panel->DBGrid20->setFocus(Qt::MouseFocusReason);
  QApplication::processEvents();
  EXPECT_EQ(testsupport::AnswerMessages(), QStringList{db::Dataset::kRowChangedElsewhere});
  EXPECT_EQ(count("SELECT \"SAL\" FROM \"AKHARG\" WHERE \"COD1\" = 101"), 85000) << "nothing overwritten";
  EXPECT_EQ(panel->DBEdit349->text(), QStringLiteral("90000")) << "the typing stays";
  backToScreen();
}

// The insurer's patient's next line is priced by the row just registered: its unit price,
// the difference to the sale price, and out of coverage.
TEST_P(CoveragePanelTest, TheInsurersPatientsNextLineIsPricedByTheList) {
  hospital::AddListEntry(conn(), hospital::HospitalList::kWards, kSurgery);
  admit("5001", QStringLiteral("احمدي"), kSurgery, "12");
  ASSERT_TRUE(hospital::AddInsurer(conn(), kInsurer).ok());
  ASSERT_NO_FATAL_FAILURE(openMenu());
  ASSERT_NO_FATAL_FAILURE(enterWithInsurer());
  key(Qt::Key_Return);
  type("AMOX");
  panel->Edit177->setFocus(Qt::MouseFocusReason);
  type("80000");
  key(Qt::Key_F1);
  ASSERT_EQ(coverageRow(101).value("SAL"), QStringLiteral("80000"));
  key(Qt::Key_F9);
  key(Qt::Key_F9);
  ASSERT_TRUE(panel->isHidden());
  form->Panel8->leave();  // the archive's own way back to the sheet

  key(Qt::Key_F3, Qt::ShiftModifier);
  ASSERT_EQ(focused(), form->DBGrid6);
  key(Qt::Key_Return);
  type("12");
  key(Qt::Key_Return);
  ASSERT_EQ(form->mode(), hospital::SheetMode::kEntering);
  form->ComboBox8->setFocus(Qt::TabFocusReason);
  form->ComboBox8->lineEdit()->selectAll();
  type("2");
  form->search->Edit2->setFocus(Qt::TabFocusReason);
  type("AMO");
  key(Qt::Key_Return);
  ASSERT_EQ(focused(), form->MaskEdit3);
  type("2");
  key(Qt::Key_Return);
  const auto line = [this](const char* column) {
    return conn().scalar(QStringLiteral("SELECT \"%1\" FROM \"AA\" WHERE \"OPRUID\" = ? AND \"COD1\" = 101")
                             .arg(QLatin1String(column)),
                         {kOperatorId});
  };
  EXPECT_EQ(line("SALE").toLongLong(), 80000);
  EXPECT_EQ(line("SALTOT").toLongLong(), 160000);
  EXPECT_EQ(line("AHKTELAF").toLongLong(), 40000);
  EXPECT_EQ(line("KHAREJ").toString(), QStringLiteral("K"));
}

INSTANTIATE_TEST_SUITE_P(Backends, CoveragePanelTest, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
}  // namespace hospitaltest
