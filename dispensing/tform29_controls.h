#pragma once
#include <QApplication>
// Small builders of the dispensing screen's controls, shared by its source files, and the
// widths the controls take from what they show.
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOption>
#include <algorithm>
#include <QTableView>

namespace tform29controls {

// The text a control must show whole: its minimum width is taken from it once the
// screen's fonts are final (FitWidths).
inline const char* kFitSample = "fitSample";
inline const char* kFitGrows = "fitGrows";

// A field that grows takes its sample's width at least; the others exactly.
inline void fitTo(QWidget* w, const QString& sample, bool grows = false) {
  w->setProperty(kFitSample, sample);
  w->setProperty(kFitGrows, grows);
}

// Samples of the values the fields hold.
inline const QString kAmountSample = QStringLiteral("9,999,999,999");
inline const QString kPriceSample = QStringLiteral("99,999,999");
inline const QString kDateSample = QStringLiteral("1404/12/29");
inline const QString kTimeSample = QStringLiteral("23:59:59");
inline const QString kCountSample = QStringLiteral("9999.99");

// An edit named as the rest of the program knows it.
// A window of another part of the program, by its name (nullptr while that part is not
// in the program).
inline QWidget* PeerWindow(const char* name) {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == QLatin1String(name)) return w;
  return nullptr;
}

inline QLineEdit* field(QWidget* parent, const char* name, bool readOnly = false, bool hidden = false) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(QLatin1String(name));
  e->setReadOnly(readOnly);
  if (hidden) e->hide();
  return e;
}

inline QFrame* panel(QWidget* parent, const char* name, bool hidden = false) {
  auto* p = new QFrame(parent);
  p->setObjectName(QLatin1String(name));
  p->setFrameShape(QFrame::StyledPanel);
  if (hidden) p->hide();
  return p;
}

inline QPushButton* button(QWidget* parent, const char* name, const QString& caption) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(QLatin1String(name));
  return b;
}

inline QCheckBox* check(QWidget* parent, const char* name, const QString& caption = QString(), bool ticked = false) {
  auto* c = new QCheckBox(caption, parent);
  c->setObjectName(QLatin1String(name));
  c->setChecked(ticked);
  return c;
}

// The width an edit needs to show text whole, frame and margins included.
inline int EditWidthFor(const QLineEdit* e, const QString& text) {
  QStyleOptionFrame opt;
  opt.initFrom(e);
  opt.lineWidth = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, e) : 0;
  const QMargins m = e->textMargins();
  const int inner = e->fontMetrics().horizontalAdvance(text) + m.left() + m.right() + 2 * 2 /* the edit's own margin */ +
                    2 * opt.lineWidth + 4;
  return inner;
}

// The width a combo box needs to show text whole, arrow included.
inline int ComboWidthFor(const QComboBox* c, const QString& text) {
  QStyleOptionComboBox opt;
  opt.initFrom(c);
  opt.editable = c->isEditable();
  const QSize content(c->fontMetrics().horizontalAdvance(text) + 6, c->fontMetrics().height());
  return c->style()->sizeFromContents(QStyle::CT_ComboBox, &opt, content, c).width();
}

// Minimum widths of every control under root that carries a sample.
inline void FitWidths(QWidget* root) {
  for (QWidget* w : root->findChildren<QWidget*>()) {
    const QVariant v = w->property(kFitSample);
    if (!v.isValid()) continue;
    const QString sample = v.toString();
    int width = 0;
    if (auto* e = qobject_cast<QLineEdit*>(w)) width = EditWidthFor(e, sample);
    else if (auto* c = qobject_cast<QComboBox*>(w)) width = ComboWidthFor(c, sample);
    else continue;
    if (w->property(kFitGrows).toBool()) w->setMinimumWidth(width);
    else w->setFixedWidth(width);
  }
}

// Column widths of a grid from its header captions and samples of its values; a column
// without a sample fits its caption.
inline void FitColumns(QTableView* grid, const QStringList& samples) {
  const QFontMetrics values = grid->fontMetrics();
  const QFontMetrics captions = grid->horizontalHeader()->fontMetrics();
  const int pad = 2 * grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 14;
  const int headerPad = 2 * grid->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, grid) + 14;
  QAbstractItemModel* m = grid->model();
  if (!m) return;
  for (int c = 0; c < m->columnCount(); ++c) {
    const QString caption = m->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    int w = captions.horizontalAdvance(caption) + headerPad;
    if (c < samples.size()) w = std::max(w, values.horizontalAdvance(samples[c]) + pad);
    grid->setColumnWidth(c, w);
  }
  grid->verticalHeader()->setDefaultSectionSize(values.height() + 4);
  grid->horizontalHeader()->setMinimumHeight(captions.height() + 4);
}

}  // namespace tform29controls
