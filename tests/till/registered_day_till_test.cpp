// The till's figures and prints over one registered day (tests/support/registered_day.h,
// whose comment lists the documents and their amounts): the cash sale (460,000) and the
// customer return (220,000 paid back) booked in cash, the insured sale's 70,000 by card.
// Each is staged as the till screen stages it; a print is read through the printing's data
// loading (which negates what the layout negates) with the totals the layout prints.
// Every expected figure is worked out by hand from the day's documents.
#include <gtest/gtest.h>

#include <functional>

#include "db/dataset.h"
#include "printing/report_request.h"
#include "tests/support/registered_day.h"
#include "till/core/till_list.h"
#include "till/core/till_reports.h"

namespace registered_day_till {

class RegisteredDayTill : public testsupport::RegisteredDayTest {
 protected:
  // « محاسبه» with the status field as typed: each part computed, its count, its sum,
  // its returns' count and sum.
  QStringList totals(const QString& status) {
    till::TillSearchTexts texts;
    texts.date = day.date;
    texts.status = status;
    const till::TillTotals t = till::ComputeTillTotals(conn(), texts);
    QStringList out;
    if (t.receivedComputed)
      out << QStringLiteral("received %1 %2 returns %3 %4")
                 .arg(t.receivedCount)
                 .arg(t.receivedSum)
                 .arg(t.receivedReturns)
                 .arg(t.receivedReturnsSum);
    if (t.waitingComputed)
      out << QStringLiteral("waiting %1 %2 returns %3 %4")
                 .arg(t.waitingCount)
                 .arg(t.waitingSum)
                 .arg(t.waitingReturns)
                 .arg(t.waitingReturnsSum);
    return out;
  }

  // The report panel's receipts («گزارش دريافت») or non-cash («گزارش غيرنقدي») print of
  // the day, for the day's cashier or for every cashier.
  QStringList report(till::TillReportKind kind, bool everyCashier) {
    till::TillReportQuery q;
    q.kind = kind;
    q.from = q.to = day.date;
    q.datesOnly = everyCashier;
    if (!everyCashier) {
      q.cashierId = testsupport::kDayCashier;
      q.cashierName = testsupport::kLongOperatorGiven;
      q.cashierFamily = testsupport::kLongOperatorFamily;
    }
    if (const QString refusal = till::CheckTillReport(q); !refusal.isEmpty()) return {refusal};
    const till::TillStatement s = till::TillReportStatement(q);
    db::Dataset rows(&conn());
    rows.setSql(s.sql);
    for (const auto& [name, value] : s.binds) rows.bind(name, value);
    rows.open();
    printing::ReportRequest req;
    req.code(QStringLiteral("Form53.Edit13"), till::TillReportCode(q.kind))
        .header(QStringLiteral("SPRIN1"), till::TillReportHeader(q, day.date, testsupport::kDayPharmacyName,
                                                                  till::TillReportReturnsOf(rows)))
        .data(QStringLiteral("Form53.ADOQuery1"), &rows)
        .owner(testsupport::kDayOperator)
        .connection(&conn());
    return testsupport::PrintedReport(conn(), req, &rows, {"NOEFRO", "GHABEL", "DRYFT"}, {"MARJOY"});
  }

  // The invoice of one prescription as the till prints it in Persian with the preview:
  // its header from the till's list row, its lines.
  QStringList invoice(qint64 number) {
    QVariantMap header;
    for (const char* c : {"NUMFA", "JAMBAH", "GHABEL", "HAGHFA", "DASTMO", "TAKHFI", "SHOMAR"})
      header.insert(QLatin1String(c),
                    conn().scalar(QStringLiteral("SELECT \"%1\" FROM \"C2\" WHERE \"NUMFA\" = ?").arg(QLatin1String(c)),
                                  {number}));
    header.insert(QStringLiteral("TARIKG"), day.date);
    header.insert(QStringLiteral("OPRATO"), testsupport::kDayOperatorName);
    db::Dataset lines(&conn());
    lines.setSql(QStringLiteral("SELECT * FROM \"C22\" WHERE \"NUMFA\" = :n ORDER BY \"RADEF\""));
    lines.bind(QStringLiteral(":n"), number);
    lines.open();
    printing::ReportRequest req;
    req.header(QStringLiteral("SPRIN2"), header)
        .data(QStringLiteral("Form53.ADOQuery4"), &lines)
        .option(QStringLiteral("Form53.RadioButton1"), false)
        .option(QStringLiteral("Form53.RadioButton2"), true)
        .option(QStringLiteral("Form53.RadioButton3"))
        .owner(testsupport::kDayOperator)
        .connection(&conn());
    return testsupport::PrintedReport(conn(), req, &lines, {"NAME1", "NAMBER", "SALE", "SALTOT", "SAHMSA", "SAHMBE"},
                                      {"JAMBAH", "HAGHFA", "GHABEL"});
  }
};

TEST_P(RegisteredDayTill, EveryTillFigureReadsTheDayNetOfItsReturns) {
  using till::TillReportKind;
  const struct {
    const char* report;
    std::function<QStringList()> read;
    QStringList expected;
  } cases[] = {
      // « محاسبه», both parts: received in cash 460,000 − 220,000; nothing waits; the card
      // payment in neither.
      {"till totals", [this] { return totals(QString()); },
       {"received 2 240000 returns 1 220000", "waiting 0 0 returns 0 0"}},
      {"till totals of the received", [this] { return totals(QStringLiteral("$")); },
       {"received 2 240000 returns 1 220000"}},
      // The receipts print: the return's payable taken off, beside «جمع مرجوعي».
      {"receipts of the cashier", [this] { return report(TillReportKind::kReceipts, false); },
       {"layout S/E-EN2", QStringLiteral("row: نسخه آزاد 460,000 $"), QStringLiteral("row: مرجوعي100 -220,000 $"),
        "total GHABEL 240,000", "header MARJOY 220,000"}},
      {"receipts of every cashier", [this] { return report(TillReportKind::kReceipts, true); },
       {"layout S/E-EN2", QStringLiteral("row: نسخه آزاد 460,000 $"), QStringLiteral("row: مرجوعي100 -220,000 $"),
        "total GHABEL 240,000", "header MARJOY 220,000"}},
      {"non-cash receipts", [this] { return report(TillReportKind::kNonCash, false); },
       {"layout S/E1-EN2", QStringLiteral("row: خدمات درماني -كاركنان دولت 70,000 N"), "total GHABEL 70,000",
        "header MARJOY 0"}},
      // The invoices: each document's own lines and figures.
      {"invoice of the cash sale", [this] { return invoice(day.cashSale); },
       {"layout S/A-F1", "row: ACETAMINOPHEN 2 200,000 400,000 0 0", "row: AMOXICILLIN 1 50,000 50,000 0 0",
        "total NAMBER 3", "total SALTOT 450,000", "total SAHMSA 0", "total SAHMBE 0", "header JAMBAH 450,000",
        "header HAGHFA 10,000", "header GHABEL 460,000"}},
      {"invoice of the insured sale", [this] { return invoice(day.insuredSale); },
       {"layout S/A-F1", "row: ACETAMINOPHEN 1 200,000 200,000 140,000 60,000", "total NAMBER 1",
        "total SALTOT 200,000", "total SAHMSA 140,000", "total SAHMBE 60,000", "header JAMBAH 200,000",
        "header HAGHFA 10,000", "header GHABEL 70,000"}},
      {"invoice of the customer return", [this] { return invoice(day.customerReturn); },
       {"layout S/A-F1", "row: ACETAMINOPHEN 1 200,000 200,000 0 0", "total NAMBER 1", "total SALTOT 200,000",
        "total SAHMSA 0", "total SAHMBE 0", "header JAMBAH 200,000", "header HAGHFA 20,000",
        "header GHABEL 220,000"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.report);
    // Compared as text, so that a difference reads as the report's lines.
    EXPECT_EQ(c.read().join(u'\n').toStdString(), c.expected.join(u'\n').toStdString());
  }
}

INSTANTIATE_TEST_SUITE_P(Backends, RegisteredDayTill, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace registered_day_till
