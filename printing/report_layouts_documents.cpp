// Purchase invoices, purchase returns and stock transfers: the document on the screen
// (or under review) with its lines, and the archive lists.
#include "printing/layout_builders.h"

namespace printing::layouts {
namespace {

// Header of a printed purchase or return invoice (FPRIN1, BPRIN1).
QVector<LayoutField> invoiceHeader() {
  return {
      F("SHOMAR", "شماره فاکتور", "Invoice No.", ValueKind::Number),
      F("NUMFAM", "شماره فاکتور مرجع", "Reference No."),
      F("NUMEFR", "نام فروشنده", "Supplier"),
      F("TARIKH", "تاريخ", "Date", ValueKind::Date),
      F("SAAT", "ساعت", "Time"),
      F("NUMEOP", "نام اپراتور", "Operator"),
      FRials("JAMBAH", "جمع بهاکالا", "Goods total"),
      FRials("TAKHFI", "تخفيف", "Discount"),
      FRials("AVAREZ", "عوارض", "Levies"),
      FRials("KHDAMA", "خدمات", "Services"),
      FRials("JAMTOT", "جمع کل", "Grand total"),
      F("JAFARS", "مبلغ به حروف", "Amount in words"),
      F("TOZIHT", "توضيحات", "Notes"),
      F("TARIKG", "تاريخ چاپ", "Printed", ValueKind::Date),
  };
}

// Header of an archive list (FPRIN2, BPRIN2, MPRIN2).
QVector<LayoutField> listHeader() {
  return {F("TARIKG", "تاريخ چاپ", "Printed", ValueKind::Date), F("OPRATO", "نام اپراتور", "Operator")};
}

// Archive list of purchase or return invoices (FA2, BA2).
QVector<LayoutColumn> invoiceListColumns() {
  return {
      Num("SHOMAR", "شماره فاکتور", "Invoice No.", 7),
      Text("NUMFAM", "شماره فاکتور مرجع", "Reference No.", 9),
      Text("NUMEFR", "نام فروشنده", "Supplier", 18),
      Day("TARIKH", "تاريخ", "Date", 9),
      Text("SAAT", "ساعت", "Time", 7),
      Rials("JAMBAH", "جمع بهاکالا", "Goods total", 11),
      Rials("TAKHFI", "تخفيف", "Discount", 9),
      Rials("JAMTOT", "جمع کل", "Grand total", 11),
      Text("NUMEOP", "نام اپراتور", "Operator", 12),
  };
}

}  // namespace

void AddDocumentLayouts(ReportRegistry& r) {
  // Purchase invoice: the operator's lines of FA.
  for (const char* id : {"FA/A-EN1", "FA/A-F1"}) {
    ReportLayout l = Layout(id, "فاکتور خريد", "Purchase invoice");
    l.headerTables = {"FPRIN1"};
    l.fields = invoiceHeader();
    l.columns = {
        Num("RADEF", "رديف", "Row", 4),
        Num("COD1", "کد کالا", "Code", 7),
        Text("NAME1", "نام تجاري کالا", "Trade name", 20),
        Text("FORM", "شکل کالا", "Form", 8),
        Text("DOZ", "دوز کالا", "Dose", 8),
        Qty("NAMBER", "تعداد", "Qty", 6),
        Rials("BUYUNI", "بهاء خريد واحد", "Unit cost", 9, false),
        Rials("BUYTOT", "بهاء خريد کل", "Line total", 10),
        Rials("SALEUNI", "قيمت فروش", "Sale price", 9, false),
        Day("DATAAN", "تاريخ انقضا", "Expiry", 8),
        Text("ANTGAL", "محل", "Location", 8),
    };
    l.landscape = true;
    r.add(l);
  }
  for (const char* id : {"FA/B-EN1", "FA/B-F1"}) {
    ReportLayout l = Layout(id, "فهرست فاکتورهاي خريد", "Purchase invoices");
    l.headerTables = {"FPRIN2"};
    l.fields = listHeader();
    l.columns = invoiceListColumns();
    r.add(l);
  }
  {
    // The list variant: the same invoices by supplier, nothing staged.
    ReportLayout l = Layout("FA/A1-EN1", "فاکتورهاي خريد به تفکيک فروشنده", "Purchase invoices by supplier");
    l.columns = invoiceListColumns();
    l.groupBy = "NUMEFR";
    r.add(l);
  }

  // Purchase return invoice: the operator's lines of BA.
  for (const char* id : {"BA/A-EN1", "BA/A-F1"}) {
    ReportLayout l = Layout(id, "فاکتور برگشت از خريد", "Purchase return invoice");
    l.headerTables = {"BPRIN1"};
    l.fields = invoiceHeader();
    l.columns = {
        Num("RADEF", "رديف", "Row", 4),
        Num("COD1", "کد کالا", "Code", 7),
        Text("NAME1", "نام تجاري کالا", "Trade name", 22),
        Text("FORM", "شکل کالا", "Form", 8),
        Text("DOZ", "دوز کالا", "Dose", 8),
        Qty("NAMBER", "تعداد", "Qty", 6),
        Rials("BUYUNI", "بهاء خريد واحد", "Unit cost", 10, false),
        Rials("BUYTOT", "بهاء خريد کل", "Line total", 11),
        Text("ANTGAL", "محل", "Location", 8),
    };
    r.add(l);
  }
  for (const char* id : {"BA/B-EN1", "BA/B-F1"}) {
    ReportLayout l = Layout(id, "فهرست فاکتورهاي برگشت از خريد", "Purchase returns");
    l.headerTables = {"BPRIN2"};
    l.fields = listHeader();
    l.columns = invoiceListColumns();
    r.add(l);
  }

  // Transfer sheet: the operator's lines of M.
  for (const char* id : {"M/A-EN1", "M/A-F1"}) {
    ReportLayout l = Layout(id, "برگه انتقال کالا", "Stock transfer sheet");
    l.headerTables = {"MPRIN1"};
    l.fields = {
        F("SHOMAR", "شماره برگ انتقال کالا", "Sheet No.", ValueKind::Number),
        F("NUMFAM", "شماره برگه انتقال کالا دستي", "Manual No."),
        F("TARIKH", "تاريخ", "Date", ValueKind::Date),
        F("NUMEOP", "نام اپراتور", "Operator"),
        F("TOZIHT", "توضيحات", "Notes"),
        F("TARIKG", "تاريخ چاپ", "Printed", ValueKind::Date),
    };
    l.columns = {
        Num("RADEF", "رديف", "Row", 4),
        Num("COD1", "کد کالا", "Code", 7),
        Text("NAME1", "نام تجاري کالا", "Trade name", 22),
        Text("FORM", "شکل کالا", "Form", 8),
        Text("DOZ", "دوز کالا", "Dose", 8),
        Qty("NAMBER", "تعداد", "Qty", 6),
        Text("ANTGAL", "انتقال از", "From", 9),
        Text("1ANTGA", "انتقال به", "To", 9),
    };
    r.add(l);
  }
  for (const char* id : {"M/B-EN1", "M/B-F1"}) {
    ReportLayout l = Layout(id, "فهرست برگه هاي انتقال کالا", "Stock transfers");
    l.headerTables = {"MPRIN2"};
    l.fields = listHeader();
    l.columns = {
        Num("SHOMAR", "شماره برگ انتقال", "Sheet No.", 7),
        Text("NUMFAM", "شماره دستي", "Manual No.", 8),
        Day("TARIKH", "تاريخ", "Date", 9),
        Text("SAAT", "ساعت", "Time", 7),
        Text("NUMEOP", "نام اپراتور", "Operator", 12),
        Text("TOZIHT", "توضيحات", "Notes", 22),
    };
    r.add(l);
  }
}

}  // namespace printing::layouts
