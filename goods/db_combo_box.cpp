/*
 * Keeps the list and one dataset column in step both ways: dataset signals lead to reload(), and a
 * change of text leads to chosen(). Both set loading_ while they work, so that neither answers a
 * change made by the other.
 */
#include "goods/db_combo_box.h"

#include <QLineEdit>

DBComboBox::DBComboBox(QWidget* parent) : QComboBox(parent) {
  // This signal also comes when code changes the text, which is why chosen() has to check
  // loading_.
  connect(this, &QComboBox::currentTextChanged, this, &DBComboBox::chosen);
}

void DBComboBox::setDataSource(db::Dataset* dataset, const QString& column) {
  if (dataset_) disconnect(dataset_, nullptr, this, nullptr);
  dataset_ = dataset;
  column_ = column;
  if (dataset_) {
    connect(dataset_, &db::Dataset::currentChanged, this, &DBComboBox::reload);
    connect(dataset_, &db::Dataset::rowsReset, this, &DBComboBox::reload);
    connect(dataset_, &db::Dataset::rowValuesChanged, this, &DBComboBox::reload);
  }
  reload();
}

void DBComboBox::reload() {
  if (loading_) return;
  loading_ = true;
  QString t;
  if (dataset_ && dataset_->isOpen() && dataset_->recNo() >= 0 && dataset_->hasField(column_)) t = dataset_->text(column_);
  if (isEditable()) {
    // Setting the same text again would move the cursor to the end.
    if (currentText() != t) setEditText(t);
  } else {
    int i = findText(t);
    if (i < 0 && !t.isEmpty()) {
      // A stored value outside the list is still shown as it is.
      addItem(t);
      i = count() - 1;
    }
    // An empty value missing from the list leaves -1, which clears the selection.
    setCurrentIndex(i);
  }
  loading_ = false;
}

void DBComboBox::chosen(const QString& text) {
  if (loading_ || !dataset_ || !dataset_->isOpen() || !dataset_->hasField(column_) || dataset_->recNo() < 0) return;
  if (dataset_->state() != db::Dataset::Edit && dataset_->state() != db::Dataset::Insert) return;
  loading_ = true;
  dataset_->setValue(column_, text);
  loading_ = false;
}
