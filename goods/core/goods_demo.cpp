/*
 * Fills an empty goods table with an invented catalogue and its opening stock. SeedGoodsDemo
 * drives the work: it writes the producers, has MakeDemoGoods turn the word lists into items,
 * inserts them with InsertDemoGoods and lets StockDemoStores add boxes to the three stores. Values
 * come from the item's index or from a seeded generator, so the order of the lists and of the
 * draws is part of the result. DemoDrugOf looks up items of the default catalogue without asking
 * the database.
 */
#include "goods/core/goods_demo.h"
#include "goods/core/stock_changes.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>

#include "db/connection.h"
#include "db/db_error.h"
#include "db/query.h"
#include "db/transaction.h"
#include "goods/core/goods_schema.h"
#include "goods/core/stock.h"

namespace goods {
namespace {

// One generic item of the word lists: Latin name, Persian name, and its forms with
// strengths ("TAB|500MG").
struct Base {
  // Becomes "NAME2" of the items made from this base, and "NAME1" as well until the word lists
  // have been used up once.
  const char* latin;
  const char* persian;
  // "-" stands for none on either side of the bar: "-|ARM" has no form, and "-|-" has neither form
  // nor strength.
  const char* variants;  // "FORM|DOZ;FORM|DOZ"
};

// The position in this list decides an item's producer, its "ARTICL" text and its "COD5", so an
// entry put in the middle shifts those of the entries after it.
const Base kDrugs[] = {
    {"AMOXICILLIN", "آموکسي سيلين", "CAP|500MG;CAP|250MG;SUSP|250MG/5ML"},
    {"ACETAMINOPHEN", "استامينوفن", "TAB|325MG;TAB|500MG;SYRUP|120MG/5ML;SUPP|125MG"},
    {"IBUPROFEN", "ايبوپروفن", "TAB|400MG;TAB|200MG;SUSP|100MG/5ML"},
    {"CEFIXIME", "سفيکسيم", "CAP|400MG;SUSP|100MG/5ML"},
    {"AZITHROMYCIN", "آزيترومايسين", "TAB|250MG;SUSP|200MG/5ML"},
    {"CEPHALEXIN", "سفالکسين", "CAP|500MG;SUSP|250MG/5ML"},
    {"METFORMIN", "متفورمين", "TAB|500MG;TAB|1000MG"},
    {"LOSARTAN", "لوزارتان", "TAB|25MG;TAB|50MG"},
    {"AMLODIPINE", "آملوديپين", "TAB|5MG;TAB|10MG"},
    {"ATORVASTATIN", "آتورواستاتين", "TAB|10MG;TAB|20MG;TAB|40MG"},
    {"OMEPRAZOLE", "امپرازول", "CAP|20MG"},
    {"PANTOPRAZOLE", "پنتوپرازول", "TAB|40MG"},
    {"RANITIDINE", "رانيتيدين", "TAB|150MG"},
    {"METOPROLOL", "متوپرولول", "TAB|50MG"},
    {"PROPRANOLOL", "پروپرانولول", "TAB|10MG;TAB|40MG"},
    {"CAPTOPRIL", "کاپتوپريل", "TAB|25MG"},
    {"ENALAPRIL", "انالاپريل", "TAB|5MG"},
    {"SALBUTAMOL", "سالبوتامول", "SPRAY|100MCG;SYRUP|2MG/5ML"},
    {"CETIRIZINE", "ستيريزين", "TAB|10MG;SYRUP|5MG/5ML"},
    {"LORATADINE", "لوراتادين", "TAB|10MG"},
    {"DIPHENHYDRAMINE", "ديفن هيدرامين", "SYRUP|12.5MG/5ML"},
    {"DEXTROMETHORPHAN", "دکسترومتورفان", "SYRUP|15MG/5ML"},
    {"GUAIFENESIN", "گايفنزين", "SYRUP|100MG/5ML"},
    {"METRONIDAZOLE", "مترونيدازول", "TAB|250MG;VAG GEL|0.75%"},
    {"CLOTRIMAZOLE", "کلوتريمازول", "CREAM|1%;VAG TAB|100MG"},
    {"BETAMETHASONE", "بتامتازون", "CREAM|0.1%;OINT MENT|0.1%;AMP|4MG"},
    {"HYDROCORTISONE", "هيدروکورتيزون", "CREAM|1%;OINT MENT|1%"},
    {"DEXAMETHASONE", "دگزامتازون", "AMP|8MG;TAB|0.5MG"},
    {"DICLOFENAC", "ديکلوفناک", "TAB|50MG;GEL|1%;SUPP|100MG;AMP|75MG"},
    {"NAPROXEN", "ناپروکسن", "TAB|250MG;TAB|500MG"},
    {"GABAPENTIN", "گاباپنتين", "CAP|100MG;CAP|300MG"},
    {"SERTRALINE", "سرترالين", "TAB|50MG"},
    {"FLUOXETINE", "فلوکستين", "CAP|20MG"},
    {"CITALOPRAM", "سيتالوپرام", "TAB|20MG"},
    {"LEVOTHYROXINE", "لووتيروکسين", "TAB|100MCG;TAB|50MCG"},
    {"FOLIC ACID", "اسيدفوليک", "TAB|1MG;TAB|5MG"},
    {"FERROUS SULFATE", "فروس سولفات", "TAB|50MG;DROPS|25MG/ML"},
    {"VITAMIN D3", "ويتامين د3", "CAP|50000IU;DROPS|400IU/ML"},
    {"ZINC SULFATE", "سولفات روي", "SYRUP|5MG/5ML"},
    {"ONDANSETRON", "اندانسترون", "TAB|4MG;AMP|4MG/2ML"},
    {"METOCLOPRAMIDE", "متوکلوپراميد", "TAB|10MG;AMP|10MG"},
    {"LOPERAMIDE", "لوپراميد", "CAP|2MG"},
    {"ORS", "او آر اس", "POWDER|27.9G"},
    {"SODIUM CHLORIDE 0.9%", "نرمال سالين", "SEROM|500ML;SEROM|1000ML"},
    {"DEXTROSE 5%", "دکستروز 5%", "SEROM|500ML"},
    {"CEFTRIAXONE", "سفترياکسون", "VIAL|1G;VIAL|500MG"},
    {"GENTAMICIN", "جنتامايسين", "AMP|80MG;STERILE EYE DROPS|0.3%"},
    {"CHLORAMPHENICOL", "کلرامفنيکل", "STERILE EYE DROPS|0.5%;OPHTH.OINT|1%"},
    {"TETRACYCLINE", "تتراسايکلين", "OPHTH.OINT|1%;CAP|250MG"},
    {"XYLOMETAZOLINE", "زايلومتازولين", "NASAL DROPS|0.05%;NASAL SPRAY|0.1%"},
    {"SODIUM CHLORIDE NASAL", "سديم کلرايد بيني", "NASAL DROPS|0.65%"},
    {"INSULIN NPH", "انسولين ان پي اچ", "VIAL|100IU/ML"},
    {"WARFARIN", "وارفارين", "TAB|5MG"},
    {"ASPIRIN", "آسپرين", "TAB|80MG;TAB|325MG"},
    {"CLOPIDOGREL", "کلوپيدوگرل", "TAB|75MG"},
    {"FUROSEMIDE", "فوروزمايد", "TAB|40MG;AMP|20MG"},
    {"HYDROCHLOROTHIAZIDE", "هيدروکلروتيازيد", "TAB|50MG"},
    {"MEFENAMIC ACID", "مفناميک اسيد", "CAP|250MG"},
    {"ACYCLOVIR", "آسيکلووير", "TAB|400MG;CREAM|5%"},
    {"NYSTATIN", "نيستاتين", "ORAL SUSP|100000U/ML;VAG TAB|100000U"},
    {"PERMETHRIN", "پرمترين", "LOTION|1%;CREAM|5%"},
};

// Here the position decides only the producer, since "ARTICL" is the same for the whole group and
// "COD5" is not set.
const Base kCosmetics[] = {
    {"SHAMPOO ANTI DANDRUFF", "شامپو ضد شوره", "SHAMPOO|200ML;SHAMPOO|400ML"},
    {"SHAMPOO BABY", "شامپو بچه", "SHAMPOO|200ML"},
    {"SUNSCREEN CREAM", "کرم ضد آفتاب", "CREAM|SPF30;CREAM|SPF50"},
    {"MOISTURIZING CREAM", "کرم مرطوب کننده", "CREAM|50ML;CREAM|100ML"},
    {"HAND CREAM", "کرم دست", "CREAM|75ML"},
    {"LIP BALM", "بالم لب", "TUBE|4G"},
    {"TOOTHPASTE WHITENING", "خميردندان سفيدکننده", "TUBE|100G"},
    {"TOOTHPASTE SENSITIVE", "خميردندان دندانهاي حساس", "TUBE|75G"},
    {"MOUTHWASH FRESH", "دهانشويه", "MOUTHWASH|250ML;MOUTHWASH|500ML"},
    {"BABY SOAP", "صابون بچه", "SOAP|100G"},
    {"GLYCERIN SOAP", "صابون گليسيرين", "SOAP|100G"},
    {"BODY LOTION", "لوسيون بدن", "LOTION|200ML"},
    {"ANTI ACNE GEL", "ژل ضد جوش", "GEL|30ML"},
    {"FACE WASH GEL", "ژل شستشوي صورت", "GEL|150ML"},
    {"DEODORANT SPRAY", "اسپري ضد تعريق", "SPRAY|150ML"},
    {"HAIR CONDITIONER", "نرم کننده مو", "LOTION|200ML"},
    {"BABY OIL", "روغن بچه", "-|100ML"},
    {"DIAPER RASH CREAM", "کرم سوختگي پاي کودک", "CREAM|50G"},
    {"WET WIPES", "دستمال مرطوب", "-|20PCS;-|50PCS"},
    {"SANITARY PADS", "نوار بهداشتي", "-|10PCS"},
    {"COTTON BUDS", "گوش پاک کن", "-|100PCS"},
    {"HAIR REMOVAL CREAM", "کرم موبر", "CREAM|100ML"},
    {"EYE CREAM", "کرم دور چشم", "CREAM|15ML"},
    {"NIGHT CREAM", "کرم شب", "CREAM|50ML"},
    {"HAND SANITIZER", "ژل ضدعفوني دست", "GEL|100ML;GEL|500ML"},
    {"TOOTHBRUSH", "مسواک", "-|SOFT;-|MEDIUM"},
};

// The position decides the producer and the "ARTICL" text: entries 0, 3, 6 and so on get "-", the
// rest the same text as the cosmetics.
const Base kEquipment[] = {
    {"SYRINGE", "سرنگ", "-|2CC;-|5CC;-|10CC"},
    {"INSULIN SYRINGE", "سرنگ انسولين", "-|1CC"},
    {"LATEX GLOVES", "دستکش لاتکس", "-|S;-|M;-|L"},
    {"SURGICAL MASK", "ماسک جراحي", "-|50PCS"},
    {"N95 MASK", "ماسک ان 95", "-|1PCS"},
    {"STERILE GAUZE", "گاز استريل", "-|10X10"},
    {"ELASTIC BANDAGE", "باند کشي", "-|7.5CM;-|10CM;-|15CM"},
    {"ADHESIVE TAPE", "چسب ضدحساسيت", "-|2.5CM;-|5CM"},
    {"BAND AID", "چسب زخم", "-|100PCS"},
    {"DIGITAL THERMOMETER", "تب سنج ديجيتال", "-|-"},
    {"BLOOD PRESSURE MONITOR", "فشارسنج ديجيتال", "-|ARM"},
    {"GLUCOMETER", "دستگاه تست قند خون", "-|-"},
    {"GLUCOSE TEST STRIPS", "نوار تست قند خون", "-|50PCS"},
    {"LANCETS", "لانست", "-|100PCS"},
    {"NEBULIZER", "دستگاه نبولايزر", "-|-"},
    {"SERUM SET", "ست سرم", "-|-"},
    {"ANGIOCATH", "آنژيوکت", "-|18G;-|20G;-|22G"},
    {"URINE BAG", "کيسه ادرار", "-|2000ML"},
    {"ALCOHOL PAD", "پد الکلي", "-|100PCS"},
    {"COTTON WOOL", "پنبه", "-|100G;-|250G"},
    {"ELASTIC STOCKING", "جوراب واريس", "-|M;-|L"},
    {"WALKING CANE", "عصا", "-|-"},
    {"HOT WATER BAG", "کيسه آب گرم", "-|-"},
    {"PREGNANCY TEST", "تست بارداري", "-|1PCS"},
    {"NEEDLE", "سوزن", "-|23G"},
};

// Producers are dealt out by list position modulo the array's length, so one more name here deals
// them anew over the group. SeedGoodsDemo also writes these names to "CPRODUD".
const char* const kDrugProducers[] = {"داروسازي سپيدار", "داروسازي نارون", "داروسازي افرا", "داروسازي کوهسار",
                                      "داروسازي مهرگان"};
const char* const kCosmeticProducers[] = {"بهداشتي آوا", "آرايشي نيلوفر", "بهداشتي گلبرگ"};
const char* const kEquipmentProducers[] = {"تجهيزات طب آريا", "تجهيزات پزشکي سلامت ياس"};

const char* const kSyllables[] = {"MO", "XA", "TE", "RO", "LA", "VI", "ZO", "NE", "KA", "DI",
                                  "SA", "PO", "FE", "LI", "MA", "TO", "RA", "BE", "NO", "GA"};

// Persian form names for the Latin forms the lists use.
QString persianForm(const QString& form) {
  // A form newly used in the word lists needs its entry here too, or the item's "FORM1" becomes
  // "-" as if it had no form.
  static const QHash<QString, QString> map = {
      {"TAB", "قرص"},          {"CAP", "کپسول"},       {"SYRUP", "شربت"},      {"SUSP", "سوسپانسيون"},
      {"SUPP", "شياف"},        {"AMP", "آمپول"},       {"VIAL", "ويال"},       {"CREAM", "کرم"},
      {"OINT MENT", "پماد"},   {"GEL", "ژل"},          {"DROPS", "قطره"},      {"SPRAY", "اسپري"},
      {"SEROM", "سرم"},        {"POWDER", "پودر"},     {"LOTION", "لوسيون"},   {"SHAMPOO", "شامپو"},
      {"SOAP", "صابون"},       {"TUBE", "لوله"},       {"MOUTHWASH", "دهانشويه"}, {"VAG TAB", "قرص واژينال"},
      {"VAG GEL", "ژل واژينال"}, {"NASAL DROPS", "قطره بيني"}, {"NASAL SPRAY", "اسپري بيني"},
      {"OPHTH.OINT", "پمادچشمي"}, {"STERILE EYE DROPS", "قطره استريل چشمي"}, {"ORAL SUSP", "سوسپانسيون خوراکي"},
  };
  return map.value(form, QStringLiteral("-"));
}

// A small deterministic generator (the same catalogue on every machine).
struct Lcg {
  quint64 state;
  explicit Lcg(quint32 seed) : state(0x9E3779B97F4A7C15ULL ^ seed) {}
  quint32 next() {
    // Unsigned arithmetic wraps modulo 2^64, which the generator relies on.
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    // The low bits of such a generator repeat in short cycles, so only the upper 31 bits are
    // handed out.
    return quint32(state >> 33);
  }
  // Gives 0 to n - 1. n must be above 0, since it is the divisor.
  int below(int n) { return int(next() % quint32(n)); }
};

// One form and strength of a base item. base points into the static word lists, so entries can be
// copied and kept for the life of the program.
struct Entry {
  const Base* base;
  QString form, doz;
  int group;  // 0 drugs, 1 cosmetics, 2 equipment
  // The place within the group's own list, not among the entries: all forms of one base share it,
  // and with it their producer.
  int baseIndex;
};

std::vector<Entry> listEntries() {
  std::vector<std::vector<Entry>> byGroup(3);
  auto add = [&](const Base* list, int n, int group) {
    for (int i = 0; i < n; ++i) {
      for (const QString& v : QString::fromUtf8(list[i].variants).split(';')) {
        const QStringList p = v.split('|');
        // A strength of "-" becomes a null text, which InsertDemoGoods later stores as empty text,
        // while a form of "-" is kept as it stands.
        byGroup[group].push_back({&list[i], p.value(0), p.value(1) == QLatin1String("-") ? QString() : p.value(1), group,
                                  i});
      }
    }
  };
  // The last argument is both the index in byGroup and the group number that MakeDemoGoods
  // switches on.
  add(kDrugs, int(std::size(kDrugs)), 0);
  add(kCosmetics, int(std::size(kCosmetics)), 1);
  add(kEquipment, int(std::size(kEquipment)), 2);
  // Interleave the groups in proportion, so any count has all three.
  std::vector<Entry> out;
  size_t i[3] = {0, 0, 0};
  while (i[0] < byGroup[0].size() || i[1] < byGroup[1].size() || i[2] < byGroup[2].size()) {
    for (int g = 0; g < 3; ++g) {
      // Each round takes two drugs, one cosmetic and one equipment item. The list therefore opens
      // with two AMOXICILLIN capsules, a shampoo and a syringe, then goes on with the AMOXICILLIN
      // suspension. A group that runs out is passed over while the others continue, so no entry is
      // lost.
      const int take = g == 0 ? 2 : 1;
      for (int k = 0; k < take && i[g] < byGroup[g].size(); ++k) out.push_back(byGroup[g][i[g]++]);
    }
  }
  return out;
}

// Rounds to the nearest multiple of step, halves upward, for values from 0 on: 8250 by 500 is 8500
// / 500 = 17, giving 8500.
qint64 roundTo(qint64 v, qint64 step) { return (v + step / 2) / step * step; }

// How many of an item come in the box the wholesaler delivers: tablets, capsules,
// suppositories and ampoules by the box of ten, everything else by the piece.
int DemoPack(const QString& form) {
  // Vials and serums also count by ten. The text must match exactly; a form spelled in another way
  // counts by the piece.
  static const QStringList byTen = {"TAB", "CAP", "VAG TAB", "SUPP", "AMP", "VIAL", "SEROM"};
  return byTen.contains(form) ? 10 : 1;
}

// The stores of the demonstration pharmacy: whole boxes in each of the three, most in
// store 1, brought in through the stock module so the totals follow the locations.
void StockDemoStores(db::Connection& conn) {
  // The rows are read to the end and the query is closed before the first stock move, so none is
  // open while the moves change the stock.
  std::vector<std::pair<qint64, QString>> rows;
  {
    // The order ties each draw to its item; without it the same seed could give an item other
    // quantities.
    db::Query q(conn, QStringLiteral("SELECT \"COD1\", \"FORM\" FROM \"D\" ORDER BY \"COD1\""));
    q.exec();
    while (q.next()) rows.emplace_back(q.value(0).toLongLong(), q.value(1).toString());
  }
  // A generator of its own, so the store quantities do not depend on how many draws the catalogue
  // took.
  Lcg rnd(7);
  std::vector<StockSnapshot> changes;
  for (const auto& [cod1, form] : rows) {
    const int pack = DemoPack(form);
    // Store 1 gets 12 to 24 boxes, store 2 gets 5 to 10 and store 3 gets 2 to 8. With ten to the
    // box, store 1 holds at least 120 pieces. The items of a braced list are evaluated from left
    // to right, so the three draws keep their order.
    const int boxes[3] = {12 + rnd.below(13), 5 + rnd.below(6), 2 + rnd.below(7)};
    std::vector<StockMove> moves;
    for (int store = 0; store < 3; ++store)
      moves.push_back(StockMove::Add(StoreLocation(store + 1), Quantity::Whole(qint64(boxes[store]) * pack)));
    changes.push_back(ApplyStockMoves(conn, cod1, moves));
  }
  // The snapshots of all items go in together, as one opening change.
  RecordStockChanges(conn, {kChangeOpening, -1, {}, {}}, changes);
}

}  // namespace

// Builds thirteen digits: the prefix, the serial padded to nine digits and an EAN-13 check digit.
// Serials from 1000000000 on lose their upper digits, so their codes repeat earlier ones.
QString DemoBarcode(qint64 serial) {
  QString digits = QStringLiteral("626") + QStringLiteral("%1").arg(serial % 1000000000, 9, 10, QLatin1Char('0'));
  int sum = 0;
  // Weights alternate 1 and 3 from the left. Serial 100000 gives 626000100000, whose sum is 6 + 6
  // + 6 + 1 = 19.
  for (int i = 0; i < 12; ++i) sum += (digits[i].unicode() - '0') * (i % 2 ? 3 : 1);
  // Tops the sum up to a multiple of ten: 19 needs 1. The outer % 10 turns the 10 of an already
  // round sum into 0.
  digits += QChar('0' + (10 - sum % 10) % 10);
  return digits;
}

// The first items follow the entries one by one; after that the entries are walked through again
// under invented brand names. The draws of an item come in a fixed order, so a draw added or moved
// changes the values that follow in this item and in later ones. With one seed, a smaller count
// gives the beginning of a larger catalogue. A count of 0 or less gives an empty one.
std::vector<DemoGoods> MakeDemoGoods(int count, quint32 seed) {
  static const std::vector<Entry> entries = listEntries();
  const QStringList groups = GoodsGroups();
  Lcg rnd(seed);
  std::vector<DemoGoods> out;
  out.reserve(size_t(qMax(0, count)));
  for (int n = 0; n < count; ++n) {
    const Entry& e = entries[size_t(n) % entries.size()];
    const bool generated = size_t(n) >= entries.size();
    DemoGoods g;
    NewGoodsItem& it = g.item;
    const QString generic = QString::fromUtf8(e.base->latin);
    if (generated) {
      // A brand name of three syllables over the same generic item.
      QString brand;
      for (int k = 0; k < 3; ++k) brand += QLatin1String(kSyllables[rnd.below(int(std::size(kSyllables)))]);
      // Three random syllables can come up twice, so the item's number is added to keep the names
      // distinct.
      it.name1 = brand + QLatin1Char(' ') + QString::number(n);
      it.name2 = generic;
    } else {
      it.name1 = generic;
      it.name2 = generic;
    }
    it.form = e.form == QLatin1String("-") ? QStringLiteral("-") : e.form;
    it.doz = e.doz;
    it.form1 = e.form == QLatin1String("-") ? QStringLiteral("-") : persianForm(e.form);
    it.name3 = QString::fromUtf8(e.base->persian);
    // Relies on GoodsGroups listing drugs, cosmetics and equipment at 0, 1 and 2, the numbers
    // listEntries gives.
    it.grohka = groups[e.group];
    switch (e.group) {
      case 0:
        it.produc = QString::fromUtf8(kDrugProducers[e.baseIndex % int(std::size(kDrugProducers))]);
        // Positions 4, 13, 22 and so on get the first text, 7, 18, 29 and so on the second. Where
        // both tests hold, as at 40, the first wins.
        it.articl = e.baseIndex % 9 == 4   ? QStringLiteral("تجويزتوسط متخصص")
                    : e.baseIndex % 11 == 7 ? QStringLiteral("به شرط توليد")
                                            : QStringLiteral("-");
        // Position 0 gives 10001 and position 1 gives 10038. The forms and brands of one base
        // share the code, which is how DemoDrugOf finds them.
        it.cod5 = QString::number(10001 + e.baseIndex * 37);
        break;
      case 1:
        it.produc = QString::fromUtf8(kCosmeticProducers[e.baseIndex % int(std::size(kCosmeticProducers))]);
        it.articl = QStringLiteral("غيربيمه اي");
        break;
      default:
        it.produc = QString::fromUtf8(kEquipmentProducers[e.baseIndex % int(std::size(kEquipmentProducers))]);
        it.articl = e.baseIndex % 3 == 0 ? QStringLiteral("-") : QStringLiteral("غيربيمه اي");
        break;
    }
    it.usable = kUsableYes;
    // The letter repeats every 5 items and the number every 6, so a pair returns only after 30: n
    // = 0 gives "A-1", n = 7 gives "C-2".
    it.divis = QStringLiteral("%1-%2").arg(QChar('A' + n % 5)).arg(1 + n % 6);
    it.mindur = QString::number(2 + rnd.below(8));
    it.mintot = QString::number(5 + rnd.below(20));
    // Runs from 5000 to 1002500 in steps of 2500, and the other prices derive from it. At 7500 a
    // drug sells for 7500, while other goods come to 8250, rounded to 8500. The purchase price is
    // 85 percent, 6375, rounded to 6400.
    const qint64 approved = roundTo(5000 + qint64(rnd.below(400)) * 2500, 500);
    it.sale1 = QString::number(approved);
    it.sale = QString::number(e.group == 0 ? approved : roundTo(approved * 11 / 10, 500));
    g.buy = roundTo(approved * 85 / 100, 100);
    // Eight digits in the form SplitExpiry reads, with years 1405 to 1408. Days stop at 28, which
    // exists in every month.
    it.dataan = QStringLiteral("140%1%2%3")
                    .arg(5 + rnd.below(4))
                    .arg(1 + rnd.below(12), 2, 10, QLatin1Char('0'))
                    .arg(1 + rnd.below(28), 2, 10, QLatin1Char('0'));
    it.barcodes << DemoBarcode(100000 + n);
    // Items 3, 13, 23 and so on also carry a four-digit code, 7003 for n = 3. These codes come
    // round again after 3000 items.
    if (n % 10 == 3) it.barcodes << QStringLiteral("%1").arg(7000 + n % 3000, 4, 10, QLatin1Char('0'));
    // Picks one letter of the text by group: D, L or T. The number counts through all groups
    // together, so the first drug is "D1" and the first cosmetic "L3".
    g.cod2 = QStringLiteral("%1%2").arg(QChar("DLT"[e.group])).arg(n + 1);
    // Stock of the main pharmacy; a few strips and bottles are kept in halves.
    const int stock = rnd.below(150);
    // Items 5, 22, 39 and so on get the half, so a draw of 40 becomes "40.5".
    g.pharmacyStock = n % 17 == 5 ? QString::number(stock) + QStringLiteral(".5") : QString::number(stock);
    out.push_back(std::move(g));
  }
  return out;
}

// Returns the nth item, counted from 1, whose "COD5" is generic, or an empty DemoDrug when there
// are fewer. The catalogue is made once, by the same call as in SeedGoodsDemo, so the names agree
// with the rows inserted there.
DemoDrug DemoDrugOf(const QString& generic, int nth) {
  static const std::vector<DemoGoods> catalogue = MakeDemoGoods(kDemoGoodsCount);
  for (const DemoGoods& g : catalogue) {
    // Only a matching code gets as far as lowering nth. With nth = 2 the first match lowers it to
    // 1 and is passed over, the second lowers it to 0 and is returned.
    if (g.item.cod5 != generic || --nth > 0) continue;
    QStringList name{g.item.name1};
    if (g.item.form != QLatin1String("-")) name << g.item.form;
    if (!g.item.doz.isEmpty()) name << g.item.doz;
    return {name.join(QLatin1Char(' ')), g.item.form, g.item.sale1.toInt()};
  }
  return {};
}

// cols and values are paired by position alone, so a column added to one needs its value at the
// same place in the other. A row that fails throws before the commit.
int InsertDemoGoods(db::Connection& conn, const std::vector<DemoGoods>& goods) {
  static const char* const cols[] = {"NAME1", "FORM",   "DOZ",    "FORM1",  "NAME2",   "NAME3",   "PRODUC",
                                     "COD2",  "COD5",   "USABLE", "BUY",    "SALE",    "SALE1",   "DIVIS",
                                     "GROHKA", "ARTICL", "BARCOD1", "BARCOD2", "MINDUR", "MINTOT", "MASRAF",
                                     "DATAAN", "SUPDRU", "STODRU", "SUPPLY", "STAGE"};
  QStringList quoted, marks;
  for (const char* c : cols) {
    quoted << QStringLiteral("\"%1\"").arg(QLatin1String(c));
    marks << QStringLiteral("?");
  }
  db::Transaction tx(conn);
  QSqlQuery q(conn.database());
  const QString sql = QStringLiteral("INSERT INTO \"D\" (%1) VALUES (%2)").arg(quoted.join(','), marks.join(','));
  // QSqlQuery reports failure by its return value and does not throw, so prepare and each exec are
  // checked here and turned into db::DbError.
  if (!q.prepare(sql)) throw db::DbError(q.lastError().text(), sql);
  int n = 0;
  for (const DemoGoods& g : goods) {
    const NewGoodsItem& it = g.item;
    // The pharmacy stock is written to "SUPDRU", "STODRU" and "SUPPLY" alike, so the three start
    // out equal. A missing barcode becomes empty text.
    const QVariantList values = {it.name1, it.form, it.doz, it.form1, it.name2, it.name3, it.produc,
                                 g.cod2, it.cod5, it.usable, g.buy, it.sale, it.sale1.toLongLong(), it.divis,
                                 it.grohka, it.articl, it.barcodes.value(0, QStringLiteral("")), it.barcodes.value(1, QStringLiteral("")), it.mindur,
                                 it.mintot, QStringLiteral("100000"), it.dataan, g.pharmacyStock, g.pharmacyStock,
                                 g.pharmacyStock,
                                 // "-": no dosage instruction yet.
                                 it.stage.trimmed().isEmpty() ? QStringLiteral("-") : it.stage};
    for (int i = 0; i < values.size(); ++i) {
      const QVariant& v = values[i];
      // Columns without a value get empty text, never null.
      q.bindValue(i, v.typeId() == QMetaType::QString && v.toString().isNull() ? QVariant(QStringLiteral("")) : v);
    }
    if (!q.exec()) throw db::DbError(q.lastError().text(), sql);
    ++n;
  }
  // Frees the prepared statement's result before further work on the same connection.
  q.finish();
  // Stands after the last insert and before the commit, so the goods and the record of their
  // opening stock are committed together.
  RecordOpeningStock(conn, {kChangeOpening, -1, {}, {}});
  tx.commit();
  return n;
}

// Does nothing once "D" holds a row, so a repeated call adds no second catalogue. InsertDemoGoods
// opens a db::Transaction of its own inside this one, so the code depends on transactions that
// nest.
void SeedGoodsDemo(db::Connection& conn) {
  if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM \"D\"")).toLongLong() > 0) return;
  db::Transaction tx(conn);
  // Producers are checked separately from the goods: a list that already has names is left as it
  // is.
  if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM \"CPRODUD\"")).toLongLong() == 0) {
    QStringList names;
    for (const char* p : kDrugProducers) names << QString::fromUtf8(p);
    for (const char* p : kCosmeticProducers) names << QString::fromUtf8(p);
    for (const char* p : kEquipmentProducers) names << QString::fromUtf8(p);
    for (const QString& n : names) conn.exec(QStringLiteral("INSERT INTO \"CPRODUD\" (\"NUME\") VALUES (?)"), {n});
  }
  InsertDemoGoods(conn, MakeDemoGoods(kDemoGoodsCount));
  // Must follow the insert, because it reads the items and their forms back from "D".
  StockDemoStores(conn);
  tx.commit();
}

}  // namespace goods
