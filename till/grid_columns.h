#pragma once
#include <QStringList>
#include <QVector>

#include "common/db_controls.h"

// The till's lists give their columns' widths in characters, as they were laid out; the
// grid takes pixels.  A character is a digit's (or an average letter's, whichever is
// wider) width in the grid's font, with room for the cell's margins; the grid then grows
// the widths with its font and keeps each at least as wide as its caption.
namespace till {

// The columns named in computerNames hold computers' names: upper-case letters, each
// counted at a capital's width, which is well above a digit's.
void SetColumnsInCharacters(common::DBGrid* grid, db::Dataset* dataset, QVector<common::GridColumn> columns,
                            const QStringList& computerNames = {});

// The width that shows every column of the grid side by side, with its row header, frame
// and vertical scroll bar.
int WidthOfAllColumns(const common::DBGrid* grid);

}  // namespace till
