// The accounts window driven through its keys: a purchase entry, its payment in cash and
// by cheque, the balance, the cheque cashed and reversed at a bank, a cheque printed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFontMetricsF>
#include <functional>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>

#include "app/core/app_schema.h"
#include "common/core/book_amounts.h"
#include "common/core/money.h"
#include "common/core/session.h"
#include "common/core/typed_text.h"
#include "common/db_controls.h"
#include "common/message_window.h"
#include "common/screen_conventions.h"
#include "db/connection.h"
#include "db/tables.h"
#include "db/dataset.h"
#include "db/query.h"
#include "printing/migrations.h"
#include "printing/report_renderer.h"
#include "printing/report_viewer.h"
#include "tests/support/listed_row.h"
#include "tests/support/test_db.h"
#include "till/accounts/core/bank.h"
#include "till/accounts/core/ledger.h"
#include "till/accounts/tform71.h"

namespace {

using namespace accounts;

class AccountsWindowTest : public testsupport::DatabaseTest {
 protected:
  std::vector<db::Migration> migrations() const override {
    return testsupport::Modules(
        {db::CoreMigrations(), app::AppMigrations(), printing::PrintingMigrations(), AccountsMigrations()});
  }
  void SetUp() override {
    testsupport::DatabaseTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    common::Session().userId = 3;
    common::Session().operatorName = QStringLiteral("مريم احمدي");
    common::Session().pharmacyName = QStringLiteral("داروخانه شفا");
    common::Session().today = "1403/05/10";
    viewer = new printing::TForm70();
    viewer->setConnection(&conn());
    viewer->setMessageHandler([this](const QString& m) { viewerMessage = m; });
    form = new TForm71(&conn(), viewer);
    form->clock = [] { return QStringLiteral("10:15:00"); };
    form->openFromMainWindow();
    QApplication::setActiveWindow(form);
  }
  void TearDown() override {
    closeMessages();
    delete form;
    delete viewer;
    common::Session() = {};
  }
  void key(int k, const QString& text = QString()) {
    QWidget* w = QApplication::focusWidget();
    if (!w) w = form;
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, text);
    QApplication::sendEvent(w, &press);
    QCoreApplication::processEvents();
  }
  void type(const QString& text) {
    QWidget* w = QApplication::focusWidget();
    ASSERT_NE(w, nullptr);
    for (QChar ch : text) {
      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
      QApplication::sendEvent(w, &press);
    }
    QCoreApplication::processEvents();
  }
  QString messageWindowName;  // of the last message answered
  QString focusName() {
    QWidget* w = QApplication::focusWidget();
    return w ? w->objectName() : QString();
  }
  // A key pressed on a message window, as the operator answers it.
  void answer(QWidget* message, int k) {
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
    QApplication::sendEvent(message, &press);
    QCoreApplication::processEvents();
  }
  common::MessageWindow* shownMessage() const {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* m = qobject_cast<common::MessageWindow*>(w); m && m->isVisible()) return m;
    return nullptr;
  }
  // The message window shown, its sentence; answered with its first button.
  QString answerMessage() {
    QString sentence;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* m = qobject_cast<common::MessageWindow*>(w); m && m->isVisible()) {
        sentence = m->Label1->text();
        messageWindowName = m->objectName();
        m->BitBtn1->click();
      }
    QCoreApplication::processEvents();
    return sentence;
  }
  void closeMessages() {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (qobject_cast<common::MessageWindow*>(w)) delete w;
  }
  QVariant field(const QString& sql) { return conn().scalar(sql); }
  qint64 countWhere(const QString& sql, common::Rials value) { return conn().scalar(sql, {value}).toLongLong(); }
  // The viewer shows itself over the window; the user comes back to the window.
  void backFromViewer(QWidget* focus) {
    viewer->hide();
    QApplication::setActiveWindow(form);
    focus->setFocus();
    QCoreApplication::processEvents();
  }

  printing::TForm70* viewer = nullptr;
  TForm71* form = nullptr;
  QString viewerMessage;
};

TEST_P(AccountsWindowTest, PurchasePaymentChequeAndBank) {
  ASSERT_EQ(AddSupplier(conn(), "1", QStringLiteral("پخش البرز")), SupplierEdit::kDone);
  EXPECT_EQ(focusName(), "MaskEdit2");
  // F8: a purchase of 12,000,000.
  key(Qt::Key_F8);
  ASSERT_EQ(focusName(), "ComboBox1");
  key(Qt::Key_Down);
  EXPECT_EQ(form->ComboBox1->currentText(), entry_kind::kPurchase);
  form->Edit1->setFocus();
  type(QStringLiteral("پخش البرز"));
  key(Qt::Key_Return);
  type("F-881");
  key(Qt::Key_Return);
  key(Qt::Key_Return);
  ASSERT_EQ(focusName(), "Edit3");
  type("1403/05/10");
  key(Qt::Key_Return);
  type("12000000");
  key(Qt::Key_F1);
  ASSERT_EQ(field("SELECT COUNT(*) FROM \"HESAAB\"").toInt(), 1) << form->lastMessage().toStdString();
  EXPECT_EQ(field("SELECT \"BESTAN\" FROM \"HESAAB\"").toLongLong(), 12'000'000);
  EXPECT_EQ(form->mode(), TForm71::Mode::kBrowse);
  EXPECT_EQ(form->Edit11->text(), "1");

  // F4: 2,000,000 in cash and a cheque of 10,000,000 due next month.
  key(Qt::Key_F4);
  ASSERT_EQ(focusName(), "Edit5");
  type("2000000");
  key(Qt::Key_Return);
  type("10000000");
  key(Qt::Key_Return);
  ASSERT_EQ(focusName(), "ComboBox9");
  key(Qt::Key_Down);
  key(Qt::Key_F1);
  ASSERT_EQ(field("SELECT COUNT(*) FROM \"HESSA1\"").toInt(), 1) << form->lastMessage().toStdString();
  EXPECT_EQ(field("SELECT \"TARCHK\" FROM \"HESSA1\"").toString(), "1403/06/10");
  EXPECT_EQ(field("SELECT \"BEDHKR\" FROM \"HESAAB\"").toLongLong(), 12'000'000);
  EXPECT_EQ(field("SELECT \"SABT\" FROM \"HESAAB\"").toString(), kSettled);
  // The lists show the amounts with separators, as typed on paper.
  const auto shown = [](common::DBGrid* grid, int row, int column) {
    const QModelIndex i = grid->model()->index(row, column);
    return qobject_cast<QStyledItemDelegate*>(grid->itemDelegateForIndex(i))->displayText(i.data(), QLocale());
  };
  EXPECT_EQ(shown(form->DBGrid1, 0, 7), "12,000,000");
  EXPECT_EQ(shown(form->DBGrid2, 0, 1), "2,000,000");
  EXPECT_EQ(shown(form->DBGrid2, 0, 2), "10,000,000");
  EXPECT_EQ(shown(form->DBGrid2, 0, 3), "1403/06/10") << "a date is not an amount";

  // This month as the range, F5 for the balance and F2 for its report.
  form->MaskEdit2->setFocus();
  type("1403/05/01");
  key(Qt::Key_Return);
  EXPECT_EQ(form->MaskEdit1->text(), "1403/05/01");
  form->MaskEdit1->selectAll();
  type("1403/05/31");
  key(Qt::Key_F5);
  ASSERT_TRUE(form->Panel2->isVisible());
  EXPECT_EQ(form->Edit16->text(), "-");
  EXPECT_EQ(form->Edit14->text(), "12,000,000");
  // Each total is shown whole, up to the hundreds of billions.
  for (QLineEdit* e : {form->Edit14, form->Edit15, form->Edit21}) {
    EXPECT_GE(e->width() - 8, e->fontMetrics().horizontalAdvance(QStringLiteral("999,999,999,999")))
        << e->objectName().toStdString();
    EXPECT_TRUE(QRect(QPoint(), form->size()).contains(QRect(e->mapTo(form, QPoint()), e->size())))
        << e->objectName().toStdString();
  }
  key(Qt::Key_F2);
  EXPECT_EQ(viewer->document().layoutId, "H/A-EN1") << viewerMessage.toStdString();
  EXPECT_EQ(viewer->document().rowCount, 1);
  EXPECT_EQ(field("SELECT \"OPRATO\" FROM \"HESAAB\"").toString(), "") << "the report writes nothing";
  backFromViewer(form->MaskEdit1);
  key(Qt::Key_F9);
  EXPECT_FALSE(form->Panel2->isVisible());

  // F12: the cheque cashed at Mellat, then refused a second time.
  key(Qt::Key_F12);
  ASSERT_TRUE(form->Panel6->isVisible());
  form->bankButtons[4]->click();
  key(Qt::Key_F1);
  EXPECT_EQ(field("SELECT \"PASS\" FROM \"HESSA1\"").toString(), kChequeCashed) << form->lastMessage().toStdString();
  EXPECT_EQ(BankBalance(conn(), QStringLiteral("بانک ملت")), -10'000'000);
  key(Qt::Key_F1);
  EXPECT_EQ(answerMessage(), kAlreadyCashedMessage);
  EXPECT_EQ(messageWindowName, "Form80");
  EXPECT_EQ(BankRowCount(conn(), QStringLiteral("بانک ملت")), 1);

  // Reversed: the money back, the cheque undetermined; a second reversal is refused.
  form->Button28->click();
  EXPECT_EQ(field("SELECT \"PASS\" FROM \"HESSA1\"").toString(), kChequeUndetermined);
  EXPECT_EQ(BankBalance(conn(), QStringLiteral("بانک ملت")), 0);
  form->ADOQuery7->first();
  form->Button28->click();
  EXPECT_FALSE(answerMessage().isEmpty());
  EXPECT_EQ(BankRowCount(conn(), QStringLiteral("بانک ملت")), 2);

  // A free withdrawal after typing: F5 works only in free mode.
  form->RadioButton5->click();
  form->Edit31->setFocus();
  type("500");
  key(Qt::Key_F5);
  EXPECT_FALSE(answerMessage().isEmpty()) << "no date chosen";
  EXPECT_EQ(BankRowCount(conn(), QStringLiteral("بانک ملت")), 2);

  // F4: the cheque print, refused until complete, then with the words of its amount.
  key(Qt::Key_F4);
  ASSERT_TRUE(form->Panel12->isVisible());
  ASSERT_EQ(focusName(), "ComboBox20");
  key(Qt::Key_F1);
  EXPECT_FALSE(answerMessage().isEmpty());
  form->printDateBoxes[0]->setFocus();
  key(Qt::Key_Down);  // the first year
  key(Qt::Key_Return);
  key(Qt::Key_Down);
  key(Qt::Key_Return);
  key(Qt::Key_Down);
  key(Qt::Key_Down);
  key(Qt::Key_Down);
  key(Qt::Key_Return);
  ASSERT_EQ(focusName(), "Edit54");
  type("250");
  key(Qt::Key_Return);
  type(QStringLiteral("پخش البرز"));
  key(Qt::Key_F1);
  EXPECT_EQ(viewer->document().layoutId, "S/B-CH1") << viewerMessage.toStdString();
  EXPECT_TRUE(form->Edit61->text().startsWith(QStringLiteral("سوم فروردين"))) << form->Edit61->text().toStdString();
  backFromViewer(form->Edit62);
  key(Qt::Key_F9);
  EXPECT_FALSE(form->Panel12->isVisible());
  key(Qt::Key_F2);
  EXPECT_EQ(viewer->document().layoutId, "H/B-EN1") << viewerMessage.toStdString();
  backFromViewer(form->Edit29);
  key(Qt::Key_F3);
  EXPECT_EQ(viewer->document().layoutId, "H/C-EN1") << viewerMessage.toStdString();
  backFromViewer(form->Edit29);
  key(Qt::Key_F9);
  EXPECT_FALSE(form->Panel6->isVisible());
}

TEST_P(AccountsWindowTest, AnEntryWithAPaymentIsNotDeleted) {
  AddTypedEntry(conn(), {entry_kind::kSale, "a", "", "", "1403/05/02", "900", "09:00:00"});
  form->openFromMainWindow();
  key(Qt::Key_F4);
  type("100");
  key(Qt::Key_F1);
  ASSERT_EQ(field("SELECT COUNT(*) FROM \"HESSA1\"").toInt(), 1) << form->lastMessage().toStdString();
  key(Qt::Key_F6);
  key(Qt::Key_F1);
  EXPECT_EQ(answerMessage(), kEntryHasPaymentsMessage);
  EXPECT_EQ(messageWindowName, "Form72");
  EXPECT_EQ(form->mode(), TForm71::Mode::kDelete);
  key(Qt::Key_F9);
  key(Qt::Key_F3);
  EXPECT_EQ(form->mode(), TForm71::Mode::kPaymentDeletion);
  key(Qt::Key_F1);
  EXPECT_EQ(field("SELECT COUNT(*) FROM \"HESSA1\"").toInt(), 0);
  EXPECT_EQ(field("SELECT \"SABT\" FROM \"HESAAB\"").toString(), kUnsettled);
  key(Qt::Key_F6);
  key(Qt::Key_F1);
  EXPECT_EQ(field("SELECT COUNT(*) FROM \"HESAAB\"").toInt(), 0);
}

// An entry corrected on another workstation after this list was read (reference R5 to
// R6, its count of edits moved by one): F6 and F1 refuse its deletion whether the
// correction came before F6 or between F6 and F1; the list shows R5 until the refusal is
// answered and R6 after.  An entry nobody corrected is deleted by the same keys.
TEST_P(AccountsWindowTest, AnEntryCorrectedElsewhereSinceTheListWasReadIsNotDeleted) {
  enum class Corrected { kNever, kBeforeF6, kAfterF6 };
  auto other = testdb_->connect();
  for (const Corrected when : {Corrected::kBeforeF6, Corrected::kAfterF6, Corrected::kNever}) {
    SCOPED_TRACE(int(when));
    conn().exec(QStringLiteral("DELETE FROM \"HESAAB\""));
    const BookResult added = AddTypedEntry(conn(), {entry_kind::kSale, "a", "R5", "7", "1403/05/02", "900", "09:00:00"});
    ASSERT_TRUE(added.ok());
    form->openFromMainWindow();
    QApplication::setActiveWindow(form);
    ASSERT_EQ(form->ADOQuery1->text("NUMFAM"), "R5");
    const auto correct = [&] {
      const std::optional<LedgerRow> read = ReadLedgerRow(*other, added.key);
      ASSERT_TRUE(read);
      ASSERT_TRUE(ChangeEntry(*other, *read, {"a", "R6", "7", "1403/05/02"}).ok());
    };
    if (when == Corrected::kBeforeF6) ASSERT_NO_FATAL_FAILURE(correct());
    key(Qt::Key_F6);
    ASSERT_EQ(form->mode(), TForm71::Mode::kDelete);
    if (when == Corrected::kAfterF6) ASSERT_NO_FATAL_FAILURE(correct());
    key(Qt::Key_F1);
    if (when == Corrected::kNever) {
      EXPECT_EQ(field("SELECT COUNT(*) FROM \"HESAAB\"").toInt(), 0) << form->lastMessage().toStdString();
      EXPECT_EQ(form->mode(), TForm71::Mode::kBrowse);
      continue;
    }
    EXPECT_EQ(field("SELECT \"NUMFAM\" FROM \"HESAAB\"").toString(), "R6") << "the corrected entry stays";
    EXPECT_EQ(form->ADOQuery1->text("NUMFAM"), "R5") << "the list as read until the refusal is answered";
    EXPECT_EQ(answerMessage(), db::Dataset::kRowChangedElsewhere);
    EXPECT_EQ(form->mode(), TForm71::Mode::kBrowse);
    EXPECT_EQ(form->ADOQuery1->text("NUMFAM"), "R6") << "read again once the refusal is answered";
  }
}

// The balance (F5) and its report (F2) come from one read made as F5 is pressed: an entry
// added elsewhere before it is in the rows and the sums alike, one added after it in
// neither, so the printed header always agrees with the printed rows and the screen.
TEST_P(AccountsWindowTest, TheBalanceAndItsReportComeFromOneRead) {
  ASSERT_TRUE(AddTypedEntry(conn(), {entry_kind::kPurchase, "a", "F-10", "10", "1403/05/02", "900", "09:00:00"}).ok());
  form->openFromMainWindow();
  ASSERT_EQ(form->ADOQuery1->recordCount(), 1);
  // Another workstation books a purchase while this list is on screen.
  ASSERT_TRUE(AddTypedEntry(conn(), {entry_kind::kPurchase, "b", "F-11", "11", "1403/05/03", "500", "09:30:00"}).ok());
  form->MaskEdit2->setFocus();
  type("1403/05/01");
  key(Qt::Key_Return);
  form->MaskEdit1->selectAll();
  type("1403/05/31");
  key(Qt::Key_F5);
  ASSERT_TRUE(form->Panel2->isVisible());
  EXPECT_EQ(form->Edit15->text(), "1,400");
  EXPECT_EQ(form->ADOQuery1->recordCount(), 2) << "the rows beside the sums are the ones summed";
  EXPECT_EQ(form->Edit11->text(), "2");
  // And another after it: neither the strip nor the report counts it.
  ASSERT_TRUE(AddTypedEntry(conn(), {entry_kind::kPurchase, "c", "F-12", "12", "1403/05/04", "7000", "10:00:00"}).ok());
  key(Qt::Key_F2);
  const printing::ReportDocument& doc = viewer->document();
  ASSERT_EQ(doc.layoutId, "H/A-EN1") << viewerMessage.toStdString();
  EXPECT_EQ(doc.rowCount, 2);
  EXPECT_TRUE(doc.texts(-1, printing::ReportText::FieldValue).contains("1,400"));
  EXPECT_TRUE(doc.texts(-1, printing::ReportText::Total).contains("1,400"));
  EXPECT_EQ(form->Edit15->text(), "1,400");
  backFromViewer(form->MaskEdit1);
  // Leaving the strip lists the entries as they now stand.
  key(Qt::Key_F9);
  EXPECT_FALSE(form->Panel2->isVisible());
  EXPECT_EQ(form->ADOQuery1->recordCount(), 3);
}

// F2 on the balance without a date range prints nothing and says so; the keyboard comes
// back to the range's first box.
TEST_P(AccountsWindowTest, TheBalanceReportWithoutARangeSaysWhatIsMissing) {
  ASSERT_TRUE(AddTypedEntry(conn(), {entry_kind::kPurchase, "a", "F-10", "10", "1403/05/02", "900", "09:00:00"}).ok());
  form->openFromMainWindow();
  form->MaskEdit2->setFocus();
  key(Qt::Key_F5);
  ASSERT_TRUE(form->Panel2->isVisible());
  key(Qt::Key_F2);
  common::MessageWindow* m = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* mw = qobject_cast<common::MessageWindow*>(w); mw && mw->isVisible()) m = mw;
  ASSERT_NE(m, nullptr) << "the balance closed without a word";
  EXPECT_TRUE(m->Label1->text().contains(QStringLiteral("از تاريخ"))) << m->Label1->text().toStdString();
  EXPECT_TRUE(viewerMessage.isEmpty());
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(m, &enter);
  QCoreApplication::processEvents();
  EXPECT_FALSE(form->Panel2->isVisible());
  EXPECT_EQ(QApplication::focusWidget(), form->dateBoxes[0]);
}

// The banks report prints the account as it stands when asked for, and the window shows
// the same rows and balance.
TEST_P(AccountsWindowTest, TheBanksReportReadsTheAccountWhenAskedFor) {
  const QString mellat = Banks()[4].value;
  ASSERT_EQ(FreeDeposit(conn(), {mellat, 7'000'000, "1403/05/01", QStringLiteral("واريز"), {}}).status,
            BankResult::kDone);
  key(Qt::Key_F12);
  ASSERT_TRUE(form->Panel6->isVisible());
  form->bankButtons[4]->click();
  EXPECT_EQ(form->Edit30->text(), "7,000,000");
  // A deposit made at another workstation.
  ASSERT_EQ(FreeDeposit(conn(), {mellat, 500'000, "1403/05/02", QStringLiteral("واريز"), {}}).status,
            BankResult::kDone);
  key(Qt::Key_F3);
  const printing::ReportDocument& doc = viewer->document();
  ASSERT_EQ(doc.layoutId, "H/C-EN1") << viewerMessage.toStdString();
  EXPECT_EQ(doc.rowCount, 2);
  EXPECT_TRUE(doc.texts(-1, printing::ReportText::Cell).contains("7,500,000"));
  EXPECT_EQ(form->ADOQuery7->recordCount(), 2);
  EXPECT_EQ(form->Edit30->text(), "7,500,000");
  backFromViewer(form->Edit29);
}

// The window opens on every entry with the last current; a search as typed lists what it
// finds and shows their number; every list numbers its rows from 1.
TEST_P(AccountsWindowTest, TheListsNumberTheirRowsAndASearchCountsWhatItFinds) {
  for (const char* number : {"10", "12", "30"})
    ASSERT_TRUE(AddTypedEntry(conn(), {entry_kind::kSale, "a", "", number, "1403/05/02", "900", "09:00:00"}).ok());
  form->openFromMainWindow();
  EXPECT_EQ(form->Edit11->text(), "3");
  EXPECT_EQ(form->ADOQuery1->recNo(), 2) << "the last entry is current";
  QAbstractItemModel* entries = form->DBGrid1->model();
  EXPECT_EQ(entries->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("رديف"));
  for (int r = 0; r < 3; ++r) EXPECT_EQ(entries->index(r, 0).data().toString(), QString::number(r + 1));

  // Digits typed on a Persian keyboard.
  form->Edit25->setFocus();
  type(QStringLiteral("۱"));
  EXPECT_EQ(form->Edit11->text(), "2");
  ASSERT_EQ(entries->rowCount(), 2);
  EXPECT_EQ(entries->index(1, 0).data().toString(), "2");
  EXPECT_EQ(entries->index(1, 4).data().toString(), "12");
  // The total field drops everything but digits and blanks.
  form->Edit4->setFocus();
  type(QStringLiteral("9x,0 ۵"));
  EXPECT_EQ(form->Edit4->text(), QStringLiteral("90 ۵"));
  form->Edit4->clear();

  // Two payments on the current entry, numbered in their own list.
  key(Qt::Key_F4);
  type("100");
  key(Qt::Key_F1);
  key(Qt::Key_F4);
  type("50");
  key(Qt::Key_F1);
  ASSERT_EQ(field("SELECT COUNT(*) FROM \"HESSA1\"").toInt(), 2) << form->lastMessage().toStdString();
  QAbstractItemModel* payments = form->DBGrid2->model();
  ASSERT_EQ(payments->rowCount(), 2);
  EXPECT_EQ(payments->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("رديف"));
  EXPECT_EQ(payments->index(1, 0).data().toString(), "2");
}

// F10's supplier list is kept in place from its keys: Insert adds, F2 changes the current
// supplier, Esc drops what is typed, Ctrl+Delete removes after a question, Enter picks.
TEST_P(AccountsWindowTest, TheSupplierListAddsChangesAndRemovesSuppliers) {
  ASSERT_EQ(AddSupplier(conn(), "S1", QStringLiteral("پخش البرز")), SupplierEdit::kDone);
  auto supplierName = [this](const char* code) {
    return field(QStringLiteral("SELECT \"FROSHA\" FROM \"FROSHA\" WHERE \"COD\" = '%1'").arg(code)).toString();
  };
  key(Qt::Key_F10);
  ASSERT_EQ(focusName(), "Edit26");
  form->DBGrid3->setFocus();

  // Insert: the code, Enter, the name, Enter.
  key(Qt::Key_Insert);
  ASSERT_EQ(focusName(), "SupplierCode");
  type("S2");
  key(Qt::Key_Return);
  type(QStringLiteral("پخش سپهر"));
  key(Qt::Key_Return);
  EXPECT_EQ(supplierName("S2"), QStringLiteral("پخش سپهر")) << form->lastMessage().toStdString();
  EXPECT_EQ(focusName(), "DBGrid3");
  EXPECT_EQ(form->ADOQuery3->text("COD"), "S2") << "the new supplier is current";

  // F2: the current supplier's name changed; an emptied name is refused and kept typing.
  key(Qt::Key_F2);
  ASSERT_EQ(focusName(), "Edit26");
  EXPECT_EQ(form->Edit26->text(), QStringLiteral("پخش سپهر"));
  form->Edit26->selectAll();
  key(Qt::Key_Backspace);
  key(Qt::Key_Return);
  EXPECT_FALSE(answerMessage().isEmpty());
  EXPECT_EQ(supplierName("S2"), QStringLiteral("پخش سپهر"));
  form->Edit26->setFocus();
  type(QStringLiteral("پخش سپهر نو"));
  key(Qt::Key_Return);
  EXPECT_EQ(supplierName("S2"), QStringLiteral("پخش سپهر نو")) << form->lastMessage().toStdString();

  // Esc drops a change; a supplier changed elsewhere since the list was read is refused.
  key(Qt::Key_F2);
  type("x");
  key(Qt::Key_Escape);
  EXPECT_EQ(supplierName("S2"), QStringLiteral("پخش سپهر نو"));
  EXPECT_EQ(focusName(), "DBGrid3");
  conn().exec("UPDATE \"FROSHA\" SET \"FROSHA\" = 'elsewhere' WHERE \"COD\" = 'S2'");
  key(Qt::Key_F2);
  type("y");
  key(Qt::Key_Return);
  EXPECT_EQ(answerMessage(), db::Dataset::kRowChangedElsewhere);
  EXPECT_EQ(supplierName("S2"), "elsewhere");
  EXPECT_EQ(form->Edit26->text(), "y") << "the typed name stays to be dropped or corrected";
  // Reading the list again, or closing it, asks first whether to drop the refused name,
  // "خير" the default: the default keeps it, "بله" drops it.
  auto question = [] {
    common::MessageWindow* shown = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* m = qobject_cast<common::MessageWindow*>(w); m && m->isVisible()) shown = m;
    return shown;
  };
  const QString dropRefused = QStringLiteral("تغيير اين رديف ثبت نشده است. تغيير کنار گذاشته شود؟");
  form->NavRefresh->click();
  QCoreApplication::processEvents();
  common::MessageWindow* asked = question();
  ASSERT_NE(asked, nullptr) << "the refused name was dropped without asking";
  EXPECT_EQ(asked->Label1->text(), dropRefused);
  EXPECT_EQ(asked->defaultButton()->text(), QStringLiteral("خير"));
  asked->defaultButton()->click();
  QCoreApplication::processEvents();
  EXPECT_EQ(form->Edit26->text(), "y");
  EXPECT_EQ(supplierName("S2"), "elsewhere");
  form->NavClose->click();
  QCoreApplication::processEvents();
  EXPECT_EQ(answerMessage(), dropRefused);
  EXPECT_EQ(form->Edit26->text(), "");
  EXPECT_FALSE(form->Panel3->isVisible()) << "closed once the name was dropped";
  EXPECT_EQ(supplierName("S2"), "elsewhere");
  key(Qt::Key_F10);
  form->DBGrid3->setFocus();
  form->ADOQuery3->last();

  // Ctrl+Delete asks first; "بله" removes the supplier.
  form->DBGrid3->setFocus();
  form->ADOQuery3->first();
  QKeyEvent remove(QEvent::KeyPress, Qt::Key_Delete, Qt::ControlModifier);
  QApplication::sendEvent(form->DBGrid3, &remove);
  QCoreApplication::processEvents();
  EXPECT_EQ(field("SELECT COUNT(*) FROM \"FROSHA\"").toInt(), 2) << "nothing removed before the answer";
  EXPECT_EQ(answerMessage(), QStringLiteral("فروشنده «پخش البرز» حذف شود؟"));
  EXPECT_EQ(field("SELECT COUNT(*) FROM \"FROSHA\"").toInt(), 1);

  // Enter picks the current supplier into the party field.
  form->DBGrid3->setFocus();
  key(Qt::Key_Return);
  EXPECT_EQ(form->Edit1->text(), "elsewhere");
  EXPECT_FALSE(form->Panel3->isVisible());
}

// The window left with the supplier picker open (its back button clicked, or hidden from
// outside) opens again on the entries alone, as it first opened: a supplier typed in the
// picker is stored as its «بستن» stores it, a new row with nothing typed goes unasked,
// and a change refused as made elsewhere is asked about, «خير» keeping the picker on it.
TEST_P(AccountsWindowTest, OpenedAgainTheWindowShowsNoSupplierPickerAndDropsNothingTypedThere) {
  const struct {
    const char* how;
    bool hiddenFromOutside;
    const char* code;  // typed as a new supplier, with its name; none: nothing typed
  } cases[] = {
      {"the list looked at, the back button", false, nullptr},
      {"the list looked at, hidden", true, nullptr},
      {"a new row with nothing typed, the back button", false, ""},
      {"a new row with nothing typed, hidden", true, ""},
      {"a new supplier typed, the back button", false, "S71"},
      {"a new supplier typed, hidden", true, "S72"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    form->openFromMainWindow();
    QApplication::setActiveWindow(form);
    const int suppliers = field("SELECT COUNT(*) FROM \"FROSHA\"").toInt();
    key(Qt::Key_F10);
    ASSERT_TRUE(form->Panel3->isVisible());
    if (c.code) {
      form->DBGrid3->setFocus();
      key(Qt::Key_Insert);
      ASSERT_EQ(focusName(), "SupplierCode");
      if (*c.code) {
        type(QLatin1String(c.code));
        form->Edit26->setFocus();
        type(QStringLiteral("پخش ") + QLatin1String(c.code));
      }
    }
    if (c.hiddenFromOutside) {
      form->hide();
    } else {
      form->Button1->click();
      QCoreApplication::processEvents();
      EXPECT_FALSE(form->isVisible()) << "the back button leaves the window";
    }
    form->openFromMainWindow();
    QApplication::setActiveWindow(form);
    QCoreApplication::processEvents();
    EXPECT_EQ(shownMessage(), nullptr) << "nothing to ask about";
    EXPECT_FALSE(form->Panel3->isVisible());
    EXPECT_TRUE(form->DBGrid1->isVisible());
    const bool typed = c.code && *c.code;
    EXPECT_EQ(field("SELECT COUNT(*) FROM \"FROSHA\"").toInt(), suppliers + (typed ? 1 : 0));
    if (typed)
      EXPECT_EQ(field(QStringLiteral("SELECT \"FROSHA\" FROM \"FROSHA\" WHERE \"COD\" = '%1'").arg(c.code)).toString(),
                QStringLiteral("پخش ") + QLatin1String(c.code));
  }

  // A change refused as made elsewhere: asked about when the window opens again.
  ASSERT_EQ(AddSupplier(conn(), "S73", QStringLiteral("پخش البرز")), SupplierEdit::kDone);
  key(Qt::Key_F10);
  form->DBGrid3->setFocus();
  form->ADOQuery3->last();
  ASSERT_EQ(form->ADOQuery3->text("COD"), "S73");
  conn().exec("UPDATE \"FROSHA\" SET \"FROSHA\" = 'elsewhere' WHERE \"COD\" = 'S73'");
  key(Qt::Key_F2);
  type("y");
  key(Qt::Key_Return);
  EXPECT_EQ(answerMessage(), db::Dataset::kRowChangedElsewhere);
  form->hide();
  form->openFromMainWindow();
  QCoreApplication::processEvents();
  common::MessageWindow* asked = shownMessage();
  ASSERT_NE(asked, nullptr) << "the refused name was dropped without asking";
  EXPECT_EQ(asked->defaultButton()->text(), QStringLiteral("خير"));
  asked->defaultButton()->click();
  QCoreApplication::processEvents();
  EXPECT_TRUE(form->Panel3->isVisible()) << "«خير» keeps the picker on what was typed";
  EXPECT_EQ(form->Edit26->text(), "y");
  form->hide();
  form->openFromMainWindow();
  QCoreApplication::processEvents();
  ASSERT_NE(shownMessage(), nullptr);
  answerMessage();  // «بله»: dropped
  EXPECT_FALSE(form->Panel3->isVisible());
  EXPECT_EQ(field("SELECT \"FROSHA\" FROM \"FROSHA\" WHERE \"COD\" = 'S73'").toString(), "elsewhere");
}

// A supplier read by the list and changed elsewhere on its code keeps both changes when
// its name is changed here; F10 finds the entries of a name stored longer than they keep.
TEST_P(AccountsWindowTest, ASuppliersOtherColumnChangedElsewhereIsKeptAndALongNameFindsItsEntries) {
  const QString longName = QStringLiteral("پخش ") + QString(142, QChar(0x067E));
  db::InsertRow(conn(), "FROSHA", {{"COD", "S1"}, {"FROSHA", longName}}, "RID");
  LedgerEntry e;
  e.kind = entry_kind::kPurchase;
  e.partyName = longName.left(100);
  e.documentNumber = 7;
  e.date = "1403/05/10";
  e.total = 1000;
  const qint64 cut = AppendLedgerEntry(conn(), e);
  // The entry kept the first 100 letters of a name the list holds whole: the old data
  // this test stands for.
  testdb_->expectAuditFindings({QStringLiteral("HESAAB PRIMAR %1: supplier «%2» of a «خريد» row is not in FROSHA")
                                    .arg(cut)
                                    .arg(longName.left(100))});
  // Another party's entry, which the long name does not find.
  LedgerEntry other = e;
  other.kind = entry_kind::kExpense;
  other.partyName = QStringLiteral("پخش مهتاب");
  other.documentNumber = 8;
  AppendLedgerEntry(conn(), other);

  key(Qt::Key_F10);
  form->DBGrid3->setFocus();
  key(Qt::Key_Return);
  EXPECT_EQ(form->Edit1->text(), longName);
  EXPECT_EQ(form->ADOQuery1->recordCount(), 1) << "its entry found";

  // Read by the list, then its code changed elsewhere; the name changed here keeps it.
  key(Qt::Key_F10);
  form->DBGrid3->setFocus();
  conn().exec("UPDATE \"FROSHA\" SET \"COD\" = 'S9' WHERE \"COD\" = 'S1'");
  key(Qt::Key_F2);
  ASSERT_EQ(focusName(), "Edit26");
  EXPECT_EQ(form->Edit26->maxLength(), kSupplierNameLength);
  type(QStringLiteral("پخش البرز"));
  key(Qt::Key_Return);
  EXPECT_EQ(form->lastMessage(), QString());
  EXPECT_EQ(field("SELECT \"COD\" || '/' || \"FROSHA\" FROM \"FROSHA\"").toString(), QStringLiteral("S9/پخش البرز"));

  // Closed with F9 while a name is typed: stored, as by the post.
  form->DBGrid3->setFocus();
  key(Qt::Key_F2);
  type(QStringLiteral("پخش البرز نو"));
  key(Qt::Key_F9);
  EXPECT_FALSE(form->Panel3->isVisible());
  EXPECT_EQ(field("SELECT \"FROSHA\" FROM \"FROSHA\"").toString(), QStringLiteral("پخش البرز نو"));
}

// F7 edits the entry in the bound fields over the search fields, which keep the search;
// the number of an entry a purchase appended stays read-only; F9 drops what was typed.
TEST_P(AccountsWindowTest, AnEditTakesPlaceInTheBoundFieldsOverTheSearch) {
  ASSERT_TRUE(AddTypedEntry(conn(), {entry_kind::kSale, "a", "R-1", "7", "1403/05/02", "900", "09:00:00"}).ok());
  LedgerEntry purchase;
  purchase.kind = entry_kind::kPurchase;
  purchase.partyName = "b";
  ASSERT_EQ(AddSupplier(conn(), "", purchase.partyName), SupplierEdit::kDone);
  purchase.reference = "P-1";
  purchase.documentNumber = 12;
  purchase.date = "1403/05/03";
  purchase.total = 500;
  AppendLedgerEntry(conn(), purchase);
  form->openFromMainWindow();
  form->ComboBox1->setCurrentIndex(form->ComboBox1->findText(entry_kind::kSale));
  ASSERT_EQ(form->Edit11->text(), "1");

  key(Qt::Key_F7);
  ASSERT_EQ(form->mode(), TForm71::Mode::kEdit);
  EXPECT_EQ(focusName(), "DBEdit1");
  for (auto [bound, search] : {std::pair<QLineEdit*, QLineEdit*>{form->DBEdit1, form->Edit1}, {form->DBEdit2, form->Edit2},
                               {form->DBEdit26, form->Edit25}, {form->DBEdit3, form->Edit3}}) {
    EXPECT_TRUE(bound->isVisible() && !bound->isReadOnly()) << bound->objectName().toStdString();
    EXPECT_FALSE(search->isVisible()) << search->objectName().toStdString();
  }
  EXPECT_FALSE(form->DBEdit4->isVisible()) << "amounts are not edited";
  EXPECT_EQ(form->DBEdit2->text(), "R-1");
  form->DBEdit1->selectAll();
  type("c");
  key(Qt::Key_Return);
  EXPECT_EQ(focusName(), "DBEdit2");
  key(Qt::Key_Return);
  EXPECT_EQ(focusName(), "DBEdit26");
  form->DBEdit26->selectAll();
  type("8");
  key(Qt::Key_Return);
  EXPECT_EQ(focusName(), "DBEdit3");
  key(Qt::Key_Return);
  EXPECT_EQ(focusName(), "DBMemo1");
  key(Qt::Key_F1);
  EXPECT_EQ(form->mode(), TForm71::Mode::kBrowse) << form->lastMessage().toStdString();
  EXPECT_EQ(field("SELECT \"NUMEFR\" || '/' || \"SHOMAR\" FROM \"HESAAB\" WHERE \"DASTI\" = 1").toString(), "c/8");
  EXPECT_EQ(form->ComboBox1->currentText(), entry_kind::kSale) << "the search stays";
  EXPECT_TRUE(form->Edit1->isVisible() && form->Edit1->text().isEmpty());
  EXPECT_FALSE(form->DBEdit1->isVisible());

  // The purchase's entry: its number belongs to the invoice; F9 keeps the stored texts.
  form->ComboBox1->setCurrentIndex(form->ComboBox1->findText(entry_kind::kPurchase));
  key(Qt::Key_F7);
  ASSERT_EQ(form->mode(), TForm71::Mode::kEdit);
  EXPECT_EQ(form->DBEdit26->text(), "12");
  EXPECT_TRUE(form->DBEdit26->isReadOnly());
  form->DBEdit1->selectAll();
  type("x");
  key(Qt::Key_F9);
  EXPECT_EQ(form->mode(), TForm71::Mode::kBrowse);
  EXPECT_EQ(field("SELECT \"NUMEFR\" FROM \"HESAAB\" WHERE \"SHOMAR\" = 12").toString(), "b");
  EXPECT_EQ(form->DBEdit1->text(), "b") << "the bound field follows the entry again";
}

// F4 shows the entry's texts and amounts read-only over the search fields; the due date
// is proposed as today once the non-cash amount is left and follows its lists.
TEST_P(AccountsWindowTest, APaymentShowsTheEntryAndTakesItsDueDateFromTheLists) {
  ASSERT_TRUE(AddTypedEntry(conn(), {entry_kind::kPurchase, "a", "R-1", "", "1403/05/02", "1000", "09:00:00"}).ok());
  form->openFromMainWindow();
  key(Qt::Key_F4);
  ASSERT_EQ(form->mode(), TForm71::Mode::kPayment);
  const std::pair<QLineEdit*, const char*> shown[] = {{form->DBEdit1, "a"},    {form->DBEdit2, "R-1"},
                                                      {form->DBEdit3, "1403/05/02"}, {form->DBEdit4, "1000"},
                                                      {form->DBEdit8, "0"},    {form->DBEdit9, "1000"},
                                                      {form->DBEdit10, "بلاتکليف"}};
  for (const auto& [bound, text] : shown) {
    EXPECT_TRUE(bound->isVisible() && bound->isReadOnly()) << bound->objectName().toStdString();
    EXPECT_EQ(bound->text(), QString::fromUtf8(text)) << bound->objectName().toStdString();
  }
  EXPECT_FALSE(form->DBEdit26->isVisible());
  form->DBEdit8->setFocus();
  key(Qt::Key_Return);
  EXPECT_EQ(focusName(), "DBEdit9");
  key(Qt::Key_Return);
  EXPECT_EQ(focusName(), "DBEdit10");
  form->DBEdit4->setFocus();
  key(Qt::Key_Return);
  EXPECT_EQ(focusName(), "DBEdit1");

  // Cash alone, registered from the cash field: no due date.
  form->Edit5->setFocus();
  type("100");
  key(Qt::Key_F1);
  ASSERT_EQ(field("SELECT COUNT(*) FROM \"HESSA1\"").toInt(), 1) << form->lastMessage().toStdString();
  EXPECT_EQ(field("SELECT \"TARCHK\" FROM \"HESSA1\"").toString(), "0");
  EXPECT_FALSE(form->DBEdit8->isVisible());

  // Cash again, the non-cash field passed with Tab: today's date, the month's list next.
  key(Qt::Key_F4);
  type("200");
  key(Qt::Key_Return);
  ASSERT_EQ(focusName(), "Edit6");
  key(Qt::Key_Tab);
  EXPECT_EQ(form->Edit7->text(), "1403/05/10");
  EXPECT_EQ(focusName(), "ComboBox9");
  key(Qt::Key_F1);
  EXPECT_EQ(field("SELECT \"TARCHK\" FROM \"HESSA1\" WHERE \"NAGHDI\" = 200").toString(), "1403/05/10");

  // A cheque whose day is taken away again is refused; chosen again, it is recorded.
  key(Qt::Key_F4);
  key(Qt::Key_Return);
  type("300");
  key(Qt::Key_Return);
  ASSERT_EQ(focusName(), "ComboBox9");
  key(Qt::Key_Down);
  EXPECT_EQ(form->Edit7->text(), "1403/06/10");
  form->dueBoxes[2]->setFocus();
  form->dueBoxes[2]->setCurrentIndex(0);
  emit form->dueBoxes[2]->activated(0);
  EXPECT_TRUE(form->Edit7->text().isEmpty());
  key(Qt::Key_F1);
  EXPECT_FALSE(answerMessage().isEmpty());
  EXPECT_EQ(field("SELECT COUNT(*) FROM \"HESSA1\"").toInt(), 2);
  EXPECT_EQ(form->mode(), TForm71::Mode::kPayment);
  form->dueBoxes[2]->setFocus();
  key(Qt::Key_Down);
  key(Qt::Key_F1);
  EXPECT_EQ(field("SELECT \"TARCHK\" FROM \"HESSA1\" WHERE \"CHKI\" = 300").toString(), "1403/06/01")
      << form->lastMessage().toStdString();
}

// F3 lists the chosen payment alone until it is deleted or F9 goes back.
TEST_P(AccountsWindowTest, APaymentChosenForDeletionIsListedAlone) {
  ASSERT_TRUE(AddTypedEntry(conn(), {entry_kind::kSale, "a", "", "", "1403/05/02", "900", "09:00:00"}).ok());
  form->openFromMainWindow();
  for (const char* amount : {"100", "200", "300"}) {
    key(Qt::Key_F4);
    type(amount);
    key(Qt::Key_F1);
  }
  ASSERT_EQ(field("SELECT COUNT(*) FROM \"HESSA1\"").toInt(), 3) << form->lastMessage().toStdString();
  QAbstractItemModel* payments = form->DBGrid2->model();
  ASSERT_EQ(payments->rowCount(), 3);
  form->ADOQuery2->moveTo(1);
  key(Qt::Key_F3);
  ASSERT_EQ(form->mode(), TForm71::Mode::kPaymentDeletion);
  ASSERT_EQ(payments->rowCount(), 1);
  EXPECT_EQ(payments->index(0, 1).data().toString(), "200");
  key(Qt::Key_F9);
  EXPECT_EQ(payments->rowCount(), 3);
  form->ADOQuery2->moveTo(1);
  key(Qt::Key_F3);
  key(Qt::Key_F1);
  EXPECT_EQ(field("SELECT SUM(\"NAGHDI\") FROM \"HESSA1\"").toLongLong(), 400);
  ASSERT_EQ(payments->rowCount(), 2);
  EXPECT_EQ(payments->index(1, 1).data().toString(), "300");
}

// The bank's navigator moves through its rows; the balance field follows the current row.
TEST_P(AccountsWindowTest, TheBankNavigatorMovesThroughTheAccount) {
  const QString bank = Banks()[0].value;
  for (qint64 amount : {100, 200, 400})
    ASSERT_TRUE(FreeDeposit(conn(), {bank, amount, "1403/05/02", "n", ""}).ok());
  key(Qt::Key_F12);
  ASSERT_TRUE(form->Panel6->isVisible());
  ASSERT_TRUE(form->DBNavigator2->isVisible());
  EXPECT_EQ(form->Edit30->text(), "700");
  form->Nav2First->click();
  EXPECT_EQ(form->ADOQuery7->recNo(), 0);
  EXPECT_EQ(form->Edit30->text(), "100");
  form->Nav2Next->click();
  EXPECT_EQ(form->Edit30->text(), "300");
  form->Nav2Last->click();
  form->Nav2Prior->click();
  EXPECT_EQ(form->ADOQuery7->recNo(), 1);
  form->Nav2Last->click();
  EXPECT_EQ(form->Edit30->text(), "700");
}

// The window fills the screen, as the other back-office screens do, and opens its
// overlays over all of it.
TEST_P(AccountsWindowTest, TheWindowFillsTheScreen) {
  EXPECT_TRUE(form->isMaximized());
  key(Qt::Key_F12);
  EXPECT_EQ(form->Panel6->geometry(), form->rect());
}

// An entry removed on another workstation since the list was read: F7, F4 and F6 say so
// and read the list again instead of doing nothing; a payment removed elsewhere is said
// at F3, not after its F1.
TEST_P(AccountsWindowTest, AnEntryOrPaymentRemovedElsewhereIsSaidAndTheListReadAgain) {
  ASSERT_TRUE(AddTypedEntry(conn(), {entry_kind::kSale, "a", "R-1", "7", "1403/05/02", "900", "09:00:00"}).ok());
  const BookResult b = AddTypedEntry(conn(), {entry_kind::kSale, "b", "R-2", "8", "1403/05/03", "900", "09:00:00"});
  ASSERT_TRUE(b.ok());
  for (int k : {Qt::Key_F7, Qt::Key_F4, Qt::Key_F6}) {
    form->openFromMainWindow();
    QApplication::setActiveWindow(form);
    ASSERT_EQ(form->ADOQuery1->value("PRIMAR").toLongLong(), b.key);
    conn().exec(QStringLiteral("DELETE FROM \"HESAAB\" WHERE \"PRIMAR\" = ?"), {b.key});
    key(k);
    EXPECT_EQ(answerMessage(), kEntryGoneMessage) << k;
    EXPECT_EQ(form->mode(), TForm71::Mode::kBrowse) << k;
    EXPECT_EQ(form->Edit11->text(), "1") << k;
    EXPECT_EQ(form->ADOQuery1->text("NUMEFR"), "a") << k;
    conn().exec(QStringLiteral("INSERT INTO \"HESAAB\" (\"PRIMAR\", \"NOEFAC\", \"NUMEFR\", \"TARIKH\", \"SAAT\", \"SABT\") "
                               "VALUES (%1, '%2', 'b', '1403/05/03', '09:00:00', '%3')")
                    .arg(b.key)
                    .arg(entry_kind::kSale, kUnsettled));
  }

  form->openFromMainWindow();
  QApplication::setActiveWindow(form);
  PaymentDraft cash;
  cash.cash = 100;
  ASSERT_TRUE(RecordPayment(conn(), b.key, cash).ok());
  form->openFromMainWindow();
  QApplication::setActiveWindow(form);
  ASSERT_EQ(form->DBGrid2->model()->rowCount(), 1);
  const qint64 payment = form->ADOQuery2->value("RID").toLongLong();
  ASSERT_TRUE(DeletePayment(conn(), payment, testsupport::ListedRow(conn(), "HESSA1", "RID", payment)).ok());
  key(Qt::Key_F3);
  EXPECT_EQ(answerMessage(), kPaymentGoneMessage);
  EXPECT_EQ(form->mode(), TForm71::Mode::kBrowse);
  EXPECT_EQ(form->DBGrid2->model()->rowCount(), 0);
}

// A deleted entry's neighbour becomes current, not the list's first entry.
TEST_P(AccountsWindowTest, AfterADeletionTheNextEntryIsCurrent) {
  for (const char* party : {"a", "b", "c"})
    ASSERT_TRUE(AddTypedEntry(conn(), {entry_kind::kSale, party, "", "", "1403/05/02", "900", "09:00:00"}).ok());
  form->openFromMainWindow();
  form->ADOQuery1->moveTo(1);
  key(Qt::Key_F6);
  ASSERT_EQ(form->mode(), TForm71::Mode::kDelete);
  key(Qt::Key_F1);
  EXPECT_EQ(field("SELECT COUNT(*) FROM \"HESAAB\" WHERE \"NUMEFR\" = 'b'").toInt(), 0) << form->lastMessage().toStdString();
  EXPECT_EQ(form->ADOQuery1->text("NUMEFR"), "c");
  // The last entry deleted: the one before it.
  key(Qt::Key_F6);
  key(Qt::Key_F1);
  EXPECT_EQ(form->ADOQuery1->text("NUMEFR"), "a");
}

// Leaving a payment, registered or not, empties the search fields (the type and the date
// range stay), so the list shows the entries of the range again with the paid one current.
TEST_P(AccountsWindowTest, LeavingAPaymentEmptiesTheSearchFields) {
  ASSERT_TRUE(AddTypedEntry(conn(), {entry_kind::kSale, "a", "R-1", "", "1403/05/02", "900", "09:00:00"}).ok());
  ASSERT_TRUE(AddTypedEntry(conn(), {entry_kind::kSale, "b", "R-2", "", "1403/05/03", "700", "09:00:00"}).ok());
  ASSERT_TRUE(AddTypedEntry(conn(), {entry_kind::kExpense, "c", "R-3", "", "1403/05/04", "500", "09:00:00"}).ok());
  form->openFromMainWindow();
  form->ComboBox1->setCurrentIndex(form->ComboBox1->findText(entry_kind::kSale));
  for (bool registered : {false, true}) {
    SCOPED_TRACE(registered);
    form->Edit1->setFocus();
    type("a");
    form->Edit4->setFocus();
    type("9");
    ASSERT_EQ(form->Edit11->text(), "1");
    key(Qt::Key_F4);
    ASSERT_EQ(form->mode(), TForm71::Mode::kPayment);
    type("100");
    key(registered ? Qt::Key_F1 : Qt::Key_F9);
    ASSERT_EQ(form->mode(), TForm71::Mode::kBrowse) << form->lastMessage().toStdString();
    for (QLineEdit* e : {form->Edit1, form->Edit2, form->Edit25, form->Edit3, form->Edit4, form->Edit8, form->Edit9,
                         form->Edit10})
      EXPECT_TRUE(e->text().isEmpty()) << e->objectName().toStdString();
    EXPECT_EQ(form->ComboBox1->currentText(), entry_kind::kSale);
    EXPECT_EQ(form->Edit11->text(), "2");
    EXPECT_EQ(form->ADOQuery1->text("NUMEFR"), "a");
  }
  EXPECT_EQ(field("SELECT \"BESTAN\" FROM \"HESAAB\" WHERE \"NUMEFR\" = 'a'").toLongLong(), 100);
}

// A description typed into the current payment's field is stored when the field is left,
// whatever key leaves it: Enter, or a function key that changes the panel's mode.
TEST_P(AccountsWindowTest, ATypedPaymentDescriptionIsStoredWhateverKeyLeavesIt) {
  ASSERT_TRUE(AddTypedEntry(conn(), {entry_kind::kSale, "a", "R-1", "", "1403/05/02", "900", "09:00:00"}).ok());
  form->openFromMainWindow();
  key(Qt::Key_F4);
  type("100");
  key(Qt::Key_F1);
  ASSERT_EQ(field("SELECT COUNT(*) FROM \"HESSA1\"").toInt(), 1) << form->lastMessage().toStdString();
  auto description = [this] { return field("SELECT \"TOZCHK\" FROM \"HESSA1\"").toString(); };
  const struct {
    int key;  // pressed while the typed description is in its field
    const char* text;
  } cases[] = {{Qt::Key_Return, "enter"}, {Qt::Key_F4, "f4"}, {Qt::Key_F3, "f3"}, {Qt::Key_F6, "f6"},
               {Qt::Key_F8, "f8"}, {Qt::Key_F5, "f5"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    form->DBMemo1->setFocus();
    form->DBMemo1->selectAll();
    type(QString::fromLatin1(c.text));
    key(c.key);
    EXPECT_EQ(description(), QString::fromLatin1(c.text));
    if (form->mode() != TForm71::Mode::kBrowse) key(Qt::Key_F9);
    ASSERT_EQ(form->mode(), TForm71::Mode::kBrowse);
    EXPECT_EQ(form->DBMemo1->text(), QString::fromLatin1(c.text));
  }
  // In an edit, F1 stores the entry and the description typed last.
  key(Qt::Key_F7);
  ASSERT_EQ(form->mode(), TForm71::Mode::kEdit);
  form->DBMemo1->setFocus();
  form->DBMemo1->selectAll();
  type("edit");
  key(Qt::Key_F1);
  EXPECT_EQ(form->mode(), TForm71::Mode::kBrowse) << form->lastMessage().toStdString();
  EXPECT_EQ(description(), "edit");
}

// A cheque cashed or removed at another workstation since the cheque list was read: F1
// says so and the list shows the cheque as it is now.
TEST_P(AccountsWindowTest, AChequeCashedOrRemovedElsewhereIsShownAsItIsNow) {
  const BookResult entry = AddTypedEntry(conn(), {entry_kind::kPurchase, "a", "R-1", "", "1403/05/02", "900", "09:00:00"});
  ASSERT_TRUE(entry.ok());
  for (qint64 amount : {300, 400}) {
    PaymentDraft cheque;
    cheque.cheque = amount;
    cheque.dueDate = "1403/06/01";
    ASSERT_TRUE(RecordPayment(conn(), entry.key, cheque).ok());
  }
  form->openFromMainWindow();
  key(Qt::Key_F12);
  ASSERT_TRUE(form->Panel6->isVisible());
  ASSERT_EQ(form->DBGrid4->model()->rowCount(), 2);
  const qint64 last = form->ADOQuery6->value("RID").toLongLong();
  ASSERT_TRUE(WithdrawCheque(conn(), Banks()[1].value, last).ok());
  key(Qt::Key_F1);
  EXPECT_EQ(answerMessage(), kAlreadyCashedMessage);
  EXPECT_EQ(messageWindowName, "Form80");
  QApplication::setActiveWindow(form);
  EXPECT_EQ(form->ADOQuery6->text("PASS"), kChequeCashed) << "the list shows the cheque cashed";
  EXPECT_EQ(BankRowCount(conn(), Banks()[0].value), 0);

  form->ADOQuery6->first();
  const qint64 first = form->ADOQuery6->value("RID").toLongLong();
  ASSERT_TRUE(DeletePayment(conn(), first, testsupport::ListedRow(conn(), "HESSA1", "RID", first)).ok());
  key(Qt::Key_F1);
  EXPECT_FALSE(answerMessage().isEmpty());
  EXPECT_EQ(form->DBGrid4->model()->rowCount(), 1) << "the removed cheque is gone from the list";
  EXPECT_EQ(BankRowCount(conn(), Banks()[0].value), 0);
}

// A new entry takes its supplier from F10's list: the button stays usable in that mode.
TEST_P(AccountsWindowTest, ANewEntryTakesItsSupplierFromTheList) {
  ASSERT_EQ(AddSupplier(conn(), "S1", QStringLiteral("پخش البرز")), SupplierEdit::kDone);
  key(Qt::Key_F8);
  ASSERT_EQ(form->mode(), TForm71::Mode::kNewEntry);
  key(Qt::Key_Down);  // a purchase
  EXPECT_TRUE(form->Button22->isEnabled());
  key(Qt::Key_F10);
  ASSERT_TRUE(form->Panel3->isVisible());
  form->DBGrid3->setFocus();
  key(Qt::Key_Return);
  EXPECT_EQ(form->Edit1->text(), QStringLiteral("پخش البرز"));
  EXPECT_EQ(form->mode(), TForm71::Mode::kNewEntry);
  form->Edit3->setFocus();
  type("1403/05/10");
  form->Edit4->setFocus();
  type("5000");
  form->Edit2->setFocus();
  type("F-1");
  key(Qt::Key_F1);
  ASSERT_EQ(form->mode(), TForm71::Mode::kBrowse) << form->lastMessage().toStdString();
  EXPECT_EQ(field("SELECT \"NUMEFR\" FROM \"HESAAB\"").toString(), QStringLiteral("پخش البرز"));
  key(Qt::Key_F4);
  ASSERT_EQ(form->mode(), TForm71::Mode::kPayment);
  EXPECT_FALSE(form->Button22->isEnabled()) << "not while a payment uses the fields";
}

// Esc steps back through the date lists: in the ledger's range from a day to its month and
// from a month to its year; on the cheques from the from-day and from the to-month.
TEST_P(AccountsWindowTest, EscStepsBackThroughTheDateLists) {
  const struct {
    const char* start;
    std::vector<const char*> afterEachEsc;
  } cases[] = {{"ComboBox4", {"ComboBox3", "ComboBox2"}},
               {"ComboBox7", {"ComboBox6", "ComboBox5"}},
               {"ComboBox11", {"ComboBox12"}},
               {"ComboBox15", {"ComboBox16"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.start);
    if (QString::fromLatin1(c.start) == "ComboBox11") key(Qt::Key_F12);
    auto* start = form->findChild<QComboBox*>(QString::fromLatin1(c.start));
    ASSERT_NE(start, nullptr);
    start->setFocus();
    for (const char* next : c.afterEachEsc) {
      key(Qt::Key_Escape);
      EXPECT_EQ(focusName(), QString::fromLatin1(next));
    }
  }
}

// In free mode Enter goes round the bank's fields: amount, date lists, name, description
// and back to the amount.
TEST_P(AccountsWindowTest, EnterGoesRoundTheBankFields) {
  key(Qt::Key_F12);
  form->RadioButton5->click();
  form->Edit31->setFocus();
  std::vector<QString> seen;
  for (int i = 0; i < 6; ++i) {
    key(Qt::Key_Return);
    seen.push_back(focusName());
  }
  EXPECT_EQ(seen, (std::vector<QString>{"ComboBox17", "ComboBox18", "ComboBox19", "Edit33", "Memo2", "Edit31"}));
}

// Amounts typed with Persian or Arabic digits are the same rials; an amount beyond any
// amount is refused as such and the payment stays open.
TEST_P(AccountsWindowTest, APaymentTakesPersianAndArabicDigits) {
  ASSERT_TRUE(AddTypedEntry(conn(), {entry_kind::kPurchase, "a", "R-1", "", "1403/05/02", "1000", "09:00:00"}).ok());
  form->openFromMainWindow();
  key(Qt::Key_F4);
  type(QStringLiteral("۹۹۹۹۹۹۹۹۹۹۹۹۹۹۹۹۹۹۹"));
  EXPECT_EQ(answerMessage(), common::AmountTooLargeRefusal(QStringLiteral("مبلغ نقدي"), common::kMaxBookAmount));
  EXPECT_EQ(form->mode(), TForm71::Mode::kPayment);
  QApplication::setActiveWindow(form);
  form->Edit5->setFocus();
  form->Edit5->selectAll();
  type(QStringLiteral("۱۲۳"));
  key(Qt::Key_Return);
  type(QStringLiteral("٤٥"));
  key(Qt::Key_Return);
  key(Qt::Key_F1);
  EXPECT_EQ(form->mode(), TForm71::Mode::kBrowse) << form->lastMessage().toStdString();
  EXPECT_EQ(field("SELECT \"NAGHDI\" || '/' || \"CHKI\" || '/' || \"TARCHK\" FROM \"HESSA1\"").toString(),
            "123/45/1403/05/10");
  EXPECT_EQ(field("SELECT \"BEDHKR\" FROM \"HESAAB\"").toLongLong(), 168);
}

// A minus typed into a payment's amount is refused with a message naming the field; it
// is never dropped so that "-1" would be stored as 1 rial.
TEST_P(AccountsWindowTest, AMinusInAPaymentIsToldNotDropped) {
  ASSERT_TRUE(AddTypedEntry(conn(), {entry_kind::kPurchase, "a", "R-1", "", "1403/05/02", "1000", "09:00:00"}).ok());
  form->openFromMainWindow();
  key(Qt::Key_F4);
  ASSERT_EQ(form->mode(), TForm71::Mode::kPayment);
  for (QLineEdit* field : {form->Edit5, form->Edit6}) {
    QApplication::setActiveWindow(form);
    field->setFocus();
    field->clear();
    type(QStringLiteral("-1"));
    const QString said = answerMessage();
    EXPECT_EQ(said, field == form->Edit5 ? QStringLiteral("«مبلغ نقدي» عدد منفي نمي پذيرد.")
                                         : QStringLiteral("«مبلغ غير نقدي» عدد منفي نمي پذيرد."));
  }
  EXPECT_EQ(field("SELECT COUNT(*) FROM \"HESSA1\"").toInt(), 0);
}

// F8 of a purchase whose supplier the list does not hold asks first: "خير" goes back to
// the party and stores nothing; "بله" adds the supplier and stores the entry.  A sale names
// any party without a question.
TEST_P(AccountsWindowTest, F8AsksBeforeAddingAPurchasesSupplier) {
  const QString unknown = QStringLiteral("پخش جديد");
  auto typeEntry = [&](const QString& kind) {
    key(Qt::Key_F8);
    ASSERT_EQ(focusName(), "ComboBox1");
    form->ComboBox1->setCurrentIndex(form->ComboBox1->findText(kind));
    form->Edit1->setFocus();
    type(unknown);
    key(Qt::Key_Return);
    type("F-5");
    key(Qt::Key_Return);
    key(Qt::Key_Return);
    ASSERT_EQ(focusName(), "Edit3");
    type("1403/05/10");
    key(Qt::Key_Return);
    type("5000");
    key(Qt::Key_F1);
  };
  typeEntry(entry_kind::kPurchase);
  common::MessageWindow* m = shownMessage();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->Label1->text(), SupplierNotListedQuestion(unknown));
  answer(m, Qt::Key_Escape);
  EXPECT_EQ(field("SELECT COUNT(*) FROM \"HESAAB\"").toInt(), 0);
  EXPECT_EQ(focusName(), "Edit1");
  EXPECT_FALSE(SupplierListed(conn(), unknown));
  key(Qt::Key_F1);
  m = shownMessage();
  ASSERT_NE(m, nullptr);
  answer(m, Qt::Key_Return);  // "بله", the default
  EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM \"HESAAB\" WHERE \"NUMEFR\" = ?", {unknown}).toInt(), 1);
  EXPECT_TRUE(SupplierListed(conn(), unknown));
}

// Every typed amount of the window stops at the books' eighteen digits: the digit that
// takes a field past 999,999,999,999,999,999 is refused as it is typed, by the field's own
// sentence, and the field goes back to what it held; the figure put in whole (a paste) is
// refused by the same sentence when it would be stored.  Nothing past the bound is stored.
TEST_P(AccountsWindowTest, EveryTypedAmountStopsAtTheBooksEighteenDigits) {
  ASSERT_TRUE(AddTypedEntry(conn(), {entry_kind::kSale, "a", "", "", "1403/05/02", "1000", "09:00:00"}).ok());
  const common::Rials most = common::kMaxBookAmount;
  // The bank's date, chosen from its lists after the amount.
  const auto bankDate = [this] {
    for (int i = 0; i < 3; ++i) {
      key(Qt::Key_Return);
      key(Qt::Key_Down);
    }
  };
  const auto bank = [this](int button) {
    key(Qt::Key_F12);
    form->RadioButton5->click();
    form->bankButtons[size_t(button)]->click();
    form->Edit31->setFocus();
    return form->Edit31;
  };
  const struct AmountField {
    const char* caption;
    std::function<QLineEdit*()> reach;  // the field, empty, with the keyboard in it
    std::function<void()> store;        // the keys that store what it holds
    const char* column;                 // "table.column" the figure goes to
  } fields[] = {
      {"قيمت کل فاکتور",
       [this] {
         key(Qt::Key_F8);
         form->ComboBox1->setCurrentIndex(form->ComboBox1->findText(entry_kind::kExpense));
         form->Edit3->setFocus();
         type("1403/05/10");
         form->Edit4->setFocus();
         return form->Edit4;
       },
       [this] { key(Qt::Key_F1); }, "HESAAB.JAMTOT"},
      {"مبلغ نقدي",
       [this] {
         key(Qt::Key_F4);
         return form->Edit5;
       },
       [this] { key(Qt::Key_F1); }, "HESSA1.NAGHDI"},
      {"مبلغ غير نقدي",
       [this] {
         key(Qt::Key_F4);
         form->Edit6->setFocus();
         return form->Edit6;
       },
       [this] {
         key(Qt::Key_Return);
         key(Qt::Key_Down);
         key(Qt::Key_F1);
       },
       "HESSA1.CHKI"},
      {"مبلغ", [=] { return bank(2); },
       [=, this] {
         bankDate();
         key(Qt::Key_F5);
       },
       "HBANK.VAREZ"},
      {"مبلغ", [=] { return bank(3); },
       [=, this] {
         bankDate();
         key(Qt::Key_F1);
       },
       "HBANK.BARDST"},
  };
  const struct {
    const char* digits;
    bool fits;
  } figures[] = {{"999999999999999999", true},
                 {"1000000000000000000", false},
                 {"9223372036854775807", false},
                 {"12345678901234567890", false}};
  const auto rowsHolding = [this](const char* column, const char* comparison, common::Rials figure) {
    const QString c = QString::fromLatin1(column);
    return countWhere(QStringLiteral("SELECT COUNT(*) FROM \"%1\" WHERE \"%2\" %3 ?")
                      .arg(c.section('.', 0, 0), c.section('.', 1), QLatin1String(comparison)),
                  figure);
  };
  for (const auto& figure : figures) {
    for (const AmountField& f : fields) {
      SCOPED_TRACE(std::string(f.column) + " " + figure.digits);
      const QString caption = QString::fromUtf8(f.caption), digits = QString::fromLatin1(figure.digits);
      const QString refusal = common::AmountTooLargeRefusal(caption, most);
      // A refused entry leaves its fields typed, where the list searches: emptied, the
      // window opened again on every entry.
      key(Qt::Key_F9);
      for (QLineEdit* s : {form->Edit1, form->Edit2, form->Edit25, form->Edit3, form->Edit4, form->Edit8, form->Edit9,
                           form->Edit10})
        s->clear();
      form->openFromMainWindow();
      QApplication::setActiveWindow(form);
      QLineEdit* e = f.reach();
      ASSERT_TRUE(e->hasFocus()) << focusName().toStdString() << " " << form->lastMessage().toStdString();
      ASSERT_TRUE(e->text().isEmpty());
      QString said;
      for (QChar d : digits) {
        type(QString(d));
        if (shownMessage()) {
          said = answerMessage();
          break;
        }
      }
      if (figure.fits) {
        EXPECT_EQ(said, "");
        EXPECT_EQ(e->text(), digits);
        f.store();
        EXPECT_EQ(rowsHolding(f.column, "=", most), 1) << form->lastMessage().toStdString();
        continue;
      }
      EXPECT_EQ(said, refusal);
      EXPECT_EQ(e->text(), "") << "the text it held on entry";
      e->setText(digits);
      f.store();
      EXPECT_EQ(answerMessage(), refusal);
      EXPECT_EQ(rowsHolding(f.column, ">", most), 0);
    }
  }
}

// A list of entries stored before a typed total stopped at eighteen digits, whose sum
// leaves 64 bits: the balance lists them and says so in Persian, with no sums; its print
// says the same instead of printing sums nobody could read.
TEST_P(AccountsWindowTest, ABalancePast64BitsListsItsEntriesAndSaysSo) {
  for (const char* total : {"9223372036854775807", "1"})
    conn().exec("INSERT INTO \"HESAAB\" (\"NOEFAC\", \"NUMEFR\", \"TARIKH\", \"JAMTOT\", \"BEDHKR\", \"BESTAN\") "
                "VALUES (?, 'a', '1403/05/02', ?, 0, ?)",
                {entry_kind::kExpense, QString::fromLatin1(total).toLongLong(), QString::fromLatin1(total).toLongLong()});
  form->openFromMainWindow();
  form->MaskEdit2->setFocus();
  type("1403/05/01");
  key(Qt::Key_Return);
  form->MaskEdit1->selectAll();
  type("1403/05/31");
  key(Qt::Key_F5);
  EXPECT_EQ(answerMessage(), kBalanceTooLargeMessage);
  EXPECT_EQ(common::LastErrorBox().sentence, "") << "no error box";
  ASSERT_TRUE(form->Panel2->isVisible());
  EXPECT_EQ(form->ADOQuery1->recordCount(), 2);
  EXPECT_EQ(form->Edit11->text(), "2");
  EXPECT_EQ(form->Edit21->text(), "-");
  key(Qt::Key_F2);
  EXPECT_EQ(answerMessage(), kBalanceTooLargeMessage);
}

// The bank's report shows the largest balance a bank keeps, and its deposits' sum, whole
// on one line of its column.
TEST_P(AccountsWindowTest, TheBanksReportShowsTheLargestBalanceWhole) {
  const QString mellat = Banks()[4].value;
  const common::Rials most = common::kMaxBookAmount;
  ASSERT_TRUE(FreeDeposit(conn(), {mellat, most, "1403/05/01", QStringLiteral("واريز"), {}}).ok());
  ASSERT_TRUE(FreeWithdrawal(conn(), {mellat, most, "1403/05/02", QStringLiteral("برداشت"), {}}).ok());
  ASSERT_TRUE(FreeDeposit(conn(), {mellat, most, "1403/05/03", QStringLiteral("واريز"), {}}).ok());
  key(Qt::Key_F12);
  form->bankButtons[4]->click();
  EXPECT_EQ(form->Edit30->text(), common::FormatRials(most));
  key(Qt::Key_F3);
  const printing::ReportDocument& doc = viewer->document();
  ASSERT_EQ(doc.layoutId, "H/C-EN1") << viewerMessage.toStdString();
  const QString whole = common::FormatRials(most), twice = common::FormatRials(2 * most);
  int seen = 0;
  for (const printing::ReportPage& page : doc.pages)
    for (const printing::ReportText& t : page.texts) {
      if (t.text != whole && t.text != twice) continue;
      ++seen;
      QFont font(doc.fontFamily);
      font.setPixelSize(qRound(t.pointSize * printing::kReportUnitsPerInch / 72.0));
      font.setBold(t.bold);
      font.setHintingPreference(QFont::PreferNoHinting);
      EXPECT_TRUE(t.lines.isEmpty()) << t.text.toStdString() << " wraps";
      EXPECT_LE(QFontMetricsF(font).horizontalAdvance(t.text), t.rect.width()) << t.text.toStdString() << " is cut";
    }
  // Two deposits, a withdrawal and two balances of the bound; the bank's and the report's
  // sums of both sides.
  EXPECT_EQ(seen, 9);
  backFromViewer(form->Edit29);
}

INSTANTIATE_TEST_SUITE_P(Backends, AccountsWindowTest, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
