// The stock-keeping option "CANBAR.ANBAR" on the sheet screen ("DBComboBox2" on
// "Panel29"): "خير" registers, re-registers and deletes sheets without moving stock (and
// the outpatient dispensing screen follows it too); "بلي" or nothing keeps stock.  The box
// shows the stored option; a choice from its list is stored when the box is left, typed
// text is erased at once.
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLineEdit>

#include "common/message_window.h"
#include "common/screen_conventions.h"
#include "common/screen_parts.h"
#include "dispensing/core/dispensing_options.h"
#include "hospital/sheet/tform38.h"

namespace hospital {

void TForm38::buildStockOption(QFrame* strip) {
  namespace parts = common::parts;
  Panel29 = parts::Frame(strip, QStringLiteral("Panel29"));
  Panel29->setFrameShape(QFrame::NoFrame);
  auto* row = new QHBoxLayout(Panel29);
  row->setContentsMargins(0, 0, 0, 0);
  DBComboBox2 = new QComboBox(Panel29);
  DBComboBox2->setObjectName(QStringLiteral("DBComboBox2"));
  DBComboBox2->setEditable(true);
  DBComboBox2->setInsertPolicy(QComboBox::NoInsert);
  DBComboBox2->setCompleter(nullptr);
  DBComboBox2->addItems({dispensing::kNo, dispensing::kYes});
  DBComboBox2->setMinimumWidth(DBComboBox2->fontMetrics().horizontalAdvance(dispensing::kYes) + 48);
  common::InstallField(DBComboBox2, common::FieldKind::Persian);
  row->addWidget(parts::Label(Panel29, QStringLiteral("انبارداري انجام گردد؟")));
  row->addWidget(DBComboBox2);

  // Typed text is erased at once: only a choice from the list stays in the box.
  connect(DBComboBox2->lineEdit(), &QLineEdit::textEdited, DBComboBox2, [this] { DBComboBox2->setEditText(QString()); });
  new parts::EventHook(DBComboBox2, [this](QEvent* e) {
    if (e->type() == QEvent::FocusIn) showStockOption();
    // Leaving the box for its own list is not leaving it.
    if (e->type() == QEvent::FocusOut && static_cast<QFocusEvent*>(e)->reason() != Qt::PopupFocusReason)
      stockOptionLeft();
    return false;
  });
}

void TForm38::showStockOption() {
  if (!conn_ || !DBComboBox2) return;
  QString stored;
  if (!common::Guarded(this, [&] { stored = dispensing::ReadStockKeepingOption(*conn_); })) return;
  const QSignalBlocker quiet(DBComboBox2);
  // The list's current item is the stored one too, so that the arrow keys step from it.
  DBComboBox2->setCurrentIndex(DBComboBox2->findText(stored));
  DBComboBox2->setEditText(stored);
}

// The box left: a value chosen is stored (an empty box stores nothing), then the stored
// option is shown again.
void TForm38::stockOptionLeft() {
  if (!conn_) return;
  const QString chosen = DBComboBox2->currentText();
  if (!chosen.isEmpty())
    common::Guarded(this, [&] { dispensing::StoreStockKeepingOption(*conn_, chosen); });
  showStockOption();
}

}  // namespace hospital
