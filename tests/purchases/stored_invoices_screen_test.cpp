// The purchase screen's stored invoices driven through their keys: the browser narrowing
// as the operator types, review, correction, deletion, the sum and the year's chart.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

#include "app/core/app_schema.h"
#include "common/core/session.h"
#include "common/core/shamsi_date.h"
#include "common/message_window.h"
#include "db/dataset.h"
#include "db/query.h"
#include "printing/report_viewer.h"
#include "printing/month_chart.h"
#include "purchases/core/exchange_import.h"
#include "purchases/core/invoice_edit.h"
#include "purchases/core/purchase_texts.h"
#include "purchases/core/registration.h"
#include "purchases/invoice_browser_panel.h"
#include "purchases/tform5.h"
#include "tests/purchases/purchase_screen_fixture.h"
#include "tests/support/f1_twins.h"
#include "tests/support/message_windows.h"

namespace {

using namespace purchases;

const QString kAlborz = QStringLiteral("پخش البرز");
const QString kRazi = QStringLiteral("پخش رازي");

class StoredInvoicesScreenTest : public purchasetest::PurchaseScreen {
 protected:
  void SetUp() override {
    PurchaseScreen::SetUp();
    if (IsSkipped()) return;
    common::Session().jobCode = "4";
    a = stocked(QStringLiteral("AMOXI"));
    first = registerInvoice(kAlborz, "R-1", a, "10");
    second = registerInvoice(kRazi, "R-2", a, "3");
    openScreen();
  }
  qint64 registerInvoice(const QString& supplier, const QString& reference, qint64 cod1, const char* count) {
    EXPECT_TRUE(AddLine(conn(), owner(5), entry(cod1, count, 100)).added());
    PurchaseHeader h;
    h.operatorId = 5;
    h.operatorName = purchasetest::kOperator;
    h.reference = reference;
    h.supplier = supplier;
    h.date = common::NormalizeShamsiDate(common::ShamsiToday());
    h.time = "08:00:00";
    return RegisterPurchase(conn(), h).number;
  }
  InvoiceBrowserPanel* browser() { return form->Panel8; }
  // Enter on the message window showing: its focused button answers.
  void answerMessage() {
    common::MessageWindow* m = message();
    ASSERT_NE(m, nullptr);
    key(Qt::Key_Return, m->focusWidget() ? m->focusWidget() : m);
  }
  void pickRow(qint64 number) {
    for (int r = 0; r < browser()->DBGrid3->rowCount(); ++r)
      if (browser()->DBGrid3->item(r, 0)->text() == QString::number(number)) browser()->DBGrid3->setCurrentCell(r, 0);
    ASSERT_EQ(browser()->DBEdit75->text(), QString::number(number));
  }

  qint64 a = 0, first = 0, second = 0;
};

TEST_P(StoredInvoicesScreenTest, BrowseReviewCorrectDeleteSumAndChart) {
  ASSERT_TRUE(form->pressKey(Qt::Key_F5));
  ASSERT_TRUE(browser()->isVisible());
  ASSERT_EQ(focusName(), "Edit15");
  EXPECT_EQ(browser()->Edit51->text(), "2");
  browser()->Edit14->setFocus();
  type(QStringLiteral("پخش ا"));
  EXPECT_EQ(browser()->Edit51->text(), "1");
  ASSERT_EQ(browser()->DBEdit75->text(), QString::number(first));

  // F8 reviews it; F9 goes back.
  ASSERT_TRUE(form->pressKey(Qt::Key_F8));
  EXPECT_FALSE(browser()->isVisible());
  EXPECT_TRUE(form->Edit27->isVisible());
  EXPECT_EQ(form->Edit27->text(), kAlborz);
  EXPECT_EQ(form->Edit18->text(), QString::number(first));
  EXPECT_EQ(rows("FA"), 1);
  EXPECT_TRUE(form->Button14->isVisible());
  EXPECT_FALSE(form->Button12->isVisible());
  ASSERT_TRUE(form->pressKey(Qt::Key_F9));
  ASSERT_TRUE(browser()->isVisible());
  EXPECT_EQ(rows("FA"), 0);

  // F7: the count from 10 to 12, the supplier picked by its code into the stored field, F1.
  pickRow(first);
  ASSERT_TRUE(form->pressKey(Qt::Key_F7));
  ASSERT_TRUE(form->Button12->isVisible());
  form->ADOQuery3->first();
  ASSERT_TRUE(form->pressKey(Qt::Key_F11));
  ASSERT_EQ(focusName(), "Edit286");
  type("12");
  enter();
  form->Edit58->setFocus();
  form->Edit58->clear();
  type("2");
  const QString picked = form->Edit27->text();
  EXPECT_FALSE(picked.isEmpty());
  EXPECT_TRUE(form->Edit9->text().isEmpty());
  ASSERT_TRUE(form->pressKey(Qt::Key_F1));
  ASSERT_EQ(message(), nullptr) << message()->Label1->text().toStdString();
  ASSERT_TRUE(browser()->isVisible());
  EXPECT_EQ(stock(a, "SUPDRU"), "25");  // 10 + 12 + 3
  EXPECT_EQ(conn().scalar("SELECT \"VRAISH\" FROM \"FA2\" WHERE \"NUMFA\" = ?", {first}).toString(), kEdited);
  EXPECT_EQ(conn().scalar("SELECT \"NUMEFR\" FROM \"FA2\" WHERE \"NUMFA\" = ?", {first}).toString(), picked);
  EXPECT_EQ(conn().scalar("SELECT \"JAMTOT\" FROM \"HESAAB\" WHERE \"SHOMAR\" = ?", {first}).toLongLong(), 1200);

  // "عدم ويرايش" lists the other one only.
  browser()->ComboBox10->setCurrentText(kNotEdited);
  EXPECT_EQ(browser()->Edit51->text(), "1");
  ASSERT_EQ(browser()->DBEdit75->text(), QString::number(second));

  // F3: Enter answers no; "بله" deletes.
  ASSERT_TRUE(form->pressKey(Qt::Key_F3));
  ASSERT_NE(message(), nullptr);
  answerMessage();
  EXPECT_EQ(message(), nullptr);
  EXPECT_EQ(rows("FA2"), 2);
  ASSERT_TRUE(form->pressKey(Qt::Key_F3));
  ASSERT_NE(message(), nullptr);
  message()->BitBtn1->click();  // "بله"
  QCoreApplication::processEvents();
  EXPECT_EQ(rows("FA2"), 1);
  EXPECT_EQ(rows("ZFA2"), 1);
  EXPECT_EQ(stock(a, "SUPDRU"), "22");
  EXPECT_EQ(browser()->Edit51->text(), "0");

  // F11 sums the list as filtered; F10 charts the year; F9 closes the chart, then the browser.
  browser()->ComboBox10->setCurrentIndex(0);
  browser()->Edit14->clear();
  ASSERT_TRUE(form->pressKey(Qt::Key_F11));
  EXPECT_EQ(browser()->Edit56->text(), "1200");
  EXPECT_EQ(browser()->Edit51->text(), "1");
  ASSERT_TRUE(form->pressKey(Qt::Key_F10));
  ASSERT_TRUE(browser()->Panel15->isVisible());
  const int month = common::NormalizeShamsiDate(common::ShamsiToday()).mid(5, 2).toInt();
  EXPECT_EQ(browser()->DBChart1->months()[size_t(month - 1)], 1200);
  ASSERT_TRUE(form->pressKey(Qt::Key_F9));
  EXPECT_FALSE(browser()->Panel15->isVisible());
  ASSERT_TRUE(form->pressKey(Qt::Key_F9));
  EXPECT_FALSE(browser()->isVisible());
  EXPECT_EQ(focusName(), "Edit10");
}

// A correction's count typed in the count panel and F1 pressed with the keyboard still
// there: the invoice is registered again with that count, as Enter then F1 registers it.
TEST_P(StoredInvoicesScreenTest, F1InACorrectionStoresTheCountPanelsNewCount) {
  ASSERT_TRUE(form->pressKey(Qt::Key_F5));
  pickRow(first);
  ASSERT_TRUE(form->pressKey(Qt::Key_F7));
  form->ADOQuery3->first();
  ASSERT_TRUE(form->pressKey(Qt::Key_F11));
  ASSERT_EQ(focusName(), "Edit286");
  type("12");
  ASSERT_TRUE(form->pressKey(Qt::Key_F1));
  ASSERT_EQ(message(), nullptr) << message()->Label1->text().toStdString();
  EXPECT_EQ(conn().scalar("SELECT \"NAMBER\" FROM \"FA2-2\" WHERE \"NUMFA\" = ?", {first}).toDouble(), 12.0);
  EXPECT_EQ(stock(a, "SUPDRU"), "25");  // 10 + 12 + 3
  EXPECT_EQ(conn().scalar("SELECT \"JAMTOT\" FROM \"HESAAB\" WHERE \"SHOMAR\" = ?", {first}).toLongLong(), 1200);
}

// F3 deletes the invoice as the list shows it: one registered again on another
// workstation since the list was shown is refused with a message, not deleted unseen.
TEST_P(StoredInvoicesScreenTest, DeletingAnInvoiceChangedElsewhereSinceListedIsRefused) {
  ASSERT_TRUE(form->pressKey(Qt::Key_F5));
  ASSERT_TRUE(browser()->isVisible());
  pickRow(first);
  // Another workstation corrects it: 4 in place of 10.
  auto other = testdb_->connect();
  const StoredInvoice s = LoadInvoice(*other, first, owner(9), LoadMode::kEdit);
  ASSERT_TRUE(s.found);
  ClearLines(*other, 9);
  ASSERT_TRUE(AddLine(*other, owner(9), entry(a, "4", 100)).added());
  InvoiceCorrection e;
  e.number = first;
  e.loadedEditNo = s.editNo;
  e.operatorId = 9;
  e.editorName = purchasetest::kOperator;
  e.editDate = common::NormalizeShamsiDate(common::ShamsiToday());
  e.editTime = "09:00:00";
  e.reference = s.reference;
  e.supplier = s.supplier;
  ASSERT_TRUE(ReRegisterPurchase(*other, e).done());
  const QString supdru = stock(a, "SUPDRU");

  ASSERT_TRUE(form->pressKey(Qt::Key_F3));
  ASSERT_NE(message(), nullptr);
  QPushButton* yes = nullptr;
  for (QPushButton* b : message()->findChildren<QPushButton*>())
    if (b->text().contains(QStringLiteral("بله"))) yes = b;
  ASSERT_NE(yes, nullptr);
  yes->click();
  QCoreApplication::processEvents();
  EXPECT_EQ(rows("FA2"), 2);
  EXPECT_EQ(rows("ZFA2"), 0);
  EXPECT_EQ(stock(a, "SUPDRU"), supdru);
  ASSERT_NE(message(), nullptr);
  EXPECT_EQ(message()->Label1->text(),
            QStringLiteral("اين فاکتور پس از باز شدن در ايستگاه ديگري دوباره ثبت شده است؛ آن را دوباره باز کنيد."));
}

// A reviewed invoice deleted, or registered again, on another workstation since it was
// opened is refused at the print with a message, as the screen no longer shows it.
TEST_P(StoredInvoicesScreenTest, PrintOfAReviewedInvoiceChangedElsewhereIsRefused) {
  printing::TForm70 viewer;
  printTo(viewer);
  int shows = 0;
  QObject::connect(&viewer, &printing::ReportViewer::answered, [&shows] { ++shows; });
  auto other = testdb_->connect();
  const auto correct = [&](qint64 number) {
    const StoredInvoice s = LoadInvoice(*other, number, owner(9), LoadMode::kEdit);
    ASSERT_TRUE(s.found);
    InvoiceCorrection e;
    e.number = number;
    e.loadedEditNo = s.editNo;
    e.operatorId = 9;
    e.editorName = purchasetest::kOperator;
    e.editDate = common::NormalizeShamsiDate(common::ShamsiToday());
    e.editTime = "09:00:00";
    e.reference = s.reference;
    e.supplier = s.supplier;
    ASSERT_TRUE(ReRegisterPurchase(*other, e).done());
  };
  const auto remove = [&](qint64 number) {
    InvoiceDeletion d;
    d.number = number;
    d.loadedEditNo = ReadInvoice(*other, number).editNo;
    d.operatorId = 9;
    d.operatorName = purchasetest::kOperator;
    d.date = common::NormalizeShamsiDate(common::ShamsiToday());
    d.time = "09:00:00";
    ASSERT_TRUE(DeletePurchase(*other, d).done());
  };
  const struct {
    const char* what;
    std::function<void(qint64)> elsewhere;
    QString message;
  } cases[] = {
      {"registered again", correct,
       QStringLiteral("اين فاکتور پس از باز شدن در ايستگاه ديگري دوباره ثبت شده است؛ آن را دوباره باز کنيد.")},
      {"deleted", remove, QStringLiteral("اين فاکتور در ايستگاه ديگري حذف شده است.")},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(form->pressKey(Qt::Key_F5));
    pickRow(first);
    ASSERT_TRUE(form->pressKey(Qt::Key_F8));
    ASSERT_TRUE(form->Button1->isVisible()) << c.what;
    c.elsewhere(first);
    const int before = shows;
    ASSERT_TRUE(form->pressKey(Qt::Key_F2));
    EXPECT_EQ(shows, before) << c.what;
    ASSERT_NE(message(), nullptr) << c.what;
    EXPECT_EQ(message()->Label1->text(), c.message) << c.what;
    answerMessage();
    EXPECT_EQ(message(), nullptr) << c.what;
    ASSERT_TRUE(form->pressKey(Qt::Key_F9));
    ASSERT_TRUE(browser()->isVisible()) << c.what;
    ASSERT_TRUE(form->pressKey(Qt::Key_F9));
  }
  // A review as stored still prints.
  ASSERT_TRUE(form->pressKey(Qt::Key_F5));
  pickRow(second);
  ASSERT_TRUE(form->pressKey(Qt::Key_F8));
  ASSERT_TRUE(form->pressKey(Qt::Key_F2));
  EXPECT_EQ(message(), nullptr);
  EXPECT_TRUE(printFailures.isEmpty()) << printFailures.join('\n').toStdString();
  EXPECT_EQ(viewer.document().layoutId.left(2), "FA");
}

// Back from a review, a new invoice is entered as ever: Enter in the reference number
// goes on to the supplier code, and what is typed there stays out of the number.
TEST_P(StoredInvoicesScreenTest, AfterAReviewEnterInTheReferenceNumberMovesOn) {
  ASSERT_TRUE(form->pressKey(Qt::Key_F5));
  pickRow(first);
  ASSERT_TRUE(form->pressKey(Qt::Key_F8));
  ASSERT_TRUE(form->pressKey(Qt::Key_F9));
  ASSERT_TRUE(browser()->isVisible());
  ASSERT_TRUE(form->pressKey(Qt::Key_F9));
  ASSERT_FALSE(browser()->isVisible());
  ASSERT_EQ(focusName(), "Edit10");
  type("R2002");
  enter();
  ASSERT_EQ(focusName(), "Edit58");
  type("3");
  EXPECT_EQ(form->Edit10->text(), "R2002");
  EXPECT_EQ(form->Edit58->text(), "3");
}

// A purchase history range that is no pair of real dates is refused in a message, once
// for the range typed; the count key refuses it again; the count field stays empty.
TEST_P(StoredInvoicesScreenTest, AHistoryRangeThatIsNoDateIsRefusedInAMessage) {
  ASSERT_TRUE(form->pressKey(Qt::Key_F5));
  browser()->Button36->click();
  ASSERT_EQ(focusName(), "MaskEdit14");
  browser()->MaskEdit14->setCursorPosition(0);
  type("14031399");
  enter();
  ASSERT_EQ(focusName(), "MaskEdit11");
  browser()->MaskEdit11->setCursorPosition(0);
  type("14031229");
  enter();
  ASSERT_EQ(focusName(), "Edit60");
  type("A");
  ASSERT_NE(message(), nullptr);
  EXPECT_TRUE(message()->Label1->text().contains(QStringLiteral("ابتدا محدوده تاريخ را درست وارد کنيد")));
  answerMessage();
  ASSERT_EQ(message(), nullptr);
  EXPECT_EQ(focusName(), "Edit60");
  type("M");
  EXPECT_EQ(message(), nullptr);
  EXPECT_EQ(browser()->DBEdit35->text(), "");
  browser()->Button43->click();
  ASSERT_NE(message(), nullptr);
  answerMessage();
  EXPECT_EQ(browser()->DBEdit35->text(), "");
}

// With older documents kept to the management, F7 and F3 on an invoice of an earlier day
// say why they refuse; the invoice stays as it was.
TEST_P(StoredInvoicesScreenTest, OlderInvoiceRefusedWithAMessage) {
  conn().exec("UPDATE \"FA2\" SET \"TARIKH\" = '1390/01/01'");
  common::Session().options[common::kEditOldDocumentsNeedsManager] = true;
  ASSERT_TRUE(form->pressKey(Qt::Key_F5));
  for (int key : {Qt::Key_F7, Qt::Key_F3}) {
    ASSERT_TRUE(form->pressKey(key));
    common::MessageWindow* m = message();
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(m->Label1->text().contains(QStringLiteral("مديريت")));
    m->BitBtn1->click();
    QCoreApplication::processEvents();
    EXPECT_TRUE(browser()->isVisible());
  }
  EXPECT_EQ(rows("FA2"), 2);
  EXPECT_EQ(rows("FA"), 0);
}

// "جستجو کالا": the range and the goods code typed in Persian digits list the item's
// lines; their total count follows.
TEST_P(StoredInvoicesScreenTest, GoodsHistoryTypedInPersianDigits) {
  ASSERT_TRUE(form->pressKey(Qt::Key_F5));
  browser()->Button36->click();
  ASSERT_EQ(focusName(), "MaskEdit14");
  browser()->MaskEdit14->setCursorPosition(0);
  type(QStringLiteral("۱۳۰۰۰۱۰۱"));
  enter();
  ASSERT_EQ(focusName(), "MaskEdit11");
  browser()->MaskEdit11->setCursorPosition(0);
  type(QStringLiteral("۱۴۹۹۱۲۲۹"));
  enter();
  browser()->Edit61->setFocus();
  QString code;
  for (QChar c : QString::number(a)) code += QChar(0x06F0 + c.digitValue());
  type(code);
  EXPECT_EQ(browser()->DBGrid4->rowCount(), 2);
  browser()->Button43->click();
  EXPECT_EQ(browser()->DBEdit35->text(), "13");
}

// The "S" buttons put the listed rows in order of their column, keeping the current
// invoice; the next change of a filter lists in date order again.
TEST_P(StoredInvoicesScreenTest, SortButtonsOrderTheListedRows) {
  ASSERT_TRUE(form->pressKey(Qt::Key_F5));
  auto listed = [this] {
    QStringList n;
    for (int r = 0; r < browser()->DBGrid3->rowCount(); ++r) n << browser()->DBGrid3->item(r, 0)->text();
    return n;
  };
  // Each filter field and its "S" button stand over their own column.
  const QList<std::pair<QLineEdit*, QPushButton*>> columns = {
      {browser()->Edit23, browser()->Button34}, {browser()->Edit15, browser()->Button33},
      {browser()->Edit14, browser()->Button32}, {browser()->Edit13, browser()->Button31},
      {browser()->MaskEdit9, browser()->Button30}, {browser()->MaskEdit8, browser()->Button29},
      {browser()->Edit24, browser()->Button28}};
  QHeaderView* header = browser()->DBGrid3->horizontalHeader();
  for (int c = 0; c < columns.size(); ++c) {
    const int mid = header->mapTo(browser(), QPoint(header->sectionViewportPosition(c) + header->sectionSize(c) / 2, 0)).x();
    for (QWidget* w : {static_cast<QWidget*>(columns[c].first), static_cast<QWidget*>(columns[c].second)}) {
      const QRect r(w->mapTo(browser(), QPoint(0, 0)), w->size());
      EXPECT_TRUE(mid > r.left() && mid < r.right()) << c << " " << w->objectName().toStdString();
    }
  }

  // The description field stands in the row of the sort buttons, beside the total's.
  const QRect s28(browser()->Button28->mapTo(browser(), QPoint(0, 0)), browser()->Button28->size());
  const QRect e63(browser()->Edit63->mapTo(browser(), QPoint(0, 0)), browser()->Edit63->size());
  EXPECT_TRUE(e63.center().y() > s28.top() && e63.center().y() < s28.bottom());
  EXPECT_LE(e63.right(), s28.left());

  const QStringList byDate = {QString::number(first), QString::number(second)};
  ASSERT_EQ(listed(), byDate);
  pickRow(first);
  browser()->Button28->click();  // total: 300 before 1000
  EXPECT_EQ(listed(), QStringList({QString::number(second), QString::number(first)}));
  EXPECT_EQ(browser()->DBEdit75->text(), QString::number(first));
  EXPECT_EQ(focusName(), "Edit15");
  browser()->Button34->click();  // number
  EXPECT_EQ(listed(), byDate);
  browser()->Button32->click();  // supplier: "پخش البرز" before "پخش رازي"
  EXPECT_EQ(listed(), byDate);
  browser()->Button28->click();
  type("R");
  EXPECT_EQ(browser()->Edit15->text().toStdString(), "R");
  EXPECT_EQ(listed(), byDate);
  EXPECT_EQ(browser()->Edit51->text(), "2");
}

// F2 in review prints the stored invoice: its own date, time, operator, reference,
// supplier, amounts, notes and number, with the printing operator and today's date.
TEST_P(StoredInvoicesScreenTest, ReviewPrintsTheStoredInvoice) {
  conn().exec("UPDATE \"FA2\" SET \"TARIKH\" = '1402/05/06', \"NUMEOP\" = ?, \"TOZIHT\" = ? WHERE \"NUMFA\" = ?",
              {QStringLiteral("مريم احمدي"), QStringLiteral("تحويل فوري"), first});
  printing::TForm70 viewer;
  printTo(viewer);
  int shows = 0;
  QObject::connect(&viewer, &printing::ReportViewer::answered, [&shows] { ++shows; });

  ASSERT_TRUE(form->pressKey(Qt::Key_F5));
  EXPECT_FALSE(form->Button24->isVisible());
  EXPECT_FALSE(form->Button23->isVisible());
  pickRow(first);
  ASSERT_TRUE(form->pressKey(Qt::Key_F8));
  ASSERT_TRUE(form->Button1->isVisible());
  ASSERT_TRUE(form->Button18->isVisible());
  EXPECT_FALSE(form->Button24->isVisible());
  ASSERT_TRUE(form->pressKey(Qt::Key_F2));
  ASSERT_TRUE(printFailures.isEmpty()) << printFailures.join('\n').toStdString();
  EXPECT_EQ(viewer.document().layoutId, "FA/A-EN1");
  EXPECT_EQ(viewer.document().rowCount, 1);
  db::Query q(conn(), "SELECT \"SHOMAR\", \"TARIKH\", \"SAAT\", \"NUMEOP\", \"OPRATO\", \"TARIKG\", \"NUMFAM\", "
                      "\"NUMEFR\", \"JAMTOT\", \"TOZIHT\" FROM \"FPRIN1\" WHERE \"OPRUID\" = 5");
  q.exec();
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toString(), QString::number(first));
  EXPECT_EQ(q.value(1).toString(), "1402/05/06");
  EXPECT_EQ(q.value(2).toString(), "08:00:00");
  EXPECT_EQ(q.value(3).toString(), QStringLiteral("مريم احمدي"));
  EXPECT_EQ(q.value(4).toString(), purchasetest::kOperator);
  EXPECT_EQ(q.value(5).toString(), form->Edit12->text());
  EXPECT_EQ(q.value(6).toString(), "R-1");
  EXPECT_EQ(q.value(7).toString(), kAlborz);
  EXPECT_EQ(q.value(8).toString(), "1000");
  EXPECT_EQ(q.value(9).toString(), QStringLiteral("تحويل فوري"));
  EXPECT_TRUE(viewer.document().texts(0).contains(QString::number(first)));
  viewer.hide();
  QApplication::setActiveWindow(form);

  // F4 in review shows the language; F9 closes it, then the review.
  ASSERT_TRUE(form->pressKey(Qt::Key_F4));
  EXPECT_TRUE(form->Panel38->isVisible());
  ASSERT_TRUE(form->pressKey(Qt::Key_F9));
  EXPECT_FALSE(form->Panel38->isVisible());
  EXPECT_TRUE(form->Button14->isVisible());
  ASSERT_TRUE(form->pressKey(Qt::Key_F9));
  ASSERT_TRUE(browser()->isVisible());
  EXPECT_FALSE(form->Button1->isVisible());
  EXPECT_FALSE(form->Button18->isVisible());

  // An invoice opened for correction prints nothing.
  pickRow(first);
  ASSERT_TRUE(form->pressKey(Qt::Key_F7));
  ASSERT_TRUE(form->Button12->isVisible());
  const int before = shows;
  ASSERT_TRUE(form->pressKey(Qt::Key_F2));
  EXPECT_EQ(shows, before);
}

// F2 in the browser prints the list as the filter lists it, from its first invoice, and
// changes no stored invoice; F4 chooses its language apart from the invoice print's;
// "گزارش" prints the list by supplier without staging.
TEST_P(StoredInvoicesScreenTest, ListReportPrintsTheListedInvoicesAndChangesNone) {
  common::Session().pharmacyName = QStringLiteral("داروخانه نمونه");
  const qint64 third = registerInvoice(kAlborz, "R-3", a, "1");
  auto stored = [this] {
    QStringList all;
    db::Query q(conn(), "SELECT * FROM \"FA2\" ORDER BY \"NUMFA\"");
    q.exec();
    while (q.next())
      for (int c = 0; c < 30 && q.value(c).isValid(); ++c) all << q.value(c).toString();
    return all;
  };
  const QStringList before = stored();
  printing::TForm70 viewer;
  printTo(viewer);

  ASSERT_TRUE(form->pressKey(Qt::Key_F5));
  ASSERT_EQ(browser()->DBEdit75->text(), QString::number(third)) << "the list opens on its last invoice";
  ASSERT_TRUE(form->pressKey(Qt::Key_F2));
  ASSERT_TRUE(printFailures.isEmpty()) << printFailures.join('\n').toStdString();
  EXPECT_EQ(viewer.document().layoutId, "FA/B-EN1");
  EXPECT_EQ(viewer.document().rowCount, 3);
  EXPECT_EQ(browser()->DBEdit75->text(), QString::number(first));
  EXPECT_EQ(stored(), before);
  db::Query q(conn(), "SELECT \"NBE\", \"OPRATO\", \"TARIKG\", \"RID\" FROM \"FPRIN2\" WHERE \"OPRUID\" = 5");
  q.exec();
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toString(), QStringLiteral("داروخانه نمونه"));
  EXPECT_EQ(q.value(1).toString(), purchasetest::kOperator);
  EXPECT_EQ(q.value(2).toString(), form->Edit12->text());
  const qint64 staged = q.value(3).toLongLong();
  backToForm(viewer);

  // The supplier narrows the list and its report; F4 shows the language without moving
  // the focus; F9 closes it and leaves the browser open.
  browser()->Edit14->setFocus();
  type(QStringLiteral("پخش ا"));
  ASSERT_TRUE(form->pressKey(Qt::Key_F4));
  ASSERT_TRUE(browser()->Panel16->isVisible());
  EXPECT_EQ(focusName(), "Edit14");
  browser()->RadioButton2->click();
  ASSERT_TRUE(form->pressKey(Qt::Key_F9));
  EXPECT_FALSE(browser()->Panel16->isVisible());
  ASSERT_TRUE(browser()->isVisible());
  ASSERT_TRUE(form->pressKey(Qt::Key_F2));
  EXPECT_EQ(viewer.document().layoutId, "FA/B-F1");
  EXPECT_EQ(viewer.document().rowCount, 2);
  EXPECT_FALSE(viewer.document().texts().join(' ').contains(kRazi));
  EXPECT_FALSE(form->RadioButton6->isChecked()) << "the invoice print keeps its own language";
  backToForm(viewer);

  // "گزارش": the same list by supplier; nothing staged.
  browser()->Button39->click();
  EXPECT_EQ(viewer.document().layoutId, "FA/A1-EN1");
  EXPECT_EQ(viewer.document().rowCount, 2);
  const qint64 kept = conn().scalar("SELECT \"RID\" FROM \"FPRIN2\"").toLongLong();
  EXPECT_NE(kept, staged) << "the F2 above staged again";
  backToForm(viewer);
  browser()->Button39->click();
  EXPECT_EQ(conn().scalar("SELECT \"RID\" FROM \"FPRIN2\"").toLongLong(), kept);
  backToForm(viewer);

  // An empty list still prints, on its own header.
  browser()->Edit23->setFocus();
  type("999999");
  ASSERT_EQ(browser()->Edit51->text(), "0");
  ASSERT_TRUE(form->pressKey(Qt::Key_F2));
  ASSERT_TRUE(printFailures.isEmpty()) << printFailures.join('\n').toStdString();
  EXPECT_EQ(viewer.document().rowCount, 0);
  EXPECT_EQ(rows("FPRIN2"), 1);
  EXPECT_EQ(stored(), before);
}

// The screen gone from sight with the invoice list open over it (hidden from outside its
// leaving path) opens again from the main window on a new invoice, the list closed.
TEST_P(StoredInvoicesScreenTest, OpenedAgainAfterLeftWithTheListOpenItShowsANewInvoice) {
  const QString caption = form->windowTitle();
  ASSERT_TRUE(form->pressKey(Qt::Key_F5));
  ASSERT_TRUE(browser()->isVisible());
  form->hide();
  form->openFromMainWindow();
  QApplication::processEvents();
  EXPECT_FALSE(browser()->isVisible());
  EXPECT_EQ(form->windowTitle(), caption);
  ASSERT_TRUE(form->pressKey(Qt::Key_F5));
  EXPECT_TRUE(browser()->isVisible()) << "F5 opens the list again";
}

// Esc on the browser's keys goes round them, past those disabled while nothing is listed.
TEST_P(StoredInvoicesScreenTest, EscGoesRoundTheBrowsersKeys) {
  ASSERT_TRUE(form->pressKey(Qt::Key_F5));
  auto esc = [this] {
    key(Qt::Key_Escape);
    return focusName();
  };
  browser()->Button10->setFocus();
  for (const char* next : {"Button13", "Button15", "Button11", "Button4", "Button19", "Button10"}) EXPECT_EQ(esc(), next);
  browser()->Edit23->setFocus();
  type("999999");
  ASSERT_EQ(browser()->Edit51->text(), "0");
  browser()->Button10->setFocus();
  EXPECT_EQ(esc(), "Button4");
}

// F6 shows who registered the current invoice again, and when; leaving the stamp or a
// click on it hides it.
TEST_P(StoredInvoicesScreenTest, F6ShowsTheEditStamp) {
  conn().exec("UPDATE \"FA2\" SET \"NUMEOV\" = ?, \"TARIKV\" = '1403/02/03', \"SAATV\" = '10:11:12' WHERE \"NUMFA\" = ?",
              {QStringLiteral("مريم احمدي"), first});
  ASSERT_TRUE(form->pressKey(Qt::Key_F5));
  pickRow(first);
  ASSERT_TRUE(form->pressKey(Qt::Key_F6));
  ASSERT_TRUE(browser()->Panel40->isVisible());
  EXPECT_EQ(focusName(), "Panel40");
  const QString stamp = browser()->StampText->text();
  for (const QString& part : {QStringLiteral("مريم احمدي"), QStringLiteral("1403/02/03"), QStringLiteral("10:11:12")})
    EXPECT_TRUE(stamp.contains(part)) << stamp.toStdString();
  browser()->Edit15->setFocus();
  EXPECT_FALSE(browser()->Panel40->isVisible());

  pickRow(second);
  ASSERT_TRUE(form->pressKey(Qt::Key_F6));
  EXPECT_FALSE(browser()->StampText->text().contains(QStringLiteral("مريم"))) << "never registered again";
  QMouseEvent click(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(browser()->Panel40, &click);
  EXPECT_FALSE(browser()->Panel40->isVisible());
}

// Nothing listed: review, edit, deletion and the chart's key are disabled, and enabled
// again once an invoice is listed.
TEST_P(StoredInvoicesScreenTest, EmptyListDisablesTheInvoiceKeysAndTheChart) {
  ASSERT_TRUE(form->pressKey(Qt::Key_F5));
  const QList<QPushButton*> keys = {browser()->Button13, browser()->Button15, browser()->Button11, browser()->Button19};
  for (QPushButton* b : keys) EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
  browser()->Edit23->setFocus();
  type("999999");
  ASSERT_EQ(browser()->Edit51->text(), "0");
  for (QPushButton* b : keys) EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
  browser()->Edit23->clear();
  for (QPushButton* b : keys) EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
}

// F9 with the count panel open goes on to the edit's "F9 بازگشت", which asks before a
// correction is dropped: "خير" keeps the edit as it was, "بله" leaves it, nothing stored.
// Without a correction F9 goes back at once; leaving a line removal keeps the edit's keys.
TEST_P(StoredInvoicesScreenTest, F9AsksBeforeDroppingACorrection) {
  auto answer = [this](bool yes) {
    common::MessageWindow* m = message();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->Label1->text(), kDropCorrectionQuestion);
    (yes ? m->BitBtn1 : m->BitBtn2)->click();
    QCoreApplication::processEvents();
  };
  ASSERT_TRUE(form->pressKey(Qt::Key_F5));
  pickRow(first);

  // No correction: F3 and F9 leave the removal, F9 goes back without a question.
  ASSERT_TRUE(form->pressKey(Qt::Key_F7));
  ASSERT_TRUE(form->Button12->isVisible());
  ASSERT_TRUE(form->pressKey(Qt::Key_F3));
  ASSERT_TRUE(form->pressKey(Qt::Key_F9));
  EXPECT_FALSE(form->Button2->isVisible());
  EXPECT_FALSE(form->Button9->isVisible());
  ASSERT_TRUE(form->pressKey(Qt::Key_F9));
  EXPECT_EQ(message(), nullptr);
  ASSERT_TRUE(browser()->isVisible());
  EXPECT_TRUE(form->isVisible());

  // A new count typed in the count panel, not registered: F9 asks.
  pickRow(first);
  ASSERT_TRUE(form->pressKey(Qt::Key_F7));
  form->ADOQuery3->first();
  ASSERT_TRUE(form->pressKey(Qt::Key_F11));
  ASSERT_EQ(focusName(), "Edit286");
  type("12");
  ASSERT_TRUE(form->pressKey(Qt::Key_F9));
  answer(false);
  EXPECT_TRUE(form->Button12->isVisible());
  EXPECT_TRUE(form->Panel61->isVisible());
  EXPECT_EQ(form->Edit286->text(), "12");
  // Registered in the panel, the corrected line is asked for too; "بله" drops it.
  enter();
  ASSERT_FALSE(form->Panel61->isVisible());
  ASSERT_TRUE(form->pressKey(Qt::Key_F9));
  answer(false);
  EXPECT_EQ(conn().scalar("SELECT \"NAMBER\" FROM \"FA\"").toString(), "12");
  ASSERT_TRUE(form->pressKey(Qt::Key_F9));
  answer(true);
  ASSERT_TRUE(browser()->isVisible());
  EXPECT_EQ(rows("FA"), 0);
  EXPECT_EQ(stock(a, "SUPDRU"), "23");
  EXPECT_EQ(conn().scalar("SELECT \"VRAISH\" FROM \"FA2\" WHERE \"NUMFA\" = ?", {first}).toString(), kNotEdited);

  // A changed supplier is a correction too.
  pickRow(first);
  ASSERT_TRUE(form->pressKey(Qt::Key_F7));
  form->Edit27->setText(kRazi);
  ASSERT_TRUE(form->pressKey(Qt::Key_F9));
  answer(true);
  ASSERT_TRUE(browser()->isVisible());
}

// The correction of a registered invoice: a figure typed into any field it shows and F1
// pressed without leaving the field stores, and tells, what the twin that leaves the
// field by Tab first stores and tells.
TEST_P(StoredInvoicesScreenTest, F1InACorrectionAfterTypingInAnyFieldIsF1AfterLeavingIt) {
  testsupport::F1Twins t;
  t.window = [&] { return form; };
  t.prepare = [&] {
    // A screen made anew: the last run's hold on the invoice goes with the old one.
    testsupport::DropMessageWindows();
    delete form;
    form = nullptr;
    openScreen();
    ASSERT_TRUE(form->pressKey(Qt::Key_F5));
    pickRow(first);
    ASSERT_TRUE(form->pressKey(Qt::Key_F7));
    ASSERT_TRUE(form->Button12->isVisible());
    ASSERT_EQ(message(), nullptr);
  };
  t.stored = [&] {
    using testsupport::QueryRows;
    QStringList seen = QueryRows(conn(), QStringLiteral("SELECT \"NUMFA\", \"NUMFAM\", \"NUMEFR\", \"JAMBAH\", \"TAKHFI\", "
                                                       "\"AVAREZ\", \"KHDAMA\", \"JAMTOT\", \"TOZIHT\", \"VRAISH\", "
                                                       "\"EDITNO\" FROM \"FA2\" ORDER BY \"NUMFA\""));
    seen << QueryRows(conn(), QStringLiteral("SELECT \"NUMFA\", \"RADEF\", \"COD1\", \"NAMBER\", \"BUYUNI\", \"BUYTOT\", "
                                             "\"SALEUNI\", \"NUMEFR\" FROM \"FA2-2\" ORDER BY \"NUMFA\", \"RADEF\""));
    seen << QueryRows(conn(), QStringLiteral("SELECT \"SHOMAR\", \"NUMEFR\", \"NUMFAM\", \"JAMTOT\", \"BESTAN\" "
                                             "FROM \"HESAAB\" ORDER BY \"SHOMAR\""));
    for (const accounts::Supplier& s : accounts::Suppliers(conn())) seen << s.name;
    seen << stock(a, "SUPDRU") << stock(a, "STO1") << QString::number(rows("FA"));
    return seen;
  };
  t.atLeast = 8;
  testsupport::ExpectF1SettlesEveryField(conn(), t);
}

// In a review the goods panel shows the goods of the line picked in the lines grid; in an
// edit it keeps the goods being entered.  Enter in the notes of an edit goes on to its
// registering button.
TEST_P(StoredInvoicesScreenTest, ReviewedLineShowsItsGoodsAndEditNotesGoOn) {
  const qint64 b = addGoods({.name = "BRUFEN", .supdru = "7", .buy = 450});
  ASSERT_TRUE(AddLine(conn(), owner(5), entry(a, "2", 100)).added());
  ASSERT_TRUE(AddLine(conn(), owner(5), entry(b, "1", 500)).added());
  PurchaseHeader h;
  h.operatorId = 5;
  h.operatorName = purchasetest::kOperator;
  h.reference = "R-3";
  h.supplier = kAlborz;
  h.date = common::NormalizeShamsiDate(common::ShamsiToday());
  h.time = "09:00:00";
  const qint64 third = RegisterPurchase(conn(), h).number;
  // Goods no longer in use are shown too: the line is history.
  conn().exec("UPDATE \"D\" SET \"USABLE\" = ? WHERE \"COD1\" = ?", {QStringLiteral("ندارد"), b});

  ASSERT_TRUE(form->pressKey(Qt::Key_F5));
  pickRow(third);
  ASSERT_TRUE(form->pressKey(Qt::Key_F8));
  ASSERT_TRUE(form->Button14->isVisible());
  struct Case {
    int row;
    qint64 cod1;
    const char *name, *supdru, *buy;
  } cases[] = {{0, a, "AMOXI", "25", "100"}, {1, b, "BRUFEN", "8", "500"}, {0, a, "AMOXI", "25", "100"}};
  for (const Case& c : cases) {
    form->ADOQuery3->moveTo(c.row);
    EXPECT_EQ(form->DBEdit1->text(), QString::number(c.cod1)) << c.row;
    EXPECT_EQ(form->DBEdit2->text(), QLatin1String(c.name));
    EXPECT_EQ(form->DBEdit6->text(), QLatin1String(c.supdru)) << c.name;
    EXPECT_EQ(form->DBEdit5->text(), QLatin1String(c.buy)) << c.name;
  }

  ASSERT_TRUE(form->pressKey(Qt::Key_F9));
  ASSERT_TRUE(browser()->isVisible());
  pickRow(third);
  ASSERT_TRUE(form->pressKey(Qt::Key_F7));
  ASSERT_TRUE(form->Button12->isVisible());
  EXPECT_TRUE(form->DBEdit2->text().isEmpty());
  form->ADOQuery3->moveTo(1);
  EXPECT_TRUE(form->DBEdit2->text().isEmpty()) << "an edit's goods are those being entered";
  form->Memo1->setFocus();
  type(QStringLiteral("تحويل"));
  enter();
  EXPECT_EQ(focusName(), "Button12");
  EXPECT_EQ(form->Memo1->toPlainText(), QStringLiteral("تحويل"));
}

// Enter goes round the filter row from the invoice number; Esc in any of its fields goes
// to "F9 بازگشت".
TEST_P(StoredInvoicesScreenTest, FilterRowEnterChainAndEsc) {
  ASSERT_TRUE(form->pressKey(Qt::Key_F5));
  browser()->Edit23->setFocus();
  for (const char* next : {"Edit15", "Edit14", "Edit13", "MaskEdit9", "MaskEdit8", "Edit24", "Edit23"}) {
    enter();
    EXPECT_EQ(focusName(), next);
  }
  for (QLineEdit* e : {browser()->Edit23, browser()->Edit14, browser()->MaskEdit8, browser()->Edit24}) {
    e->setFocus();
    key(Qt::Key_Escape);
    EXPECT_EQ(focusName(), "Button10") << e->objectName().toStdString();
  }
}

// "دريافت" with one invoice of the file refused: the refusal is told, and once it is
// answered the list of the file's invoices is still there, saying which came in.  The
// operator's own move out of the list closes it.
class ExchangeImportScreenTest : public StoredInvoicesScreenTest {
 protected:
  std::vector<db::Migration> migrations() const override {
    return testsupport::Modules({db::CoreMigrations(), app::AppMigrations(), goods::GoodsMigrations(),
                                 accounts::AccountsMigrations(), PurchaseMigrations()});
  }
  struct File : ExchangeReader {
    std::vector<ExchangeInvoice> invoices;
    bool read(std::vector<ExchangeInvoice>* out, QString*) override {
      *out = invoices;
      return true;
    }
  };
  static ExchangeInvoice Invoice(const char* number, const QString& buyer, qint64 cod1, const char* total) {
    ExchangeInvoice i;
    i.number = QLatin1String(number);
    i.operatorName = QStringLiteral("فروشنده");
    i.time = QStringLiteral("09:10:11");
    i.date = QStringLiteral("1403/07/01");
    i.buyerCode = buyer;
    i.buyerName = QStringLiteral("داروخانه شفا");
    i.total = QLatin1String(total);
    i.lines = {{"1", QString::number(cod1), "AMOXI", "TAB", "500", "2", "1000", "2000", "0", "1403/07/01", "09:10:11"}};
    return i;
  }
};

TEST_P(ExchangeImportScreenTest, RefusedInvoiceLeavesTheImportedOnesListed) {
  conn().exec("INSERT INTO \"N\" (\"NAME\") VALUES (?)", {QStringLiteral("D-1001")});
  const int before = rows("FA2");
  browser()->ExchangeFile = [this] {
    auto f = std::make_unique<File>();
    f->invoices = {Invoice("71", "D-1001", a, "2000"), Invoice("72", "D-1001", a, "2000.5"),
                   Invoice("73", "D-2002", a, "2000"), Invoice("74", "D-1001", a, "2000")};
    return f;
  };
  ASSERT_TRUE(form->pressKey(Qt::Key_F5));
  browser()->Button45->click();
  QCoreApplication::processEvents();
  common::MessageWindow* m = message();
  ASSERT_NE(m, nullptr);
  EXPECT_TRUE(m->Label1->text().contains(QStringLiteral("شماره 72"))) << m->Label1->text().toStdString();
  EXPECT_EQ(rows("FA2"), before + 2);
  key(Qt::Key_Return, m);
  ASSERT_EQ(message(), nullptr);

  QTableWidget* list = browser()->DBGrid6;
  ASSERT_TRUE(list->isVisible()) << "the list outlives the message";
  EXPECT_EQ(focusName(), "DBGrid6");
  ASSERT_EQ(list->rowCount(), 4);
  QStringList states;
  for (int r = 0; r < 4; ++r) states << list->item(r, 4)->text();
  EXPECT_EQ(states, QStringList({QStringLiteral("ثبت شد"), QStringLiteral("ثبت نشد"), QStringLiteral("داروخانه ديگر"),
                                 QStringLiteral("ثبت شد")}));
  EXPECT_FALSE(list->item(0, 3)->text().isEmpty()) << "the number it got here";

  browser()->Edit15->setFocus(Qt::MouseFocusReason);
  EXPECT_FALSE(list->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Backends, StoredInvoicesScreenTest, testsupport::AllBackends(), testsupport::BackendName);
INSTANTIATE_TEST_SUITE_P(Backends, ExchangeImportScreenTest, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
