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
