/*
 * Builds and runs the window in which one sale's insured lines are worked on for the
 * social-security service. openFor takes the sale's context, offers the journal entries left
 * unfinished and then lets Timer1 run prepare, which fills the operator's work rows; Timer2
 * follows and raises the token window when the token is not fresh. The grid, the dataset lines_
 * and the fields under the grid all follow one current line, and typed values are stored before a
 * change of grid row moves the dataset. While a registration waits for its save, changes to the
 * lines are refused.
 */
#include "eprescription/social_security/tform148.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "common/message_window.h"
#include "common/screen_conventions.h"
#include "common/wait_window.h"
#include "db/dataset.h"
#include "db/db_error.h"
#include "db/session_hold.h"
#include "db/transaction.h"
#include "eprescription/simulator_strip.h"
#include "eprescription/social_security/core/journaled.h"
#include "eprescription/social_security/core/paper.h"
#include "eprescription/social_security/core/removal_eligibility.h"
#include "eprescription/social_security/core/rules.h"
#include "eprescription/social_security/core/token.h"
#include "eprescription/social_security/tform148_parts.h"

// Set by the constructor to the screen made last, and null again once that screen is destroyed;
// test it before use.
eprescription::social_security::TForm148* Form148 = nullptr;

namespace eprescription::social_security {

using namespace parts;

namespace {

const QColor kYellow(255, 255, 128);

// The grid's columns in their order, with their captions.
QVector<common::GridColumn> LineColumns() {
  // LinesSql builds its column list from this table too, so a column taken out here is no longer
  // read, and a field under the grid that shows it would lose its source.
  const std::pair<const char*, const char*> cols[] = {
      {"COD5", "کد5"}, {"NAME1", "نام"}, {"RequestedCount", "تحويل"}, {"TotalNumber", "تجويز"},
      {"AvailableCount", "امکان "}, {"PhaDrugPrice", "بهاء"}, {"MaxDrugPrice", "بهاءسايت"},
      {"InsuranceStatus", "بيمه"}, {"IsInDoctorSpecialty", "تخصص"}, {"RequiresBarcodeInquiry", "بارکد"},
      {"NeededToHaveFile", "پرونده"}, {"HospitalDrug", "بيمارستاني"}, {"MaxAge", "سن"}, {"NOEFRO", "OTP"},
      {"AKHTEL", "يارانه OTP"}, {"DrugInstruction", "دستور مصرف"}, {"SAHMSA", "سهم سازمان هر عدد"},
      {"SAHMBE", "سهم بيمار"}, {"DRTOTA", "سهم سازمان"}, {"TTY", "يارانه"}, {"HeadId", "شناسه نسخه"},
      {"MOSHAB", "کد موقت ثبت"}, {"OPRATO", "کاربر"}, {"FORM1", "زمان مصرف"}, {"NAME3", "شرح مصرف"},
      {"SATOTM", "مبلغ بيمار"}, {"SALTOT", "کل مبلغ"}, {"1SUPPLY", "موجودي"}, {"DOZ1", "مقدار مصرف"},
      {"ANTGAL", "مبلغ بدون فرانشيز"}, {"MaxCount", "حداکثر"}, {"FGH", "تکرار"}, {"COD1", "کد کالا"},
      {"FORM", "شکل"}, {"ASD", "فرانشيز"}};
  QVector<common::GridColumn> out;
  // Field names are plain ASCII, but the captions are Persian and must be decoded as UTF-8.
  for (const auto& [f, c] : cols) out.push_back({QLatin1String(f), QString::fromUtf8(c)});
  return out;
}

// The owner bound to ":owner"; without the visit line, its code bound to ":visit".
QString LinesSql(bool withoutVisitLine) {
  // The names are quoted because the table mixes upper and lower case and has a column, "1SUPPLY",
  // that begins with a digit.
  QStringList cols;
  for (const common::GridColumn& c : LineColumns()) cols << QStringLiteral("\"%1\"").arg(c.field);
  // PRIMAR comes first, outside LineColumns, because currentLine needs the row's key although the
  // grid has no column for it. COALESCE keeps lines whose COD5 is NULL: a bare NULL <> :visit is
  // not true in SQL, and those lines would drop out of the list.
  return QStringLiteral("SELECT \"PRIMAR\", %1 FROM \"taminc2\" WHERE \"OPRUID\" = :owner%2 ORDER BY \"PRIMAR\"")
      .arg(cols.join(QStringLiteral(", ")),
           withoutVisitLine ? QStringLiteral(" AND COALESCE(\"COD5\", '') <> :visit") : QString());
}

QLabel* Caption(QWidget* parent, const QString& text) { return new QLabel(text, parent); }

// The area under the window's scroll bar: the window's own strips fill it, and the panel
// beyond lies past its right edge, in sight only once the scroll bar is moved.
class WindowArea : public QWidget {
 public:
  // Both widgets become children of the area and are positioned by hand in place(); the scroll bar
  // stays outside it and is only listened to.
  WindowArea(QWidget* parent, QWidget* main, QWidget* beyond, QScrollBar* bar)
      : QWidget(parent), main_(main), beyond_(beyond), bar_(bar) {
    setObjectName(QStringLiteral("WindowArea"));
    main_->setParent(this);
    beyond_->setParent(this);
    connect(bar_, &QScrollBar::valueChanged, this, [this] { place(); });
  }
  // The size hints come from the main widget alone, so the panel beyond the edge does not make the
  // window wider.
  QSize sizeHint() const override { return main_->sizeHint(); }
  QSize minimumSizeHint() const override { return main_->minimumSizeHint(); }

 protected:
  void resizeEvent(QResizeEvent* e) override {
    QWidget::resizeEvent(e);
    place();
  }

 private:
  // Slides both widgets by the bar's value. With an area 1000 wide and a panel that wants 600, the
  // range is 0 to 600; at 600 the main widget starts at -600 and the panel covers 400 to 1000. A
  // panel that wants 1400 is held to 1000, so it can fill the area but not exceed it.
  void place() {
    const QSize hint = beyond_->sizeHint();
    const int side = std::min(hint.width(), width());
    bar_->setRange(0, side);
    // Qt wants usable steps even before the first layout, when the width may still be 0, hence the
    // lower bound of 1 here and for the single step.
    bar_->setPageStep(std::max(1, width()));
    bar_->setSingleStep(std::max(1, side / 10));
    // Read after setRange, which pulls the value back inside a range that has shrunk; a value read
    // earlier could push both widgets too far.
    const int x = bar_->value();
    main_->setGeometry(-x, 0, width(), height());
    beyond_->setGeometry(width() - x, 0, side, std::min(hint.height(), height()));
  }
  QWidget* main_;
  QWidget* beyond_;
  QScrollBar* bar_;
};

}  // namespace

// Builds the widgets, timers and wait windows but reads no prescription; that begins with openFor.
TForm148::TForm148(db::Connection* conn, Client* client, QWidget* parent)
    : QWidget(parent), conn_(conn), client_(client) {
  // Its leaving path is F9's, pressed until the window goes: an overlay panel first, then
  // the way back to the dispensing screen (wayBack), asking first while a registration
  // waits for its save.
  Form148 = this;
  setObjectName(QStringLiteral("Form148"));
  setWindowTitle(QStringLiteral("نسخه الکترونيک تامين اجتماعي"));
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setLayoutDirection(Qt::RightToLeft);
  lines_ = new db::Dataset(conn_, this);
  lines_->setKeyTable(QStringLiteral("taminc2"), QStringLiteral("PRIMAR"));
  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  Timer1->setSingleShot(true);
  // openFor shows the window before it starts this timer, so the window can be painted before
  // prepare begins its database work.
  Timer1->setInterval(200);
  connect(Timer1, &QTimer::timeout, this, &TForm148::prepare);
  Timer2 = new QTimer(this);
  Timer2->setObjectName(QStringLiteral("Timer2"));
  Timer2->setSingleShot(true);
  Timer2->setInterval(20);
  connect(Timer2, &QTimer::timeout, this, &TForm148::Timer2Timer);
  // The connection came back after a loss: the lines are read again as stored, as the
  // list last showed them (what it held was read before the loss, or not at all while it
  // lasted).
  connect(&db::Reconnections::instance(), &db::Reconnections::resumed, this, [this](db::Connection* c) {
    // Another connection's return is ignored, and a hidden screen reads nothing.
    if (c != conn_ || !isVisible()) return;
    reopenLines(linesShown_);
  });
  build();
  Form147 = new common::WaitWindow(QStringLiteral("Form147"), QStringLiteral("توکن"), 20,
                                   {[this] { Button1Click(); }});
  callWait_ = new common::WaitWindow(QStringLiteral("CallWaitWindow"), QStringLiteral("تامين اجتماعي"), 0, {});
  common::ApplyFormStyle(this);
  common::ScaleFormToScreen(this);
  // The screen fills the working area.
  setWindowState(windowState() | Qt::WindowMaximized);
}

// The two wait windows are not given this screen as parent, so they are deleted by hand. Form148
// is cleared only while it still points here, so that a newer screen's pointer survives the end of
// an older one.
TForm148::~TForm148() {
  delete Form147;
  delete callWait_;
  if (Form148 == this) Form148 = nullptr;
}

// The order matters. buildTools connects buttons of Panel3, so that panel comes first; WindowArea
// takes over main_ and Panel2, so both must exist before it.
void TForm148::build() {
  main_ = new QWidget(this);
  main_->setObjectName(QStringLiteral("MainArea"));
  auto* g = new QGridLayout(main_);
  g->setContentsMargins(2, 2, 2, 2);
  g->setSpacing(2);

  Label1 = SimulatorStrip(this, client_ && client_->simulated(), QStringLiteral("تامين اجتماعي"));
  g->addWidget(Label1, 0, 0);

  Panel3 = Panel(this, "Panel3");
  auto* top = new QHBoxLayout(Panel3);
  top->setContentsMargins(3, 3, 3, 3);
  Edit2 = Field(Panel3, "Edit2");
  Label39 = Label(Panel3, "Label39");
  Edit24 = Field(Panel3, "Edit24");
  for (QLineEdit* e : {Edit2, Edit24}) {
    common::InstallField(e, common::FieldKind::Latin, kYellow);
    e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("99999999999999")));
  }
  Button50 = Button(Panel3, "Button50", QStringLiteral("فراخواني با کد رهگيري"));
  Button6 = Button(Panel3, "Button6", QStringLiteral("فراخواني ريز نسخه"));
  Button24 = Button(Panel3, "Button24", QStringLiteral("F5 نسخه کاغذي"));
  Button12 = Button(Panel3, "Button12", QStringLiteral("F8 ثبت بارکد"));
  Button13 = Button(Panel3, "Button13", QStringLiteral("فعال سازي بارکد"));
  Button26 = Button(Panel3, "Button26", QStringLiteral("F9 بازگشت"));
  top->addWidget(Caption(Panel3, QStringLiteral("کد ملي")));
  top->addWidget(Edit2);
  top->addWidget(Label39);
  top->addWidget(Caption(Panel3, QStringLiteral("کد رهگيري")));
  top->addWidget(Edit24);
  for (QPushButton* b : {Button50, Button6, Button24, Button12, Button13}) top->addWidget(b);
  top->addStretch();
  top->addWidget(Button26);
  g->addWidget(Panel3, 1, 0);

  buildHeader();
  g->addWidget(Panel4, 2, 0);
  buildLines();
  g->addWidget(Panel5, 3, 0);
  g->setRowStretch(3, 1);
  buildTools();
  g->addWidget(Panel6, 4, 0);

  // The developer panel lies beyond the window's right edge; the window's scroll bar
  // reaches it.  Made before the overlays, which lie over the whole area.
  buildDeveloperPanel();
  WindowScroll = new QScrollBar(Qt::Horizontal, this);
  WindowScroll->setObjectName(QStringLiteral("WindowScroll"));
  WindowScroll->setLayoutDirection(Qt::LeftToRight);  // moved to the right, it shows what lies to the right
  windowArea_ = new WindowArea(this, main_, Panel2, WindowScroll);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  outer->addWidget(windowArea_, 1);
  outer->addWidget(WindowScroll);
  // The keyboard in the developer panel brings it into sight, and back in the window's
  // own area brings that back.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
    // Focus is null when the application loses it, and other windows of the program report through
    // the same signal; neither may move this bar. Focus in a widget that lies under neither Panel2
    // nor main_ leaves the bar where it is.
    if (!now || now->window() != this) return;
    if (Panel2->isAncestorOf(now))
      WindowScroll->setValue(WindowScroll->maximum());
    else if (main_->isAncestorOf(now))
      WindowScroll->setValue(0);
  });

  buildOverlays();
  buildBarcodePanel();
  wireKeys();
  buildRegistration();
  // Enter on these focused keys presses them: F1, reached by Enter from the one-time code,
  // and the result window's hand-back, which has the focus after a registration.
  for (QPushButton* b : {Button9, Button43}) common::OnEnter(b, [b] { b->click(); }, [] { return true; });
}

void TForm148::buildHeader() {
  Panel4 = Panel(this, "Panel4");
  auto* g = new QGridLayout(Panel4);
  g->setContentsMargins(3, 3, 3, 3);
  g->setSpacing(2);
  struct F {
    QLineEdit** edit;
    const char* name;
    const char* caption;
  };
  // Each entry holds the address of the member to fill, so the loop below can create the field and
  // store its pointer in one go. The order here is the order on the screen.
  const F fields[] = {{&EHeadEprscId, "EHeadEprscId", "شماره رهگيري"},
                      {&E_RequestId, "E_RequestId", "شماره نسخه"},
                      {&EdoctorFirstName, "EdoctorFirstName", "نام پزشک"},
                      {&EdoctorLastName, "EdoctorLastName", "نام خانوادگي پزشک"},
                      {&EdoctorFullName, "EdoctorFullName", "نام کامل پزشک"},
                      {&dEocId, "dEocId", "نظامپزشکي"},
                      {&EdocSpec, "EdocSpec", "تخصص "},
                      {&EprescDate, "EprescDate", "تاريخ نسخه"},
                      {&EpatientFirstName, "EpatientFirstName", "نام بيمار"},
                      {&EpatientLastName, "EpatientLastName", "نام خانوادگي بيمار"},
                      {&EIsSpecialPatient, "EIsSpecialPatient", "بيمار خاص"},
                      {&EcustName, "EcustName", "نام مرکز"},
                      {&ERegStatus, "ERegStatus", "نوع رجيستري"},
                      {&Edit3, "Edit3", "همراه"},
                      {&Edit21, "Edit21", "سريال دفترچه"}};
  int i = 0;
  // Five fields to a row, each with its caption in the grid row above. EprescDate has index 7: 7 /
  // 5 gives block 1, so its caption is in row 2, its field in row 3, and both are in column 2. The
  // fifteen fields take rows 0 to 5 and columns 0 to 4, which leaves column 5 for the doctor's
  // comments.
  for (const F& f : fields) {
    *f.edit = Field(Panel4, f.name);
    g->addWidget(Caption(Panel4, QString::fromUtf8(f.caption)), (i / 5) * 2, i % 5);
    g->addWidget(*f.edit, (i / 5) * 2 + 1, i % 5);
    ++i;
  }
  mcomments = new QPlainTextEdit(Panel4);
  mcomments->setObjectName(QStringLiteral("mcomments"));
  mcomments->setMaximumHeight(mcomments->fontMetrics().height() * 3);
  g->addWidget(Caption(Panel4, QStringLiteral("توضيحات پزشک")), 0, 5);
  g->addWidget(mcomments, 1, 5, 5, 1);
  Edit8 = Field(Panel4, "Edit8", true);
  Edit8->setText(kNonInsured);
  Edit8->hide();
  Edit20 = Field(Panel4, "Edit20", true);
  Edit20->hide();
  // Emptying the national code empties the tracking code with it, so that one person's tracking
  // code does not stay beside the next person's national code. Otherwise the label counts the
  // characters typed: ten digits show 10.
  connect(Edit2, &QLineEdit::textChanged, this, [this](const QString& t) {
    if (t.isEmpty())
      Edit24->clear();
    else
      Label39->setText(QString::number(t.size()));
  });
  common::EnterMovesTo(Edit2, Edit24);
  common::OnEnter(Edit24, [this] { common::ClickButton(Button50); }, [] { return true; });
}

// Sets up the grid, its model and the fields of the current line. Two handlers keep grid and
// dataset together: a new row in the grid moves the dataset, and a move of the dataset selects the
// row in the grid and refills the fields.
void TForm148::buildLines() {
  Panel5 = Panel(this, "Panel5");
  auto* v = new QGridLayout(Panel5);
  v->setContentsMargins(3, 3, 3, 3);
  v->setSpacing(2);
  DBGrid1 = new QTableView(Panel5);
  DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
  DBGrid1->setLayoutDirection(Qt::LeftToRight);
  DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
  DBGrid1->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::AnyKeyPressed);
  DBGrid1->verticalHeader()->hide();
  linesModel_ = new LinesModel(this);
  linesModel_->columns = LineColumns();
  linesModel_->setDataset(lines_);
  linesModel_->setColumns(linesModel_->columns);
  // The model hands an edited count over here. An empty answer means stored; any other text means
  // the count was not taken.
  linesModel_->storeCount = [this](qint64 line, const QString& count) {
    QString refusal;
    // The insurer has the lines as they stand while their registration waits for its save.
    if (refusedWhileSavePending()) return kSavePending;
    // The call did not go through, so a non-empty placeholder is returned; an empty string would
    // report the count as stored.
    if (!common::Guarded(this, [&] { refusal = SetRequestedCount(*conn_, context_.owner, line, count); })) return QString("x");
    if (!refusal.isEmpty()) {
      common::ShowMessage(this, refusal);
      return refusal;
    }
    // The reread waits for the event loop, so the rows are not replaced while the caller that
    // handed over the count is still working on its cell.
    QTimer::singleShot(0, this, [this] { common::Guarded(this, [this] { lines_->refresh(); }); });
    return QString();
  };
  DBGrid1->setModel(linesModel_);
  connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& cur) {
            // The recNo test ends the exchange between the two handlers: when the dataset moved
            // first, the grid's row already matches and nothing more is done.
            if (!cur.isValid() || !lines_->isOpen() || lines_->recNo() == cur.row()) return;
            // Must come before moveTo, because the move refills the fields and what was typed for
            // the line being left would be lost.
            storeUseFields();
            lines_->moveTo(cur.row());
          });
  connect(lines_, &db::Dataset::currentChanged, this, [this](int row) {
    // The selection keeps its column as the row changes; with no current cell the column is -1,
    // and qMax makes it 0.
    if (row >= 0 && DBGrid1->currentIndex().row() != row)
      DBGrid1->setCurrentIndex(linesModel_->index(row, qMax(0, DBGrid1->currentIndex().column())));
    showCurrentLine();
  });
  connect(lines_, &db::Dataset::rowsReset, this, [this] { showCurrentLine(); });
  v->addWidget(DBGrid1, 0, 0, 1, 12);
  v->setRowStretch(0, 1);

  auto text = [&](QLabel** l, const char* name, const char* caption, int col) {
    *l = Label(Panel5, name);
    (*l)->setMinimumWidth((*l)->fontMetrics().horizontalAdvance(QStringLiteral("9,999,999,999")));
    v->addWidget(Caption(Panel5, QString::fromUtf8(caption)), 1, col);
    v->addWidget(*l, 1, col + 1);
  };
  text(&DBText1, "DBText1", "يارانه دارو", 0);
  text(&DBText2, "DBText2", " سازمان", 2);
  text(&dbtxtRequiresBarcodeInquiry, "dbtxtRequiresBarcodeInquiry", " بيمه شده", 4);
  text(&DBText3, "DBText3", "فرانشيز", 6);
  auto edit = [&](QLineEdit** e, const char* name, const char* caption, int row, int col, bool readOnly) {
    *e = Field(Panel5, name, readOnly);
    v->addWidget(Caption(Panel5, QString::fromUtf8(caption)), row, col);
    v->addWidget(*e, row, col + 1);
  };
  edit(&DBEdit7, "DBEdit7", "شکل", 1, 8, true);
  edit(&DBEdit8, "DBEdit8", "سقف تجويز", 1, 10, true);
  edit(&DBEdit6, "DBEdit6", "دستور", 2, 0, true);
  edit(&DBEdit10, "DBEdit10", "ميزان مصرف", 2, 2, false);
  edit(&DBEdit9, "DBEdit9", "زمان مصرف", 2, 4, false);
  edit(&DBEdit5, "DBEdit5", "توضيح مصرف دارو", 2, 6, false);
  edit(&DBEdit11, "DBEdit11", "تکرار", 2, 8, false);
  DBNavigator1 = Button(Panel5, "DBNavigator1", QStringLiteral("حذف رديف"));
  v->addWidget(DBNavigator1, 2, 11);
  edit(&DBEdit2, "DBEdit2", "بهاء کل", 3, 0, true);
  edit(&DBEdit12, "DBEdit12", " سازمان", 3, 2, true);
  edit(&DBEdit3, "DBEdit3", " بيمه شده", 3, 4, true);
  edit(&DBEdit1, "DBEdit1", "جمع يارانه", 3, 6, true);
  for (QLineEdit* e : {DBEdit2, DBEdit12, DBEdit3, DBEdit1})
    e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("9,999,999,999")));

  // The use codes and texts of the current line are stored when their field is left;
  // Enter goes from the amount code to the time code and on to the next line.
  for (QLineEdit* e : {DBEdit10, DBEdit9, DBEdit5, DBEdit11})
    connect(e, &QLineEdit::editingFinished, this, &TForm148::storeUseFields);
  // Storing clears the fields' modified flags, so the editingFinished that comes with the same
  // Enter finds nothing left to store.
  common::OnEnter(DBEdit10, [this] {
    storeUseFields();
    DBEdit9->setFocus();
  }, [] { return true; });
  // The time code is stored before next() refills the fields with the following line. Repeated
  // Enter therefore runs amount code, time code, then the amount code of the next line.
  common::OnEnter(DBEdit9, [this] {
    storeUseFields();
    DBEdit10->setFocus();
    lines_->next();
  }, [] { return true; });
  connect(DBNavigator1, &QPushButton::clicked, this, [this] {
    // The key is taken when the question is asked and captured by value, so the answer removes the
    // line that was asked about even if another has become current. A value below 0 means there is
    // no line to remove.
    const qint64 line = currentLine();
    if (line < 0 || refusedWhileSavePending()) return;
    auto* w = common::Question(QStringLiteral("رديف جاري حذف شود؟"), common::DefaultAnswer::No);
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->onFirst([this, line] {
      common::Guarded(this, [&] {
        DeleteLine(*conn_, context_.owner, line);
        lines_->refresh();
      });
      // The sums come from the stored rows, so they are taken again after the deletion.
      Button15Click();
    });
    w->showFor(this);
  });
}

void TForm148::buildTools() {
  Panel6 = Panel(this, "Panel6");
  auto* h = new QHBoxLayout(Panel6);
  h->setContentsMargins(3, 3, 3, 3);
  Button1 = Button(Panel6, "Button1", QStringLiteral("توکن"));
  Button3 = Button(Panel6, "Button3", QStringLiteral("مشخصات"));
  Button32 = Button(Panel6, "Button32", QStringLiteral("شکل دارو"));
  Button31 = Button(Panel6, "Button31", QStringLiteral("F11 زمان  مصرف"));
  Button30 = Button(Panel6, "Button30", QStringLiteral("F12 مقدار مصرف"));
  Button14 = Button(Panel6, "Button14", QStringLiteral("F7 ثبت ملحقات"));
  Button15 = Button(Panel6, "Button15", QStringLiteral("محاسبات"));
  Button7 = Button(Panel6, "Button7", QStringLiteral("سهم ها"));
  Button7->hide();  // the shares step, run by the fetch
  for (QPushButton* b : {Button1, Button3, Button32, Button31, Button30, Button14, Button15}) h->addWidget(b);
  h->addStretch();
  // Button50, Button6, Button24 and Button26 are connected here although they stand in Panel3,
  // which build has already made.
  connect(Button1, &QPushButton::clicked, this, &TForm148::Button1Click);
  connect(Button7, &QPushButton::clicked, this, &TForm148::Button7Click);
  connect(Button15, &QPushButton::clicked, this, &TForm148::Button15Click);
  connect(Button50, &QPushButton::clicked, this, &TForm148::Button50Click);
  connect(Button6, &QPushButton::clicked, this, &TForm148::Button6Click);
  connect(Button24, &QPushButton::clicked, this, &TForm148::Button24Click);
  connect(Button26, &QPushButton::clicked, this, &TForm148::Button26Click);
}

void TForm148::wireKeys() {
  keys_ = new common::FunctionKeys(this);
  keys_->setGuard([this] { return isVisible(); });
  keys_->bindAction(Qt::Key_F5, [this] { Button24Click(); });
  keys_->bindAction(Qt::Key_F7, [this] { common::ClickButton(Button14); });
  keys_->bindAction(Qt::Key_F8, [this] { common::ClickButton(Button12); });
  // Panel16 is tested before Panel8: with both in sight, the first press goes to Button61, and
  // Button21 gets its turn once Panel16 is gone. The way back is reached when neither is showing.
  keys_->bindAction(Qt::Key_F9, [this] {
    if (Panel16->isVisible())
      common::ClickButton(Button61);
    else if (Panel8->isVisible())
      common::ClickButton(Button21);
    else
      common::ClickButton(Button26);
  });
  keys_->bindAction(Qt::Key_F11, [this] { common::ClickButton(Button31); });
  keys_->bindAction(Qt::Key_F12, [this] { common::ClickButton(Button30); });
}

// The outer layout holds just the area and its scroll bar, so the overlays do not follow a new
// size by themselves.
void TForm148::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  placeOverlays();
}

// Read from the check boxes at the time of each call, so a box changed between two calls counts
// from the next one. The values are matched to CallSwitches by position.
CallSwitches TForm148::switches() const {
  return {CheckBoxShowInput->isChecked(), CheckBoxShowOutput->isChecked(), CheckBoxTestMode->isChecked()};
}

// The PRIMAR of the dataset's current row, or -1 when the list is closed or has no current row;
// callers test for a value below 0 before they write.
qint64 TForm148::currentLine() const {
  if (!lines_->isOpen() || lines_->recNo() < 0) return -1;
  return lines_->value(QStringLiteral("PRIMAR")).toLongLong();
}

void TForm148::refusal(const CallStatus& s) { common::ShowMessage(this, RefusalMessage(s)); }

// ---- Opening.

void TForm148::openFor(const DispensingContext& context) {
  // A registration or a paper prescription this object keeps (its answer not in the
  // journal) keeps the screen as it stands.
  if (unrecorded_ || unrecordedPaper_) {
    // Returns before context_ is replaced, because what is being kept belongs to the sale the
    // screen was opened for earlier.
    show();
    raise();
    activateWindow();
    // The paper message is for the case where no registration is reported as waiting. It carries a
    // dash where prepare puts the text of the database's error.
    if (!refusedWhileSavePending())
      common::ShowMessage(this, kPaperNotWritten.arg(unrecordedPaper_->identifier, QStringLiteral("-")));
    return;
  }
  context_ = context;
  // A key left over from an earlier opening is dropped, so prepare finishes a paper answer only
  // when it was accepted during this one.
  paperToFinish_.clear();
  Button24->setVisible(context.saleType != QLatin1String("OTC"));
  show();
  raise();
  activateWindow();
  Edit24->clear();
  // A preparation still due from an earlier opening must not run while the questions below are
  // waiting for an answer.
  Timer1->stop();
  // What the insurer accepted but this database does not yet hold is offered first; a
  // registration still waiting for its save keeps the lines as they stand, else the
  // screen is prepared anew.
  std::vector<journal::Entry> open;
  try {
    open = journal::Unfinished(*conn_, kJournalService, context_.owner.userId);
  } catch (const db::DbError&) {
    // The preparation meets the database's refusal and says so.
  }
  // Tested after the last question and not before the first, because finishing an entry can itself
  // leave a registration waiting. In that case prepare must not run: OpenWorkLines would delete
  // the lines that registration was made from, so they are merely read again and summed.
  const auto prepareUnlessWaiting = [this] {
    if (waitingRegistration()) {
      reopenLines();
      Button15Click();
      return;
    }
    Timer1->start();
  };
  if (open.empty()) {
    Timer1->start();
    return;
  }
  offerUnfinished(std::move(open), prepareUnlessWaiting);
}

namespace {

// Names a journal entry for the operator, by its identifier or, when that is empty, by its request
// key. Any operation not tested for is worded as a removal.
QString Described(const journal::Entry& e) {
  const QString id = e.identifier.isEmpty() ? e.requestKey : e.identifier;
  if (e.operation == journal_op::kRegistration) return QStringLiteral("ثبت نسخه (شماره %1)").arg(id);
  if (e.operation == journal_op::kPaper) return QStringLiteral("ثبت نسخه کاغذي (شناسه %1)").arg(id);
  if (e.operation == journal_op::kInquiry) return QStringLiteral("استعلام کد اصالت (شناسه %1)").arg(id);
  if (e.operation == journal_op::kRelease || e.operation == journal_op::kReleaseSaved)
    return QStringLiteral("آزاد کردن کد اصالت (شناسه %1)").arg(id);
  if (e.operation == journal_op::kReferral) return QStringLiteral("ارجاع نسخه به پزشک (شماره %1)").arg(id);
  return QStringLiteral("حذف نسخه (شماره %1)").arg(id);
}

}  // namespace

// Asks about the first entry and goes on to the rest from the answer's callback. For entries A and
// B, answering A calls this again with B, answering B calls it with an empty list, and that runs
// done once.
void TForm148::offerUnfinished(std::vector<journal::Entry> entries, std::function<void()> done) {
  if (entries.empty()) {
    done();
    return;
  }
  const journal::Entry e = entries.front();
  entries.erase(entries.begin());
  // The remaining entries and done are captured by value, because the answer arrives after this
  // call has returned.
  const auto next = [this, entries, done] { offerUnfinished(entries, done); };
  if (e.state == journal::State::kSent) {
    // Sent, no answer written: whether the insurer took it is not known here.
    auto* w = common::Question(kOutcomeUnknown.arg(Described(e), journal::SentAtShown(e.sentAt), e.workstation), common::DefaultAnswer::No);
    w->setAttribute(Qt::WA_DeleteOnClose);
    // The first answer deletes the entry from the journal; the second goes on and leaves it there.
    w->onFirst([this, e, next] {
      common::Guarded(this, [&] { journal::Drop(*conn_, e.id); });
      next();
    });
    w->onSecond(next);
    w->showFor(this);
    return;
  }
  const bool paper = e.operation == journal_op::kPaper;
  // A waiting registration rules the paper answer out as well, since prepare does not run then and
  // nothing else here takes up paperToFinish_.
  if (paper && (e.requestKey != openingPaperKey() || waitingRegistration())) {
    // The lines on this screen are another prescription's: the answer stays waiting for F5
    // on its own prescription.
    common::ShowMessage(this, PaperAnswerElsewhere(e), QStringLiteral("ادامه"), next);
    return;
  }
  auto* w = common::Question(kAcceptedNotApplied.arg(Described(e)), common::DefaultAnswer::Yes);
  w->setAttribute(Qt::WA_DeleteOnClose);
  // Other operations are finished at once. A paper answer has to wait, because prepare is about to
  // replace the owner's lines, and whatever had been written onto the old ones would go with them.
  w->onFirst([this, e, paper, next] {
    if (paper)
      paperToFinish_ = e.requestKey;  // onto this prescription's lines, once they are prepared
    else
      finishEntry(e);
    next();
  });
  // Declining both this question and the release leaves the inquiry in the journal. Each path ends
  // in next, without which the remaining entries and the preparation would never come.
  if (e.operation == journal_op::kInquiry) {
    // A code not recorded may instead be released at the insurer.
    w->onSecond([this, e, next] {
      auto* r = common::Question(kReleaseInstead.arg(e.identifier), common::DefaultAnswer::No);
      r->setAttribute(Qt::WA_DeleteOnClose);
      r->onFirst([this, e, next] {
        releaseInquiry(e);
        next();
      });
      r->onSecond(next);
      r->showFor(this);
    });
  } else {
    w->onSecond(next);
  }
  w->showFor(this);
}

// Applies an accepted answer to the database by its kind of operation. A registration takes the
// same saveRegistration path with its data rebuilt from the journal, after its request number is
// put back in the header.
void TForm148::finishEntry(const journal::Entry& e) {
  if (e.operation == journal_op::kRegistration) {
    const AcceptedRegistration p = RegistrationFromJournal(e);
    E_RequestId->setText(p.saved.requestId);
    saveRegistration(p);
    return;
  }
  common::Guarded(this, [&] {
    if (e.operation == journal_op::kInquiry) {
      ApplyInquiry(*conn_, context_.owner, e);
    } else if (e.operation == journal_op::kRelease || e.operation == journal_op::kReleaseSaved) {
      ApplyRelease(*conn_, e, e.operation == journal_op::kReleaseSaved);
    } else if (e.operation == journal_op::kRemoval) {
      const RemovalResult r = ApplyRemoval(*conn_, e);
      // Thrown as a database error so that a failed saved copy is handled by Guarded like any
      // other refusal of the database.
      if (!r.savedCopyError.isEmpty()) throw db::DbError(r.savedCopyError);
    } else if (e.operation == journal_op::kReferral) {
      // A referral writes nothing here: its row is only marked.
      db::Transaction tx(*conn_);
      journal::MarkApplied(*conn_, e.id);
      tx.commit();
    }
  });
}

// Builds the key from the national code field and the context, with the date chosen by the rule
// prepare uses for EprescDate. It can therefore be compared before prepare has filled the header.
QString TForm148::openingPaperKey() const {
  const QString date = context_.saleType == QLatin1String("OTC") ? QString() : context_.visitDate;
  return PaperRequestKey(PaperHeader{Edit2->text(), QString(), QString(), context_.serial, date});
}

void TForm148::releaseInquiry(const journal::Entry& e) {
  // Through the journal's release of the code, which gives the inquiry up with it.
  ReactivationResult r;
  // When the guarded call fails, r holds no outcome, so nothing is shown from it.
  if (!common::Guarded(this, [&] {
        whileCalling([&] {
          r = ReleaseIdentifier(*conn_, *client_, ProgramToken().token(), switches(), context_.owner, e.identifier);
        });
      }))
    return;
  showRelease(r);
}

// The order decides which message appears. An answer is logged if the service was asked; then a
// refusal text that comes with a failed status wins over the general message for that status. With
// an ok status, releaseNotFinished can still stop here, and otherwise the pack codes are read
// again.
void TForm148::showRelease(const ReactivationResult& r) {
  if (r.asked) log({r.answer}, r.status);
  if (!r.refusal.isEmpty() && !r.status.ok()) {
    common::ShowMessage(this, r.refusal);
    return;
  }
  if (!r.status.ok()) {
    refusal(r.status);
    return;
  }
  if (releaseNotFinished(r)) return;
  reopenBarcodes();
}

// Edit3 and Edit21 stand in the same header but are left alone here; prepare gives them their own
// values.
void TForm148::clearHeader() {
  for (QLineEdit* e : {EHeadEprscId, EdoctorFirstName, EdoctorLastName, EdoctorFullName, dEocId, EdocSpec, EprescDate,
                       EpatientFirstName, EpatientLastName, EIsSpecialPatient, EcustName, ERegStatus, E_RequestId})
    e->clear();
  mcomments->clear();
}

// Fills the screen for context_. clearHeader comes before the visit date and council number are
// set, since it empties those fields too, and the rows are replaced before they are listed and
// summed.
void TForm148::prepare() {
  Timer1->stop();
  clearHeader();
  forgetHeldBack();
  EprescDate->setText(context_.saleType == QLatin1String("OTC") ? QString() : context_.visitDate);
  E_HeadEprscId->clear();
  Edit3->setText(QStringLiteral("0"));
  Edit20->setText(QStringLiteral("0"));
  Edit21->clear();
  dEocId->setText(CouncilNumberForService(context_.councilNumber));
  // If the read fails, empty credentials come back and the four fields are emptied, so an earlier
  // opening's values do not linger.
  const Credentials c = [&] {
    Credentials out;
    common::Guarded(this, [&] { out = ReadCredentials(*conn_); });
    return out;
  }();
  E_username->setText(c.E_username);
  E_Password->setText(c.E_Password);
  E_SoftwareClientID->setText(c.E_SoftwareClientID);
  E_SoftwareClientSecret->setText(c.E_SoftwareClientSecret);
  // Stays 0 when the copy fails, so the focus goes to the national code just as for a sale without
  // insured lines. The list is read in either case and shows whatever rows are stored.
  int copied = 0;
  common::Guarded(this, [&] { copied = OpenWorkLines(*conn_, context_.owner); });
  reopenLines();
  Button15Click();
  if (copied == 0)
    Edit2->setFocus();
  else
    Button30->setFocus();
  Edit21->setText(context_.serial);
  if (!paperToFinish_.isEmpty()) {
    // The key is taken out as it is read, so a failed attempt is not repeated by the next
    // preparation.
    const QString key = std::exchange(paperToFinish_, QString());
    std::optional<PaperResult> r;
    // The key is compared a second time because the national code may have been edited between the
    // operator's answer and this moment. An empty r leaves the screen as it was just prepared.
    if (key == openingPaperKey() && common::Guarded(this, [&] { r = FinishWaitingPaper(*conn_, context_.owner, key); }) &&
        r) {
      // The header gets the prescription's number when the answer was written; otherwise the
      // message gives the number together with the error. Lines and totals are read again in both
      // cases.
      if (!r->applyError.isEmpty()) {
        common::ShowMessage(this, kPaperNotWritten.arg(r->headId, r->applyError));
      } else {
        E_HeadEprscId->setText(r->headId);
        EHeadEprscId->setText(r->headId);
      }
      reopenLines();
      Button15Click();
    }
  }
  for (QWidget* w : {static_cast<QWidget*>(Panel8), static_cast<QWidget*>(Panel16), static_cast<QWidget*>(Panel1),
                     static_cast<QWidget*>(DBGrid5), static_cast<QWidget*>(DBGrid6), static_cast<QWidget*>(DBGrid7)})
    w->hide();
  // Started last, so the token check comes after the prepared lines are in place and control has
  // gone back to the event loop.
  Timer2->start();
}

void TForm148::Timer2Timer() {
  Timer2->stop();
  // Form147 is built with Button1Click as its action, so starting it is what leads to a token
  // being fetched.
  if (!ProgramToken().fresh()) Form147->start(this);
}

void TForm148::reopenLines(LinesShown shown) {
  // Remembered before the read, so that a reread after a lost connection asks for the same
  // selection even when this read fails.
  linesShown_ = shown;
  common::Guarded(this, [&] {
    const bool withoutVisitLine = shown == LinesShown::kWithoutVisitLine;
    lines_->setSql(LinesSql(withoutVisitLine));
    lines_->bind(QStringLiteral(":owner"), context_.owner.userId);
    // The placeholder exists only in the form of the query that leaves out the visit line, so it
    // is bound only then.
    if (withoutVisitLine) lines_->bind(QStringLiteral(":visit"), kVisitLineCode);
    lines_->open();
    lines_->first();
  });
  showCurrentLine();
}

// Fills the fields from the dataset's current row, or with empty text when the list is closed.
// setText also resets each edit's modified flag, so loaded values are not taken for typed ones.
void TForm148::showCurrentLine() {
  loadingLine_ = true;
  auto t = [this](const char* c) { return lines_->isOpen() ? lines_->text(QLatin1String(c)) : QString(); };
  DBText1->setText(t("TTY"));
  DBText2->setText(t("DRTOTA"));
  dbtxtRequiresBarcodeInquiry->setText(t("SAHMBE"));
  DBText3->setText(t("ASD"));
  DBEdit7->setText(t("FORM"));
  DBEdit8->setText(t("MaxCount"));
  DBEdit6->setText(t("DrugInstruction"));
  DBEdit10->setText(t("DOZ1"));
  DBEdit9->setText(t("FORM1"));
  DBEdit5->setText(t("NAME3"));
  DBEdit11->setText(t("FGH"));
  // DBEdit4 is not made by buildLines, whose handlers can already call this, so it may still be
  // null.
  if (DBEdit4) DBEdit4->setText(t("NAME1"));
  // Records whose values the fields now hold; storeUseFields writes to this line and not to the
  // dataset's current one.
  shownLine_ = currentLine();
  loadingLine_ = false;
}

// The typed use codes and texts go onto the line they were typed for, even when another
// line has become current since; all of them before the lines are read again.
void TForm148::storeUseFields() {
  // Nothing is stored while the fields are being filled, or when they belong to no line.
  if (loadingLine_ || shownLine_ < 0) return;
  const std::pair<QLineEdit*, UseField> fields[] = {{DBEdit10, UseField::kAmountCode},
                                                    {DBEdit9, UseField::kTimeCode},
                                                    {DBEdit5, UseField::kText},
                                                    {DBEdit11, UseField::kRepeat}};
  QStringList refusals;
  bool stored = false;
  // While a registration waits for its save the lines stay as the insurer has them: what
  // was typed is refused and the fields show the line again.
  const bool typed = std::any_of(std::begin(fields), std::end(fields),
                                 [](const auto& f) { return f.first->isModified(); });
  if (typed && waitingRegistration()) {
    // The flags are cleared before the message appears: its window takes the focus, which can fire
    // editingFinished and lead back here, and that second call must find nothing typed.
    for (const auto& [field, which] : fields) field->setModified(false);
    showCurrentLine();
    refusedWhileSavePending();
    return;
  }
  common::Guarded(this, [&] {
    for (const auto& [field, which] : fields) {
      if (!field->isModified()) continue;
      // Cleared before the attempt, so a refused value is not submitted again when the field next
      // loses focus; the reread then shows the stored value in its place.
      field->setModified(false);
      const QString refusal = SetUseField(*conn_, context_.owner, shownLine_, which, field->text());
      if (refusal.isEmpty())
        stored = true;
      else
        refusals << refusal;
    }
    // Inside the loop this would break a double edit: with amount and time code both typed, a
    // reread after the first would refill the fields and wipe out the second. A refusal alone also
    // needs it, to put the stored value back.
    if (stored || !refusals.isEmpty()) lines_->refresh();
  });
  if (!refusals.isEmpty()) common::ShowMessage(this, refusals.join(QLatin1Char('\n')));
}

// Writes prices and rates to the stored rows and stops there; neither the list nor the totals
// change on screen until they are read again.
void TForm148::Button7Click() {
  common::Guarded(this, [this] { ApplyShares(*conn_, context_.owner); });
}

// Sums the stored rows, not the grid's contents. With a covered line of 1000 and an uncovered one
// of 500, both with a count, the total shows 1500 while the other three fields are summed from the
// first line alone. If the read fails, the previous figures stay.
void TForm148::Button15Click() {
  Totals t;
  if (!common::Guarded(this, [&] { t = LineTotals(*conn_, context_.owner); })) return;
  DBEdit2->setText(QString::number(t.total));
  DBEdit12->setText(QString::number(t.organisation));
  DBEdit3->setText(QString::number(t.insured));
  DBEdit1->setText(QString::number(t.subsidy));
}

// ---- Token.

void TForm148::whileCalling(const std::function<void()>& call) {
  if (Form147->isVisible()) call();
  else callWait_->runWhileShown(this, call);
}

void TForm148::Button1Click() {
  // Taken from the fields rather than read from the database again, so values edited on the screen
  // are the ones used. They are matched to Credentials by position.
  Credentials c{E_SoftwareClientID->text(), E_SoftwareClientSecret->text(), E_username->text(), E_Password->text()};
  QString error;
  // The token's own wait window, when it pressed this button, is already up.
  whileCalling([&] { error = ProgramToken().fetch(*client_, c, switches()); });
  if (!error.isEmpty()) common::ShowMessage(this, TokenErrorMessage(error));
  // Called after a failed fetch as well, so a handler set here cannot take the call as proof of a
  // token.
  if (onTokenFetched) onTokenFetched();
}

}  // namespace eprescription::social_security
