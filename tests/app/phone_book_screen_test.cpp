// The phone book driven through its keys on both databases: a contact typed over and left
// for another row is stored with only what was typed; one deleted on another workstation
// is refused with the typed row kept, and then F9 or the window's close ask whether to
// drop it ("خير" first), "بله" reading the list again; a name typed longer than its
// column stops at the column's width, and "ثبت" pressed while it is typed stores it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>

#include "app/core/phone_book.h"
#include "app/modules.h"
#include "app/tform52.h"
#include "common/message_window.h"
#include "db/column_widths.h"
#include "db/connection.h"
#include "db/dataset.h"
#include "tests/support/message_windows.h"
#include "tests/support/screen_driver.h"
#include "tests/support/test_db.h"

namespace {

class PhoneBookScreenTest : public testsupport::DatabaseTest, protected testsupport::ScreenDriver {
 protected:
  std::vector<db::Migration> migrations() const override { return app::AllMigrations(); }
  void SetUp() override {
    DatabaseTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    for (const auto& [name, company, phone] : {std::tuple{"علي", "پخش البرز", "021555"}, {"مينا", "پخش مهتاب", "021777"}}) {
      app::Contact c;
      c.fields[0] = QString::fromUtf8(name);
      c.fields[2] = QString::fromUtf8(company);
      c.fields[3] = QString::fromUtf8(phone);
      app::SaveContact(conn(), c);
    }
    form = std::make_unique<TForm52>(&conn());
    screen_ = form.get();
    form->openFromMainWindow();
    QApplication::setActiveWindow(form.get());
    form->Button1->click();  // «بازخواني»
    ASSERT_EQ(form->DBGrid1->rowCount(), 2);
  }
  void TearDown() override {
    testsupport::DropMessageWindows();
    form.reset();
  }
  common::MessageWindow* shownMessage() {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* m = qobject_cast<common::MessageWindow*>(w); m && m->isVisible()) return m;
    return nullptr;
  }
  QString stored(qint64 id, int field) {
    for (const app::Contact& c : app::FindContacts(conn(), {}))
      if (c.id == id) return c.fields[size_t(field)];
    return QStringLiteral("(none)");
  }
  // Edits the row's cell from the keys: the navigator's edit, then the text typed.
  void typeInto(int row, int column, const QString& text) {
    form->DBGrid1->setCurrentCell(row, column);
    form->NavEdit->click();
    form->DBGrid1->setFocus();
    type(text);
  }

  std::unique_ptr<TForm52> form;
};

TEST_P(PhoneBookScreenTest, ACellTypedOverAndLeftIsStoredBesideAnotherWorkstationsChange) {
  const qint64 ali = form->rows()[0].id;
  // Another workstation changes the phone of the row this list shows stale.
  auto elsewhere = testdb_->connect();
  elsewhere->exec(QStringLiteral("UPDATE \"T\" SET \"TLOFN1\" = '021666' WHERE \"RID\" = ?"), {ali});
  typeInto(0, 0, QStringLiteral("رضا"));
  key(Qt::Key_Down);
  EXPECT_EQ(shownMessage(), nullptr);
  EXPECT_EQ(form->DBGrid1->currentRow(), 1);
  EXPECT_EQ(stored(ali, 0), QStringLiteral("رضا")) << "the name typed is stored";
  EXPECT_EQ(stored(ali, 3), "021666") << "the other workstation's phone is kept";
}

TEST_P(PhoneBookScreenTest, AContactDeletedElsewhereIsRefusedAndF9AsksBeforeDroppingIt) {
  const qint64 ali = form->rows()[0].id;
  auto elsewhere = testdb_->connect();
  ASSERT_TRUE(app::DeleteContact(*elsewhere, form->rows()[0]));
  typeInto(0, 2, QStringLiteral("پخش غرب"));
  form->NavPost->click();
  common::MessageWindow* m = shownMessage();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->Label1->text(), db::Dataset::kRowChangedElsewhere);
  m->BitBtn1->click();
  QApplication::processEvents();
  EXPECT_EQ(form->DBGrid1->item(0, 2)->text(), QStringLiteral("پخش غرب")) << "the typed row stays";

  // The window's close asks; "خير" is the default and keeps the row and the window.
  form->close();
  m = shownMessage();
  ASSERT_NE(m, nullptr);
  ASSERT_NE(m->BitBtn2, nullptr);
  EXPECT_EQ(m->defaultButton(), m->BitBtn2);
  EXPECT_EQ(m->BitBtn2->text(), QStringLiteral("خير"));
  key(Qt::Key_Return, m);
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(form->DBGrid1->item(0, 2)->text(), QStringLiteral("پخش غرب"));

  // F9 asks the same; "بله" drops the row and the window closes.
  QApplication::setActiveWindow(form.get());
  key(Qt::Key_F9, form->DBGrid1);
  m = shownMessage();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->BitBtn1->text(), QStringLiteral("بله"));
  m->BitBtn1->click();
  QApplication::processEvents();
  EXPECT_EQ(shownMessage(), nullptr) << "no refusal again";
  EXPECT_FALSE(form->isVisible());

  // F11 again: the contacts without the dead row.
  form->openFromMainWindow();
  ASSERT_EQ(form->DBGrid1->rowCount(), 1);
  EXPECT_EQ(form->DBGrid1->item(0, 0)->text(), QStringLiteral("مينا"));
  EXPECT_EQ(app::FindContacts(conn(), {}).size(), 1);
}

// A contact whose phone another workstation changed after this list was read: the
// navigator's delete and "بله" (Tab from the default "خير", then Enter) are refused with
// the message, the list showing the contact as read until it is answered and as it is
// now after; a contact nobody changed is deleted the same way.
TEST_P(PhoneBookScreenTest, AContactChangedElsewhereSinceTheListWasReadIsNotDeleted) {
  const qint64 ali = form->rows()[0].id;
  auto elsewhere = testdb_->connect();
  elsewhere->exec(QStringLiteral("UPDATE \"T\" SET \"TLOFN1\" = '021666' WHERE \"RID\" = ?"), {ali});
  const auto deleteByKeys = [this](int row) {
    form->DBGrid1->setCurrentCell(row, 0);
    form->DBGrid1->setFocus();
    form->NavDelete->click();
    common::MessageWindow* m = shownMessage();
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->focusWidget(), m->BitBtn2) << "\"خير\" first";
    key(Qt::Key_Tab, m->focusWidget());
    ASSERT_EQ(m->focusWidget(), m->BitBtn1);
    key(Qt::Key_Return, m->focusWidget());
  };
  ASSERT_NO_FATAL_FAILURE(deleteByKeys(0));
  common::MessageWindow* m = shownMessage();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->Label1->text(), db::Dataset::kRowChangedElsewhere);
  EXPECT_EQ(form->DBGrid1->item(0, 3)->text(), "021555") << "the list as read until the message is answered";
  key(Qt::Key_Return, m->focusWidget() ? m->focusWidget() : m);
  EXPECT_EQ(shownMessage(), nullptr);
  EXPECT_EQ(stored(ali, 3), "021666") << "nothing deleted";
  ASSERT_EQ(form->DBGrid1->rowCount(), 2);
  EXPECT_EQ(form->DBGrid1->item(0, 3)->text(), "021666") << "read again";

  // Unchanged since read: deleted.
  ASSERT_NO_FATAL_FAILURE(deleteByKeys(1));
  EXPECT_EQ(shownMessage(), nullptr);
  EXPECT_EQ(app::FindContacts(conn(), {}).size(), 1);
  ASSERT_EQ(form->DBGrid1->rowCount(), 1);
  EXPECT_EQ(form->DBGrid1->item(0, 0)->text(), QStringLiteral("علي"));
}

TEST_P(PhoneBookScreenTest, ANameTypedPastItsColumnStopsThereAndThePostWhileTypingStoresIt) {
  const int width = db::ColumnWidth(QStringLiteral("T"), QStringLiteral("N"));
  ASSERT_GT(width, 0);
  form->NavInsert->click();
  const int row = form->DBGrid1->currentRow();
  ASSERT_EQ(row, 2);
  form->DBGrid1->setFocus();
  type(QString(width + 10, QChar(0x0628)));
  auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  ASSERT_NE(editor, nullptr) << "the name is still being typed";
  EXPECT_EQ(editor->text().size(), width);
  form->NavPost->click();  // "ثبت", the cell still open
  EXPECT_EQ(shownMessage(), nullptr);
  const QVector<app::Contact> all = app::FindContacts(conn(), {});
  ASSERT_EQ(all.size(), 3);
  EXPECT_EQ(all.back().fields[0], QString(width, QChar(0x0628)));
  EXPECT_EQ(form->DBGrid1->item(row, 0)->text(), QString(width, QChar(0x0628)));
}

INSTANTIATE_TEST_SUITE_P(Backends, PhoneBookScreenTest, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
