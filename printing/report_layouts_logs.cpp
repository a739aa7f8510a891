// The administration's reports of deleted documents, of price changes and of the clinic
// reception's changes: each reads its log table itself.
#include "printing/layout_builders.h"

namespace printing::layouts {
namespace {

// Shared base of the log reports: it takes a plain Layout and makes it read its own rows from the
// named table instead of a dataset handed over by a screen. No header tables or fields are set
// here, so a report differs from its siblings only in titles, table, sort order and columns.
ReportLayout logLayout(const char* id, const char* titleFa, const char* titleEn, const char* table,
                       QStringList order, QVector<LayoutColumn> columns) {
  ReportLayout l = Layout(id, titleFa, titleEn);
  l.rows = RowSource::Table;
  l.rowsTable = QString::fromUtf8(table);
  // The order and the columns are taken by value and moved into the layout, so neither parameter
  // may be read after these lines.
  l.rowsOrder = std::move(order);
  l.columns = std::move(columns);
  // The column widths of these lists add up to between 72 (the fee logs) and 94 (the deleted
  // admissions), hence the wide page for all of them.
  l.landscape = true;
  return l;
}

// The closing columns of the deleted document lists. The time column is a parameter because the
// tables name it differently: SAATSV in ZAA2 and ZC2, SAATV in ZM2, ZFA2 and ZBA2. OPRATO is who
// deleted the document; the document's own operator is NUMEOP.
QVector<LayoutColumn> deletedBy(const char* timeColumn) {
  return {Text("OPRATO", "حذف کننده", "Deleted by", 11), Day("TARIKV", "تاريخ حذف", "Deleted on", 8),
          Text(timeColumn, "ساعت حذف", "Time", 6)};
}

}  // namespace

// Each id after "Z/" is also the name of the table read, except Z/ZBA3, which reads APRIN2.
void AddLogLayouts(ReportRegistry& r) {
  // Rows sort by the time of deletion, not by the sheet's own date TARIKS. The vector type is
  // spelled out because a bare braced list cannot be an operand of +.
  r.add(logLayout("Z/ZAA2", "نسخه هاي حذف شده درقسمت بيمارستاني", "Deleted hospital sheets", "ZAA2",
                  {"TARIKV", "SAATSV"},
                  QVector<LayoutColumn>{Num("SHOMAR", "شماره نسخه", "No.", 6), Day("TARIKS", "تاريخ", "Date", 8),
                                        Text("NBKHSH", "بخش", "Ward", 9), Text("NB", "بيمه", "Insurer", 9),
                                        Text("N", "نام", "Name", 8), Text("NK", "نام خانوادگي", "Family name", 9),
                                        Text("NUMEOP", "نام اپراتور", "Operator", 10),
                                        Rials("GHABEL", "قابل پرداخت", "Payable", 9)} +
                      deletedBy("SAATSV")));
  r.add(logLayout("Z/ZC2", "نسخه هاي حذف شده درقسمت سرپايي", "Deleted prescriptions", "ZC2", {"TARIKV", "SAATSV"},
                  QVector<LayoutColumn>{Num("SHOMAR", "شماره نسخه", "No.", 6), Day("TARIKS", "تاريخ", "Date", 8),
                                        Text("NOEFRO", "نوع فروش", "Sale type", 12),
                                        Text("NUMEBK", "نام بيمار", "Patient", 8),
                                        Text("NUMEBB", "نام خانوادگي", "Family name", 9),
                                        Text("NUMEOP", "نام اپراتور", "Operator", 10),
                                        Rials("GHABEL", "قابل پرداخت", "Payable", 9)} +
                      deletedBy("SAATSV")));
  // The time column is SAATV here; the sort order and deletedBy must name the same one.
  r.add(logLayout("Z/ZM2", "فاکتورهاي حذف شده درقسمت انتقال کالا", "Deleted stock transfers", "ZM2",
                  {"TARIKV", "SAATV"},
                  QVector<LayoutColumn>{Num("SHOMAR", "شماره برگ انتقال", "No.", 7),
                                        Text("NUMFAM", "شماره دستي", "Manual No.", 8), Day("TARIKH", "تاريخ", "Date", 8),
                                        Text("NUMEOP", "نام اپراتور", "Operator", 10),
                                        Text("TOZIHT", "توضيحات", "Notes", 16)} +
                      deletedBy("SAATV")));
  // Shared by the purchase and purchase return lists. The + builds a new vector, so these six
  // columns stay unchanged for the second use.
  const QVector<LayoutColumn> invoice = {Num("SHOMAR", "شماره فاکتور", "No.", 6),
                                         Text("NUMFAM", "شماره فاکتور مرجع", "Reference", 8),
                                         Text("NUMEFR", "نام فروشنده", "Supplier", 13), Day("TARIKH", "تاريخ", "Date", 8),
                                         Text("NUMEOP", "نام اپراتور", "Operator", 10),
                                         Rials("JAMTOT", "جمع کل", "Total", 9)};
  r.add(logLayout("Z/ZFA2", "فاکتورهاي حذف شده درقسمت خريد", "Deleted purchase invoices", "ZFA2", {"TARIKV", "SAATV"},
                  invoice + deletedBy("SAATV")));
  r.add(logLayout("Z/ZBA2", "فاکتورهاي حذف شده درقسمت برگشت از خريد", "Deleted purchase returns", "ZBA2",
                  {"TARIKV", "SAATV"}, invoice + deletedBy("SAATV")));
  {
    // The column names of APRIN2 do not match what they hold here: TARIH2 is the date, TARIH1 the
    // time, and TARIKH the place of the change, hence Text and not Day. Sorting by TARIH2 before
    // TARIH1 is therefore chronological. The two prices pass false to stay out of the totals, as a
    // sum of unit prices means nothing.
    ReportLayout l = logLayout("Z/ZBA3", "تغيير قيمتها توسط اپراتور", "Price changes by operator", "APRIN2",
                               {"OPRATO", "TARIH2", "TARIH1"},
                               {Day("TARIH2", "تاريخ", "Date", 8), Text("TARIH1", "ساعت", "Time", 6),
                                Num("NARMAF", "کد کالا", "Code", 7), Text("NUMBAK", "نام تجاري کالا", "Trade name", 16),
                                Text("TNOSKH", "قيمت", "Price", 7), Rials("JANEBE", "قيمت قبل", "Before", 9, false),
                                Rials("MARJOO", "قيمت بعد", "After", 9, false), Text("TARIKH", "محل تغيير", "Where", 12)});
    // The operator has no column of his own and appears through the group; OPRATO leads the sort
    // order so that his rows stand together.
    l.groupBy = "OPRATO";
    r.add(l);
  }

  // The clinic reception's logs: deleted admissions, fee rows removed, and fee rows as
  // they were before an amount was added to them.
  r.add(logLayout("Z/ZPPDARMANGAH", "اسناد حذف شده درقسمت پذيرش", "Deleted admissions", "ZPPDARMANGAH",
                  {"TARIKHHAZF", "SAATHAZF", "LOGID"},
                  {Num("PRIMAR", "شماره پذيرش", "Admission", 6), Day("TRIKHP", "تاريخ پذيرش", "Date", 8),
                   Num("NUMBERPZ", "نوبت", "Queue No.", 4), Text("NAMEBEMAR", "نام بيمار", "Patient", 8),
                   Text("NAMEBEMARB", "نام خانوادگي", "Family name", 9),
                   Text("NUMBARDAFTAR", "شماره دفترچه", "Booklet", 7), Text("NAMEPZB", "پزشک", "Physician", 9),
                   Text("grohcar", "گروه کاري", "Work group", 9), Rials("MABLAGHKOL", "مبلغ کل", "Total", 9),
                   Text("OPERATOR", "حذف کننده", "Deleted by", 11), Day("TARIKHHAZF", "تاريخ حذف", "Deleted on", 8),
                   Text("SAATHAZF", "ساعت حذف", "Time", 6)}));
  // Both fee logs have the same columns, so only the Persian captions that tell a removal from an
  // edit are passed in; the English ones are shared.
  const auto feeLog = [](const char* amount, const char* who, const char* day, const char* time) {
    return QVector<LayoutColumn>{Num("PRIMAR", "شماره پذيرش", "Admission", 7), Num("PRIM", "رديف", "Row", 6),
                                 Text("grohcar", "گروه کاري", "Work group", 14), Rials("MABLAG", amount, "Amount", 10),
                                 Rials("HAGHTANI", "حق فني", "Technical fee", 9),
                                 Text("OPERATORHAZF", who, "Operator", 12), Day("TARIKHHAZF", day, "Date", 8),
                                 Text("SAATHAZF", time, "Time", 6)};
  };
  // LOGID comes last in the order to settle rows logged with the same date and time.
  r.add(logLayout("Z/ZPDARMANGAH", "حذف گروه کاري درپذيرش", "Fee rows removed at the reception", "ZPDARMANGAH",
                  {"TARIKHHAZF", "SAATHAZF", "LOGID"}, feeLog("مبلغ", "حذف کننده", "تاريخ حذف", "ساعت حذف")));
  // In this log OPERATORHAZF, TARIKHHAZF and SAATHAZF describe the edit, not a removal, and MABLAG
  // is the amount before it.
  r.add(logLayout("Z/ZPDARMANGAH1", "ويرايش گروه کاري درپذيرش", "Fee rows before an amount was added",
                  "ZPDARMANGAH1", {"TARIKHHAZF", "SAATHAZF", "LOGID"},
                  feeLog("مبلغ قبل از ويرايش", "ويرايش کننده", "تاريخ ويرايش", "ساعت ويرايش")));
}

}  // namespace printing::layouts
