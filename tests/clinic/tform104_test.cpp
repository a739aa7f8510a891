// The referral window driven as the reception's clerk does: opened on an admission, a
// letter picked and registered, the range searched, one letter corrected, one deleted, the
// list printed by two workstations at once; and the window on a 1366 × 768 screen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>

#include "clinic/core/referrals.h"
#include "clinic/tform104.h"
#include "common/core/session.h"
#include "common/message_window.h"
#include "db/connection.h"
#include "db/dataset.h"
#include "db/schema.h"
#include "db/tables.h"
#include "printing/migrations.h"
#include "printing/report_viewer.h"
#include "tests/support/message_windows.h"
#include "tests/support/test_db.h"
#include "tests/support/inner_run.h"

namespace {

// The day that both the session and the reception's date report in this file. The other dates are
// chosen around it: 1405/09/21 is the day before, 1405/09/23 the day after.
constexpr char kToday[] = "1405/09/22";

// Each TEST_P on this fixture runs once per backend. SetUp seeds two kinds of letter, one centre
// and one speciality, and the record counts expected in the tests rest on exactly those rows.
class ReferralWindow : public testsupport::DatabaseTest {
 protected:
  std::vector<db::Migration> migrations() const override {
    return testsupport::Modules({db::CoreMigrations(), printing::PrintingMigrations(), clinic::ReferralMigrations()});
  }
  void SetUp() override {
    testsupport::DatabaseTest::SetUp();
    // A skip or fatal failure in the base only ends the base's own SetUp, so it has to be asked
    // about here before the connection is used. The window pointers then stay null, which the
    // deletes in TearDown accept.
    if (IsSkipped() || HasFatalFailure()) return;
    common::Session().pharmacyName = QStringLiteral("داروخانه شفا");
    common::Session().today = kToday;
    for (const char* kind : {"ارجاع به متخصص", "ارجاع به آزمايشگاه"})
      db::InsertRow(conn(), "PZ1", {{"MOAREFI", QString::fromUtf8(kind)}});
    db::InsertRow(conn(), "PZ2", {{"MARAKZ", QStringLiteral("بيمارستان مرکزي")}});
    db::InsertRow(conn(), "PZ3", {{"TAKHASOS", QStringLiteral("قلب و عروق")}});
    form = make("کريمي مريم");
  }
  void TearDown() override {
    // Messages left open by a test that stopped halfway are dropped first, while the windows that
    // raised them still exist.
    testsupport::DropMessageWindows();
    delete second;
    delete form;
    // The session outlives a single test, so it is put back to its defaults. Otherwise the
    // pharmacy name and the date would carry over into the next test of the process.
    common::Session() = {};
  }
  // Builds a window whose date, clock and operator come from fixed answers, so the stored values
  // can be compared exactly. The operator's name is captured by value, which lets two windows of
  // one test carry different operators.
  TForm104* make(const char* operatorText) {
    auto* w = new TForm104(&conn());
    const QString op = QString::fromUtf8(operatorText);
    w->receptionDate = [] { return QString::fromLatin1(kToday); };
    w->receptionClock = [] { return QStringLiteral("10:20:00"); };
    w->receptionOperator = [op] { return op; };
    return w;
  }
  // Without an active window QApplication::focusWidget() is null, so the activation is needed by
  // every test that checks or uses the focus. The default patient is the case of a reception with
  // nobody to hand over.
  void open(TForm104* w, const clinic::ReferralPatient& p = {}) {
    w->openFor(p);
    QApplication::setActiveWindow(w);
    QApplication::processEvents();
  }
  // Sends a key press without a release. The target is the widget given, else the one holding the
  // focus, else the main window. Events posted by the handler are run before returning, so a focus
  // change can be checked at once.
  void key(int k, QWidget* to = nullptr) {
    QWidget* w = to ? to : QApplication::focusWidget() ? QApplication::focusWidget() : form;
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QApplication::processEvents();
  }
  // A click on a look-up list's row, as the clerk picks.
  static void pickRow(common::DBGrid* grid, int row) { emit grid->clicked(grid->model()->index(row, 0)); }
  // Takes row 0 of each look-up list. For the seeded rows this puts the specialist referral in
  // Edit15, the central hospital in Edit14 and the cardiology speciality in Edit13.
  static void pickAll(TForm104* w) {
    pickRow(w->DBGrid1, 0);
    pickRow(w->DBGrid2, 0);
    pickRow(w->DBGrid3, 0);
  }
  // Registers a letter directly, past the window, and returns its key. Fields not set here keep
  // the draft's defaults, and the correction tests count on such a letter starting with null
  // remarks.
  qint64 letter(const char* booklet, const char* date) {
    clinic::ReferralDraft d;
    d.booklet = booklet;
    d.lastName = QStringLiteral("کريمي");
    d.kind = QStringLiteral("ارجاع به متخصص");
    d.date = date;
    return clinic::RegisterReferral(conn(), d).key;
  }
  // Collects the keys in list order by walking the window's own dataset. A closed dataset gives an
  // empty result just as an open one without rows does, so tests that care about the difference
  // ask isOpen() themselves.
  std::vector<qint64> listed(TForm104* w) {
    std::vector<qint64> keys;
    if (!w->ADOQuery4->isOpen()) return keys;
    // The walk moves the cursor the window acts on, so its place is remembered and restored.
    // Without that, a check of the current row after listed() would see wherever the loop ended.
    const int at = w->ADOQuery4->recNo();
    for (bool ok = w->ADOQuery4->first(); ok; ok = w->ADOQuery4->next())
      keys.push_back(w->ADOQuery4->value("PRIMAR").toLongLong());
    w->ADOQuery4->moveTo(at);
    return keys;
  }
  // Reads the stored value from the table and not from the window's dataset, so it shows what was
  // really written. The column name goes into the text because an identifier cannot be bound; the
  // key is bound. The deletion test relies on a missing row giving a null.
  QVariant column(qint64 key, const char* name) {
    return conn().scalar(QStringLiteral("SELECT \"%1\" FROM \"PZ4\" WHERE \"PRIMAR\" = ?").arg(QLatin1String(name)), {key});
  }
  // Finds a visible message without answering it, so that a test can look at its buttons and
  // choose one. Gives null when none is showing; hidden message windows are passed over.
  static common::MessageWindow* shownMessage() {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* m = qobject_cast<common::MessageWindow*>(w); m && m->isVisible()) return m;
    return nullptr;
  }

  TForm104* form = nullptr;
  // Created only by the test with two operators; elsewhere it stays null, and TearDown's delete
  // does nothing.
  TForm104* second = nullptr;
};

TEST_P(ReferralWindow, OpeningOnAnAdmissionFillsTheFieldsAndEnterWalksThemInOrder) {
  clinic::ReferralPatient p;
  p.fromAdmission = true;
  p.nationalCode = "0012345680";
  p.booklet = "1001";
  p.firstName = "سارا";
  p.lastName = "کريمي";
  p.relation = "فرزند";
  p.insurer = "شرکت نفت";
  p.queueNumber = "3";
  p.physicianFirst = "علي";
  p.physicianLast = "رضايي";
  p.speciality = "متخصص داخلي";
  p.admittedBy = "مريم احمدي";
  p.age = "19";
  open(form, p);
  const std::pair<QLineEdit*, const char*> shown[] = {
      {form->Edit1, "0012345680"}, {form->Edit2, "1001"},   {form->Edit3, "سارا"},          {form->Edit4, "کريمي"},
      {form->Edit5, "فرزند"},      {form->Edit11, "شرکت نفت"}, {form->Edit6, "3"},          {form->Edit7, "علي"},
      {form->Edit8, "رضايي"},      {form->Edit9, "متخصص داخلي"}, {form->Edit12, "مريم احمدي"}, {form->Edit16, "19"}};
  for (const auto& [field, text] : shown) EXPECT_EQ(field->text(), QString::fromUtf8(text)) << field->objectName().toStdString();
  // Opening the window loads the look-up lists but not the letters; those wait for a search or a
  // registration.
  EXPECT_FALSE(form->ADOQuery4->isOpen());
  EXPECT_EQ(form->ADOQuery1->recordCount(), 2);

  // Enter from the first field to the last, empty fields too; Enter in the last stays.
  form->Edit5->clear();
  // The walk has 13 fields, so 12 presses reach Edit10 and the 13th must leave the focus there.
  // That is why the expected text names Edit10 twice.
  form->Edit1->setFocus();
  QStringList walked{form->focusWidget()->objectName()};
  for (int i = 0; i < 13; ++i) {
    key(Qt::Key_Return);
    walked << form->focusWidget()->objectName();
  }
  EXPECT_EQ(walked.join(' '), "Edit1 Edit2 Edit3 Edit4 Edit5 Edit16 Edit11 Edit6 Edit7 Edit8 Edit9 Edit12 Edit10 Edit10");

  // Back, and opened again with the reception's list empty: the fields stay as they were.
  int backs = 0;
  form->onBack = [&backs] { ++backs; };
  form->Button1->click();
  EXPECT_EQ(backs, 1);
  EXPECT_FALSE(form->isVisible());
  // Going back also closes the look-up query, so the second opening has to load it afresh while
  // leaving the typed fields alone.
  EXPECT_FALSE(form->ADOQuery1->isOpen());
  open(form);
  EXPECT_EQ(form->Edit4->text(), "کريمي");
  EXPECT_EQ(form->Edit16->text(), "19");
}

TEST_P(ReferralWindow, ARegisteredLetterJoinsTodaysListLastAndTheFieldsEmpty) {
  const qint64 earlier = letter("1001", kToday);
  // Dated the day before, this letter counts in the table but must not appear in today's list.
  // That is why the table holds 2 letters before the registration and the list shows 2, not 3,
  // after it.
  letter("1001", "1405/09/21");
  open(form);
  form->Edit2->setText("1002");
  form->Edit4->setText("کريمي");
  // Nothing picked: nothing happens.
  form->Button6->click();
  EXPECT_FALSE(form->ADOQuery4->isOpen());
  EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM \"PZ4\"").toInt(), 2);

  pickAll(form);
  EXPECT_EQ(form->Edit15->text(), "ارجاع به متخصص");
  EXPECT_EQ(form->Edit14->text(), "بيمارستان مرکزي");
  EXPECT_EQ(form->Edit13->text(), "قلب و عروق");
  form->Button6->click();
  const std::vector<qint64> keys = listed(form);
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(keys[0], earlier);
  const qint64 added = keys[1];
  // The cursor has to rest on the new letter, since correcting and deleting act on the current
  // row. listed() has put the cursor back, so this sees where the registration left it.
  EXPECT_EQ(form->ADOQuery4->value("PRIMAR").toLongLong(), added);
  // A field left blank reaches the table as null and not as an empty text.
  EXPECT_TRUE(column(added, "CODMLI").isNull());
  EXPECT_EQ(column(added, "NUMBARDAFTAR").toString(), "1002");
  EXPECT_EQ(column(added, "MARAKZTARAF").toString(), "بيمارستان مرکزي");
  EXPECT_EQ(column(added, "SAATA").toString(), "10:20:00");
  for (QLineEdit* e : {form->Edit2, form->Edit4, form->Edit15, form->Edit14, form->Edit13}) EXPECT_TRUE(e->text().isEmpty());

  // An age that is no number: said, nothing written, the focus on the age.
  pickAll(form);
  form->Edit16->setText("دو");
  form->Button6->click();
  EXPECT_EQ(testsupport::AnswerMessages(), QStringList{"سن بايد عددي صحيح از 0 تا 150 باشد."});
  // The focus is checked only after the pending events have run, because closing the message moves
  // it too.
  QApplication::processEvents();
  EXPECT_EQ(form->focusWidget(), form->Edit16);
  // Two letters made at the start plus the one registered above; the refused one adds nothing.
  EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM \"PZ4\"").toInt(), 3);
}

// MaskEdit2 holds the start of the range and MaskEdit1 its end, the reverse of what the numbers
// suggest. Each case names, through a member pointer, the field that must receive the focus. The
// last case ends on day 31 of month 07, which has 30 days in the Solar Hijri calendar.
TEST_P(ReferralWindow, TheSearchRefusesABlankOrUnrealDateWithTheFocusOnIt) {
  // Both letters lie inside the range searched at the end, so only the booklet tells them apart.
  // 1001 is also the beginning of 10011, which shows that the search matches the whole number and
  // not a prefix. This letter's date equals the start of the range, so the start is inclusive.
  const qint64 a = letter("1001", "1405/09/01");
  letter("10011", "1405/09/02");
  open(form);
  struct Case {
    const char *from, *to;
    QLineEdit* TForm104::*focus;
  } cases[] = {{"    /  /  ", "1405/09/30", &TForm104::MaskEdit2},
               {"1405/09/01", "    /  /  ", &TForm104::MaskEdit1},
               {"1405/09/01", "1405/07/31", &TForm104::MaskEdit1}};
  for (const Case& c : cases) {
    form->MaskEdit2->setText(c.from);
    form->MaskEdit1->setText(c.to);
    // The focus is put on the button first, so that finding it on a date field afterwards can only
    // be the refusal's doing.
    form->Button3->setFocus();
    form->Button3->click();
    const QStringList said = testsupport::AnswerMessages();
    // Has to be an ASSERT, because said[0] is read below.
    ASSERT_EQ(said.size(), 1) << c.from << " " << c.to;
    QApplication::processEvents();
    EXPECT_EQ(form->focusWidget(), form->*c.focus) << said[0].toStdString();
    EXPECT_FALSE(form->ADOQuery4->isOpen());
  }
  form->MaskEdit2->setText("1405/09/01");
  form->MaskEdit1->setText("1405/09/30");
  form->Edit2->setText("1001");
  form->Button3->click();
  EXPECT_EQ(listed(form), std::vector<qint64>{a});
}

TEST_P(ReferralWindow, TheCorrectionStaysOnTheLetterItBeganOn) {
  const qint64 a = letter("1001", kToday);
  const qint64 b = letter("1002", kToday);
  open(form);
  // Start and end are the same day, which works because both ends of the range belong to it.
  form->MaskEdit2->setText(kToday);
  form->MaskEdit1->setText(kToday);
  form->Button3->click();
  // After a search the cursor stands on the last letter, so the correction starts on b and not on
  // a.
  ASSERT_EQ(form->ADOQuery4->value("PRIMAR").toLongLong(), b);
  form->Button11->click();
  ASSERT_EQ(form->correcting(), b);
  EXPECT_TRUE(form->MaskEdit3->isVisible());
  EXPECT_EQ(form->MaskEdit3->text(), kToday);
  EXPECT_EQ(QApplication::focusWidget(), form->MaskEdit3);

  // The clerk moves to the other letter meanwhile; the fields stay on the first.
  form->ADOQuery4->first();
  EXPECT_EQ(form->MaskEdit3->text(), kToday);
  // A day with its second digit still blank. The refusal must hold back the remarks as well as the
  // date, so both columns are checked to be untouched.
  form->MaskEdit3->setText("1405/09/2 ");
  form->DBMemo1->setPlainText("پيگيري شود");
  form->MaskEdit3->setFocus();
  key(Qt::Key_Return);
  ASSERT_EQ(testsupport::AnswerMessages().size(), 1);
  EXPECT_EQ(column(b, "TRIKHA").toString(), kToday);
  EXPECT_TRUE(column(b, "TOZIHAT").isNull());
  EXPECT_EQ(form->correcting(), b);

  // The message gave the focus back to the date.
  EXPECT_EQ(form->focusWidget(), form->MaskEdit3);
  form->MaskEdit3->setText("1405/09/23");
  key(Qt::Key_Return, form->MaskEdit3);
  EXPECT_TRUE(testsupport::AnswerMessages().isEmpty());
  EXPECT_EQ(column(b, "TRIKHA").toString(), "1405/09/23");
  EXPECT_EQ(column(b, "TOZIHAT").toString(), "پيگيري شود");
  // The cursor has been on this letter since first(), so a save that followed the current row
  // instead of the remembered key would show up here.
  EXPECT_EQ(column(a, "TRIKHA").toString(), kToday);
  EXPECT_TRUE(column(a, "TOZIHAT").isNull());
  EXPECT_FALSE(form->correcting());
  EXPECT_FALSE(form->MaskEdit3->isVisible());
  EXPECT_FALSE(form->DBMemo1->isVisible());
}

// A letter whose remarks another workstation changed meanwhile: the remarks typed here are
// refused with the list's message and stay typed; the date alone is stored beside them.
TEST_P(ReferralWindow, ACorrectionOfALetterChangedElsewhereIsRefusedAndKeepsTheTyping) {
  const qint64 a = letter("1001", kToday);
  open(form);
  form->MaskEdit2->setText(kToday);
  form->MaskEdit1->setText(kToday);
  form->Button3->click();
  form->Button11->click();
  ASSERT_EQ(form->correcting(), a);
  // A connection of its own plays the other workstation. It changes the remarks only, so the date
  // in the table is still the one this window read.
  auto elsewhere = testdb_->connect();
  elsewhere->exec(QStringLiteral("UPDATE \"PZ4\" SET \"TOZIHAT\" = 'elsewhere' WHERE \"PRIMAR\" = ?"), {a});
  form->DBMemo1->setPlainText("پيگيري شود");
  key(Qt::Key_Return, form->MaskEdit3);
  EXPECT_EQ(testsupport::AnswerMessages(), QStringList{db::Dataset::kRowChangedElsewhere});
  EXPECT_EQ(column(a, "TOZIHAT").toString(), "elsewhere");
  EXPECT_EQ(form->correcting(), a);
  EXPECT_EQ(form->DBMemo1->toPlainText(), "پيگيري شود") << "the typing stays";

  // The remarks put back as read: the date typed is stored, the other remarks kept.
  form->DBMemo1->setPlainText(QString());
  form->MaskEdit3->setText("1405/09/23");
  key(Qt::Key_Return, form->MaskEdit3);
  EXPECT_TRUE(testsupport::AnswerMessages().isEmpty());
  EXPECT_EQ(column(a, "TRIKHA").toString(), "1405/09/23");
  EXPECT_EQ(column(a, "TOZIHAT").toString(), "elsewhere");
  EXPECT_FALSE(form->correcting());
}

TEST_P(ReferralWindow, DeletionAsksWithNoAsTheAnswerEnterGives) {
  open(form);
  // Nothing listed: nothing to act on.
  form->Button7->click();
  EXPECT_EQ(shownMessage(), nullptr);

  const qint64 a = letter("1001", kToday);
  form->MaskEdit2->setText(kToday);
  form->MaskEdit1->setText(kToday);
  form->Button3->click();
  form->Button7->click();
  common::MessageWindow* q = shownMessage();
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(q->objectName(), "Form105");
  EXPECT_EQ(q->Label1->text(), "آيا براي حذف مطمئن هستيد؟");
  EXPECT_EQ(q->defaultButton()->text(), "خير");
  // Sent straight to the default button, because key() would go to whichever widget holds the
  // focus. It shows that Enter alone closes the question and leaves the letter in place.
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(q->defaultButton(), &enter);
  QApplication::processEvents();
  EXPECT_EQ(shownMessage(), nullptr);
  EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM \"PZ4\"").toInt(), 1);

  form->Button7->click();
  ASSERT_NE(shownMessage(), nullptr);
  // BitBtn1 is the button that confirms; only this click lets the deletion go ahead.
  shownMessage()->BitBtn1->click();
  QApplication::processEvents();
  EXPECT_TRUE(column(a, "PRIMAR").isNull());
  EXPECT_TRUE(listed(form).empty());
}

// Each workstation's print carries its own operator and range, chosen with its own
// report; nothing is staged in a table the two share.
TEST_P(ReferralWindow, TwoOperatorsPrintingAtOnceEachGetTheirOwnHeader) {
  // The first station's range, 09/01 to 09/30, holds both letters and the second's, 09/15 to
  // 09/25, only the one of 09/20. Hence the row counts of 2 and 1 below.
  letter("1001", "1405/09/10");
  letter("1002", "1405/09/20");
  second = make("رضايي علي");
  printing::TForm70 viewerA, viewerB;
  for (printing::TForm70* v : {&viewerA, &viewerB}) {
    v->setConnection(&conn());
    // No message is expected from either viewer, so one that appears fails the test with its text.
    v->setMessageHandler([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
  }
  form->setReportViewer(&viewerA);
  second->setReportViewer(&viewerB);
  struct Station {
    TForm104* w;
    const char *from, *to;
  } stations[] = {{form, "1405/09/01", "1405/09/30"}, {second, "1405/09/15", "1405/09/25"}};
  // Both windows are searched and have their print panel open before either prints, so the two
  // requests exist side by side.
  for (const Station& s : stations) {
    open(s.w);
    s.w->MaskEdit2->setText(s.from);
    s.w->MaskEdit1->setText(s.to);
    s.w->Button3->click();
    s.w->Button4->click();
    EXPECT_TRUE(s.w->Panel1->isVisible());
  }
  // Chosen in the first window only. It selects P/DARNANGH5 there, while the second window, with
  // no choice made, gets P/DARNANGH3.
  form->RadioButton1->setChecked(true);
  form->Button8->click();
  second->Button8->click();

  EXPECT_EQ(viewerA.document().layoutId, "P/DARNANGH5");
  EXPECT_EQ(viewerB.document().layoutId, "P/DARNANGH3");
  EXPECT_EQ(viewerA.document().rowCount, 2);
  EXPECT_EQ(viewerB.document().rowCount, 1);
  const QStringList a = viewerA.document().texts(-1, printing::ReportText::FieldValue);
  const QStringList b = viewerB.document().texts(-1, printing::ReportText::FieldValue);
  EXPECT_TRUE(a.contains("کريمي مريم")) << a.join('|').toStdString();
  EXPECT_FALSE(a.contains("رضايي علي"));
  EXPECT_TRUE(b.contains("رضايي علي")) << b.join('|').toStdString();
  // The texts are joined for the dates because a date may stand inside a longer value; contains()
  // on the list itself matches whole entries only, as wanted for the operators' names.
  EXPECT_TRUE(a.join('|').contains("1405/09/01"));
  EXPECT_TRUE(b.join('|').contains("1405/09/15"));
  EXPECT_FALSE(b.join('|').contains("1405/09/01"));
  EXPECT_FALSE(db::TableNames(conn()).contains("PZPRIN1", Qt::CaseInsensitive));
  // The request is used up.
  for (TForm104* w : {form, second}) {
    EXPECT_TRUE(w->Edit17->text().isEmpty());
    EXPECT_FALSE(w->RadioButton1->isChecked());
    EXPECT_FALSE(w->RadioButton2->isChecked());
  }

  // A blank date is said, with the focus on it, and nothing is printed.
  form->MaskEdit1->setText("    /  /  ");
  form->Button8->click();
  ASSERT_EQ(testsupport::AnswerMessages().size(), 1);
  QApplication::processEvents();
  EXPECT_EQ(form->focusWidget(), form->MaskEdit1);
}

// The look-up lists are kept through their navigators: a value typed into a new row is
// stored by the post, an empty one is refused and stays pending, and a deletion asks first.
TEST_P(ReferralWindow, TheLookUpListsAreKeptThroughTheirNavigators) {
  open(form);
  EXPECT_FALSE(form->DBNavigator2->isVisible());
  form->Button2->click();
  EXPECT_TRUE(form->DBNavigator1->isVisible() && form->DBNavigator2->isVisible() && form->DBNavigator3->isVisible());
  // Finds a navigator's button by its object name and gives null when there is none, so the name
  // is checked once before it is clicked.
  auto button = [this](const char* name) { return form->findChild<QPushButton*>(QLatin1String(name)); };
  ASSERT_NE(button("Lookup2NavInsert"), nullptr);

  button("Lookup2NavInsert")->click();
  ASSERT_EQ(form->ADOQuery2->state(), db::Dataset::Insert);
  // The dataset's record number serves directly as the grid's row, here that of the row still
  // being inserted.
  const QModelIndex cell = form->DBGrid2->model()->index(form->ADOQuery2->recNo(), 0);
  // Two blanks, not an empty string: text made of spaces alone is refused too.
  form->DBGrid2->model()->setData(cell, QStringLiteral("  "), Qt::EditRole);
  button("Lookup2NavPost")->click();
  EXPECT_EQ(testsupport::AnswerMessages(), QStringList{"متن خالي ثبت نمي شود."});
  EXPECT_EQ(form->ADOQuery2->state(), db::Dataset::Insert);
  form->DBGrid2->model()->setData(cell, QStringLiteral("درمانگاه شهيد"), Qt::EditRole);
  button("Lookup2NavPost")->click();
  EXPECT_TRUE(testsupport::AnswerMessages().isEmpty());
  EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM \"PZ2\" WHERE \"MARAKZ\" = ?", {QStringLiteral("درمانگاه شهيد")}).toInt(), 1);
  EXPECT_EQ(form->ADOQuery2->recordCount(), 2);

  // Picked, then deleted from the list: the pick stays in its field.
  form->ADOQuery2->last();
  // The new centre was added last, so last() puts the cursor on it and the seeded hospital stays
  // out of the deletion.
  pickRow(form->DBGrid2, form->ADOQuery2->recNo());
  EXPECT_EQ(form->Edit14->text(), "درمانگاه شهيد");
  button("Lookup2NavDelete")->click();
  common::MessageWindow* q = shownMessage();
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(q->defaultButton()->text(), "خير");
  q->BitBtn1->click();
  QApplication::processEvents();
  EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM \"PZ2\"").toInt(), 1);
  EXPECT_EQ(form->Edit14->text(), "درمانگاه شهيد");
  form->Button12->click();
  EXPECT_TRUE(form->Edit14->text().isEmpty());
  // The same button that opened the navigators hides them again.
  form->Button2->click();
  EXPECT_FALSE(form->DBNavigator1->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Backends, ReferralWindow, testsupport::AllBackends(), testsupport::BackendName);

// ---- The window on the most common counter screen, 1366 × 768, in a child process.

constexpr char kInnerRun[] = "PHARMACY_REFERRAL_FIT_RUN";

// The platform plugin and its screens are fixed when the application object is created, so the
// screen size cannot be changed within this process. The test therefore starts its own executable
// again with a described screen and judges the result by exit code and output.
TEST(ReferralWindowFit, FitsA1366x768ScreenWithEachPanelOpen) {
  // The variable marks the child, so that this test cannot start another child from within it.
  if (qEnvironmentVariableIsSet(kInnerRun)) GTEST_SKIP() << "this is the inner run";
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QFile f(dir.filePath("screen.json"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(R"({"windowFrameMargins": true, "screens": [{"name": "counter", "x": 0, "y": 0,
      "width": 1366, "height": 768, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
  // Closed before the child starts, so that everything written is on disk when the child reads it.
  f.close();
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen:configfile=" + f.fileName());
  env.insert(kInnerRun, "1");
  QProcess p;
  p.setProcessEnvironment(env);
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=ReferralWindowAt1366.*"});
  ASSERT_TRUE(p.waitForFinished(testsupport::kInnerRunWaitMs));
  const QString out = QString::fromUtf8(p.readAll());
  EXPECT_EQ(p.exitCode(), 0) << out.toStdString();
  // An exit code of 0 is not enough, since a run where the filter matched nothing or the test was
  // skipped also ends with 0. The line with 1 test passed proves that the inner test ran.
  EXPECT_TRUE(out.contains("[  PASSED  ] 1 test")) << out.toStdString();
}

TEST(ReferralWindowAt1366, EveryPanelLiesWithinTheScreen) {
  if (!qEnvironmentVariableIsSet(kInnerRun)) GTEST_SKIP() << "runs inside ReferralWindowFit";
  // Confirms that the described screen was really taken up; on another size the checks below would
  // mean nothing.
  ASSERT_EQ(QGuiApplication::primaryScreen()->geometry().size(), QSize(1366, 768));
  testsupport::TestDatabase tdb(db::Dialect::SQLite);
  auto conn = tdb.connect();
  // The printing tables are left out because this test opens the print panel but prints nothing.
  db::UpgradeSchema(*conn, testsupport::Modules({db::CoreMigrations(), clinic::ReferralMigrations()}));
  db::InsertRow(*conn, "PZ1", {{"MOAREFI", QStringLiteral("ارجاع به متخصص")}});
  clinic::ReferralDraft d;
  d.kind = QStringLiteral("ارجاع به متخصص");
  d.lastName = QStringLiteral("کريمي");
  d.booklet = "1001";
  d.date = kToday;
  // One letter dated today gives the search a row, without which the correction fields would have
  // nothing to open on.
  clinic::RegisterReferral(*conn, d);
  // Declared after the connection, so it is destroyed before the connection it uses.
  TForm104 w(conn.get());
  w.openFor({});
  QApplication::processEvents();
  const QRect room = QGuiApplication::primaryScreen()->availableGeometry();
  const QString shots = qEnvironmentVariable("PHARMACY_SCREEN_SHOTS");
  // Measures the outer frame, title bar and borders included, against the room left on the screen.
  // A picture of each stage is saved only when PHARMACY_SCREEN_SHOTS names a folder.
  auto check = [&](const char* name) {
    QApplication::processEvents();
    EXPECT_TRUE(room.contains(w.frameGeometry())) << name << ": " << w.frameGeometry().width() << "x"
                                                  << w.frameGeometry().height();
    if (!shots.isEmpty()) {
      QDir().mkpath(shots);
      w.grab().save(QDir(shots).filePath(QStringLiteral("Form104-%1.png").arg(QLatin1String(name))));
    }
  };
  check("main");
  // No panel is closed by the test between the stages, so each later check measures the window
  // with whatever the earlier clicks left open.
  w.Button2->click();
  w.Button10->click();
  check("navigators-remarks");
  w.MaskEdit2->setText(kToday);
  w.MaskEdit1->setText(kToday);
  w.Button3->click();
  w.Button11->click();
  check("correction");
  w.Button4->click();
  // A child may reach past its window's edge without making the frame larger, so the frame check
  // would miss it. The panel's rectangle is relative to the window and is moved by the window's
  // top left corner to compare both in screen coordinates.
  EXPECT_TRUE(w.geometry().contains(w.Panel1->geometry().translated(w.geometry().topLeft())));
  check("print");
}

}  // namespace
