/*
 * Builds a window that lists prescription headers in one grid and the lines of the current header
 * in a second one. OpenPrescriptionControl checks the selection, finds or makes the window and
 * calls openOn, which loads the headers. Searches and steps do no more than move the header
 * dataset; its signals lead to headerChanged, which reloads the lines and the patient's data. The
 * two checks in Panel1 run over the whole stored selection_, not over the current header. While
 * the window is open the dispensing screen is disabled, and closeEvent enables it again, so the
 * ways out go through close().
 */
#include "dispensing/tform135.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QStyledItemDelegate>

#include "common/core/money.h"
#include "common/message_window.h"
#include "common/screen_conventions.h"
#include "db/connection.h"
#include "dispensing/archive/archive_panel.h"
#include "dispensing/core/rule_values.h"
#include "dispensing/tform29.h"
#include "common/screen_parts.h"

using namespace dispensing::archive;

namespace {

using common::Named;
using common::parts::ReadOnly;

// Non-insured lines in dark red.
class NonInsuredRows : public QStyledItemDelegate {
 public:
  // The dataset is borrowed, not owned; it must be the one shown by the view, since rows are
  // matched by number.
  NonInsuredRows(QObject* parent, db::Dataset* lines) : QStyledItemDelegate(parent), lines_(lines) {}

 protected:
  // Runs for the cells of every column but tests ARTICL of the cell's row, so a non-insured line
  // is coloured across its whole width.
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    // headerChanged closes the lines and leaves them closed when there is no header, so there may
    // be no row to read here.
    if (!lines_ || !lines_->isOpen()) return;
    const int column = lines_->fieldIndex(QStringLiteral("ARTICL"));
    if (column < 0 || lines_->valueAt(index.row(), column).toString() != dispensing::kNonInsured) return;
    // Both roles are set because a selected row is drawn with HighlightedText; with Text alone the
    // red would vanish on selection.
    option->palette.setColor(QPalette::Text, QColor(170, 0, 0));
    option->palette.setColor(QPalette::HighlightedText, QColor(170, 0, 0));
  }

 private:
  db::Dataset* lines_;
};

}  // namespace

// The QWidget parent is null, so this is a window of its own and Qt does not delete it with the
// screen; OpenPrescriptionControl ties the two lifetimes together.
TForm135::TForm135(db::Connection* conn, TForm29* screen) : QWidget(nullptr, Qt::Tool), conn_(conn), screen_(screen) {
  common::LeaveByClose(this);  // its close is its leaving path
  setObjectName(QStringLiteral("Form135"));
  setWindowTitle(QStringLiteral("کنترل نسخ"));
  setLayoutDirection(Qt::RightToLeft);
  // Both datasets are made before the grids, which take them as data sources, and belong to the
  // form.
  ADOQuery2 = new db::Dataset(conn_, this);
  ADOQuery1 = new db::Dataset(conn_, this);
  DBGrid1 = Named(new common::DBGrid(this), "DBGrid1");
  DBGrid1->setDataSource(ADOQuery2, {{"SHOMAR", QStringLiteral("شماره نسخه")},
                                     {"SAHMSA", QStringLiteral("سهم سازمان")},
                                     {"SAHMBE", QStringLiteral("سهم بيمه شده")},
                                     {"JAMBEM", QStringLiteral("جمع  مبلغ")},
                                     {"NUMSAF", QStringLiteral("صفحه")},
                                     {"TARIW1", QStringLiteral("تاريخ ويزيت")},
                                     {"NUMEBB", QStringLiteral("نام خانوادگي")},
                                     {"NUMEBK", QStringLiteral("نام")},
                                     {"NUMBEM", QStringLiteral("شماره دفترچه")},
                                     {"NUMEPZ", QStringLiteral("نام پزشک")},
                                     {common::kRowNumberField, QStringLiteral("رديف")}});
  DBGrid2 = Named(new common::DBGrid(this), "DBGrid2");
  DBGrid2->setDataSource(ADOQuery1, {{"RADEF", QStringLiteral("رديف")},
                                     {"COD1", QStringLiteral("کدکامپيوتر")},
                                     {"NAME1", QStringLiteral("نام دارو")},
                                     {"FORM", QStringLiteral("شکل")},
                                     {"DOZ", QStringLiteral("دوز")},
                                     {"NAMBER", QStringLiteral("تعداد")},
                                     {"SALTOT", QStringLiteral("جمع مبلغ")},
                                     {"SAHMSA", QStringLiteral("سهم سازمان")},
                                     {"SAHMBE", QStringLiteral("سهم بيمه شده")},
                                     {"DOZ1", QStringLiteral("رهگيري")}});
  // The header's position is its own column "رديف", the line's row its "RADEF".
  for (common::DBGrid* g : {DBGrid1, DBGrid2}) {
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->verticalHeader()->hide();
  }
  DBGrid2->setItemDelegate(new NonInsuredRows(DBGrid2, ADOQuery1));

  Edit2 = Named(new QLineEdit(this), "Edit2");
  Edit4 = Named(new QLineEdit(this), "Edit4");
  Edit5 = Named(new QLineEdit(this), "Edit5");
  Edit6 = Named(new QLineEdit(this), "Edit6");
  Edit1 = Named(new QLineEdit(this), "Edit1");
  Edit7 = Named(new QLineEdit(this), "Edit7");
  Edit3 = Named(new QLineEdit(QStringLiteral("10"), this), "Edit3");
  DBEdit2 = ReadOnly(this, QStringLiteral("DBEdit2"));
  DBEdit3 = ReadOnly(this, QStringLiteral("DBEdit3"));
  DBEdit1 = ReadOnly(this, QStringLiteral("DBEdit1"));
  // The parent defaults to the form; Button7, Button8 and Button9 pass Panel1 instead, so that
  // they appear and disappear with it.
  auto button = [this](const char* name, const QString& caption, QWidget* parent = nullptr) {
    auto* b = Named(new QPushButton(caption, parent ? parent : this), name);
    b->setMinimumWidth(b->fontMetrics().horizontalAdvance(caption) + 24);  // the caption whole
    return b;
  };
  Button1 = button("Button1", QStringLiteral("بازگشت به مرحله قبل"));
  Button2 = button("Button2", QStringLiteral("بازکردن نسخه جهت ويرايش"));
  Button3 = button("Button3", QStringLiteral("حرکت به پايين"));
  Button4 = button("Button4", QStringLiteral("حرکت به بالا"));
  Button5 = button("Button5", QStringLiteral("بازگشت به نسخه پيچي"));
  Button6 = button("Button6", QStringLiteral("مغايرت گيري"));

  Panel1 = Named(new QFrame(this), "Panel1");
  Panel1->setFrameShape(QFrame::Panel);
  Memo1 = Named(new QPlainTextEdit(Panel1), "Memo1");
  Memo2 = Named(new QPlainTextEdit(Panel1), "Memo2");
  for (QPlainTextEdit* m : {Memo1, Memo2}) m->setReadOnly(true);
  ProgressBar1 = Named(new QProgressBar(Panel1), "ProgressBar1");
  // Stays hidden until one of the checks is first run.
  ProgressBar1->hide();
  Button7 = button("Button7", QStringLiteral("باز گشت"), Panel1);
  Button8 = button("Button8", QStringLiteral("شناسايي داروهاي بيمه اي که باکد پنج رقمي صفرثبت گرديده اند"), Panel1);
  Button9 = button("Button9", QStringLiteral("مغايرت گيري ريزنسخه وسرنسخه"), Panel1);
  auto* pg = new QGridLayout(Panel1);
  pg->addWidget(new QLabel(QStringLiteral("ليست شماره نسخه داراي مغايرت"), Panel1), 0, 0);
  pg->addWidget(new QLabel(QStringLiteral("ليست داروهاي بيمه اي باکد پنج رقمي صفر"), Panel1), 0, 1);
  pg->addWidget(Memo1, 1, 0);
  pg->addWidget(Memo2, 1, 1);
  pg->addWidget(Button9, 2, 0);
  pg->addWidget(Button8, 2, 1);
  pg->addWidget(ProgressBar1, 3, 0, 1, 2);
  pg->addWidget(new QLabel(QStringLiteral("کاربرگرامي چنانچه داروي بيمه اي راباکدصفر ثبت کرديد نياز به اصلاح تک تک نسخه ها "
                                          "نمي باشد کافيست فقط درقسمت ثبت و ويرايش کالا کدپنج رقمي را اصلاح کنيد "
                                          "ومجدداسي دي بيمه راتهيه کنيد"),
                           Panel1),
                4, 0, 1, 2);
  pg->addWidget(Button7, 5, 0);
  Panel1->hide();

  auto* g = new QGridLayout(this);
  int col = 0;
  // The order here is the order on the screen. The same field and column pairs stand again in
  // locate(), so a new search field has to be added in both places.
  const std::pair<QLineEdit*, const char*> searches[] = {{Edit2, "شماره نسخه"}, {Edit4, "جمع  مبلغ"},
                                                         {Edit5, "تاريخ ويزيت"}, {Edit6, "نام خانوادگي"},
                                                         {Edit1, "شماره دفترچه"}, {Edit7, "نام پزشک"}};
  for (const auto& [edit, caption] : searches) {
    g->addWidget(new QLabel(QString::fromUtf8(caption), this), 0, col);
    g->addWidget(edit, 1, col++);
    // The init capture gives the lambda its own copy of the pointer: the loop's binding is gone
    // when the signal fires, and before C++20 a structured binding cannot be captured by name.
    connect(edit, &QLineEdit::textChanged, this, [this, e = edit] { locate(e); });
  }
  g->addWidget(DBGrid1, 2, 0, 1, 8);
  g->addWidget(new QLabel(QStringLiteral("نمايش اقلام درنسخه"), this), 3, 0);
  g->addWidget(DBGrid2, 4, 0, 1, 8);
  // Spans rows 2 to 4 in column 8, beside both grids, which take columns 0 to 7.
  g->addWidget(Panel1, 2, 8, 3, 1);
  g->setRowStretch(2, 2);
  g->setRowStretch(4, 1);
  g->addWidget(new QLabel(QStringLiteral("تاريخ تولد"), this), 5, 0);
  g->addWidget(DBEdit3, 5, 1);
  g->addWidget(new QLabel(QStringLiteral("اپراتور"), this), 5, 2);
  g->addWidget(DBEdit2, 5, 3);
  g->addWidget(new QLabel(QStringLiteral("با کليک بر روي  نام دارو کد5رقمي مشاهده مي گردد"), this), 5, 4);
  g->addWidget(DBEdit1, 5, 5);
  g->addWidget(new QLabel(QStringLiteral("ضريب حرکت"), this), 6, 0);
  g->addWidget(Edit3, 6, 1);
  int b = 2;
  for (QPushButton* p : {Button3, Button4, Button6, Button2, Button1, Button5}) g->addWidget(p, 6, b++);

  // A move to another header and a reload of the list both change which lines belong on the
  // screen, so both signals lead to the same handler.
  connect(ADOQuery2, &db::Dataset::currentChanged, this, [this](int) { headerChanged(); });
  connect(ADOQuery2, &db::Dataset::rowsReset, this, [this] { headerChanged(); });
  connect(DBGrid2, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
    if (!ADOQuery1->isOpen() || ADOQuery2->isEmpty()) return;
    // Takes the code from the clicked row, whichever column was clicked, and not from the
    // dataset's current record.
    const qint64 cod1 = ADOQuery1->valueAt(index.row(), ADOQuery1->fieldIndex(QStringLiteral("COD1"))).toLongLong();
    // When no generic code is found the field is blanked, so it does not go on showing the code of
    // a line clicked earlier.
    common::Guarded(this, [&] { DBEdit1->setText(GoodsGenericCode(*conn_, cod1).value_or(QString())); });
  });
  connect(Button1, &QPushButton::clicked, this, &TForm135::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &TForm135::Button2Click);
  connect(Button3, &QPushButton::clicked, this, [this] { step(false); });
  connect(Button4, &QPushButton::clicked, this, [this] { step(true); });
  connect(Button5, &QPushButton::clicked, this, &TForm135::Button5Click);
  connect(Button6, &QPushButton::clicked, Panel1, &QWidget::show);
  connect(Button7, &QPushButton::clicked, Panel1, &QWidget::hide);
  connect(Button8, &QPushButton::clicked, this, &TForm135::Button8Click);
  connect(Button9, &QPushButton::clicked, this, &TForm135::Button9Click);
  resize(1200, 700);
}

// Also the way back after a correction, so it reloads the headers from scratch and then looks for
// the prescription by number, as its row may have shifted.
void TForm135::openOn(const ControlSelection& selection, qint64 prescription) {
  // Kept for later: the checks and Button2Click work from this copy.
  selection_ = selection;
  common::Guarded(this, [&] {
    ADOQuery2->close();
    PrepareControlHeaders(*ADOQuery2, selection_);
    ADOQuery2->open();
    ADOQuery2->recordCount();  // every header, so that the moves and the search reach them all
    // Row 0 is the fallback: a prescription that is no longer among the headers, or the default
    // -1, lands on the first one.
    int row = 0;
    if (prescription > 0) {
      const int column = ADOQuery2->fieldIndex(QStringLiteral("SHOMAR"));
      for (int r = 0; r < ADOQuery2->recordCount(); ++r)
        if (ADOQuery2->valueAt(r, column).toLongLong() == prescription) row = r;
    }
    if (!ADOQuery2->isEmpty()) ADOQuery2->moveTo(row);
  });
  // Called directly as well, so that the lines and fields fit the list whether or not the steps
  // above moved the record, and are cleared if nothing could be loaded.
  headerChanged();
  // Paired with closeEvent, which enables the screen again.
  if (screen_) screen_->setEnabled(false);
  showMaximized();
  raise();
  activateWindow();
  DBGrid1->setFocus();
}

// Gives nullopt when the list is closed or has no current record; callers must test for it before
// using the number.
std::optional<qint64> TForm135::currentPrescription() const {
  if (!ADOQuery2->isOpen() || ADOQuery2->recNo() < 0) return std::nullopt;
  return ADOQuery2->value(QStringLiteral("SHOMAR")).toLongLong();
}

void TForm135::headerChanged() {
  const std::optional<qint64> number = currentPrescription();
  if (!number) {
    // Without a header the lines, operator and birth date of the previous one must not stay on the
    // screen.
    ADOQuery1->close();
    DBEdit2->clear();
    DBEdit3->clear();
    return;
  }
  DBEdit2->setText(ADOQuery2->value(QStringLiteral("NUMEOP")).toString());
  // The lines are opened before the birth date is looked up, so a failure of that lookup comes
  // after they are already loaded.
  common::Guarded(this, [&] {
    ADOQuery1->close();
    PrepareControlLines(*ADOQuery1, *number);
    ADOQuery1->open();
    DBEdit3->setText(PatientBirthDate(*conn_, ADOQuery2->value(QStringLiteral("NUMBEM")).toString()));
  });
}

// Jumps to the first header, from the top, whose column starts with the typed text. Typing "12" in
// Edit2 stops at number 1204 if that stands above number 12. With no match the current header
// stays.
void TForm135::locate(QLineEdit* field) {
  // Numbers and dates may be typed on a Persian keyboard; names as they are.
  const bool figures = field != Edit6 && field != Edit7;
  const QString text = figures ? common::LatinDigits(field->text().trimmed()) : field->text().trimmed();
  // An empty text is a prefix of every value, so without this test clearing a field would jump to
  // the first row.
  if (text.isEmpty() || !ADOQuery2->isOpen() || ADOQuery2->isEmpty()) return;
  const QHash<QLineEdit*, QString> columns = {{Edit2, "SHOMAR"}, {Edit4, "JAMBEM"}, {Edit5, "TARIW1"},
                                              {Edit6, "NUMEBB"}, {Edit1, "NUMBEM"}, {Edit7, "NUMEPZ"}};
  const int column = ADOQuery2->fieldIndex(columns.value(field));
  for (int r = 0; r < ADOQuery2->recordCount(); ++r)
    if (ADOQuery2->valueAt(r, column).toString().startsWith(text)) {
      // The move itself brings the lines along, through currentChanged and headerChanged.
      ADOQuery2->moveTo(r);
      return;
    }
}

void TForm135::step(bool up) {
  bool ok = false;
  // Persian digits are turned into Latin ones before the conversion; an empty or non-numeric text
  // leaves ok false.
  const int n = common::LatinDigits(Edit3->text().trimmed()).toInt(&ok);
  if (!ok) {
    common::ShowMessage(this, QStringLiteral("ضريب حرکت بايد عدد باشد"));
    return;
  }
  if (!ADOQuery2->isOpen() || ADOQuery2->isEmpty()) return;
  // StepPosition counts from 1 and the dataset from 0. On the fifth header recNo() is 4, so 5 is
  // passed; an answer of 15 becomes moveTo(14). No value means no move.
  const std::optional<int> to = StepPosition(ADOQuery2->recNo() + 1, ADOQuery2->recordCount(), n, up);
  if (to) ADOQuery2->moveTo(*to - 1);
}

void TForm135::Button8Click() {
  ProgressBar1->show();
  // The bar marks the start and the end of the work, not its progress: the query runs in one call
  // between the two values.
  ProgressBar1->setValue(40);
  Memo2->clear();
  common::Guarded(this, [&] {
    for (const ZeroCodeLine& l : ZeroGenericCodeLines(*conn_, selection_)) Memo2->appendPlainText(l.text());
  });
  ProgressBar1->setValue(100);
}

// Works like Button8Click, but lists prescription numbers in Memo1, so the results of both checks
// can stand side by side.
void TForm135::Button9Click() {
  ProgressBar1->show();
  ProgressBar1->setValue(40);
  Memo1->clear();
  common::Guarded(this, [&] {
    for (qint64 n : ShareMismatches(*conn_, selection_)) Memo1->appendPlainText(QString::number(n));
  });
  ProgressBar1->setValue(100);
}

void TForm135::Button1Click() { close(); }

void TForm135::Button5Click() {
  // Closing comes first because closeEvent enables the dispensing screen, whose own button is
  // clicked below.
  close();
  // The callback is optional, and calling an empty std::function would throw.
  if (closeClaims) closeClaims();
  // Out of the archive too, onto a new prescription.
  if (screen_ && screen_->Panel8 && screen_->Panel8->isVisible()) common::ClickButton(screen_->Panel8->Button10);
}

// Hands the current prescription to the dispensing screen and gives it a callback that rebuilds
// this list on the same prescription.
void TForm135::Button2Click() {
  const std::optional<qint64> number = currentPrescription();
  if (!number || !screen_) return;
  // A copy, because the callback outlives this call and must bring back the selection the list had
  // when it was left.
  const ControlSelection selection = selection_;
  close();
  if (closeClaims) closeClaims();
  // The form can be deleted together with its screen before the correction ends; the callback then
  // finds a null pointer and does nothing.
  QPointer<TForm135> self(this);
  const auto back = [self, selection](qint64 prescription) {
    if (!self) return;
    // The claims panel is shown before the list, so that openOn raises the list above it.
    if (self->reopenClaims) self->reopenClaims();
    self->openOn(selection, prescription);
  };
  // A prescription deleted meanwhile, or one the operator may not edit: the list again.
  if (!screen_->openForCorrection(*number, [back, n = *number] { back(n); })) back(*number);
}

void TForm135::closeEvent(QCloseEvent* e) {
  // The pointer is null once the screen has been destroyed, and there is then nothing to enable.
  if (screen_) {
    screen_->setEnabled(true);
    screen_->raise();
    screen_->activateWindow();
  }
  QWidget::closeEvent(e);
}

TForm135* OpenPrescriptionControl(TForm29* screen, const QString& saleType, const QString& from, const QString& to,
                                  ControlDateKind dateKind) {
  const ControlSelection selection{saleType, from, to, dateKind};
  const QString error = ControlSelectionError(selection);
  if (!error.isEmpty()) {
    common::ShowMessage(screen, error);
    return nullptr;
  }
  // One window per dispensing screen, gone with it.
  static QPointer<TForm135> form;
  // Deleting through the QPointer sets it to null, so the next test makes a new form for the new
  // screen.
  if (form && form->screen_ != screen) delete form;
  if (!form) {
    form = new TForm135(screen->connection(), screen);
    // The form is also the connection's context: if it is deleted first, the connection goes with
    // it and the raw pointer is not deleted a second time.
    QObject::connect(screen, &QObject::destroyed, form, [f = form.data()] { delete f; });
  }
  // No prescription is given, so the list opens on its first header.
  form->openOn(selection);
  return form;
}
