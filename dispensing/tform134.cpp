/*
 * Adds up the sales of one company's goods over a period. The company's name is typed, or picked
 * from a list that Button3Click() opens and pickCompany() copies into Edit1. Button2Click() checks
 * the period and the name, fetches the sums and fills the table and the two totals. openFrom()
 * remembers the search window, which the back button brings to the front again.
 */
#include "dispensing/tform134.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScreen>
#include <QWindow>

#include "common/message_window.h"
#include "common/screen_conventions.h"
#include "dispensing/archive/core/archive_reports.h"

using namespace dispensing::archive;

namespace {

using common::Named;

// The English locale is fixed so that the grouping does not follow the workstation's settings:
// 1234567 gives "1,234,567".
QString Grouped(common::Rials r) { return QLocale(QLocale::English).toString(r); }

}  // namespace

TForm134::TForm134(db::Connection* conn, QWidget* parent) : QWidget(parent, Qt::Tool), conn_(conn) {
  // Closed from outside, it is left by its back button.
  common::SetLeavingPath(this, [this] { common::ClickButton(Button1); });
  setObjectName(QStringLiteral("Form134"));
  setLayoutDirection(Qt::RightToLeft);
  setWindowTitle(QStringLiteral("فروش براساس شرکت توليدکننده ياتوزيع کننده"));
  MaskEdit1 = Named(new QLineEdit(this), "MaskEdit1");
  MaskEdit2 = Named(new QLineEdit(this), "MaskEdit2");
  for (QLineEdit* e : {MaskEdit1, MaskEdit2}) {
    e->setPlaceholderText(QStringLiteral("1403/01/01"));
    // Ten characters are exactly a full date such as 1403/01/01.
    e->setMaxLength(10);
    common::InstallField(e, common::FieldKind::Latin);
  }
  Edit1 = Named(new QLineEdit(this), "Edit1");
  common::InstallField(Edit1, common::FieldKind::Persian);
  Button3 = Named(new QPushButton(QStringLiteral("انتخاب شرکت "), this), "Button3");
  ADOQuery2 = new db::Dataset(conn_, this);
  DBGrid2 = Named(new common::DBGrid(this), "DBGrid2");
  DBGrid2->setDataSource(ADOQuery2, {{"NUME", QStringLiteral("نام شرکت")}});
  DBGrid2->setEditTriggers(QAbstractItemView::NoEditTriggers);
  DBGrid2->hide();
  DBGrid1 = Named(new QTableWidget(0, 4, this), "DBGrid1");
  DBGrid1->setHorizontalHeaderLabels(
      {QStringLiteral("کد"), QStringLiteral("نام کالا"), QStringLiteral("تعداد"), QStringLiteral("مبلغ")});
  DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  DBGrid1->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
  Label1 = Named(new QLabel(QStringLiteral("0"), this), "Label1");
  Label2 = Named(new QLabel(QStringLiteral("0"), this), "Label2");
  Button2 = Named(new QPushButton(QStringLiteral("انجام محاسبه"), this), "Button2");
  Button1 = Named(new QPushButton(QStringLiteral("بازگشت"), this), "Button1");

  auto* g = new QGridLayout(this);
  g->addWidget(new QLabel(QStringLiteral("کاربر گرامي ابتدا محدوده تاريخ را تايپ کنيد "), this), 0, 0, 1, 4);
  g->addWidget(new QLabel(QStringLiteral("از تاريخ"), this), 1, 0);
  g->addWidget(MaskEdit1, 1, 1);
  g->addWidget(new QLabel(QStringLiteral("تا تاريخ"), this), 1, 2);
  g->addWidget(MaskEdit2, 1, 3);
  g->addWidget(Edit1, 2, 0, 1, 3);
  g->addWidget(Button3, 2, 3);
  g->addWidget(DBGrid2, 3, 0, 1, 4);
  g->addWidget(DBGrid1, 4, 0, 1, 4);
  g->addWidget(new QLabel(QStringLiteral("تعداد"), this), 5, 0);
  g->addWidget(Label1, 5, 1);
  g->addWidget(new QLabel(QStringLiteral("مبلغ"), this), 5, 2);
  g->addWidget(Label2, 5, 3);
  g->addWidget(Button2, 6, 0, 1, 2);
  g->addWidget(Button1, 6, 2, 1, 2);
  g->setRowStretch(4, 1);

  common::OnEnter(MaskEdit1, [this] { MaskEdit2->setFocus(); });
  common::OnEnter(DBGrid2, [this] { pickCompany(); });
  connect(DBGrid2, &QAbstractItemView::doubleClicked, this, &TForm134::pickCompany);
  connect(Button3, &QPushButton::clicked, this, &TForm134::Button3Click);
  connect(Button2, &QPushButton::clicked, this, &TForm134::Button2Click);
  // Going back only hides the window, so the dates, the company and the last result are still
  // there at the next openFrom().
  connect(Button1, &QPushButton::clicked, this, [this] {
    hide();
    if (search_) {
      search_->show();
      search_->raise();
    }
  });
  resize(760, 560);
}

void TForm134::openFrom(QWidget* search) {
  search_ = search;
  // On top of the search window, which stays shown, in the middle of the desktop.
  create();
  // windowHandle() is null until the native window exists, which is why create() comes first. The
  // search window's handle is tested for the same reason.
  if (search_ && search_->windowHandle()) windowHandle()->setTransientParent(search_->windowHandle());
  // Centred on the monitor that shows the search window, or on its own when there is none; the
  // available area leaves out the taskbar.
  if (QScreen* desktop = search_ ? search_->screen() : screen())
    move(desktop->availableGeometry().center() - QPoint(width() / 2, height() / 2));
  show();
  raise();
  activateWindow();
  MaskEdit1->setFocus();
}

void TForm134::Button3Click() {
  // A failed query returns here, before the list is shown and takes the focus.
  if (!common::Guarded(this, [this] {
        ADOQuery2->setSql(QStringLiteral("SELECT * FROM \"CPRODUD\" ORDER BY \"NUME\""));
        ADOQuery2->open();
      }))
    return;
  DBGrid2->show();
  DBGrid2->setFocus();
}

void TForm134::pickCompany() {
  // Without a current row Edit1 keeps what was typed; the list still closes and the focus moves on
  // to the calculation.
  if (ADOQuery2->isOpen() && ADOQuery2->recNo() >= 0) Edit1->setText(ADOQuery2->text(QStringLiteral("NUME")).trimmed());
  DBGrid2->hide();
  Button2->setFocus();
}

void TForm134::Button2Click() {
  const ReportPeriod period = CheckReportPeriod(MaskEdit1->text(), MaskEdit2->text());
  if (!period.ok()) {
    // The focus returns to the first date through the message's callback, so the operator can
    // correct it directly.
    common::ShowMessage(this, period.error, QStringLiteral("اصلاح"), [this] { MaskEdit1->setFocus(); });
    return;
  }
  if (Edit1->text().trimmed().isEmpty()) {
    common::ShowMessage(this, QStringLiteral("نام شرکت را وارد يا انتخاب کنيد."), QStringLiteral("اصلاح"),
                        [this] { Edit1->setFocus(); });
    return;
  }
  ProducerSales sales;
  // The result is gathered in a local first. If the query fails, the table and totals keep the
  // previous calculation instead of a partly filled one.
  if (!common::Guarded(this, [&] { sales = SumProducerSales(*conn_, period, Edit1->text()); })) return;
  // A company without sales gives zero rows, which empties the table.
  DBGrid1->setRowCount(int(sales.rows.size()));
  for (int i = 0; i < int(sales.rows.size()); ++i) {
    const ProducerSalesRow& r = sales.rows[size_t(i)];
    // The cells must stay in the order of the header labels set in the constructor: code, name,
    // count, amount.
    const QString cells[] = {QString::number(r.code), r.name, r.count.toString(), Grouped(r.amount)};
    for (int c = 0; c < 4; ++c) DBGrid1->setItem(i, c, new QTableWidgetItem(cells[c]));
  }
  // Both totals are taken from the same result as the rows, not added up again from the cells.
  Label1->setText(sales.count.toString());
  Label2->setText(Grouped(sales.amount));
}
