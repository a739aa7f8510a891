// The hospital screen's reports (folder "A"): the ward's goods request and the sheet
// print, the goods lists and document reports of the listed sheets, the bill summary and
// the discharged patients, the itemised sales, the store request and purchase orders.
// Headers travel with each request; rows are the dataset the screen hands over.
#include "printing/layout_builders.h"

namespace printing::layouts {

namespace {

// ---- The ward's goods request and the sheet print ------------------------------------
void AddWardRequestAndSheetLayouts(ReportRegistry& r) {
  for (const char* id : {"A/A-EN1", "A/AA-EN1", "A/AAA-EN1", "A/A-F1", "A/AA-F1"}) {
    ReportLayout l = Layout(id, "درخواست کالا توسط بخش", "Ward goods request");
    l.headerTables = {"APRIN2"};
    r.add(l);
  }
  for (const char* id : {"A/B-EN2", "A/B-EN3"}) {
    ReportLayout l = Layout(id, "گزارش نسخه", "Sheet");
    l.headerTables = {"APRIN1"};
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
    l.landscape = true;
    r.add(l);
  }
}

// ---- The bill summary and the discharged patients ------------------------------------
void AddBillLayouts(ReportRegistry& r) {
  {
    ReportLayout l = Layout("A/E-F", "خلاصه صورت حساب بيمار", "Bill summary");
    l.headerTables = {"APRIN5"};
    l.fields = {F("TOTAL", "هزينه کل بيمار", "Total cost", ValueKind::Money)};
    l.rows = RowSource::None;
    r.add(l);
  }
  {
    ReportLayout l = Layout("A/F-F", "اسامي بيماران ترخيص شده", "Discharged patients");
    l.headerTables = {"APRIN7"};
    r.add(l);
  }
}

// ---- Itemised sales ------------------------------------------------------------------
void AddItemisedSalesLayouts(ReportRegistry& r) {
  for (const char* id : {"A/G-EN1", "A/G-F1", "A/G-EN2", "A/G-F2"}) {
    ReportLayout l = Layout(id, "گزارش تفکيکي فروش کالا", "Itemised sales");
    l.headerTables = {"APRIN10"};
    r.add(l);
  }
  {
    ReportLayout l = Layout("A/H-F1", "گزارش تفکيکي فروش کالا برحسب سند", "Itemised sales by document");
    l.headerTables = {"APRIN10"};
    r.add(l);
  }
}

// ---- Store request and purchase orders -----------------------------------------------
void AddOrderLayouts(ReportRegistry& r) {
  for (const char* id : {"A/I-EN1", "A/I-F1", "A/J-EN1", "A/J-F1", "A/K-EN1", "A/K-F1"}) {
    ReportLayout l = Layout(id, "گزارش سفارش خريد", "Purchase order");
    l.headerTables = {"APRIN12"};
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
