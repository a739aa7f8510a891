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

// The first columns of a document's lines: row, code, trade name, form, dose and
// count; the document's own columns follow.
QVector<LayoutColumn> lineColumns(int nameWidth, std::initializer_list<LayoutColumn> own) {
  QVector<LayoutColumn> columns = {
      Num("RADEF", "رديف", "Row", 4),
      Num("COD1", "کد کالا", "Code", 7),
      Text("NAME1", "نام تجاري کالا", "Trade name", nameWidth),
      Text("FORM", "شکل کالا", "Form", 8),
      Text("DOZ", "دوز کالا", "Dose", 8),
      Qty("NAMBER", "تعداد", "Qty", 6),
  };
  columns.append(QVector<LayoutColumn>(own));
  return columns;
}

// A staged print under each of its ids (the English and the Persian one): the header
// from the staging table, the rows from the dataset handed.
void addStaged(ReportRegistry& r, std::initializer_list<const char*> ids, const char* titleFa, const char* titleEn,
               const char* headerTable, const QVector<LayoutField>& fields, const QVector<LayoutColumn>& columns,
               bool landscape = false) {
  for (const char* id : ids) {
    ReportLayout l = Layout(id, titleFa, titleEn);
    l.headerTables = {QString::fromUtf8(headerTable)};
    l.fields = fields;
    l.columns = columns;
    l.landscape = landscape;
    r.add(l);
  }
}

}  // namespace

void AddDocumentLayouts(ReportRegistry& r) {
  // Purchase invoice: the operator's lines of FA.
  addStaged(r, {"FA/A-EN1", "FA/A-F1"}, "فاکتور خريد", "Purchase invoice", "FPRIN1", invoiceHeader(),
            lineColumns(20,
                        {
                            Rials("BUYUNI", "بهاء خريد واحد", "Unit cost", 9, false),
                            Rials("BUYTOT", "بهاء خريد کل", "Line total", 10),
                            Rials("SALEUNI", "قيمت فروش", "Sale price", 9, false),
                            Day("DATAAN", "تاريخ انقضا", "Expiry", 8),
                            Text("ANTGAL", "محل", "Location", 8),
                        }),
            true);
  addStaged(r, {"FA/B-EN1", "FA/B-F1"}, "فهرست فاکتورهاي خريد", "Purchase invoices", "FPRIN2", listHeader(),
            invoiceListColumns());
  {
    // The list variant: the same invoices by supplier, nothing staged.
    ReportLayout l = Layout("FA/A1-EN1", "فاکتورهاي خريد به تفکيک فروشنده", "Purchase invoices by supplier");
    l.columns = invoiceListColumns();
    l.groupBy = "NUMEFR";
    r.add(l);
  }

  // Purchase return invoice: the operator's lines of BA.
  addStaged(r, {"BA/A-EN1", "BA/A-F1"}, "فاکتور برگشت از خريد", "Purchase return invoice", "BPRIN1", invoiceHeader(),
            lineColumns(22, {
                                Rials("BUYUNI", "بهاء خريد واحد", "Unit cost", 10, false),
                                Rials("BUYTOT", "بهاء خريد کل", "Line total", 11),
                                Text("ANTGAL", "محل", "Location", 8),
                            }));
  addStaged(r, {"BA/B-EN1", "BA/B-F1"}, "فهرست فاکتورهاي برگشت از خريد", "Purchase returns", "BPRIN2", listHeader(),
            invoiceListColumns());

  // Transfer sheet: the operator's lines of M.
  addStaged(r, {"M/A-EN1", "M/A-F1"}, "برگه انتقال کالا", "Stock transfer sheet", "MPRIN1",
            {
                F("SHOMAR", "شماره برگ انتقال کالا", "Sheet No.", ValueKind::Number),
                F("NUMFAM", "شماره برگه انتقال کالا دستي", "Manual No."),
                F("TARIKH", "تاريخ", "Date", ValueKind::Date),
                F("NUMEOP", "نام اپراتور", "Operator"),
                F("TOZIHT", "توضيحات", "Notes"),
                F("TARIKG", "تاريخ چاپ", "Printed", ValueKind::Date),
            },
            lineColumns(22, {
                                Text("ANTGAL", "انتقال از", "From", 9),
                                Text("1ANTGA", "انتقال به", "To", 9),
                            }));
  addStaged(r, {"M/B-EN1", "M/B-F1"}, "فهرست برگه هاي انتقال کالا", "Stock transfers", "MPRIN2", listHeader(),
            {
                Num("SHOMAR", "شماره برگ انتقال", "Sheet No.", 7),
                Text("NUMFAM", "شماره دستي", "Manual No.", 8),
                Day("TARIKH", "تاريخ", "Date", 9),
                Text("SAAT", "ساعت", "Time", 7),
                Text("NUMEOP", "نام اپراتور", "Operator", 12),
                Text("TOZIHT", "توضيحات", "Notes", 22),
            });
}

}  // namespace printing::layouts
