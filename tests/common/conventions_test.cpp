#include <gtest/gtest.h>

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include "common/db_controls.h"
#include "common/message_window.h"
#include "common/screen_conventions.h"
#include "db/connection.h"
#include "db/dataset.h"
#include "db/schema.h"
#include "platform/keyboard_layout.h"
#include "tests/support/test_db.h"

namespace {

TEST(ScaleFormToScreen, ScalesPositionsSizesAndFontsByTheIntegerRatio) {
  struct Case {
    int designWidth, screenWidth, m;
  };
  const Case cases[] = {{800, 800, 800}, {800, 1280, 1280}, {790, 1024, 1011}, {800, 1024, 1024}, {400, 1366, 683}};
  for (const Case& c : cases) {
    EXPECT_EQ(common::ScaleFactor(c.designWidth, c.screenWidth).first, c.m) << c.designWidth << "@" << c.screenWidth;
    QWidget form;
    form.setGeometry(10, 20, c.designWidth, 400);
    QFont f = form.font();
    f.setPointSize(10);
    form.setFont(f);
    auto* edit = new QLineEdit(&form);
    edit->setGeometry(100, 50, 200, 20);
    common::ScaleFormToScreen(&form, c.screenWidth);
    EXPECT_EQ(form.width(), c.designWidth * c.m / c.designWidth);
    EXPECT_EQ(edit->geometry(), QRect(100 * c.m / c.designWidth, 50 * c.m / c.designWidth, 200 * c.m / c.designWidth,
                                      20 * c.m / c.designWidth));
    EXPECT_DOUBLE_EQ(form.font().pointSizeF(), 10.0 * c.m / c.designWidth);
  }
}

TEST(Fields, FocusColourAndKeyboardLayoutFollowTheField) {
  QWidget form;
  auto* persian = new QLineEdit(&form);
  auto* persian2 = new QLineEdit(&form);
  auto* code = new QLineEdit(&form);
  const QColor design(231, 238, 245);
  common::InstallField(persian, common::FieldKind::Persian, design);
  common::InstallField(persian2, common::FieldKind::Persian, design);
  common::InstallField(code, common::FieldKind::Latin, design);
  QFocusEvent in(QEvent::FocusIn), out(QEvent::FocusOut);
  QApplication::sendEvent(persian, &in);
  EXPECT_EQ(persian->palette().color(QPalette::Base), common::kFocusColour);
  EXPECT_EQ(platform::ActiveKeyboardLayout(), "00000429");
  // From one Persian field to another: exit switches to English, entry back to Persian.
  QApplication::sendEvent(persian, &out);
  EXPECT_EQ(persian->palette().color(QPalette::Base), design);
  EXPECT_EQ(platform::ActiveKeyboardLayout(), "00000409");
  QApplication::sendEvent(persian2, &in);
  EXPECT_EQ(platform::ActiveKeyboardLayout(), "00000429");
  QApplication::sendEvent(persian2, &out);
  QApplication::sendEvent(code, &in);
  EXPECT_EQ(platform::ActiveKeyboardLayout(), "00000409");
  EXPECT_EQ(code->layoutDirection(), Qt::LeftToRight);
  EXPECT_EQ(persian->layoutDirection(), Qt::RightToLeft);
}

TEST(Fields, EnterMovesOnlyFromAFilledFieldAndEscGoesBack) {
  QWidget form;
  auto* a = new QLineEdit(&form);
  auto* b = new QLineEdit(&form);
  form.show();
  common::EnterMovesTo(a, b);
  int escs = 0;
  common::OnEsc(b, [&] { ++escs; });
  a->setFocus();
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(a, &enter);
  EXPECT_EQ(form.focusWidget(), a) << "empty field: stay";
  a->setText("12");
  QApplication::sendEvent(a, &enter);
  EXPECT_EQ(form.focusWidget(), b);
  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(b, &esc);
  EXPECT_EQ(escs, 1);
}

TEST(FunctionKeys, TopMostVisibleOverlayWinsThenTheFirstVisibleButton) {
  QWidget form;
  auto* overlayA = new QFrame(&form);
  auto* overlayB = new QFrame(&form);
  auto* mainHidden = new QPushButton("F1 hidden", &form);
  auto* mainButton = new QPushButton("F1", &form);
  auto* aButton = new QPushButton("F1 a", overlayA);
  auto* bButton = new QPushButton("F1 b", overlayB);
  form.show();
  QStringList clicks;
  for (auto* b : {mainHidden, mainButton, aButton, bButton})
    QObject::connect(b, &QPushButton::clicked, [&clicks, b] { clicks << b->text(); });
  common::FunctionKeys keys(&form);
  keys.bind(Qt::Key_F1, {{overlayA, aButton}, {overlayB, bButton}, {nullptr, mainHidden}, {nullptr, mainButton}});
  mainHidden->hide();
  overlayA->hide();
  overlayB->show();
  keys.press(Qt::Key_F1);
  overlayB->hide();
  keys.press(Qt::Key_F1);
  overlayA->show();
  overlayB->show();
  keys.press(Qt::Key_F1);
  // A disabled button still runs its handler when its key is pressed.
  overlayA->hide();
  overlayB->hide();
  mainButton->setEnabled(false);
  keys.press(Qt::Key_F1);
  EXPECT_EQ(clicks, QStringList({"F1 b", "F1", "F1 a", "F1"}));
  bool allowed = false;
  keys.setGuard([&] { return allowed; });
  EXPECT_FALSE(keys.press(Qt::Key_F1)) << "the guard stops every key";
}

TEST(MessageWindow, EveryButtonEnablesTheCallerAgain) {
  QWidget caller;
  caller.show();
  int confirmed = 0;
  for (int button = 0; button < 2; ++button) {
    common::MessageWindow w(QStringLiteral("آيا براي حذف مطمئن هستيد؟"), QStringLiteral("بله"), QStringLiteral("خير"));
    w.onFirst([&] { ++confirmed; });
    w.showFor(&caller);
    EXPECT_FALSE(caller.isEnabled());
    (button == 0 ? w.BitBtn1 : w.BitBtn2)->click();
    EXPECT_TRUE(caller.isEnabled());
    EXPECT_FALSE(w.isVisible());
  }
  EXPECT_EQ(confirmed, 1) << "only the confirming button acts";
}

TEST(DataAwareControls, EditAndGridFollowTheDataset) {
  testsupport::TestDatabase tdb(db::Dialect::SQLite);
  auto conn = tdb.connect();
  db::UpgradeSchema(*conn, {{"t", 1, {"CREATE TABLE \"u\" (\"id\" {ID}, \"family\" TEXT)"}, {}}});
  for (const char* n : {"الف", "ب", "پ"}) conn->exec("INSERT INTO \"u\" (\"family\") VALUES (?)", {QString::fromUtf8(n)});
  db::Dataset ds(conn.get());
  ds.setSql("SELECT * FROM \"u\" ORDER BY \"id\"");
  ds.setKeyTable("u", "id");
  ds.setWritable(true);
  ds.open();
  common::DBEdit edit;
  edit.setDataSource(&ds, "family");
  common::DBGrid grid;
  grid.setDataSource(&ds, {{"family", QStringLiteral("نام")}});
  EXPECT_EQ(edit.text(), QStringLiteral("الف"));
  EXPECT_EQ(grid.model()->rowCount(), 3);
  EXPECT_EQ(grid.model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("نام"));
  grid.selectRow(2);
  EXPECT_EQ(ds.recNo(), 2);
  EXPECT_EQ(edit.text(), QStringLiteral("پ"));
  // Typing into the edit puts the row into edit; posting stores it.
  edit.setText(QString());
  edit.insert(QStringLiteral("ت"));
  emit edit.textEdited(edit.text());
  EXPECT_EQ(ds.state(), db::Dataset::Edit);
  ds.post();
  EXPECT_EQ(conn->scalar("SELECT \"family\" FROM \"u\" WHERE \"id\" = 3").toString(), QStringLiteral("ت"));
  EXPECT_EQ(grid.model()->data(grid.model()->index(2, 0)).toString(), QStringLiteral("ت"));
}

}  // namespace
