// The number fields of the dispensing screen as a Persian or an Arabic keyboard types into
// them, and the discount's refusals.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QSignalBlocker>

#include "common/core/money.h"
#include "common/core/typed_text.h"
#include "common/screen_conventions.h"
#include "dispensing/tform29.h"
#include "tests/dispensing/archive/screen_fixture.h"
#include "tests/support/message_windows.h"

namespace {

using namespace archivetest;

class NumberFields : public DispensingScreenDb {
 public:
  void SetUp() override {
    DispensingScreenDb::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    openScreen();
  }
  // One key of text sent to a widget, with the key code a keyboard gives it.
  static void typeKey(QWidget* w, QChar c) {
    int k = c.unicode();
    if (c >= u'0' && c <= u'9') k = Qt::Key_0 + (c.unicode() - u'0');
    else if (c >= u'a' && c <= u'z') k = Qt::Key_A + (c.unicode() - u'a');
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, QString(c));
    QApplication::sendEvent(w, &press);
  }
};

// Every field of the screen that takes digits takes those of a Persian or an Arabic
// keyboard too, typed into it empty or after a digit, and holds them as Latin digits; a
// Persian text field (a name) holds them as typed.  The walk goes through every line edit
// and editable list of the screen, those of its overlay panels and its hidden fields
// included, so a field added later is checked without being named here.
TEST_P(NumberFields, EveryFieldThatTakesDigitsTakesPersianAndArabicOnes) {
  // Each field gets its keys as it would with its panel open and enabled.
  for (QWidget* w : form->findChildren<QWidget*>())
    if (w->testAttribute(Qt::WA_Disabled)) w->setEnabled(true);
  int numberFields = 0;
  QStringList wrong;
  for (QWidget* w : form->findChildren<QWidget*>()) {
    auto* edit = qobject_cast<QLineEdit*>(w);
    auto* list = qobject_cast<QComboBox*>(w);
    if (list && !list->isEditable()) continue;
    if (edit && qobject_cast<QComboBox*>(edit->parentWidget())) continue;  // a list's editor: through its list
    if ((!edit && !list) || (edit && edit->isReadOnly())) continue;
    const auto text = [&] { return edit ? edit->text() : list->currentText(); };
    const auto setQuietly = [&](const QString& t) {
      const QSignalBlocker quiet(w);
      if (edit) edit->setText(t);
      else list->setEditText(t);
    };
    const auto typed = [&](const QString& keys) {
      setQuietly(QString());
      for (QChar c : keys) {
        typeKey(w, c);
        // A refusal's message is answered; the screen works on.
        testsupport::DropMessageWindows();
        form->setEnabled(true);
      }
      return text();
    };
    const QString kept = text();
    setQuietly(QString());
    const QString empty = text();
    const QString latin = typed(QStringLiteral("12"));
    if (latin != empty) {
      // A number field refuses a letter after a digit.
      if (typed(QStringLiteral("1x")) == typed(QStringLiteral("1"))) ++numberFields;
      const bool persianText = common::IsPersianTextField(w);
      for (const QString& keys :
           {QStringLiteral("۱۲"), QStringLiteral("١٢"), QStringLiteral("1۲"), QStringLiteral("١2")}) {
        const QString got = typed(keys);
        if (persianText ? common::LatinDigits(got) != common::LatinDigits(latin) : got != latin)
          wrong << QStringLiteral("%1: %2 gave \"%3\", 12 gave \"%4\"").arg(w->objectName(), keys, got, latin);
      }
    }
    setQuietly(kept);
  }
  // The count, the prices, the discount, the quick code, the dates, the line numbers.
  EXPECT_GE(numberFields, 14);
  EXPECT_TRUE(wrong.isEmpty()) << wrong.join(QLatin1Char('\n')).toStdString();
}

// The discount refuses a minus and a letter with a word each, the keyboard staying in it,
// and takes the digits of any keyboard.
TEST_P(NumberFields, TheDiscountRefusesAMinusAndALetterWithAMessage) {
  // A prescription with a line: its totals strip takes the discount.
  addLines(7, {{c, "1"}});
  form->Edit214->setText(QStringLiteral("5"));
  form->recomputeTotals();
  ASSERT_TRUE(form->MaskEdit7->isEnabled());
  form->MaskEdit7->setFocus();
  ASSERT_EQ(QApplication::focusWidget(), form->MaskEdit7);
  const QString caption = QStringLiteral("تخفيف");
  const struct {
    QChar key;
    QString message;  // empty: taken
  } keys[] = {
      {u'a', common::DigitsOnlyRefusal(caption)}, {u'-', common::MinusRefusal(caption)},
      {u'1', {}},                                 {u'x', common::DigitsOnlyRefusal(caption)},
      {QChar(0x06F2), {}},                        {QChar(0x0663), {}},
  };
  for (const auto& k : keys) {
    SCOPED_TRACE(QString(k.key).toStdString());
    typeKey(form->MaskEdit7, k.key);
    EXPECT_EQ(testsupport::AnswerMessages(), k.message.isEmpty() ? QStringList() : QStringList{k.message});
    EXPECT_EQ(QApplication::focusWidget(), form->MaskEdit7);
    form->MaskEdit7->end(false);
  }
  EXPECT_EQ(form->MaskEdit7->text(), "123");
}

INSTANTIATE_TEST_SUITE_P(Backends, NumberFields, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
