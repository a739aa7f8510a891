#pragma once
#include <QString>
#include <QStringList>

// Which prints a prescription gets: the insurer's form of its sale type's insurer, the
// patient's copy, the prescription text and the viewer, decided from the print panel's
// options and the sale type's settings alone.  No widgets, no database.
namespace dispensing::archive {

// The print panel's options as they stand at the print.
struct PrintOptions {
  bool print = true;          // "چاپ" (false: "پيش نمايش نسخه", the viewer)
  bool report = true;         // "گزارش نسخه" (false: "فاکتورفروش", the sale invoice)
  bool english = true;        // "انگليسي" (false: "فارسي")
  bool insurerForm = true;    // "چاپ نسخه طرف قرارداد"
  bool patientCopy = false;   // "چاپ نسخه مخصوص بيمار"
  bool text = false;          // "چاپ متن نسخه"
  bool withRegistration = false;  // "چاپ نسخه همزمان با ثبت نسخه"
  bool oldBooklet = false;    // the old social-security booklet; nothing on the screen ticks it
};

// The sale type's settings that steer the insurer's form ("CNOEFR").
struct SaleTypePrint {
  QString name;       // "NOF"
  QString insurer;    // "CODBET": "103" read as text, the other codes as whole numbers
  QString reportName; // "NUMEB": "NOS1" ... "NOS6", "NOS", "NOS500"
  QString feePayer;   // "PRDAHK": "سازمان", "بيمه شده", "مشترک"
};

// The three ways a prescription is printed.
enum class PrintButton {
  kDispensing,  // the prescription being dispensed ("Button1", also at registration)
  kRegistered,  // a reviewed or edited registered prescription ("Button23")
  kTextOnly,    // the prescription text alone ("Button136", Ctrl+Q)
};

struct PrintChoice {
  QStringList layouts;      // layout ids printed at once, in order ("C/TJ1-F1", "C/TK22")
  bool text = false;        // the prescription text is printed first
  bool viewer = false;      // the viewer is shown afterwards
  int row = 0;              // the row of the layout table that decided (0: none); 21 then 24 gives 21
};

// The layout of the patient's copy.
inline const QString kPatientCopyLayout = QStringLiteral("C/TK22");

// Sale types sold over the counter, which get no patient's copy and no payer's form.
bool IsOverTheCounterSale(const QString& saleType);

// The prints of one prescription.  nonInsuredLines: its lines marked "غيربيمه اي".
PrintChoice ChoosePrescriptionPrints(const PrintOptions& options, const SaleTypePrint& saleType,
                                     int nonInsuredLines, PrintButton button);

// A choice that prints nothing and shows no viewer (an over-the-counter sale with the
// default options): the operator who asked for a print is told so, never left with nothing.
bool PrintsNothing(const PrintChoice& choice);
QString NothingToPrintMessage(const QString& saleType);

// The prescription text's layout by language.
QString PrescriptionTextLayout(bool english);

// The viewer's layout for a preview or a sale invoice (empty: the viewer shows nothing).
QString ViewerLayout(const PrintOptions& options);

}  // namespace dispensing::archive
