/*
 * Turns column widths given in characters into pixels for the grid's font before the columns are
 * attached, and adds up the pixels that show them all.
 */
#include "till/grid_columns.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QStyle>

namespace till {

void SetColumnsInCharacters(common::DBGrid* grid, db::Dataset* dataset, QVector<common::GridColumn> columns,
                            const QStringList& computerNames) {
  const QFontMetrics fm(grid->font());
  const int character = qMax(fm.horizontalAdvance(QLatin1Char('0')), fm.averageCharWidth());
  const int capital = qMax(character, fm.horizontalAdvance(QLatin1Char('W')));
  const int margins = 10;
  // With a character measuring 8 pixels, a width of 10 becomes 10 * 8 + 10 = 90; a width of zero
  // or less is passed on unchanged.
  for (common::GridColumn& c : columns)
    if (c.width > 0) c.width = c.width * (computerNames.contains(c.field) ? capital : character) + margins;
  grid->setDataSource(dataset, std::move(columns));
}

int WidthOfAllColumns(const common::DBGrid* grid) {
  int w = 2 * grid->frameWidth() + grid->verticalHeader()->sizeHint().width() +
          grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, grid);
  for (int c = 0; c < grid->model()->columnCount(); ++c)
    if (!grid->isColumnHidden(c)) w += grid->columnWidth(c);
  return w;
}

}  // namespace till
