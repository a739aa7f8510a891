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
void AddListLayouts(ReportRegistry& r) {
  for (const char* id : {"A/C-F1", "A/C-EN1", "A/C-EN2", "A/C-F2"}) {
    ReportLayout l = Layout(id, "گزارش کالاهاي موجوددرنسخ بيمار", "Goods of the listed sheets");
    l.headerTables = {"APRINT"};
    r.add(l);
  }
  for (const char* id : {"A/D-EN1", "A/D-F1"}) {
    ReportLayout l = Layout(id, "گزارش نسخه ها", "Listed sheets");
    l.headerTables = {"APRIN3"};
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
  if (amounts)
    c << Rials("ASALTO", "مبلغ فروش", "Sales", 9) << Text("MARJOO", "مرجوعي", "Return", 5)
      << Qty("TMARJOO", "تعداد مرجوعي", "Returned", 6) << Rials("MSALTO", "مبلغ مرجوعي", "Returned amount", 9);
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
