/*
 * Wraps the amount-to-words conversion in small forms that callers drive through their widgets.
 * The shared base builds the widgets and does the conversion; the two derived forms choose whether
 * the currency word is added, and only TForm68 is scaled to the screen. A click on Button1 and a
 * direct call of Button1Click take the same path.
 */
#include "printing/amount_words_forms.h"
#include "common/core/typed_text.h"

#include <QVBoxLayout>

#include "common/screen_conventions.h"
#include "printing/amount_words.h"

namespace printing {

AmountWordsForm::AmountWordsForm(bool withRial, QWidget* parent) : QWidget(parent), withRial_(withRial) {
  common::ApplyFormStyle(this);
  // Never shown and holding nothing: its close is all there is to leaving it.
  common::LeaveByClose(this);
  auto* v = new QVBoxLayout(this);
  // The form is the parent of its widgets and deletes them, so the public pointers are valid only
  // while it lives.
  MaskEdit1 = new QLineEdit(this);
  MaskEdit1->setObjectName(QStringLiteral("MaskEdit1"));
  MaskEdit1->setLayoutDirection(Qt::LeftToRight);
  setWindowTitle(QStringLiteral("مبلغ به حروف"));
  Button1 = new QPushButton(QStringLiteral("به حروف"), this);
  Button1->setObjectName(QStringLiteral("Button1"));
  Edit10 = new QLineEdit(this);
  Edit10->setObjectName(QStringLiteral("Edit10"));
  Edit10->setReadOnly(true);
  v->addWidget(MaskEdit1);
  v->addWidget(Button1);
  v->addWidget(Edit10);
  // Wide enough for the words of a large amount.
  Edit10->setMinimumWidth(Edit10->fontMetrics().horizontalAdvance(
                              AmountInWords(kAmountInWordsLimit - 1, withRial_).left(60)) + 16);
  resize(400, 120);
  // A click drops the returned bool, so a caller that clicks must look at lastError() to learn of
  // a failure.
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
}

bool AmountWordsForm::Button1Click() {
  // Both results are emptied before the text is read, so each early return below leaves no words
  // of an earlier amount.
  Edit10->clear();
  lastError_.clear();
  const QString text = MaskEdit1->text();
  const std::optional<qint64> amount = ParseAmountText(text);
  if (!amount) {
    lastError_ = QStringLiteral("مبلغ «%1» عدد نيست.").arg(common::QuotedInput(text));
    return false;
  }
  // Tested before the conversion, because AmountInWords throws from this limit up.
  if (*amount >= kAmountInWordsLimit) {
    lastError_ = QStringLiteral("مبلغ «%1» براي نوشتن به حروف بزرگ است.").arg(common::QuotedInput(text));
    return false;
  }
  // Zero and negative amounts arrive here too: Edit10 stays empty and the result is still true, so
  // empty words alone do not mean failure.
  Edit10->setText(AmountInWords(*amount, withRial_));
  return true;
}

TForm68::TForm68(QWidget* parent) : AmountWordsForm(true, parent) {
  setObjectName(QStringLiteral("Form68"));
  common::ScaleFormToScreen(this);
}

// This one keeps its designed size (it is never shown).
TForm83::TForm83(QWidget* parent) : AmountWordsForm(false, parent) { setObjectName(QStringLiteral("Form83")); }

}  // namespace printing
