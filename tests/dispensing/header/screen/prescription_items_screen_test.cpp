// The items of a handed-back electronic prescription on the dispensing screen: an item
// into the line entry, its instruction onto a line, the paper reconciliation with the
// lines and the registration after it, the panel's two places and the header's copies.
#include <gtest/gtest.h>

#include <tuple>

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

#include "tests/support/confirmed_goods.h"
#include "tests/support/goods_rows.h"
#include "app/core/app_schema.h"
#include "common/core/session.h"
#include "common/message_window.h"
#include "db/query.h"
#include "db/tables.h"
#include "dispensing/core/dispensing_schema.h"
#include "dispensing/core/line_checks.h"
#include "dispensing/core/rule_values.h"
#include "dispensing/core/sale_claims.h"
#include "dispensing/dispensing_windows.h"
#include "dispensing/header/core/fee_settings.h"
#include "dispensing/header/core/header_schema.h"
#include "dispensing/header/core/header_texts.h"
#include "dispensing/tform29.h"
#include "eprescription/insurer/core/schema.h"
#include "eprescription/social_security/core/eprescription_schema.h"
#include "goods/core/goods_schema.h"
#include "tests/support/test_db.h"

namespace {

using namespace dispensing::header;

constexpr qint64 kOwner = 7;
// Another workstation's operator whose display name begins with this one's.
constexpr qint64 kOther = 70;
const QString kOwnerName = QStringLiteral("رضا کريمي");
const QString kOtherName = QStringLiteral("رضا کريمي زاده");

class PrescriptionItems : public testsupport::DatabaseTest {
 protected:
  std::vector<db::Migration> migrations() const override {
    return testsupport::Modules({db::CoreMigrations(), app::AppMigrations(), goods::GoodsMigrations(),
                                 dispensing::DispensingMigrations(), DispensingHeaderMigrations(),
                                 eprescription::social_security::EprescriptionMigrations(),
                                 eprescription::insurer::InsurerMigrations()});
  }
  void SetUp() override {
    DatabaseTest::SetUp();
    if (IsSkipped() || HasFailure()) return;
    common::Session().userId = kOwner;
    common::Session().operatorName = kOwnerName;
    common::Session().options = {};
    common::Session().pharmacyKind = kPharmacyRegular;
    common::Session().nightFlag = false;
    FeeSettings s;
    const std::pair<FeeSetting, const char*> values[] = {
        {FeeSetting::kMEGHDA, "100000"}, {FeeSetting::kDR1, "100000"}, {FeeSetting::kKAMTAR, "5000"},
        {FeeSetting::kBESHTA, "10000"},  {FeeSetting::kHAGHT, "7000"}, {FeeSetting::kCAHGFN, "0"},
        {FeeSetting::kCAFOTC, "0.1"},    {FeeSetting::kOTC, "50000"},  {FeeSetting::kB39, "0"},
        {FeeSetting::kB3, "30000"},      {FeeSetting::kB6, "40000"},   {FeeSetting::kB9, "50000"}};
    for (const auto& [k, v] : values) s.set(k, QString::fromLatin1(v));
    ASSERT_EQ(StoreFeeSettings(conn(), s), QString());
    db::InsertRow(conn(), "CNOEFR",
                  {{"NOF", QStringLiteral("خدمات درماني -كاركنان دولت")}, {"S", "70"}, {"S1", "30"},
                   {"PRDAHK", QStringLiteral("بيمه شده")}, {"CODAKH", 3}});
    for (const char* name : {"AMOXI", "BRUFEN", "DEXA", "ZINC"})
      drugs[name] = testsupport::InsertGoods(conn(),
                                  {{"NAME1", name}, {"COD5", QStringLiteral("0%1").arg(drugs.size() + 11)},
                                   {"GROHKA", "دارو"}, {"USABLE", "دارد"}, {"ARTICL", "-"}, {"SUPDRU", "20"},
                                   {"SALE1", 9000}, {"SALE", "9000"}},
                                  QStringLiteral("COD1"))
                        .toLongLong();
    CreateDispensingWindows(conn_.get());
    form = Form29;
    form->resize(1200, 800);
    OpenDispensingScreen();
    QApplication::setActiveWindow(form);
  }
  void TearDown() override {
    DestroyDispensingWindows();
    for (QWidget* w : QApplication::topLevelWidgets())
      if (qobject_cast<common::MessageWindow*>(w)) delete w;
  }

  // The insured sale type, a patient with a booklet page, as the dispenser enters them.
  void header() {
    form->Edit214->setFocus();
    form->Edit214Enter();
    form->Edit214->setText(QStringLiteral("3"));
    form->Edit214KeyPress(Qt::Key_Return);
    form->Edit9->setText(QStringLiteral("علي"));
    form->Edit54->setText(QStringLiteral("رضايي"));
    form->MaskEdit18->setText(QStringLiteral("0012345679"));
    form->MaskEdit19->setText(QStringLiteral("3"));
  }
  struct Item {
    const char* drug;
    QVariant deliver;  // "ADRES4"
    const char* prescribed = "";
    int price = 0;
    const char* state = "0";
    const char* instruction = "";
  };
  void item(qint64 owner, const Item& i) {
    db::InsertRow(conn(), "PADRES",
                  {{"ADRES1", QString::number(drugs.at(i.drug))}, {"ADRES2", i.drug},
                   {"ADRES3", goodsText(i.drug, "COD5")}, {"ADRES4", i.deliver}, {"ADRES9", i.prescribed},
                   {"ADRES5", i.price}, {"ADRES7", i.state}, {"ADRES8", QString::fromUtf8(i.instruction)},
                   {"ADRES6", owner == kOwner ? kOwnerName : kOtherName}, {"OPRUID", owner}},
                  QStringLiteral("ADRES"));
  }
  // The insurer's screen hands the prescription back: the panel shows the owner's items.
  void handBack(const QString& origin) {
    dispensing::HandedBackPrescription h;
    h.identity = dispensing::HandedBackPrescription::Identity{QStringLiteral("0012345679"),
                                                              QStringLiteral("م-4567")};
    h.originLetter = origin;
    form->receiveHandBack(h);
    QApplication::processEvents();
  }
  // A line as the line entry writes it: with a prescription handed back, it carries the
  // prescription's identifier, as a line priced from the insurer's confirmation does.
  qint64 line(const char* drug, const QVariant& count, qint64 total, qint64 org, qint64 insured, int radef = 0) {
    if (radef == 0) radef = db::CountOperatorRows(conn(), "C", kOwner) + 1;
    const QString handedBack =
        conn().scalar(QStringLiteral("SELECT \"IDENTIFIER\" FROM \"HANDED_BACK\" WHERE \"OPRUID\" = ?"), {kOwner}).toString();
    return db::InsertRow(conn(), "C",
                         {{"OPRUID", kOwner}, {"OPRATO", kOwnerName}, {"RADEF", radef}, {"COD1", drugs.at(drug)},
                          {"NAME1", drug}, {"NAMBER", count}, {"SALTOT", total}, {"SAHMSA", org},
                          {"SAHMBE", insured}, {"SALE1", "9000"}, {"AKHTEL", 0}, {"SATOTM", "0"},
                          {"GROHKA", "دارو"}, {"ARTICL", "-"}, {"DOZ1", handedBack}},
                         QStringLiteral("RID"))
        .toLongLong();
  }
  QString goodsText(const char* drug, const char* column) {
    db::Query q(conn(), QStringLiteral("SELECT \"%1\" FROM \"D\" WHERE \"COD1\" = :c").arg(QLatin1String(column)));
    q.bind(QStringLiteral(":c"), drugs.at(drug)).exec();
    return q.next() ? q.value(0).toString() : QString();
  }
  // A line's columns, as numbers where they are amounts.
  QList<qint64> amounts(const char* drug) {
    db::Query q(conn(), QStringLiteral("SELECT \"SALTOT\", \"SAHMSA\", \"SAHMBE\", \"SALE1\" FROM \"C\" "
                                       "WHERE \"OPRUID\" = :u AND \"COD1\" = :c"));
    q.bind(QStringLiteral(":u"), kOwner).bind(QStringLiteral(":c"), drugs.at(drug)).exec();
    if (!q.next()) return {};
    return {q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2).toLongLong(),
            q.value(3).toString().toLongLong()};
  }
  QStringList messages() {
    QStringList out;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* m = qobject_cast<common::MessageWindow*>(w); m && m->isVisible()) out << m->Label1->text();
    return out;
  }
  void closeMessages() {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* m = qobject_cast<common::MessageWindow*>(w); m && m->isVisible()) m->BitBtn1->click();
  }
  // A left click in a grid's row, as the mouse gives it.
  void clickRow(QAbstractItemView* grid, int row) {
    const QRect cell = grid->visualRect(grid->model()->index(row, 1));
    ASSERT_TRUE(cell.isValid()) << "row " << row << " is on screen";
    for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      QMouseEvent e(t, QPointF(cell.center()), grid->viewport()->mapToGlobal(QPointF(cell.center())), Qt::LeftButton,
                    t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(grid->viewport(), &e);
    }
  }
  void clickLabel(QLabel* label) {
    for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      QMouseEvent e(t, QPointF(2, 2), label->mapToGlobal(QPointF(2, 2)), Qt::LeftButton,
                    t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(label, &e);
    }
  }
  // What the insurer confirmed, as the hand-back of its screen records it for the owner:
  // each drug's organisation share, insured share, unit price and approved total.
  struct Confirmed {
    const char* drug;
    qint64 org, insured, unit, total;
  };
  void confirmed(qint64 owner, dispensing::PrescriptionOrigin origin, const std::vector<Confirmed>& lines) {
    dispensing::HandBackRecord r;
    r.origin = origin;
    r.identifier = QStringLiteral("TR-%1").arg(owner);
    qint64 key = 0;
    for (const Confirmed& l : lines) {
      const qint64 covered = l.unit > 0 ? l.total / l.unit : 0;  // the approved total is the count covered times the price
      r.shares.push_back(testsupport::ConfirmedGoods(drugs.at(l.drug), covered)
                             .shares(l.org, l.insured, l.total)
                             .unitPrice(l.unit)
                             .line(++key, goodsText(l.drug, "COD5")));
    }
    dispensing::RecordHandBack(conn(), owner, r);
  }
  TForm29* form = nullptr;
  std::map<std::string, qint64> drugs;
};

TEST_P(PrescriptionItems, ReconciliationTakesTheOwnersRowsComparesCountsAsNumbersAndRegistersWhatItShows) {
  header();
  // The other operator's items and insurer rows would agree with this operator's lines.
  item(kOther, {"ZINC", 5});
  item(kOther, {"DEXA", 1});
  confirmed(kOther, dispensing::PrescriptionOrigin::kHealthInsurer, {{"ZINC", 1, 1, 1, 2}, {"DEXA", 1, 1, 1, 2}});
  confirmed(kOwner, dispensing::PrescriptionOrigin::kHealthInsurer,
            {{"AMOXI", 50000, 20000, 35000, 70000}, {"BRUFEN", 1, 1, 1, 2}});
  item(kOwner, {"AMOXI", 2});    // the line's "2.00" agrees
  item(kOwner, {"BRUFEN", 2});   // the line's 2.5 does not
  item(kOwner, {"DEXA", 1});     // agrees, but this operator has no insurer row for it
  item(kOwner, {"ZINC", 0});     // nothing to deliver: not examined
  handBack(QStringLiteral("K"));
  ASSERT_TRUE(form->Panel73->isVisible());
  line("AMOXI", "2.00", 60000, 42000, 18000);
  line("BRUFEN", "2.5", 10000, 7000, 3000);
  line("DEXA", "1", 5000, 3500, 1500);
  line("ZINC", "5", 5000, 3500, 1500);
  form->recomputeTotals();
  ASSERT_EQ(form->MaskEdit13->text(), "29000");  // 24,000 and the fee of 5,000

  form->Button157->click();
  EXPECT_EQ(messages(), QStringList{QStringLiteral("داروهاي زير را حذف کنيد و دوباره ثبت کنيد\nBRUFEN")});
  closeMessages();
  EXPECT_EQ(amounts("AMOXI"), (QList<qint64>{70000, 50000, 20000, 35000}));
  EXPECT_EQ(amounts("BRUFEN"), (QList<qint64>{10000, 7000, 3000, 9000}));
  EXPECT_EQ(amounts("DEXA"), (QList<qint64>{5000, 3500, 1500, 9000}));
  EXPECT_EQ(amounts("ZINC"), (QList<qint64>{5000, 3500, 1500, 9000}));
  // The strip from the lines as they now stand, fee and payable too.
  EXPECT_EQ(form->MaskEdit2->text(), "26000");
  EXPECT_EQ(form->MaskEdit13->text(), "31000");
  // The grid lists every item now, the one with nothing to deliver too.
  EXPECT_EQ(form->ADOQuery100->recordCount(), 4);

  // DEXA and ZINC, confirmed for the other operator only or not at all, are insured lines
  // the insurer never confirmed: F1 refuses the sale and writes nothing.
  EXPECT_TRUE(form->pressKey(Qt::Key_F1));
  EXPECT_EQ(messages(), QStringList{dispensing::kLineNotInConfirmation.arg(QStringLiteral("DEXA"),
                                                                          QStringLiteral("TR-%1").arg(kOwner))});
  closeMessages();
  ASSERT_EQ(conn().scalar("SELECT COUNT(*) FROM \"C2\"").toInt(), 0);
  // Sold outside insurance, the patient paying them whole, they claim nothing; BRUFEN's
  // line, 2.5 where the insurer confirmed 2, is refused still: nothing is claimed beyond a
  // confirmation, and the message says how to sell the rest.
  const auto sellOutsideInsurance = [&](const QStringList& names) {
    for (const QString& name : names)
      conn().exec("UPDATE \"C\" SET \"ARTICL\" = ?, \"SAHMSA\" = 0, \"SAHMBE\" = \"SALTOT\" WHERE \"OPRUID\" = ? AND "
                  "\"COD1\" = ?",
                  {dispensing::kNonInsured, kOwner, drugs.at(name.toStdString())});
    form->recomputeTotals();
  };
  sellOutsideInsurance({QStringLiteral("DEXA"), QStringLiteral("ZINC")});
  EXPECT_TRUE(form->pressKey(Qt::Key_F1));
  ASSERT_EQ(messages().size(), 1);
  EXPECT_TRUE(messages().first().startsWith(QStringLiteral("«BRUFEN»"))) << messages().first().toStdString();
  closeMessages();
  ASSERT_EQ(conn().scalar("SELECT COUNT(*) FROM \"C2\"").toInt(), 0);
  // BRUFEN sold outside insurance too, the sale registers as shown and claims nothing.
  sellOutsideInsurance({QStringLiteral("BRUFEN")});
  const QString payable = form->MaskEdit13->text();
  EXPECT_TRUE(form->pressKey(Qt::Key_F1));
  EXPECT_TRUE(messages().isEmpty()) << messages().join(' ').toStdString();
  ASSERT_EQ(conn().scalar("SELECT COUNT(*) FROM \"C2\"").toInt(), 1);
  EXPECT_EQ(conn().scalar("SELECT \"GHABEL\" FROM \"C2\"").toLongLong(), payable.toLongLong());
}

// F1 on a prescription without a line registers nothing and says why: right after an
// insurer's screen handed a prescription back, its items wait in their list until each is
// taken into a line, and the message says how; with no hand-back, that it has no item.
TEST_P(PrescriptionItems, F1BeforeAnyLineSaysWhyNothingIsRegistered) {
  header();
  EXPECT_TRUE(form->pressKey(Qt::Key_F1));
  EXPECT_EQ(messages(), QStringList{kNoLinesMessage});
  closeMessages();
  item(kOwner, {"AMOXI", 2});
  item(kOwner, {"BRUFEN", 1});
  handBack(QStringLiteral("T"));
  ASSERT_TRUE(form->Panel73->isVisible());
  EXPECT_TRUE(form->pressKey(Qt::Key_F1));
  EXPECT_EQ(messages(), QStringList{kHandedBackItemsNotTakenMessage});
  closeMessages();
  EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM \"C2\"").toInt(), 0);
}

// The reconciliation prices by what the insurer of the origin letter confirmed, as its
// hand-back recorded it; never by the insurers' work lines, and not by a record of the
// other insurer.
TEST_P(PrescriptionItems, ReconciliationPricesByWhatTheOriginsInsurerConfirmed) {
  using dispensing::PrescriptionOrigin;
  const struct {
    const char* what;
    const char* origin;
    PrescriptionOrigin recorded;
    QList<qint64> amoxi;  // total, organisation, insured, unit price
  } cases[] = {{"the health insurer's", "K", PrescriptionOrigin::kHealthInsurer, {70000, 50000, 20000, 35000}},
               {"social security's", "T", PrescriptionOrigin::kSocialSecurity, {64000, 44800, 19200, 32000}},
               {"the other insurer's record", "T", PrescriptionOrigin::kHealthInsurer, {60000, 42000, 18000, 9000}},
               {"no origin", "", PrescriptionOrigin::kHealthInsurer, {60000, 42000, 18000, 9000}}};
  header();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const char* t : {"C", "PADRES", "CINTERNET", "taminc2"})
      conn().exec(QStringLiteral("DELETE FROM \"%1\"").arg(QLatin1String(t)));
    // Another operator's confirmation of the same goods, and the insurers' work lines.
    confirmed(kOther, PrescriptionOrigin::kSocialSecurity, {{"AMOXI", 1, 1, 1, 2}});
    db::InsertRow(conn(), "CINTERNET", {{"COD1", drugs.at("AMOXI")}, {"a9", 1}, {"CONTOROL2", 1}, {"SALE1", 1},
                                        {"CONTOROL1", 2}, {"OPRUID", kOwner}});
    db::InsertRow(conn(), "taminc2", {{"COD1", QString::number(drugs.at("AMOXI"))}, {"DRTOTA", 1}, {"SAHMBE", 1},
                                      {"MaxDrugPrice", 1}, {"SALTOT", 2}, {"OPRUID", kOwner}});
    if (c.recorded == PrescriptionOrigin::kHealthInsurer)
      confirmed(kOwner, c.recorded, {{"AMOXI", 50000, 20000, 35000, 70000}});
    else
      confirmed(kOwner, c.recorded, {{"AMOXI", 44800, 19200, 32000, 64000}});
    item(kOwner, {"AMOXI", 2});
    line("AMOXI", "2", 60000, 42000, 18000);
    handBack(QString::fromLatin1(c.origin));
    form->Button157->click();
    EXPECT_TRUE(messages().isEmpty()) << messages().join(' ').toStdString();
    EXPECT_EQ(amounts("AMOXI"), c.amoxi);
  }
}

TEST_P(PrescriptionItems, AReconciliationThatFailsHalfWayLeavesEveryLineAndTheStripAsTheyWere) {
  header();
  for (const char* drug : {"AMOXI", "BRUFEN"}) {
    item(kOwner, {drug, 2});
    line(drug, "2", 60000, 42000, 18000);
  }
  confirmed(kOwner, dispensing::PrescriptionOrigin::kHealthInsurer,
            {{"AMOXI", 50000, 20000, 35000, 70000}, {"BRUFEN", 50000, 20000, 35000, 70000}});
  handBack(QStringLiteral("K"));
  form->recomputeTotals();
  const QString payable = form->MaskEdit13->text();
  // The second line refuses to be written, after the first one was.
  if (conn().dialect().isPostgres()) {
    conn().exec("CREATE FUNCTION refuse_update() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'refused'; END $$ "
                "LANGUAGE plpgsql");
    conn().exec("CREATE TRIGGER refuse BEFORE UPDATE ON \"C\" FOR EACH ROW WHEN (NEW.\"NAME1\" = 'BRUFEN') "
                "EXECUTE FUNCTION refuse_update()");
  } else {
    conn().exec("CREATE TRIGGER refuse BEFORE UPDATE ON \"C\" WHEN NEW.\"NAME1\" = 'BRUFEN' "
                "BEGIN SELECT RAISE(ABORT, 'refused'); END");
  }
  const int errors = common::ErrorBoxesShown();
  form->Button157->click();
  EXPECT_EQ(common::ErrorBoxesShown(), errors + 1) << "the database's refusal is told";
  EXPECT_TRUE(messages().isEmpty()) << "and nothing else";
  for (const char* drug : {"AMOXI", "BRUFEN"})
    EXPECT_EQ(amounts(drug), (QList<qint64>{60000, 42000, 18000, 9000})) << drug;
  EXPECT_EQ(form->MaskEdit13->text(), payable);
}

TEST_P(PrescriptionItems, AnItemGoesIntoTheLineEntryByItsGenericOrItsComputerCode) {
  header();
  item(kOwner, {"AMOXI", 2, "2", 15000, "0"});
  item(kOwner, {"BRUFEN", 0, "3", 0, "1"});
  item(kOwner, {"DEXA", 1, "1", 12000, "2"});
  handBack(QStringLiteral("K"));
  ASSERT_EQ(form->ADOQuery100->recordCount(), 3);
  // The header done: the search row and the line panel are open.
  for (QWidget* p : {form->Panel1, form->Panel3}) p->setEnabled(true);

  const struct {
    int row;
    bool byComputerCode;
    QLineEdit* code;
    const char* drug;    // the goods found; nullptr: nothing taken
    const char* count;
    const char* price;
  } cases[] = {
      {0, false, form->Edit7, "AMOXI", "2", "15000"},
      {1, false, form->Edit7, "BRUFEN", "3", "9000"},  // the prescribed count; the goods row's price
      {1, true, form->Edit1, "BRUFEN", "0", "0"},      // by computer code: as the item stands
      {2, false, form->Edit7, nullptr, "", ""},         // refused by the insurer
      {2, true, form->Edit1, nullptr, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row * 2 + c.byComputerCode);
    form->Button35Click();
    clickRow(form->DBGrid27, c.row);
    if (c.byComputerCode) {
      form->Button35Click();
      form->Button144->click();
    }
    if (!c.drug) {
      EXPECT_TRUE(form->Edit7->text().isEmpty());
      EXPECT_TRUE(form->Edit1->text().isEmpty());
      EXPECT_TRUE(form->MaskEdit3->text().isEmpty());
      continue;
    }
    EXPECT_EQ(form->DBEdit2->text(), QLatin1String(c.drug));
    EXPECT_EQ(c.code->text(), c.byComputerCode ? QString::number(drugs.at(c.drug)) : goodsText(c.drug, "COD5"));
    EXPECT_EQ(form->MaskEdit3->text(), QLatin1String(c.count));
    EXPECT_EQ(form->DBEdit64->text(), QLatin1String(c.price));
    EXPECT_TRUE(c.code->hasFocus());
  }
}

// Two drugs of one generic code: an item goes onto the drug its goods code names, or,
// when it names none of them, the list of both stays open for the dispenser to choose,
// with the insurer's price on whichever row is chosen.  The first found is never taken
// for the item by itself.
TEST_P(PrescriptionItems, AnItemOfAGenericCodeWithTwoDrugsGoesOntoItsOwnOrTheChosenOne) {
  const qint64 second = testsupport::InsertGoods(conn(),
                                      {{"NAME1", "AMOXI 250"}, {"COD5", goodsText("AMOXI", "COD5")},
                                       {"GROHKA", "دارو"}, {"USABLE", "دارد"}, {"ARTICL", "-"},
                                       {"SUPDRU", "20"}, {"SALE1", 7000}, {"SALE", "7000"}},
                                      QStringLiteral("COD1"))
                            .toLongLong();
  auto press = [](int k) {
    QWidget* w = QApplication::focusWidget();
    ASSERT_NE(w, nullptr);
    QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier, k == Qt::Key_Return ? QStringLiteral("\r") : QString());
    QApplication::sendEvent(w, &e);
  };
  const struct {
    const char* origin;
    QString goodsCode;  // "ADRES1"
    int downs;          // rows moved down in the list, when it stays open
    qint64 taken;
    const char* focus;  // where the keyboard stands once the item is taken
  } cases[] = {
      {"K", QString::number(second), 0, second, "Edit1"},
      {"T", QString::number(drugs.at("AMOXI")), 0, drugs.at("AMOXI"), "Edit1"},
      {"K", "0", 1, second, "DBGrid1"},
      {"T", "0", 0, drugs.at("AMOXI"), "DBGrid1"},
      {"K", QString::number(drugs.at("ZINC")), 1, second, "DBGrid1"},  // another code's drug
  };
  header();
  for (QWidget* p : {form->Panel1, form->Panel3}) p->setEnabled(true);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.origin) + c.goodsCode.toStdString());
    db::ClearOperatorRows(conn(), "PADRES", kOwner);
    db::InsertRow(conn(), "PADRES",
                  {{"ADRES1", c.goodsCode}, {"ADRES2", "AMOXICILLIN"}, {"ADRES3", goodsText("AMOXI", "COD5")},
                   {"ADRES4", 2}, {"ADRES9", "2"}, {"ADRES5", 15000}, {"ADRES7", "0"}, {"ADRES6", kOwnerName},
                   {"OPRUID", kOwner}},
                  QStringLiteral("ADRES"));
    handBack(QString::fromLatin1(c.origin));
    form->Button35Click();
    form->Edit7->setFocus();
    press(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), form->DBGrid27);
    press(Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget()->objectName(), QLatin1String(c.focus));
    EXPECT_EQ(form->MaskEdit3->text(), "2");
    EXPECT_EQ(form->DBEdit64->text(), "15000");
    if (QLatin1String(c.focus) == QLatin1String("DBGrid1")) {
      EXPECT_EQ(form->ADOQuery1->recordCount(), 2);
      EXPECT_GT(form->DBGrid1->height(), 3 * form->DBGrid1->verticalHeader()->defaultSectionSize());
      for (int i = 0; i < c.downs; ++i) press(Qt::Key_Down);
      EXPECT_EQ(form->DBEdit64->text(), "15000");
    }
    press(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), form->MaskEdit3);
    EXPECT_EQ(form->DBEdit1->text().toLongLong(), c.taken);
    EXPECT_EQ(form->DBEdit64->text(), "15000");
  }
  // The choice ended with the line abandoned: a drug found by hand shows its own price.
  form->Button35Click();
  form->Edit1->setText(QString::number(second));
  EXPECT_EQ(form->DBEdit64->text(), "7000");
  form->ADOQuery1->first();
  EXPECT_EQ(form->DBEdit64->text(), "7000");
}

TEST_P(PrescriptionItems, TheInstructionGoesOntoTheSelectedLineByItsKey) {
  header();
  item(kOwner, {"AMOXI", 2, "2", 0, "0", "هر 8 ساعت يک عدد"});
  // Entered in another order than they are numbered: the grid lists them by number.
  const qint64 second = line("BRUFEN", "1", 9000, 6300, 2700, 2);
  const qint64 first = line("AMOXI", "2", 18000, 12600, 5400, 1);
  handBack(QStringLiteral("K"));
  clickRow(form->DBGrid2, 0);
  clickRow(form->DBGrid27, 0);
  form->Button149->click();
  const auto instruction = [&](qint64 rid) {
    db::Query q(conn(), QStringLiteral("SELECT \"FORM1\" FROM \"C\" WHERE \"RID\" = :r"));
    q.bind(QStringLiteral(":r"), rid).exec();
    return q.next() ? q.value(0).toString() : QString();
  };
  EXPECT_EQ(instruction(first), QStringLiteral("هر 8 ساعت يک عدد"));
  EXPECT_TRUE(instruction(second).isEmpty());
}

TEST_P(PrescriptionItems, ThePanelMovesBetweenItsPlacesAndCopiesTheCodesIntoTheHeader) {
  item(kOwner, {"AMOXI", 2});
  handBack(QStringLiteral("K"));
  ASSERT_TRUE(form->Panel73->isVisible());
  const int below = form->Panel73->geometry().top();
  form->Button146->click();
  EXPECT_EQ(form->Edit370->text(), "2");
  EXPECT_LT(form->Panel73->geometry().top(), below);
  EXPECT_TRUE(form->rect().contains(form->Panel73->geometry()));
  form->Button146->click();
  EXPECT_EQ(form->Edit370->text(), "1");
  EXPECT_EQ(form->Panel73->geometry().top(), below);

  form->MaskEdit18->clear();
  form->MaskEdit20->clear();
  clickLabel(form->Label286);
  clickLabel(form->Label288);
  EXPECT_EQ(form->MaskEdit18->text(), "0012345679");
  EXPECT_EQ(form->MaskEdit20->text(), QStringLiteral("م-4567"));
}

// Opening the archive puts away the panels over the lines: a prescription reviewed from
// the archive never shows the items handed back for another one.
TEST_P(PrescriptionItems, OpeningTheArchiveHidesTheHandedBackItems) {
  item(kOwner, {"AMOXI", 2});
  handBack(QStringLiteral("K"));
  ASSERT_TRUE(form->Panel73->isVisible());
  form->Panel71->show();
  form->Panel68->show();
  form->Edit214->setFocus();
  QKeyEvent f4(QEvent::KeyPress, Qt::Key_F4, Qt::NoModifier);  // "جستجو F4"
  QApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : form, &f4);
  QApplication::processEvents();
  ASSERT_TRUE(messages().isEmpty());
  QWidget* archive = form->findChild<QWidget*>(QStringLiteral("Panel8"));
  ASSERT_TRUE(archive && archive->isVisible());
  EXPECT_TRUE(form->Panel73->isHidden());
  EXPECT_TRUE(form->Panel71->isHidden());
  EXPECT_TRUE(form->Panel68->isHidden());
}

INSTANTIATE_TEST_SUITE_P(Backends, PrescriptionItems, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
