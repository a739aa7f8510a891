#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QKeyEvent>

#include "tests/support/message_windows.h"
#include "tests/support/goods_rows.h"
#include "common/core/session.h"
#include "common/message_window.h"
#include "goods/core/field_rules.h"
#include "goods/core/price_log.h"
#include "db/query.h"
#include "goods/core/goods_handback.h"
#include "goods/core/stock.h"
#include "goods/tform2.h"
#include "goods/stock_list_report.h"
#include "goods/tform4.h"
#include "printing/report_viewer.h"
#include "tests/goods/goods_fixture.h"

namespace {

// A calling screen (the dispensing screen or the purchase invoice) as the goods screen
// sees it.
class FakeCaller : public goods::GoodsScreenCaller {
 public:
  explicit FakeCaller(QString code) : code_(std::move(code)) {}
  QString goodsReturnCode() const override { return code_; }
  bool hasCurrentGoods() const override { return hasGoods; }
  void goodsReturned(const goods::GoodsRecord& row) override { returned.push_back(row); }
  void showCaller() override { ++shown; }

  bool hasGoods = true;
  std::vector<goods::GoodsRecord> returned;
  int shown = 0;

 private:
  QString code_;
};

class GoodsScreenTest : public goodstest::GoodsDb {
 protected:
  void SetUp() override {
    GoodsDb::SetUp();
    if (IsSkipped()) return;
    Form4 = new TForm4;
    Form7 = new TForm7;
    form = new TForm2(&conn());
    Form2 = form;
    TForm2::setReportViewer([this](TForm2*, const QString& code) { reports << code; });
    form->show();
  }
  void TearDown() override {
    TForm2::setReportViewer({});
    delete form;
    delete Form4;
    delete Form7;
    Form4 = nullptr;
    Form7 = nullptr;
  }
  // Typing into a field: each keystroke changes the text once.
  void type(QLineEdit* e, const QString& text) {
    for (QChar c : text) {
      e->setText(e->text() + c);
      emit e->textEdited(e->text());
    }
  }
  void key(QWidget* w, int k, Qt::KeyboardModifiers m = Qt::NoModifier, const QString& text = QString()) {
    QKeyEvent press(QEvent::KeyPress, k, m, text);
    QApplication::sendEvent(w, &press);
  }
  QStringList gridNames() {
    QStringList out;
    if (!form->ADOQuery1->isOpen()) return out;
    const int n = form->ADOQuery1->recordCount();
    const int col = form->ADOQuery1->fieldIndex("NAME1");
    for (int r = 0; r < n; ++r) out << form->ADOQuery1->valueAt(r, col).toString();
    return out;
  }
  int logRows() { return conn().scalar(QStringLiteral("SELECT COUNT(*) FROM \"APRIN2\"")).toInt(); }
  QString column(qint64 cod1, const char* c) {
    return goods::ReadGoods(conn(), cod1)->text(QLatin1String(c));
  }
  void fillNewItem(const QString& name) {
    form->Edit1->setText(name);
    form->ComboBox7->setCurrentText(QStringLiteral("TAB"));
    form->Edit3->setText(QStringLiteral("500MG"));
    form->ComboBox1->setCurrentText(QStringLiteral("دارو"));
    form->ComboBox2->setCurrentText(QStringLiteral("-"));
  }

  // The goods screen as the active window, so that focus really moves.
  void activate() {
    QApplication::setActiveWindow(form);
    ASSERT_TRUE(form->isActiveWindow());
  }
  // Enter where the focus is, as the keyboard delivers it.
  void enter() {
    QWidget* w = QApplication::focusWidget();
    ASSERT_NE(w, nullptr);
    key(w, Qt::Key_Return);
    QCoreApplication::processEvents();
  }
  QString focusName() {
    QWidget* w = QApplication::focusWidget();
    return w ? w->objectName() + QLatin1Char('/') + QLatin1String(w->metaObject()->className()) : QStringLiteral("none");
  }

  TForm2* form = nullptr;
  QStringList reports;
};

TEST_P(GoodsScreenTest, TypedNameSearchesAtEachChangeAndKeepsTheLastResult) {
  addGoods(QStringLiteral("AMOXICILLIN"));
  addGoods(QStringLiteral("AMLODIPINE"));
  addGoods(QStringLiteral("ASPIRIN"));
  type(form->Edit1, QStringLiteral("A"));
  EXPECT_EQ(gridNames(), QStringList({"AMLODIPINE", "AMOXICILLIN", "ASPIRIN"}));
  type(form->Edit1, QStringLiteral("MO"));
  EXPECT_EQ(gridNames(), QStringList({"AMOXICILLIN"}));
  form->Edit1->clear();  // emptying runs no search
  EXPECT_EQ(gridNames(), QStringList({"AMOXICILLIN"}));
  // Typed quotes and wildcards are text.
  type(form->Edit1, QStringLiteral("A%'"));
  EXPECT_TRUE(gridNames().isEmpty());
  // A letter in the computer-code field finds nothing, without an error.
  type(form->Edit6, QStringLiteral("1x"));
  EXPECT_TRUE(gridNames().isEmpty());
}

TEST_P(GoodsScreenTest, BarcodeSearchOnEnter) {
  const qint64 a = addGoods(QStringLiteral("SLOT3"));
  const qint64 b = addGoods(QStringLiteral("SLOT8"));
  conn().exec(QStringLiteral("UPDATE \"D\" SET \"BARCOD3\" = '1234567890123456' WHERE \"COD1\" = ?"), {a});
  conn().exec(QStringLiteral("UPDATE \"D\" SET \"BARCOD8\" = '6260000000024' WHERE \"COD1\" = ?"), {b});
  form->Edit17->setText(QStringLiteral("12345678901234567890"));
  key(form->Edit17, Qt::Key_Return);
  EXPECT_EQ(form->Edit17->text(), "1234567890123456");
  EXPECT_EQ(gridNames(), QStringList({"SLOT3"}));
  // Five characters: not looked up, the grid keeps its result.
  form->Edit17->setText(QStringLiteral("12345"));
  key(form->Edit17, Qt::Key_Return);
  EXPECT_EQ(gridNames(), QStringList({"SLOT3"}));
  // Only in the eighth slot: not found, the grid is empty.
  form->Edit17->setText(QStringLiteral("6260000000024"));
  key(form->Edit17, Qt::Key_Return);
  EXPECT_FALSE(form->ADOQuery1->isOpen());
}

TEST_P(GoodsScreenTest, RegistersANewItemAfterTheConfirmation) {
  // Nothing happens without a group, a condition or a name.
  form->Edit1->setText(QStringLiteral("NEWDRUG"));
  form->pressKey(Qt::Key_F1);
  EXPECT_FALSE(Form4->isVisible());
  fillNewItem(QStringLiteral("-"));
  form->pressKey(Qt::Key_F1);
  EXPECT_FALSE(Form4->isVisible());

  fillNewItem(QStringLiteral("NEWDRUG"));
  form->Edit28->setText(QStringLiteral("12345678901234567890"));
  form->Edit6->setText(QStringLiteral("77"));  // the computer code plays no part
  form->pressKey(Qt::Key_F1);
  ASSERT_TRUE(Form4->isVisible());
  EXPECT_FALSE(form->isEnabled());
  EXPECT_EQ(Form4->BitBtn2->text(), "بله");
  Form4->BitBtn2->click();
  EXPECT_TRUE(form->isEnabled());
  EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM \"D\"")).toInt(), 1);
  // The grid holds the whole table with the new row current; the fields are empty.
  EXPECT_EQ(form->ADOQuery1->text("NAME1"), "NEWDRUG");
  EXPECT_EQ(form->ADOQuery1->text("BARCOD1"), "1234567890123456");
  EXPECT_TRUE(form->Edit1->text().isEmpty());
  EXPECT_TRUE(form->Edit28->text().isEmpty());

  // The same name, form and strength again: the duplicate notice, nothing written.
  fillNewItem(QStringLiteral(" newdrug "));
  form->pressKey(Qt::Key_F1);
  Form4->BitBtn2->click();
  EXPECT_TRUE(Form7->isVisible());
  EXPECT_FALSE(form->isEnabled());
  Form7->BitBtn1->click();
  EXPECT_TRUE(form->isEnabled());
  EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM \"D\"")).toInt(), 1);

  // "خير" writes nothing.
  fillNewItem(QStringLiteral("OTHER"));
  form->pressKey(Qt::Key_F1);
  Form4->BitBtn1->click();
  EXPECT_TRUE(form->isEnabled());
  EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM \"D\"")).toInt(), 1);
}

TEST_P(GoodsScreenTest, EditLogsSavedPricesOnly) {
  const qint64 cod1 = addGoods(QStringLiteral("LOSARTAN"));
  addGoods(QStringLiteral("LOVASTATIN"));
  goods::ChangeGoodsPrice(conn(), cod1, goods::PriceKind::Approved, 12000, goods::price_action::kGoodsScreen);
  const int before = logRows();
  type(form->Edit1, QStringLiteral("LO"));
  ASSERT_EQ(form->ADOQuery1->text("NAME1"), "LOSARTAN");

  // A changed price, then cancel: neither the price nor a log row stays.
  form->pressKey(Qt::Key_F6);
  ASSERT_TRUE(form->isEditing());
  form->DBEdit15->setText(QStringLiteral("15000"));
  emit form->DBEdit15->textEdited(QStringLiteral("15000"));
  form->pressKey(Qt::Key_F9);
  EXPECT_FALSE(form->isEditing());
  EXPECT_EQ(column(cod1, "SALE1"), "12000");
  EXPECT_EQ(logRows(), before);

  // Changed and saved: one log row with the old and the new price.
  form->pressKey(Qt::Key_F6);
  form->DBEdit15->setText(QStringLiteral("12500"));
  emit form->DBEdit15->textEdited(QStringLiteral("12500"));
  form->Edit22->setText(QStringLiteral("L1"));
  form->pressKey(Qt::Key_F1);
  EXPECT_FALSE(form->isEditing());
  EXPECT_EQ(column(cod1, "SALE1"), "12500");
  EXPECT_EQ(column(cod1, "COD2"), "L1");
  ASSERT_EQ(logRows(), before + 1);
  EXPECT_EQ(conn().scalar(QStringLiteral("SELECT \"JANEBE\" FROM \"APRIN2\" ORDER BY \"RID\" DESC")).toString(), "12000");
  EXPECT_EQ(conn().scalar(QStringLiteral("SELECT \"MARJOO\" FROM \"APRIN2\" ORDER BY \"RID\" DESC")).toString(), "12500");

  // Moving on while editing saves the row being left; an unchanged price logs nothing.
  type(form->Edit1, QStringLiteral("LO"));
  form->pressKey(Qt::Key_F6);
  form->DBEdit3->setText(QStringLiteral("50MG"));
  emit form->DBEdit3->textEdited(QStringLiteral("50MG"));
  form->pressKey(Qt::Key_F10);
  EXPECT_TRUE(form->isEditing());
  EXPECT_EQ(form->ADOQuery1->text("NAME1"), "LOVASTATIN");
  EXPECT_EQ(column(cod1, "DOZ"), "50MG");
  EXPECT_EQ(logRows(), before + 1);
  form->pressKey(Qt::Key_F9);
}

TEST_P(GoodsScreenTest, StockColumnsAreNeitherEditedNorTyped) {
  const qint64 cod1 = addGoods(QStringLiteral("FUROSEMIDE"));
  testsupport::StageStock(conn(), cod1, goods::StockMove::Add(goods::Location::kPharmacy, common::Quantity::Whole(3)));
  type(form->Edit1, QStringLiteral("F"));
  form->pressKey(Qt::Key_F4);
  EXPECT_TRUE(form->Panel2->isVisible());
  for (auto* e : form->Panel2->findChildren<common::DBEdit*>()) EXPECT_TRUE(e->isReadOnly()) << e->objectName().toStdString();
  form->pressKey(Qt::Key_F9);
  EXPECT_FALSE(form->Panel2->isVisible());
  // An edit saves only the columns it may change.
  form->pressKey(Qt::Key_F6);
  EXPECT_FALSE(form->pendingChanges().contains("SUPPLY"));
  form->pressKey(Qt::Key_F1);
  EXPECT_EQ(column(cod1, "SUPPLY"), "3");
}

TEST_P(GoodsScreenTest, MarkModeKeepsMarksOutOfTheStock) {
  const qint64 cod1 = addGoods(QStringLiteral("WARFARIN"));
  testsupport::StageStock(conn(), cod1, goods::StockMove::Add(goods::Location::kSub1, common::Quantity::Whole(2)));
  type(form->Edit1, QStringLiteral("W"));
  form->setMarkMode(true);
  emit form->DBGrid1->clicked(form->DBGrid1->model()->index(0, 0));
  EXPECT_EQ(column(cod1, "MARKED"), "1");
  EXPECT_EQ(column(cod1, "DR1"), "2");
  EXPECT_EQ(column(cod1, "DRTOTA"), "2");
}

TEST_P(GoodsScreenTest, HandsTheSavedRowBackToTheCaller) {
  std::vector<qint64> codes;
  for (int i = 0; i < 3; ++i) codes.push_back(addGoods(QStringLiteral("ITEM %1").arg(i)));
  conn().exec(QStringLiteral("UPDATE \"D\" SET \"COD1\" = 912 WHERE \"COD1\" = ?"), {codes[0]});
  conn().exec(QStringLiteral("UPDATE \"D\" SET \"COD1\" = 9120 WHERE \"COD1\" = ?"), {codes[1]});
  FakeCaller purchase(goods::kReturnToPurchase);
  form->hide();
  form->openForItem(&purchase, 912, goods::kUsableYes);
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(form->Edit41->text(), "2");
  EXPECT_EQ(gridNames(), QStringList({"ITEM 0"}));  // not 9120

  // Ctrl+Z while editing: the edit is saved and the saved row goes back.
  form->pressKey(Qt::Key_F6);
  form->DBEdit15->setText(QStringLiteral("4000"));
  emit form->DBEdit15->textEdited(QStringLiteral("4000"));
  form->pressKey(int(Qt::ControlModifier) | int(Qt::Key_Z));
  EXPECT_FALSE(form->isEditing());
  EXPECT_FALSE(form->isVisible());
  ASSERT_EQ(purchase.returned.size(), 1u);
  EXPECT_EQ(purchase.returned[0].cod1(), 912);
  EXPECT_EQ(purchase.returned[0].text("SALE1"), "4000");
  EXPECT_EQ(purchase.shown, 1);
  EXPECT_EQ(form->Edit41->text(), "0");
  EXPECT_EQ(logRows(), 1);

  // F9 from the dispensing screen's opening: back without an edit.
  FakeCaller dispensing(goods::kReturnToDispensing);
  form->openForItem(&dispensing, 912, goods::kUsableYes);
  EXPECT_EQ(form->Edit41->text(), "1");
  form->pressKey(Qt::Key_F9);
  EXPECT_EQ(dispensing.returned.size(), 1u);
  EXPECT_EQ(dispensing.shown, 1);
  EXPECT_FALSE(form->isVisible());

  // Opened from the main window: Ctrl+Z does nothing, F9 closes the dataset.
  form->openFromMainWindow();
  type(form->Edit1, QStringLiteral("ITEM"));
  form->pressKey(int(Qt::ControlModifier) | int(Qt::Key_Z));
  EXPECT_TRUE(form->isVisible());
  form->pressKey(Qt::Key_F9);
  EXPECT_FALSE(form->isVisible());
  EXPECT_FALSE(form->ADOQuery1->isOpen());
  EXPECT_EQ(purchase.returned.size(), 1u);
}

TEST_P(GoodsScreenTest, StockListStagesItsHeaderAndCode) {
  common::Session().pharmacyName = QStringLiteral("داروخانه نمونه");
  common::Session().today = QStringLiteral("1403/07/08");
  common::Session().userId = 5;
  addGoods(QStringLiteral("ZINC"));
  type(form->Edit1, QStringLiteral("Z"));
  form->pressKey(Qt::Key_F2);  // the panel and report "T" at once
  EXPECT_TRUE(form->Panel4->isVisible());
  EXPECT_EQ(reports, QStringList({"T"}));
  EXPECT_EQ(form->Edit8->text(), "T");
  form->pressKey(Qt::Key_F4);
  EXPECT_EQ(reports, QStringList({"T", "Z"}));
  db::Query q(conn(), QStringLiteral("SELECT \"NBE\", \"TAREHG\", \"GROHKA\", \"OPRUID\" FROM \"DPRIN1\""));
  q.exec();
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toString(), "داروخانه نمونه");
  EXPECT_EQ(q.value(1).toString(), "1403/07/08");
  EXPECT_EQ(q.value(2).toString(), "همه");
  EXPECT_EQ(q.value(3).toLongLong(), 5);
  EXPECT_FALSE(q.next());  // one row for this operator
  form->pressKey(Qt::Key_F9);
  EXPECT_FALSE(form->Panel4->isVisible());
  common::Session() = {};
}

TEST_P(GoodsScreenTest, FieldRulesOfTheUpperPanel) {
  // Digits only in the price fields; a tenth character empties the sale price.
  key(form->MaskEdit5, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
  EXPECT_TRUE(form->MaskEdit5->text().isEmpty());
  form->MaskEdit5->setText(QStringLiteral("123456789"));
  EXPECT_TRUE(form->MaskEdit5->text().isEmpty());
  form->MaskEdit5->setText(QStringLiteral("12345678"));
  EXPECT_EQ(form->MaskEdit5->text(), "12345678");
  // Esc in the ceiling field hands the focus to the grid, which stays read-only: prices
  // change only through the edit, which logs them.
  key(form->MaskEdit8, Qt::Key_Escape);
  EXPECT_EQ(form->DBGrid1->editTriggers(), QAbstractItemView::NoEditTriggers);
  // Enter moves along the panel's order.
  activate();
  form->Edit6->setFocus();
  key(form->Edit6, Qt::Key_Return);
  EXPECT_TRUE(form->Edit7->hasFocus());
}

// Each Enter goes to the next field of the upper panel, as the dispenser walks it from
// the first field; the expiry lists go on to the approved price, the ceiling to the
// barcode field, and the two new-item fields beside the panel to their neighbours.
TEST_P(GoodsScreenTest, EnterWalksTheUpperPanelInItsOrder) {
  activate();
  TForm2* f = form;
  const QList<QWidget*> walk = {f->Edit6,     f->Edit7,     f->Edit3,     f->ComboBox7, f->Edit1,     f->Edit4,
                                f->Edit5,     f->ComboBox1, f->ComboBox2, f->Edit9,     f->ComboBox3, f->Edit11,
                                f->Edit12,    f->Edit13,    f->MaskEdit1, f->MaskEdit2, f->MaskEdit3, f->MaskEdit4,
                                f->MaskEdit5, f->MaskEdit6, f->ComboBox4, f->ComboBox5, f->ComboBox6, f->MaskEdit7,
                                f->MaskEdit8, f->Edit17};
  f->Edit6->setFocus();
  ASSERT_TRUE(f->Edit6->hasFocus());
  for (int i = 1; i < walk.size(); ++i) {
    enter();
    EXPECT_TRUE(walk[i]->hasFocus()) << "after " << walk[i - 1]->objectName().toStdString() << " expected "
                                     << walk[i]->objectName().toStdString() << ", focus is on "
                                     << focusName().toStdString();
    if (!walk[i]->hasFocus()) walk[i]->setFocus();  // report each step once
  }
  const struct {
    QWidget* from;
    QWidget* to;
  } sides[] = {{f->ComboBox8, f->Edit1}, {f->Edit2, f->ComboBox7}};
  for (const auto& s : sides) {
    s.from->setFocus();
    ASSERT_TRUE(s.from->hasFocus()) << s.from->objectName().toStdString();
    enter();
    EXPECT_TRUE(s.to->hasFocus()) << s.from->objectName().toStdString() << " → " << focusName().toStdString();
  }
  // Esc in an expiry list goes to the grid, as in the other fields.
  f->ComboBox5->setFocus();
  key(QApplication::focusWidget(), Qt::Key_Escape);
  EXPECT_TRUE(f->DBGrid1->hasFocus()) << focusName().toStdString();
}

TEST_P(GoodsScreenTest, StockListOpensInTheReportViewer) {
  common::Session().userId = 3;
  common::Session().pharmacyName = QStringLiteral("داروخانه نمونه");
  const qint64 cod1 = addGoods(QStringLiteral("ZINC"));
  testsupport::StageStock(conn(), cod1, goods::StockMove::Add(goods::Location::kPharmacy, *common::Quantity::ParseStored(u"7.5")));
  type(form->Edit1, QStringLiteral("Z"));
  // The viewer's table chooses the layout from the request.
  form->Edit8->setText(QStringLiteral("T"));
  const printing::RequestRule* rule = printing::GeneralViewerRequests().match(StockListRequest(form, false));
  ASSERT_NE(rule, nullptr);
  EXPECT_EQ(rule->layout, "D/A-EN1");
  form->CheckBox1->setChecked(true);
  EXPECT_EQ(printing::GeneralViewerRequests().match(StockListRequest(form, true))->layout, "D/MOJODIBARCOD");
  form->CheckBox1->setChecked(false);
  form->Edit8->setText(QStringLiteral("Z"));
  EXPECT_EQ(printing::GeneralViewerRequests().match(StockListRequest(form, false))->layout, "D/D-EN1");

  // The stock list opens over the grid's rows with the staged header.
  printing::TForm70 viewer;
  QStringList messages;
  viewer.setMessageHandler([&](const QString& m) { messages << m; });
  viewer.setConnection(&conn());
  UseStockListViewer(&viewer);
  form->pressKey(Qt::Key_F2);
  EXPECT_TRUE(messages.isEmpty()) << messages.join(' ').toStdString();
  EXPECT_GT(viewer.pageCount(), 0);
  EXPECT_TRUE(form->Edit8->text().isEmpty());
  TForm2::setReportViewer({});
  common::Session() = {};
}

// The viewer speaks Persian, and when it closes the goods screen's keys work at once,
// without a click: the focus is back in the field that had it.
TEST_P(GoodsScreenTest, AfterTheViewerClosesTheScreensKeysWorkAtOnce) {
  common::Session().userId = 3;
  addGoods(QStringLiteral("ZINC"));
  type(form->Edit1, QStringLiteral("Z"));
  printing::TForm70 viewer;
  QStringList messages;
  viewer.setMessageHandler([&](const QString& m) { messages << m; });
  viewer.setConnection(&conn());
  UseStockListViewer(&viewer);
  form->activateWindow();
  QApplication::processEvents();
  form->Edit1->setFocus();
  QApplication::processEvents();
  key(QApplication::focusWidget(), Qt::Key_F2);
  QApplication::processEvents();
  ASSERT_TRUE(messages.isEmpty()) << messages.join(' ').toStdString();
  ASSERT_TRUE(viewer.isVisible());
  EXPECT_EQ(viewer.LabelPage->text(), QStringLiteral("صفحه 1 از %1").arg(viewer.pageCount())) << "not Page 1 of 1";
  EXPECT_TRUE(viewer.windowTitle().startsWith(QStringLiteral("گزارش موجودي"))) << "an English layout, a Persian window";
  ASSERT_NE(QApplication::focusWidget(), nullptr);
  key(QApplication::focusWidget(), Qt::Key_F9);
  QApplication::processEvents();
  EXPECT_FALSE(viewer.isVisible());
  EXPECT_TRUE(form->isActiveWindow());
  ASSERT_NE(QApplication::focusWidget(), nullptr);
  EXPECT_EQ(QApplication::focusWidget()->window(), form) << "the control that had the focus before the viewer";
  ASSERT_TRUE(form->Panel4->isVisible());
  key(QApplication::focusWidget(), Qt::Key_F9);  // the stock panel's back key, with no click first
  EXPECT_FALSE(form->Panel4->isVisible());
  TForm2::setReportViewer({});
  common::Session() = {};
}

// The price search fields hold what was typed, or nothing: emptied by a tenth digit (the
// message taking the keyboard), or left empty, they show no 0 that nobody typed.
TEST_P(GoodsScreenTest, AnEmptiedPriceSearchFieldStaysEmpty) {
  activate();
  for (QLineEdit* field : {form->MaskEdit5, form->MaskEdit7}) {
    SCOPED_TRACE(field->objectName().toStdString());
    field->setFocus();
    for (int i = 0; i < 10; ++i) key(field, Qt::Key_9, Qt::NoModifier, QStringLiteral("9"));
    QCoreApplication::processEvents();
    const QStringList told = testsupport::AnswerMessages();
    ASSERT_EQ(told.size(), 1) << "the tenth digit is told";
    QCoreApplication::processEvents();
    EXPECT_EQ(field->text(), QString());
    key(field, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
    form->Edit1->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(field->text(), QString()) << "left empty";
  }
}

// The approved price: a tenth digit empties the field and the field says why; a minus is
// refused with a message; F1 asks before 0 replaces a stored price ("خير" keeps the row in
// edit with the stored price, "بله" stores 0).
TEST_P(GoodsScreenTest, TheApprovedPriceSaysWhyItEmptiedAndZeroIsAskedFirst) {
  const qint64 cod1 = addGoods(QStringLiteral("LOSARTAN"));
  goods::ChangeGoodsPrice(conn(), cod1, goods::PriceKind::Approved, 12000, goods::price_action::kGoodsScreen);
  type(form->Edit1, QStringLiteral("LO"));
  ASSERT_EQ(form->ADOQuery1->text("NAME1"), "LOSARTAN");
  activate();
  form->pressKey(Qt::Key_F6);
  ASSERT_TRUE(form->isEditing());
  const auto message = [] {
    common::MessageWindow* found = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* m = qobject_cast<common::MessageWindow*>(w); m && m->isVisible()) found = m;
    return found;
  };
  form->DBEdit15->setFocus();
  form->DBEdit15->selectAll();
  for (QChar c : QStringLiteral("1234567890")) key(form->DBEdit15, Qt::Key_0 + c.digitValue(), Qt::NoModifier, QString(c));
  QCoreApplication::processEvents();
  common::MessageWindow* m = message();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->Label1->text(), QStringLiteral("«قيمت فروش مصوبه بيمه» حداکثر 9 رقم مي‌پذيرد؛ عدد 10 رقمي پاک شد."));
  // Emptied; the message taking the keyboard leaves the field, where an empty price reads 0.
  EXPECT_TRUE(form->DBEdit15->text().isEmpty() || form->DBEdit15->text() == "0") << form->DBEdit15->text().toStdString();
  key(m, Qt::Key_Return);
  QCoreApplication::processEvents();
  EXPECT_EQ(QApplication::focusWidget(), form->DBEdit15);

  key(form->DBEdit15, Qt::Key_Minus, Qt::NoModifier, QStringLiteral("-"));
  m = message();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->Label1->text(), QStringLiteral("«قيمت فروش مصوبه بيمه» عدد منفي نمي پذيرد."));
  key(m, Qt::Key_Return);
  QCoreApplication::processEvents();

  // Left empty, the field reads 0; F1 asks, and Enter gives "خير".
  form->DBEdit3->setFocus();
  EXPECT_EQ(form->DBEdit15->text(), "0");
  form->pressKey(Qt::Key_F1);
  m = message();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->Label1->text(), goods::kZeroApprovedPriceQuestion.arg(QStringLiteral("12,000")));
  key(m, Qt::Key_Return);
  QCoreApplication::processEvents();
  EXPECT_TRUE(form->isEditing());
  EXPECT_EQ(column(cod1, "SALE1"), "12000");
  EXPECT_EQ(QApplication::focusWidget(), form->DBEdit15);

  form->pressKey(Qt::Key_F1);
  m = message();
  ASSERT_NE(m, nullptr);
  ASSERT_NE(m->BitBtn2, nullptr);
  m->BitBtn1->click();  // "بله"
  QCoreApplication::processEvents();
  EXPECT_FALSE(form->isEditing());
  EXPECT_EQ(column(cod1, "SALE1"), "0");

  // A price other than 0 is saved without a question.
  form->pressKey(Qt::Key_F6);
  form->DBEdit15->setText(QStringLiteral("9000"));
  emit form->DBEdit15->textEdited(QStringLiteral("9000"));
  form->pressKey(Qt::Key_F1);
  EXPECT_EQ(message(), nullptr);
  EXPECT_EQ(column(cod1, "SALE1"), "9000");
}

// A long Persian name, typed letter by letter or pasted, stops at the width of its column
// ("NAME3", 150); F1 then brings up the question, answered by keys, and the item is
// registered under the name as it stands in the field.  Nothing waits on anything.
TEST_P(GoodsScreenTest, ALongPersianNameStopsAtItsWidthAndIsRegisteredByKeys) {
  const QString letters = QStringLiteral("پروپرانولولهيدروکلرايدقرص");
  QString longName;
  while (longName.size() < 200) longName += letters;
  longName.truncate(200);
  ASSERT_EQ(longName.size(), 200);
  const int width = 150;
  for (const bool pasted : {false, true}) {
    SCOPED_TRACE(pasted ? "pasted" : "typed");
    conn().exec(QStringLiteral("DELETE FROM \"D\""));
    activate();
    fillNewItem(pasted ? QStringLiteral("LONGNAMEB") : QStringLiteral("LONGNAMEA"));
    form->Edit5->setFocus();
    ASSERT_TRUE(form->Edit5->hasFocus());
    QElapsedTimer clock;
    clock.start();
    if (pasted) {
      QApplication::clipboard()->setText(longName);
      key(form->Edit5, Qt::Key_V, Qt::ControlModifier);
    } else {
      for (const QChar c : longName) key(form->Edit5, 0, Qt::NoModifier, QString(c));
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(form->Edit5->text(), longName.left(width)) << "the field stops at the column's width";
    // F1 from the field: the question comes up over the screen.
    key(form->Edit5, Qt::Key_F1);
    QCoreApplication::processEvents();
    ASSERT_TRUE(Form4->isVisible()) << "the question is shown";
    EXPECT_FALSE(form->isEnabled());
    // The question opens on "خير"; Tab moves to "بله", Enter presses it.
    ASSERT_NE(Form4->focusWidget(), nullptr);
    EXPECT_EQ(Form4->focusWidget(), Form4->BitBtn1);
    key(Form4->focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(Form4->focusWidget(), Form4->BitBtn2);
    key(Form4->focusWidget(), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_FALSE(Form4->isVisible());
    EXPECT_TRUE(form->isEnabled());
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT \"NAME3\" FROM \"D\"")).toString(), longName.left(width));
    EXPECT_LT(clock.elapsed(), 20000) << "typing, asking and storing took too long";
  }
}

INSTANTIATE_TEST_SUITE_P(Backends, GoodsScreenTest, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
