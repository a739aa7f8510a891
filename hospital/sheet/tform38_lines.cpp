// Line entry on the sheet: the search area, the line row and the sheet as a line reads it.
#include "hospital/sheet/goods_search_area.h"
#include "hospital/sheet/line_panel.h"
#include "hospital/sheet/tform38.h"

namespace hospital {

void TForm38::wireLineEntry() {}

SheetLineContext TForm38::lineContext() const { return {}; }

}  // namespace hospital
