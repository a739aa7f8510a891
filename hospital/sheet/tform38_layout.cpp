// The areas of the sheet panel "Panel45": the sheet-kind strip, line entry and the
// lifecycle buttons, and the location box's rules.
#include <QEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "common/screen_conventions.h"
#include "common/screen_parts.h"
#include "hospital/sheet/tform38.h"

namespace hospital {

namespace {

namespace parts = common::parts;

// Colours of the screen (red, green, blue).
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

// A field only shown, wide enough for the sample text.
QLineEdit* ShownField(QWidget* parent, const QString& name, const QString& sample, bool focusable,
                      common::FieldKind kind) {
  QLineEdit* e = parts::ReadOnly(parent, name, QString(), focusable, kind);
  e->setMinimumWidth(e->fontMetrics().horizontalAdvance(sample) + 16);
  return e;
}

}  // namespace

void TForm38::buildKindStrip(QFrame* base) {
  Panel2 = parts::Frame(base, QStringLiteral("Panel2"));
  auto* row = new QHBoxLayout(Panel2);
  row->setContentsMargins(4, 4, 4, 4);
  Button50 = parts::Button(Panel2, QStringLiteral("Button50"), QStringLiteral("Shift+F1 کالاي مصرفي بخش "));
  Button32 = parts::Button(Panel2, QStringLiteral("Button32"), QStringLiteral("Shift+F2 اتاق عمل "));
  Button33 = parts::Button(Panel2, QStringLiteral("Button33"), QStringLiteral("بخشShift+F3"));
  Button30 = parts::Button(Panel2, QStringLiteral("Button30"), QStringLiteral("Shift+F4 پذيرش"));
  Button26 = parts::Button(Panel2, QStringLiteral("Button26"), QStringLiteral("#"));
  Edit29 = ShownField(Panel2, QStringLiteral("Edit29"), QStringLiteral("کالاي مصرفي بخش جراحي عمومي"), true,
                      common::FieldKind::Persian);
  Edit12 = ShownField(Panel2, QStringLiteral("Edit12"), QStringLiteral("8888/88/88"), false, common::FieldKind::Latin);
  Edit11 = ShownField(Panel2, QStringLiteral("Edit11"), QStringLiteral("88:88:88"), false, common::FieldKind::Latin);
  Edit8 = ShownField(Panel2, QStringLiteral("Edit8"), QStringLiteral("نام خانوادگي کاربر نام کاربر"), false,
                     common::FieldKind::Persian);
  Edit154 = parts::ReadOnly(Panel2, QStringLiteral("Edit154"), QString(), false, common::FieldKind::Latin);
  Edit154->hide();
  // The year lives with the archive's filters; until they are here it is a work field.
  Edit28 = parts::ReadOnly(this, QStringLiteral("Edit28"), QString(), false, common::FieldKind::Latin);
  Edit28->hide();
  for (QWidget* w : std::initializer_list<QWidget*>{Button50, Button32, Button33, Button30, Button26}) row->addWidget(w);
  row->addStretch(1);
  for (QWidget* w : std::initializer_list<QWidget*>{Edit29, Edit12, Edit11, Edit8}) row->addWidget(w);
}

void TForm38::buildLineEntry(QFrame* base) {
  Panel1 = parts::Frame(base, QStringLiteral("Panel1"));
  auto* column = new QVBoxLayout(Panel1);
  column->setContentsMargins(4, 4, 4, 4);
  Panel3 = parts::Frame(Panel1, QStringLiteral("Panel3"));
  auto* row = new QHBoxLayout(Panel3);
  row->setContentsMargins(4, 4, 4, 4);
  Button4 = parts::Button(Panel3, QStringLiteral("Button4"), QStringLiteral("ثبت "));
  MaskEdit3 = new QLineEdit(Panel3);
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
  ComboBox8 = new QComboBox(Panel3);
  ComboBox8->setObjectName(QStringLiteral("ComboBox8"));
  ComboBox8->setMinimumWidth(ComboBox8->fontMetrics().horizontalAdvance(QStringLiteral("داروخانه فرعي7")) + 48);
  row->addStretch(1);
  row->addWidget(ComboBox8);
  row->addWidget(MaskEdit3);
  row->addWidget(Button4);
  column->addWidget(Panel3);
  column->addStretch(1);
}

void TForm38::wireLocationBox() {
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
}

void TForm38::buildLifecycle(QFrame* base) {
  Panel5 = parts::Frame(base, QStringLiteral("Panel5"));
  auto* row = new QHBoxLayout(Panel5);
  row->setContentsMargins(4, 4, 4, 4);
  const auto button = [this](const char* name, const char* caption) {
    return parts::Button(Panel5, QString::fromLatin1(name), QString::fromUtf8(caption));
  };
  Button3 = button("Button3", "F1 ثبت فاکتور");
  Button12 = button("Button12", "F1 ثبت ويرايش فاکتور");
  Button7 = button("Button7", "F1 ثبت حذف");
  Button14 = button("Button14", "F9 بازگشت");
  Button8 = button("Button8", "F9 انصراف از حذف");
  Button2 = button("Button2", "F9 انصراف");
  Button6 = button("Button6", "F3 حذف رديف");
  Button9 = button("Button9", "F5 جستجو");
  Button1 = button("Button1", "F2 چاپ فاکتور");
  Button78 = button("Button78", "F2 چاپ فاکتور");
  Button5 = button("Button5", "F4");
  Button76 = button("Button76", "F4");
  for (QPushButton* b : {Button3, Button12, Button7, Button14, Button8, Button2, Button6, Button9, Button1, Button78,
                         Button5, Button76})
    row->addWidget(b);
  row->addStretch(1);
  // The blank cover over the other lifecycle buttons in deletion mode.
  Panel12 = parts::Frame(Panel5, QStringLiteral("Panel12"));
  Panel12->hide();
  // Ready for a new sheet: cancel, search and the sheet's print and print options.  The
  // registration, edit, deletion and review buttons come with their states.
  for (QPushButton* b : {Button3, Button12, Button7, Button8, Button6, Button14, Button78, Button76}) b->hide();
  connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
}

}  // namespace hospital
