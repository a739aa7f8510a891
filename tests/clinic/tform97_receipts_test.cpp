// The reception's money keys: F6 adds an amount for a work group to the current
// admission, F7 shows its fee rows with the received marks, the removal and the prints,
// F4 prints the queue slip, F11 picks an insurer from the list.
#include <gtest/gtest.h>

#include <QApplication>
#include <tuple>

#include "app/core/app_schema.h"
#include "clinic/core/receipts.h"
#include "clinic/core/schema.h"
#include "clinic/tform97.h"
#include "common/core/session.h"
#include "db/connection.h"
#include "db/tables.h"
#include "dispensing/core/dispensing_schema.h"
#include "tests/support/screen_driver.h"
#include "tests/support/test_db.h"
#include "tests/clinic/reception_fixture.h"

namespace {

using clinic::ReceptionPrint;

const QString kLab = QStringLiteral("آزمايشگاه");

class ReceptionMoneyTest : public testsupport::ReceptionFixture {
 protected:
  void prepare(clinic::TForm97& f) override {
    common::Session().pharmacyName = QStringLiteral("داروخانه نمونه");
    f.printDocument = [this](ReceptionPrint what, qint64 key, const clinic::ReceptionPrintHeader& h, QString*) {
      printed.emplace_back(what, key, h.operatorName + "|" + h.date + "|" + h.pharmacy);
      return true;
    };
  }
  qint64 total(qint64 admission) {
    return conn().scalar("SELECT \"MABLAGHKOL\" FROM \"PPDARMANGAH\" WHERE \"PRIMAR\" = ?", {admission}).toLongLong();
  }

  std::vector<std::tuple<ReceptionPrint, qint64, QString>> printed;
};

TEST_P(ReceptionMoneyTest, AmountReceiptsPrintsAndRemoval) {
  ASSERT_FALSE(form->listed().empty());
  const clinic::Admission admission = form->listed().back();  // current: the last row
  const qint64 before = total(admission.key);

  // F6 shows the work groups with the focus in the amount; Enter on the laboratory adds it.
  key(Qt::Key_F6);
  ASSERT_TRUE(form->DBGrid6->isVisible());
  ASSERT_TRUE(focusIn(form->Edit15));
  type("50000");
  int lab = -1;
  for (int r = 0; r < form->DBGrid6->rowCount(); ++r)
    if (form->DBGrid6->item(r, 0)->text() == kLab) lab = r;
  ASSERT_GE(lab, 0);
  form->DBGrid6->setCurrentCell(lab, 0);
  EXPECT_EQ(form->Edit18->text(), kLab);  // the next registration's group follows the list
  form->DBGrid6->setFocus();
  key(Qt::Key_Return);
  EXPECT_EQ(total(admission.key), before + 50000);
  EXPECT_EQ(form->listed().back().total, before + 50000);
  EXPECT_FALSE(form->DBGrid6->isVisible());
  EXPECT_TRUE(form->Edit15->text().isEmpty());
  EXPECT_TRUE(focusIn(form->Edit1)) << "ready for the next patient, not on a read-only field";

  // F7: the fee rows, the new laboratory row current.
  key(Qt::Key_F7);
  ASSERT_TRUE(form->Panel8->isVisible());
  ASSERT_TRUE(focusIn(form->DBGrid7));
  ASSERT_EQ(form->feeRows().size(), 2u);
  const clinic::FeeRow row = form->feeRows().back();
  EXPECT_EQ(row.workGroup, kLab);
  EXPECT_EQ(row.amount, 50000);
  EXPECT_EQ(form->DBGrid7->currentRow(), 1);

  key(Qt::Key_F1);  // received
  EXPECT_EQ(form->feeRows().back().received, clinic::kReceivedMark);
  key(Qt::Key_F5);  // the receipt of the row
  key(Qt::Key_F8);  // the statement of the admission
  key(Qt::Key_F4);  // not received, while the panel is shown
  EXPECT_EQ(form->feeRows().back().received, clinic::kNoMark);
  form->Button26->click();
  EXPECT_EQ(form->DBEdit36->text(), QString::number(form->feeRows().front().amount + 50000));

  // The registration's row stays; the laboratory row goes into the log.
  form->DBGrid7->setCurrentCell(0, 0);
  form->Button20->click();
  EXPECT_EQ(form->feeRows().size(), 2u);
  form->DBGrid7->setCurrentCell(1, 0);
  form->Button20->click();
  EXPECT_EQ(form->feeRows().size(), 1u);
  EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM \"ZPDARMANGAH\" WHERE \"grohcar\" = ?", {kLab}).toInt(), 1);
  EXPECT_EQ(total(admission.key), before);
  EXPECT_EQ(form->listed().back().total, before);

  // F7 again hides the panel; F4 is then the queue slip of the current admission.
  key(Qt::Key_F7);
  EXPECT_FALSE(form->Panel8->isVisible());
  key(Qt::Key_F4);
  const QString header = form->Edit12->text() + "|" + kToday + "|داروخانه نمونه";
  const std::vector<std::tuple<ReceptionPrint, qint64, QString>> expected = {
      {ReceptionPrint::kReceipt, row.key, header},
      {ReceptionPrint::kStatement, admission.key, header},
      {ReceptionPrint::kQueueSlip, admission.key, header}};
  EXPECT_EQ(printed, expected);
}

// From the keyboard alone: F6, the amount, Enter into the list, down to the laboratory,
// Enter.  The technical fee's Enter goes the same way; with the list hidden Enter stays.
TEST_P(ReceptionMoneyTest, EnterInTheAmountGoesOnToTheWorkGroups) {
  const clinic::Admission admission = form->listed().back();
  const qint64 before = total(admission.key);
  form->Edit15->setFocus();
  key(Qt::Key_Return);
  EXPECT_TRUE(focusIn(form->Edit15));  // no list shown: nowhere to go

  key(Qt::Key_F6);
  ASSERT_TRUE(focusIn(form->Edit15));
  type("50000");
  key(Qt::Key_Return);
  ASSERT_TRUE(focusIn(form->DBGrid6));
  key(Qt::Key_Home);
  while (form->DBGrid6->currentRow() >= 0 && form->DBGrid6->item(form->DBGrid6->currentRow(), 0)->text() != kLab &&
         form->DBGrid6->currentRow() < form->DBGrid6->rowCount() - 1)
    key(Qt::Key_Down);
  ASSERT_EQ(form->DBGrid6->item(form->DBGrid6->currentRow(), 0)->text(), kLab);
  key(Qt::Key_Return);
  EXPECT_EQ(total(admission.key), before + 50000);
  EXPECT_FALSE(form->DBGrid6->isVisible());

  key(Qt::Key_F6);
  form->Edit16->setFocus();
  key(Qt::Key_Return);
  EXPECT_TRUE(focusIn(form->DBGrid6));
}

// The reports panel opens alone: the work-group list and the receipts panel close.
TEST_P(ReceptionMoneyTest, TheReportsPanelClosesTheWorkGroupsAndReceipts) {
  key(Qt::Key_F6);
  ASSERT_TRUE(form->DBGrid6->isVisible());
  key(Qt::Key_F8);
  EXPECT_TRUE(form->Panel6->isVisible());
  EXPECT_FALSE(form->DBGrid6->isVisible());
  key(Qt::Key_F9);
  EXPECT_FALSE(form->DBGrid6->isVisible());

  key(Qt::Key_F7);
  ASSERT_TRUE(form->Panel8->isVisible());
  form->Button7->click();
  EXPECT_TRUE(form->Panel6->isVisible());
  EXPECT_FALSE(form->Panel8->isVisible());
}

// The window left with the receipts or the reports open (hidden from outside its F9)
// opens again on the entry alone, as it first opened.
TEST_P(ReceptionMoneyTest, OpenedAgainTheWindowShowsNeitherTheReceiptsNorTheReports) {
  for (const int k : {int(Qt::Key_F7), int(Qt::Key_F8)}) {
    SCOPED_TRACE(k == Qt::Key_F7 ? "the receipts" : "the reports");
    key(k);
    QFrame* panel = k == Qt::Key_F7 ? form->Panel8 : form->Panel6;
    ASSERT_TRUE(panel->isVisible());
    form->hide();
    form->showReception();
    QApplication::setActiveWindow(form);
    QApplication::processEvents();
    EXPECT_FALSE(form->Panel8->isVisible());
    EXPECT_FALSE(form->Panel6->isVisible());
  }
}

TEST_P(ReceptionMoneyTest, InsurerList) {
  form->Edit28->setText("x");
  key(Qt::Key_F11);
  ASSERT_TRUE(form->DBGrid8->isVisible());
  ASSERT_GE(form->DBGrid8->rowCount(), 1);
  key(Qt::Key_F11);  // twice: hidden again, the field unchanged
  EXPECT_FALSE(form->DBGrid8->isVisible());
  EXPECT_EQ(form->Edit28->text(), "x");
  key(Qt::Key_F11);
  const QString name = form->DBGrid8->item(0, 1)->text();
  key(Qt::Key_Return);
  EXPECT_FALSE(form->DBGrid8->isVisible());
  EXPECT_EQ(form->Edit28->text(), name);
  EXPECT_TRUE(focusIn(form->Edit28));
}

INSTANTIATE_TEST_SUITE_P(Backends, ReceptionMoneyTest, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
