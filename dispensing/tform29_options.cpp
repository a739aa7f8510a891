// Settings shown on the dispensing screen: the two one-row options (similar drugs,
// stock keeping), which the screen shows but never changes; the workstation's option
// beside the insured number; the special-patient technical fees.
#include <QEvent>
#include <QLineEdit>
#include <QPointer>

#include "common/message_window.h"
#include "common/screen_conventions.h"
#include "dispensing/core/dispensing_options.h"
#include "dispensing/header/core/fee_settings.h"
#include "dispensing/tform29.h"

namespace {
const QColor kOptionColour(231, 238, 245);
}

void TForm29::wireOptions() {
  for (QObject* o : {static_cast<QObject*>(DBComboBox1), static_cast<QObject*>(DBComboBox2),
                     static_cast<QObject*>(CheckBox17), static_cast<QObject*>(DBEdit318),
                     static_cast<QObject*>(DBEdit319), static_cast<QObject*>(DBEdit320),
                     static_cast<QObject*>(DBEdit321)})
    o->installEventFilter(this);
  for (QComboBox* box : {DBComboBox1, DBComboBox2}) {
    // A choice from the list is refused: the stored value comes back at once.
    connect(box, &QComboBox::activated, this, [this, box] {
      box->setEditText(box == DBComboBox1 ? optionSimilar_ : optionStock_);
    });
    // A character typed into the box empties it.
    connect(box->lineEdit(), &QLineEdit::textEdited, box, [box] { box->setEditText(QString()); });
  }
}

void TForm29::loadOptions() {
  common::Guarded(this, [this] {
    optionSimilar_ = dispensing::ReadSimilarDrugsOption(*conn_);
    optionStock_ = dispensing::ReadStockKeepingOption(*conn_);
    for (QLineEdit* e : {DBEdit318, DBEdit319, DBEdit320, DBEdit321})
      e->setText(dispensing::ReadSpecialFee(*conn_, feeColumn(e)));
  });
  DBComboBox1->setEditText(optionSimilar_);
  DBComboBox2->setEditText(optionStock_);
  placeSimilarMark();
}

void TForm29::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  // Only a shown screen takes the stored option again: a hidden one activated as the other
  // windows go (the program's ending, after its connection closed) reads nothing.
  if (e->type() != QEvent::ActivationChange || !isVisible() || !isActiveWindow() || !conn_ || DBComboBox2->hasFocus())
    return;
  QString stored;
  if (!common::Guarded(this, [&] { stored = dispensing::ReadStockKeepingOption(*conn_); })) return;
  optionStock_ = stored;
  DBComboBox2->setEditText(optionStock_);
}

QString TForm29::feeColumn(const QLineEdit* e) const {
  const QStringList& cols = dispensing::SpecialFeeColumns();
  if (e == DBEdit318) return cols[0];
  if (e == DBEdit319) return cols[1];
  if (e == DBEdit320) return cols[2];
  return cols[3];
}

void TForm29::optionBoxEnter(QComboBox* box) {
  QPalette p = box->palette();
  p.setColor(QPalette::Base, common::kFocusColour);
  box->setPalette(p);
}

void TForm29::optionBoxExit(QComboBox* box) {
  QPalette p = box->palette();
  p.setColor(QPalette::Base, kOptionColour);
  box->setPalette(p);
  // Nothing typed or chosen ever reaches the row: the box shows the stored value again.
  loadOptions();
  (void)box;
}

void TForm29::placeSimilarMark() {
  // The mark sits on the line panel while similar drugs are allowed, out of sight otherwise.
  ComboBox8->setVisible(dispensing::SimilarDrugsOffered(DBComboBox1->currentText()));
}

void TForm29::CheckBox17Exit() {
  common::Guarded(this, [this] {
    dispensing::StoreWorkstationHeaderOption(*conn_, Edit338->text(), CheckBox17->isChecked());
  });
}

void TForm29::specialFeeExit(QLineEdit* field) {
  // Each fee is stored the moment its field is left; a fee refused (no amount, or above
  // what a card payment carries) stores nothing and the field shows the stored fee again
  // before the refusal is read, so that leaving it once more does not refuse it again.
  if (!field->isVisible()) return;  // the panel closing
  using dispensing::header::FeeSetting;
  const FeeSetting setting = field == DBEdit318   ? FeeSetting::kKAMTARKHAS
                             : field == DBEdit319 ? FeeSetting::kBESHTAKHAS
                             : field == DBEdit320 ? FeeSetting::k1KAMTAKHAS
                                                  : FeeSetting::k1BESHTKHAS;
  const QString refusal = dispensing::header::CheckFeeSetting(setting, field->text());
  if (refusal.isEmpty())
    common::Guarded(this, [&] { dispensing::StoreSpecialFee(*conn_, feeColumn(field), field->text()); });
  common::Guarded(this, [&] { field->setText(dispensing::ReadSpecialFee(*conn_, feeColumn(field))); });
  if (!refusal.isEmpty())
    common::ShowMessage(this, refusal, QStringLiteral("اصلاح"), [field = QPointer<QLineEdit>(field)] {
      if (!field) return;
      field->setFocus();
      field->selectAll();
    });
}
