// The triage window driven by its keys, as the clinic operator answers a telephone call:
// the header's Enter chain and the reception's hand-over, the screening list's branches,
// group starts refused while another group is open, the F9 reset, one result at a time,
// the end of the call that stores it with the ended panel's class and clears the screen,
// the labels read again at once, and the advice memos the message editor unlocks.
#include <gtest/gtest.h>

#include <QLabel>

#include <QApplication>
#include <QRadioButton>
#include <QRegularExpression>
#include <map>

#include "common/core/session.h"
#include "db/connection.h"
#include "db/counters.h"
#include "db/query.h"
#include "db/tables.h"
#include "eprescription/healthrecord/core/schema.h"
#include "tests/support/message_windows.h"
#include "tests/support/screen_driver.h"
#include "tests/support/test_db.h"
#include "triage/core/centre.h"
#include "triage/core/schema.h"
#include "triage/tform117.h"

namespace {

using triage::TForm117;

const QString kToday = QStringLiteral("1405/09/22");

class TriageWindow : public testsupport::DatabaseTest, protected testsupport::ScreenDriver {
 protected:
  std::vector<db::Migration> migrations() const override {
    return testsupport::Modules({db::CoreMigrations(), eprescription::healthrecord::HealthRecordMigrations(),
                                 triage::TriageMigrations()});
  }
  void SetUp() override {
    DatabaseTest::SetUp();
    if (IsSkipped()) return;
    common::SessionState& s = common::Session();
    s.userId = 1;
    s.jobCode = QStringLiteral("2");
    s.today = kToday;
    // The order list labels the first rows.
    for (int n = 1; n <= 60; ++n)
      db::InsertRow(conn(), "ANFOLANZA2",
                    {{"COD", QStringLiteral("C%1").arg(n)}, {"NAMEALAEM", QStringLiteral("علامت %1").arg(n)}, {"RADEF", n * 10}});
    w = new TForm117(&conn());
    screen_ = w;
  }
  void TearDown() override {
    testsupport::DropMessageWindows();
    delete w;
    w = nullptr;
    common::Session() = {};
  }

  void handOver(const QString& name = QStringLiteral("علي"), const QString& sex = QStringLiteral("مرد")) {
    clinic::TForm97::TriageHandOver h;
    h.date = kToday;
    h.personnelNo = QStringLiteral("7788");
    h.name = name;
    h.family = QStringLiteral("رضايي");
    h.relation = QStringLiteral("خود");
    h.age = QStringLiteral("34");
    h.operatorText = QStringLiteral("احمدي مريم");
    h.sex = sex;
    w->handOver(h);
    QApplication::setActiveWindow(w);
    QApplication::processEvents();
  }
  // From the caller's name through the header to the first screening row.
  void toScreening() {
    w->Edit7->setFocus();
    for (int i = 0; i < 5 && !focusIn(w->row(1).label); ++i) key(Qt::Key_Return);
    ASSERT_TRUE(focusIn(w->row(1).label));
  }
  QString answer(int row) const { return w->row(row).answer->text(); }
  QColor answerColour(int row) const { return w->row(row).answer->palette().color(QPalette::Base); }
  // The label field of the row the focus stands on (0: none).
  int focusedRow() const {
    for (int n = 1; n <= triage::kRowCount; ++n)
      if (QApplication::focusWidget() == w->row(n).label) return n;
    return 0;
  }
  // Keys pressed in the label field of each row, one after the other.
  void press(std::initializer_list<std::pair<int, int>> rowKeys) {
    for (auto [row, k] : rowKeys) {
      w->row(row).label->setFocus();
      key(k);
    }
  }
  // Opens a question of the open group by its radio button, as a click does.
  void openQuestion(int group, const char* id) {
    QRadioButton* rb = w->groupPanel(group).questionRadios.at(QLatin1String(id));
    rb->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
  }
  QStringList visibleResults() const {
    QStringList out;
    for (const triage::ResultPanel& r : triage::Results())
      if (w->resultArea(r.panel).panel->isVisible()) out << r.panel;
    return out;
  }
  int openGroups() const {
    int n = 0;
    for (const triage::Group& g : triage::Groups()) n += w->groupPanel(g.number).panel->isVisible();
    return n;
  }
  qint64 calls() { return conn().scalar("SELECT COUNT(*) FROM \"ANFOLANZA4\"").toLongLong(); }

  TForm117* w = nullptr;
};

// ---- Screening list ----

struct ScreeningCase {
  const char* name;
  std::vector<std::pair<int, int>> keys;  // (row, key)
  int openGroup;                          // 0: none
  int focus;                              // the row whose label has the focus (0: not a screening row)
  std::map<int, const char*> answers;     // the rest read "-"
};

TEST_P(TriageWindow, ScreeningBranchesOpenTheirGroupsOrMoveOn) {
  const int R = Qt::Key_Return, B = Qt::Key_Backspace, E = Qt::Key_Escape;
  const ScreeningCase cases[] = {
      {"yes 1, yes 2: group 3", {{1, R}, {2, R}}, 3, 0, {{1, "YES"}, {2, "YES"}}},
      {"no 1: row 5", {{1, B}}, 0, 5, {{1, "N0"}}},
      {"no 9, 10, 11: round to row 1", {{1, B}, {5, B}, {9, B}, {10, B}, {11, B}}, 0, 1,
       {{1, "N0"}, {5, "N0"}, {9, "N0"}, {10, "N0"}, {11, "N0"}}},
      {"Esc on row 6 goes back to row 5", {{1, B}, {5, R}, {6, R}, {6, E}}, 2, 5, {{1, "N0"}, {5, "YES"}}},
      {"yes 5, no 6, yes 7: group 5", {{1, B}, {5, R}, {6, B}, {7, R}}, 5, 0, {{1, "N0"}, {5, "YES"}, {6, "N0"}, {7, "YES"}}},
      {"a letter only moves on", {{3, Qt::Key_A}}, 0, 4, {}},
  };
  for (const ScreeningCase& c : cases) {
    SCOPED_TRACE(c.name);
    handOver();
    toScreening();
    for (auto [row, k] : c.keys) {
      if (focusedRow() != row) w->row(row).label->setFocus();
      key(k);
    }
    if (c.openGroup) {
      EXPECT_TRUE(w->groupPanel(c.openGroup).panel->isVisible());
      EXPECT_EQ(w->groupPanel(c.openGroup).numberField->text(), QString::number(c.openGroup));
      EXPECT_TRUE(w->Button8->isVisible());
    }
    EXPECT_EQ(openGroups(), c.openGroup ? 1 : 0);
    if (c.focus) EXPECT_EQ(focusedRow(), c.focus);
    for (int n = 1; n <= triage::kScreeningRows; ++n) {
      auto it = c.answers.find(n);
      EXPECT_EQ(answer(n), it == c.answers.end() ? QStringLiteral("-") : QString::fromUtf8(it->second)) << "row " << n;
    }
    w->Button8->click();
    w->Button43->click();
  }
}

// Question 2 of group 7 reads "influenza A": the letter stands in its own small field in
// the gap of the heading, and never takes the focus.
TEST_P(TriageWindow, TheInfluenzaAHeadingShowsItsLetterInItsGap) {
  ASSERT_NE(w->Edit582, nullptr);
  EXPECT_EQ(w->Edit582->text(), "A");
  EXPECT_TRUE(w->Edit582->isReadOnly());
  EXPECT_EQ(w->Edit582->focusPolicy(), Qt::NoFocus);
  auto* heading = w->findChild<QLabel*>(QStringLiteral("Label84"));
  ASSERT_NE(heading, nullptr);
  EXPECT_EQ(heading->parentWidget(), w->Edit582->parentWidget());
  EXPECT_TRUE(heading->text().endsWith(QStringLiteral("آنفلوانزا"))) << heading->text().toStdString();
}

TEST_P(TriageWindow, AnswerFieldsAreWhiteUntilTheFirstAnswerAndGreyAfterTheCancel) {
  handOver();
  EXPECT_EQ(answerColour(2), QColor(Qt::white));
  toScreening();
  key(Qt::Key_Return);  // row 1 YES
  EXPECT_EQ(answerColour(1), QColor(97, 209, 175));
  EXPECT_EQ(answerColour(2), QColor(Qt::white));
  w->Button43->click();
  EXPECT_EQ(answer(1), "-");
  for (int n : {1, 2, 11}) EXPECT_EQ(answerColour(n), QColor(232, 232, 232)) << n;
  EXPECT_TRUE(w->Edit2->text().isEmpty());
  EXPECT_EQ(w->MaskEdit2->text(), kToday) << "the cancel keeps the call's date";
  EXPECT_TRUE(focusIn(w->Edit1));
}

// ---- Group start, function keys, reset ----

TEST_P(TriageWindow, AGroupKeyActsOnlyWhileItsButtonIsEnabled) {
  handOver();
  toScreening();
  key(Qt::Key_F3);
  ASSERT_TRUE(w->groupPanel(3).panel->isVisible());
  EXPECT_TRUE(w->startButton(3)->isEnabled());
  for (const triage::Group& g : triage::Groups())
    if (g.number != 3) EXPECT_FALSE(w->startButton(g.number)->isEnabled()) << g.number;
  // A second group's key, or its disabled button clicked, opens nothing over the first.
  key(Qt::Key_F5);
  w->startButton(1)->click();
  EXPECT_EQ(openGroups(), 1);
  EXPECT_FALSE(w->groupPanel(5).panel->isVisible());
  EXPECT_EQ(w->engine().openGroup(), 3);
  // F1 is no group key.
  key(Qt::Key_F9);
  key(Qt::Key_F1);
  EXPECT_EQ(openGroups(), 0);
  EXPECT_FALSE(w->Button8->isVisible());
  for (const triage::Group& g : triage::Groups()) EXPECT_TRUE(w->startButton(g.number)->isEnabled()) << g.number;
}

TEST_P(TriageWindow, TheResetClearsTheGroupAndItsResultButKeepsTheScreening) {
  handOver();
  toScreening();
  press({{1, Qt::Key_Backspace}, {5, Qt::Key_Backspace}, {9, Qt::Key_Return}});  // group 1
  ASSERT_TRUE(w->groupPanel(1).panel->isVisible());
  openQuestion(1, "2");
  ASSERT_EQ(focusedRow(), 19);
  key(Qt::Key_Return);  // row 19: class A
  EXPECT_EQ(visibleResults(), QStringList{"Panel13"});
  EXPECT_TRUE(focusIn(w->resultArea("Panel13").endButton));
  key(Qt::Key_F9);
  EXPECT_TRUE(visibleResults().isEmpty()) << "the reset hides the result with its group";
  EXPECT_EQ(openGroups(), 0);
  EXPECT_EQ(answer(19), "-");
  EXPECT_EQ(answerColour(19), QColor(232, 232, 232));
  EXPECT_EQ(answer(9), "YES");
  EXPECT_EQ(focusedRow(), 1) << "back on the screening list, never on the personnel number";
  // A later result is the only one shown, and F1 saves it with its own class.
  w->startButton(1)->click();
  openQuestion(1, "7");
  ASSERT_EQ(focusedRow(), 46);
  key(Qt::Key_Return);
  EXPECT_EQ(visibleResults(), QStringList{"Panel17"});
  key(Qt::Key_F1);
  ASSERT_EQ(calls(), 1);
  EXPECT_EQ(conn().scalar("SELECT \"TRYAJ\" FROM \"ANFOLANZA4\"").toString(), "C");
}

// ---- End of the call ----

TEST_P(TriageWindow, TheEndButtonChecksTheHeaderThenSavesAndClearsTheScreen) {
  handOver();
  w->Edit3->clear();
  toScreening();
  press({{1, Qt::Key_Backspace}, {5, Qt::Key_Backspace}, {9, Qt::Key_Return}});
  openQuestion(1, "7");
  key(Qt::Key_Return);  // the only row of question 7: Panel17, class C
  ASSERT_TRUE(focusIn(w->resultArea("Panel17").endButton));
  EXPECT_EQ(w->resultArea("Panel17").classField->text(), "C");
  // The family name is missing: nothing saved, the focus on it, the result still there.
  key(Qt::Key_Return);
  EXPECT_EQ(calls(), 0);
  EXPECT_TRUE(focusIn(w->Edit3));
  EXPECT_EQ(visibleResults(), QStringList{"Panel17"});
  type(QStringLiteral("رضايي"));
  // An age that is no whole number keeps the call, says why, and puts the focus on the age.
  w->Edit5->setText(QStringLiteral("5/2"));
  w->resultArea("Panel17").endButton->setFocus();
  key(Qt::Key_Return);
  EXPECT_EQ(calls(), 0);
  const QStringList said = testsupport::AnswerMessages();
  ASSERT_EQ(said.size(), 1);
  EXPECT_TRUE(said.front().startsWith(QStringLiteral("سن درست نيست"))) << said.front().toStdString();
  QApplication::processEvents();
  EXPECT_TRUE(focusIn(w->Edit5));
  EXPECT_EQ(db::LastDocumentNumber(conn(), "ANFOLANZA6", "SHOMARH"), 0);
  w->Edit5->setText(QStringLiteral("34"));
  w->resultArea("Panel17").endButton->setFocus();
  key(Qt::Key_Return);
  ASSERT_EQ(calls(), 1);
  EXPECT_EQ(conn().scalar("SELECT \"TRYAJ\" FROM \"ANFOLANZA4\"").toString(), "C");
  EXPECT_EQ(conn().scalar("SELECT \"TAREKHTAMAS\" FROM \"ANFOLANZA4\"").toString(), kToday);
  EXPECT_TRUE(QRegularExpression("^\\d\\d:\\d\\d:\\d\\d$")
                  .match(conn().scalar("SELECT \"SAATTAMAS\" FROM \"ANFOLANZA4\"").toString())
                  .hasMatch())
      << "the call's time is the moment of the hand-over";
  // Screening rows 1, 5, 9 in the stored order (9 before 5), then row 46.
  db::Query q(conn(), "SELECT \"NAMEALAEM\", \"COD\", \"javab\" FROM \"ANFOLANZA5\" ORDER BY \"PRIMAR\"");
  q.exec();
  QStringList stored;
  while (q.next()) stored << q.value(1).toString() + "=" + q.value(2).toString();
  EXPECT_EQ(stored, (QStringList{"C1=N0", "C9=YES", "C5=N0", "C46=YES"}));
  EXPECT_EQ(w->Edit797->text(), "1");
  // Ready for the next call.
  for (QLineEdit* e : {w->Edit1, w->Edit2, w->Edit3, w->Edit5})
    EXPECT_TRUE(e->text().isEmpty()) << e->objectName().toStdString();
  EXPECT_TRUE(w->ComboBox1->currentText().isEmpty());
  EXPECT_TRUE(visibleResults().isEmpty());
  EXPECT_EQ(openGroups(), 0);
  EXPECT_EQ(answer(9), "-");
  EXPECT_EQ(answerColour(9), QColor(232, 232, 232));
  EXPECT_TRUE(focusIn(w->Edit1));
}

// The patient's name is 50 characters wide.  Typed or pasted, a longer name stops at the
// width and F1 ends the call; one that reaches the write another way is refused in
// Persian naming the field, nothing is written, and F1 after shortening it ends the call.
TEST_P(TriageWindow, ANameLongerThanItsColumnNeverReachesTheDatabase) {
  const QString letters60(60, QChar(0x0628));
  const QString letters50 = letters60.left(50);
  handOver();
  w->Edit2->clear();
  w->Edit2->setFocus();
  type(letters60);
  EXPECT_EQ(w->Edit2->text(), letters50);
  w->Edit2->setText(letters60);
  EXPECT_EQ(w->Edit2->text(), letters50);
  for (QLineEdit* e : {w->Edit1, w->Edit3, w->Edit4, w->Edit7, w->Edit8, w->Edit547, w->Edit988})
    EXPECT_GT(e->maxLength(), 0) << e->objectName().toStdString();
  EXPECT_EQ(w->Edit3->maxLength(), 100);
  EXPECT_EQ(w->Edit988->maxLength(), 400);
  auto toResult = [&] {
    toScreening();
    press({{1, Qt::Key_Backspace}, {5, Qt::Key_Backspace}, {9, Qt::Key_Return}});
    openQuestion(1, "7");
    key(Qt::Key_Return);
    ASSERT_TRUE(focusIn(w->resultArea("Panel17").endButton));
  };
  toResult();
  key(Qt::Key_F1);
  ASSERT_EQ(calls(), 1);
  EXPECT_EQ(conn().scalar("SELECT \"NAMEBEMAR\" FROM \"ANFOLANZA4\"").toString(), letters50);

  // A field that lets a longer text through (as a service's answer or an import would).
  handOver();
  w->Edit2->setMaxLength(32767);
  w->Edit2->setText(letters60);
  toResult();
  key(Qt::Key_F1);
  EXPECT_EQ(calls(), 1) << "nothing more written";
  EXPECT_EQ(db::LastDocumentNumber(conn(), "ANFOLANZA6", "SHOMARH"), 1);
  const QStringList said = testsupport::AnswerMessages();
  ASSERT_EQ(said.size(), 1);
  EXPECT_TRUE(said.front().contains(QStringLiteral("«نام بيمار»"))) << said.front().toStdString();
  EXPECT_FALSE(said.front().contains(QRegularExpression("[A-Za-z]"))) << said.front().toStdString();
  QApplication::processEvents();
  EXPECT_TRUE(focusIn(w->Edit2));
  EXPECT_EQ(w->Edit2->text(), letters60) << "what was typed stays";
  w->Edit2->setText(QStringLiteral("علي"));
  w->resultArea("Panel17").endButton->setFocus();
  key(Qt::Key_F1);
  EXPECT_EQ(calls(), 2);
}

TEST_P(TriageWindow, TheNextCallTakesItsTimeAtItsFirstEntry) {
  handOver();
  w->Button43->click();
  w->MaskEdit1->setText(QStringLiteral("01:02:03"));
  w->Edit1->setFocus();
  type(QStringLiteral("5"));
  EXPECT_NE(w->MaskEdit1->text(), QStringLiteral("01:02:03"));
  // Typed over, the time stays as typed for this call.
  w->MaskEdit1->setText(QStringLiteral("01:02:03"));
  w->Edit2->setFocus();
  type(QStringLiteral("x"));
  EXPECT_EQ(w->MaskEdit1->text(), QStringLiteral("01:02:03"));
}

TEST_P(TriageWindow, TheIssuesCallFromScreeningToClassA) {
  handOver();
  toScreening();
  key(Qt::Key_Backspace);  // row 1 N0: row 5
  key(Qt::Key_Return);     // row 5 YES: row 6
  key(Qt::Key_Return);     // row 6 YES: group 2
  ASSERT_TRUE(w->groupPanel(2).panel->isVisible());
  const int q1 = focusedRow();
  ASSERT_EQ(q1, 47);
  key(Qt::Key_Return);  // question 1: on to question 2
  ASSERT_GT(focusedRow(), q1);
  key(Qt::Key_Return);  // question 2: class A
  ASSERT_EQ(visibleResults(), QStringList{"Panel13"});
  key(Qt::Key_F1);
  ASSERT_EQ(calls(), 1);
  EXPECT_EQ(conn().scalar("SELECT \"TRYAJ\" FROM \"ANFOLANZA4\"").toString(), "A");
  EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM \"ANFOLANZA5\"").toInt(), 5);
  EXPECT_TRUE(focusIn(w->Edit1));
}

// ---- Header, hand-over and hand-back ----

TEST_P(TriageWindow, TheHandOverFillsTheHeaderAndPutsTheFocusByTheName) {
  handOver();
  EXPECT_EQ(w->Edit1->text(), "7788");
  EXPECT_EQ(w->Edit2->text(), QStringLiteral("علي"));
  EXPECT_EQ(w->Edit3->text(), QStringLiteral("رضايي"));
  EXPECT_EQ(w->Edit4->text(), QStringLiteral("خود"));
  EXPECT_EQ(w->Edit5->text(), "34");
  EXPECT_EQ(w->Edit9->text(), QStringLiteral("احمدي مريم"));
  EXPECT_EQ(w->MaskEdit2->text(), kToday);
  EXPECT_EQ(w->ComboBox1->currentText(), QStringLiteral("مرد"));
  EXPECT_TRUE(QRegularExpression("^\\d\\d:\\d\\d:\\d\\d$").match(w->MaskEdit1->text()).hasMatch());
  EXPECT_TRUE(focusIn(w->Edit7));
  EXPECT_FALSE(w->Button21->isEnabled());
  EXPECT_TRUE(w->DBEdit3->isReadOnly());
  // No name: the focus on the name; a sex not in the list leaves the field empty.
  handOver(QString(), QStringLiteral("نامعلوم"));
  EXPECT_TRUE(focusIn(w->Edit2));
  EXPECT_TRUE(w->ComboBox1->currentText().isEmpty());
  // The manager's job code unlocks the centre fields and the symptom tables editor.
  common::Session().jobCode = QStringLiteral("1");
  handOver();
  EXPECT_TRUE(w->Button21->isEnabled());
  for (QLineEdit* e : {w->DBEdit3, w->DBEdit4, w->DBEdit5, w->DBEdit6}) EXPECT_FALSE(e->isReadOnly());
}

// The health service's code is a field of its own: typing it leaves the service's name.
TEST_P(TriageWindow, TheManagerStoresTheCentreWithTheServiceCodeApart) {
  common::Session().jobCode = QStringLiteral("1");
  handOver();
  w->DBEdit5->setFocus();
  w->DBEdit5->setText(QStringLiteral("بهداري مرکزي"));
  w->DBEdit6->setFocus();
  w->DBEdit6->setText(QStringLiteral("B-17"));
  w->Edit7->setFocus();
  const triage::Centre c = triage::LoadCentre(conn());
  EXPECT_EQ(c.service, QStringLiteral("بهداري مرکزي"));
  EXPECT_EQ(c.serviceCode, "B-17");
  EXPECT_EQ(w->DBEdit5->text(), QStringLiteral("بهداري مرکزي"));
  // Another user's showing reads it back, read-only.
  delete w;
  common::Session().jobCode = QStringLiteral("8");
  w = new TForm117(&conn());
  screen_ = w;
  handOver();
  EXPECT_EQ(w->DBEdit6->text(), "B-17");
  EXPECT_TRUE(w->DBEdit6->isReadOnly());
  // Job codes "8" and "12" keep the patient's name as the reception gave it.
  EXPECT_TRUE(w->Edit2->isReadOnly());
  EXPECT_EQ(w->Edit2->text(), QStringLiteral("علي"));
}

TEST_P(TriageWindow, EnterInThePersonnelNumberHandsItBackOrMovesOn) {
  QString handedBack;
  w->onPersonnelHandBack = [&](const QString& n) { handedBack = n; };
  handOver();
  w->Edit1->setFocus();
  key(Qt::Key_Return);
  EXPECT_EQ(handedBack, "7788");
  EXPECT_FALSE(w->isVisible());
  handOver();
  w->Edit1->clear();
  w->Edit1->setFocus();
  key(Qt::Key_Return);
  EXPECT_TRUE(focusIn(w->Edit2));
  EXPECT_TRUE(w->isVisible());
}

TEST_P(TriageWindow, TheSexIsPickedNeverTyped) {
  handOver();
  w->ComboBox1->setFocus();
  type(QStringLiteral("م"));
  EXPECT_TRUE(w->ComboBox1->currentText().isEmpty());
  w->ComboBox1->setCurrentIndex(1);
  EXPECT_EQ(w->ComboBox1->currentText(), QStringLiteral("زن"));
}

// ---- Labels and advice ----

TEST_P(TriageWindow, LabelsFillTheRowsAndAReloadShowsACorrectionAtOnce) {
  handOver();
  EXPECT_EQ(w->row(1).label->text(), QStringLiteral("علامت 1"));
  EXPECT_EQ(w->row(1).code->text(), "C1");
  EXPECT_EQ(w->row(46).code->text(), "C46");
  // Beyond the list's end the rows stay empty.
  EXPECT_TRUE(w->row(61).label->text().isEmpty());
  EXPECT_TRUE(w->row(61).code->text().isEmpty());
  EXPECT_EQ(w->Edit998->text(), "1");
  conn().exec("UPDATE \"ANFOLANZA2\" SET \"NAMEALAEM\" = ?, \"COD\" = ? WHERE \"RADEF\" = 30",
              {QStringLiteral("تب"), QStringLiteral("X3")});
  w->reloadLabels();
  EXPECT_EQ(w->row(3).label->text(), QStringLiteral("تب"));
  EXPECT_EQ(w->row(3).code->text(), "X3");
}

TEST_P(TriageWindow, AnAdviceMemoUnlockedByTheEditorStoresItsTextOnLeaving) {
  handOver();
  w->editAdvice("Panel58");
  EXPECT_EQ(visibleResults(), QStringList{"Panel58"});
  QPlainTextEdit* memo = w->resultArea("Panel58").memo;
  EXPECT_FALSE(memo->isReadOnly());
  memo->setFocus();
  memo->setPlainText(QStringLiteral("استراحت در منزل"));
  // Choosing another text: the first is stored, the next shown unlocked.
  w->Edit7->setFocus();
  w->editAdvice("Panel60");
  EXPECT_TRUE(memo->isReadOnly());
  EXPECT_EQ(conn().scalar("SELECT \"a12\" FROM \"ANFOLANZA8\" WHERE \"RID\" = 1").toString(), QStringLiteral("استراحت در منزل"));
  EXPECT_EQ(visibleResults(), QStringList{"Panel60"});
  EXPECT_FALSE(w->resultArea("Panel60").memo->isReadOnly());
  // A questionnaire's result shown meanwhile takes its place.
  toScreening();
  press({{1, Qt::Key_Backspace}, {5, Qt::Key_Backspace}, {9, Qt::Key_Return}});
  openQuestion(1, "7");
  key(Qt::Key_Return);
  EXPECT_EQ(visibleResults(), QStringList{"Panel17"});
  EXPECT_TRUE(w->resultArea("Panel60").memo->isReadOnly());
  w->resultArea("Panel17").backButton->click();
  w->Button8->click();
  w->editAdvice("Panel60");
  // Its back button hides it; its end button saves no call.
  w->resultArea("Panel60").endButton->click();
  EXPECT_EQ(calls(), 0);
  w->resultArea("Panel60").backButton->click();
  EXPECT_TRUE(visibleResults().isEmpty());
  // A later showing reads the stored text.
  w->hide();
  handOver();
  EXPECT_EQ(memo->toPlainText(), QStringLiteral("استراحت در منزل"));
}

INSTANTIATE_TEST_SUITE_P(Backends, TriageWindow, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
