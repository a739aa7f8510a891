// Which layout each hospital report window opens for the screen's choices.
#include <gtest/gtest.h>

#include "printing/hospital_requests.h"
#include "printing/report_layout.h"

namespace {

using printing::ReportRequest;
using printing::RequestTable;

// One row of the choice table: what the screen holds when a report is asked for, and the layout
// the window's rules must then pick. The window's table is kept as a function pointer, so it is
// fetched only when its row runs.
struct Choice {
  const RequestTable& (*table)();
  // With nullptr the loop skips the call to code(), so the request carries no Form38.Edit150 at
  // all.
  const char* code;  // "Form38.Edit150", or nullptr
  std::vector<const char*> checked;
  // With nullptr the row passes only if match() returns no rule.
  const char* layout;  // nullptr: no layout
};

// The rows also fix how choices combine. CheckBox7 decides the English ward layout whether or not
// CheckBox6 is checked, as both rows give A/AAA-EN1. Codes are case-sensitive: "Q" with
// RadioButton18 opens A/G-EN1, while "q" with the same button opens nothing.
TEST(HospitalLayoutChoice, EveryWindowChoosesByItsControls) {
  const Choice cases[] = {
      {printing::HospitalWardRequestEnglish, nullptr, {"CheckBox7", "CheckBox6"}, "A/AAA-EN1"},
      {printing::HospitalWardRequestEnglish, nullptr, {"CheckBox7"}, "A/AAA-EN1"},
      {printing::HospitalWardRequestEnglish, nullptr, {"CheckBox6"}, "A/AA-EN1"},
      {printing::HospitalWardRequestEnglish, nullptr, {}, "A/A-EN1"},
      {printing::HospitalWardRequestPersian, nullptr, {"CheckBox7", "CheckBox6"}, "A/AA-F1"},
      {printing::HospitalWardRequestPersian, nullptr, {"CheckBox7"}, "A/A-F1"},
      {printing::HospitalSheetPrint, nullptr, {"RadioButton1", "RadioButton7"}, "A/B-EN2"},
      {printing::HospitalSheetTextPrint, nullptr, {"RadioButton1", "RadioButton8"}, "A/B-EN3"},
      {printing::HospitalGoodsLists, nullptr, {"RadioButton12", "RadioButton10"}, "A/C-F1"},
      {printing::HospitalGoodsLists, nullptr, {"RadioButton12", "RadioButton9"}, "A/C-EN1"},
      {printing::HospitalGoodsLists, nullptr, {"RadioButton11", "RadioButton9"}, "A/C-EN2"},
      {printing::HospitalGoodsLists, nullptr, {"RadioButton11", "RadioButton10"}, "A/C-F2"},
      {printing::HospitalDocumentReports, nullptr, {"RadioButton16"}, "A/D-EN1"},
      {printing::HospitalDocumentReports, nullptr, {"RadioButton17"}, "A/D-F1"},
      {printing::HospitalReports, "s", {"RadioButton18", "RadioButton13"}, "A/F-F"},
      {printing::HospitalReports, "R", {}, "A/E-F"},
      {printing::HospitalReports, "Q", {"RadioButton18"}, "A/G-EN1"},
      {printing::HospitalReports, "Q", {"RadioButton19"}, "A/G-F1"},
      {printing::HospitalReports, "Y", {"RadioButton18"}, "A/G-EN2"},
      {printing::HospitalReports, "Y", {"RadioButton19"}, "A/G-F2"},
      {printing::HospitalReports, "X", {"RadioButton19"}, "A/H-F1"},
      {printing::HospitalReports, "V", {"RadioButton13"}, "A/I-EN1"},
      {printing::HospitalReports, "V", {"RadioButton14"}, "A/I-F1"},
      {printing::HospitalReports, "W", {"RadioButton13"}, "A/J-EN1"},
      {printing::HospitalReports, "W", {"RadioButton14"}, "A/J-F1"},
      {printing::HospitalReports, "M", {"RadioButton13"}, "A/K-EN1"},
      {printing::HospitalReports, "M", {"RadioButton14"}, "A/K-F1"},
      // A code the window does not know, or none, opens nothing.
      {printing::HospitalReports, "q", {"RadioButton18"}, nullptr},
      {printing::HospitalReports, "", {"RadioButton18"}, nullptr},
  };
  for (const Choice& c : cases) {
    // A fresh request for each row keeps the controls of one row from leaking into the next.
    ReportRequest r;
    if (c.code) r.code(QStringLiteral("Form38.Edit150"), QString::fromUtf8(c.code));
    // Rows name the bare control; the form's prefix is added here, so "CheckBox7" is set as
    // "Form38.CheckBox7".
    for (const char* control : c.checked) r.option(QStringLiteral("Form38.") + QLatin1String(control));
    const printing::RequestRule* rule = c.table().match(r);
    // All rows share one loop, so the window's name and the request's own description are what
    // tell which row failed.
    const QString what = c.table().viewer + QLatin1Char(' ') + r.describe();
    if (!c.layout) {
      EXPECT_EQ(rule, nullptr) << what.toStdString();
      continue;
    }
    // This has to be an ASSERT because the next line dereferences the rule. A failure here ends
    // the test, and the rows after it do not run.
    ASSERT_NE(rule, nullptr) << what.toStdString();
    EXPECT_EQ(rule->layout, QString::fromUtf8(c.layout)) << what.toStdString();
  }
}

// The two checks complement each other: the count catches a layout added to or dropped from the
// registry, and the lookups catch a rule that names a layout nobody registered. The choice rows
// above name the same number of distinct layouts.
TEST(HospitalLayoutChoice, TheTwentySixLayoutsAreRegistered) {
  // Only ids starting with "A/" are counted, so layouts registered under other prefixes do not
  // disturb the total.
  QStringList ids;
  for (const QString& id : printing::Reports().ids())
    if (id.startsWith(QLatin1String("A/"))) ids << id;
  EXPECT_EQ(ids.size(), 26) << ids.join(QLatin1Char(' ')).toStdString();
  for (const auto& table : {printing::HospitalWardRequestEnglish, printing::HospitalWardRequestPersian,
                            printing::HospitalSheetPrint, printing::HospitalSheetTextPrint,
                            printing::HospitalGoodsLists, printing::HospitalDocumentReports,
                            printing::HospitalReports})
    for (const QString& id : table().layoutIds()) EXPECT_NE(printing::Reports().find(id), nullptr) << id.toStdString();
}

}  // namespace
