/*
 * Swaps read-only twins in for entry fields and turns header columns into the text they show.
 * PlaceOver comes first for a pair, putting the twin into the layout; ShowInstead then flips which
 * of the two is visible. No state is kept here beyond the widgets themselves.
 */
#include "hospital/sheet/stored_header.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QLayout>
#include <QLineEdit>
#include <algorithm>

#include "common/core/money.h"
#include "common/screen_conventions.h"
#include "common/screen_parts.h"

namespace hospital {

namespace {

// The box layout, at any depth under the widget's parent, that holds the widget.
QBoxLayout* HoldingLayout(QLayout* layout, QWidget* w, int* index) {
  if (!layout) return nullptr;
  for (int i = 0; i < layout->count(); ++i) {
    QLayoutItem* item = layout->itemAt(i);
    if (item->widget() == w) {
      *index = i;
      // A holding layout that is no box, such as a grid, casts to null, and PlaceOver then inserts
      // nothing.
      return qobject_cast<QBoxLayout*>(layout);
    }
    // An item that is a widget or a spacer has no layout, so the null check above ends that
    // branch.
    if (QBoxLayout* inner = HoldingLayout(item->layout(), w, index)) return inner;
  }
  return nullptr;
}

}  // namespace

void PlaceOver(QWidget* entry, QWidget* stored) {
  int index = -1;
  QBoxLayout* layout = entry->parentWidget() ? HoldingLayout(entry->parentWidget()->layout(), entry, &index) : nullptr;
  if (layout) {
    // An entry at index 2 with stretch 3 gets its twin at index 3 with stretch 3; a hidden widget
    // takes no room in the box, so the row divides as before.
    layout->insertWidget(index + 1, stored, layout->stretch(index));
  }
  stored->setMinimumWidth(std::max(stored->minimumWidth(), entry->minimumWidth()));
  // The kind strip widens its shown fields for their texts after scaling; the stored
  // field follows its entry field's sample.
  if (entry->property("sampleText").isValid()) stored->setProperty("sampleText", entry->property("sampleText"));
  stored->hide();
}

void ShowInstead(QWidget* entry, QWidget* stored, bool on) {
  stored->setVisible(on);
  entry->setVisible(!on);
}

QString HeaderText(const QVariantMap& header, const char* column) {
  const QVariant v = header.value(QLatin1String(column));
  return v.isNull() ? QString() : v.toString();
}

QString HeaderAmount(const QVariantMap& header, const char* column) {
  const QVariant v = header.value(QLatin1String(column));
  if (v.isNull()) return QString();
  bool ok = false;
  const qint64 amount = v.toLongLong(&ok);
  // Text that is no whole number, such as "abc", is shown as stored.
  return ok ? common::FormatRials(amount) : v.toString();
}

QLineEdit* StoredField(QWidget* parent, const char* name, bool latin) {
  return common::parts::ReadOnly(parent, QString::fromLatin1(name), QString(), false,
                                 latin ? common::FieldKind::Latin : common::FieldKind::Persian);
}

QComboBox* StoredBox(QWidget* parent, const char* name) {
  auto* b = new QComboBox(parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setEditable(true);
  // The box has a line edit only once it is editable, so setEditable must come first.
  b->lineEdit()->setReadOnly(true);
  b->setFocusPolicy(Qt::NoFocus);
  return b;
}

void ShowInBox(QComboBox* box, const QString& value) {
  box->clear();
  if (!value.isEmpty()) box->addItem(value);
  box->setEditText(value);
}

}  // namespace hospital
