#pragma once
#include <QString>
#include <QWidget>
#include <array>
#include <optional>

#include "common/core/money.h"

class QPainter;

// A bar chart of twelve month totals drawn with QPainter: one bar per month in month
// order, each labelled with its amount; a month without a total keeps its place empty.
class MonthChart : public QWidget {
  Q_OBJECT
 public:
  using Totals = std::array<std::optional<common::Rials>, 12>;

  explicit MonthChart(QWidget* parent = nullptr);
  void setTitle(const QString& title);
  void setTotals(const Totals& totals);
  const Totals& totals() const { return totals_; }

  // Draws the chart into the rectangle (the screen and the printer alike).
  void render(QPainter& painter, const QRect& area) const;
  // Prints the chart on the default printer in landscape; false when there is none.
  bool printLandscape() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString title_;
  Totals totals_{};
};
