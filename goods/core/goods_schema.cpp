#include "goods/core/goods_schema.h"

#include "db/connection.h"
#include "db/name_widths.h"
#include "db/text_fold.h"
#include "goods/core/stock_changes.h"

namespace goods {

QStringList GoodsGroups() {
  return {QStringLiteral("دارو"), QStringLiteral("لوازم آرايشي-بهداشتي"), QStringLiteral("تجهيزات پزشکي")};
}

const QStringList& GoodsColumns() {
  static const QStringList cols = [] {
    QStringList c = {"COD1",   "COD2",   "NAME1",  "FORM",   "DOZ",    "FORM1",  "DOZ1",   "NAME2",
                     "NAME3",  "PRODUC", "COD5",   "COD6",   "USABLE", "BUY",    "SALE",   "DIVIS",
                     "CABIN",  "STAGE",  "SUPDRU", "SUPSTO", "STODRU", "DRTOTA", "SUPPLY", "MINTOT",
                     "MINDUR", "STO1",   "STO2",   "STO3"};
    for (int i = 1; i <= 7; ++i) c << QStringLiteral("DR%1").arg(i);
    c << "DATAAN" << "SALE1" << "GROHKA" << "K" << "K1" << "K2" << "MASRAF" << "BARCOD" << "K3" << "SEFARESH";
    for (int i = 1; i <= 10; ++i) c << QStringLiteral("BARCOD%1").arg(i);
    c << "ARTICL";
    return c;
  }();
  return cols;
}

const QStringList& LocationColumns() {
  static const QStringList cols = {"STO1", "STO2", "STO3", "SUPDRU", "DR1", "DR2", "DR3", "DR4", "DR5", "DR6", "DR7"};
  return cols;
}

const QStringList& TotalColumns() {
  static const QStringList cols = {"SUPSTO", "DRTOTA", "STODRU", "SUPPLY"};
  return cols;
}

const QStringList& StockColumns() {
  static const QStringList cols = LocationColumns() + TotalColumns();
  return cols;
}

bool IsStockColumn(const QString& column) { return StockColumns().contains(column, Qt::CaseInsensitive); }

QStringList NewItemForms() {
  return {"-",          "AMP",        "BULK",        "CAP",        "CREAM",      "DROPS",     "EFF TAB",
          "ELIXIR",     "GEL",        "INHAL CAP",   "LOTION",     "MOUTHWASH",  "NASAL DROPS", "NASAL ONIT",
          "NASAL SOL",  "NASAL SPRAY", "OINT MENT",  "OPHTH.OINT", "ORAL SOL",   "ORAL SUSP", "PED SUPP",
          "PED-DROPS",  "POWDER",     "SEROM",       "SHAMPOO",    "SOAP",       "SPRAY",     "STERILE EYE DROPS",
          "SUPP",       "SUSP",       "SYRUP",       "TAB",        "TOP GEL",    "TUBE",      "VAG CREAM",
          "VAG DOUCHE", "VAG GEL",    "VAG TAB",     "VIAL"};
}

QStringList EditForms() {
  QStringList forms = NewItemForms();
  forms.replace(forms.indexOf(QStringLiteral("NASAL ONIT")), QStringLiteral("NASAL OINT"));
  forms.prepend(QString());
  return forms;
}

QStringList PersianForms() {
  return {QStringLiteral("-"),
          QStringLiteral("اسپري"),
          QStringLiteral("اسپري بيني"),
          QStringLiteral("الگزير"),
          QStringLiteral("آمپول"),
          QStringLiteral("بولک"),
          QStringLiteral("پماد"),
          QStringLiteral("پمادبيني"),
          QStringLiteral("پمادچشمي"),
          QStringLiteral("پودر"),
          QStringLiteral("دوش واژينال"),
          QStringLiteral("دهانشويه"),
          QStringLiteral("ژل"),
          QStringLiteral("ژل موضعي"),
          QStringLiteral("ژل واژينال"),
          QStringLiteral("سرم"),
          QStringLiteral("سوسپانسيون"),
          QStringLiteral("سوسپانسيون خوراکي"),
          QStringLiteral("شامپو"),
          QStringLiteral("شربت"),
          QStringLiteral("شياف"),
          QStringLiteral("شياف اطفال"),
          QStringLiteral("صابون"),
          QStringLiteral("قرص"),
          QStringLiteral("قرص جوشان"),
          QStringLiteral("قرص واژينال"),
          QStringLiteral("قطره"),
          QStringLiteral("قطره استريل چشمي"),
          QStringLiteral("قطره اطفال"),
          QStringLiteral("قطره بيني"),
          QStringLiteral("کپسول"),
          QStringLiteral("کپسول استنشاقي"),
          QStringLiteral("کرم"),
          QStringLiteral("کرم واژينال"),
          QStringLiteral("لوسيون"),
          QStringLiteral("لوله"),
          QStringLiteral("محلول بيني"),
          QStringLiteral("محلول خوراکي"),
          QStringLiteral("ويال")};
}

QStringList InsuranceConditions() {
  return {QStringLiteral("به شرط توليد"),
          QStringLiteral("بيمارستاني"),
          QStringLiteral("غيربيمه اي"),
          QStringLiteral("تجويزتوسط متخصص"),
          QStringLiteral("بيمارستاني وباتجويزمتخصص"),
          QStringLiteral("تجويزتوسط متخصص باتائيدبيمه"),
          QStringLiteral("تجويزتوسط متخصص پس ازتاييد"),
          QStringLiteral("تجويزتوسط متخصص چشم"),
          QStringLiteral("تجويزتوسط متخصص درمواردغيرنازايي پس ازتاييد"),
          QStringLiteral("بيمارستان-ديکلينک-درمانگاه"),
          QStringLiteral("تجويزتوسط متخصص وباتشکيل پرونده"),
          QStringLiteral("متخصص روانپزشکي"),
          QStringLiteral("بيماران خاص وباتشکيل پرونده"),
          QStringLiteral("بيمارستاني وبشرط توليد"),
          QStringLiteral("درموارددرماني وباتجويزمتخصص"),
          QStringLiteral("متخصص مغزواعصاب"),
          QStringLiteral("انکولوژيست"),
          QStringLiteral("تجويزتوسط متخصص انکولوژي"),
          QStringLiteral("تجويزتوسط متخصص وبراي مبتلايان به هپاتيت ب"),
          QStringLiteral("انکولوژيست وروماتولوژيست وفوق تخصص غدد"),
          QStringLiteral("بيمارستاني وباتجويز چشم پزشک"),
          QStringLiteral("متخصص مغزواعصاب وروانپزشکي فقط براي درمان الزايمر"),
          QStringLiteral("تجويزتوسط متخصص با ذکرانديکايسو"),
          QStringLiteral("تجويزتوسط متخصص قلب وعروق ياداخلي"),
          QStringLiteral("بيمارستاني-فوق تخصص نوزادان"),
          QStringLiteral("متخصص خون وانكولوژى"),
          QStringLiteral("متخصص وپس ازتاييد"),
          QStringLiteral("بيمارستاني ومتخصص"),
          QStringLiteral("فوق تخصص غدد"),
          QStringLiteral("بيماران پيوندي ومتخصص"),
          QStringLiteral("-")};
}

namespace {

// Column definitions of "D".  Texts default to "" (never null, so every search that
// compares a column finds new rows); stock, minimum and ceiling columns are exact
// decimals (NUMERIC) defaulting to 0; prices are whole rials.
QString goodsTableSql() {
  QStringList defs;
  auto text = [&](const char* col, int len) {
    defs << QStringLiteral("\"%1\" VARCHAR(%2) NOT NULL DEFAULT ''").arg(QLatin1String(col)).arg(len);
  };
  auto number = [&](const QString& col, const char* def) {
    defs << QStringLiteral("\"%1\" NUMERIC NOT NULL DEFAULT %2").arg(col, QLatin1String(def));
  };
  defs << QStringLiteral("\"COD1\" {ID}");
  text("COD2", 50);
  text("NAME1", 100);
  text("FORM", 50);
  text("DOZ", 100);
  text("FORM1", 50);
  text("DOZ1", 100);
  text("NAME2", 100);
  text("NAME3", 150);
  text("PRODUC", 100);
  text("COD5", 10);
  text("COD6", 10);
  defs << QStringLiteral("\"USABLE\" VARCHAR(10) NOT NULL DEFAULT 'دارد'");
  defs << QStringLiteral("\"BUY\" BIGINT NOT NULL DEFAULT 0");
  defs << QStringLiteral("\"SALE\" VARCHAR(50) NOT NULL DEFAULT '0'");
  text("DIVIS", 50);
  text("CABIN", 50);
  // "-": no dosage instruction yet (the goods still needing one are listed by it).
  defs << QStringLiteral("\"STAGE\" VARCHAR(500) NOT NULL DEFAULT '-'");
  for (const char* c : {"SUPDRU", "SUPSTO", "STODRU", "DRTOTA", "SUPPLY"}) number(QLatin1String(c), "0");
  number(QStringLiteral("MINTOT"), "1");
  number(QStringLiteral("MINDUR"), "1");
  for (const char* c : {"STO1", "STO2", "STO3"}) number(QLatin1String(c), "0");
  for (int i = 1; i <= 7; ++i) number(QStringLiteral("DR%1").arg(i), "0");
  defs << QStringLiteral("\"DATAAN\" VARCHAR(10) NOT NULL DEFAULT '0'");
  defs << QStringLiteral("\"SALE1\" INTEGER NOT NULL DEFAULT 0");
  text("GROHKA", 50);
  text("K", 20);
  text("K1", 20);
  text("K2", 20);
  number(QStringLiteral("MASRAF"), "100000");
  text("BARCOD", 50);
  text("K3", 20);
  number(QStringLiteral("SEFARESH"), "0");
  for (int i = 1; i <= 10; ++i) text(QStringLiteral("BARCOD%1").arg(i).toLatin1().constData(), 50);
  text("ARTICL", 100);
  defs << QStringLiteral("\"MARKED\" VARCHAR(1) NOT NULL DEFAULT '0'");
  return QStringLiteral("CREATE TABLE \"D\" (%1)").arg(defs.join(QStringLiteral(", ")));
}

// Indexes of the searches: name prefixes (case-insensitive: NOCASE on SQLite, lower()
// with pattern operators on PostgreSQL), exact codes and the seven barcode slots.  The
// name indexes of this first schema held the names unfolded; foldNameIndexes replaces
// them.
void createGoodsIndexes(db::Connection& conn) {
  const bool pg = conn.dialect().isPostgres();
  for (const char* col : {"NAME1", "NAME2", "NAME3", "COD2"}) {
    const QString c = QLatin1String(col);
    if (pg)
      conn.exec(QStringLiteral("CREATE INDEX \"D_%1_PREFIX\" ON \"D\" (lower(\"%1\") text_pattern_ops)").arg(c));
    else
      conn.exec(QStringLiteral("CREATE INDEX \"D_%1_PREFIX\" ON \"D\" (\"%1\" COLLATE NOCASE)").arg(c));
  }
  for (const char* col : {"COD5", "COD6", "SALE1"})
    conn.exec(QStringLiteral("CREATE INDEX \"D_%1\" ON \"D\" (\"%1\")").arg(QLatin1String(col)));
  for (int i = 1; i <= 7; ++i) conn.exec(QStringLiteral("CREATE INDEX \"D_BARCOD%1\" ON \"D\" (\"BARCOD%1\")").arg(i));
}

// A typed name prefix fills its first screen from the index alone: the searches order by
// name (the dispensing screen by group, then name, among the goods in use) and end in the
// code, so these indexes hold every column the search reads before the rows of the first
// screen are fetched.  The names are those the searches compare: folded
// (db/text_fold.h), so that a name typed with either yeh or kaf is found through the
// index; the second schema held them unfolded.
enum class Names { kUnfolded, kFolded };

const char* const kNameColumns[] = {"NAME1", "NAME2", "NAME3", "COD2"};

void createNameOrderIndexes(db::Connection& conn, Names names) {
  const db::Dialect& d = conn.dialect();
  const bool pg = d.isPostgres();
  auto name = [pg](const char* col) {
    return pg ? QStringLiteral("lower(\"%1\")").arg(QLatin1String(col))
              : QStringLiteral("\"%1\" COLLATE NOCASE").arg(QLatin1String(col));
  };
  auto compared = [&](const char* col) { return names == Names::kFolded ? db::FoldedColumn(d, QLatin1String(col)) : name(col); };
  auto prefix = [&](const char* col) { return pg ? compared(col) + QStringLiteral(" text_pattern_ops") : compared(col); };
  for (const char* col : kNameColumns) {
    const QString c = QLatin1String(col);
    conn.exec(QStringLiteral("CREATE INDEX \"D_%1_BY_NAME\" ON \"D\" (%2, %3, \"COD1\")")
                  .arg(c, prefix(col), name("NAME1")));
    conn.exec(QStringLiteral("CREATE INDEX \"D_%1_BY_GROUP\" ON \"D\" (%2, \"GROHKA\", %3, \"COD1\", %4)")
                  .arg(c, prefix(col), name("NAME1"), compared("USABLE")));
  }
}

// The name indexes of the earlier schema held the names unfolded: the searches, which
// now compare folded names, could not use them.  They are built again over the folded
// names from the rows as stored (the stored names themselves are not changed).
void foldNameIndexes(db::Connection& conn) {
  const db::Dialect& d = conn.dialect();
  for (const char* col : kNameColumns)
    for (const char* kind : {"PREFIX", "BY_NAME", "BY_GROUP"})
      conn.exec(QStringLiteral("DROP INDEX IF EXISTS \"D_%1_%2\"").arg(QLatin1String(col), QLatin1String(kind)));
  for (const char* col : kNameColumns)
    conn.exec(QStringLiteral("CREATE INDEX \"D_%1_PREFIX\" ON \"D\" (%2%3)")
                  .arg(QLatin1String(col), db::FoldedColumn(d, QLatin1String(col)),
                       d.isPostgres() ? QStringLiteral(" text_pattern_ops") : QString()));
  createNameOrderIndexes(conn, Names::kFolded);
}

// SQLite reads a search from an index alone only when the index holds, as plain columns,
// every column the statement names; a folded expression of a column does not count as
// the column.  With the folded indexes above, a search by the Persian name or with the
// in-use filter looked up every matching row in the table, and the unfiltered list in
// name order (no index now ordered by the name itself) was sorted whole.  The folded
// indexes therefore also hold the name and the in-use column themselves, and one index
// keeps the names in their shown order.  PostgreSQL is left as it is.
void coverFoldedNameIndexes(db::Connection& conn) {
  const db::Dialect& d = conn.dialect();
  if (d.isPostgres()) return;
  for (const char* col : kNameColumns) {
    const QString c = QLatin1String(col);
    const QString folded = db::FoldedColumn(d, c);
    const QString plain = c == QLatin1String("NAME1") ? QString() : QStringLiteral(", \"%1\"").arg(c);
    conn.exec(QStringLiteral("DROP INDEX IF EXISTS \"D_%1_BY_NAME\"").arg(c));
    conn.exec(QStringLiteral("DROP INDEX IF EXISTS \"D_%1_BY_GROUP\"").arg(c));
    conn.exec(QStringLiteral("CREATE INDEX \"D_%1_BY_NAME\" ON \"D\" (%2, \"NAME1\" COLLATE NOCASE, \"COD1\"%3)")
                  .arg(c, folded, plain));
    conn.exec(QStringLiteral("CREATE INDEX \"D_%1_BY_GROUP\" ON \"D\" (%2, \"GROHKA\", \"NAME1\" COLLATE NOCASE, "
                             "\"COD1\", %3%4, \"USABLE\")")
                  .arg(c, folded, db::FoldedColumn(d, QStringLiteral("USABLE")), plain));
  }
  conn.exec(QStringLiteral("CREATE INDEX \"D_NAME1_ORDER\" ON \"D\" (\"NAME1\" COLLATE NOCASE)"));
}

// PostgreSQL writes a changed row as a new version.  When the new version fits in the
// same page and no indexed column changed, none of the table's twenty-odd indexes is
// touched; with full pages every stock change writes an entry into each of them, which
// makes a change of every row (the stock zeroing, the stock-control write-back) take
// many seconds.  Half of each page is kept free for the new versions of its rows, and
// the rows already stored are rewritten into such pages.
void leaveRoomInGoodsPages(db::Connection& conn) {
  if (!conn.dialect().isPostgres()) return;
  conn.exec(QStringLiteral("ALTER TABLE \"D\" SET (fillfactor = 50)"));
  conn.exec(QStringLiteral("CLUSTER \"D\" USING \"D_pkey\""));
  conn.exec(QStringLiteral("ALTER TABLE \"D\" SET WITHOUT CLUSTER"));
}

// SQLite keeps the goods rows in the table's own tree, in code order: the codes alone in
// code order (the goods list gone to its last row reads every code ahead) were read from
// every page of the table, some 50 MB for 200,000 goods, slow whenever the file is not
// in the system's cache.  An index of the code alone holds them in 2 MB.  PostgreSQL
// reads them from its key's index already.
void indexGoodsCodes(db::Connection& conn) {
  if (conn.dialect().isPostgres()) return;
  conn.exec(QStringLiteral("CREATE INDEX \"D_COD1_KEYS\" ON \"D\" (\"COD1\")"));
}

}  // namespace

std::vector<db::Migration> GoodsMigrations() {
  return {
      {"goods", 1,
       {goodsTableSql(),
        // Price-change log: only appended.  Every value is text, as the screens show it.
        "CREATE TABLE \"APRIN2\" (\"RID\" {ID}, \"JANEBE\" VARCHAR(50), \"MARJOO\" VARCHAR(50), "
        "\"NUMBAK\" VARCHAR(150), \"TARIH2\" VARCHAR(10), \"TARIH1\" VARCHAR(8), \"OPRATO\" VARCHAR(100), "
        "\"TNOSKH\" VARCHAR(50), \"NARMAF\" VARCHAR(20), \"TARIKH\" VARCHAR(100), \"OPRUID\" BIGINT)",
        "CREATE INDEX \"APRIN2_NARMAF\" ON \"APRIN2\" (\"NARMAF\")",
        "CREATE TABLE \"CPRODUD\" (\"RID\" {ID}, \"NUME\" VARCHAR(100) NOT NULL DEFAULT '')",
        "CREATE INDEX \"CPRODUD_NUME\" ON \"CPRODUD\" (\"NUME\")",
        // Header row of the stock lists, one per operator.
        "CREATE TABLE \"DPRIN1\" (\"RID\" {ID}, \"NBE\" VARCHAR(200), \"TAREHG\" VARCHAR(10), "
        "\"GROHKA\" VARCHAR(50), \"OPRUID\" BIGINT)"},
       createGoodsIndexes},
      {"goods", 2, {}, [](db::Connection& conn) { createNameOrderIndexes(conn, Names::kUnfolded); }},
      {"goods", 3, {}, leaveRoomInGoodsPages},
      {"goods", 4, {}, foldNameIndexes},
      {"goods", 5, {}, coverFoldedNameIndexes},
      {"goods", 6, {}, indexGoodsCodes},
      // Every change of stock outside a document leaves a row here (goods/core/stock_changes.h).
      {"goods", 7, StockChangeTableSql(), {}},
      // The whole display name of the operator whose print staging row it is.
      db::WidenTextColumns("goods", 8, {{"APRIN2", "OPRATO", db::kOperatorNameWidth}}),
      // Goods without a dosage instruction hold "-", as new goods always did: the goods
      // still needing one are found by it, also those stored empty before.
      {"goods", 9, {"UPDATE \"D\" SET \"STAGE\" = '-' WHERE \"STAGE\" = ''"},
       [](db::Connection& conn) {
         // SQLite keeps a column's default as created; every program path writes "-" itself.
         if (conn.dialect().isPostgres()) conn.exec(QStringLiteral("ALTER TABLE \"D\" ALTER COLUMN \"STAGE\" SET DEFAULT '-'"));
       }},
  };
}

}  // namespace goods
