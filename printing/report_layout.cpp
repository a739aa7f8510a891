/*
 * Holds the behaviour shared by all layouts and the registry that finds them by id. Reports()
 * builds the registry once, on first use, by letting each area add its layouts, and hands it out
 * read-only afterwards. Viewing code can therefore keep the pointers that find returns.
 */
#include "printing/report_layout.h"

#include <cstring>

#include "printing/layout_builders.h"

namespace printing {

QString RowView::text(const QString& column) const {
  const QVariant v = value(column);
  return v.isNull() ? QString() : v.toString();
}

// Goes through the text form, so numbers stored as text are read too; "1,000" with its separator
// does not parse and counts as 0.
double RowView::number(const QString& column) const {
  bool ok = false;
  const double d = text(column).trimmed().toDouble(&ok);
  return ok ? d : 0.0;
}

bool ReportLayout::hasTotals() const {
  for (const LayoutColumn& c : columns)
    if (c.total) return true;
  return false;
}

QSizeF ReportLayout::paperSizeMm() const {
  QSizeF mm;
  switch (paper) {
    case Paper::A4: mm = QSizeF(210, 297); break;
    case Paper::A5: mm = QSizeF(148, 210); break;
    case Paper::Roll80: return QSizeF(80, 0);
    case Paper::Custom: mm = paperMm; break;
  }
  // Turns only upright paper: A5 becomes 210 by 148, while a custom size already wider than high
  // stays as given.
  if (landscape && mm.width() < mm.height()) mm.transpose();
  return mm;
}

// A replacement keeps the earlier layout's position, so the stored indexes stay valid. Adding a
// new one may move the vector's storage, which invalidates pointers obtained from find before.
void ReportRegistry::add(ReportLayout layout) {
  const auto it = index_.constFind(layout.id);
  if (it != index_.constEnd()) {
    layouts_[size_t(it.value())] = std::move(layout);
    return;
  }
  // The id must be copied into the index before the layout is moved away on the next line.
  index_.insert(layout.id, int(layouts_.size()));
  layouts_.push_back(std::move(layout));
}

const ReportLayout* ReportRegistry::find(const QString& id) const {
  const auto it = index_.constFind(id);
  return it == index_.constEnd() ? nullptr : &layouts_[size_t(it.value())];
}

QStringList ReportRegistry::ids() const {
  QStringList out;
  for (const ReportLayout& l : layouts_) out << l.id;
  return out;
}

const ReportRegistry& Reports() {
  static const ReportRegistry registry = [] {
    ReportRegistry r;
    layouts::AddDocumentLayouts(r);
    layouts::AddGoodsLayouts(r);
    layouts::AddSalesLayouts(r);
    layouts::AddAccountLayouts(r);
    layouts::AddClinicLayouts(r);
    layouts::AddEprescriptionLayouts(r);
    layouts::AddLogLayouts(r);
    layouts::AddTriageLayouts(r);
    layouts::AddHospitalLayouts(r);
    return r;
  }();
  return registry;
}

// An unknown key comes back as its own text, so a missing word shows up in print instead of
// failing.
QString ReportWord(Language language, const char* key) {
  struct Word {
    const char* key;
    const char16_t* fa;
    const char16_t* en;
  };
  static const Word words[] = {
      {"total", u"جمع کل", u"Total"},
      {"subtotal", u"جمع", u"Subtotal"},
      {"rows", u"تعداد", u"Rows"},
      {"page", u"صفحه %1 از %2", u"Page %1 of %2"},
      {"printed", u"تاريخ چاپ", u"Printed"},
      {"empty", u"رديفي براي نمايش نيست.", u"No rows."},
      // A column's sum past what 64 bits hold (rows stored before the books' bound).
      {"too large", u"بيش از اندازه", u"Too large"},
  };
  for (const Word& w : words)
    if (std::strcmp(w.key, key) == 0) return QString::fromUtf16(language == Language::Persian ? w.fa : w.en);
  return QString::fromLatin1(key);
}

}  // namespace printing
