// The archive on the dispensing screen as the dispenser drives it by its keys: F4 lists
// the day, the filter, F8 and F9, F7 and F1, F11, F3 and its question, and the question
// before half-entered lines are discarded.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QRegularExpression>
#include <QSqlRecord>
#include <functional>

#include "common/core/session.h"
#include "common/message_window.h"
#include "db/query.h"
#include "dispensing/archive/archive_panel.h"
#include "dispensing/archive/core/archive_texts.h"
#include "dispensing/dispensing_windows.h"
#include "dispensing/header/core/header_texts.h"
#include "dispensing/tform29.h"
#include "platform/clock.h"
#include "tests/dispensing/archive/screen_fixture.h"

namespace {

using namespace archivetest;

class ArchiveScreen : public DispensingScreenDb {
 public:
  void SetUp() override {
    DispensingScreenDb::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    first = registerLines(kInsuredSale, {{a, "1"}});
    second = registerLines(kInsuredSale, {{a, "2"}, {b, "1"}});
    third = registerLines(kInsuredSale, {{c, "1"}});
    conn().exec("UPDATE \"C2\" SET \"NUMEBB\" = ? WHERE \"NUMFA\" = ?", {QStringLiteral("محمدي"), second});
    openScreen();
    ASSERT_EQ(form->Edit12->text(), "1403/08/20");
  }

  qint64 first = 0, second = 0, third = 0;
};

TEST_P(ArchiveScreen, TheDayReviewedEditedSummedAndDeleted) {
  // F4: the day's prescriptions, the latest current.
  key(Qt::Key_F4);
  ASSERT_TRUE(archive()->isVisible());
  EXPECT_EQ(archive()->Edit23->text(), "3");
  EXPECT_EQ(archive()->currentNumber(), third);
  EXPECT_EQ(archive()->MaskEdit41->text(), "1403/08/20");

  // A surname and Enter.
  type(archive()->MaskEdit31, QStringLiteral("محم"));
  key(Qt::Key_Return);
  EXPECT_EQ(archive()->Edit23->text(), "1");
  EXPECT_EQ(archive()->currentNumber(), second);

  // F8 reviews it read-only, F9 returns and empties the work rows.
  key(Qt::Key_F8);
  EXPECT_FALSE(archive()->isVisible());
  EXPECT_TRUE(form->Button14->isVisible());
  EXPECT_FALSE(form->Button12->isVisible());
  EXPECT_EQ(db::CountOperatorRows(conn(), "C", 7), 2);
  EXPECT_EQ(form->Edit54->text(), QStringLiteral("محمدي"));
  key(Qt::Key_F9);
  EXPECT_TRUE(archive()->isVisible());
  EXPECT_EQ(db::CountOperatorRows(conn(), "C", 7), 0);

  // F7 opens it; a count changed and a line added; F1 registers it again.
  key(Qt::Key_F7);
  ASSERT_TRUE(form->Button12->isVisible());
  EXPECT_EQ(db::CountOperatorRows(conn(), "CC", 7), 2);
  conn().exec("UPDATE \"C\" SET \"NAMBER\" = '3' WHERE \"OPRUID\" = 7 AND \"COD1\" = ?", {a});
  addLine(7, 3, {c, "1"});
  form->reopenLines();
  form->recomputeTotals();
  key(Qt::Key_F1);
  ASSERT_TRUE(archive()->isVisible()) << "back on the corrected prescription";
  EXPECT_EQ(archive()->Edit23->text(), "1");
  EXPECT_EQ(field("SELECT \"VRAISH\" FROM \"C2\" WHERE \"NUMFA\" = ?", {second}).toString(),
            dispensing::archive::kEditedMark);
  EXPECT_EQ(field("SELECT \"NUMEOV\" FROM \"C2\" WHERE \"NUMFA\" = ?", {second}).toString(),
            testsupport::kLongOperatorName);
  EXPECT_EQ(rows("C22"), 5);
  EXPECT_EQ(stock(a), "6");   // 10 − 1 − 3
  EXPECT_EQ(stock(c), "1");   // 3 − 1 − 1
  EXPECT_EQ(db::CountOperatorRows(conn(), "C", 7) + db::CountOperatorRows(conn(), "CC", 7), 0);

  // F6 shows who edited it.
  key(Qt::Key_F6);
  EXPECT_TRUE(archive()->Panel40->isVisible());
  EXPECT_EQ(archive()->DBEdit232->text(), testsupport::kLongOperatorName);

  // F11 sums the listed payables.
  key(Qt::Key_F11);
  EXPECT_EQ(archive()->Edit189->text(),
            field("SELECT \"GHABEL\" FROM \"C2\" WHERE \"NUMFA\" = ?", {second}).toString());

  // F3 and "بله": gone, logged, its stock back.
  key(Qt::Key_F3);
  common::MessageWindow* w = message();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->Label1->text(), dispensing::archive::kConfirmDeletion);
  w->BitBtn1->click();
  EXPECT_EQ(rows("C2"), 2);
  EXPECT_EQ(rows("ZC2"), 1);
  EXPECT_EQ(stock(a), "9");
  EXPECT_EQ(stock(b), "7.5");
  EXPECT_EQ(stock(c), "2");
}

// "فروش قبل+حال" is the sale at the counter: under F7 the edited prescription, which may
// be the very sale shown as the previous one, is not added to it.
TEST_P(ArchiveScreen, TheRunningAmountLeavesAPrescriptionUnderEditAlone) {
  form->Edit263->setText(QStringLiteral("180,000"));
  key(Qt::Key_F4);
  ASSERT_EQ(archive()->currentNumber(), third);
  key(Qt::Key_F7);
  ASSERT_TRUE(form->Button12->isVisible());
  form->recomputeTotals();
  ASSERT_FALSE(form->MaskEdit13->text().isEmpty());
  EXPECT_EQ(form->Edit266->text(), QString());
}

// A correction that leaves a negative payable is refused at F1 by the registration's own
// window; the correction stays open and the stored prescription unchanged.
TEST_P(ArchiveScreen, ACorrectionWithANegativePayableIsRefusedByItsWindow) {
  const QVariant stored = field("SELECT \"GHABEL\" FROM \"C2\" WHERE \"NUMFA\" = ?", {third});
  key(Qt::Key_F4);
  ASSERT_EQ(archive()->currentNumber(), third);
  key(Qt::Key_F7);
  ASSERT_TRUE(form->Button12->isVisible());
  const qint64 payable = form->MaskEdit13->text().toLongLong();
  form->MaskEdit7->setText(QString::number(payable + 100));
  form->MaskEdit7Exit();
  ASSERT_EQ(form->MaskEdit13->text(), "-100");
  key(Qt::Key_F1);
  common::MessageWindow* w = message();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->objectName(), "Form106");
  EXPECT_EQ(w->Label1->text(), dispensing::header::kNegativePayableMessage);
  EXPECT_EQ(w->BitBtn1->text(), QStringLiteral("بازگشت"));
  EXPECT_FALSE(form->isEnabled());
  w->BitBtn1->click();
  EXPECT_TRUE(form->isEnabled());
  EXPECT_TRUE(form->Button12->isVisible()) << "the correction stays open";
  EXPECT_EQ(field("SELECT \"GHABEL\" FROM \"C2\" WHERE \"NUMFA\" = ?", {third}), stored);
}

// A patient's name of 200 letters on the current row stays inside its own label: the
// range row keeps its captions and fields whole.
TEST_P(ArchiveScreen, ALongPatientNameIsCutInsideItsOwnLabel) {
  const QString longName(200, QChar(0x0645));
  conn().exec("UPDATE \"C2\" SET \"NUMEBB\" = ? WHERE \"NUMFA\" = ?", {longName, first});
  key(Qt::Key_F4);
  ASSERT_TRUE(archive()->isVisible());
  type(archive()->MaskEdit31, QStringLiteral("مم"));
  key(Qt::Key_Return);
  ASSERT_EQ(archive()->currentNumber(), first);
  ASSERT_EQ(archive()->Label263->text(), longName);
  QApplication::processEvents();
  QWidget* row = archive()->Panel31;
  row->layout()->activate();
  EXPECT_LE(archive()->Label263->width() + archive()->Label264->width(), row->width());
  QStringList squeezed;
  for (QLabel* l : row->findChildren<QLabel*>()) {
    if (l == archive()->Label263 || l == archive()->Label264) continue;
    for (const char* caption : {":ازتاريخ", ":تا تاريخ", ":ازساعت", ":تاساعت"})
      if (l->text() == QString::fromUtf8(caption) && l->width() < l->fontMetrics().horizontalAdvance(l->text()))
        squeezed << l->text();
  }
  for (QLineEdit* e : {archive()->MaskEdit37, archive()->MaskEdit38, archive()->MaskEdit45, archive()->MaskEdit42})
    if (e->width() < e->fontMetrics().horizontalAdvance(e->placeholderText()))
      squeezed << e->objectName();
  EXPECT_TRUE(squeezed.isEmpty()) << squeezed.join(", ").toStdString();
}

// F11's two sums are read whole, with their thousands separated: each label holds its
// text and lies inside the window.
TEST_P(ArchiveScreen, TheSumsOfF11AreShownWhole) {
  key(Qt::Key_F4);
  key(Qt::Key_F11);
  QApplication::processEvents();
  archive()->Panel31->layout()->activate();
  QWidget* window = archive()->window();
  for (QLabel* l : {archive()->Label263, archive()->Label264}) {
    SCOPED_TRACE(l->objectName().toStdString() + " " + l->text().toStdString());
    ASSERT_FALSE(l->text().isEmpty());
    EXPECT_GE(l->contentsRect().width(), l->fontMetrics().horizontalAdvance(l->text()));
    const QRect at(l->mapTo(window, QPoint()), l->size());
    EXPECT_TRUE(window->rect().contains(at)) << at.x() << "," << at.width() << " in " << window->width();
  }
  EXPECT_TRUE(archive()->Label263->text().contains(QLatin1Char(','))) << "the thousands separated";
}

// The payable sum describes the list it was taken of: reading the list again (F4, a
// filter, a deletion) empties it and its two labels, and leaving the sum empties it
// and the count beside it.
TEST_P(ArchiveScreen, TheSumGoesWhenTheListIsReadAgainOrLeft) {
  const auto summed = [&] {
    key(Qt::Key_F11);
    return !archive()->Edit189->text().isEmpty() && archive()->Label263->text().endsWith(QStringLiteral("کل"));
  };
  const auto gone = [&](const char* after) {
    EXPECT_EQ(archive()->Edit189->text(), QString()) << after;
    for (QLabel* l : {archive()->Label263, archive()->Label264})
      EXPECT_FALSE(l->text().endsWith(QStringLiteral("کل")) || l->text().endsWith(QStringLiteral("غيربيمه اي")))
          << after << ": " << l->text().toStdString();
  };
  key(Qt::Key_F4);
  ASSERT_TRUE(summed());
  key(Qt::Key_F4);
  gone("F4");
  ASSERT_TRUE(summed());
  type(archive()->MaskEdit31, QStringLiteral("محم"));
  key(Qt::Key_Return);
  ASSERT_EQ(archive()->Edit23->text(), "1");
  gone("a filter");

  ASSERT_TRUE(summed());
  archive()->Edit189->setFocus();
  ASSERT_EQ(QApplication::focusWidget(), archive()->Edit189);
  archive()->DBGrid3->setFocus();
  EXPECT_EQ(archive()->Edit189->text(), QString());
  EXPECT_EQ(archive()->Edit23->text(), QString());

  // Left as the dispenser leaves it: clicked into, then Tab, or a click on the list.
  const std::pair<const char*, std::function<void()>> leaves[] = {
      {"Tab", [&] { key(Qt::Key_Tab); }},
      {"a click on the list", [&] { archive()->DBGrid3->setFocus(Qt::MouseFocusReason); }},
  };
  for (const auto& [how, leave] : leaves) {
    ASSERT_TRUE(summed()) << how;
    archive()->Edit189->setFocus(Qt::MouseFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), archive()->Edit189) << how;
    leave();
    QApplication::processEvents();
    EXPECT_NE(QApplication::focusWidget(), archive()->Edit189) << how;
    EXPECT_EQ(archive()->Edit189->text(), QString()) << how;
    EXPECT_EQ(archive()->Edit23->text(), QString()) << how;
  }

  ASSERT_TRUE(summed());
  key(Qt::Key_F3);
  ASSERT_NE(message(), nullptr);
  message()->BitBtn1->click();
  ASSERT_EQ(rows("C2"), 2);
  gone("a deletion");
}

// The row number of a registered prescription under review or edit is its own rank
// among its visit day's prescriptions of its sale type, as its print gives it; "رديف "
// counts it again, and on the dispensing screen gives the next of the day.
TEST_P(ArchiveScreen, ReviewAndEditShowThePrescriptionsOwnRow) {
  conn().exec("UPDATE \"C2\" SET \"TARIWW\" = '14030815', \"TARIW1\" = '1403/08/15'");
  key(Qt::Key_F4);
  type(archive()->MaskEdit31, QStringLiteral("محم"));
  key(Qt::Key_Return);
  ASSERT_EQ(archive()->currentNumber(), second);
  key(Qt::Key_F8);  // review
  ASSERT_FALSE(archive()->isVisible());
  EXPECT_EQ(form->Edit245->text(), "2") << "the second of three that day";
  key(Qt::Key_F9);
  ASSERT_TRUE(archive()->isVisible());
  key(Qt::Key_F7);  // edit
  ASSERT_TRUE(form->Button12->isVisible());
  EXPECT_EQ(form->Edit245->text(), "2");
  form->Edit245->clear();
  ASSERT_EQ(form->Button72->text(), QStringLiteral("رديف "));
  ASSERT_TRUE(form->Button72->isEnabled());
  form->Button72->click();
  EXPECT_EQ(form->Edit245->text(), "2");
  key(Qt::Key_F9);
  if (message()) message()->BitBtn1->click();
  ASSERT_TRUE(archive()->isVisible());
  key(Qt::Key_F9);
  ASSERT_FALSE(archive()->isVisible());
  // Dispensing: the next row of the visit day.
  form->Edit47->setText(kInsuredSale);
  form->MaskEdit33->setText("14030815");
  form->Button72Click();
  EXPECT_EQ(form->Edit245->text(), "4") << "the next of the day";
}

// The archive speaks Persian: no field hints in English letters.
TEST_P(ArchiveScreen, NoFieldHintInEnglishLetters) {
  key(Qt::Key_F4);
  static const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
  for (QLineEdit* e : archive()->findChildren<QLineEdit*>())
    EXPECT_FALSE(latin.match(e->placeholderText()).hasMatch())
        << e->objectName().toStdString() << ": " << e->placeholderText().toStdString();
}

// The archive's list is headed as its filter fields are, and its till status as the
// program's other lists head it: no column's code.
TEST_P(ArchiveScreen, TheListIsHeadedInPersian) {
  key(Qt::Key_F4);
  const QAbstractItemModel* m = archive()->DBGrid3->model();
  const QStringList expected = {QStringLiteral("جمع مبلغ کل"), QStringLiteral("قابل پرداخت"), QStringLiteral("تاريخ"),
                                QStringLiteral("ساعت"),        QStringLiteral("نام اپراتور"), QStringLiteral("شماره نسخه"),
                                QStringLiteral("نوع فروش"),    QStringLiteral("دريافت")};
  QStringList shown;
  for (int c = 0; c < m->columnCount(); ++c) shown << m->headerData(c, Qt::Horizontal).toString();
  EXPECT_EQ(shown, expected);
}

// Reviewing a sale without booklet and physician covers both rows; F9 uncovers them.
TEST_P(ArchiveScreen, ReviewCoversTheRowsTheSaleTypeDoesNotUse) {
  registerLines(QStringLiteral("OTC"), {{b, "1"}});
  key(Qt::Key_F4);
  key(Qt::Key_F8);
  ASSERT_TRUE(form->Button14->isVisible());
  EXPECT_EQ(form->Edit47->text(), "OTC");
  EXPECT_TRUE(form->Panel33->isVisible());
  EXPECT_TRUE(form->Panel42->isVisible());
  EXPECT_TRUE(form->MaskEdit7->isReadOnly()) << "the discount cannot be changed in review";
  key(Qt::Key_F9);
  EXPECT_FALSE(form->Panel33->isVisible());
  EXPECT_FALSE(form->Panel42->isVisible());
  EXPECT_FALSE(form->MaskEdit7->isReadOnly());
}

TEST_P(ArchiveScreen, HalfEnteredLinesAreDiscardedOnlyAfterAQuestion) {
  addLines(7, {{a, "1"}});
  key(Qt::Key_F4);
  common::MessageWindow* w = message();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->Label1->text(), dispensing::archive::kDiscardLinesQuestion);
  w->BitBtn2->click();  // "خير"
  EXPECT_FALSE(archive()->isVisible());
  EXPECT_EQ(db::CountOperatorRows(conn(), "C", 7), 1);
  key(Qt::Key_F4);
  ASSERT_NE(message(), nullptr);
  message()->BitBtn1->click();
  EXPECT_TRUE(archive()->isVisible());
  EXPECT_EQ(db::CountOperatorRows(conn(), "C", 7), 0);
}

TEST_P(ArchiveScreen, PreviousAndNextStepThroughTheDayInEditMode) {
  form->Button134->click();  // "قبل"
  ASSERT_TRUE(form->Button12->isVisible());
  EXPECT_EQ(field("SELECT COUNT(*) FROM \"CC\" WHERE \"OPRUID\" = 7").toInt(), 1) << "the latest: one line";
  // A changed count is not dropped without a question.
  conn().exec("UPDATE \"C\" SET \"NAMBER\" = '4' WHERE \"OPRUID\" = 7");
  form->Button134->click();
  ASSERT_NE(message(), nullptr);
  EXPECT_EQ(message()->Label1->text(), dispensing::archive::kDiscardEditQuestion);
  message()->BitBtn2->click();  // "خير": the edit stays
  EXPECT_EQ(field("SELECT \"NAMBER\" FROM \"C\" WHERE \"OPRUID\" = 7").toDouble(), 4);
  form->Button134->click();
  ASSERT_NE(message(), nullptr);
  message()->BitBtn1->click();
  EXPECT_EQ(db::CountOperatorRows(conn(), "CC", 7), 2) << "the one before it";
  form->Button135->click();  // "بعد"
  EXPECT_EQ(db::CountOperatorRows(conn(), "CC", 7), 1);
  form->Button135->click();  // past the last: back to an empty dispensing screen
  EXPECT_FALSE(form->Button12->isVisible());
  EXPECT_FALSE(archive()->isVisible());
  EXPECT_EQ(db::CountOperatorRows(conn(), "C", 7) + db::CountOperatorRows(conn(), "CC", 7), 0);
}

TEST_P(ArchiveScreen, RightsAreToldAndPreviousWithNothingOfTheOperatorChangesNothing) {
  common::Session().options[common::kEditOldDocumentsNeedsManager] = true;
  common::Session().jobCode = QStringLiteral("5");
  key(Qt::Key_F4);
  EXPECT_FALSE(archive()->Button15->isEnabled());
  EXPECT_FALSE(archive()->Button11->isEnabled());
  EXPECT_FALSE(archive()->Button32->isEnabled());
  // "قبل" presses F7 by code: refused with the reason.
  key(Qt::Key_F9);
  form->Button134->click();
  ASSERT_NE(message(), nullptr);
  EXPECT_EQ(message()->Label1->text(), dispensing::archive::kNoRightToEditMessage);
  message()->BitBtn1->click();
  EXPECT_FALSE(form->Button12->isVisible());

  // Another operator: nothing of his today, nothing opens, nothing is asked, and the
  // prescription he is entering stays.
  common::Session().userId = 99;
  key(Qt::Key_F9);
  form->Edit9->setText(QStringLiteral("مينا"));
  addLines(99, {{a, "1"}});
  form->Button134->click();
  EXPECT_EQ(message(), nullptr);
  EXPECT_EQ(form->Edit9->text(), QStringLiteral("مينا"));
  EXPECT_EQ(db::CountOperatorRows(conn(), "C", 99), 1);
  EXPECT_FALSE(archive()->isVisible());
}

// What the steps could change: the lines on the screen, the edit's rows, the registered
// prescriptions and their lines, row by row.
QStringList Tables(db::Connection& conn) {
  QStringList out;
  for (const char* table : {"C", "CC", "C2", "C22"}) {
    db::Query q(conn, QStringLiteral("SELECT * FROM \"%1\"").arg(QLatin1String(table)));
    q.exec();
    QStringList rows;
    while (q.next()) {
      QStringList cells;
      for (int i = 0; i < q.raw().record().count(); ++i) cells << q.value(i).toString();
      rows << cells.join(QLatin1Char('|'));
    }
    rows.sort();
    out << QLatin1String(table) + QLatin1Char(':') + rows.join(QLatin1Char('\n'));
  }
  return out;
}

// The steps open prescriptions for correction: never out of a review (left only by F9
// or F4), never for an operator without the edit right.
TEST_P(ArchiveScreen, StepsOpenNothingInReviewOrWithoutTheEditRight) {
  struct Case {
    const char* name;
    bool review;       // a prescription under review when the step is pressed
    bool rightless;    // the operator may not edit registered prescriptions
    bool next;         // "بعد" rather than "قبل"
    QString message;   // what the operator is told
  };
  const Case cases[] = {
      {"review, previous", true, false, false, {}},
      {"review, next", true, false, true, {}},
      {"no edit right, previous", false, true, false, dispensing::archive::kNoRightToEditMessage},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    common::Session().options[common::kEditOldDocumentsNeedsManager] = false;
    common::Session().jobCode = QStringLiteral("1");
    if (c.review) {
      // Stepping in edit mode first, so that "بعد" would have somewhere to go; then the
      // middle prescription under review.
      form->Button134->click();
      ASSERT_TRUE(form->editingRegistered());
      key(Qt::Key_F9);
      ASSERT_TRUE(archive()->isVisible());
      archive()->ADOQuery9->prior();
      ASSERT_EQ(archive()->currentNumber(), second);
      key(Qt::Key_F8);
      ASSERT_TRUE(form->reviewing());
    }
    if (c.rightless) {
      common::Session().options[common::kEditOldDocumentsNeedsManager] = true;
      common::Session().jobCode = QStringLiteral("5");
    }
    const TForm29::ArchiveMode mode = form->archiveMode();
    const QStringList before = Tables(conn());
    (c.next ? form->Button135 : form->Button134)->click();
    if (c.message.isEmpty()) {
      EXPECT_EQ(message(), nullptr);
    } else {
      ASSERT_NE(message(), nullptr);
      EXPECT_EQ(message()->Label1->text(), c.message);
      message()->BitBtn1->click();
    }
    EXPECT_EQ(form->archiveMode(), mode);
    EXPECT_FALSE(form->editingRegistered());
    EXPECT_FALSE(form->Button12->isVisible());
    EXPECT_EQ(Tables(conn()), before);
    EXPECT_EQ(db::CountOperatorRows(conn(), "CC", 7), 0);
    // Back to the dispensing screen for the next case.
    for (int i = 0; i < 2 && form->archiveMode() != TForm29::ArchiveMode::kDispensing; ++i) key(Qt::Key_F9);
    ASSERT_EQ(form->archiveMode(), TForm29::ArchiveMode::kDispensing);
  }

  // With the right, "قبل" still opens the day's last prescription for correction.
  common::Session().options[common::kEditOldDocumentsNeedsManager] = true;
  common::Session().jobCode = QStringLiteral("2");
  form->Button134->click();
  ASSERT_TRUE(form->editingRegistered());
  EXPECT_EQ(archive()->currentNumber(), third);
  EXPECT_EQ(db::CountOperatorRows(conn(), "CC", 7), 1);
}

// Review and edit show the prescription's own operator, date and time in place of the
// clock and the working date; the edit's stamps are still the editor's.
TEST_P(ArchiveScreen, ReviewAndEditShowThePrescriptionsOwnStamps) {
  conn().exec("UPDATE \"C2\" SET \"NUMEOP\" = ?, \"SAATSA\" = ? WHERE \"NUMFA\" = ?",
              {QStringLiteral("مريم احمدي"), QStringLiteral("23:05:00"), third});
  key(Qt::Key_F4);
  ASSERT_EQ(archive()->currentNumber(), third);
  for (int k : {Qt::Key_F8, Qt::Key_F7}) {
    SCOPED_TRACE(k == Qt::Key_F8 ? "review" : "edit");
    key(k);
    ASSERT_TRUE(form->Button14->isVisible());
    ASSERT_NE(form->Edit25, nullptr);
    EXPECT_TRUE(form->Edit25->isVisible());
    EXPECT_EQ(form->Edit25->text(), QStringLiteral("مريم احمدي"));
    EXPECT_EQ(form->Edit22->text(), "23:05:00");
    EXPECT_EQ(form->Edit16->text(), "1403/08/20");
    EXPECT_FALSE(form->Edit11->isVisible());
    EXPECT_FALSE(form->Edit12->isVisible());
    ASSERT_NE(form->findChild<QLabel*>("Label8"), nullptr);
    EXPECT_EQ(form->findChild<QLabel*>("Label8")->text(), QStringLiteral("شماره نسخه:"));
    EXPECT_EQ(form->Edit18->text(), QString::number(third));
    if (k == Qt::Key_F8) {
      key(Qt::Key_F9);
      EXPECT_EQ(form->findChild<QLabel*>("Label8")->text(), QStringLiteral("شماره نسخه قبل:"));
      EXPECT_FALSE(form->Edit22->isVisible());
      EXPECT_TRUE(form->Edit11->isVisible());
      EXPECT_TRUE(form->Edit12->isVisible());
    }
  }
  key(Qt::Key_F1);
  ASSERT_TRUE(archive()->isVisible());
  EXPECT_TRUE(form->Edit12->isVisible());
  EXPECT_FALSE(form->Edit16->isVisible());
  EXPECT_EQ(field("SELECT \"NUMEOP\" FROM \"C2\" WHERE \"NUMFA\" = ?", {third}).toString(),
            QStringLiteral("مريم احمدي"));
  EXPECT_EQ(field("SELECT \"SAATSV\" FROM \"C2\" WHERE \"NUMFA\" = ?", {third}).toString(), "11:00:00");
  EXPECT_EQ(field("SELECT \"NUMEOV\" FROM \"C2\" WHERE \"NUMFA\" = ?", {third}).toString(),
            testsupport::kLongOperatorName);
}

// From the list the keyboard reaches the filter fields: Tab to the first, Shift+Tab to
// the last, and from the ends of the fields back to the list.
TEST_P(ArchiveScreen, TabLeadsFromTheListIntoTheFilterAndBack) {
  key(Qt::Key_F4);
  ASSERT_EQ(QApplication::focusWidget(), archive()->DBGrid3);
  key(Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), archive()->MaskEdit29);
  for (int i = 0; i < 3; ++i) key(Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), archive()->MaskEdit31);
  for (QChar ch : QStringLiteral("محم")) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(QApplication::focusWidget(), &press);
  }
  key(Qt::Key_Return);
  EXPECT_EQ(archive()->Edit23->text(), "1");
  EXPECT_EQ(archive()->currentNumber(), second);
  QKeyEvent back(QEvent::KeyPress, Qt::Key_Backtab, Qt::ShiftModifier);
  QApplication::sendEvent(archive()->MaskEdit29, &back);
  EXPECT_EQ(QApplication::focusWidget(), archive()->DBGrid3);
  QApplication::sendEvent(archive()->DBGrid3, &back);
  EXPECT_EQ(QApplication::focusWidget(), archive()->CheckBox35);
  key(Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), archive()->DBGrid3);
}

// Ins starts a new prescription only on the dispensing screen: over a review or an edit
// it neither drops the lines shown nor leaves an edit without lines behind.
TEST_P(ArchiveScreen, InsLeavesAReviewAndAnEditAsTheyAre) {
  key(Qt::Key_F4);
  key(Qt::Key_F8);
  ASSERT_TRUE(form->Button14->isVisible());
  key(Qt::Key_Insert);
  EXPECT_EQ(db::CountOperatorRows(conn(), "C", 7), 1);
  EXPECT_EQ(form->Edit47->text(), kInsuredSale);
  key(Qt::Key_F9);
  key(Qt::Key_F7);
  ASSERT_TRUE(form->Button12->isVisible());
  conn().exec("UPDATE \"C\" SET \"NAMBER\" = '2' WHERE \"OPRUID\" = 7");
  key(Qt::Key_Insert);
  EXPECT_EQ(db::CountOperatorRows(conn(), "C", 7), 1);
  EXPECT_EQ(form->Edit9->text(), testsupport::kLongPatientGiven);
  form->recomputeTotals();
  key(Qt::Key_F1);
  ASSERT_EQ(message(), nullptr) << message()->Label1->text().toStdString();
  EXPECT_EQ(stock(c), "1");  // 3 − 2
}

// Editing a sale with a physician but without booklet sets the insured number and the
// page to "0", as choosing that sale type does.
TEST_P(ArchiveScreen, EditingASaleWithoutBookletZeroesItsNumberAndPage) {
  registerLines(QStringLiteral("نسخه آزاد"), {{b, "1"}});
  key(Qt::Key_F4);
  key(Qt::Key_F7);
  ASSERT_TRUE(form->Button12->isVisible());
  EXPECT_EQ(form->Edit47->text(), QStringLiteral("نسخه آزاد"));
  EXPECT_TRUE(form->Panel33->isVisible());
  EXPECT_FALSE(form->Panel42->isVisible());
  EXPECT_EQ(form->MaskEdit18->text(), "0");
  EXPECT_EQ(form->MaskEdit19->text(), "0");
}

INSTANTIATE_TEST_SUITE_P(Backends, ArchiveScreen, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
