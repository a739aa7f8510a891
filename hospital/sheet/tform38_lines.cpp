// Line entry on the sheet: the search area, the line row and the sheet as a line reads it.
#include "db/connection.h"
#include "hospital/sheet/core/sheet_edit.h"
#include "hospital/sheet/goods_search_area.h"
#include "hospital/sheet/line_panel.h"
#include "hospital/sheet/tform38.h"

namespace hospital {

void TForm38::wireLineEntry() {
  // The line row shows the goods row the search makes current; Enter from the search
  // goes on to the count.
  search->currentChanged = [this] { Panel3->showGoods(search->current()); };
  search->toCount = [this] { MaskEdit3->setFocus(); };
  search->clearLineFields = [this] { Panel3->clearLine(); };
}

SheetLineContext TForm38::lineContext() const {
  SheetLineContext c;
  c.owner = workOwner();
  c.kind = sheet_.kind;
  c.target = sheet_.target;
  c.stay = sheet_.stay;
  c.location = ComboBox8->currentText();
  c.returnSheet = Panel3->ComboBox12->currentText() == kReturnSheet;
  c.group = Panel3->ComboBox13->currentText();
  c.freeBox = Panel3->CheckBox5->isChecked();
  c.deletionMode = mode_ == SheetMode::kDeleting;
  // An edit's lines replace the stored ones: the return check leaves those out.
  const bool editing = stored_ && mode_ != SheetMode::kReviewing;
  if (editing) c.editedSheet = stored_->number;
  // Lines that move no stock take no provisional snapshot and need no location.
  c.stockKept = !conn_ || LinesMoveStock(*conn_, editing ? &*stored_ : nullptr);
  return c;
}

// After every press of "ثبت ", written or not: the line row emptied for the next line.
void TForm38::lineClosed() {
  search->clearAfterLine();
  Panel3->clearLine();
  Panel3->showGoods(search->current());
  // The prescription group is chosen before the sheet's first press only.
  Panel3->ComboBox13->setEnabled(false);
  Button4->setEnabled(true);
  showLines();
  focusEntryField();
}

}  // namespace hospital
