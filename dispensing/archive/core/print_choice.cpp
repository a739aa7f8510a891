/*
 * Turns the print panel's options, the sale type's settings and the count of non-insured lines
 * into layout ids and two flags, printing nothing itself. ChoosePrescriptionPrints tries a table
 * of insurer rows, then the rows by fee payer, then the patient's copy alone, and the first that
 * holds decides. The order of the rows is therefore part of the rule. ViewerLayout names the
 * viewer's layout separately, from the same print and report options that set the viewer flag.
 */
#include "dispensing/archive/core/print_choice.h"

#include <optional>

#include "dispensing/header/core/registration.h"
#include "dispensing/core/sale_types.h"

namespace dispensing::archive {

namespace {

const QString kNos1 = QStringLiteral("NOS1"), kNos2 = QStringLiteral("NOS2"), kNos3 = QStringLiteral("NOS3"),
              kNos4 = QStringLiteral("NOS4"), kNos5 = QStringLiteral("NOS5"), kNos6 = QStringLiteral("NOS6"),
              kNos = QStringLiteral("NOS"), kNos500 = QStringLiteral("NOS500");

QString layout(const char* name) { return QStringLiteral("C/") + QLatin1String(name); }

// How the patient's copy follows an insurer's form.
enum class Copy { kNo, kIfTicked, kAlways };

}  // namespace

// The name is trimmed and then looked up in FreeSaleTypes, so a change of that list shifts which
// sales reach rows 21 to 24. Rows 1 to 20 do not ask this question.
bool IsOverTheCounterSale(const QString& saleType) {
  const QStringList& names = FreeSaleTypes();
  return names.contains(saleType.trimmed());
}

bool PrintsNothing(const PrintChoice& c) { return c.layouts.isEmpty() && !c.text && !c.viewer; }

QString NothingToPrintMessage(const QString& saleType) {
  return QStringLiteral("با گزينه هاي چاپ کنوني (F4) براي نوع فروش «%1» برگه اي چاپ نمي شود؛ متن نسخه با Ctrl+Q چاپ مي شود.")
      .arg(saleType.trimmed());
}

QString PrescriptionTextLayout(bool english) { return english ? layout("B-EN1") : layout("B-F1"); }

QString ViewerLayout(const PrintOptions& o) {
  const bool preview = !o.print, invoice = !o.report;
  // Both options unticked also end here, since preview and invoice are then both true. The viewer
  // flag in ChoosePrescriptionPrints rests on the same comparison, so the two must change
  // together.
  if (preview == invoice) return {};  // neither a preview nor a sale invoice to show
  if (preview) return o.english ? layout("A-EN1") : layout("A-F1");
  // The printed sale invoice is laid out in English only.
  return o.english ? layout("AA-EN1") : QString();
}

PrintChoice ChoosePrescriptionPrints(const PrintOptions& o, const SaleTypePrint& s, int nonInsuredLines,
                                     PrintButton button) {
  PrintChoice out;
  PrintOptions options = o;
  // Clearing both options makes the conditions of all rows false, so the text-only button yields
  // no layout and row 0, whatever the panel has ticked. The viewer flag still follows print and
  // report.
  if (button == PrintButton::kTextOnly) {
    options.insurerForm = false;
    options.patientCopy = false;
    options.text = true;
  }
  out.text = options.text;
  out.viewer = options.print != options.report;  // a preview or a sale invoice, not both

  const bool P = options.print, R = options.report, C = options.insurerForm, K = options.patientCopy,
             O = options.oldBooklet;
  const QString code = s.insurer.trimmed(), name = s.reportName.trimmed(), payer = s.feePayer.trimmed();
  // Every code but "103" is read as a whole number; a code that is none matches no such row.
  std::optional<qint64> number;
  {
    bool ok = false;
    const qint64 n = code.toLongLong(&ok);
    if (ok) number = n;
  }
  const auto codeIs = [&](qint64 v) { return number && *number == v; };
  const auto codeIn = [&](qint64 lo, qint64 hi) { return number && *number >= lo && *number <= hi; };
  // Compared as text, so "0103" does not match here, whereas "0104" is parsed to 104 and does
  // match codeIs(104).
  const bool c103 = code == QLatin1String("103");
  const bool notReturn = !header::IsCustomerReturn(s.name);
  const bool notCounter = !IsOverTheCounterSale(s.name);
  const int N = nonInsuredLines;
  const bool dispensing = button == PrintButton::kDispensing;

  struct Row {
    int number;
    bool holds;
    const char* form;  // nullptr: no insurer's form
    Copy copy;
  };
  // The first row that holds wins, so a narrower row must stand before a wider one. For code
  // "103", "NOS1", no old booklet and no non-insured line, both boxes ticked stop at row 1 with
  // "C/TJ1-F1" and then "C/TK22"; with only the patient's copy ticked, row 1 fails and row 2 gives
  // "C/TK22" alone. In rows 6 and 7 the button decides whether a ticked copy follows.
  const Row rows[] = {
      {1, C && !O && c103 && name == kNos1, "TJ1-F1", Copy::kIfTicked},
      {2, K && N == 0 && c103 && name == kNos1, nullptr, Copy::kAlways},
      {3, C && !O && c103 && name == kNos2, "TJ1-F1", Copy::kIfTicked},
      {4, K && N == 0 && c103 && name == kNos2, nullptr, Copy::kAlways},
      {5, C && !O && c103 && name == kNos3, "TJ1KH-F1", Copy::kIfTicked},
      {6, C && !O && c103 && name == kNos4, "TJ1KH-F1", dispensing ? Copy::kNo : Copy::kIfTicked},
      {7, C && !O && c103 && name == kNos5, "TJ1KH-F1", dispensing ? Copy::kIfTicked : Copy::kNo},
      {8, C && !O && c103 && name == kNos6, "TJ1KH-F1", Copy::kNo},
      {9, C && codeIn(121, 128) && !codeIs(125), "KGH1-F1", Copy::kIfTicked},
      {10, C && codeIs(125) && name == kNos5, "KGH2-F1", Copy::kNo},
      // A code 125 with "NOS5" whose form is not printed gets no copy here either.
      {11, K && codeIn(121, 128) && !(codeIs(125) && name == kNos5), nullptr, Copy::kAlways},
      {12, C && codeIs(104) && name == kNos1, "MGH1-F1", Copy::kIfTicked},
      {13, C && codeIs(104) && (name == kNos5 || name == kNos), "MGH2-F1", Copy::kIfTicked},
      {14, C && codeIs(22222), "KOGH1-F1", Copy::kIfTicked},
      {15, K && codeIs(22222) && N > 0, "KOGH2-F1", Copy::kNo},
      {16, K && codeIs(22222) && N == 0, nullptr, Copy::kAlways},
      {17, C && codeIs(33333), "KOGH1KH-F1", Copy::kNo},
      {18, K && codeIs(33333), "KOGH2KH-F1", Copy::kNo},
      {19, codeIn(1, 4) && C, "OTC", Copy::kIfTicked},
      {20, C && !O && name == kNos500, "NAFT", Copy::kIfTicked},
  };
  // The insurer and payer rows need both options ticked. With either one unticked, row 24 below is
  // the only one that can still add a layout.
  if (P && R) {
    for (const Row& r : rows) {
      if (!r.holds) continue;
      out.row = r.number;
      if (r.form) out.layouts << layout(r.form);
      if (r.copy == Copy::kAlways || (r.copy == Copy::kIfTicked && K)) out.layouts << kPatientCopyLayout;
      return out;
    }
    // Reached only when no table row held. The payer is compared letter for letter after trimming,
    // so the stored text must use the same characters as these literals; another payer falls
    // through to row 24.
    const bool payerRows = C && notReturn && notCounter;
    if (payerRows && payer == QStringLiteral("سازمان")) {
      out.row = 21;
      out.layouts << layout("KGH2KH-F1");
      if (K && notCounter) out.layouts << kPatientCopyLayout;  // row 24 follows
      return out;
    }
    if (payerRows && payer == QStringLiteral("بيمه شده")) {
      out.row = 22;
      out.layouts << layout("KGH2-F1");
      if (K) out.layouts << kPatientCopyLayout;
      return out;
    }
    if (payerRows && payer == QStringLiteral("مشترک")) {
      out.row = 23;
      out.layouts << layout("MOSHTAREK");
      if (K) out.layouts << kPatientCopyLayout;
      return out;
    }
  }
  // An over-the-counter sale that matched no row above leaves with row 0 and no layout, even with
  // the patient's copy ticked.
  if (K && notCounter) {
    out.row = 24;
    out.layouts << kPatientCopyLayout;
  }
  return out;
}

}  // namespace dispensing::archive
