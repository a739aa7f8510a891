// The sheet's totals and remarks.
#include "hospital/sheet/totals_panel.h"

#include <QHBoxLayout>
#include <QLabel>

#include "common/core/money.h"
#include "common/db_controls.h"
#include "common/window_owner.h"
#include "common/screen_conventions.h"
#include "common/screen_parts.h"
#include "hospital/sheet/stored_header.h"
#include "hospital/sheet/tform38.h"

namespace hospital {

namespace {

namespace parts = common::parts;

// An amount as the screens show it: whole rials with group separators, right-aligned in a
// field wide enough for ten digits.
QLineEdit* AmountField(QWidget* parent, const QString& name) {
  QLineEdit* e = parts::ReadOnly(parent, name, QString(), false, common::FieldKind::Latin);
  // Qt mirrors left and right alignment in a right-to-left widget; AlignAbsolute keeps the digits
  // at the physical right edge whatever the layout direction.
  e->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
  e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("9,999,999,999")) + 16);
  return e;
}

// Reads an amount back from the text on the screen. Blank text and text that ParseRials refuses
// both give nullopt, so a caller cannot tell the two apart.
std::optional<qint64> ShownAmount(const QLineEdit* e) {
  const QString text = e->text().trimmed();
  if (text.isEmpty()) return std::nullopt;
  const auto parsed = common::ParseRials(text);
  if (!parsed) return std::nullopt;
  return *parsed;
}

}  // namespace

// Builds two sets of fields. The sheet's own go into the row with their captions; the stored
// sheet's are made afterwards, stay out of the row and are tied to their counterparts by
// PlaceOver, so the own fields must exist first.
TotalsPanel::TotalsPanel(TForm38* screen, QWidget* parent) : QFrame(parent), screen_(screen) {
  setObjectName(QStringLiteral("Panel4"));
  setFrameShape(QFrame::StyledPanel);
  Edit68 = AmountField(this, QStringLiteral("Edit68"));
  Edit173 = AmountField(this, QStringLiteral("Edit173"));
  MaskEdit12 = AmountField(this, QStringLiteral("MaskEdit12"));
  Edit17 = AmountField(this, QStringLiteral("Edit17"));
  // The drug total and its group's name: work fields of the fee.
  Edit166 = parts::ReadOnly(this, QStringLiteral("Edit166"), QString(), false);
  // Hidden and never added to the row, this field only carries a value: showTotals writes the drug
  // total here and clear empties it.
  Edit166->hide();
  Edit167 = parts::ReadOnly(this, QStringLiteral("Edit167"), QString(), false);
  Edit167->setText(QStringLiteral("دارو"));
  Edit167->hide();
  // The remarks are typed with the mouse's click; Tab passes them by.
  Memo1 = new QPlainTextEdit(this);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  Memo1->setFocusPolicy(Qt::ClickFocus);
  // Once the click has put the cursor here, Tab moves on to another field instead of typing a tab
  // character into the remarks.
  Memo1->setTabChangesFocus(true);
  Memo1->setLayoutDirection(Qt::RightToLeft);
  Memo1->setFixedHeight(Memo1->fontMetrics().height() * 2 + 12);
  Memo1->setMinimumWidth(Memo1->fontMetrics().horizontalAdvance(QStringLiteral("توضيحات نسخه بيمار")) + 16);
  // The remarks are the sheet's TOZHAT: typed or pasted, they stop at its width.
  common::LimitToColumn(Memo1, QStringLiteral("AA2"), QStringLiteral("TOZHAT"), QStringLiteral("توضيحات"));
  Button116 = parts::Button(this, QStringLiteral("Button116"), QStringLiteral("ويرايش تعداد"));

  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(4, 2, 4, 2);
  const auto captioned = [this, row](const char* caption, QWidget* field) {
    row->addWidget(parts::Label(this, QString::fromUtf8(caption)));
    row->addWidget(field);
  };
  captioned(":جمع بهاکالا", Edit68);
  captioned(":اختلاف قيمت", Edit173);
  captioned(":حق فني", MaskEdit12);
  captioned(":قابل پرداخت", Edit17);
  captioned(":توضيحات", Memo1);
  // The remarks take the row's spare width. The call has to follow the one that adds Memo1,
  // because a layout sets a stretch only for a widget it already holds.
  row->setStretchFactor(Memo1, 1);
  row->addWidget(Button116);

  // The stored sheet's fields, each in the place of the sheet's own.
  DBEdit69 = AmountField(this, QStringLiteral("DBEdit69"));
  DBEdit17 = AmountField(this, QStringLiteral("DBEdit17"));
  DBEdit87 = AmountField(this, QStringLiteral("DBEdit87"));
  DBEdit348 = AmountField(this, QStringLiteral("DBEdit348"));
  DBMemo1 = new QPlainTextEdit(this);
  DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
  DBMemo1->setReadOnly(true);
  DBMemo1->setFocusPolicy(Qt::ClickFocus);
  DBMemo1->setTabChangesFocus(true);
  DBMemo1->setLayoutDirection(Qt::RightToLeft);
  // setFixedHeight gave Memo1 equal minimum and maximum heights, so its minimum is the two-line
  // height even before the layout has run.
  DBMemo1->setFixedHeight(Memo1->minimumHeight());
  DBMemo1->setMinimumWidth(Memo1->minimumWidth());
  PlaceOver(Edit68, DBEdit69);
  PlaceOver(Edit17, DBEdit17);
  PlaceOver(MaskEdit12, DBEdit87);
  PlaceOver(Edit173, DBEdit348);
  PlaceOver(Memo1, DBMemo1);
}

// Only writes the texts; showStored decides which set is seen, so the two can be called
// separately.
void TotalsPanel::fillStored(const QVariantMap& header) {
  DBEdit69->setText(HeaderAmount(header, "JAMBAH"));
  DBEdit17->setText(HeaderAmount(header, "GHABEL"));
  DBEdit87->setText(HeaderAmount(header, "HAGHFA"));
  DBEdit348->setText(HeaderAmount(header, "AHKTELAF"));
  DBMemo1->setPlainText(HeaderText(header, "TOZHAT"));
}

// The pairs must match those given to PlaceOver in the constructor, or a stored amount would
// appear under another field's caption.
void TotalsPanel::showStored(bool on) {
  ShowInstead(Edit68, DBEdit69, on);
  ShowInstead(Edit17, DBEdit17, on);
  ShowInstead(MaskEdit12, DBEdit87, on);
  ShowInstead(Edit173, DBEdit348, on);
  ShowInstead(Memo1, DBMemo1, on);
}

// Goods and payable are written even at 0, while a negative difference still shows, since only 0
// is blanked. A missing fee and a fee of 0 look the same. The drug total is plain digits without
// separators, and the remarks are left alone.
void TotalsPanel::showTotals(const SheetTotals& totals) {
  Edit68->setText(common::FormatRials(totals.goods));
  Edit173->setText(totals.difference != 0 ? common::FormatRials(totals.difference) : QString());
  MaskEdit12->setText(totals.fee && *totals.fee != 0 ? common::FormatRials(*totals.fee) : QString());
  Edit17->setText(common::FormatRials(totals.payable));
  Edit166->setText(QString::number(totals.drugs));
}

// Taken from the field's text, not from the last SheetTotals: after showTotals with a fee of 0 the
// field is empty, and this returns nullopt rather than 0.
std::optional<qint64> TotalsPanel::shownFee() const { return ShownAmount(MaskEdit12); }
std::optional<qint64> TotalsPanel::shownPayable() const { return ShownAmount(Edit17); }

// Edit167 is left out because its text is set once, in the constructor, and nothing here would
// write it again. The stored sheet's fields also keep their contents.
void TotalsPanel::clear() {
  for (QLineEdit* e : {Edit68, Edit173, MaskEdit12, Edit17, Edit166}) e->clear();
  Memo1->clear();
}

}  // namespace hospital
