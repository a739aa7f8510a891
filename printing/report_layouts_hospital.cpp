// The hospital screen's reports (folder "A"): the ward's goods request and the sheet
// print, the goods lists and document reports of the listed sheets, the bill summary and
// the discharged patients, the itemised sales, the store request and purchase orders.
// Headers travel with each request; rows are the dataset the screen hands over.
#include "printing/layout_builders.h"

namespace printing::layouts {

namespace {

// ---- The ward's goods request and the sheet print ------------------------------------
// The request's header repeats the archive's filter; its rows are the listed sheets
// ("AA2" rows as the archive lists them).
QVector<LayoutField> wardRequestHeader() {
  return {F("TARIH1", "ازتاريخ", "From", ValueKind::Date),       F("TARIH2", "تاتاريخ", "To", ValueKind::Date),
          F("NUMBAK", "بخش / اتاق عمل", "Ward"),                    F("MARJOO", "نوع سند", "Document type"),
          F("JANEBE", "ليست جانبي", "Side list"),                   F("TNOSKH", "تعداد اسناد", "Sheets", ValueKind::Number),
          F("OPRATO", "کاربر", "Operator"),                         F("TARIKH", "تاريخ گزارش", "Report date", ValueKind::Date)};
}

// The sheet's header: the patient, the ward, the date and the totals; a return sheet
// names its kind and prints its total as credited, not payable (the header leaves the
// fields it does not print empty).
QVector<LayoutField> sheetHeader() {
  return {F("NK", "نام خانوادگي بيمار", "Family name"), F("N", "نام بيمار", "Given name"),
          F("P", "شماره پرونده", "Record no."),         F("RP", "شماره فايل", "File no."),
          F("NB", "بخش / اتاق عمل", "Ward"),            F("R", "رديف نسخه", "Sheet row", ValueKind::Number),
          F("TARIKH", "تاريخ", "Date", ValueKind::Date), F("OPRATO", "کاربر", "Operator"),
          F("MARJOO", "نوع سند", "Document type"),      FRials("SAL", "جمع بهاکالا", "Goods total"),
          FRials("HAGHFA", "حق فني", "Technical fee"),  FRials("SALTOT", "قابل پرداخت", "Payable"),
          FRials("BARGASHT", "مبلغ برگشتي به بيمار", "Credited to the patient")};
}

void AddWardRequestAndSheetLayouts(ReportRegistry& r) {
  // Without details: one line per listed sheet.
  for (const char* id : {"A/A-EN1", "A/A-F1"}) {
    ReportLayout l = Layout(id, "درخواست کالا توسط بخش", "Ward goods request");
    l.headerTables = {"APRIN2"};
    l.fields = wardRequestHeader();
    l.columns = {Num("SHOMAR", "شماره نسخه", "Sheet no.", 7), Day("TARIKS", "تاريخ", "Date", 9),
                 Text("NBKHSH", "بخش / اتاق عمل", "Ward", 14), Text("NK", "نام خانوادگي", "Family name", 14),
                 Text("N", "نام", "Name", 10),                 Text("P", "شماره پرونده", "Record no.", 9)};
    r.add(l);
  }
  // With details: the sheets of each ward together, each with its patient's stay, bed,
  // insurer, side list and document type.
  for (const char* id : {"A/AA-EN1", "A/AA-F1"}) {
    ReportLayout l = Layout(id, "درخواست کالا توسط بخش (باجزئيات)", "Ward goods request (with details)");
    l.headerTables = {"APRIN2"};
    l.fields = wardRequestHeader();
    l.columns = {Num("SHOMAR", "شماره نسخه", "Sheet no.", 6), Day("TARIKS", "تاريخ", "Date", 8),
                 Text("SAATSA", "ساعت", "Time", 6),            Text("NK", "نام خانوادگي", "Family name", 11),
                 Text("N", "نام", "Name", 8),                  Text("P", "شماره پرونده", "Record no.", 7),
                 Text("T", "تخت", "Bed", 4),                   Text("NB", "بيمه", "Insurer", 9),
                 Num("RNOSHK", "رديف", "Row", 4),              Text("LEISTJ", "ليست جانبي", "Side list", 7),
                 Text("MARJOO", "نوع سند", "Type", 6),         Text("TT", "تاريخ ترخيص", "Discharged", 8)};
    l.groupBy = "NBKHSH";
    l.landscape = true;
    r.add(l);
  }
  // With amounts: each sheet's goods total, technical fee and payable, summed per ward
  // and for the request.
  {
    ReportLayout l = Layout("A/AAA-EN1", "درخواست کالا توسط بخش (برحسب ريال)", "Ward goods request (amounts)");
    l.headerTables = {"APRIN2"};
    l.fields = wardRequestHeader();
    l.columns = {Num("SHOMAR", "شماره نسخه", "Sheet no.", 7),  Day("TARIKS", "تاريخ", "Date", 9),
                 Text("NK", "نام خانوادگي", "Family name", 12), Text("P", "شماره پرونده", "Record no.", 8),
                 Rials("JAMBAH", "جمع بهاکالا", "Goods total", 11), Rials("HAGHFA", "حق فني", "Technical fee", 9),
                 Rials("GHABEL", "قابل پرداخت", "Payable", 11)};
    l.groupBy = "NBKHSH";
    r.add(l);
  }

  // The sheet's print: its lines with their code, name, count, price, amount and coverage
  // mark ("گزارش نسخه"), or its text with the names and the dispensing place ("گزارش متن
  // نسخه").
  {
    ReportLayout l = Layout("A/B-EN2", "گزارش نسخه", "Dispensing sheet");
    l.headerTables = {"APRIN1"};
    l.fields = sheetHeader();
    l.columns = {Num("RADEF", "رديف", "Row", 4),        Num("COD1", "کد کالا", "Code", 7),
                 Text("NAME1", "نام کالا", "Name", 18),  Text("FORM", "شکل", "Form", 7),
                 Text("DOZ", "دوز", "Dose", 6),          Qty("NAMBER", "تعداد", "Count", 6, false),
                 Rials("SALE", "بها واحد", "Price", 9, false), Rials("SALTOT", "بهاکل", "Amount", 10),
                 Text("KHAREJ", "تعهد", "Coverage", 6)};
    r.add(l);
  }
  {
    ReportLayout l = Layout("A/B-EN3", "گزارش متن نسخه", "Dispensing sheet (text)");
    l.headerTables = {"APRIN1"};
    l.fields = sheetHeader();
    l.columns = {Num("RADEF", "رديف", "Row", 4),           Num("COD1", "کد کالا", "Code", 7),
                 Text("NAME1", "نام کالا", "Name", 16),     Text("NAME3", "نام فارسي", "Persian name", 14),
                 Text("FORM", "شکل", "Form", 6),           Text("DOZ", "دوز", "Dose", 6),
                 Qty("NAMBER", "تعداد", "Count", 6, false),        Rials("SALE", "بها واحد", "Price", 8, false),
                 Rials("SALTOT", "بهاکل", "Amount", 9),    Text("KHAREJ", "تعهد", "Coverage", 5),
                 Text("ANTGAL", "محل تحويل", "Place", 9)};
    l.landscape = true;
    r.add(l);
  }
}

// ---- Goods lists and document reports of the listed sheets ---------------------------
// The goods lists print the goods on the listed sheets' lines, one row per goods item with
// its count and amount, under the list's own title ("TITR2") and coverage ("TITR1"); the
// document reports print the listed sheets themselves.
void AddListLayouts(ReportRegistry& r) {
  for (const char* id : {"A/C-F1", "A/C-EN1", "A/C-EN2", "A/C-F2"}) {
    ReportLayout l = Layout(id, "ليست کالاهاي موجود در اسناد", "Goods on the listed sheets");
    l.headerTables = {"APRINT"};
    l.fields = {F("TITR2", "گزارش", "Report"),
                F("TITR1", "تعهد", "Coverage"),
                F("TARIKH", "تاريخ", "Date", ValueKind::Date),
                F("OPRATO", "اپراتور", "Operator"),
                F("MARJOO", "نوع سند", "Document type"),
                F("TNOSKH", "تعداد اسناد", "Sheets listed", ValueKind::Number),
                FRials("HAGHFA", "جمع حق فني", "Technical fees")};
    l.columns = {Num("COD1", "کد کالا", "Code", 6),      Text("NAME1", "نام کالا", "Name", 18),
                 Text("FORM", "شکل", "Form", 7),          Text("DOZ", "دوز", "Dose", 7),
                 Qty("NAMBER", "تعداد", "Count", 6),      Rials("SALTOT", "مبلغ", "Amount", 9)};
    r.add(l);
  }
  for (const char* id : {"A/D-EN1", "A/D-F1"}) {
    ReportLayout l = Layout(id, "گزارش اسناد", "Listed sheets");
    l.headerTables = {"APRIN3"};
    l.fields = {F("NOESAN", "نوع سند", "Document type"), F("TAKNOS", "گروه سند", "Document group"),
                F("OPRATO", "اپراتور", "Operator")};
    l.columns = {Num("SHOMAR", "شماره", "Number", 5),
                 Day("TARIKS", "تاريخ", "Date", 7),
                 Text("NK", "نام خانوادگي", "Family name", 10),
                 Text("N", "نام", "Given name", 7),
                 Text("P", "شماره پرونده", "Record", 6),
                 Text("NBKHSH", "بخش / برگه", "Ward / sheet", 10),
                 Num("RNOSHK", "رديف", "Row", 4),
                 Rials("JAMBAH", "جمع کل", "Total", 8),
                 Rials("HAGHFA", "حق فني", "Fee", 7),
                 Rials("GHABEL", "قابل پرداخت", "Payable", 8)};
    // The ward or sheet name and the row number take the captions the report names.
    l.columns[5].captionHeader = QStringLiteral("NOEB");
    l.columns[6].captionHeader = QStringLiteral("NOER");
    l.landscape = true;
    r.add(l);
  }
}

// ---- The bill summary and the discharged patients ------------------------------------
void AddBillLayouts(ReportRegistry& r) {
  {
    // One page: the patient and the first sheet ("APRIN6"), then the summary row
    // ("APRIN5"): the sheets counted and summed by group, the total cost, the amounts out
    // of the coverage, the drug cost and its words.
    ReportLayout l = Layout("A/E-F", "خلاصه صورت حساب بيمار", "Bill summary");
    l.headerTables = {"APRIN5", "APRIN6"};
    l.fields = {F("P", "شماره پرونده", "Record No.", ValueKind::Text, "APRIN6"),
                F("NK", "نام خانوادگي بيمار", "Family name", ValueKind::Text, "APRIN6"),
                F("N", "نام بيمار", "Given name", ValueKind::Text, "APRIN6"),
                F("COD", "کد کامپيوتر", "Stay", ValueKind::Number, "APRIN6"),
                F("COD", "کد کامپيوتر آخرين نسخه", "Stay of the last sheet", ValueKind::Number),
                F("NBKHSH", "بخش", "Ward", ValueKind::Text, "APRIN6"),
                F("TARIKS", "تاريخ اولين نسخه", "First sheet", ValueKind::Date, "APRIN6"),
                F("SAATAS", "ساعت اولين نسخه", "Time", ValueKind::Text, "APRIN6"),
                F("TARIKG", "تاريخ گزارش", "Printed", ValueKind::Date, "APRIN6"),
                F("TADY", "تعداد نسخه هاي بستري", "Inpatient prescriptions", ValueKind::Number),
                FRials("BHAGHF", "حق فني نسخه هاي بستري", "Their technical fees"),
                FRials("BNOS", "بهاء کالاي نسخه هاي بستري", "Their goods"),
                FRials("BTNOS", "مبلغ نسخه هاي بستري", "Their amounts"),
                F("TAMAL", "تعداد برگه هاي اتاق عمل", "Operating-room sheets", ValueKind::Number),
                FRials("BTAREF", "حق فني برگه هاي اتاق عمل", "Their technical fees"),
                FRials("BOTAGH", "بهاء کالاي برگه هاي اتاق عمل", "Their goods"),
                FRials("BTOTAG", "مبلغ برگه هاي اتاق عمل", "Their amounts"),
                F("TMARJO", "تعداد نسخه هاي مرجوعي", "Return sheets", ValueKind::Number),
                FRials("BTMARJ", "مبلغ نسخه هاي مرجوعي", "Their amounts"),
                F("TTAK", "تعداد نسخه هاي تک نسخه اي", "Single prescriptions", ValueKind::Number),
                FRials("BTAK", "مبلغ نسخه هاي تک نسخه اي", "Their amounts"),
                FRials("TOTAL", "هزينه کل بيمار", "Total cost"),
                FRials("BKHARE", "خارج از تعهد بيمه", "Outside the coverage"),
                FRials("BHZEND", "مبلغ هزينه دارو", "Drug cost"),
                F("BHZENF", "مبلغ به حروف", "In words")};
    l.rows = RowSource::None;
    r.add(l);
  }
  {
    ReportLayout l = Layout("A/F-F", "اسامي بيماران ترخيص شده", "Discharged patients");
    l.headerTables = {"APRIN7"};
    l.fields = {F("TARHK1", "از تاريخ", "From", ValueKind::Date), F("TARHK2", "تا تاريخ", "To", ValueKind::Date),
                F("TARHKG", "تاريخ گزارش", "Printed", ValueKind::Date)};
    l.columns = {Text("R", "شماره فايل", "File", 4),          Num("COD", "کد کامپيوتر", "Stay", 4),
                 Text("NK", "نام خانوادگي بيمار", "Family name", 9), Text("N", "نام بيمار", "Given name", 7),
                 Text("P", "شماره پرونده", "Record", 5),        Text("T", "شماره تخت", "Bed", 3),
                 Text("PZ", "نام پزشک", "Physician", 8),        Text("NB", "نام بيمه", "Insurer", 7),
                 Day("TB", "تاريخ بستري", "Admitted", 6),       Text("SB", "ساعت بستري", "At", 5),
                 Text("B", "نام بخش", "Ward", 7),               Day("TT", "تاريخ ترخيص", "Discharged", 6),
                 Text("ST", "ساعت ترخيص", "At", 5),             Text("NP", "نام اپراتور", "Operator", 7),
                 Text("STAR", "وضعيت", "State", 3),             Rials("TOTAL", "هزينه کل", "Bill total", 7)};
    l.landscape = true;
    r.add(l);
  }
}

// ---- Itemised sales ------------------------------------------------------------------
// The rows of one statement: the hospital's goods (or documents) per day, then the
// counter's, each day's date beside them.  Every split column is summed; the mixed
// quantity column is not, so hospital, counter and returns never add up in one figure.
QVector<LayoutField> itemisedSalesHeader() {
  return {F("TAR1", "ازتاريخ", "From", ValueKind::Date), F("TAR2", "تاتاريخ", "To", ValueKind::Date),
          F("TARG", "تاريخ گزارش", "Printed", ValueKind::Date), F("OPRATO", "کاربر", "Operator")};
}

QVector<LayoutColumn> itemisedGoodsColumns(bool amounts) {
  QVector<LayoutColumn> c = {Num("COD1", "کد کالا", "Code", 6), Day("TARIKH", "تاريخ", "Date", 7),
                             Text("BB", "نوع برگه", "Kind", 4), Text("ADI", "نوع سند", "Document", 5),
                             Qty("NAMBER", "تعداد", "Qty", 5, false), Qty("TADI", "جمع عادي", "Ordinary", 6),
                             Qty("BBA", "نسخ بيماران بستري", "Inpatients", 6),
                             Qty("BBB", "برگه هاي اتاق عمل", "Operating room", 6),
                             Qty("BBC", "کالاهاي مصرفي بخش", "Ward consumables", 6), Qty("AAD", "سرپايي", "Counter", 6)};
  // Returns stand in columns of their own, totalled apart, in both reports.
  if (amounts) c << Rials("ASALTO", "مبلغ فروش", "Sales", 9);
  c << Text("MARJOO", "مرجوعي", "Return", 5) << Qty("TMARJOO", "تعداد مرجوعي", "Returned", 6);
  if (amounts) c << Rials("MSALTO", "مبلغ مرجوعي", "Returned amount", 9);
  return c;
}

void AddItemisedSalesLayouts(ReportRegistry& r) {
  for (const char* id : {"A/G-EN1", "A/G-F1"}) {
    ReportLayout l = Layout(id, "گزارش تفکيکي فروش کالابرحسب تعداد", "Itemised sales by quantity");
    l.headerTables = {"APRIN10"};
    l.fields = itemisedSalesHeader();
    l.columns = itemisedGoodsColumns(false);
    l.landscape = true;
    r.add(l);
  }
  for (const char* id : {"A/G-EN2", "A/G-F2"}) {
    ReportLayout l = Layout(id, "گزارش تفکيکي فروش کالا برحسب قيمت", "Itemised sales by amount");
    l.headerTables = {"APRIN10"};
    l.fields = itemisedSalesHeader();
    l.columns = itemisedGoodsColumns(true);
    l.landscape = true;
    r.add(l);
  }
  {
    // A return's sums carry their minus sign, so the totals are net of the returns.
    ReportLayout l = Layout("A/H-F1", "گزارش تفکيکي فروش کالا برحسب سند", "Itemised sales by document");
    l.headerTables = {"APRIN10"};
    l.fields = itemisedSalesHeader();
    LayoutColumn documents = Num("TEDAD", "تعداد", "Count", 5);
    documents.total = true;
    l.columns = {Day("TARIKH", "تاريخ", "Date", 8),       Text("BB", "نوع سند", "Documents", 18),
                 Text("MARJOO", "عادي/مرجوعي", "Type", 7), documents,
                 Rials("JAMBAH", "جمع بهاء کالا", "Goods total", 10), Rials("HAGHFA", "حق فني", "Technical fee", 9),
                 Rials("GABEL", "قابل پرداخت", "Payable", 10)};
    r.add(l);
  }
}

// ---- Store request and purchase orders -----------------------------------------------
// The store request and the purchase order list every goods item in use below its
// minimum, whatever its group; the language follows the layout.  The purchase order with
// the last purchase prints the rows of both passes (the hospital's use, then the counter's
// sales) of each item under its code, alike.
void AddOrderLayouts(ReportRegistry& r) {
  for (const char* id : {"A/I-EN1", "A/I-F1"})
    r.add(OrderLayout(id, "گزارش درخواست کالا از انبار", "Goods request to the store", BelowMinimum));
  for (const char* id : {"A/J-EN1", "A/J-F1"})
    r.add(OrderLayout(id, "گزارش سفارش خريد", "Purchase order", BelowMinimum));
  for (const char* id : {"A/K-EN1", "A/K-F1"}) {
    ReportLayout l = LastPurchaseOrderLayout(id, "گزارش سفارش خريد با اطلاعات آخرين خريد و مقدار مصرف و فروش",
                                             "Purchase order with last purchase, use and sales",
                                             Text("NUMEFR", "فروشنده", "Supplier", 10),
                                             Qty("NAMBE1", "مقدار مصرف يا فروش", "Used or sold", 8));
    // Each row is one day's use or sales: the day printed before its quantity.
    l.columns.insert(l.columns.size() - 1, Day("SALEDAY", "روز", "Day", 8));
    r.add(l);
  }
}

}  // namespace

void AddHospitalLayouts(ReportRegistry& r) {
  AddWardRequestAndSheetLayouts(r);
  AddListLayouts(r);
  AddBillLayouts(r);
  AddItemisedSalesLayouts(r);
  AddOrderLayouts(r);
}

}  // namespace printing::layouts
