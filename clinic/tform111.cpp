/*
 * Shows the day's calls in a read-only grid and keeps it current from a clock that is handed in
 * from outside. clockTick decides when to read, refresh fetches the rows of the session's day
 * through clinic::MonitorRows into rows_, and showRows rebuilds the grid from that copy. The reset
 * button goes through clinic::ResetMonitor and then takes the same refresh path, so the grid is
 * filled in one place. Database work runs inside common::Guarded.
 */
#include "clinic/tform111.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>

#include "common/core/session.h"
#include "common/message_window.h"
#include "common/screen_conventions.h"
#include "common/screen_parts.h"

TForm111* Form111 = nullptr;

namespace {

// Colours of the design (red, green, blue).
const QColor kWindowColour(170, 207, 225);
const QColor kCellText(165, 14, 29);
const QColor kCellBackground(0, 16, 32);
const QColor kTitleBackground(94, 181, 185);
const QColor kCallText(15, 142, 130);

QFont Font(const char* family, int pixels) {
  QFont f(QString::fromUtf8(family));
  f.setBold(true);
  f.setPixelSize(pixels);
  return f;
}

}  // namespace

TForm111::TForm111(db::Connection* conn, QWidget* parent) : QWidget(parent, Qt::Window), conn_(conn) {
  setObjectName(QStringLiteral("Form111"));
  Form111 = this;
  common::ApplyFormStyle(this);
  setWindowTitle(QStringLiteral("مانيتور"));
  setLayoutDirection(Qt::RightToLeft);
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, kWindowColour);
  setPalette(p);

  auto* page = new QVBoxLayout(this);
  DBGrid1 = new QTableWidget(0, 5, this);
  DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
  DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  DBGrid1->setSelectionMode(QAbstractItemView::NoSelection);
  DBGrid1->setFocusPolicy(Qt::NoFocus);
  DBGrid1->verticalHeader()->hide();
  DBGrid1->setHorizontalHeaderLabels({QStringLiteral("رديف"), QStringLiteral("نام پزشک  "), QStringLiteral("تخصص"),
                                      QStringLiteral("پذيرش پزشک"), QStringLiteral("شماره")});
  DBGrid1->setFont(Font("B Nazanin", 29));
  DBGrid1->horizontalHeader()->setFont(Font("B Titr", 33));
  DBGrid1->horizontalHeader()->setStyleSheet(
      QStringLiteral("QHeaderView::section { background: rgb(94, 181, 185); }"));
  QPalette g = DBGrid1->palette();
  g.setColor(QPalette::Base, kCellBackground);
  g.setColor(QPalette::Text, kCellText);
  DBGrid1->setPalette(g);
  // The columns take the width of what they show; the number takes the rest.
  for (int i = 0; i < 4; ++i) DBGrid1->horizontalHeader()->setSectionResizeMode(i, QHeaderView::ResizeToContents);
  DBGrid1->horizontalHeader()->setStretchLastSection(true);
  // The vertical header is hidden, yet its section size still sets the row height: one line of the
  // large font plus 8 pixels.
  DBGrid1->verticalHeader()->setDefaultSectionSize(QFontMetrics(DBGrid1->font()).height() + 8);
  page->addWidget(DBGrid1, 1);

  Edit1 = new QLineEdit(this);
  Edit1->setObjectName(QStringLiteral("Edit1"));
  Edit1->hide();
  auto* bottom = new QHBoxLayout;
  Edit2 = new QLineEdit(this);
  Edit2->setObjectName(QStringLiteral("Edit2"));
  MaskEdit1 = new QLineEdit(this);
  MaskEdit1->setObjectName(QStringLiteral("MaskEdit1"));
  for (QLineEdit* e : {Edit2, MaskEdit1}) {
    e->setReadOnly(true);
    e->setFrame(false);
    e->setFont(Font("B Titr", 21));
    e->setFocusPolicy(Qt::NoFocus);
    e->setAlignment(Qt::AlignCenter);
    // Wide enough for a ten-character date in this font, with 20 pixels to spare; the clock gets
    // the same width.
    e->setFixedWidth(QFontMetrics(e->font()).horizontalAdvance(QStringLiteral("0000/00/00")) + 20);
    bottom->addWidget(e);
  }
  bottom->addStretch();
  Button1 = common::parts::Button(this, QStringLiteral("Button1"), QStringLiteral("از نو"));
  bottom->addWidget(Button1);
  page->addLayout(bottom);

  connect(Button1, &QPushButton::clicked, this, [this] {
    // The refresh follows whether or not the reset succeeded, so the grid shows what the table
    // really holds.
    common::Guarded(this, [this] { clinic::ResetMonitor(*conn_); });
    refresh();
  });
  // The monitor holds nothing: it is left by its close, which hides it.
  common::LeaveByClose(this);
}

// The pointer is cleared only if it still names this window, so a later instance would keep its
// own.
TForm111::~TForm111() {
  if (Form111 == this) Form111 = nullptr;
}

void TForm111::showMonitor() {
  setWindowState(windowState() | Qt::WindowMaximized);
  show();
  raise();
  activateWindow();
}

// Sets the date at once; the rows wait for the next tenth second.
void TForm111::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  Edit2->setText(common::Session().today);
}

// In "hh:mm:ss" index 7 is the last digit of the seconds: "10:15:30" reads the table, "10:15:31"
// does not. The length is tested before at(7), which needs eight characters.
void TForm111::clockTick(const QString& time) {
  Edit1->setText(time);
  MaskEdit1->setText(time);
  // Every tenth second, and only while the waiting room can see it.
  if (isVisible() && time.size() >= 8 && time.at(7) == QLatin1Char('0')) refresh();
}

// The old rows are dropped before the read, so a failed read leaves an empty grid instead of
// outdated calls. reads_ counts failed attempts too.
void TForm111::refresh() {
  ++reads_;
  // The date shown follows the day the rows are read for, also past midnight.
  Edit2->setText(common::Session().today);
  rows_.clear();
  common::Guarded(this, [this] { rows_ = clinic::MonitorRows(*conn_, common::Session().today); });
  showRows();
}

// Rebuilds the whole grid. The first column is the position in rows_ plus one, not a stored
// number, and the table takes ownership of the items given to setItem. Rows that are not calling
// keep the palette's text colour.
void TForm111::showRows() {
  DBGrid1->clearContents();
  DBGrid1->setRowCount(int(rows_.size()));
  for (int r = 0; r < int(rows_.size()); ++r) {
    const clinic::MonitorRow& row = rows_[size_t(r)];
    const QStringList cells = {QString::number(r + 1), row.shownName, row.speciality, row.status, row.number};
    for (int c = 0; c < cells.size(); ++c) {
      auto* item = new QTableWidgetItem(cells[c]);
      item->setTextAlignment(Qt::AlignCenter);
      if (row.calling()) item->setForeground(kCallText);
      DBGrid1->setItem(r, c, item);
    }
  }
}
