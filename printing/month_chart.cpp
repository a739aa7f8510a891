/*
 * Draws twelve optional amounts as a bar chart, with one routine serving both screen and paper.
 * setChart stores the data and schedules a repaint; paintEvent and print each hand render a
 * painter and a rectangle. Fonts and margins are sized from that rectangle's height and the bars
 * from the space left, so the same code fits a small window or a full page.
 */
#include "printing/month_chart.h"

#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <algorithm>

namespace printing {

MonthChart::MonthChart(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("MonthChart"));
  setMinimumSize(480, 260);
  setAutoFillBackground(true);
}

void MonthChart::setChart(const QString& title, const Months& months) {
  title_ = title;
  months_ = months;
  update();
}

void MonthChart::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::white);
  render(p, rect());
}

void MonthChart::render(QPainter& p, const QRect& area) const {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  QFont titleFont(QStringLiteral("Tahoma"));
  titleFont.setBold(true);
  titleFont.setPixelSize(std::max(12, area.height() / 22));
  QFont labelFont(QStringLiteral("Tahoma"));
  labelFont.setPixelSize(std::max(9, area.height() / 36));

  const int margin = area.height() / 20;
  p.setFont(titleFont);
  const int titleHeight = QFontMetrics(titleFont).height();
  p.setPen(Qt::black);
  p.drawText(QRect(area.left(), area.top() + margin / 2, area.width(), titleHeight), Qt::AlignCenter, title_);

  const int labelHeight = QFontMetrics(labelFont).height();
  const QRect plot(area.left() + margin, area.top() + margin + titleHeight + labelHeight,
                   area.width() - 2 * margin, area.height() - 2 * margin - titleHeight - 2 * labelHeight);
  common::Rials top = 0;
  for (const auto& m : months_)
    if (m) top = std::max(top, *m);
  p.setFont(labelFont);
  p.setPen(Qt::gray);
  p.drawLine(plot.bottomLeft(), plot.bottomRight());
  // Kept fractional and multiplied per month, so that rounding to pixels does not add up across
  // the twelve slots.
  const double slot = plot.width() / 12.0;
  for (int i = 0; i < 12; ++i) {
    // Month 01 on the right, as the year is read from right to left.
    const int x = plot.right() - int((i + 1) * slot);
    const QRect labelRect(x, plot.bottom() + 2, int(slot), labelHeight);
    p.setPen(Qt::black);
    p.drawText(labelRect, Qt::AlignCenter, QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0')));
    const auto& m = months_[size_t(i)];
    if (!m) continue;
    // Heights are relative to the largest amount: with a top of 200, an amount of 50 fills a
    // quarter of the usable height. One label height is held back so that the figure above the
    // tallest bar stays inside the plot. A negative amount gets a flat bar, and a top of 0 skips
    // the division.
    const int h = top > 0 ? int(double(std::max<common::Rials>(*m, 0)) / double(top) * (plot.height() - labelHeight)) : 0;
    const QRect bar(x + int(slot * 0.2), plot.bottom() - h, int(slot * 0.6), h);
    p.fillRect(bar, QColor(0, 128, 255));
    p.setPen(QColor(0, 80, 170));
    p.drawRect(bar);
    p.setPen(Qt::black);
    p.drawText(QRect(x - int(slot * 0.25), bar.top() - labelHeight, int(slot * 1.5), labelHeight), Qt::AlignCenter,
               QString::number(*m));
  }
  p.restore();
}

bool MonthChart::print(QPrinter& printer) const {
  const QPageLayout::Orientation was = printer.pageLayout().orientation();
  printer.setPageOrientation(QPageLayout::Landscape);
  QPainter p;
  const bool ok = p.begin(&printer);
  if (ok) {
    // The painter's origin is already the corner of the printable area, so the rectangle is moved
    // to 0,0; otherwise the margins would count twice.
    render(p, printer.pageLayout().paintRectPixels(printer.resolution()).translated(
                  -printer.pageLayout().paintRectPixels(printer.resolution()).topLeft()));
    p.end();
  }
  printer.setPageOrientation(was);
  return ok;
}

}  // namespace printing
