#include "dispensing/tform29.h"

// The totals strip follows the operator's lines.  The header's totals, technical fee and
// amount payable take their place here.
void TForm29::recomputeTotals() { reopenLines(); }
