// The count edit ("F11 ويرايش تعداد") of a line, through the keys, on a new prescription and
// on a correction of a registered one: the line keeps its kind.  A similar drug stays one,
// its amount the new total, and moves no stock before or after the change; an ordinary
// and a non-insured line stay what they were; the shares follow the new count by the
// line's own kind.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>

#include "tests/support/goods_rows.h"
#include "common/core/money.h"
#include "dispensing/core/line_amounts.h"
#include "dispensing/core/rule_values.h"
#include "dispensing/tform29.h"
#include "tests/dispensing/archive/screen_fixture.h"
#include "tests/support/message_windows.h"

namespace {

using namespace archivetest;
using Mode = TForm29::ArchiveMode;

enum class Kind { kSimilar, kOrdinary, kNonInsured };

struct CountEditCase {
  const char* name;
  bool correction;
  Kind kind;
};

class CountEditScreen : public DispensingScreenDb {
 public:
  void SetUp() override {
    DispensingScreenDb::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    db::InsertRow(conn(), "AA", {{"NAME3", "00085"}, {"SALTOT", 10000}, {"FORM", "-"}, {"DR1", 70}, {"DR2", 0}});
  }
  // Operator 7's lines: 2 of AMOXI at 10,000, of the kind given, then an ordinary line of
  // BRUFEN (a prescription of non-insured lines alone is no insurer's).
  void addWorkLines(Kind kind) {
    addLine(7, 2, {b, "1"});
    const bool nonInsured = kind == Kind::kNonInsured;
    const bool similar = kind == Kind::kSimilar;
    db::InsertRow(conn(), QStringLiteral("C"),
                  {{"OPRUID", 7}, {"OPRATO", QStringLiteral("رضا کريمي")}, {"RADEF", 1}, {"COD1", a},
                   {"NAME1", QStringLiteral("AMOXI")}, {"NAMBER", "2"}, {"SALE", 10000}, {"SALE1", "10000"},
                   {"SALTOT", 20000}, {"SAHMSA", nonInsured ? 0 : 14000}, {"SAHMBE", nonInsured ? 0 : 6000},
                   {"AKHTEL", 0}, {"SATOTM", similar ? "20000" : "0"}, {"GROHKA", kDrug},
                   {"ARTICL", nonInsured ? dispensing::kNonInsured : dispensing::kInsured},
                   {"MOSHAB", similar ? dispensing::kSimilarDrug : dispensing::kOrdinaryLine},
                   {"NOEFRO", kInsuredSale}, {"FORM1", "."}, {"DOZ1", "."}});
  }
  QString workLine(const char* column) {
    return field(QStringLiteral("SELECT \"%1\" FROM \"C\" WHERE \"OPRUID\" = 7 AND \"COD1\" = ?").arg(QLatin1String(column)),
                 {a})
        .toString();
  }
  qint64 workAmount(const char* column) { return workLine(column).toLongLong(); }
  QString storedLine(qint64 number, const char* column) {
    return field(QStringLiteral("SELECT \"%1\" FROM \"C22\" WHERE \"NUMFA\" = ? AND \"COD1\" = ?").arg(QLatin1String(column)),
                 {number, a})
        .toString();
  }
  void typeKeys(QWidget* w, const QString& text) {
    for (QChar ch : text) {
      QKeyEvent press(QEvent::KeyPress, Qt::Key_0 + (ch.unicode() - u'0'), Qt::NoModifier, QString(ch));
      QApplication::sendEvent(w, &press);
    }
  }
};

TEST_P(CountEditScreen, ACountEditKeepsTheLinesKindAndItsSharesFollowTheCount) {
  const CountEditCase cases[] = {
      {"new prescription, similar drug", false, Kind::kSimilar},
      {"new prescription, ordinary line", false, Kind::kOrdinary},
      {"new prescription, non-insured line", false, Kind::kNonInsured},
      {"correction, similar drug", true, Kind::kSimilar},
      {"correction, ordinary line", true, Kind::kOrdinary},
      {"correction, non-insured line", true, Kind::kNonInsured},
  };
  for (const CountEditCase& k : cases) {
    SCOPED_TRACE(k.name);
    const bool similar = k.kind == Kind::kSimilar;
    const bool nonInsured = k.kind == Kind::kNonInsured;
    testsupport::DropMessageWindows();
    DestroyDispensingWindows();
    deleteRegistered();
    for (const char* table : {"C", "CC"}) conn().exec(QStringLiteral("DELETE FROM \"%1\"").arg(table));
    // Under the health insurer's sale type an item is insured by its price list: the
    // non-insured item has no row there.
    testsupport::StageStock(conn(), a, goods::StockMove::Set(goods::Location::kPharmacy, goods::Quantity::Whole(10)));
    conn().exec("UPDATE \"D\" SET \"SALE1\" = 10000, \"SALE\" = '10000', \"ARTICL\" = ?, "
                "\"COD5\" = ? WHERE \"COD1\" = ?",
                {nonInsured ? dispensing::kNonInsured : dispensing::kInsured, nonInsured ? "00086" : "00085", a});

    qint64 number = 0;
    if (k.correction) {
      addWorkLines(k.kind);
      const RegistrationResult r = RegisterPrescription(conn(), header(kInsuredSale));
      ASSERT_EQ(r.status, RegistrationStatus::kRegistered) << r.message.toStdString();
      number = r.number;
      openScreen();
      key(Qt::Key_F4);
      key(Qt::Key_F7);
      ASSERT_EQ(form->archiveMode(), Mode::kEdit);
    } else {
      openScreen();
      addWorkLines(k.kind);
      form->Edit214->setText(QStringLiteral("5"));
      form->Edit47->setText(kInsuredSale);
      form->Edit63->setText(payer::kInsured);
      form->DBEdit328->setText(QStringLiteral("30"));
    }
    // A similar drug took nothing out at its registration.
    const QString before = similar || !k.correction ? "10" : "8";
    ASSERT_EQ(stock(a), before);
    form->reopenLines();
    form->recomputeTotals();
    ASSERT_EQ(workLine("MOSHAB"), similar ? dispensing::kSimilarDrug : dispensing::kOrdinaryLine);

    // F11 on the line, the new count, Enter (and Enter on the register button it offers).
    form->DBGrid2->setFocus();
    form->ADOQuery24->first();
    key(Qt::Key_F11);
    ASSERT_FALSE(form->Panel61->isHidden());
    ASSERT_EQ(QApplication::focusWidget(), form->Edit286);
    typeKeys(form->Edit286, "3");
    key(Qt::Key_Return);
    if (!form->Panel61->isHidden() && QApplication::focusWidget() == form->Button4) key(Qt::Key_Return);
    ASSERT_EQ(testsupport::AnswerMessages(), QStringList());
    ASSERT_TRUE(form->Panel61->isHidden());

    EXPECT_EQ(common::Quantity::FromVariant(workLine("NAMBER"))->toString(), "3");
    EXPECT_EQ(workLine("MOSHAB"), similar ? dispensing::kSimilarDrug : dispensing::kOrdinaryLine);
    EXPECT_EQ(workLine("ARTICL"), nonInsured ? dispensing::kNonInsured : dispensing::kInsured);
    EXPECT_EQ(workAmount("SALTOT"), 30000);
    EXPECT_EQ(workLine("SATOTM").toLongLong(), similar ? 30000 : 0);
    EXPECT_EQ(workAmount("AKHTEL"), 0);
    // The shares of 3: nothing of a non-insured line; 70% of an insured line's 30,000.
    EXPECT_EQ(workAmount("SAHMSA"), nonInsured ? 0 : 21000);
    EXPECT_EQ(workAmount("SAHMBE"), nonInsured ? 0 : 9000);
    EXPECT_EQ(stock(a), before) << "a count edit moves no stock";

    key(Qt::Key_F1);
    const QStringList told = testsupport::AnswerMessages();
    if (k.correction) {
      ASSERT_EQ(form->archiveMode(), Mode::kArchive) << "registered again";
    } else {
      ASSERT_EQ(rows("C2"), 1) << told.join(' ').toStdString();
      number = field("SELECT \"NUMFA\" FROM \"C2\"").toLongLong();
    }
    EXPECT_EQ(storedLine(number, "MOSHAB"), similar ? dispensing::kSimilarDrug : dispensing::kOrdinaryLine);
    EXPECT_EQ(storedLine(number, "SATOTM").toLongLong(), similar ? 30000 : 0);
    EXPECT_EQ(storedLine(number, "SALTOT").toLongLong(), 30000);
    EXPECT_EQ(field("SELECT \"MAAZAD\" FROM \"C2\" WHERE \"NUMFA\" = ?", {number}).toLongLong(), similar ? 30000 : 0)
        << "the similar drugs' amount of the header";
    EXPECT_EQ(stock(a), similar ? "10" : "7");
  }
}

INSTANTIATE_TEST_SUITE_P(Backends, CountEditScreen, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
