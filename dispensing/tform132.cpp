/*
 * Searches the registered sales of one goods item between two dates. range() reads and checks the
 * dates and the code, and the four actions start from it: a change of the code refills the grid,
 * and the buttons compute the sums, export a workbook or list the waiting prescriptions. When
 * range() gives nothing, Label1 holds the reason, which the buttons repeat as a message. openFor()
 * disables the calling screen and closeEvent() enables it again, so the window must be left
 * through close(). OpenGoodsSalesCard() keeps one window per run and ties its life to the screen.
 */
#include "dispensing/tform132.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "common/core/money.h"
#include "common/input_mask.h"
#include "common/file_chooser.h"
#include "common/message_window.h"
#include "common/screen_conventions.h"
#include "dispensing/goods_sales_card_export.h"
#include "dispensing/header/core/registration.h"
#include "dispensing/tform134.h"
#include "common/screen_parts.h"

using namespace dispensing::archive;

namespace {

using common::Named;
using common::parts::ReadOnly;

// Customer returns in dark red.
class ReturnRows : public QStyledItemDelegate {
 public:
  // The dataset is borrowed, not owned; it has to live as long as the grid paints.
  ReturnRows(QObject* parent, db::Dataset* lines) : QStyledItemDelegate(parent), lines_(lines) {}

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    if (!lines_ || !lines_->isOpen()) return;
    // The sale type is looked up by name and read for the row, whichever cell is being painted, so
    // the whole row turns red. The position must be the same in the query's fields as in
    // SalesCardColumns().
    const int column = int(SalesCardColumns().indexOf(QStringLiteral("NOEFRO")));
    if (!dispensing::header::IsCustomerReturn(lines_->valueAt(index.row(), column).toString())) return;
    option->palette.setColor(QPalette::Text, QColor(170, 0, 0));
    // The selected row uses another palette role, so without this a return would lose its red when
    // selected.
    option->palette.setColor(QPalette::HighlightedText, QColor(170, 0, 0));
  }

 private:
  db::Dataset* lines_;
};

}  // namespace

TForm132::TForm132(db::Connection* conn, QWidget* parent) : QWidget(parent, Qt::Tool), conn_(conn) {
  common::LeaveByClose(this);  // its close is its leaving path
  setObjectName(QStringLiteral("Form132"));
  setWindowTitle(QStringLiteral("جستجوي کالا درنسخه"));
  setLayoutDirection(Qt::RightToLeft);
  MaskEdit1 = Named(new QLineEdit(this), "MaskEdit1");
  MaskEdit2 = Named(new QLineEdit(this), "MaskEdit2");
  for (QLineEdit* e : {MaskEdit1, MaskEdit2}) {
    common::ApplyEditMask(e, QStringLiteral("9999/99/99;1; "));
    e->setLayoutDirection(Qt::LeftToRight);
  }
  Edit2 = Named(new QLineEdit(this), "Edit2");
  Edit4 = ReadOnly(this, QStringLiteral("Edit4"), QStringLiteral("مرجوعي30"));
  Edit5 = ReadOnly(this, QStringLiteral("Edit5"), QStringLiteral("مرجوعي20"));
  Edit6 = ReadOnly(this, QStringLiteral("Edit6"), QStringLiteral("مرجوعي100"));
  DBEdit1 = ReadOnly(this, QStringLiteral("DBEdit1"));
  DBEdit3 = ReadOnly(this, QStringLiteral("DBEdit3"));
  Edit3 = ReadOnly(this, QStringLiteral("Edit3"));
  DBEdit4 = ReadOnly(this, QStringLiteral("DBEdit4"));
  Label1 = Named(new QLabel(this), "Label1");
  Label1->setStyleSheet(QStringLiteral("color: rgb(170,0,0)"));
  ADOQuery1 = new db::Dataset(conn_, this);
  ADOQuery1->setObjectName(QStringLiteral("ADOQuery1"));
  DBGrid1 = Named(new common::DBGrid(this), "DBGrid1");
  const QStringList captions = {"نام کالا", "شکل", "دوز", "تعداد", "تاريخ", "قيمت فروش", "فروش آزاد",
                                "کدکامپيوتر", "شماره نسخه", "نوع فروش", "نظامپزشکي", "نام پزشک", "کد ملي",
                                "نام بيمار", "نام خانوادگي بيمار", "سهم سازمان", "مبلغ کل", ""};
  QVector<common::GridColumn> columns;
  // Captions are matched to fields by position only. There are 18 of them, the last one empty, so
  // a field added to or moved in SalesCardColumns() needs the same change here, and a nineteenth
  // without a caption would read past the end.
  for (int i = 0; i < SalesCardColumns().size(); ++i) columns.push_back({SalesCardColumns()[i], captions[i]});
  DBGrid1->setDataSource(ADOQuery1, columns);
  DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // A view does not own its delegate; the grid as parent is what deletes it.
  DBGrid1->setItemDelegate(new ReturnRows(DBGrid1, ADOQuery1));

  Button1 = Named(new QPushButton(QStringLiteral("بازگشت"), this), "Button1");
  Button2 = Named(new QPushButton(QStringLiteral("محاسبه جمع تعدادفروش"), this), "Button2");
  Button3 = Named(new QPushButton(QStringLiteral("جستجو براساس شرکت توليدکننده ياتوزيع کننده"), this), "Button3");
  Button4 = Named(new QPushButton(QStringLiteral("Excel"), this), "Button4");
  Button5 = Named(new QPushButton(QStringLiteral("دريافت"), this), "Button5");
  Button3->setEnabled(false);

  Panel1 = Named(new QFrame(this), "Panel1");
  Panel1->setFrameShape(QFrame::Panel);
  DBGrid3 = Named(new QTableWidget(0, 2, Panel1), "DBGrid3");
  DBGrid3->setHorizontalHeaderLabels({QStringLiteral("شماره"), QStringLiteral("دريافت")});
  DBGrid3->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Button6 = Named(new QPushButton(QStringLiteral("پنهان"), Panel1), "Button6");
  auto* pv = new QVBoxLayout(Panel1);
  pv->addWidget(DBGrid3);
  pv->addWidget(Button6);
  Panel1->hide();

  auto* g = new QGridLayout(this);
  g->addWidget(new QLabel(QStringLiteral("کاربر گرامي ابتدا محدوده تاريخ را تايپ کنيد سپس کد يا نام کالا را تايپ کنيد"),
                          this),
               0, 0, 1, 8);
  g->addWidget(new QLabel(QStringLiteral("از تاريخ"), this), 1, 0);
  g->addWidget(MaskEdit1, 1, 1);
  g->addWidget(new QLabel(QStringLiteral("تا تاريخ"), this), 1, 2);
  g->addWidget(MaskEdit2, 1, 3);
  g->addWidget(new QLabel(QStringLiteral("کد کامپيوتر از کالا"), this), 1, 4);
  g->addWidget(Edit2, 1, 5);
  g->addWidget(Label1, 1, 6, 1, 2);
  g->addWidget(Edit4, 2, 0);
  g->addWidget(Edit5, 2, 1);
  g->addWidget(Edit6, 2, 2);
  // The waiting list beside the lines when shown; the lines take the whole width otherwise.
  auto* lists = new QHBoxLayout;
  lists->addWidget(DBGrid1, 1);
  lists->addWidget(Panel1);
  g->addLayout(lists, 3, 0, 1, 8);
  g->setRowStretch(3, 1);
  g->addWidget(new QLabel(QStringLiteral("تعداد"), this), 4, 0);
  g->addWidget(DBEdit1, 4, 1);
  g->addWidget(new QLabel(QStringLiteral("مرجوعي"), this), 4, 2);
  g->addWidget(DBEdit3, 4, 3);
  g->addWidget(new QLabel(QStringLiteral("خالص"), this), 4, 4);
  g->addWidget(Edit3, 4, 5);
  g->addWidget(new QLabel(QStringLiteral("جمع فروش"), this), 4, 6);
  g->addWidget(DBEdit4, 4, 7);
  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {Button2, Button4, Button5, Button3, Button1}) {
    b->setMinimumWidth(b->fontMetrics().horizontalAdvance(b->text()) + 24);  // the caption whole
    buttons->addWidget(b);
  }
  g->addLayout(buttons, 5, 0, 1, 8);

  common::OnEnter(MaskEdit1, [this] { MaskEdit2->setFocus(); });
  common::OnEnter(MaskEdit2, [this] { Edit2->setFocus(); });
  // Enter goes straight to the sums, because the lines were already fetched while the code was
  // typed.
  common::OnEnter(Edit2, [this] { Button2Click(); });
  connect(Edit2, &QLineEdit::textChanged, this, &TForm132::Edit2Change);
  connect(Button1, &QPushButton::clicked, this, &TForm132::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &TForm132::Button2Click);
  connect(Button4, &QPushButton::clicked, this, &TForm132::Button4Click);
  connect(Button5, &QPushButton::clicked, this, &TForm132::Button5Click);
  connect(Button6, &QPushButton::clicked, Panel1, &QWidget::hide);
  connect(Button3, &QPushButton::clicked, this, [this] {
    if (companySales_) companySales_();
  });
  chooseFolder = [this] {
    const QString dir = common::ChooseFolder(this, QStringLiteral("انتخاب پوشه"));
    return dir;
  };
  resize(1100, 600);
}

void TForm132::setCompanySales(std::function<void()> open) {
  companySales_ = std::move(open);
  // The member is tested, as the parameter has been moved from. An empty function disables the
  // button again.
  Button3->setEnabled(bool(companySales_));
}

// The screen may be null: then nothing is disabled and the window keeps its place. It is held in a
// QPointer, so a screen destroyed meanwhile reads as null in closeEvent().
void TForm132::openFor(QWidget* screen) {
  screen_ = screen;
  if (screen_) {
    screen_->setEnabled(false);
    move(screen_->window()->frameGeometry().center() - QPoint(width() / 2, height() / 2));
  }
  show();
  raise();
  activateWindow();
  MaskEdit1->setFocus();
}

// The code is checked before the dates. An empty code gives nothing and an empty Label1, so the
// callers stay silent; "12a" gives the message that the code is a number; "۱۲۳" becomes 123. When
// all is valid the label is cleared, since the error text is then empty.
std::optional<SalesCardRange> TForm132::range() {
  // A Persian keyboard types Persian digits.
  bool ok = false;
  const qint64 code = common::LatinDigits(Edit2->text().trimmed()).toLongLong(&ok);
  if (!ok) {
    Label1->setText(Edit2->text().trimmed().isEmpty() ? QString() : QStringLiteral("کد کالا عدد است"));
    return std::nullopt;
  }
  const QString from = common::LatinDigits(common::MaskedText(MaskEdit1)).trimmed();
  const QString to = common::LatinDigits(common::MaskedText(MaskEdit2)).trimmed();
  const QString error = SalesCardRangeError(from, to);
  Label1->setText(error);
  if (!error.isEmpty()) return std::nullopt;
  return SalesCardRange{from, to, code};
}

// Runs at each change of the text, so with valid dates typing 123 queries for 1, 12 and 123. The
// dates are to be typed first: changing them later reaches the grid only with the next change of
// the code.
void TForm132::Edit2Change() {
  if (Edit2->text().trimmed().isEmpty()) return;  // the list stays as it was
  const std::optional<SalesCardRange> r = range();
  if (!r) return;
  common::Guarded(this, [&] {
    ADOQuery1->close();
    PrepareSalesCard(*ADOQuery1, *r);
    ADOQuery1->open();
  });
}

void TForm132::Button2Click() {
  const std::optional<SalesCardRange> r = range();
  if (!r) {
    if (!Label1->text().isEmpty()) common::ShowMessage(this, Label1->text());
    return;
  }
  common::Guarded(this, [&] {
    // The sums come from the database for the range now typed, not from the rows in the grid.
    const SalesCardSums s = SumSalesCard(*conn_, *r);
    DBEdit1->setText(s.sold.toString());
    DBEdit3->setText(s.returned.toString());
    Edit3->setText(s.net().toString());
    // With no lines the amount is left blank instead of showing a zero.
    DBEdit4->setText(s.lines ? common::FormatRials(s.amount) : QString());
    if (s.lines && ADOQuery1->isOpen()) {
      // Records count from zero, so of 10 lines the last is 9.
      ADOQuery1->moveTo(ADOQuery1->recordCount() - 1);
    }
  });
}

void TForm132::Button4Click() {
  const std::optional<SalesCardRange> r = range();
  if (!r) {
    if (!Label1->text().isEmpty()) common::ShowMessage(this, Label1->text());
    return;
  }
  const QString folder = chooseFolder ? chooseFolder() : QString();
  // An empty folder means that none was chosen, and the export is dropped without a message.
  if (folder.isEmpty()) return;
  common::Guarded(this, [&] {
    QString error;
    // An empty result marks a failed export, and only then is the error shown.
    if (dispensing::ExportSalesCard(*conn_, *r, folder, &error).isEmpty()) common::ShowMessage(this, error);
  });
}

void TForm132::Button5Click() {
  const std::optional<SalesCardRange> r = range();
  if (!r) {
    if (!Label1->text().isEmpty()) common::ShowMessage(this, Label1->text());
    return;
  }
  Panel1->show();
  common::Guarded(this, [&] {
    const QVector<qint64> waiting = WaitingPrescriptions(*conn_, *r);
    // Resizing drops surplus rows of an earlier list; setItem() replaces what stays, and the table
    // owns and deletes the items.
    DBGrid3->setRowCount(int(waiting.size()));
    for (int i = 0; i < waiting.size(); ++i) {
      DBGrid3->setItem(i, 0, new QTableWidgetItem(QString::number(waiting[i])));
      DBGrid3->setItem(i, 1, new QTableWidgetItem(QStringLiteral("-")));
    }
  });
}

void TForm132::Button1Click() { close(); }

void TForm132::closeEvent(QCloseEvent* e) {
  if (screen_) {
    // Enabled before it is activated, since a disabled window can't take the keyboard focus.
    screen_->setEnabled(true);
    screen_->activateWindow();
  }
  QWidget::closeEvent(e);
}

TForm132* OpenGoodsSalesCard(db::Connection* conn, QWidget* screen) {
  // Its own window, so that disabling the screen leaves it usable; gone with the screen.
  static QPointer<TForm132> form;
  static QPointer<QWidget> owner;
  // A call from another screen starts afresh: deleting the form clears its QPointer, so a new one
  // is made below. Its destroyed signal deletes the company window too, which is then also rebuilt
  // and linked to the new form.
  if (form && owner != screen) delete form;
  if (!form) {
    form = new TForm132(conn);
    owner = screen;
    // The form is also the connection's context, so once the form is gone the link goes with it
    // and the raw pointer is not deleted twice.
    if (screen) QObject::connect(screen, &QObject::destroyed, form, [f = form.data()] { delete f; });
  }
  // "جستجو براساس شرکت ...": the company's sales in a window of its own, going back to
  // this one; gone with it.
  static QPointer<TForm134> company;
  if (!company) {
    company = new TForm134(conn);
    QObject::connect(form, &QObject::destroyed, company, [c = company.data()] { delete c; });
    // The static QPointer is tested at the click, while f is safe to hold raw because the function
    // is stored in the form itself.
    form->setCompanySales([f = form.data()] {
      if (company) company->openFrom(f);
    });
  }
  form->openFor(screen);
  return form;
}
