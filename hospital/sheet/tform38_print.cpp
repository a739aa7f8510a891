// The sheet's print: the sheet on the screen or the reviewed stored sheet, printed at
// once or previewed as the print options say.
#include "hospital/reports/print_options_panel.h"
#include "hospital/sheet/tform38.h"

namespace hospital {

void TForm38::Button1Click() {}

void TForm38::Button78Click() {}

}  // namespace hospital
