/*
 * Runs a physician's desk: a grid of admissions beside a freehand page that is saved as a
 * prescription or a test order of the admitted patient. The searches and the list buttons deliver
 * their results through setRows(), which keeps rows_ and the grid in step and refreshes the
 * thumbnails. admit() puts the key of the current row into admitted_ once the row proves to be the
 * physician's own; a completed save or a drop resets it and returns the desk to idle.
 * setDeskState() and showThumbnails() read admitted_, so it has to be changed before they run.
 */
#include "clinic/tform110.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "common/core/session.h"
#include "common/message_window.h"
#include "common/screen_conventions.h"
#include "common/screen_parts.h"
#include "db/connection.h"
#include "db/query.h"

// The constructor points this at the new desk and the destructor clears it, so it is null while no
// desk exists.
TForm110* Form110 = nullptr;

namespace {

namespace parts = common::parts;

// Colours of the design (red, green, blue).
const QColor kStartColour(128, 255, 128);
const QColor kAdmittedColour(12, 50, 43);
const QColor kIdleColour(168, 168, 168);
const QColor kHeaderColour(196, 213, 230);
const QColor kCounterColour(210, 238, 231);
const QColor kRightColour(0, 0, 64);
const QColor kCallLamp(100, 236, 233);
const QColor kExamLamp(255, 0, 128);
const QColor kLampOff(0, 0, 64);
const QColor kAnnouncedText(177, 168, 52);
const QSize kDrawingSize(304, 337);
const QSize kThumbnailSize(153, 209);

// Sets both roles because plain widgets and frames draw their background with Window, while line
// edits and tables draw theirs with Base. Without autoFillBackground a child frame would let its
// parent's colour show through. The other palette roles stay as they were, so a text colour set
// earlier survives a repaint in another colour.
void Paint(QWidget* w, QColor colour) {
  w->setAutoFillBackground(true);
  QPalette p = w->palette();
  p.setColor(QPalette::Window, colour);
  p.setColor(QPalette::Base, colour);
  w->setPalette(p);
}

// NoFocus keeps the Tab order and mouse clicks away from fields that the program alone fills.
QLineEdit* ReadOnlyField(QWidget* parent, const char* name, QColor colour = QColor()) {
  QLineEdit* e = parts::Field(parent, QLatin1String(name), colour, common::FieldKind::Plain);
  e->setReadOnly(true);
  e->setFocusPolicy(Qt::NoFocus);
  return e;
}

// The width of a column is given in characters and turned into pixels in buildRight(), using the
// width of the digit 0 in the grid's font.
struct Column {
  const char* title;
  int chars;
};
// The order must match Cells(): a title and its value are paired by index alone. Adding a column
// means adding an entry at the same place in both.
const Column kColumns[] = {{"شماره", 3},        {"ش بيمه", 8},     {"نام خانوادگي بيمار", 10}, {"نام بيمار", 10},
                           {"نام بيمه", 14},     {"انجام ويزيت", 10}, {"نام خانوادگي پزشک", 12},  {"نام پزشک", 10},
                           {"مبلغ کل", 8},       {"پزيرش", 10},      {"گروه کار", 10},           {"مبلغ دريافتي", 8}};

// One text for each entry of kColumns, in the same order. setRows() centres the first two, the
// queue number and the booklet, so moving them also means changing its alignment test.
QStringList Cells(const clinic::Admission& a) {
  return {QString::number(a.queueNumber), a.booklet,         a.lastName,       a.firstName,
          a.insurer,                      a.visitState,      a.physicianLast,  a.physicianFirst,
          QString::number(a.total),       a.admittedBy,      a.workGroup,      QString::number(a.tariff)};
}

}  // namespace

// ---- The drawing area ----

TDrawingArea::TDrawingArea(QSize size, QWidget* parent) : QWidget(parent), bitmap_(size, QImage::Format_RGB32) {
  // A QImage made from a size alone holds uninitialised pixels, hence the fill below before
  // anything can paint it. The fixed size equals that of the bitmap, so widget coordinates are
  // bitmap coordinates and drawTo() needs no conversion.
  setObjectName(QStringLiteral("Image"));
  setFixedSize(size);
  setCursor(Qt::CrossCursor);
  bitmap_.fill(Qt::white);
}

// The image is copied onto a fresh white sheet of the area's own size and format, unscaled from
// the top left corner. A smaller image leaves a white margin, a larger one is cut off, and
// transparent parts turn white. A null image gives a blank sheet.
void TDrawingArea::setBitmap(const QImage& image) {
  QImage fresh(bitmap_.size(), QImage::Format_RGB32);
  fresh.fill(Qt::white);
  if (!image.isNull()) {
    QPainter p(&fresh);
    p.drawImage(0, 0, image);
  }
  bitmap_ = fresh;
  update();
}

void TDrawingArea::clear() {
  bitmap_.fill(Qt::white);
  update();
}

void TDrawingArea::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawImage(0, 0, bitmap_);
}

void TDrawingArea::mousePressEvent(QMouseEvent* e) {
  drawing_ = true;
  // The stroke begins one pixel right of and below the pointer: a press at (10, 20) starts at (11,
  // 21). start_ then stays fixed for the whole drag, while current_ follows the pointer.
  start_ = current_ = e->position().toPoint() + QPoint(1, 1);
}

void TDrawingArea::mouseMoveEvent(QMouseEvent* e) {
  if (!drawing_) return;
  drawTo(e->position().toPoint());
}

void TDrawingArea::mouseReleaseEvent(QMouseEvent*) {
  if (!drawing_) return;
  // Draws once more at the last point, so that a click without any movement still leaves a mark.
  drawTo(current_);
  drawing_ = false;
}

// Works on the bitmap and not on the widget, so the strokes survive repaints and are what a save
// receives. The pencil joins the last point to the new one, which closes the gaps between mouse
// events in a fast stroke.
void TDrawingArea::drawTo(QPoint p) {
  QPainter painter(&bitmap_);
  if (tool_ == Tool::kPencil) {
    // Black in copy mode: where strokes cross, the crossing stays black.
    painter.setPen(QPen(Qt::black, 1));
    painter.drawLine(current_, p);
  } else {
    painter.setPen(QPen(Qt::white, 1));
    painter.setBrush(Qt::white);
    // The eraser whitens the whole rectangle between the press point and the pointer, not just a
    // trail under it. normalized() is needed for drags to the left or upwards, where the second
    // corner lies before the first. Shrinking the rectangle again during the drag does not bring
    // back what it has already erased.
    painter.drawRect(QRect(start_, p).normalized());
  }
  current_ = p;
  update();
}

// ---- The desk ----

TForm110::TForm110(db::Connection* conn, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint), conn_(conn) {
  setObjectName(QStringLiteral("Form110"));
  Form110 = this;
  common::ApplyFormStyle(this);
  setWindowTitle(QStringLiteral("پزشک"));
  setLayoutDirection(Qt::RightToLeft);

  auto* page = new QGridLayout(this);
  page->setContentsMargins(4, 4, 4, 4);
  page->setSpacing(4);
  auto* left = new QWidget(this);
  auto* leftColumn = new QVBoxLayout(left);
  leftColumn->setContentsMargins(0, 0, 0, 0);
  leftColumn->setSpacing(3);
  // Each builder appends its panels to the layout of this column, so the order of the calls is the
  // order from top to bottom.
  buildHeader(left);
  buildDrawing(left);
  buildRight();
  // Right to left: the first column is on the right.
  page->addWidget(Panel52, 0, 0);
  page->addWidget(left, 0, 1);
  // Gives the spare width to the column with the grid; the drawing side has a fixed-size sheet and
  // gains nothing from it.
  page->setColumnStretch(0, 1);

  // Hidden field that mirrors the admitted key as text. It must exist before setDeskState(), which
  // writes to it and also paints Panel2.
  Edit1 = ReadOnlyField(this, "Edit1");
  Edit1->hide();
  setDeskState(DeskState::kStart);
  wireKeys();
  // The desk is left by «بازگشت», also when closed by its title bar or Alt+F4: its F9 only
  // takes the keyboard to the list, as every other function key of the desk does.
  common::SetLeavingPath(this, [this] { leave(); });
  // Covers a program that ends while the desk is still open, when leave() has not run. Passing
  // this as the context object drops the connection when the desk is destroyed.
  connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, [this] { leaveOnExit(); });
}

TForm110::~TForm110() {
  // The check keeps an older desk from clearing the pointer when a newer one has already taken it
  // over.
  if (Form110 == this) Form110 = nullptr;
}

void TForm110::buildHeader(QWidget* column) {
  Panel3 = parts::Frame(column, QStringLiteral("Panel3"));
  Paint(Panel3, kHeaderColour);
  auto* row = new QHBoxLayout(Panel3);
  row->setContentsMargins(4, 2, 4, 2);
  Edit8 = ReadOnlyField(Panel3, "Edit8");
  Edit4 = ReadOnlyField(Panel3, "Edit4");
  Edit11 = ReadOnlyField(Panel3, "Edit11");
  MaskEdit1 = ReadOnlyField(Panel3, "MaskEdit1");
  Edit11->setMaximumWidth(80);
  MaskEdit1->setMaximumWidth(90);
  row->addWidget(Edit8, 2);
  row->addWidget(Edit4, 2);
  row->addWidget(MaskEdit1);
  row->addWidget(Edit11);
  column->layout()->addWidget(Panel3);
}

void TForm110::buildDrawing(QWidget* column) {
  Panel2 = parts::Frame(column, QStringLiteral("Panel2"));
  auto* drawing = new QVBoxLayout(Panel2);
  drawing->setContentsMargins(4, 4, 4, 4);
  auto* saves = new QHBoxLayout;
  Button9 = parts::Button(Panel2, QStringLiteral("Button9"), QStringLiteral("F1 ثبت نسخه"));
  Button10 = parts::Button(Panel2, QStringLiteral("Button10"), QStringLiteral("F4 ثبت آزمايش"));
  saves->addWidget(Button9);
  saves->addWidget(Button10);
  drawing->addLayout(saves);
  Image = new TDrawingArea(kDrawingSize, Panel2);
  drawing->addWidget(Image, 0, Qt::AlignHCenter);
  column->layout()->addWidget(Panel2);

  Panel37 = parts::Frame(column, QStringLiteral("Panel37"));
  Paint(Panel37, kAdmittedColour);
  auto* tools = new QHBoxLayout(Panel37);
  tools->setContentsMargins(4, 2, 4, 2);
  Pencil = new QToolButton(Panel37);
  Pencil->setObjectName(QStringLiteral("Pencil"));
  Pencil->setText(QStringLiteral("قلم"));
  Eraser = new QToolButton(Panel37);
  Eraser->setObjectName(QStringLiteral("Eraser"));
  Eraser->setText(QStringLiteral("پاک کن"));
  // A button group is exclusive by default, so checking one tool unchecks the other.
  auto* group = new QButtonGroup(Panel37);
  for (QToolButton* b : {Pencil, Eraser}) {
    b->setCheckable(true);
    group->addButton(b);
    tools->addWidget(b);
  }
  tools->addStretch();
  Pencil->setChecked(true);
  connect(Pencil, &QToolButton::clicked, this, [this] {
    Pencil->setChecked(true);
    Image->setTool(TDrawingArea::Tool::kPencil);
  });
  connect(Eraser, &QToolButton::clicked, this, [this] { Image->setTool(TDrawingArea::Tool::kEraser); });
  column->layout()->addWidget(Panel37);

  Panel38 = parts::Frame(column, QStringLiteral("Panel38"));
  Paint(Panel38, kAdmittedColour);
  auto* actions = new QHBoxLayout(Panel38);
  actions->setContentsMargins(4, 2, 4, 2);
  Button11 = parts::Button(Panel38, QStringLiteral("Button11"), QStringLiteral("پذيرش"));
  Button12 = parts::Button(Panel38, QStringLiteral("Button12"), QStringLiteral("انصراف"));
  Button14 = parts::Button(Panel38, QStringLiteral("Button14"), QStringLiteral("ويرايش نسخه"));
  Button20 = parts::Button(Panel38, QStringLiteral("Button20"), QStringLiteral("انتظار"));
  Button19 = parts::Button(Panel38, QStringLiteral("Button19"), QStringLiteral("ويزيت گرديد"));
  Button8 = parts::Button(Panel38, QStringLiteral("Button8"), QStringLiteral("نسخه جديد"));
  for (QPushButton* b : {Button11, Button12, Button14, Button20, Button19, Button8}) actions->addWidget(b);
  // Editing a page needs a patient; admit() enables the button.
  Button14->setEnabled(false);
  column->layout()->addWidget(Panel38);

  auto* lists = parts::Frame(column, QStringLiteral("Panel39"));
  Paint(lists, kAdmittedColour);
  auto* grid = new QGridLayout(lists);
  grid->setContentsMargins(4, 2, 4, 2);
  Button87 = parts::Button(lists, QStringLiteral("Button87"), QStringLiteral("بيماردرانتظار        بروزرساني"));
  Button13 = parts::Button(lists, QStringLiteral("Button13"), QStringLiteral(" بروزرساني "));
  Button21 = parts::Button(lists, QStringLiteral("Button21"), QStringLiteral("ويزيت شده           بروزرساني "));
  Button22 = parts::Button(lists, QStringLiteral("Button22"), QStringLiteral("انصراف                 بروزرساني "));
  Edit6 = ReadOnlyField(lists, "Edit6", kCounterColour);
  Edit12 = ReadOnlyField(lists, "Edit12", kCounterColour);
  Edit13 = ReadOnlyField(lists, "Edit13", kCounterColour);
  Edit14 = ReadOnlyField(lists, "Edit14", kCounterColour);
  const std::pair<QPushButton*, QLineEdit*> pairs[] = {{Button87, Edit6}, {Button13, Edit12}, {Button21, Edit13}, {Button22, Edit14}};
  int c = 0;
  // The button goes in row 0 and its counter beneath it in row 1; c moves on only after both are
  // placed.
  for (const auto& [button, counter] : pairs) {
    counter->setAlignment(Qt::AlignCenter);
    counter->setMaximumWidth(60);
    grid->addWidget(button, 0, c);
    grid->addWidget(counter, 1, c++, Qt::AlignHCenter);
  }
  column->layout()->addWidget(lists);
  // QLayout has no addStretch(), so the cast relies on the constructor having given this column a
  // QVBoxLayout.
  static_cast<QVBoxLayout*>(column->layout())->addStretch();

  connect(Button87, &QPushButton::clicked, this, [this] { showList(clinic::DeskList::kWaiting); });
  connect(Button13, &QPushButton::clicked, this, [this] { showList(clinic::DeskList::kAll); });
  connect(Button21, &QPushButton::clicked, this, [this] { showList(clinic::DeskList::kVisited); });
  connect(Button22, &QPushButton::clicked, this, [this] { showList(clinic::DeskList::kCancelled); });
  connect(Button11, &QPushButton::clicked, this, [this] { admit(); });
  connect(Button19, &QPushButton::clicked, this, [this] { changeVisit(clinic::kVisited); });
  connect(Button20, &QPushButton::clicked, this, [this] { changeVisit(clinic::kWaiting); });
  connect(Button12, &QPushButton::clicked, this, [this] { cancelOrDrop(); });
  connect(Button8, &QPushButton::clicked, this, [this] { newDrawing(); });
  // Showing the three save buttons begins edit mode; endEditMode() hides them again. Each one
  // overwrites the page of its letter, A, B or C, through saveEditedPage().
  connect(Button14, &QPushButton::clicked, this, [this] {
    for (QPushButton* b : {Button15, Button16, Button17}) b->show();
  });
  connect(Button9, &QPushButton::clicked, this, [this] { saveNewPage(clinic::PageOrder::kPrescription); });
  connect(Button10, &QPushButton::clicked, this, [this] { saveNewPage(clinic::PageOrder::kTestOrder); });
}

void TForm110::buildRight() {
  Panel52 = parts::Frame(this, QStringLiteral("Panel52"));
  Paint(Panel52, kRightColour);
  auto* right = new QVBoxLayout(Panel52);
  right->setContentsMargins(4, 4, 4, 4);
  right->setSpacing(3);

  auto* calls = new QHBoxLayout;
  // Builds a lamp as a read-only line edit with a button inside it. The 5 pixel margins leave a
  // rim of the line edit visible around the button, and announce() colours that rim. The button
  // comes back through the reference parameter, the frame as the result.
  auto lamp = [this](const char* name, QPushButton*& button, const char* buttonName, const QString& caption) {
    auto* frame = new QLineEdit(Panel52);
    frame->setObjectName(QLatin1String(name));
    frame->setReadOnly(true);
    frame->setFocusPolicy(Qt::NoFocus);
    frame->setFixedHeight(40);
    Paint(frame, kLampOff);
    auto* inside = new QHBoxLayout(frame);
    inside->setContentsMargins(5, 5, 5, 5);
    button = parts::Button(frame, QLatin1String(buttonName), caption);
    inside->addWidget(button);
    return frame;
  };
  Edit17 = lamp("Edit17", Button23, "Button23", QStringLiteral("بيماردرحال معاينه"));
  Edit18 = lamp("Edit18", Button25, "Button25", QStringLiteral("فراخواني بيمار"));
  Edit21 = ReadOnlyField(Panel52, "Edit21");
  QFont bold = Edit21->font();
  bold.setBold(true);
  bold.setPixelSize(20);
  Edit21->setFont(bold);
  Edit21->setAlignment(Qt::AlignCenter);
  Edit21->setMaximumWidth(70);
  QPalette text = Edit21->palette();
  text.setColor(QPalette::Text, kAnnouncedText);
  text.setColor(QPalette::Base, kRightColour);
  Edit21->setPalette(text);
  Button18 = parts::Button(Panel52, QStringLiteral("Button18"), QStringLiteral("جستجوي بيشتر"));
  calls->addWidget(Edit18);
  calls->addWidget(Edit17);
  calls->addWidget(Edit21);
  calls->addWidget(Button18);
  right->addLayout(calls);

  auto* searches = new QGridLayout;
  auto label = [this](const QString& t) {
    QLabel* l = parts::Label(Panel52, t);
    l->setStyleSheet(QStringLiteral("color: white"));
    return l;
  };
  Edit275 = parts::Field(Panel52, QStringLiteral("Edit275"), kHeaderColour, common::FieldKind::Latin);
  Edit308 = parts::Field(Panel52, QStringLiteral("Edit308"), kHeaderColour, common::FieldKind::Latin);
  for (QLineEdit* e : {Edit275, Edit308}) {
    QFont f = e->font();
    f.setBold(true);
    f.setPixelSize(16);
    e->setFont(f);
  }
  RadioButton1 = new QRadioButton(QStringLiteral("جستجو / شماره دفترچه بيمه"), Panel52);
  RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
  RadioButton2 = new QRadioButton(QStringLiteral("جستجو / شماره دفترچه بيمه /تاريخ امروز"), Panel52);
  RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
  RadioButton2->setChecked(true);
  for (QRadioButton* r : {RadioButton1, RadioButton2}) {
    // White captions on the dark column; the check mark keeps the style's own colour.
    QPalette p = r->palette();
    p.setColor(QPalette::WindowText, Qt::white);
    r->setPalette(p);
  }
  searches->addWidget(label(QStringLiteral("جستجو / شماره")), 0, 0);
  searches->addWidget(Edit275, 1, 0);
  searches->addWidget(RadioButton1, 0, 1);
  searches->addWidget(RadioButton2, 0, 2);
  searches->addWidget(Edit308, 1, 1, 1, 2);
  right->addLayout(searches);

  // The name search strip, shown over the searches while asked for.
  Panel35 = parts::Frame(Panel52, QStringLiteral("Panel35"));
  Paint(Panel35, kHeaderColour);
  auto* names = new QGridLayout(Panel35);
  names->setContentsMargins(4, 2, 4, 2);
  Edit3 = parts::Field(Panel35, QStringLiteral("Edit3"), QColor(), common::FieldKind::Persian);
  Edit2 = parts::Field(Panel35, QStringLiteral("Edit2"), QColor(), common::FieldKind::Persian);
  Edit5 = parts::Field(Panel35, QStringLiteral("Edit5"), QColor(), common::FieldKind::Persian);
  Button24 = parts::Button(Panel35, QStringLiteral("Button24"), QStringLiteral("بازگشت"));
  names->addWidget(parts::Label(Panel35, QStringLiteral("نام بيمار")), 0, 0);
  names->addWidget(parts::Label(Panel35, QStringLiteral("نام خانوادگي بيمار")), 0, 1);
  names->addWidget(parts::Label(Panel35, QStringLiteral("نام بيمه")), 0, 2);
  names->addWidget(Edit3, 1, 0);
  names->addWidget(Edit2, 1, 1);
  names->addWidget(Edit5, 1, 2);
  names->addWidget(Button24, 1, 3);
  Panel35->hide();
  right->addWidget(Panel35);

  DBGrid11 = new QTableWidget(0, int(std::size(kColumns)), Panel52);
  DBGrid11->setObjectName(QStringLiteral("DBGrid11"));
  DBGrid11->setEditTriggers(QAbstractItemView::NoEditTriggers);
  DBGrid11->setSelectionBehavior(QAbstractItemView::SelectRows);
  DBGrid11->setSelectionMode(QAbstractItemView::SingleSelection);
  DBGrid11->verticalHeader()->hide();
  Paint(DBGrid11, kHeaderColour);
  DBGrid11->horizontalHeader()->setStyleSheet(QStringLiteral("QHeaderView::section { background: rgb(166, 202, 240); }"));
  QStringList titles;
  const int charWidth = DBGrid11->fontMetrics().horizontalAdvance(QLatin1Char('0'));
  for (int i = 0; i < int(std::size(kColumns)); ++i) {
    titles << QString::fromUtf8(kColumns[i].title);
    // Takes the wider of the planned width and the title, so no title is cut. With a digit 7
    // pixels wide, 14 characters give 14 * 7 + 12 = 110 pixels; a title of 100 pixels would need
    // 116 and win.
    DBGrid11->setColumnWidth(i, qMax(kColumns[i].chars * charWidth + 12,
                                     DBGrid11->fontMetrics().horizontalAdvance(titles.last()) + 16));
  }
  DBGrid11->setHorizontalHeaderLabels(titles);
  right->addWidget(DBGrid11, 1);

  auto* thumbs = new QHBoxLayout;
  // Addresses of the members, so that the loop can assign the labels to Image1, Image2 and Image3.
  QLabel** images[] = {&Image1, &Image2, &Image3};
  const QChar letters[] = {QLatin1Char('A'), QLatin1Char('B'), QLatin1Char('C')};
  for (int i = 0; i < 3; ++i) {
    QLabel* l = new QLabel(Panel52);
    l->setObjectName(QStringLiteral("Image%1").arg(i + 1));
    // Two thirds of the thumbnail size in whole numbers: 153 by 209 becomes 102 by 139. The scaled
    // contents fill the label without keeping the page's proportions.
    l->setFixedSize(kThumbnailSize.width() * 2 / 3, kThumbnailSize.height() * 2 / 3);
    l->setScaledContents(true);
    l->setFrameShape(QFrame::Box);
    Paint(l, Qt::white);
    l->installEventFilter(this);
    // The letter ties the label to its saved page; eventFilter() reads it back when the label is
    // clicked.
    l->setProperty("pageLetter", letters[i]);
    *images[i] = l;
    thumbs->addWidget(l);
  }
  thumbs->addStretch();
  right->addLayout(thumbs);

  Panel34 = parts::Frame(Panel52, QStringLiteral("Panel34"));
  auto* bottom = new QHBoxLayout(Panel34);
  bottom->setContentsMargins(2, 2, 2, 2);
  Button15 = parts::Button(Panel34, QStringLiteral("Button15"), QStringLiteral("ثبت ويرايش نسخه اول"));
  Button16 = parts::Button(Panel34, QStringLiteral("Button16"), QStringLiteral("ثبت ويرايش نسخه دوم"));
  Button17 = parts::Button(Panel34, QStringLiteral("Button17"), QStringLiteral("ثبت ويرايش نسخه سوم"));
  Button28 = parts::Button(Panel34, QStringLiteral("Button28"), QStringLiteral("مشاهده نسخ درکارت سلامت"));
  Button88 = parts::Button(Panel34, QStringLiteral("Button88"), QStringLiteral("بازگشت"));
  for (QPushButton* b : {Button15, Button16, Button17}) {
    bottom->addWidget(b);
    b->hide();
  }
  bottom->addStretch();
  bottom->addWidget(Button28);
  bottom->addWidget(Button88);
  right->addWidget(Panel34);

  connect(Button15, &QPushButton::clicked, this, [this] { saveEditedPage(QLatin1Char('A')); });
  connect(Button16, &QPushButton::clicked, this, [this] { saveEditedPage(QLatin1Char('B')); });
  connect(Button17, &QPushButton::clicked, this, [this] { saveEditedPage(QLatin1Char('C')); });
  connect(Button88, &QPushButton::clicked, this, [this] { leave(); });
  connect(Button25, &QPushButton::clicked, this, [this] { announce(clinic::Announcement::kCall); });
  connect(Button23, &QPushButton::clicked, this, [this] { announce(clinic::Announcement::kExamining); });
  const auto toggleNames = [this] { Panel35->setVisible(!Panel35->isVisible()); };
  connect(Button18, &QPushButton::clicked, this, toggleNames);
  connect(Button24, &QPushButton::clicked, this, toggleNames);
  // Reached when the user moves to another cell. setRows() blocks this signal while it fills the
  // grid and refreshes the thumbnails itself.
  connect(DBGrid11, &QTableWidget::currentCellChanged, this, [this] { showThumbnails(); });
  connect(DBGrid11, &QTableWidget::cellDoubleClicked, this, [this] {
    admit();
    // click() emits clicked, as a press by the user would, so the handler also hands the tool to
    // the drawing area; setChecked() would change the button alone.
    Pencil->click();
  });
  DBGrid11->installEventFilter(this);

  common::OnEnter(Edit275, [this] {
    common::Guarded(this, [this] {
      auto rows = clinic::FindByQueueNumber(*conn_, physician_, MaskEdit1->text(), Edit275->text());
      // The number is cleared only after a hit, so a mistyped one stays in the field for
      // correction. The test has to come before the rows are moved into setRows().
      if (!rows.empty()) Edit275->clear();
      setRows(std::move(rows));
    });
    DBGrid11->setFocus();
  });
  common::OnEnter(Edit308, [this] {
    common::Guarded(this, [this] {
      auto rows = clinic::FindByBooklet(*conn_, physician_, MaskEdit1->text(), Edit308->text().trimmed(),
                                        RadioButton2->isChecked());
      if (!rows.empty()) Edit308->clear();
      setRows(std::move(rows));
    });
    DBGrid11->setFocus();
  });
  for (QLineEdit* e : {Edit3, Edit2, Edit5})
    common::OnEnter(
        e,
        [this] {
          common::Guarded(this, [this] {
            // The booklet number in Edit308 takes part in the name search as its first criterion,
            // so a number left there by a search without a hit still counts. The order is booklet,
            // family name, given name and insurer, which differs from the order of the fields on
            // the strip.
            setRows(clinic::FindByNames(*conn_, {Edit308->text().trimmed(), Edit2->text().trimmed(),
                                                 Edit3->text().trimmed(), Edit5->text().trimmed()}));
          });
        },
        [] { return true; });
}

void TForm110::wireKeys() {
  keys_ = new common::FunctionKeys(this);
  keys_->bind(Qt::Key_F1, {{nullptr, Button9, false}});
  keys_->bind(Qt::Key_F4, {{nullptr, Button10, false}});
  for (int k : {Qt::Key_F2, Qt::Key_F3, Qt::Key_F5, Qt::Key_F6, Qt::Key_F7, Qt::Key_F8, Qt::Key_F9, Qt::Key_F10,
                Qt::Key_F11, Qt::Key_F12})
    keys_->bindAction(k, [this] { DBGrid11->setFocus(); });
}

// Enter on the grid does the same as a double click. Returning true consumes the key, so the table
// does not handle it as well. The thumbnails are QLabels, which have no clicked signal, hence the
// watch for the mouse release.
bool TForm110::eventFilter(QObject* o, QEvent* e) {
  if (o == DBGrid11 && e->type() == QEvent::KeyPress) {
    const auto* k = static_cast<QKeyEvent*>(e);
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
      admit();
      Pencil->click();
      return true;
    }
  }
  if (e->type() == QEvent::MouseButtonRelease)
    for (QLabel* l : {Image1, Image2, Image3})
      if (o == l) {
        loadPage(l->property("pageLetter").toChar());
        return true;
      }
  return QWidget::eventFilter(o, e);
}

// Showing a hidden desk leads to showEvent(), which reads the date and the physician; raise() and
// activateWindow() also bring forward a desk that is already open.
void TForm110::showDesk() {
  setWindowState(windowState() | Qt::WindowMaximized);
  show();
  raise();
  activateWindow();
}

// Reads the session at each show and not in the constructor, so a desk reused after a change of
// user works for the new one.
void TForm110::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  MaskEdit1->setText(common::Session().today);
  readPhysician();
}

void TForm110::readPhysician() {
  common::Guarded(this, [this] {
    db::Query u(*conn_, QStringLiteral("SELECT \"family\", \"name\" FROM \"u\" WHERE \"id\" = ?"));
    u.add(common::Session().userId).exec();
    // Emptied first, so that a user id without a row does not leave the previous physician's name
    // in force.
    physician_ = {};
    if (u.next()) physician_ = {u.value(0).toString(), u.value(1).toString()};
    Edit8->setText(physician_.name + QLatin1Char(' ') + physician_.family);
    db::Query g(*conn_, QStringLiteral("SELECT \"grohkari\" FROM \"pgroh\" WHERE \"name\" = ? AND \"nameb\" = ?"));
    // In this table "name" is matched with the family name and "nameb" with the given name, so the
    // two values must be added in this order. Without a match the work group field becomes empty.
    g.add(physician_.family).add(physician_.name).exec();
    Edit4->setText(g.next() ? g.value(0).toString() : QString());
  });
}

// The text put into Edit11 is more than a display: saveNewPage() passes it on as the time of the
// page.
void TForm110::clockTick(const QString& time) {
  Edit11->setText(time);
  // The desk's day is the main window's, also past midnight.
  if (MaskEdit1->text() != common::Session().today) MaskEdit1->setText(common::Session().today);
}

// The pointer leads into rows_ and is valid only until the next setRows(). Callers that reload the
// list copy the key first. An empty grid has current row -1 and gives null.
const clinic::Admission* TForm110::currentRow() const {
  const int r = DBGrid11->currentRow();
  if (r < 0 || r >= int(rows_.size())) return nullptr;
  return &rows_[size_t(r)];
}

void TForm110::setRows(std::vector<clinic::Admission> rows) {
  // rows_ is replaced before the grid, so that the lookups by row number that follow find the new
  // admissions.
  rows_ = std::move(rows);
  // Without the block, selecting the first cell would emit currentCellChanged and load the
  // thumbnails twice. The call at the end also covers an empty result, where the old pictures have
  // to go.
  const QSignalBlocker block(DBGrid11);
  DBGrid11->clearContents();
  DBGrid11->setRowCount(int(rows_.size()));
  for (int r = 0; r < int(rows_.size()); ++r) {
    const QStringList cells = Cells(rows_[size_t(r)]);
    for (int c = 0; c < cells.size(); ++c) {
      auto* item = new QTableWidgetItem(cells[c]);
      item->setTextAlignment(c < 2 ? Qt::AlignCenter : (Qt::AlignRight | Qt::AlignVCenter));
      DBGrid11->setItem(r, c, item);
    }
  }
  if (!rows_.empty()) DBGrid11->setCurrentCell(0, 0);
  showThumbnails();
}

void TForm110::showList(clinic::DeskList list) {
  common::Guarded(this, [&] {
    setRows(clinic::DeskListRows(*conn_, physician_, MaskEdit1->text(), list));
    // Only the counter of the list just read is renewed; the other three keep the number from
    // their own last reading.
    QLineEdit* counter = list == clinic::DeskList::kWaiting ? Edit6
                         : list == clinic::DeskList::kAll   ? Edit12
                         : list == clinic::DeskList::kVisited ? Edit13
                                                              : Edit14;
    counter->setText(QString::number(rows_.size()));
  });
}

std::optional<qint64> TForm110::pagesKey() const {
  // While a patient is admitted the thumbnails, and the page loaded back for editing, are
  // that patient's: an edited page is saved over the admitted patient's page, so it must
  // not come from another row the grid shows meanwhile.
  if (admitted_) return admitted_;
  if (const clinic::Admission* row = currentRow()) return row->key;
  return std::nullopt;
}

// A slot without a page gets an empty pixmap, so a picture of the previous patient never stays
// behind. Without a key or a folder no page is read and all three slots go blank.
void TForm110::showThumbnails() {
  const std::optional<qint64> key = pagesKey();
  const QString prefix = folder();
  QLabel* images[] = {Image1, Image2, Image3};
  const QChar letters[] = {QLatin1Char('A'), QLatin1Char('B'), QLatin1Char('C')};
  for (int i = 0; i < 3; ++i) {
    QImage page;
    if (key && !prefix.isEmpty()) page = clinic::LoadPage(prefix, *key, letters[i]);
    images[i]->setPixmap(page.isNull() ? QPixmap() : QPixmap::fromImage(page));
  }
}

void TForm110::setDeskState(DeskState s) {
  state_ = s;
  Paint(Panel2, s == DeskState::kStart ? kStartColour : s == DeskState::kAdmitted ? kAdmittedColour : kIdleColour);
  Edit1->setText(admitted_ ? QString::number(*admitted_) : QString());
}

void TForm110::admit() {
  const clinic::Admission* row = currentRow();
  if (!row || !physician_.owns(*row)) return;
  // Copied before setRows() replaces rows_, which would leave the row pointer dangling.
  const qint64 key = row->key;
  common::Guarded(this, [&] {
    // Reads the admission again from the database, since the grid may show an older state. If it
    // is no longer found for this physician, nothing on the desk changes.
    auto own = clinic::OwnAdmission(*conn_, physician_, key);
    if (!own) return;
    admitted_ = key;
    Button14->setEnabled(true);
    setDeskState(DeskState::kAdmitted);
    Paint(Panel37, kAdmittedColour);
    // Reduces the grid to the admitted patient. admitted_ is set by now, so the thumbnails loaded
    // here are that patient's.
    setRows({*own});
  });
}

// Works only on an idle desk; in the start state and with a patient admitted the request is
// ignored. The waiting list is read again afterwards so that the grid shows the stored state.
void TForm110::changeVisit(const QString& state) {
  const clinic::Admission* row = currentRow();
  if (!row || !physician_.owns(*row) || state_ != DeskState::kIdle) return;
  const qint64 key = row->key;
  common::Guarded(this, [&] {
    clinic::SetVisitState(*conn_, physician_, key, state);
    showList(clinic::DeskList::kWaiting);
  });
  DBGrid11->setFocus();
}

// The button has two meanings. On an idle desk it marks the current row as cancelled in the
// database; in the other states it clears the desk and brings it to idle.
void TForm110::cancelOrDrop() {
  const clinic::Admission* row = currentRow();
  if (!row || !physician_.owns(*row)) return;
  if (state_ == DeskState::kIdle) {
    changeVisit(clinic::kCancelled);
    return;
  }
  // Dropping the admission: the drawing goes, edit mode ends, the row keeps its state.
  newDrawing();
  endEditMode();
  // Reset before showList(), because pagesKey() prefers the admitted patient and the thumbnails
  // would otherwise still be those of the dropped one. setDeskState() then empties Edit1 for the
  // same reason.
  admitted_.reset();
  showList(clinic::DeskList::kWaiting);
  setDeskState(DeskState::kIdle);
  Paint(Panel37, kIdleColour);
  DBGrid11->setFocus();
}

void TForm110::announce(clinic::Announcement what) {
  // Any current row is announced, also another physician's listed by the booklet search.
  const clinic::Admission* row = currentRow();
  if (!row) return;
  const clinic::Admission current = *row;
  common::Guarded(this, [&] {
    clinic::Announce(*conn_, physician_, current, what, common::Session().today);
    // Set only after Announce() has returned, so leaveOnExit() has something to withdraw only when
    // an announcement went through. The lamps change after it too: one lights and the other goes
    // dark.
    announced_ = true;
    const bool call = what == clinic::Announcement::kCall;
    Paint(Edit18, call ? kCallLamp : kLampOff);
    Paint(Edit17, call ? kLampOff : kExamLamp);
    Edit21->setText(QString::number(current.queueNumber));
  });
}

// The window closes even if LeaveDesk() fails, as the result of Guarded() is not looked at. onBack
// runs last, when the desk is already closed. Clearing announced_ keeps leaveOnExit() from leaving
// a second time.
void TForm110::leave() {
  Edit21->clear();
  Paint(Edit17, kLampOff);
  Paint(Edit18, kLampOff);
  common::Guarded(this, [this] { clinic::LeaveDesk(*conn_, physician_); });
  announced_ = false;
  close();
  if (onBack) onBack();
}

void TForm110::leaveOnExit() {
  if (!announced_ || !conn_ || !conn_->isOpen()) return;
  // Runs as a slot during shutdown, and Qt does not support exceptions leaving a slot, so a
  // database error is swallowed here.
  try {
    clinic::LeaveDesk(*conn_, physician_);
  } catch (...) {
    // The program is ending; the monitor leaves the row out from the next day on.
  }
  announced_ = false;
}

void TForm110::newDrawing() {
  // A fresh page also ends edit mode: the physician is not kept there until a page is overwritten.
  Image->clear();
  Pencil->setChecked(true);
  endEditMode();
}

void TForm110::endEditMode() {
  for (QPushButton* b : {Button15, Button16, Button17}) b->hide();
}

// Saves the sheet as a further page of the admitted patient; in edit mode it does nothing, as
// there the page is to replace an existing one. The admission ends only after a successful save.
// On any failure the patient stays admitted and the drawing stays on the sheet, so the save can be
// repeated.
void TForm110::saveNewPage(clinic::PageOrder order) {
  if (!admitted_ || editMode()) return;
  const qint64 key = *admitted_;
  clinic::PageSave s;
  if (!common::Guarded(this, [&] {
        s = clinic::SaveNewPage(*conn_, physician_, key, folder(), Image->bitmap(), order, Edit11->text());
      }))
    return;
  // This outcome ends without a message and leaves the desk as it is.
  if (s.status == clinic::PageStatus::kAllPagesUsed) return;
  if (!s.message.isEmpty()) {
    common::ShowMessage(this, s.message);
    return;
  }
  if (!s.ok()) return;
  // Released before showList(), so that the thumbnails follow the first waiting row instead of the
  // patient just finished.
  admitted_.reset();
  endEditMode();
  showList(clinic::DeskList::kWaiting);
  newDrawing();
  setDeskState(DeskState::kIdle);
  DBGrid11->setFocus();
}

// Overwrites the page of the given letter in the folder; no database connection is involved. A
// failure shows its message and keeps both the admission and the drawing.
void TForm110::saveEditedPage(QChar letter) {
  if (!admitted_) return;
  const clinic::PageSave s = clinic::SaveEditedPage(folder(), *admitted_, letter, Image->bitmap());
  if (!s.ok()) {
    common::ShowMessage(this, s.message);
    return;
  }
  admitted_.reset();
  endEditMode();
  newDrawing();
  setDeskState(DeskState::kIdle);
  // The grid is not read again here, so the thumbnails need their own refresh; with admitted_
  // reset they now follow the current row.
  showThumbnails();
}

// Puts a saved page on the sheet in place of the current drawing, so strokes not yet saved are
// lost. pagesKey() makes it the admitted patient's page, or that of the current row when nobody is
// admitted.
void TForm110::loadPage(QChar letter) {
  const std::optional<qint64> key = pagesKey();
  if (!key) return;
  Image->setBitmap(clinic::LoadPage(folder(), *key, letter));
}
