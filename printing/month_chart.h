#pragma once
#include <QString>
#include <QWidget>
#include <array>
#include <optional>

#include "common/core/money.h"

class QPainter;
class QPrinter;

namespace printing {

// A year's amounts month by month as a bar chart (purchases, returns, transfers): one
// blue bar per month 01..12 with its amount written above it; a month without figures
// has no bar and no amount.  Drawn with QPainter on screen and on paper alike.
class MonthChart : public QWidget {
  Q_OBJECT
 public:
  using Months = std::array<std::optional<common::Rials>, 12>;
  explicit MonthChart(QWidget* parent = nullptr);

  void setChart(const QString& title, const Months& months);
  const Months& months() const { return months_; }
  QString title() const { return title_; }

  // Draws the chart into rect.
  void render(QPainter& painter, const QRect& rect) const;
  // Prints the chart landscape on printer (its orientation is put back afterwards);
  // false when the printer could not start.
  bool print(QPrinter& printer) const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString title_;
  Months months_{};
};

}  // namespace printing
