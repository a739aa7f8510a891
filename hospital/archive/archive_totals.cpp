#include <QFocusEvent>

#include "common/message_window.h"
#include "common/screen_conventions.h"
#include "common/screen_parts.h"
#include "db/dataset.h"
#include "hospital/archive/archive_panel.h"
#include "hospital/archive/core/year_chart.h"

namespace hospital {

// "Button92" (F11): the amounts payable of the listed sheets summed into "Edit159", their
// number into "Edit23".  An amount that cannot be summed leaves no part of the sum shown.
void ArchivePanel::Button92Click() {
  const std::optional<ArchiveStatement> listed = listedStatement();
  ListedPayables total;
  if (!common::Guarded(this, [&] { total = SumListedPayables(*ctx_.conn, listed ? &*listed : nullptr); })) return;
  if (!total.ok()) {
    Edit159->clear();
    common::ShowMessage(this, total.error);
    return;
  }
  Edit159->setText(QString::number(total.sum));
  Edit23->setText(QString::number(total.count));
  // The sum walked the list to its end: the last listed sheet is the one selected.
  common::Guarded(this, [&] {
    if (ADOQuery9->isOpen()) ADOQuery9->last();
  });
  Edit159->setFocus();
}

void ArchivePanel::wireTotals() {
  // Leaving the sum for another control of the screen (not the window losing the
  // keyboard to a message) clears the sum and its count.
  new common::parts::EventHook(Edit159, [this](QEvent* e) {
    if (e->type() != QEvent::FocusOut) return false;
    const Qt::FocusReason why = static_cast<QFocusEvent*>(e)->reason();
    if (why == Qt::ActiveWindowFocusReason || why == Qt::PopupFocusReason) return false;
    Edit159->clear();
    Edit23->clear();
    return false;
  });
  // Esc on the chart's key goes on to the search by drug name.
  common::OnEsc(Button19, [this] { Button46->setFocus(); });
}

}  // namespace hospital
