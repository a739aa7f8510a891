#pragma once
// The small builders the health-record window's areas share.
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <vector>

namespace eprescription::healthrecord::parts {

inline QFrame* Panel(QWidget* parent, const char* name) {
  auto* p = new QFrame(parent);
  p->setObjectName(QLatin1String(name));
  p->setFrameShape(QFrame::StyledPanel);
  p->setAutoFillBackground(true);
  return p;
}

inline QLineEdit* Field(QWidget* parent, const QString& name) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(name);
  return e;
}

inline QPushButton* Button(QWidget* parent, const char* name, const QString& caption) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(QLatin1String(name));
  b->setAutoDefault(true);
  return b;
}

// One row of a panel of fields: its caption and the fields beside it, by name.
struct FieldRow {
  const char* caption;
  std::vector<const char*> fields;
};

// Lays rows of captioned fields out in the given number of columns of rows, top to bottom
// then on to the next column, into grid from its row `first`; the fields go into `into`
// by name.  Returns the number of grid rows used.
inline int LayOutRows(QWidget* panel, QGridLayout* grid, const std::vector<FieldRow>& rows, int columns,
                      QHash<QString, QLineEdit*>& into, int first = 0, int fieldsPerRow = 3) {
  const int perColumn = (int(rows.size()) + columns - 1) / columns;
  for (int i = 0; i < int(rows.size()); ++i) {
    const int column = (i / perColumn) * (fieldsPerRow + 1);
    const int row = first + i % perColumn;
    grid->addWidget(new QLabel(QString::fromUtf8(rows[i].caption), panel), row, column);
    int at = column + 1;
    for (const char* name : rows[i].fields) {
      QLineEdit* e = Field(panel, QLatin1String(name));
      into.insert(e->objectName(), e);
      const int span = rows[i].fields.size() == 1 ? fieldsPerRow : 1;
      grid->addWidget(e, row, at, 1, span);
      at += span;
    }
  }
  return perColumn;
}

}  // namespace eprescription::healthrecord::parts
