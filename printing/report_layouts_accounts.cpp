// Accounts and till: the supplier ledger balance, cheques and bank accounts, the bank
// cheque forms, the till's lists and cash book, and the till's invoice print.
#include "printing/layout_builders.h"

namespace printing::layouts {
namespace {

// A standard cheque leaf, fed into the printer with its top edge first.
constexpr double kChequeLeafMm[2] = {175, 80};

// The texts of a cheque on a standard leaf, in millimetres from its top left corner: the
// date in figures at the top left, the date in words on the first line, the amount in
// words and the payee on the lines below it, the amount in figures in the box at the
// bottom left.
QVector<PlacedField> ChequeFields() {
  auto field = [](const char* name, double x, double y, double w, double pt, Qt::Alignment align) {
    PlacedField f;
    f.name = QString::fromLatin1(name);
    f.xMm = x;
    f.yMm = y;
    f.widthMm = w;
    f.pointSize = pt;
    f.align = align;
    return f;
  };
  return {field("TARIK1", 12, 10, 40, 11, Qt::AlignLeft),    // 1403/08/01
          field("TARIK2", 55, 19, 105, 10, Qt::AlignRight),  // the date in words
          field("MABGA2", 15, 29, 145, 10, Qt::AlignRight),  // filler and the amount in words
          field("TOZEH", 15, 41, 145, 10, Qt::AlignRight),   // filler and the payee
          field("MABGA1", 12, 56, 50, 11, Qt::AlignLeft)};   // #2500000RLS
}

}  // namespace

void AddAccountLayouts(ReportRegistry& r) {
  {
    ReportLayout l = Layout("H/A-EN1", "گزارش مانده حساب", "Account balance");
    l.headerTables = {"HPRIN1"};
    l.fields = {F("TARIK1", "از تاريخ", "From", ValueKind::Date), F("TARIK2", "تا تاريخ", "To", ValueKind::Date),
                FRials("BEDHKR", "بدهکار", "Debit"), FRials("BESTAN", "بستانکار", "Credit"),
                FRials("MANDH", "مانده", "Balance"), F("TASHKI", "تشخيص", "Side"),
                F("TARIKG", "تاريخ چاپ", "Printed", ValueKind::Date)};
    l.columns = {Day("TARIKH", "تاريخ", "Date", 8),         Text("NOEFAC", "نوع", "Kind", 8),
                 Text("NUMEFR", "نام فروشنده", "Party", 16), Text("NUMFAM", "شماره فاکتور مرجع", "Reference", 9),
                 Num("SHOMAR", "شماره فاکتور", "Invoice", 7), Rials("BEDHKR", "بدهکار", "Debit", 10),
                 Rials("BESTAN", "بستانکار", "Credit", 10),   Text("SABT", "وضعيت", "Status", 8)};
    r.add(l);
  }
  {
    ReportLayout l = Layout("H/B-EN1", "گزارش چک ها", "Cheques");
    l.headerTables = {"HPRIN3"};
    l.fields = {F("TARIKH", "تاريخ", "Date", ValueKind::Date)};
    l.columns = {Day("TARCHK", "تاريخ سررسيد", "Due", 9),     Rials("CHKI", "مبلغ چک", "Amount", 10),
                 Text("NUMEFR", "نام فروشنده", "Supplier", 15), Text("NUMFAM", "شماره فاکتور مرجع", "Reference", 9),
                 Text("PASS", "وضعيت", "Status", 8),           Text("BANK", "بانک", "Bank", 10),
                 Text("TOZCHK", "توضيحات", "Description", 16)};
    r.add(l);
  }
  {
    ReportLayout l = Layout("H/C-EN1", "گزارش حساب بانک", "Bank account");
    l.headerTables = {"HPRIN3"};
    l.fields = {F("TARIKH", "تاريخ", "Date", ValueKind::Date)};
    // Across the page, the amounts wide enough for a balance of eighteen digits and the
    // sum of a few such deposits, each whole on one line.
    l.columns = {Day("TARCHK", "تاريخ", "Date", 9),         Text("NUMEFR", "نام", "Name", 12),
                 Text("NUMFAM", "شماره فاکتور مرجع", "Reference", 8), Rials("BARDST", "برداشت", "Withdrawn", 14),
                 Rials("VAREZ", "واريز", "Deposited", 14),   Rials("MANDH", "مانده", "Balance", 14, false),
                 Text("TOZCHK", "توضيحات", "Description", 11)};
    l.landscape = true;
    l.groupBy = "BANK";
    r.add(l);
  }

  // Bank cheque forms: the one row of HCHECH, placed as each bank's form expects (the
  // places of each bank are kept in PRINT_POSITION; these are the defaults).
  const char* const banks[] = {"بانک ملي ايران", "بانک صادرات ايران", "بانک تجارت", "بانک رفاه کارگران",
                               "بانک ملت",       "بانک سپه",          "بانک مسکن",  "بانک کشاورزي",
                               "بانک پارسيان",   "بانک 10"};
  for (int i = 0; i < 10; ++i) {
    const QByteArray id = "S/B-CH" + QByteArray::number(i + 1);
    const QByteArray title = QByteArray("چک ") + banks[i];
    ReportLayout l = Layout(id.constData(), title.constData(), title.constData());
    l.headerTables = {"HCHECH"};
    l.rows = RowSource::None;
    l.paper = Paper::Custom;
    l.paperMm = QSizeF(kChequeLeafMm[0], kChequeLeafMm[1]);
    l.placed = ChequeFields();
    r.add(l);
  }

  // The till's lists of prescriptions (C2 rows) and its cash book, SPRIN1 header.
  const QVector<LayoutField> tillHeader = {
      F("TARIKH2", "از تاريخ", "From", ValueKind::Date), F("TARIKH1", "تا تاريخ", "To", ValueKind::Date),
      F("operator", "صندوقدار", "Cashier"), FRials("MARJOY", "جمع مرجوعي", "Customer returns"),
      F("TARIKH", "تاريخ", "Date", ValueKind::Date)};
  const QVector<LayoutColumn> tillColumns = {
      Num("SHOMAR", "شماره نسخه", "No.", 6),         Day("TARIKS", "تاريخ", "Date", 8),
      Text("SAATSA", "ساعت", "Time", 6),             Text("NOEFRO", "نوع فروش", "Sale type", 13),
      Text("NUMEBK", "نام بيمار", "Patient", 9),      Text("NUMEBB", "نام خانوادگي", "Family name", 10),
      Rials("GHABEL", "قابل پرداخت", "Payable", 10),  Text("DRYFT", "وضعيت", "Status", 5),
      Day("SANDOGTAREKH", "تاريخ صندوق", "Till date", 8)};
  struct TillList {
    const char* id;
    const char* titleFa;
    const char* titleEn;
  };
  for (const TillList& t : {TillList{"S/E-EN1", "گزارش صندوق", "Till report"},
                            TillList{"S/E-EN2", "گزارش دريافت", "Receipts"},
                            TillList{"S/E1-EN2", "گزارش غيرنقدي", "Non-cash receipts"}}) {
    ReportLayout l = Layout(t.id, t.titleFa, t.titleEn);
    l.headerTables = {"SPRIN1"};
    l.fields = tillHeader;
    l.columns = tillColumns;
    l.landscape = true;
    // A customer return is money paid back at the till: its payable prints as taken off,
    // so that the list's total is what the till took in, beside "جمع مرجوعي".
    l.negatedRow = GivenBack;
    r.add(l);
  }
  {
    ReportLayout l = Layout("S/E1-EN1", "دفتر صندوق", "Cash book");
    l.headerTables = {"SPRIN1"};
    l.fields = {F("TARIKH", "تاريخ", "Date", ValueKind::Date)};
    l.columns = {Day("TAREKH", "تاريخ", "Date", 8),      Text("GHRO1", "گروه", "Group", 10),
                 Num("COD", "کد", "Code", 5),             Text("ONVAN", "عنوان", "Title", 16),
                 Rials("MBLAGDARYAFT", "دريافت", "Received", 10), Rials("MBLAGPARDAKHT", "پرداخت", "Paid", 10),
                 Text("TOZIHAT", "توضيحات", "Notes", 16)};
    r.add(l);
  }

  // The till's invoice print of one prescription: its C22 lines, header in SPRIN2.
  for (const char* id : {"S/A-EN1", "S/A-F1"}) {
    ReportLayout l = Layout(id, "فاکتور فروش", "Sales invoice");
    l.headerTables = {"SPRIN2"};
    l.fields = {F("SHOMAR", "شماره نسخه", "Prescription No.", ValueKind::Number),
                F("TARIKG", "تاريخ", "Date", ValueKind::Date),
                FRials("JAMBAH", "جمع بهاء کالا", "Goods total"),
                FRials("HAGHFA", "حق فني", "Technical fee"),
                FRials("DASTMO", "دستمزد", "Wage"),
                FRials("TAKHFI", "تخفيف", "Discount"),
                FRials("GHABEL", "قابل پرداخت", "Amount payable"),
                F("JAFARS", "مبلغ به حروف", "Amount in words"),
                F("OPRATO", "نام اپراتور", "Operator")};
    l.columns = {Num("RADEF", "رديف", "Row", 4),           Text("NAME1", "نام تجاري کالا", "Trade name", 20),
                 Text("FORM", "شکل کالا", "Form", 8),       Text("DOZ", "دوز کالا", "Dose", 7),
                 Qty("NAMBER", "تعداد", "Qty", 5),          Rials("SALE", "قيمت واحد", "Unit price", 8, false),
                 Rials("SALTOT", "قيمت کل", "Line total", 9), Rials("SAHMSA", "سهم سازمان", "Organisation", 9),
                 Rials("SAHMBE", "سهم بيمه شده", "Insured", 9)};
    r.add(l);
  }
}

}  // namespace printing::layouts
