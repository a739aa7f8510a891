// The insurers' price lists read from spreadsheets: the social-security prices copied
// into the approved prices, and the health-services list loaded into "AA".
#include <gtest/gtest.h>

#include "goods/core/price_imports.h"
#include "goods/core/spreadsheet.h"
#include "tests/goods/sheet_files.h"
#include "tests/goods/upkeep_fixture.h"
#include "tests/support/long_names.h"

namespace goodstest {
namespace {

// Adds to the upkeep fixture the means to write sheet files and to set up goods with the three
// columns the price copy depends on.
class PriceImportTest : public UpkeepDb {
 protected:
  SheetFiles files;
  // COD5 is the code a sheet row is matched by, ARTICL decides whether the item counts as insured,
  // and SALE1 is the approved price that the copy changes.
  qint64 priced(const QString& name, const QString& cod5, const QString& articl, qint64 sale1) {
    return item(name, {{"COD5", cod5}, {"ARTICL", articl}, {"SALE1", sale1}});
  }
  qint64 sale1(qint64 cod1) { return text(cod1, "SALE1").toLongLong(); }
};

// A heading cell without text gets the name F and its position counted from 1, so the price is
// found under F10 and the code under F26. A heading with text keeps it, as the second column
// shows.
TEST_P(PriceImportTest, TheSheetIsReadWithDriverStyleColumnNames) {
  const goods::Sheet s = files.read(QStringLiteral("Sheet1"), socialSecurity({{"00085", 125000.0}, {"00086", "12.5"}}));
  ASSERT_EQ(s.columns.size(), 26);
  EXPECT_EQ(s.columns[0], "F1");
  EXPECT_EQ(s.columns[1], QStringLiteral("فهرست قيمت"));
  EXPECT_EQ(s.columns[25], "F26");
  ASSERT_EQ(s.rows.size(), 2u);
  // A numeric cell comes back without decimals, while the text cell below keeps its leading zeros;
  // as a number, 00085 would no longer match.
  EXPECT_EQ(s.cell(0, s.column("F10")), "125000");
  EXPECT_EQ(s.cell(0, s.column("F26")), "00085");
  // Row numbers count from 1 with the heading as row 1, so the second data row is 3. The error
  // messages tested below use these numbers.
  EXPECT_EQ(s.rowNumbers[1], 3);
  // A missing sheet and a missing file are both returned as an error value in the variant, not
  // thrown.
  auto missing = goods::ReadSheet(files.write(QStringLiteral("Other"), {{"a"}}), QStringLiteral("Sheet1"));
  EXPECT_TRUE(std::holds_alternative<goods::SheetError>(missing));
  EXPECT_TRUE(std::holds_alternative<goods::SheetError>(goods::ReadSheet(QStringLiteral("/nonexistent.xls"), "Sheet1")));
}

TEST_P(PriceImportTest, ApprovedPricesChangeForInsuredGoodsOnlyAndABadPriceRefusesTheSheet) {
  // One item for each spelling of the non-insured condition, all with the same code as the insured
  // item below, so that only the condition can keep their price from changing.
  std::vector<qint64> nonInsured;
  int i = 0;
  for (const QString& spelling : goods::NonInsuredSpellings())
    nonInsured.push_back(priced(QStringLiteral("NON %1").arg(++i), "00010", spelling, 100));
  // The starting prices differ from item to item, so a price copied to the wrong one would show.
  const qint64 insured = priced("INSURED", "00010", "-", 100);
  const qint64 twice = priced("TWICE", "00020", QStringLiteral("بيمارستاني"), 200);
  const qint64 zero = priced("ZERO", "00030", "-", 300);
  const qint64 empty = priced("EMPTY", "00040", "-", 400);
  const qint64 unlisted = priced("UNLISTED", "00050", "-", 500);
  const qint64 textPrice = priced("TEXT", "00060", "-", 600);

  // Code 00020 is listed twice and the first price, 22000, must win. A price of zero and an empty
  // one leave the item as it is, and 00099 belongs to no item.
  const Rows good = socialSecurity({{"00010", 11000.0}, {"00020", 22000.0}, {"00020", 99999.0}, {"00030", 0.0},
                                    {"00040", Cell()}, {"00099", 1.0}});
  Rows bad = good;
  // The helper builds a whole sheet; index 1 is its one data row, after the heading. Its price is
  // written in words.
  bad.push_back(socialSecurity({{"00060", QStringLiteral("ده هزار")}})[1]);

  const goods::ImportResult refused = goods::CopyApprovedPrices(conn(), files.read("Sheet1", bad));
  EXPECT_FALSE(refused.ok);
  // The good sheet has six data rows, rows 2 to 7, so the row added at the end is row 8.
  EXPECT_TRUE(refused.message.contains(QStringLiteral("سطر 8"))) << refused.message.toStdString();
  // The good row for this item comes before the bad one, so an unchanged price shows that nothing
  // is written when any row is refused.
  EXPECT_EQ(sale1(insured), 100);

  const goods::ImportResult r = goods::CopyApprovedPrices(conn(), files.read("Sheet1", good));
  ASSERT_TRUE(r.ok) << r.message.toStdString();
  // Only the two items that got a new price count: the zero, empty and unlisted ones do not.
  EXPECT_EQ(r.written, 2);
  EXPECT_EQ(sale1(insured), 11000);
  EXPECT_EQ(sale1(twice), 22000);
  for (qint64 c : nonInsured) EXPECT_EQ(sale1(c), 100);
  EXPECT_EQ(sale1(zero), 300);
  EXPECT_EQ(sale1(empty), 400);
  EXPECT_EQ(sale1(unlisted), 500);
  EXPECT_EQ(sale1(textPrice), 600);
  EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM \"APRIN2\"")), 0);

  // A sheet without its code column changes nothing either.
  EXPECT_FALSE(goods::CopyApprovedPrices(conn(), files.read("Sheet1", {{"a", "b"}, {"1", "2"}})).ok);
}

// The price goes to goods that have a code: the item without one keeps its 80 even after the
// accepted call. Empty, fractional, non-numeric and negative input is refused.
TEST_P(PriceImportTest, OneSalePriceForAllWantsWholeRials) {
  const qint64 a = priced("WITH CODE", "00010", "-", 1);
  const qint64 b = priced("NO CODE", "", "-", 1);
  set(a, {{"SALE", "70"}});
  set(b, {{"SALE", "80"}});
  for (const char* bad : {"", "12.5", "abc", "-3"}) EXPECT_FALSE(goods::SetSalePriceForAll(conn(), bad).ok) << bad;
  EXPECT_EQ(text(a, "SALE"), "70");
  ASSERT_TRUE(goods::SetSalePriceForAll(conn(), "4500").ok);
  EXPECT_EQ(text(a, "SALE"), "4500");
  EXPECT_EQ(text(b, "SALE"), "80");
}

// Puts the heading row in front of the data. The cells of a data row must follow this order: row,
// code, name, form, dose, condition, price, changed price, producer.
Rows healthSheet(const Rows& data) {
  using namespace goods::health_columns;
  Rows rows = {{kRow, kCode, kName, kForm, kDose, kCondition, kPrice, kChangedPrice, kProducer}};
  rows.insert(rows.end(), data.begin(), data.end());
  return rows;
}

// The columns of a stored list row that the test below compares.
struct ListRow {
  QString name, form;
  qint64 sale, saltot;
};

// A list row is one whose OPRUID is null; the load replaces those and leaves the hospital rows
// alone. Both rows set up here have the code 00085, so a delete by code would be caught.
TEST_P(PriceImportTest, HealthListReplacesThePriceListAndLeavesHospitalRows) {
  conn().exec(QStringLiteral("INSERT INTO \"AA\" (\"NAME3\", \"SALTOT\") VALUES (?, ?)"), {"00085", 1});  // old list row
  conn().exec(QStringLiteral("INSERT INTO \"AA\" (\"NAME3\", \"SALTOT\", \"OPRATO\", \"OPRUID\") VALUES (?, ?, ?, ?)"),
              {"00085", 2, "ward", 3});  // a hospital sheet's work row
  // The cases lie in the condition and price columns: the domestic condition with one blank and
  // with two, an empty condition, a changed price present or absent, and code 00090 listed twice.
  const Rows data = {
      {"1", "00085", "ASPIRIN", "TAB", "80MG", QStringLiteral("متخصص"), 1000.0, Cell(), "P1"},
      {"2", "00086", "B", "CAP", "1", QStringLiteral("توليد داخل"), 2000.0, 2500.0, "P2"},
      {"3", "00087", "C", "SYR", "2", QStringLiteral("توليد  داخل"), 3000.0, Cell(), "P3"},
      {"4", "00088", "D", "AMP", "3", Cell(), 4000.0, Cell(), "P4"},
      {"5", "00089", "E", "TAB", "4", QStringLiteral("بيمارستاني"), 5000.0, Cell(), "P5"},
      {"6", "00090", "F", "TAB", "5", "-", 6000.0, Cell(), "P6"},
      {"7", "00090", "F", "TAB", "5", "-", 6100.0, 7000.0, "P6"},
  };
  // A bad price half-way refuses the whole sheet.
  Rows bad = data;
  // Inserted before the fourth data row, and with the heading as row 1 it becomes row 5 of the
  // sheet. Its price is a text with a comma.
  bad.insert(bad.begin() + 3, {"9", "00091", "G", "TAB", "1", "-", "12,000", Cell(), "P"});
  const goods::ImportResult refused = goods::LoadHealthServicesList(conn(), files.read("KH", healthSheet(bad)));
  EXPECT_FALSE(refused.ok);
  EXPECT_TRUE(refused.message.contains(QStringLiteral("سطر 5"))) << refused.message.toStdString();
  // Still the old list row and the hospital row: the refusal comes without the old list being
  // deleted or the three good rows before the bad one being kept.
  EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM \"AA\"")), 2);

  const goods::ImportResult r = goods::LoadHealthServicesList(conn(), files.read("KH", healthSheet(data)));
  ASSERT_TRUE(r.ok) << r.message.toStdString();
  EXPECT_EQ(r.written, 7);
  EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM \"AA\" WHERE \"OPRUID\" = ? AND \"SALTOT\" = ?"), {3, 2}), 1);
  // Seven in all, so the old list row is gone and both rows of 00090 were stored.
  EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM \"AA\" WHERE \"OPRUID\" IS NULL")), 7);
  // Reads the first list row of a code, in the order of primar. For 00090 that is the first of its
  // two rows.
  auto row = [&](const char* code) {
    db::Query q(conn(), QStringLiteral("SELECT \"NAME1\", \"FORM\", \"SALE\", \"SALTOT\", \"DOZ\", \"ARTICL\" FROM \"AA\" "
                                       "WHERE \"NAME3\" = ? AND \"OPRUID\" IS NULL ORDER BY \"primar\""));
    q.add(QString::fromLatin1(code)).exec();
    EXPECT_TRUE(q.next()) << code;
    return ListRow{q.value(0).toString(), q.value(1).toString(), q.value(2).toLongLong(), q.value(3).toLongLong()};
  };
  // The stored name is the sheet's name, form and dose joined with blanks.
  EXPECT_EQ(row("00085").name, "ASPIRIN TAB 80MG");
  // The form column ends up holding the condition: the specialist and hospital conditions have
  // their own texts, the others give a dash. SALE is the listed price and SALTOT the changed one,
  // or the listed price again where there is no change. The first 00090 row was listed at 6000 and
  // ends at 6100 and 7000, taken from the second.
  struct Mapped {
    const char* code;
    QString form;
    qint64 sale, saltot;
  } mapped[] = {
      {"00085", QStringLiteral("باتجويزمتخصص"), 1000, 1000}, {"00086", "-", 2000, 2500},
      {"00087", "-", 3000, 3000}, {"00088", "-", 4000, 4000},
      {"00089", QStringLiteral("بيمارستاني"), 5000, 5000},
      {"00090", "-", 6100, 7000},  // listed twice: the first row takes the changed price
  };
  for (const Mapped& m : mapped) {
    const ListRow l = row(m.code);
    EXPECT_EQ(l.form, m.form) << m.code;
    EXPECT_EQ(l.sale, m.sale) << m.code;
    EXPECT_EQ(l.saltot, m.saltot) << m.code;
  }
}

// The list written in one pass: each row at the prices it ends with, in the sheet's order,
// its texts as the sheet gives them (quotes, braces, commas and backslashes, the whole width
// of the name, an empty cell left empty).
TEST_P(PriceImportTest, HealthListRowsKeepTheSheetsOrderTextsAndFinalPrices) {
  using namespace goods::health_columns;
  const QString longName = testsupport::LongName(490, QStringLiteral("شربت ديفن هيدرامين"));
  // Characters with a meaning in SQL or in array literals, and the word NULL: they must be stored
  // as plain text.
  const QString odd = QStringLiteral("X \"Y\" {Z}, \\W 'V' NULL");
  struct Case {
    const char* code;
    QString name;         // the sheet's name cell (form "TAB", dose "1")
    qint64 price;
    std::optional<qint64> changed;
    // A null producer must be stored as SQL NULL, which the isNull check below tells from an empty
    // text.
    QString producer;     // null: an empty cell
    // D3 shows the rule: its rows list 300, 310 and 320 and the last change is 390, so the first
    // row is stored with 320 and 390. D2 changes only in its first row, so the later unchanged 410
    // does not touch the first row's 400 and 450.
    qint64 sale, saltot;  // as stored
  } cases[] = {
      {"A1", "ONCE", 100, {}, "P", 100, 100},
      // Listed three times, not next to each other: the first row takes the last change
      // the sheet gives (and that row's listed price), the others keep their own.
      {"D3", "THRICE", 300, {}, "P", 320, 390},
      {"D2", "TWICE", 400, 450, "P", 400, 450},  // its own change is the last
      {"D3", "THRICE", 310, 380, "P", 310, 380},
      {"A2", "ONCE CHANGED", 200, 250, "P", 200, 250},
      {"D2", "TWICE", 410, {}, "P", 410, 410},
      {"D3", "THRICE", 320, 390, "P", 320, 390},
      {"N2", "TWICE UNCHANGED", 500, {}, "P", 500, 500},
      {"N2", "TWICE UNCHANGED", 510, {}, "P", 510, 510},
      {"T1", odd, 600, 650, QString(), 600, 650},
      {"T2", longName, 700, {}, odd, 700, 700},
  };
  // Built in memory and not through a file, so the loader gets exactly these texts, the null
  // producer included.
  goods::Sheet sheet;
  sheet.columns = {kRow, kCode, kName, kForm, kDose, kCondition, kPrice, kChangedPrice, kProducer};
  int n = 0;
  for (const Case& c : cases) {
    sheet.rows.push_back({QString::number(++n), QString::fromLatin1(c.code), c.name, QStringLiteral("TAB"),
                          QStringLiteral("1"), QStringLiteral("-"), QString::number(c.price),
                          c.changed ? QString::number(*c.changed) : QString(), c.producer});
    // The heading would be row 1 of a real sheet, so data row n is row n + 1.
    sheet.rowNumbers.push_back(n + 1);
  }
  const goods::ImportResult r = goods::LoadHealthServicesList(conn(), sheet);
  ASSERT_TRUE(r.ok) << r.message.toStdString();
  EXPECT_EQ(r.written, n);

  // Sorted by primar, the rows come back in the order they were written, which lets the loop
  // compare them with the cases one by one.
  db::Query q(conn(), QStringLiteral("SELECT \"NAME3\", \"NAME1\", \"SALE\", \"SALTOT\", \"DOZ\", \"ARTICL\" FROM \"AA\" "
                                     "WHERE \"OPRUID\" IS NULL ORDER BY \"primar\""));
  q.exec();
  int row = 0;
  for (const Case& c : cases) {
    ++row;
    ASSERT_TRUE(q.next()) << row;
    EXPECT_EQ(q.value(0).toString(), QString::fromLatin1(c.code)) << row;
    EXPECT_EQ(q.value(1).toString(), c.name + QStringLiteral(" TAB 1")) << row;
    EXPECT_EQ(q.value(2).toLongLong(), c.sale) << row;
    EXPECT_EQ(q.value(3).toLongLong(), c.saltot) << row;
    // DOZ holds the sheet's own row column, here the running number given above.
    EXPECT_EQ(q.value(4).toString(), QString::number(row)) << row;
    EXPECT_EQ(q.value(5).isNull(), c.producer.isNull()) << row;
    EXPECT_EQ(q.value(5).toString(), c.producer) << row;
  }
  // No row beyond the cases.
  EXPECT_FALSE(q.next());
}

TEST_P(PriceImportTest, TwoKeepCodeRowsKeepThePresentListAndOnlyApplyTheChanges) {
  // Two list rows with the keep code are what makes the load keep the present list. They have no
  // SALTOT, which matters for the second one below.
  for (int i = 0; i < 2; ++i)
    conn().exec(QStringLiteral("INSERT INTO \"AA\" (\"NAME3\", \"NAME1\", \"SALE\") VALUES (?, ?, ?)"),
                {goods::kKeepListCode, "KEEP", 10});
  conn().exec(QStringLiteral("INSERT INTO \"AA\" (\"NAME3\", \"NAME1\", \"SALE\", \"SALTOT\") VALUES (?, ?, ?, ?)"),
              {"00085", "OLD", 50, 50});
  const Rows data = {{"1", goods::kKeepListCode, "K", "TAB", "1", "-", 20.0, 30.0, "P"},
                     {"2", "00085", "NEW", "TAB", "1", "-", 60.0, Cell(), "P"}};
  const goods::ImportResult r = goods::LoadHealthServicesList(conn(), files.read("KH", healthSheet(data)));
  ASSERT_TRUE(r.ok);
  // Written counts new list rows, so it is 0 although prices change.
  EXPECT_EQ(r.written, 0);
  // The two keep rows and the old one: nothing was deleted or added, and the NEW name of 00085 did
  // not come in.
  EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM \"AA\"")), 3);
  EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM \"AA\" WHERE \"NAME1\" = ?"), {"OLD"}), 1);
  // The keep code's first row takes the change; the second gets its listed price.
  db::Query q(conn(), QStringLiteral("SELECT \"SALE\", \"SALTOT\" FROM \"AA\" WHERE \"NAME3\" = ? ORDER BY \"primar\""));
  q.add(goods::kKeepListCode).exec();
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toLongLong(), 20);
  EXPECT_EQ(q.value(1).toLongLong(), 30);
  ASSERT_TRUE(q.next());
  // The change goes to the first row only. The second had no price to pay and gets its own SALE of
  // 10, not the sheet's 20 or 30.
  EXPECT_EQ(q.value(1).toLongLong(), 10);
}

// The present list kept: each code's changes reach only its first list row, and only
// when the list holds it twice or more; a hospital sheet's row of the same code neither
// counts nor changes; a list row without a price to pay takes its listed one.
TEST_P(PriceImportTest, AKeptListTakesEachChangeOnTheFirstOfItsListRowsOnly) {
  using namespace goods::health_columns;
  // A row of the present list before the load and the prices it should have afterwards. An empty
  // saltot is stored as null.
  struct Stored {
    const char* code;
    qint64 sale;
    std::optional<qint64> saltot;
    bool hospital;                   // a hospital sheet's work row
    qint64 saleAfter, saltotAfter;   // as the load leaves it
  } stored[] = {
      {"00001", 10, 10, false, 10, 10},  // the keep code, twice
      {"00001", 10, 10, false, 10, 10},
      {"K2", 20, 20, true, 20, 20},      // before the list rows of its code
      {"K2", 21, 21, false, 260, 270},   // the first list row takes the sheet's last change
      {"K2", 22, 22, false, 22, 22},
      {"H1", 30, 30, true, 30, 30},      // listed once beside a hospital row: not twice
      {"H1", 31, 31, false, 31, 31},
      {"K1", 40, 40, false, 40, 40},     // listed once
      {"KN", 50, 50, false, 50, 50},     // twice, but the sheet changes nothing of it
      {"KN", 51, 51, false, 51, 51},
      {"NP", 60, {}, false, 60, 60},     // no price to pay yet
  };
  // Inserted in table order, so primar follows it and "the first row" of a code means the first
  // one here. For K2 the very first is a hospital row, which must be passed over. Missing values
  // are bound as nulls of the column's type.
  for (const Stored& r : stored)
    conn().exec(QStringLiteral("INSERT INTO \"AA\" (\"NAME3\", \"SALE\", \"SALTOT\", \"OPRATO\", \"OPRUID\") "
                               "VALUES (?, ?, ?, ?, ?)"),
                {QString::fromLatin1(r.code), r.sale, r.saltot ? QVariant(*r.saltot) : QVariant(QMetaType(QMetaType::LongLong)),
                 r.hospital ? QVariant(QStringLiteral("ward")) : QVariant(QMetaType(QMetaType::QString)),
                 r.hospital ? QVariant(3) : QVariant(QMetaType(QMetaType::LongLong))});
  // K2 is listed twice with a change, and the last one, 260 and 270, must win over 250 and 255. H1
  // and K1 have changes that must not arrive, KN has none, and NEW is a code the kept list lacks.
  const struct {
    const char* code;
    qint64 price;
    std::optional<qint64> changed;
  } sheetRows[] = {{"K2", 250, 255}, {"K2", 260, 270}, {"H1", 300, 350}, {"K1", 400, 450},
                   {"KN", 500, {}},  {"NEW", 700, 750}};
  goods::Sheet sheet;
  sheet.columns = {kRow, kCode, kName, kForm, kDose, kCondition, kPrice, kChangedPrice, kProducer};
  int n = 0;
  for (const auto& r : sheetRows) {
    sheet.rows.push_back({QString::number(++n), QString::fromLatin1(r.code), QStringLiteral("NAME"), QStringLiteral("TAB"),
                          QStringLiteral("1"), QStringLiteral("-"), QString::number(r.price),
                          r.changed ? QString::number(*r.changed) : QString(), QStringLiteral("P")});
    sheet.rowNumbers.push_back(n + 1);
  }
  const goods::ImportResult r = goods::LoadHealthServicesList(conn(), sheet);
  ASSERT_TRUE(r.ok) << r.message.toStdString();
  EXPECT_EQ(r.written, 0);

  // Read without the OPRUID filter, so the hospital rows are compared too and must be as they
  // were.
  db::Query q(conn(), QStringLiteral("SELECT \"NAME3\", \"SALE\", \"SALTOT\" FROM \"AA\" ORDER BY \"primar\""));
  q.exec();
  int row = 0;
  for (const Stored& s : stored) {
    ++row;
    ASSERT_TRUE(q.next()) << row;
    EXPECT_EQ(q.value(0).toString(), QString::fromLatin1(s.code)) << row;
    EXPECT_EQ(q.value(1).toLongLong(), s.saleAfter) << row;
    EXPECT_EQ(q.value(2).toLongLong(), s.saltotAfter) << row;
  }
  EXPECT_FALSE(q.next()) << "a kept list gains no row";
}

TEST_P(PriceImportTest, AFailureWhileLoadingKeepsTheOldList) {
  conn().exec(QStringLiteral("INSERT INTO \"AA\" (\"NAME3\", \"NAME1\", \"SALE\", \"SALTOT\") VALUES (?, ?, ?, ?)"),
              {"00085", "OLD", 50, 50});
  // The list's table refuses one of the new rows: the whole load goes back.
  conn().exec(QStringLiteral("CREATE UNIQUE INDEX \"AA_TEST_UNIQUE\" ON \"AA\" (\"NAME1\")"));
  // With form and dose empty, both rows get the same stored name, so the second breaks the unique
  // index after the first has gone in.
  const Rows data = {{"1", "00086", "SAME", "", "", "-", 20.0, Cell(), "P"},
                     {"2", "00087", "SAME", "", "", "-", 30.0, Cell(), "P"}};
  // Read outside the check below, so a failure to read the file cannot pass for the expected
  // exception.
  const goods::Sheet sheet = files.read("KH", healthSheet(data));
  EXPECT_ANY_THROW(goods::LoadHealthServicesList(conn(), sheet));
  // One row left means that the removal of the old list and the first new row were both undone.
  EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM \"AA\"")), 1);
  EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM \"AA\" WHERE \"NAME1\" = ?"), {"OLD"}), 1);
}

// GoogleTest resolves this when the tests start, so the TEST_P that follows in this file runs on
// the same backends.
INSTANTIATE_TEST_SUITE_P(Backends, PriceImportTest, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace

// A hand correction of a list price: whole rials, only over the price as it was shown;
// the hospital sheets' rows are not list rows.
TEST_P(PriceImportTest, AListPriceCorrectedByHandWantsWholeRialsAndTheRowAsShown) {
  conn().exec(QStringLiteral("INSERT INTO \"AA\" (\"NAME3\", \"SALTOT\") VALUES (?, ?)"), {"00085", 1000});
  conn().exec(QStringLiteral("INSERT INTO \"AA\" (\"NAME3\", \"SALTOT\", \"OPRATO\", \"OPRUID\") VALUES (?, ?, ?, ?)"),
              {"00085", 1000, "OP", 7});
  // The list row and the hospital row have the same code and price, so they are told apart by
  // OPRUID and addressed by primar.
  const qint64 list = conn().scalar(QStringLiteral("SELECT \"primar\" FROM \"AA\" WHERE \"OPRUID\" IS NULL")).toLongLong();
  const qint64 hospital = conn().scalar(QStringLiteral("SELECT \"primar\" FROM \"AA\" WHERE \"OPRUID\" = 7")).toLongLong();
  auto price = [&](qint64 row) {
    return conn().scalar(QStringLiteral("SELECT \"SALTOT\" FROM \"AA\" WHERE \"primar\" = ?"), {row}).toLongLong();
  };
  // The shown text is the price the user saw. A 900 over a stored 1000 means that it was changed
  // elsewhere, and the correction is refused. The accepted case comes last because the ones before
  // it expect the list row still at 1000.
  const struct {
    const char* typed;
    const char* shown;
    qint64 row;
    bool ok;
    qint64 after;
  } cases[] = {
      {"", "1000", list, false, 1000},       {"12.5", "1000", list, false, 1000},
      {"abc", "1000", list, false, 1000},    {"1200", "900", list, false, 1000},  // changed elsewhere
      {"1200", "1000", hospital, false, 1000}, {"1200", "1000", list, true, 1200},
  };
  for (const auto& c : cases) {
    const goods::ImportResult r = goods::CorrectListPrice(conn(), c.row, QString::fromUtf8(c.shown), QString::fromUtf8(c.typed));
    EXPECT_EQ(r.ok, c.ok) << c.typed << " over " << c.shown;
    // A refusal must give a message and a success must give none.
    EXPECT_EQ(r.ok, r.message.isEmpty());
    // Looks at the list row in the hospital case too: a refused correction must not land on the
    // list row with the same code.
    EXPECT_EQ(price(list), c.after) << c.typed;
  }
  EXPECT_EQ(price(hospital), 1000);
}

}  // namespace goodstest
