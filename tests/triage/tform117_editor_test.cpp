// The symptom tables editor: the order list in place order, the search by code (exact,
// bound, an apostrophe harmless), the copy from the reference list keeping the place and
// refusing without an order record, the search's result kept when the editor reopens, a
// typed correction posted on leaving, and the message editor's twelve choices.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QRadioButton>
#include <QWidget>
#include <memory>

#include "common/db_controls.h"
#include "db/connection.h"
#include "db/dataset.h"
#include "db/tables.h"
#include "eprescription/healthrecord/core/schema.h"
#include "tests/support/message_windows.h"
#include "tests/support/test_db.h"
#include "triage/core/schema.h"
#include "triage/tform117_editor.h"

namespace {

using triage::SymptomTablesEditor;

class SymptomTablesEditorTest : public testsupport::DatabaseTest {
 protected:
  std::vector<db::Migration> migrations() const override {
    return testsupport::Modules({db::CoreMigrations(), eprescription::healthrecord::HealthRecordMigrations(),
                                 triage::TriageMigrations()});
  }
  void SetUp() override {
    DatabaseTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // Places out of insertion order; 100 after 20 as a number.
    order("17", "تب", 100);
    order("1", "سرفه", 20);
    order("O'N", "گلو درد", 30);
    order(QString(), "بي کد", 40);
    order("", "کد خالي", 50);
    reference("900", "تنگي نفس");
    reference("901", "استفراغ");
    host = std::make_unique<QWidget>();
    host->resize(1366, 700);
    editor = new SymptomTablesEditor(&conn(), host.get());
    host->show();
    QApplication::setActiveWindow(host.get());
  }
  void TearDown() override {
    testsupport::DropMessageWindows();
    editor = nullptr;
    host.reset();
  }
  void order(const QString& code, const char* name, int place) {
    QVariantMap row{{"NAMEALAEM", QString::fromUtf8(name)}, {"RADEF", place}};
    if (!code.isNull()) row.insert("COD", code);
    db::InsertRow(conn(), "ANFOLANZA2", row);
  }
  void reference(const char* code, const char* name) {
    db::InsertRow(conn(), "ANFOLANZA1", {{"COD", QString::fromLatin1(code)}, {"NAMEALAEM", QString::fromUtf8(name)}});
  }
  // The names the order list shows, top to bottom.
  QStringList orderNames() {
    QStringList names;
    db::Dataset* d = editor->ADOQuery2;
    if (!d->isOpen()) return {QStringLiteral("<closed>")};
    for (int r = 0; d->moveTo(r); ++r) names << d->text(QStringLiteral("NAMEALAEM"));
    d->first();
    return names;
  }
  QString stored(const char* column, const char* name) {
    return conn()
        .scalar(QStringLiteral("SELECT \"%1\" FROM \"ANFOLANZA2\" WHERE \"NAMEALAEM\" = ?").arg(QLatin1String(column)), {QString::fromUtf8(name)})
        .toString();
  }

  std::unique_ptr<QWidget> host;
  SymptomTablesEditor* editor = nullptr;
};

TEST_P(SymptomTablesEditorTest, OpensOverTheWindowWithTheOrderListInPlaceOrder) {
  editor->open();
  EXPECT_TRUE(editor->isVisible());
  EXPECT_EQ(editor->geometry(), host->rect());
  EXPECT_EQ(orderNames(), QStringList({"سرفه", "گلو درد", "بي کد", "کد خالي", "تب"}));
  EXPECT_EQ(editor->ADOQuery1->recordCount(), 2);
  if (const QString shots = qEnvironmentVariable("PHARMACY_SCREEN_SHOTS"); !shots.isEmpty()) {
    editor->Button20->click();
    QDir().mkpath(shots);
    editor->grab().save(QDir(shots).filePath(QStringLiteral("Panel78.png")));
    editor->Button32->click();
  }
  host->resize(1200, 740);
  QApplication::processEvents();
  EXPECT_EQ(editor->geometry(), host->rect());
}

// Each typed change lists the records whose code is exactly the text; the text is a bound
// value, so an apostrophe finds its record instead of breaking the statement.
TEST_P(SymptomTablesEditorTest, TheSearchListsExactlyTheTypedCode) {
  editor->open();
  const struct {
    QString typed;
    QStringList names;
  } cases[] = {
      {"17", {"تب"}},
      {"1", {"سرفه"}},
      {"O'N", {"گلو درد"}},
      {"", {"بي کد", "کد خالي"}},
      {"99", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed.toStdString());
    editor->Edit984->setText(QStringLiteral("x"));
    editor->Edit984->setText(c.typed);
    EXPECT_EQ(orderNames(), c.names);
    EXPECT_TRUE(testsupport::AnswerMessages().isEmpty());
  }
  // Leaving and reopening keeps the search's result.
  editor->Edit984->setText(QStringLiteral("17"));
  editor->Button39->click();
  EXPECT_FALSE(editor->isVisible());
  editor->open();
  EXPECT_EQ(orderNames(), QStringList({"تب"}));
}

TEST_P(SymptomTablesEditorTest, TheCopyTakesNameAndCodeAndKeepsThePlace) {
  editor->open();
  editor->Edit984->setText(QStringLiteral("1"));
  ASSERT_EQ(orderNames(), QStringList({"سرفه"}));
  ASSERT_TRUE(editor->ADOQuery1->moveTo(1));
  editor->Button40->click();
  EXPECT_EQ(stored("COD", "استفراغ"), "901");
  EXPECT_EQ(stored("RADEF", "استفراغ"), "20");
  EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM \"ANFOLANZA2\" WHERE \"NAMEALAEM\" = ?", {QStringLiteral("سرفه")}).toInt(), 0);

  // A search that found nothing leaves no order record to copy into: nothing is added.
  editor->Edit984->setText(QStringLiteral("99"));
  editor->Button40->click();
  EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM \"ANFOLANZA2\"").toInt(), 5);
  EXPECT_TRUE(testsupport::AnswerMessages().isEmpty());
}

// A correction typed into the order list and not yet posted is stored when the editor is
// left, so the labels reloaded then show it.
TEST_P(SymptomTablesEditorTest, LeavingPostsATypedCorrectionThenTellsTheWindow) {
  int closed = 0;
  bool posted = false;
  editor->closed = [&] {
    ++closed;
    posted = stored("COD", "تب و لرز") == "17" && stored("RADEF", "تب و لرز") == "100";
  };
  editor->open();
  editor->Edit984->setText(QStringLiteral("17"));
  editor->ADOQuery2->edit();
  editor->ADOQuery2->setValue(QStringLiteral("NAMEALAEM"), QStringLiteral("تب و لرز"));
  editor->Button39->click();
  EXPECT_EQ(closed, 1);
  EXPECT_TRUE(posted);
  EXPECT_FALSE(editor->isVisible());
}

TEST_P(SymptomTablesEditorTest, EachMessageChoiceShowsItsResultPanel) {
  int opened = 0;
  QStringList shown;
  editor->messageEditorOpened = [&] { ++opened; };
  editor->editAdvice = [&](const QString& panel) { shown << panel; };
  editor->open();
  EXPECT_FALSE(editor->Panel28->isVisible());
  editor->Button20->click();
  EXPECT_TRUE(editor->Panel28->isVisible());
  EXPECT_EQ(opened, 1);
  const struct {
    const char *radio, *caption, *panel;
  } choices[] = {
      {"RadioButton59", "A", "Panel13"},       {"RadioButton58", "B", "Panel16"},      {"RadioButton60", "C 1 4", "Panel17"},
      {"RadioButton61", "C 5 6 7", "Panel48"}, {"RadioButton69", "C 2 3", "Panel58"},  {"RadioButton63", "D 4", "Panel26"},
      {"RadioButton64", "D 1 2 3", "Panel15"}, {"RadioButton65", "D 2", "Panel27"},    {"RadioButton66", "D  1", "Panel14"},
      {"RadioButton67", "D 5 6", "Panel70"},   {"RadioButton68", "D 7", "Panel60"},    {"RadioButton62", "D 3", "Panel41"},
  };
  int left = -1;
  for (const auto& c : choices) {
    SCOPED_TRACE(c.radio);
    QRadioButton* r = editor->messageChoice(QLatin1String(c.radio));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->text(), QString::fromUtf8(c.caption));
    EXPECT_GT(r->x(), left) << "the choices run from left to right";
    left = r->x();
    r->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.back(), QLatin1String(c.panel));
  }
  EXPECT_EQ(shown.size(), 12);
  editor->Button32->click();
  EXPECT_FALSE(editor->Panel28->isVisible());
  EXPECT_TRUE(editor->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Backends, SymptomTablesEditorTest, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
