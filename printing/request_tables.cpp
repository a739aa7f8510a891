// The two viewers' request tables, in the order they are tested: the first row whose
// conditions all hold is the report opened.  The rows name the calling screens'
// controls and datasets as the screens name them.
#include "printing/hospital_requests.h"
#include "printing/triage_requests.h"

namespace printing {
namespace {

// The helpers here each build one condition in the order kind, control names, literal. The field
// goes in braces because a condition holds a list of names, even a list of one. The literal is
// passed on as written, case included, so the "s" of the "Form139" rows must keep its small
// letter.
RequestCondition Code(const QString& field, const QString& literal) {
  return {RequestCondition::CodeEquals, {field}, literal};
}
// A condition on a control's state has no text to compare, so the literal stays empty.
RequestCondition Checked(const QString& control) { return {RequestCondition::Checked, {control}, {}}; }
// Lets a row exclude another choice itself instead of relying on its place in the table. The
// "P/KHADAMAT1" row wants one button checked and the other unchecked, so with both checked neither
// "Form100" row holds.
RequestCondition Unchecked(const QString& control) { return {RequestCondition::NotChecked, {control}, {}}; }
// Makes a row depend on what a screen is showing: the first sale rows tell "Form29.Button1" from
// "Form29.Button23" this way.
RequestCondition Visible(const QString& control) { return {RequestCondition::Visible, {control}, {}}; }
// The conditions of a row are joined by "and"; this is the one way here to say "or" within a row.
// The list is handed over whole, so one condition covers several controls, as in the "C/Z-EN4" row
// with its three check boxes.
RequestCondition AnyOf(const QStringList& controls) { return {RequestCondition::AnyChecked, controls, {}}; }
// Marks a row as the operator's choice of English (RequestRule::english).
constexpr bool kEnglish = true;

}  // namespace

// The table is built on the first call and lives until the program ends, so callers may keep the
// reference; the functions below work the same way. Window and control names are plain strings, so
// the compiler does not catch a misspelt one, and the row would then miss the control it is meant
// to test. Two codes may share layouts: A and F of "Form15.Edit34" both open "M/A-EN1" or
// "M/A-F1", so a change to either layout reaches both.
const RequestTable& GeneralViewerRequests() {
  // Rows 20 to 53 are mostly a grid. After the slash, the code gives the first letter (T gives A,
  // Y gives B, K gives C, Z gives D), RadioButton1, 2 or 3 adds D, T or L while RadioButton4 adds
  // nothing, and RadioButton5 or 6 gives the ending EN1 or F1. Code K with RadioButton2 and
  // RadioButton6 thus opens row 43, "D/CT-F1". Row 20 has all of row 21's conditions and two more,
  // so it must stay above it; placed below, it could never be chosen. Code YYY stands outside the
  // grid and needs no button.
  static const RequestTable table{
      "Form70",
      {
      {1, {Code("Form5.Edit54", "A"), Checked("Form5.RadioButton5")}, "FA/A-EN1", "Form5.ADOQuery3", {"Form5.Edit54"}, {}, kEnglish},
      {2, {Code("Form139.Edit7", "T")}, "C/TAMIN", "Form139.ADOQuery3", {"Form139.Edit7"}, {}},
      {3, {Code("Form139.Edit7", "D")}, "C/TAMOSALAH", "Form139.ADOQuery3", {"Form139.Edit7"}, {}},
      {4, {Code("Form139.Edit7", "s")}, "C/TAKHADAMAT", "Form139.ADOQuery3", {"Form139.Edit7"}, {}},
      {5, {Code("Form139.Edit7", "Q")}, "C/Tsayer", "Form139.ADOQuery3", {"Form139.Edit7"}, {}},
      {6, {Code("Form5.Edit54", "A"), Checked("Form5.RadioButton6")}, "FA/A-F1", "Form5.ADOQuery3", {"Form5.Edit54"}, {}},
      {7, {Code("Form5.Edit54", "E"), Checked("Form5.RadioButton1")}, "FA/B-EN1", "Form5.ADOQuery9", {"Form5.Edit54"}, {}, kEnglish},
      {8, {Code("Form5.Edit54", "E"), Checked("Form5.RadioButton2")}, "FA/B-F1", "Form5.ADOQuery9", {"Form5.Edit54"}, {}},
      {9, {Code("Form5.Edit54", "E1")}, "FA/A1-EN1", "Form5.ADOQuery9", {"Form5.Edit54"}, {}},
      {10, {Code("Form19.Edit53", "A"), Checked("Form19.RadioButton5")}, "BA/A-EN1", "Form19.ADOQuery3", {"Form19.Edit53"}, {}, kEnglish},
      {11, {Code("Form19.Edit53", "A"), Checked("Form19.RadioButton6")}, "BA/A-F1", "Form19.ADOQuery3", {"Form19.Edit53"}, {}},
      {12, {Code("Form19.Edit53", "E"), Checked("Form19.RadioButton1")}, "BA/B-EN1", "Form19.ADOQuery9", {"Form19.Edit53"}, {}, kEnglish},
      {13, {Code("Form19.Edit53", "E"), Checked("Form19.RadioButton2")}, "BA/B-F1", "Form19.ADOQuery9", {"Form19.Edit53"}, {}},
      {14, {Code("Form15.Edit34", "A"), Checked("Form15.RadioButton5")}, "M/A-EN1", "Form15.ADOQuery3", {"Form15.Edit34"}, {}, kEnglish},
      {15, {Code("Form15.Edit34", "A"), Checked("Form15.RadioButton6")}, "M/A-F1", "Form15.ADOQuery3", {"Form15.Edit34"}, {}},
      {16, {Code("Form15.Edit34", "F"), Checked("Form15.RadioButton5")}, "M/A-EN1", "Form15.ADOQuery3", {"Form15.Edit34"}, {}, kEnglish},
      {17, {Code("Form15.Edit34", "F"), Checked("Form15.RadioButton6")}, "M/A-F1", "Form15.ADOQuery3", {"Form15.Edit34"}, {}},
      {18, {Code("Form15.Edit34", "T"), Checked("Form15.RadioButton1")}, "M/B-EN1", "Form15.ADOQuery9", {"Form15.Edit34"}, {}, kEnglish},
      {19, {Code("Form15.Edit34", "T"), Checked("Form15.RadioButton2")}, "M/B-F1", "Form15.ADOQuery9", {"Form15.Edit34"}, {}},
      {20, {Code("Form2.Edit8", "T"), Checked("Form2.RadioButton5"), Checked("Form2.RadioButton4"), Checked("Form2.CheckBox1"), Visible("Form1.Panel3")}, "D/MOJODIBARCOD", "Form2.ADOQuery1", {"Form2.Edit8"}, {}, kEnglish},
      {21, {Code("Form2.Edit8", "T"), Checked("Form2.RadioButton5"), Checked("Form2.RadioButton4")}, "D/A-EN1", "Form2.ADOQuery1", {"Form2.Edit8"}, {}, kEnglish},
      {22, {Code("Form2.Edit8", "T"), Checked("Form2.RadioButton6"), Checked("Form2.RadioButton4")}, "D/A-F1", "Form2.ADOQuery1", {"Form2.Edit8"}, {}},
      {23, {Code("Form2.Edit8", "Y"), Checked("Form2.RadioButton5"), Checked("Form2.RadioButton4")}, "D/B-EN1", "Form2.ADOQuery1", {"Form2.Edit8"}, {}, kEnglish},
      {24, {Code("Form2.Edit8", "YYY")}, "D/anbardari", "Form2.ADOQuery2", {"Form2.Edit8"}, {}},
      {25, {Code("Form2.Edit8", "Y"), Checked("Form2.RadioButton6"), Checked("Form2.RadioButton4")}, "D/B-F1", "Form2.ADOQuery1", {"Form2.Edit8"}, {}},
      {26, {Code("Form2.Edit8", "K"), Checked("Form2.RadioButton5"), Checked("Form2.RadioButton4")}, "D/C-EN1", "Form2.ADOQuery1", {"Form2.Edit8"}, {}, kEnglish},
      {27, {Code("Form2.Edit8", "K"), Checked("Form2.RadioButton6"), Checked("Form2.RadioButton4")}, "D/C-F1", "Form2.ADOQuery1", {"Form2.Edit8"}, {}},
      {28, {Code("Form2.Edit8", "Z"), Checked("Form2.RadioButton5"), Checked("Form2.RadioButton4")}, "D/D-EN1", "Form2.ADOQuery1", {"Form2.Edit8"}, {}, kEnglish},
      {29, {Code("Form2.Edit8", "Z"), Checked("Form2.RadioButton6"), Checked("Form2.RadioButton4")}, "D/D-F1", "Form2.ADOQuery1", {"Form2.Edit8"}, {}},
      {30, {Code("Form2.Edit8", "T"), Checked("Form2.RadioButton5"), Checked("Form2.RadioButton1")}, "D/AD-EN1", "Form2.ADOQuery1", {"Form2.Edit8"}, {}, kEnglish},
      {31, {Code("Form2.Edit8", "T"), Checked("Form2.RadioButton6"), Checked("Form2.RadioButton1")}, "D/AD-F1", "Form2.ADOQuery1", {"Form2.Edit8"}, {}},
      {32, {Code("Form2.Edit8", "Y"), Checked("Form2.RadioButton5"), Checked("Form2.RadioButton1")}, "D/BD-EN1", "Form2.ADOQuery1", {"Form2.Edit8"}, {}, kEnglish},
      {33, {Code("Form2.Edit8", "Y"), Checked("Form2.RadioButton6"), Checked("Form2.RadioButton1")}, "D/BD-F1", "Form2.ADOQuery1", {"Form2.Edit8"}, {}},
      {34, {Code("Form2.Edit8", "K"), Checked("Form2.RadioButton5"), Checked("Form2.RadioButton1")}, "D/CD-EN1", "Form2.ADOQuery1", {"Form2.Edit8"}, {}, kEnglish},
      {35, {Code("Form2.Edit8", "K"), Checked("Form2.RadioButton6"), Checked("Form2.RadioButton1")}, "D/CD-F1", "Form2.ADOQuery1", {"Form2.Edit8"}, {}},
      {36, {Code("Form2.Edit8", "Z"), Checked("Form2.RadioButton5"), Checked("Form2.RadioButton1")}, "D/DD-EN1", "Form2.ADOQuery1", {"Form2.Edit8"}, {}, kEnglish},
      {37, {Code("Form2.Edit8", "Z"), Checked("Form2.RadioButton6"), Checked("Form2.RadioButton1")}, "D/DD-F1", "Form2.ADOQuery1", {"Form2.Edit8"}, {}},
      {38, {Code("Form2.Edit8", "T"), Checked("Form2.RadioButton5"), Checked("Form2.RadioButton2")}, "D/AT-EN1", "Form2.ADOQuery1", {"Form2.Edit8"}, {}, kEnglish},
      {39, {Code("Form2.Edit8", "T"), Checked("Form2.RadioButton6"), Checked("Form2.RadioButton2")}, "D/AT-F1", "Form2.ADOQuery1", {"Form2.Edit8"}, {}},
      {40, {Code("Form2.Edit8", "Y"), Checked("Form2.RadioButton5"), Checked("Form2.RadioButton2")}, "D/BT-EN1", "Form2.ADOQuery1", {"Form2.Edit8"}, {}, kEnglish},
      {41, {Code("Form2.Edit8", "Y"), Checked("Form2.RadioButton6"), Checked("Form2.RadioButton2")}, "D/BT-F1", "Form2.ADOQuery1", {"Form2.Edit8"}, {}},
      {42, {Code("Form2.Edit8", "K"), Checked("Form2.RadioButton5"), Checked("Form2.RadioButton2")}, "D/CT-EN1", "Form2.ADOQuery1", {"Form2.Edit8"}, {}, kEnglish},
      {43, {Code("Form2.Edit8", "K"), Checked("Form2.RadioButton6"), Checked("Form2.RadioButton2")}, "D/CT-F1", "Form2.ADOQuery1", {"Form2.Edit8"}, {}},
      {44, {Code("Form2.Edit8", "Z"), Checked("Form2.RadioButton5"), Checked("Form2.RadioButton2")}, "D/DT-EN1", "Form2.ADOQuery1", {"Form2.Edit8"}, {}, kEnglish},
      {45, {Code("Form2.Edit8", "Z"), Checked("Form2.RadioButton6"), Checked("Form2.RadioButton2")}, "D/DT-F1", "Form2.ADOQuery1", {"Form2.Edit8"}, {}},
      {46, {Code("Form2.Edit8", "T"), Checked("Form2.RadioButton5"), Checked("Form2.RadioButton3")}, "D/AL-EN1", "Form2.ADOQuery1", {"Form2.Edit8"}, {}, kEnglish},
      {47, {Code("Form2.Edit8", "T"), Checked("Form2.RadioButton6"), Checked("Form2.RadioButton3")}, "D/AL-F1", "Form2.ADOQuery1", {"Form2.Edit8"}, {}},
      {48, {Code("Form2.Edit8", "Y"), Checked("Form2.RadioButton5"), Checked("Form2.RadioButton3")}, "D/BL-EN1", "Form2.ADOQuery1", {"Form2.Edit8"}, {}, kEnglish},
      {49, {Code("Form2.Edit8", "Y"), Checked("Form2.RadioButton6"), Checked("Form2.RadioButton3")}, "D/BL-F1", "Form2.ADOQuery1", {"Form2.Edit8"}, {}},
      {50, {Code("Form2.Edit8", "K"), Checked("Form2.RadioButton5"), Checked("Form2.RadioButton3")}, "D/CL-EN1", "Form2.ADOQuery1", {"Form2.Edit8"}, {}, kEnglish},
      {51, {Code("Form2.Edit8", "K"), Checked("Form2.RadioButton6"), Checked("Form2.RadioButton3")}, "D/CL-F1", "Form2.ADOQuery1", {"Form2.Edit8"}, {}},
      {52, {Code("Form2.Edit8", "Z"), Checked("Form2.RadioButton5"), Checked("Form2.RadioButton3")}, "D/DL-EN1", "Form2.ADOQuery1", {"Form2.Edit8"}, {}, kEnglish},
      {53, {Code("Form2.Edit8", "Z"), Checked("Form2.RadioButton6"), Checked("Form2.RadioButton3")}, "D/DL-F1", "Form2.ADOQuery1", {"Form2.Edit8"}, {}},
      {54, {Code("Form2.Edit16", "K"), Checked("Form2.RadioButton7")}, "D1/A-EN1", "Form2.ADOQuery4", {"Form2.Edit16"}, {}, kEnglish},
      {55, {Code("Form2.Edit16", "K"), Checked("Form2.RadioButton8")}, "D1/B-EN1", "Form2.ADOQuery4", {"Form2.Edit16"}, {}},
      {56, {Code("Form71.Edit22", "K")}, "H/A-EN1", "Form71.ADOQuery1", {"Form71.Edit22"}, {}},
      {57, {AnyOf({"Form29.CheckBox22", "Form29.CheckBox23", "Form29.CheckBox24"})}, "C/Z-EN4", "Form29.ADOQuery26", {"Form29.Edit197"}, {}},
      {58, {Code("Form29.Edit197", "A")}, "C/Z-EN1", "Form29.ADOQuery26", {"Form29.Edit197"}, {}},
      {59, {Code("Form29.Edit197", "B")}, "C/Z-EN2", "Form29.ADOQuery26", {"Form29.Edit197"}, {}},
      {60, {Code("Form29.Edit197", "C")}, "C/Z-EN3", "Form29.ADOQuery26", {"Form29.Edit197"}, {}},
      {61, {Code("Form29.Edit197", "E")}, "C/Z-EN5", "Form29.ADOQuery26", {"Form29.Edit197"}, {}},
      {62, {Code("Form29.Edit197", "BN2")}, "C/Z-EN2NAFT", "Form29.ADOQuery26", {"Form29.Edit197"}, {}},
      {63, {Code("Form29.Edit197", "BN1")}, "C/Z-EN1NAFT", "Form29.ADOQuery26", {"Form29.Edit197"}, {}},
      {64, {Code("Form2.Edit19", "S"), Checked("Form2.RadioButton9")}, "D/E-EN1", "Form2.ADOQuery12", {"Form2.Edit19"}, {"Form2.ProgressBar1"}, kEnglish},
      {65, {Code("Form2.Edit19", "S"), Checked("Form2.RadioButton10")}, "D/E-F1", "Form2.ADOQuery12", {"Form2.Edit19"}, {"Form2.ProgressBar1"}},
      {66, {Code("Form53.Edit13", "S")}, "S/E-EN1", "Form53.ADOQuery1", {"Form53.Edit13"}, {}},
      {67, {Code("Form53.Edit13", "SS")}, "S/E-EN2", "Form53.ADOQuery1", {"Form53.Edit13"}, {}},
      {68, {Code("Form53.Edit13", "SZ")}, "S/E1-EN2", "Form53.ADOQuery1", {"Form53.Edit13"}, {}},
      {69, {Code("Form53.Edit13", "V")}, "S/E1-EN1", "Form53.ADOQuery3", {"Form53.Edit13"}, {}},
      {70, {Code("Form71.Edit52", "V")}, "H/B-EN1", "Form71.ADOQuery6", {"Form71.Edit52"}, {}},
      {71, {Code("Form71.Edit52", "B")}, "H/C-EN1", "Form71.ADOQuery7", {"Form71.Edit52"}, {}},
      {72, {Code("Form97.Edit30", "SW")}, "P/SHOMARE", "Form97.ADOQuery13", {"Form97.Edit30"}, {}},
      {73, {Checked("Form97.RadioButton1")}, "P/DARNANGH2", "Form97.ADOQuery7", {"Form97.RadioButton1"}, {}},
      {74, {Checked("Form97.RadioButton7")}, "P/DARNANGH22", "Form97.ADOQuery7", {"Form97.RadioButton7", "Form97.RadioButton3", "Form97.RadioButton4", "Form97.RadioButton5", "Form97.RadioButton6", "Form97.RadioButton2"}, {}},
      {75, {Checked("Form97.RadioButton3")}, "P/DARNANGH8", "Form97.ADOQuery7", {"Form97.RadioButton3", "Form97.RadioButton4", "Form97.RadioButton5", "Form97.RadioButton6"}, {}},
      {76, {Checked("Form97.RadioButton2")}, "P/DARNANGH8", "Form97.ADOQuery7", {"Form97.RadioButton3", "Form97.RadioButton4", "Form97.RadioButton5", "Form97.RadioButton6", "Form97.RadioButton2"}, {}},
      {77, {Checked("Form97.RadioButton5")}, "P/DARNANGH1", "Form97.ADOQuery7", {"Form97.RadioButton3", "Form97.RadioButton4", "Form97.RadioButton5", "Form97.RadioButton6"}, {}},
      {78, {Checked("Form97.RadioButton13")}, "P/DARNANGH1-1", "Form97.ADOQuery7", {"Form97.RadioButton3", "Form97.RadioButton4", "Form97.RadioButton5", "Form97.RadioButton6"}, {}},
      {79, {Checked("Form97.RadioButton4")}, "P/DARNANGH88", "Form97.ADOQuery7", {"Form97.RadioButton3", "Form97.RadioButton4", "Form97.RadioButton5", "Form97.RadioButton6"}, {}},
      {80, {Checked("Form97.RadioButton14")}, "P/DARNANGH8", "Form97.ADOQuery7", {"Form97.RadioButton3", "Form97.RadioButton4", "Form97.RadioButton5", "Form97.RadioButton6", "Form97.RadioButton14"}, {}},
      {81, {Checked("Form97.RadioButton8")}, "P/DARNANGH8-1", "Form97.ADOQuery7", {"Form97.RadioButton3", "Form97.RadioButton4", "Form97.RadioButton5", "Form97.RadioButton6", "Form97.RadioButton8"}, {}},
      {82, {Checked("Form97.RadioButton6")}, "P/DARNANGH7", "Form97.ADOQuery7", {"Form97.RadioButton9", "Form97.RadioButton10"}, {}},
      {83, {Checked("Form97.RadioButton9")}, "P/DARNANGH11", "Form97.ADOQuery7", {"Form97.RadioButton9", "Form97.RadioButton10"}, {}},
      {84, {Checked("Form97.RadioButton10")}, "P/DARNANGH12", "Form97.ADOQuery7", {"Form97.RadioButton3", "Form97.RadioButton4", "Form97.RadioButton5", "Form97.RadioButton6"}, {}},
      {85, {Checked("Form97.RadioButton11")}, "P/DARNANGH13", "Form97.ADOQuery7", {"Form97.RadioButton3", "Form97.RadioButton4", "Form97.RadioButton12", "Form97.RadioButton11"}, {}},
      {86, {Checked("Form97.RadioButton12")}, "P/DARNANGH14", "Form97.ADOQuery7", {"Form97.RadioButton3", "Form97.RadioButton4", "Form97.RadioButton11", "Form97.RadioButton12"}, {}},
      {87, {Checked("Form97.RadioButton15")}, "P/DARNANGH34", "Form97.ADOQuery7", {"Form97.RadioButton3", "Form97.RadioButton4", "Form97.RadioButton11", "Form97.RadioButton15"}, {}},
      {88, {Checked("Form97.RadioButton16")}, "P/DARNANGH34-1", "Form97.ADOQuery27", {"Form97.RadioButton3", "Form97.RadioButton4", "Form97.RadioButton11", "Form97.RadioButton16"}, {}},
      {89, {Code("Form104.Edit17", "A"), Unchecked("Form104.RadioButton1"), Unchecked("Form104.RadioButton2")}, "P/DARNANGH3", "Form104.ADOQuery4", {"Form104.Edit17", "Form104.RadioButton1", "Form104.RadioButton2"}, {}},
      {90, {Code("Form104.Edit17", "A"), Checked("Form104.RadioButton1"), Unchecked("Form104.RadioButton2")}, "P/DARNANGH5", "Form104.ADOQuery4", {"Form104.Edit17", "Form104.RadioButton1", "Form104.RadioButton2"}, {}},
      {91, {Code("Form104.Edit17", "A"), Unchecked("Form104.RadioButton1"), Checked("Form104.RadioButton2")}, "P/DARNANGH6", "Form104.ADOQuery4", {"Form104.Edit17", "Form104.RadioButton1", "Form104.RadioButton2"}, {}},
      {92, {Code("Form29.Edit305", "DV")}, "P/DPZSHK", "Form29.ADOQuery74", {"Form29.Edit305"}, {}},
      {93, {Code("Form29.Edit306", "DV")}, "P/DARNANGH4", "Form29.ADOQuery79", {"Form29.Edit306"}, {}},
      {94, {Code("Form114.Edit30", "D")}, "TJ/TJ", "Form114.ADOQuery1", {"Form114.Edit30"}, {}},
      {95, {Checked("Form71.RadioButton8")}, "S/B-CH1", "", {}, {}},
      {96, {Checked("Form71.RadioButton7")}, "S/B-CH2", "", {}, {}},
      {97, {Checked("Form71.RadioButton6")}, "S/B-CH3", "", {}, {}},
      {98, {Checked("Form71.RadioButton16")}, "S/B-CH4", "", {}, {}},
      {99, {Checked("Form71.RadioButton17")}, "S/B-CH5", "", {}, {}},
      {100, {Checked("Form71.RadioButton18")}, "S/B-CH6", "", {}, {}},
      {101, {Checked("Form71.RadioButton19")}, "S/B-CH7", "", {}, {}},
      {102, {Checked("Form71.RadioButton20")}, "S/B-CH8", "", {}, {}},
      {103, {Checked("Form71.RadioButton21")}, "S/B-CH9", "", {}, {}},
      {104, {Checked("Form71.RadioButton22")}, "S/B-CH10", "", {}, {}},
      },
      {}};
  // Row 57 looks only at check boxes and stands above the "Form29.Edit197" codes, so CheckBox22
  // with code A opens "C/Z-EN4", not "C/Z-EN1". Code SW in row 72 likewise wins over the "Form97"
  // buttons, and among those the upper row wins: RadioButton7 beats RadioButton3. Rows 89 to 91
  // cover neither or just one of two buttons; with both checked, none of the three holds and the
  // search goes on. The "Form71" buttons at the end name no dataset and count only when nothing
  // above holds.
  return table;
}

// Rows 1 to 8 go by control states alone and stand above the "Form29.Edit193" codes, so when one
// of them holds, a code in that field has no say. With RadioButton3, 7 and 1 checked and Button1
// visible, row 1 opens "C/A-EN1" even if the field holds AA, which would otherwise lead to row 22,
// "C/K1-EN". Row 37 is of the same kind but stands below the codes, so there a matching code wins.
// Within these rows RadioButton1 leads to layouts marked English and RadioButton2 to unmarked
// ones.
const RequestTable& SaleViewerRequests() {
  // Row 12 must stay above rows 13 and 15. It wants code H, CheckBox20 and a visible
  // "Form1.Panel3" but neither language button, so the check box overrides both of them. With the
  // panel hidden, the same request falls to row 13 or 15 by its button. Row 2 is the only one of
  // the first eight that wants RadioButton3 unchecked, and it asks for no visible button.
  static const RequestTable table{
      "Form69",
      {
      {1, {Checked("Form29.RadioButton3"), Checked("Form29.RadioButton7"), Checked("Form29.RadioButton1"), Visible("Form29.Button1")}, "C/A-EN1", "Form29.ADOQuery3", {}, {}, kEnglish},
      {2, {Unchecked("Form29.RadioButton3"), Checked("Form29.RadioButton8"), Checked("Form29.RadioButton1")}, "C/AA-EN1", "Form29.ADOQuery3", {}, {}, kEnglish},
      {3, {Checked("Form29.RadioButton3"), Checked("Form29.RadioButton8"), Checked("Form29.RadioButton1"), Visible("Form29.Button1")}, "C/B-EN1", "Form29.ADOQuery3", {}, {}, kEnglish},
      {4, {Checked("Form29.RadioButton3"), Checked("Form29.RadioButton8"), Checked("Form29.RadioButton2"), Visible("Form29.Button1")}, "C/B-F1", "Form29.ADOQuery3", {}, {}},
      {5, {Checked("Form29.RadioButton3"), Checked("Form29.RadioButton7"), Checked("Form29.RadioButton1"), Visible("Form29.Button23")}, "C/A-EN1", "Form29.ADOQuery3", {}, {}, kEnglish},
      {6, {Checked("Form29.RadioButton3"), Checked("Form29.RadioButton7"), Checked("Form29.RadioButton2"), Visible("Form29.Button23")}, "C/A-F1", "Form29.ADOQuery3", {}, {}},
      {7, {Checked("Form29.RadioButton3"), Checked("Form29.RadioButton8"), Checked("Form29.RadioButton1"), Visible("Form29.Button23")}, "C/B-EN1", "Form29.ADOQuery3", {}, {}, kEnglish},
      {8, {Checked("Form29.RadioButton3"), Checked("Form29.RadioButton8"), Checked("Form29.RadioButton2"), Visible("Form29.Button23")}, "C/B-F1", "Form29.ADOQuery3", {}, {}},
      {9, {Code("Form29.Edit193", "A"), Checked("Form29.RadioButton5")}, "C/C-EN1", "Form29.ADOQuery9", {"Form29.Edit193"}, {}, kEnglish},
      {10, {Code("Form29.Edit193", "A"), Checked("Form29.RadioButton6")}, "C/C-F1", "Form29.ADOQuery9", {"Form29.Edit193"}, {}},
      {11, {Code("Form29.Edit193", "B"), Checked("Form29.RadioButton9")}, "C/D-EN1", "Form29.ADOQuery8", {"Form29.Edit193"}, {}, kEnglish},
      {12, {Code("Form29.Edit193", "H"), Checked("Form29.CheckBox20"), Visible("Form1.Panel3")}, "C/D-EN2BARCOD", "Form29.ADOQuery8", {"Form29.Edit193"}, {}},
      {13, {Code("Form29.Edit193", "H"), Checked("Form29.RadioButton9")}, "C/D-EN2", "Form29.ADOQuery8", {"Form29.Edit193"}, {}, kEnglish},
      {14, {Code("Form29.Edit193", "B"), Checked("Form29.RadioButton10")}, "C/D-F1", "Form29.ADOQuery8", {"Form29.Edit193"}, {}},
      {15, {Code("Form29.Edit193", "H"), Checked("Form29.RadioButton10")}, "C/D-F2", "Form29.ADOQuery8", {"Form29.Edit193"}, {}},
      {16, {Code("Form29.Edit193", "P"), Checked("Form29.RadioButton13")}, "C/I-EN1", "Form29.ADOQuery34", {"Form29.Edit193"}, {}},
      {17, {Code("Form29.Edit193", "P"), Checked("Form29.RadioButton14")}, "C/I-F1", "Form29.ADOQuery34", {"Form29.Edit193"}, {}},
      {18, {Code("Form29.Edit193", "Q"), Checked("Form29.RadioButton13")}, "C/J-EN1", "Form29.ADOQuery34", {"Form29.Edit193"}, {}},
      {19, {Code("Form29.Edit193", "Q"), Checked("Form29.RadioButton14")}, "C/J-F1", "Form29.ADOQuery34", {"Form29.Edit193"}, {}},
      {20, {Code("Form29.Edit193", "Y"), Checked("Form29.RadioButton13")}, "C/K-EN1", "Form29.ADOQuery42", {"Form29.Edit193"}, {}},
      {21, {Code("Form29.Edit193", "Y"), Checked("Form29.RadioButton14")}, "C/K-F1", "Form29.ADOQuery42", {"Form29.Edit193"}, {}},
      {22, {Code("Form29.Edit193", "AA")}, "C/K1-EN", "Form29.ADOQuery9", {"Form29.Edit193"}, {}},
      {23, {Code("Form29.Edit193", "AAB")}, "C/K2-EN", "Form29.ADOQuery9", {"Form29.Edit193"}, {}},
      {24, {Code("Form29.Edit193", "AAF")}, "C/K3-EN", "Form29.ADOQuery9", {"Form29.Edit193"}, {}},
      {25, {Checked("Form53.RadioButton3"), Checked("Form53.RadioButton1")}, "S/A-EN1", "Form53.ADOQuery4", {}, {}, kEnglish},
      {26, {Checked("Form53.RadioButton3"), Checked("Form53.RadioButton2")}, "S/A-F1", "Form53.ADOQuery4", {}, {}},
      {27, {Code("Form54.Edit7", "A")}, "Z/ZAA2", "", {"Form54.Edit7"}, {}},
      {28, {Code("Form54.Edit7", "B")}, "Z/ZC2", "", {"Form54.Edit7"}, {}},
      {29, {Code("Form54.Edit7", "C")}, "Z/ZM2", "", {"Form54.Edit7"}, {}},
      {30, {Code("Form54.Edit7", "D")}, "Z/ZFA2", "", {"Form54.Edit7"}, {}},
      {31, {Code("Form54.Edit7", "E")}, "Z/ZBA2", "", {"Form54.Edit7"}, {}},
      {32, {Code("Form54.Edit7", "F")}, "Z/ZBA3", "", {"Form54.Edit7"}, {}},
      {33, {Code("Form54.Edit7", "CB")}, "Z/ZPPDARMANGAH", "", {"Form54.Edit7"}, {}},
      {34, {Code("Form54.Edit7", "C1")}, "Z/ZPDARMANGAH", "", {"Form54.Edit7"}, {}},
      {35, {Code("Form54.Edit7", "C2")}, "Z/ZPDARMANGAH1", "", {"Form54.Edit7"}, {}},
      {36, {Code("Form141.Edit14", "14")}, "C/HOZOR", "Form141.ADOQuery2", {}, {}},
      // The Persian preview of the prescription being dispensed.
      {37, {Checked("Form29.RadioButton3"), Checked("Form29.RadioButton7"), Checked("Form29.RadioButton2"), Visible("Form29.Button1")}, "C/A-F1", "Form29.ADOQuery3", {}, {}},
      // The services document archive's reports panel: the choice stays for the next opening.
      {38, {Checked("Form100.RadioButton2"), Unchecked("Form100.RadioButton1")}, "P/KHADAMAT1", "Form100.ADOQuery1", {}, {}},
      {39, {Checked("Form100.RadioButton1"), Unchecked("Form100.RadioButton2")}, "P/KHADAMAT2", "Form100.ADOQuery2", {}, {}},
      },
      // The patient's copy is a one-print option of the dispensing screen.
      {"Form29.CheckBox11"}};
  // A code settles the dataset as well as the layout: in "Form29.Edit193", A goes with ADOQuery9,
  // B and H with ADOQuery8, P and Q with ADOQuery34, Y with ADOQuery42. When a row is copied for
  // another code, both must be looked at. The list after the rows belongs to the whole table, so
  // CheckBox11 is named there once although no row tests it.
  return table;
}

// The button numbers run down while the layouts run up: 57 gives "ANFOLANZA/A1" and 53 gives
// "ANFOLANZA/A4", with no row for 54. Layout and dataset numbers agree in each row, so change them
// together. The "Form119" row comes last; if a "Form117" button of the first four rows also holds,
// that button's report opens instead.
const RequestTable& TriageViewerRequests() {
  // Each report reads a dataset of the viewer's own, filled for the request: the records
  // panel's lists keep their rows and their selection.
  static const RequestTable table{
      "Form118",
      {
          {1, {Checked("Form117.RadioButton57")}, "ANFOLANZA/A1", "Form118.ADOQuery1", {}, {}},
          {2, {Checked("Form117.RadioButton56")}, "ANFOLANZA/A2", "Form118.ADOQuery2", {}, {}},
          {3, {Checked("Form117.RadioButton55")}, "ANFOLANZA/A3", "Form118.ADOQuery3", {}, {}},
          {4, {Checked("Form117.RadioButton53")}, "ANFOLANZA/A4", "Form118.ADOQuery4", {}, {}},
          {5, {Checked("Form119.RadioButton1")}, "ANFOLANZA/A5", "Form118.ADOQuery5", {}, {}},
      },
      {}};
  return table;
}

// The hospital screen's windows.  "Form38.Edit150" is the code the reports panel sets for
// its report window; the window empties it after it has chosen.
const RequestTable& HospitalWardRequestEnglish() {
  // Order settles the case of both boxes checked: CheckBox7 is asked first, so "A/AAA-EN1" wins
  // over "A/AA-EN1". The third row takes the remaining case, both unchecked, so the rows together
  // cover all four combinations of the two boxes.
  static const RequestTable table{
      "Form59",
      {
          {1, {Checked("Form38.CheckBox7")}, "A/AAA-EN1", "Form38.ADOQuery9", {}, {}, kEnglish},
          {2, {Checked("Form38.CheckBox6")}, "A/AA-EN1", "Form38.ADOQuery9", {}, {}, kEnglish},
          {3, {Unchecked("Form38.CheckBox7"), Unchecked("Form38.CheckBox6")}, "A/A-EN1", "Form38.ADOQuery9", {}, {}, kEnglish},
      },
      {}};
  return table;
}

// CheckBox7 plays no part here. With only that box checked, the English table gives "A/AAA-EN1"
// but this one gives "A/A-F1"; with both checked it gives "A/AA-F1". The two rows are exact
// opposites, so their order does not matter, and both read the dataset the English rows read.
const RequestTable& HospitalWardRequestPersian() {
  static const RequestTable table{
      "Form62",
      {
          {1, {Checked("Form38.CheckBox6")}, "A/AA-F1", "Form38.ADOQuery9", {}, {}},
          {2, {Unchecked("Form38.CheckBox6")}, "A/A-F1", "Form38.ADOQuery9", {}, {}},
      },
      {}};
  return table;
}

// A single row with no fallback: unless RadioButton1 and RadioButton7 are both checked, no row
// holds. The doubled braces are the list of rows and, inside it, the one row; a further row would
// go between them.
const RequestTable& HospitalSheetPrint() {
  static const RequestTable table{"Form63", {{1, {Checked("Form38.RadioButton1"), Checked("Form38.RadioButton7")}, "A/B-EN2", "Form38.ADOQuery3", {}, {}}}, {}};
  return table;
}

// Differs from the sheet table above in window, second button and layout, but reads the same
// "Form38.ADOQuery3", so a change to that dataset reaches both layouts. Neither row carries
// kEnglish, so OffersEnglish answers false for "A/B-EN2" and "A/B-EN3" in spite of their names.
const RequestTable& HospitalSheetTextPrint() {
  static const RequestTable table{"Form64", {{1, {Checked("Form38.RadioButton1"), Checked("Form38.RadioButton8")}, "A/B-EN3", "Form38.ADOQuery3", {}, {}}}, {}};
  return table;
}

// Two pairs of buttons make four rows, one for each combination. RadioButton12 or 11 picks the
// ending 1 or 2, and RadioButton9 or 10 picks EN or F, so 11 with 10 gives row 4, "A/C-F2". The
// dataset is the same in all four: the rows choose only the layout, and which goods lines it shows
// is not decided here.
const RequestTable& HospitalGoodsLists() {
  // The goods on the listed sheets' lines ("AA22" of the sheets "ADOQuery9" lists), the
  // lines within or outside the insurer's coverage as chosen.
  static const RequestTable table{
      "Form65",
      {
          {1, {Checked("Form38.RadioButton12"), Checked("Form38.RadioButton10")}, "A/C-F1", "Form38.ADOQuery41", {}, {}},
          {2, {Checked("Form38.RadioButton12"), Checked("Form38.RadioButton9")}, "A/C-EN1", "Form38.ADOQuery41", {}, {}, kEnglish},
          {3, {Checked("Form38.RadioButton11"), Checked("Form38.RadioButton9")}, "A/C-EN2", "Form38.ADOQuery41", {}, {}, kEnglish},
          {4, {Checked("Form38.RadioButton11"), Checked("Form38.RadioButton10")}, "A/C-F2", "Form38.ADOQuery41", {}, {}},
      },
      {}};
  return table;
}

// Reads the dataset of the two ward tables in layouts of its own. The language pair is
// RadioButton16 and 17 here, but 9 and 10 for the goods lists and 18 and 19 or 13 and 14 for the
// reports below, so a row copied between tables needs its buttons changed. With neither checked,
// no row holds.
const RequestTable& HospitalDocumentReports() {
  static const RequestTable table{
      "Form66",
      {
          {1, {Checked("Form38.RadioButton16")}, "A/D-EN1", "Form38.ADOQuery9", {}, {}, kEnglish},
          {2, {Checked("Form38.RadioButton17")}, "A/D-F1", "Form38.ADOQuery9", {}, {}},
      },
      {}};
  return table;
}

// Codes s, R and X decide alone. Q and Y also need RadioButton18 or 19, and V, W and M need
// RadioButton13 or 14, the lower number giving the English layout. Code W with RadioButton14
// passes over rows 1 to 10 and opens row 11, "A/J-F1". Code Q with neither 18 nor 19 matches
// nothing, even if RadioButton13 is checked.
const RequestTable& HospitalReports() {
  // The bill summary's one row travels as its header ("APRIN5"): no dataset.
  static const RequestTable table{
      "Form67",
      {
          {1, {Code("Form38.Edit150", "s")}, "A/F-F", "Form38.ADOQuery40", {}, {}},
          {2, {Code("Form38.Edit150", "R")}, "A/E-F", "", {}, {}},
          {3, {Code("Form38.Edit150", "Q"), Checked("Form38.RadioButton18")}, "A/G-EN1", "Form38.ADOQuery42", {}, {}, kEnglish},
          {4, {Code("Form38.Edit150", "Q"), Checked("Form38.RadioButton19")}, "A/G-F1", "Form38.ADOQuery42", {}, {}},
          {5, {Code("Form38.Edit150", "Y"), Checked("Form38.RadioButton18")}, "A/G-EN2", "Form38.ADOQuery42", {}, {}, kEnglish},
          {6, {Code("Form38.Edit150", "Y"), Checked("Form38.RadioButton19")}, "A/G-F2", "Form38.ADOQuery42", {}, {}},
          {7, {Code("Form38.Edit150", "X")}, "A/H-F1", "Form38.ADOQuery45", {}, {}},
          {8, {Code("Form38.Edit150", "V"), Checked("Form38.RadioButton13")}, "A/I-EN1", "Form38.ADOQuery46", {}, {}, kEnglish},
          {9, {Code("Form38.Edit150", "V"), Checked("Form38.RadioButton14")}, "A/I-F1", "Form38.ADOQuery46", {}, {}},
          {10, {Code("Form38.Edit150", "W"), Checked("Form38.RadioButton13")}, "A/J-EN1", "Form38.ADOQuery46", {}, {}, kEnglish},
          {11, {Code("Form38.Edit150", "W"), Checked("Form38.RadioButton14")}, "A/J-F1", "Form38.ADOQuery46", {}, {}},
          {12, {Code("Form38.Edit150", "M"), Checked("Form38.RadioButton13")}, "A/K-EN1", "Form38.ADOQuery49", {}, {}, kEnglish},
          {13, {Code("Form38.Edit150", "M"), Checked("Form38.RadioButton14")}, "A/K-F1", "Form38.ADOQuery49", {}, {}},
      },
      {"Form38.Edit150"}};
  // Some codes differ only in layout: Q and Y both read ADOQuery42, V and W both read ADOQuery46,
  // so a change to either dataset reaches four rows. The field named in the closing list must stay
  // the one the rows test, since a code left behind would still satisfy its row at the next
  // request.
  return table;
}

// The list is kept by hand. OffersEnglish sees only the tables named here, so a new table left out
// would have its English layouts answered with false.
const std::vector<const RequestTable*>& AllRequestTables() {
  // The pointers own nothing; they refer to the static tables inside the functions, which keeps
  // the addresses valid for the life of the program. Calling the functions builds each table
  // before its address is stored, whatever the order in which source files are initialised.
  static const std::vector<const RequestTable*> all = {
      &GeneralViewerRequests(),       &SaleViewerRequests(),       &TriageViewerRequests(),
      &HospitalWardRequestEnglish(),  &HospitalWardRequestPersian(), &HospitalSheetPrint(),
      &HospitalSheetTextPrint(),      &HospitalGoodsLists(),       &HospitalDocumentReports(),
      &HospitalReports()};
  return all;
}

// A layout counts as English when at least one row marked kEnglish opens it; its name plays no
// part. "FA/A-EN1" gives true through row 1 of the general table, while "FA/A1-EN1" gives false
// because row 9 carries no mark. The id must match the row's text exactly, case included.
bool OffersEnglish(const QString& layoutId) {
  // Conditions are not looked at, so the answer tells what some row can open, not what the present
  // choices would open. For the same reason the order of tables and rows does not affect it.
  for (const RequestTable* t : AllRequestTables())
    for (const RequestRule& r : t->rules)
      if (r.english && r.layout == layoutId) return true;
  // An empty or unknown id also ends here, since no marked row has an empty layout.
  return false;
}

}  // namespace printing
