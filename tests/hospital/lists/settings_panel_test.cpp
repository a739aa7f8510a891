// The hospital settings panel driven by its keys: the access code unlocks the lists
// button (exactly, never with an empty code, once per opening of the lists), the lists
// are edited in place and written through their rules, a deletion asks first with "خير"
// as its default, and every way out locks the lists again.
#include <gtest/gtest.h>

#include <QStyle>

#include <QApplication>
#include <QKeyEvent>
#include <memory>

#include "app/core/app_schema.h"
#include "common/db_controls.h"
#include "common/message_window.h"
#include "common/navigator_bar.h"
#include "db/connection.h"
#include "db/dataset.h"
#include "db/tables.h"
#include "goods/core/goods_schema.h"
#include "hospital/lists/settings_panel.h"
#include "hospital/sheet/core/schema.h"
#include "platform/keyboard_layout.h"
#include "tests/support/message_windows.h"
#include "tests/support/screen_driver.h"
#include "tests/support/test_db.h"

namespace {

class SettingsPanelTest : public testsupport::DatabaseTest, protected testsupport::ScreenDriver {
 protected:
  std::vector<db::Migration> migrations() const override {
    return testsupport::Modules(
        {db::CoreMigrations(), app::AppMigrations(), goods::GoodsMigrations(), hospital::HospitalMigrations()});
  }
  void SetUp() override {
    testsupport::DatabaseTest::SetUp();
    if (IsSkipped() || HasFailure()) return;
    setCode("Ab12");
    host_ = std::make_unique<QWidget>();
    host_->resize(1366, 768);
    hospital::ScreenContext ctx;
    ctx.conn = &conn();
    ctx.showLines = [this] { ++linesShown_; };
    panel_ = new hospital::SettingsPanel(ctx, host_.get());
    panel_->setGeometry(host_->rect());
    panel_->opening = [this] { ++openings_; };
    panel_->closed = [this] { ++closings_; };
    host_->show();
    QApplication::setActiveWindow(host_.get());
    screen_ = host_.get();
  }
  void TearDown() override {
    testsupport::DropMessageWindows();
    host_.reset();
  }

  // The pharmacy's access code; nullptr: no row at all.
  void setCode(const char* code) {
    conn().exec(QStringLiteral("DELETE FROM \"ADASTR\""));
    if (code) db::InsertRow(conn(), "ADASTR", {{"DASTRE", QString::fromLatin1(code)}});
  }
  // Opens the panel and types the code into the access-code field, then opens the lists.
  void openLists() {
    panel_->open();
    type(QStringLiteral("Ab12"));
    ASSERT_TRUE(panel_->Button43->isEnabled());
    panel_->Button43->setFocus();
    key(Qt::Key_Return);
    ASSERT_FALSE(panel_->Panel28->isHidden());
  }
  QPushButton* navButton(QFrame* navigator, const char* name) {
    return common::NavigatorBarButton(navigator, navigator->objectName() + QLatin1String(name));
  }
  QStringList wards() {
    QStringList out;
    for (const hospital::ListEntry& e : hospital::ReadList(conn(), hospital::HospitalList::kWards)) out << e.name;
    return out;
  }
  common::MessageWindow* question() {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* m = qobject_cast<common::MessageWindow*>(w); m && m->isVisible()) return m;
    return nullptr;
  }

  std::unique_ptr<QWidget> host_;
  hospital::SettingsPanel* panel_ = nullptr;
  int linesShown_ = 0, openings_ = 0, closings_ = 0;
};

TEST_P(SettingsPanelTest, OpeningShowsTheLockedPanelWithTheFocusOnTheCode) {
  panel_->open();
  EXPECT_FALSE(panel_->isHidden());
  EXPECT_TRUE(panel_->Panel28->isHidden());
  EXPECT_FALSE(panel_->Button43->isEnabled());
  EXPECT_EQ(openings_, 1);
  EXPECT_EQ(linesShown_, 1);
  EXPECT_TRUE(focusIn(panel_->Edit53));
  EXPECT_EQ(panel_->Edit53->echoMode(), QLineEdit::Password);
  // A "*" for each character typed.
  EXPECT_EQ(panel_->Edit53->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, panel_->Edit53), '*');
}

TEST_P(SettingsPanelTest, OnlyTheExactCodeUnlocksTheListsButton) {
  const struct {
    const char* typed;
    bool unlocks;
  } cases[] = {{"Ab1", false}, {"ab12", false}, {"AB12", false}, {" Ab12", false}, {"Ab12", true},
               // Typed on past the code: it matched on the way, and a differing text locks nothing.
               {"Ab123", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    panel_->open();
    type(QString::fromLatin1(c.typed));
    EXPECT_EQ(panel_->Button43->isEnabled(), c.unlocks);
    // Pressed by a key while locked, the button opens nothing.
    emit panel_->Button43->clicked(false);
    EXPECT_EQ(panel_->Panel28->isHidden(), !c.unlocks);
  }
  // Once unlocked, Enter (which empties the field), typing on and leaving change nothing.
  panel_->open();
  type(QStringLiteral("Ab12"));
  key(Qt::Key_Return);
  EXPECT_TRUE(panel_->Edit53->text().isEmpty());
  EXPECT_TRUE(panel_->Button43->isEnabled());
  type(QStringLiteral("zz"));
  panel_->Button27->setFocus();
  EXPECT_TRUE(panel_->Edit53->text().isEmpty());
  EXPECT_TRUE(panel_->Button43->isEnabled());
  // The code is read afresh: changed elsewhere, the old one no longer opens.
  setCode("New9");
  panel_->open();
  type(QStringLiteral("Ab12"));
  EXPECT_FALSE(panel_->Button43->isEnabled());
}

TEST_P(SettingsPanelTest, AnEmptyOrMissingCodeNeverUnlocks) {
  for (const char* code : {"", static_cast<const char*>(nullptr)}) {
    setCode(code);
    panel_->open();
    type(QStringLiteral("x"));
    key(Qt::Key_Backspace);
    EXPECT_TRUE(panel_->Edit53->text().isEmpty());
    key(Qt::Key_Return);
    EXPECT_FALSE(panel_->Button43->isEnabled()) << (code ? "empty code" : "no code");
  }
}

TEST_P(SettingsPanelTest, ClosingTheListsLocksThemAndEveryGridSwitchesTheLayout) {
  ASSERT_NO_FATAL_FAILURE(openLists());
  EXPECT_TRUE(focusIn(panel_->DBGrid9));
  EXPECT_EQ(platform::ActiveKeyboardLayout(), "00000429");
  EXPECT_EQ(panel_->DBGrid9->model()->rowCount(), 0);
  panel_->DBGrid12->setFocus();
  EXPECT_EQ(platform::ActiveKeyboardLayout(), "00000429");
  panel_->Button45->setFocus();
  EXPECT_EQ(platform::ActiveKeyboardLayout(), "00000409");

  key(Qt::Key_Return);  // Button45
  EXPECT_TRUE(panel_->Panel28->isHidden());
  EXPECT_FALSE(panel_->Button43->isEnabled());
  EXPECT_TRUE(focusIn(panel_->Button27));
  EXPECT_FALSE(panel_->ADOQuery22->isOpen());
  // The code must be typed again, though the settings panel stayed open.
  emit panel_->Button43->clicked(false);
  EXPECT_TRUE(panel_->Panel28->isHidden());
  panel_->Edit53->setFocus();
  type(QStringLiteral("Ab12"));
  EXPECT_TRUE(panel_->Button43->isEnabled());

  panel_->Button27->setFocus();
  key(Qt::Key_Return);
  EXPECT_TRUE(panel_->isHidden());
  EXPECT_FALSE(panel_->Button43->isEnabled());
  EXPECT_EQ(closings_, 1);
}

TEST_P(SettingsPanelTest, AWardTypedInTheGridIsStoredAndAnEmptyOneIsRefused) {
  ASSERT_NO_FATAL_FAILURE(openLists());
  key(Qt::Key_Insert);
  EXPECT_EQ(panel_->ADOQuery22->state(), db::Dataset::Insert);
  // An empty row is refused with a message and stays in insert.
  navButton(panel_->DBNavigator4, "Post")->click();
  const QStringList said = testsupport::AnswerMessages();
  ASSERT_EQ(said.size(), 1);
  EXPECT_TRUE(said[0].contains(QStringLiteral("خالي"))) << said[0].toStdString();
  EXPECT_EQ(panel_->ADOQuery22->state(), db::Dataset::Insert);
  EXPECT_TRUE(wards().isEmpty());

  panel_->DBGrid9->setFocus();
  type(QStringLiteral("بخش قلب"));
  key(Qt::Key_Return);  // closes the cell's editor
  navButton(panel_->DBNavigator4, "Post")->click();
  EXPECT_TRUE(testsupport::AnswerMessages().isEmpty());
  EXPECT_EQ(wards(), QStringList{QStringLiteral("بخش قلب")});
  // The other lists are untouched.
  EXPECT_TRUE(hospital::ReadList(conn(), hospital::HospitalList::kOperatingRooms).empty());

  // A second ward, written as the grid moves to another row.
  panel_->ADOQuery22->append();
  panel_->DBGrid9->setFocus();
  type(QStringLiteral("بخش بيهوشي"));
  key(Qt::Key_Return);
  key(Qt::Key_Up);
  EXPECT_EQ(wards(), (QStringList{QStringLiteral("بخش قلب"), QStringLiteral("بخش بيهوشي")}));
}

// A navigator's buttons take no focus: what is typed after one of them must reach its own
// list, not the current row of the list the focus was in.
TEST_P(SettingsPanelTest, TypingAfterANavigatorsButtonGoesIntoItsOwnList) {
  hospital::AddListEntry(conn(), hospital::HospitalList::kWards, QStringLiteral("بخش داخلي"));
  ASSERT_NO_FATAL_FAILURE(openLists());
  ASSERT_TRUE(focusIn(panel_->DBGrid9));
  navButton(panel_->DBNavigator5, "Insert")->click();
  EXPECT_TRUE(focusIn(panel_->DBGrid12));
  type(QStringLiteral("اتاق عمل 2"));
  key(Qt::Key_Return);
  navButton(panel_->DBNavigator5, "Post")->click();
  EXPECT_TRUE(testsupport::AnswerMessages().isEmpty());
  EXPECT_EQ(wards(), QStringList{QStringLiteral("بخش داخلي")});
  std::vector<hospital::ListEntry> rooms = hospital::ReadList(conn(), hospital::HospitalList::kOperatingRooms);
  ASSERT_EQ(rooms.size(), 1u);
  EXPECT_EQ(rooms[0].name, QStringLiteral("اتاق عمل 2"));
  // An edit started from the consumables' navigator edits a consumables list.
  hospital::AddListEntry(conn(), hospital::HospitalList::kConsumables, QStringLiteral("کالاي مصرفي بخش"));
  panel_->ADOQuery20->close();
  panel_->ADOQuery20->open();
  panel_->DBGrid9->setFocus();
  navButton(panel_->DBNavigator6, "Edit")->click();
  EXPECT_TRUE(focusIn(panel_->DBGrid15));
  EXPECT_EQ(panel_->ADOQuery22->state(), db::Dataset::Browse);
}

// The lists' button never drops a row still being typed: it is stored as typed (the text
// still in the cell's editor too) before the lists close.
TEST_P(SettingsPanelTest, TheListsButtonStoresARowStillBeingEdited) {
  hospital::AddListEntry(conn(), hospital::HospitalList::kOperatingRooms, QStringLiteral("اتاق عمل 1"));
  ASSERT_NO_FATAL_FAILURE(openLists());
  panel_->DBGrid12->setFocus();
  type(QStringLiteral("اتاق ديگر"));
  key(Qt::Key_Return);
  EXPECT_EQ(panel_->ADOQuery21->state(), db::Dataset::Edit);
  type(QStringLiteral("x"));  // the cell's editor open again, never closed
  emit panel_->Button45->clicked(false);
  EXPECT_TRUE(testsupport::AnswerMessages().isEmpty());
  QCoreApplication::processEvents();
  EXPECT_TRUE(panel_->Panel28->isHidden());
  std::vector<hospital::ListEntry> rooms = hospital::ReadList(conn(), hospital::HospitalList::kOperatingRooms);
  ASSERT_EQ(rooms.size(), 1u);
  EXPECT_EQ(rooms[0].name, QStringLiteral("x"));
  // Opened again, the list shows what is stored.
  panel_->Edit53->setFocus();
  ASSERT_NO_FATAL_FAILURE(openLists());
  EXPECT_EQ(panel_->ADOQuery21->state(), db::Dataset::Browse);
  EXPECT_EQ(panel_->ADOQuery21->text(QStringLiteral("AMAL")), QStringLiteral("x"));
}

// A row refused when the lists close (renamed on another workstation meanwhile) keeps the
// lists open on it after "خير"; "بله" drops it and the lists close.
TEST_P(SettingsPanelTest, ARowRefusedWhenTheListsCloseIsDroppedOnlyAfterYes) {
  hospital::AddListEntry(conn(), hospital::HospitalList::kOperatingRooms, QStringLiteral("اتاق عمل 1"));
  ASSERT_NO_FATAL_FAILURE(openLists());
  panel_->DBGrid12->setFocus();
  type(QStringLiteral("اتاق ديگر"));
  key(Qt::Key_Return);
  ASSERT_EQ(panel_->ADOQuery21->state(), db::Dataset::Edit);
  auto elsewhere = testdb_->connect();
  elsewhere->exec(QStringLiteral("UPDATE \"AAMAL\" SET \"AMAL\" = 'اتاق 9'"));
  for (const bool yes : {false, true}) {
    emit panel_->Button45->clicked(false);
    common::MessageWindow* m = question();
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(m->Label1->text().startsWith(db::Dataset::kRowChangedElsewhere)) << m->Label1->text().toStdString();
    (yes ? m->BitBtn1 : m->BitBtn2)->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(panel_->Panel28->isHidden(), yes);
    EXPECT_EQ(panel_->ADOQuery21->state(), yes ? db::Dataset::Inactive : db::Dataset::Edit);
  }
  std::vector<hospital::ListEntry> rooms = hospital::ReadList(conn(), hospital::HospitalList::kOperatingRooms);
  ASSERT_EQ(rooms.size(), 1u);
  EXPECT_EQ(rooms[0].name, QStringLiteral("اتاق 9"));
}

TEST_P(SettingsPanelTest, DeletingAWardAsksAndEnterAnswersNo) {
  hospital::AddListEntry(conn(), hospital::HospitalList::kWards, QStringLiteral("بخش داخلي"));
  hospital::AddListEntry(conn(), hospital::HospitalList::kWards, QStringLiteral("بخش جراحي"));
  ASSERT_NO_FATAL_FAILURE(openLists());
  for (bool byNavigator : {false, true}) {
    SCOPED_TRACE(byNavigator);
    if (byNavigator) {
      navButton(panel_->DBNavigator4, "Delete")->click();
    } else {
      panel_->DBGrid9->setFocus();
      QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::ControlModifier);
      QApplication::sendEvent(panel_->DBGrid9, &del);
    }
    common::MessageWindow* m = question();
    ASSERT_NE(m, nullptr);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(m->focusWidget() ? m->focusWidget() : m, &enter);
    QCoreApplication::processEvents();
    EXPECT_EQ(question(), nullptr);
    EXPECT_EQ(wards().size(), 2);
  }
  // "بله" deletes the current row.
  panel_->ADOQuery22->last();
  navButton(panel_->DBNavigator4, "Delete")->click();
  common::MessageWindow* m = question();
  ASSERT_NE(m, nullptr);
  m->BitBtn1->click();
  QCoreApplication::processEvents();
  EXPECT_EQ(wards(), QStringList{QStringLiteral("بخش داخلي")});
  EXPECT_EQ(panel_->DBGrid9->model()->rowCount(), 1);
}

// A ward renamed on another workstation after the list was read: Ctrl+Delete and "بله"
// (Tab from the default "خير", then Enter) are refused with the message, the list showing
// the ward as it was read until the message is answered and as it is now after; the ward
// stays under its new name.  A ward nobody changed is deleted the same way.
TEST_P(SettingsPanelTest, AWardRenamedElsewhereSinceTheListWasReadIsNotDeleted) {
  const qint64 renamed = hospital::AddListEntry(conn(), hospital::HospitalList::kWards, QStringLiteral("بخش داخلي")).rid;
  hospital::AddListEntry(conn(), hospital::HospitalList::kWards, QStringLiteral("بخش جراحي"));
  ASSERT_NO_FATAL_FAILURE(openLists());
  ASSERT_TRUE(panel_->ADOQuery22->first());
  ASSERT_EQ(panel_->ADOQuery22->text(QStringLiteral("NBKHSH")), QStringLiteral("بخش داخلي"));
  auto other = testdb_->connect();
  other->exec(QStringLiteral("UPDATE \"ABKHSH\" SET \"NBKHSH\" = ? WHERE \"RID\" = ?"), {QStringLiteral("بخش کودکان"), renamed});

  const auto deleteByKeys = [this] {
    panel_->DBGrid9->setFocus();
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::ControlModifier);
    QApplication::sendEvent(panel_->DBGrid9, &del);
    QCoreApplication::processEvents();
    common::MessageWindow* m = question();
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->focusWidget(), m->BitBtn2) << "\"خير\" first";
    key(Qt::Key_Tab, m->focusWidget());
    ASSERT_EQ(m->focusWidget(), m->BitBtn1);
    key(Qt::Key_Return, m->focusWidget());
  };
  ASSERT_NO_FATAL_FAILURE(deleteByKeys());
  common::MessageWindow* refusal = question();
  ASSERT_NE(refusal, nullptr);
  EXPECT_EQ(refusal->Label1->text(), db::Dataset::kRowChangedElsewhere);
  EXPECT_EQ(panel_->ADOQuery22->text(QStringLiteral("NBKHSH")), QStringLiteral("بخش داخلي"))
      << "the list as it was read until the message is answered";
  key(Qt::Key_Return, refusal->focusWidget() ? refusal->focusWidget() : refusal);
  EXPECT_EQ(question(), nullptr);
  EXPECT_EQ(wards(), (QStringList{QStringLiteral("بخش کودکان"), QStringLiteral("بخش جراحي")})) << "nothing deleted";
  EXPECT_EQ(panel_->ADOQuery22->text(QStringLiteral("NBKHSH")), QStringLiteral("بخش کودکان")) << "read again";
  EXPECT_TRUE(focusIn(panel_->DBGrid9)) << "the keyboard is back in the list";

  // Unchanged since read: deleted.
  ASSERT_TRUE(panel_->ADOQuery22->last());
  ASSERT_NO_FATAL_FAILURE(deleteByKeys());
  EXPECT_EQ(question(), nullptr);
  EXPECT_EQ(wards(), QStringList{QStringLiteral("بخش کودکان")});
  EXPECT_EQ(panel_->DBGrid9->model()->rowCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(Backends, SettingsPanelTest, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
