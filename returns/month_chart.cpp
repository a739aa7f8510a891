/*
 * Draws the month bars for the screen and for paper through the same render. The setters store the
 * title or totals and ask for a repaint; paintEvent and printLandscape then hand render their
 * painter and rectangle.
 */
#include "returns/month_chart.h"

#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>

MonthChart::MonthChart(QWidget* parent) : QWidget(parent) {
  setAutoFillBackground(true);
  setMinimumHeight(200);
}

void MonthChart::setTitle(const QString& title) {
  title_ = title;
  update();
}

void MonthChart::setTotals(const Totals& totals) {
  totals_ = totals;
  update();
}

void MonthChart::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), palette().window());
  render(p, rect().adjusted(8, 8, -8, -8));
}

void MonthChart::render(QPainter& p, const QRect& area) const {
  const QFontMetrics fm(p.font());
  const int line = fm.height();
  p.save();
  p.setPen(palette().color(QPalette::WindowText));
  p.drawText(QRect(area.left(), area.top(), area.width(), line), Qt::AlignHCenter, title_);
  const QRect plot = area.adjusted(0, 2 * line + 4, 0, -(line + 4));
  // Stays 0 when no month has a positive total; the loop then draws labels only and never divides
  // by it.
  common::Rials top = 0;
  for (const auto& t : totals_)
    if (t) top = std::max(top, *t);
  p.drawLine(plot.bottomLeft(), plot.bottomRight());
  // Kept fractional so that rounding does not add up: at a width of 500 the twelfth slot starts at
  // 458, not 451.
  const double slot = plot.width() / 12.0;
  for (int m = 0; m < 12; ++m) {
    const int x = plot.left() + int(slot * m);
    const QRect label(x, plot.bottom() + 2, int(slot), line);
    p.drawText(label, Qt::AlignHCenter, QStringLiteral("%1").arg(m + 1, 2, 10, QLatin1Char('0')));
    const auto& total = totals_[size_t(m)];
    if (!total || top <= 0) continue;
    // The tallest bar stops one text line short of the plot's height, leaving room for its amount.
    // With 200 pixels usable and a top of 4000, a total of 1000 gets 50.
    const int h = int(double(*total) / double(top) * (plot.height() - line));
    const QRect bar(x + int(slot * 0.2), plot.bottom() - h, std::max(1, int(slot * 0.6)), h);
    p.fillRect(bar, QColor(70, 110, 170));
    p.drawText(QRect(x, bar.top() - line, int(slot), line), Qt::AlignHCenter, common::FormatRials(*total));
  }
  p.restore();
}

bool MonthChart::printLandscape() const {
  if (QPrinterInfo::defaultPrinter().isNull()) return false;
  QPrinter printer(QPrinterInfo::defaultPrinter());
  printer.setPageOrientation(QPageLayout::Landscape);
  QPainter p;
  if (!p.begin(&printer)) return false;
  // The painter's origin is already the printable area's corner, so the margin offset is taken
  // off.
  render(p, printer.pageLayout().paintRectPixels(printer.resolution()).translated(
                -printer.pageLayout().paintRectPixels(printer.resolution()).topLeft()));
  p.end();
  return true;
}
