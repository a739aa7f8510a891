#include "till/grid_columns.h"

#include <QFontMetrics>

namespace till {

void SetColumnsInCharacters(common::DBGrid* grid, db::Dataset* dataset, QVector<common::GridColumn> columns) {
  const QFontMetrics fm(grid->font());
  const int character = qMax(fm.horizontalAdvance(QLatin1Char('0')), fm.averageCharWidth());
  const int margins = 10;
  for (common::GridColumn& c : columns)
    if (c.width > 0) c.width = c.width * character + margins;
  grid->setDataSource(dataset, std::move(columns));
}

}  // namespace till
