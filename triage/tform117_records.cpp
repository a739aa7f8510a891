/*
 * Lists the triage calls that match a period and some text filters, shows the answers of the
 * selected call, and lets the user correct its contact data, record a visit, delete it or print a
 * report. Typing in a filter starts a short timer, whose end runs the call query into ADOQuery8;
 * that dataset's signals then refill ADOQuery9 with the answers. The current row of ADOQuery8 is
 * the shared state: the actions take their call from it through selectedCall(), where 0 means
 * none. Contact changes and deletions are checked against the row as listed, and the list is read
 * again after they succeed.
 */
#include "triage/tform117_records.h"

#include <QButtonGroup>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include "common/db_controls.h"
#include "common/message_window.h"
#include "common/screen_conventions.h"
#include "common/screen_parts.h"
#include "db/dataset.h"
#include "db/row_edit.h"
#include "platform/keyboard_layout.h"
#include "triage/core/records.h"
#include "triage/tform118.h"

namespace triage {

namespace parts = common::parts;

namespace {

// Shared by the panel and the count field, so that the count looks like text written on the panel.
const QColor kPanelColour(0, 79, 157);

}  // namespace

CallRecordsPanel::CallRecordsPanel(db::Connection* conn, QWidget* parent) : QFrame(parent), conn_(conn) {
  setObjectName(QStringLiteral("Panel3"));
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, kPanelColour);
  pal.setColor(QPalette::WindowText, Qt::white);
  setPalette(pal);
  setLayoutDirection(Qt::RightToLeft);

  ADOQuery8 = new db::Dataset(conn, this);
  ADOQuery8->setObjectName(QStringLiteral("ADOQuery8"));
  ADOQuery9 = new db::Dataset(conn, this);
  ADOQuery9->setObjectName(QStringLiteral("ADOQuery9"));

  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(8, 8, 8, 8);
  v->setSpacing(6);
  // Has to run before the captions table below, which copies the field pointers that this call
  // sets.
  buildFilters(this);
  auto* filters = new QGridLayout;
  const std::pair<const char*, QLineEdit*> captions[] = {
      {"ازتاريخ:", MaskEdit3},   {"تا تاريخ:", MaskEdit4}, {"شماره پرسنلي:", Edit793},      {"نام ترياژ:", Edit796},
      {"نام بيمار:", Edit794},   {"نام خانوادگي بيمار:", Edit795}, {"جنسيت:", Edit999},
  };
  // After the loop this is the first free column, 7 with the seven filters, and the count goes
  // there.
  int col = 0;
  for (const auto& [caption, field] : captions) {
    filters->addWidget(parts::Label(this, QString::fromUtf8(caption)), 0, col);
    filters->addWidget(field, 1, col);
    ++col;
  }
  Edit1016 = parts::Field(this, QStringLiteral("Edit1016"), kPanelColour);
  Edit1016->setReadOnly(true);
  Edit1016->setFrame(false);
  Edit1016->setFocusPolicy(Qt::NoFocus);
  QPalette countPal = Edit1016->palette();
  countPal.setColor(QPalette::Base, kPanelColour);
  countPal.setColor(QPalette::Text, Qt::white);
  Edit1016->setPalette(countPal);
  Edit1016->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("999999")) + 8);
  filters->addWidget(parts::Label(this, QStringLiteral("تعداد:")), 0, col);
  filters->addWidget(Edit1016, 1, col);
  v->addLayout(filters);

  DBGrid3 = new common::DBGrid(this);
  DBGrid3->setObjectName(QStringLiteral("DBGrid3"));
  DBGrid3->setLayoutDirection(Qt::LeftToRight);
  DBGrid3->setDataSource(ADOQuery8, {{"SHOMAREPERSONELY", QStringLiteral("شماره پرسنلي"), 80},
                                     {"NAMEKHANEVADGIBEMAR", QStringLiteral("نام خانوادگي بيمار"), 150},
                                     {"NAMEBEMAR", QStringLiteral("نام بيمار"), 80},
                                     {"NESBAT", QStringLiteral("نسبت"), 45},
                                     {"CN", QStringLiteral("سن"), 30},
                                     {"GENSIT", QStringLiteral("جنسيت"), 50},
                                     {"TAREKHTAMAS", QStringLiteral("تاريخ"), 70},
                                     {"SAATTAMAS", QStringLiteral("ساعت"), 55},
                                     {"TRYAJ", QStringLiteral("ترياژ"), 40},
                                     {"NAMEKHANEVADGITAMAS", QStringLiteral("نام خانوادگي تماس گيرنده"), 130},
                                     {"NAMETAMAS", QStringLiteral("نام تماس گيرنده"), 100},
                                     {"AGHDAM", QStringLiteral("اقدام"), 50},
                                     {"OPRATOR", QStringLiteral("اپراتور"), 100}});
  v->addWidget(DBGrid3, 3);

  auto* contact = new QHBoxLayout;
  DBEdit7 = new common::DBEdit(this);
  DBEdit7->setObjectName(QStringLiteral("DBEdit7"));
  // Bound to the call list, so the field follows the selected row; storeContact() writes what is
  // typed, not the dataset.
  DBEdit7->setDataSource(ADOQuery8, QStringLiteral("SHOMARHTAMAS"));
  DBEdit7->setLayoutDirection(Qt::LeftToRight);
  DBEdit8 = new common::DBEdit(this);
  DBEdit8->setObjectName(QStringLiteral("DBEdit8"));
  DBEdit8->setDataSource(ADOQuery8, QStringLiteral("ADRES"));
  contact->addWidget(parts::Label(this, QStringLiteral("شماره تماس:")));
  contact->addWidget(DBEdit7, 1);
  contact->addWidget(parts::Label(this, QStringLiteral("آدرس:")));
  contact->addWidget(DBEdit8, 3);
  v->addLayout(contact);

  DBGrid4 = new common::DBGrid(this);
  DBGrid4->setObjectName(QStringLiteral("DBGrid4"));
  DBGrid4->setDataSource(ADOQuery9, {{"COD", QStringLiteral("کد"), 45},
                                     {"javab", QStringLiteral("جواب"), 30},
                                     {"NAMEALAEM", QStringLiteral("نام علائم"), 800},
                                     {"TAREKHTAMAS", QStringLiteral("تاريخ"), 70}});
  v->addWidget(DBGrid4, 2);

  auto* foot = new QHBoxLayout;
  // The group makes the four report choices exclusive, so printReport() finds one checked at most.
  auto* group = new QButtonGroup(this);
  auto choice = [&](const char* name, const char* caption) {
    auto* r = new QRadioButton(QString::fromUtf8(caption), this);
    r->setObjectName(QLatin1String(name));
    QPalette p = r->palette();
    p.setColor(QPalette::WindowText, Qt::white);
    r->setPalette(p);
    group->addButton(r);
    foot->addWidget(r);
    return r;
  };
  RadioButton53 = choice("RadioButton53", "گزارش اسامي");
  RadioButton55 = choice("RadioButton55", "گزارش علائم");
  RadioButton56 = choice("RadioButton56", "گزارش ترياژ");
  RadioButton57 = choice("RadioButton57", "گزارش پزشک");
  Button49 = parts::Button(this, QStringLiteral("Button49"), QStringLiteral("چاپ گزارش"));
  foot->addWidget(Button49);
  foot->addStretch(1);
  Edit800 = parts::Field(this, QStringLiteral("Edit800"), QColor(), common::FieldKind::Latin, QStringLiteral("1"));
  Edit800->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("9999")) + 16);
  foot->addWidget(parts::Label(this, QStringLiteral("شماره اقدام")));
  foot->addWidget(Edit800);
  Button33 = parts::Button(this, QStringLiteral("Button33"), QStringLiteral("ثبت نتايج"));
  Button47 = parts::Button(this, QStringLiteral("Button47"), QStringLiteral("حذف"));
  Button47->setEnabled(false);
  Button44 = parts::Button(this, QStringLiteral("Button44"), QStringLiteral("بازگشت"));
  foot->addWidget(Button33);
  foot->addWidget(Button47);
  foot->addWidget(Button44);
  v->addLayout(foot);

  IdleTm = new QTimer(this);
  IdleTm->setObjectName(QStringLiteral("IdleTm"));
  // Each keystroke restarts the 185 ms, so the query waits for a pause. Four letters typed 100 ms
  // apart give one run, 485 ms after the first letter, instead of four.
  IdleTm->setSingleShot(true);
  IdleTm->setInterval(185);
  connect(IdleTm, &QTimer::timeout, this, [this] { runCalls(); });
  for (QLineEdit* e : {MaskEdit3, MaskEdit4, Edit793, Edit796, Edit794, Edit795, Edit999})
    connect(e, &QLineEdit::textEdited, IdleTm, qOverload<>(&QTimer::start));

  // Both signals are needed: one follows a move to another row, the other a fresh set of rows,
  // which may be empty and must then clear the answers.
  connect(ADOQuery8, &db::Dataset::currentChanged, this, [this] { runAnswers(); });
  connect(ADOQuery8, &db::Dataset::rowsReset, this, [this] { runAnswers(); });
  connect(Button49, &QPushButton::clicked, this, [this] { printReport(); });
  connect(Button33, &QPushButton::clicked, this, [this] { recordVisit(); });
  connect(Button47, &QPushButton::clicked, this, [this] { askDelete(); });
  connect(Button44, &QPushButton::clicked, this, [this] { hide(); });
  // The phone and address typed here are an edit of the selected call.
  for (QLineEdit* e : {static_cast<QLineEdit*>(DBEdit7), static_cast<QLineEdit*>(DBEdit8)})
    connect(e, &QLineEdit::editingFinished, this, [this] { storeContact(); });
  hide();
}

// Stores the phone and address as a pair when either differs from the selected row. It runs
// whenever one of the two fields finishes editing, so most of its work is deciding that nothing
// has to be written.
void CallRecordsPanel::storeContact() {
  const qint64 call = selectedCall();
  if (call == 0) return;
  const QString phone = DBEdit7->text(), address = DBEdit8->text();
  // editingFinished also comes when the focus merely leaves the field; without this test each pass
  // through it would write to the database and read the list again.
  if (phone == ADOQuery8->value(QStringLiteral("SHOMARHTAMAS")).toString() &&
      address == ADOQuery8->value(QStringLiteral("ADRES")).toString())
    return;
  // The refusal message takes the focus from the field, which can finish the editing again. The
  // flag keeps that from starting a second write and a second message while the first is still up.
  if (!conn_ || refusingContact_) return;
  // Written only where it differs from the row as listed, and only while that still holds.
  db::RowValues read;
  for (const char* column : {"SHOMARHTAMAS", "ADRES"})
    read.set(QLatin1String(column), ADOQuery8->value(QLatin1String(column)));
  bool stored = true;
  // Two failures are kept apart: a false result from the guard means the write itself failed and
  // ends here, while a false in stored means the row no longer matched what was read.
  if (!common::Guarded(this, [&] { stored = StoreCallContact(*conn_, call, phone, address, &read); })) return;
  if (!stored) {
    // Changed or deleted on another workstation: what was typed stays in the fields.
    refusingContact_ = true;
    common::ShowMessage(this, db::Dataset::kRowChangedElsewhere, QStringLiteral("ادامه"),
                        [this] { refusingContact_ = false; });
    return;
  }
  // The list must show the new values, because the next comparison and the next write take the
  // listed row as their starting point.
  rerunKeepingCall();
}

// Creates the filter fields and their key handling; the constructor places them in the grid.
void CallRecordsPanel::buildFilters(QWidget* area) {
  MaskEdit3 = parts::DateField(area, QStringLiteral("MaskEdit3"));
  MaskEdit4 = parts::DateField(area, QStringLiteral("MaskEdit4"));
  Edit793 = parts::Field(area, QStringLiteral("Edit793"), QColor(), common::FieldKind::Plain);
  Edit796 = parts::Field(area, QStringLiteral("Edit796"), QColor(), common::FieldKind::Plain);
  Edit794 = parts::Field(area, QStringLiteral("Edit794"), QColor(), common::FieldKind::Plain);
  Edit795 = parts::Field(area, QStringLiteral("Edit795"), QColor(), common::FieldKind::Plain);
  Edit999 = parts::Field(area, QStringLiteral("Edit999"), QColor(), common::FieldKind::Plain);
  const int dateWidth = fontMetrics().horizontalAdvance(QStringLiteral("9999/99/99")) + 20;
  MaskEdit3->setFixedWidth(dateWidth);
  MaskEdit4->setFixedWidth(dateWidth);
  // Enter runs the list at once and moves on, round to the from-date field.
  const std::vector<QLineEdit*> chain = {MaskEdit3, MaskEdit4, Edit793, Edit796, Edit794, Edit795, Edit999};
  for (size_t i = 0; i < chain.size(); ++i) {
    // The remainder closes the ring: from the last field, index 6, (6 + 1) % 7 gives 0, the
    // from-date field.
    QLineEdit* next = chain[(i + 1) % chain.size()];
    // An empty field moves on as well: a filter skipped is not a filter typed.
    common::OnEnter(
        chain[i],
        [this, next] {
          // An active timer means that a change has not been queried yet. Otherwise the list
          // already answers the filters and Enter just moves on.
          if (IdleTm->isActive()) runCalls();
          next->setFocus(Qt::TabFocusReason);
        },
        [] { return true; });
  }
  // The triage class is typed in Latin letters.
  new parts::EventHook(Edit796, [](QEvent* e) {
    // The layout is switched for the whole keyboard, so leaving the field has to put Persian back
    // for the fields that follow.
    if (e->type() == QEvent::FocusIn) platform::ActivateKeyboardLayout(QLatin1String(platform::kEnglishLayout));
    if (e->type() == QEvent::FocusOut) platform::ActivateKeyboardLayout(QLatin1String(platform::kPersianLayout));
    return false;
  });
}

// Runs no query: the filters and rows of the last showing are still there.
void CallRecordsPanel::open() {
  show();
  raise();
  MaskEdit3->setFocus(Qt::OtherFocusReason);
}

// The values are passed by position, so their order here must stay that of the members of
// CallFilter.
CallFilter CallRecordsPanel::filter() const {
  return {MaskEdit3->text(), MaskEdit4->text(), Edit793->text(), Edit796->text(),
          Edit794->text(),   Edit795->text(),   Edit999->text()};
}

// The one place where the filters become a list, reached from the timer, from Enter and after a
// stored contact or a deletion.
void CallRecordsPanel::runCalls() {
  // Stopped first, so that a run started by Enter is not repeated when the pending timer ends.
  IdleTm->stop();
  const CallFilter f = filter();
  // With filters that are not ready, such as one still being typed, the previous list and count
  // stay as they are.
  if (!FilterIsReady(f)) return;
  common::Guarded(this, [&] {
    Prepare(*ADOQuery8, CallsStatement(f));
    ADOQuery8->open();
    // Set inside the guard after the open, so a failed query does not change the count.
    Edit1016->setText(QString::number(ADOQuery8->recordCount()));
  });
}

// The call number is taken before the run, since reading the list again loses the current row. A
// call that no longer matches the filters is simply not selected again.
void CallRecordsPanel::rerunKeepingCall() {
  const qint64 call = selectedCall();
  runCalls();
  selectCall(call);
}

// Looks for the call by its number and not by its row position, which may differ after each read.
// If it is not found, the current row stays where it is.
void CallRecordsPanel::selectCall(qint64 call) {
  if (call == 0 || !ADOQuery8->isOpen()) return;
  const int column = ADOQuery8->fieldIndex(QStringLiteral("SHOMARH"));
  if (column < 0) return;
  const int rows = ADOQuery8->recordCount();
  for (int r = 0; r < rows; ++r)
    if (ADOQuery8->valueAt(r, column).toLongLong() == call) {
      ADOQuery8->moveTo(r);
      return;
    }
}

// Answers 0 for a closed list, for a list without a current row and for a row whose number is
// NULL, so callers need one test.
qint64 CallRecordsPanel::selectedCall() const {
  if (!ADOQuery8->isOpen() || ADOQuery8->recNo() < 0) return 0;
  return ADOQuery8->value(QStringLiteral("SHOMARH")).toLongLong();
}

void CallRecordsPanel::runAnswers() {
  const qint64 call = selectedCall();
  if (call == 0) {
    // Closed rather than left alone, or the answers of the call selected before would still be
    // shown.
    ADOQuery9->close();
    return;
  }
  common::Guarded(this, [&] {
    Prepare(*ADOQuery9, YesAnswersStatement(call));
    ADOQuery9->open();
  });
}

// Collects the choice, the call and the period into one request and hands it to onReport, which
// does the printing.
void CallRecordsPanel::printReport() {
  TriageReportAsk ask;
  const std::pair<QRadioButton*, const char*> choices[] = {{RadioButton57, "Form117.RadioButton57"},
                                                           {RadioButton56, "Form117.RadioButton56"},
                                                           {RadioButton55, "Form117.RadioButton55"},
                                                           {RadioButton53, "Form117.RadioButton53"}};
  for (const auto& [button, name] : choices)
    if (button->isChecked()) ask.choice = QLatin1String(name);
  if (ask.choice.isEmpty()) {
    common::ShowMessage(this, QStringLiteral("نوع گزارش را انتخاب کنيد."));
    return;
  }
  // Remembered before the list is replaced below. It may be 0, and the request is then passed on
  // without a call.
  ask.call = selectedCall();
  ask.from = MaskEdit3->text();
  ask.to = MaskEdit4->text();
  // The triage and names reports take every call of the period, whatever the text filters
  // say: the list shows those same calls, so that it never disagrees with what was printed,
  // until a filter changes again.  The count keeps the number the filters gave.
  if (ask.choice == QLatin1String("Form117.RadioButton56") || ask.choice == QLatin1String("Form117.RadioButton53")) {
    // The result is not tested: if this read fails, the report is still asked for.
    common::Guarded(this, [&] {
      Prepare(*ADOQuery8, PeriodCallsStatement(ask.from, ask.to));
      ADOQuery8->open();
    });
    // The new rows have lost the old selection, so the same call is looked up again among the
    // period's calls.
    selectCall(ask.call);
  }
  if (onReport) onReport(ask);
}

// Gathers the visit's data from the selected row and the action field, and leaves the recording to
// onRecordVisit.
void CallRecordsPanel::recordVisit() {
  const qint64 call = selectedCall();
  if (call == 0) return;  // no call listed: nothing to record
  VisitCall v;
  v.call = call;
  v.action = Edit800->text().trimmed();
  v.name = ADOQuery8->text(QStringLiteral("NAMEBEMAR"));
  v.family = ADOQuery8->text(QStringLiteral("NAMEKHANEVADGIBEMAR"));
  // An optional callback: without it callTime keeps its default.
  if (callTime) v.callTime = callTime();
  if (onRecordVisit) onRecordVisit(v);
}

// Asks first and deletes in the answer's callback. The number and the listed row are captured by
// value, so moving to another row meanwhile does not change which call is deleted.
void CallRecordsPanel::askDelete() {
  const qint64 call = selectedCall();
  if (call == 0) return;
  // The call as the list shows it: deleted only while it still holds that.
  const db::RowValues listed = ADOQuery8->listedRow();
  common::AskYesNo(
      this, QStringLiteral("آيا براي حذف مطمئن هستيد ؟"), common::DefaultAnswer::No,
      [this, call, listed] {
        bool deleted = false;
        if (!common::Guarded(this, [&] { deleted = DeleteCall(*conn_, call, listed); })) return;
        // The list is read again either way, at once after a deletion or when the message about a
        // changed row is closed. The selection is not restored, as the call may be gone.
        if (deleted) runCalls();
        else common::ShowMessage(this, db::Dataset::kRowChangedElsewhere, QStringLiteral("ادامه"), [this] { runCalls(); });
      },
      {}, QStringLiteral("Panel80"));
}

}  // namespace triage
