#include "printing/report_renderer.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QHash>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>
#include <cmath>
#include <memory>
#include <numeric>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "common/core/money.h"
#include "common/file_chooser.h"
#include "common/screen_conventions.h"

namespace printing {
namespace {

constexpr double kMm = kReportUnitsPerInch / 25.4;
constexpr double kPt = kReportUnitsPerInch / 72.0;

std::optional<qint64> moneyOf(const QVariant& v) {
  if (v.isNull()) return std::nullopt;
  switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
      return v.toLongLong();
    case QMetaType::Double:
    case QMetaType::Float:
      return qint64(std::llround(v.toDouble()));
    default:
      break;
  }
  const QString s = v.toString().trimmed();
  if (s.isEmpty()) return std::nullopt;
  bool ok = false;
  const qint64 i = s.toLongLong(&ok);
  if (ok) return i;
  const double d = s.toDouble(&ok);
  if (ok && std::isfinite(d) && std::fabs(d) < 9.0e18) return qint64(std::llround(d));
  return std::nullopt;
}

// A count in hundredths.
std::optional<qint64> countOf(const QVariant& v) {
  if (v.isNull()) return std::nullopt;
  bool ok = false;
  const double d = v.toString().trimmed().toDouble(&ok);
  if (!ok || !std::isfinite(d) || std::fabs(d) > 9.0e15) return std::nullopt;
  return qint64(std::llround(d * 100.0));
}

QString groupDigits(qint64 v) { return common::FormatRials(v); }

QString hundredthsText(qint64 h) { return common::Quantity::FromUnits(h * (common::Quantity::kUnitsPerOne / 100)).toString(); }

struct Fonts {
  QString family;
  QFont make(double pt, bool bold) const {
    const qint64 key = key_(pt, bold);
    if (const auto it = made_.constFind(key); it != made_.cend()) return *it;
    QFont f(family);
    f.setPixelSize(qMax(1, qRound(pt * kPt)));
    f.setBold(bold);
    f.setHintingPreference(QFont::PreferNoHinting);
    made_.insert(key, f);
    return f;
  }
  // The width of a one-line text: a report repeats its dates, names and figures row after
  // row, so each is measured once per font.
  // remember false: a text unlikely to come again (a code, a name in a long list) is
  // measured without being looked up or kept.  *found tells whether it was known.
  double advance(const QString& s, double pt, bool bold, bool remember = true, bool* found = nullptr) const {
    Measured& m = measured_(pt, bold);
    if (!remember) return m.metrics.horizontalAdvance(s);
    const auto it = m.widths.find(s);
    if (found) *found = it != m.widths.end();
    if (it != m.widths.end()) return it->second;
    const double w = m.metrics.horizontalAdvance(s);
    m.widths.emplace(s, w);
    return w;
  }
  double height(double pt) const {
    if (const auto it = heights_.constFind(key_(pt, false)); it != heights_.cend()) return *it;
    const double h = QFontMetricsF(make(pt, false)).height();
    heights_.insert(key_(pt, false), h);
    return h;
  }

 private:
  static qint64 key_(double pt, bool bold) { return qRound64(pt * 1000) * 2 + (bold ? 1 : 0); }
  // Short texts hash faster this way than with the seeded hash QHash uses.
  struct TextHash {
    std::size_t operator()(const QString& s) const noexcept {
      return std::hash<std::u16string_view>{}(std::u16string_view(reinterpret_cast<const char16_t*>(s.utf16()), s.size()));
    }
  };
  struct Measured {
    explicit Measured(const QFont& f) : metrics(f) {}
    QFontMetricsF metrics;
    std::unordered_map<QString, double, TextHash> widths;
  };
  // The widths measured in one font; a table's cells keep asking for the same one.
  Measured& measured_(double pt, bool bold) const {
    const qint64 key = key_(pt, bold);
    if (last_ && lastKey_ == key) return *last_;
    auto it = measured_map_.find(key);
    if (it == measured_map_.end()) it = measured_map_.emplace(key, std::make_unique<Measured>(make(pt, bold))).first;
    lastKey_ = key;
    last_ = it->second.get();
    return *last_;
  }
  mutable QHash<qint64, QFont> made_;
  mutable std::unordered_map<qint64, std::unique_ptr<Measured>> measured_map_;
  mutable Measured* last_ = nullptr;
  mutable qint64 lastKey_ = 0;
  mutable QHash<qint64, double> heights_;
};

// The lines a text takes in a width: broken between words, or inside a word longer than
// the width.  Line breaks in the text are kept.
QStringList wrapText(const QString& s, const QFont& font, double width, Qt::LayoutDirection direction) {
  if (!s.contains(u'\n') && QFontMetricsF(font).horizontalAdvance(s) <= width) return {s};  // most values
  QStringList out;
  QTextOption o;
  o.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  o.setTextDirection(direction);
  for (const QString& paragraph : s.split(u'\n')) {
    if (paragraph.trimmed().isEmpty()) {
      out << QString();
      continue;
    }
    QTextLayout tl(paragraph, font);
    tl.setTextOption(o);
    tl.beginLayout();
    for (QTextLine line = tl.createLine(); line.isValid(); line = tl.createLine()) {
      line.setLineWidth(qMax(1.0, width));
      out << paragraph.mid(line.textStart(), line.textLength()).trimmed();
    }
    tl.endLayout();
  }
  while (out.size() > 1 && out.last().isEmpty()) out.removeLast();
  return out;
}

Qt::LayoutDirection directionOf(const QString& s) { return s.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight; }

// An image held in a value: its bytes, or the path of its file.
QImage imageOf(const QVariant& v) {
  if (v.typeId() == QMetaType::QByteArray) return QImage::fromData(v.toByteArray());
  const QString path = v.toString().trimmed();
  // A path stored as an image is read only when it is no file of the open database:
  // reading that file would drop SQLite's locks on it.
  return path.isEmpty() || common::IsDatabaseFile(path) ? QImage() : QImage(path);
}

// Lays pages out, mirroring columns for right-to-left layouts.
class Builder {
 public:
  Builder(const ReportLayout& layout, const ReportData& data, const RenderOptions& options)
      : layout_(layout), data_(data), rtl_(layout.isRightToLeft()) {
    fonts_.family = options.fontFamily.isEmpty() ? common::PersianFont().family() : options.fontFamily;
    const QSizeF mm = layout.paperSizeMm();
    roll_ = layout.paper == Paper::Roll80;
    doc_.layoutId = layout.id;
    doc_.title = layout.title();
    doc_.language = layout.language;
    doc_.pageSize = QSizeF(mm.width() * kMm, roll_ ? 1e9 : mm.height() * kMm);
    doc_.paper = layout.paper;
    doc_.landscape = layout.landscape;
    doc_.fontFamily = fonts_.family;
    const double margin = roll_ ? 3 * kMm : layout.paper == Paper::A5 ? 8 * kMm : 10 * kMm;
    left_ = margin;
    right_ = doc_.pageSize.width() - margin;
    top_ = roll_ ? 3 * kMm : margin;
    bottom_ = roll_ ? doc_.pageSize.height() : doc_.pageSize.height() - 16 * kMm;  // room for the page number
    fallbackTitle_ = options.fallbackTitle;
    columns_ = layout.columns;
    for (LayoutColumn& c : columns_) {
      if (c.captionHeader.isEmpty()) continue;
      const LayoutField source{c.captionHeader, {}, {}, ValueKind::Text, {}};
      QString caption = data_.headerValue(layout_, source).toString().trimmed();
      while (caption.startsWith(u':')) caption.remove(0, 1);
      while (caption.endsWith(u':')) caption.chop(1);
      caption = caption.trimmed();
      if (!caption.isEmpty()) c.captionFa = c.captionEn = caption;
    }
    if (columns_.isEmpty() && layout.rows != RowSource::None)
      for (const QString& c : data.columns) columns_.push_back({c, c, c, ValueKind::Text, 10, false});
    // Each column's place in the data, found once rather than by name for every cell.
    for (const LayoutColumn& c : columns_) dataColumn_.push_back(data_.columnIndex(c.column));
    cellPt_ = columns_.size() > 12 || roll_ ? 7.0 : 8.5;
  }

  ReportDocument run() {
    newPage(false);
    if (layout_.isForm()) {
      form();
      return doc_;
    }
    header();
    if (layout_.rows != RowSource::None || !columns_.isEmpty()) table();
    if (roll_) {
      doc_.pageSize.setHeight(y_ + 5 * kMm);  // the roll is cut after the last line
      return doc_;
    }
    footers();
    return doc_;
  }

 private:
  double width() const { return right_ - left_; }
  // A box given left to right, placed for the layout's direction.
  QRectF place(double x, double y, double w, double h) const {
    return rtl_ ? QRectF(left_ + right_ - (x + w), y, w, h) : QRectF(x, y, w, h);
  }
  // Leading and trailing alignment for the layout's direction.
  Qt::Alignment leading() const { return (rtl_ ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter; }
  Qt::Alignment trailing() const { return (rtl_ ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter; }

  ReportPage& page() { return doc_.pages.last(); }

  void text(const QRectF& r, const QString& s, ReportText::Role role, double pt, bool bold, Qt::Alignment align,
            int row = -1, int column = -1) {
    ReportText t;
    t.rect = r;
    t.text = s;
    t.role = role;
    t.pointSize = pt;
    t.bold = bold;
    t.align = align;
    t.row = row;
    t.column = column;
    page().texts.push_back(std::move(t));
  }

  double lineHeight(double pt) const { return fonts_.height(pt) * 1.35; }
  // The distance between the lines of a wrapped text, and the room a box keeps around them.
  double lineStep(double pt) const { return fonts_.height(pt); }
  double linePad(double pt) const { return lineHeight(pt) - lineStep(pt); }
  double textWidth(const QString& s, double pt, bool bold) const { return fonts_.advance(s, pt, bold); }
  QStringList wrap(const QString& s, double pt, bool bold, double w, bool remember = true, bool* found = nullptr) const {
    if (!s.contains(u'\n') && fonts_.advance(s, pt, bold, remember, found) <= w) return {s};  // most values
    return wrapText(s, fonts_.make(pt, bold), w, rtl_ ? Qt::RightToLeft : Qt::LeftToRight);
  }
  // A text box whose value takes the given lines.
  void wrappedText(const QRectF& r, const QString& whole, const QStringList& lines, ReportText::Role role, double pt,
                   bool bold, Qt::Alignment align, int row = -1, int column = -1) {
    text(r, whole, role, pt, bold, align, row, column);
    if (lines.size() > 1) {
      page().texts.last().lines = lines;
      page().texts.last().lineStep = lineStep(pt);
    }
  }

  void newPage(bool withColumnHeader) {
    doc_.pages.push_back({});
    if (doc_.pages.size() > 1) {  // pages of a table take about as many texts as the one before
      const ReportPage& before = doc_.pages[doc_.pages.size() - 2];
      page().texts.reserve(before.texts.size() + 1);
      page().lines.reserve(before.lines.size());
    }
    y_ = top_;
    if (withColumnHeader) columnHeader();
  }

  // A form: every field at its place on one page.
  void form() {
    for (const PlacedField& f : layout_.placed) {
      LayoutField source;
      source.column = f.name;
      source.table = f.table;
      const QVariant value = data_.headerValue(layout_, source);
      const QRectF box(f.xMm * kMm, f.yMm * kMm, f.widthMm * kMm, f.heightMm * kMm);
      switch (f.kind) {
        case PlacedField::Text:
          placedText(f, box, value.isNull() ? QString() : value.toString());
          break;
        case PlacedField::Code39:
        case PlacedField::Code128:
          placedBarcode(f, box, value.isNull() ? QString() : value.toString().trimmed());
          break;
        case PlacedField::Image:
          placedImage(box, value);
          break;
      }
    }
  }

  void placedText(const PlacedField& f, const QRectF& box, const QString& value) {
    if (value.trimmed().isEmpty()) return;
    const QFont font = fonts_.make(f.pointSize, f.bold);
    const Qt::LayoutDirection direction = directionOf(value);
    const QStringList lines = wrapText(value, font, box.width(), direction);
    const double step = QFontMetricsF(font).height();
    ReportText t;
    t.rect = QRectF(box.x(), box.y(), box.width(), qMax(box.height(), step * lines.size()));
    t.text = value;
    t.role = ReportText::FieldValue;
    t.pointSize = f.pointSize;
    t.bold = f.bold;
    t.align = (f.align & Qt::AlignHorizontal_Mask) | Qt::AlignTop;
    t.direction = direction;
    if (lines.size() > 1) {
      t.lines = lines;
      t.lineStep = step;
    }
    page().texts.push_back(std::move(t));
  }

  void placedBarcode(const PlacedField& f, const QRectF& box, const QString& code) {
    if (code.isEmpty()) return;  // a label left empty
    const Symbology symbology = f.kind == PlacedField::Code39 ? Symbology::Code39 : Symbology::Code128;
    const BarcodeBars bars = EncodeBarcode(symbology, code);
    const double h = box.height() > 0 ? box.height() : 10 * kMm;
    if (!bars.ok()) {
      ReportText t;
      t.rect = QRectF(box.x(), box.y(), box.width(), h);
      t.text = bars.error;
      t.role = ReportText::Note;
      t.pointSize = 7;
      t.align = Qt::AlignCenter;
      page().texts.push_back(std::move(t));
      return;
    }
    ReportBarcode b;
    b.rect = QRectF(box.x(), box.y(), box.width(), h);
    b.code = symbology == Symbology::Code39 ? Code39Data(code) : code;
    b.symbology = symbology;
    const double k = box.width() / bars.size.width();
    for (const QRectF& bar : bars.bars) b.bars.push_back(QRectF(box.x() + bar.x() * k, box.y(), bar.width() * k, h));
    page().barcodes.push_back(b);
  }

  void placedImage(const QRectF& box, const QVariant& value) {
    if (value.isNull() || (value.typeId() != QMetaType::QByteArray && value.toString().trimmed().isEmpty())) return;
    const QImage image = imageOf(value);
    if (image.isNull()) {
      ReportText t;
      t.rect = QRectF(box.x(), box.y(), box.width(), qMax(box.height(), lineHeight(8)));
      t.text = QStringLiteral("تصوير خوانده نشد.");
      t.role = ReportText::Note;
      t.pointSize = 8;
      t.align = Qt::AlignCenter;
      page().texts.push_back(std::move(t));
      return;
    }
    // Fitted into the field, keeping the image's proportions; a field without a height
    // is as tall as the image at the field's width.
    QSizeF size(box.width(), box.width() * image.height() / qMax(1, image.width()));
    if (box.height() > 0 && size.height() > box.height())
      size = QSizeF(box.height() * image.width() / qMax(1, image.height()), box.height());
    const double x = box.x() + (box.width() - size.width()) / 2;
    page().images.push_back({QRectF(QPointF(x, box.y()), size), image});
  }

  void header() {
    const QString pharmacy = [&] {
      if (layout_.headerNamesPharmacy)
        for (auto it = data_.headers.cbegin(); it != data_.headers.cend(); ++it) {
          const QString n = it.value().value(QStringLiteral("NBE")).toString().trimmed();
          if (!n.isEmpty()) return n;
        }
      return fallbackTitle_;
    }();
    if (!pharmacy.isEmpty()) {
      const double h = lineHeight(14);
      text(QRectF(left_, y_, width(), h), pharmacy, ReportText::Title, 14, true, Qt::AlignCenter);
      y_ += h;
    }
    const double h = lineHeight(12);
    text(QRectF(left_, y_, width(), h), layout_.title(), ReportText::Subtitle, 12, true, Qt::AlignCenter);
    y_ += h + 2 * kMm;

    const bool form = layout_.rows == RowSource::None && columns_.isEmpty();
    const double pt = form ? 11 : 9;
    const int perRow = form || roll_ ? 1 : (layout_.landscape ? 3 : 2);
    const double cellW = width() / perRow;
    const double rowH = lineHeight(pt);
    int slot = 0;
    for (const LayoutField& f : layout_.fields) {
      const QString value = FormatReportValue(data_.headerValue(layout_, f), f.kind).trimmed();
      if (value.isEmpty()) continue;
      const QString caption = (rtl_ ? f.captionFa : f.captionEn) + QStringLiteral(":");
      const double capW = textWidth(caption, pt, true) + 1.5 * kMm;
      const bool wide = capW + textWidth(value, pt, false) > cellW - 2 * kMm;
      if (wide && slot != 0) {  // a long value takes a line of its own
        y_ += rowH;
        slot = 0;
      }
      const double w = wide ? width() : cellW;
      const double x = left_ + slot * cellW;
      const QStringList lines = wrap(value, pt, false, w - capW - 1 * kMm);
      const double h = lines.size() > 1 ? lineStep(pt) * lines.size() + linePad(pt) : rowH;
      if (y_ + h > bottom_) newPage(false);
      text(place(x, y_, capW, rowH), caption, ReportText::FieldCaption, pt, true, leading());
      wrappedText(place(x + capW, y_, w - capW - 1 * kMm, h), value, lines, ReportText::FieldValue, pt, false,
                  leading());
      if (wide || ++slot == perRow) {
        y_ += h;
        slot = 0;
      }
    }
    if (slot != 0) y_ += rowH;
    y_ += 2 * kMm;
  }

  // Column boxes, left to right before mirroring.
  void columnGeometry() {
    double weights = 0;
    for (const LayoutColumn& c : columns_) weights += qMax(1, c.width);
    double x = left_;
    colX_.clear();
    colW_.clear();
    for (const LayoutColumn& c : columns_) {
      const double w = width() * qMax(1, c.width) / weights;
      colX_.push_back(x);
      colW_.push_back(w);
      x += w;
    }
  }

  void columnHeader() {
    const double pt = cellPt_;
    if (columnHeaderHeight_ <= 0) {  // the same on every page: measured once
      const QFontMetricsF fm(fonts_.make(pt, true));
      double h = fm.height() * 1.5;
      for (int i = 0; i < columns_.size(); ++i) {
        const QString cap = rtl_ ? columns_[i].captionFa : columns_[i].captionEn;
        const QRectF b = fm.boundingRect(QRectF(0, 0, colW_[i] - 1 * kMm, 1e6), Qt::TextWordWrap, cap);
        h = qMax(h, qMin(b.height(), fm.height() * 3) + fm.height() * 0.5);
      }
      columnHeaderHeight_ = h;
    }
    const double h = columnHeaderHeight_;
    const QRectF band(left_, y_, width(), h);
    page().shades.push_back(band);
    page().lines.push_back(QLineF(band.topLeft(), band.topRight()));
    page().lines.push_back(QLineF(band.bottomLeft(), band.bottomRight()));
    bodyTop_ = top_ + h;
    for (int i = 0; i < columns_.size(); ++i) {
      const QString cap = rtl_ ? columns_[i].captionFa : columns_[i].captionEn;
      ReportText t;
      t.rect = place(colX_[i] + 0.5 * kMm, y_, colW_[i] - 1 * kMm, h);
      t.text = cap;
      t.role = ReportText::ColumnHeader;
      t.pointSize = pt;
      t.bold = true;
      t.align = Qt::AlignCenter;
      t.column = i;
      page().texts.push_back(std::move(t));
    }
    y_ += h;
  }

  void ensureRoom(double h, bool columnHeaderOnNewPage = true) {
    if (y_ + h > bottom_) newPage(columnHeaderOnNewPage);
  }

  bool numeric(const LayoutColumn& c) const {
    return c.kind == ValueKind::Money || c.kind == ValueKind::Count || c.kind == ValueKind::Number;
  }

  // A row as tall as its tallest cell.  It moves whole to the next page when it does not
  // fit; only a row taller than a page is split, between lines.
  void dataRow(int r) {
    const int n = columns_.size();
    if (lastCells_.size() != n) lastCells_ = QVector<LastCell>(n);
    QStringList values;
    values.reserve(n);
    QVector<QStringList> lines(n);
    int tallest = 1;
    for (int i = 0; i < n; ++i) {
      const QVariant& v = cell(r, i);
      LastCell& last = lastCells_[i];
      if (!last.set || v.typeId() != last.value.typeId() || v.isNull() != last.value.isNull() || v != last.value) {
        last.value = v;
        last.set = true;
        last.text = FormatReportValue(v, columns_[i].kind);
        // A column whose values seldom come again (codes, names) stops keeping their widths.
        const bool remember = last.measured < 512 || last.known * 8 >= last.measured;
        bool found = false;
        last.lines = wrap(last.text, cellPt_, false, colW_[i] - 1.5 * kMm, remember, &found);
        if (remember) {
          ++last.measured;
          if (found) ++last.known;
        }
      }
      values << last.text;
      lines[i] = last.lines;
      tallest = qMax(tallest, int(lines[i].size()));
    }
    const double step = lineStep(cellPt_), pad = linePad(cellPt_);
    // The rows the totals follow keep them on their page, as long as both fit on one.
    const double keep = step * tallest + pad + keepWithRow_ <= bottom_ - bodyTop_ ? keepWithRow_ : 0;
    int from = 0;
    for (;;) {
      const int left = tallest - from;
      const double need = step * left + pad + (from == 0 ? keep : 0);
      if (y_ + need <= bottom_) {
        rowPart(r, values, lines, from, left);
        break;
      }
      if (need <= bottom_ - bodyTop_) {  // fits whole on the next page
        newPage(true);
        continue;
      }
      const int fit = int((bottom_ - y_ - pad) / step);
      if (fit < 1) {
        newPage(true);
        continue;
      }
      rowPart(r, values, lines, from, fit);
      from += fit;
      newPage(true);
    }
    ++doc_.rowCount;
  }

  // Lines [from, from + count) of a row's cells, at the current place.
  void rowPart(int r, const QStringList& values, const QVector<QStringList>& lines, int from, int count) {
    const double h = lineStep(cellPt_) * count + linePad(cellPt_);
    const bool whole = from == 0 && count >= [&] {
      int m = 1;
      for (const QStringList& l : lines) m = qMax(m, int(l.size()));
      return m;
    }();
    for (int i = 0; i < columns_.size(); ++i) {
      const QStringList part = lines[i].mid(from, count);
      if (part.isEmpty() && !whole) continue;
      const double w = colW_[i] - 1.5 * kMm;
      // Cells shorter than the row keep to its top.
      const Qt::Alignment horizontal = numeric(columns_[i]) ? Qt::AlignHCenter : (leading() & Qt::AlignHorizontal_Mask);
      const double cellH = count > 1 ? lineStep(cellPt_) * part.size() + linePad(cellPt_) : h;
      wrappedText(place(colX_[i] + 0.75 * kMm, y_, w, cellH), whole ? values[i] : part.join(u' '), part,
                  ReportText::Cell, cellPt_, false, horizontal | Qt::AlignVCenter, r, i);
    }
    y_ += h;
    page().lines.push_back(QLineF(left_, y_, right_, y_));
  }

  // A column's sum that leaves 64 bits is marked, never wrapped: the total says so.
  struct Sums {
    QVector<qint64> values;
    QVector<bool> any;
    QVector<bool> overflowed;
    int rows = 0;
    void reset(int n) {
      values = QVector<qint64>(n, 0);
      any = QVector<bool>(n, false);
      overflowed = QVector<bool>(n, false);
      rows = 0;
    }
  };

  void add(Sums& s, int r) {
    ++s.rows;
    for (int i = 0; i < columns_.size(); ++i) {
      const LayoutColumn& c = columns_[i];
      if (!c.total) continue;
      const QVariant& v = cell(r, i);
      const std::optional<qint64> n = c.kind == ValueKind::Count ? countOf(v) : moneyOf(v);
      if (n) {
        if (__builtin_add_overflow(s.values[i], *n, &s.values[i])) s.overflowed[i] = true;
        s.any[i] = true;
      }
    }
  }

  void totalsRow(const Sums& s, ReportText::Role role) {
    const double h = lineHeight(cellPt_) * 1.1;
    ensureRoom(h);
    const QString label = ReportWord(layout_.language, role == ReportText::Total ? "total" : "subtotal") +
                          QStringLiteral(" - ") + ReportWord(layout_.language, "rows") + QStringLiteral(": ") +
                          QString::number(s.rows);
    int firstTotal = 0;
    while (firstTotal < columns_.size() && !columns_[firstTotal].total) ++firstTotal;
    if (firstTotal == 0 && !columns_.isEmpty()) {
      // No room before the sums: the label takes a line of its own.
      text(place(left_, y_, width(), h), label, role, cellPt_, true, leading());
      y_ += h;
      ensureRoom(h);
    }
    const QRectF band(left_, y_, width(), h);
    page().shades.push_back(band);
    if (firstTotal > 0) {
      const double spanW = (firstTotal < columns_.size() ? colX_[firstTotal] : right_) - left_;
      text(place(left_ + 0.75 * kMm, y_, spanW - 1.5 * kMm, h), label, role, cellPt_, true, leading());
    }
    for (int i = firstTotal; i < columns_.size(); ++i) {
      if (!columns_[i].total || !s.any[i]) continue;
      const QString v = s.overflowed[i]                         ? ReportWord(layout_.language, "too large")
                        : columns_[i].kind == ValueKind::Count ? hundredthsText(s.values[i])
                                                               : groupDigits(s.values[i]);
      text(place(colX_[i] + 0.5 * kMm, y_, colW_[i] - 1 * kMm, h), v, role, cellPt_, true, Qt::AlignCenter, -1, i);
    }
    y_ += h;
    page().lines.push_back(QLineF(left_, y_, right_, y_));
  }

  void groupHeader(const QString& value) {
    const double h = lineHeight(cellPt_) * 1.1;
    ensureRoom(h + lineHeight(cellPt_));  // never alone at the foot of a page
    const QRectF band(left_, y_, width(), h);
    page().shades.push_back(band);
    text(place(left_ + 1 * kMm, y_, width() - 2 * kMm, h), value.isEmpty() ? QStringLiteral("-") : value,
         ReportText::GroupHeader, cellPt_, true, leading());
    y_ += h;
  }

  // The data columns of the layout's group, in the order they head it; none when the
  // layout groups nothing or the rows lack one of its columns.
  QVector<int> groupColumns() const {
    QVector<int> columns;
    for (const QString& name : layout_.groupBy.split(QLatin1Char('+'), Qt::SkipEmptyParts)) {
      const int c = data_.columnIndex(name.trimmed());
      if (c < 0) return {};
      columns.push_back(c);
    }
    return columns;
  }
  // A row's group: its values in the group's columns, each trimmed, apart; two rows are of
  // one group only when every column agrees ("علي رضا" + "احمدي" is not "علي" + "رضا احمدي").
  QString groupKey(int r, const QVector<int>& columns) const {
    const QVector<QVariant>& row = data_.rows[r];
    QStringList parts;
    for (int c : columns) parts.push_back(c < row.size() ? row[c].toString().trimmed() : QString());
    return parts.join(kGroupSeparator);
  }
  // The group's heading: the non-empty values of its key joined by a blank.
  static QString groupHeading(const QString& key) {
    QStringList parts = key.split(kGroupSeparator);
    parts.removeAll(QString());
    return parts.join(QLatin1Char(' '));
  }
  static constexpr QChar kGroupSeparator = QChar(0x1F);

  // The order the rows are laid out in.  A grouped table prints each group once, whole,
  // with one subtotal, although the selection may list its rows apart (ordered by another
  // key): the rows are sorted by their group, stably, so inside a group they keep the
  // selection's order.  The groups follow one another as their first rows do in the
  // selection, so a selection already ordered by the group (in the database's own
  // collation) prints as it comes.  keys: each row's group, by row.
  QVector<int> rowOrder(const QVector<int>& group, QVector<QString>* keys) const {
    const int n = int(data_.rows.size());
    QVector<int> order(n);
    std::iota(order.begin(), order.end(), 0);
    if (group.isEmpty()) return order;
    keys->reserve(n);
    QVector<int> rank(n);
    QHash<QString, int> firstSeen;
    for (int r = 0; r < n; ++r) {
      keys->push_back(groupKey(r, group));
      auto it = firstSeen.constFind(keys->back());
      if (it == firstSeen.constEnd()) it = firstSeen.insert(keys->back(), int(firstSeen.size()));
      rank[r] = *it;
    }
    if (!std::is_sorted(rank.cbegin(), rank.cend()))
      std::stable_sort(order.begin(), order.end(), [&rank](int a, int b) { return rank[a] < rank[b]; });
    return order;
  }

  void table() {
    columnGeometry();
    if (columns_.isEmpty()) return;
    ensureRoom(lineHeight(cellPt_) * 3, false);
    columnHeader();
    if (data_.rows.isEmpty()) {
      const double h = lineHeight(cellPt_);
      text(QRectF(left_, y_, width(), h), ReportWord(layout_.language, "empty"), ReportText::Note, cellPt_, false,
           Qt::AlignCenter);
      y_ += h;
      return;
    }
    Sums grand, group;
    grand.reset(columns_.size());
    group.reset(columns_.size());
    const QVector<int> groupedBy = groupColumns();
    const bool grouped = !groupedBy.isEmpty();
    QVector<QString> keys;
    const QVector<int> order = rowOrder(groupedBy, &keys);
    QString current;
    for (int i = 0; i < order.size(); ++i) {
      const int r = order[i];
      if (grouped) {
        const QString& g = keys[r];
        if (i == 0 || g != current) {
          if (i > 0) totalsRow(group, ReportText::Subtotal);
          group.reset(columns_.size());
          current = g;
          groupHeader(groupHeading(g));
        }
      }
      if (!(grouped && layout_.groupsOnly)) {
        // The last row takes the subtotal and the total with it to a new page, so that no
        // page holds the totals alone under the header.
        const double totalRow = lineHeight(cellPt_) * 1.1;
        keepWithRow_ = i + 1 == order.size() ? totalRow * (grouped ? 2 : 1) : 0;
        dataRow(r);
        keepWithRow_ = 0;
      }
      add(grand, r);
      if (grouped) add(group, r);
    }
    if (grouped) totalsRow(group, ReportText::Subtotal);
    totalsRow(grand, ReportText::Total);
  }

  void footers() {
    const int n = doc_.pages.size();
    const double h = lineHeight(8);
    for (int p = 0; p < n; ++p) {
      ReportText t;
      t.rect = QRectF(left_, doc_.pageSize.height() - 12 * kMm, width(), h);
      t.text = ReportWord(layout_.language, "page").arg(p + 1).arg(n);
      t.role = ReportText::Footer;
      t.pointSize = 8;
      t.align = Qt::AlignCenter;
      doc_.pages[p].texts.push_back(t);
    }
  }

  const ReportLayout& layout_;
  const ReportData& data_;
  bool rtl_;
  Fonts fonts_;
  ReportDocument doc_;
  QVector<LayoutColumn> columns_;
  QVector<int> dataColumn_;  // per column: its index in the data, -1 when missing
  const QVariant& cell(int r, int i) const {
    static const QVariant kNull;
    const int c = dataColumn_.value(i, -1);
    if (r < 0 || r >= data_.rows.size() || c < 0 || c >= data_.rows[r].size()) return kNull;
    return data_.rows[r][c];
  }
  QVector<double> colX_, colW_;
  double left_ = 0, right_ = 0, top_ = 0, bottom_ = 0, y_ = 0;
  double bodyTop_ = 0;  // where rows start on a page after the first
  double keepWithRow_ = 0;  // room the row being laid out keeps below it (the totals after the last row)
  double columnHeaderHeight_ = 0;  // 0: not measured yet
  // Per column: the last value laid out, its text and its lines.  A report repeats a
  // prescription's date and number, a price, a count row after row: those are formatted
  // and measured once per run of equal values.
  struct LastCell {
    QVariant value;
    bool set = false;
    QString text;
    QStringList lines;
    int measured = 0, known = 0;  // widths asked for and found already known
  };
  QVector<LastCell> lastCells_;
  bool roll_ = false;
  double cellPt_ = 8.5;
  QString fallbackTitle_;
};

QPageSize pageSizeOf(const ReportDocument& doc) {
  switch (doc.paper) {
    case Paper::A4:
      return QPageSize(QPageSize::A4);
    case Paper::A5:
      return QPageSize(QPageSize::A5);
    case Paper::Roll80:
    case Paper::Custom:
      break;
  }
  QSizeF mm = doc.pageSize / kMm;
  if (doc.landscape) mm.transpose();
  return QPageSize(mm, QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
}

QPageLayout pageLayoutOf(const ReportDocument& doc) {
  return QPageLayout(pageSizeOf(doc), doc.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                     QMarginsF(0, 0, 0, 0));
}

bool paintAll(const ReportDocument& doc, QPagedPaintDevice& device, QPainter& painter) {
  for (int p = 0; p < doc.pages.size(); ++p) {
    if (p > 0 && !device.newPage()) return false;
    const QRectF area(0, 0, device.width(), device.height());
    // Fit the page into the device's area, keeping its proportions.
    const double s = qMin(area.width() / doc.pageSize.width(), area.height() / doc.pageSize.height());
    const QSizeF size = doc.pageSize * s;
    doc.paintPage(painter, p, QRectF(area.topLeft(), size));
  }
  return true;
}

}  // namespace

QString FormatReportValue(const QVariant& value, ValueKind kind) {
  if (value.isNull()) return {};
  switch (kind) {
    case ValueKind::Money: {
      const std::optional<qint64> m = moneyOf(value);
      return m ? groupDigits(*m) : value.toString();
    }
    case ValueKind::Count: {
      const std::optional<qint64> c = countOf(value);
      return c ? hundredthsText(*c) : value.toString();
    }
    case ValueKind::Number: {
      if (value.typeId() == QMetaType::Double) {
        const double d = value.toDouble();
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.0e15) return QString::number(qint64(d));
      }
      QString s = value.toString();
      if (s.endsWith(QLatin1String(".0"))) s.chop(2);
      return s;
    }
    case ValueKind::Answer: {
      const QString a = value.toString().trimmed().toUpper();
      if (a == QLatin1String("YES")) return QStringLiteral("بله");
      if (a == QLatin1String("N0") || a == QLatin1String("NO")) return QStringLiteral("خير");
      return value.toString();
    }
    case ValueKind::Text:
    case ValueKind::Date:
      return value.toString();
  }
  return value.toString();
}

QStringList ReportDocument::texts(int page, int role) const {
  QStringList out;
  for (int p = 0; p < pages.size(); ++p) {
    if (page >= 0 && p != page) continue;
    for (const ReportText& t : pages[p].texts)
      if (role < 0 || t.role == role) out << t.text;
  }
  return out;
}

QString ReportDocument::pageText(int page) const { return texts(page).join(u'\n'); }

QVector<int> ReportDocument::rowsOnPage(int page) const {
  QVector<int> rows;
  if (page < 0 || page >= pages.size()) return rows;
  for (const ReportText& t : pages[page].texts)
    if (t.role == ReportText::Cell && (rows.isEmpty() || rows.last() != t.row)) rows << t.row;
  return rows;
}

void ReportDocument::paintPage(QPainter& painter, int page, const QRectF& target) const {
  if (page < 0 || page >= pages.size() || pageSize.isEmpty()) return;
  const ReportPage& pg = pages[page];
  painter.save();
  painter.translate(target.topLeft());
  painter.scale(target.width() / pageSize.width(), target.height() / pageSize.height());
  painter.fillRect(QRectF(QPointF(0, 0), pageSize), Qt::white);
  for (const QRectF& r : pg.shades) painter.fillRect(r, QColor(232, 236, 240));
  painter.setPen(QPen(QColor(90, 90, 90), 3.0));
  for (const QLineF& l : pg.lines) painter.drawLine(l);
  for (const ReportImage& im : pg.images) painter.drawImage(im.rect, im.image);
  for (const ReportBarcode& b : pg.barcodes)
    for (const QRectF& bar : b.bars) painter.fillRect(bar, Qt::black);
  painter.setPen(Qt::black);
  Fonts fonts;
  fonts.family = fontFamily.isEmpty() ? painter.font().family() : fontFamily;
  for (const ReportText& t : pg.texts) {
    painter.setFont(fonts.make(t.pointSize, t.bold));
    // Boxes are already placed for the direction: alignment is never mirrored again.
    QTextOption o(t.align | Qt::AlignAbsolute);
    o.setTextDirection(t.direction != Qt::LayoutDirectionAuto ? t.direction
                       : isRightToLeft()                      ? Qt::RightToLeft
                                                              : Qt::LeftToRight);
    o.setWrapMode(t.role == ReportText::ColumnHeader ? QTextOption::WordWrap : QTextOption::NoWrap);
    if (t.lines.isEmpty()) {
      painter.drawText(t.rect, t.text, o);
      continue;
    }
    // Wrapped where the layout broke it: each line in its own band.
    o.setAlignment((t.align & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter | Qt::AlignAbsolute);
    const double block = t.lineStep * t.lines.size();
    double y = t.align & Qt::AlignTop ? t.rect.top() : t.rect.top() + (t.rect.height() - block) / 2;
    for (const QString& line : t.lines) {
      painter.drawText(QRectF(t.rect.left(), y, t.rect.width(), t.lineStep), line, o);
      y += t.lineStep;
    }
  }
  painter.restore();
}

ReportDocument RenderReport(const ReportLayout& layout, const ReportData& data, const RenderOptions& options) {
  return Builder(layout, data, options).run();
}

bool PaintReport(const ReportDocument& doc, QPagedPaintDevice& device) {
  if (doc.isEmpty()) return false;
  QPainter painter;
  if (!painter.begin(&device)) return false;
  painter.setFont(common::PersianFont());
  const bool ok = paintAll(doc, device, painter);
  painter.end();
  return ok;
}

bool WriteReportPdf(const ReportDocument& doc, const QString& path, QString* error) {
  auto fail = [&](const QString& why) {
    if (error) *error = why;
    return false;
  };
  if (doc.isEmpty()) return fail(QStringLiteral("گزارشي براي ذخيره نيست."));
  {
    QPdfWriter writer(path);
    writer.setResolution(int(kReportUnitsPerInch));
    writer.setPageLayout(pageLayoutOf(doc));
    writer.setTitle(doc.title);
    writer.setCreator(QStringLiteral("Pharmacy"));
    QPainter painter;
    if (!painter.begin(&writer)) return fail(QStringLiteral("فايل «%1» ساخته نشد.").arg(path));
    painter.setFont(common::PersianFont());
    const bool ok = paintAll(doc, writer, painter);
    painter.end();
    if (!ok) return fail(QStringLiteral("فايل «%1» کامل نوشته نشد.").arg(path));
  }
  const QFileInfo fi(path);
  if (!fi.exists() || fi.size() == 0) return fail(QStringLiteral("فايل «%1» ساخته نشد.").arg(path));
  return true;
}

void SetUpPrinter(const ReportDocument& doc, QPrinter& printer) {
  printer.setFullPage(true);
  printer.setPageLayout(pageLayoutOf(doc));
}

bool PrintReport(const ReportDocument& doc, QPrinter& printer, QString* error) {
  if (doc.isEmpty()) {
    if (error) *error = QStringLiteral("گزارشي براي چاپ نيست.");
    return false;
  }
  SetUpPrinter(doc, printer);
  printer.setDocName(doc.title);
  if (!PaintReport(doc, printer)) {
    if (error) *error = QStringLiteral("چاپگر گزارش را نپذيرفت.");
    return false;
  }
  return true;
}

}  // namespace printing
