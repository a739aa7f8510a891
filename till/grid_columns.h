#pragma once
#include <QVector>

#include "common/db_controls.h"

// The till's lists give their columns' widths in characters, as they were laid out; the
// grid takes pixels.  A character is a digit's (or an average letter's, whichever is
// wider) width in the grid's font, with room for the cell's margins; the grid then grows
// the widths with its font and keeps each at least as wide as its caption.
namespace till {

void SetColumnsInCharacters(common::DBGrid* grid, db::Dataset* dataset, QVector<common::GridColumn> columns);

// The width that shows every column of the grid side by side, with its row header, frame
// and vertical scroll bar.
int WidthOfAllColumns(const common::DBGrid* grid);

}  // namespace till
