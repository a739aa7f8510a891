// Goods: the stock lists of the goods screen (by kind, goods group and language), the
// barcode stock list, the stock-taking list, the stock card and the goods turnover.
#include "printing/layout_builders.h"

namespace printing::layouts {
namespace {

struct StockKind {
  char letter;  // A, B, C, D: the lists "T", "Y", "K", "Z" of the goods screen
  const char* titleFa;
  const char* titleEn;
};

const StockKind kKinds[] = {
    {'A', "گزارش موجودي داروخانه، داروخانه هاي فرعي و انبارها", "Stock: pharmacy, sub-pharmacies and stores"},
    {'B', "گزارش موجودي داروخانه، داروخانه هاي فرعي و انبارها به تفکيک",
     "Stock by location: pharmacy, sub-pharmacies and stores"},
    {'C', "گزارش موجودي داروخانه و داروخانه هاي فرعي", "Stock: pharmacy and sub-pharmacies"},
    {'D', "گزارش موجودي داروخانه و انبارها", "Stock: pharmacy and stores"},
};

struct GoodsGroup {
  const char* suffix;  // "", "D", "T", "L"
  const char* group;   // GROHKA of the goods; nullptr: every group
};

const GoodsGroup kGroups[] = {
    {"", nullptr},
    {"D", "دارو"},
    {"T", "تجهيزات پزشکي"},
    {"L", "لوازم آرايشي-بهداشتي"},
};

QVector<LayoutColumn> goodsColumns() {
  return {Num("COD1", "کد کالا", "Code", 7), Text("NAME1", "نام تجاري کالا", "Trade name", 22),
          Text("FORM", "شکل کالا", "Form", 8), Text("DOZ", "دوز کالا", "Dose", 8)};
}

QVector<LayoutColumn> stockColumns(char kind) {
  QVector<LayoutColumn> c = goodsColumns();
  switch (kind) {
    case 'A':
      c << Qty("SUPDRU", "داروخانه", "Pharmacy", 7) << Qty("DRTOTA", "داروخانه هاي فرعي", "Sub-pharmacies", 8)
        << Qty("SUPSTO", "انبارها", "Stores", 7) << Qty("SUPPLY", "موجودي کل", "Total", 7);
      break;
    case 'B':
      c.remove(3);  // no room for the dose beside fourteen stock columns
      c << Qty("SUPDRU", "داروخانه", "Pharmacy", 5);
      for (int i = 1; i <= 7; ++i) {
        const QByteArray col = "DR" + QByteArray::number(i);
        const QByteArray fa = "فرعي" + QByteArray(" ") + QByteArray::number(i);
        const QByteArray en = "Sub " + QByteArray::number(i);
        c << Qty(col.constData(), fa.constData(), en.constData(), 4);
      }
      for (int i = 1; i <= 3; ++i) {
        const QByteArray col = "STO" + QByteArray::number(i);
        const QByteArray fa = "انبار" + QByteArray::number(i);
        const QByteArray en = "Store " + QByteArray::number(i);
        c << Qty(col.constData(), fa.constData(), en.constData(), 4);
      }
      c << Qty("SUPPLY", "موجودي کل", "Total", 5);
      break;
    case 'C':
      c << Qty("SUPDRU", "داروخانه", "Pharmacy", 8) << Qty("DRTOTA", "داروخانه هاي فرعي", "Sub-pharmacies", 9);
      break;
    case 'D':
      c << Qty("SUPDRU", "داروخانه", "Pharmacy", 8) << Qty("SUPSTO", "انبارها", "Stores", 8)
        << Qty("STODRU", "داروخانه و انبارها", "Pharmacy and stores", 9);
      break;
  }
  return c;
}

// Header of the stock lists (DPRIN1).
QVector<LayoutField> stockListHeader() {
  return {F("TAREHG", "تاريخ", "Date", ValueKind::Date), F("GROHKA", "گروه کالا", "Goods group")};
}

}  // namespace

void AddGoodsLayouts(ReportRegistry& r) {
  for (const StockKind& k : kKinds) {
    for (const GoodsGroup& g : kGroups) {
      for (const char* lang : {"-EN1", "-F1"}) {
        const QByteArray id = QByteArray("D/") + k.letter + g.suffix + lang;
        ReportLayout l = Layout(id.constData(), k.titleFa, k.titleEn);
        l.headerTables = {"DPRIN1"};
        l.fields = stockListHeader();
        l.columns = stockColumns(k.letter);
        l.landscape = k.letter == 'B';
        if (g.group) l.rowFilter = Where("GROHKA", g.group);
        r.add(l);
      }
    }
  }
  {
    ReportLayout l = Layout("D/MOJODIBARCOD", "گزارش موجودي با بارکد", "Stock with barcodes");
    l.language = Language::English;  // chosen with the English stock list
    l.headerTables = {"DPRIN1"};
    l.fields = stockListHeader();
    l.columns = {Text("BARCOD1", "بارکد", "Barcode", 12), Num("COD1", "کد کالا", "Code", 7),
                 Text("NAME1", "نام تجاري کالا", "Trade name", 22), Text("FORM", "شکل کالا", "Form", 8),
                 Text("DOZ", "دوز کالا", "Dose", 8), Qty("SUPPLY", "موجودي کل", "Total", 7)};
    r.add(l);
  }
  {
    // The 3 x 10 label sheet (70 x 29.7 mm labels on A4) from the one row of BARCOD: for
    // label n, B(2n-1) is its Code 39 barcode and B(2n) the code printed under it; a
    // label whose texts are empty stays blank.
    ReportLayout l = Layout("C/BARCOD", "برچسب بارکد", "Barcode labels");
    l.headerTables = {"BARCOD"};
    l.rows = RowSource::None;
    for (int n = 1; n <= 30; ++n) {
      const double x = ((n - 1) % 3) * 70.0, y = ((n - 1) / 3) * 29.7;
      PlacedField bars;
      bars.name = QStringLiteral("B%1").arg(2 * n - 1);
      bars.kind = PlacedField::Code39;
      bars.xMm = x + 7;
      bars.yMm = y + 4;
      bars.widthMm = 56;
      bars.heightMm = 14;
      PlacedField code;
      code.name = QStringLiteral("B%1").arg(2 * n);
      code.xMm = x + 7;
      code.yMm = y + 19;
      code.widthMm = 56;
      code.pointSize = 9;
      code.align = Qt::AlignHCenter;
      l.placed << bars << code;
    }
    r.add(l);
  }
  {
    // Stock-taking: the handed dataset is the list header; the snapshot is read from D1.
    ReportLayout l = Layout("D/anbardari", "گزارش انبارداري", "Stock-taking");
    l.headerFromData = true;
    l.fields = stockListHeader();
    l.rows = RowSource::Table;
    l.rowsTable = "D1";
    l.rowsOrder = {"Name1"};
    l.columns = {Num("COD1", "کد کالا", "Code", 7),
                 Text("Name1", "نام تجاري کالا", "Trade name", 22),
                 Text("FORM", "شکل کالا", "Form", 8),
                 Text("DOZ", "دوز کالا", "Dose", 8),
                 Qty("SUPPLY", "موجودي قبل ازانبارداري", "Before", 8),
                 Qty("SUPPLY1", "موجودي بعد ازانبارداري", "After", 8)};
    r.add(l);
  }

  // Stock card of one goods item (DPRIN2 rows, DPRIN3 header).
  for (const char* id : {"D1/A-EN1", "D1/B-EN1"}) {
    ReportLayout l = Layout(id, "کارتکس کالا", "Stock card");
    l.headerTables = {"DPRIN3"};
    l.fields = {F("TARIK1", "از تاريخ", "From", ValueKind::Date), F("TARIK2", "تا تاريخ", "To", ValueKind::Date),
                F("TARIKH", "تاريخ", "Date", ValueKind::Date)};
    l.columns = {Day("TARIKH", "تاريخ", "Date", 8),
                 Text("SAAT", "ساعت", "Time", 6),
                 Text("NF", "نوع", "Kind", 9),
                 Text("NUMEFR", "شرح", "Reference", 14),
                 Text("NAME1", "نام تجاري کالا", "Trade name", 16),
                 Qty("NAMBER", "تعداد", "Qty", 6, false),
                 Rials("BUYUNI", "بهاء خريد", "Unit cost", 8, false),
                 Rials("SALUNI", "بهاء فروش", "Unit price", 8, false),
                 Qty("SUPPLY", "موجودي قبل", "Before", 6, false),
                 Qty("1SUPPLY", "موجودي بعد", "After", 6, false)};
    l.landscape = true;
    r.add(l);
  }

  // Goods turnover: the goods purchased in the period (DPRIN5) with their names and,
  // beside each, its sales of the period (DPRIN6: SNUMBER, SALTOT), then the goods sold
  // but not purchased (goods::TurnoverRowsSql); totals in DPRIN4.
  for (const char* id : {"D/E-EN1", "D/E-F1"}) {
    ReportLayout l = Layout(id, "گردش کالا", "Goods turnover");
    l.headerTables = {"DPRIN4"};
    l.fields = {F("TARIK1", "از تاريخ", "From", ValueKind::Date), F("TARIK2", "تا تاريخ", "To", ValueKind::Date),
                F("TARIKH", "تاريخ", "Date", ValueKind::Date), FRials("HAGHFA", "جمع حق فني", "Technical fees"),
                FRials("DASTMO", "جمع دستمزد", "Wages")};
    l.columns = {Num("COD1", "کد کالا", "Code", 7),
                 Text("NAME1", "نام تجاري کالا", "Trade name", 18),
                 Text("FORM", "شکل کالا", "Form", 7),
                 Text("DOZ", "دوز کالا", "Dose", 7),
                 Qty("NUMBER", "تعداد خريد", "Quantity bought", 8),
                 Rials("BUYTOT", "ميانگين بهاء خريد", "Average unit cost", 10, false),
                 Qty("SNUMBER", "تعداد فروش", "Quantity sold", 8),
                 Rials("SALTOT", "ميانگين قيمت فروش", "Average unit price", 10, false)};
    l.landscape = true;
    r.add(l);
  }
}

}  // namespace printing::layouts
