// The archive panel driven as the operator drives it: typing into the filter row, Enter
// and Esc through the fields and keys, the boxes chosen with the keyboard, the pickers and
// the edit stamp; the screen's openings and returns (F5, the end of a review or an edit,
// a deletion, F9) as it calls them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>

#include "common/core/session.h"
#include "common/db_controls.h"
#include "common/input_mask.h"
#include "common/message_window.h"
#include "db/dataset.h"
#include "hospital/archive/archive_panel.h"
#include "tests/hospital/archive/archive_sheets.h"
#include "tests/hospital/sheet/sheet_fixture.h"
#include "tests/support/message_windows.h"
#include "tests/support/screen_driver.h"

namespace {

using hospital::ArchivePanel;
using Numbers = std::vector<qint64>;

const QString kToday = QStringLiteral("1403/05/10");

class ArchivePanelTest : public hospitaltest::SheetDb, protected testsupport::ScreenDriver {
 protected:
  void SetUp() override {
    SheetDb::SetUp();
    if (IsSkipped()) return;
    hospitaltest::InsertArchiveSheets(conn());
    conn().exec(QStringLiteral("UPDATE \"AA2\" SET \"NUMEOV\" = ?, \"TARIKV\" = ?, \"SAATSV\" = ? WHERE \"NUMFA\" = 12"),
                {QStringLiteral("رضا کريمي"), QStringLiteral("1402/05/07"), QStringLiteral("16:20:00")});
    for (const char* w : {"بخش داخلي", "بخش جراحي"}) db::InsertRow(conn(), "ABKHSH", {{"NBKHSH", QString::fromUtf8(w)}});
    db::InsertRow(conn(), "AAMAL", {{"AMAL", QStringLiteral("اتاق عمل 1")}});
    common::Session().today = kToday;

    window_ = new QWidget;
    window_->resize(1366, 768);
    hospital::ScreenContext ctx;
    ctx.conn = &conn();
    ctx.operatorKey = [] { return QStringLiteral("مريم احمدي"); };
    ctx.operatorId = [] { return qint64(1); };
    ctx.sheetDate = [] { return kToday; };
    ctx.today = [] { return kToday; };
    panel_ = new ArchivePanel(ctx, window_);
    auto* l = new QVBoxLayout(window_);
    l->addWidget(panel_);
    window_->show();
    QApplication::setActiveWindow(window_);
    screen_ = window_;
    QObject::connect(panel_->ADOQuery9, &db::Dataset::opened, [this] { ++searches_; });
    QObject::connect(panel_->Button18, &QPushButton::clicked, [this] { ++reports_; });
    QApplication::processEvents();
  }

  void TearDown() override {
    testsupport::DropMessageWindows();
    delete window_;
    common::Session() = {};
  }

  void typeInto(QWidget* field, const QString& text) {
    QApplication::setActiveWindow(window_);
    field->setFocus();
    if (auto* e = qobject_cast<QLineEdit*>(field)) e->selectAll();
    if (auto* c = qobject_cast<QComboBox*>(field); c && c->lineEdit()) c->lineEdit()->selectAll();
    type(text);
  }
  // The field emptied with the keyboard: everything selected, then Backspace.
  void clearField(QLineEdit* field) {
    QApplication::setActiveWindow(window_);
    field->setFocus();
    field->selectAll();
    key(Qt::Key_Backspace);
  }

  // The sheet numbers of the list, in its order.
  Numbers listed() const {
    QAbstractItemModel* m = panel_->DBGrid3->model();
    while (m->canFetchMore(QModelIndex())) m->fetchMore(QModelIndex());
    Numbers n;
    for (int r = 0; r < m->rowCount(); ++r) n.push_back(m->index(r, 9).data().toLongLong());
    return n;
  }

  QString focusName() const { return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(); }

  void addToday(qint64 numfa, const char* time, const char* tt, const char* marjoo) {
    hospitaltest::InsertArchiveSheet(conn(), {numfa, "1403/05/10", time, tt, "غيرجانبي", marjoo, "نوري", 1, "5000"});
  }

  QWidget* window_ = nullptr;
  ArchivePanel* panel_ = nullptr;
  int searches_ = 0;
  int reports_ = 0;
};

TEST_P(ArchivePanelTest, OpensOnTheDaysOpenPlainSheetsAndKeepsTheSheetNumber) {
  addToday(21, "08:00:00", "-", "عادي");
  addToday(20, "11:00:00", "-", "عادي");
  addToday(22, "09:00:00", "1403/05/11", "عادي");
  addToday(23, "10:00:00", "-", "مرجوعي");
  addToday(24, "07:00:00", "0000/00/00", "عادي");
  panel_->Edit15->setText("31");
  searches_ = 0;

  panel_->open(kToday);
  // Today's list, then the document type's change runs the filter search once.
  EXPECT_EQ(searches_, 2);
  EXPECT_EQ(panel_->MaskEdit41->text(), kToday);
  EXPECT_EQ(panel_->MaskEdit40->text(), "-");
  EXPECT_EQ(panel_->Edit15->text(), "");
  EXPECT_EQ(panel_->Edit116->text(), QStringLiteral("عادي"));
  EXPECT_EQ(panel_->ComboBox11->currentText(), QStringLiteral("عادي"));
  EXPECT_EQ(listed(), (Numbers{21, 20}));
  EXPECT_EQ(panel_->Edit23->text(), "2");
  EXPECT_EQ(panel_->DBEdit75->text(), "20");  // the last one selected
  ASSERT_TRUE(panel_->selected());
  EXPECT_EQ(panel_->selected()->number, 20);
  EXPECT_EQ(focusName(), "Edit15");
  EXPECT_TRUE(panel_->Button15->isEnabled());

  // The sheet number typed survives the way back and the next opening.
  typeInto(panel_->Edit164, "21");
  EXPECT_EQ(listed(), Numbers{21});
  panel_->leave();
  EXPECT_TRUE(panel_->isHidden());
  EXPECT_EQ(panel_->Edit164->text(), "21");
  EXPECT_EQ(panel_->Edit116->text(), "");
  EXPECT_EQ(panel_->MaskEdit40->text(), "");
  panel_->open(kToday);
  EXPECT_EQ(panel_->Edit164->text(), "21");
  EXPECT_EQ(listed(), Numbers{21});
  EXPECT_EQ(panel_->Edit23->text(), "1");
}

TEST_P(ArchivePanelTest, TypingSearchesOncePerChangeAndASortHoldsUntilTheNextKey) {
  panel_->open("1402/05/04");
  EXPECT_EQ(listed(), Numbers{12});
  clearField(panel_->MaskEdit41);
  EXPECT_EQ(listed(), (Numbers{19, 18, 17, 11, 12, 16}));
  EXPECT_EQ(panel_->Edit23->text(), "6");

  panel_->Button99->click();  // "S" over the registration date
  EXPECT_EQ(listed(), (Numbers{18, 19, 17, 11, 12, 16}));
  typeInto(panel_->Edit15, "3");
  EXPECT_EQ(listed(), (Numbers{19, 18, 17, 11, 12, 16}));

  // A text set to what it holds runs nothing; each typed letter runs one search.
  searches_ = 0;
  panel_->Edit15->setText("3");
  EXPECT_EQ(searches_, 0);
  const int errors = common::ErrorBoxesShown();
  typeInto(panel_->Edit14, "D'Arc%");
  EXPECT_EQ(searches_, 6);
  EXPECT_EQ(listed(), Numbers{16});
  EXPECT_EQ(common::ErrorBoxesShown(), errors);
}

TEST_P(ArchivePanelTest, DocumentTypeChosenWithTheKeyboard) {
  panel_->open("1402/05/04");
  EXPECT_EQ(listed(), Numbers{12});
  searches_ = 0;
  panel_->ComboBox11->setFocus();
  key(Qt::Key_Down);
  EXPECT_EQ(panel_->Edit116->text(), QStringLiteral("مرجوعي"));
  EXPECT_EQ(listed(), Numbers{15});
  EXPECT_EQ(searches_, 1);
  // The reports empty the document type's value: both kinds.
  panel_->Edit116->setText(QString());
  EXPECT_EQ(listed(), (Numbers{15, 12}));
  // A box set by the screen runs nothing; a side list typed runs its search.
  searches_ = 0;
  panel_->ComboBox11->setCurrentIndex(0);
  panel_->ComboBox9->setCurrentIndex(2);
  EXPECT_EQ(searches_, 0);
  EXPECT_EQ(panel_->Edit116->text(), "");
  typeInto(panel_->ComboBox9, "1");
  EXPECT_EQ(searches_, 1);
  EXPECT_EQ(panel_->ComboBox9->currentText(), "1");
  EXPECT_EQ(listed(), Numbers{12});
}

struct ButtonsCase {
  const char* name;
  const char* date;       // "MaskEdit41"
  const char* discharge;  // "MaskEdit40"
  Numbers listed;
  bool review, change;  // F8/F10; F3/F7
};

const ButtonsCase kButtonsCases[] = {
    {"EmptyList", "1402/06/01", "-", {}, false, false},
    {"DischargedPatient", "1402/06/01", "", {14}, true, false},
    {"ConsumablesSheet", "1402/05/05", "", {13}, true, true},
    {"OpenStay", "1402/05/03", "-", {11}, true, true},
};

TEST_P(ArchivePanelTest, ActionButtonsFollowTheSelectedSheet) {
  panel_->open("1402/06/01");
  for (const ButtonsCase& c : kButtonsCases) {
    SCOPED_TRACE(c.name);
    typeInto(panel_->MaskEdit41, QString::fromUtf8(c.date));
    if (*c.discharge) typeInto(panel_->MaskEdit40, QString::fromUtf8(c.discharge));
    else clearField(panel_->MaskEdit40);
    EXPECT_EQ(listed(), c.listed);
    EXPECT_EQ(panel_->Button13->isEnabled(), c.review);
    EXPECT_EQ(panel_->Button19->isEnabled(), c.review);
    EXPECT_EQ(panel_->Button11->isEnabled(), c.change);
    EXPECT_EQ(panel_->Button15->isEnabled(), c.change);
    EXPECT_EQ(panel_->DBEdit75->text(), c.listed.empty() ? QString() : QString::number(c.listed.back()));
  }
}

TEST_P(ArchivePanelTest, EnterWalksTheFiltersAndEscGoesToTheKeys) {
  panel_->open("1402/05/03");
  panel_->MaskEdit1->setFocus();
  QStringList walked;
  for (int i = 0; i < 17; ++i) {
    key(Qt::Key_Return);
    walked << focusName();
  }
  EXPECT_EQ(walked, (QStringList{"Edit15", "Edit14", "MaskEdit8", "MaskEdit9", "Edit13", "MaskEdit41", "MaskEdit39",
                                 "MaskEdit40", "ComboBox10", "ComboBox9", "ComboBox11", "ComboBox14", "MaskEdit37",
                                 "MaskEdit38", "MaskEdit14", "MaskEdit2", "Edit15"}));

  panel_->Edit14->setFocus();
  key(Qt::Key_Escape);
  EXPECT_EQ(focusName(), "Button10");
  key(Qt::Key_Escape);
  EXPECT_EQ(focusName(), "Button13");
  key(Qt::Key_Escape);
  EXPECT_EQ(focusName(), "Button15");  // the open sheet of that day can be edited
  key(Qt::Key_Escape);
  EXPECT_EQ(focusName(), "Button11");
  key(Qt::Key_Escape);
  EXPECT_EQ(focusName(), "Button18");
  panel_->Button46->setFocus();
  key(Qt::Key_Escape);
  EXPECT_EQ(focusName(), "Button10");

  // Esc in the from-date opens the reports.
  panel_->MaskEdit37->setFocus();
  key(Qt::Key_Escape);
  EXPECT_EQ(reports_, 1);
}

TEST_P(ArchivePanelTest, LeavingTheFromDateMakesTheWindowItsWholeDay) {
  panel_->open("1402/05/04");
  clearField(panel_->MaskEdit41);
  typeInto(panel_->MaskEdit14, "12:00:00");
  typeInto(panel_->MaskEdit37, "14020503");
  key(Qt::Key_Return);
  EXPECT_EQ(common::MaskedText(panel_->MaskEdit38), "14020503");
  EXPECT_EQ(panel_->MaskEdit14->text(), "00:00:00");  // the time typed before is overwritten
  EXPECT_EQ(panel_->MaskEdit2->text(), "23:59:59");
  EXPECT_EQ(listed(), Numbers{11});
  typeInto(panel_->MaskEdit14, "10:00:00");
  EXPECT_EQ(listed(), Numbers{});

  // An empty from-date empties the to-date and still fills both times.
  panel_->MaskEdit37->setFocus();
  panel_->MaskEdit37->clear();
  panel_->MaskEdit37->setFocus();
  key(Qt::Key_Tab);
  EXPECT_EQ(common::MaskedText(panel_->MaskEdit38).trimmed(), "");
  EXPECT_EQ(panel_->MaskEdit14->text(), "00:00:00");
  EXPECT_EQ(panel_->MaskEdit2->text(), "23:59:59");
  EXPECT_EQ(listed(), (Numbers{19, 18, 17, 11, 12, 16}));
}

TEST_P(ArchivePanelTest, PickersWriteTheirRowIntoTheWardFilter) {
  conn().exec(QStringLiteral("UPDATE \"AA2\" SET \"NBKHSH\" = ? WHERE \"NUMFA\" = 16"), {QStringLiteral("بخش جراحي")});
  conn().exec(QStringLiteral("UPDATE \"AA2\" SET \"NBKHSH\" = ? WHERE \"NUMFA\" = 17"), {QStringLiteral("اتاق عمل 1")});
  panel_->open("1402/05/04");
  clearField(panel_->MaskEdit41);

  panel_->Button77->click();
  ASSERT_FALSE(panel_->DBGrid26->isHidden());
  EXPECT_EQ(focusName(), "DBGrid26");
  key(Qt::Key_Down);
  key(Qt::Key_Return);
  EXPECT_TRUE(panel_->DBGrid26->isHidden());
  EXPECT_EQ(panel_->Edit13->text(), QStringLiteral("بخش جراحي"));
  EXPECT_EQ(focusName(), "Edit13");
  EXPECT_EQ(listed(), Numbers{16});

  // Leaving the picker any way takes its current row.
  panel_->Button79->click();
  ASSERT_EQ(focusName(), "DBGrid25");
  key(Qt::Key_Tab);
  EXPECT_TRUE(panel_->DBGrid25->isHidden());
  EXPECT_EQ(panel_->Edit13->text(), QStringLiteral("اتاق عمل 1"));
  EXPECT_EQ(focusName(), "Edit13");
  EXPECT_EQ(listed(), Numbers{17});

  // Tab on the ward list's first row takes that row and leaves, though rows follow it.
  panel_->Button77->click();
  ASSERT_EQ(focusName(), "DBGrid26");
  ASSERT_GT(panel_->DBGrid26->dataset()->recordCount(), 1);
  const QString first = panel_->DBGrid26->dataset()->text(QStringLiteral("NBKHSH"));
  key(Qt::Key_Tab);
  EXPECT_TRUE(panel_->DBGrid26->isHidden());
  EXPECT_EQ(panel_->Edit13->text(), first);
  EXPECT_EQ(focusName(), "Edit13");
}

TEST_P(ArchivePanelTest, EditStampOfTheSelectedSheet) {
  panel_->open("1402/05/04");
  ASSERT_EQ(listed(), Numbers{12});
  const auto s = panel_->selected();
  ASSERT_TRUE(s);
  EXPECT_EQ(s->edition, 2);
  EXPECT_EQ(s->tt, "-");
  EXPECT_EQ(s->row.value("NK").toString(), QStringLiteral("کريمي"));
  panel_->Button44->click();
  ASSERT_FALSE(panel_->Panel40->isHidden());
  const QString shown = panel_->Panel40->findChild<QLabel*>()->text();
  for (const char* part : {"رضا کريمي", "1402/05/07", "16:20:00"}) EXPECT_TRUE(shown.contains(QString::fromUtf8(part)));
  panel_->Edit15->setFocus();
  QApplication::processEvents();
  EXPECT_TRUE(panel_->Panel40->isHidden());
}

TEST_P(ArchivePanelTest, BackFromAnEditOrAReviewOrADeletion) {
  panel_->open("1402/05/04");
  typeInto(panel_->Edit164, "1");
  panel_->ComboBox11->setFocus();
  key(Qt::Key_Down);  // "مرجوعي"
  ASSERT_EQ(listed(), Numbers{15});

  // Re-registered: the filters reset, the open sheets of every kind, then the document
  // type back to "عادي" searches once more: the list holds what the box reads.
  panel_->hide();
  panel_->showAfterReRegistration();
  EXPECT_FALSE(panel_->isHidden());
  EXPECT_EQ(panel_->Edit164->text(), "");
  EXPECT_EQ(panel_->MaskEdit41->text(), "");
  EXPECT_EQ(panel_->MaskEdit40->text(), "-");
  EXPECT_EQ(panel_->Edit116->text(), QStringLiteral("عادي"));
  EXPECT_EQ(listed(), (Numbers{19, 18, 17, 11, 12, 16}));
  EXPECT_EQ(focusName(), "Edit15");
  // With the document type already "عادي" the search runs all the same: the return sheet
  // 15 is not listed under a box that reads "عادي".
  searches_ = 0;
  panel_->showAfterReRegistration();
  EXPECT_EQ(panel_->ComboBox11->currentText(), QStringLiteral("عادي"));
  EXPECT_EQ(listed(), (Numbers{19, 18, 17, 11, 12, 16}));
  EXPECT_EQ(panel_->Edit23->text(), "6");
  EXPECT_EQ(searches_, 2);

  // Back from a review: the filters reset and searched; delete and edit wait for a row.
  typeInto(panel_->Edit14, QStringLiteral("رض"));
  ASSERT_EQ(listed(), Numbers{11});
  panel_->hide();
  panel_->showAfterReview();
  EXPECT_EQ(panel_->Edit14->text(), "");
  EXPECT_EQ(listed(), (Numbers{19, 18, 17, 11, 12, 16}));
  EXPECT_EQ(panel_->Edit23->text(), "6");
  EXPECT_TRUE(panel_->Button13->isEnabled());
  EXPECT_FALSE(panel_->Button11->isEnabled());
  EXPECT_FALSE(panel_->Button15->isEnabled());
  panel_->ADOQuery9->next();
  EXPECT_TRUE(panel_->Button11->isEnabled());
  EXPECT_TRUE(panel_->Button15->isEnabled());

  // After a deletion: the sheets whose discharge date is the filter's text, the last one.
  conn().exec(QStringLiteral("DELETE FROM \"AA22\" WHERE \"NUMFA\" = 16"));
  conn().exec(QStringLiteral("DELETE FROM \"AA2\" WHERE \"NUMFA\" = 16"));
  panel_->reloadAfterDeletion();
  EXPECT_EQ(listed(), (Numbers{19, 18, 17, 11, 15, 12}));
  EXPECT_EQ(panel_->DBEdit75->text(), "12");
  EXPECT_EQ(panel_->Edit23->text(), "6");
  EXPECT_EQ(focusName(), "Edit15");
}

INSTANTIATE_TEST_SUITE_P(Backends, ArchivePanelTest, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
