// The health insurer's lines as the dispenser edits them: shapes, doses and frequencies,
// the grid's texts and colours, the re-check of an edited line, the line panel and the
// window's keys, on SQLite and PostgreSQL.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBrush>
#include <QFrame>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "common/db_controls.h"
#include "common/message_window.h"
#include "common/navigator_bar.h"
#include "db/connection.h"
#include "db/dataset.h"
#include "db/query.h"
#include "eprescription/core/service_journal.h"
#include "eprescription/insurer/core/work_lines.h"
#include "eprescription/insurer/core/line_edit.h"
#include "eprescription/insurer/core/prescription.h"
#include "eprescription/insurer/core/schema.h"
#include "eprescription/insurer/core/simulator.h"
#include "eprescription/insurer/tform131.h"
#include "eprescription/social_security/core/eprescription_schema.h"
#include "tests/eprescription/insurer/insurer_fixture.h"
#include "tests/support/test_db.h"

namespace {

namespace hi = eprescription::insurer;

// Each typed text is cut to its shape letter, and that letter alone picks the dose list. "S شربت"
// gives "S", whose 13 doses run from "0.5 ml" to "30 ml". Insulin's 116 entries are every whole
// unit from 5 to 120 (120 - 5 + 1).
TEST(InsurerLineTexts, ShapesAndTheirDoses) {
  EXPECT_EQ(hi::ShapeItems().size(), 10);
  struct Case {
    const char* typed;
    const char* letter;
    int doses;
    const char* first;
    const char* last;
  };
  const Case cases[] = {
      {"S شربت", "S", 13, "0.5 ml", "30 ml"},  {"T قرص", "T", 12, "1", "6"},
      {"C کپسول", "C", 12, "1", "6"},           {"R", "R", 4, "1 puff", "4 puff"},
      {"O نامشخص", "O", 4, "1 time", "4 time"}, {"I انسولين", "I", 116, "5 units", "120 units"},
      {"G قطره", "G", 30, "1 drop", "30 drop"}, {"A آمپول", "A", 0, "", ""},
      {"Q", "Q", 0, "", ""},  // a letter not in the list is kept as typed
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const QString letter = hi::ShapeLetter(QString::fromUtf8(c.typed));
    EXPECT_EQ(letter, QString::fromUtf8(c.letter));
    const QStringList doses = hi::DoseItems(letter);
    // This has to be an ASSERT: first() and last() below may not be called on an empty list, which
    // a wrong size could mean.
    ASSERT_EQ(doses.size(), c.doses);
    if (c.doses == 0) continue;
    EXPECT_EQ(doses.first(), QString::fromUtf8(c.first));
    EXPECT_EQ(doses.last(), QString::fromUtf8(c.last));
  }
  // First, last and size would still match if the middle of the list were reordered, so one mixed
  // fraction is pinned by its position.
  EXPECT_EQ(hi::DoseItems(QStringLiteral("T"))[7], QStringLiteral("1+1/4"));
}

// StoredFrequency has three outcomes here: a known text becomes its English wording, a mixed one
// such as "BID Twice a day" loses its abbreviation, and an unknown text is kept as typed apart
// from the spaces around it.
TEST(InsurerLineTexts, FrequenciesStored) {
  EXPECT_EQ(hi::FrequencyItems().size(), 28);
  const std::pair<const char*, const char*> cases[] = {
      {"طبق دستور", "As directed"},
      {"هر8ساعت", "Every eight hours"},
      {"هر سه هفته", "Every three week"},
      {"BID Twice a day", "Twice a day"},
      {"QD Four times a day", "Four times a day"},
      {"يک روز درميان", "Every other day"},  // not a list item, translated all the same
      {" Every ", "Every"},                   // any other text, trimmed
      {"هر 5 روز", "هر 5 روز"},
  };
  for (const auto& [text, stored] : cases)
    EXPECT_EQ(hi::StoredFrequency(QString::fromUtf8(text)), QString::fromUtf8(stored)) << text;
}

// An empty optional means the column has no display text of its own, as with COD5, while an
// optional holding an empty string means the cell is shown blank. QString treats null and empty as
// equal, so the comparison tells only those two apart, not a null text from an empty one.
TEST(InsurerLineTexts, GridDisplayTexts) {
  struct Case {
    const char* column;
    QVariant value;
    std::optional<QString> shown;
  };
  const Case cases[] = {
      {"b3", QStringLiteral("TRUE"), QStringLiteral("نيازمند")},
      {"b3", QStringLiteral("false"), QString()},
      {"b3", QVariant(), QString()},
      {"a5", QStringLiteral("True"), QStringLiteral("است")},
      {"a5", QStringLiteral("false"), QStringLiteral("نيست")},
      {"a11", QStringLiteral(""), QStringLiteral("نيست")},
      {"a8", QStringLiteral("y"), QStringLiteral("دارد")},
      {"a8", QStringLiteral("N"), QStringLiteral("ندارد")},
      {"a8", QVariant(), QStringLiteral("ندارد")},
      {"a4", QStringLiteral("بعد از غذا"), QString()},
      {"COD5", QStringLiteral("10001"), std::nullopt},
  };
  for (const Case& c : cases) {
    // Several cases share a column, so the trace names the value as well.
    SCOPED_TRACE(std::string(c.column) + " " + c.value.toString().toStdString());
    EXPECT_EQ(hi::LineDisplayText(QLatin1String(c.column), c.value), c.shown);
  }
  EXPECT_EQ(hi::LineMessage(QStringLiteral("شرط"), QStringLiteral("a")), QStringLiteral("شرط       a"));
}

// Gives each test one fetched prescription of four insurer lines owned by alice. The tests address
// a line by its place in `lines` and read its stored columns back with col(), so they judge what
// reached the database and not just what a call returned.
class InsurerLines : public insurer_test::InsurerDb {
 protected:
  void SetUp() override {
    InsurerDb::SetUp();
    // A skip or fatal failure in the base SetUp ends only that function. Without this test the
    // fetch below would run on a fixture that is not ready.
    if (IsSkipped() || HasFatalFailure()) return;
    const hi::DemoPrescription& p = hi::DemoPrescriptions()[0];
    ASSERT_TRUE(hi::FetchPrescription(conn(), sim, {}, sessions, alice, p.nationalCode, p.trackingCode).replaced);
    // SQL promises no row order without ORDER BY. The tests depend on it: lines[0] to lines[3]
    // must be the same lines on both databases, and the window tests match them with grid rows 0
    // to 3.
    db::Query q(conn(), QStringLiteral("SELECT \"PRIMAR\" FROM \"CINTERNET\" WHERE \"OPRUID\" = ? ORDER BY \"PRIMAR\""));
    q.add(alice.userId).exec();
    while (q.next()) lines.push_back(q.value(0).toLongLong());
    ASSERT_EQ(lines.size(), 4u);
  }
  // Writes a column behind the code under test, to stand for an edit already stored. A column name
  // cannot be a bound parameter, so it is put into the text and must be a literal from the test;
  // value and key are bound. An open grid does not see the change until it is refreshed.
  void set(qint64 line, const char* column, const QVariant& v) {
    conn().exec(QStringLiteral("UPDATE \"CINTERNET\" SET \"%1\" = ? WHERE \"PRIMAR\" = ?").arg(QLatin1String(column)),
                {v, line});
  }
  // Counts the lines of all owners, so a row added under another operator would show up too.
  int rows() { return conn().scalar(QStringLiteral("SELECT COUNT(*) FROM \"CINTERNET\"")).toInt(); }
  // An empty text from CheckLine means the check went through. A failed ASSERT in here ends this
  // helper and not the test that called it.
  void checkAll() {
    for (qint64 l : lines) ASSERT_EQ(hi::CheckLine(conn(), sim, {}, sessions, alice, l), QString());
  }
  // Left at their defaults, the last two arguments give the electronic check. The paper route
  // needs both the checker and the snapshot of the line before its edit.
  hi::RecheckResult recheck(qint64 line, const hi::PaperChecker* paper = nullptr,
                            const std::optional<hi::LineSnapshot>& before = std::nullopt) {
    return hi::RecheckLine(conn(), sim, {}, sessions, alice, line, paper, before);
  }
  // Keys of the fetched lines ("PRIMAR") in ascending order. A new fetch makes them stale, and
  // they must then be read again.
  std::vector<qint64> lines;
};

TEST_P(InsurerLines, ACountOfNothingLeavesCoverWithoutACheck) {
  checkAll();
  const hi::Totals all = hi::ComputeTotals(conn(), alice);
  const qint64 lineTotal = col(lines[0], "CONTOROL1").toLongLong();
  // With a line total of zero the comparison of totals below would hold even if the line had
  // stayed in the sums.
  ASSERT_GT(lineTotal, 0);
  // checkAll has already made calls of its own, so the counter is compared with its value at this
  // point and not with zero.
  const int checks = sim.calls(hi::Operation::kCheck);
  set(lines[0], "SALEINTERNET", 0);
  const hi::RecheckResult r = recheck(lines[0]);
  EXPECT_EQ(r.message, QString());
  EXPECT_FALSE(r.checked);
  EXPECT_EQ(sim.calls(hi::Operation::kCheck), checks);
  EXPECT_EQ(col(lines[0], "a7").toLongLong(), 0);
  EXPECT_EQ(col(lines[0], "SALEINTERNET").toLongLong(), 0);
  // ASSERT and not EXPECT, since the next statement dereferences the optional.
  ASSERT_TRUE(r.totals.has_value());
  EXPECT_EQ(r.totals->total, all.total - lineTotal);  // out of the sums

  // A count that is no number is said, and nothing is asked.
  set(lines[1], "SALEINTERNET", -2);
  EXPECT_EQ(recheck(lines[1]).message, hi::kBadCount.arg(QStringLiteral("-2")));
  EXPECT_EQ(sim.calls(hi::Operation::kCheck), checks);
  // Another operator's line is not this operator's to check.
  EXPECT_EQ(hi::RecheckLine(conn(), sim, {}, sessions, hi::Owner{8, QString()}, lines[2]).message, hi::kLineGone);
}

// For a line outside cover (a7 is 0 after the check) the typed count stands: 5 is typed and a7
// becomes 5. For a covered line the insurer's count wins: 20 is typed and SALEINTERNET goes back
// to 10. Both are re-checked in turn, so that keeping the count for one line cannot carry over to
// the next.
TEST_P(InsurerLines, KeepingTheTypedCountHoldsForTheLineOutsideCoverOnly) {
  checkAll();
  ASSERT_EQ(col(lines[3], "a7").toLongLong(), 0);  // outside cover
  ASSERT_EQ(col(lines[1], "a7").toLongLong(), 10);

  struct Step {
    const char* what;
    bool refuse;
  };
  // The pair runs once with an answer and once with a refusal, because a refused check must not
  // leave the keep-the-count state behind either. Each pass first resets a7 and the count, as the
  // answered pass leaves a7 at 5.
  for (const Step& s : {Step{"answered", false}, Step{"refused", true}}) {
    SCOPED_TRACE(s.what);
    set(lines[3], "a7", 0);
    set(lines[3], "SALEINTERNET", 5);
    // The refusal is used up by the next check. The covered line re-checked later in the same pass
    // is answered normally.
    if (s.refuse) sim.refuseNext(hi::Operation::kCheck, QStringLiteral("سرويس در دسترس نيست"));
    const hi::RecheckResult outside = recheck(lines[3]);
    EXPECT_TRUE(outside.keptCountAndPrice);
    EXPECT_EQ(outside.message.isEmpty(), !s.refuse);
    EXPECT_TRUE(outside.totals.has_value());  // recomputed after a refusal too
    EXPECT_EQ(sim.lastCheck.checkCode, col(lines[3], "b6").toString());  // the first check code
    if (!s.refuse) EXPECT_EQ(col(lines[3], "a7").toLongLong(), 5);

    // The next line re-checked takes the insurer's count again.
    set(lines[1], "SALEINTERNET", 20);
    const hi::RecheckResult covered = recheck(lines[1]);
    EXPECT_EQ(covered.message, QString());
    EXPECT_FALSE(covered.keptCountAndPrice);
    EXPECT_EQ(col(lines[1], "a7").toLongLong(), 10);
    EXPECT_EQ(col(lines[1], "SALEINTERNET").toLongLong(), 10);
  }
}

// On the paper route the re-check compares the line with a snapshot and asks the paper checker
// only about what differs: a new price asks for kPrice, a new count for kRule, and no difference
// asks for nothing.
TEST_P(InsurerLines, ThePaperRouteChecksWhatTheEditChanged) {
  checkAll();
  std::vector<std::pair<qint64, hi::PaperCheck>> asked;
  // Records each question in order and answers with an empty text, so no objection stops the
  // re-check.
  const hi::PaperChecker paper = [&](qint64 line, hi::PaperCheck which) {
    asked.emplace_back(line, which);
    return QString();
  };
  const int checks = sim.calls(hi::Operation::kCheck);
  // Must be taken before the first edit. The same snapshot then serves all three re-checks, so
  // each is compared with the line as fetched and checked, not with the step before it.
  const std::optional<hi::LineSnapshot> before = hi::SnapshotOf(conn(), alice, lines[1]);
  ASSERT_TRUE(before.has_value());

  // Nothing changed: no check, no totals.
  hi::RecheckResult r = recheck(lines[1], &paper, before);
  EXPECT_FALSE(r.checked);
  EXPECT_FALSE(r.totals.has_value());
  EXPECT_TRUE(asked.empty());

  set(lines[1], "SALE1", 61000);
  r = recheck(lines[1], &paper, before);
  EXPECT_TRUE(r.totals.has_value());
  set(lines[1], "SALEINTERNET", 7);
  // The snapshot is older than both the price edit and the count edit, yet this call adds a single
  // question, kRule. A changed count therefore does not ask for the price again.
  recheck(lines[1], &paper, before);
  const std::vector<std::pair<qint64, hi::PaperCheck>> expected = {{lines[1], hi::PaperCheck::kPrice},
                                                                  {lines[1], hi::PaperCheck::kRule}};
  EXPECT_EQ(asked, expected);
  EXPECT_EQ(sim.calls(hi::Operation::kCheck), checks);  // the electronic check is not the paper route's
}

// StoreLineText updates an existing line of the given owner and reports whether it did: the shape
// goes to a1, the frequency to b5 and the dose to a3.
TEST_P(InsurerLines, TextsGoIntoTheOwnersLineOnly) {
  const int before = rows();
  EXPECT_TRUE(hi::StoreLineText(conn(), alice, lines[2], hi::LineText::kShape, QStringLiteral("S")));
  EXPECT_TRUE(hi::StoreLineText(conn(), alice, lines[2], hi::LineText::kFrequency, QStringLiteral("Every other day")));
  // 150 characters are handed in, and a3 must end up holding exactly width::kShort of them: a long
  // text is shortened, not refused.
  EXPECT_TRUE(hi::StoreLineText(conn(), alice, lines[2], hi::LineText::kDose, QString(150, QLatin1Char('1'))));
  EXPECT_EQ(col(lines[2], "a1").toString(), QStringLiteral("S"));
  EXPECT_EQ(col(lines[2], "b5").toString(), QStringLiteral("Every other day"));
  EXPECT_EQ(col(lines[2], "a3").toString().size(), hi::width::kShort);
  // No line, or another operator's: nothing written, no row added.
  EXPECT_FALSE(hi::StoreLineText(conn(), alice, -1, hi::LineText::kShape, QStringLiteral("T")));
  EXPECT_FALSE(hi::StoreLineText(conn(), hi::Owner{8, QString()}, lines[0], hi::LineText::kDose, QStringLiteral("9 ml")));
  // An empty text is not stored, so it cannot wipe a dose that the line already has.
  EXPECT_FALSE(hi::StoreLineText(conn(), alice, lines[0], hi::LineText::kDose, QString()));
  EXPECT_EQ(rows(), before);
  EXPECT_NE(col(lines[0], "a3").toString(), QStringLiteral("9 ml"));

  // Deleting a line takes its authenticity codes with it, and only the owner's.
  hi::AddPackCode(conn(), alice, lines[3], QStringLiteral("CODE-1"), 1);
  // The foreign owner goes first, while the line still exists. After alice's own delete the answer
  // would be false in any case and would prove nothing about ownership.
  EXPECT_FALSE(hi::DeleteLine(conn(), hi::Owner{8, QString()}, lines[3]));
  EXPECT_TRUE(hi::DeleteLine(conn(), alice, lines[3]));
  EXPECT_EQ(rows(), before - 1);
  EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM \"insurer_pack_code\"")).toInt(), 0);
}

// Value-parameterised tests run only when their suite is instantiated, here once for each
// database. The window fixture below is a suite of its own and needs its own instantiation.
INSTANTIATE_TEST_SUITE_P(Backends, InsurerLines, testsupport::AllBackends(), testsupport::BackendName);

// The same lines in the window.
class InsurerLinePanel : public InsurerLines {
 protected:
  // Adds a started window to the base fixture. The lines fetched by the base are lost when the
  // window starts, so the prescription is fetched again through the window and the keys are read
  // anew; the old ones would point at deleted rows.
  void SetUp() override {
    InsurerLines::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // Program-wide state, set before the window is built and started, so that the window's own
    // calls find the sessions in place.
    hi::ProgramSessions() = sessions;
    form = new hi::TForm131(&conn(), &sim);
    form->context = [this] { return hi::DispensingContext{alice, QStringLiteral("4567"), QStringLiteral("1403/05/10")}; };
    form->start();  // the start empties the owner's lines: fetch again
    const hi::DemoPrescription& p = hi::DemoPrescriptions()[0];
    form->Edit27->setText(p.nationalCode);
    form->Edit70->setText(p.trackingCode);
    form->Button84Click();  // the fetch that the wait window of "فراخواني نسخه الکترونيک" presses
    // Closes any message the fetch has put up, so that a later answer() returns only the texts
    // caused by the test itself.
    answer();
    lines.clear();
    db::Query q(conn(), QStringLiteral("SELECT \"PRIMAR\" FROM \"CINTERNET\" WHERE \"OPRUID\" = ? ORDER BY \"PRIMAR\""));
    q.add(alice.userId).exec();
    while (q.next()) lines.push_back(q.value(0).toLongLong());
    ASSERT_EQ(lines.size(), 4u);
    ASSERT_EQ(form->DBGrid1->model()->rowCount(), 4);
  }
  // Undone in reverse: messages are closed first, then the window goes while the connection and
  // simulator it was given still exist, and the base is torn down last. If SetUp returned early,
  // form is still null and deleting it does nothing.
  void TearDown() override {
    answer();
    delete form;
    // The sessions outlive the fixture, so without this reset the next test would begin with the
    // ones left by this test.
    hi::ProgramSessions() = hi::Sessions{};
    InsurerLines::TearDown();
  }
  // The texts of the message windows showing, each answered with its first button (or the
  // second where asked).
  QStringList answer(bool second = false) { return insurer_test::AnswerMessages(second); }
  common::MessageWindow* question() { return insurer_test::ShownMessage(); }
  // sendEvent delivers the key before it returns, so its effect can be tested on the next line.
  // The widget gets it whether or not it has the focus.
  void key(QWidget* w, int k, const QString& text = QString()) {
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, text);
    QApplication::sendEvent(w, &press);
  }
  // The keys go to the box's inner line edit one character at a time, as real typing does, so a
  // handler that reacts to each change of text runs once per character. setEditText would change
  // the text in one go.
  void type(QComboBox* box, const QString& text) {
    for (const QChar c : text) key(box->lineEdit(), 0, QString(c));
  }
  // The focus event is sent directly, because a real change of focus depends on the window being
  // active, which a test run cannot count on.
  void leave(QWidget* w) {
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(w, &out);
  }
  void enter(QWidget* w) {
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(w, &in);
  }
  db::Dataset* grid() { return form->DBGrid1->dataset(); }
  // Finds the model column by field name, so the tests do not depend on the column order. An
  // unknown field gives an invalid QVariant.
  QVariant cell(int row, const QString& field, int role) {
    QAbstractItemModel* m = form->DBGrid1->model();
    const QVector<common::GridColumn> columns = hi::TForm131::lineColumns();
    for (int c = 0; c < columns.size(); ++c)
      if (columns[c].field == field) return m->data(m->index(row, c), role);
    return {};
  }
  hi::TForm131* form = nullptr;
};

TEST_P(InsurerLinePanel, ATypedFrequencyGoesIntoOneLineOnEnter) {
  grid()->moveTo(0);
  const QString second = col(lines[1], "b5").toString();
  form->ComboBox2->setFocus();
  type(form->ComboBox2, QStringLiteral("Every"));
  // Storing a frequency moves the grid to the next line. If every keystroke were stored, "E" would
  // land in one line and the following letters in the lines after it.
  for (qint64 l : lines) EXPECT_NE(col(l, "b5").toString(), QStringLiteral("E"));  // nothing per keystroke
  key(form->ComboBox2, Qt::Key_Return);
  EXPECT_EQ(col(lines[0], "b5").toString(), QStringLiteral("Every"));
  EXPECT_EQ(col(lines[1], "b5").toString(), second);
  EXPECT_EQ(grid()->recNo(), 1);  // on to the next line
  EXPECT_TRUE(form->ComboBox2->currentText().isEmpty());

  // A list item chosen is stored translated; a text typed and left goes in on leaving.
  form->ComboBox2->activated(form->ComboBox2->findText(QStringLiteral("هر شب")));
  EXPECT_EQ(col(lines[1], "b5").toString(), QStringLiteral("Every night"));
  EXPECT_EQ(grid()->recNo(), 2);
  type(form->ComboBox2, QStringLiteral("يک روز درميان"));
  leave(form->ComboBox2);
  EXPECT_EQ(col(lines[2], "b5").toString(), QStringLiteral("Every other day"));
  EXPECT_TRUE(form->ComboBox2->currentText().isEmpty());
}

TEST_P(InsurerLinePanel, ShapeStoresItsLetterAndTheDosesFollowIt) {
  grid()->moveTo(1);
  // Here the change of index alone is enough to store the letter, unlike the frequency and dose
  // boxes, which are driven through activated. The grid stays on its line, as all the writes in
  // this test go to lines[1].
  form->ComboBox1->setCurrentIndex(form->ComboBox1->findText(QStringLiteral("S شربت")));
  EXPECT_EQ(col(lines[1], "a1").toString(), QStringLiteral("S"));
  EXPECT_TRUE(form->ComboBox1->currentText().isEmpty());
  // Entering the dose box fills its list. The shape box is already empty by then, so the doses
  // cannot be taken from its text.
  enter(form->ComboBox3);
  ASSERT_EQ(form->ComboBox3->count(), 13);
  EXPECT_EQ(form->ComboBox3->itemText(0), QStringLiteral("0.5 ml"));
  // Index 2 is the third syrup dose, "1.5 ml".
  form->ComboBox3->activated(2);
  EXPECT_EQ(col(lines[1], "a3").toString(), QStringLiteral("1.5 ml"));
  // Typed letters go in at once, known or not.
  for (const char* letter : {"R", "Q"}) {
    type(form->ComboBox1, QLatin1String(letter));
    EXPECT_EQ(col(lines[1], "a1").toString(), QLatin1String(letter));
  }
  // Leaving any box clears all three.
  form->ComboBox3->setEditText(QStringLiteral("2 ml"));
  form->ComboBox2->setEditText(QStringLiteral("x"));
  leave(form->ComboBox1);
  for (QComboBox* c : {form->ComboBox1, form->ComboBox2, form->ComboBox3}) EXPECT_TRUE(c->currentText().isEmpty());
}

// Each box and the button are used on an empty grid. The row count must stay at zero, since an
// edit on an empty dataset could otherwise add a line. answer() closes whatever message an attempt
// raises, without testing its text.
TEST_P(InsurerLinePanel, WithNoLineNothingIsWritten) {
  conn().exec(QStringLiteral("DELETE FROM \"CINTERNET\""));
  // The rows were deleted behind the grid's back, so it has to read them again to be empty.
  form->reopenLines();
  ASSERT_EQ(form->DBGrid1->model()->rowCount(), 0);
  form->ComboBox1->setCurrentIndex(0);
  answer();
  form->ComboBox2->activated(0);
  answer();
  type(form->ComboBox3, QStringLiteral("1"));
  key(form->ComboBox3, Qt::Key_Return);
  answer();
  EXPECT_EQ(rows(), 0);
  form->Button4Click();
  EXPECT_EQ(rows(), 0);
}

TEST_P(InsurerLinePanel, GridTextsColoursAndFigures) {
  for (int row = 0; row < 4; ++row) {
    grid()->moveTo(row);
    form->checkCurrentLine();
  }
  EXPECT_TRUE(answer().isEmpty());
  set(lines[0], "a8", "N");
  set(lines[2], "a7", 2);
  set(lines[2], "NAMBER", 2);
  set(lines[2], "b3", "TRUE");
  set(lines[2], "a8", "y");
  set(lines[2], "SALE", 1);
  // The values above were written straight to the table; without the refresh the grid would go on
  // showing the old ones.
  grid()->refresh();
  // Line 2: covered ten of thirty; line 4: outside cover.
  EXPECT_EQ(form->lineCellGround(1, "a7"), QColor(253, 253, 0));
  EXPECT_EQ(form->lineCellGround(1, "SALEINTERNET"), QColor(253, 253, 0));
  EXPECT_EQ(form->lineCellGround(1, "COD5"), QColor(230, 255, 255));
  EXPECT_EQ(form->lineCellGround(2, "SALE1"), QColor(255, 138, 255));
  EXPECT_EQ(form->lineCellText(2, "b3"), QStringLiteral("نيازمند"));
  // The Persian word exists only for display. The edit role still returns the stored flag, so code
  // that reads the dataset is not affected.
  EXPECT_EQ(cell(2, "b3", Qt::EditRole).toString(), QStringLiteral("TRUE"));
  EXPECT_EQ(form->lineCellText(2, "a8"), QStringLiteral("دارد"));
  EXPECT_EQ(form->lineCellText(0, "a8"), QStringLiteral("ندارد"));
  EXPECT_EQ(cell(3, "COD5", Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::red));
  EXPECT_EQ(cell(2, "COD5", Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::blue));

  // The current line's shares and message follow it.
  grid()->moveTo(0);
  EXPECT_EQ(form->Edit45->text(), col(lines[0], "a9").toString());
  EXPECT_EQ(form->Edit39->text(), col(lines[0], "CONTOROL2").toString());
  EXPECT_TRUE(form->Memo5->toPlainText().startsWith(col(lines[0], "NAME3").toString()));
}

TEST_P(InsurerLinePanel, EnterOnACountOfNothingChecksNothingAndDropsOutOfTheTotals) {
  for (int row = 0; row < 4; ++row) {
    grid()->moveTo(row);
    key(form->DBGrid1, Qt::Key_Return);
  }
  answer();
  form->Button43Click();
  const qint64 whole = form->DBEdit9->text().toLongLong();
  const int checks = sim.calls(hi::Operation::kCheck);
  grid()->moveTo(0);
  // The 0 is set in the dataset but not posted. Enter in the grid has to write it as well as
  // re-check the line, and col() below reads it from the table.
  grid()->edit();
  grid()->setValue(QStringLiteral("SALEINTERNET"), 0);
  key(form->DBGrid1, Qt::Key_Return);
  EXPECT_TRUE(answer().isEmpty());
  EXPECT_EQ(sim.calls(hi::Operation::kCheck), checks);
  EXPECT_EQ(col(lines[0], "a7").toLongLong(), 0);
  // Button43 is not pressed again, so the total on show has to be brought up to date by Enter
  // itself.
  EXPECT_EQ(form->DBEdit9->text().toLongLong(), whole - col(lines[0], "CONTOROL1").toLongLong());

  // An edited line's check is compared with that line as it was, however it became current.
  std::vector<std::pair<qint64, hi::PaperCheck>> asked;
  form->paperCheck = [&](qint64 line, hi::PaperCheck which) {
    asked.emplace_back(line, which);
    return QString();
  };
  form->Button36 = new QPushButton(form);  // the paper route's start button, showing
  grid()->moveTo(1);                      // as an arrow key moves it
  grid()->edit();
  grid()->setValue(QStringLiteral("SALEINTERNET"), 3);
  key(form->DBGrid1, Qt::Key_Return);
  // The second Enter must find nothing to ask: the line as it stands after the first Enter is now
  // what it is compared with. One kRule in the expected list, not two, proves it.
  key(form->DBGrid1, Qt::Key_Return);  // nothing changed since
  const std::vector<std::pair<qint64, hi::PaperCheck>> expected = {{lines[1], hi::PaperCheck::kRule}};
  EXPECT_EQ(asked, expected);
  EXPECT_EQ(sim.calls(hi::Operation::kCheck), checks);
}

TEST_P(InsurerLinePanel, DeletingALineAsksFirstAndNoKeepsIt) {
  grid()->moveTo(2);
  QPushButton* remove = common::NavigatorBarButton(form->DBNavigator2, QStringLiteral("DBNavigator2Delete"));
  ASSERT_NE(remove, nullptr);
  remove->click();
  // The click returns with the question still on show, so the deletion happens only once the
  // window is answered.
  common::MessageWindow* q = question();
  ASSERT_NE(q, nullptr);
  // The default button is the one that keeps the line, so an Enter pressed too soon deletes
  // nothing.
  EXPECT_EQ(q->defaultButton(), q->BitBtn2);  // "خير"
  answer(true);
  EXPECT_EQ(rows(), 4);
  remove->click();
  answer();
  EXPECT_EQ(rows(), 3);
  EXPECT_TRUE(col(lines[2], "PRIMAR").isNull());
}

TEST_P(InsurerLinePanel, KeysPressWhatTheirPanelsShow) {
  int printed = 0, searched = 0, backFromSearch = 0;
  // Makes a button that only counts its clicks. The window owns it and deletes it, and the counter
  // it points to is a local variable of this test.
  auto button = [&](int* count) {
    auto* b = new QPushButton(form);
    QObject::connect(b, &QPushButton::clicked, [count] { ++*count; });
    return b;
  };
  form->Button53 = button(&printed);
  form->Button40 = button(&searched);
  form->Button41 = button(&backFromSearch);
  form->Panel11 = new QFrame(form);
  form->Panel11->hide();
  form->Panel6->hide();
  struct Case {
    const char* what;
    bool resultShown;
    int key;
    int printed;
  };
  // The same key has a different effect depending on Panel6: one click of the print button while
  // the result is hidden, two while it shows.
  for (const Case& c : {Case{"F4, result hidden", false, Qt::Key_F4, 1}, Case{"F4, result shown", true, Qt::Key_F4, 2}}) {
    SCOPED_TRACE(c.what);
    printed = 0;
    form->Panel6->setVisible(c.resultShown);
    form->F4Pressed();
    EXPECT_EQ(printed, c.printed);
  }
  form->Panel6->hide();
  int backs = 0;
  form->onBack = [&] { ++backs; };
  // While Panel11 shows, F9 presses Button41 and the window stays. Once the panel is hidden the
  // same key leaves the window: onBack runs, the old message is cleared and the window is no
  // longer open.
  form->Panel11->show();
  form->F9Pressed();
  EXPECT_EQ(backFromSearch, 1);
  EXPECT_EQ(backs, 0);
  form->Panel11->hide();
  form->Label35->setText(QStringLiteral("پيام قبلي"));
  form->F9Pressed();
  EXPECT_EQ(backs, 1);
  EXPECT_TRUE(form->Label35->text().isEmpty());
  EXPECT_FALSE(form->open());
  EXPECT_EQ(rows(), 4);  // the back button deletes none of the lines
}

TEST_P(InsurerLinePanel, ACountTypedInTheGridIsWrittenAndCheckedOnEnter) {
  for (int row = 0; row < 4; ++row) {
    grid()->moveTo(row);
    key(form->DBGrid1, Qt::Key_Return);
  }
  ASSERT_EQ(col(lines[1], "a7").toLongLong(), 10);
  const int checks = sim.calls(hi::Operation::kCheck);
  // The dispenser types 0 over the count to deliver of the second line and presses Enter.
  const QModelIndex count = form->DBGrid1->model()->index(1, 4);
  form->DBGrid1->setCurrentIndex(count);
  form->DBGrid1->edit(count);
  ASSERT_TRUE(form->DBGrid1->cellEditorOpen());
  auto* editor = qobject_cast<QLineEdit*>(form->DBGrid1->indexWidget(count));
  // The editor may not be registered as the index widget; it is then looked for among the children
  // of the viewport.
  if (!editor) editor = form->DBGrid1->viewport()->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  editor->setText(QStringLiteral("0"));
  key(editor, Qt::Key_Return);
  // Qt's standard delegate commits an editor's text in a queued call after Enter, so nothing is
  // written until events are processed. The second round delivers what the first one has posted.
  QApplication::processEvents();
  QApplication::processEvents();
  EXPECT_TRUE(answer().isEmpty());
  EXPECT_EQ(col(lines[1], "SALEINTERNET").toLongLong(), 0);
  EXPECT_EQ(col(lines[1], "a7").toLongLong(), 0);
  EXPECT_EQ(sim.calls(hi::Operation::kCheck), checks);
  // Display texts are the grid's own: the flag columns are not edited in place.
  EXPECT_FALSE(form->DBGrid1->model()->flags(form->DBGrid1->model()->index(1, 0)) & Qt::ItemIsEditable);
}

TEST_P(InsurerLinePanel, TotalsShowTheCombinationAskedForUntilRest) {
  set(lines[0], "b1", 12);
  set(lines[1], "b1", 12);
  set(lines[2], "b1", 3);
  // Only lines[0] and lines[1] carry 12 in b1, so Button43 narrows the grid to two rows. Button73
  // lifts the restriction and all four come back.
  form->Edit62->setText(QStringLiteral("12"));
  form->Button43Click();
  EXPECT_EQ(form->DBGrid1->model()->rowCount(), 2);
  EXPECT_EQ(form->DBEdit9->text(), QStringLiteral("0"));  // nothing checked yet: sums of nothing
  form->Button73Click();
  EXPECT_EQ(form->DBGrid1->model()->rowCount(), 4);

  // Enter in the shape box: on to the count to deliver of the first line.
  grid()->moveTo(3);
  key(form->ComboBox1, Qt::Key_Return);
  EXPECT_EQ(grid()->recNo(), 0);
  EXPECT_EQ(form->DBGrid1->currentIndex().column(), 4);
  EXPECT_EQ(hi::TForm131::lineColumns()[4].field, QStringLiteral("SALEINTERNET"));
}

TEST_P(InsurerLinePanel, FOnePressesThePaperConfirmationWhenItShows) {
  int paper = 0;
  form->Button44 = new QPushButton(form);
  QObject::connect(form->Button44, &QPushButton::clicked, [&] { ++paper; });
  // While the paper button shows, F1 goes to it alone, and the insurer must not receive an
  // electronic confirmation as well.
  form->F1Pressed();
  EXPECT_EQ(paper, 1);
  EXPECT_EQ(sim.calls(hi::Operation::kConfirm), 0);
  form->Button44->hide();
  // Lines not checked yet: the confirmation is refused in Persian, nothing is sent.
  form->F1Pressed();
  // Every line still unchecked is named by its number in the grid, counted from 1, so all four
  // appear here.
  EXPECT_EQ(answer(), QStringList{hi::kLinesNotChecked.arg(QStringLiteral("1، 2، 3، 4"))});
  EXPECT_EQ(sim.calls(hi::Operation::kConfirm), 0);
  // The lines are checked with the program's sessions that SetUp filled, not with the fixture's
  // own. With all four checked, the same key press now sends exactly one confirmation.
  for (qint64 line : lines) ASSERT_EQ(hi::CheckLine(conn(), sim, {}, hi::ProgramSessions(), alice, line), QString());
  form->F1Pressed();
  answer();
  EXPECT_EQ(paper, 1);
  EXPECT_EQ(sim.calls(hi::Operation::kConfirm), 1);
}

INSTANTIATE_TEST_SUITE_P(Backends, InsurerLinePanel, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
