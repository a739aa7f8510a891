/*
 * Registers a day's trade in one goods item as a chain of dependent steps, then turns printed
 * reports into lines of text a test can compare. Sheet builds the context a line is entered with,
 * Header derives the registration from that same context, and RegisterOneLine joins the two under
 * one shared owner. RegisterSecondDay keeps the numbers each step returns, because later steps
 * look documents up by them. The two Printed functions only read what has been registered, apart
 * from the stock card's rows, which are built just before they are printed.
 */
#include "tests/support/second_day.h"

#include "db/dataset.h"
#include "hospital/sheet/core/price_changes.h"
#include "printing/report_data.h"
#include "printing/report_renderer.h"
#include "printing/report_request.h"
#include "tests/support/registered_sales.h"
#include "till/core/till_booking.h"
#include "till/core/till_list.h"

namespace testsupport {

namespace {

const QString kDay = QStringLiteral("1404/02/11");
// Lines are entered, loaded for edit and registered under this one owner. RegisterSheet is handed
// no line, only the owner and the header, so entry and registration have to agree on it.
const goods::WorkOwner kOwner{kDayOperator, kDayOperatorName};

// The line panel's sheet as the screen holds it: the second patient's ward sheet from the
// main pharmacy unless told otherwise.
hospital::SheetLineContext Sheet(db::Connection& conn, qint64 stay, const QString& kind, bool returnSheet) {
  hospital::SheetLineContext c;
  c.owner = kOwner;
  c.kind = kind;
  c.target = kind == hospital::kConsumablesSheet ? kSecondDayConsumables : kDayWard;
  c.location = hospital::kMainPharmacy;
  c.returnSheet = returnSheet;
  // A consumables sheet belongs to a list and not to a patient, so its stay is left at the default
  // and the number passed in is not read.
  if (kind != hospital::kConsumablesSheet) c.stay = hospital::ReadStay(conn, stay);
  return c;
}

// The header F1 registers with: the screen date and the time given.
hospital::SheetHeaderInput Header(const hospital::SheetLineContext& c, qint64 stay, const QString& time) {
  hospital::SheetHeaderInput h;
  h.kind = c.kind;
  h.target = c.target;
  // Kept in step with the context, which holds no stay for a consumables sheet either.
  h.stay = c.kind == hospital::kConsumablesSheet ? 0 : stay;
  h.date = kDay;
  // The same day without its slashes: "1404/02/11" gives "14040211".
  h.dateDigits = QString(kDay).remove(QLatin1Char('/'));
  h.time = time;
  h.operatorName = kDayOperatorName;
  if (c.returnSheet) h.returnBox = hospital::kReturnSheet;
  h.groupBox = c.group;
  return h;
}

// One line of CEFIXIME entered as «ثبت» enters it, then the sheet registered as F1 does.
hospital::SheetRegistration RegisterOneLine(db::Connection& conn, const hospital::SheetLineContext& c, qint64 stay,
                                            qint64 cod1, const char* count, const QString& time) {
  const hospital::LineResult line = hospital::AddSheetLine(conn, c, cod1, QString::fromLatin1(count));
  // A refused line is recorded but does not stop the function, so registration is still tried and
  // may add a second failure of its own.
  EXPECT_TRUE(line.written()) << "sheet line " << int(line.status);
  const hospital::SheetRegistration r = hospital::RegisterSheet(conn, kOwner, Header(c, stay, time));
  EXPECT_TRUE(r.registered()) << r.message.toStdString();
  return r;
}

// The cashier's key on the prescription's till row, in cash.
void BookInCash(db::Connection& conn, qint64 prescription, const QString& time) {
  // The till row is looked up by the prescription's "SHOMAR" on the day, while callers hold its
  // "NUMFA", so the one is read from the other first.
  const QString number =
      conn.scalar(QStringLiteral("SELECT \"SHOMAR\" FROM \"C2\" WHERE \"NUMFA\" = ?"), {prescription}).toString();
  const std::optional<till::TillRow> row = till::FindTillRowByNumber(conn, kDay, number);
  // The row is dereferenced next, so a missing one ends this function here; the caller carries on
  // with its remaining steps.
  ASSERT_TRUE(row.has_value()) << "till row of " << prescription;
  const till::BookingResult r =
      till::BookReceived(conn, *row, {kDay, time, kLongOperatorGiven, kLongOperatorFamily, kDayCashier});
  EXPECT_TRUE(r.booked()) << r.message.toStdString();
}

// F7 on the registered sheet, the line's count rewritten as the quantity edit does, F1.
hospital::SheetChange EditCount(db::Connection& conn, hospital::SheetLineContext c, qint64 number, qint64 cod1,
                                const char* count) {
  const hospital::SheetEditLoad load = hospital::LoadSheetForEdit(conn, kOwner, number);
  EXPECT_TRUE(load.loaded()) << load.message.toStdString();
  // The context was passed by value, so marking it as an edit of this sheet leaves the caller's
  // copy fit for new sheets.
  c.editedSheet = number;
  // Read only after the load, since it looks among the owner's working lines. Owner and goods item
  // are enough to find the line because each sheet of this day holds a single line of the item.
  const qint64 key = conn.scalar(QStringLiteral("SELECT \"primar\" FROM \"AA\" WHERE \"OPRUID\" = ? AND \"COD1\" = ?"),
                                 {kOwner.id, cod1})
                         .toLongLong();
  const hospital::LineResult rewritten = hospital::RewriteSheetLine(conn, c, key, QString::fromLatin1(count));
  EXPECT_EQ(rewritten.status, hospital::LineStatus::kRewritten);
  hospital::SheetEditInput in;
  in.number = number;
  // The edition, date, time and operator go back as they were loaded; only the editor and the
  // edit's own date and time are new.
  in.edition = load.sheet.edition;
  in.date = load.sheet.header.value(QStringLiteral("TARIKS")).toString();
  in.time = load.sheet.header.value(QStringLiteral("SAATSA")).toString();
  in.operatorName = load.sheet.header.value(QStringLiteral("NUMEOP")).toString();
  in.editor = kDayOperatorName;
  in.editDate = kDay;
  in.editTime = QStringLiteral("14:45:00");
  const hospital::SheetChange r = hospital::ReRegisterSheet(conn, kOwner, in);
  EXPECT_TRUE(r.done()) << r.message.toStdString();
  return r;
}

qint64 AdmitSecondPatient(db::Connection& conn) {
  // The file-number pool row has to be in place before the admission below.
  db::InsertRow(conn, QStringLiteral("ATAKHT"), {{"A1", "2"}, {"A2", "-"}});
  hospital::AdmissionDraft a;
  a.nk = QStringLiteral("محمدي");
  a.n = QStringLiteral("رضا");
  a.p = kSecondDayRecord;
  a.nb = QStringLiteral("تامين اجتماعي");
  a.b = kDayWard;
  a.t = QStringLiteral("14");
  a.tb = kDay;
  a.sb = QStringLiteral("08:00:00");
  a.np = kDayOperatorName;
  const hospital::AdmissionResult admitted = hospital::Admit(conn, a, kDay);
  EXPECT_EQ(admitted.status, hospital::AdmissionResult::kAdmitted) << admitted.message.toStdString();
  return admitted.cod;
}

}  // namespace

SecondDay RegisterSecondDay(db::Connection& first, db::Connection& second) {
  SecondDay day;
  day.date = kDay;
  day.cefixime = AddDrug(first, QStringLiteral("CEFIXIME"), 100000);
  // The item starts with no stock, so these 20 units come in before the sale and the sheets draw
  // on them.
  RegisterPurchase(first, kDay, {{day.cefixime, "20", 80000}}, QStringLiteral("F-1405"), kDayOperator);

  day.cashSale = RegisterSale(first, {QStringLiteral("نسخه آزاد"), kDay, QStringLiteral("10:00:00"),
                                      {{day.cefixime, "4", 100000}}, kDayOperator});
  day.partialReturn = RegisterSale(second, {QStringLiteral("مرجوعي100"), kDay, QStringLiteral("11:00:00"),
                                            {{day.cefixime, "1", 100000}}, kDaySecondOperator});
  BookInCash(first, day.cashSale, QStringLiteral("12:00:00"));
  BookInCash(first, day.partialReturn, QStringLiteral("12:02:00"));

  day.stay = AdmitSecondPatient(first);
  const hospital::SheetLineContext ward = Sheet(first, day.stay, hospital::kWardSheet, false);
  day.wardSheet = RegisterOneLine(first, ward, day.stay, day.cefixime, "3", QStringLiteral("13:00:00"));

  // Placed between the ward sheet and its return on purpose: the 3 units issued were charged at
  // 100,000, so a return credited at today's 120,000 would show up as a wrong amount.
  const hospital::GoodsChangeResult price = hospital::ChangeApprovedPrice(first, day.cefixime, QStringLiteral("120000"));
  EXPECT_EQ(price.outcome, hospital::GoodsChangeOutcome::kStored) << price.message.toStdString();

  hospital::SheetLineContext back = Sheet(first, day.stay, hospital::kWardSheet, true);
  back.group = kSingleGroup;
  day.returnSheet = RegisterOneLine(first, back, day.stay, day.cefixime, "1", QStringLiteral("14:00:00"));

  // The location box emptied: with stock kept the line is refused and nothing is written.
  hospital::SheetLineContext nowhere = ward;
  nowhere.location.clear();
  day.noLocation = hospital::AddSheetLine(first, nowhere, day.cefixime, QStringLiteral("1"));
  EXPECT_EQ(day.noLocation.status, hospital::LineStatus::kNoLocation);

  // "4" is the new count, not an addition. The 3 units already charged keep 100,000 and the fourth
  // takes 120,000, so the goods come to 420,000, or 105,000 a unit.
  day.correction = EditCount(first, ward, day.wardSheet.number, day.cefixime, "4");

  const hospital::SheetLineContext consumables = Sheet(first, 0, hospital::kConsumablesSheet, false);
  day.consumablesSheet = RegisterOneLine(first, consumables, 0, day.cefixime, "2", QStringLiteral("15:00:00"));
  // More back than the list was issued: refused, nothing written.
  day.consumablesReturn =
      hospital::AddSheetLine(first, Sheet(first, 0, hospital::kConsumablesSheet, true), day.cefixime, QStringLiteral("3"));
  EXPECT_EQ(day.consumablesReturn.status, hospital::LineStatus::kBeyondReceived);

  // Comes last so that the total sees the corrected ward sheet and the return: 432,000 − 100,000 =
  // 332,000.
  day.discharge = hospital::Discharge(first, day.stay, kDay, QStringLiteral("16:00:00"), kDay);
  EXPECT_EQ(day.discharge.status, hospital::DischargeResult::kDischarged) << day.discharge.message.toStdString();
  return day;
}

QStringList PrintedReportOf(db::Connection& conn, const QString& viewer, const printing::ReportRequest& request,
                            db::Dataset* dataset, const QStringList& rowColumns, const QStringList& headerFields) {
  const printing::RequestRule* rule = nullptr;
  // Only tables of the named viewer are asked, so another window's rule that also fits the request
  // cannot be picked. Should several tables carry that name, the last one's answer stands.
  for (const printing::RequestTable* table : printing::AllRequestTables())
    if (table->viewer == viewer) rule = table->match(request);
  const printing::ReportLayout* layout = rule ? printing::Reports().find(rule->layout) : nullptr;
  // Covers both no matching rule and a rule whose layout is not found; the text then appears in
  // the test's comparison instead of a null layout being read.
  if (!layout) return {QStringLiteral("no layout")};
  const printing::ReportData data = printing::LoadReportData(*layout, request, dataset, &conn);
  // Column names are matched without regard to case, and a column the layout does not have is
  // formatted as plain text, so a test may ask for columns that are not printed.
  const auto kindOf = [&](const QString& column) {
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
  // Rows above come from the loaded data, but totals are taken from the rendered pages, in page
  // order. The check on the column keeps out totals tied to no column, which could not index the
  // layout's columns.
  for (const printing::ReportPage& page : printing::RenderReport(*layout, data).pages)
    for (const printing::ReportText& t : page.texts)
      if (t.role == printing::ReportText::Total && t.column >= 0)
        out << QStringLiteral("total %1 %2").arg(layout->columns[t.column].column, t.text);
  // Lines follow the order of the names asked for. Here the match is case-sensitive; a name with
  // no field adds nothing, and one used by two fields adds two lines.
  for (const QString& name : headerFields)
    for (const printing::LayoutField& f : layout->fields)
      if (f.column == name)
        out << QStringLiteral("header %1 %2").arg(name, printing::FormatReportValue(data.headerValue(*layout, f), f.kind));
  return out;
}

QStringList PrintedStockCard(db::Connection& conn, qint64 cod1, const goods::Period& period,
                             const goods::ReportStamp& stamp) {
  // Must run before the query below, which reads the card's rows back by the same owner id. Rows
  // of equal date and time are ordered by "SEQ" and then "RID", which keeps the printed lines in a
  // fixed order.
  goods::BuildStockCard(conn, cod1, period, stamp);
  db::Dataset ds(&conn);
  ds.setSql(QStringLiteral("SELECT * FROM \"DPRIN2\" WHERE \"OPRUID\" = :o ORDER BY \"TARIKH\", \"SAAT\", \"SEQ\", \"RID\""));
  ds.bind(QStringLiteral(":o"), stamp.ownerId);
  ds.open();
  printing::ReportRequest req;
  req.code(QStringLiteral("Form2.Edit16"), QStringLiteral("K"))
      .option(QStringLiteral("Form2.RadioButton8"))
      .data(QStringLiteral("Form2.ADOQuery4"), &ds)
      .owner(stamp.ownerId)
      .connection(&conn);
  return PrintedReport(conn, req, &ds, {"SAAT", "NF", "NAMBER", "BUYUNI", "SALUNI", "SUPPLY", "1SUPPLY"});
}

}  // namespace testsupport
