/*
 * Shows the price update window and runs the update in a modal progress dialog. A link button goes
 * through update() to the replaceable runUpdater, whose default builds a TUpdater, blocks in
 * exec() and returns whether the result is ok; only then is Label8 shown. The dialog starts its
 * updater from a timer, draws the progress in the pie and closes itself once ended_ is set. The
 * price changes are read on request into a grid on a hidden panel, and fitList() enlarges the
 * window around its old centre.
 */
#include "goods/tform130.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "common/message_window.h"
#include "common/screen_conventions.h"
#include "db/connection.h"
#include "db/query.h"

TForm130* Form130 = nullptr;

namespace {

// A red pie: the share of the transfer received so far.
class PieGauge : public QWidget {
 public:
  explicit PieGauge(QWidget* parent) : QWidget(parent) { setFixedSize(120, 120); }
  void setProgress(qint64 value, qint64 maximum) {
    value_ = value;
    maximum_ = maximum;
    // repaint() draws at once. update() would only queue a paint event, and run() is a blocking
    // call that may not return to the event loop between two progress signals.
    repaint();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(4, 4, -4, -4);
    p.setPen(Qt::black);
    p.setBrush(Qt::white);
    p.drawEllipse(r);
    const double share = maximum_ > 0 ? double(value_) / double(maximum_) : 0;
    p.setBrush(Qt::red);
    // Qt counts pie angles in sixteenths of a degree, counter-clockwise from three o'clock, so 90
    // * 16 starts at the top and a negative span runs clockwise. With 30 of 120 received the share
    // is 0.25, the span -1440 (a quarter circle) and the text 25%. A total of 0 gives an empty
    // pie.
    p.drawPie(r, 90 * 16, -int(share * 360 * 16));
    p.drawText(rect(), Qt::AlignCenter, QStringLiteral("%1%").arg(int(share * 100)));
  }

 private:
  qint64 value_ = 0, maximum_ = 0;
};

}  // namespace

TUpdater::TUpdater(const goods::UpdateSettings& settings, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Updater"));
  setWindowTitle(QStringLiteral("برنامه به روز رساني"));
  setLayoutDirection(Qt::RightToLeft);
  auto* v = new QVBoxLayout(this);
  auto* gauge = new PieGauge(this);
  Gauge1 = gauge;
  Gauge1->setObjectName(QStringLiteral("Gauge1"));
  v->addWidget(Gauge1, 0, Qt::AlignCenter);
  // The title whole in the title bar, beside the window manager's buttons.
  QFont title = font();
  title.setBold(true);
  const QFontMetrics fm(title);
  // The title bar shows the program's name after the title.
  QString shown = windowTitle();
  if (!QGuiApplication::applicationDisplayName().isEmpty())
    shown += QStringLiteral(" \u2014 ") + QGuiApplication::applicationDisplayName();
  setMinimumWidth(fm.horizontalAdvance(shown) + 8 * fm.height());
  updater_ = new goods::PriceUpdater(settings, this);
  connect(updater_, &goods::PriceUpdater::progress, this,
          [gauge](qint64 received, qint64 total) { gauge->setProgress(received, total); });
  // The run starts from the event loop that exec() opens, so the window is on screen before run()
  // blocks. With the dialog as context the call is dropped if the dialog is destroyed first.
  QTimer::singleShot(1000, this, [this] {
    result_ = updater_->run();
    // Set before the message appears, so that Esc or the close button no longer asks a finished
    // run to stop.
    ended_ = true;
    if (result_.outcome != goods::UpdateResult::kStarted && !result_.message.isEmpty())
      common::ShowMessage(this, result_.message, QStringLiteral("ادامه"), [self = QPointer<TUpdater>(this)] {
        if (self) self->accept();
      });
    else
      accept();
  });
}

// Esc in a QDialog ends in reject(). The base version is not called, because it would end exec()
// and RunUpdater() would read a result that is not there yet.
void TUpdater::reject() {
  // Before and during the run a stop is asked for; only the run's end (with its message
  // answered) closes the window.
  if (!ended_) updater_->requestStop();
}

void TUpdater::closeEvent(QCloseEvent* e) {
  // Ignored in either state: the window leaves through accept() alone, after the run.
  e->ignore();
  if (!ended_) updater_->requestStop();
}

std::function<bool(QWidget*, const goods::UpdateSettings&)> TForm130::runUpdater = RunUpdater;

bool RunUpdater(QWidget* parent, const goods::UpdateSettings& settings) {
  TUpdater dialog(settings, parent);
  dialog.exec();
  return dialog.result().ok();
}

TForm130::TForm130(db::Connection* conn, QWidget* parent) : QWidget(parent), conn_(conn) {
  common::LeaveByClose(this);  // its close is its leaving path
  setObjectName(QStringLiteral("Form130"));
  // CustomizeWindowHint with only a title leaves out the close button, so the ways out are Button3
  // and Esc.
  setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setWindowTitle(QStringLiteral("بروزرساني قيمتها"));
  setLayoutDirection(Qt::RightToLeft);
  common::ApplyFormStyle(this);
  auto* v = new QVBoxLayout(this);
  Label1 = new QLabel(QStringLiteral("براي بروزرساني مسقيم بعد از حصول اطمينان ازمتصل بودن به اينترنت تکمه مقابل را کليک کنيد "), this);
  Label7 = new QLabel(QStringLiteral("ودرکامپيوترهاي ديگر کاربانرم افزاررامتوقف کنند "), this);
  Button1 = new QPushButton(QStringLiteral("بروز رساني قيمت مستقيم     لينک اول"), this);
  Button6 = new QPushButton(QStringLiteral("بروز رساني  قيمت مستقيم     لينک دوم"), this);
  Label2 = new QLabel(QStringLiteral("لينک دوم فقط در زمان حملات سايبري فعال مي گردد"), this);
  Label8 = new QLabel(QStringLiteral("بروزرساني باموفقيت انجام شد"), this);
  Label8->hide();
  Button4 = new QPushButton(QStringLiteral("مشاهده آخرين تغييرات قيمت بيمه اي و غير بيمه اي"), this);
  Button3 = new QPushButton(QStringLiteral("بازگشت"), this);
  const std::pair<QWidget*, const char*> names[] = {{Label1, "Label1"},   {Label7, "Label7"},   {Button1, "Button1"},
                                                    {Button6, "Button6"}, {Label2, "Label2"},   {Label8, "Label8"},
                                                    {Button4, "Button4"}, {Button3, "Button3"}};
  // The order of the array is also the order from top to bottom in the layout.
  for (const auto& [w, n] : names) {
    w->setObjectName(QLatin1String(n));
    v->addWidget(w);
  }
  Panel1 = new QFrame(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  auto* pv = new QVBoxLayout(Panel1);
  DBGrid1 = new QTableWidget(0, 6, Panel1);
  DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
  DBGrid1->setHorizontalHeaderLabels({QStringLiteral("کدژنريک"), QStringLiteral("نام دارو"), QStringLiteral("تامين"),
                                      QStringLiteral("خدمات"), QStringLiteral("مسلح"), QStringLiteral("آزاد")});
  DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  DBGrid1->verticalHeader()->setVisible(false);
  Button5 = new QPushButton(QStringLiteral("بازگشت"), Panel1);
  Button5->setObjectName(QStringLiteral("Button5"));
  pv->addWidget(DBGrid1, 1);
  pv->addWidget(Button5);
  Panel1->hide();
  v->addWidget(Panel1, 1);

  connect(Button1, &QPushButton::clicked, this, [this] { update(1); });
  connect(Button6, &QPushButton::clicked, this, [this] { update(2); });
  connect(Button4, &QPushButton::clicked, this, [this] { showChanges(); });
  connect(Button5, &QPushButton::clicked, this, [this] {
    Panel1->hide();
    DBGrid1->setRowCount(0);
    // fitList() left a minimum size on the grid; unless it is reset, adjustSize() cannot shrink
    // the window again.
    DBGrid1->setMinimumSize(0, 0);
    const QPoint centre = geometry().center();
    adjustSize();
    // Resizing keeps the top left corner, so the centre shifts. If it went from (500, 400) to
    // (400, 300), the window moves by (100, 100) and is centred where it was.
    move(pos() + centre - geometry().center());
  });
  connect(Button3, &QPushButton::clicked, this, [this] { close(); });
}

void TForm130::update(int link) {
  if (runUpdater(this, goods::SiteUpdateSettings(link))) Label8->show();
}

void TForm130::showChanges() {
  common::Guarded(this, [&] {
    db::Query q(*conn_, QStringLiteral("SELECT \"Field1\", \"Field2\", \"Field3\", \"Field4\", \"Field5\", \"Field6\" "
                                       "FROM \"momo\" ORDER BY \"RID\""));
    q.exec();
    // Emptied first, so that a second press replaces the list instead of adding to it.
    DBGrid1->setRowCount(0);
    while (q.next()) {
      const int r = DBGrid1->rowCount();
      DBGrid1->insertRow(r);
      for (int c = 0; c < 6; ++c) DBGrid1->setItem(r, c, new QTableWidgetItem(q.value(c).toString()));
    }
    Panel1->show();
    fitList();
  });
}

void TForm130::fitList() {
  // The window grows for the list: every column whole and a screenful of rows, within
  // the screen, still centred where it was.
  DBGrid1->resizeColumnsToContents();
  int columns = 2 * DBGrid1->frameWidth() + DBGrid1->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  for (int c = 0; c < DBGrid1->columnCount(); ++c) columns += DBGrid1->columnWidth(c);
  const int rows = DBGrid1->horizontalHeader()->height() + kListRows * DBGrid1->verticalHeader()->defaultSectionSize() +
                   2 * DBGrid1->frameWidth();
  const QPoint centre = geometry().center();
  DBGrid1->setMinimumSize(columns, rows);
  adjustSize();
  if (const QScreen* s = screen()) {
    const QRect room = s->availableGeometry();
    const int wider = frameGeometry().width() - room.width(), higher = frameGeometry().height() - room.height();
    if (wider > 0 || higher > 0) {
      // Only the excess over the screen is taken off. With rows at 420, a window 300 too high and
      // sections of 30, the height is the larger of 5 * 30 and 120, so 150.
      DBGrid1->setMinimumSize(columns - qMax(0, wider), qMax(kListMinimumRows * DBGrid1->verticalHeader()->defaultSectionSize(),
                                                             rows - qMax(0, higher)));
      adjustSize();
    }
    QRect g = geometry();
    g.moveCenter(centre);
    // The inner qMax keeps the upper bound from falling below the lower one when the window is
    // larger than the screen; the left edge then wins.
    g.moveLeft(qBound(room.left(), g.left(), qMax(room.left(), room.right() - g.width())));
    g.moveTop(qBound(room.top(), g.top(), qMax(room.top(), room.bottom() - g.height())));
    move(g.topLeft());
  }
}

void TForm130::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}

void TForm130::closeEvent(QCloseEvent* event) {
  // Button3 and Esc both go through close(), so the opener is enabled again on either way out.
  if (opener) opener->setEnabled(true);
  QWidget::closeEvent(event);
}
