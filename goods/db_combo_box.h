#pragma once
#include <QComboBox>
#include <QPointer>

#include "db/dataset.h"

// A list bound to one column of a dataset's current row, as the goods screen's edit
// fields use it: it shows the row's value and writes a choice (or typed text, when the
// list is editable) into the row's buffer.
class DBComboBox : public QComboBox {
  Q_OBJECT
 public:
  explicit DBComboBox(QWidget* parent = nullptr);
  void setDataSource(db::Dataset* dataset, const QString& column);
  const QString& column() const { return column_; }

 private:
  void reload();
  void chosen(const QString& text);
  QPointer<db::Dataset> dataset_;
  QString column_;
  bool loading_ = false;
};
