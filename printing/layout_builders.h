#pragma once
// Shorthands for the layout definitions (report_layouts_*.cpp).
#include <QStringList>

#include "printing/report_layout.h"
#include "printing/report_request.h"

namespace printing::layouts {

inline LayoutColumn Text(const char* column, const char* fa, const char* en, int width = 10) {
  return {QString::fromUtf8(column), QString::fromUtf8(fa), QString::fromUtf8(en), ValueKind::Text, width, false};
}
inline LayoutColumn Num(const char* column, const char* fa, const char* en, int width = 6) {
  return {QString::fromUtf8(column), QString::fromUtf8(fa), QString::fromUtf8(en), ValueKind::Number, width, false};
}
inline LayoutColumn Day(const char* column, const char* fa, const char* en, int width = 8) {
  return {QString::fromUtf8(column), QString::fromUtf8(fa), QString::fromUtf8(en), ValueKind::Date, width, false};
}
inline LayoutColumn Answer(const char* column, const char* fa, const char* en, int width = 5) {
  return {QString::fromUtf8(column), QString::fromUtf8(fa), QString::fromUtf8(en), ValueKind::Answer, width, false};
}
// Money and counts are summed unless told otherwise.
inline LayoutColumn Rials(const char* column, const char* fa, const char* en, int width = 10, bool total = true) {
  return {QString::fromUtf8(column), QString::fromUtf8(fa), QString::fromUtf8(en), ValueKind::Money, width, total};
}
inline LayoutColumn Qty(const char* column, const char* fa, const char* en, int width = 6, bool total = true) {
  return {QString::fromUtf8(column), QString::fromUtf8(fa), QString::fromUtf8(en), ValueKind::Count, width, total};
}

inline LayoutField F(const char* column, const char* fa, const char* en, ValueKind kind = ValueKind::Text,
                     const char* table = "") {
  return {QString::fromUtf8(column), QString::fromUtf8(fa), QString::fromUtf8(en), kind, QString::fromUtf8(table), {}};
}
// A header line of fixed text: its caption and the words printed beside it.
inline LayoutField FText(const char* fa, const char* en, const QString& words) {
  return {QString(), QString::fromUtf8(fa), QString::fromUtf8(en), ValueKind::Text, QString(), words};
}
inline LayoutField FRials(const char* column, const char* fa, const char* en, const char* table = "") {
  return F(column, fa, en, ValueKind::Money, table);
}

// A layout prints in English only where its screen gives the operator that choice: a
// request row opens it as the choice of English.  Every other
// layout prints in Persian whatever its name says: the claim reports, the till's lists,
// the accounts' prints, the goods request and purchase orders (whose choice is a goods
// group), and the stock card's "فارسي" choice, which opens "D1/B-EN1".
inline ReportLayout Layout(const char* id, const char* titleFa, const char* titleEn) {
  ReportLayout l;
  l.id = QString::fromUtf8(id);
  l.titleFa = QString::fromUtf8(titleFa);
  l.titleEn = QString::fromUtf8(titleEn);
  l.language = OffersEnglish(l.id) ? Language::English : Language::Persian;
  return l;
}

// Rows whose text column equals a value (goods group layouts and the like).
inline std::function<bool(const RowView&)> Where(const char* column, const char* value) {
  const QString c = QString::fromUtf8(column), v = QString::fromUtf8(value);
  return [c, v](const RowView& r) { return r.text(c).trimmed() == v; };
}

// The rows of sales lines, prescriptions or hospital sheets that give goods and money
// back (common::RowGivesBack): a report prints and sums their figures negated.
bool GivenBack(const RowView& r);

// Goods in use below their minimum stock (USABLE "دارد", SUPPLY under a MINTOT given).
bool BelowMinimum(const RowView& r);
// A goods request or purchase order: the layout reads the goods table itself and lists
// the goods rows `goods` keeps, by name, under the order's header, the one row of the
// handed dataset ("TARIKG", "NBE", "OPRATO").
ReportLayout OrderLayout(const char* id, const char* titleFa, const char* titleEn,
                         std::function<bool(const RowView&)> goods);
// A purchase order with each item's last purchase and its use since: the handed rows
// grouped by goods code, the header in "APRIN12"; the supplier's and the quantity's
// columns are the caller's.
ReportLayout LastPurchaseOrderLayout(const char* id, const char* titleFa, const char* titleEn,
                                     const LayoutColumn& supplier, const LayoutColumn& used);

void AddDocumentLayouts(ReportRegistry& r);  // purchases, returns, transfers
void AddGoodsLayouts(ReportRegistry& r);     // stock lists, stock card, turnover, stock-taking
void AddSalesLayouts(ReportRegistry& r);     // prescriptions, sales reports, insurer reports, attendance
void AddAccountLayouts(ReportRegistry& r);   // ledger, cheques, banks, till
void AddClinicLayouts(ReportRegistry& r);    // reception, referrals, equipment, statistics
void AddLogLayouts(ReportRegistry& r);       // deletion logs and price changes
void AddEprescriptionLayouts(ReportRegistry& r);  // the social-security and health-insurer prescriptions' forms
void AddTriageLayouts(ReportRegistry& r);    // the influenza triage's calls, answers and visits
void AddHospitalLayouts(ReportRegistry& r);  // the hospital screen's reports (folder "A")

}  // namespace printing::layouts
