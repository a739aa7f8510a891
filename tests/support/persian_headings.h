#pragma once
// The headings of a list as the counter reads them: in Persian.
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QStringList>
#include <QTableView>

#include "db/db_error.h"

namespace testsupport {

// Expects the list to have columns, each it shows headed in Persian or with one of the
// Latin headings kept (the names an outside party's terminology gives its fields).
inline void ExpectPersianHeadings(const QTableView* grid, const QStringList& latinKept = {}) {
  const QAbstractItemModel* m = grid->model();
  ASSERT_NE(m, nullptr) << grid->objectName().toStdString();
  EXPECT_GT(m->columnCount(), 0) << grid->objectName().toStdString();
  for (int c = 0; c < m->columnCount(); ++c) {
    if (grid->isColumnHidden(c)) continue;
    const QString heading = m->headerData(c, Qt::Horizontal).toString().trimmed();
    EXPECT_TRUE(db::IsPersianText(heading) || latinKept.contains(heading))
        << grid->objectName().toStdString() << ": " << heading.toStdString();
  }
}

}  // namespace testsupport
