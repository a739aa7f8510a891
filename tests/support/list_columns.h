#pragma once
// Where a list's columns lie on the screen: their titles in order from left to right, and
// the widgets standing over each column (its filter field, its sort key).
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QStringList>
#include <QTableView>
#include <vector>

namespace testsupport {

inline void ExpectColumnsLeftToRight(QTableView* list, const QStringList& titles,
                                     const std::vector<std::vector<QWidget*>>& over) {
  QHeaderView* header = list->horizontalHeader();
  int previous = -1;
  for (int c = 0; c < titles.size(); ++c) {
    EXPECT_EQ(header->model()->headerData(c, Qt::Horizontal).toString().trimmed(), titles[c]);
    const int left = header->viewport()->mapToGlobal(QPoint(header->sectionViewportPosition(c), 0)).x();
    const int right = left + header->sectionSize(c);
    EXPECT_GT(left, previous) << titles[c].toStdString();
    previous = left;
    for (QWidget* w : over[size_t(c)]) {
      const int at = w->mapToGlobal(QPoint(0, 0)).x();
      EXPECT_TRUE(w->isVisible()) << w->objectName().toStdString();
      EXPECT_GE(at, left) << w->objectName().toStdString();
      EXPECT_LE(at + w->width(), right) << w->objectName().toStdString();
    }
  }
}

}  // namespace testsupport
