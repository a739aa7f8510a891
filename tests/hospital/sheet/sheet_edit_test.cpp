// A registered hospital sheet reviewed, edited and registered again, or deleted: each
// change one transaction on the header read again under lock, stock given back only
// where the registration moved it, the deletion logged in "ZAA2" for the administration's
// report "A", and nothing changed by a refusal, a failure half way or a second workstation.
#include <gtest/gtest.h>

#include <QSqlRecord>
#include <atomic>
#include <functional>
#include <latch>
#include <map>
#include <stdexcept>
#include <thread>

#include "db/db_error.h"
#include "db/query.h"
#include "goods/core/stock.h"
#include "hospital/admission/core/stays.h"
#include "hospital/sheet/core/line_entry.h"
#include "hospital/sheet/core/line_maintenance.h"
#include "hospital/sheet/core/registration.h"
#include "hospital/sheet/core/sheet_edit.h"
#include "dispensing/header/core/fee_settings.h"
#include "printing/report_renderer.h"
#include "printing/report_request.h"
#include "printing/report_viewer.h"
#include "tests/hospital/sheet/sheet_fixture.h"
#include "tests/support/goods_rows.h"

namespace {

using hospital::SheetChange;
using hospital::SheetEditInput;
using Status = hospital::SheetChangeStatus;

const QString kEditSub2 = QStringLiteral("داروخانه فرعي2");
const QString kWard = QStringLiteral("بخش داخلي");
const QString kList = QStringLiteral("کالاي مصرفي بخش داخلي");
const QString kEditReturn = QStringLiteral("مرجوعي");
const QString kYes = QStringLiteral("بلي");
const QString kNo = QStringLiteral("خير");
const QString kSheetDate = QStringLiteral("1405/09/23");
const QString kSheetTime = QStringLiteral("10:15:00");
const QString kEditDate = QStringLiteral("1405/09/24");

class SheetEditTest : public hospitaltest::SheetDb {
 protected:
  const goods::WorkOwner owner{7, QStringLiteral("رضا کريمي")};
  const goods::WorkOwner other{8, QStringLiteral("مريم احمدي")};

  qint64 admit(const QString& p = QStringLiteral("1001")) {
    return db::InsertRow(conn(), "A",
                         {{"R", "41"}, {"P", p}, {"NK", QStringLiteral("احمدي")}, {"N", QStringLiteral("علي")},
                          {"T", "12"}, {"NB", QStringLiteral("تامين اجتماعي")}, {"B", kWard}, {"TB", "1405/09/20"},
                          {"SB", "08:30:00"}, {"STAR", "*"}},
                         "COD")
        .toLongLong();
  }

  // DR2 10, the stores 5, the main pharmacy 7.
  qint64 goodsRow(const QString& name = QStringLiteral("AMOXICILLIN")) {
    return testsupport::InsertGoodsRow(conn(), name, {{"DR2", "10"}, {"STO1", "5"}, {"SUPDRU", "7"}});
  }

  // A line charged `amount`, of which `difference` above the insurer's price.
  void line(const goods::WorkOwner& o, qint64 cod1, const QString& count, qint64 amount = 50000, qint64 difference = 0) {
    const qint64 radef = db::NextLineNumber(conn(), "AA", o.id);
    db::InsertRow(conn(), "AA",
                  {{"OPRUID", o.id}, {"OPRATO", o.name}, {"RADEF", radef}, {"COD1", cod1},
                   {"NAME1", QStringLiteral("ITEM %1").arg(cod1)}, {"FORM", "TAB"}, {"DOZ", "5MG"}, {"NAMBER", count},
                   {"SALE", amount}, {"SALTOT", amount}, {"ANTGAL", kEditSub2}, {"GROHKA", QStringLiteral("دارو")},
                   {"ARTICL", "-"}, {"KHAREJ", "-"}, {"TARKEB", difference ? "A" : "-"}, {"MARJOO", QStringLiteral("عادي")},
                   {"TAKNOS", QStringLiteral("عادي")}, {"AHKTELAF", difference}, {"NB", QStringLiteral("تامين اجتماعي")}});
  }

  // What a return of the item credits, as line entry prices it: what the units it gives
  // back were charged (the stay's, or the list's when there is no stay).
  std::optional<hospital::LinePrice> credited(qint64 cod1, const QString& count, qint64 stay) {
    const hospital::Holder holder = stay ? hospital::Holder::Stay(stay) : hospital::Holder::ConsumablesList(kList);
    const auto credited = hospital::PriceReturn(conn(), holder, cod1, *goods::Quantity::Parse(count));
    if (!credited) return std::nullopt;
    return credited->price;
  }
  qint64 credit(qint64 cod1, const QString& count, qint64 stay) {
    const auto price = credited(cod1, count, stay);
    return price ? price->amount : 50000;
  }

  // Registers the owner's lines as a sheet of the kind ("A" on the stay, "C" on the list).
  qint64 registerSheet(const QString& kind, qint64 stay, const QString& returnBox = QString()) {
    hospital::SheetHeaderInput h;
    h.kind = kind;
    h.target = kind == hospital::kConsumablesSheet ? kList : kWard;
    h.stay = stay;
    h.date = kSheetDate;
    h.dateDigits = QStringLiteral("14050923");
    h.time = kSheetTime;
    h.operatorName = owner.name;
    h.returnBox = returnBox;
    const hospital::SheetRegistration r = hospital::RegisterSheet(conn(), owner, h);
    EXPECT_TRUE(r.registered()) << r.message.toStdString();
    return r.number;
  }
  qint64 sheetOf(qint64 cod1, const QString& count, qint64 stay, const QString& returnBox = QString()) {
    const auto price = returnBox.isEmpty() ? std::nullopt : credited(cod1, count, stay);
    line(owner, cod1, count, price ? price->amount : 50000, price ? price->difference.value_or(0) : 0);
    return registerSheet(stay ? hospital::kWardSheet : hospital::kConsumablesSheet, stay, returnBox);
  }

  qint64 edition(qint64 number) { return headerValue(number, "EDITNO").toLongLong(); }

  // The sheet screen's context of the stay's ward sheet `edited` under edit.
  hospital::SheetLineContext editContext(qint64 stayKey, qint64 edited, bool returnSheet) {
    hospital::SheetLineContext sheet;
    sheet.owner = owner;
    sheet.kind = hospital::kWardSheet;
    sheet.target = kWard;
    sheet.location = kEditSub2;
    sheet.stay.emplace();
    sheet.stay->cod = stayKey;
    sheet.stay->nb = QStringLiteral("تامين اجتماعي");
    sheet.returnSheet = returnSheet;
    sheet.editedSheet = edited;
    return sheet;
  }

  SheetChange remove(qint64 number, db::Connection* cn = nullptr, const hospital::SheetRegistrationOptions& o = {}) {
    return hospital::DeleteSheet(cn ? *cn : conn(), owner, number, edition(number),
                                 {QStringLiteral("مدير سيستم"), kEditDate, QStringLiteral("11:30:00")}, o);
  }

  // F1 of an edit as loaded: the stored date, time and operator, today's stamp.
  SheetEditInput edit(const hospital::SheetEditLoad& load) {
    SheetEditInput in;
    in.number = load.sheet.number;
    in.edition = load.sheet.edition;
    in.date = load.sheet.header.value("TARIKS").toString();
    in.time = load.sheet.header.value("SAATSA").toString();
    in.operatorName = load.sheet.header.value("NUMEOP").toString();
    in.editor = owner.name;
    in.editDate = kEditDate;
    in.editTime = QStringLiteral("11:00:00");
    return in;
  }
  hospital::SheetEditLoad load(qint64 number, const goods::WorkOwner* as = nullptr) {
    const hospital::SheetEditLoad l = hospital::LoadSheetForEdit(conn(), as ? *as : owner, number);
    EXPECT_TRUE(l.loaded()) << l.message.toStdString();
    return l;
  }

  QString text(const QVariant& v) {
    if (v.isNull()) return QStringLiteral("null");
    const auto q = goods::Quantity::FromVariant(v);
    return q ? q->toString() : v.toString();
  }
  QString stock(qint64 cod1, const char* column) {
    return text(conn().scalar(QStringLiteral("SELECT \"%1\" FROM \"D\" WHERE \"COD1\" = ?").arg(column), {cod1}));
  }
  void setStockKeeping(const QString& option) { conn().exec("UPDATE \"CANBAR\" SET \"ANBAR\" = ?", {option}); }
  int count(const QString& sql, const QVariantList& values = {}) { return conn().scalar(sql, values).toInt(); }
  QVariant headerValue(qint64 numfa, const char* column) {
    return conn().scalar(QStringLiteral("SELECT \"%1\" FROM \"AA2\" WHERE \"NUMFA\" = ?").arg(column), {numfa});
  }
  QVariant lineValue(qint64 numfa, int radef, const char* column) {
    return conn().scalar(QStringLiteral("SELECT \"%1\" FROM \"AA22\" WHERE \"NUMFA\" = ? AND \"RADEF\" = ?").arg(column),
                         {numfa, radef});
  }
  int workRows(const goods::WorkOwner& o) { return db::CountOperatorRows(conn(), "AA", o.id); }

  // What a change of a sheet touches, part by part, and all of it for "nothing changed".
  static constexpr const char* kGoods =
      "SELECT \"COD1\", \"SUPDRU\", \"DR2\", \"STODRU\", \"DRTOTA\", \"SUPPLY\" FROM \"D\" ORDER BY 1";
  static constexpr const char* kWork = "SELECT \"primar\", \"RADEF\", \"COD1\", \"NAMBER\", \"OPRUID\" FROM \"AA\" ORDER BY 1";
  static constexpr const char* kSheets =
      "SELECT \"NUMFA\", \"EDITNO\", \"TARIKS\", \"SAATSA\", \"NUMEOP\", \"GHABEL\", \"JAMBAH\", \"VRAISH\", "
      "\"TT\", \"STKMOV\" FROM \"AA2\" ORDER BY 1";
  static constexpr const char* kLines =
      "SELECT \"NUMFA\", \"RADEF\", \"COD1\", \"NAMBER\", \"TARIKH\", \"DR2\", \"1DR2\" FROM \"AA22\" ORDER BY 1, 2";
  static constexpr const char* kLog = "SELECT \"SHOMAR\", \"OPRATO\" FROM \"ZAA2\" ORDER BY 1";
  QString rows(const char* sql) {
    QStringList s;
    db::Query q(conn(), QString::fromUtf8(sql));
    q.exec();
    while (q.next()) {
      QStringList row;
      for (int i = 0; i < q.raw().record().count(); ++i) row << text(q.value(i));
      s << row.join(',');
    }
    return s.join('\n');
  }
  QString state() {
    QStringList s;
    for (const char* sql : {kGoods, kWork, kSheets, kLines, kLog}) s << rows(sql);
    return s.join(QStringLiteral("\n--\n"));
  }
  QString stored() { return rows(kGoods) + '\n' + rows(kSheets) + '\n' + rows(kLines) + '\n' + rows(kLog); }
};

// ---- Deletion ----------------------------------------------------------------------

// 3 at the second sub-pharmacy: an ordinary sheet's deletion puts them back, a return
// sheet's takes them out again; the log keeps the header with who deleted it and when.
TEST_P(SheetEditTest, DeletionGivesBackWhatTheRegistrationMoved) {
  const qint64 stay = admit();
  const qint64 item = goodsRow();
  const qint64 dispensed = sheetOf(item, "3", stay);
  ASSERT_EQ(stock(item, "DR2"), "7");
  const qint64 returned = sheetOf(item, "3", stay, kEditReturn);
  ASSERT_EQ(stock(item, "DR2"), "10");
  line(owner, item, "1");  // a line being entered, gone with the deletion

  struct Case {
    qint64 number;
    const char* dr2;
    const char* supply;
  };
  // The return deleted first (the stay still holds what the ordinary sheet gave).
  for (const Case& c : {Case{returned, "7", "19"}, Case{dispensed, "10", "22"}}) {
    SCOPED_TRACE(c.number);
    const qint64 payable = headerValue(c.number, "GHABEL").toLongLong();
    const SheetChange r = remove(c.number);
    ASSERT_EQ(r.status, Status::kDone) << r.message.toStdString();
    EXPECT_TRUE(r.stockMoved);
    EXPECT_EQ(stock(item, "DR2"), c.dr2);
    EXPECT_EQ(stock(item, "DRTOTA"), c.dr2);
    EXPECT_EQ(stock(item, "SUPPLY"), c.supply);
    EXPECT_EQ(stock(item, "SUPDRU"), "7");
    EXPECT_EQ(count("SELECT COUNT(*) FROM \"AA2\" WHERE \"NUMFA\" = ?", {c.number}), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM \"AA22\" WHERE \"NUMFA\" = ?", {c.number}), 0);
    EXPECT_EQ(workRows(owner), 0);
    db::Query log(conn(), "SELECT \"NK\", \"P\", \"NBKHSH\", \"GHABEL\", \"OPRATO\", \"TARIKV\", \"SAATSV\", \"TT\", "
                          "\"MARJOO\", \"NUMEOP\", \"TARIKS\" FROM \"ZAA2\" WHERE \"SHOMAR\" = ?");
    log.add(c.number).exec();
    ASSERT_TRUE(log.next());
    const QStringList expected = {QStringLiteral("احمدي"), "1001", kWard, QString::number(payable),
                                  QStringLiteral("مدير سيستم"), kEditDate, "11:30:00", "-",
                                  c.number == returned ? kEditReturn : QStringLiteral("عادي"), owner.name, kSheetDate};
    for (int i = 0; i < expected.size(); ++i) EXPECT_EQ(log.value(i).toString(), expected[i]) << i;
    EXPECT_FALSE(log.next());
  }
  EXPECT_EQ(count("SELECT COUNT(*) FROM \"ZAA2\""), 2);
}

// A consumables sheet's log row: "TT" "0000/00/00" and the neutral patient, listed by the
// administration's deletion report "A".
TEST_P(SheetEditTest, AConsumablesSheetsLogRowIsListedByTheAdministrationsReport) {
  const qint64 item = goodsRow();
  const qint64 number = sheetOf(item, "1", 0);
  ASSERT_EQ(remove(number).status, Status::kDone);
  EXPECT_EQ(stock(item, "DR2"), "10");
  const std::map<const char*, QString> logged = {{"TT", "0000/00/00"}, {"NK", "-"}, {"N", "-"},  {"P", "-"},
                                                 {"NB", "-"},          {"R", "0"},  {"COD", "0"}, {"BB", "C"},
                                                 {"NBKHSH", kList},    {"TB", "0000/00/00"}};
  for (const auto& [column, value] : logged)
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT \"%1\" FROM \"ZAA2\" WHERE \"SHOMAR\" = ?").arg(column), {number})
                  .toString(),
              value)
        << column;

  printing::TForm69 viewer;
  viewer.setConnection(&conn());
  viewer.setMessageHandler([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
  const printing::ReportShowResult shown =
      viewer.openReport(printing::ReportRequest().code(QStringLiteral("Form54.Edit7"), QStringLiteral("A")));
  ASSERT_TRUE(shown.ok) << shown.error.toStdString();
  EXPECT_EQ(viewer.document().layoutId, "Z/ZAA2");
  EXPECT_EQ(viewer.document().rowCount, 1);
  const QStringList cells = viewer.document().texts(-1, printing::ReportText::Cell);
  for (const QString& shownText : {QString::number(number), kList, QStringLiteral("مدير سيستم")})
    EXPECT_TRUE(cells.contains(shownText)) << shownText.toStdString() << " in " << cells.join('|').toStdString();
}

// What the registration did with the stock decides the deletion, not the option of the
// moment; a sheet without lines is logged and removed, moving nothing.
TEST_P(SheetEditTest, DeletionFollowsWhatTheRegistrationDid) {
  struct Case {
    const char* registeredUnder;
    const char* deletedUnder;
    const char* afterRegistration;
  };
  const Case cases[] = {{"خير", "بلي", "10"}, {"بلي", "خير", "7"}, {"بلي", "بلي", "7"}};
  const qint64 stay = admit();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.registeredUnder) + " / " + c.deletedUnder);
    const qint64 item = goodsRow(QString::fromUtf8(c.registeredUnder) + QString::fromUtf8(c.deletedUnder));
    setStockKeeping(QString::fromUtf8(c.registeredUnder));
    const qint64 number = sheetOf(item, "3", stay);
    EXPECT_EQ(stock(item, "DR2"), c.afterRegistration);
    setStockKeeping(QString::fromUtf8(c.deletedUnder));
    const SheetChange r = remove(number);
    ASSERT_EQ(r.status, Status::kDone) << r.message.toStdString();
    EXPECT_EQ(stock(item, "DR2"), "10");
    EXPECT_EQ(stock(item, "SUPPLY"), "22");
  }

  // No lines: the registration's mark says it moved stock, but there is nothing to give back.
  db::InsertRow(conn(), "AA2", {{"NUMFA", 900}, {"SHOMAR", 900}, {"BB", "A"}, {"COD", stay}, {"STKMOV", 1},
                                {"MARJOO", QStringLiteral("عادي")}, {"GHABEL", 0}});
  const QString goodsBefore = rows(kGoods);
  const SheetChange empty = remove(900);
  ASSERT_EQ(empty.status, Status::kDone) << empty.message.toStdString();
  EXPECT_FALSE(empty.stockMoved);
  EXPECT_EQ(rows(kGoods), goodsBefore);
  EXPECT_EQ(count("SELECT COUNT(*) FROM \"ZAA2\" WHERE \"SHOMAR\" = 900"), 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM \"AA2\" WHERE \"NUMFA\" = 900"), 0);
}

// A sheet deleted, re-registered or discharged since it was listed, or of a discharged
// patient, is refused and nothing changes.
TEST_P(SheetEditTest, ADeletionOfASheetChangedSinceItWasListedIsRefused) {
  const qint64 stay = admit();
  const qint64 item = goodsRow();
  const qint64 number = sheetOf(item, "3", stay);
  const qint64 listed = edition(number);
  struct Case {
    const char* what;
    std::function<void()> meanwhile;
    Status status;
  };
  const Case cases[] = {
      {"re-registered", [&] { conn().exec("UPDATE \"AA2\" SET \"EDITNO\" = \"EDITNO\" + 1 WHERE \"NUMFA\" = ?", {number}); },
       Status::kChanged},
      {"discharged",
       [&] {
         ASSERT_EQ(hospital::Discharge(conn(), stay, kEditDate, "12:00:00", kEditDate).status,
                   hospital::DischargeResult::kDischarged);
       },
       Status::kClosed},
      {"deleted",
       [&] {
         // Reopened and deleted at another workstation: the stock comes back there.
         db::InsertRow(conn(), "ATAKHT", {{"A1", "41"}, {"A2", "-"}});
         ASSERT_EQ(hospital::ReopenStay(conn(), stay).status, hospital::ReopenResult::kReopened);
         ASSERT_EQ(remove(number).status, Status::kDone);
       },
       Status::kGone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.meanwhile();
    const QString before = state();
    const SheetChange r = hospital::DeleteSheet(conn(), owner, number, listed, {owner.name, kEditDate, "11:30:00"});
    EXPECT_EQ(r.status, c.status);
    EXPECT_FALSE(r.message.isEmpty());
    EXPECT_EQ(state(), before);
  }
  EXPECT_EQ(stock(item, "DR2"), "10") << "given back once, by the deletion elsewhere";
}

// Two workstations pressing "بله" on one sheet at once: one deletes it and logs it, the
// other is told it is gone; the stock comes back once.
TEST_P(SheetEditTest, TwoWorkstationsDeletingOneSheet) {
  if (!conn().dialect().isPostgres()) GTEST_SKIP() << "one writer at a time on SQLite";
  const qint64 stay = admit();
  const qint64 item = testsupport::InsertGoodsRow(conn(), "RACE", {{"DR2", "100"}});
  for (int round = 0; round < 10; ++round) {
    SCOPED_TRACE(round);
    const qint64 number = sheetOf(item, "3", stay);
    const qint64 listed = edition(number);
    std::latch start(2);
    std::atomic<int> done{0}, gone{0};
    std::vector<std::thread> threads;
    for (int w = 0; w < 2; ++w)
      threads.emplace_back([&, w] {
        try {
          auto cn = testdb_->connect();
          start.arrive_and_wait();
          const SheetChange r = hospital::DeleteSheet(*cn, w ? other : owner, number, listed,
                                                      {QStringLiteral("ايستگاه %1").arg(w), kEditDate, "11:30:00"});
          if (r.status == Status::kDone) ++done;
          else if (r.status == Status::kGone) ++gone;
        } catch (const std::exception& e) {
          ADD_FAILURE() << e.what();
        }
      });
    for (auto& t : threads) t.join();
    EXPECT_EQ(done.load(), 1);
    EXPECT_EQ(gone.load(), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM \"ZAA2\" WHERE \"SHOMAR\" = ?", {number}), 1);
    EXPECT_EQ(stock(item, "DR2"), "100");
  }
}

// 3 and 4 dispensed to a stay.  One workstation registers the 4 again as 1 while another
// registers a return of 6: each alone leaves the stay holding something, both together
// would leave it 2 below zero.  Exactly one goes through, whichever comes first; the stay
// never ends with more returned than received, and the stock follows what is stored.
TEST_P(SheetEditTest, AnEditAndAReturnOfOneStayAtOnce) {
  if (!conn().dialect().isPostgres()) GTEST_SKIP() << "one writer at a time on SQLite";
  const qint64 item = testsupport::InsertGoodsRow(conn(), "RACE", {{"DR2", "100"}});
  for (int round = 0; round < 10; ++round) {
    SCOPED_TRACE(round);
    const qint64 stay = admit(QString::number(3000 + round));
    sheetOf(item, "3", stay);
    const qint64 four = sheetOf(item, "4", stay);
    const hospital::SheetEditLoad l = load(four);
    conn().exec("UPDATE \"AA\" SET \"NAMBER\" = '1' WHERE \"OPRUID\" = ?", {owner.id});
    line(other, item, "6", credit(item, QStringLiteral("6"), stay));
    hospital::SheetHeaderInput ret;
    ret.kind = hospital::kWardSheet;
    ret.target = kWard;
    ret.stay = stay;
    ret.date = kSheetDate;
    ret.dateDigits = QStringLiteral("14050923");
    ret.time = kSheetTime;
    ret.operatorName = other.name;
    ret.returnBox = kEditReturn;
    std::latch start(2);
    std::atomic<int> done{0}, refused{0};
    std::vector<std::thread> threads;
    for (int w = 0; w < 2; ++w)
      threads.emplace_back([&, w] {
        try {
          auto cn = testdb_->connect();
          start.arrive_and_wait();
          if (w == 0) {
            const SheetChange r = hospital::ReRegisterSheet(*cn, owner, edit(l));
            if (r.status == Status::kDone) ++done;
            else if (r.status == Status::kBeyondReceived) ++refused;
          } else {
            const hospital::SheetRegistration r = hospital::RegisterSheet(*cn, other, ret);
            if (r.registered()) ++done;
            else if (r.status == hospital::SheetRegistrationStatus::kBeyondReceived) ++refused;
          }
        } catch (const std::exception& e) {
          ADD_FAILURE() << e.what();
        }
      });
    for (auto& t : threads) t.join();
    EXPECT_EQ(done.load(), 1);
    EXPECT_EQ(refused.load(), 1);
    const auto held = [&](const char* sheets) {
      return conn()
          .scalar(QStringLiteral("SELECT COALESCE(SUM(CAST(l.\"NAMBER\" AS DECIMAL(18, 4))), 0) FROM \"AA22\" l "
                                 "JOIN \"AA2\" h ON h.\"NUMFA\" = l.\"NUMFA\" WHERE l.\"COD\" = ? AND h.\"MARJOO\" %1 ?")
                      .arg(QLatin1String(sheets)),
                  {stay, kEditReturn})
          .toDouble();
    };
    EXPECT_GE(held("<>") - held("="), 0);
    db::ClearOperatorRows(conn(), "AA", owner.id);
    db::ClearOperatorRows(conn(), "AA", other.id);
  }
  const double out = conn()
                         .scalar("SELECT COALESCE(SUM(CASE WHEN h.\"MARJOO\" = ? THEN -CAST(l.\"NAMBER\" AS DECIMAL(18, 4)) "
                                 "ELSE CAST(l.\"NAMBER\" AS DECIMAL(18, 4)) END), 0) FROM \"AA22\" l "
                                 "JOIN \"AA2\" h ON h.\"NUMFA\" = l.\"NUMFA\" WHERE l.\"COD1\" = ?",
                                 {kEditReturn, item})
                         .toDouble();
  EXPECT_EQ(stock(item, "DR2").toDouble(), 100 - out);
}

// ---- Review and load ---------------------------------------------------------------

// The review shows the lines as stored and changes nothing; the edit's load takes the
// lines with their snapshots, numbered 1, 2, 3 ...; leaving either leaves no work rows.
TEST_P(SheetEditTest, ReviewAndLoadFillTheWorkRowsOnly) {
  const qint64 stay = admit();
  const qint64 first = goodsRow("FIRST"), second = goodsRow("SECOND");
  line(owner, first, "2");
  line(owner, second, "3");
  // The second line dispensed from another location.
  conn().exec("UPDATE \"AA\" SET \"ANTGAL\" = ? WHERE \"OPRUID\" = ? AND \"RADEF\" = 2",
              {QStringLiteral("داروخانه فرعي3"), owner.id});
  const qint64 number = registerSheet(hospital::kWardSheet, stay);
  // Stored line numbers with a gap, as older data has them.
  conn().exec("UPDATE \"AA22\" SET \"RADEF\" = 5 WHERE \"NUMFA\" = ? AND \"RADEF\" = 2", {number});
  line(owner, first, "9");  // left over: the review starts empty
  const QString before = stored();

  const std::optional<hospital::StoredSheet> reviewed = hospital::ReviewSheet(conn(), owner, number);
  ASSERT_TRUE(reviewed);
  EXPECT_EQ(reviewed->lineCount, 2);
  EXPECT_EQ(reviewed->lastLocation, QStringLiteral("داروخانه فرعي3"));
  EXPECT_EQ(reviewed->header.value("SHOMAR").toLongLong(), number);
  EXPECT_EQ(reviewed->header.value("NK").toString(), QStringLiteral("احمدي"));
  EXPECT_EQ(reviewed->header.value("SAATSA").toString(), kSheetTime);
  const auto work = [&](const char* column) {
    QStringList out;
    db::Query q(conn(), QStringLiteral("SELECT \"%1\" FROM \"AA\" WHERE \"OPRUID\" = ? ORDER BY \"RADEF\"").arg(column));
    q.add(owner.id).exec();
    while (q.next()) out << text(q.value(0));
    return out;
  };
  EXPECT_EQ(work("RADEF"), (QStringList{"1", "5"}));
  EXPECT_EQ(work("NAMBER"), (QStringList{"2", "3"}));
  EXPECT_EQ(work("DR2"), (QStringList{"null", "null"})) << "no snapshot in a review";
  EXPECT_EQ(work("OPRATO"), (QStringList{owner.name, owner.name}));
  EXPECT_EQ(stored(), before);
  EXPECT_EQ(stock(first, "DR2"), "8");
  hospital::LeaveStoredSheet(conn(), owner);
  EXPECT_EQ(workRows(owner), 0);

  const hospital::SheetEditLoad loaded = load(number);
  EXPECT_EQ(loaded.sheet.edition, 0);
  EXPECT_EQ(loaded.sheet.lastInsurer, QStringLiteral("تامين اجتماعي"));
  EXPECT_EQ(work("RADEF"), (QStringList{"1", "2"}));
  EXPECT_EQ(work("DR2"), (QStringList{"10", "10"}));
  EXPECT_EQ(work("1DR2"), (QStringList{"8", "10"})) << "the second line leaves from the third sub-pharmacy";
  EXPECT_EQ(work("COD"), (QStringList{QString::number(stay), QString::number(stay)}));
  EXPECT_EQ(work("ANTGAL"), (QStringList{kEditSub2, QStringLiteral("داروخانه فرعي3")}));
  EXPECT_EQ(stored(), before);
  hospital::LeaveStoredSheet(conn(), owner);
  EXPECT_EQ(workRows(owner), 0);

  // A sheet gone is reviewed as nothing; one of a discharged patient is reviewed but not loaded.
  EXPECT_FALSE(hospital::ReviewSheet(conn(), owner, 4711));
  EXPECT_EQ(hospital::LoadSheetForEdit(conn(), owner, 4711).status, Status::kGone);
  ASSERT_EQ(hospital::Discharge(conn(), stay, kEditDate, "12:00:00", kEditDate).status,
            hospital::DischargeResult::kDischarged);
  EXPECT_TRUE(hospital::ReviewSheet(conn(), owner, number));
  hospital::LeaveStoredSheet(conn(), owner);
  const hospital::SheetEditLoad closed = hospital::LoadSheetForEdit(conn(), owner, number);
  EXPECT_EQ(closed.status, Status::kClosed);
  EXPECT_FALSE(closed.message.isEmpty());
  EXPECT_EQ(workRows(owner), 0);
}

// ---- Re-registration ---------------------------------------------------------------

// F1 without a change: the stock as before, the same number, date, time and row number,
// the edit mark and stamp, one edition more, columns it does not write kept; a consumables
// sheet stays one.
TEST_P(SheetEditTest, ReRegistrationWithoutAChange) {
  const qint64 stay = admit();
  for (const qint64 forStay : {stay, qint64(0)}) {
    SCOPED_TRACE(forStay);
    const qint64 item = goodsRow(QStringLiteral("ITEM%1").arg(forStay));
    const qint64 number = sheetOf(item, "3", forStay);
    conn().exec("UPDATE \"AA2\" SET \"MAHASE\" = 'X' WHERE \"NUMFA\" = ?", {number});
    const qint64 payable = headerValue(number, "GHABEL").toLongLong();
    const QVariant rowNumber = headerValue(number, "RNOSHK");
    const hospital::SheetEditLoad l = load(number);
    SheetEditInput in = edit(l);
    in.shownPayable = hospital::EditedSheetTotals(conn(), owner, in).payable;
    EXPECT_EQ(*in.shownPayable, payable);
    const SheetChange r = hospital::ReRegisterSheet(conn(), owner, in);
    ASSERT_EQ(r.status, Status::kDone) << r.message.toStdString();
    EXPECT_EQ(stock(item, "DR2"), "7");
    EXPECT_EQ(stock(item, "SUPPLY"), "19");
    const std::map<const char*, QString> header = {
        {"SHOMAR", QString::number(number)}, {"TARIKS", kSheetDate},  {"SAATSA", kSheetTime},
        {"TARIK1", "14050923"},              {"NUMEOP", owner.name},  {"VRAISH", QStringLiteral("ويرايش")},
        {"NUMEOV", owner.name},              {"TARIKV", kEditDate},   {"SAATSV", "11:00:00"},
        {"EDITNO", "1"},                     {"STKMOV", "1"},         {"MAHASE", "X"},
        {"GHABEL", QString::number(payable)}, {"RNOSHK", rowNumber.toString()},
        {"TT", forStay ? "-" : "0000/00/00"}, {"NK", forStay ? QStringLiteral("احمدي") : "-"}};
    for (const auto& [column, value] : header) EXPECT_EQ(headerValue(number, column).toString(), value) << column;
    EXPECT_EQ(count("SELECT COUNT(*) FROM \"AA22\" WHERE \"NUMFA\" = ?", {number}), 1);
    EXPECT_EQ(lineValue(number, 1, "NK").toString(), forStay ? QStringLiteral("احمدي") : "-");
    EXPECT_EQ(lineValue(number, 1, "BB").toString(), forStay ? "A" : "C");
    // The snapshot of the edit: the stock before it, then the new 3 out (the stored 3 come back after).
    EXPECT_EQ(text(lineValue(number, 1, "DR2")), "7");
    EXPECT_EQ(text(lineValue(number, 1, "1DR2")), "4");
    EXPECT_EQ(workRows(owner), 0);
  }
}

// A count lowered from 5 to 3: an ordinary sheet's location ends 2 higher, a return
// sheet's 2 lower; the new line's snapshot starts from the stock the lowering set leaves.
TEST_P(SheetEditTest, ACountLoweredMovesTheDifference) {
  struct Case {
    bool returnSheet;
    const char* before;    // DR2 before the edit
    const char* snapshot;  // the new line's DR2 and 1DR2
    const char* snapshotAfter;
    const char* after;
  };
  const Case cases[] = {{false, "5", "5", "2", "7"}, {true, "10", "5", "8", "8"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.returnSheet ? "return" : "ordinary");
    const qint64 stay = admit(c.returnSheet ? "2002" : "2001");
    const qint64 item = goodsRow(c.returnSheet ? "RETURNED" : "DISPENSED");
    qint64 number = sheetOf(item, "5", stay);
    if (c.returnSheet) number = sheetOf(item, "5", stay, kEditReturn);
    ASSERT_EQ(stock(item, "DR2"), c.before);
    const hospital::SheetEditLoad l = load(number);
    conn().exec("UPDATE \"AA\" SET \"NAMBER\" = 3, \"SALTOT\" = 30000 WHERE \"OPRUID\" = ?", {owner.id});
    const SheetChange r = hospital::ReRegisterSheet(conn(), owner, edit(l));
    ASSERT_EQ(r.status, Status::kDone) << r.message.toStdString();
    EXPECT_EQ(stock(item, "DR2"), c.after);
    EXPECT_EQ(stock(item, "DRTOTA"), c.after);
    EXPECT_EQ(text(lineValue(number, 1, "NAMBER")), "3");
    EXPECT_EQ(text(lineValue(number, 1, "DR2")), c.snapshot);
    EXPECT_EQ(text(lineValue(number, 1, "1DR2")), c.snapshotAfter);
    EXPECT_EQ(headerValue(number, "JAMBAH").toLongLong(), 30000);
    EXPECT_EQ(headerValue(number, "MARJOO").toString(), c.returnSheet ? kEditReturn : QStringLiteral("عادي"));
  }
}

// A sheet moves stock, or not, as the option stood at its first registration, through its
// edit and its deletion: the option turned since changes nothing of it, "STKMOV" stays as
// registered (an older sheet's empty one too, which moved nothing), and line entry in the
// edit asks a location of a line added only where the sheet moves stock.
TEST_P(SheetEditTest, AnEditMovesStockAsTheSheetsRegistrationDid) {
  struct Case {
    const char* name;
    bool returnSheet;
    const char* registeredUnder;
    bool unmarked;  // stored before "STKMOV" was kept
    const char* editedUnder;
    const char* registered;  // DR2 after the registration (10 at the start; 5 before a return)
    const char* edited;      // after the edit from 3 to 2
    const char* stkmov;      // after the edit
    const char* snapshot;    // the edited line's "DR2"
    const char* deleted;     // after the deletion
  };
  const Case cases[] = {
      {"kept, turned off since", false, "بلي", false, "خير", "7", "8", "1", "7", "10"},
      {"not kept, turned on since", false, "خير", false, "بلي", "10", "10", "0", "null", "10"},
      {"a return kept, turned off since", true, "بلي", false, "خير", "8", "7", "1", "5", "5"},
      // A return puts back the units that left the shelf, whatever the option says then.
      {"a return not kept, turned on since", true, "خير", false, "بلي", "8", "7", "1", "5", "5"},
      {"an older sheet that does not say", false, "خير", true, "بلي", "10", "10", "null", "null", "10"},
  };
  int record = 2000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const qint64 stay = admit(QString::number(++record));
    const qint64 item = goodsRow(QString::fromUtf8(c.name));
    const qint64 other = goodsRow(QString::fromUtf8(c.name) + QStringLiteral(" 2"));
    conn().exec("UPDATE \"D\" SET \"SALE1\" = 10000 WHERE \"COD1\" IN (?, ?)", {item, other});
    if (c.returnSheet) {
      setStockKeeping(kYes);
      sheetOf(item, "5", stay);
    }
    setStockKeeping(QString::fromUtf8(c.registeredUnder));
    const qint64 number = sheetOf(item, "3", stay, c.returnSheet ? kEditReturn : QString());
    if (c.unmarked) conn().exec("UPDATE \"AA2\" SET \"STKMOV\" = NULL WHERE \"NUMFA\" = ?", {number});
    EXPECT_EQ(stock(item, "DR2"), c.registered);

    setStockKeeping(QString::fromUtf8(c.editedUnder));
    const hospital::SheetEditLoad l = load(number);
    // Line entry, as the screen asks it: a line added without a location is refused only
    // where the sheet moves stock.
    const bool moves = QLatin1String(c.stkmov) == QLatin1String("1");
    EXPECT_EQ(hospital::LinesMoveStock(conn(), &l.sheet), moves);
    hospital::SheetLineContext sheet = editContext(stay, number, c.returnSheet);
    sheet.location.clear();
    sheet.stockKept = hospital::LinesMoveStock(conn(), &l.sheet);
    const hospital::LineResult added = hospital::AddSheetLine(conn(), sheet, other, QStringLiteral("1"));
    EXPECT_EQ(added.status, moves ? hospital::LineStatus::kNoLocation
                                  : c.returnSheet ? hospital::LineStatus::kNeverReceived : hospital::LineStatus::kWritten);
    if (added.written()) conn().exec("DELETE FROM \"AA\" WHERE \"primar\" = ?", {added.key});

    // The quantity edit: 3 to 2.
    sheet.location = kEditSub2;
    const qint64 row = conn().scalar("SELECT \"primar\" FROM \"AA\" WHERE \"OPRUID\" = ?", {owner.id}).toLongLong();
    ASSERT_TRUE(hospital::RewriteSheetLine(conn(), sheet, row, QStringLiteral("2")).written());
    const SheetChange r = hospital::ReRegisterSheet(conn(), owner, edit(l));
    ASSERT_EQ(r.status, Status::kDone) << r.message.toStdString();
    EXPECT_EQ(r.stockMoved, moves);
    EXPECT_EQ(stock(item, "DR2"), c.edited);
    EXPECT_EQ(text(headerValue(number, "STKMOV")), c.stkmov);
    EXPECT_EQ(text(lineValue(number, 1, "DR2")), c.snapshot);

    setStockKeeping(QString::fromUtf8(c.registeredUnder) == kYes ? kNo : kYes);
    ASSERT_EQ(remove(number).status, Status::kDone);
    EXPECT_EQ(stock(item, "DR2"), c.deleted);
    setStockKeeping(kYes);
  }
}

// A return puts back on the shelf the units it gives back that left it, those of sheets
// registered with stock kept, whatever the option says at the return, its edit or its
// deletion; each of these undoes exactly what the stored lines moved.
TEST_P(SheetEditTest, AReturnPutsBackOnlyTheUnitsThatLeftTheShelf) {
  const qint64 stay = admit();
  const qint64 item = goodsRow();
  conn().exec("UPDATE \"D\" SET \"SALE1\" = 10000 WHERE \"COD1\" = ?", {item});
  // Every unit charged 10,000.
  setStockKeeping(kNo);
  line(owner, item, "3", 30000);
  registerSheet(hospital::kWardSheet, stay);
  setStockKeeping(kYes);
  line(owner, item, "2", 20000);
  const qint64 moved = registerSheet(hospital::kWardSheet, stay);
  ASSERT_EQ(stock(item, "DR2"), "8");

  // Three back: the two of the newer sheet, which left the shelf, and one never taken off.
  const qint64 back = sheetOf(item, "3", stay, hospital::kReturnSheet);
  EXPECT_EQ(stock(item, "DR2"), "10");
  EXPECT_EQ(text(lineValue(back, 1, "STKNUM")), "2");

  // The newer sheet deleted, the return would give back three units that never left the
  // shelf, two of which it put back: refused, nothing moved.
  const SheetChange kept = remove(moved);
  EXPECT_EQ(kept.status, Status::kBeyondCharge);
  EXPECT_TRUE(kept.message.contains(QStringLiteral("به انبار برگردانده اند"))) << kept.message.toStdString();
  EXPECT_EQ(stock(item, "DR2"), "10");

  // Lowered to one under «خير»: the newest unit, which left the shelf, stays back.
  setStockKeeping(kNo);
  const hospital::SheetEditLoad l = load(back);
  const qint64 row = conn().scalar("SELECT \"primar\" FROM \"AA\" WHERE \"OPRUID\" = ?", {owner.id}).toLongLong();
  const hospital::LineResult lowered = hospital::RewriteSheetLine(conn(), editContext(stay, back, true), row, QStringLiteral("1"));
  ASSERT_TRUE(lowered.written());
  const SheetChange r = hospital::ReRegisterSheet(conn(), owner, edit(l));
  ASSERT_EQ(r.status, Status::kDone) << r.message.toStdString();
  EXPECT_EQ(stock(item, "DR2"), "9");
  EXPECT_EQ(text(lineValue(back, 1, "STKNUM")), "1");

  setStockKeeping(kYes);
  ASSERT_EQ(remove(back).status, Status::kDone);
  EXPECT_EQ(stock(item, "DR2"), "8");

  // With the moved sheet gone, the stay holds only units that never left the shelf: their
  // return under «بلي» puts nothing back, and its deletion takes nothing off.
  ASSERT_EQ(remove(moved).status, Status::kDone);
  EXPECT_EQ(stock(item, "DR2"), "10");
  const qint64 never = sheetOf(item, "2", stay, hospital::kReturnSheet);
  EXPECT_EQ(stock(item, "DR2"), "10");
  EXPECT_EQ(text(lineValue(never, 1, "STKNUM")), "0");
  ASSERT_EQ(remove(never).status, Status::kDone);
  EXPECT_EQ(stock(item, "DR2"), "10");
}

// Within one edit the units a line held keep what they were charged, their price
// difference and their marks, however the line was entered again (the quantity edit, or
// F3 and the item entered anew); only units beyond them are charged today's price.
TEST_P(SheetEditTest, UnitsEnteredAgainInAnEditKeepTheirCharge) {
  struct Case {
    const char* name;
    bool enteredAgain;
    const char* count;
    qint64 amount, difference;  // the line's, as stored again
  };
  // Registered ×2 at 1,000 out of coverage («آزاد»), the sale price 1,200: 2,000 and a
  // difference of 400; the approved price then raised to 1,100 (a difference of 100).
  const Case cases[] = {
      {"the quantity edit, the same count", false, "2", 2000, 400},
      {"deleted and entered again", true, "2", 2000, 400},
      {"entered again with one more", true, "3", 3100, 500},
      {"entered again with one less", true, "1", 1000, 200},
      {"the quantity edit, one more", false, "3", 3100, 500},
  };
  const qint64 stay = admit();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const qint64 item = goodsRow(QString::fromUtf8(c.name));
    conn().exec("UPDATE \"D\" SET \"SALE1\" = 1000, \"SALE\" = '1200' WHERE \"COD1\" = ?", {item});
    hospital::SheetLineContext entering = editContext(stay, 0, false);
    entering.freeBox = true;
    const hospital::LineResult first = hospital::AddSheetLine(conn(), entering, item, QStringLiteral("2"));
    ASSERT_TRUE(first.written());
    ASSERT_EQ(first.mark, hospital::kOutOfCoverage);
    const qint64 number = registerSheet(hospital::kWardSheet, stay);
    conn().exec("UPDATE \"D\" SET \"SALE1\" = 1100 WHERE \"COD1\" = ?", {item});

    const hospital::SheetEditLoad l = load(number);
    const hospital::SheetLineContext editing = editContext(stay, number, false);
    const qint64 row = conn().scalar("SELECT \"primar\" FROM \"AA\" WHERE \"OPRUID\" = ?", {owner.id}).toLongLong();
    if (c.enteredAgain) {
      ASSERT_TRUE(hospital::DeleteSheetLine(conn(), owner.id, row));
      ASSERT_TRUE(hospital::AddSheetLine(conn(), editing, item, QString::fromLatin1(c.count)).written());
    } else {
      ASSERT_TRUE(hospital::RewriteSheetLine(conn(), editing, row, QString::fromLatin1(c.count)).written());
    }
    const SheetChange r = hospital::ReRegisterSheet(conn(), owner, edit(l));
    ASSERT_EQ(r.status, Status::kDone) << r.message.toStdString();
    EXPECT_EQ(lineValue(number, 1, "SALTOT").toLongLong(), c.amount);
    EXPECT_EQ(lineValue(number, 1, "AHKTELAF").toLongLong(), c.difference);
    EXPECT_EQ(lineValue(number, 1, "KHAREJ").toString(), hospital::kOutOfCoverage);
    EXPECT_EQ(lineValue(number, 1, "TARKEB").toString(), hospital::kWithDifference);
    EXPECT_EQ(headerValue(number, "GHABEL").toLongLong(), c.amount + c.difference);
  }
}

// Units an edit adds to a line are charged today's price and kept apart from the units the
// sheet was registered with: a return credits each unit at what it was charged, newest
// first, whatever the line's average; a lowered count gives up the newest units first.
// One item on one stay per case, priced from the goods row: a price ("V"), a sheet
// registered, the last sheet's count edited, a return (its credit and price difference),
// the last sheet deleted; at the end what the stay still holds is charged less credited.
TEST_P(SheetEditTest, EachUnitIsCreditedAtWhatItWasCharged) {
  struct Step {
    enum Kind { kPrice, kSheet, kCount, kReturn, kDelete } kind;
    qint64 value = 0;                    // the price, or the count
    qint64 credit = 0, difference = 0;   // a return's
    Status status = Status::kDone;       // an edit's or a deletion's
  };
  using S = Step;
  struct Case {
    const char* name;
    bool outOfCoverage;  // «آزاد»: a difference of the sale price (1200) above the approved price
    std::vector<Step> steps;
    qint64 heldAmount, heldDifference;
  };
  const Case cases[] = {
      {"two raises at two prices",
       false,
       {{S::kPrice, 1000}, {S::kSheet, 2}, {S::kPrice, 1300}, {S::kCount, 3}, {S::kPrice, 1500}, {S::kCount, 4},
        {S::kReturn, 1, 1500}, {S::kReturn, 1, 1300}, {S::kReturn, 1, 1000}},
       1000, 0},
      {"the stay of 1,002,500 raised to 1,300,000",
       false,
       {{S::kPrice, 1002500}, {S::kSheet, 2}, {S::kPrice, 1300000}, {S::kCount, 3}, {S::kReturn, 1, 1300000}},
       2005000, 0},
      {"a lowering between two raises",
       false,
       {{S::kPrice, 1000}, {S::kSheet, 2}, {S::kPrice, 1300}, {S::kCount, 3}, {S::kCount, 2}, {S::kPrice, 1500},
        {S::kCount, 3}, {S::kReturn, 2, 2500}},
       1000, 0},
      {"a lowering below the registered count",
       false,
       {{S::kPrice, 1000}, {S::kSheet, 2}, {S::kPrice, 1300}, {S::kCount, 3}, {S::kCount, 1}, {S::kReturn, 1, 1000}},
       0, 0},
      {"a return before the edit and one after, the count raised at a lower price",
       false,
       {{S::kPrice, 342500}, {S::kSheet, 2}, {S::kReturn, 1, 342500}, {S::kPrice, 300000}, {S::kCount, 3},
        {S::kReturn, 1, 300000}},
       342500, 0},
      {"a coverage difference",
       true,
       {{S::kPrice, 1000}, {S::kSheet, 2}, {S::kPrice, 1100}, {S::kCount, 3}, {S::kReturn, 1, 1100, 100},
        {S::kReturn, 1, 1000, 200}},
       1000, 200},
      {"the edited sheet deleted",
       false,
       {{S::kPrice, 900}, {S::kSheet, 1}, {S::kPrice, 1000}, {S::kSheet, 2}, {S::kPrice, 1300}, {S::kCount, 3},
        {S::kDelete}, {S::kReturn, 1, 900}},
       0, 0},
      {"the edited sheet's deletion refused while its newest unit is given back",
       false,
       {{S::kPrice, 1000}, {S::kSheet, 2}, {S::kPrice, 1300}, {S::kCount, 3}, {S::kReturn, 1, 1300},
        {S::kDelete, 0, 0, 0, Status::kBeyondReceived}},
       2000, 0},
  };
  int stays = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const qint64 stayKey = admit(QStringLiteral("%1").arg(5001 + stays++));
    const qint64 item = goodsRow(QStringLiteral("LOTS %1").arg(stays));
    qint64 last = 0;
    for (const Step& step : c.steps) {
      SCOPED_TRACE(int(&step - c.steps.data()));
      const QString units = QString::number(step.value);
      switch (step.kind) {
        case S::kPrice:
          conn().exec("UPDATE \"D\" SET \"SALE1\" = ?, \"SALE\" = ? WHERE \"COD1\" = ?",
                      {step.value, QString::number(c.outOfCoverage ? 1200 : step.value), item});
          break;
        case S::kSheet: {
          hospital::SheetLineContext entering = editContext(stayKey, 0, false);
          entering.freeBox = c.outOfCoverage;
          ASSERT_TRUE(hospital::AddSheetLine(conn(), entering, item, units).written());
          last = registerSheet(hospital::kWardSheet, stayKey);
          break;
        }
        case S::kCount: {
          const SheetEditInput in = edit(load(last));
          const qint64 row = conn().scalar("SELECT \"primar\" FROM \"AA\" WHERE \"OPRUID\" = ?", {owner.id}).toLongLong();
          ASSERT_TRUE(hospital::RewriteSheetLine(conn(), editContext(stayKey, last, false), row, units).written());
          const SheetChange r = hospital::ReRegisterSheet(conn(), owner, in);
          ASSERT_EQ(r.status, step.status) << r.message.toStdString();
          db::ClearOperatorRows(conn(), "AA", owner.id);
          break;
        }
        case S::kReturn: {
          const hospital::LineResult back = hospital::AddSheetLine(conn(), editContext(stayKey, 0, true), item, units);
          ASSERT_TRUE(back.written()) << int(back.status);
          const qint64 number = registerSheet(hospital::kWardSheet, stayKey, kEditReturn);
          EXPECT_EQ(lineValue(number, 1, "SALTOT").toLongLong(), step.credit);
          EXPECT_EQ(lineValue(number, 1, "AHKTELAF").toLongLong(), step.difference);
          break;
        }
        case S::kDelete: {
          const SheetChange r = remove(last);
          ASSERT_EQ(r.status, step.status) << r.message.toStdString();
          if (r.status == Status::kDone)
            EXPECT_EQ(count("SELECT COUNT(*) FROM \"AA22L\" WHERE \"NUMFA\" = ?", {last}), 0);
          break;
        }
      }
    }
    db::Query held(conn(), QStringLiteral("SELECT COALESCE(SUM(CASE WHEN h.\"MARJOO\" = ? THEN -l.\"SALTOT\" ELSE l.\"SALTOT\" END), 0), "
                                          "COALESCE(SUM(CASE WHEN h.\"MARJOO\" = ? THEN -l.\"AHKTELAF\" ELSE l.\"AHKTELAF\" END), 0) "
                                          "FROM \"AA22\" l JOIN \"AA2\" h ON h.\"NUMFA\" = l.\"NUMFA\" WHERE l.\"COD1\" = ?"));
    held.add(kEditReturn).add(kEditReturn).add(item).exec();
    ASSERT_TRUE(held.next());
    EXPECT_EQ(held.value(0).toLongLong(), c.heldAmount);
    EXPECT_EQ(held.value(1).toLongLong(), c.heldDifference);
  }
}

// An edit that changes no line keeps the fee the sheet was charged, whatever the fee table
// says by then (entered again as it was, or with only its date or time corrected); an edit
// that changes a line is charged today's fee.
TEST_P(SheetEditTest, OnlyAChangeOfLinesChargesTheFeeAgain) {
  using dispensing::header::FeeSetting;
  const auto flatFee = [this](const char* amount) {
    dispensing::header::FeeSettings fees;
    for (FeeSetting f : {FeeSetting::kKAMTAR, FeeSetting::kBESHTA, FeeSetting::k1KAMTA, FeeSetting::k1BESHT})
      fees.set(f, QString::fromLatin1(amount));
    for (FeeSetting f : {FeeSetting::kMEGHDA, FeeSetting::k1MEGHD}) fees.set(f, QStringLiteral("100000"));
    fees.set(FeeSetting::kCAHGFN, QStringLiteral("0"));
    ASSERT_EQ(dispensing::header::StoreFeeSettings(conn(), fees), QString());
  };
  qint64 stay = 0;
  struct Case {
    const char* name;
    std::function<void(qint64 item, SheetEditInput& in)> change;
    qint64 fee;
  };
  const Case cases[] = {
      {"nothing changed", [](qint64, SheetEditInput&) {}, 60000},
      {"the date and time corrected",
       [](qint64, SheetEditInput& in) {
         in.date = QStringLiteral("1405/09/22");
         in.time = QStringLiteral("23:30:00");
       },
       60000},
      {"the line deleted and entered again as it was",
       [&](qint64 item, SheetEditInput&) {
         const qint64 row = conn().scalar("SELECT \"primar\" FROM \"AA\" WHERE \"OPRUID\" = ?", {owner.id}).toLongLong();
         ASSERT_TRUE(hospital::DeleteSheetLine(conn(), owner.id, row));
         ASSERT_TRUE(hospital::AddSheetLine(conn(), editContext(stay, 0, false), item, "3").written());
       },
       60000},
      {"a count changed",
       [&](qint64, SheetEditInput&) {
         conn().exec("UPDATE \"AA\" SET \"NAMBER\" = 2, \"SALTOT\" = 20000 WHERE \"OPRUID\" = ?", {owner.id});
       },
       80000},
  };
  int record = 3000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    stay = admit(QString::number(++record));
    const qint64 item = goodsRow(QString::fromUtf8(c.name));
    conn().exec("UPDATE \"D\" SET \"SALE1\" = 10000, \"SALE\" = '10000' WHERE \"COD1\" = ?", {item});
    flatFee("60000");
    ASSERT_TRUE(hospital::AddSheetLine(conn(), editContext(stay, 0, false), item, "3").written());
    const qint64 number = registerSheet(hospital::kWardSheet, stay);
    ASSERT_EQ(headerValue(number, "HAGHFA").toLongLong(), 60000);
    flatFee("80000");

    const hospital::SheetEditLoad l = load(number);
    SheetEditInput in = edit(l);
    c.change(item, in);
    // What the screen shows during the edit is what F1 stores.
    const hospital::SheetTotals shown = hospital::EditedSheetTotals(conn(), owner, in);
    EXPECT_EQ(shown.fee.value_or(0), c.fee);
    in.shownPayable = shown.payable;
    const SheetChange r = hospital::ReRegisterSheet(conn(), owner, in);
    ASSERT_EQ(r.status, Status::kDone) << r.message.toStdString();
    EXPECT_EQ(headerValue(number, "HAGHFA").toLongLong(), c.fee);
    EXPECT_EQ(headerValue(number, "GHABEL").toLongLong(), headerValue(number, "JAMBAH").toLongLong() + c.fee);
  }
}

// A date corrected to another day: the header's date and digits and every line's date
// follow, the edit's own day stays in "TARIKV"; the time and operator as corrected.
TEST_P(SheetEditTest, ADateMovedToAnotherDay) {
  const qint64 stay = admit();
  const qint64 item = goodsRow();
  line(owner, item, "1");
  line(owner, item, "2");
  const qint64 number = registerSheet(hospital::kWardSheet, stay);
  SheetEditInput in = edit(load(number));
  in.date = QStringLiteral("1405/10/02");
  in.time = QStringLiteral("23:05:00");
  in.operatorName = QStringLiteral("مريم احمدي");
  in.remarks = QStringLiteral("اصلاح تاريخ");
  ASSERT_EQ(hospital::ReRegisterSheet(conn(), owner, in).status, Status::kDone);
  EXPECT_EQ(headerValue(number, "TARIKS").toString(), "1405/10/02");
  EXPECT_EQ(headerValue(number, "TARIK1").toString(), "14051002");
  EXPECT_EQ(headerValue(number, "SAATSA").toString(), "23:05:00");
  EXPECT_EQ(headerValue(number, "NUMEOP").toString(), QStringLiteral("مريم احمدي"));
  EXPECT_EQ(headerValue(number, "TOZHAT").toString(), QStringLiteral("اصلاح تاريخ"));
  EXPECT_EQ(headerValue(number, "TARIKV").toString(), kEditDate);
  for (int radef : {1, 2}) {
    EXPECT_EQ(lineValue(number, radef, "TARIKH").toString(), "1405/10/02");
    EXPECT_EQ(lineValue(number, radef, "TARIK1").toString(), "14051002");
    EXPECT_EQ(lineValue(number, radef, "SAAT").toString(), "23:05:00");
  }
  EXPECT_EQ(stock(item, "DR2"), "7");
}

// Refusals that change nothing: every line removed, a date, time or operator that is no
// such thing, a payable other than the one shown, and a sheet re-registered, discharged
// or deleted by another workstation after the load.
TEST_P(SheetEditTest, ReRegistrationRefusalsChangeNothing) {
  const qint64 stay = admit();
  const qint64 item = testsupport::InsertGoodsRow(conn(), "PLENTY", {{"DR2", "100"}});
  qint64 number = 0;
  struct Case {
    const char* what;
    std::function<void(SheetEditInput&)> change;
    Status status;
  };
  const Case cases[] = {
      {"no lines", [&](SheetEditInput&) { db::ClearOperatorRows(conn(), "AA", owner.id); }, Status::kNoLines},
      {"no such day", [](SheetEditInput& in) { in.date = QStringLiteral("1405/07/31"); }, Status::kBadDate},
      {"no date", [](SheetEditInput& in) { in.date = QStringLiteral("1405-09-23"); }, Status::kBadDate},
      {"short time", [](SheetEditInput& in) { in.time = QStringLiteral("10:15"); }, Status::kBadTime},
      {"no hour", [](SheetEditInput& in) { in.time = QStringLiteral("24:00:00"); }, Status::kBadTime},
      {"no operator", [](SheetEditInput& in) { in.operatorName = QStringLiteral("  "); }, Status::kNoOperator},
      {"another payable", [](SheetEditInput& in) { in.shownPayable = 1; }, Status::kPayableChanged},
      {"re-registered elsewhere",
       [&](SheetEditInput&) {
         auto cn = testdb_->connect();
         SheetEditInput theirs = edit(hospital::LoadSheetForEdit(*cn, other, number));
         theirs.editor = other.name;
         ASSERT_EQ(hospital::ReRegisterSheet(*cn, other, theirs).status, Status::kDone);
       },
       Status::kChanged},
      {"deleted elsewhere",
       [&](SheetEditInput&) {
         auto cn = testdb_->connect();
         ASSERT_EQ(hospital::DeleteSheet(*cn, other, number, edition(number), {other.name, kEditDate, "12:00:00"}).status,
                   Status::kDone);
       },
       Status::kGone},
      {"discharged elsewhere",
       [&](SheetEditInput&) {
         auto cn = testdb_->connect();
         ASSERT_EQ(hospital::Discharge(*cn, stay, kEditDate, "12:00:00", kEditDate).status,
                   hospital::DischargeResult::kDischarged);
       },
       Status::kClosed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    number = sheetOf(item, "3", stay);
    SheetEditInput in = edit(load(number));
    c.change(in);
    const QString before = state();
    const SheetChange r = hospital::ReRegisterSheet(conn(), owner, in);
    EXPECT_EQ(r.status, c.status);
    EXPECT_FALSE(r.message.isEmpty());
    EXPECT_EQ(state(), before);
    db::ClearOperatorRows(conn(), "AA", owner.id);
  }
}

// A stay, or a consumables list, never ends with more of an item returned than received:
// 3 and 4 dispensed, 6 returned.  An edit or a deletion that would leave the stay holding below zero is
// refused with the return check's message and changes nothing; one that leaves it at zero
// or above goes through, and a return sheet can always go.
TEST_P(SheetEditTest, AStayNeverHoldsMoreReturnedThanReceived) {
  // The same for a stay's sheets and for a consumables list's.
  for (const bool consumables : {false, true}) {
    SCOPED_TRACE(consumables ? "a consumables list" : "a stay");
    const qint64 stay = consumables ? 0 : admit();
    const qint64 item = testsupport::InsertGoodsRow(conn(), consumables ? "PLENTY C" : "PLENTY", {{"DR2", "100"}});
    // Every unit charged alike, 10,000: a count lowered leaves the returns crediting what
    // their units were charged.
    const QString kind = consumables ? hospital::kConsumablesSheet : hospital::kWardSheet;
    line(owner, item, "3", 30000);
    registerSheet(kind, stay);
    line(owner, item, "4", 40000);
    const qint64 four = registerSheet(kind, stay);
    const qint64 returned = sheetOf(item, "6", stay, kEditReturn);
    ASSERT_EQ(stock(item, "DR2"), "99");
    const QString sentence = QStringLiteral(".مقدارمرجوعي کالا ازمقداردريافتي بيمار بيشتر مي باشد");

    const auto reRegister = [&](qint64 number, const char* count) {
      const hospital::SheetEditLoad l = load(number);
      conn().exec("UPDATE \"AA\" SET \"NAMBER\" = ? WHERE \"OPRUID\" = ?", {QString::fromLatin1(count), owner.id});
      // Priced as the quantity edit prices it: the units at 10,000, a return credited so.
      conn().exec("UPDATE \"AA\" SET \"SALTOT\" = ? WHERE \"OPRUID\" = ?",
                  {10000 * QString::fromLatin1(count).toLongLong(), owner.id});
      const SheetChange r = hospital::ReRegisterSheet(conn(), owner, edit(l));
      db::ClearOperatorRows(conn(), "AA", owner.id);
      return r;
    };
    struct Case {
      const char* what;
      std::function<SheetChange()> change;
      Status status;
      const char* dr2;  // after it
    };
    const Case cases[] = {
        {"4 lowered to 1: 4 received against 6 returned", [&] { return reRegister(four, "1"); }, Status::kBeyondReceived, "99"},
        {"the return raised to 8", [&] { return reRegister(returned, "8"); }, Status::kBeyondReceived, "99"},
        {"4 lowered to 3: as many received as returned", [&] { return reRegister(four, "3"); }, Status::kDone, "100"},
        {"the 3 deleted: 3 received against 6 returned", [&] { return remove(four); }, Status::kBeyondReceived, "100"},
        {"the return lowered to 5", [&] { return reRegister(returned, "5"); }, Status::kDone, "99"},
        {"the return deleted", [&] { return remove(returned); }, Status::kDone, "94"},
        {"the other 3 deleted", [&] { return remove(four); }, Status::kDone, "97"},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      const QString before = stored();
      const SheetChange r = c.change();
      ASSERT_EQ(r.status, c.status) << r.message.toStdString();
      EXPECT_EQ(stock(item, "DR2"), c.dr2);
      if (c.status == Status::kDone) continue;
      EXPECT_TRUE(r.message.contains(sentence)) << r.message.toStdString();
      EXPECT_TRUE(r.message.contains(QStringLiteral("ITEM %1").arg(item))) << r.message.toStdString();
      EXPECT_EQ(stored(), before);
    }
  }
}

// A stay charged one unit of an item at 50,000, one at 60,000 and one at 70,000, then two
// returns.  A return sheet edited credits the charge of the newest units all the returns
// give back together less what the other returns credited, so the returns never credit
// more or less than the units were charged, whether a later return exists or not.  The
// count is changed by the quantity edit (priced as it is typed) or stays as it was typed
// before (the credit is taken again under the stay's lock, shown, and registered with
// the next F1).
TEST_P(SheetEditTest, AnEditedReturnCreditsWhatTheOtherReturnsLeft) {
  struct Case {
    const char* what;
    const char* first;  // the two returns' counts, in sheet order
    const char* second;
    bool editFirst;
    const char* count;  // the edited sheet's new count
    qint64 firstCredit, secondCredit;  // as registered
    qint64 credit;  // the edited sheet's after the edit
    qint64 total;   // both returns' after the edit
  };
  const Case cases[] = {
      {"the earlier return raised", "1", "1", true, "2", 70000, 60000, 120000, 180000},
      {"the earlier return lowered", "2", "1", true, "1", 130000, 50000, 80000, 130000},
      {"the later return raised", "1", "1", false, "2", 70000, 60000, 110000, 180000},
      {"the later return lowered", "1", "2", false, "1", 70000, 110000, 60000, 130000},
  };
  int stays = 0;
  for (const bool typedBefore : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (typedBefore ? ", typed before" : ", by the quantity edit"));
      const qint64 stayKey = admit(QStringLiteral("%1").arg(1001 + stays++));
      const qint64 item = goodsRow(QStringLiteral("AMOXICILLIN %1 %2").arg(c.what).arg(typedBefore));
      // Its approved price now; a return credits what was charged.
      conn().exec("UPDATE \"D\" SET \"SALE1\" = ?, \"SALE\" = ? WHERE \"COD1\" = ?", {80000, 80000, item});
      for (const qint64 charged : {50000, 60000, 70000}) {
        line(owner, item, "1", charged);
        registerSheet(hospital::kWardSheet, stayKey);
      }
      const qint64 first = sheetOf(item, QString::fromLatin1(c.first), stayKey, kEditReturn);
      const qint64 second = sheetOf(item, QString::fromLatin1(c.second), stayKey, kEditReturn);
      ASSERT_EQ(lineValue(first, 1, "SALTOT").toLongLong(), c.firstCredit);
      ASSERT_EQ(lineValue(second, 1, "SALTOT").toLongLong(), c.secondCredit);
      const qint64 edited = c.editFirst ? first : second;

      const SheetEditInput in = edit(load(edited));
      const qint64 key =
          conn().scalar("SELECT \"primar\" FROM \"AA\" WHERE \"OPRUID\" = ?", {owner.id}).toLongLong();
      const auto workCredit = [&] {
        return conn().scalar("SELECT \"SALTOT\" FROM \"AA\" WHERE \"primar\" = ?", {key}).toLongLong();
      };
      if (typedBefore) {
        conn().exec("UPDATE \"AA\" SET \"NAMBER\" = ? WHERE \"primar\" = ?", {QString::fromLatin1(c.count), key});
        const SheetChange refused = hospital::ReRegisterSheet(conn(), owner, in);
        ASSERT_EQ(refused.status, Status::kReturnCreditChanged) << refused.message.toStdString();
        EXPECT_TRUE(refused.message.startsWith(QStringLiteral("رديف 1: مبلغ مرجوعي"))) << refused.message.toStdString();
        EXPECT_EQ(lineValue(edited, 1, "SALTOT").toLongLong(), c.editFirst ? c.firstCredit : c.secondCredit);
      } else {
        const hospital::LineResult rewritten =
            hospital::RewriteSheetLine(conn(), editContext(stayKey, edited, true), key, QString::fromLatin1(c.count));
        ASSERT_TRUE(rewritten.written()) << int(rewritten.status);
        EXPECT_EQ(rewritten.price->amount, c.credit);
      }
      EXPECT_EQ(workCredit(), c.credit);

      const SheetChange done = hospital::ReRegisterSheet(conn(), owner, in);
      ASSERT_TRUE(done.done()) << done.message.toStdString();
      EXPECT_EQ(lineValue(edited, 1, "SALTOT").toLongLong(), c.credit);
      EXPECT_EQ(conn()
                    .scalar("SELECT SUM(l.\"SALTOT\") FROM \"AA22\" l JOIN \"AA2\" h ON h.\"NUMFA\" = l.\"NUMFA\" "
                            "WHERE l.\"COD1\" = ? AND h.\"MARJOO\" = ?",
                            {item, kEditReturn})
                    .toLongLong(),
                c.total);
    }
  }
}

// With stock kept, re-registration refuses a line added in the edit without a location;
// a stored line without one (registered so by an older version) stays and moves nothing.
TEST_P(SheetEditTest, OnlyALineAddedInTheEditMustNameALocation) {
  const qint64 stay = admit();
  const qint64 old = goodsRow("OLD");
  const qint64 added = goodsRow("ADDED");
  const qint64 number = sheetOf(old, "2", stay);
  ASSERT_EQ(stock(old, "DR2"), "8");
  // As an older version stored it: no location, no stock moved by the line (the audit
  // names it: the sheet says it kept stock).
  conn().exec("UPDATE \"AA22\" SET \"ANTGAL\" = NULL WHERE \"NUMFA\" = ?", {number});
  testdb_->expectAuditFindings(
      {QStringLiteral("AA22 NUMFA %1 RADEF 1: a line of a stock-keeping sheet names no location").arg(number)});
  conn().exec("UPDATE \"D\" SET \"DR2\" = 10, \"DRTOTA\" = 10 WHERE \"COD1\" = ?", {old});

  hospital::SheetEditLoad l = load(number);
  line(owner, added, "1");
  conn().exec("UPDATE \"AA\" SET \"ANTGAL\" = NULL WHERE \"COD1\" = ?", {added});
  const QString before = state();
  SheetChange r = hospital::ReRegisterSheet(conn(), owner, edit(l));
  EXPECT_EQ(r.status, Status::kNoLocation);
  EXPECT_TRUE(r.message.startsWith(QStringLiteral("رديف 2: "))) << r.message.toStdString();
  EXPECT_EQ(state(), before);

  conn().exec("UPDATE \"AA\" SET \"ANTGAL\" = ? WHERE \"COD1\" = ?", {kEditSub2, added});
  r = hospital::ReRegisterSheet(conn(), owner, edit(l));
  ASSERT_EQ(r.status, Status::kDone) << r.message.toStdString();
  EXPECT_EQ(stock(old, "DR2"), "10") << "the stored line moved nothing and moves nothing";
  EXPECT_EQ(stock(added, "DR2"), "9");

  // A sheet registered with stock keeping off moves none: a line added without a location
  // is no fault, whatever the option says by the time of the edit.
  setStockKeeping(kNo);
  const qint64 unkept = sheetOf(old, "1", stay);
  setStockKeeping(kYes);
  l = load(unkept);
  line(owner, added, "1");
  conn().exec("UPDATE \"AA\" SET \"ANTGAL\" = NULL WHERE \"COD1\" = ?", {added});
  EXPECT_EQ(hospital::ReRegisterSheet(conn(), owner, edit(l)).status, Status::kDone);
  EXPECT_EQ(stock(added, "DR2"), "9");
}

// A return sheet under edit gains a line of an item the stay received on another sheet;
// that sheet is deleted before the edit is registered (the deletion does not see the line,
// not stored yet).  The re-registration finds the stay holding none of the item and
// refuses: no item is ever given back that the stay no longer received.
TEST_P(SheetEditTest, AnItemAddedToAReturnWhoseDispensingSheetWentIsRefused) {
  const qint64 stay = admit();
  const qint64 kept = testsupport::InsertGoodsRow(conn(), "KEPT", {{"DR2", "100"}});
  const qint64 added = testsupport::InsertGoodsRow(conn(), "ADDED", {{"DR2", "100"}});
  sheetOf(kept, "5", stay);
  const qint64 dispensing = sheetOf(added, "4", stay);
  const qint64 returned = sheetOf(kept, "2", stay, kEditReturn);
  const hospital::SheetEditLoad l = load(returned);
  line(owner, added, "3");
  // At another workstation.
  ASSERT_EQ(hospital::DeleteSheet(conn(), other, dispensing, edition(dispensing),
                                  {other.name, kEditDate, QStringLiteral("10:45:00")})
                .status,
            Status::kDone);
  ASSERT_EQ(stock(added, "DR2"), "100");
  const QString before = stored();
  const SheetChange r = hospital::ReRegisterSheet(conn(), owner, edit(l));
  ASSERT_EQ(r.status, Status::kBeyondReceived) << r.message.toStdString();
  EXPECT_TRUE(r.message.contains(QStringLiteral("ITEM %1").arg(added))) << r.message.toStdString();
  EXPECT_EQ(stored(), before);
  EXPECT_EQ(stock(added, "DR2"), "100");
}

// A failure after the stock moved and the rows were written (an edit from 3 to 1, a
// deletion) leaves sheet, stock, log and the operator's work rows as they were.
TEST_P(SheetEditTest, AFailureAfterTheStockMovedChangesNothing) {
  const qint64 stay = admit();
  const qint64 item = goodsRow();
  const qint64 number = sheetOf(item, "3", stay);
  hospital::SheetRegistrationOptions failing;
  QString inside;
  failing.beforeCommit = [&](db::Connection& c) {
    inside = c.scalar("SELECT \"DR2\" FROM \"D\" WHERE \"COD1\" = ?", {item}).toString();
    throw std::runtime_error("the connection dropped");
  };

  const hospital::SheetEditLoad l = load(number);
  conn().exec("UPDATE \"AA\" SET \"NAMBER\" = 1 WHERE \"OPRUID\" = ?", {owner.id});
  QString before = state();
  EXPECT_THROW(hospital::ReRegisterSheet(conn(), owner, edit(l), failing), std::runtime_error);
  EXPECT_EQ(text(inside), "9");
  EXPECT_EQ(state(), before);
  EXPECT_EQ(workRows(owner), 1);

  before = state();
  EXPECT_THROW(remove(number, nullptr, failing), std::runtime_error);
  EXPECT_EQ(text(inside), "10");
  EXPECT_EQ(state(), before);

  // The edit goes through afterwards, as loaded.
  ASSERT_EQ(hospital::ReRegisterSheet(conn(), owner, edit(l)).status, Status::kDone);
  EXPECT_EQ(stock(item, "DR2"), "9");
}

// The returns of a stay never credit more than it was charged for the newest units they
// give back: an edit that lowers a return, or a deletion of a sheet the returns drew on,
// that would leave them so is refused.
// A return edited as it stands, with the stay dispensed the item again after it: it keeps
// the credit of the units it gave back then, and nothing is refused.
TEST_P(SheetEditTest, AReturnEditedAfterALaterDispensingKeepsItsCredit) {
  const qint64 stayKey = admit(QStringLiteral("2005"));
  const qint64 item = goodsRow(QStringLiteral("PROBE LATER"));
  for (const qint64 charged : {100000, 100000}) {
    line(owner, item, "1", charged);
    registerSheet(hospital::kWardSheet, stayKey);
  }
  const qint64 back = sheetOf(item, "1", stayKey, kEditReturn);
  ASSERT_EQ(lineValue(back, 1, "SALTOT").toLongLong(), 100000);
  line(owner, item, "1", 200000);
  registerSheet(hospital::kWardSheet, stayKey);
  const SheetChange r = hospital::ReRegisterSheet(conn(), owner, edit(load(back)));
  ASSERT_EQ(r.status, Status::kDone) << r.message.toStdString();
  EXPECT_EQ(lineValue(back, 1, "SALTOT").toLongLong(), 100000);
}

TEST_P(SheetEditTest, ReturnsNeverCreditMoreThanTheNewestUnitsWereCharged) {
  const auto credited = [&](qint64 item) {
    return conn()
        .scalar("SELECT COALESCE(SUM(l.\"SALTOT\"), 0) FROM \"AA22\" l JOIN \"AA2\" h ON h.\"NUMFA\" = l.\"NUMFA\" "
                "WHERE l.\"COD1\" = ? AND h.\"MARJOO\" = ?",
                {item, kEditReturn})
        .toLongLong();
  };
  const auto dispense = [&](qint64 stayKey, qint64 item, std::initializer_list<qint64> charges) {
    std::vector<qint64> sheets;
    for (const qint64 charged : charges) {
      line(owner, item, "1", charged);
      sheets.push_back(registerSheet(hospital::kWardSheet, stayKey));
    }
    return sheets;
  };
  {
    SCOPED_TRACE("the earlier return lowered below what the later one took");
    const qint64 stayKey = admit(QStringLiteral("2001"));
    const qint64 item = goodsRow(QStringLiteral("PROBE EDIT"));
    dispense(stayKey, item, {150000, 150000, 50000, 50000});
    const qint64 first = sheetOf(item, "2", stayKey, kEditReturn);
    const qint64 second = sheetOf(item, "2", stayKey, kEditReturn);
    ASSERT_EQ(lineValue(first, 1, "SALTOT").toLongLong(), 100000);
    ASSERT_EQ(lineValue(second, 1, "SALTOT").toLongLong(), 300000);
    const SheetEditInput in = edit(load(first));
    conn().exec("UPDATE \"AA\" SET \"NAMBER\" = ? WHERE \"OPRUID\" = ?", {QStringLiteral("1"), owner.id});
    SheetChange r = hospital::ReRegisterSheet(conn(), owner, in);
    if (r.status == Status::kReturnCreditChanged) r = hospital::ReRegisterSheet(conn(), owner, in);
    // Three units given back; the newest three were charged 50000 + 50000 + 150000.
    EXPECT_EQ(r.status, Status::kBeyondCharge) << r.message.toStdString();
    EXPECT_TRUE(db::IsPersianText(r.message));
    EXPECT_EQ(credited(item), 400000) << "nothing stored";
  }
  {
    SCOPED_TRACE("the dispensing sheet a return drew on deleted");
    const qint64 stayKey = admit(QStringLiteral("2002"));
    const qint64 item = goodsRow(QStringLiteral("PROBE DISPENSED"));
    const std::vector<qint64> sheets = dispense(stayKey, item, {50000, 150000});
    sheetOf(item, "1", stayKey, kEditReturn);
    ASSERT_EQ(credited(item), 150000);
    const SheetChange r = remove(sheets[1]);
    // One unit left charged, at 50000.
    EXPECT_EQ(r.status, Status::kBeyondCharge) << r.message.toStdString();
    EXPECT_TRUE(db::IsPersianText(r.message));
    EXPECT_EQ(credited(item), 150000) << "nothing stored";
  }
  {
    SCOPED_TRACE("the earlier of two returns deleted");
    const qint64 stayKey = admit(QStringLiteral("2003"));
    const qint64 item = goodsRow(QStringLiteral("PROBE RETURN"));
    dispense(stayKey, item, {150000, 150000, 50000, 50000});
    const qint64 first = sheetOf(item, "2", stayKey, kEditReturn);
    sheetOf(item, "2", stayKey, kEditReturn);
    ASSERT_EQ(credited(item), 400000);
    const SheetChange r = remove(first);
    // Two units given back; the newest two were charged 50000 each.
    EXPECT_EQ(r.status, Status::kBeyondCharge) << r.message.toStdString();
    EXPECT_TRUE(db::IsPersianText(r.message));
    EXPECT_EQ(credited(item), 400000) << "nothing stored";
  }
  {
    SCOPED_TRACE("the dispensing sheet a return drew on lowered");
    const qint64 stayKey = admit(QStringLiteral("2004"));
    const qint64 item = goodsRow(QStringLiteral("PROBE LOWERED"));
    conn().exec("UPDATE \"D\" SET \"SALE1\" = ?, \"SALE\" = ? WHERE \"COD1\" = ?", {80000, 80000, item});
    dispense(stayKey, item, {50000});
    line(owner, item, "2", 150000);
    conn().exec("UPDATE \"AA\" SET \"SALTOT\" = ? WHERE \"OPRUID\" = ?", {300000, owner.id});
    const qint64 dear = registerSheet(hospital::kWardSheet, stayKey);
    sheetOf(item, "2", stayKey, kEditReturn);
    ASSERT_EQ(credited(item), 300000);
    const SheetEditInput in = edit(load(dear));
    const qint64 key = conn().scalar("SELECT \"primar\" FROM \"AA\" WHERE \"OPRUID\" = ?", {owner.id}).toLongLong();
    const hospital::LineResult lowered =
        hospital::RewriteSheetLine(conn(), editContext(stayKey, dear, false), key, QStringLiteral("1"));
    ASSERT_TRUE(lowered.written());
    const SheetChange r = hospital::ReRegisterSheet(conn(), owner, in);
    // Two units left charged: 50000 + 150000.
    EXPECT_EQ(r.status, Status::kBeyondCharge) << r.message.toStdString();
    EXPECT_TRUE(db::IsPersianText(r.message));
    EXPECT_EQ(credited(item), 300000) << "nothing stored";
  }
}

// A coverage-priced line charges a price difference beside its amount: the returns of a
// stay never credit more of it than the units they give back were charged, even where the
// amounts agree.  Dispensings of one unit at 100,000 each, then the returns.
TEST_P(SheetEditTest, ReturnsNeverCreditMoreDifferenceThanWasCharged) {
  enum Change { kDeleteEarlierReturn, kDeleteNewestDispensing, kLowerEarlierReturn };
  struct Case {
    const char* what;
    std::vector<qint64> differences;  // each dispensing's
    std::vector<const char*> returns;  // each return's count
    Change change;
    Status status;
  };
  const Case cases[] = {
      {"the earlier return deleted: the later one falls on a unit charged no difference", {50000, 0}, {"1", "1"},
       kDeleteEarlierReturn, Status::kBeyondCharge},
      {"the earlier return deleted: both units charged the same difference", {50000, 50000}, {"1", "1"},
       kDeleteEarlierReturn, Status::kDone},
      {"the dispensing the return drew on deleted: the unit left was charged no difference", {0, 50000}, {"1"},
       kDeleteNewestDispensing, Status::kBeyondCharge},
      // The edited return's own difference would fall below nothing: shown as none, and
      // the later return's stays beyond the charge.
      {"the earlier return lowered: the later one falls on a unit charged no difference", {50000, 0, 0}, {"2", "1"},
       kLowerEarlierReturn, Status::kBeyondCharge},
  };
  int stays = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const qint64 stayKey = admit(QStringLiteral("%1").arg(3001 + stays++));
    const QString name = QStringLiteral("COVERED %1").arg(stays);
    const qint64 item = goodsRow(name);
    std::vector<qint64> dispensed, returns;
    for (const qint64 difference : c.differences) {
      line(owner, item, "1", 100000, difference);
      dispensed.push_back(registerSheet(hospital::kWardSheet, stayKey));
    }
    for (const char* count : c.returns) returns.push_back(sheetOf(item, QString::fromLatin1(count), stayKey, kEditReturn));
    ASSERT_EQ(lineValue(returns.back(), 1, "AHKTELAF").toLongLong(),
              c.change == kDeleteNewestDispensing ? c.differences.back() : c.differences.front());
    const QString before = stored();
    SheetChange r;
    if (c.change == kLowerEarlierReturn) {
      const SheetEditInput in = edit(load(returns.front()));
      conn().exec("UPDATE \"AA\" SET \"NAMBER\" = ? WHERE \"OPRUID\" = ?", {QStringLiteral("1"), owner.id});
      r = hospital::ReRegisterSheet(conn(), owner, in);
      if (r.status == Status::kReturnCreditChanged) r = hospital::ReRegisterSheet(conn(), owner, in);
      db::ClearOperatorRows(conn(), "AA", owner.id);
    } else {
      r = remove(c.change == kDeleteNewestDispensing ? dispensed.back() : returns.front());
    }
    ASSERT_EQ(r.status, c.status) << r.message.toStdString();
    if (c.status == Status::kDone) continue;
    EXPECT_TRUE(db::IsPersianText(r.message));
    EXPECT_TRUE(r.message.contains(name)) << r.message.toStdString();
    EXPECT_TRUE(r.message.contains(QStringLiteral("50,000"))) << r.message.toStdString();
    EXPECT_EQ(stored(), before) << "nothing stored";
  }
}

// A return gives back, beyond what the stay held at its place, units dispensed after it:
// raised by an edit it credits their charge, and the deletion of the sheet it drew on
// stands only while the units dispensed after it were charged what it credited: dearer,
// the stay would be billed for the unit it gave back; cheaper, credited beyond its charge.
TEST_P(SheetEditTest, AReturnBeyondWhatWasHeldAtItsPlaceTakesTheUnitsDispensedAfterIt) {
  {
    SCOPED_TRACE("an old return raised");
    const qint64 stayKey = admit(QStringLiteral("4001"));
    const qint64 item = goodsRow(QStringLiteral("PROBE RAISED"));
    conn().exec("UPDATE \"D\" SET \"SALE1\" = ?, \"SALE\" = ? WHERE \"COD1\" = ?", {80000, 80000, item});
    line(owner, item, "1", 100000);
    registerSheet(hospital::kWardSheet, stayKey);
    const qint64 back = sheetOf(item, "1", stayKey, kEditReturn);
    ASSERT_EQ(lineValue(back, 1, "SALTOT").toLongLong(), 100000);
    line(owner, item, "2", 400000);
    registerSheet(hospital::kWardSheet, stayKey);
    const SheetEditInput in = edit(load(back));
    const qint64 key = conn().scalar("SELECT \"primar\" FROM \"AA\" WHERE \"OPRUID\" = ?", {owner.id}).toLongLong();
    const hospital::LineResult raised =
        hospital::RewriteSheetLine(conn(), editContext(stayKey, back, true), key, QStringLiteral("3"));
    ASSERT_TRUE(raised.written()) << int(raised.status);
    // The unit held then at 100,000, and two of the 200,000 dispensed after.
    EXPECT_EQ(raised.price->amount, 500000);
    EXPECT_EQ(raised.price->unitPrice, 166667);
    const SheetChange r = hospital::ReRegisterSheet(conn(), owner, in);
    ASSERT_EQ(r.status, Status::kDone) << r.message.toStdString();
    EXPECT_EQ(lineValue(back, 1, "SALTOT").toLongLong(), 500000);
    EXPECT_EQ(lineValue(back, 1, "SALE").toLongLong(), 166667);
  }
  struct Case {
    qint64 after;  // the unit dispensed after the return
    Status status;
    const char* message;  // a part of the refusal's
  };
  int stays = 0;
  for (const Case& c : {Case{100000, Status::kDone, ""}, Case{150000, Status::kBeyondCharge, "50,000 ريال کمتر"},
                        Case{50000, Status::kBeyondCharge, "50,000 ريال بيش"}}) {
    SCOPED_TRACE(c.after);
    const qint64 stayKey = admit(QStringLiteral("%1").arg(4101 + stays++));
    const qint64 item = goodsRow(QStringLiteral("PROBE AFTER %1").arg(stays));
    line(owner, item, "1", 100000);
    const qint64 first = registerSheet(hospital::kWardSheet, stayKey);
    sheetOf(item, "1", stayKey, kEditReturn);
    line(owner, item, "1", c.after);
    registerSheet(hospital::kWardSheet, stayKey);
    const SheetChange r = remove(first);
    EXPECT_EQ(r.status, c.status) << r.message.toStdString();
    EXPECT_TRUE(r.message.contains(QString::fromUtf8(c.message))) << r.message.toStdString();
  }
}

// A stay charged one unit, then three dearer; a return of the three, and a later return
// of one, which took the first unit.  Deleting the return of the three would leave the
// later one giving back a dearer unit than it credited: the discharge would bill the stay
// for a unit it gave back.  The deletion is refused, naming the item and the shortfall,
// and nothing changes; with the later return deleted first, the earlier one goes, and a
// return entered again credits the unit it gives back at its charge.
TEST_P(SheetEditTest, NoChangeLeavesAReturnCreditingShortOfItsUnitsCharge) {
  struct Case {
    const char* what;
    qint64 amount, difference;  // the three dearer units', together
    const char* shortfall;      // a part of the refusal
    qint64 credit, creditDifference;  // the return entered again
  };
  const Case cases[] = {
      {"dearer by 50,000", 450000, 0, "50,000 ريال کمتر", 150000, 0},
      {"dearer by a price difference of 20,000", 300000, 60000, "20,000 ريال اختلاف قيمت کمتر", 100000, 20000},
  };
  int stays = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const qint64 stayKey = admit(QStringLiteral("%1").arg(4201 + stays++));
    const QString name = QStringLiteral("PROBE SHORT %1").arg(stays);
    const qint64 item = goodsRow(name);
    line(owner, item, "1", 100000);
    registerSheet(hospital::kWardSheet, stayKey);
    line(owner, item, "3", c.amount, c.difference);
    registerSheet(hospital::kWardSheet, stayKey);
    const qint64 three = sheetOf(item, "3", stayKey, kEditReturn);
    const qint64 one = sheetOf(item, "1", stayKey, kEditReturn);
    ASSERT_EQ(lineValue(one, 1, "SALTOT").toLongLong(), 100000);
    ASSERT_EQ(stock(item, "DR2"), "10");

    const QString before = stored();
    const SheetChange refused = remove(three);
    ASSERT_EQ(refused.status, Status::kBeyondCharge) << refused.message.toStdString();
    EXPECT_TRUE(db::IsPersianText(refused.message));
    EXPECT_TRUE(refused.message.contains(name)) << refused.message.toStdString();
    EXPECT_TRUE(refused.message.contains(QString::fromUtf8(c.shortfall))) << refused.message.toStdString();
    EXPECT_EQ(stored(), before) << "nothing stored";

    ASSERT_EQ(remove(one).status, Status::kDone);
    ASSERT_EQ(remove(three).status, Status::kDone);
    EXPECT_EQ(stock(item, "DR2"), "6");
    const qint64 again = sheetOf(item, "1", stayKey, kEditReturn);
    EXPECT_EQ(lineValue(again, 1, "SALTOT").toLongLong(), c.credit);
    EXPECT_EQ(lineValue(again, 1, "AHKTELAF").toLongLong(), c.creditDifference);
  }
}

// A return raised by an edit beyond what the stay held at its place gives back a unit
// dispensed after it (the second sheet).  A sheet registered later, with stock kept or
// not, at the same price or another, leaves that return as it was: its credit, and what
// it put back on the shelf.  Deleting the second sheet then hands the return the later
// sheet's unit: it goes through only when that unit was charged what the return credited
// and left the shelf as the deleted one did.
TEST_P(SheetEditTest, ASheetRegisteredAfterAReturnThatGaveBackLaterUnitsLeavesItAsItWas) {
  struct Case {
    const char* what;
    const QString& option;  // the stock keeping at the later sheet
    qint64 amount;          // its unit's charge
    Status deletion;        // of the second sheet
    const char* dr2;        // after the deletion
  };
  const Case cases[] = {
      {"kept, at the same price", kYes, 100000, Status::kDone, "10"},
      {"not kept, at the same price", kNo, 100000, Status::kBeyondCharge, "10"},
      {"kept, dearer", kYes, 150000, Status::kBeyondCharge, "9"},
      {"kept, cheaper", kYes, 50000, Status::kBeyondCharge, "9"},
  };
  int stays = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    setStockKeeping(kYes);
    const qint64 stayKey = admit(QStringLiteral("%1").arg(4301 + stays++));
    const qint64 item = goodsRow(QStringLiteral("PROBE LATER %1").arg(stays));
    conn().exec("UPDATE \"D\" SET \"SALE1\" = ?, \"SALE\" = ? WHERE \"COD1\" = ?", {80000, 80000, item});
    line(owner, item, "1", 100000);
    registerSheet(hospital::kWardSheet, stayKey);
    const qint64 back = sheetOf(item, "1", stayKey, kEditReturn);
    line(owner, item, "1", 100000);
    const qint64 second = registerSheet(hospital::kWardSheet, stayKey);
    {
      const SheetEditInput in = edit(load(back));
      const qint64 key = conn().scalar("SELECT \"primar\" FROM \"AA\" WHERE \"OPRUID\" = ?", {owner.id}).toLongLong();
      ASSERT_TRUE(hospital::RewriteSheetLine(conn(), editContext(stayKey, back, true), key, QStringLiteral("2")).written());
      ASSERT_EQ(hospital::ReRegisterSheet(conn(), owner, in).status, Status::kDone);
    }
    ASSERT_EQ(lineValue(back, 1, "SALTOT").toLongLong(), 200000);
    ASSERT_EQ(stock(item, "DR2"), "10");

    setStockKeeping(c.option);
    line(owner, item, "1", c.amount);
    registerSheet(hospital::kWardSheet, stayKey);
    const hospital::Holder stay = hospital::Holder::Stay(stayKey);
    const auto balanced = [&] {
      const hospital::CreditBeyondCharge b = hospital::ReturnsCreditedBeyondCharge(conn(), stay, item);
      return b.amount == 0 && b.difference == 0 && b.amountShort == 0 && b.differenceShort == 0 && b.shelf == goods::Quantity();
    };
    EXPECT_TRUE(balanced()) << "the later sheet takes nothing of the return";
    EXPECT_EQ(lineValue(back, 1, "SALTOT").toLongLong(), 200000);
    EXPECT_EQ(stock(item, "DR2"), c.option == kYes ? "9" : "10");

    const QString before = stored();
    const SheetChange r = remove(second);
    ASSERT_EQ(r.status, c.deletion) << r.message.toStdString();
    EXPECT_EQ(stock(item, "DR2"), c.dr2);
    EXPECT_TRUE(balanced());
    if (r.done()) continue;
    EXPECT_TRUE(db::IsPersianText(r.message));
    EXPECT_EQ(stored(), before) << "nothing stored";
  }
}

// A line's "TARKEB" reads "A" while its units carry a price difference and "-" once they
// carry none: two units charged without one, a third added in an edit at a price with
// one, then the count lowered to the first two again; a return of a unit without one.
TEST_P(SheetEditTest, ALineIsMarkedWithADifferenceOnlyWhileItsUnitsCarryOne) {
  const qint64 stayKey = admit();
  const qint64 item = goodsRow(QStringLiteral("PROBE MARK"));
  const auto price = [&](qint64 approved) {
    conn().exec("UPDATE \"D\" SET \"SALE1\" = ?, \"SALE\" = ? WHERE \"COD1\" = ?", {approved, 100000, item});
  };
  price(100000);
  line(owner, item, "2", 200000);
  const qint64 sheet = registerSheet(hospital::kWardSheet, stayKey);
  price(80000);
  const auto recount = [&](const char* count) {
    const SheetEditInput in = edit(load(sheet));
    const qint64 key = conn().scalar("SELECT \"primar\" FROM \"AA\" WHERE \"OPRUID\" = ?", {owner.id}).toLongLong();
    const hospital::LineResult r =
        hospital::RewriteSheetLine(conn(), editContext(stayKey, sheet, false), key, QString::fromLatin1(count));
    EXPECT_TRUE(r.written()) << int(r.status);
    const SheetChange c = hospital::ReRegisterSheet(conn(), owner, in);
    EXPECT_EQ(c.status, Status::kDone) << c.message.toStdString();
  };
  struct Case {
    const char* count;
    qint64 amount, difference;
    const char* mark;
  };
  for (const Case& c : {Case{"3", 280000, 20000, "A"}, Case{"2", 200000, 0, "-"}}) {
    SCOPED_TRACE(c.count);
    recount(c.count);
    EXPECT_EQ(lineValue(sheet, 1, "SALTOT").toLongLong(), c.amount);
    EXPECT_EQ(lineValue(sheet, 1, "AHKTELAF").toLongLong(), c.difference);
    EXPECT_EQ(lineValue(sheet, 1, "TARKEB").toString(), QString::fromLatin1(c.mark));
    EXPECT_EQ(headerValue(sheet, "AHKTELAF").toLongLong(), c.difference);
  }
  const qint64 back = sheetOf(item, "1", stayKey, kEditReturn);
  EXPECT_EQ(lineValue(back, 1, "SALTOT").toLongLong(), 100000);
  EXPECT_EQ(lineValue(back, 1, "TARKEB").toString(), QStringLiteral("-"));
}

INSTANTIATE_TEST_SUITE_P(Backends, SheetEditTest, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
