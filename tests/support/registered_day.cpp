/*
 * Registers one fixed day through the services of each module and turns a printed report into
 * lines of text that a test can compare. RegisterDay runs its steps in the order they depend on
 * each other: fees and goods, the purchase that brings stock, the sales, the till, then the
 * hospital stay with its sheets, and the clinic. The key each step returns is kept in
 * RegisteredDay, and later steps look their documents up by it. A refused step records a test
 * failure, but the steps after it still run. PrintedReport registers nothing: it finds the layout
 * for a request, loads the data and renders it.
 */
#include "tests/support/registered_day.h"

#include "app/core/app_schema.h"
#include "clinic/core/admissions.h"
#include "clinic/core/schema.h"
#include "dispensing/archive/core/archive_schema.h"
#include "dispensing/claims/core/claims_schema.h"
#include "dispensing/core/dispensing_schema.h"
#include "dispensing/header/core/header_schema.h"
#include "goods/core/goods_reports_schema.h"
#include "goods/core/goods_schema.h"
#include "hospital/admission/core/stays.h"
#include "hospital/sheet/core/line_entry.h"
#include "hospital/sheet/core/schema.h"
#include "printing/migrations.h"
#include "printing/report_data.h"
#include "printing/report_renderer.h"
#include "printing/report_request.h"
#include "purchases/core/purchase_schema.h"
#include "tests/support/clinic_draft.h"
#include "tests/support/registered_sales.h"
#include "till/accounts/core/ledger.h"
#include "till/core/till_booking.h"
#include "till/core/till_list.h"
#include "till/core/till_schema.h"

namespace testsupport {

namespace {

const QString kDay = QStringLiteral("1404/02/10");

// A ward sheet of the stay, its lines entered at the main pharmacy as the line panel
// enters them and registered as F1 registers it.
hospital::SheetRegistration RegisterWardSheet(db::Connection& conn, qint64 stay, const QString& time,
                                              const std::vector<std::pair<qint64, const char*>>& lines,
                                              bool returnSheet) {
  // RegisterSheet below is given this owner and a header but no lines, so the lines have to be
  // added under the same owner to end up on the sheet.
  const goods::WorkOwner owner{kDayOperator, kDayOperatorName};
  hospital::SheetLineContext c;
  c.owner = owner;
  c.kind = hospital::kWardSheet;
  c.target = kDayWard;
  c.location = hospital::kMainPharmacy;
  c.returnSheet = returnSheet;
  c.stay = hospital::ReadStay(conn, stay);
  for (const auto& [cod1, n] : lines) {
    const hospital::LineResult r = hospital::AddSheetLine(conn, c, cod1, QString::fromLatin1(n));
    EXPECT_TRUE(r.written()) << "sheet line " << int(r.status);
  }
  hospital::SheetHeaderInput h;
  h.kind = hospital::kWardSheet;
  h.target = kDayWard;
  h.stay = stay;
  h.date = kDay;
  // remove() changes the string in place, so it works on a copy of the constant: 1404/02/10
  // becomes 14040210.
  h.dateDigits = QString(kDay).remove(QLatin1Char('/'));
  h.time = time;
  h.operatorName = kDayOperatorName;
  // The header's return mark and the line context's returnSheet come from the same argument, so
  // the lines and the header agree on the direction of the sheet.
  if (returnSheet) h.returnBox = hospital::kReturnSheet;
  const hospital::SheetRegistration r = hospital::RegisterSheet(conn, owner, h);
  EXPECT_TRUE(r.registered()) << r.message.toStdString();
  return r;
}

// Books a registered prescription at the till as its keys do.
void Book(db::Connection& conn, qint64 prescription, const QString& time, bool byCard) {
  // The till looks a row up by date and "SHOMAR", while the callers hold "NUMFA", so the key is
  // translated first.
  const QString number =
      conn.scalar(QStringLiteral("SELECT \"SHOMAR\" FROM \"C2\" WHERE \"NUMFA\" = ?"), {prescription}).toString();
  const std::optional<till::TillRow> row = till::FindTillRowByNumber(conn, kDay, number);
  // ASSERT leaves only this function, before the empty row could be dereferenced; RegisterDay goes
  // on with the next booking.
  ASSERT_TRUE(row.has_value()) << "till row of " << prescription;
  const till::TillStamp stamp{kDay, time, kLongOperatorGiven, kLongOperatorFamily, kDayCashier};
  const till::BookingResult r = byCard ? till::BookNonCash(conn, *row, stamp) : till::BookReceived(conn, *row, stamp);
  EXPECT_TRUE(r.booked()) << r.message.toStdString();
}

// Starts from the shared patient draft and replaces only the money, the date and time and the
// operator; the patient and the rest stay as ClinicPatientDraft gives them. The key is returned
// even when the registration failed, with the failure recorded.
qint64 AdmitToClinic(db::Connection& conn) {
  clinic::AdmissionDraft d = ClinicPatientDraft();
  d.tariff = QStringLiteral("100000");
  d.amount = QStringLiteral("100000");
  d.date = kDay;
  d.time = QStringLiteral("15:00:00");
  d.admittedBy = kDayOperatorName;
  d.operatorFirst = kLongOperatorGiven;
  d.operatorFamily = kLongOperatorFamily;
  const clinic::RegistrationResult r = clinic::RegisterAdmission(conn, d);
  EXPECT_TRUE(r.ok()) << r.field.toStdString() << " " << r.message.toStdString();
  return r.key;
}

}  // namespace

std::vector<db::Migration> RegisteredDayMigrations() {
  return Modules({db::CoreMigrations(), app::AppMigrations(), printing::PrintingMigrations(),
                  goods::GoodsMigrations(), goods::GoodsReportMigrations(), dispensing::DispensingMigrations(),
                  dispensing::header::DispensingHeaderMigrations(), accounts::AccountsMigrations(),
                  purchases::PurchaseMigrations(), till::TillMigrations(),
                  dispensing::archive::ArchiveMigrations(), dispensing::claims::ClaimsMigrations(),
                  hospital::HospitalMigrations(), clinic::ClinicMigrations()});
}

RegisteredDay RegisterDay(db::Connection& first, db::Connection& second) {
  RegisteredDay day;
  day.date = kDay;
  StoreUsualFeeSettings(first);
  day.acetaminophen = AddDrug(first, QStringLiteral("ACETAMINOPHEN"), 200000);
  day.amoxicillin = AddDrug(first, QStringLiteral("AMOXICILLIN"), 50000);

  // Comes before the sales and the sheets because the goods start without stock. The bonus counts
  // as stock too: 10 + 2 = 12 of acetaminophen, against 10 of amoxicillin.
  RegisterPurchase(first, kDay, {{day.acetaminophen, "10", 150000, "2"}, {day.amoxicillin, "10", 40000}},
                   QStringLiteral("F-1404"), kDayOperator);

  day.cashSale = RegisterSale(first, {QStringLiteral("نسخه آزاد"), kDay, QStringLiteral("10:00:00"),
                                      {{day.acetaminophen, "2", 200000}, {day.amoxicillin, "1", 50000}}, kDayOperator});
  day.insuredSale = RegisterSale(first, {QStringLiteral("خدمات درماني -كاركنان دولت"), kDay, QStringLiteral("10:30:00"),
                                         {{day.acetaminophen, "1", 200000}}, kDayOperator});
  day.customerReturn = RegisterSale(second, {QStringLiteral("مرجوعي100"), kDay, QStringLiteral("11:00:00"),
                                             {{day.acetaminophen, "1", 200000}}, kDaySecondOperator});

  // All three are booked on the first connection, although the customer return was registered on
  // the second, so that registration must be committed by now for its row to be found.
  Book(first, day.cashSale, QStringLiteral("12:00:00"), false);
  Book(first, day.insuredSale, QStringLiteral("12:01:00"), true);
  Book(first, day.customerReturn, QStringLiteral("12:02:00"), false);

  db::InsertRow(first, QStringLiteral("ATAKHT"), {{"A1", "1"}, {"A2", "-"}});
  hospital::AdmissionDraft a;
  a.nk = kLongPatientFamily;
  a.n = kLongPatientGiven;
  a.p = QStringLiteral("7001");
  a.nb = QStringLiteral("تامين اجتماعي");
  a.b = kDayWard;
  a.t = QStringLiteral("12");
  a.tb = QStringLiteral("1404/02/08");
  a.sb = QStringLiteral("08:30:00");
  a.np = kDayOperatorName;
  // The draft carries its own date, 1404/02/08, two days before the kDay passed beside it, so the
  // stay is older than the sheets written for it.
  const hospital::AdmissionResult admitted = hospital::Admit(first, a, kDay);
  EXPECT_EQ(admitted.status, hospital::AdmissionResult::kAdmitted) << admitted.message.toStdString();
  day.stay = admitted.cod;
  day.wardSheet = RegisterWardSheet(first, day.stay, QStringLiteral("13:00:00"),
                                    {{day.acetaminophen, "3"}, {day.amoxicillin, "2"}}, false);
  // Follows the ward sheet so that the one acetaminophen given back is among the three already
  // delivered to the same stay.
  day.returnSheet =
      RegisterWardSheet(first, day.stay, QStringLiteral("14:00:00"), {{day.acetaminophen, "1"}}, true);

  day.clinicAdmission = AdmitToClinic(first);
  return day;
}

QStringList PrintedReport(db::Connection& conn, const printing::ReportRequest& request, db::Dataset* dataset,
                          const QStringList& rowColumns, const QStringList& headerFields) {
  const printing::RequestRule* rule = nullptr;
  // The first table that matches decides; once a rule is found the remaining tables are not asked,
  // so their order matters when several would answer.
  for (const printing::RequestTable* table : printing::AllRequestTables())
    if (!rule) rule = table->match(request);
  // A request without a rule and a rule naming an unknown layout both end as "no layout".
  const printing::ReportLayout* layout = rule ? printing::Reports().find(rule->layout) : nullptr;
  if (!layout) return {QStringLiteral("no layout")};
  const printing::ReportData data = printing::LoadReportData(*layout, request, dataset, &conn);
  // Finds the format of a column by name, ignoring case; a column the layout does not have is
  // formatted as text.
  auto kindOf = [&](const QString& column) {
    for (const printing::LayoutColumn& c : layout->columns)
      if (c.column.compare(column, Qt::CaseInsensitive) == 0) return c.kind;
    return printing::ValueKind::Text;
  };
  QStringList out{QStringLiteral("layout ") + layout->id};
  for (int r = 0; r < data.rows.size(); ++r) {
    QStringList cells;
    for (const QString& c : rowColumns) cells << printing::FormatReportValue(data.value(r, c), kindOf(c));
    out << QStringLiteral("row: ") + cells.join(QLatin1Char(' '));
  }
  // Totals are read from the rendered pages, not added up here, so a test sees what is really
  // printed. A total printed on several pages gives a line for each.
  const printing::ReportDocument doc = printing::RenderReport(*layout, data);
  for (const printing::ReportPage& page : doc.pages)
    for (const printing::ReportText& t : page.texts)
      if (t.role == printing::ReportText::Total && t.column >= 0)
        out << QStringLiteral("total %1 %2").arg(layout->columns[t.column].column, t.text);
  // Lines follow the order of the names asked for. Unlike the row columns, a name must match in
  // case as well, and one that matches no field adds no line.
  for (const QString& name : headerFields)
    for (const printing::LayoutField& f : layout->fields)
      if (f.column == name)
        out << QStringLiteral("header %1 %2").arg(name, printing::FormatReportValue(data.headerValue(*layout, f), f.kind));
  return out;
}

}  // namespace testsupport
