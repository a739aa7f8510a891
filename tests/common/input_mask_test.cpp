#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

#include "common/input_mask.h"
#include "common/screen_conventions.h"
#include "common/screen_parts.h"

namespace {

void typeInto(QLineEdit* e, const QString& text) {
  for (QChar c : text) {
    QKeyEvent k(QEvent::KeyPress, c.isDigit() ? Qt::Key_0 + c.digitValue() : Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(e, &k);
  }
}

// Every mask the screens use, typed into a field from its start, and what is stored.
struct MaskCase {
  const char* mask;
  const char* typed;
  const char* stored;
};

TEST(EditMask, TypedTextIsStoredAsTyped) {
  const MaskCase cases[] = {
      // Booklet page number: up to five digits, nothing but the digits stored.
      {"99999;0; ", "10", "10"},
      {"99999;0; ", "12", "12"},
      {"99999;0; ", "100", "100"},
      {"99999;0; ", "", ""},
      {"99999;0; ", "123456", "12345"},
      {"99999;0; ", "0", "0"},
      // Dates with the slashes stored, blank or "-" for an empty place.
      {"9999/99/99;1; ", "14020510", "1402/05/10"},
      {"9999/99/99;1; ", "", "    /  /  "},
      {"9999/99/99;1;-", "14020510", "1402/05/10"},
      {"9999/99/99;1;-", "1402", "1402/  /  "},
      {"9999/99/99", "14021230", "1402/12/30"},
      // Dates with the digits alone, trailing blanks dropped.
      {"9999/99/99;0; ", "14020510", "14020510"},
      {"9999/99/99;0; ", "140205", "140205"},
      {"9999/99/99;0; ", "", ""},
      // A markup percent of at most three digits.
      {"!999;0; ", "25", "25"},
      {"!999;0; ", "1000", "100"},
  };
  for (const MaskCase& c : cases) {
    QLineEdit e;
    common::ApplyEditMask(&e, QString::fromLatin1(c.mask));
    e.setFocus();
    e.home(false);
    typeInto(&e, QString::fromLatin1(c.typed));
    EXPECT_EQ(common::MaskedText(&e), QString::fromLatin1(c.stored)) << c.mask << " typed " << c.typed;
  }
}

TEST(EditMask, PageNumberShowsAsTypedAndKeepsItsZeros) {
  QLineEdit e;
  common::ApplyEditMask(&e, QStringLiteral("99999;0; "));
  EXPECT_EQ(common::TranslateEditMask(QStringLiteral("99999;0; ")).qtMask, "00000; ") << "optional digits, blank blank";
  e.setText(QStringLiteral("12"));
  EXPECT_EQ(e.displayText().trimmed(), "12") << "not 12000";
  EXPECT_EQ(e.text(), "12");
  e.setText(QStringLiteral("10"));
  EXPECT_EQ(e.text(), "10") << "the zero is a digit, not the blank";
  EXPECT_EQ(common::MaskedText(&e), "10");
}

TEST(EditMask, TranslatesTheNotationToQt) {
  struct Case {
    const char* mask;
    const char* qt;
    bool saveLiterals;
  } cases[] = {
      {"99999;0; ", "00000; ", false},
      {"9999/99/99;1;-", "0000/00/00;-", true},
      {"9999/99/99", "0000/00/00; ", true},
      {"!999;0; ", "000; ", false},
      {"00-LL;1;_", "99-AA;_", true},
      {"\\9a>c<>;0; ", "\\9n>x!; ", false},
  };
  for (const Case& c : cases) {
    const common::EditMask m = common::TranslateEditMask(QString::fromLatin1(c.mask));
    EXPECT_EQ(m.qtMask, QString::fromLatin1(c.qt)) << c.mask;
    EXPECT_EQ(m.saveLiterals, c.saveLiterals) << c.mask;
  }
}

// A field reached by the keyboard or by the program selects its content: typing replaces it.
TEST(EditMask, AMaskedFieldReachedByEnterIsReplacedByTyping) {
  QWidget form;
  common::ApplyFormStyle(&form);
  auto* before = new QLineEdit(&form);
  auto* page = new QLineEdit(&form);
  common::ApplyEditMask(page, QStringLiteral("99999;0; "));
  common::EnterMovesTo(before, page);
  form.show();
  form.activateWindow();
  QApplication::processEvents();
  page->setText(QStringLiteral("1"));
  before->setText(QStringLiteral("x"));
  before->setFocus();
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(before, &enter);
  QApplication::processEvents();
  ASSERT_TRUE(page->hasFocus());
  typeInto(page, QStringLiteral("10"));
  EXPECT_EQ(common::MaskedText(page), "10");
}

// A click anywhere in an empty masked field starts the typing at its first place; a click
// into a field that holds something leaves the cursor where it was clicked.
TEST(EditMask, AClickIntoAnEmptyMaskedFieldTypesFromItsStart) {
  struct Case {
    const char* mask;
    const char* before;  // the field's text before the click
    double clickAt;      // where across the field, 0 the left edge, 1 the right
    const char* typed;
    const char* stored;
  } cases[] = {
      {"9999/99/99;1; ", "", 0.95, "14020510", "1402/05/10"},
      {"9999/99/99;1; ", "", 0.5, "14020510", "1402/05/10"},
      {"9999/99/99;1;-", "", 0.95, "14020510", "1402/05/10"},
      {"99999;0; ", "", 0.9, "120", "120"},
      // Not empty: the click places the cursor, here after the year, which is kept.
      {"9999/99/99;1; ", "1402", 0.97, "", "1402/  /  "},
  };
  for (const Case& c : cases) {
    QWidget form;
    common::ApplyFormStyle(&form);
    auto* before = new QLineEdit(&form);
    QLineEdit* field = common::parts::MaskedField(&form, QStringLiteral("MaskEdit1"), QString::fromLatin1(c.mask));
    before->setGeometry(0, 0, 200, 30);
    field->setGeometry(0, 40, 240, 30);
    form.resize(260, 80);
    form.show();
    form.activateWindow();
    QApplication::processEvents();
    field->setText(QString::fromLatin1(c.before));
    before->setFocus();
    field->setFocus(Qt::MouseFocusReason);  // a click gives the focus before it places the cursor
    const QPointF at(field->width() * c.clickAt, field->height() / 2.0);
    const QPointF global = field->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(field, &press);
    QApplication::sendEvent(field, &release);
    QApplication::processEvents();
    if (*c.before) EXPECT_GT(field->cursorPosition(), 0) << c.mask << " with " << c.before;
    typeInto(field, QString::fromLatin1(c.typed));
    EXPECT_EQ(common::MaskedText(field), QString::fromLatin1(c.stored)) << c.mask << " clicked at " << c.clickAt;
  }
}

}  // namespace
