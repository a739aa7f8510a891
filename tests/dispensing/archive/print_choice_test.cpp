// Which prints a prescription gets from the print options and its sale type.
#include <gtest/gtest.h>

#include "dispensing/archive/core/print_choice.h"

using namespace dispensing::archive;

namespace {

// One line of the decision table: the inputs of ChoosePrescriptionPrints, then the layouts and the
// row number it must return.
struct ChoiceCase {
  // Becomes part of the test's name, so it must be unique in the table and use only letters,
  // digits and underscores.
  const char* name;
  PrintOptions options;
  SaleTypePrint sale;
  // Zero means all insured. Some copy-only rows apply only then: 103 with NOS1 and 0 stops at row
  // 2, while 103 with NOS2 and 1 falls through to row 24.
  int nonInsured;
  PrintButton button;
  QStringList layouts;
  // The row of the rules that decided, or 0 when nothing is printed. A patient's copy added to a
  // form keeps the form's row.
  int row;
};

// Print and report both default to true because the form is expected only with both on. Options
// not named here keep the defaults of PrintOptions.
PrintOptions Opt(bool form, bool copy, bool print = true, bool report = true) {
  PrintOptions o;
  o.insurerForm = form;
  o.patientCopy = copy;
  o.print = print;
  o.report = report;
  return o;
}
// The parameters are not in the order of SaleTypePrint: the name comes last here but first in the
// struct. The default name is neither a return nor an over-the-counter sale, two kinds the table
// expects to be treated differently.
SaleTypePrint Sale(const char* code, const char* report = "", const char* payer = "", const char* name = "بيمه") {
  return {QString::fromUtf8(name), QString::fromUtf8(code), QString::fromUtf8(report), QString::fromUtf8(payer)};
}
// The button changes the result for two reports under code 103. With both boxes ticked, NOS4 adds
// the patient's copy only for the registered button, and NOS5 only for the dispensing one.
const PrintButton D = PrintButton::kDispensing, G = PrintButton::kRegistered;
const QString TK = QStringLiteral("C/TK22");
QStringList L(std::initializer_list<const char*> ids) {
  QStringList out;
  for (const char* id : ids) out << QString::fromUtf8(id);
  return out;
}

class PrintChoiceTable : public ::testing::TestWithParam<ChoiceCase> {};

// Runs once for each line of the table below.
TEST_P(PrintChoiceTable, ChoosesTheLayouts) {
  const ChoiceCase& c = GetParam();
  const PrintChoice got = ChoosePrescriptionPrints(c.options, c.sale, c.nonInsured, c.button);
  // List equality also checks order, so the form has to come before the patient's copy.
  EXPECT_EQ(got.layouts, c.layouts) << got.layouts.join(QStringLiteral(",")).toStdString();
  // The layouts alone do not show which rule applied: C/TK22 by itself can come from row 2, 11, 16
  // or 24.
  EXPECT_EQ(got.row, c.row);
}

// Lines follow the order of the rules, by code, then report, then payer. For example, 22222 with
// only the copy ticked gives C/KOGH2-F1 from row 15 when one is non-insured, but C/TK22 from row
// 16 when none is. Code "12a" fits no numeric row even with NOS5, so the payer decides and row 22
// applies. The expected numbers are tied to the rules' numbering, so renumbering them means
// changing the lines here as well.
INSTANTIATE_TEST_SUITE_P(
    Rows, PrintChoiceTable,
    ::testing::Values(
        ChoiceCase{"Tj1BothCopies", Opt(true, true), Sale("103", "NOS1"), 0, D, L({"C/TJ1-F1", "C/TK22"}), 1},
        ChoiceCase{"Tj1FormOnly", Opt(true, false), Sale("103", "NOS1"), 2, D, L({"C/TJ1-F1"}), 1},
        ChoiceCase{"CopyOnlyAllInsured", Opt(false, true), Sale("103", "NOS1"), 0, D, L({"C/TK22"}), 2},
        ChoiceCase{"CopyOnlyWithNonInsuredFallsToLast", Opt(false, true), Sale("103", "NOS2"), 1, D, L({"C/TK22"}), 24},
        ChoiceCase{"Nos2", Opt(true, true), Sale("103", "NOS2"), 0, D, L({"C/TJ1-F1", "C/TK22"}), 3},
        ChoiceCase{"Nos3", Opt(true, true), Sale("103", "NOS3"), 0, D, L({"C/TJ1KH-F1", "C/TK22"}), 5},
        ChoiceCase{"Nos4Dispensing", Opt(true, true), Sale("103", "NOS4"), 0, D, L({"C/TJ1KH-F1"}), 6},
        ChoiceCase{"Nos4Registered", Opt(true, true), Sale("103", "NOS4"), 0, G, L({"C/TJ1KH-F1", "C/TK22"}), 6},
        ChoiceCase{"Nos5Dispensing", Opt(true, true), Sale("103", "NOS5"), 0, D, L({"C/TJ1KH-F1", "C/TK22"}), 7},
        ChoiceCase{"Nos5Registered", Opt(true, true), Sale("103", "NOS5"), 0, G, L({"C/TJ1KH-F1"}), 7},
        ChoiceCase{"Nos6NeverCopy", Opt(true, true), Sale("103", "NOS6"), 0, D, L({"C/TJ1KH-F1"}), 8},
        ChoiceCase{"Code121", Opt(true, true), Sale("121"), 0, D, L({"C/KGH1-F1", "C/TK22"}), 9},
        ChoiceCase{"Code128", Opt(true, false), Sale("128", "NOS5"), 0, D, L({"C/KGH1-F1"}), 9},
        ChoiceCase{"Code125Nos5", Opt(true, true), Sale("125", "NOS5"), 0, D, L({"C/KGH2-F1"}), 10},
        ChoiceCase{"Code125OtherCopyOnly", Opt(false, true), Sale("125", "NOS1"), 0, D, L({"C/TK22"}), 11},
        ChoiceCase{"Code124CopyOnly", Opt(false, true), Sale("124"), 3, D, L({"C/TK22"}), 11},
        // 125 with "NOS5" and no form: the copy row is skipped, the walk ends at the last row.
        ChoiceCase{"Code125Nos5CopyOnlySkipsRow11", Opt(false, true), Sale("125", "NOS5"), 0, D, L({"C/TK22"}), 24},
        ChoiceCase{"Code104Nos1", Opt(true, true), Sale("104", "NOS1"), 0, D, L({"C/MGH1-F1", "C/TK22"}), 12},
        ChoiceCase{"Code104Nos", Opt(true, false), Sale("104", "NOS"), 0, D, L({"C/MGH2-F1"}), 13},
        ChoiceCase{"Code22222Form", Opt(true, true), Sale("22222"), 0, D, L({"C/KOGH1-F1", "C/TK22"}), 14},
        ChoiceCase{"Code22222CopyWithNonInsured", Opt(false, true), Sale("22222"), 1, D, L({"C/KOGH2-F1"}), 15},
        ChoiceCase{"Code22222CopyAllInsured", Opt(false, true), Sale("22222"), 0, D, L({"C/TK22"}), 16},
        ChoiceCase{"Code33333Form", Opt(true, true), Sale("33333"), 0, D, L({"C/KOGH1KH-F1"}), 17},
        ChoiceCase{"Code33333Copy", Opt(false, true), Sale("33333"), 0, D, L({"C/KOGH2KH-F1"}), 18},
        ChoiceCase{"Codes1To4", Opt(true, true), Sale("3"), 0, D, L({"C/OTC", "C/TK22"}), 19},
        ChoiceCase{"Nos500", Opt(true, false), Sale("9", "NOS500"), 0, D, L({"C/NAFT"}), 20},
        // The payer rows: the organisation's goes on to the patient's copy.
        ChoiceCase{"PayerOrganisation", Opt(true, true), Sale("", "", "سازمان"), 0, D, L({"C/KGH2KH-F1", "C/TK22"}), 21},
        ChoiceCase{"PayerOrganisationNoCopy", Opt(true, false), Sale("", "", "سازمان"), 0, D, L({"C/KGH2KH-F1"}), 21},
        ChoiceCase{"PayerInsured", Opt(true, true), Sale("", "", "بيمه شده"), 0, D, L({"C/KGH2-F1", "C/TK22"}), 22},
        ChoiceCase{"PayerShared", Opt(true, false), Sale("", "", "مشترک"), 0, D, L({"C/MOSHTAREK"}), 23},
        ChoiceCase{"ReturnGetsNoForm", Opt(true, true), Sale("", "", "سازمان", "مرجوعي20"), 0, D, L({"C/TK22"}), 24},
        ChoiceCase{"OverTheCounterNothing", Opt(true, true), Sale("", "", "بيمه شده", "OTC"), 0, D, L({}), 0},
        ChoiceCase{"OverTheCounterCodedStillForm", Opt(true, true), Sale("2", "", "", "نسخه آزاد"), 0, D,
                   L({"C/OTC", "C/TK22"}), 19},
        // Preview or sale invoice: no form, the patient's copy alone still prints.
        ChoiceCase{"PreviewOnlyCopy", Opt(true, true, false, true), Sale("103", "NOS1"), 0, D, L({"C/TK22"}), 24},
        ChoiceCase{"InvoiceOnlyCopy", Opt(true, true, true, false), Sale("121"), 0, D, L({"C/TK22"}), 24},
        ChoiceCase{"NothingTicked", Opt(false, false), Sale("103", "NOS1"), 0, D, L({}), 0},
        // A code that is no number matches none of the numeric rows and stops nothing.
        ChoiceCase{"CodeNotANumber", Opt(true, true), Sale("12a", "NOS5", "بيمه شده"), 0, D,
                   L({"C/KGH2-F1", "C/TK22"}), 22},
        ChoiceCase{"CodeNotANumberNoPayer", Opt(true, false), Sale("abc", "NOS5"), 0, D, L({}), 0}),
    [](const ::testing::TestParamInfo<ChoiceCase>& info) { return std::string(info.param.name); });

// The text option is switched off and both boxes are ticked, yet only the text is expected: with
// this button the button decides, not the options.
TEST(PrintChoice, TextOnlyPrintsTheTextAndNoForm) {
  PrintOptions o = Opt(true, true);
  o.text = false;
  const PrintChoice c = ChoosePrescriptionPrints(o, Sale("103", "NOS1"), 0, PrintButton::kTextOnly);
  EXPECT_TRUE(c.text);
  EXPECT_TRUE(c.layouts.isEmpty());
  EXPECT_FALSE(c.viewer);
}

// The viewer needs exactly one of print and report to be on. Print off gives the C/A- layouts and
// report off the C/AA- ones, with English choosing the EN1 ending over F1. With both on or both
// off there is no viewer and the layout is empty.
TEST(PrintChoice, ViewerShowsForAPreviewOrAnInvoiceNotBoth) {
  struct Case {
    bool print, report, english, viewer;
    const char* layout;
  } cases[] = {{true, true, true, false, ""},          {false, true, true, true, "C/A-EN1"},
               {false, true, false, true, "C/A-F1"},   {true, false, true, true, "C/AA-EN1"},
               {false, false, true, false, ""}};
  // The checks do not stop the loop, so each message carries the flags that tell which case
  // failed.
  for (const Case& c : cases) {
    PrintOptions o;
    o.print = c.print;
    o.report = c.report;
    o.english = c.english;
    const PrintChoice got = ChoosePrescriptionPrints(o, Sale("103", "NOS1"), 0, PrintButton::kDispensing);
    EXPECT_EQ(got.viewer, c.viewer) << c.print << c.report;
    // ViewerLayout works from the options alone, so it has to agree with the viewer flag chosen
    // above: an empty layout exactly where the flag is false.
    EXPECT_EQ(ViewerLayout(o), QString::fromUtf8(c.layout)) << c.print << c.report << c.english;
  }
}

}  // namespace
