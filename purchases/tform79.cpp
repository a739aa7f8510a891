/*
 * Builds a price notice on top of the common message window: the base class takes the message and
 * button text, and the constructor adds a grid of three read-only figures to its layout, working
 * out the increase from the two prices.
 */
#include "purchases/tform79.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "purchases/core/purchase_texts.h"

TForm79::TForm79(qint64 lastPrice, qint64 currentPrice, QWidget* parent)
    : common::MessageWindow(purchases::kPriceRoseMessage, QStringLiteral("ادامه"), parent) {
  setObjectName(QStringLiteral("Form79"));
  BitBtn1->setObjectName(QStringLiteral("BitBtn2"));  // the window's one button carries this name
  auto* figures = new QGridLayout;
  const struct {
    const char* caption;
    const char* name;
    qint64 value;
    QLineEdit** field;
  } rows[] = {{"آخرين خريد", "Edit1", lastPrice, &Edit1},
              {"خريد حال", "Edit2", currentPrice, &Edit2},
              {"افزايش قيمت", "Edit3", currentPrice - lastPrice, &Edit3}};
  int row = 0;
  for (const auto& r : rows) {
    auto* caption = new QLabel(QString::fromUtf8(r.caption), this);
    auto* field = new QLineEdit(QString::number(r.value), this);
    field->setObjectName(QLatin1String(r.name));
    field->setReadOnly(true);
    field->setFocusPolicy(Qt::NoFocus);
    // The sample text only sets the width; the values are shown without separators.
    field->setMinimumWidth(field->fontMetrics().horizontalAdvance(QStringLiteral("9,999,999,999")) + 16);
    figures->addWidget(caption, row, 0);
    figures->addWidget(field, row, 1);
    *r.field = field;
    ++row;
  }
  if (auto* box = qobject_cast<QVBoxLayout*>(layout())) box->insertLayout(1, figures);
  // "ادامه" empties the figures as it closes the notice.
  onFirst([this] {
    for (QLineEdit* e : {Edit1, Edit2, Edit3}) e->clear();
  });
  // The window frees itself once closed, so create it with new and don't touch its fields
  // afterwards.
  setAttribute(Qt::WA_DeleteOnClose);
}
