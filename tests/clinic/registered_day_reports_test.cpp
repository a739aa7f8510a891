// The clinic reception's reports read as printed over one registered day
// (tests/support/registered_day.h): every report choice of the panel, its selection
// loaded as the panel loads it, its rows read through the printing's data loading (which
// negates the rows its layout negates), laid out, and its rows and totals compared with
// figures worked out by hand.
//
// The day, as these reports see it (1404/02/10): one admission, «سارا کريمي» (booklet
// 1001, insurer «شرکت نفت», company «شرکت پالايش نفت», unmarked name) seen by «مريم
// احمدي», general practitioner, tariff and amount 100,000; and the pharmacy's three
// prescriptions: the cash sale (goods 450,000, payable 460,000), the insured sale (goods
// 200,000, payable 70,000) and the customer return (goods 200,000, payable 220,000, both
// given back).  The pharmacy costs are therefore 450,000 of goods and 310,000 payable.
#include <gtest/gtest.h>

#include <QMap>

#include "clinic/core/reception_reports.h"
#include "db/dataset.h"
#include "printing/report_data.h"
#include "printing/report_layout.h"
#include "printing/report_renderer.h"
#include "printing/report_request.h"
#include "tests/support/registered_day.h"

namespace registered_day_clinic_reports {

class RegisteredDayClinicReports : public testsupport::RegisteredDayTest {};

// One report choice: the rows printed (each the columns named, "column=text" in the
// case's order) and the totals by column.
struct ChoiceCase {
  const char* radio;
  QStringList rowColumns;
  QStringList rows;
  QMap<QString, QString> totals;
};

const QStringList kAdmission = {"NAMEBEMARB", "NAMEPZB", "MABLAGHKOL"};
const QString kSeen = QStringLiteral("NAMEBEMARB=کريمي NAMEPZB=احمدي MABLAGHKOL=100,000");
const QMap<QString, QString> kAmount = {{"MABLAGHKOL", "100,000"}};

TEST_P(RegisteredDayClinicReports, EveryReportChoicePrintsTheDay) {
  const ChoiceCase cases[] = {
      {"RadioButton1", kAdmission, {kSeen}, kAmount},   // general visits
      {"RadioButton7", kAdmission, {kSeen}, kAmount},   // consultant visits
      {"RadioButton3", kAdmission, {kSeen}, kAmount},   // one physician's patients
      {"RadioButton2", kAdmission, {kSeen}, kAmount},   // one patient's visits
      {"RadioButton5", kAdmission, {kSeen}, kAmount},   // amounts received
      {"RadioButton13", kAdmission, {}, kAmount},       // their total per day, groups alone
      {"RadioButton4", kAdmission, {kSeen}, kAmount},   // physician and patient
      {"RadioButton14", kAdmission, {kSeen}, kAmount},  // by physician
      {"RadioButton8", kAdmission, {}, kAmount},        // visit counts, groups alone
      {"RadioButton6", kAdmission, {kSeen}, kAmount},   // one physician and insurer
      {"RadioButton9", kAdmission, {}, {}},             // contractual: no marked name
      {"RadioButton10", kAdmission, {kSeen}, kAmount},  // the company's people
      {"RadioButton11", kAdmission, {}, {}},            // neither marked nor of the company
      {"RadioButton12", kAdmission, {}, {}},            // retired: no marked name
      {"RadioButton15",
       {"NAMEBEMARB", "TAREFE", "MABLAGHKOL"},
       {QStringLiteral("NAMEBEMARB=کريمي TAREFE=100,000 MABLAGHKOL=100,000")},
       {{"TAREFE", "100,000"}, {"MABLAGHKOL", "100,000"}}},
      // The pharmacy's costs: the customer return's amounts taken off.
      {"RadioButton16",
       {"NOEFRO", "JAMBAH", "GHABEL"},
       {QStringLiteral("NOEFRO=نسخه آزاد JAMBAH=450,000 GHABEL=460,000"),
        QStringLiteral("NOEFRO=خدمات درماني -كاركنان دولت JAMBAH=200,000 GHABEL=70,000"),
        QStringLiteral("NOEFRO=مرجوعي100 JAMBAH=-200,000 GHABEL=-220,000")},
       {{"JAMBAH", "450,000"}, {"GHABEL", "310,000"}}},
  };
  ASSERT_EQ(std::size(cases), clinic::ReportChoices().size());

  clinic::ReportFilter f;
  f.from = f.to = day.date;
  f.physicianFirst = QStringLiteral("مريم");
  f.physicianLast = QStringLiteral("احمدي");
  f.insurer = QStringLiteral("شرکت نفت");
  f.patientFirst = QStringLiteral("سارا");
  f.patientLast = QStringLiteral("کريمي");
  f.booklet = QStringLiteral("1001");
  for (const ChoiceCase& c : cases) {
    SCOPED_TRACE(c.radio);
    const clinic::ReportChoice* choice = nullptr;
    for (const clinic::ReportChoice& r : clinic::ReportChoices())
      if (r.radio == QLatin1String(c.radio)) choice = &r;
    ASSERT_NE(choice, nullptr);
    const clinic::ReportStatement st = clinic::SelectionStatement(choice->selection, f);
    db::Dataset rows(&conn());
    rows.setSql(st.sql);
    for (const auto& [name, value] : st.values) rows.bind(name, value);
    rows.open();

    const printing::ReportLayout* layout = printing::Reports().find(choice->layout);
    ASSERT_NE(layout, nullptr);
    printing::ReportRequest req;
    req.header(QStringLiteral("PPRIN1"), clinic::ReceptionReportHeader(testsupport::kDayPharmacyName, day.date,
                                                                       day.date, day.date, testsupport::kDayOperatorName))
        .data(choice->dataset, &rows)
        .connection(&conn());
    const printing::ReportDocument doc =
        printing::RenderReport(*layout, printing::LoadReportData(*layout, req, &rows, &conn()));

    QMap<int, QMap<int, QString>> cells;  // by row, then by the case's column order
    QMap<QString, QString> totals;
    for (const printing::ReportPage& page : doc.pages)
      for (const printing::ReportText& t : page.texts) {
        if (t.column < 0 || t.column >= layout->columns.size()) continue;
        const QString column = layout->columns[t.column].column;
        if (t.role == printing::ReportText::Total) totals.insert(column, t.text);
        if (t.role == printing::ReportText::Cell && c.rowColumns.contains(column))
          cells[t.row].insert(int(c.rowColumns.indexOf(column)), column + u'=' + t.text);
      }
    QStringList printed;
    for (const auto& row : cells) printed << row.values().join(u' ');
    EXPECT_EQ(printed.join(u'\n').toStdString(), c.rows.join(u'\n').toStdString());
    for (auto it = c.totals.cbegin(); it != c.totals.cend(); ++it)
      EXPECT_EQ(totals.value(it.key()).toStdString(), it.value().toStdString()) << it.key().toStdString();
    if (c.totals.isEmpty())
      for (const QString& amount : totals) EXPECT_TRUE(amount == QLatin1String("0") || amount.isEmpty()) << amount.toStdString();
  }
  // The count the panel shows beside the pharmacy costs: every prescription of the day.
  EXPECT_EQ(clinic::PharmacyCostCount(conn(), f), 3);
}

INSTANTIATE_TEST_SUITE_P(Backends, RegisteredDayClinicReports, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace registered_day_clinic_reports
