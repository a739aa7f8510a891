// The reception window driven through its keys: a patient typed and admitted to the
// demonstration physician by code, the queue numbers, the refusals, the operator chosen
// by code, the deletion lock, the working date, the cashier's locks, a person taken from
// the member search and the booklet editor.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QRegularExpression>
#include <QStyle>
#include <QWindow>
#include <functional>
#include <tuple>

#include "app/core/app_schema.h"
#include "clinic/core/schema.h"
#include "clinic/tform97.h"
#include "common/core/session.h"
#include "common/message_window.h"
#include "db/column_widths.h"
#include "common/navigator_bar.h"
#include "db/connection.h"
#include "db/dataset.h"
#include "db/tables.h"
#include "dispensing/core/dispensing_schema.h"
#include "tests/support/screen_driver.h"
#include "tests/support/test_db.h"
#include "tests/clinic/reception_fixture.h"

namespace {

const QString kAccessCode = QStringLiteral("4321");

class ReceptionScreenTest : public testsupport::ReceptionFixture {
 protected:
  // The patient typed from the file number to the sex box, the demonstration physician
  // by code, the amount; returns with the focus in the amount.
  void typePatient(const QString& lastName = QStringLiteral("حسيني"), const QString& age = QStringLiteral("30"),
                   const QString& physicianCode = QString::fromLatin1(clinic::kDemoPhysicianCode)) {
    form->Edit19->setFocus();
    key(Qt::Key_Return);
    ASSERT_TRUE(focusIn(form->Edit5));
    type("2002");
    key(Qt::Key_Return);
    ASSERT_TRUE(focusIn(form->Edit6));
    type("علي");
    key(Qt::Key_Return);
    type(lastName);
    key(Qt::Key_Return);
    ASSERT_TRUE(focusIn(form->Edit8));
    type("ف");
    key(Qt::Key_Return);
    ASSERT_TRUE(focusIn(form->Edit29));
    type("24");
    key(Qt::Key_Return);
    ASSERT_TRUE(focusIn(form->Edit31));
    type(age);
    key(Qt::Key_Return);
    ASSERT_TRUE(focusIn(form->ComboBox1));
    key(Qt::Key_Down);
    key(Qt::Key_Return);
    ASSERT_TRUE(focusIn(form->Edit34));
    type(physicianCode);
    key(Qt::Key_Return);
    ASSERT_TRUE(focusIn(form->Edit15));
    type("150000");
  }
  int rows(const char* table, const QString& where = QString(), const QVariantList& values = {}) {
    return conn()
        .scalar(QStringLiteral("SELECT COUNT(*) FROM \"%1\"%2").arg(QLatin1String(table), where.isEmpty() ? QString() : " WHERE " + where), values)
        .toInt();
  }
  QVariant field(const QString& sql, const QVariantList& values = {}) { return conn().scalar(sql, values); }
  common::MessageWindow* shownMessage() {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* m = qobject_cast<common::MessageWindow*>(w); m && m->isVisible()) return m;
    return nullptr;
  }
  static QString ofDemoPhysician() { return QStringLiteral("\"pasword\" = '101'"); }

};

TEST_P(ReceptionScreenTest, APatientTypedAndAdmittedGetsTheNextQueueNumberWithItsFeeRow) {
  EXPECT_TRUE(focusIn(form->Edit1));
  EXPECT_EQ(form->Edit2->text(), kToday);
  EXPECT_EQ(form->Edit12->text(), testsupport::kLongOperatorName);
  EXPECT_EQ(form->Edit26->text(), "2");  // the demonstration's admissions of today
  typePatient();
  EXPECT_EQ(form->Edit8->text(), "فرزند");
  EXPECT_EQ(form->Edit28->text(), "شرکت نفت");
  EXPECT_EQ(form->Edit13->text(), "مريم");
  EXPECT_EQ(form->Edit23->text(), "احمدي");
  key(Qt::Key_F1);

  ASSERT_EQ(rows("PPDARMANGAH", ofDemoPhysician()), 1);
  EXPECT_EQ(field("SELECT \"NUMBERPZ\" FROM \"PPDARMANGAH\" WHERE " + ofDemoPhysician()).toInt(), 1);
  EXPECT_EQ(field("SELECT \"VISITSHOD1\" FROM \"PPDARMANGAH\" WHERE " + ofDemoPhysician()).toString(), "-");
  EXPECT_EQ(field("SELECT \"RILATION\" FROM \"PPDARMANGAH\" WHERE " + ofDemoPhysician()).toString(), "فرزند");
  EXPECT_EQ(field("SELECT \"paziresh\" FROM \"PPDARMANGAH\" WHERE " + ofDemoPhysician()).toString(), testsupport::kLongOperatorName);
  const qint64 key1 = field("SELECT \"PRIMAR\" FROM \"PPDARMANGAH\" WHERE " + ofDemoPhysician()).toLongLong();
  ASSERT_EQ(rows("PDARMANGAH", "\"PRIMAR\" = ?", {key1}), 1);
  EXPECT_EQ(field("SELECT \"TAVIL\" FROM \"PDARMANGAH\" WHERE \"PRIMAR\" = ?", {key1}).toString(), "-");
  EXPECT_EQ(field("SELECT \"MABLAG\" FROM \"PDARMANGAH\" WHERE \"PRIMAR\" = ?", {key1}).toLongLong(), 150000);
  // Ready for the next patient: the fields empty but the quick code, the day list reloaded.
  EXPECT_TRUE(focusIn(form->Edit1));
  EXPECT_TRUE(form->Edit6->text().isEmpty());
  EXPECT_TRUE(form->Edit13->text().isEmpty());
  EXPECT_EQ(form->Edit29->text(), "24");
  EXPECT_EQ(form->Edit28->text(), "شرکت نفت") << "the insurer of the code kept";
  EXPECT_EQ(form->Edit26->text(), "3");
  ASSERT_EQ(form->listed().size(), 3u);
  EXPECT_EQ(form->listed().back().key, key1);

  typePatient(QStringLiteral("رحيمي"));
  key(Qt::Key_F1);
  ASSERT_EQ(rows("PPDARMANGAH", ofDemoPhysician()), 2);
  EXPECT_EQ(field("SELECT MAX(\"NUMBERPZ\") FROM \"PPDARMANGAH\" WHERE " + ofDemoPhysician()).toInt(), 2);
  EXPECT_EQ(rows("PDARMANGAH"), 4);
}

// A registration refused writes nothing and keeps what was typed for the correction:
// a missing field silently, with the focus on it; a bad age with a message.
TEST_P(ReceptionScreenTest, ARefusedRegistrationWritesNothingAndKeepsTheNotes) {
  struct Case {
    const char* name;
    QString lastName, age, physician;
    QLineEdit* (*focus)(clinic::TForm97*);
    bool message;
  };
  const QString demo = QString::fromLatin1(clinic::kDemoPhysicianCode);
  const Case cases[] = {
      {"no family name", QString(), QStringLiteral("30"), demo, [](clinic::TForm97* f) { return f->Edit7; }, false},
      {"age with a point", QStringLiteral("حسيني"), QStringLiteral("1.5"), demo, nullptr, true},
      {"the receptionist as physician", QStringLiteral("حسيني"), QStringLiteral("30"), QStringLiteral("104"), nullptr,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    openWindow();
    typePatient(c.lastName, c.age, c.physician);
    key(Qt::Key_F3);
    ASSERT_TRUE(form->Memo1->isVisible());
    type("سرفه");
    key(Qt::Key_Return);
    EXPECT_FALSE(form->Memo1->isVisible());
    key(Qt::Key_F1);
    EXPECT_EQ(rows("PPDARMANGAH"), 2);
    EXPECT_EQ(rows("PDARMANGAH"), 2);
    EXPECT_EQ(form->Memo1->toPlainText(), "سرفه");
    EXPECT_EQ(form->Edit6->text(), "علي");
    common::MessageWindow* m = shownMessage();
    EXPECT_EQ(m != nullptr, c.message);
    if (m) m->BitBtn1->click();
    if (c.focus) EXPECT_TRUE(focusIn(c.focus(form)));
  }
}

// Every entry field the registration writes takes at most its admission column's width,
// as the schema declares it; the notes, written whole, are refused over their width with
// a message naming them, and nothing is stored.
TEST_P(ReceptionScreenTest, TheWrittenFieldsTakeTheirColumnsWidths) {
  const std::pair<QLineEdit*, const char*> fields[] = {
      {form->Edit19, "CODMLI"},    {form->Edit5, "NUMBARDAFTAR"}, {form->Edit6, "NAMEBEMAR"},
      {form->Edit7, "NAMEBEMARB"}, {form->Edit8, "RILATION"},     {form->Edit28, "NOF"},
      {form->DBEdit27, "NAMECO"},  {form->Edit13, "NAMEPZ"},      {form->Edit23, "NAMEPZB"},
      {form->Edit14, "TAKHASOSPZ"}, {form->Edit38, "SHIFT"},      {form->Edit43, "medical_id"},
      {form->Edit32, "pasword"},   {form->Edit18, "grohcar"},     {form->Edit12, "paziresh"}};
  for (const auto& [edit, column] : fields) {
    SCOPED_TRACE(column);
    const int width = db::ColumnWidth(QStringLiteral("PPDARMANGAH"), QLatin1String(column));
    ASSERT_GT(width, 0);
    EXPECT_EQ(edit->maxLength(), width);
  }
  EXPECT_EQ(form->DBEdit27->maxLength(), 100);

  // A 60-letter first name typed stops at the column's 50.
  form->Edit6->setFocus();
  type(QString(60, QChar(0x0628)));
  EXPECT_EQ(form->Edit6->text().size(), 50);

  openWindow();
  typePatient();
  form->Memo1->setPlainText(QString(301, QChar(0x0633)));
  key(Qt::Key_F1);
  EXPECT_EQ(rows("PPDARMANGAH"), 2) << "nothing written";
  EXPECT_EQ(rows("PDARMANGAH"), 2);
  common::MessageWindow* m = shownMessage();
  ASSERT_NE(m, nullptr);
  EXPECT_TRUE(m->Label1->text().contains(QStringLiteral("توضيحات"))) << m->Label1->text().toStdString();
  m->BitBtn1->click();
}

// A digit past a number field's length is refused as it is typed and told in Persian,
// naming the field: an amount goes back to its text on entry, a code or a count is
// emptied, never left holding part of the figure typed; the answer gives the keyboard back
// to the field.
TEST_P(ReceptionScreenTest, ADigitPastANumberFieldsLengthIsRefusedAndTold) {
  struct Case {
    QLineEdit* field;
    QString caption;
    bool keepsTextOnEntry;
  };
  const Case cases[] = {{form->Edit15, QStringLiteral("دريافتي"), true},
                        {form->Edit16, QStringLiteral("هزينه فني"), true},
                        {form->Edit29, QStringLiteral("بيمه"), false},
                        {form->Edit31, QStringLiteral("سن"), false},
                        {form->Edit11, QStringLiteral("شماره نوبت پزشک"), false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption.toStdString());
    c.field->setText(QStringLiteral("12"));
    c.field->setFocus();
    ASSERT_TRUE(focusIn(c.field));
    c.field->end(false);
    type(QString(c.field->maxLength() - 2, QLatin1Char('7')));
    EXPECT_EQ(c.field->text(), QStringLiteral("12") + QString(c.field->maxLength() - 2, QLatin1Char('7')));
    EXPECT_EQ(shownMessage(), nullptr);
    type(QStringLiteral("7"));
    EXPECT_EQ(c.field->text(), c.keepsTextOnEntry ? QStringLiteral("12") : QString());
    common::MessageWindow* m = shownMessage();
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(m->Label1->text().contains(QStringLiteral("«%1» حداکثر %2 رقم").arg(c.caption).arg(c.field->maxLength())))
        << m->Label1->text().toStdString();
    key(Qt::Key_Return, m->focusWidget() ? m->focusWidget() : m);
    EXPECT_EQ(shownMessage(), nullptr);
    EXPECT_TRUE(focusIn(c.field));
  }
}

// The operator chosen by code admits until the registration, whatever repaints the
// window meanwhile; then the logged-in user admits again.
TEST_P(ReceptionScreenTest, TheOperatorChosenByCodeHoldsUntilTheRegistration) {
  typePatient();
  // A code of nobody leaves the logged-in user admitting.
  key(Qt::Key_F5);
  type("999");
  EXPECT_TRUE(form->Edit12->text().isEmpty());
  key(Qt::Key_Return);
  EXPECT_EQ(form->Edit12->text(), testsupport::kLongOperatorName);
  key(Qt::Key_F5);
  ASSERT_TRUE(form->Edit25->isVisible());
  type("102");
  EXPECT_EQ(form->Edit12->text(), "رضايي علي");
  key(Qt::Key_Return);
  EXPECT_FALSE(form->Edit25->isVisible());
  EXPECT_TRUE(focusIn(form->Edit15));
  form->repaint();
  form->update();
  QApplication::processEvents();
  EXPECT_EQ(form->Edit12->text(), "رضايي علي");
  key(Qt::Key_F1);
  EXPECT_EQ(field("SELECT \"paziresh\" FROM \"PPDARMANGAH\" WHERE " + ofDemoPhysician()).toString(), "رضايي علي");
  EXPECT_EQ(form->Edit12->text(), testsupport::kLongOperatorName);
}

// Deleting and correcting open exactly while the working date is typed beside them; the
// deletion logs the admission and its fee row and removes both.
TEST_P(ReceptionScreenTest, TheWorkingDateTypedUnlocksDeletingWhichLogsBoth) {
  typePatient();
  key(Qt::Key_F1);
  const qint64 key1 = field("SELECT \"PRIMAR\" FROM \"PPDARMANGAH\" WHERE " + ofDemoPhysician()).toLongLong();
  EXPECT_FALSE(form->Button9->isEnabled());
  const std::pair<QString, bool> typed[] = {
      {QStringLiteral("1405/09/21"), false}, {QString(), false}, {QStringLiteral("1405/09/2"), false}, {kToday, true}};
  for (const auto& [text, open] : typed) {
    form->Edit27->setFocus();
    form->Edit27->selectAll();
    key(Qt::Key_Delete);
    type(text);
    EXPECT_EQ(form->Button9->isEnabled(), open) << text.toStdString();
    EXPECT_EQ(form->Button12->isEnabled(), open) << text.toStdString();
    EXPECT_EQ(form->DBNavigator3->isEnabled(), open) << text.toStdString();
  }
  ASSERT_EQ(form->listed().back().key, key1);
  form->Button9->setFocus();
  key(Qt::Key_Return);
  EXPECT_EQ(rows("PPDARMANGAH", "\"PRIMAR\" = ?", {key1}), 0);
  EXPECT_TRUE(focusIn(form->DBGrid4)) << "a second Enter must not delete the next admission";
  key(Qt::Key_Return);
  EXPECT_EQ(rows("PPDARMANGAH"), 2);
  EXPECT_EQ(rows("PDARMANGAH", "\"PRIMAR\" = ?", {key1}), 0);
  EXPECT_EQ(rows("ZPPDARMANGAH", "\"PRIMAR\" = ?", {key1}), 1);
  EXPECT_EQ(rows("ZPDARMANGAH", "\"PRIMAR\" = ?", {key1}), 1);
  EXPECT_EQ(field("SELECT \"TARIKHHAZF\" FROM \"ZPPDARMANGAH\"").toString(), kToday);
  EXPECT_EQ(form->listed().size(), 2u);
  EXPECT_EQ(form->Edit26->text(), "2");
}

// A visited admission is deleted only with the manager's access code typed; with no code
// set, nothing typed or not unlocks it.
TEST_P(ReceptionScreenTest, AVisitedAdmissionIsDeletedOnlyWithTheAccessCode) {
  struct Case {
    const char* name;
    QString stored, typed;
    bool deleted;
  };
  const Case cases[] = {{"no code typed", kAccessCode, QString(), false},
                        {"another code", kAccessCode, QStringLiteral("1234"), false},
                        {"no code set", QString(), QString(), false},
                        {"the code", kAccessCode, kAccessCode, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    conn().exec("UPDATE \"PPDARMANGAH\" SET \"VISITSHOD1\" = ?", {clinic::kVisited});
    openWindow();
    const QString stored = c.stored;
    form->accessCode = [stored] { return stored; };
    ASSERT_FALSE(form->listed().empty());
    const qint64 key = form->listed().back().key;
    EXPECT_EQ(form->DBGrid4->item(int(form->listed().size()) - 1, 0)->foreground().color(), QColor(130, 164, 253));
    form->Edit27->setText(kToday);
    form->Edit17->setText(c.typed);
    form->Button9->click();
    EXPECT_EQ(rows("PPDARMANGAH", "\"PRIMAR\" = ?", {key}), c.deleted ? 0 : 1);
    EXPECT_EQ(rows("ZPPDARMANGAH", "\"PRIMAR\" = ?", {key}), c.deleted ? 1 : 0);
  }
}

// The small aids of the entry panel: the earlier visit by booklet, today's admission by
// number, the number fields' key filter, the "*" mark and "D".
TEST_P(ReceptionScreenTest, TheEntryPanelsAids) {
  form->Edit5->setFocus();
  type(clinic::kDemoPersonnelNo);
  key(Qt::Key_Return);
  EXPECT_EQ(form->Edit6->text(), "فاطمه");  // the latest of the booklet's two admissions
  EXPECT_EQ(form->Edit7->text(), "کريمي");
  EXPECT_TRUE(focusIn(form->Edit6));

  form->Edit11->setFocus();
  type("2");
  key(Qt::Key_Return);
  ASSERT_EQ(form->listed().size(), 1u);
  EXPECT_EQ(form->listed().front().queueNumber, 2);
  EXPECT_TRUE(form->Edit11->text().isEmpty());
  EXPECT_EQ(form->Edit26->text(), "1");  // the count follows the list shown

  const std::tuple<QLineEdit*, QString, QString> filtered[] = {
      {form->Edit31, QStringLiteral("1a2"), QStringLiteral("12")},
      {form->Edit29, QStringLiteral("-2x4"), QStringLiteral("24")},
      {form->Edit15, QStringLiteral("-5,000"), QStringLiteral("-5000")},
      {form->Edit16, QStringLiteral("1 5.0"), QStringLiteral("1 5.0")}};
  for (const auto& [field, typed, kept] : filtered) {
    field->setFocus();
    field->clear();
    type(typed);
    EXPECT_EQ(field->text(), kept) << field->objectName().toStdString();
  }

  form->Edit33->setFocus();
  type("**");
  EXPECT_EQ(form->Edit6->text(), "**فاطمه");
  EXPECT_TRUE(form->Edit33->text().isEmpty());

  form->Button22->click();
  for (QLineEdit* e : {form->Edit19, form->Edit5, form->Edit6, form->Edit7, form->Edit31, form->Edit15})
    EXPECT_TRUE(e->text().isEmpty()) << e->objectName().toStdString();
  EXPECT_EQ(form->Edit29->text(), "24");
}

// The company an admission stores is the personnel list's current person's, and none
// without a list: a patient typed after an employee (the list gone with the employee's
// registration, "D" pressed) is stored with "-".
TEST_P(ReceptionScreenTest, ATypedPatientAfterAnEmployeeIsStoredWithoutTheEmployeesCompany) {
  ASSERT_TRUE(focusIn(form->Edit1));
  type("9999");
  key(Qt::Key_Return);
  EXPECT_TRUE(form->DBEdit27->text().isEmpty()) << "nobody found, no company";
  form->Edit1->setFocus();
  form->Edit1->clear();
  type(clinic::kDemoPersonnelNo);
  key(Qt::Key_Return);
  ASSERT_TRUE(focusIn(form->DBGrid1));
  EXPECT_EQ(form->DBEdit27->text(), "شرکت پالايش نفت");
  EXPECT_EQ(form->DBText2->text(), "شرکت پالايش نفت");
  key(Qt::Key_Return);  // the employee, the list's first row
  ASSERT_TRUE(focusIn(form->Edit34));
  type(clinic::kDemoPhysicianCode);
  key(Qt::Key_Return);
  ASSERT_TRUE(focusIn(form->Edit15));
  type("150000");
  key(Qt::Key_F1);
  ASSERT_EQ(rows("PPDARMANGAH", ofDemoPhysician()), 1);
  EXPECT_EQ(field("SELECT \"NAMECO\" FROM \"PPDARMANGAH\" WHERE " + ofDemoPhysician()).toString(), "شرکت پالايش نفت");
  EXPECT_TRUE(form->DBEdit27->text().isEmpty()) << "no list after the registration";
  // Nor does the card keep the employee's employment names: the next patient may be anyone.
  for (QLabel* name : {form->DBText1, form->DBText2, form->DBText3, form->DBText4, form->DBText6, form->DBText7})
    EXPECT_TRUE(name->text().isEmpty()) << name->objectName().toStdString() << ": " << name->text().toStdString();

  form->Button22->click();  // "D"
  typePatient(QStringLiteral("نادري"));
  key(Qt::Key_F1);
  ASSERT_EQ(rows("PPDARMANGAH", ofDemoPhysician()), 2);
  EXPECT_EQ(field("SELECT \"NAMECO\" FROM \"PPDARMANGAH\" WHERE \"NAMEBEMARB\" = ?", {QStringLiteral("نادري")}).toString(),
            "-");
}

// The registration hides the work groups and the receipts panel of the admission before.
TEST_P(ReceptionScreenTest, TheRegistrationHidesTheWorkGroupsAndTheReceipts) {
  typePatient();
  key(Qt::Key_F6);
  ASSERT_TRUE(form->DBGrid6->isVisible());
  key(Qt::Key_F7);
  ASSERT_TRUE(form->Panel8->isVisible());
  form->Button19->click();  // F1 belongs to the receipts panel while it is shown
  ASSERT_EQ(rows("PPDARMANGAH", ofDemoPhysician()), 1);
  EXPECT_FALSE(form->DBGrid6->isVisible());
  EXPECT_FALSE(form->Panel8->isVisible());
  EXPECT_TRUE(focusIn(form->Edit1));
}

// The codes typed after F5, into the access-code field and into the physician list's
// access-code field show a "*" per character; the booklet number searched last is
// selected when the window is shown again, so that a new number replaces it.
TEST_P(ReceptionScreenTest, CodesShowStarsAndTheSearchFieldIsSelectedOnShowing) {
  for (QLineEdit* e : {form->Edit25, form->Edit17, form->Edit21}) {
    EXPECT_EQ(e->echoMode(), QLineEdit::Password);
    EXPECT_EQ(e->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, e), int(u'*'))
        << e->objectName().toStdString();
  }
  ASSERT_TRUE(focusIn(form->Edit1));
  type("2005");
  form->hide();
  form->showReception();
  QApplication::setActiveWindow(form);
  ASSERT_TRUE(focusIn(form->Edit1));
  EXPECT_EQ(form->Edit1->selectedText(), "2005");
  type("2005");
  EXPECT_EQ(form->Edit1->text(), "2005");
}

// The person list is titled in Persian, every title whole in the titles' own font (bold,
// as while a person is selected), and wide enough for the first three columns' names.
TEST_P(ReceptionScreenTest, ThePersonListsTitlesArePersianAndWhole) {
  QHeaderView* header = form->DBGrid1->horizontalHeader();
  QFont bold = header->font();
  bold.setBold(true);
  const QFontMetrics titles(bold);
  ASSERT_EQ(form->DBGrid1->columnCount(), 68);
  for (int c = 0; c < form->DBGrid1->columnCount(); ++c) {
    const QString title = form->DBGrid1->horizontalHeaderItem(c)->text();
    SCOPED_TRACE(title.toStdString());
    EXPECT_FALSE(title.isEmpty());
    EXPECT_FALSE(title.contains(QRegularExpression(QStringLiteral("[A-Za-z]"))));
    EXPECT_GT(header->sectionSize(c), titles.horizontalAdvance(title) + 8);
  }
  type(clinic::kDemoPersonnelNo);
  key(Qt::Key_Return);
  ASSERT_TRUE(focusIn(form->DBGrid1));
  const QFontMetrics cells = form->DBGrid1->fontMetrics();
  for (int c = 0; c < 3; ++c)
    for (int r = 0; r < form->DBGrid1->rowCount(); ++r)
      EXPECT_GE(header->sectionSize(c), cells.horizontalAdvance(form->DBGrid1->item(r, c)->text().trimmed()))
          << form->DBGrid1->item(r, c)->text().toStdString();
}

// A date typed into the large date field becomes the working date only as a real day.
TEST_P(ReceptionScreenTest, ATypedDateIsTakenOnlyWhenItIsARealDay) {
  const std::pair<QString, QString> typed[] = {{QStringLiteral("14051340"), kToday},
                                               {QStringLiteral("14041230"), kToday},  // 1404 is no leap year
                                               {QStringLiteral("14050920"), QStringLiteral("1405/09/20")}};
  for (const auto& [digits, working] : typed) {
    form->MaskEdit3->setFocus();
    form->MaskEdit3->setCursorPosition(0);
    type(digits);
    EXPECT_EQ(form->Edit2->text(), kToday) << "taken only when ended";
    key(Qt::Key_Return);
    EXPECT_EQ(form->Edit2->text(), working) << digits.toStdString();
    EXPECT_EQ(form->MaskEdit3->text(), working) << digits.toStdString();
  }
}

// F1 pressed while a date is still being typed into the large field admits on the date
// the field shows, not on the one before; a date that is no real day is shown back as the
// working date, on which the admission is registered.
TEST_P(ReceptionScreenTest, F1InTheLargeDateFieldAdmitsOnTheDateItShows) {
  const std::pair<QString, QString> typed[] = {{QStringLiteral("14050920"), QStringLiteral("1405/09/20")},
                                               {QStringLiteral("14051340"), kToday}};
  for (const auto& [digits, admitted] : typed) {
    SCOPED_TRACE(digits.toStdString());
    openWindow();
    typePatient();
    form->MaskEdit3->setFocus();
    form->MaskEdit3->setCursorPosition(0);
    type(digits);
    key(Qt::Key_F1);
    EXPECT_EQ(rows("PPDARMANGAH", "\"TRIKHP\" = ? AND " + ofDemoPhysician(), {admitted}), 1);
    EXPECT_EQ(form->Edit2->text(), admitted);
    EXPECT_EQ(form->MaskEdit3->text(), admitted);
    conn().exec(QStringLiteral("DELETE FROM \"PDARMANGAH\" WHERE \"PRIMAR\" IN (SELECT \"PRIMAR\" FROM \"PPDARMANGAH\" WHERE ") +
                ofDemoPhysician() + ")");
    conn().exec(QStringLiteral("DELETE FROM \"PPDARMANGAH\" WHERE ") + ofDemoPhysician());
  }
}

// F2 opens the physician list, where Enter picks; F9 closes the list, then the window,
// which gives the main window back.
TEST_P(ReceptionScreenTest, ThePhysicianListPicksAndF9ClosesWhatLiesOnTop) {
  int backs = 0;
  form->onBack = [&backs] { ++backs; };
  key(Qt::Key_F2);
  ASSERT_TRUE(form->Panel5->isVisible());
  ASSERT_TRUE(focusIn(form->DBGrid3));
  form->Edit22->setFocus();
  type("رض");
  ASSERT_EQ(form->DBGrid3->rowCount(), 1);
  key(Qt::Key_Return);
  ASSERT_TRUE(focusIn(form->DBGrid3));
  key(Qt::Key_Return);
  EXPECT_FALSE(form->Panel5->isVisible());
  EXPECT_EQ(form->Edit23->text(), "رضايي");
  EXPECT_EQ(form->Edit32->text(), "102");
  EXPECT_EQ(form->Edit15->text(), "0");
  EXPECT_TRUE(focusIn(form->Edit15));
  key(Qt::Key_F2);
  key(Qt::Key_F9);
  EXPECT_FALSE(form->Panel5->isVisible());
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(backs, 0);
  // The physician picked is an admission begun: the window asks before giving it up.
  key(Qt::Key_F9);
  common::MessageWindow* asked = shownMessage();
  ASSERT_NE(asked, nullptr);
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(backs, 0);
  asked->BitBtn1->click();  // «بله»
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(backs, 1);
}

// An admission typed but not registered is never given up without a word: F9 (and the
// title bar's close, which is F9) asks, «خير» the default; «خير» or Esc keeps the window
// and every field as typed, «بله» closes it as one just opened, nothing written either way.
TEST_P(ReceptionScreenTest, LeavingWithAnAdmissionTypedAsksAndKeepsItOnNo) {
  struct Case {
    const char* how;
    std::function<void()> leave;
  };
  const std::vector<Case> cases{
      {"F9", [this] { key(Qt::Key_F9); }},
      {"the title bar", [this] {
         QCloseEvent e;
         QApplication::sendEvent(form->windowHandle(), &e);
       }}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    int backs = 0;
    form->onBack = [&backs] { ++backs; };
    form->showReception();
    typePatient();
    const int admissions = rows("PPDARMANGAH");
    for (const bool byEscape : {false, true}) {
      c.leave();
      common::MessageWindow* asked = shownMessage();
      ASSERT_NE(asked, nullptr) << "asked before the typed admission is given up";
      ASSERT_NE(asked->BitBtn2, nullptr);
      if (byEscape) {
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(asked->focusWidget() ? asked->focusWidget() : asked, &esc);
      } else {
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QApplication::sendEvent(asked->focusWidget() ? asked->focusWidget() : asked, &enter);  // the default: «خير»
      }
      QApplication::processEvents();
      EXPECT_EQ(shownMessage(), nullptr);
      EXPECT_TRUE(form->isVisible());
      EXPECT_EQ(backs, 0);
      EXPECT_EQ(form->Edit7->text(), "حسيني");
      EXPECT_EQ(form->Edit15->text(), "150000");
      EXPECT_EQ(form->Edit32->text(), "101");
    }
    c.leave();
    ASSERT_NE(shownMessage(), nullptr);
    shownMessage()->BitBtn1->click();  // «بله»
    QApplication::processEvents();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(backs, 1);
    EXPECT_EQ(rows("PPDARMANGAH"), admissions) << "nothing written";
    form->showReception();
    for (QLineEdit* e : {form->Edit19, form->Edit5, form->Edit6, form->Edit7, form->Edit8, form->Edit31, form->Edit13,
                         form->Edit23, form->Edit15, form->Edit32, form->Edit34})
      EXPECT_TRUE(e->text().isEmpty()) << e->objectName().toStdString();
    EXPECT_EQ(form->ComboBox1->currentIndex(), -1);
    // Nothing typed: F9 leaves at once.
    key(Qt::Key_F9);
    EXPECT_EQ(shownMessage(), nullptr);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(backs, 2);
  }
}

// The physician list, unlocked: a cell typed into and left for another row is stored, as
// is a row still changed when the list is closed; a row another workstation changed on
// the same cell meanwhile is refused with its message and keeps the typed text, current.
TEST_P(ReceptionScreenTest, APhysicianRowLeftOrClosedIsStoredAndARefusedOneKeepsWhatWasTyped) {
  auto tariff = [this] {
    return field(QStringLiteral("SELECT \"TARIFH\" FROM \"ppezeshk\" WHERE \"NAMEPZB\" = ?"), {QStringLiteral("رضايي")})
        .toLongLong();
  };
  auto rowOf = [this](const QString& lastName) {
    for (int r = 0; r < form->DBGrid3->rowCount(); ++r)
      if (form->DBGrid3->item(r, 3) && form->DBGrid3->item(r, 3)->text() == lastName) return r;
    return -1;
  };
  key(Qt::Key_F2);
  form->Edit21->setFocus();
  type(kAccessCode);
  ASSERT_TRUE(form->physicianUpkeepOpen());
  ASSERT_GE(form->DBGrid3->rowCount(), 2);
  int r = rowOf(QStringLiteral("رضايي"));
  ASSERT_GE(r, 0);
  const int other = r == 0 ? 1 : r - 1;

  // Typed into the tariff's cell and left with an arrow key.
  form->DBGrid3->setCurrentCell(r, 2);
  form->DBGrid3->setFocus();
  type("250000");
  key(r == 0 ? Qt::Key_Down : Qt::Key_Up);
  EXPECT_EQ(form->DBGrid3->currentRow(), other);
  EXPECT_EQ(tariff(), 250000) << "stored when the row was left";
  EXPECT_EQ(shownMessage(), nullptr);

  // Another workstation changes the same cell; the stale row's change is refused.
  auto elsewhere = testdb_->connect();
  elsewhere->exec(QStringLiteral("UPDATE \"ppezeshk\" SET \"TARIFH\" = 300000 WHERE \"NAMEPZB\" = ?"),
                  {QStringLiteral("رضايي")});
  form->DBGrid3->setCurrentCell(r, 2);
  form->DBGrid3->setFocus();
  type("275000");
  key(r == 0 ? Qt::Key_Down : Qt::Key_Up);
  common::MessageWindow* m = shownMessage();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->Label1->text(), db::Dataset::kRowChangedElsewhere);
  m->BitBtn1->click();
  QApplication::processEvents();
  EXPECT_EQ(form->DBGrid3->currentRow(), r) << "the refused row stays current";
  EXPECT_EQ(form->DBGrid3->item(r, 2)->text(), "275000") << "with the text typed";
  EXPECT_EQ(tariff(), 300000) << "the other workstation's change stays";
  // Closing does not pass over it: the refusal again, with the question whether to drop
  // the typing; "خير" keeps the list open on it.
  key(Qt::Key_F9);
  m = shownMessage();
  ASSERT_NE(m, nullptr);
  EXPECT_TRUE(m->Label1->text().startsWith(db::Dataset::kRowChangedElsewhere)) << m->Label1->text().toStdString();
  ASSERT_NE(m->BitBtn2, nullptr);
  key(Qt::Key_Return, m);  // "خير", the default
  EXPECT_TRUE(form->Panel5->isVisible());
  EXPECT_EQ(form->DBGrid3->currentRow(), r);
  EXPECT_EQ(form->DBGrid3->item(r, 2)->text(), "275000");

  // Read again (the navigator's cancel, after "بله"), a changed first name is stored by
  // the closing.
  common::NavigatorBarButton(form->DBNavigator2, QStringLiteral("DBNavigator2Cancel"))->click();
  m = shownMessage();
  ASSERT_NE(m, nullptr);
  m->BitBtn1->click();
  QApplication::processEvents();
  r = rowOf(QStringLiteral("رضايي"));
  ASSERT_GE(r, 0);
  EXPECT_EQ(form->DBGrid3->item(r, 2)->text(), "300000");
  form->DBGrid3->setCurrentCell(r, 4);
  form->DBGrid3->setFocus();
  type("رضا");
  key(Qt::Key_F9);
  EXPECT_EQ(shownMessage(), nullptr);
  EXPECT_FALSE(form->Panel5->isVisible());
  EXPECT_EQ(field(QStringLiteral("SELECT \"NAMEPZ\" FROM \"ppezeshk\" WHERE \"NAMEPZB\" = ?"), {QStringLiteral("رضايي")})
                .toString(),
            "رضا");
  EXPECT_EQ(tariff(), 300000);
}

// The reception follows the main window's new day in the first minute after midnight.
TEST_P(ReceptionScreenTest, AfterMidnightTheWorkingDateFollowsTheNewDay) {
  form->Timer1->stop();
  common::Session().today = QStringLiteral("1405/09/23");
  form->Edit3->setText(QStringLiteral("23:59:59"));
  EXPECT_EQ(form->Edit2->text(), kToday);
  form->Edit3->setText(QStringLiteral("00:00:02"));
  EXPECT_EQ(form->Edit2->text(), "1405/09/23");
  EXPECT_EQ(form->MaskEdit3->text(), "1405/09/23");
}

// "ويرايش توضيحات" writes the notes and booklet number of the listed admission on Enter.
TEST_P(ReceptionScreenTest, TheCorrectionWritesNotesAndBookletOnEnter) {
  const qint64 admission = form->listed().back().key;
  form->Edit27->setText(kToday);
  form->Button12->click();
  ASSERT_TRUE(focusIn(form->DBEdit23));
  EXPECT_EQ(form->DBEdit23->text(), clinic::kDemoPersonnelNo);
  form->DBEdit23->clear();
  type("1002");
  form->DBMemo1->setFocus();
  type("تب");
  key(Qt::Key_Return);
  ASSERT_TRUE(focusIn(form->DBEdit23));
  key(Qt::Key_Return);
  EXPECT_FALSE(form->DBEdit23->isVisible());
  EXPECT_EQ(field("SELECT \"NUMBARDAFTAR\" FROM \"PPDARMANGAH\" WHERE \"PRIMAR\" = ?", {admission}).toString(), "1002");
  EXPECT_EQ(field("SELECT \"TOZIHAT\" FROM \"PPDARMANGAH\" WHERE \"PRIMAR\" = ?", {admission}).toString(), "تب");
  EXPECT_EQ(form->listed().back().booklet, "1002");
}

// A correction of notes another workstation changed meanwhile is refused with its message;
// the typed notes stay shown until Esc drops them.  Another column changed there is kept.
TEST_P(ReceptionScreenTest, ACorrectionOfNotesChangedElsewhereIsRefusedAndKeepsTheTyping) {
  const qint64 admission = form->listed().back().key;
  form->Edit27->setText(kToday);
  form->Button12->click();
  ASSERT_TRUE(focusIn(form->DBEdit23));
  auto elsewhere = testdb_->connect();
  elsewhere->exec(QStringLiteral("UPDATE \"PPDARMANGAH\" SET \"TOZIHAT\" = 'elsewhere' WHERE \"PRIMAR\" = ?"),
                  {admission});
  form->DBMemo1->setFocus();
  type("تب");
  form->DBEdit23->setFocus();
  key(Qt::Key_Return);
  common::MessageWindow* m = shownMessage();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->Label1->text(), db::Dataset::kRowChangedElsewhere);
  m->BitBtn1->click();
  QApplication::processEvents();
  EXPECT_TRUE(form->DBMemo1->isVisible());
  EXPECT_TRUE(form->DBMemo1->toPlainText().endsWith(QStringLiteral("تب")));
  EXPECT_EQ(field("SELECT \"TOZIHAT\" FROM \"PPDARMANGAH\" WHERE \"PRIMAR\" = ?", {admission}).toString(), "elsewhere");
  form->DBEdit23->setFocus();
  key(Qt::Key_Escape);
  EXPECT_FALSE(form->DBEdit23->isVisible());

  // Its notes changed elsewhere again: the booklet typed here is stored beside them.
  form->Button12->click();
  elsewhere->exec(QStringLiteral("UPDATE \"PPDARMANGAH\" SET \"TOZIHAT\" = 'again' WHERE \"PRIMAR\" = ?"), {admission});
  form->DBEdit23->clear();
  type("1003");
  key(Qt::Key_Return);
  EXPECT_EQ(shownMessage(), nullptr);
  EXPECT_EQ(field("SELECT \"NUMBARDAFTAR\" FROM \"PPDARMANGAH\" WHERE \"PRIMAR\" = ?", {admission}).toString(), "1003");
  EXPECT_EQ(field("SELECT \"TOZIHAT\" FROM \"PPDARMANGAH\" WHERE \"PRIMAR\" = ?", {admission}).toString(), "again");
}

TEST_P(ReceptionScreenTest, TheClinicCashierCannotDeleteOrChooseByList) {
  common::Session().jobCode = QStringLiteral("24");
  openWindow();
  for (QWidget* w : std::initializer_list<QWidget*>{form->Button20, form->Button13, form->Button9, form->Edit17,
                                                     form->Edit27, form->Edit29, form->Button21, form->Button35})
    EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
  EXPECT_TRUE(form->Button19->isEnabled());
  EXPECT_TRUE(form->Edit34->isEnabled());
}

// Enter in an empty personnel search asks for a national code; the person found is taken
// into the entry panel with the clinic's quick code, and the physician's code is next.
TEST_P(ReceptionScreenTest, APersonFromTheMemberSearchIsTakenIntoTheEntryPanel) {
  ASSERT_TRUE(focusIn(form->Edit1));
  key(Qt::Key_Return);
  ASSERT_TRUE(form->Edit20->isVisible());
  ASSERT_TRUE(focusIn(form->Edit20));
  type("0012345680");
  key(Qt::Key_Return);
  ASSERT_TRUE(focusIn(form->DBGrid1));
  ASSERT_EQ(form->DBGrid1->rowCount(), 1);
  EXPECT_EQ(form->Edit35->text(), "شاغل");
  EXPECT_EQ(form->Edit45->text(), "زن");
  key(Qt::Key_Return);
  EXPECT_EQ(form->Edit5->text(), clinic::kDemoPersonnelNo);
  EXPECT_EQ(form->Edit6->text(), "سارا");
  EXPECT_EQ(form->Edit7->text(), "کريمي");
  EXPECT_EQ(form->Edit19->text(), "-");
  EXPECT_EQ(form->ComboBox1->currentText(), "زن");
  EXPECT_EQ(form->Edit29->text(), "24");
  EXPECT_EQ(form->Edit28->text(), "شرکت نفت");
  EXPECT_TRUE(focusIn(form->Edit34));
}

// The booklet editor is for its login name alone; "ثبت" writes a real date once.
TEST_P(ReceptionScreenTest, TheBookletEditorRegistersARecordOnce) {
  EXPECT_FALSE(form->Button28->isVisible());
  common::Session().username = QStringLiteral("qoh");
  openWindow();
  ASSERT_TRUE(form->Button28->isVisible());
  key(Qt::Key_Return);
  type("0012345678");
  key(Qt::Key_Return);
  form->Button28->click();
  ASSERT_TRUE(form->Panel10->isVisible());
  EXPECT_EQ(form->Edit42->text(), clinic::kDemoPersonnelNo);
  const std::pair<QString, bool> dates[] = {{QStringLiteral("14061301"), false}, {QStringLiteral("14061201"), true}};
  for (const auto& [digits, written] : dates) {
    form->MaskEdit4->setFocus();
    form->MaskEdit4->setCursorPosition(0);
    type(digits);
    form->Button30->click();
    common::MessageWindow* m = shownMessage();
    EXPECT_EQ(m == nullptr, written) << digits.toStdString();
    if (m) m->BitBtn1->click();
    EXPECT_EQ(rows("PMHALI"), written ? 1 : 0) << digits.toStdString();
  }
  EXPECT_EQ(form->DBEdit31->text(), "1406/12/01");
  // "ثبت" again changes nothing.
  form->MaskEdit4->setFocus();
  form->MaskEdit4->setCursorPosition(0);
  type("14070101");
  form->Button30->click();
  EXPECT_EQ(rows("PMHALI"), 1);
  EXPECT_EQ(field("SELECT \"TAREKH\" FROM \"PMHALI\"").toString(), "1406/12/01");
  form->Button29->click();
  EXPECT_FALSE(form->Panel10->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Backends, ReceptionScreenTest, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
