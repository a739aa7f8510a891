// The purchase screen's prints: the invoice on the screen (being entered or under review)
// in the language chosen on Panel38, and the reports of the browser's list.  Each print
// stages its header row for the operator and hands the same row and the rows it prints
// to the viewer; nothing stored changes.
#include <QApplication>
#include <algorithm>
#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include "common/core/session.h"
#include "common/message_window.h"
#include "common/screen_conventions.h"
#include "db/connection.h"
#include "db/dataset.h"
#include "db/tables.h"
#include "printing/report_request.h"
#include "printing/report_viewer.h"
#include "purchases/invoice_print.h"
#include "purchases/tform5.h"

using namespace purchases;

void TForm5::buildPrints() {
  Edit54 = new QLineEdit(this);
  Edit54->setObjectName(QStringLiteral("Edit54"));
  Edit54->hide();

  Panel38 = new QFrame(this);
  Panel38->setObjectName(QStringLiteral("Panel38"));
  Panel38->setFrameShape(QFrame::Box);
  Panel38->setAutoFillBackground(true);
  auto* row = new QHBoxLayout(Panel38);
  RadioButton5 = new QRadioButton(QStringLiteral("انگليسي"), Panel38);
  RadioButton5->setObjectName(QStringLiteral("RadioButton5"));
  RadioButton5->setChecked(true);
  RadioButton6 = new QRadioButton(QStringLiteral("فارسي"), Panel38);
  RadioButton6->setObjectName(QStringLiteral("RadioButton6"));
  Button41 = new QPushButton(QStringLiteral("F9 بازگشت"), Panel38);
  Button41->setObjectName(QStringLiteral("Button41"));
  Button41->setAutoDefault(false);
  row->addWidget(RadioButton5);
  row->addWidget(RadioButton6);
  row->addWidget(Button41);
  row->addStretch(1);
  Panel38->hide();

  // "F4" shows the language with the focus on the one chosen, so the arrows change it;
  // "F9 بازگشت" hides it and gives the focus back.
  for (QPushButton* b : {Button23, Button18})
    connect(b, &QPushButton::clicked, this, [this] {
      if (!Panel38->isVisible()) focusBeforeLanguage_ = QApplication::focusWidget();
      placePrintPanel();
      Panel38->show();
      Panel38->raise();
      (RadioButton6->isChecked() ? RadioButton6 : RadioButton5)->setFocus();
    });
  // The focus goes back before the panel hides, so it never passes through another field
  // (entering the reference number would close the line panels).
  connect(Button41, &QPushButton::clicked, this, [this] {
    if (focusBeforeLanguage_ && focusBeforeLanguage_->isVisible()) focusBeforeLanguage_->setFocus();
    Panel38->hide();
  });
  connect(Button24, &QPushButton::clicked, this, [this] { printEntered(); });
  connect(Button1, &QPushButton::clicked, this, [this] { printReviewed(); });
  setPrintButtons(true, false);
}

// Just above the "F4" that shows it, as wide as it needs.
void TForm5::placePrintPanel() {
  if (!Panel38) return;
  const QSize size = Panel38->sizeHint();
  const QPushButton* anchor = Button18->isVisible() ? Button18 : Button23;
  const int right = anchor->mapTo(this, QPoint(anchor->width(), 0)).x();
  const int x = std::clamp(right - size.width(), 0, std::max(0, width() - size.width()));
  Panel38->setGeometry(x, Panel5->y() - size.height(), size.width(), size.height());
}

void TForm5::setPrintButtons(bool entry, bool review) {
  Button24->setVisible(entry);
  Button23->setVisible(entry);
  Button1->setVisible(review);
  Button18->setVisible(review);
}

// The invoice being entered has no number yet: it prints none.
void TForm5::printEntered() {
  PrintedInvoice p;
  p.date = Edit12->text();
  p.time = Edit11->text();
  p.operatorName = Edit8->text();
  p.reference = Edit10->text();
  p.supplier = Edit9->text();
  p.goodsSum = DBEdit9->text();
  p.discount = MaskEdit7->text();
  p.levies = MaskEdit6->text();
  p.services = MaskEdit5->text();
  p.total = Edit17->text();
  p.notes = Memo1->toPlainText();
  printInvoice(p);
}

// A reviewed invoice prints as it is stored, its lines those the review copied.
// One deleted or registered again on another workstation since it was opened is not
// printed as this screen shows it.
void TForm5::printReviewed() {
  if (storedMode_ != StoredMode::kReview) return;
  QString refusal;
  if (!common::Guarded(this, [&] { refusal = StoredPrintRefusal(*conn_, stored_.number, stored_.editNo); })) return;
  if (!refusal.isEmpty()) {
    common::ShowMessage(this, refusal);
    return;
  }
  printInvoice(PrintedFromStored(stored_));
}

// The operator and the date as the screen shows them; the pharmacy and the login name
// from the session.
PrintStamp TForm5::printStamp() const {
  const common::SessionState& s = common::Session();
  return {Edit8->text(), s.pharmacyName, Edit12->text(), s.username};
}

void TForm5::printInvoice(const PrintedInvoice& invoice) {
  if (!viewer_) return;
  const InvoicePrintHeader header = MakeInvoicePrintHeader(invoice, printStamp());
  if (!header.ok()) {
    common::ShowMessage(this, header.message);
    return;
  }
  if (!common::Guarded(this, [&] {
        db::StagePrintHeader(*conn_, kInvoicePrintTable, common::Session().userId, header.row);
      }))
    return;
  reloadLines();
  printing::ReportRequest request;
  request.option(QStringLiteral("Form5.RadioButton5"), RadioButton5->isChecked())
      .option(QStringLiteral("Form5.RadioButton6"), RadioButton6->isChecked())
      .data(QStringLiteral("Form5.ADOQuery3"), ADOQuery3)
      .header(kInvoicePrintTable, header.row);
  showReport(QStringLiteral("A"), request);
}

// "E" stages the list's header; "E1" prints the list alone.
void TForm5::listReport(const QString& code, printing::ReportRequest& request) {
  if (!viewer_) return;
  if (code == QLatin1String("E")) {
    const QVariantMap header = MakeListPrintHeader(printStamp());
    if (!common::Guarded(this, [&] {
          db::StagePrintHeader(*conn_, kListPrintTable, common::Session().userId, header);
        }))
      return;
    request.header(kListPrintTable, header);
  }
  showReport(code, request);
}

void TForm5::showReport(const QString& code, printing::ReportRequest& request) {
  Edit54->setText(code);
  request.code(QStringLiteral("Form5.Edit54"), code).owner(common::Session().userId).connection(conn_);
  if (viewer_->showReport(request)) Edit54->clear();
}
