// One ward sheet from its kind key to its registration, every step through the keys an
// operator presses: the ward and the inpatient's bed, the sub-pharmacy, a trade name and a
// count, a line priced by the patient's insurer, a scanned barcode, a template with a
// factor, a count changed, a line removed, an approved price changed, and F1: the sheet
// stored with its number and row number, its lines with their stock, the stock lowered at
// the sheet's location and the work rows gone.
#include <QComboBox>

#include "tests/support/goods_rows.h"
#include "common/db_controls.h"
#include "db/dataset.h"
#include "dispensing/core/line_templates.h"
#include "hospital/lists/core/lists.h"
#include "hospital/sheet/core/templates.h"
#include "hospital/sheet/goods_search_area.h"
#include "hospital/sheet/line_panel.h"
#include "hospital/sheet/patient_strip.h"
#include "hospital/sheet/quantity_panel.h"
#include "hospital/sheet/templates_panel.h"
#include "hospital/sheet/totals_panel.h"
#include "tests/hospital/sheet/sheet_screen_fixture.h"

namespace hospitaltest {
namespace {

const QString kSurgery = QStringLiteral("بخش جراحي");
const QString kInsurer = QStringLiteral("تامين اجتماعي");

class SheetRoad : public SheetScreen {
 protected:
  void SetUp() override {
    SheetScreen::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    hospital::AddListEntry(conn(), hospital::HospitalList::kWards, kSurgery);
    stay = admit("5001", QStringLiteral("احمدي"), kSurgery, "12");
    // Stock at the second sub-pharmacy; the stores and the main pharmacy hold 5 and 7.
    const QVariantMap stock{{"DR2", "40"}, {"DRTOTA", "40"}, {"STODRU", "12"}, {"SUPPLY", "52"}};
    QVariantMap a = stock, b = stock, c = stock, d = stock;
    a.insert("SALE1", 10000);
    a.insert("SALE", "10000");
    goodsRow(101, "AMOXI", a);
    b.insert("SALE1", 9000);
    b.insert("SALE", "12000");
    goodsRow(102, "BRUFEN", b);
    c.insert("BARCOD9", "6260000000017");
    goodsRow(103, "CEFIX", c);
    goodsRow(104, "DEXA", d);
    // The insurer's own price for BRUFEN, out of its coverage.
    db::InsertRow(conn(), "AKHARG", {{"COD1", 102}, {"NUMEBE", kInsurer}, {"KHAREJ", "KH"}, {"SAL", 8000}});
    const qint64 t = dispensing::CreateTemplate(conn(), hospital::kSheetTemplates, QStringLiteral("جراحي"));
    dispensing::AddTemplateLine(conn(), hospital::kSheetTemplates, t, "104", "1.5");
  }
  QVariant line(qint64 cod1, const char* column) {
    return conn().scalar(QStringLiteral("SELECT \"%1\" FROM \"AA\" WHERE \"OPRUID\" = ? AND \"COD1\" = ?")
                             .arg(QLatin1String(column)),
                         {kOperatorId, cod1});
  }
  // A trade name's first letters, Enter, the count, Enter.
  void enterLine(const QString& letters, const QString& count) {
    form->search->Edit2->setFocus(Qt::TabFocusReason);
    type(letters);
    key(Qt::Key_Return);
    ASSERT_EQ(focused(), form->MaskEdit3) << letters.toStdString();
    type(count);
    key(Qt::Key_Return);
  }
  qint64 stay = 0;
};

TEST_P(SheetRoad, AWardSheetFromItsKindKeyToItsRegistration) {
  // The ward, then the bed of the inpatient.
  key(Qt::Key_F3, Qt::ShiftModifier);
  ASSERT_EQ(focused(), form->DBGrid6);
  key(Qt::Key_Return);
  ASSERT_EQ(focused(), form->Panel17->Edit181);
  type("12");
  key(Qt::Key_Return);
  ASSERT_EQ(form->mode(), hospital::SheetMode::kEntering);
  EXPECT_EQ(form->Panel17->Edit63->text(), QStringLiteral("1"));

  // "2" in the location box: the second sub-pharmacy.
  form->ComboBox8->setFocus(Qt::TabFocusReason);
  form->ComboBox8->lineEdit()->selectAll();
  type("2");
  EXPECT_EQ(form->ComboBox8->currentText(), QStringLiteral("داروخانه فرعي2"));

  // A line at the approved price, and one at the insurer's price with its difference.
  enterLine("AMO", "3");
  EXPECT_EQ(line(101, "SALTOT").toLongLong(), 30000);
  EXPECT_EQ(line(101, "RADEF").toInt(), 1);
  enterLine("BRU", "3");
  EXPECT_EQ(line(102, "SALE").toLongLong(), 8000);
  EXPECT_EQ(line(102, "SALTOT").toLongLong(), 24000);
  EXPECT_EQ(line(102, "AHKTELAF").toLongLong(), 12000);
  EXPECT_EQ(line(102, "KHAREJ").toString(), QStringLiteral("K"));
  EXPECT_EQ(form->Panel4->Edit68->text(), QStringLiteral("54,000"));
  EXPECT_EQ(form->Panel4->Edit173->text(), QStringLiteral("12,000"));
  EXPECT_FALSE(form->Button3->isHidden());

  // F12 and a scanned barcode (kept in the ninth slot).
  key(Qt::Key_F12);
  ASSERT_EQ(focused(), form->search->Edit161);
  type("6260000000017");
  key(Qt::Key_Return);
  ASSERT_EQ(focused(), form->MaskEdit3);
  type("2");
  key(Qt::Key_Return);
  EXPECT_EQ(line(103, "NAMBER").toString(), QStringLiteral("2"));
  key(Qt::Key_F12);

  // F6: the template with the factor 2 (1.5 × 2 = 3).
  key(Qt::Key_F6);
  ASSERT_FALSE(form->Panel59->isHidden());
  ASSERT_EQ(focused(), form->Panel59->Edit180);
  form->Panel59->Edit180->selectAll();
  type("2");
  key(Qt::Key_Return);
  ASSERT_EQ(focused(), form->Panel59->DBGrid4);
  key(Qt::Key_Return);
  EXPECT_TRUE(form->Panel59->isHidden());
  EXPECT_EQ(line(104, "NAMBER").toString(), QStringLiteral("3"));
  EXPECT_EQ(count("SELECT COUNT(*) FROM \"AA\" WHERE \"OPRUID\" = ?", {kOperatorId}), 4);

  // "ويرايش تعداد": the first line's count becomes 4.
  form->Panel4->Button116->click();
  ASSERT_FALSE(form->Panel61->isHidden());
  form->Panel61->ADOQuery3->first();
  key(Qt::Key_Return);
  ASSERT_EQ(focused(), form->Panel61->Edit286);
  type("4");
  key(Qt::Key_Return);
  EXPECT_TRUE(form->Panel61->isHidden());
  EXPECT_EQ(line(101, "NAMBER").toString(), QStringLiteral("4"));
  EXPECT_EQ(line(101, "SALTOT").toLongLong(), 40000);

  // F3, F1: the last line (the template's) removed.
  form->ADOQuery28->last();
  key(Qt::Key_F3);
  ASSERT_EQ(form->mode(), hospital::SheetMode::kDeleting);
  key(Qt::Key_F1);
  EXPECT_EQ(form->mode(), hospital::SheetMode::kEntering);
  EXPECT_FALSE(line(104, "NAMBER").isValid() && !line(104, "NAMBER").isNull());
  EXPECT_EQ(count("SELECT COUNT(*) FROM \"AA\" WHERE \"OPRUID\" = ?", {kOperatorId}), 3);

  // "V": AMOXI's approved price from its stored 10000 to 11000, with its log row.
  form->search->showCode(101);
  form->Panel3->Button102->click();
  ASSERT_EQ(focused(), form->Panel3->Edit26);
  EXPECT_EQ(form->Panel3->Edit26->text(), QStringLiteral("10000"));
  form->Panel3->Edit26->selectAll();
  type("11000");
  key(Qt::Key_Return);
  common::MessageWindow* question = shown("Form86");
  ASSERT_NE(question, nullptr);
  EXPECT_EQ(QApplication::focusWidget(), question->defaultButton()) << "the question starts on \"خير\"";
  EXPECT_EQ(question->defaultButton()->text(), QStringLiteral("خير"));
  for (QPushButton* b : {question->BitBtn1, question->BitBtn2})
    if (b && b->text() == QStringLiteral("بله")) b->click();
  QApplication::processEvents();
  EXPECT_EQ(conn().scalar("SELECT \"SALE1\" FROM \"D\" WHERE \"COD1\" = 101").toLongLong(), 11000);
  EXPECT_EQ(count("SELECT COUNT(*) FROM \"APRIN2\""), 1);
  form->search->reset();

  // F1: the sheet registered.
  const qint64 before = conn().scalar("SELECT COALESCE(MAX(\"PRIMAR\"), 0) FROM \"AAAAA\"").toLongLong();
  key(Qt::Key_F1);
  const qint64 number = conn().scalar("SELECT \"NUMFA\" FROM \"AA2\"").toLongLong();
  EXPECT_EQ(number, before + 1);
  EXPECT_EQ(form->Edit178->text(), QString::number(number));
  EXPECT_EQ(conn().scalar("SELECT \"RNOSHK\" FROM \"AA2\"").toInt(), 1);
  EXPECT_EQ(conn().scalar("SELECT \"COD\" FROM \"AA2\"").toLongLong(), stay);
  // Goods 40000 + 24000 + 20000, the differences of BRUFEN (3 × 4000) and CEFIX (2 × 2000).
  EXPECT_EQ(conn().scalar("SELECT \"GHABEL\" FROM \"AA2\"").toLongLong(), 84000 + 12000 + 4000);
  EXPECT_EQ(count("SELECT COUNT(*) FROM \"AA22\" WHERE \"NUMFA\" = ?", {number}), 3);
  EXPECT_EQ(count("SELECT COUNT(*) FROM \"AA\" WHERE \"OPRUID\" = ?", {kOperatorId}), 0);
  // The stock left the second sub-pharmacy: 40 less 4, 3 and 2; the removed line took none.
  const auto dr2 = [this](qint64 cod1) {
    return conn().scalar("SELECT \"DR2\" FROM \"D\" WHERE \"COD1\" = ?", {cod1}).toDouble();
  };
  EXPECT_EQ(dr2(101), 36);
  EXPECT_EQ(dr2(102), 37);
  EXPECT_EQ(dr2(103), 38);
  EXPECT_EQ(dr2(104), 40);
  EXPECT_EQ(conn().scalar("SELECT \"1DR2\" FROM \"AA22\" WHERE \"COD1\" = 101").toDouble(), 36);
  EXPECT_EQ(conn().scalar("SELECT \"DR2\" FROM \"AA22\" WHERE \"COD1\" = 101").toDouble(), 40);
  EXPECT_EQ(form->mode(), hospital::SheetMode::kIdle);
  EXPECT_EQ(focused(), form->Edit29);
}

// The location box typed one letter at a time, as a keyboard sends it: each change keeps
// only a digit 0 to 7 (shown as its location) or a whole name from the list, so a name
// typed letter by letter ends as its last digit's location and text without a digit
// leaves the box empty, with no line entered.  F1 takes the stock from the location shown.
TEST_P(SheetRoad, ALocationTypedLetterByLetterEndsAsItsLastDigit) {
  const struct {
    QString typed, shown;
    const char* column;  // the stock the sheet takes from; none when the box is left empty
  } cases[] = {{"5", QStringLiteral("داروخانه فرعي5"), "DR5"},
               {QStringLiteral("۲"), QStringLiteral("داروخانه فرعي2"), "DR2"},
               {QStringLiteral("انبار2"), QStringLiteral("داروخانه فرعي2"), "DR2"},
               {QStringLiteral("داروخانه فرعي2"), QStringLiteral("داروخانه فرعي2"), "DR2"},
               {"a", "", nullptr}};  // last: the sheet it begins is left open
  testsupport::StageStock(conn(), 101, goods::StockMove::Set(goods::SubPharmacyLocation(5), goods::Quantity::Whole(40)));
  const double pharmacy = conn().scalar("SELECT \"SUPDRU\" FROM \"D\" WHERE \"COD1\" = 101").toDouble();
  for (const auto& c : cases) {
    const std::string what = c.typed.toStdString();
    const double before = c.column ? conn().scalar(QStringLiteral("SELECT \"%1\" FROM \"D\" WHERE \"COD1\" = 101")
                                                       .arg(QLatin1String(c.column)))
                                         .toDouble()
                                   : 0;
    const qint64 sheets = count("SELECT COUNT(*) FROM \"AA2\"");
    key(Qt::Key_F3, Qt::ShiftModifier);
    ASSERT_EQ(focused(), form->DBGrid6) << what;
    key(Qt::Key_Return);
    ASSERT_EQ(focused(), form->Panel17->Edit181) << what;
    type("12");
    key(Qt::Key_Return);
    ASSERT_EQ(form->mode(), hospital::SheetMode::kEntering) << what;
    form->ComboBox8->setFocus(Qt::TabFocusReason);
    form->ComboBox8->lineEdit()->clear();
    type(c.typed);
    EXPECT_EQ(form->ComboBox8->currentText(), c.shown) << what;
    key(Qt::Key_Return);
    if (!c.column) {
      EXPECT_EQ(focused(), form->ComboBox8) << what << ": an empty box keeps the focus";
      EXPECT_EQ(count("SELECT COUNT(*) FROM \"AA\" WHERE \"OPRUID\" = ?", {kOperatorId}), 0) << what;
      continue;
    }
    enterLine("AMO", "1");
    EXPECT_EQ(line(101, "NAMBER").toString(), QStringLiteral("1")) << what;
    key(Qt::Key_F1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM \"AA2\""), sheets + 1) << what;
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT \"%1\" FROM \"D\" WHERE \"COD1\" = 101").arg(QLatin1String(c.column)))
                  .toDouble(),
              before - 1)
        << what;
    EXPECT_EQ(form->mode(), hospital::SheetMode::kIdle) << what;
  }
  EXPECT_EQ(conn().scalar("SELECT \"SUPDRU\" FROM \"D\" WHERE \"COD1\" = 101").toDouble(), pharmacy)
      << "nothing left the main pharmacy";
}

INSTANTIATE_TEST_SUITE_P(Backends, SheetRoad, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
}  // namespace hospitaltest
