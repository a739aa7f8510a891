// The sheet's line row and flags: the count, the line's price, the refusals and the
// approved-price change.
#include "hospital/sheet/line_panel.h"

#include <QEvent>
#include <QHBoxLayout>

#include "common/db_controls.h"
#include "common/message_window.h"
#include "common/screen_conventions.h"
#include "common/screen_parts.h"
#include "hospital/sheet/goods_search_area.h"
#include "hospital/sheet/tform38.h"

namespace hospital {

namespace {

namespace parts = common::parts;

// Colours of the line row (red, green, blue).
const QColor kEntryColour(228, 241, 224);      // an entry field at rest
const QColor kCountColour(43, 128, 132);       // the count field at rest
const QColor kCountTextColour(223, 249, 234);  // its text
const QColor kFocusTextColour(Qt::black);

void SetColours(QWidget* w, const QColor& base, const QColor& text) {
  QPalette p = w->palette();
  p.setColor(QPalette::Base, base);
  p.setColor(QPalette::Text, text);
  w->setPalette(p);
}

}  // namespace

LinePanel::LinePanel(TForm38* screen, QWidget* parent) : QFrame(parent), screen_(screen) {
  setObjectName(QStringLiteral("Panel3"));
  setFrameShape(QFrame::StyledPanel);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(4, 4, 4, 4);
  const auto bound = [this](const char* name) {
    auto* e = new common::DBEdit(this);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(true);
    return e;
  };
  DBEdit10 = parts::ReadOnly(this, QStringLiteral("DBEdit10"));
  DBEdit1 = bound("DBEdit1");
  DBEdit2 = bound("DBEdit2");
  DBEdit3 = bound("DBEdit3");
  DBEdit4 = bound("DBEdit4");
  DBEdit64 = bound("DBEdit64");
  Edit19 = parts::ReadOnly(this, QStringLiteral("Edit19"));
  Edit26 = parts::TextField(this, QStringLiteral("Edit26"));
  Edit26->hide();
  Button102 = parts::Button(this, QStringLiteral("Button102"), QStringLiteral("V"));
  Button4 = parts::Button(this, QStringLiteral("Button4"), QStringLiteral("ثبت "));
  MaskEdit3 = new QLineEdit(this);
  MaskEdit3->setObjectName(QStringLiteral("MaskEdit3"));
  MaskEdit3->setMinimumWidth(MaskEdit3->fontMetrics().horizontalAdvance(QStringLiteral("99999.99")) + 16);
  common::TakeLatinDigits(MaskEdit3);
  MaskEdit3->setLayoutDirection(Qt::LeftToRight);
  // The count keeps colours of its own: light yellow with dark text while focused.
  SetColours(MaskEdit3, kCountColour, kCountTextColour);
  new parts::EventHook(MaskEdit3, [this](QEvent* e) {
    if (e->type() == QEvent::FocusIn) SetColours(MaskEdit3, common::kFocusColour, kFocusTextColour);
    if (e->type() == QEvent::FocusOut) SetColours(MaskEdit3, kCountColour, kCountTextColour);
    return false;
  });
  ComboBox8 = new QComboBox(this);
  ComboBox8->setObjectName(QStringLiteral("ComboBox8"));
  ComboBox8->setMinimumWidth(ComboBox8->fontMetrics().horizontalAdvance(QStringLiteral("داروخانه فرعي7")) + 48);
  row->addStretch(1);
  row->addWidget(ComboBox8);
  row->addWidget(MaskEdit3);
  row->addWidget(Button4);

  ComboBox8->setEditable(true);
  ComboBox8->setInsertPolicy(QComboBox::NoInsert);
  // A letter is not completed into a name: anything but a digit or a picked name empties
  // the box.
  ComboBox8->setCompleter(nullptr);
  ComboBox8->addItems(DispensingLocations());
  ComboBox8->setCurrentIndex(0);
  common::InstallField(ComboBox8, common::FieldKind::Plain, kEntryColour);
  common::TakeLatinDigits(ComboBox8);
  connect(ComboBox8, &QComboBox::editTextChanged, this, [this](const QString& text) {
    const QString kept = LocationBoxText(text);
    if (kept != text) ComboBox8->setEditText(kept);
  });
  // Enter goes on to "ثبت" only with a location; an empty box keeps the focus, also when
  // it is left.
  common::OnEnter(ComboBox8, [this] { Button4->setFocus(); });
  parts::OnLeftByUser(ComboBox8, [this] {
    if (ComboBox8->currentText().isEmpty() && ComboBox8->isEnabled() && ComboBox8->isVisible()) ComboBox8->setFocus();
  });

  // The flags row's boxes.
  QWidget* flags = screen_->flagsRow;
  ComboBox1 = new QComboBox(flags);
  ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
  ComboBox12 = new QComboBox(flags);
  ComboBox12->setObjectName(QStringLiteral("ComboBox12"));
  ComboBox13 = new QComboBox(flags);
  ComboBox13->setObjectName(QStringLiteral("ComboBox13"));
  CheckBox4 = new QCheckBox(flags);
  CheckBox4->setObjectName(QStringLiteral("CheckBox4"));
  CheckBox4->setChecked(true);
  CheckBox5 = new QCheckBox(QStringLiteral("آزاد"), flags);
  CheckBox5->setObjectName(QStringLiteral("CheckBox5"));
  Edit55 = parts::ReadOnly(flags, QStringLiteral("Edit55"), QStringLiteral("گزارش درخواست کالا"));
  Edit55->hide();
  Edit70 = parts::ReadOnly(flags, QStringLiteral("Edit70"), QStringLiteral("گزارش سفارش خريد  "));
  Edit70->hide();
}

void LinePanel::showGoods(const std::optional<CurrentGoods>&) {}
bool LinePanel::Button4Click() { return false; }
void LinePanel::countEntered() {}
void LinePanel::clearLine() { MaskEdit3->clear(); }
void LinePanel::resetBoxes(bool) { ComboBox8->setEnabled(true); }
void LinePanel::lockSheetBoxes() {}
void LinePanel::paintDeletionMode(bool) {}

}  // namespace hospital
