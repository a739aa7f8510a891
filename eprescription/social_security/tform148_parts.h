#pragma once
// Small builders of the social-security screen's controls.
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <functional>

#include "common/db_controls.h"

namespace eprescription::social_security::parts {

inline QFrame* Panel(QWidget* parent, const char* name, bool hidden = false) {
  auto* p = new QFrame(parent);
  p->setObjectName(QLatin1String(name));
  p->setFrameShape(QFrame::StyledPanel);
  p->setAutoFillBackground(true);
  if (hidden) p->hide();
  return p;
}

inline QLineEdit* Field(QWidget* parent, const char* name, bool readOnly = false) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(QLatin1String(name));
  e->setReadOnly(readOnly);
  return e;
}

inline QPushButton* Button(QWidget* parent, const char* name, const QString& caption) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(QLatin1String(name));
  b->setAutoDefault(false);
  return b;
}

inline QLabel* Label(QWidget* parent, const char* name, const QString& caption = QString()) {
  auto* l = new QLabel(caption, parent);
  l->setObjectName(QLatin1String(name));
  return l;
}

// The grid's model: the flag columns as words, uncovered lines in red, lines needing
// pack codes in blue, and the count "تحويل" editable.
class LinesModel : public common::DatasetModel {
 public:
  using common::DatasetModel::DatasetModel;
  // Stores an edited count; returns the refusal message, or empty.
  std::function<QString(qint64 line, const QString& count)> storeCount;
  QVector<common::GridColumn> columns;  // as given to the grid
  QVariant data(const QModelIndex& index, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;

 private:
  QString field(const QModelIndex& index) const;
  QVariant rowValue(int row, const char* column) const;
};

}  // namespace eprescription::social_security::parts
