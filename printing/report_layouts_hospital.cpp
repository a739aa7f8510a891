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
// The store request and the purchase order list every goods item in use below its
// minimum, whatever its group; the language follows the layout.  The purchase order with
// the last purchase prints the rows of both passes (the hospital's use, then the counter's
// sales) of each item under its code, alike.
void AddOrderLayouts(ReportRegistry& r) {
  for (const char* id : {"A/I-EN1", "A/I-F1"})
    r.add(OrderLayout(id, "گزارش درخواست کالا از انبار", "Goods request to the store", BelowMinimum));
  for (const char* id : {"A/J-EN1", "A/J-F1"})
    r.add(OrderLayout(id, "گزارش سفارش خريد", "Purchase order", BelowMinimum));
  for (const char* id : {"A/K-EN1", "A/K-F1"})
    r.add(LastPurchaseOrderLayout(id, "گزارش سفارش خريد با اطلاعات آخرين خريد و مقدار مصرف و فروش",
                                  "Purchase order with last purchase, use and sales",
                                  Text("NUMEFR", "فروشنده", "Supplier", 10),
                                  Qty("NAMBE1", "مقدار مصرف يا فروش", "Used or sold", 8)));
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
