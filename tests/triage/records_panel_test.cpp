// The call records panel: the list re-runs after a pause in typing, a half-typed date
// keeps the last result, the answers follow the selected call, "حذف" cannot be pressed,
// and the reports read datasets of their own: the list, its count and its selection stay.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "common/db_controls.h"
#include "common/message_window.h"
#include "db/connection.h"
#include "db/dataset.h"
#include "db/tables.h"
#include "eprescription/healthrecord/core/schema.h"
#include "printing/migrations.h"
#include "tests/support/pump.h"
#include "tests/support/message_windows.h"
#include "tests/support/test_db.h"
#include "triage/core/schema.h"
#include "triage/core/visits.h"
#include "triage/records_windows.h"
#include "triage/tform117_records.h"
#include "triage/tform118.h"
#include "triage/tform119.h"

namespace {

class RecordsPanel : public testsupport::DatabaseTest {
 protected:
  std::vector<db::Migration> migrations() const override {
    return testsupport::Modules({db::CoreMigrations(), printing::PrintingMigrations(),
                                 eprescription::healthrecord::HealthRecordMigrations(), triage::TriageMigrations()});
  }
  void SetUp() override {
    DatabaseTest::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    conn().exec("CREATE TABLE IF NOT EXISTS \"ANFOLANZA9\" (\"SHOMARH\" BIGINT, \"SHOMAR.AGDAM\" VARCHAR(50))");
    call(1, "1201", "D", "1403/02/01");
    call(2, "1202", "D1", "1403/02/03");
    call(3, "1301", "A", "1403/02/04");
    call(4, "1203", "D2", "1403/02/06");
    answer(4, "11", "YES");
    answer(4, "12", "N0");
    answer(4, "13", "YES");
    window = std::make_unique<QWidget>();
    panel = new triage::CallRecordsPanel(&conn(), window.get());
    triage::CreateRecordsWindows(&conn());
    triage::Form118->setMessageHandler([this](const QString& m) { viewerMessages << m; });
    QObject::connect(triage::Form118, &printing::ReportViewer::answered,
                     [this](const printing::ReportAnswer& a) { opened << a.layoutId; });
    triage::WireRecordsPanel(panel);
    window->resize(1000, 700);
    window->show();
    panel->resize(window->size());
    QApplication::setActiveWindow(window.get());
    panel->open();
    QCoreApplication::processEvents();
  }
  void TearDown() override {
    triage::DestroyRecordsWindows();
    window.reset();
  }
  void call(qint64 number, const char* personnel, const char* triageClass, const char* date) {
    db::InsertRow(conn(), "ANFOLANZA4",
                  {{"SHOMARH", number}, {"SHOMAREPERSONELY", personnel}, {"TRYAJ", triageClass},
                   {"TAREKHTAMAS", date}, {"SHOMARHTAMAS", QStringLiteral("0912000000%1").arg(number)}});
  }
  void answer(qint64 call, const char* code, const char* answer) {
    db::InsertRow(conn(), "ANFOLANZA5",
                  {{"SHOMARH", call}, {"COD", code}, {"javab", answer}, {"TAREKHTAMAS", "1403/02/06"}});
  }
  // Types the text into the focused field, key by key, and waits for the pause in typing.
  void type(const QString& text) {
    for (QChar c : text) {
      QWidget* f = QApplication::focusWidget();
      ASSERT_NE(f, nullptr);
      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
      QApplication::sendEvent(f, &press);
    }
    testsupport::PumpUntil([&] { return !panel->IdleTm->isActive(); }, 5000);
    QCoreApplication::processEvents();
  }
  void key(Qt::Key k) {
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
    QApplication::sendEvent(QApplication::focusWidget(), &press);
  }
  QStringList listed(db::Dataset* ds, const char* column) {
    QStringList out;
    if (!ds->isOpen()) return out;
    for (int r = 0; r < ds->recordCount(); ++r) out << db::Dataset::displayText(ds->valueAt(r, ds->fieldIndex(column)));
    return out;
  }

  std::unique_ptr<QWidget> window;
  triage::CallRecordsPanel* panel = nullptr;
  QStringList viewerMessages, opened;
};

// Enter moves on from a filter left empty, so that a class typed after skipping the
// personnel number goes to the class; "ثبت نتايج" with no call listed does nothing.
TEST_P(RecordsPanel, EnterMovesOnFromAnEmptyFilterAndNoCallMeansNoVisit) {
  panel->Edit793->setFocus();
  QCoreApplication::processEvents();
  key(Qt::Key_Return);
  ASSERT_EQ(QApplication::focusWidget(), panel->Edit796);
  type("D");
  EXPECT_TRUE(panel->Edit793->text().isEmpty());
  EXPECT_EQ(panel->Edit796->text(), "D");
  EXPECT_EQ(listed(panel->ADOQuery8, "SHOMARH"), QStringList({"1", "2", "4"}));
  for (QLineEdit* next : {panel->Edit794, panel->Edit795, panel->Edit999, panel->MaskEdit3}) {
    key(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), next) << next->objectName().toStdString();
  }

  panel->Edit796->setFocus();
  type("X");
  ASSERT_TRUE(listed(panel->ADOQuery8, "SHOMARH").isEmpty());
  panel->Button33->click();
  for (QWidget* w : QApplication::topLevelWidgets())
    EXPECT_FALSE(qobject_cast<common::MessageWindow*>(w) && w->isVisible()) << "no message";
  EXPECT_FALSE(triage::Form119 && triage::Form119->isVisible());
}

TEST_P(RecordsPanel, TypingNarrowsTheListAndAHalfTypedDateKeepsIt) {
  EXPECT_FALSE(panel->Button47->isEnabled());
  ASSERT_EQ(QApplication::focusWidget(), panel->MaskEdit3);
  key(Qt::Key_Return);
  key(Qt::Key_Return);
  ASSERT_EQ(QApplication::focusWidget(), panel->Edit793);
  type("12");
  EXPECT_EQ(listed(panel->ADOQuery8, "SHOMARH"), QStringList({"1", "2", "4"}));
  EXPECT_EQ(panel->Edit1016->text(), "3");
  // The first call is selected: it answered nothing "YES".
  EXPECT_TRUE(listed(panel->ADOQuery9, "COD").isEmpty());
  panel->ADOQuery8->last();
  EXPECT_EQ(listed(panel->ADOQuery9, "COD"), QStringList({"11", "13"}));
  EXPECT_EQ(panel->DBEdit7->text(), "09120000004");

  // Half a from-date: the list stays; the whole date narrows it.
  panel->MaskEdit3->setFocus();
  QCoreApplication::processEvents();
  panel->MaskEdit3->setCursorPosition(0);
  type("140302");
  EXPECT_EQ(triage::ReadTypedDate(panel->MaskEdit3->text()), triage::TypedDate::Partial);
  EXPECT_EQ(listed(panel->ADOQuery8, "SHOMARH"), QStringList({"1", "2", "4"}));
  panel->MaskEdit3->setCursorPosition(8);
  type("03");
  EXPECT_EQ(panel->MaskEdit3->text().toStdString(), "1403/02/03");
  EXPECT_EQ(listed(panel->ADOQuery8, "SHOMARH"), QStringList({"2", "4"}));
  EXPECT_EQ(panel->Edit1016->text(), "2");
}

TEST_P(RecordsPanel, ReportsLeaveTheListItsCountAndTheSelectedCall) {
  panel->Edit793->setFocus();
  type("12");
  panel->ADOQuery8->last();
  ASSERT_EQ(panel->selectedCall(), 4);

  // The triage and names reports cover the period whatever the text filters say, and the
  // list then shows the calls they printed (the count keeps the number the filters gave),
  // until a filter changes again.
  for (QRadioButton* report : {panel->RadioButton56, panel->RadioButton53}) {
    report->setChecked(true);
    panel->Button49->click();
    ASSERT_EQ(triage::Form118->document().rowCount, 4) << viewerMessages.join("\n").toStdString();
    EXPECT_EQ(listed(panel->ADOQuery8, "SHOMARH"), QStringList({"1", "2", "3", "4"}));
    EXPECT_EQ(panel->Edit1016->text(), "3");
    EXPECT_EQ(panel->selectedCall(), 4);
    triage::Form118->close();
    QCoreApplication::processEvents();
  }
  EXPECT_EQ(opened, QStringList({"ANFOLANZA/A2", "ANFOLANZA/A4"})) << viewerMessages.join("\n").toStdString();
  // A filter changed again narrows the list again: "12" → "1" lists the four, "1" → "12" three.
  panel->Edit793->setFocus();
  panel->Edit793->end(false);
  key(Qt::Key_Backspace);
  type("");
  EXPECT_EQ(listed(panel->ADOQuery8, "SHOMARH"), QStringList({"1", "2", "3", "4"}));
  EXPECT_EQ(panel->Edit1016->text(), "4");
  type("2");
  EXPECT_EQ(listed(panel->ADOQuery8, "SHOMARH"), QStringList({"1", "2", "4"}));
  panel->ADOQuery8->last();

  // The doctor's report gives every answer of the call, in Persian words; closing the
  // viewer keeps the call.
  panel->RadioButton57->setChecked(true);
  panel->Button49->click();
  EXPECT_EQ(opened.last(), "ANFOLANZA/A1");
  EXPECT_EQ(triage::Form118->document().rowCount, 3);
  const QStringList cells = triage::Form118->document().texts(-1, printing::ReportText::Cell);
  EXPECT_EQ(cells.count(QStringLiteral("بله")), 2) << cells.join('|').toStdString();
  EXPECT_EQ(cells.count(QStringLiteral("خير")), 1) << cells.join('|').toStdString();
  EXPECT_FALSE(cells.contains(QStringLiteral("YES")) || cells.contains(QStringLiteral("N0")));
  triage::Form118->close();
  QCoreApplication::processEvents();
  EXPECT_EQ(panel->selectedCall(), 4);
  EXPECT_EQ(listed(panel->ADOQuery9, "COD"), QStringList({"11", "13"}));

  // The visit's print asks for its own report, whatever stays ticked on the panel: the
  // patient named from the call, and the call's time under a time caption.
  conn().exec("UPDATE \"ANFOLANZA4\" SET \"NAMEBEMAR\" = 'مريم', \"NAMEKHANEVADGIBEMAR\" = 'کريمي' WHERE \"SHOMARH\" = 4");
  triage::Visit visit;
  visit.call = 4;
  visit.action = QStringLiteral("1");
  visit.date = QStringLiteral("1403/02/07");
  visit.time = QStringLiteral("10:15");
  ASSERT_EQ(triage::RegisterVisit(conn(), visit, QStringLiteral("21:30:05")).status, triage::VisitStatus::kStored);
  triage::ShowVisitReport(4, "1");
  EXPECT_EQ(opened.last(), "ANFOLANZA/A5") << viewerMessages.join("\n").toStdString();
  EXPECT_EQ(triage::Form118->document().rowCount, 1);
  const QStringList values = triage::Form118->document().texts(0, printing::ReportText::FieldValue);
  const QStringList captions = triage::Form118->document().texts(0, printing::ReportText::FieldCaption);
  for (const char* v : {"مريم", "کريمي", "21:30:05"})
    EXPECT_TRUE(values.contains(QString::fromUtf8(v))) << v << ": " << values.join('|').toStdString();
  EXPECT_TRUE(captions.join('|').contains(QStringLiteral("ساعت تماس"))) << captions.join('|').toStdString();
  EXPECT_TRUE(panel->RadioButton57->isChecked());
}

TEST_P(RecordsPanel, ARegisteredVisitShowsInTheListWithTheSameCallSelected) {
  panel->Edit793->setFocus();
  type("12");
  panel->ADOQuery8->moveTo(1);
  ASSERT_EQ(panel->selectedCall(), 2);
  ASSERT_NE(triage::Form119, nullptr);

  // The visit window writes the call's action number, then tells the panel.
  conn().exec("UPDATE \"ANFOLANZA4\" SET \"AGHDAM\" = '1' WHERE \"SHOMARH\" = 2");
  emit triage::Form119->visitRegistered(2, "1");
  QCoreApplication::processEvents();
  EXPECT_EQ(panel->selectedCall(), 2);
  EXPECT_EQ(panel->ADOQuery8->text("AGHDAM"), "1");
  EXPECT_EQ(listed(panel->ADOQuery8, "SHOMARH"), QStringList({"1", "2", "4"}));
  EXPECT_EQ(panel->Edit1016->text(), "3");
}

// The phone and address under the list are an edit of the selected call's row; an
// apostrophe goes in as typed, and the same call stays selected.
TEST_P(RecordsPanel, ThePhoneAndAddressTypedAreStoredForTheSelectedCall) {
  panel->Edit793->setFocus();
  type("12");
  panel->ADOQuery8->moveTo(1);
  ASSERT_EQ(panel->selectedCall(), 2);
  panel->DBEdit7->setFocus();
  panel->DBEdit7->setText("0912 555 0101");
  panel->DBEdit8->setText(QStringLiteral("خيابان آزادي، کوچه O'Neil"));
  emit panel->DBEdit8->editingFinished();
  QCoreApplication::processEvents();
  EXPECT_EQ(conn().scalar("SELECT \"SHOMARHTAMAS\" FROM \"ANFOLANZA4\" WHERE \"SHOMARH\" = 2").toString(), "0912 555 0101");
  EXPECT_EQ(conn().scalar("SELECT \"ADRES\" FROM \"ANFOLANZA4\" WHERE \"SHOMARH\" = 2").toString(),
            QStringLiteral("خيابان آزادي، کوچه O'Neil"));
  EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM \"ANFOLANZA4\" WHERE \"ADRES\" IS NOT NULL AND \"SHOMARH\" <> 2").toInt(), 0)
      << "only the selected call changes";
  EXPECT_EQ(panel->selectedCall(), 2);
  EXPECT_EQ(panel->DBEdit7->text(), "0912 555 0101");
}

// Another workstation changed the call after the list read it: the address typed here is
// stored beside the other's phone; a phone typed over the other's phone is refused, and
// what was typed stays in the field.
TEST_P(RecordsPanel, AContactChangedElsewhereKeepsBothOrRefusesTheSameFieldKeepingTheTyping) {
  panel->Edit793->setFocus();
  type("12");
  panel->ADOQuery8->moveTo(1);
  ASSERT_EQ(panel->selectedCall(), 2);
  auto other = testdb_->connect();
  auto typeInto = [&](QLineEdit* field, const QString& text) {
    field->setFocus();
    field->selectAll();
    type(text);
    key(Qt::Key_Return);
    QCoreApplication::processEvents();
  };
  auto stored = [&](const char* column) {
    return conn().scalar(QStringLiteral("SELECT \"%1\" FROM \"ANFOLANZA4\" WHERE \"SHOMARH\" = 2").arg(QLatin1String(column)))
        .toString();
  };
  other->exec("UPDATE \"ANFOLANZA4\" SET \"SHOMARHTAMAS\" = '09350000002' WHERE \"SHOMARH\" = 2");
  typeInto(panel->DBEdit8, QStringLiteral("خيابان انقلاب"));
  EXPECT_TRUE(testsupport::AnswerMessages().isEmpty());
  EXPECT_EQ(stored("ADRES"), QStringLiteral("خيابان انقلاب"));
  EXPECT_EQ(stored("SHOMARHTAMAS"), "09350000002") << "the other workstation's phone is kept";

  other->exec("UPDATE \"ANFOLANZA4\" SET \"SHOMARHTAMAS\" = '09350000003' WHERE \"SHOMARH\" = 2");
  typeInto(panel->DBEdit7, "09121111111");
  EXPECT_EQ(testsupport::AnswerMessages(), QStringList{db::Dataset::kRowChangedElsewhere});
  EXPECT_EQ(stored("SHOMARHTAMAS"), "09350000003") << "nothing overwritten";
  EXPECT_EQ(panel->DBEdit7->text(), "09121111111") << "the typing stays";
}

INSTANTIATE_TEST_SUITE_P(Backends, RecordsPanel, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
