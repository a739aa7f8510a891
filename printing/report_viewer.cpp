/*
 * Shows a built report in a window with paging, zoom, search, printing and PDF export. A request
 * goes through open, which picks the table row, finds the layout and dataset and has the pages
 * built; what goes wrong there ends in fail, which empties the viewer. Paging, zooming and
 * searching change the page, zoom or hit and then call refresh, which brings the buttons, the page
 * label and the preview into line. The preview keeps no copy of the document but reads it from the
 * viewer while painting, so a change to the document must be followed by refresh.
 */
#include "printing/report_viewer.h"
#include "common/core/typed_text.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScrollBar>
#include <QShortcut>
#include <QStandardPaths>
#include <QVBoxLayout>

#include "common/file_chooser.h"
#include "common/message_window.h"
#include "common/screen_conventions.h"
#include "db/db_error.h"
#include "printing/report_data.h"
#include "printing/report_service.h"

namespace printing {

// The page being viewed, painted at the viewer's zoom, with the search hit marked.
class PagePreview : public QWidget {
 public:
  explicit PagePreview(ReportViewer* viewer) : QWidget(viewer), viewer_(viewer) {
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(128, 128, 128));
    setPalette(p);
  }

  // The rectangle is in report units on the page, not in pixels, and null means no mark. Nothing
  // is repainted here; callers go on to refresh, whose relayout asks for the update.
  void setHit(const QRectF& r) { hit_ = r; }

  QSize pageSizePixels() const {
    const ReportDocument& d = viewer_->document();
    if (d.isEmpty()) return {};
    // Pixels per report unit: at zoom 1.5 on a 96 dpi screen an inch of the page covers 144
    // pixels.
    const double s = viewer_->zoom() * logicalDpiX() / kReportUnitsPerInch;
    return (d.pageSize * s).toSize();
  }

  void relayout() {
    const QSize s = pageSizePixels();
    // The gap goes on both sides, so a page of 800 x 1000 pixels needs a widget of 824 x 1024.
    // Without a document the size is invalid and the widget shrinks to nothing.
    setMinimumSize(s.isValid() ? s + QSize(2 * kGap, 2 * kGap) : QSize(0, 0));
    resize(minimumSize());
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const ReportDocument& d = viewer_->document();
    if (d.isEmpty()) return;
    const QSize s = pageSizePixels();
    const QRectF target(QPointF((width() - s.width()) / 2.0, kGap), QSizeF(s));
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    d.paintPage(p, viewer_->currentPage(), target);
    if (!hit_.isNull()) {
      // Taken from the target's real width, so the mark stays on its text after the page size was
      // rounded to whole pixels.
      const double k = target.width() / d.pageSize.width();
      const QRectF r(target.left() + hit_.left() * k, target.top() + hit_.top() * k, hit_.width() * k,
                     hit_.height() * k);
      p.setPen(QPen(QColor(220, 40, 40), 2));
      p.setBrush(QColor(244, 239, 138, 90));
      p.drawRect(r);
    }
  }

 private:
  static constexpr int kGap = 12;
  ReportViewer* viewer_;
  QRectF hit_;
};

// The table is kept by reference and must outlive the viewer. Controls are created first, then
// connected, and refresh comes last because it touches nearly all of them, the preview included.
ReportViewer::ReportViewer(const RequestTable& table, QWidget* parent)
    : QWidget(parent, Qt::Window), table_(table) {
  common::ApplyFormStyle(this);
  setWindowTitle(QStringLiteral("گزارش"));
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(4, 4, 4, 4);
  auto* bar = new QHBoxLayout;
  auto button = [this, bar](const QString& caption, const char* name) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(QString::fromLatin1(name));
    // A click leaves the keyboard focus where it was; the buttons are still reached with Tab.
    b->setFocusPolicy(Qt::TabFocus);
    bar->addWidget(b);
    return b;
  };
  ButtonPrint = button(QStringLiteral("F2 چاپ"), "ButtonPrint");
  ButtonPdf = button(QStringLiteral("ذخيره PDF"), "ButtonPdf");
  ButtonFirst = button(QStringLiteral("صفحه اول"), "ButtonFirst");
  ButtonPrior = button(QStringLiteral("صفحه قبل"), "ButtonPrior");
  LabelPage = new QLabel(this);
  LabelPage->setObjectName(QStringLiteral("LabelPage"));
  LabelPage->setMinimumWidth(90);
  LabelPage->setAlignment(Qt::AlignCenter);
  bar->addWidget(LabelPage);
  ButtonNext = button(QStringLiteral("صفحه بعد"), "ButtonNext");
  ButtonLast = button(QStringLiteral("صفحه آخر"), "ButtonLast");
  ComboZoom = new QComboBox(this);
  ComboZoom->setObjectName(QStringLiteral("ComboZoom"));
  // The item's data is the zoom factor itself, 1.25 for "125%", which refresh looks up to select
  // the entry. Index 2 below is 100%, matching the initial zoom_ of 1.0.
  for (int z : {50, 75, 100, 125, 150, 200}) ComboZoom->addItem(QStringLiteral("%1%").arg(z), z / 100.0);
  ComboZoom->setCurrentIndex(2);
  bar->addWidget(ComboZoom);
  EditSearch = new QLineEdit(this);
  EditSearch->setObjectName(QStringLiteral("EditSearch"));
  EditSearch->setPlaceholderText(QStringLiteral("جستجو در گزارش"));
  common::InstallField(EditSearch, common::FieldKind::Persian);
  bar->addWidget(EditSearch, 1);
  ButtonSearch = button(QStringLiteral("F5 جستجو"), "ButtonSearch");
  ButtonBack = button(QStringLiteral("F9 بازگشت"), "ButtonBack");
  v->addLayout(bar);

  ScrollArea = new QScrollArea(this);
  ScrollArea->setObjectName(QStringLiteral("CRViewer91"));
  ScrollArea->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  ScrollArea->setLayoutDirection(Qt::LeftToRight);
  preview_ = new PagePreview(this);
  ScrollArea->setWidget(preview_);
  // The preview sets its own size in relayout; a resizable widget would be stretched to the
  // viewport instead.
  ScrollArea->setWidgetResizable(false);
  v->addWidget(ScrollArea, 1);
  LabelStatus = new QLabel(this);
  LabelStatus->setObjectName(QStringLiteral("LabelStatus"));
  v->addWidget(LabelStatus);

  connect(ButtonPrint, &QPushButton::clicked, this, &ReportViewer::printWithDialog);
  connect(ButtonPdf, &QPushButton::clicked, this, &ReportViewer::exportWithDialog);
  connect(ButtonFirst, &QPushButton::clicked, this, [this] { setPage(0); });
  connect(ButtonPrior, &QPushButton::clicked, this, [this] { setPage(page_ - 1); });
  connect(ButtonNext, &QPushButton::clicked, this, [this] { setPage(page_ + 1); });
  connect(ButtonLast, &QPushButton::clicked, this, [this] { setPage(pageCount() - 1); });
  // activated fires only on the user's choice, so refresh can set the current index without
  // calling setZoom again.
  connect(ComboZoom, &QComboBox::activated, this, [this](int i) { setZoom(ComboZoom->itemData(i).toDouble()); });
  connect(ButtonSearch, &QPushButton::clicked, this, [this] {
    if (!findNext(EditSearch->text()) && !EditSearch->text().isEmpty())
      LabelStatus->setText(QStringLiteral("«%1» در گزارش پيدا نشد.").arg(common::QuotedInput(EditSearch->text())));
  });
  connect(EditSearch, &QLineEdit::returnPressed, ButtonSearch, &QPushButton::click);
  connect(ButtonBack, &QPushButton::clicked, this, &QWidget::close);

  auto* keys = new common::FunctionKeys(this);
  keys->bind(Qt::Key_F2, {{nullptr, ButtonPrint, true}});
  keys->bind(Qt::Key_F5, {{nullptr, ButtonSearch, true}});
  keys->bind(Qt::Key_F9, {{nullptr, ButtonBack, false}});
  new QShortcut(QKeySequence::Find, this, [this] { EditSearch->setFocus(); });
  new QShortcut(QKeySequence::ZoomIn, this, [this] { setZoom(zoom_ * 1.25); });
  new QShortcut(QKeySequence::ZoomOut, this, [this] { setZoom(zoom_ / 1.25); });

  resize(800, 560);
  common::ScaleFormToScreen(this);
  // Measured after scaling, with the font the label has by then. Room for four-digit page numbers
  // keeps the bar from shifting while paging.
  LabelPage->setMinimumWidth(LabelPage->fontMetrics().horizontalAdvance(QStringLiteral("صفحه 9999 از 9999")) + 12);
  refresh();
}

ReportViewer::~ReportViewer() = default;

// Receives the keys the focused child left unhandled. Home and End turn pages only with Ctrl and
// otherwise go on to QWidget; paging past either end is harmless because setPage clamps.
void ReportViewer::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_PageDown:
      setPage(page_ + 1);
      return;
    case Qt::Key_PageUp:
      setPage(page_ - 1);
      return;
    case Qt::Key_Home:
      if (event->modifiers() & Qt::ControlModifier) return setPage(0);
      break;
    case Qt::Key_End:
      if (event->modifiers() & Qt::ControlModifier) return setPage(pageCount() - 1);
      break;
    case Qt::Key_Escape:
      close();
      return;
    default:
      break;
  }
  QWidget::keyPressEvent(event);
}

ReportShowResult ReportViewer::showReport(const ReportRequest& request) {
  ReportShowResult r = open(request);
  if (r.ok) {
    // Must be read before the viewer is activated, or the active window would be the viewer
    // itself. When a second report opens in a viewer that is already active, the window remembered
    // earlier stays.
    if (QWidget* active = QApplication::activeWindow(); active && active != this) shownOver_ = active;
    showMaximized();
    raise();
    activateWindow();
    ScrollArea->setFocus();
  }
  return r;
}

void ReportViewer::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  if (event->spontaneous()) return;  // minimised: the report is still open
  // Taken out and cleared first, so a later hide cannot raise the same window again. The pointer
  // is null if that window was destroyed meanwhile, and a window that is now hidden is left alone.
  QWidget* back = shownOver_;
  shownOver_.clear();
  if (!back || !back->isVisible()) return;
  back->raise();
  back->activateWindow();
}

ReportShowResult ReportViewer::openReport(const ReportRequest& request) { return open(request); }

// The single way out for a request that cannot be shown. The document is emptied and the status
// and signal are sent before the message, so a handler that looks at the viewer finds no report in
// it. The result's ok stays false.
ReportShowResult ReportViewer::fail(const QString& message) {
  // The failed request replaces what was shown: an old report must not pass for the new one.
  doc_ = ReportDocument();
  page_ = 0;
  hitPage_ = hitItem_ = -1;
  refresh();
  LabelStatus->setText(message);
  emit failed(message);
  if (messages_)
    messages_(message);
  else
    // Over the viewer when it is on show, so that the keyboard comes back to it.
    common::ShowMessage(isVisible() ? this : nullptr, message);
  ReportShowResult r;
  r.error = message;
  return r;
}

ReportShowResult ReportViewer::open(const ReportRequest& request) {
  const RequestRule* rule = table_.match(request);
  if (!rule) {
    const QString codes = request.describe();
    // isEmpty looks at codes, checks and visible controls only, so a request that carries just
    // datasets counts as nothing requested. A request with options but no code gets the general
    // wording, since there is no code to name.
    if (request.isEmpty()) return fail(QStringLiteral("گزارشي درخواست نشده است."));
    // The codes are the ones the operator typed.
    return fail(codes.isEmpty() ? QStringLiteral("گزارش درخواست شده شناخته نشد.")
                                : QStringLiteral("براي کد گزارش «%1» گزارشي تعريف نشده است.").arg(codes));
  }
  const ReportLayout* layout = Reports().find(rule->layout);
  if (!layout) {
    // The log gets the layout id for the maintainer; the user gets a sentence without it.
    qWarning("report: layout %s not found", qPrintable(rule->layout));
    return fail(QStringLiteral("قالب اين گزارش در برنامه نيست."));
  }
  db::Dataset* dataset = rule->dataset.isEmpty() ? nullptr : request.dataset(rule->dataset);
  // A row that names no dataset may open without one, but a named dataset that was not handed
  // over, or no longer exists, stops the request before anything is read.
  if (!rule->dataset.isEmpty() && !dataset) {
    qWarning("report: no dataset %s handed for layout %s", qPrintable(rule->dataset), qPrintable(layout->id));
    return fail(QStringLiteral("اطلاعات اين گزارش به نمايشگر داده نشده است."));
  }
  try {
    // doc_ is assigned only once BuildReport has returned; if it throws, the previous report is
    // still in place until fail clears it.
    doc_ = BuildReport(*layout, request, dataset, conn_);
  } catch (const ReportError& e) {
    return fail(e.message());
  } catch (const db::DbError& e) {
    return fail(QStringLiteral("اطلاعات گزارش خوانده نشد: %1").arg(e.message()));
  }
  page_ = 0;
  hitPage_ = hitItem_ = -1;
  lastSearch_.clear();
  // The window speaks Persian whatever the language of the report it shows.
  setWindowTitle(layout->titleFa.isEmpty() ? QStringLiteral("گزارش") : layout->titleFa);
  LabelStatus->clear();
  refresh();

  ReportShowResult r;
  r.ok = true;
  r.answer.rule = rule->number;
  r.answer.layoutId = layout->id;
  r.answer.clears = rule->clears + table_.clearedAfterShow;
  r.answer.hides = rule->hides;
  // Sent before showReport brings the window up, and with the same answer that the caller gets in
  // the result.
  emit answered(r.answer);
  return r;
}

void ReportViewer::setPage(int page) {
  if (doc_.isEmpty()) return;
  // Callers pass page_ - 1 or page_ + 1 unchecked. With 3 pages, 3 becomes 2 and -1 becomes 0.
  page_ = qBound(0, page, pageCount() - 1);
  // The mark belongs to one page and would otherwise be drawn at the same spot on another.
  // hitPage_ and hitItem_ stay, so repeating the search continues from the last hit.
  if (page_ != hitPage_) preview_->setHit({});
  refresh();
}

void ReportViewer::setZoom(double zoom) {
  // Keeps the zoom between 25% and 400%, however often the zoom shortcuts multiply or divide it by
  // 1.25.
  zoom_ = qBound(0.25, zoom, 4.0);
  refresh();
}

bool ReportViewer::findNext(const QString& words) {
  const QString w = words.trimmed();
  if (w.isEmpty() || doc_.isEmpty()) return false;
  // New words start at the top of the page on view; the same words go on from the text after the
  // last hit, even if the user has paged away.
  if (w != lastSearch_) {
    lastSearch_ = w;
    hitPage_ = page_;
    hitItem_ = -1;
  }
  const int pages = pageCount();
  int p = hitPage_ < 0 ? page_ : hitPage_;
  int item = hitItem_ + 1;
  // One pass more than there are pages, because the first page may be entered midway. With 3 pages
  // and the last hit at page 1, item 4, the search takes page 1 from item 5, then pages 2 and 0,
  // then page 1 from its start, so a sole hit is found again.
  for (int n = 0; n <= pages; ++n) {
    const QVector<ReportText>& texts = doc_.pages[p].texts;
    for (; item < texts.size(); ++item) {
      // Each text is tested alone, so words split over two neighbouring texts are not found.
      if (texts[item].text.contains(w, Qt::CaseInsensitive)) {
        hitPage_ = p;
        hitItem_ = item;
        page_ = p;
        preview_->setHit(texts[item].rect);
        refresh();
        return true;
      }
    }
    p = (p + 1) % pages;
    item = 0;
  }
  return false;
}

bool ReportViewer::exportPdf(const QString& path, QString* error) {
  if (doc_.isEmpty()) {
    if (error) *error = QStringLiteral("گزارشي براي ذخيره نيست.");
    return false;
  }
  return WriteReportPdf(doc_, path, error);
}

void ReportViewer::printWithDialog() {
  if (doc_.isEmpty()) return;
  if (QPrinterInfo::availablePrinters().isEmpty()) {
    // Without a printer Qt's dialog would offer nothing to print on.
    const QString message = QStringLiteral("چاپگري براي چاپ گزارش تعريف نشده است؛ براي ذخيره گزارش در فايل «%1» را بزنيد.")
                                .arg(ButtonPdf->text());
    if (messages_)
      messages_(message);
    else
      common::ShowMessage(this, message);
    return;
  }
  QPrinter printer(QPrinter::HighResolution);
  // Done before the dialog is created, so that the dialog starts from this setup and the user's
  // choices come after it.
  SetUpPrinter(doc_, printer);
  QPrintDialog dialog(&printer, this);
  dialog.setWindowTitle(QStringLiteral("چاپ گزارش"));
  // No "print to file": Qt's dialog opens the file named there to test it, before any
  // check of ours can run, and closing that descriptor drops SQLite's locks when the name
  // is the database's.  "ذخيره PDF" saves a PDF through the program's own chooser.
  dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
  if (dialog.exec() != QDialog::Accepted) return;
  // A second guard: a file printer chosen some other way never writes the database's file.
  if (printer.outputFormat() != QPrinter::NativeFormat && common::RefuseDatabaseFile(this, printer.outputFileName()))
    return;
  QString error;
  if (!PrintReport(doc_, printer, &error)) common::ShowMessage(this, error);
}

void ReportViewer::exportWithDialog() {
  if (doc_.isEmpty()) return;
  // The user's documents folder, made when missing (else the dialog would open wherever
  // the program was started).
  QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (folder.isEmpty() || !QDir().mkpath(folder)) folder = QDir::homePath();
  QString name = doc_.layoutId;
  // Layout ids contain a slash, which a path would take for a folder: "FA/A-EN1" is offered as
  // "FA-A-EN1.pdf".
  name.replace(u'/', u'-');
  const QString path =
      common::ChooseSaveFile(this, QStringLiteral("ذخيره گزارش"), folder + u'/' + name + ".pdf", QStringLiteral("PDF (*.pdf)"));
  if (path.isEmpty()) return;
  QString error;
  if (!exportPdf(path, &error))
    common::ShowMessage(this, error);
  else
    LabelStatus->setText(QStringLiteral("گزارش در «%1» ذخيره شد.").arg(common::PathForDisplay(path)));
}

// Derives the controls from doc_, page_ and zoom_ and corrects none of them, so callers clamp
// first. page_ counts from 0 and the label from 1: a report of one page reads 1 of 1, with all
// four paging buttons disabled.
void ReportViewer::refresh() {
  const bool has = !doc_.isEmpty();
  LabelPage->setText(has ? QStringLiteral("صفحه %1 از %2").arg(page_ + 1).arg(pageCount()) : QString());
  ButtonPrint->setEnabled(has);
  ButtonPdf->setEnabled(has);
  ButtonFirst->setEnabled(has && page_ > 0);
  ButtonPrior->setEnabled(has && page_ > 0);
  ButtonNext->setEnabled(has && page_ + 1 < pageCount());
  ButtonLast->setEnabled(has && page_ + 1 < pageCount());
  ButtonSearch->setEnabled(has);
  const int zi = ComboZoom->findData(zoom_);
  // The shortcuts can reach a zoom that is not in the list, such as 1.5625; the combo box then
  // keeps its entry.
  if (zi >= 0) ComboZoom->setCurrentIndex(zi);
  if (!has) preview_->setHit({});
  preview_->relayout();
}

TForm70::TForm70(QWidget* parent) : ReportViewer(GeneralViewerRequests(), parent) {
  setObjectName(QStringLiteral("Form70"));
}

// Differs from the general viewer only in its table and object name. A request is matched against
// this table alone, so one that fits only a row of the other viewer fails here.
TForm69::TForm69(QWidget* parent) : ReportViewer(SaleViewerRequests(), parent) {
  setObjectName(QStringLiteral("Form69"));
}

}  // namespace printing
