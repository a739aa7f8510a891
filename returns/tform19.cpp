#include "returns/tform19.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QTableWidget>
#include <QHeaderView>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTime>
#include <QVBoxLayout>

#include "common/window_owner.h"
#include "common/core/session.h"
#include "common/core/shamsi_date.h"
#include "common/core/typed_text.h"
#include "common/message_window.h"
#include "common/refused_digit.h"
#include "common/screen_conventions.h"
#include "common/screen_parts.h"
#include "db/connection.h"
#include "db/query.h"
#include "db/tables.h"
#include "goods/core/goods_search.h"
#include "goods/stock_document_parts.h"
#include "printing/amount_words.h"
#include "printing/report_request.h"
#include "printing/report_viewer.h"
#include "printing/screen_print.h"
#include "purchases/core/entry_rules.h"
#include "printing/month_chart.h"
#include "purchases/core/registration.h"
#include "returns/tform14.h"
#include "till/accounts/supplier_list.h"
#include "till/accounts/core/ledger.h"

TForm19* Form19 = nullptr;

namespace {

const QString kUsable = QStringLiteral("دارد");

// A refused field gets the focus back with its text selected, so what is typed next
// replaces it.
void FocusToRetype(QWidget* field) {
  field->setFocus();
  QLineEdit* e = qobject_cast<QLineEdit*>(field);
  if (auto* c = qobject_cast<QComboBox*>(field)) e = c->lineEdit();
  if (e && !e->isReadOnly()) e->selectAll();
}
using goods::parts::kHeaderColour;
using goods::parts::kSearchColour;

using common::parts::BlankedCaption;
using common::parts::Button;
using common::parts::Field;
using common::parts::Frame;
using common::parts::Label;

// The columns of a return's lines and of the reference invoice's lines.
QVector<common::GridColumn> LineColumns() {
  return {{"RADEF", QStringLiteral("رديف")},           {"NAME1", QStringLiteral("نام تجاري کالا")},
          {"FORM", QStringLiteral("شکل کالا")},        {"DOZ", QStringLiteral("دوز کالا")},
          {"NAMBER", QStringLiteral("تعداد")},         {"BUYUNI", QStringLiteral("بهاءخريدواحد")},
          {"BUYTOT", QStringLiteral("بهاءخريدکل")},    {"ANTGAL", QStringLiteral("انتقال")}};
}

// An amount field: digits only (a Persian keyboard's as Latin ones).  A typed text reaching
// `emptiedAt` characters is no amount and is emptied (0: no such length); a figure the
// screen works out and writes is shown whole.
QLineEdit* AmountField(QWidget* parent, const QString& name, int emptiedAt, const QString& caption = QString()) {
  QLineEdit* e = Field(parent, name, common::kDocumentFieldColour);
  QObject::connect(e, &QLineEdit::textEdited, e, [e, emptiedAt](const QString& t) {
    QString kept;
    for (QChar c : common::LatinDigits(t))
      if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) kept += c;
    if (emptiedAt > 0 && kept.size() >= emptiedAt) kept.clear();
    if (kept != t) e->setText(kept);
  });
  // A digit typed beyond the length empties the field, and says so.
  if (emptiedAt > 0) common::RefuseDigitsBeyond(e, {caption, emptiedAt - 1, 0, common::RefusedDigit::kEmptied});
  return e;
}

// An amount as shown: empty reads as 0.
common::Rials Amount(const QLineEdit* e) { return purchases::ParseAmount(e->text()).value_or(0); }

QString AmountText(common::Rials r) { return r == 0 ? QString() : QString::number(r); }

}  // namespace

TForm19::TForm19(db::Connection* conn, QWidget* parent) : QWidget(parent), StockDocumentScreen(this, conn) {
  auto* root = startWindow(QStringLiteral("Form19"), BlankedCaption(QStringLiteral("*** فاکتوربرگشت از خريد ***"), 149));
  common::DeclareTypedLine(this, {[this] { return lineTyped(); }, [this] { return enterTypedLine(); }});
  buildHeader();
  buildReference();
  buildSearch();
  buildLine();
  root->addWidget(Panel2);
  root->addWidget(DBGrid5);
  root->addWidget(DBNavigator2, 0, Qt::AlignLeading);
  root->addWidget(Panel14);
  root->addWidget(Panel1);
  root->addWidget(Panel13);
  root->addWidget(DBGrid1);
  root->addWidget(Panel3);

  buildWorkLines(QStringLiteral("SELECT \"RID\", \"RADEF\", \"COD1\", \"NAME1\", \"FORM\", \"DOZ\", \"NAMBER\", "
                                "\"BUYUNI\", \"BUYTOT\", \"ANTGAL\" FROM \"BA\" WHERE \"OPRUID\" = :o "
                                "ORDER BY \"RADEF\", \"RID\""),
                 LineColumns());
  root->addWidget(DBGrid2, 1);

  buildAmounts();
  root->addWidget(Panel4);
  buildButtons();
  root->addWidget(Panel5);

  Edit53 = hiddenCodeField(QStringLiteral("Edit53"));
  buildArchive();
  buildOverlays();
  wireKeys();
  finishWindow({1000, 560});
  setMode(Mode::kEntry);
}

TForm19::~TForm19() = default;

void TForm19::buildHeader() {
  Panel2 = Frame(this, QStringLiteral("Panel2"));
  auto* h = new QHBoxLayout(Panel2);
  Edit10 = Field(Panel2, "Edit10", common::kDocumentFieldColour);
  MaskEdit4 = Field(Panel2, "MaskEdit4", common::kDocumentFieldColour);
  MaskEdit4->setMaxLength(10);
  Edit57 = Field(Panel2, "Edit57", common::kDocumentFieldColour);
  Edit9 = Field(Panel2, "Edit9", common::kDocumentFieldColour, common::FieldKind::Persian);
  Button22 = Button(Panel2, "Button22", QStringLiteral(":نام فروشنده"));
  buildStampFields(common::kDocumentFieldColour);
  Edit26 = Field(Panel2, "Edit26", common::kDocumentFieldColour);
  Edit27 = Field(Panel2, "Edit27", common::kDocumentFieldColour, common::FieldKind::Persian);
  buildStoredStampFields();
  Edit16->setMaxLength(10);
  // The supplier's ledger keeps the reference and the supplier's name as they are typed.
  for (QLineEdit* e : {Edit10, Edit26}) e->setMaxLength(purchases::kMaxHeaderText);
  for (QLineEdit* e : {Edit9, Edit27}) e->setMaxLength(purchases::kMaxSupplierText);
  h->addWidget(Label(Panel2, QStringLiteral(":شماره فاکتور مرجع")));
  h->addWidget(Edit10);
  h->addWidget(Edit26);
  h->addWidget(Label(Panel2, QStringLiteral("تاريخ فاكتورمرجع:")));
  h->addWidget(MaskEdit4);
  h->addWidget(Edit57);
  h->addWidget(Button22);
  h->addWidget(Edit9, 2);
  h->addWidget(Edit27, 2);
  addStampFields(h, QStringLiteral(":شماره فاكتور"));

  // The supplier list: the purchase screen's, with its navigator that adds, changes and
  // removes suppliers.
  suppliers_ = new accounts::SupplierList(conn_, this);
  DBGrid5 = suppliers_->grid();
  DBNavigator2 = suppliers_->navigator();
  DBGrid5->setMaximumHeight(fontMetrics().height() * 8);
  connect(suppliers_, &accounts::SupplierList::picked, this, [this](const QString& name, bool found) {
    QLineEdit* field = Edit27->isVisible() ? Edit27 : Edit9;
    if (found) field->setText(name);
    field->setFocus();
  });
  connect(suppliers_, &accounts::SupplierList::escaped, this,
          [this] { (Edit27->isVisible() ? Edit27 : Edit9)->setFocus(); });

  // The reference look-up follows every keystroke; a partly typed date narrows it.
  connect(Edit10, &QLineEdit::textChanged, this, [this] { lookUpReference(false, true); });
  connect(MaskEdit4, &QLineEdit::textChanged, this, [this] { lookUpReference(false, false); });
  connect(Edit57, &QLineEdit::textChanged, this, [this](const QString& code) {
    if (Edit26->isVisible()) return;
    common::Guarded(this, [&] {
      const auto s = accounts::SupplierByCode(*conn_, code);
      Edit9->setText(s ? s->name : QString());
    });
  });
  connect(Edit9, &QLineEdit::textEdited, this, [this] { lookUpReference(true, false); });
  common::OnEnter(Edit10, [this] { referenceEntered(); }, [] { return true; });
  // The header's fields left by Tab or the mouse go on as Enter does.
  common::parts::OnLeftByUser(Edit10, [this] {
    if (headerOpen()) referenceEntered();
  });
  common::parts::OnLeftByUser(MaskEdit4, [this] {
    if (!headerOpen()) return;
    const QString d = MaskEdit4->text().trimmed();
    if (d.isEmpty()) MaskEdit4->setFocus();
    else if (common::IsValidShamsiDate(common::LatinDigits(d))) Edit57->setFocus();
  });
  common::parts::OnLeftByUser(Edit9, [this] {
    if (headerOpen()) headerConfirmed();
  });
  common::OnEsc(Edit10, [this] { Button2Click(); });
  common::OnEnter(MaskEdit4, [this] {
    const QString d = MaskEdit4->text().trimmed();
    if (d.isEmpty()) return;
    if (!common::IsValidShamsiDate(common::LatinDigits(d))) {
      showProblem(returns::kBadReferenceDateMessage, MaskEdit4);
      return;
    }
    Edit57->setFocus();
  }, [] { return true; });
  // A date is checked when its field is left for another field of the screen (Enter
  // checks it on its own), and again at registration.  On an edited return the supplier
  // key is open while the supplier is being typed; the supplier left with a name closes
  // it, left empty goes to it.  A unit price below 1 rial is emptied when left.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
    if (!now || !isAncestorOf(now) || !isVisible()) return;
    if (mode_ == Mode::kEdit && now == Edit27) Button22->setEnabled(true);
    if (mode_ == Mode::kEdit && old == Edit27 && Edit27->isVisible()) {
      if (Edit27->text().trimmed().isEmpty()) Button22->setFocus();
      else Button22->setEnabled(false);
    }
    if (old == MaskEdit3 && returns::UnitPriceIsEmptied(MaskEdit3->text())) MaskEdit3->clear();
    // However the count or unit price is left, the line's amount follows them; the amount
    // left gives the unit price.
    if (old == MaskEdit2 || old == MaskEdit3) priceFromCountAndPrice();
    else if (old == Edit19) priceFromAmount();
    // The grand total follows the amounts however they are left; a percentage left gives
    // the discount.
    if (old == MaskEdit5 || old == MaskEdit6) recomputeTotal();
    else if (old == MaskEdit7) discountEntered();
    else if (old == MaskEdit1) discountFromPercent();
    // The archive's sum is read where it is shown: left, it goes with its count.
    if (old == Edit56) {
      Edit56->clear();
      Edit51->clear();
    }
    for (QLineEdit* field : {MaskEdit4, Edit16}) {
      if (old != field || !field->isVisible() || field->isReadOnly()) continue;
      const QString d = common::LatinDigits(field->text().trimmed());
      if (!d.isEmpty() && !common::IsValidShamsiDate(d))
        showProblem(field == MaskEdit4 ? returns::kBadReferenceDateMessage : returns::kBadDateMessage, field);
    }
  });
  // Enter in the supplier code belongs to a new return's header: an edited return's
  // supplier is its own field.
  common::OnEnter(Edit57, [this] {
    (Edit57->text().isEmpty() && Edit9->text().isEmpty() ? static_cast<QWidget*>(Button22) : Edit9)->setFocus();
  }, [this] { return !Edit26->isVisible(); });
  common::OnEnter(Edit9, [this] { headerConfirmed(); }, [] { return true; });
  // Enter in an edited return's supplier goes on to the scanned code in barcode mode, else
  // to where lines are entered; other keys type the name.
  common::OnEnter(Edit27, [this] {
    if (barcodeMode_) Edit55->setFocus();
    else focusEntryStart();
  }, [] { return true; });
  connect(Button22, &QPushButton::clicked, this, [this] { suppliers_->open(); });
  // The supplier key left by Tab or the mouse, with its list not shown, goes on to the
  // supplier's name.
  common::parts::OnLeftByUser(Button22, [this] {
    if (Edit9->isVisible() && Edit9->isEnabled() && !DBGrid5->isVisible() && !Panel8->isVisible()) Edit9->setFocus();
  });
}

void TForm19::buildReference() {
  Panel14 = Frame(this, QStringLiteral("Panel14"));
  auto* v = new QVBoxLayout(Panel14);
  ADOQuery20 = new db::Dataset(conn_, this);
  ADOQuery20->setObjectName(QStringLiteral("ADOQuery20"));
  ADOQuery20->setSql(QStringLiteral("SELECT \"RADEF\", \"NAME1\", \"FORM\", \"DOZ\", \"NAMBER\", \"BUYUNI\", \"BUYTOT\", "
                                    "\"ANTGAL\", \"COD1\" FROM \"FA2-2\" WHERE \"NUMFA\" = :n ORDER BY \"RADEF\""));
  DBGrid4 = new common::DBGrid(Panel14);
  DBGrid4->setObjectName(QStringLiteral("DBGrid4"));
  DBGrid4->setDataSource(ADOQuery20, LineColumns());
  DBGrid4->setMaximumHeight(fontMetrics().height() * 7);
  v->addWidget(DBGrid4);
  auto* h = new QHBoxLayout;
  DBEdit36 = Field(Panel14, "DBEdit36", common::kDocumentFieldColour);
  DBEdit36->setReadOnly(true);
  Button28 = Button(Panel14, "Button28", QStringLiteral("صدورفاكتور برگشت از خريد بدون استفاده از فاكتور مرجع"));
  h->addWidget(Label(Panel14, QStringLiteral("جمع كل:")));
  h->addWidget(DBEdit36);
  h->addStretch(1);
  h->addWidget(Button28);
  v->addLayout(h);
  connect(ADOQuery20, &db::Dataset::currentChanged, this, [this] { referenceLineChanged(); });
  // Enter or a double click on a line of the reference invoice goes on to its count.
  auto linePicked = [this] {
    const QModelIndex at = DBGrid4->currentIndex();
    if (at.isValid() && ADOQuery20->isOpen()) ADOQuery20->moveTo(at.row());
    referenceLineChanged();
    MaskEdit2->setFocus();
  };
  common::OnEnter(DBGrid4, linePicked, [] { return true; });
  connect(DBGrid4, &QAbstractItemView::doubleClicked, this, linePicked);
  connect(Button28, &QPushButton::clicked, this, [this] { useReference(false); });
}

void TForm19::buildSearch() {
  QHBoxLayout* row = buildSearchRow();
  Button5 = Button(Panel1, "Button5", QStringLiteral("F12 بارکد"));
  Button29 = Button(Panel1, "Button29", QStringLiteral("صدورفاكتور برگشت از خريد با استفاده از فاكتور مرجع"));
  Button29->hide();
  LabelStock = new QLabel(Panel1);
  row->addWidget(Button5);
  row->addWidget(Button29);
  row->addWidget(LabelStock);

  const common::parts::BarcodeRow barcode = common::parts::BuildBarcodeRow(
      this, QStringLiteral("Panel13"), QStringLiteral("Edit55"), QStringLiteral("Button17"), kSearchColour);
  std::tie(Panel13, Edit55, Button17) = std::tie(barcode.panel, barcode.code, barcode.back);

  buildGoodsList({{"COD2", QStringLiteral("کداختياري")},
                  {"NAME1", QStringLiteral("نام تجاري کالا")},
                  {"FORM", QStringLiteral("شکل کالا")},
                  {"DOZ", QStringLiteral("دوزکالا")},
                  {"NAME2", QString()},
                  {"NAME3", QStringLiteral("نام فارسي کالا")},
                  {"COD1", QStringLiteral("کدکامپيوتر")}});
  DBGrid1->setMaximumHeight(fontMetrics().height() * 6);
  for (QLineEdit* e : {Edit1, Edit3, Edit4, Edit5, Edit6, Edit7})
    connect(e, &QLineEdit::textChanged, this, [this] { runFieldSearch(); });
  common::OnEnter(Edit55, [this] { runBarcodeLookup(); }, [] { return true; });
  wireSearchKeys();
  for (QLineEdit* e : {Edit5, Edit6}) common::OnEnter(e, [this] { Edit3->setFocus(); }, [] { return true; });
  // Enter or a double click on a goods item goes on to its count.
  auto goodsPicked = [this] {
    const QModelIndex at = DBGrid1->currentIndex();
    if (at.isValid() && ADOQuery1->isOpen()) ADOQuery1->moveTo(at.row());
    MaskEdit2->setFocus();
  };
  common::OnEnter(DBGrid1, goodsPicked, [] { return true; });
  connect(DBGrid1, &QAbstractItemView::doubleClicked, this, goodsPicked);

  wireBarcodeSwitch(Button5, Button17, Panel13, Edit55);
  connect(Button29, &QPushButton::clicked, this, [this] { useReference(true); });
}

void TForm19::buildLine() {
  QHBoxLayout* h = buildLineRow();
  MaskEdit3 = AmountField(Panel3, "MaskEdit3", 9, QStringLiteral("بهاءخريدواحد"));
  Edit19 = AmountField(Panel3, "Edit19", 0);
  // The line total stops at the eighteen digits a line holds, as the purchase's does.
  common::RefuseDigitsBeyond(Edit19, {QStringLiteral("بهاءخريدکل"), 0, purchases::kMaxLineTotal});
  common::parts::RefuseMinus(MaskEdit3, QStringLiteral("بهاءخريدواحد"));
  common::parts::RefuseMinus(Edit19, QStringLiteral("بهاءخريدکل"));
  ComboBox1 = new QComboBox(Panel3);
  ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
  ComboBox1->setEditable(true);
  ComboBox1->setInsertPolicy(QComboBox::NoInsert);
  // No completion: an emptied box would otherwise complete itself to its first item.
  ComboBox1->setCompleter(nullptr);
  ComboBox1->addItem(QStringLiteral("داروخانه"));
  ComboBox1->setCurrentIndex(-1);
  ComboBox1->setMinimumContentsLength(10);
  common::InstallField(ComboBox1, common::FieldKind::Persian, kSearchColour);
  h->addWidget(Label(Panel3, QStringLiteral("بهاءخريدواحد:")));
  h->addWidget(MaskEdit3);
  h->addWidget(Label(Panel3, QStringLiteral("بهاءخريدکل:")));
  h->addWidget(Edit19);
  h->addWidget(Label(Panel3, QStringLiteral("انتقال:")));
  h->addWidget(ComboBox1);
  addLineNumber(h);
  h->addStretch(1);

  connect(MaskEdit2, &QLineEdit::textEdited, this, [this](const QString& t) {
    // "۱٫۵" typed on a Persian keyboard stays one and a half.  A count reaching eight
    // characters, or with two decimal points in its first seven, is no count: typed anew.
    QString kept = common::parts::KeptCountText(t);
    if (kept.size() >= 8 || kept.left(7).count(QLatin1Char('.')) >= 2) kept.clear();
    if (kept != t) MaskEdit2->setText(kept);
  });
  // A digit typed beyond the count's length empties it, and says so, as the amounts do.
  common::RefuseDigitsBeyond(MaskEdit2, {QStringLiteral("تعداد"), 7, 0, common::RefusedDigit::kEmptied});
  auto next = [this] { (MaskEdit3->text().isEmpty() ? static_cast<QWidget*>(Edit19) : ComboBox1)->setFocus(); };
  common::OnEnter(MaskEdit2, [this, next] {
    if (priceFromCountAndPrice() && !MaskEdit2->text().isEmpty()) next();
  }, [] { return true; });
  common::OnEnter(MaskEdit3, [this, next] {
    if (returns::UnitPriceIsEmptied(MaskEdit3->text())) MaskEdit3->clear();
    if (priceFromCountAndPrice()) next();
  }, [] { return true; });
  common::OnEnter(Edit19, [this] {
    if (priceFromAmount()) ComboBox1->setFocus();
  }, [] { return true; });
  // The location is typed as a digit, which turns into its name; any other typed text,
  // a location's name included, is cleared and leaves the box empty.
  connect(ComboBox1->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& t) {
    const QSignalBlocker block(ComboBox1);
    ComboBox1->setEditText(returns::LocationFromTyped(t));
  });
  common::OnEnter(ComboBox1, [this] { addLine(); }, [] { return true; });
  // The location left by Tab or the mouse goes back to where lines are entered.
  common::parts::OnLeftByUser(ComboBox1, [this] { focusEntryStart(); });
}

void TForm19::buildAmounts() {
  Panel4 = Frame(this, QStringLiteral("Panel4"));
  auto* h = new QHBoxLayout(Panel4);
  DBEdit9 = Field(Panel4, "DBEdit9", common::kDocumentFieldColour);
  DBEdit9->setReadOnly(true);
  MaskEdit1 = AmountField(Panel4, "MaskEdit1", 4, QStringLiteral("درصد تخفيف"));
  MaskEdit7 = AmountField(Panel4, "MaskEdit7", 10, QStringLiteral("تخفيف"));
  MaskEdit6 = AmountField(Panel4, "MaskEdit6", 10, QStringLiteral("عوارض"));
  MaskEdit5 = AmountField(Panel4, "MaskEdit5", 10, QStringLiteral("خدمات"));
  for (const auto& [e, caption] : {std::pair{MaskEdit1, QStringLiteral("درصد تخفيف")}, std::pair{MaskEdit7, QStringLiteral("تخفيف")},
                                   std::pair{MaskEdit6, QStringLiteral("عوارض")}, std::pair{MaskEdit5, QStringLiteral("خدمات")}})
    common::parts::RefuseMinus(e, caption);
  Edit17 = Field(Panel4, "Edit17", common::kDocumentFieldColour);
  Edit17->setReadOnly(true);
  buildRemarks(Panel4);
  // The remarks are the return's TOZIHT: typed or pasted, they stop at its width.
  common::LimitToColumn(Memo1, QStringLiteral("BA2"), QStringLiteral("TOZIHT"), QStringLiteral("توضيحات"));
  h->addWidget(Label(Panel4, QStringLiteral(":جمع بهاکالا")));
  h->addWidget(DBEdit9);
  h->addWidget(Label(Panel4, QStringLiteral("%")));
  h->addWidget(MaskEdit1);
  h->addWidget(Label(Panel4, QStringLiteral(":تخفيف")));
  h->addWidget(MaskEdit7);
  h->addWidget(Label(Panel4, QStringLiteral(":عوارض ")));
  h->addWidget(MaskEdit6);
  h->addWidget(Label(Panel4, QStringLiteral(": خدمات")));
  h->addWidget(MaskEdit5);
  h->addWidget(Label(Panel4, QStringLiteral(":جمع کل")));
  h->addWidget(Edit17);
  h->addWidget(Label(Panel4, QStringLiteral(":توضيحات")));
  h->addWidget(Memo1, 2);

  common::OnEnter(MaskEdit1, [this] {
    discountFromPercent();
    MaskEdit7->setFocus();
  }, [] { return true; });
  common::OnEnter(MaskEdit7, [this] {
    discountEntered();
    Memo1->setFocus();
  }, [] { return true; });
  for (QLineEdit* e : {MaskEdit6, MaskEdit5})
    common::OnEnter(e, [this] {
      recomputeTotal();
      Memo1->setFocus();
    }, [] { return true; });
  // Left by Tab or the mouse, the amounts go on as Enter does (their figures follow on
  // every leaving, below).
  common::parts::OnLeftByUser(MaskEdit1, [this] { MaskEdit7->setFocus(); });
  for (QLineEdit* e : {MaskEdit7, MaskEdit6, MaskEdit5})
    common::parts::OnLeftByUser(e, [this] { Memo1->setFocus(); });
}

void TForm19::buildButtons() {
  const ButtonRow row = buildButtonRow(QStringLiteral("F9 انصراف از خذف"), false,
                                       {QStringLiteral("Button1"), QStringLiteral("Button23"),
                                        QStringLiteral("Button24"), QStringLiteral("Button4")});
  std::tie(Button1, Button23, Button24, Button4) = std::tie(row.prints[0], row.prints[1], row.prints[2], row.prints[3]);
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(Button23, &QPushButton::clicked, this, [this] { Button23Click(); });
}

void TForm19::buildArchive() {
  QVBoxLayout* v = buildArchivePanel();
  const common::parts::ArchiveRangeRow range = buildArchiveRange(QStringLiteral("Edit51"));
  auto* top = range.layout;
  Edit51 = range.count;
  Edit56 = Field(Panel8, "Edit56", kHeaderColour);
  Edit56->setReadOnly(true);
  Edit28 = Field(Panel8, "Edit28", kHeaderColour);
  Edit28->setMaxLength(4);
  Button27 = Button(Panel8, "Button27", QStringLiteral("F11 جمع مبلغ فاکتورها"));
  top->addWidget(Button27);
  top->addWidget(Edit56);
  top->addWidget(Label(Panel8, QStringLiteral("سال:")));
  top->addWidget(Edit28);
  v->addLayout(top);

  Edit24 = Field(Panel8, "Edit24", common::kDocumentFieldColour);
  MaskEdit8 = Field(Panel8, "MaskEdit8", common::kDocumentFieldColour);
  MaskEdit9 = Field(Panel8, "MaskEdit9", common::kDocumentFieldColour);
  Edit13 = Field(Panel8, "Edit13", common::kDocumentFieldColour, common::FieldKind::Persian);
  Edit14 = Field(Panel8, "Edit14", common::kDocumentFieldColour, common::FieldKind::Persian);
  Edit15 = Field(Panel8, "Edit15", common::kDocumentFieldColour);
  Edit23 = Field(Panel8, "Edit23", common::kDocumentFieldColour);

  const std::vector<QPushButton*> sortKeys = common::parts::SortKeys(
      Panel8, {"Button30", "Button31", "Button32", "Button33", "Button34", "Button35", "Button36"}, [this](int i) {
        sortColumn_ = returns::kSortColumns[i];
        requery();
      });
  std::tie(Button30, Button31, Button32, Button33, Button34, Button35, Button36) =
      std::tie(sortKeys[0], sortKeys[1], sortKeys[2], sortKeys[3], sortKeys[4], sortKeys[5], sortKeys[6]);
  // The columns run left to right, from the total to the return's number.
  const common::parts::EditInfo edited = buildArchiveList(
      v, QStringLiteral("BA2"),
      {{"JAMTOT", QStringLiteral("جمع بهاء")},
       {"TARIKH", QStringLiteral("تاريخ")},
       {"SAAT", QStringLiteral("ساعت")},
       {"NUMEOP", QStringLiteral("نام اپراتور")},
       {"NUMEFR", QStringLiteral("نام فروشنده")},
       {"NUMFAM", QStringLiteral("شماره فاکتور مرجع")},
       {"SHOMAR", QStringLiteral("شماره فاكتور")}},
      {{Edit24, Button30},
       {MaskEdit8, Button31},
       {MaskEdit9, Button32},
       {Edit13, Button33},
       {Edit14, Button34},
       {Edit15, Button35},
       {Edit23, Button36}});

  const common::parts::ArchiveKeys keys = buildArchiveKeys(QStringLiteral("Button18"), QStringLiteral("Button25"));
  std::tie(Button18, Button25) = std::tie(keys.report, keys.language);
  Button19 = Button(Panel8, "Button19", QStringLiteral("F10 :نمودارسال"));
  keys.layout->addWidget(Button19);
  v->addLayout(keys.layout);

  // A filter change lists the returns anew, in date and time order.
  wireArchive(keys, edited, {Edit23, Edit15, Edit14, Edit13, MaskEdit9, MaskEdit8, Edit24},
              [this] {
                sortColumn_.clear();
                requery();
              },
              {Button18, Button19}, [this]() -> std::optional<goods::parts::EditedBy> {
                const auto s = currentReturn();
                if (!s) return std::nullopt;
                return goods::parts::EditedBy{s->editedBy, s->editDate, s->editTime};
              });
  // The list prints as it is shown; the registered returns are not touched.
  connect(Button18, &QPushButton::clicked, this,
          [this] { printArchiveList(QStringLiteral("BPRIN2"), QStringLiteral("E"), Edit53); });
  connect(Button19, &QPushButton::clicked, this, [this] { Button19Click(); });
  connect(Button27, &QPushButton::clicked, this, [this] { Button27Click(); });
  connect(Button25, &QPushButton::clicked, this, [this] { common::parts::ShowLanguageChoice({Panel16, RadioButton1}); });
}

void TForm19::buildOverlays() {
  Panel15 = Frame(this, QStringLiteral("Panel15"));
  Panel15->setAutoFillBackground(true);
  auto* v = new QVBoxLayout(Panel15);
  DBChart1 = new printing::MonthChart(Panel15);
  DBChart1->setObjectName(QStringLiteral("DBChart1"));
  v->addWidget(DBChart1, 1);
  auto* h = new QHBoxLayout;
  Button20 = Button(Panel15, "Button20", QStringLiteral("F9 بازگشت"));
  Button21 = Button(Panel15, "Button21", QStringLiteral("F2 چاپ نمودار"));
  h->addWidget(Button20);
  h->addWidget(Button21);
  h->addStretch(1);
  v->addLayout(h);
  connect(Button20, &QPushButton::clicked, this, [this] {
    Panel15->hide();
    setWindowTitle(BlankedCaption(QStringLiteral("***  جستجوي فاکتور برگشت از خريد ***"), 133));
    Button10->setFocus();
  });
  connect(Button21, &QPushButton::clicked, this, [this] {
    const QPrinterInfo device = QPrinterInfo::defaultPrinter();
    QPrinter printer(device);
    if (device.isNull() || !DBChart1->print(printer))
      common::ShowMessage(this, QStringLiteral("چاپگري براي چاپ نمودار نيست."));
  });
  Panel15->hide();

  const common::parts::LanguageChoice list = buildPrintLanguages(QStringLiteral("Panel16"), QStringLiteral("Button26"));
  std::tie(Panel16, Button26) = std::tie(list.panel, list.back);
}

void TForm19::wireKeys() {
  bindKeys({Button25, {Button24, Button4}, Panel16, Button26, {{Panel15, Button20}}, {Panel8, Panel15}, {Panel15},
            Button5, Button17, Panel14});
  // A supplier row still being changed is stored (or dropped after a question) before a
  // key acts on the return.
  keys_->setSettle([this](int key, std::function<void()> resume) { return suppliers_->settleKey(key, std::move(resume)); });
  // F2 on the supplier list changes the supplier there, as on the purchase screen.
  keys_->bindAction(Qt::Key_F2, [this] {
    if (suppliers_->hasFocus()) suppliers_->change();
    else if (Panel15->isVisible()) common::ClickButton(Button21);
    else if (Panel8->isVisible()) {
      if (Button18->isEnabled()) common::ClickButton(Button18);
    } else if (Button1->isVisible()) common::ClickButton(Button1);
    else if (Button23->isVisible()) common::ClickButton(Button23);
  });
  keys_->bind(Qt::Key_F10, {{Panel8, Button19, true}});
  keys_->bind(Qt::Key_F11, {{Panel8, Button27}});
}

void TForm19::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  placeOverlays();
}

void TForm19::placeOverlays() {
  placeArchiveOverlays(Panel16);
  Panel15->setGeometry(rect());
}

returns::Operator TForm19::op() const { return {common::Session().userId, Edit8->text()}; }

// The operator's work rows emptied.
void TForm19::clearWork() {
  common::Guarded(this, [&] { returns::ClearReturnWork(*conn_, common::Session().userId); });
}

void TForm19::focusEntryStart() {
  if (Panel14->isVisible()) DBGrid4->setFocus();
  else goods::parts::FocusSearchStart({Edit55, CheckBox1, Edit2, CheckBox2, Edit6, Edit7}, barcodeMode_);
}

void TForm19::setMode(Mode mode) {
  mode_ = mode;
  const bool entry = mode == Mode::kEntry, edit = mode == Mode::kEdit, review = mode == Mode::kReview;
  Panel8->setVisible(mode == Mode::kArchive);
  if (mode == Mode::kArchive) Panel8->raise();
  const bool twins = edit || review;
  for (QWidget* w : {static_cast<QWidget*>(Edit8), static_cast<QWidget*>(Edit10), static_cast<QWidget*>(Edit9),
                     static_cast<QWidget*>(Edit11), static_cast<QWidget*>(Edit12)})
    w->setVisible(!twins);
  for (QLineEdit* e : {Edit26, Edit27, Edit25, Edit22, Edit16}) {
    e->setVisible(twins);
    e->setReadOnly(review);
  }
  Edit25->setReadOnly(true);
  Edit22->setReadOnly(true);
  Button9->setVisible(entry);
  Button2->setVisible(entry);
  Button14->setVisible(twins);
  Button1->setVisible(entry);
  Button24->setVisible(entry);
  Button23->setVisible(review);
  Button4->setVisible(review);
  Button12->setVisible(edit);
  for (QWidget* w : {static_cast<QWidget*>(MaskEdit7), static_cast<QWidget*>(MaskEdit6),
                     static_cast<QWidget*>(MaskEdit5), static_cast<QWidget*>(MaskEdit1)})
    w->setEnabled(!review);
  Memo1->setReadOnly(review);
  const QString caption = edit     ? BlankedCaption(QStringLiteral("***  ويرايش فاکتوربرگشت ازخريد ***"), 136)
                          : review ? BlankedCaption(QStringLiteral("***  بازبيني فاکتور برکشت از خريد  ***"), 133)
                          : mode == Mode::kArchive
                              ? BlankedCaption(QStringLiteral("***  جستجوي فاکتور برگشت از خريد ***"), 133)
                              : BlankedCaption(QStringLiteral("*** فاکتوربرگشت از خريد ***"), 149);
  setWindowTitle(caption);
  reloadLines();
}

void TForm19::clearEntry() {
  for (QLineEdit* e : {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, Edit55, Edit18, MaskEdit2, MaskEdit3, Edit19,
                       DBEdit9, MaskEdit1, MaskEdit7, MaskEdit6, MaskEdit5, Edit17, Edit57, DBEdit36})
    e->clear();
  ADOQuery1->close();
  ADOQuery20->close();
  DBEdit10->clear();
  Memo1->clear();
  const QSignalBlocker block(ComboBox1);
  ComboBox1->setEditText(QString());
  ComboBox1->setCurrentIndex(-1);
}

// The new return's reference number, its date and the supplier emptied, without the
// reference look-up their changes run.
void TForm19::clearHeader() {
  for (QLineEdit* e : {Edit10, Edit9, MaskEdit4}) {
    const QSignalBlocker block(e);
    e->clear();
  }
}

void TForm19::reloadLines() {
  const bool hasLines = goods::parts::OpenWorkLines(this, ADOQuery3);
  const bool entering = mode_ == Mode::kEntry || mode_ == Mode::kEdit;
  Button3->setVisible(mode_ == Mode::kEntry && hasLines && !deleting_);
  Button12->setEnabled(hasLines);
  Button6->setVisible(entering && !deleting_);
  Button6->setEnabled(entering && hasLines);
  Button7->setVisible(deleting_);
  Button8->setVisible(deleting_);
  DBEdit10->setText(hasLines ? ADOQuery3->text(QStringLiteral("RADEF")) : QString());
  if (entering) {
    common::Guarded(this, [&] {
      const common::Rials goods = returns::GoodsTotal(*conn_, common::Session().userId);
      DBEdit9->setText(hasLines ? QString::number(goods) : QString());
    });
    recomputeTotal();
  }
}

void TForm19::showProblem(const QString& message, QWidget* back) {
  common::ShowMessage(this, message, QStringLiteral("ادامه"), [back] {
    if (back) FocusToRetype(back);
  });
}

// The reference invoice by the header's texts: its supplier and date fill the header when
// the number is typed; its lines fill the grid.
void TForm19::lookUpReference(bool supplierExact, bool writeBack) {
  if (Edit26->isVisible() && writeBack) return;
  common::Guarded(this, [&] {
    const auto found = returns::FindReferenceInvoice(*conn_, Edit10->text(), MaskEdit4->text(), Edit9->text(),
                                                     supplierExact);
    if (writeBack) {
      const QSignalBlocker b1(Edit9), b2(MaskEdit4);
      Edit9->setText(found ? found->supplier : QString());
      MaskEdit4->setText(found ? found->date : QString());
    }
    DBEdit36->setText(found ? QString::number(found->total) : QString());
    if (!found) {
      ADOQuery20->close();
      return;
    }
    ADOQuery20->bind(QStringLiteral(":n"), found->key);
    ADOQuery20->open();
  });
}

// A new return's header is being filled (its fields, not a twin, are shown) and no
// other window has the focus.
bool TForm19::headerOpen() const {
  QWidget* f = QApplication::focusWidget();
  return isVisible() && Edit10->isVisible() && Panel2->isEnabled() && !Panel8->isVisible() && f && isAncestorOf(f) &&
         !suppliers_->hasFocus();
}

void TForm19::referenceEntered() {
  if (Edit10->text().trimmed().isEmpty()) return;
  Edit9->setEnabled(true);
  Button22->setEnabled(true);
  MaskEdit4->setFocus();
  // A return on a reference invoice whose number matches none is told so; the operator
  // may then type the date and the supplier.
  if (!referenceMode_) return;
  std::optional<returns::ReferenceInvoice> found;
  const bool read =
      common::Guarded(this, [&] { found = returns::FindReferenceInvoice(*conn_, Edit10->text(), QString(), QString()); });
  if (read && !found)
    common::ShowMessage(this, returns::kNoReferenceInvoiceMessage.arg(common::QuotedInput(Edit10->text())));
}

void TForm19::headerConfirmed() {
  if (Edit9->text().trimmed().isEmpty()) {
    Button22->setFocus();
    return;
  }
  if (Edit10->text().trimmed().isEmpty()) {
    Edit10->setFocus();
    return;
  }
  const QString d = MaskEdit4->text().trimmed();
  if (!d.isEmpty() && !common::IsValidShamsiDate(common::LatinDigits(d))) {
    showProblem(returns::kBadReferenceDateMessage, MaskEdit4);
    return;
  }
  for (QFrame* p : {Panel1, Panel3, Panel5, Panel14}) p->setEnabled(true);
  Panel14->setVisible(referenceMode_);
  Button29->setVisible(!referenceMode_);
  focusEntryStart();
}

void TForm19::useReference(bool on) {
  referenceMode_ = on;
  Panel14->setVisible(on);
  Button29->setVisible(!on);
  ADOQuery1->close();
  MaskEdit3->clear();
  if (on) DBGrid4->setFocus();
  else focusEntryStart();
}

// The current reference line's goods row becomes the current goods item, at its price.
void TForm19::referenceLineChanged() {
  if (!referenceMode_ || !ADOQuery20->isOpen() || ADOQuery20->isEmpty() || ADOQuery20->recNo() < 0) return;
  const qint64 cod1 = ADOQuery20->value(QStringLiteral("COD1")).toLongLong();
  const QString price = ADOQuery20->text(QStringLiteral("BUYUNI"));
  common::Guarded(this, [&] {
    goods::FieldSearch(conn_->dialect(), goods::GoodsField::Cod1, QString::number(cod1)).applyTo(*ADOQuery1);
    ADOQuery1->open();
  });
  MaskEdit3->setText(price);
  filledPrice_ = MaskEdit3->text();
}

void TForm19::showCurrentGoods() {
  if (!showGoodsStock(QStringLiteral("موجودي داروخانه: %1    :موجودي انبار %2    %3"))) return;
  if (!referenceMode_ && ADOQuery1->fieldNames().contains(QStringLiteral("BUY"))) {
    MaskEdit3->setText(ADOQuery1->text(QStringLiteral("BUY")));
    filledPrice_ = MaskEdit3->text();
  }
}

void TForm19::runFieldSearch() {
  if (!Panel1->isEnabled() || referenceMode_) return;
  const auto f = searchFilter<goods::GoodsFilter>(kUsable);
  common::Guarded(this, [&] {
    goods::CombinedSearch(conn_->dialect(), f).applyTo(*ADOQuery1);
    ADOQuery1->open();
  });
}

void TForm19::runTradeNameSearch() {
  IdleTm->stop();
  if (!Panel1->isEnabled() || referenceMode_) return;
  const QString text = Edit2->text();
  common::Guarded(this, [&] {
    if ((text.size() >= 12 && goods::IsBarcodeLike(text)) || text.size() == 4) {
      const QString code = goods::CutBarcode(text);
      const int slot = goods::FindBarcodeSlot(*conn_, code, kUsable);
      if (slot > 0) {
        goods::BarcodeSlotSearch(slot, code, kUsable).applyTo(*ADOQuery1);
        ADOQuery1->open();
        return;
      }
    }
    // The computer code plays no part in the trade name's search.
    auto f = searchFilter<goods::GoodsFilter>(kUsable);
    f.cod1.clear();
    goods::SortedByName(conn_->dialect(), goods::CombinedSearch(conn_->dialect(), f)).applyTo(*ADOQuery1);
    ADOQuery1->open();
    if (!ADOQuery1->isEmpty() || text.isEmpty()) return;
    goods::GoodsFilter byGeneric;
    byGeneric.name2 = text;
    byGeneric.usable = kUsable;
    goods::CombinedSearch(conn_->dialect(), byGeneric).applyTo(*ADOQuery1);
    ADOQuery1->open();
    if (!ADOQuery1->isEmpty()) return;
    goods::FieldSearch(conn_->dialect(), goods::GoodsField::Cod2, text).applyTo(*ADOQuery1);
    ADOQuery1->open();
  });
}

void TForm19::runBarcodeLookup() {
  const QString code = goods::CutBarcode(Edit55->text());
  Edit55->setText(code);
  if (!goods::IsSearchableBarcode(code)) return;
  common::Guarded(this, [&] {
    const int slot = goods::FindBarcodeSlot(*conn_, code, kUsable);
    if (slot <= 0) {
      ADOQuery1->close();
      return;
    }
    goods::BarcodeSlotSearch(slot, code, kUsable).applyTo(*ADOQuery1);
    ADOQuery1->open();
    MaskEdit2->setFocus();
  });
}

// Count × price into the amount, when both are given.
bool TForm19::priceFromCountAndPrice() { return priceLine(MaskEdit3); }

// Amount ÷ count into the price, when both are given.
bool TForm19::priceFromAmount() { return priceLine(Edit19); }

// The count with the one of unit price and amount the operator gave: the other follows.
// false after a message on the field at fault.
bool TForm19::priceLine(QLineEdit* given) {
  const bool byUnitPrice = given == MaskEdit3;
  if (MaskEdit2->text().trimmed().isEmpty() || given->text().trimmed().isEmpty()) return true;
  const returns::LinePriceResult r = returns::PriceLine(MaskEdit2->text(), byUnitPrice ? given->text() : QString(),
                                                        byUnitPrice ? QString() : given->text());
  if (r.status == returns::AddLineStatus::kBadCount) {
    showProblem(returns::kBadCountMessage, MaskEdit2);
    return false;
  }
  if (r.status != returns::AddLineStatus::kAdded) {
    showProblem(returns::BadAmountMessage(byUnitPrice ? QString() : given->text()), given);
    return false;
  }
  if (byUnitPrice)
    Edit19->setText(QString::number(r.price.amount));
  else
    MaskEdit3->setText(QString::number(r.price.unitPrice));
  return true;
}

void TForm19::recomputeTotal() {
  const auto total = returns::GrandTotal({Amount(DBEdit9), Amount(MaskEdit7), Amount(MaskEdit6), Amount(MaskEdit5)});
  Edit17->setText(total && !DBEdit9->text().isEmpty() ? QString::number(*total) : QString());
}

// A percentage of the goods total into the discount, when both are given.
void TForm19::discountFromPercent() {
  if (!MaskEdit1->text().isEmpty() && !DBEdit9->text().isEmpty())
    MaskEdit7->setText(AmountText(returns::DiscountFromPercent(Amount(DBEdit9), Amount(MaskEdit1))));
}

// A discount above the goods total is emptied.
bool TForm19::discountEntered() {
  if (Amount(MaskEdit7) > Amount(DBEdit9)) {
    MaskEdit7->clear();
    return false;
  }
  recomputeTotal();
  return true;
}

bool TForm19::lineTyped() const {
  if (!Panel3->isEnabled() || !Panel3->isVisible() || deleting_ || currentGoods() <= 0) return false;
  // The unit price the goods item or the reference line filled in is no typing.
  const QString price = MaskEdit3->text().trimmed();
  return !MaskEdit2->text().trimmed().isEmpty() || !Edit19->text().trimmed().isEmpty() ||
         (!price.isEmpty() && price != filledPrice_.trimmed());
}

bool TForm19::enterTypedLine() {
  const int lines = ADOQuery3->isOpen() ? ADOQuery3->recordCount() : 0, told = common::MessagesShown();
  addLine();
  if (ADOQuery3->isOpen() && ADOQuery3->recordCount() > lines) return true;
  // Given up in silence as an Enter with a field still empty gives it up: F1 says which
  // one the line lacks, and stops there.
  if (common::MessagesShown() == told) {
    QWidget* empty = MaskEdit2->text().trimmed().isEmpty()                                     ? static_cast<QWidget*>(MaskEdit2)
                     : MaskEdit3->text().trimmed().isEmpty() && Edit19->text().trimmed().isEmpty() ? static_cast<QWidget*>(MaskEdit3)
                                                                                                   : ComboBox1;
    const QString caption = empty == MaskEdit2   ? QStringLiteral("تعداد")
                            : empty == MaskEdit3 ? QStringLiteral("بهاءخريدواحد")
                                                 : QStringLiteral("انتقال");
    common::ShowMessage(this, common::kTypedLineIncompleteMessage.arg(caption), QStringLiteral("ادامه"),
                        [empty] { empty->setFocus(); });
  }
  return false;
}

void TForm19::addLine() {
  if (deleting_) return;
  const returns::LineDraft draft{currentGoods(),        MaskEdit2->text(), MaskEdit3->text(),
                                 Edit19->text(),        ComboBox1->currentText(),
                                 Edit27->isVisible() ? Edit27->text() : Edit9->text(),
                                 Edit26->isVisible() ? Edit26->text() : Edit10->text()};
  common::Guarded(this, [&] {
    const returns::AddLineResult r = returns::AddReturnLine(*conn_, op(), draft);
    if (r.status == returns::AddLineStatus::kIncomplete) {
      focusEntryStart();
      return;
    }
    if (r.status == returns::AddLineStatus::kNoSupplier) {
      // The line stays as typed; the keyboard goes to the supplier's name.
      QLineEdit* supplier = Edit27->isVisible() ? Edit27 : Edit9;
      common::ShowMessage(this, r.message, QStringLiteral("ادامه"), [supplier] { supplier->setFocus(); });
      return;
    }
    if (r.status == returns::AddLineStatus::kDuplicate) {
      // The line already on the return stays as it is; the item typed is dropped.
      if (!Form14) Form14 = new TForm14;
      Form14->onFirst([this] {
        clearSearchFields();
        for (QLineEdit* e : {Edit55, MaskEdit2, MaskEdit3, Edit19}) e->clear();
        if (!referenceMode_) ADOQuery1->close();
        reloadLines();
        focusEntryStart();
      });
      Form14->showFor(this);
      return;
    }
    if (!r.added()) {
      const bool entryFault = r.status == returns::AddLineStatus::kBadCount ||
                              r.status == returns::AddLineStatus::kBadAmount ||
                              r.status == returns::AddLineStatus::kUnknownLocation;
      const bool amountTooLarge = r.message == returns::BadAmountMessage(Edit19->text()) &&
                                  r.message != returns::kBadAmountMessage;
      QWidget* back = r.status == returns::AddLineStatus::kBadCount       ? static_cast<QWidget*>(MaskEdit2)
                      : r.status == returns::AddLineStatus::kUnknownLocation ? static_cast<QWidget*>(ComboBox1)
                      : amountTooLarge                                       ? static_cast<QWidget*>(Edit19)
                                                                             : MaskEdit3;
      common::ShowMessage(this, r.message, QStringLiteral("ادامه"), [this, entryFault, back] {
        if (entryFault) {
          FocusToRetype(back);
          return;
        }
        clearSearchFields();
        for (QLineEdit* e : {Edit55, MaskEdit2, MaskEdit3, Edit19}) e->clear();
        ADOQuery1->close();
        focusEntryStart();
      });
      return;
    }
    clearSearchFields();
    for (QLineEdit* e : {Edit55, MaskEdit2, MaskEdit3, Edit19, MaskEdit1}) e->clear();
    if (!referenceMode_) ADOQuery1->close();
    Panel4->setEnabled(true);
    reloadLines();
    if (referenceMode_) DBGrid4->setFocus();
    else Memo1->setFocus();
  });
}

void TForm19::Button6Click() {
  markLineDeletion(true);
  for (QLineEdit* e : {MaskEdit2, MaskEdit3, Edit19}) e->clear();
  Button2->hide();
  enableEntryRows(false);
  for (QPushButton* b : {Button3, Button12, Button14, Button9}) b->setEnabled(false);
  reloadLines();
  Button8->setFocus();
}

void TForm19::Button8Click() {
  markLineDeletion(false);
  for (QLineEdit* e : {Edit55, MaskEdit2, MaskEdit3, Edit19}) e->clear();
  Button2->setVisible(mode_ == Mode::kEntry);
  for (QPushButton* b : {Button3, Button12, Button14, Button9}) b->setEnabled(true);
  enableEntryRows(true);
  reloadLines();
  focusEntryStart();
}

void TForm19::Button7Click() {
  if (!deleteChosenLine([this](qint64 rid) { returns::DeleteReturnLine(*conn_, common::Session().userId, rid); }))
    return;
  if (ADOQuery3->isEmpty()) {
    for (QLineEdit* e : {MaskEdit7, MaskEdit6, MaskEdit5, DBEdit9, Edit17}) e->clear();
    Memo1->clear();
    Panel4->setEnabled(false);
  }
}

std::optional<returns::ReturnHeader> TForm19::screenHeader(bool edited) {
  returns::ReturnHeader h;
  h.reference = edited ? Edit26->text() : Edit10->text();
  h.referenceDate = common::LatinDigits(edited && shown_ ? shown_->referenceDate : MaskEdit4->text().trimmed());
  h.supplier = edited ? Edit27->text() : Edit9->text();
  h.supplierCode = Edit57->text();
  h.registeredBy = edited ? Edit25->text() : Edit8->text();
  h.time = edited ? Edit22->text() : Edit11->text();
  h.date = common::LatinDigits(edited ? Edit16->text() : Edit12->text());
  h.discount = Amount(MaskEdit7);
  h.levy = Amount(MaskEdit6);
  h.services = Amount(MaskEdit5);
  h.remarks = Memo1->toPlainText();
  // The core works the grand total out: the discount and "%" fields may not have been left yet.
  if (MaskEdit1->hasFocus() && !MaskEdit1->text().trimmed().isEmpty()) h.discountPercent = Amount(MaskEdit1);
  if (!DBEdit9->text().isEmpty()) h.shownGoods = Amount(DBEdit9);
  return h;
}

void TForm19::Button3Click() { registerReturn(false); }

void TForm19::registerReturn(bool addSupplier) {
  if (deleting_ || mode_ != Mode::kEntry) return;
  auto h = screenHeader(false);
  h->addSupplier = addSupplier;
  common::Guarded(this, [&] {
    const returns::ReturnResult r = returns::RegisterReturn(*conn_, op(), *h);
    if (!r.done()) {
      refused(r, Edit9, [this] { registerReturn(true); });
      return;
    }
    clearEntry();
    clearHeader();
    for (QFrame* p : {Panel1, Panel3, Panel4, Panel14}) p->setEnabled(false);
    reloadLines();
    Edit10->setFocus();
  });
}

// A refused registration: a supplier the list does not hold is asked about ("بله" adds it
// and registers again, "خير" goes back to the supplier's name); a missing one goes there
// too; any other refusal is told.
void TForm19::refused(const returns::ReturnResult& r, QLineEdit* supplierField, std::function<void()> addAndRegister) {
  if (r.status == returns::ReturnStatus::kSupplierNotListed) {
    common::AskYesNo(this, r.message, common::DefaultAnswer::Yes, std::move(addAndRegister),
                     [supplierField] { supplierField->setFocus(); });
    return;
  }
  if (r.status == returns::ReturnStatus::kNoSupplier) {
    common::ShowMessage(this, r.message, QStringLiteral("ادامه"), [supplierField] { supplierField->setFocus(); });
    return;
  }
  common::ShowMessage(this, r.message);
}

void TForm19::Button2Click() {
  if (mode_ != Mode::kEntry) return;
  clearWork();
  clearEntry();
  Edit10->clear();
  hide();
  if (QWidget* main = common::MainWindow()) main->show();
}

void TForm19::openFromMainWindow() {
  Edit8->setText(common::Session().operatorName);
  const QString today = common::Session().today;
  Edit12->setText(common::NormalizeShamsiDate(today.isEmpty() ? common::ShamsiToday() : today));
  Edit28->setText(Edit12->text().left(4));
  clearWork();
  editing_.reset();
  shown_.reset();
  deleting_ = false;
  barcodeMode_ = false;
  Panel13->hide();
  Panel15->hide();
  // The print's language choice left open when the screen was last left closes with it.
  Panel38->hide();
  suppliers_->close();
  clearEntry();
  clearHeader();
  setMode(Mode::kEntry);
  for (QFrame* p : {Panel1, Panel3, Panel4, Panel14}) p->setEnabled(false);
  Panel2->setEnabled(true);
  Panel14->setVisible(referenceMode_);
  Button29->setVisible(!referenceMode_);
  Edit9->setEnabled(false);
  Button22->setEnabled(false);
  showMaximized();
  raise();
  activateWindow();
  Edit10->setFocus();
}

void TForm19::Button9Click() {
  auto open = [this] {
    clearWork();
    clearEntry();
    clearHeader();
    common::parts::ClearQuietly(
        {Edit24, MaskEdit8, MaskEdit9, Edit13, Edit14, Edit15, Edit23, MaskEdit37, MaskEdit38, ComboBox10});
    setMode(Mode::kArchive);
    placeOverlays();
    listAfresh();
    Edit15->setFocus();
  };
  // A return being entered is not thrown away without a question.
  askBeforeDiscarding(QStringLiteral("رديف هاي فاکتور در حال ورود حذف شوند؟"), open);
}

// The archive's filter as its fields hold it.
returns::ArchiveFilter TForm19::archiveFilter() const {
  auto f = archiveFilterOf(&returns::ArchiveFilter::reference);
  f.total = Edit24->text();
  f.supplier = Edit14->text();
  return f;
}

void TForm19::requery() {
  if (mode_ != Mode::kArchive) return;
  common::Guarded(this, [&] {
    const returns::ArchiveStatement st = returns::ArchiveQuery(archiveFilter(), sortColumn_);
    common::parts::OpenList(ADOQuery9, st.sql, st.values);
    Edit51->setText(QString::number(ADOQuery9->recordCount()));
  });
  Edit56->clear();
  archiveButtonsEnabled();
}

// The whole list as the archive opens it: date and time order, the newest return current.
void TForm19::listAfresh() {
  sortColumn_.clear();
  requery();
  ADOQuery9->last();
}

std::optional<returns::ReturnRow> TForm19::currentReturn() {
  if (!ADOQuery9->isOpen() || ADOQuery9->isEmpty() || ADOQuery9->recNo() < 0) return std::nullopt;
  common::Rials key = ADOQuery9->value("NUMFA").toLongLong();
  std::optional<returns::ReturnRow> row;
  common::Guarded(this, [&] { row = returns::FindReturn(*conn_, key); });
  return row;
}

void TForm19::archiveButtonsEnabled() {
  const bool any = ADOQuery9->isOpen() && !ADOQuery9->isEmpty() && ADOQuery9->recNo() >= 0;
  for (QPushButton* b : {Button13, Button11, Button15, Button18, Button19}) b->setEnabled(any);
}

// The sum of the listed totals, exact.
void TForm19::Button27Click() {
  common::Guarded(this, [&] {
    const auto rows = returns::ListReturns(*conn_, archiveFilter());
    Edit56->setText(QString::number(returns::SumOfTotals(rows)));
    Edit51->setText(QString::number(rows.size()));
  });
  Edit56->setFocus();
}

void TForm19::Button10Click() {
  ADOQuery9->close();
  clearWork();
  editing_.reset();
  shown_.reset();
  clearEntry();
  clearHeader();
  setMode(Mode::kEntry);
  for (QFrame* p : {Panel1, Panel3, Panel4, Panel14}) p->setEnabled(false);
  Panel2->setEnabled(true);
  Edit9->setEnabled(false);
  Edit10->setFocus();
}

// A registered return's own header in the twins over the new return's fields.
void TForm19::showStored(const returns::ReturnRow& s) {
  shown_ = s;
  Edit26->setText(s.reference);
  Edit27->setText(s.supplier);
  Edit25->setText(s.registeredBy);
  Edit22->setText(s.time);
  Edit16->setText(s.date);
  Edit18->setText(QString::number(s.number));
  const QSignalBlocker block(MaskEdit4);
  MaskEdit4->setText(s.referenceDate);
}

void TForm19::showStoredAmounts(const returns::ReturnRow& s) {
  MaskEdit7->setText(AmountText(s.discount));
  MaskEdit6->setText(AmountText(s.levy));
  MaskEdit5->setText(AmountText(s.services));
  Memo1->setPlainText(s.remarks);
}

void TForm19::Button13Click() {
  const auto s = currentReturn();
  if (!s) return;
  common::Guarded(this, [&] { returns::CopyReturnToWork(*conn_, op(), s->key, false); });
  showStored(*s);
  setMode(Mode::kReview);
  DBEdit9->setText(QString::number(s->goodsTotal));
  showStoredAmounts(*s);
  Edit17->setText(QString::number(s->total));
  for (QFrame* p : {Panel1, Panel2, Panel3}) p->setEnabled(false);
  Panel4->setEnabled(true);
  Panel14->hide();
  Button14->setFocus();
}

void TForm19::Button14Click() {
  clearWork();
  editing_.reset();
  shown_.reset();
  deleting_ = false;
  clearEntry();
  for (QLineEdit* e : {Edit26, Edit27, Edit25, Edit22, Edit16}) e->clear();
  // An edit put the return's reference and supplier into the new return's fields: the
  // return entered after the archive starts without them.
  clearHeader();
  Edit9->setEnabled(false);
  setMode(Mode::kArchive);
  Panel2->setEnabled(true);
  placeOverlays();
  listAfresh();
  Edit15->setFocus();
}

void TForm19::Button15Click() {
  const auto s = currentReturn();
  if (!s || !MayChangeOld(returns::MayChangeReturn, s->date)) return;
  common::Guarded(this, [&] {
    if (returns::CopyReturnToWork(*conn_, op(), s->key, true) == 0) return;
    editing_ = returns::ReturnRef{s->key, s->edition};
    showStored(*s);
    setMode(Mode::kEdit);
    showStoredAmounts(*s);
    recomputeTotal();
    enableEntryRows(true);
    Panel14->setEnabled(true);
    // The reference invoice's lines, when it is still found.
    {
      const QSignalBlocker b1(Edit10), b2(Edit9);
      Edit10->setText(s->reference);
      Edit9->setText(s->supplier);
    }
    lookUpReference(true, false);
    Panel14->setVisible(referenceMode_);
    focusEntryStart();
  });
}

void TForm19::Button12Click() { reRegisterReturn(false); }

void TForm19::reRegisterReturn(bool addSupplier) {
  if (deleting_ || mode_ != Mode::kEdit || !editing_) return;
  const QString date = common::LatinDigits(Edit16->text());
  if (!common::IsValidShamsiDate(date)) return showProblem(returns::kBadDateMessage, Edit16);
  auto h = screenHeader(true);
  h->addSupplier = addSupplier;
  const returns::Stamp stamp{op(), Edit11->text(), Edit12->text()};
  common::Guarded(this, [&] {
    const returns::ReturnResult r = returns::ReRegisterReturn(*conn_, *editing_, *h, stamp);
    if (!r.done()) {
      refused(r, Edit27, [this] { reRegisterReturn(true); });
      return;
    }
    Button14Click();
    if (!r.notice.isEmpty()) common::ShowMessage(this, r.notice);
  });
}

void TForm19::Button11Click() {
  const auto s = currentReturn();
  if (!s || !MayChangeOld(returns::MayChangeReturn, s->date)) return;
  // The edition the list shows: a return changed elsewhere since is refused, not deleted unseen.
  const returns::ReturnRef ref{s->key, ADOQuery9->value("EDITNO").toLongLong()};
  askToDelete(QStringLiteral("Form20"), [this, ref] {
    QString notice;
    common::Guarded(this, [&] {
      const returns::ReturnResult r =
          returns::DeleteReturn(*conn_, ref, {op(), QTime::currentTime().toString("hh:mm:ss"), common::Session().today});
      notice = r.done() ? r.notice : r.message;
    });
    listAfresh();
    Edit15->setFocus();
    if (!notice.isEmpty()) common::ShowMessage(this, notice);
  });
}

void TForm19::Button19Click() {
  common::Guarded(this, [&] {
    DBChart1->setChart(QStringLiteral("نمودارمبلغ ماهيانه از فاکتورهاي برگشت خريد "),
                       returns::MonthlyTotals(*conn_, Edit28->text()));
    setWindowTitle(BlankedCaption(QStringLiteral("***  نمودارفاکتورهاي برگشت از خريد  ***"), 130));
    Panel15->show();
    Panel15->raise();
    Button20->setFocus();
  });
}

namespace {
QString InWords(common::Rials amount) {
  if (amount < 0 || amount >= printing::kAmountInWordsLimit) return {};
  return printing::AmountInWords(amount, true);
}
}  // namespace

// The return being entered has no number yet: it prints none.
void TForm19::Button1Click() {
  QVariantMap header = printFields();
  header.insert({{"NUMFAM", Edit10->text()},
                 {"NUMEFR", Edit9->text()},
                 {"SAAT", Edit11->text()},
                 {"TARIKH", Edit12->text()},
                 {"JAMBAH", DBEdit9->text()},
                 {"TAKHFI", MaskEdit7->text()},
                 {"AVAREZ", MaskEdit6->text()},
                 {"KHDAMA", MaskEdit5->text()},
                 {"JAMTOT", Edit17->text()},
                 {"TOZIHT", Memo1->toPlainText()},
                 {"JAFARS", Edit17->text().isEmpty() ? QString() : InWords(Amount(Edit17))}});
  printDocument(QStringLiteral("BPRIN1"), QStringLiteral("A"), Edit53, header);
}

// A reviewed return prints its own number; one deleted, or registered again, on another
// workstation since it was opened is not printed as this screen shows it.
void TForm19::Button23Click() {
  if (!shown_) return;
  std::optional<returns::ReturnRow> now;
  if (!common::Guarded(this, [&] { now = returns::FindReturn(*conn_, shown_->key); })) return;
  if (!now || now->edition != shown_->edition) {
    common::ShowMessage(this, now ? returns::kReturnChangedMessage : returns::kReturnGoneMessage);
    return;
  }
  QVariantMap header = printFields();
  header.insert({{"SHOMAR", QString::number(shown_->number)},
                 {"NUMFAM", shown_->reference},
                 {"NUMEFR", shown_->supplier},
                 {"SAAT", shown_->time},
                 {"TARIKH", shown_->date},
                 {"JAMBAH", QString::number(shown_->goodsTotal)},
                 {"TAKHFI", QString::number(shown_->discount)},
                 {"AVAREZ", QString::number(shown_->levy)},
                 {"KHDAMA", QString::number(shown_->services)},
                 {"JAMTOT", QString::number(shown_->total)},
                 {"TOZIHT", shown_->remarks},
                 {"JAFARS", InWords(shown_->total)}});
  printDocument(QStringLiteral("BPRIN1"), QStringLiteral("A"), Edit53, header);
}

namespace returns {

void CreateReturnWindows(db::Connection* conn, printing::ReportViewer* viewer) {
  Form19 = new TForm19(conn);
  Form19->setReportViewer(viewer);
}

void DestroyReturnWindows() {
  delete Form14;
  Form14 = nullptr;
  delete Form19;
  Form19 = nullptr;
}

}  // namespace returns
