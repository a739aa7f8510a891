// The clinic's admissions on the dispensing screen: the day's list of the reception's
// admissions with their fee rows, the searches by queue and booklet number, the
// admission taken into the header with its scanned pages, the preview of the pages and
// the drugs' hand-over mark.  The rules are in dispensing/core/clinic_admissions.h.
#include <QApplication>
#include <QBoxLayout>
#include <QButtonGroup>
#include <QGridLayout>
#include <QPixmap>
#include <QScreen>

#include "common/message_window.h"
#include "dispensing/core/clinic_admissions.h"
#include "dispensing/tform29.h"
#include "dispensing/tform29_controls.h"
#include "dispensing/tform29_header_events.h"

using namespace tform29controls;

namespace {

// Scaled contents stretch the pixmap to whatever size the label has, without keeping its
// proportions, so the layout and not the scan decides how large a page appears. The parent owns
// the label.
QLabel* picture(QWidget* parent, const char* name) {
  auto* l = new QLabel(parent);
  l->setObjectName(QLatin1String(name));
  l->setAlignment(Qt::AlignCenter);
  l->setScaledContents(true);
  return l;
}

// A page is never shown larger than the screen: it is read no larger.
QSize PageBound(const QWidget* w) {
  // A widget may have no screen to report; the fixed size then serves as the bound, so the loader
  // still gets a usable limit.
  const QScreen* s = w->screen();
  return s ? s->size() : QSize(1366, 768);
}

// A null image clears the label; without that, the page of the admission shown before would stay
// in the picture.
void showPage(QLabel* image, const QImage& page) {
  if (page.isNull()) image->clear();
  else image->setPixmap(QPixmap::fromImage(page));
}

}  // namespace

// Runs once the booklet strip (Panel18) and the images panel (Panel62) exist, since both are used
// at once. Controls come first, then the layouts that place them, and the signals last, so setting
// the initial states here does not run the handlers connected below.
void TForm29::buildClinicPanel() {
  // "پذيرش مستقيم" beside the page number on the booklet strip.
  CheckBox15 = check(Panel18, "CheckBox15", QStringLiteral("پذيرش مستقيم"), true);
  // The booklet strip is a grid whose cells may hold nested box layouts. The one to extend is
  // found by its containing MaskEdit19: indexOf gives -1 for a box without it, and a cell holding
  // a plain widget has no layout and is passed over.
  if (auto* g = qobject_cast<QGridLayout*>(Panel18->layout())) {
    for (int i = 0; i < g->count(); ++i)
      if (auto* box = qobject_cast<QBoxLayout*>(g->itemAt(i)->layout()); box && box->indexOf(MaskEdit19) >= 0) {
        // Placed directly after CheckBox2: if that is at index 2, the new box goes in at 3. Were
        // CheckBox2 not in this row, -1 + 1 gives 0 and the box would come first.
        box->insertWidget(box->indexOf(CheckBox2) + 1, CheckBox15);
        break;
      }
  }
  // These four carry what takeAdmission brings over: a mark that stands only during the take-over,
  // the admission's key, its work group and its company.
  Edit268 = field(this, "Edit268", true, true);
  Edit274 = field(this, "Edit274", true, true);
  Edit311 = field(this, "Edit311", true, true);
  Edit313 = field(this, "Edit313", true, true);
  // The pages found when an admission is taken, beside "تعداد" on the images panel.
  Edit332 = field(Panel62, "Edit332", true);
  fitTo(Edit332, QStringLiteral("9"));
  if (auto* v = qobject_cast<QBoxLayout*>(Panel62->layout())) {
    auto* count = new QHBoxLayout;
    count->addWidget(new QLabel(QStringLiteral("تعداد"), Panel62));
    count->addWidget(Edit332);
    count->addStretch();
    v->insertLayout(1, count);
  }

  Panel52 = panel(this, "Panel52", true);
  Panel52->setAutoFillBackground(true);
  overlays_.push_back(Panel52);  // it lies over the main panel
  // The master list of admissions. The fee rows in ADOQuery56 and the page preview depend on its
  // current row and are renewed by DataSource56DataChange.
  ADOQuery55 = new db::Dataset(conn_, Panel52);
  ADOQuery55->setObjectName(QStringLiteral("ADOQuery55"));
  DBGrid11 = new common::DBGrid(Panel52);
  DBGrid11->setObjectName(QStringLiteral("DBGrid11"));
  // Each pair is a field of the query and its heading. The admission's key, PRIMAR, is not among
  // the columns, yet takeAdmission and DataSource56DataChange read it from the current row, so the
  // query has to keep returning it.
  DBGrid11->setDataSource(ADOQuery55, {{"NUMBERPZ", QStringLiteral("شماره")},
                                       {"NAMEBEMARB", QStringLiteral("نام خانوادگي")},
                                       {"NAMEBEMAR", QStringLiteral("نام")},
                                       {"NOF", QStringLiteral("نام بيمه")},
                                       {"MABLAGHKOL", QStringLiteral("مبلغ كل")},
                                       {"NUMBARDAFTAR", QStringLiteral("شماره دفترچه")},
                                       {"RILATION", QStringLiteral("نسبت")},
                                       {"grohcar", QStringLiteral("گروه كاري")},
                                       {"NAMEPZB", QStringLiteral("نام خانوادگي پزشك")},
                                       {"NAMEPZ", QStringLiteral("نام پزشك")},
                                       {"TAKHASOSPZ", QStringLiteral("تخصص")},
                                       {"CODMLI", QStringLiteral("كدملي")},
                                       {"TRIKHP", QStringLiteral("تاريخ")},
                                       {"SAATP", QStringLiteral("ساعت")},
                                       {"paziresh", QStringLiteral("پذيرش")},
                                       {"TOZIHAT", QStringLiteral("توضيحات")},
                                       {"CN", QStringLiteral("سن")},
                                       {"VAZEYT", QStringLiteral("وضعيت بيمار")},
                                       {"pasword", QStringLiteral("كد")}});
  ADOQuery56 = new db::Dataset(conn_, Panel52);
  ADOQuery56->setObjectName(QStringLiteral("ADOQuery56"));
  // Read only; the key keeps the operator's row when the list is read again after a mark.
  ADOQuery56->setKeyTable(QStringLiteral("PDARMANGAH"), QStringLiteral("PRIM"));
  DBGrid12 = new common::DBGrid(Panel52);
  DBGrid12->setObjectName(QStringLiteral("DBGrid12"));
  DBGrid12->setDataSource(ADOQuery56, {{"MABLAG", QStringLiteral("مبلغ دريافتي")},
                                       {"HAGHTANI", QStringLiteral("حق فني")},
                                       {"DARYAFT", QStringLiteral("دريافت")},
                                       {"grohcar", QStringLiteral("گروه كاري")},
                                       {"SHOMAR", QStringLiteral("شماره نسخه")},
                                       {"NAMEOPRATR", QStringLiteral("نام اپراتور")},
                                       {"FAMILYOPRATR", QStringLiteral("نام خانوادگي اپراتور")},
                                       {"SAATS", QStringLiteral("ساعت ثبت")},
                                       {"MABLAGKOL", QStringLiteral("مبلغ کل")},
                                       {"TAVIL", QStringLiteral("تحويل دارو")}});
  Edit275 = field(Panel52, "Edit275");
  Edit308 = field(Panel52, "Edit308");
  Button87 = button(Panel52, "Button87", QStringLiteral("F5 بروزرساني پذيرش"));
  Button88 = button(Panel52, "Button88", QStringLiteral("بازگشت"));
  Button93 = button(Panel52, "Button93", QStringLiteral("F1 داروتحويل گرديد"));
  Button94 = button(Panel52, "Button94", QStringLiteral("F4 عدم تحويل دارو"));
  CheckBox32 = check(Panel52, "CheckBox32", QStringLiteral("نمايش نسخه پزشک"));

  // The preview of the current admission's pages.
  Panel66 = panel(Panel52, "Panel66", true);
  Image6 = picture(Panel66, "Image6");
  Image7 = picture(Panel66, "Image7");
  Image8 = picture(Panel66, "Image8");
  Edit333 = field(Panel66, "Edit333", true);
  fitTo(Edit333, QStringLiteral("9"));
  RadioButton18 = new QRadioButton(QStringLiteral("نسخه اول"), Panel66);
  RadioButton18->setObjectName(QStringLiteral("RadioButton18"));
  RadioButton19 = new QRadioButton(QStringLiteral("نسخه دوم"), Panel66);
  RadioButton19->setObjectName(QStringLiteral("RadioButton19"));
  RadioButton20 = new QRadioButton(QStringLiteral("نسخه سوم"), Panel66);
  RadioButton20->setObjectName(QStringLiteral("RadioButton20"));
  auto* pages = new QButtonGroup(Panel66);
  {
    auto* v = new QVBoxLayout(Panel66);
    auto* choices = new QHBoxLayout;
    int i = 0;
    for (QRadioButton* r : {RadioButton18, RadioButton19, RadioButton20}) {
      // The ids run 0, 1, 2 in the order of the images, because showPreviewPage receives the id
      // and uses it as the image's index. Reordering the buttons alone would show the wrong page.
      pages->addButton(r, i++);
      choices->addWidget(r);
    }
    choices->addWidget(new QLabel(QStringLiteral("تعدادنسخه"), Panel66));
    choices->addWidget(Edit333);
    choices->addStretch();
    v->addLayout(choices);
    // All three images share the column with equal stretch, but a hidden widget takes no room in a
    // layout, so the one page left visible gets the whole height.
    for (QLabel* image : {Image6, Image7, Image8}) v->addWidget(image, 1);
  }
  RadioButton18->setChecked(true);
  showPreviewPage(0);

  {
    auto* g = new QGridLayout(Panel52);
    auto* tools = new QHBoxLayout;
    tools->addWidget(new QLabel(QStringLiteral("جستجو / شماره"), Panel52));
    tools->addWidget(Edit275);
    tools->addWidget(new QLabel(QStringLiteral("جستجو / شماره دفترچه بيمه"), Panel52));
    tools->addWidget(Edit308);
    tools->addWidget(CheckBox32);
    tools->addStretch();
    for (QPushButton* b : {Button87, Button93, Button94, Button88}) tools->addWidget(b);
    g->addLayout(tools, 0, 0, 1, 2);
    g->addWidget(DBGrid11, 1, 0);
    g->addWidget(DBGrid12, 2, 0);
    g->addWidget(Panel66, 1, 1, 2, 1);
    g->setRowStretch(1, 3);
    g->setRowStretch(2, 1);
    g->setColumnStretch(0, 3);
    g->setColumnStretch(1, 1);
  }

  auto* events = new HeaderEvents(fieldHandlers());
  events->onKey(DBGrid11, [this](QKeyEvent* k) {
    if (!IsEnterKey(k)) return false;
    takeAdmission();
    return true;
  });
  // Mouse events of a scrolling view arrive at its viewport, so the double click is watched there,
  // while the keys above are watched on the grid itself.
  events->onDoubleClick(DBGrid11->viewport(), [this] { takeAdmission(); });
  events->onKey(Edit275, [this](QKeyEvent* k) {
    if (!IsEnterKey(k)) return false;
    Edit275KeyPress();
    return true;
  });
  events->onKey(Edit308, [this](QKeyEvent* k) {
    if (!IsEnterKey(k)) return false;
    Edit308KeyPress();
    return true;
  });
  // Both a move to another row and a newly read list must renew the fee rows and the preview,
  // otherwise they would still belong to the admission shown before.
  connect(ADOQuery55, &db::Dataset::currentChanged, this, &TForm29::DataSource56DataChange);
  connect(ADOQuery55, &db::Dataset::rowsReset, this, &TForm29::DataSource56DataChange);
  connect(Button87, &QPushButton::clicked, this, &TForm29::Button87Click);
  connect(Button88, &QPushButton::clicked, this, &TForm29::Button88Click);
  connect(Button93, &QPushButton::clicked, this, &TForm29::Button93Click);
  connect(Button94, &QPushButton::clicked, this, &TForm29::Button94Click);
  connect(CheckBox32, &QCheckBox::clicked, this, &TForm29::CheckBox32Click);
  // idClicked comes only from the user's click, not from setChecked. Code that checks one of these
  // buttons itself must therefore call showPreviewPage too, as is done above and in
  // DataSource56DataChange.
  connect(pages, &QButtonGroup::idClicked, this, &TForm29::showPreviewPage);
  // The panel hides when the focus leaves it for another control of the screen; a
  // message window taking the focus does not hide it.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
    // Only a move from inside the panel counts. A null "now" means no widget of the program has
    // the focus, as when the user switches to another program, and the panel stays open for the
    // return.
    if (!Panel52 || Panel52->isHidden() || !old || !Panel52->isAncestorOf(old) || !now) return;
    if (now->window() == this && !Panel52->isAncestorOf(now)) Panel52->hide();
  });
}

// A hidden panel gets no geometry, so the methods that open it call show() first and
// placeOverlays() after.
void TForm29::placeClinicPanel(const QRect& body) {
  if (!Panel52 || Panel52->isHidden()) return;
  Panel52->setGeometry(body);
  Panel52->raise();
}

// The clinic's functions follow a button of the main window: without that window or that button
// they are off. isVisibleTo asks whether the button would show if the main window did, so a main
// window that is itself hidden at the moment does not switch them off.
bool TForm29::clinicLinkShown() const {
  QWidget* main = common::MainWindow();
  if (!main) return false;
  auto* b = main->findChild<QWidget*>(QStringLiteral("Button16"));
  return b && b->isVisibleTo(main);
}

// Read from the main window's field at each call, so a changed folder applies from the next
// admission loaded. Without the window or the field the result is an empty string.
QString TForm29::prescriptionImageFolder() const {
  QWidget* main = common::MainWindow();
  auto* folder = main ? main->findChild<QLineEdit*>(QStringLiteral("Edit31")) : nullptr;
  return folder ? folder->text() : QString();
}

// Opens the list only while direct admission is ticked, and puts the focus in the queue number
// search. openAdmissions does not ask for the tick, sorts by queue number and goes to the grid,
// where Enter takes the current row at once.
void TForm29::showDayAdmissions() {
  if (!clinicLinkShown() || !CheckBox15->isChecked()) return;
  Panel52->show();
  placeOverlays();
  common::Guarded(this, [&] {
    dispensing::OpenDayAdmissions(*ADOQuery55, Edit12->text(), dispensing::AdmissionListOrder::kByKey);
    ADOQuery55->last();
  });
  Edit275->setFocus();
}

void TForm29::openAdmissions() {
  if (!clinicLinkShown()) return;
  Panel52->show();
  placeOverlays();
  common::Guarded(this, [&] {
    dispensing::OpenDayAdmissions(*ADOQuery55, Edit12->text(), dispensing::AdmissionListOrder::kByQueueNumber);
    ADOQuery55->last();
  });
  DBGrid11->setFocus();
  // Looked up by name, as this panel may not exist; nothing happens then.
  if (auto* personnel = findChild<QWidget*>(QStringLiteral("Panel54"))) personnel->hide();
}

// Returns true only for a key it has used. While the panel is open F1 means the hand-over mark;
// with the panel hidden, or for another key, the result is false and the caller can go on with its
// own meaning.
bool TForm29::clinicKey(int key) {
  if (!Panel52 || Panel52->isHidden()) return false;
  switch (key) {
    case Qt::Key_F1:
      Button93Click();
      return true;
    case Qt::Key_F4:
      Button94Click();
      return true;
    case Qt::Key_F5:
      Button87Click();
      return true;
    default:
      return false;
  }
}

// Everything is read into t before the header is touched, so a failed read or a refusal leaves the
// prescription on the screen unchanged. Only then are the sale type, the names, the booklet and
// the pages written.
void TForm29::takeAdmission() {
  if (!ADOQuery55->isOpen() || ADOQuery55->recNo() < 0) return;
  const qint64 key = ADOQuery55->value(QStringLiteral("PRIMAR")).toLongLong();
  dispensing::AdmissionTakeOver t;
  if (!common::Guarded(this, [&] { t = dispensing::TakeOverAdmission(*conn_, key); })) return;
  if (t.refused) {
    // The header stays as it was: no prescription goes on without its sale type.
    common::ShowMessage(this, t.message);
    return;
  }
  // The mark stands until it is cleared after the booklet number, and applyGroupRules must run in
  // between. A return added on the way would leave it set for later sale type changes.
  Edit268->setText(QStringLiteral("A"));
  Edit274->setText(QString::number(t.key));
  Edit311->setText(t.workGroup);
  Edit47->setText(t.saleType.name);
  Edit63->setText(t.saleType.feePayer);
  Edit249->setText(t.saleType.formCode);
  Edit251->setText(t.saleType.insurer);
  DBEdit328->setText(t.saleType.insuredPercent);
  // MaskEdit13 is the payable that Button141Click sends to the card terminal, and an empty one is
  // not sent. Clearing it keeps an amount from before from being charged for this admission.
  MaskEdit13->clear();
  Edit325->clear();
  // The sale type's own layout, as when it is picked: with "A" in Edit268 an insured one
  // hands the focus to the page number.
  applyGroupRules(false);
  Edit9->setText(t.firstName);
  Edit54->setText(t.lastName);
  Edit312->setText(t.shift);
  Edit313->setText(t.company);
  // Unlike the names, the code is written only when the admission has one; otherwise the field
  // keeps what it held.
  if (!t.physicianCode.isEmpty()) MaskEdit21->setText(t.physicianCode);
  CheckBox9->setChecked(true);
  Button26->setEnabled(false);
  // This also closes the admissions list: the focus leaves Panel52 for another control of the
  // screen, and the focusChanged handler hides the panel. There is no explicit hide here.
  MaskEdit19->setFocus();
  MaskEdit18->setText(t.booklet);
  Edit268->clear();

  // The scanned pages: a page that is missing or unreadable is cleared and not counted.
  const dispensing::AdmissionPages pages = dispensing::LoadAdmissionPages(prescriptionImageFolder(), t.key, PageBound(this));
  QLabel* const images[] = {Image2, Image3, Image4};
  for (int i = 0; i < 3; ++i) showPage(images[i], pages.pages[i]);
  Edit332->setText(QString::number(pages.count));
  // Found pages open the images panel, but zero pages do not close one already open: it then shows
  // cleared pictures and the count 0. Whenever it is open, the view goes back to the first page.
  if (pages.count > 0) {
    Panel62->show();
    placeOverlays();
  }
  if (!Panel62->isHidden()) {
    RadioButton15->setChecked(true);
    showPrescriptionImage(0);
  }
}

// Without a current admission the key is -1 and the fee list is still read again, so it does not
// go on showing the rows of the admission before.
void TForm29::DataSource56DataChange() {
  const bool any = ADOQuery55->isOpen() && ADOQuery55->recNo() >= 0;
  const qint64 key = any ? ADOQuery55->value(QStringLiteral("PRIMAR")).toLongLong() : -1;
  common::Guarded(this, [&] {
    dispensing::OpenFeeRows(*ADOQuery56, key);
    ADOQuery56->last();
  });
  // The scans are loaded only while the preview is ticked, which spares reading image files at
  // every move through the list.
  if (CheckBox32->isChecked()) {
    const dispensing::AdmissionPages pages =
        any ? dispensing::LoadAdmissionPages(prescriptionImageFolder(), key, PageBound(this)) : dispensing::AdmissionPages{};
    QLabel* const images[] = {Image6, Image7, Image8};
    for (int i = 0; i < 3; ++i) showPage(images[i], pages.pages[i]);
    Edit333->setText(QString::number(pages.count));
  }
  RadioButton18->setChecked(true);
  showPreviewPage(0);
}

// The number is cleared only when the search found something; after a miss it stays to be
// corrected. The focus goes to the grid either way, so after a hit a second Enter takes the
// admission.
void TForm29::Edit275KeyPress() {
  common::Guarded(this, [&] {
    dispensing::OpenAdmissionsByQueueNumber(*ADOQuery55, Edit12->text(), Edit275->text());
    if (!ADOQuery55->isEmpty()) Edit275->clear();
  });
  DBGrid11->setFocus();
}

void TForm29::Edit308KeyPress() {
  common::Guarded(this, [&] {
    dispensing::OpenAdmissionsByBooklet(*ADOQuery55, Edit12->text(), Edit308->text());
    if (!ADOQuery55->isEmpty()) Edit308->clear();
  });
  DBGrid11->setFocus();
}

// Reads the whole day again in key order, which also ends a search by queue or booklet number and
// replaces the queue order that openAdmissions uses.
void TForm29::Button87Click() {
  common::Guarded(this, [&] {
    dispensing::OpenDayAdmissions(*ADOQuery55, Edit12->text(), dispensing::AdmissionListOrder::kByKey);
    ADOQuery55->last();
  });
}

void TForm29::Button88Click() { Panel52->hide(); }

// Marks the current fee row, not the whole admission. If the call fails, nothing more is done. If
// it completes with another status, the rows are still read again first, so the list behind the
// message shows what is stored now.
void TForm29::Button93Click() {
  if (!ADOQuery56->isOpen() || ADOQuery56->recNo() < 0) return;
  const qint64 row = ADOQuery56->value(QStringLiteral("PRIM")).toLongLong();
  auto status = dispensing::HandOverStatus::kMarked;
  if (!common::Guarded(this, [&] { status = dispensing::MarkDrugsHandedOver(*conn_, row, true); })) return;
  common::Guarded(this, [&] { ADOQuery56->refresh(); });
  if (status != dispensing::HandOverStatus::kMarked) common::ShowMessage(this, dispensing::HandOverMessage(status));
}

// Takes the mark back: the same steps as Button93Click, with false passed in place of true. A
// change to the order of steps in one belongs in the other.
void TForm29::Button94Click() {
  if (!ADOQuery56->isOpen() || ADOQuery56->recNo() < 0) return;
  const qint64 row = ADOQuery56->value(QStringLiteral("PRIM")).toLongLong();
  auto status = dispensing::HandOverStatus::kMarked;
  if (!common::Guarded(this, [&] { status = dispensing::MarkDrugsHandedOver(*conn_, row, false); })) return;
  common::Guarded(this, [&] { ADOQuery56->refresh(); });
  if (status != dispensing::HandOverStatus::kMarked) common::ShowMessage(this, dispensing::HandOverMessage(status));
}

// The handler below loads pages only while the box is ticked, so ticking it needs this call to
// fill the preview for a row that was already current.
void TForm29::CheckBox32Click() {
  Panel66->setVisible(CheckBox32->isChecked());
  placeOverlays();
  // The current admission stays; its pages are loaded again.
  DataSource56DataChange();
}

// Only visibility changes; the loaded pages stay in their labels, so turning a page reads no file.
// With which = 1, Image7 shows and the other two hide.
void TForm29::showPreviewPage(int which) {
  QLabel* const images[] = {Image6, Image7, Image8};
  for (int i = 0; i < 3; ++i) images[i]->setVisible(i == which);
}
