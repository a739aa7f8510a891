// Registering a hospital sheet: stock moved at each line's location with the sheet's sign
// and kept as the line's snapshot, the header with the stay's values (or a consumables
// sheet's neutral ones), the row number, and one transaction that either does all of it
// or leaves stock, counter, sheets and work rows as they were.
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QSqlRecord>
#include <QThread>
#include <QVariantMap>
#include <atomic>
#include <latch>
#include <map>
#include <stdexcept>
#include <thread>

#include "app/core/app_schema.h"
#include "db/connection.h"
#include "db/counters.h"
#include "db/query.h"
#include "db/tables.h"
#include "dispensing/core/dispensing_schema.h"
#include "goods/core/goods_schema.h"
#include "goods/core/stock.h"
#include "hospital/sheet/core/line_entry.h"
#include "hospital/sheet/core/registration.h"
#include "hospital/sheet/core/schema.h"
#include "hospital/sheet/core/sheet_edit.h"
#include "tests/hospital/archive/archive_sheets.h"
#include "tests/support/goods_rows.h"
#include "tests/support/test_db.h"

namespace {

using hospital::RegisterSheet;
using hospital::SheetHeaderInput;
using hospital::SheetRegistration;
using Status = hospital::SheetRegistrationStatus;

const QString kSub2 = QStringLiteral("داروخانه فرعي2");
const QString kWard = QStringLiteral("بخش داخلي");
const QString kList = QStringLiteral("کالاي مصرفي بخش داخلي");

class SheetRegistrationTest : public testsupport::DatabaseTest {
 protected:
  std::vector<db::Migration> migrations() const override {
    return testsupport::Modules({db::CoreMigrations(), app::AppMigrations(), goods::GoodsMigrations(),
                                 dispensing::DispensingMigrations(), hospital::HospitalMigrations()});
  }

  const goods::WorkOwner owner{7, QStringLiteral("رضا کريمي")};

  qint64 admit(const QString& p, const QString& bed = QStringLiteral("12"), db::Connection* cn = nullptr) {
    return db::InsertRow(cn ? *cn : conn(), "A",
                         {{"R", "41"}, {"P", p}, {"NK", QStringLiteral("احمدي")}, {"N", QStringLiteral("علي")},
                          {"T", bed}, {"NB", QStringLiteral("تامين اجتماعي")}, {"B", kWard},
                          {"TB", "1405/09/20"}, {"SB", "08:30:00"}, {"STAR", "*"}},
                         "COD")
        .toLongLong();
  }

  // A registered sheet deleted as F3 deletes it, its stock given back.
  void deleteSheet(qint64 number) {
    const qint64 edition =
        conn().scalar(QStringLiteral("SELECT \"EDITNO\" FROM \"AA2\" WHERE \"NUMFA\" = ?"), {number}).toLongLong();
    ASSERT_TRUE(hospital::DeleteSheet(conn(), owner, number, edition, {owner.name, "1405/09/24", "11:30:00"}).done());
  }
  void deleteEverySheet() {
    while (true) {
      const QVariant number = conn().scalar(QStringLiteral("SELECT MIN(\"NUMFA\") FROM \"AA2\""));
      if (number.isNull()) return;
      deleteSheet(number.toLongLong());
      if (HasFatalFailure()) return;
    }
  }

  // The example goods row: DR2 10, the stores 5 (all in store 1), the main pharmacy 7.
  qint64 exampleGoods(const QString& name = QStringLiteral("AMOXICILLIN"), db::Connection* cn = nullptr) {
    return testsupport::InsertGoodsRow(cn ? *cn : conn(), name, {{"DR2", "10"}, {"STO1", "5"}, {"SUPDRU", "7"}});
  }

  void addLine(const goods::WorkOwner& o, qint64 cod1, const QString& count, const QString& location,
               db::Connection* cn = nullptr, qint64 amount = 50000) {
    db::Connection& c = cn ? *cn : conn();
    const qint64 radef = db::NextLineNumber(c, "AA", o.id);
    db::InsertRow(c, "AA",
                  {{"OPRUID", o.id}, {"OPRATO", o.name}, {"RADEF", radef}, {"COD1", cod1},
                   {"NAME1", QStringLiteral("ITEM %1").arg(cod1)}, {"FORM", "TAB"}, {"DOZ", "5MG"}, {"NAMBER", count},
                   {"SALE", amount}, {"SALTOT", amount}, {"ANTGAL", location}, {"GROHKA", QStringLiteral("دارو")},
                   {"ARTICL", "-"}, {"KHAREJ", "-"}, {"TARKEB", "-"}, {"MARJOO", QStringLiteral("عادي")},
                   {"TAKNOS", QStringLiteral("عادي")}, {"AHKTELAF", 0}});
  }

  SheetHeaderInput header(const QString& kind, qint64 stay) {
    SheetHeaderInput h;
    h.kind = kind;
    h.target = kind == hospital::kConsumablesSheet ? kList : kWard;
    h.stay = stay;
    h.date = QStringLiteral("1405/09/23");
    h.dateDigits = QStringLiteral("14050923");
    h.time = QStringLiteral("10:15:00");
    h.operatorName = owner.name;
    return h;
  }

  QString text(const QVariant& v) {
    if (v.isNull()) return QStringLiteral("null");
    const auto q = goods::Quantity::FromVariant(v);
    return q ? q->toString() : v.toString();
  }
  QString stock(qint64 cod1, const char* column) {
    return text(conn().scalar(QStringLiteral("SELECT \"%1\" FROM \"D\" WHERE \"COD1\" = ?").arg(column), {cod1}));
  }
  QVariant field(const QString& sql, const QVariantList& values = {}) { return conn().scalar(sql, values); }
  int rows(const char* table) { return field(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(table)).toInt(); }
  QVariant headerValue(qint64 numfa, const char* column) {
    return field(QStringLiteral("SELECT \"%1\" FROM \"AA2\" WHERE \"NUMFA\" = ?").arg(column), {numfa});
  }
  QVariant lineValue(qint64 numfa, int radef, const char* column) {
    return field(QStringLiteral("SELECT \"%1\" FROM \"AA22\" WHERE \"NUMFA\" = ? AND \"RADEF\" = ?").arg(column),
                 {numfa, radef});
  }
  void setStockKeeping(const QString& option) { conn().exec("UPDATE \"CANBAR\" SET \"ANBAR\" = ?", {option}); }

  // Everything a registration touches, for "nothing changed".
  QString state() {
    QStringList s;
    for (const char* sql : {"SELECT \"COD1\", \"SUPDRU\", \"DR1\", \"DR2\", \"STODRU\", \"DRTOTA\", \"SUPPLY\" FROM \"D\" ORDER BY 1",
                            "SELECT \"primar\", \"RADEF\", \"COD1\", \"NAMBER\", \"OPRUID\" FROM \"AA\" ORDER BY 1",
                            "SELECT \"PRIMAR\" FROM \"AAAAA\"", "SELECT COUNT(*) FROM \"AA2\"",
                            "SELECT COUNT(*) FROM \"AA22\""}) {
      db::Query q(conn(), QString::fromUtf8(sql));
      q.exec();
      while (q.next()) {
        QStringList row;
        for (int i = 0; i < q.raw().record().count(); ++i) row << text(q.value(i));
        s << row.join(',');
      }
    }
    return s.join('\n');
  }
};

// The example sheet: 3 at the second sub-pharmacy from DR2 10, the stores 5, the main
// pharmacy 7; taken out on an ordinary sheet, put back on a return sheet.
TEST_P(SheetRegistrationTest, MovesTheLinesStockWithTheSheetsSignAndKeepsTheSnapshot) {
  struct Case {
    const char* returnBox;
    const char* dr2;
    const char* drtota;
    const char* supply;
    const char* marjoo;
  };
  const Case cases[] = {{"", "7", "7", "19", "عادي"}, {"مرجوعي", "13", "13", "25", "مرجوعي"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.returnBox);
    deleteEverySheet();
    const qint64 stay = admit(QStringLiteral("P-%1").arg(QString::fromUtf8(c.returnBox)));
    const qint64 item = exampleGoods();
    if (*c.returnBox) {
      // What the stay received earlier (stored without a stock move), for the return check,
      // charged what the return credits.
      db::InsertRow(conn(), "AA2", {{"NUMFA", 900}, {"SHOMAR", 900}, {"BB", "A"}, {"COD", stay},
                                    {"MARJOO", QStringLiteral("عادي")}, {"JAMBAH", 50000}, {"GHABEL", 50000},
                                    {"STKMOV", 0}});
      db::InsertRow(conn(), "AA22", {{"NUMFA", 900}, {"RADEF", 1}, {"COD1", item}, {"NAMBER", "3"}, {"COD", stay},
                                     {"SALTOT", 50000}});
    }
    addLine(owner, item, "3", kSub2);
    SheetHeaderInput h = header(hospital::kWardSheet, stay);
    h.returnBox = QString::fromUtf8(c.returnBox);
    const SheetRegistration r = RegisterSheet(conn(), owner, h);
    ASSERT_EQ(r.status, Status::kRegistered) << r.message.toStdString();
    EXPECT_TRUE(r.stockMoved);
    EXPECT_EQ(r.rowNumber, 1);
    EXPECT_EQ(r.number, db::LastDocumentNumber(conn(), "AAAAA"));

    EXPECT_EQ(stock(item, "DR2"), c.dr2);
    EXPECT_EQ(stock(item, "DRTOTA"), c.drtota);
    EXPECT_EQ(stock(item, "STODRU"), "12");
    EXPECT_EQ(stock(item, "SUPPLY"), c.supply);
    EXPECT_EQ(stock(item, "SUPDRU"), "7");

    const std::map<const char*, QString> snapshot = {
        {"DR2", "10"},     {"1DR2", c.dr2},       {"SUPSTO", "5"},   {"1SUPSTO", "5"},
        {"SUPDRU", "7"},   {"1SUPDRU", "7"},      {"STODRU", "12"},  {"1STODRU", "12"},
        {"DRTOTA", "10"},  {"1DRTOTA", c.drtota}, {"SUPPLY", "22"},  {"1SUPPLY", c.supply},
        {"DR1", "0"},      {"1DR1", "0"}};
    for (const auto& [column, value] : snapshot) EXPECT_EQ(text(lineValue(r.number, 1, column)), value) << column;

    // The header: the stay's values, the boxes' defaults, open and never edited.
    EXPECT_EQ(headerValue(r.number, "SHOMAR").toLongLong(), r.number);
    EXPECT_EQ(headerValue(r.number, "COD").toLongLong(), stay);
    EXPECT_EQ(headerValue(r.number, "NK").toString(), QStringLiteral("احمدي"));
    EXPECT_EQ(headerValue(r.number, "T").toString(), "12");
    EXPECT_EQ(headerValue(r.number, "NBKHSH").toString(), kWard);
    EXPECT_EQ(headerValue(r.number, "TT").toString(), "-");
    EXPECT_EQ(headerValue(r.number, "VRAISH").toString(), QStringLiteral("عدم ويرايش"));
    EXPECT_EQ(headerValue(r.number, "MARJOO").toString(), QString::fromUtf8(c.marjoo));
    EXPECT_EQ(headerValue(r.number, "LEISTJ").toString(), QStringLiteral("غيرجانبي"));
    EXPECT_EQ(headerValue(r.number, "TAKNOS").toString(), QStringLiteral("عادي"));
    EXPECT_EQ(headerValue(r.number, "TOZHAT").toString(), "-");
    EXPECT_EQ(headerValue(r.number, "TARIK1").toString(), "14050923");
    EXPECT_EQ(headerValue(r.number, "STKMOV").toInt(), 1);
    EXPECT_EQ(headerValue(r.number, "RNOSHK").toInt(), 1);
    // The line: the sheet's kind, date, bed and stay, the patient in hospital.
    EXPECT_EQ(lineValue(r.number, 1, "STAR").toString(), "*");
    EXPECT_EQ(lineValue(r.number, 1, "BB").toString(), "A");
    EXPECT_EQ(lineValue(r.number, 1, "T").toString(), "12");
    EXPECT_EQ(lineValue(r.number, 1, "COD").toLongLong(), stay);
    EXPECT_EQ(lineValue(r.number, 1, "TARIK1").toString(), "14050923");
    EXPECT_EQ(text(lineValue(r.number, 1, "NAMBER")), "3");
    EXPECT_EQ(db::CountOperatorRows(conn(), "AA", owner.id), 0);
  }
}

// A line at the main pharmacy moves "SUPDRU" and leaves the sub-pharmacies; a line whose
// location names none moves nothing and keeps its snapshot.
TEST_P(SheetRegistrationTest, MainPharmacyAndUnknownLocations) {
  const qint64 stay = admit("1001");
  const qint64 main = exampleGoods("MAIN");
  const qint64 other = exampleGoods("OTHER");
  addLine(owner, main, "2.5", hospital::kMainPharmacy);
  addLine(owner, other, "4", QStringLiteral("انبار"));
  // With stock kept a line charged must move its goods: a line whose location names none
  // (another text, or none) is refused by its number, and nothing changes.
  const QString before = state();
  for (const QString& location : {QStringLiteral("انبار"), QString()}) {
    conn().exec("UPDATE \"AA\" SET \"ANTGAL\" = ? WHERE \"COD1\" = ?", {location, other});
    const SheetRegistration refused = RegisterSheet(conn(), owner, header(hospital::kTheatreSheet, stay));
    EXPECT_EQ(refused.status, Status::kNoLocation);
    EXPECT_TRUE(refused.message.startsWith(QStringLiteral("رديف 2: "))) << refused.message.toStdString();
    EXPECT_NE(refused.message.indexOf(QStringLiteral("محل تحويل کالا")), -1);
  }
  conn().exec("UPDATE \"AA\" SET \"ANTGAL\" = ? WHERE \"COD1\" = ?", {QStringLiteral("انبار"), other});
  EXPECT_EQ(state(), before);
  // With stock keeping off nothing moves, and a line without a location is no fault.
  setStockKeeping(QStringLiteral("خير"));
  ASSERT_TRUE(RegisterSheet(conn(), owner, header(hospital::kTheatreSheet, stay)).registered());
  setStockKeeping(QStringLiteral("بلي"));
  conn().exec("DELETE FROM \"AA22L\"");
  conn().exec("DELETE FROM \"AA22\"");
  conn().exec("DELETE FROM \"AA2\"");

  addLine(owner, main, "2.5", hospital::kMainPharmacy);
  const SheetRegistration r = RegisterSheet(conn(), owner, header(hospital::kTheatreSheet, stay));
  ASSERT_EQ(r.status, Status::kRegistered) << r.message.toStdString();
  EXPECT_EQ(stock(main, "SUPDRU"), "4.5");
  EXPECT_EQ(stock(main, "STODRU"), "9.5");
  EXPECT_EQ(stock(main, "DRTOTA"), "10");
  EXPECT_EQ(stock(main, "SUPPLY"), "19.5");
  EXPECT_EQ(text(lineValue(r.number, 1, "1SUPDRU")), "4.5");
  EXPECT_EQ(lineValue(r.number, 1, "BB").toString(), "B");
  const std::map<const char*, QString> untouched = {{"SUPDRU", "7"}, {"DR2", "10"}, {"STODRU", "12"}, {"SUPPLY", "22"}};
  for (const auto& [column, value] : untouched) EXPECT_EQ(stock(other, column), value) << column;
}

// Stock keeping "خير": the goods rows stay, the lines keep no snapshot, the header says so.
TEST_P(SheetRegistrationTest, StockKeepingOffMovesNothing) {
  setStockKeeping(QStringLiteral("خير"));
  const qint64 stay = admit("1001");
  const qint64 item = exampleGoods();
  addLine(owner, item, "3", kSub2);
  const SheetRegistration r = RegisterSheet(conn(), owner, header(hospital::kWardSheet, stay));
  ASSERT_EQ(r.status, Status::kRegistered) << r.message.toStdString();
  EXPECT_FALSE(r.stockMoved);
  EXPECT_EQ(stock(item, "DR2"), "10");
  EXPECT_EQ(stock(item, "SUPPLY"), "22");
  EXPECT_EQ(headerValue(r.number, "STKMOV").toInt(), 0);
  for (const char* column : {"DR2", "1DR2", "SUPPLY", "1SUPPLY"}) EXPECT_TRUE(lineValue(r.number, 1, column).isNull()) << column;
  EXPECT_EQ(text(lineValue(r.number, 1, "NAMBER")), "3");
  EXPECT_EQ(db::CountOperatorRows(conn(), "AA", owner.id), 0);
}

// A line entered without a price difference (line entry leaves "AHKTELAF" empty then) is
// stored with 0.
TEST_P(SheetRegistrationTest, ALineWithoutADifferenceIsStoredWithNone) {
  const qint64 stay = admit("1001");
  const qint64 item = exampleGoods();
  addLine(owner, item, "3", kSub2);
  conn().exec("UPDATE \"AA\" SET \"AHKTELAF\" = NULL");
  const SheetRegistration r = RegisterSheet(conn(), owner, header(hospital::kWardSheet, stay));
  ASSERT_EQ(r.status, Status::kRegistered) << r.message.toStdString();
  EXPECT_EQ(lineValue(r.number, 1, "AHKTELAF").toLongLong(), 0);
  EXPECT_EQ(headerValue(r.number, "AHKTELAF").toLongLong(), 0);
}

// A consumables sheet has no patient: the neutral values in header and lines, and the
// list's name on the header only.
TEST_P(SheetRegistrationTest, ConsumablesSheetCarriesNeutralValues) {
  const qint64 item = exampleGoods();
  addLine(owner, item, "1", kSub2);
  SheetHeaderInput h = header(hospital::kConsumablesSheet, 0);
  h.remarks = QStringLiteral("براي شيفت شب");
  const SheetRegistration r = RegisterSheet(conn(), owner, h);
  ASSERT_EQ(r.status, Status::kRegistered) << r.message.toStdString();
  const std::map<const char*, QString> headerValues = {
      {"COD", "0"},  {"R", "0"},          {"NB", "-"},          {"NK", "-"},       {"N", "-"},
      {"P", "-"},    {"TB", "0000/00/00"}, {"SB", "00/00/00"},   {"TT", "0000/00/00"}, {"T", ""},
      {"NBKHSH", kList}, {"BB", "C"},     {"TOZHAT", QStringLiteral("براي شيفت شب")}};
  for (const auto& [column, value] : headerValues) EXPECT_EQ(headerValue(r.number, column).toString(), value) << column;
  const std::map<const char*, QString> lineValues = {
      {"COD", "0"}, {"R", "0"}, {"NB", "-"}, {"NK", "-"}, {"N", "-"}, {"P", "-"},
      {"TB", "0000/00/00"}, {"SB", "00/00/00"}, {"NBKHSH", "-"}, {"BB", "C"}, {"STAR", "*"}};
  for (const auto& [column, value] : lineValues) EXPECT_EQ(lineValue(r.number, 1, column).toString(), value) << column;
  EXPECT_EQ(stock(item, "DR2"), "9");
}

// The row number is the largest stored for the stay and kind (or the consumables list)
// plus one: a deleted sheet's number is never given to a second sheet still stored.
TEST_P(SheetRegistrationTest, RowNumbersFollowTheLargestStored) {
  const qint64 stay = admit("1001");
  const qint64 item = exampleGoods();
  const auto registerOne = [&](const QString& kind, qint64 forStay) {
    addLine(owner, item, "1", kSub2);
    const SheetRegistration r = RegisterSheet(conn(), owner, header(kind, forStay));
    EXPECT_EQ(r.status, Status::kRegistered) << r.message.toStdString();
    EXPECT_EQ(headerValue(r.number, "RNOSHK").toInt(), r.rowNumber);
    return r;
  };
  // Another stay whose key begins with this one's, and a sheet of it numbered far on.
  hospitaltest::InsertRegisteredSheet(conn(), {{"NUMFA", 900}, {"SHOMAR", 900}, {"BB", "A"}, {"COD", stay * 10}, {"RNOSHK", 7}});
  const SheetRegistration first = registerOne("A", stay);
  EXPECT_EQ(first.rowNumber, 1);
  const SheetRegistration second = registerOne("A", stay);
  EXPECT_EQ(second.rowNumber, 2);
  const SheetRegistration third = registerOne("A", stay);
  EXPECT_EQ(third.rowNumber, 3);
  EXPECT_EQ(registerOne("B", stay).rowNumber, 1);
  EXPECT_EQ(registerOne("C", 0).rowNumber, 1);

  deleteSheet(third.number);
  EXPECT_EQ(hospital::NextSheetRowNumber(conn(), "A", stay, kWard), 3);
  EXPECT_EQ(registerOne("A", stay).rowNumber, 3);
  // With the first gone, counting the stored sheets would give 3 a second time.
  deleteSheet(first.number);
  EXPECT_EQ(registerOne("A", stay).rowNumber, 4);
  EXPECT_EQ(registerOne("C", 0).rowNumber, 2);
  EXPECT_EQ(hospital::NextSheetRowNumber(conn(), "A", stay * 10, kWard), 8);
}

// A line whose goods row was removed since it was entered: refused, nothing created, the
// lines stay for the operator, with stock keeping on and off.
TEST_P(SheetRegistrationTest, LineWhoseGoodsRowIsGoneIsRefused) {
  for (const char* option : {"بلي", "خير"}) {
    SCOPED_TRACE(option);
    setStockKeeping(QString::fromUtf8(option));
    const qint64 stay = admit(QStringLiteral("P%1").arg(QString::fromUtf8(option)));
    const qint64 kept = exampleGoods("KEPT");
    const qint64 gone = exampleGoods("GONE");
    addLine(owner, kept, "2", kSub2);
    addLine(owner, gone, "1", kSub2);
    conn().exec("DELETE FROM \"D\" WHERE \"COD1\" = ?", {gone});
    const QString before = state();
    const SheetRegistration r = RegisterSheet(conn(), owner, header(hospital::kWardSheet, stay));
    EXPECT_EQ(r.status, Status::kGoodsGone);
    EXPECT_TRUE(r.message.contains(QString::number(gone))) << r.message.toStdString();
    EXPECT_EQ(state(), before);
    EXPECT_EQ(field("SELECT COUNT(*) FROM \"D\" WHERE \"COD1\" = ?", {gone}).toInt(), 0);
    db::ClearOperatorRows(conn(), "AA", owner.id);
  }
}

// A long sheet (its lines written by more than one statement) whose items come back on
// several lines: the lines keep their numbers and order, and each line's snapshot starts
// where the item's line before it left the stock.
TEST_P(SheetRegistrationTest, LongSheetWithItemsOnSeveralLines) {
  const qint64 stay = admit("1001");
  std::vector<qint64> items;
  for (int i = 0; i < 3; ++i)
    items.push_back(testsupport::InsertGoodsRow(conn(), QStringLiteral("ITEM%1").arg(i), {{"DR2", "40"}, {"SUPDRU", "5"}}));
  constexpr int kLines = 90;
  for (int i = 0; i < kLines; ++i) addLine(owner, items[i % 3], i % 2 ? "1" : "0.5", kSub2);
  const SheetRegistration r = RegisterSheet(conn(), owner, header(hospital::kWardSheet, stay));
  ASSERT_EQ(r.status, Status::kRegistered) << r.message.toStdString();
  ASSERT_EQ(field("SELECT COUNT(*) FROM \"AA22\" WHERE \"NUMFA\" = ?", {r.number}).toInt(), kLines);
  const auto count = [](int line) { return goods::Quantity::FromUnits(line % 2 ? 10'000 : 5'000); };
  std::map<qint64, goods::Quantity> left;
  for (qint64 item : items) left[item] = goods::Quantity::Whole(40);
  for (int i = 0; i < kLines; ++i) {
    SCOPED_TRACE(i + 1);
    const qint64 item = items[i % 3];
    EXPECT_EQ(lineValue(r.number, i + 1, "COD1").toLongLong(), item);
    EXPECT_EQ(text(lineValue(r.number, i + 1, "NAMBER")), count(i).toString());
    EXPECT_EQ(text(lineValue(r.number, i + 1, "DR2")), left[item].toString());
    left[item] -= count(i);
    EXPECT_EQ(text(lineValue(r.number, i + 1, "1DR2")), left[item].toString());
    EXPECT_EQ(text(lineValue(r.number, i + 1, "1SUPPLY")), (left[item] + goods::Quantity::Whole(5)).toString());
    EXPECT_EQ(text(lineValue(r.number, i + 1, "SUPDRU")), "5");
  }
  for (qint64 item : items) EXPECT_EQ(stock(item, "DR2"), left[item].toString());
  EXPECT_EQ(db::CountOperatorRows(conn(), "AA", owner.id), 0);
}

// A failure after every line's stock moved and the rows were written leaves stock,
// counter, sheets and work rows as they were; the next F1 takes the number given back.
TEST_P(SheetRegistrationTest, AFailureHalfWayChangesNothing) {
  const qint64 stay = admit("1001");
  std::vector<qint64> items;
  for (int i = 0; i < 4; ++i) items.push_back(exampleGoods(QStringLiteral("ITEM%1").arg(i)));
  for (qint64 item : items) addLine(owner, item, "2", kSub2);
  const QString before = state();
  hospital::SheetRegistrationOptions failing;
  failing.beforeCommit = [&](db::Connection& c) {
    // The moves and rows are there inside the transaction...
    ASSERT_EQ(c.scalar("SELECT \"DR2\" FROM \"D\" WHERE \"COD1\" = ?", {items[2]}).toString().toDouble(), 8);
    ASSERT_EQ(c.scalar("SELECT COUNT(*) FROM \"AA22\"").toInt(), 4);
    throw std::runtime_error("the connection dropped");
  };
  EXPECT_THROW(RegisterSheet(conn(), owner, header(hospital::kWardSheet, stay), failing), std::runtime_error);
  EXPECT_EQ(state(), before);
  EXPECT_EQ(db::CountOperatorRows(conn(), "AA", owner.id), 4);

  const SheetRegistration r = RegisterSheet(conn(), owner, header(hospital::kWardSheet, stay));
  ASSERT_EQ(r.status, Status::kRegistered) << r.message.toStdString();
  EXPECT_EQ(r.number, 1);
  EXPECT_EQ(r.rowNumber, 1);
  EXPECT_EQ(stock(items[3], "DR2"), "8");
}

// A stay discharged or deleted by another workstation after the lines were entered: the
// sheet is refused and nothing changes.
TEST_P(SheetRegistrationTest, StayClosedElsewhereIsRefused) {
  const char* closings[] = {"UPDATE \"A\" SET \"TT\" = '1405/09/23', \"ST\" = '11:00:00', \"STAR\" = '-' WHERE \"COD\" = ?",
                            "DELETE FROM \"A\" WHERE \"COD\" = ?"};
  const qint64 item = exampleGoods();
  for (const char* closing : closings) {
    SCOPED_TRACE(closing);
    const qint64 stay = admit("1001");
    addLine(owner, item, "3", kSub2);
    const auto other = testdb_->connect();
    other->exec(QString::fromUtf8(closing), {stay});
    const QString before = state();
    const SheetRegistration r = RegisterSheet(conn(), owner, header(hospital::kWardSheet, stay));
    EXPECT_EQ(r.status, Status::kNotAdmitted);
    EXPECT_FALSE(r.message.isEmpty());
    EXPECT_EQ(state(), before);
    db::ClearOperatorRows(conn(), "AA", owner.id);
  }
}

// A return sheet is checked again under the stay's lock: what another workstation gave
// back meanwhile counts, and a return beyond what the stay still holds changes nothing.
TEST_P(SheetRegistrationTest, AReturnBeyondWhatTheStayHoldsNowIsRefused) {
  const qint64 stay = admit("1001");
  const qint64 item = exampleGoods();
  const qint64 never = exampleGoods("NEVER");
  addLine(owner, item, "3", kSub2);
  ASSERT_TRUE(RegisterSheet(conn(), owner, header(hospital::kWardSheet, stay)).registered());
  SheetHeaderInput back = header(hospital::kWardSheet, stay);
  back.returnBox = QStringLiteral("مرجوعي");

  // Both workstations entered a return of 2 while the stay held 3 charged 50,000 (2 of them
  // credit 33,333); the other registers first.
  const goods::WorkOwner other{8, QStringLiteral("مريم احمدي")};
  addLine(other, item, "2", kSub2, nullptr, 33333);
  addLine(owner, item, "2", kSub2, nullptr, 33333);
  ASSERT_TRUE(RegisterSheet(conn(), other, back).registered());
  const QString before = state();
  const SheetRegistration refused = RegisterSheet(conn(), owner, back);
  EXPECT_EQ(refused.status, Status::kBeyondReceived);
  EXPECT_NE(refused.message.indexOf(QStringLiteral("امکان ثبت نمي باشد")), -1) << refused.message.toStdString();
  EXPECT_EQ(state(), before);
  EXPECT_EQ(stock(item, "DR2"), "9");

  // Two lines of the item count together; an item the stay never received is refused too.
  db::ClearOperatorRows(conn(), "AA", owner.id);
  addLine(owner, item, "0.5", kSub2);
  addLine(owner, item, "0.75", kSub2);
  EXPECT_EQ(RegisterSheet(conn(), owner, back).status, Status::kBeyondReceived);
  db::ClearOperatorRows(conn(), "AA", owner.id);
  addLine(owner, never, "1", kSub2);
  EXPECT_EQ(RegisterSheet(conn(), owner, back).status, Status::kBeyondReceived);
  db::ClearOperatorRows(conn(), "AA", owner.id);

  // The unit left, credited what it was charged.
  addLine(owner, item, "1", kSub2, nullptr, 16667);
  ASSERT_TRUE(RegisterSheet(conn(), owner, back).registered());
  EXPECT_EQ(stock(item, "DR2"), "10");
}

// Two workstations each enter a return of one unit while the stay holds one charged at
// 582,500 and a newer one at 600,000: both lines credit the newer unit.  The first to
// register credits it; the other's line is credited again under the stay's lock with the
// unit left (582,500), shown, and registered with the next F1, so the stay is credited
// what it was charged, never a unit twice.
TEST_P(SheetRegistrationTest, TwoReturnsNeverCreditOneUnitTwice) {
  const qint64 stayKey = admit("1001");
  const qint64 item = exampleGoods();
  const auto price = [&](qint64 approved) {
    conn().exec(QStringLiteral("UPDATE \"D\" SET \"SALE1\" = ?, \"SALE\" = ? WHERE \"COD1\" = ?"),
                {approved, approved, item});
  };
  hospital::Stay stay;
  stay.cod = stayKey;
  stay.nb = QStringLiteral("تامين اجتماعي");
  const auto enter = [&](const goods::WorkOwner& o, bool returnSheet) {
    hospital::SheetLineContext s;
    s.owner = o;
    s.kind = hospital::kWardSheet;
    s.target = kWard;
    s.location = kSub2;
    s.stay = stay;
    s.returnSheet = returnSheet;
    const hospital::LineResult r = hospital::AddSheetLine(conn(), s, item, QStringLiteral("1"));
    EXPECT_EQ(r.status, hospital::LineStatus::kWritten);
    return r.key;
  };
  price(582500);
  enter(owner, false);
  ASSERT_TRUE(RegisterSheet(conn(), owner, header(hospital::kWardSheet, stayKey)).registered());
  price(600000);
  enter(owner, false);
  ASSERT_TRUE(RegisterSheet(conn(), owner, header(hospital::kWardSheet, stayKey)).registered());

  SheetHeaderInput back = header(hospital::kWardSheet, stayKey);
  back.returnBox = QStringLiteral("مرجوعي");
  const goods::WorkOwner other{8, QStringLiteral("مريم احمدي")};
  enter(other, true);
  const qint64 mine = enter(owner, true);
  EXPECT_EQ(field("SELECT \"SALTOT\" FROM \"AA\" WHERE \"primar\" = ?", {mine}).toLongLong(), 600000);
  const SheetRegistration first = RegisterSheet(conn(), other, back);
  ASSERT_TRUE(first.registered());
  EXPECT_EQ(headerValue(first.number, "GHABEL").toLongLong(), 600000);

  const int sheets = rows("AA2");
  const SheetRegistration refused = RegisterSheet(conn(), owner, back);
  EXPECT_EQ(refused.status, Status::kReturnCreditChanged);
  EXPECT_TRUE(refused.message.startsWith(QStringLiteral("رديف 1: مبلغ مرجوعي"))) << refused.message.toStdString();
  EXPECT_EQ(rows("AA2"), sheets);
  EXPECT_EQ(stock(item, "DR2"), "9");
  // The line on the screen now credits the unit the stay still holds.
  EXPECT_EQ(field("SELECT \"SALTOT\" FROM \"AA\" WHERE \"primar\" = ?", {mine}).toLongLong(), 582500);
  EXPECT_EQ(field("SELECT \"SALE\" FROM \"AA\" WHERE \"primar\" = ?", {mine}).toLongLong(), 582500);

  const SheetRegistration second = RegisterSheet(conn(), owner, back);
  ASSERT_TRUE(second.registered()) << second.message.toStdString();
  EXPECT_EQ(headerValue(second.number, "GHABEL").toLongLong(), 582500);
  EXPECT_EQ(stock(item, "DR2"), "10");
  EXPECT_EQ(field("SELECT SUM(\"SALTOT\") FROM \"AA22\" l JOIN \"AA2\" h ON h.\"NUMFA\" = l.\"NUMFA\" "
                  "WHERE h.\"MARJOO\" = ?", {back.returnBox}).toLongLong(),
            582500 + 600000);
}

// A consumables return gives back at most what the same list's sheets issued and have not
// taken back; another list's issues do not count.
TEST_P(SheetRegistrationTest, AConsumablesReturnBeyondWhatTheListIssuedIsRefused) {
  const qint64 item = exampleGoods();
  SheetHeaderInput issue = header(hospital::kConsumablesSheet, 0);
  SheetHeaderInput back = issue;
  back.returnBox = QStringLiteral("مرجوعي");
  SheetHeaderInput otherList = issue;
  otherList.target = QStringLiteral("کالاي مصرفي اتاق عمل");

  struct Step {
    const char* name;
    const SheetHeaderInput* sheet;
    const char* count;
    Status status;
    const char* message;  // the refusal's sentence
    const char* dr2;      // DR2 afterwards
  };
  const Step steps[] = {
      {"nothing issued yet", &back, "1", Status::kBeyondReceived, ".کالا تحويل بيمار نگرديده است", "10"},
      {"another list issues 5", &otherList, "5", Status::kRegistered, "", "5"},
      {"still nothing issued to this list", &back, "1", Status::kBeyondReceived, ".کالا تحويل بيمار نگرديده است", "5"},
      {"this list issues 2", &issue, "2", Status::kRegistered, "", "3"},
      {"3 back is more than 2", &back, "3", Status::kBeyondReceived, ".مقدارمرجوعي کالا", "3"},
      {"2 back", &back, "2", Status::kRegistered, "", "5"},
      {"nothing left to give back", &back, "0.5", Status::kBeyondReceived, ".مقدارمرجوعي کالا", "5"},
  };
  for (const Step& st : steps) {
    SCOPED_TRACE(st.name);
    db::ClearOperatorRows(conn(), "AA", owner.id);
    addLine(owner, item, QString::fromLatin1(st.count), kSub2);
    const SheetRegistration r = RegisterSheet(conn(), owner, *st.sheet);
    EXPECT_EQ(r.status, st.status) << r.message.toStdString();
    EXPECT_NE(r.message.indexOf(QString::fromUtf8(st.message)), -1) << r.message.toStdString();
    EXPECT_EQ(stock(item, "DR2"), QString::fromLatin1(st.dr2));
  }
}

// The header's totals are those of the lines registered: a line the same operator adds on
// another workstation while the registration waits for the stay is neither registered nor
// counted, and stays for the next sheet.
TEST_P(SheetRegistrationTest, TotalsAreThoseOfTheLinesRegistered) {
  if (!conn().dialect().isPostgres()) GTEST_SKIP() << "one writer at a time on SQLite";
  const qint64 stay = admit("1001");
  const qint64 item = exampleGoods();
  const qint64 late = exampleGoods("LATE");
  addLine(owner, item, "1", kSub2, nullptr, 50000);
  auto holder = testdb_->connect();
  holder->exec("BEGIN");
  holder->exec(QStringLiteral("SELECT \"COD\" FROM \"A\" WHERE \"COD\" = ?") + conn().dialect().lockRowsSuffix(), {stay});
  SheetRegistration r;
  std::thread f1([&] {
    try {
      auto cn = testdb_->connect();
      r = RegisterSheet(*cn, owner, header(hospital::kWardSheet, stay));
    } catch (const std::exception& e) {
      ADD_FAILURE() << e.what();
    }
  });
  int waiting = 0;
  for (QDeadlineTimer t(15000); !t.hasExpired() && waiting == 0; QThread::msleep(10))
    // Only this test's database: other tests run beside it on the same server.
    waiting = field("SELECT COUNT(*) FROM pg_locks l JOIN pg_stat_activity a ON a.pid = l.pid "
                    "WHERE NOT l.granted AND a.datname = current_database()")
                  .toInt();
  addLine(owner, late, "1", kSub2, holder.get(), 70000);
  holder->exec("COMMIT");
  f1.join();
  ASSERT_EQ(waiting, 1);
  ASSERT_EQ(r.status, Status::kRegistered) << r.message.toStdString();
  EXPECT_EQ(r.totals.goods, 50000);
  EXPECT_EQ(headerValue(r.number, "JAMBAH").toLongLong(), 50000);
  EXPECT_EQ(field("SELECT COUNT(*) FROM \"AA22\" WHERE \"NUMFA\" = ?", {r.number}).toInt(), 1);
  EXPECT_EQ(field("SELECT \"COD1\" FROM \"AA\" WHERE \"OPRUID\" = ?", {owner.id}).toLongLong(), late);
}

// F1 again after a registration finds no lines and moves nothing; a sheet with no kind
// or no stay and a payable that is no longer the one shown are refused.
TEST_P(SheetRegistrationTest, RefusalsChangeNothing) {
  const qint64 stay = admit("1001");
  const qint64 item = exampleGoods();
  addLine(owner, item, "3", kSub2);
  ASSERT_TRUE(RegisterSheet(conn(), owner, header(hospital::kWardSheet, stay)).registered());
  const QString registered = state();
  EXPECT_EQ(RegisterSheet(conn(), owner, header(hospital::kWardSheet, stay)).status, Status::kNoLines);
  EXPECT_EQ(state(), registered);
  EXPECT_EQ(stock(item, "DR2"), "7");

  addLine(owner, item, "1", kSub2);
  const QString before = state();
  SheetHeaderInput noStay = header(hospital::kWardSheet, 0);
  EXPECT_EQ(RegisterSheet(conn(), owner, noStay).status, Status::kNoTarget);
  EXPECT_EQ(RegisterSheet(conn(), owner, header(QStringLiteral("X"), stay)).status, Status::kNoTarget);
  SheetHeaderInput shown = header(hospital::kWardSheet, stay);
  shown.shownPayable = 987654321;
  const SheetRegistration changed = RegisterSheet(conn(), owner, shown);
  EXPECT_EQ(changed.status, Status::kPayableChanged);
  EXPECT_EQ(state(), before);
  shown.shownPayable = changed.totals.payable;
  EXPECT_TRUE(RegisterSheet(conn(), owner, shown).registered());
  EXPECT_EQ(stock(item, "DR2"), "6");
}

// Eight workstations register 50 sheets each over the same five items while a ninth
// moves their stock as the outpatient counter does: 400 numbers, no move lost, and each
// stay's row numbers 1 to 100 once each.
TEST_P(SheetRegistrationTest, EightWorkstationsAndTheCounterAtOnce) {
  if (!conn().dialect().isPostgres()) GTEST_SKIP() << "one writer at a time on SQLite";
  constexpr int kWorkstations = 8;
  constexpr int kEach = 50;
  std::vector<qint64> items;
  for (int i = 0; i < 5; ++i) items.push_back(exampleGoods(QStringLiteral("RACE%1").arg(i)));
  std::vector<qint64> stays;
  for (int s = 0; s < kWorkstations / 2; ++s) stays.push_back(admit(QStringLiteral("R%1").arg(s)));
  // Counts per item on every sheet (the workstations add them in different orders).
  const QString counts[] = {"1", "2", "0.5", "1", "3"};
  std::latch start(kWorkstations + 1);
  std::atomic<int> failures{0};
  std::atomic<bool> done{false};
  std::atomic<int> counterSales{0};
  std::vector<std::thread> threads;
  for (int w = 0; w < kWorkstations; ++w)
    threads.emplace_back([&, w] {
      try {
        auto cn = testdb_->connect();
        const goods::WorkOwner o{100 + w, QStringLiteral("ايستگاه %1").arg(w)};
        start.arrive_and_wait();
        for (int i = 0; i < kEach; ++i) {
          for (int k = 0; k < 5; ++k) {
            const int at = (w % 2 == 0) ? k : 4 - k;
            addLine(o, items[at], counts[at], kSub2, cn.get());
          }
          if (!RegisterSheet(*cn, o, header(hospital::kWardSheet, stays[w / 2])).registered()) ++failures;
        }
      } catch (const std::exception& e) {
        ++failures;
        ADD_FAILURE() << e.what();
      }
    });
  threads.emplace_back([&] {
    try {
      auto cn = testdb_->connect();
      start.arrive_and_wait();
      for (int i = 0; !done.load() || i < 50; ++i) {
        testsupport::StageStock(*cn, items[i % 5], goods::StockMove::Take(goods::SubPharmacyLocation(2), goods::Quantity::Whole(1)));
        ++counterSales;
      }
    } catch (const std::exception& e) {
      ++failures;
      ADD_FAILURE() << e.what();
    }
  });
  for (int w = 0; w < kWorkstations; ++w) threads[w].join();
  done = true;
  threads.back().join();

  EXPECT_EQ(failures.load(), 0);
  EXPECT_EQ(rows("AA2"), kWorkstations * kEach);
  EXPECT_EQ(field("SELECT COUNT(DISTINCT \"NUMFA\") FROM \"AA2\"").toInt(), kWorkstations * kEach);
  EXPECT_EQ(field("SELECT MAX(\"NUMFA\") FROM \"AA2\"").toLongLong(), kWorkstations * kEach);
  EXPECT_EQ(rows("AA22"), 5 * kWorkstations * kEach);
  for (qint64 s : stays) {
    EXPECT_EQ(field("SELECT COUNT(DISTINCT \"RNOSHK\") FROM \"AA2\" WHERE \"COD\" = ?", {s}).toInt(), 2 * kEach);
    EXPECT_EQ(field("SELECT MAX(\"RNOSHK\") FROM \"AA2\" WHERE \"COD\" = ?", {s}).toInt(), 2 * kEach);
  }
  const int sales = counterSales.load();
  for (int k = 0; k < 5; ++k) {
    const goods::Quantity perSheet = *goods::Quantity::Parse(counts[k]);
    goods::Quantity expected = goods::Quantity::Whole(10) - goods::Quantity::Whole(sales / 5 + (k < sales % 5 ? 1 : 0));
    for (int i = 0; i < kWorkstations * kEach; ++i) expected -= perSheet;
    EXPECT_EQ(stock(items[k], "DR2"), expected.toString()) << k;
    EXPECT_EQ(stock(items[k], "DRTOTA"), expected.toString()) << k;
    EXPECT_EQ(stock(items[k], "SUPPLY"), (expected + goods::Quantity::Whole(12)).toString()) << k;
  }
}

INSTANTIATE_TEST_SUITE_P(Backends, SheetRegistrationTest, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
