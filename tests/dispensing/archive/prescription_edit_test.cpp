// Correction and deletion of a registered prescription: the stock given back is what the
// stored lines moved, each is one transaction, and a prescription changed elsewhere is
// refused.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <atomic>
#include <barrier>
#include <functional>
#include <latch>
#include <thread>

#include "tests/support/confirmed_goods.h"
#include "tests/support/goods_rows.h"
#include "tests/support/long_names.h"
#include "db/query.h"
#include "db/transaction.h"
#include "dispensing/archive/core/archive_texts.h"
#include "dispensing/archive/core/edit_lock.h"
#include "dispensing/archive/core/prescription_edit.h"
#include "dispensing/core/sale_claims.h"
#include "dispensing/core/tracking_code.h"
#include "tests/dispensing/archive/archive_fixture.h"

namespace {

using namespace archivetest;
using namespace dispensing::archive;

class PrescriptionEditTest : public ArchiveDb {
 public:
  // Opens the prescription for correction as operator 7.
  LoadedPrescription edit(qint64 number, db::Connection* on = nullptr, qint64 owner = 7) {
    return LoadPrescription(on ? *on : conn(), number, owner, QStringLiteral("رضا کريمي"), LoadMode::kEdit);
  }
  ReRegistration corrected(const LoadedPrescription& p, const QString& saleType, qint64 owner = 7) {
    ReRegistration e;
    e.number = p.number;
    e.loadedEditNo = p.editNo;
    e.header = header(saleType, owner);
    e.header.operatorName = QStringLiteral("مريم احمدي");  // the editor
    e.header.date = QStringLiteral("1403/08/22");
    e.header.time = QStringLiteral("12:00:05");
    return e;
  }
  Deletion deletion(const LoadedPrescription& p) {
    return {p.number, p.editNo, QStringLiteral("مدير"), QStringLiteral("1403/08/23"), QStringLiteral("09:30:00")};
  }
  // Changes a work line of operator 7 by its line number.
  void setCount(int radef, const char* count) {
    conn().exec(QStringLiteral("UPDATE \"C\" SET \"NAMBER\" = ? WHERE \"OPRUID\" = 7 AND \"RADEF\" = ?"),
                {QString::fromLatin1(count), radef});
  }
  void removeLine(int radef) {
    conn().exec(QStringLiteral("DELETE FROM \"C\" WHERE \"OPRUID\" = 7 AND \"RADEF\" = ?"), {radef});
  }
};

struct ReRegistrationCase {
  const char* name;
  bool returnSale;
  std::vector<std::pair<char, const char*>> lines;  // item ('a', 'b'), count; 'B' = b as a similar drug
  bool keptAtRegistration;
  bool keptAtEdit;
  std::function<void(PrescriptionEditTest&)> change;
  const char *a, *b;  // "SUPDRU" after the re-registration (a 10, b 7.5 at the start)
  bool unmarked = false;  // stored before "STKMOV" was kept
};

TEST_P(PrescriptionEditTest, ReRegistrationMovesTheDifference) {
  const ReRegistrationCase cases[] = {
      {"count up", false, {{'a', "2"}}, true, true, [](auto& t) { t.setCount(1, "3"); }, "7", "7.5"},
      {"count down", false, {{'a', "2"}}, true, true, [](auto& t) { t.setCount(1, "1"); }, "9", "7.5"},
      {"return, count up", true, {{'a', "2"}}, true, true, [](auto& t) { t.setCount(1, "3"); }, "13", "7.5"},
      {"return, count down", true, {{'a', "2"}}, true, true, [](auto& t) { t.setCount(1, "1"); }, "11", "7.5"},
      {"line added", false, {{'a', "2"}}, true, true, [](auto& t) { t.addLine(7, 2, {t.b, "1.5"}); }, "8", "6"},
      {"line removed", false, {{'a', "2"}, {'b', "1"}}, true, true, [](auto& t) { t.removeLine(1); }, "10", "6.5"},
      {"unchanged", false, {{'a', "2"}, {'a', "1"}}, true, true, [](auto&) {}, "7", "7.5"},
      {"similar drug", false, {{'a', "1"}, {'B', "2"}}, true, true, [](auto& t) { t.setCount(2, "4"); }, "9", "7.5"},
      // The prescription moves stock as its registration did, whatever the option says now.
      {"registered with stock keeping off", false, {{'a', "2"}}, false, true, [](auto& t) { t.setCount(1, "3"); },
       "10", "7.5"},
      {"stock keeping turned off since", false, {{'a', "2"}}, true, false, [](auto& t) { t.setCount(1, "3"); },
       "7", "7.5"},
      {"an older one that does not say, stock kept", false, {{'a', "2"}}, true, true,
       [](auto& t) { t.setCount(1, "3"); }, "7", "7.5", true},
  };
  for (const ReRegistrationCase& k : cases) {
    SCOPED_TRACE(k.name);
    deleteRegistered();
    testsupport::StageStock(conn(), a, goods::StockMove::Set(goods::Location::kPharmacy, *goods::ParseCount("10")));
    testsupport::StageStock(conn(), b, goods::StockMove::Set(goods::Location::kPharmacy, *goods::ParseCount("7.5")));
    setStockKeeping(k.keptAtRegistration);
    std::vector<Line> lines;
    for (const auto& [item, count] : k.lines)
      lines.push_back({item == 'a' ? a : b, QString::fromLatin1(count), 10000,
                       item == 'B' ? dispensing::kSimilarDrug : QString()});
    const QString sale = k.returnSale ? kReturn30 : kInsuredSale;
    const qint64 number = registerLines(sale, lines);
    if (k.unmarked) conn().exec("UPDATE \"C2\" SET \"STKMOV\" = NULL WHERE \"NUMFA\" = ?", {number});
    setStockKeeping(k.keptAtEdit);
    const LoadedPrescription p = edit(number);
    k.change(*this);
    const EditResult r = ReRegisterPrescription(conn(), corrected(p, sale));
    ASSERT_EQ(r.status, EditStatus::kDone) << r.message.toStdString();
    EXPECT_EQ(stock(a), k.a);
    EXPECT_EQ(stock(b), k.b);
    EXPECT_EQ(stock(a, "STODRU"), QString::number(QString::fromLatin1(k.a).toDouble() + 2));
    // What the registration stored stays.
    const QVariant stkmov = field("SELECT \"STKMOV\" FROM \"C2\" WHERE \"NUMFA\" = ?", {number});
    if (k.unmarked) EXPECT_TRUE(stkmov.isNull());
    else EXPECT_EQ(stkmov.toInt(), k.keptAtRegistration ? 1 : 0);
    // With nothing moved, the lines tell no stock move.
    if (!k.keptAtRegistration)
      EXPECT_EQ(field("SELECT COUNT(*) FROM \"C22\" WHERE \"NUMFA\" = ? AND \"1SUPDRU\" <> ''", {number}).toInt(), 0);
  }
}

// The header is updated in place: the first registration's number, date, time,
// operator, till status and the till's stamps stay; the edit's stamps are added; the
// lines are the corrected ones under the first registration's date; the work rows go.
TEST_P(PrescriptionEditTest, ReRegistrationKeepsTheHeaderRowAndStampsTheEdit) {
  conn().exec("ALTER TABLE \"C2\" ADD COLUMN \"SANDOGTAREKH\" VARCHAR(50)");
  const qint64 number = registerLines(kInsuredSale, {{a, "2", 10000, {}, "E-A", "RX-1"}, {b, "1", 10000, {}, "E-B", "RX-1"}});
  conn().exec("UPDATE \"C2\" SET \"DRYFT\" = '$', \"SANDOGTAREKH\" = '1403/08/21' WHERE \"NUMFA\" = ?", {number});
  const qint64 primar = field("SELECT \"PRIMAR\" FROM \"C2\" WHERE \"NUMFA\" = ?", {number}).toLongLong();
  EXPECT_EQ(field("SELECT \"VRAISH\" FROM \"C2\"").toString(), kNotEditedMark);

  const LoadedPrescription p = edit(number);
  ASSERT_TRUE(p.found);
  EXPECT_EQ(db::CountOperatorRows(conn(), "CC", 7), 2);
  removeLine(1);
  addLine(7, 3, {c, "1", 20000, {}, "NEW", "NEW"});
  ReRegistration e = corrected(p, kInsuredSale);
  e.header.familyName = QStringLiteral("محمدي");
  const EditResult r = ReRegisterPrescription(conn(), e);
  ASSERT_EQ(r.status, EditStatus::kDone) << r.message.toStdString();

  db::Query q(conn(), "SELECT \"PRIMAR\", \"SHOMAR\", \"TARIKS\", \"SAATSA\", \"NUMEOP\", \"TARIK1\", \"DRYFT\", "
                      "\"SANDOGTAREKH\", \"VRAISH\", \"NUMEOV\", \"TARIKV\", \"SAATSV\", \"NUMEBB\", \"JAMTOT\", "
                      "\"EDITNO\" FROM \"C2\"");
  q.exec();
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toLongLong(), primar);
  EXPECT_EQ(q.value(1).toLongLong(), number);
  EXPECT_EQ(q.value(2).toString(), "1403/08/20");
  EXPECT_EQ(q.value(3).toString(), "10:15:00");
  EXPECT_EQ(q.value(4).toString(), testsupport::kLongOperatorName);
  EXPECT_EQ(q.value(5).toString(), "14030820");
  EXPECT_EQ(q.value(6).toString(), "$");
  EXPECT_EQ(q.value(7).toString(), "1403/08/21");
  EXPECT_EQ(q.value(8).toString(), kEditedMark);
  EXPECT_EQ(q.value(9).toString(), QStringLiteral("مريم احمدي"));
  EXPECT_EQ(q.value(10).toString(), "1403/08/22");
  EXPECT_EQ(q.value(11).toString(), "12:00:05");
  EXPECT_EQ(q.value(12).toString(), QStringLiteral("محمدي"));
  EXPECT_EQ(q.value(13).toLongLong(), r.totals.totals.grandTotal);
  EXPECT_EQ(q.value(14).toInt(), 1);
  EXPECT_FALSE(q.next()) << "one header row";

  db::Query lines(conn(), "SELECT \"RADEF\", \"COD1\", \"TARIKH\", \"NUMEBB\", \"FORM1\", \"DOZ1\", \"1SUPDRU\" "
                          "FROM \"C22\" WHERE \"NUMFA\" = ? ORDER BY \"RADEF\"");
  lines.add(number).exec();
  ASSERT_TRUE(lines.next());
  EXPECT_EQ(lines.value(1).toLongLong(), b);
  EXPECT_EQ(lines.value(2).toString(), "1403/08/20");
  EXPECT_EQ(lines.value(3).toString(), QStringLiteral("محمدي"));
  EXPECT_EQ(lines.value(4).toString(), "E-B");
  EXPECT_EQ(lines.value(5).toString(), "RX-1");
  ASSERT_TRUE(lines.next());
  EXPECT_EQ(lines.value(1).toLongLong(), c);
  EXPECT_EQ(lines.value(4).toString(), ".") << "an item the registered lines did not have";
  EXPECT_EQ(lines.value(5).toString(), "RX-1");
  EXPECT_EQ(lines.value(6).toString(), "2");
  EXPECT_FALSE(lines.next());
  EXPECT_EQ(stock(a), "10");
  EXPECT_EQ(stock(b), "6.5");
  EXPECT_EQ(stock(c), "2");
  EXPECT_EQ(db::CountOperatorRows(conn(), "C", 7), 0);
  EXPECT_EQ(db::CountOperatorRows(conn(), "CC", 7), 0);
  // "RX-1" is a paper prescription's code typed on the tracking-code panel: the sale
  // claims it as typed, and its correction keeps that claim.
  const auto claim = dispensing::SaleClaiming(conn(), dispensing::kTypedCodeService, QStringLiteral("RX-1"));
  ASSERT_TRUE(claim);
  EXPECT_EQ(claim->number, number);
}

// A sale of an insurer's prescription handed back claims it; corrected and registered
// again the sale keeps its claim under its number; deleted (F3) it frees the prescription,
// and a claim never outlives its sale, whatever deletes the sale's header.
TEST_P(PrescriptionEditTest, AReRegistrationKeepsTheSalesClaimAndTheDeletionFreesIt) {
  const auto claimed = [this] {
    return dispensing::SaleClaiming(conn(), dispensing::kHealthInsurerService, QStringLiteral("HI1001"));
  };
  const auto handBack = [this] {
    // The insurer confirmed both goods: the first for up to 3 units, the second for 1.
    std::vector<dispensing::ConfirmedShare> confirmed;
    for (const auto& [goods, covered] : {std::pair{a, 3}, std::pair{b, 1}})
      confirmed.push_back(testsupport::ConfirmedGoods(goods, covered).shares(7000, 3000, 10000).unitPrice(10000 / covered));
    dispensing::RecordHandBack(conn(), 7, {dispensing::PrescriptionOrigin::kHealthInsurer, QStringLiteral("HI1001"), confirmed});
  };
  handBack();
  const qint64 number = registerLines(kInsuredSale, {{a, "2", 10000, {}, "E-A", "HI1001"}, {b, "1", 10000, {}, "E-B", "HI1001"}});
  ASSERT_TRUE(claimed());
  EXPECT_EQ(claimed()->number, number);

  const LoadedPrescription p = edit(number);
  ASSERT_TRUE(p.found);
  setCount(1, "3");
  ASSERT_TRUE(ReRegisterPrescription(conn(), corrected(p, kInsuredSale)).done());
  ASSERT_TRUE(claimed());
  EXPECT_EQ(claimed()->number, number);

  ASSERT_TRUE(DeletePrescription(conn(), deletion(ReadPrescription(conn(), number))).done());
  EXPECT_FALSE(claimed());
  handBack();
  const qint64 again = registerLines(kInsuredSale, {{a, "1", 10000, {}, "E-A", "HI1001"}});
  ASSERT_TRUE(claimed());
  EXPECT_EQ(claimed()->number, again);
  // Any statement that deletes the header takes the claim with it.
  conn().exec("DELETE FROM \"C22\" WHERE \"NUMFA\" = ?", {again});
  conn().exec("DELETE FROM \"C2\" WHERE \"NUMFA\" = ?", {again});
  EXPECT_FALSE(claimed());
  EXPECT_EQ(rows("SALE_CLAIM"), 0);
  // The sale deleted by those statements leaves the count it moved out of the stock.
  testdb_->expectAuditFindings({QStringLiteral("D COD1 %1: SUPDRU (the moves of its documents and recorded changes) is 9, expected 10").arg(a)});
}

// The claim of a tracking code typed for a paper prescription follows the sale: a
// correction keeps it (its lines what it claims), a correction to a free sale type gives it
// up and one back to an insured type claims it again; the deletion frees the code.
TEST_P(PrescriptionEditTest, ACorrectionKeepsATypedTrackingCodesClaimAndTheDeletionFreesIt) {
  const QString code = QStringLiteral("1403-7788");
  const auto claimedBy = [this, &code] { return dispensing::SaleClaiming(conn(), dispensing::kTypedCodeService, code); };
  const auto claimedCount = [this](qint64 cod1) {
    return conn().scalar("SELECT SUM(\"NAMBER\") FROM \"SALE_CLAIM_LINE\" WHERE \"COD1\" = ?", {cod1}).toDouble();
  };
  addLines(7, {{a, "2"}, {b, "1"}});
  ASSERT_EQ(dispensing::StoreTrackingCode(conn(), 7, QStringLiteral("۱۴۰۳-۷۷۸۸")).lines, 2);
  ASSERT_TRUE(RegisterPrescription(conn(), header(kInsuredSale)).registered());
  const qint64 number = conn().scalar("SELECT MAX(\"NUMFA\") FROM \"C2\"").toLongLong();
  ASSERT_TRUE(claimedBy());
  EXPECT_EQ(claimedBy()->number, number);

  // A line added in the correction carries no code: the prescription's code is every line's.
  LoadedPrescription p = edit(number);
  setCount(1, "3");
  addLine(7, 3, {c, "1"});
  ASSERT_TRUE(ReRegisterPrescription(conn(), corrected(p, kInsuredSale)).done());
  ASSERT_TRUE(claimedBy());
  EXPECT_EQ(claimedBy()->number, number);
  EXPECT_EQ(claimedCount(a), 3);
  EXPECT_EQ(claimedCount(c), 1);
  EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM \"C22\" WHERE \"NUMFA\" = ? AND \"DOZ1\" = ?", {number, code}).toInt(), 3);

  p = edit(number);
  ASSERT_TRUE(ReRegisterPrescription(conn(), corrected(p, QStringLiteral("نسخه آزاد"))).done());
  EXPECT_FALSE(claimedBy());
  EXPECT_EQ(rows("SALE_CLAIM_LINE"), 0);
  p = edit(number);
  ASSERT_TRUE(ReRegisterPrescription(conn(), corrected(p, kInsuredSale)).done());
  ASSERT_TRUE(claimedBy());
  EXPECT_EQ(claimedBy()->number, number);

  ASSERT_TRUE(DeletePrescription(conn(), deletion(ReadPrescription(conn(), number))).done());
  EXPECT_FALSE(claimedBy());
  EXPECT_EQ(rows("SALE_CLAIM") + rows("SALE_CLAIM_LINE"), 0);
  addLines(7, {{a, "1"}});
  ASSERT_EQ(dispensing::StoreTrackingCode(conn(), 7, code).lines, 1);
  const RegistrationResult again = RegisterPrescription(conn(), header(kInsuredSale));
  ASSERT_TRUE(again.registered()) << again.message.toStdString();
  ASSERT_TRUE(claimedBy());
  EXPECT_EQ(claimedBy()->number, again.number);
}

// A correction that would give a sale the code another sale claims is refused, naming that
// sale, and changes nothing.
TEST_P(PrescriptionEditTest, ACorrectionGivingASaleTheCodeAnotherSaleClaimsIsRefused) {
  const QString code = QStringLiteral("99887766");
  addLines(7, {{a, "1"}});
  ASSERT_EQ(dispensing::StoreTrackingCode(conn(), 7, code).lines, 1);
  const RegistrationResult free = RegisterPrescription(conn(), header(QStringLiteral("نسخه آزاد")));
  ASSERT_TRUE(free.registered()) << free.message.toStdString();
  addLines(7, {{b, "1"}});
  ASSERT_EQ(dispensing::StoreTrackingCode(conn(), 7, code).lines, 1);
  const RegistrationResult insured = RegisterPrescription(conn(), header(kInsuredSale));
  ASSERT_TRUE(insured.registered()) << insured.message.toStdString();

  const LoadedPrescription p = edit(free.number);
  const EditResult r = ReRegisterPrescription(conn(), corrected(p, kInsuredSale));
  EXPECT_EQ(r.status, EditStatus::kRefused);
  EXPECT_EQ(r.message, dispensing::kTrackingCodeSoldBefore.arg(code, QString::number(insured.number),
                                                                QStringLiteral("1403/08/20")));
  EXPECT_EQ(conn().scalar("SELECT \"NOEFRO\" FROM \"C2\" WHERE \"NUMFA\" = ?", {free.number}).toString(),
            QStringLiteral("نسخه آزاد"));
  EXPECT_EQ(stock(a), "9");
  EXPECT_EQ(dispensing::SaleClaiming(conn(), dispensing::kTypedCodeService, code)->number, insured.number);
  DiscardEdit(conn(), 7);
}

TEST_P(PrescriptionEditTest, EditLoadsTheLinesNumberedAndTheEditCopyAsRegistered) {
  const qint64 number = registerLines(kInsuredSale, {{a, "2"}, {b, "1"}, {c, "1"}});
  // Numbered 1, 3, 4 as registered.
  conn().exec("UPDATE \"C22\" SET \"RADEF\" = 4 WHERE \"RADEF\" = 3");
  conn().exec("UPDATE \"C22\" SET \"RADEF\" = 3 WHERE \"RADEF\" = 2");
  addLines(7, {{a, "9"}});  // left from before: replaced
  edit(number);
  auto numbers = [&](const char* table) {
    QStringList out;
    db::Query q(conn(), QStringLiteral("SELECT \"RADEF\" FROM \"%1\" WHERE \"OPRUID\" = 7 ORDER BY \"RADEF\"")
                            .arg(QLatin1String(table)));
    q.exec();
    while (q.next()) out << q.value(0).toString();
    return out.join(',');
  };
  EXPECT_EQ(numbers("C"), "1,2,3");
  EXPECT_EQ(numbers("CC"), "1,3,4");
  DiscardEdit(conn(), 7);
  EXPECT_EQ(db::CountOperatorRows(conn(), "C", 7) + db::CountOperatorRows(conn(), "CC", 7), 0);
  EXPECT_EQ(rows("C22"), 3) << "leaving an edit writes nothing";
}

struct DeletionCase {
  const char* name;
  bool returnSale;
  bool kept;
  std::vector<std::pair<char, const char*>> lines;
  const char *a, *b;  // "SUPDRU" after the deletion (10 and 7.5 before the registration)
};

TEST_P(PrescriptionEditTest, DeletionGivesBackWhatTheLinesMovedAndLogsTheHeader) {
  const DeletionCase cases[] = {
      {"two lines of one item", false, true, {{'a', "2"}, {'a', "3"}, {'b', "1"}}, "10", "7.5"},
      {"a return", true, true, {{'a', "2"}}, "10", "7.5"},
      {"a similar-drug line", false, true, {{'a', "2"}, {'B', "1"}}, "10", "7.5"},
      {"registered with stock keeping off", false, false, {{'a', "2"}}, "10", "7.5"},
  };
  for (const DeletionCase& k : cases) {
    SCOPED_TRACE(k.name);
    conn().exec("DELETE FROM \"ZC2\"");
    setStockKeeping(k.kept);
    std::vector<Line> lines;
    for (const auto& [item, count] : k.lines)
      lines.push_back({item == 'a' ? a : b, QString::fromLatin1(count), 10000,
                       item == 'B' ? dispensing::kSimilarDrug : QString()});
    const qint64 number = registerLines(k.returnSale ? kReturn30 : kInsuredSale, lines);
    setStockKeeping(true);  // today's option does not decide what is given back
    const LoadedPrescription p = ReadPrescription(conn(), number);
    const EditResult r = DeletePrescription(conn(), deletion(p));
    ASSERT_EQ(r.status, EditStatus::kDone) << r.message.toStdString();
    EXPECT_EQ(stock(a), k.a);
    EXPECT_EQ(stock(b), k.b);
    EXPECT_EQ(stock(a, "SUPPLY"), QString::number(QString::fromLatin1(k.a).toDouble() + 2));
    EXPECT_EQ(rows("C2"), 0);
    EXPECT_EQ(rows("C22"), 0);
    db::Query q(conn(), "SELECT \"SHOMAR\", \"NUMEBB\", \"TARIK1\", \"OPRATO\", \"SAATSV\", \"TARIKV\", \"NUMEOP\", "
                        "\"GHABEL\" FROM \"ZC2\"");
    q.exec();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toLongLong(), number);
    EXPECT_EQ(q.value(1).toString(), testsupport::kLongPatientFamily);
    EXPECT_EQ(q.value(2).toString(), "14030820");
    EXPECT_EQ(q.value(3).toString(), QStringLiteral("مدير"));
    EXPECT_EQ(q.value(4).toString(), "09:30:00");
    EXPECT_EQ(q.value(5).toString(), "1403/08/23");
    EXPECT_EQ(q.value(6).toString(), testsupport::kLongOperatorName);
    EXPECT_EQ(q.value(7).toLongLong(), p.header.value("GHABEL").toLongLong());
    EXPECT_FALSE(q.next());
  }
}

// A prescription stored before the registration recorded its stock move counts as the
// stock-keeping option now stands.
TEST_P(PrescriptionEditTest, AnOlderRowWithoutTheStockMarkFollowsTheOptionAsItStands) {
  const qint64 number = registerLines(kInsuredSale, {{a, "2"}});
  conn().exec("UPDATE \"C2\" SET \"STKMOV\" = NULL");
  setStockKeeping(false);
  ASSERT_TRUE(DeletePrescription(conn(), deletion(ReadPrescription(conn(), number))).done());
  EXPECT_EQ(stock(a), "8");
  // The older row's move stays in the stock with its document gone and nothing recorded.
  testdb_->expectAuditFindings({QStringLiteral("D COD1 %1: SUPDRU (the moves of its documents and recorded changes) is 8, expected 10").arg(a)});
}

// A failure after the first stock move leaves stock, header, lines, log and work rows as
// they were.
TEST_P(PrescriptionEditTest, AFailureAfterTheStockMovedRollsEverythingBack) {
  const qint64 number = registerLines(kInsuredSale, {{a, "2"}, {b, "1"}});
  struct ClearHook {
    ~ClearHook() { SetAfterFirstStockMoveHookForTesting({}); }
  } clear;
  SetAfterFirstStockMoveHookForTesting([](db::Connection&) { throw db::DbError("injected"); });
  auto state = [&] {
    return QStringList{stock(a), stock(b), stock(c),
                       field("SELECT \"GHABEL\" FROM \"C2\"").toString(),
                       field("SELECT \"VRAISH\" FROM \"C2\"").toString(),
                       field("SELECT \"EDITNO\" FROM \"C2\"").toString(),
                       QString::number(rows("C22")), QString::number(rows("ZC2")),
                       field("SELECT SUM(\"NAMBER\") FROM \"C\" WHERE \"OPRUID\" = 7").toString(),
                       QString::number(db::CountOperatorRows(conn(), "C", 7)),
                       QString::number(db::CountOperatorRows(conn(), "CC", 7))}
        .join('|');
  };
  const LoadedPrescription p = edit(number);
  setCount(1, "5");
  addLine(7, 3, {c, "1"});
  const QString before = state();
  EXPECT_THROW(ReRegisterPrescription(conn(), corrected(p, kInsuredSale)), db::DbError);
  EXPECT_EQ(state(), before);
  EXPECT_THROW(DeletePrescription(conn(), deletion(p)), db::DbError);
  EXPECT_EQ(state(), before);
  EXPECT_EQ(conn().transactionDepth(), 0);
  SetAfterFirstStockMoveHookForTesting({});
  EXPECT_TRUE(ReRegisterPrescription(conn(), corrected(p, kInsuredSale)).done());
  EXPECT_EQ(stock(a), "5");
}

// F1 and F3 refuse, with nothing moved, a prescription deleted or re-registered since it
// was loaded; so does a negative payable.
TEST_P(PrescriptionEditTest, APrescriptionChangedSinceItWasLoadedIsRefused) {
  const qint64 number = registerLines(kInsuredSale, {{a, "2"}});
  const LoadedPrescription first = edit(number);
  // Another workstation re-registers it meanwhile (under another operator).
  auto other = testdb_->connect();
  const LoadedPrescription second = edit(number, other.get(), 8);
  ASSERT_TRUE(ReRegisterPrescription(*other, corrected(second, kInsuredSale, 8)).done());
  setCount(1, "5");
  EditResult r = ReRegisterPrescription(conn(), corrected(first, kInsuredSale));
  EXPECT_EQ(r.status, EditStatus::kChanged);
  EXPECT_EQ(r.message, kPrescriptionChangedMessage);
  EXPECT_EQ(DeletePrescription(conn(), deletion(first)).status, EditStatus::kChanged);
  EXPECT_EQ(stock(a), "8");
  EXPECT_EQ(db::CountOperatorRows(conn(), "C", 7), 1) << "the edit stays as it was";

  // Deleted elsewhere.
  const LoadedPrescription reloaded = edit(number);
  ASSERT_TRUE(DeletePrescription(*other, deletion(ReadPrescription(*other, number))).done());
  r = ReRegisterPrescription(conn(), corrected(reloaded, kInsuredSale));
  EXPECT_EQ(r.status, EditStatus::kGone);
  EXPECT_EQ(r.message, kPrescriptionGoneMessage);
  EXPECT_EQ(stock(a), "10");
  EXPECT_EQ(rows("C2") + rows("C22"), 0);
  DiscardEdit(conn(), 7);

  // A correction that makes the payable negative is refused as at F1.
  const qint64 again = registerLines(kInsuredSale, {{a, "1"}});
  const LoadedPrescription p = edit(again);
  ReRegistration discounted = corrected(p, kInsuredSale);
  discounted.header.discount = 50000;
  r = ReRegisterPrescription(conn(), discounted);
  EXPECT_EQ(r.status, EditStatus::kRefused);
  EXPECT_EQ(r.message, kNegativePayableMessage);
  EXPECT_EQ(stock(a), "9");
}

// One editor at a time: a second workstation is told who holds the prescription; the
// hold dies with the holder's connection.
TEST_P(PrescriptionEditTest, ASecondEditorIsToldWhoHoldsThePrescription) {
  auto first = testdb_->connect();
  auto second = testdb_->connect();
  auto lockA = std::make_unique<PrescriptionEditLock>(*first);
  PrescriptionEditLock lockB(*second);
  EXPECT_EQ(lockA->tryAcquire(5, QStringLiteral("رضا کريمي - ") + testsupport::kLongWorkstation), QString());
  EXPECT_EQ(lockA->tryAcquire(5, QStringLiteral("رضا کريمي - ") + testsupport::kLongWorkstation), QString()) << "held here already";
  EXPECT_EQ(lockB.tryAcquire(5, QStringLiteral("مريم احمدي - ") + testsupport::kLongSecondWorkstation),
            kPrescriptionInEditMessage.arg(QStringLiteral("رضا کريمي - ") + testsupport::kLongWorkstation));
  EXPECT_EQ(lockB.tryAcquire(6, QStringLiteral("مريم احمدي - ") + testsupport::kLongSecondWorkstation), QString()) << "another prescription";
  EXPECT_EQ(lockA->tryAcquire(6, QStringLiteral("رضا کريمي - ") + testsupport::kLongWorkstation),
            kPrescriptionInEditMessage.arg(QStringLiteral("مريم احمدي - ") + testsupport::kLongSecondWorkstation));
  lockA.reset();
  first.reset();  // the workstation is gone
  EXPECT_EQ(lockB.tryAcquire(5, QStringLiteral("مريم احمدي - ") + testsupport::kLongSecondWorkstation), QString());

  // Prescriptions held one after another leave one lock file beside the database, not
  // one each.
  if (!conn().dialect().isPostgres()) {
    for (qint64 n = 10; n < 30; ++n) EXPECT_EQ(lockB.tryAcquire(n, testsupport::kLongSecondWorkstation), QString());
    const QFileInfo file(conn().settings().sqlitePath);
    const QStringList locks = file.dir().entryList({file.fileName() + QStringLiteral(".prescription*")}, QDir::Files);
    EXPECT_EQ(locks.size(), 1) << locks.join(' ').toStdString();
  }
}

// Two workstations press F7 on one prescription at the same moment: one takes it and the
// other is told who took it, by name, every time; never the name an earlier correction
// left on the row, never none.  The deletion's look at the prescription names the holder
// too.
TEST_P(PrescriptionEditTest, TwoEditorsAtOnceTheRefusedOneIsToldTheHoldersName) {
  constexpr int kRounds = 25;
  const QString names[] = {QStringLiteral("رضا کريمي - ") + testsupport::kLongWorkstation, QStringLiteral("مريم احمدي - ") + testsupport::kLongSecondWorkstation};
  QString refusals[2][kRounds];
  std::barrier sync(3);
  std::vector<std::thread> editors;
  for (int e = 0; e < 2; ++e)
    editors.emplace_back([&, e] {
      auto cn = testdb_->connect();
      PrescriptionEditLock lock(*cn);
      for (int round = 0; round < kRounds; ++round) {
        sync.arrive_and_wait();
        try {
          refusals[e][round] = lock.tryAcquire(100 + round, names[e]);
        } catch (const std::exception& x) {
          refusals[e][round] = QString::fromUtf8(x.what());
        }
        sync.arrive_and_wait();
        sync.arrive_and_wait();  // the hold looked at
        lock.release();
      }
    });
  for (int round = 0; round < kRounds; ++round) {
    // An earlier correction of the prescription, finished, left its editor's name.
    conn().exec(QStringLiteral("INSERT INTO \"CEDIT\" (\"NUMFA\", \"HOLDER\") VALUES (?, ?)"),
                {100 + round, QStringLiteral("حسن قديمي - ") + testsupport::kLongWorkstation});
    sync.arrive_and_wait();
    sync.arrive_and_wait();
    const QString& a = refusals[0][round];
    const QString& b = refusals[1][round];
    EXPECT_NE(a.isEmpty(), b.isEmpty()) << round << ": " << a.toStdString() << " | " << b.toStdString();
    if (a.isEmpty() != b.isEmpty()) {
      const QString holder = a.isEmpty() ? names[0] : names[1];
      EXPECT_EQ((a.isEmpty() ? b : a).toStdString(), kPrescriptionInEditMessage.arg(holder).toStdString()) << round;
      EXPECT_EQ(PrescriptionEditLock::HeldElsewhere(conn(), 100 + round).toStdString(),
                kPrescriptionInEditMessage.arg(holder).toStdString());
    }
    sync.arrive_and_wait();
  }
  for (std::thread& t : editors) t.join();
}

// The deletion's look at a prescription held elsewhere names the holder and leaves no
// trace: no "CEDIT" row, no hold kept.
TEST_P(PrescriptionEditTest, TheHeldElsewhereProbeTakesNothingAndWritesNothing) {
  auto other = testdb_->connect();
  const auto rows = [&] { return conn().scalar(QStringLiteral("SELECT COUNT(*) FROM \"CEDIT\"")).toInt(); };
  EXPECT_EQ(PrescriptionEditLock::HeldElsewhere(conn(), 7), QString());
  EXPECT_EQ(rows(), 0) << "the probe wrote a CEDIT row";
  PrescriptionEditLock editor(*other);
  EXPECT_EQ(editor.tryAcquire(7, QStringLiteral("مريم احمدي - ") + testsupport::kLongSecondWorkstation), QString()) << "the probe kept its hold";
  EXPECT_EQ(PrescriptionEditLock::HeldElsewhere(conn(), 7),
            kPrescriptionInEditMessage.arg(QStringLiteral("مريم احمدي - ") + testsupport::kLongSecondWorkstation));
  EXPECT_EQ(rows(), 1);
  EXPECT_EQ(conn().scalar(QStringLiteral("SELECT \"HOLDER\" FROM \"CEDIT\" WHERE \"NUMFA\" = 7")).toString(),
            QStringLiteral("مريم احمدي - ") + testsupport::kLongSecondWorkstation);
}

// Re-registering and deleting while another workstation sells the same goods: no stock
// move is lost.
TEST_P(PrescriptionEditTest, EditingAndDeletingWhileAnotherWorkstationSells) {
  constexpr int kSales = 40, kEdits = 20;
  const qint64 edited = registerLines(kInsuredSale, {{a, "1"}, {b, "1"}});
  const qint64 deleted = registerLines(kInsuredSale, {{b, "2"}, {a, "2"}});
  std::latch start(2);
  std::atomic<int> failures{0};
  std::thread seller([&] {
    auto cn = testdb_->connect();
    start.arrive_and_wait();
    for (int i = 0; i < kSales; ++i) {
      try {
        addLines(20, {{b, "1"}, {a, "1"}}, cn.get());
        if (RegisterPrescription(*cn, header(kInsuredSale, 20)).status != RegistrationStatus::kRegistered) ++failures;
      } catch (const std::exception& e) {
        ++failures;
        ADD_FAILURE() << e.what();
      }
    }
  });
  std::thread editor([&] {
    auto cn = testdb_->connect();
    start.arrive_and_wait();
    try {
      for (int i = 0; i < kEdits; ++i) {
        const LoadedPrescription p = LoadPrescription(*cn, edited, 21, "ED", LoadMode::kEdit);
        cn->exec("UPDATE \"C\" SET \"NAMBER\" = ? WHERE \"OPRUID\" = 21", {QString::number(i % 2 ? 1 : 3)});
        ReRegistration e = corrected(p, kInsuredSale, 21);
        if (!ReRegisterPrescription(*cn, e).done()) ++failures;
      }
      if (!DeletePrescription(*cn, deletion(ReadPrescription(*cn, deleted))).done()) ++failures;
    } catch (const std::exception& e) {
      ++failures;
      ADD_FAILURE() << e.what();
    }
  });
  seller.join();
  editor.join();
  EXPECT_EQ(failures.load(), 0);
  // The edited prescription ends at 1 of each item (its last edit, i = 19), the deleted
  // one gave its counts back, and each sale took one of each.
  EXPECT_EQ(stock(a), QString::number(10 - 1 - kSales));
  EXPECT_EQ(stock(b), QString::number(7.5 - 1 - kSales));
  EXPECT_EQ(rows("C2"), 1 + kSales);
}

// A correction that changes no line and no amount keeps the amounts it was registered
// with, though the fee settings have changed since, and the payable shown is compared
// with those; a changed count or discount computes them again from today's settings.
TEST_P(PrescriptionEditTest, AnUnchangedCorrectionKeepsTheRegisteredAmounts) {
  const qint64 n = registerLines(kInsuredSale, {{a, "2"}, {b, "1"}});
  const auto kept = [&](const char* column) {
    return field(QStringLiteral("SELECT \"%1\" FROM \"C2\" WHERE \"NUMFA\" = ?").arg(QLatin1String(column)), {n})
        .toLongLong();
  };
  const qint64 fee = kept("HAGHFA"), payable = kept("GHABEL"), total = kept("JAMTOT");
  FeeSettings s = LoadFeeSettings(conn());
  for (FeeSetting k : {FeeSetting::kKAMTAR, FeeSetting::kBESHTA, FeeSetting::kHAGHT, FeeSetting::k1KAMTA,
                       FeeSetting::k1BESHT, FeeSetting::kKAMTARKHAS, FeeSetting::kBESHTAKHAS})
    s.set(k, QString::number(s.value(k).toLongLong() + 1000));
  ASSERT_EQ(StoreFeeSettings(conn(), s), QString());

  LoadedPrescription p = edit(n);
  const RegisteredAmounts registered = AmountsOf(p.header);
  EXPECT_EQ(registered.payable, payable);
  EXPECT_EQ(registered.totals.fee, fee);
  ReRegistration e = corrected(p, kInsuredSale);
  EXPECT_TRUE(KeepsRegisteredAmounts(conn(), e.header, registered));
  e.header.shownPayable = payable + 1000;  // today's payable, not the one kept
  EditResult r = ReRegisterPrescription(conn(), e);
  EXPECT_EQ(r.totals.status, RegistrationStatus::kPayableChanged);
  EXPECT_EQ(kept("EDITNO"), 0) << "refused: nothing written";
  e.header.shownPayable = payable;
  r = ReRegisterPrescription(conn(), e);
  ASSERT_TRUE(r.done()) << r.message.toStdString();
  EXPECT_EQ(kept("HAGHFA"), fee);
  EXPECT_EQ(kept("GHABEL"), payable);
  EXPECT_EQ(kept("JAMTOT"), total);
  EXPECT_EQ(stock(a), "8") << "an unchanged correction moves nothing";

  // A discount typed, another sale type, the ceiling waived, a count changed: computed again.
  p = edit(n);
  e = corrected(p, kInsuredSale);
  ReRegistration discounted = e;
  discounted.header.discount = 500;
  ReRegistration otherType = corrected(p, QStringLiteral("OTC"));
  ReRegistration waived = e;
  waived.header.otcCeilingWaived = true;
  for (const ReRegistration* c : {&discounted, &otherType, &waived})
    EXPECT_FALSE(KeepsRegisteredAmounts(conn(), c->header, AmountsOf(p.header)));
  setCount(1, "3");
  EXPECT_FALSE(KeepsRegisteredAmounts(conn(), e.header, AmountsOf(p.header)));
  r = ReRegisterPrescription(conn(), e);
  ASSERT_TRUE(r.done()) << r.message.toStdString();
  EXPECT_NE(kept("HAGHFA"), fee) << "today's settings";
  EXPECT_EQ(kept("HAGHFA"), r.totals.totals.fee);
}

// A corrected prescription that was paid: the difference to collect or to pay back, in
// rials; a customer return's payable is money paid back.  Nothing to say for one waiting
// at the till or whose amount did not change.
TEST(PaidDifferenceTest, TheDifferenceToCollectOrPayBack) {
  const QString sale = QStringLiteral("آزاد"), giveBack = QStringLiteral("مرجوعي30");
  const struct {
    const char* status;
    const QString& before;
    common::Rials was;
    const QString& after;
    common::Rials is;
    const char* told;  // the amount and the way, or nothing
  } cases[] = {
      {"$", sale, 666000, sale, 840750, "174,750 ريال از بيمار دريافت کنيد"},
      {"N", sale, 840750, sale, 666000, "174,750 ريال به بيمار پس بدهيد"},
      {"s", sale, 100000, sale, 100500, "500 ريال از بيمار دريافت کنيد"},
      {"-", sale, 666000, sale, 840750, ""},
      {"", sale, 666000, sale, 840750, ""},
      {"$", sale, 666000, sale, 666000, ""},
      {"$", giveBack, 100000, giveBack, 150000, "50,000 ريال به بيمار پس بدهيد"},
      {"$", giveBack, 100000, giveBack, 60000, "40,000 ريال از بيمار دريافت کنيد"},
      {"$", sale, 30000, giveBack, 20000, "50,000 ريال به بيمار پس بدهيد"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.status) + " " + std::to_string(c.was) + " -> " + std::to_string(c.is));
    const QString m = PaidDifferenceMessage(41, {c.before, c.was, QString::fromLatin1(c.status)}, c.after, c.is);
    if (*c.told == 0) {
      EXPECT_TRUE(m.isEmpty()) << m.toStdString();
      continue;
    }
    EXPECT_TRUE(m.contains(QString::fromUtf8(c.told))) << m.toStdString();
    EXPECT_TRUE(m.contains(QStringLiteral("41")));
  }
}

// The re-registration reports the prescription as it was: its payable and till status.
TEST_P(PrescriptionEditTest, ReRegistrationReportsThePayableAndTillStatusItHad) {
  const qint64 number = registerLines(kInsuredSale, {{a, "2"}});
  const qint64 was = field("SELECT \"GHABEL\" FROM \"C2\" WHERE \"NUMFA\" = ?", {number}).toLongLong();
  conn().exec("UPDATE \"C2\" SET \"DRYFT\" = '$' WHERE \"NUMFA\" = ?", {number});
  const LoadedPrescription p = edit(number);
  conn().exec("UPDATE \"C\" SET \"NAMBER\" = '3', \"SALTOT\" = 30000, \"SAHMSA\" = 21000, \"SAHMBE\" = 9000 "
              "WHERE \"OPRUID\" = 7");
  const EditResult r = ReRegisterPrescription(conn(), corrected(p, kInsuredSale));
  ASSERT_TRUE(r.done()) << r.message.toStdString();
  EXPECT_EQ(r.registered.payable, was);
  EXPECT_EQ(r.registered.tillStatus, "$");
  EXPECT_EQ(r.registered.saleType, kInsuredSale);
  EXPECT_GT(r.totals.payable, was);
  EXPECT_EQ(field("SELECT \"DRYFT\" FROM \"C2\" WHERE \"NUMFA\" = ?", {number}).toString(), "$") << "still paid";
}

INSTANTIATE_TEST_SUITE_P(Backends, PrescriptionEditTest, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
