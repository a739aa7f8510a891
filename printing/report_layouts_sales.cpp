// Sales: the prescription print and sales invoice of the dispensing screen, the archive
// and sales reports, goods requests and purchase orders, the insurer claim reports and
// cover sheets, and the staff attendance report.
#include "printing/layout_builders.h"

#include "common/core/sales_lines.h"

namespace printing::layouts {
namespace {

// The prescription's header: CPRIN1 with the four amounts of CPRIN7.
QVector<LayoutField> prescriptionHeader() {
  // TARIKS is read twice, as the prescription's date and from CPRIN7 as the organisation's share,
  // so the table name on the second entry keeps the amount apart from the date. The renderer skips
  // a field whose value is empty, caption included, so missing details shorten the header instead
  // of leaving bare captions.
  return {
      F("SHOMAR", "شماره نسخه", "Prescription No.", ValueKind::Number),
      F("SHONOS", "رديف نسخه", "Sequence", ValueKind::Number),
      F("TARIKS", "تاريخ", "Date", ValueKind::Date),
      F("SAATSA", "ساعت", "Time"),
      F("NOEFRO", "نوع فروش", "Sale type"),
      F("NUMEBK", "نام بيمار", "Patient"),
      F("NUMEBB", "نام خانوادگي", "Family name"),
      F("NUMBEM", "شماره سريال", "Insured No."),
      F("NUMSAF", "شماره صفحه", "Page No."),
      F("NUMEPZ", "نام پزشک", "Physician"),
      F("NUNZAM", "شماره نظام پزشکي", "Council No."),
      F("TAKHAS", "تخصص", "Expertise"),
      F("TARIW1", "تاريخ نسخه", "Visit date", ValueKind::Date),
      F("TARIA1", "تاريخ اعتبار", "Valid until", ValueKind::Date),
      FRials("JAMBAH", "جمع بهاء کالا", "Goods total"),
      FRials("TARIKS", "سهم سازمان", "Organisation's share", "CPRIN7"),
      FRials("SAHMBE", "سهم بيمه شده", "Insured's share", "CPRIN7"),
      FRials("AKHTEL", "مابه التفاوت", "Price difference"),
      FRials("HAGHFA", "حق فني", "Technical fee", "CPRIN7"),
      FRials("TAKHFI", "تخفيف", "Discount"),
      FRials("GHABEL", "قابل پرداخت", "Amount payable", "CPRIN7"),
      F("JAFARS", "مبلغ به حروف", "Amount in words"),
  };
}

// A prescription's or sale's lines (C, C22).
QVector<LayoutColumn> lineColumns(bool shares) {
  // Widths are weights, not millimetres: the renderer gives a column its part of the sum. These
  // seven add up to 61, so the trade name takes 20/61 of the line, about a third; with the four
  // share columns the sum is 95 and it falls to about a fifth. The unit price passes false to stay
  // out of the totals row.
  QVector<LayoutColumn> c = {Num("RADEF", "رديف", "Row", 4), Text("NAME1", "نام تجاري کالا", "Trade name", 20),
                             Text("FORM", "شکل کالا", "Form", 8), Text("DOZ", "دوز کالا", "Dose", 7),
                             Qty("NAMBER", "تعداد", "Qty", 5), Rials("SALE", "قيمت واحد", "Unit price", 8, false),
                             Rials("SALTOT", "قيمت کل", "Line total", 9)};
  if (shares)
    c << Rials("SAHMSA", "سهم سازمان", "Organisation", 9) << Rials("SAHMBE", "سهم بيمه شده", "Insured", 9)
      << Rials("AKHTEL", "مابه التفاوت", "Difference", 8) << Text("ARTICL", "شرط بيمه", "Cover", 8);
  return c;
}

// The registered prescriptions (C2).
QVector<LayoutColumn> prescriptionListColumns() {
  // Eleven columns, shared by the archive list and the compounded prescriptions. Beyond twelve the
  // renderer sets cells at 7 points instead of 8.5, so two more columns here would shrink the text
  // of both reports.
  return {Num("SHOMAR", "شماره نسخه", "No.", 6),     Day("TARIKS", "تاريخ", "Date", 8),
          Text("SAATSA", "ساعت", "Time", 6),         Text("NOEFRO", "نوع فروش", "Sale type", 13),
          Text("NUMEBK", "نام بيمار", "Patient", 9),  Text("NUMEBB", "نام خانوادگي", "Family name", 10),
          Text("NUMEPZ", "نام پزشک", "Physician", 10), Rials("JAMTOT", "جمع کل", "Total", 9),
          Rials("SAHMSA", "سهم سازمان", "Organisation", 9), Rials("SAHMBE", "سهم بيمه شده", "Insured", 9),
          Rials("GHABEL", "قابل پرداخت", "Payable", 9)};
}

// Goods below their minimum stock, for a goods request or a purchase order.
QVector<LayoutColumn> orderColumns() {
  // The four stock figures pass false, as a sum over unlike goods would mean nothing. USABLE and
  // GROHKA, which the row tests read, are not printed, but the rows must still carry them.
  return {Num("COD1", "کد کالا", "Code", 7),          Text("NAME1", "نام تجاري کالا", "Trade name", 22),
          Text("FORM", "شکل کالا", "Form", 8),         Text("DOZ", "دوز کالا", "Dose", 8),
          Qty("SUPDRU", "موجودي داروخانه", "Pharmacy", 7, false), Qty("SUPSTO", "موجودي انبارها", "Stores", 7, false),
          Qty("SUPPLY", "موجودي کل", "Total", 7, false), Qty("MINTOT", "حداقل موجودي کل", "Minimum", 7, false)};
}

}  // namespace

// The decision is made in common::RowGivesBack, which asks for columns by name through the lambda.
// What it asks for has to be in the row data, whether or not the layout prints it.
bool GivenBack(const RowView& r) {
  return common::RowGivesBack([&r](const QString& column) { return r.value(column); });
}

// All three conditions must hold, and the comparison is strict: a supply of 5 against a minimum of
// 10 is listed, 10 against 10 is not. Goods with a blank minimum are left out even when nothing is
// in stock.
bool BelowMinimum(const RowView& r) {
  return r.text("USABLE").trimmed() == QStringLiteral("دارد") && !r.text("MINTOT").trimmed().isEmpty() &&
         r.number("SUPPLY") < r.number("MINTOT");
}

// Builds an order whose goods are picked by the caller's test. The renderer consults neither
// rowsTable, rowsOrder nor rowFilter, so the rows have to be read, sorted and filtered before
// RenderReport gets them.
ReportLayout OrderLayout(const char* id, const char* titleFa, const char* titleEn,
                         std::function<bool(const RowView&)> goods) {
  ReportLayout l = Layout(id, titleFa, titleEn);
  l.headerFromData = true;  // the order's one header row
  l.fields = {F("TARIKG", "تاريخ", "Date", ValueKind::Date)};
  l.rows = RowSource::Table;
  l.rowsTable = "D";
  l.rowsOrder = {"NAME1"};
  l.columns = orderColumns();
  l.rowFilter = std::move(goods);
  return l;
}

// The supplier and consumption columns come from the caller with their own names, captions and
// total settings, and are placed last. The three purchase figures pass false, so neither the
// subtotals nor the grand total add them up.
ReportLayout LastPurchaseOrderLayout(const char* id, const char* titleFa, const char* titleEn,
                                     const LayoutColumn& supplier, const LayoutColumn& used) {
  ReportLayout l = Layout(id, titleFa, titleEn);
  l.headerTables = {"APRIN12"};
  l.fields = {F("TARIKG", "تاريخ", "Date", ValueKind::Date)};
  l.columns = {Num("COD1", "کد کالا", "Code", 8),
               Day("TARIKH", "تاريخ آخرين خريد", "Last purchase", 9),
               Qty("NAMBER", "تعداد آخرين خريد", "Quantity bought", 8, false),
               Rials("BUYUNI", "بهاء خريد واحد", "Unit cost", 9, false),
               Rials("BUYTOT", "بهاء خريد کل", "Purchase total", 10, false),
               supplier,
               used};
  // Grouping brings a good's rows together even when they arrive apart: codes 12, 15, 12 print as
  // 12, 12, 15, with a subtotal after each code. If the data has no COD1 column, the renderer
  // prints the rows ungrouped and reports no error.
  l.groupBy = "COD1";
  return l;
}

namespace {

// The counter's goods request and purchase orders list the drugs (English layouts) or
// the other goods (Persian layouts) below their minimum.
ReportLayout orderLayout(const char* id, const char* titleFa, const char* titleEn, bool drugs) {
  // The flag is captured by value because the lambda lives on in the layout's rowFilter after this
  // function returns; a reference would dangle.
  return OrderLayout(id, titleFa, titleEn, [drugs](const RowView& r) {
    // Comparing the group test with the flag serves both choices: goods of the group دارو pass
    // when it is true, and goods of another or a blank group pass when it is false. No row can
    // pass both.
    return BelowMinimum(r) && ((r.text("GROHKA").trimmed() == QStringLiteral("دارو")) == drugs);
  });
}

}  // namespace

void AddSalesLayouts(ReportRegistry& r) {
  // The prescription being printed: the operator's lines of C.
  for (const char* id : {"C/A-EN1", "C/A-F1"}) {
    ReportLayout l = Layout(id, "گزارش نسخه", "Prescription");
    l.headerTables = {"CPRIN1", "CPRIN7"};
    l.fields = prescriptionHeader();
    l.columns = lineColumns(true);
    // Landscape widens the eleven columns and also makes the renderer set three header fields to a
    // line instead of two. With all 22 fields filled and short, the header takes 8 lines rather
    // than 11.
    l.landscape = true;
    r.add(l);
  }
  for (const char* id : {"C/AA-EN1", "C/B-EN1", "C/B-F1"}) {
    ReportLayout l = Layout(id, "فاکتور فروش", "Sales invoice");
    l.headerTables = {"CPRIN1", "CPRIN7"};
    l.fields = prescriptionHeader();
    l.columns = lineColumns(false);
    r.add(l);
  }

  // The insurers' forms and the patient's copy of a prescription: its header with the
  // four amounts, its lines by row.
  const std::pair<const char*, const char*> forms[] = {
      {"C/TJ1-F1", "نسخه سازمان تامين اجتماعي"},   {"C/TJ1KH-F1", "نسخه سازمان تامين اجتماعي"},
      {"C/KGH1-F1", "نسخه بيمه خدمات درماني"},      {"C/KGH2-F1", "نسخه بيمه خدمات درماني"},
      {"C/KGH2KH-F1", "نسخه بيمه خدمات درماني"},    {"C/MGH1-F1", "نسخه نيروهاي مسلح"},
      {"C/MGH2-F1", "نسخه نيروهاي مسلح"},            {"C/KOGH1-F1", "نسخه کميته امداد"},
      {"C/KOGH2-F1", "نسخه کميته امداد"},            {"C/KOGH1KH-F1", "نسخه کميته امداد"},
      {"C/KOGH2KH-F1", "نسخه کميته امداد"},          {"C/OTC", "فاکتور فروش بدون نسخه"},
      {"C/NAFT", "نسخه صنعت نفت"},                   {"C/MOSHTAREK", "نسخه طرف قرارداد"}};
  // The forms differ here in id and Persian title alone, so a change to the header or columns in
  // this loop reaches all of them.
  for (const auto& [id, title] : forms) {
    ReportLayout l = Layout(id, title, "Prescription");
    l.headerTables = {"CPRIN1", "CPRIN7"};
    l.fields = prescriptionHeader();
    l.columns = lineColumns(true);
    l.landscape = true;
    r.add(l);
  }
  {
    ReportLayout l = Layout("C/TK22", "نسخه مخصوص بيمار", "Patient's copy");
    l.headerTables = {"CPRIN1", "CPRIN7"};
    l.fields = prescriptionHeader();
    l.columns = lineColumns(false);
    // On A5 the renderer keeps margins of 8 mm instead of 10. A page 148 mm wide leaves 132 mm, of
    // which the trade name gets 20/61, about 43 mm; longer names wrap and make the row taller.
    l.paper = Paper::A5;
    r.add(l);
  }

  // Archive list and sales reports.
  for (const char* id : {"C/C-EN1", "C/C-F1"}) {
    ReportLayout l = Layout(id, "گزارش نسخه ها", "Prescriptions");
    // The renderer adds up cells as they arrive and does not look at negatedRow, so the sign of a
    // returned row must be settled in the data before rendering. Otherwise a return would raise
    // the totals instead of lowering them.
    l.negatedRow = GivenBack;
    l.headerTables = {"CPRIN2"};
    l.fields = {F("NOESAN", "عنوان", "List"), F("NOEFRO", "نوع فروش", "Sale type"),
                F("TARIKG", "تاريخ چاپ", "Printed", ValueKind::Date)};
    l.columns = prescriptionListColumns();
    l.landscape = true;
    r.add(l);
  }
  const QVector<LayoutField> periodHeader = {F("TARKH1", "از تاريخ", "From", ValueKind::Date),
                                             F("TARKH2", "تا تاريخ", "To", ValueKind::Date),
                                             F("TARIKG", "تاريخ چاپ", "Printed", ValueKind::Date)};
  const QVector<LayoutColumn> saleColumns = {
      Day("TARIKH", "تاريخ", "Date", 8),     Num("NUMFA", "شماره نسخه", "No.", 6),
      Num("COD1", "کد کالا", "Code", 7),     Text("NAME1", "نام تجاري کالا", "Trade name", 18),
      Qty("NAMBER", "تعداد", "Qty", 6),      Rials("SALE", "قيمت واحد", "Unit price", 8, false),
      Rials("SALTOT", "قيمت کل", "Total", 9), Rials("SAHMSA", "سهم سازمان", "Organisation", 9),
      Rials("SAHMBE", "سهم بيمه شده", "Insured", 9)};
  for (const char* id : {"C/D-EN1", "C/D-F1"}) {
    ReportLayout l = Layout(id, "گزارش فروش با امکان تفکيک", "Sales by sale type");
    l.negatedRow = GivenBack;
    l.headerTables = {"CPRIN3"};
    l.fields = periodHeader;
    l.columns = saleColumns;
    // NOEFRO is not among saleColumns: the renderer groups on data columns, so the sale type shows
    // as the heading over its rows. Without that column in the data the rows would print as one
    // ungrouped list.
    l.groupBy = "NOEFRO";
    l.landscape = true;
    r.add(l);
  }
  for (const char* id : {"C/D-EN2", "C/D-F2"}) {
    ReportLayout l = Layout(id, "گزارش فروش", "Sales");
    l.negatedRow = GivenBack;
    l.headerTables = {"CPRIN3"};
    l.fields = periodHeader;
    l.columns = saleColumns;
    l.landscape = true;
    r.add(l);
  }
  {
    ReportLayout l = Layout("C/D-EN2BARCOD", "گزارش فروش با کد کالا", "Sales by goods code");
    l.negatedRow = GivenBack;
    l.headerTables = {"CPRIN3"};
    l.fields = periodHeader;
    l.columns = {Num("COD1", "کد کالا", "Code", 8), Text("NAME1", "نام تجاري کالا", "Trade name", 22),
                 Day("TARIKH", "تاريخ", "Date", 8), Qty("NAMBER", "تعداد", "Qty", 6),
                 Rials("SALTOT", "قيمت کل", "Total", 10)};
    l.groupBy = "COD1";
    r.add(l);
  }

  // Goods request and purchase orders: the layouts choose the goods themselves.
  r.add(orderLayout("C/I-EN1", "گزارش درخواست کالا از انبار", "Goods request to the store", true));
  // The requests (C/I) and the purchase orders (C/J) use the same test, so for the same stock they
  // list the same goods under different titles. A true and a false layout together cover the goods
  // below minimum, each good once.
  r.add(orderLayout("C/I-F1", "گزارش درخواست کالا از انبار (آرايشي و تجهيزات)", "Goods request to the store", false));
  r.add(orderLayout("C/J-EN1", "گزارش سفارش خريد", "Purchase order", true));
  r.add(orderLayout("C/J-F1", "گزارش سفارش خريد (آرايشي و تجهيزات)", "Purchase order", false));
  // The last purchase line's "NUMEFR" holds the supplier the invoice was registered from.
  for (const char* id : {"C/K-EN1", "C/K-F1"})
    r.add(LastPurchaseOrderLayout(id, "گزارش سفارش خريد با اطلاعات آخرين خريد و مقدار مصرف",
                                  "Purchase order with last purchase and consumption",
                                  Text("NUMEFR", "فروشنده", "Supplier", 10), Qty("NAMBE1", "مقدار فروش", "Sold", 8)));

  // Summary reports of the archive list; nothing is staged.
  {
    ReportLayout l = Layout("C/K1-EN", "گزارش خلاصه نسخه ها", "Prescription summary");
    l.negatedRow = GivenBack;
    l.columns = {Num("SHOMAR", "شماره نسخه", "No.", 7), Day("TARIKS", "تاريخ", "Date", 9),
                 Rials("JAMTOT", "جمع کل", "Total", 10), Rials("SAHMSA", "سهم سازمان", "Organisation", 10),
                 Rials("SAHMBE", "سهم بيمه شده", "Insured", 10), Rials("GHABEL", "قابل پرداخت", "Payable", 10)};
    l.groupBy = "NOEFRO";
    r.add(l);
  }
  {
    ReportLayout l = Layout("C/K2-EN", "گزارش نسخ ترکيبي", "Compounded prescriptions");
    l.negatedRow = GivenBack;
    l.columns = prescriptionListColumns();
    l.landscape = true;
    r.add(l);
  }
  {
    ReportLayout l = Layout("C/K3-EN", "گزارش کالادرنسخه", "Goods in prescriptions");
    l.negatedRow = GivenBack;
    // The goods total is the one amount here, so the closing row sums the value of the goods and
    // not what was payable.
    l.columns = {Num("SHOMAR", "شماره نسخه", "No.", 7), Day("TARIKS", "تاريخ", "Date", 9),
                 Text("NUMEBK", "نام بيمار", "Patient", 10), Text("NUMEBB", "نام خانوادگي", "Family name", 12),
                 Text("NUMEPZ", "نام پزشک", "Physician", 12), Rials("JAMBAH", "جمع بهاء کالا", "Goods total", 10)};
    r.add(l);
  }

  // Insurer claim reports of the selected prescriptions (C2 rows, CPRIN4 header).
  struct Claim {
    const char* id;
    const char* titleFa;
    const char* titleEn;
  };
  const Claim claims[] = {
      {"C/Z-EN1", "گزارش بيمه (حق فني با بيمه شده)", "Insurance report (fee paid by the insured)"},
      {"C/Z-EN2", "گزارش بيمه (حق فني با سازمان)", "Insurance report (fee paid by the organisation)"},
      {"C/Z-EN3", "گزارش بيمه (حق فني مشترک)", "Insurance report (fee shared)"},
      {"C/Z-EN4", "گزارش بيمه (کارت طلايي، جانبازان، متفرقه)", "Insurance report (marked patients)"},
      {"C/Z-EN5", "گزارش بيمه (حق فني جانباز)", "Insurance report (veterans' fee)"},
      {"C/Z-EN1NAFT", "گزارش بيمه نفت", "Oil company insurance report"},
      {"C/Z-EN2NAFT", "گزارش بيمه نفت (حق فني با سازمان)", "Oil company insurance report (fee paid by the organisation)"},
  };
  // The titles name who bears the fee, but nothing here works that out: all these reports get the
  // same header and columns, and the shares and the fee must arrive already divided.
  for (const Claim& c : claims) {
    ReportLayout l = Layout(c.id, c.titleFa, c.titleEn);
    l.headerTables = {"CPRIN4"};
    // The goods total is the insured lines' ("JAMBEM"): the organisation's and the
    // insured's shares together, as the insurer's text file gives it before the fee.
    l.fields = {F("NOF", "بيمه طرف قرارداد", "Insurer"), F("TARKH1", "از تاريخ", "From", ValueKind::Date),
                F("TARKH2", "تا تاريخ", "To", ValueKind::Date), F("TARIKG", "تاريخ چاپ", "Printed", ValueKind::Date)};
    // With an organisation's share of 700,000 and an insured's share of 300,000, the goods total
    // reads 1,000,000; a fee of 50,000 stands beside it in its own column and is not part of it.
    l.columns = {Num("SHSAFE", "صفحه", "Page", 4),          Num("SHOMAR", "شماره نسخه", "No.", 6),
                 Day("TARIKS", "تاريخ", "Date", 8),          Text("NUMEBK", "نام بيمار", "Patient", 9),
                 Text("NUMEBB", "نام خانوادگي", "Family name", 10), Text("NUMBEM", "شماره سريال", "Insured No.", 10),
                 Text("NUMEPZ", "نام پزشک", "Physician", 10),  Rials("JAMBEM", "جمع بهاء کالا", "Goods total", 9),
                 Rials("SAHMSA", "سهم سازمان", "Organisation", 9), Rials("SAHMBE", "سهم بيمه شده", "Insured", 9),
                 Rials("HAGHFA", "حق فني", "Fee", 7)};
    l.landscape = true;
    r.add(l);
  }

  // Monthly cover sheets: the pharmacy's data row and the sheet's rows are both handed
  // over with the request (the rows as the dataset).
  struct Cover {
    const char* id;
    const char* titleFa;
    const char* titleEn;
    // Header columns for the account number, its kind and the branch. The position decides the
    // caption, not the numbering: C/Tsayer takes its number from A32 and its branch from A30, so
    // these must not be sorted.
    const char* account[3];
  };
  const Cover covers[] = {
      {"C/TAMIN", "فرم پوشش نسخ تامين اجتماعي", "Social security cover sheet", {"A18", "A19", "A20"}},
      {"C/TAMOSALAH", "فرم پوشش نسخ نيروهاي مسلح", "Armed forces cover sheet", {"A25", "A26", "A27"}},
      {"C/TAKHADAMAT", "فرم پوشش نسخ خدمات درماني", "Health services cover sheet", {"A21", "A22", "A23"}},
      {"C/Tsayer", "فرم پوشش نسخ ساير بيمه ها", "Other insurers' cover sheet", {"A32", "A31", "A30"}},
  };
  for (const Cover& c : covers) {
    ReportLayout l = Layout(c.id, c.titleFa, c.titleEn);
    l.headerTables = {"PCARTSALAMATpzeshk1"};
    l.fields = {F("A11", "مسول فني", "Technical manager"), F("A12", "مسول فني", "Technical manager"),
                F("A13", "مسول فني", "Technical manager"), F("A16", "شماره تلفن داروخانه", "Telephone"),
                F("A28", "آدرس داروخانه", "Address"), F(c.account[0], "شماره حساب", "Account"),
                F(c.account[1], "نوع حساب", "Account kind"), F(c.account[2], "شعبه بانک", "Branch")};
    // These names must match the columns of the dataset handed over. The renderer reads a missing
    // column as null, so a misspelt name gives an empty column and no error.
    l.columns = {Text("A1", "ماه", "Month", 7),          Text("A2", "سال", "Year", 5),
                 Text("A3", "استان", "Province", 8),      Text("A5", "کد داروخانه", "Pharmacy code", 8),
                 Text("A7", "عنوان", "Title", 14),        Num("B1", "تعداد نسخه", "Prescriptions", 7),
                 Rials("B2", "مبلغ درخواستي", "Claimed", 10), Rials("B3", "مبلغ کل", "Total", 10),
                 Rials("B4", "سهم بيمه شده", "Insured", 10), Rials("B5", "جمع کل بيمه شده", "Insured totals", 10)};
    l.landscape = true;
    r.add(l);
  }

  // Staff attendance of one person (SANDOG rows), the worked time in table s.
  {
    ReportLayout l = Layout("C/HOZOR", "گزارش حضور و غياب", "Attendance");
    // The worked time arrives already added up in this table; the times in the rows are printed as
    // text and not summed.
    l.headerTables = {"s"};
    l.fields = {F("S", "جمع ساعات کار", "Worked time")};
    l.columns = {Day("TAREKH", "تاريخ", "Date", 9), Text("GHRO1", "ساعت", "Time", 8),
                 Text("GHRO2", "نام و نام خانوادگي", "Name", 16), Text("GHRO3", "کد ملي", "National code", 10),
                 Text("C", "ورود/خروج", "In/out", 8), Text("B", "شيفت", "Shift", 5)};
    r.add(l);
  }
}

}  // namespace printing::layouts
