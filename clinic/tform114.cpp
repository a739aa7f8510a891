/*
 * Keeps a register of devices and, for the device that is current in the upper list, the register
 * of its repairs. The entry fields are not bound to the lists: a draft is read from them, handed
 * to the clinic functions that check and store it, and the lists are then read again. Moves,
 * reloads and closing of the device list all end in deviceChanged, which makes the repair list
 * follow. Editing copies a row into the fields and remembers its key and the values read, and
 * posting hands both back so that a row changed elsewhere is noticed. Place and centre come from
 * two floating pick lists with datasets of their own.
 */
#include "clinic/tform114.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "common/message_window.h"
#include "common/navigator_bar.h"
#include "common/screen_conventions.h"
#include "common/screen_parts.h"
#include "db/connection.h"
#include "db/dataset.h"
#include "printing/printing_windows.h"
#include "printing/report_request.h"
#include "printing/report_viewer.h"

TForm114* Form114 = nullptr;

namespace {

namespace parts = common::parts;
using clinic::DeviceField;
using clinic::EquipmentList;
using clinic::RepairField;

// The register's colours.
const QColor kWindowColour(0, 35, 70);
const QColor kBandColour(121, 188, 255);
const QColor kEventPanelColour(19, 206, 169);
const QColor kRequiredColour(255, 255, 185);

constexpr char kDateMask[] = "9999/99/99;0; ";

QVector<common::GridColumn> DeviceColumns() {
  QVector<common::GridColumn> c = {
      {"CODSHENASAE", QStringLiteral("کدشناسايي دستگاه"), 100}, {"NAMDASTGAH", QStringLiteral("نام دستگاه"), 120},
      {"MODELDASTGAH", QStringLiteral("مدل دستگاه"), 90},      {"SALRAHANDAZI", QStringLiteral("سال راه اندازي"), 80},
      {"KESHVARSAZANDH", QStringLiteral("کشورسازنده"), 80},     {"SHOMARHSERIAL", QStringLiteral("شماره سريال"), 90},
      {"SHOMARHAMVAL", QStringLiteral("شماره اموال"), 80},      {"SHERKATSAZANDH", QStringLiteral("شرکت سازنده"), 90}};
  // Adds TAJHEZATJANBI1 to TAJHEZATJANBI6, placed between the maker and the technical documents.
  // The names are the dataset's column names, so they have to match what the device statements
  // return.
  for (int i = 1; i <= 6; ++i)
    c.append({QStringLiteral("TAJHEZATJANBI%1").arg(i), QStringLiteral("تجهيزات جانبي%1").arg(i), 90});
  c.append({{"MADAREKFANI", QStringLiteral("مدارک فني"), 90},
            {"LAVAZEMMASRAFI", QStringLiteral("لوازم مصرفي"), 90},
            {"GARANTI_AS", QStringLiteral("مدت گارانتي از"), 80},
            {"GARANTI_TA", QStringLiteral("تا"), 80},
            {"SERVISDEHIMONAZAM", QStringLiteral("سرويس دهي منظم"), 60},
            {"SERVISDEHITAVASOT", QStringLiteral("سرويس دهي توسط"), 100},
            {"DORHSERVISDEHI", QStringLiteral("دوره سرويس دهي"), 80},
            {"SHERCATSERVISDAHANDH", QStringLiteral("شرکت سرويس دهنده"), 100},
            {"VAZEATFELIDASTGAH", QStringLiteral("وضعيت فعلي دستگاه"), 80},
            {"ELATFAAL", QStringLiteral("علت"), 100},
            {"MOTEVASETBRKARI", QStringLiteral("متوسط بارکاري"), 70},
            {"DOKTOR", QStringLiteral("دکتر"), 50},
            {"PARASTAR", QStringLiteral("پرستار"), 50},
            {"KARSHENAS", QStringLiteral("کارشناس"), 50},
            {"KARDAN", QStringLiteral("کاردان"), 50},
            {"BEHYAR", QStringLiteral("بهيار"), 50},
            {"MARKAZDARMANI", QStringLiteral("مرکز درماني"), 110},
            {"MAHALNASB_D", QStringLiteral("محل نصب"), 100},
            {"CODMAHAL", QStringLiteral("کدمحل"), 50},
            {"CODMARKAZ", QStringLiteral("کدمرکز"), 50}});
  return c;
}

QVector<common::GridColumn> RepairColumns() {
  return {{"CODSHENASAE", QStringLiteral("کدشناسايي دستگاه"), 100}, {"TAREKHKHARABI", QStringLiteral("تاريخ خرابي"), 80},
          {"SHARHKHARABI", QStringLiteral("شرح خرابي"), 140},     {"TAREKHSERVIS", QStringLiteral("تاريخ سرويس"), 80},
          {"MOJRISERVIS", QStringLiteral("مجري سرويس"), 100},      {"SHARHSERVIS", QStringLiteral("شرح سرويس"), 140},
          {"GHATAATMASRAFI", QStringLiteral("قطعات مصرفي"), 110},  {"GHATAAT", QStringLiteral("هزينه قطعات"), 80},
          {"DASTMOZD", QStringLiteral("هزينه دستمزد"), 80},        {"TAREKHMABADSERVIS", QStringLiteral("تاريخ سرويس مابعد"), 90}};
}

// A child widget does not paint its own background by default, so the palette colour shows only
// once autoFillBackground is on.
void Paint(QWidget* w, QColor colour) {
  w->setAutoFillBackground(true);
  QPalette p = w->palette();
  p.setColor(QPalette::Window, colour);
  w->setPalette(p);
}

// A list that takes no typing: a typed change empties it; a value comes from picking an
// item or from the program.
QComboBox* PickOnlyList(QWidget* parent, const char* name, const QStringList& items, QColor colour = QColor()) {
  QComboBox* c = parts::Picker(parent, QLatin1String(name), items);
  // Without these two, Enter could add typed text to the items and the completer could fill in a
  // value while the user types.
  c->setInsertPolicy(QComboBox::NoInsert);
  c->setCompleter(nullptr);
  int widest = 0;
  for (const QString& item : items) widest = qMax(widest, c->fontMetrics().horizontalAdvance(item));
  // Sized by the widest item, with 40 pixels left for the arrow and the frame.
  c->setMinimumWidth(widest + 40);
  common::InstallField(c, common::FieldKind::Plain, colour);
  // textEdited comes from the user's typing and not from setText or setEditText. That is why
  // values set by showDevice stay, and why the clearing does not call itself again. It needs an
  // editable combo box, as lineEdit() is null otherwise.
  QObject::connect(c->lineEdit(), &QLineEdit::textEdited, c, [c](const QString&) { c->clearEditText(); });
  return c;
}

// Shows a stored value in a list: its item when it has one, otherwise the text alone.
void ShowInList(QComboBox* c, const QString& text) {
  // findText gives -1 for a text that is not among the items, and that index selects nothing. The
  // text is written after the index because setting the index changes the edit text too. A stored
  // value outside the list is therefore shown and read back unchanged.
  const int i = c->findText(text);
  c->setCurrentIndex(i);
  if (i < 0) c->setEditText(text);
}

QCheckBox* Box(QWidget* parent, const char* name, const char* caption) {
  auto* b = new QCheckBox(QString::fromUtf8(caption), parent);
  b->setObjectName(QLatin1String(name));
  return b;
}

}  // namespace

// The order of building matters. buildBands and buildEventPanel create the buttons that are
// connected further down, each dataset exists before the navigator that moves through it, and
// wireKeys comes last because it refers to fields from all the parts. The window flags give a
// title without a close button, so Button1 is the usual way out.
TForm114::TForm114(db::Connection* conn, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint), conn_(conn) {
  // Closed from outside, it is left by its back button.
  common::SetLeavingPath(this, [this] { common::ClickButton(Button1); });
  setObjectName(QStringLiteral("Form114"));
  Form114 = this;
  common::ApplyFormStyle(this);
  setWindowTitle(QStringLiteral("تجهيزات"));
  Paint(this, kWindowColour);

  auto* page = new QGridLayout(this);
  page->setContentsMargins(6, 6, 6, 6);
  page->setSpacing(4);
  auto* top = new QWidget(this);
  buildBands(top);
  page->addWidget(top, 0, 0, 1, 2);

  // Below the bands: the event panel on the right, the two lists on the left.
  page->addWidget(buildEventPanel(), 1, 0, Qt::AlignTop);

  auto* lists = new QVBoxLayout;
  ADOQuery1 = new db::Dataset(conn_, this);
  DBGrid1 = new common::DBGrid(this);
  DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
  DBGrid1->setDataSource(ADOQuery1, DeviceColumns());
  DBEdit1 = new common::DBEdit(this);
  DBEdit1->setObjectName(QStringLiteral("DBEdit1"));
  // A hidden view of the current device's key; it is read-only because the key is not the user's
  // to change.
  DBEdit1->setReadOnly(true);
  DBEdit1->setDataSource(ADOQuery1, QStringLiteral("PRIMAR"));
  DBEdit1->hide();
  DBNavigator1 = buildDeviceNavigator();
  Button4 = parts::Button(this, QStringLiteral("Button4"), QStringLiteral("ثبت مشخصات"));
  Button8 = parts::Button(this, QStringLiteral("Button8"), QStringLiteral("پاک کردن"));
  auto* deviceKeys = new QHBoxLayout;
  deviceKeys->addWidget(DBNavigator1);
  deviceKeys->addWidget(Button4);
  deviceKeys->addWidget(Button8);
  deviceKeys->addStretch(1);
  lists->addWidget(DBGrid1, 3);
  lists->addLayout(deviceKeys);

  ADOQuery2 = new db::Dataset(conn_, this);
  DBGrid2 = new common::DBGrid(this);
  DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
  DBGrid2->setDataSource(ADOQuery2, RepairColumns());
  DBNavigator2 = buildRepairNavigator();
  Button5 = parts::Button(this, QStringLiteral("Button5"), QStringLiteral("ثبت تعميرات"));
  Button9 = parts::Button(this, QStringLiteral("Button9"), QStringLiteral("پاک کردن"));
  Button1 = parts::Button(this, QStringLiteral("Button1"), QStringLiteral("بازگشت"));
  auto* repairKeys = new QHBoxLayout;
  repairKeys->addWidget(DBNavigator2);
  repairKeys->addWidget(Button5);
  repairKeys->addWidget(Button9);
  repairKeys->addStretch(1);
  repairKeys->addWidget(Button1);
  lists->addWidget(DBGrid2, 2);
  lists->addLayout(repairKeys);
  page->addLayout(lists, 1, 1);
  page->setRowStretch(1, 1);
  page->setColumnStretch(1, 1);

  Edit30 = parts::TextField(this, QStringLiteral("Edit30"));
  Edit30->hide();

  // The pick lists, over the window.
  Panel6 = buildPickList(EquipmentList::kPlaces);
  // The two pick panels are children of the window but belong to no layout, so they can float over
  // the rest; placePickList gives them their position whenever they are opened.
  Panel7 = buildPickList(EquipmentList::kCentres);

  // All three signals are needed: the cursor can move, the rows can be replaced under it, and the
  // list can close. Without one of them the repairs and the code in Edit20 could belong to a
  // device that is no longer current.
  connect(ADOQuery1, &db::Dataset::currentChanged, this, [this](int) { deviceChanged(); });
  connect(ADOQuery1, &db::Dataset::rowsReset, this, [this] { deviceChanged(); });
  connect(ADOQuery1, &db::Dataset::closed, this, [this] { deviceChanged(); });
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(Button2, &QPushButton::clicked, this, [this] { togglePickList(EquipmentList::kPlaces); });
  connect(Button3, &QPushButton::clicked, this, [this] { togglePickList(EquipmentList::kCentres); });
  connect(Button4, &QPushButton::clicked, this, [this] { Button4Click(); });
  connect(Button5, &QPushButton::clicked, this, [this] { Button5Click(); });
  connect(Button8, &QPushButton::clicked, this, [this] { Button8Click(); });
  connect(Button9, &QPushButton::clicked, this, [this] { Button9Click(); });
  connect(Button10, &QPushButton::clicked, this, [this] { Button10Click(); });
  connect(Button11, &QPushButton::clicked, this, [this] { Button11Click(); });
  wireKeys();
  resize(1280, 700);
}

TForm114::~TForm114() {
  if (Form114 == this) Form114 = nullptr;
}

// Builds the four bands from top to bottom with a few local helpers. The widgets are created as
// children of the window, and the layouts then move them under the panel they are placed in.
void TForm114::buildBands(QWidget* top) {
  auto* v = new QVBoxLayout(top);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(4);
  auto band = [this, v](const char* name) {
    QFrame* f = parts::Frame(this, QLatin1String(name));
    Paint(f, kBandColour);
    auto* g = new QGridLayout(f);
    g->setContentsMargins(6, 3, 6, 3);
    g->setHorizontalSpacing(6);
    g->setVerticalSpacing(3);
    v->addWidget(f);
    return std::pair{f, g};
  };
  // required only tints the field. Whether a value is missing is decided when the draft is handed
  // to the clinic functions, so the tint and those rules have to be kept in step by hand.
  auto field = [this](const char* name, common::FieldKind kind, bool required = false) {
    QLineEdit* e = parts::Field(this, QLatin1String(name), required ? kRequiredColour : QColor(), kind);
    e->setMaxLength(100);
    return e;
  };
  auto date = [this](const char* name, bool required = false) {
    QLineEdit* e = parts::MaskedField(this, QLatin1String(name), QLatin1String(kDateMask),
                                      required ? kRequiredColour : QColor());
    // The width is measured on a full date in the window's font, so the ten characters fit
    // whatever the font; the maximum leaves just 10 pixels for growing.
    e->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("9999/99/99")) + 20);
    e->setMaximumWidth(e->minimumWidth() + 10);
    return e;
  };
  // A caption and its field in the next two cells of a band's row.
  auto pair = [this](QGridLayout* g, int row, int& col, const char* caption, QWidget* w, int span = 1) {
    // col runs along the row and is advanced for the caller. With a caption a widget takes two
    // cells, without one it takes a single cell: in the second row of Panel1, MaskEdit1 ends at
    // column 3, Button2, Edit8 and Edit24 take 4, 5 and 6, and the next caption goes to 7.
    if (caption) g->addWidget(parts::Label(this, QString::fromUtf8(caption)), row, col++);
    g->addWidget(w, row, col, 1, span);
    col += span;
  };
  using K = common::FieldKind;

  // Identity.
  auto [p1, g1] = band("Panel1");
  Panel1 = p1;
  Edit1 = field("Edit1", K::Latin, true);
  Edit2 = field("Edit2", K::Persian, true);
  Edit3 = field("Edit3", K::Latin, true);
  Edit4 = field("Edit4", K::Latin, true);
  Edit5 = field("Edit5", K::Persian);
  Edit6 = field("Edit6", K::Persian);
  MaskEdit1 = date("MaskEdit1", true);
  Button2 = parts::Button(this, QStringLiteral("Button2"), QStringLiteral("محل نصب"));
  // The place's name and code are read-only and get filled together by pick, so typing cannot make
  // them disagree. Edit21 and Edit29 do the same for the centre.
  Edit8 = parts::ReadOnly(field("Edit8", K::Persian, true));
  Edit24 = parts::ReadOnly(field("Edit24", K::Latin, true));
  Edit24->setMaximumWidth(60);
  Edit9 = field("Edit9", K::Latin, true);
  int c = 0;
  pair(g1, 0, c, "کدشناسايي دستگاه:", Edit1);
  pair(g1, 0, c, "نام دستگاه:", Edit2);
  pair(g1, 0, c, "مدل دستگاه:", Edit3);
  pair(g1, 0, c, "شماره سريال دستگاه:", Edit4);
  pair(g1, 0, c, "کشورسازنده:", Edit5);
  c = 0;
  pair(g1, 1, c, "شرکت سازنده:", Edit6);
  pair(g1, 1, c, "سال راه اندازي:", MaskEdit1);
  pair(g1, 1, c, nullptr, Button2);
  pair(g1, 1, c, nullptr, Edit8);
  pair(g1, 1, c, nullptr, Edit24);
  pair(g1, 1, c, "شماره اموال:", Edit9);

  // Accessories, documents, the centre and the search.
  auto [p2, g2] = band("Panel2");
  Panel2 = p2;
  Edit7 = field("Edit7", K::Persian);
  Edit10 = field("Edit10", K::Persian);
  Edit11 = field("Edit11", K::Persian);
  Edit12 = field("Edit12", K::Persian);
  Edit13 = field("Edit13", K::Persian);
  Edit14 = field("Edit14", K::Persian);
  c = 0;
  g2->addWidget(parts::Label(this, QStringLiteral("تجهيزات جانبي:")), 0, c++);
  int n = 1;
  // The order of this list gives the accessories their numbers 1 to 6; the column names do not
  // follow the widget names, so Edit10 is number 2. deviceDraft and showDevice repeat the same
  // order.
  for (QLineEdit* e : {Edit7, Edit10, Edit11, Edit12, Edit13, Edit14}) {
    g2->addWidget(parts::Label(this, QString::number(n++)), 0, c++);
    g2->addWidget(e, 0, c++);
  }
  Edit15 = field("Edit15", K::Persian);
  Edit16 = field("Edit16", K::Persian);
  Button3 = parts::Button(this, QStringLiteral("Button3"), QStringLiteral("نام مرکزدرماني"));
  Edit21 = parts::ReadOnly(field("Edit21", K::Persian, true));
  Edit29 = parts::ReadOnly(field("Edit29", K::Latin, true));
  Edit29->setMaximumWidth(60);
  Button10 = parts::Button(this, QStringLiteral("Button10"), QStringLiteral("جستجو"));
  CheckBox7 = Box(this, "CheckBox7", "نمايش");
  auto* row2 = new QHBoxLayout;
  row2->addWidget(parts::Label(this, QStringLiteral("مدارک فني واپراتوري:")));
  row2->addWidget(Edit15, 2);
  {
    // Its caption whole: the fields beside it give way first.
    QLabel* supplies = parts::Label(this, QStringLiteral("لوازم مصرفي:"));
    supplies->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    supplies->setMinimumWidth(supplies->fontMetrics().horizontalAdvance(supplies->text()) + 4);
    row2->addWidget(supplies);
  }
  row2->addWidget(Edit16, 2);
  row2->addWidget(Button3);
  row2->addWidget(Edit21, 2);
  row2->addWidget(Edit29);
  row2->addSpacing(12);
  row2->addWidget(Button10);
  row2->addWidget(CheckBox7);
  // c is 13 here: one cell for the heading and two for each of the six accessories. The second row
  // spans them all, and its own box layout keeps its widgets independent of the columns above.
  g2->addLayout(row2, 1, 0, 1, c);

  // Warranty and servicing.
  auto [p3, g3] = band("Panel3");
  Panel3 = p3;
  MaskEdit2 = date("MaskEdit2");
  MaskEdit3 = date("MaskEdit3");
  ComboBox1 = PickOnlyList(this, "ComboBox1", {QStringLiteral("شرکت سرودس دهنده"), QStringLiteral("واحدمهندسي")});
  CheckBox1 = Box(this, "CheckBox1", "سرويس دهي منظم");
  Edit17 = field("Edit17", K::Persian);
  Edit18 = field("Edit18", K::Persian);
  c = 0;
  pair(g3, 0, c, "مدت گارانتي ازتاريخ:", MaskEdit2);
  pair(g3, 0, c, "لغايت:", MaskEdit3);
  pair(g3, 0, c, " : سرويس دهي توسط", ComboBox1);
  pair(g3, 0, c, nullptr, CheckBox1);
  pair(g3, 0, c, "دوره سرويس دهي:", Edit17);
  pair(g3, 0, c, "نمايندگي وشرکت سرويس دهنده:", Edit18);

  // State and user level.
  auto [p4, g4] = band("Panel4");
  Panel4 = p4;
  ComboBox2 = PickOnlyList(this, "ComboBox2", {QStringLiteral("فعال"), QStringLiteral("نيمه فعال"), QStringLiteral("غيرفعال")},
                           kRequiredColour);
  ComboBox3 = PickOnlyList(this, "ComboBox3", {QStringLiteral("متوالي"), QStringLiteral("متناوب")});
  Edit19 = field("Edit19", K::Persian);
  CheckBox2 = Box(this, "CheckBox2", "بهيار");
  CheckBox3 = Box(this, "CheckBox3", "کاردان");
  CheckBox4 = Box(this, "CheckBox4", "کارشناس");
  CheckBox5 = Box(this, "CheckBox5", "پرستار");
  CheckBox6 = Box(this, "CheckBox6", "دکتر");
  c = 0;
  pair(g4, 0, c, "وضعيت فعلي دستگاه:", ComboBox2);
  pair(g4, 0, c, "متوسط بارکاري:", ComboBox3);
  pair(g4, 0, c, "علت نيمه فعال يا غير فعال بودن:", Edit19);
  pair(g4, 0, c, "سطح کاربر:", CheckBox2);
  for (QCheckBox* b : {CheckBox3, CheckBox4, CheckBox5, CheckBox6}) g4->addWidget(b, 0, c++);
  // Column 5 holds Edit19, after two caption and list pairs in columns 0 to 3 and its own caption
  // in 4. The reason is free text, so it gets the spare width.
  g4->setColumnStretch(5, 1);
}

QFrame* TForm114::buildEventPanel() {
  Panel5 = parts::Frame(this, QStringLiteral("Panel5"));
  Paint(Panel5, kEventPanelColour);
  auto* g = new QGridLayout(Panel5);
  g->setContentsMargins(6, 4, 6, 4);
  g->setVerticalSpacing(3);
  auto* title = parts::Label(Panel5, QStringLiteral("تعميرات"));
  QFont f = title->font();
  f.setBold(true);
  title->setFont(f);
  title->setAlignment(Qt::AlignCenter);
  g->addWidget(title, 0, 0, 1, 2);
  using K = common::FieldKind;
  // Repair texts may have 200 characters, twice the limit of the device fields.
  auto field = [this](const char* name, K kind) {
    QLineEdit* e = parts::Field(Panel5, QLatin1String(name), QColor(), kind);
    e->setMaxLength(200);
    return e;
  };
  auto date = [this](const char* name) {
    QLineEdit* e = parts::MaskedField(Panel5, QLatin1String(name), QLatin1String(kDateMask));
    e->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("9999/99/99")) + 20);
    return e;
  };
  // Read-only because it is not part of the event: deviceChanged writes the current device's code
  // here, and Button5Click takes an empty field to mean that there is no device.
  Edit20 = parts::ReadOnly(field("Edit20", K::Latin));
  MaskEdit6 = date("MaskEdit6");
  Edit22 = field("Edit22", K::Persian);
  MaskEdit4 = date("MaskEdit4");
  MaskEdit5 = date("MaskEdit5");
  Edit25 = field("Edit25", K::Persian);
  Edit26 = field("Edit26", K::Persian);
  Edit27 = field("Edit27", K::Persian);
  Edit28 = field("Edit28", K::Latin);
  Edit23 = field("Edit23", K::Latin);
  const std::pair<const char*, QLineEdit*> rows[] = {
      {"کدشناسايي دستگاه:", Edit20}, {"تاريخ خرابي:", MaskEdit6},     {"شرح خرابي:", Edit22},
      {"تاريخ سرويس:", MaskEdit4},    {"تاريخ سرويس مابعد:", MaskEdit5}, {"مجري سرويس:", Edit25},
      {"شرح سرويس:", Edit26},         {"قطعات مصرفي:", Edit27},         {"هزينه قطعات:", Edit28},
      {"هرينه دستمزد:", Edit23}};
  // Row 0 is the title, so the ten fields take rows 1 to 10. r is advanced only after the caption
  // and its field are both placed, which leaves it at 11 for the print button.
  int r = 1;
  for (const auto& [caption, e] : rows) {
    g->addWidget(parts::Label(Panel5, QString::fromUtf8(caption)), r, 0);
    g->addWidget(e, r++, 1);
  }
  Button11 = parts::Button(Panel5, QStringLiteral("Button11"), QStringLiteral("چاپ گزارش"));
  g->addWidget(Button11, r, 0, 1, 2);
  Panel5->setFixedWidth(330);
  return Panel5;
}

// Builds either panel from the same code. The dataset and the grid must be stored in their members
// before buildListNavigator is called, because it finds both of them there.
QFrame* TForm114::buildPickList(EquipmentList list) {
  const bool places = list == EquipmentList::kPlaces;
  QFrame* panel = parts::Frame(this, places ? QStringLiteral("Panel6") : QStringLiteral("Panel7"));
  Paint(panel, kBandColour);
  auto* v = new QVBoxLayout(panel);
  auto* title = parts::Label(panel, places ? QStringLiteral("محل نصب") : QStringLiteral("نام مرکزدرماني"));
  title->setAlignment(Qt::AlignCenter);
  v->addWidget(title);
  auto* ds = new db::Dataset(conn_, this);
  auto* grid = new common::DBGrid(panel);
  grid->setObjectName(places ? QStringLiteral("DBGrid3") : QStringLiteral("DBGrid4"));
  grid->setDataSource(ds, {{"COD", QStringLiteral("کد"), 60},
                           {clinic::ListNameColumn(list),
                            places ? QStringLiteral("محل نصب") : QStringLiteral("نام درمانگاه"), 260}});
  grid->setCellEditing(common::CellEditing::kWhileEditing);
  (places ? ADOQuery3 : ADOQuery4) = ds;
  (places ? DBGrid3 : DBGrid4) = grid;
  // Rows are written by the register's rules: the code and the name are both needed.
  ds->setWritable(true);
  // Runs when the dataset posts a row. A new row goes out with key -1 and no earlier values; an
  // existing one goes with its PRIMAR and the values from readRow, so that the save can compare
  // them. A refusal is thrown as RowRefused with its message, and a success returns the row's key
  // to the dataset.
  ds->setPostHandler([this, list](const db::Dataset& d) -> QVariant {
    const bool added = d.state() == db::Dataset::Insert;
    const qint64 key = added ? -1 : d.value(QStringLiteral("PRIMAR")).toLongLong();
    const db::RowValues read = d.readRow();
    const clinic::ListSave s = clinic::SaveListRow(*conn_, list, key, d.text(QStringLiteral("COD")),
                                                   d.text(clinic::ListNameColumn(list)), added ? nullptr : &read);
    if (!s.ok()) throw db::RowRefused(s.message);
    return s.key;
  });
  QFrame* nav = buildListNavigator(list);
  nav->hide();
  (places ? DBNavigator3 : DBNavigator4) = nav;
  QPushButton* b = parts::Button(panel, places ? QStringLiteral("Button6") : QStringLiteral("Button7"),
                                 QStringLiteral("ثبت اطلاعات"));
  (places ? Button6 : Button7) = b;
  v->addWidget(grid, 1);
  v->addWidget(nav);
  v->addWidget(b);
  // The editing bar starts hidden and this button shows or hides it. isHidden asks for the bar's
  // own flag, which does not depend on whether the panel around it is on the screen.
  connect(b, &QPushButton::clicked, this, [nav] { nav->setVisible(nav->isHidden()); });
  connect(grid, &QAbstractItemView::doubleClicked, this, [this, list](const QModelIndex&) { pick(list); });
  // Enter in the list takes its row as well, so that the keyboard alone can pick.
  common::OnEnter(grid, [this, list] { pick(list); },
                  [ds, grid] { return ds->state() == db::Dataset::Browse && !grid->cellEditorOpen(); });
  panel->hide();
  return panel;
}

// There is no insert action, since new devices are registered from the fields by Button4. Edit and
// post go through the fields as well, not through the grid. Cancel only forgets which device was
// being edited, and the typed text stays where it is.
QFrame* TForm114::buildDeviceNavigator() {
  std::vector<common::NavigatorButton> buttons = common::MoveButtons(this, QStringLiteral("Device"), ADOQuery1);
  const std::vector<common::NavigatorButton> edits = common::EditButtons(
      QStringLiteral("Device"),
      {.insert = {},
       .remove = {[this] { deleteDevice(); }, QStringLiteral("حذف دستگاه و تعميرات آن")},
       .edit = {[this] { editDevice(); }, QStringLiteral("مشخصات دستگاه در فيلدها براي ويرايش")},
       .post = {[this] { postDevice(); }, QStringLiteral("ثبت ويرايش دستگاه")},
       .cancel = {[this] { editingDevice_.reset(); }, {}},
       .refresh = {[this] {
                     // The button can be pressed before any search has opened the list, hence the
                     // isOpen test.
                     common::Guarded(this, [&] {
                       if (ADOQuery1->isOpen()) ADOQuery1->refresh();
                     });
                   },
                   {}}});
  buttons.insert(buttons.end(), edits.begin(), edits.end());
  return common::NavigatorBar(this, "DBNavigator1", buttons);
}

// Works as the device navigator does, for the lower list: new events come from Button5, and cancel
// drops the remembered event but not the typed text.
QFrame* TForm114::buildRepairNavigator() {
  std::vector<common::NavigatorButton> buttons = common::MoveButtons(this, QStringLiteral("Repair"), ADOQuery2);
  const std::vector<common::NavigatorButton> edits = common::EditButtons(
      QStringLiteral("Repair"),
      {.insert = {},
       .remove = {[this] { deleteRepair(); }, {}},
       .edit = {[this] { editRepair(); }, QStringLiteral("رديف تعمير در فيلدها براي ويرايش")},
       .post = {[this] { postRepair(); }, QStringLiteral("ثبت ويرايش رديف تعمير")},
       .cancel = {[this] { editingRepair_.reset(); }, {}},
       .refresh = {[this] {
                     common::Guarded(this, [&] {
                       if (ADOQuery2->isOpen()) ADOQuery2->refresh();
                     });
                   },
                   {}}});
  buttons.insert(buttons.end(), edits.begin(), edits.end());
  return common::NavigatorBar(this, "DBNavigator2", buttons);
}

QFrame* TForm114::buildListNavigator(EquipmentList list) {
  const bool places = list == EquipmentList::kPlaces;
  db::Dataset* ds = places ? ADOQuery3 : ADOQuery4;
  const QString prefix = places ? QStringLiteral("PlaceNav") : QStringLiteral("CentreNav");
  std::vector<common::NavigatorButton> buttons = common::MoveButtons(this, prefix, ds);
  // Unlike the other two navigators, this one edits the rows in the grid itself; saving them goes
  // through the post handler set in buildPickList. The delete callback receives the key together
  // with the listed values, so that both can be checked.
  std::vector<common::NavigatorButton> edits = common::ListEditButtons(
      this, prefix, ds, QStringLiteral("PRIMAR"), [this, list](qint64 key, const db::RowValues& listed) {
        return clinic::DeleteListRow(*conn_, list, key, listed);
      });
  // "+" puts the focus into the new row, ready for its code.
  common::DBGrid* grid = places ? DBGrid3 : DBGrid4;
  // The insert button is found by its name, "PlaceNavInsert" or "CentreNavInsert", so the prefix
  // must agree with the one given to ListEditButtons. The original action is copied into the new
  // one and runs first, because the row has to exist before the grid takes the focus.
  for (common::NavigatorButton& b : edits)
    if (b.name == prefix + QStringLiteral("Insert"))
      b.action = [run = b.action, grid] {
        run();
        grid->setFocus(Qt::OtherFocusReason);
      };
  buttons.insert(buttons.end(), edits.begin(), edits.end());
  // The panel is reached through the grid because Panel6 and Panel7 are assigned only when
  // buildPickList returns, which is after this call.
  QWidget* panel = places ? static_cast<QWidget*>(DBGrid3->parentWidget()) : DBGrid4->parentWidget();
  return common::NavigatorBar(panel, places ? "DBNavigator3" : "DBNavigator4", buttons);
}

void TForm114::wireKeys() {
  auto chain = [](const std::vector<QWidget*>& order) {
    // Writing k + 1 < size() instead of k < size() - 1 keeps an empty list from wrapping round to
    // a huge number. The last widget of a list gets no handler here. next is captured by value,
    // since the list itself is gone when Enter is pressed.
    for (size_t k = 0; k + 1 < order.size(); ++k) {
      QWidget* next = order[k + 1];
      common::OnEnter(order[k], [next] { next->setFocus(Qt::OtherFocusReason); }, [] { return true; });
    }
  };
  // The device fields; Enter on "محل نصب" and "نام مرکزدرماني" opens their list, and a
  // pick goes on to the field after.
  chain({Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, MaskEdit1, Button2});
  // Starts at Edit9 because pick sends the focus there after a place is taken; in the same way the
  // following chain starts at MaskEdit2, where pick goes after a centre. A change to the order
  // here has to be matched in pick.
  chain({Edit9, Edit7, Edit10, Edit11, Edit12, Edit13, Edit14, Edit15, Edit16, Button3});
  chain({MaskEdit2, MaskEdit3, ComboBox1, Edit17, Edit18, ComboBox2, ComboBox3, Edit19, Button4});
  // The event fields; Enter in the labour cost stays there.
  chain({Edit20, MaskEdit6, Edit22, MaskEdit4, MaskEdit5, Edit25, Edit26, Edit27, Edit28, Edit23});
  common::OnEnter(Edit23, [] {}, [] { return true; });
}

void TForm114::showRegister() {
  showMaximized();
  raise();
  activateWindow();
  Edit1->setFocus(Qt::OtherFocusReason);
}

// The focus moves when the message is left, which may be after the target has been destroyed; the
// QPointer is null by then and nothing happens. Leaving out focusAfter has the same effect.
void TForm114::say(const QString& sentence, QWidget* focusAfter) {
  QPointer<QWidget> to(focusAfter);
  common::ShowMessage(this, sentence, QStringLiteral("ادامه"), [to] {
    if (to) to->setFocus(Qt::OtherFocusReason);
  });
}

// ---- The current device ----

std::optional<qint64> TForm114::currentDevice() const {
  // No key is given for a closed list, for a list without a current row, or while a row is being
  // inserted, which has no stored key yet. Callers take the empty result as "no device".
  if (!ADOQuery1->isOpen() || ADOQuery1->recNo() < 0 || ADOQuery1->state() == db::Dataset::Insert) return std::nullopt;
  return ADOQuery1->value(QStringLiteral("PRIMAR")).toLongLong();
}

std::optional<qint64> TForm114::currentRepair() const {
  if (!ADOQuery2->isOpen() || ADOQuery2->recNo() < 0 || ADOQuery2->state() == db::Dataset::Insert) return std::nullopt;
  return ADOQuery2->value(QStringLiteral("PRIMAR")).toLongLong();
}

// Brings the repair list, Edit20 and any running edits into line with the device list. It may be
// called several times for one user action, so it must stay harmless when nothing has changed.
void TForm114::deviceChanged() {
  const std::optional<qint64> key = currentDevice();
  // An edit stays with the device it began on; moving to another ends it.
  if (editingDevice_ && editingDevice_ != key) editingDevice_.reset();
  if (!key) {
    // -1 marks that no repairs are shown, so the next device to become current gets its repairs
    // read, even if it is the same one as before.
    shownDevice_ = -1;
    editingRepair_.reset();
    ADOQuery2->close();
    Edit20->clear();
    return;
  }
  Edit20->setText(ADOQuery1->text(QStringLiteral("CODSHENASAE")));
  // A reload that stays on the same device does not read the repairs again, which also keeps a
  // running repair edit alive, as openRepairs would end it. Going from key 7 to key 8 does read
  // them. Code that changes repairs must therefore reopen or refresh that list itself.
  if (*key != shownDevice_ || !ADOQuery2->isOpen()) openRepairs(*key);
  // With the box ticked the device fields follow the cursor, and whatever was typed in them is
  // replaced.
  if (CheckBox7->isChecked())
    showDevice(clinic::DeviceFromRow([this](const QString& c) { return ADOQuery1->text(c); }));
}

// Ends the repair edit first, because the remembered event belongs to the rows about to be
// replaced. The key is noted before the query so that deviceChanged sees this device as the one
// shown.
void TForm114::openRepairs(qint64 deviceKey) {
  shownDevice_ = deviceKey;
  editingRepair_.reset();
  common::Guarded(this, [&] {
    const clinic::EquipmentStatement s = clinic::RepairsOfDevice(deviceKey);
    ADOQuery2->setKeyTable(QStringLiteral("TJ2"), QStringLiteral("PRIMAR"));
    parts::OpenList(ADOQuery2, s.sql, s.values);
  });
}

void TForm114::openDevices(const clinic::EquipmentStatement& s, std::optional<qint64> goTo) {
  common::Guarded(this, [&] {
    ADOQuery1->setKeyTable(QStringLiteral("TJ1"), QStringLiteral("PRIMAR"));
    // Cleared before the list is opened, because the signals sent during opening already reach
    // deviceChanged. With the old key still there, a list starting on the same device would keep
    // its old repairs.
    shownDevice_ = -1;
    parts::OpenList(ADOQuery1, s.sql, s.values);
    if (goTo) {
      // Looks for goTo from the last row backwards. A match returns from the lambda and leaves the
      // cursor on that row; when prior() finds no earlier row the loop ends, and the list goes to
      // its first row instead.
      ADOQuery1->last();
      for (bool ok = true; ok; ok = ADOQuery1->prior())
        if (ADOQuery1->value(QStringLiteral("PRIMAR")).toLongLong() == *goTo) return;
      ADOQuery1->first();
    }
  });
}

// ---- The device fields ----

clinic::DeviceDraft TForm114::deviceDraft() const {
  // Copies the fields as they stand, without judging them; registering and updating share it.
  // Dates are read through MaskedText and not text(), so that the mask is dealt with in one place.
  clinic::DeviceDraft d;
  d.code = Edit1->text();
  d.name = Edit2->text();
  d.model = Edit3->text();
  d.serial = Edit4->text();
  d.country = Edit5->text();
  d.maker = Edit6->text();
  d.installed = common::MaskedText(MaskEdit1);
  d.place = Edit8->text();
  d.placeCode = Edit24->text();
  d.asset = Edit9->text();
  const QLineEdit* accessories[6] = {Edit7, Edit10, Edit11, Edit12, Edit13, Edit14};
  for (size_t i = 0; i < 6; ++i) d.accessories[i] = accessories[i]->text();
  d.documents = Edit15->text();
  d.consumables = Edit16->text();
  d.centre = Edit21->text();
  d.centreCode = Edit29->text();
  d.warrantyFrom = common::MaskedText(MaskEdit2);
  d.warrantyTo = common::MaskedText(MaskEdit3);
  d.servicedBy = ComboBox1->currentText();
  d.regularService = CheckBox1->isChecked();
  d.servicePeriod = Edit17->text();
  d.serviceCompany = Edit18->text();
  d.state = ComboBox2->currentText();
  d.workload = ComboBox3->currentText();
  d.reason = Edit19->text();
  // The boxes run from CheckBox2 for behyar up to CheckBox6 for doktor, the reverse of the grid's
  // column order. showDevice must use the same pairs.
  d.behyar = CheckBox2->isChecked();
  d.kardan = CheckBox3->isChecked();
  d.karshenas = CheckBox4->isChecked();
  d.parastar = CheckBox5->isChecked();
  d.doktor = CheckBox6->isChecked();
  return d;
}

// The mirror of deviceDraft. editDevice fills the fields through this method and postDevice reads
// them all back, so a field handled in just one of the two would come back with a value that is
// not the device's.
void TForm114::showDevice(const clinic::DeviceDraft& d) {
  Edit1->setText(d.code);
  Edit2->setText(d.name);
  Edit3->setText(d.model);
  Edit4->setText(d.serial);
  Edit5->setText(d.country);
  Edit6->setText(d.maker);
  MaskEdit1->setText(d.installed);
  Edit8->setText(d.place);
  Edit24->setText(d.placeCode);
  Edit9->setText(d.asset);
  QLineEdit* accessories[6] = {Edit7, Edit10, Edit11, Edit12, Edit13, Edit14};
  for (size_t i = 0; i < 6; ++i) accessories[i]->setText(d.accessories[i]);
  Edit15->setText(d.documents);
  Edit16->setText(d.consumables);
  Edit21->setText(d.centre);
  Edit29->setText(d.centreCode);
  MaskEdit2->setText(d.warrantyFrom);
  MaskEdit3->setText(d.warrantyTo);
  ShowInList(ComboBox1, d.servicedBy);
  CheckBox1->setChecked(d.regularService);
  Edit17->setText(d.servicePeriod);
  Edit18->setText(d.serviceCompany);
  ShowInList(ComboBox2, d.state);
  ShowInList(ComboBox3, d.workload);
  Edit19->setText(d.reason);
  CheckBox2->setChecked(d.behyar);
  CheckBox3->setChecked(d.kardan);
  CheckBox4->setChecked(d.karshenas);
  CheckBox5->setChecked(d.parastar);
  CheckBox6->setChecked(d.doktor);
}

// Leaves Edit21 and Edit29 alone, so the chosen centre stays for the next device or search;
// CheckBox7 also keeps its state. Edit20 is not touched because it belongs to the current device,
// not to the entry.
void TForm114::clearDeviceFields() {
  for (QLineEdit* e : {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, Edit8, Edit9, Edit10, Edit11, Edit12, Edit13,
                       Edit14, Edit15, Edit16, Edit17, Edit18, Edit19, Edit24, MaskEdit1, MaskEdit2, MaskEdit3})
    e->clear();
  // Both steps are made because ShowInList can leave a text that belongs to no item: the first
  // drops the selection, the second empties the text.
  for (QComboBox* c : {ComboBox1, ComboBox2, ComboBox3}) c->setCurrentIndex(-1);
  for (QComboBox* c : {ComboBox1, ComboBox2, ComboBox3}) c->clearEditText();
  for (QCheckBox* b : {CheckBox1, CheckBox2, CheckBox3, CheckBox4, CheckBox5, CheckBox6}) b->setChecked(false);
}

// Tells where the user can put a faulty field right. The place and the centre lead to the buttons
// that open their lists, as their own fields take no typing. The result is null for kNone, so
// callers test it or pass it to say, which accepts null.
QWidget* TForm114::deviceControl(DeviceField f) const {
  switch (f) {
    case DeviceField::kCode: return Edit1;
    case DeviceField::kName: return Edit2;
    case DeviceField::kSerial: return Edit4;
    case DeviceField::kInstalled: return MaskEdit1;
    case DeviceField::kPlace: return Button2;
    case DeviceField::kAsset: return Edit9;
    case DeviceField::kCentre: return Button3;
    case DeviceField::kState: return ComboBox2;
    case DeviceField::kPlaceCode: return Edit24;
    case DeviceField::kCentreCode: return Edit29;
    case DeviceField::kWarrantyFrom: return MaskEdit2;
    case DeviceField::kWarrantyTo: return MaskEdit3;
    case DeviceField::kNone: break;
  }
  return nullptr;
}

// Registers the fields as a new device. An error caught by Guarded leaves the fields as typed, and
// so does a refusal: a missing value just moves the focus to its control, while other refusals
// show their message first and move the focus afterwards.
void TForm114::Button4Click() {
  const clinic::DeviceDraft d = deviceDraft();
  clinic::DeviceSave s;
  if (!common::Guarded(this, [&] { s = clinic::RegisterDevice(*conn_, d); })) return;
  if (s.status == clinic::SaveStatus::kMissing) {
    if (QWidget* w = deviceControl(s.field)) w->setFocus(Qt::OtherFocusReason);
    return;
  }
  if (!s.ok()) {
    say(s.message, deviceControl(s.field));
    return;
  }
  // The draft d is a copy, so its centre code is still at hand for the next step whatever is
  // cleared here.
  clearDeviceFields();
  // Every device of the registered device's centre, on the new one.
  openDevices(clinic::DevicesOfCentre(d.centreCode), s.key);
  Edit1->setFocus(Qt::OtherFocusReason);
}

void TForm114::Button8Click() { clearDeviceFields(); }

void TForm114::Button10Click() {
  // The centre is the one criterion the search insists on; without it the focus goes to the button
  // that opens the centre list. The other criteria are passed on even when empty.
  if (Edit29->text().trimmed().isEmpty()) {
    Button3->setFocus(Qt::OtherFocusReason);
    return;
  }
  clinic::DeviceSearch s;
  // The entry fields double as search criteria, but just these nine of them count. The fields are
  // not cleared afterwards, so a search can be narrowed and run again.
  s.code = Edit1->text();
  s.name = Edit2->text();
  s.model = Edit3->text();
  s.serial = Edit4->text();
  s.installed = common::MaskedText(MaskEdit1);
  s.placeCode = Edit24->text();
  s.asset = Edit9->text();
  s.centreCode = Edit29->text();
  s.state = ComboBox2->currentText();
  openDevices(clinic::SearchDevices(s));
}

void TForm114::editDevice() {
  const std::optional<qint64> key = currentDevice();
  if (!key) return;
  showDevice(clinic::DeviceFromRow([this](const QString& c) { return ADOQuery1->text(c); }));
  // The key and the values are taken together from the same row: the key tells postDevice what to
  // update, and the values let the update notice a change made elsewhere in the meantime.
  editingDevice_ = key;
  editingDeviceRead_ = ADOQuery1->currentValues();
  Edit1->setFocus(Qt::OtherFocusReason);
}

void TForm114::postDevice() {
  // Without an edit begun by editDevice there is nothing to post; the fields may then hold a new
  // device or a search.
  if (!editingDevice_) return;
  const qint64 key = *editingDevice_;
  clinic::DeviceSave s;
  // Only what was changed, while the device still holds what was read.
  if (!common::Guarded(this, [&] { s = clinic::UpdateDevice(*conn_, key, deviceDraft(), &editingDeviceRead_); }))
    return;
  // This case is known by its message and not by its status, so it is tested before the statuses.
  // Here, and for a missing or bad value below, editingDevice_ stays set and the user can correct
  // the fields and post again.
  if (s.message == db::Dataset::kRowChangedElsewhere) {
    say(s.message);  // the typed device stays to be dropped or typed again
    return;
  }
  if (s.status == clinic::SaveStatus::kMissing) {
    if (QWidget* w = deviceControl(s.field)) w->setFocus(Qt::OtherFocusReason);
    return;
  }
  if (s.status == clinic::SaveStatus::kBadValue) {
    say(s.message, deviceControl(s.field));
    return;
  }
  // The edit ends here on success and also on the remaining failures, whose message is shown after
  // the list has been read again.
  editingDevice_.reset();
  common::Guarded(this, [&] {
    ADOQuery1->refresh();
    // Asked for explicitly because deviceChanged skips the reading when the device stays the same,
    // and the repair rows show the device's code too. The recNo test covers a list that is empty
    // after the refresh.
    if (ADOQuery1->recNo() >= 0) openRepairs(ADOQuery1->value(QStringLiteral("PRIMAR")).toLongLong());
  });
  if (!s.ok()) say(s.message);
}

void TForm114::deleteDevice() {
  const std::optional<qint64> key = currentDevice();
  if (!key) return;
  // The device as the list shows it: deleted only while it still holds that.
  const db::RowValues listed = ADOQuery1->currentValues();
  // The answer arrives in a callback, so the key and the values are captured by value: the device
  // deleted is the one the question was about, even if the cursor has moved since. "No" is the
  // default because the repairs go with the device.
  common::AskYesNo(this, QStringLiteral("اين دستگاه و همه تعميرات آن حذف شود؟"), common::DefaultAnswer::No,
                   [this, key = *key, listed] {
                     // An edit of this device ends before the deletion, so that it cannot be
                     // posted to a row that is gone. An edit of another device is left running.
                     if (editingDevice_ == key) editingDevice_.reset();
                     bool deleted = false;
                     if (!common::Guarded(this, [&] { deleted = clinic::DeleteDevice(*conn_, key, listed); })) return;
                     if (deleted) {
                       common::Guarded(this, [&] { ADOQuery1->refresh(); });
                       return;
                     }
                     // Changed or deleted elsewhere: the list is read again once that is read.
                     common::ShowMessage(this, db::Dataset::kRowChangedElsewhere, QStringLiteral("ادامه"),
                                         [this] { common::Guarded(this, [&] { ADOQuery1->refresh(); }); });
                   });
}

// ---- The events of the current device ----

clinic::RepairDraft TForm114::repairDraft() const {
  // The draft carries no device; its key is passed separately. Mind the dates: MaskEdit6 is the
  // failure, MaskEdit4 the service and MaskEdit5 the next service. showRepair uses the same pairs.
  clinic::RepairDraft d;
  d.failureDate = common::MaskedText(MaskEdit6);
  d.failure = Edit22->text();
  d.serviceDate = common::MaskedText(MaskEdit4);
  d.serviceBy = Edit25->text();
  d.service = Edit26->text();
  d.partsUsed = Edit27->text();
  d.partsCost = Edit28->text();
  d.labourCost = Edit23->text();
  d.nextService = common::MaskedText(MaskEdit5);
  return d;
}

// Edit20 is left out on purpose of the copying: it already shows the device these events belong
// to.
void TForm114::showRepair(const clinic::RepairDraft& d) {
  MaskEdit6->setText(d.failureDate);
  Edit22->setText(d.failure);
  MaskEdit4->setText(d.serviceDate);
  Edit25->setText(d.serviceBy);
  Edit26->setText(d.service);
  Edit27->setText(d.partsUsed);
  Edit28->setText(d.partsCost);
  Edit23->setText(d.labourCost);
  MaskEdit5->setText(d.nextService);
}

// Same role as deviceControl, for the event fields; null for kNone.
QWidget* TForm114::repairControl(RepairField f) const {
  switch (f) {
    case RepairField::kDevice: return Edit20;
    case RepairField::kFailureDate: return MaskEdit6;
    case RepairField::kServiceDate: return MaskEdit4;
    case RepairField::kNextService: return MaskEdit5;
    case RepairField::kPartsCost: return Edit28;
    case RepairField::kLabourCost: return Edit23;
    case RepairField::kNone: break;
  }
  return nullptr;
}

void TForm114::Button5Click() {
  // An event needs a device that is both shown in Edit20 and current in the list. Otherwise the
  // key goes out as -1, and refusing it is up to RegisterRepair; the use of *device after a
  // success rests on that.
  const std::optional<qint64> device = Edit20->text().trimmed().isEmpty() ? std::nullopt : currentDevice();
  clinic::RepairSave s;
  if (!common::Guarded(this, [&] { s = clinic::RegisterRepair(*conn_, device.value_or(-1), repairDraft()); })) return;
  if (s.status == clinic::SaveStatus::kMissing) {
    if (QWidget* w = repairControl(s.field)) w->setFocus(Qt::OtherFocusReason);
    return;
  }
  if (s.status == clinic::SaveStatus::kGone) {
    // The device is no longer there, so the list is read again before the message, and the repairs
    // follow through deviceChanged. The typed event stays in the fields.
    common::Guarded(this, [&] { ADOQuery1->refresh(); });
    say(s.message);
    return;
  }
  if (!s.ok()) {
    say(s.message, repairControl(s.field));
    return;
  }
  Button9Click();
  // Called directly because the device has not changed, and deviceChanged would not read its
  // repairs again. The cursor then goes to the last row of the new list.
  openRepairs(*device);
  common::Guarded(this, [&] { ADOQuery2->last(); });
}

// Empties the event but not Edit20, which follows the device. Besides serving its button, it is
// called after an event has been registered or an edit has ended.
void TForm114::Button9Click() {
  for (QLineEdit* e : {MaskEdit6, MaskEdit5, MaskEdit4, Edit22, Edit25, Edit26, Edit27, Edit23, Edit28}) e->clear();
}

void TForm114::editRepair() {
  const std::optional<qint64> key = currentRepair();
  if (!key) return;
  showRepair(clinic::RepairFromRow([this](const QString& c) { return ADOQuery2->text(c); }));
  // As with devices, the key and the values come from one row and are handed to UpdateRepair
  // together. openRepairs drops this key, so the edit ends when another device's events are shown.
  editingRepair_ = key;
  editingRepairRead_ = ADOQuery2->currentValues();
  MaskEdit6->setFocus(Qt::OtherFocusReason);
}

void TForm114::postRepair() {
  if (!editingRepair_) return;
  const qint64 key = *editingRepair_;
  clinic::RepairSave s;
  if (!common::Guarded(this, [&] { s = clinic::UpdateRepair(*conn_, key, repairDraft(), &editingRepairRead_); }))
    return;
  // As in postDevice, this case and the two below keep the edit open for another try. Past them
  // the edit is over: the fields are emptied, the list is read again, and a remaining failure is
  // reported last.
  if (s.message == db::Dataset::kRowChangedElsewhere) {
    say(s.message);  // the typed event stays
    return;
  }
  if (s.status == clinic::SaveStatus::kMissing) {
    if (QWidget* w = repairControl(s.field)) w->setFocus(Qt::OtherFocusReason);
    return;
  }
  if (s.status == clinic::SaveStatus::kBadValue) {
    say(s.message, repairControl(s.field));
    return;
  }
  editingRepair_.reset();
  Button9Click();
  common::Guarded(this, [&] { ADOQuery2->refresh(); });
  if (!s.ok()) say(s.message);
}

void TForm114::deleteRepair() {
  const std::optional<qint64> key = currentRepair();
  if (!key) return;
  // The event as the list shows it: deleted only while it still holds that.
  const db::RowValues listed = ADOQuery2->currentValues();
  // The key and values are fixed when the question is asked, so moving to another event before
  // answering does not change what is deleted. The device list is not read again, as just the
  // lower list is affected.
  common::AskYesNo(this, QStringLiteral("آيا براي حذف مطمئن هستيد؟"), common::DefaultAnswer::No, [this, key = *key, listed] {
    if (editingRepair_ == key) editingRepair_.reset();
    bool deleted = false;
    if (!common::Guarded(this, [&] { deleted = clinic::DeleteRepair(*conn_, key, listed); })) return;
    if (deleted) {
      common::Guarded(this, [&] { ADOQuery2->refresh(); });
      return;
    }
    // Changed or deleted elsewhere: the list is read again once that is read.
    common::ShowMessage(this, db::Dataset::kRowChangedElsewhere, QStringLiteral("ادامه"),
                        [this] { common::Guarded(this, [&] { ADOQuery2->refresh(); }); });
  });
}

// ---- The pick lists ----

void TForm114::placePickList(QFrame* panel) {
  // At most 460 by 340, and in a small window 40 less than its width or height. In a window 1280
  // by 700 the full size is used; at a width of 400 the panel becomes 360 wide.
  const int w = qMin(width() - 40, 460), h = qMin(height() - 40, 340);
  const QWidget* below = panel == Panel6 ? static_cast<QWidget*>(Button2) : Button3;
  const QPoint at = below->mapTo(this, QPoint(0, below->height()));
  // Lines up the panel's right edge with the button's and then keeps it 10 pixels inside the
  // window. In a 1280 wide window, a button at x 300 that is 100 wide gives 300 + 100 - 460 = -60,
  // which becomes 10; the upper bound is 810. As the panel is at least 40 narrower than the
  // window, the upper bound never falls below the lower.
  const int x = qBound(10, at.x() + below->width() - w, width() - w - 10);
  // Placed 4 pixels below the button when there is room. In a window 700 high with the full 340,
  // the lowest position is 350, so a panel for a button ending at 500 moves up and covers it.
  const int y = qBound(10, at.y() + 4, height() - h - 10);
  panel->setGeometry(x, y, w, h);
}

void TForm114::togglePickList(EquipmentList list) {
  const bool places = list == EquipmentList::kPlaces;
  QFrame* panel = places ? Panel6 : Panel7;
  db::Dataset* ds = places ? ADOQuery3 : ADOQuery4;
  if (panel->isVisible()) {
    // A row still typed into the list is stored first (or dropped after its question).
    common::SettleRows(this, {ds}, [panel, ds] {
      // Done in the callback because settling may have to ask the user first; hiding or closing
      // earlier would take the row away while the question is open.
      panel->hide();
      ds->close();
    });
    return;
  }
  if (!common::Guarded(this, [&] {
        const clinic::EquipmentStatement s = clinic::ListRows(list);
        // The list is opened afresh whenever the panel is shown, so rows added elsewhere appear.
        // This also covers a dataset left open by pick, which hides the panel without closing it.
        // If the reading fails the panel stays hidden.
        ds->setKeyTable(clinic::ListTable(list), QStringLiteral("PRIMAR"));
        parts::OpenList(ds, s.sql, s.values);
      }))
    return;
  // Positioned on opening because the window's size and the button's place may have changed since
  // the last time; raised because it overlaps the lists and bands.
  placePickList(panel);
  panel->show();
  panel->raise();
  (places ? DBGrid3 : DBGrid4)->setFocus(Qt::OtherFocusReason);
}

void TForm114::pick(EquipmentList list) {
  const bool places = list == EquipmentList::kPlaces;
  db::Dataset* ds = places ? ADOQuery3 : ADOQuery4;
  // Reached by double-click and by Enter. A row being added or edited is not taken, since its code
  // and name are not stored yet.
  if (!ds->isOpen() || ds->recNo() < 0 || ds->state() != db::Dataset::Browse) return;
  // The name and the code are taken from the same row and written together, so the read-only pair
  // in the device fields agrees.
  const QString name = ds->text(clinic::ListNameColumn(list)), code = ds->text(QStringLiteral("COD"));
  (places ? Edit8 : Edit21)->setText(name);
  (places ? Edit24 : Edit29)->setText(code);
  (places ? Panel6 : Panel7)->hide();
  (places ? static_cast<QWidget*>(Edit9) : MaskEdit2)->setFocus(Qt::OtherFocusReason);
}

// ---- Print and back ----

void TForm114::Button11Click() {
  // The report is made from the open device list, so without a search or a registration there is
  // nothing to print, and the focus goes to the search button.
  if (!ADOQuery1->isOpen()) {
    say(QStringLiteral("فهرستي براي چاپ نيست؛ ابتدا جستجو کنيد."), Button10);
    return;
  }
  // The report reads its code under the name "Form114.Edit30", so the value goes through this
  // hidden field; it has to be set before the request is built.
  Edit30->setText(QStringLiteral("D"));
  printing::ReportRequest req;
  req.code(QStringLiteral("Form114.Edit30"), Edit30->text())
      .data(QStringLiteral("Form114.ADOQuery1"), ADOQuery1)
      .connection(conn_);
  // A viewer set on this window takes precedence over the shared Form70.
  printing::ReportViewer* viewer = viewer_ ? viewer_ : Form70;
  QString error;
  if (viewer) {
    // The error is only noted here, so that Edit30 is emptied on both outcomes before the message
    // appears.
    const printing::ReportShowResult r = viewer->showReport(req);
    if (!r) error = r.error;
  }
  // The code is used up, shown or not.
  Edit30->clear();
  if (!error.isEmpty()) say(QStringLiteral("گزارش باز نشد: %1").arg(error));
}

void TForm114::Button1Click() {
  // A place or kind still typed into its pick list is stored first (or dropped after its
  // question).
  common::SettleRows(this, {ADOQuery3, ADOQuery4}, [this] {
    // Runs once neither pick list has an unsettled row. Forgetting both edits means that a later
    // post does nothing until an edit is begun again. The window is hidden, not destroyed, so the
    // device list stays as it was.
    editingDevice_.reset();
    editingRepair_.reset();
    for (QFrame* p : {Panel6, Panel7}) p->hide();
    hide();
    // Tested because calling an empty std::function throws; it comes last, when this window is
    // already out of the way.
    if (onBack) onBack();
  });
}
