/*
 * Lets the user pick an insurance contract and a date period, and turns that choice into a
 * submission file, a printed report, an on-screen list with a workbook, or a call to another
 * window. The contract row is copied from the list into edit fields, some of them hidden, and
 * those fields are the state the later steps read. The file, print, list and control actions start
 * with checkedChoice, which either reports the first problem or returns the ClaimChoice they work
 * on. The file, print and list actions then read the database inside common::Guarded and reset the
 * patient marker once they get through. Opening needs the contract query loaded before the last
 * used insurer can be found in it, and leaving stores that insurer for the next opening.
 */
#include "dispensing/claims/insurance_report_panel.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

#include "common/core/session.h"
#include "common/core/shamsi_date.h"
#include "common/file_chooser.h"
#include "common/message_window.h"
#include "common/screen_conventions.h"
#include "db/connection.h"
#include "dispensing/claims/core/claim_selection.h"
#include "dispensing/claims/core/insurance_report.h"
#include "dispensing/claims/core/monthly_list.h"
#include "dispensing/claims/core/submission_file.h"
#include "dispensing/claims/tform139.h"
#include "dispensing/header/core/fee_settings.h"
#include "platform/log_file.h"
#include "printing/printing_windows.h"
#include "printing/workbook.h"
#include "common/screen_parts.h"

using namespace dispensing::claims;

using common::parts::EnterButton;
using common::parts::Picker;
using common::parts::ReadOnly;
using common::parts::TextField;

namespace {

// Both ends are included and numbers are padded to two digits: Numbers(1, 12) gives "01" to "12".
// This is the form TwoDigits gives to typed days and months, so typed and picked values look
// alike.
QStringList Numbers(int first, int last) {
  QStringList l;
  for (int i = first; i <= last; ++i) l << QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
  return l;
}

}  // namespace

InsuranceReportPanel::InsuranceReportPanel(db::Connection* conn, QWidget* parent) : QFrame(parent), conn_(conn) {
  setObjectName(QStringLiteral("Panel36"));
  setFrameShape(QFrame::StyledPanel);
  setLayoutDirection(Qt::RightToLeft);
  setAutoFillBackground(true);
  build();
  // A replaceable function rather than a direct call: Button38Click takes an empty answer, or no
  // function at all, as "write no file".
  chooseFile = [this](const QString& proposed) {
    return common::ChooseSaveFile(this, QStringLiteral("ذخيره فايل گزارش بيمه"), proposed);
  };
}

// Creation order matters here: periodField returns the combo boxes themselves, so the six must
// exist before the loop that installs the filters, and the widgets must exist before they are laid
// out and connected.
void InsuranceReportPanel::build() {
  ADOQuery25 = new db::Dataset(conn_, this);
  ADOQuery26 = new db::Dataset(conn_, this);
  Edit172 = ReadOnly(this, QStringLiteral("Edit172"), QString(), false);
  Edit173 = ReadOnly(this, QStringLiteral("Edit173"), QString(), false);
  Edit174 = ReadOnly(this, QStringLiteral("Edit174"), QString(), false);
  Edit175 = ReadOnly(this, QStringLiteral("Edit175"), QString(), false);
  // The hidden fields still carry state. Edit175 and Edit198 hold contract columns, Edit323 the
  // marker, Edit197 the report code and Edit177 the count of the last run, so hiding them must not
  // be mistaken for leaving them out.
  Edit175->hide();
  Edit176 = ReadOnly(this, QStringLiteral("Edit176"), QString(), false);
  Edit198 = ReadOnly(this, QStringLiteral("Edit198"), QString(), false);
  Edit198->hide();
  Edit323 = ReadOnly(this, QStringLiteral("Edit323"), QString(), false);
  Edit323->hide();
  Edit197 = ReadOnly(this, QStringLiteral("Edit197"), QString(), false);
  Edit197->hide();
  Edit177 = ReadOnly(this, QStringLiteral("Edit177"), QString(), false);
  Edit177->hide();
  Edit342 = ReadOnly(this, QStringLiteral("Edit342"), QString(), false);
  Edit354 = ReadOnly(this, QStringLiteral("Edit354"), QString(), false);
  Edit354->setText(kArmedForces);
  Edit355 = ReadOnly(this, QStringLiteral("Edit355"), QString(), false);
  Edit355->setText(kArmedForcesVeterans);
  Edit375 = TextField(this, QStringLiteral("Edit375"));

  // The session's date wins and ShamsiToday() is the fallback. checkedChoice and period() choose
  // today in the same way, so the years offered here and the period check work from one rule.
  const QString today = common::Session().today.isEmpty() ? common::ShamsiToday() : common::Session().today;
  const QStringList years = ClaimYears(1385, today);
  ComboBox12 = Picker(this, QStringLiteral("ComboBox12"), years);
  ComboBox11 = Picker(this, QStringLiteral("ComboBox11"), Numbers(1, 12));
  ComboBox9 = Picker(this, QStringLiteral("ComboBox9"), Numbers(1, 31));
  ComboBox9->setCurrentText(QStringLiteral("01"));
  ComboBox15 = Picker(this, QStringLiteral("ComboBox15"), years);
  ComboBox14 = Picker(this, QStringLiteral("ComboBox14"), Numbers(1, 12));
  ComboBox13 = Picker(this, QStringLiteral("ComboBox13"), Numbers(1, 31));
  // Day 29 exists in all the Shamsi months, so this start value fits whichever month is picked.
  // For a month of 30 or 31 days the user has to raise it to take in the last days.
  ComboBox13->setCurrentText(QStringLiteral("29"));
  // A part typed as one digit stays that number: no completion from the list turns a day
  // or month "1" into "10" before it is made "01".
  for (QComboBox* c : {ComboBox12, ComboBox11, ComboBox9, ComboBox15, ComboBox14, ComboBox13}) c->setCompleter(nullptr);
  // The filter goes on the combo box and on its line edit, because in an editable combo box the
  // keys and focus events can reach the inner editor. eventFilter compares against both objects
  // for the same reason.
  for (int i = 0; i < 6; ++i) {
    periodField(i)->installEventFilter(this);
    periodField(i)->lineEdit()->installEventFilter(this);
    common::InstallField(periodField(i), common::FieldKind::Latin, common::kDocumentFieldColour);
  }

  RadioButton11 = new QRadioButton(QStringLiteral("سورت براساس ترتيب ثبت نسخه"), this);
  RadioButton11->setObjectName(QStringLiteral("RadioButton11"));
  RadioButton11->setChecked(true);
  RadioButton12 = new QRadioButton(QStringLiteral("سورت بر اساس پذيرش"), this);
  RadioButton12->setObjectName(QStringLiteral("RadioButton12"));
  CheckBox34 = new QCheckBox(QStringLiteral("ترکيب دو فايل نيرو مسلح ونيرو مسلح جانبازفقط براي استان البرز"), this);
  CheckBox34->setObjectName(QStringLiteral("CheckBox34"));
  CheckBox38 = new QCheckBox(QStringLiteral("حق فني جانباز سيستمي در استان البرز"), this);
  CheckBox38->setObjectName(QStringLiteral("CheckBox38"));
  CheckBox22 = new QCheckBox(QStringLiteral("کارت طلايي"), this);
  CheckBox22->setObjectName(QStringLiteral("CheckBox22"));
  CheckBox23 = new QCheckBox(QStringLiteral("جانبازان"), this);
  CheckBox23->setObjectName(QStringLiteral("CheckBox23"));
  CheckBox24 = new QCheckBox(QStringLiteral("متفرقه"), this);
  CheckBox24->setObjectName(QStringLiteral("CheckBox24"));
  // The mark in Edit323 is what checkedChoice puts in the claim's marker; the boxes are its
  // visible side. No box ticked means an empty marker.
  const std::pair<QCheckBox*, QString> markers[] = {
      {CheckBox22, QStringLiteral("*")}, {CheckBox23, QStringLiteral("/")}, {CheckBox24, QStringLiteral("+")}};
  for (const auto& [box, mark] : markers) {
    // Plain copies for the lambda to capture: before C++20 a structured binding can't be captured,
    // and the loop's variables are gone when the box is toggled.
    QCheckBox* b = box;
    const QString m = mark;
    // Keeps at most one box ticked. With CheckBox22 ticked Edit323 holds "*"; ticking CheckBox23
    // unticks CheckBox22 with its signals blocked, so its handler does not run, and the text
    // becomes "/". Unticking a box clears the text only if it is that box's own mark.
    connect(b, &QCheckBox::toggled, this, [this, b, m](bool on) {
      if (on) {
        for (QCheckBox* other : {CheckBox22, CheckBox23, CheckBox24})
          if (other != b) {
            const QSignalBlocker block(other);
            other->setChecked(false);
          }
        Edit323->setText(m);
      } else if (Edit323->text() == m) {
        Edit323->clear();
      }
    });
  }

  Button36 = EnterButton(this, QStringLiteral("Button36"), QStringLiteral("نام بيمه طرف قرارداد"));
  Button38 = EnterButton(this, QStringLiteral("Button38"), QStringLiteral("ثبت فايل گزارش بيمه"));
  Button47 = EnterButton(this, QStringLiteral("Button47"), QStringLiteral("چاپ گزارش بيمه"));
  Button137 = EnterButton(this, QStringLiteral("Button137"), QStringLiteral("چاپ فرم"));
  Button127 = EnterButton(this, QStringLiteral("Button127"), QStringLiteral("کنترل نسخ"));
  Button129 = EnterButton(this, QStringLiteral("Button129"), QStringLiteral("ارسال نسخ به اکسل"));
  Button130 = EnterButton(this, QStringLiteral("Button130"), QStringLiteral("HIX"));
  Button37 = EnterButton(this, QStringLiteral("Button37"), QStringLiteral("بازگشت"));
  Panel58 = new QFrame(this);
  Panel58->setObjectName(QStringLiteral("Panel58"));
  Button86 = EnterButton(Panel58, QStringLiteral("Button86"), QStringLiteral("انتقال اطلاعات"));
  auto* row58 = new QHBoxLayout(Panel58);
  row58->setContentsMargins(0, 0, 0, 0);
  row58->addWidget(Button86);
  row58->addStretch();
  DBGrid24 = new QTableWidget(this);
  DBGrid24->setObjectName(QStringLiteral("DBGrid24"));
  DBGrid24->setEditTriggers(QAbstractItemView::NoEditTriggers);
  DBGrid24->setSelectionBehavior(QAbstractItemView::SelectRows);
  chooseFolder = [this] { return common::ChooseFolder(this, QStringLiteral("انتخاب پوشه")); };

  DBGrid7 = new common::DBGrid(this);
  DBGrid7->setObjectName(QStringLiteral("DBGrid7"));
  // The grid shows just the name column, but the query behind it selects the whole row, which
  // copyContract needs for the code and file columns.
  DBGrid7->setDataSource(ADOQuery25, {{QStringLiteral("NOF"), QString(), 360}});
  DBGrid7->horizontalHeader()->hide();
  DBGrid7->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Tab leaves the list (it picks the contract) instead of moving its row.
  DBGrid7->setTabKeyNavigation(false);
  DBGrid7->installEventFilter(this);
  DBGrid7->hide();
  connect(DBGrid7, &QAbstractItemView::doubleClicked, this, [this] { pickContract(); });
  // While the list is open its fields follow the row the user stands on.
  connect(ADOQuery25, &db::Dataset::currentChanged, this, [this] {
    if (DBGrid7->isVisible()) copyContract();
  });

  auto* g = new QGridLayout;
  // r moves on in the last cell added to a row, so a new cell has to be placed before the r++ of
  // its row to stay on it.
  int r = 0;
  g->addWidget(Button36, r, 0);
  g->addWidget(Edit172, r++, 1, 1, 3);
  g->addWidget(new QLabel(QStringLiteral("کدشناسايي داروخانه:"), this), r, 0);
  g->addWidget(Edit173, r, 1);
  g->addWidget(new QLabel(QStringLiteral("نام فايل گزارش بيمه:"), this), r, 2);
  g->addWidget(Edit174, r++, 3);
  g->addWidget(new QLabel(QStringLiteral("نام داروخانه:"), this), r, 0);
  g->addWidget(Edit176, r, 1);
  g->addWidget(new QLabel(QStringLiteral("آخرين بيمه:"), this), r, 2);
  g->addWidget(Edit342, r++, 3);
  auto* from = new QHBoxLayout;
  from->addWidget(new QLabel(QStringLiteral("ازتاريخ:"), this));
  for (QComboBox* c : {ComboBox12, ComboBox11, ComboBox9}) from->addWidget(c);
  from->addSpacing(20);
  from->addWidget(new QLabel(QStringLiteral("تاتاريخ:"), this));
  for (QComboBox* c : {ComboBox15, ComboBox14, ComboBox13}) from->addWidget(c);
  from->addStretch();
  g->addLayout(from, r++, 0, 1, 4);
  g->addWidget(RadioButton11, r, 0, 1, 2);
  g->addWidget(RadioButton12, r++, 2, 1, 2);
  g->addWidget(CheckBox34, r++, 0, 1, 4);
  g->addWidget(Edit354, r, 0, 1, 2);
  g->addWidget(Edit355, r++, 2, 1, 2);
  g->addWidget(CheckBox38, r++, 0, 1, 4);
  auto* marks = new QHBoxLayout;
  for (QCheckBox* c : {CheckBox22, CheckBox23, CheckBox24}) marks->addWidget(c);
  marks->addSpacing(20);
  marks->addWidget(new QLabel(QStringLiteral("شماره نظام پزشکي"), this));
  marks->addWidget(Edit375);
  marks->addStretch();
  g->addLayout(marks, r++, 0, 1, 4);
  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {Button38, Button47, Button137, Button127, Button129, Button130, Button37})
    buttons->addWidget(b);
  buttons->addStretch();
  // The fields sit at the top beside the contract list, which takes the window's height
  // down to the button rows.
  auto* v = new QVBoxLayout(this);
  auto* fields = new QVBoxLayout;
  fields->addLayout(g);
  fields->addStretch(1);
  auto* h = new QHBoxLayout;
  h->addLayout(fields, 3);
  h->addWidget(DBGrid7, 2);
  v->addLayout(h, 1);
  v->addLayout(buttons);
  v->addWidget(Panel58);
  v->addWidget(DBGrid24, 1);  // shown with the first list
  DBGrid24->hide();

  connect(Button36, &QPushButton::clicked, this, &InsuranceReportPanel::showContracts);
  connect(Button38, &QPushButton::clicked, this, &InsuranceReportPanel::Button38Click);
  connect(Button47, &QPushButton::clicked, this, &InsuranceReportPanel::Button47Click);
  connect(Button137, &QPushButton::clicked, this, &InsuranceReportPanel::Button137Click);
  connect(Button37, &QPushButton::clicked, this, &InsuranceReportPanel::Button37Click);
  connect(Button127, &QPushButton::clicked, this, [this] {
    const auto choice = checkedChoice();
    if (!choice) return;
    // Connected by the screen that owns the prescription control window.
    if (openPrescriptionControl) openPrescriptionControl(*choice);
    else common::ShowMessage(this, QStringLiteral("کنترل نسخ هنوز در اين نسخه از برنامه در دسترس نيست."));
  });
  connect(Button129, &QPushButton::clicked, this, &InsuranceReportPanel::Button129Click);
  // A hook that was not set and a hook that returns false end in the same message, so the screen
  // can decline by returning false. Button86 follows the same pattern.
  connect(Button130, &QPushButton::clicked, this, [this] {
    if (!openHealthExchange || !openHealthExchange())
      common::ShowMessage(this, QStringLiteral("پنجره تبادل اطلاعات سلامت (HIX) در اين نسخه از برنامه نيست."));
  });
  connect(Button86, &QPushButton::clicked, this, [this] {
    if (!openSalesExchange || !openSalesExchange())
      common::ShowMessage(this, QStringLiteral("انتقال اطلاعات به پذيرش درمانگاه در اين نسخه از برنامه در دسترس نيست."));
  });
}

// The index runs in the order Enter moves: 0 to 2 are the start year, month and day, 3 to 5 the
// end year, month and day. The array is read without a range check, so i must be 0 to 5.
// PeriodCheck's field is used as the same index.
QComboBox* InsuranceReportPanel::periodField(int i) const {
  QComboBox* const fields[] = {ComboBox12, ComboBox11, ComboBox9, ComboBox15, ComboBox14, ComboBox13};
  return fields[i];
}

// Shows the panel with the contract list open and placed on the insurer used last, which
// Button37Click left in Edit342. The panel is shown first because the list counts as visible only
// when its parents are.
void InsuranceReportPanel::open() {
  Edit176->setText(common::Session().pharmacyName);
  show();
  raise();
  showContracts();
  const QString last = Edit342->text().trimmed();
  if (!last.isEmpty() && ADOQuery25->isOpen()) {
    // Looks for the first name that begins with the stored text. If none does, the loop runs to
    // the end and the list goes back to its first row. The copyContract call below brings the
    // fields in line with the final row even if moving there gave no signal.
    for (bool ok = ADOQuery25->first(); ok && !ADOQuery25->eof(); ok = ADOQuery25->next())
      if (ADOQuery25->text(QStringLiteral("NOF")).startsWith(last)) break;
    if (ADOQuery25->eof()) ADOQuery25->first();
  }
  copyContract();
}

// Runs the query again on each call, so the list reflects the contracts stored at that moment. The
// grid is shown and focused whatever the query's outcome; if no row is available, copyContract
// empties the fields.
void InsuranceReportPanel::showContracts() {
  common::Guarded(this, [this] {
    ADOQuery25->setSql(QStringLiteral("SELECT * FROM \"CNOEFR\" WHERE \"CODAKH\" > 4 ORDER BY \"CODAKH\""));
    ADOQuery25->open();
  });
  DBGrid7->show();
  DBGrid7->setFocus();
  copyContract();
}

// May be called twice for one choice: moving the focus away from the list makes eventFilter queue
// another call. That one finds the list hidden and returns at once, so it can't pull the focus
// back to the start year.
void InsuranceReportPanel::pickContract() {
  if (!DBGrid7->isVisible()) return;
  // The row the user left the list on is the choice, read once: the fields keep it
  // whatever the list does afterwards.  The focus moves on before the list hides, so the
  // hiding moves no focus through the list's rows.
  copyContract();
  ComboBox12->setFocus();
  DBGrid7->hide();
}

// A closed dataset or a negative record number means no row, and then the fields are emptied
// together, so values of two contracts are not mixed. checkedChoice then refuses the empty Edit172
// and reopens the list.
void InsuranceReportPanel::copyContract() {
  const bool has = ADOQuery25->isOpen() && ADOQuery25->recNo() >= 0;
  Edit172->setText(has ? ADOQuery25->text(QStringLiteral("NOF")) : QString());
  Edit173->setText(has ? ADOQuery25->text(QStringLiteral("CODB")) : QString());
  Edit174->setText(has ? ADOQuery25->text(QStringLiteral("NUMEB")) : QString());
  Edit175->setText(has ? ADOQuery25->text(QStringLiteral("CODBAR")) : QString());
  Edit198->setText(has ? ADOQuery25->text(QStringLiteral("PRDAHK")) : QString());
}

bool InsuranceReportPanel::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(event);
    const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
    // Enter, Tab or Shift+Tab in the list take its row; the focus goes on to the start year.
    const bool tab = k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab;
    // Returning true swallows the key, so neither the grid nor the focus chain handles it as well.
    if (watched == DBGrid7 && (enter || tab)) {
      pickContract();
      return true;
    }
    // Enter puts the part into two-digit form and goes to the next one: from field 2, the start
    // day, to field 3, the end year, and from field 5 to Button38. An empty part keeps the focus,
    // and the key is still consumed.
    for (int i = 0; i < 6; ++i) {
      if ((watched != periodField(i) && watched != periodField(i)->lineEdit()) || !enter) continue;
      QComboBox* c = periodField(i);
      c->setCurrentText(TwoDigits(c->currentText()));
      if (c->currentText().trimmed().isEmpty()) return true;
      if (i < 5) periodField(i + 1)->setFocus();
      else Button38->setFocus();
      return true;
    }
  } else if (event->type() == QEvent::FocusOut) {
    // Leaving the list (Tab, a click elsewhere) picks its row and hides it; another
    // window coming up over the screen does not.
    const Qt::FocusReason why = static_cast<QFocusEvent*>(event)->reason();
    // The call is queued so that the focus change under way finishes before pickContract moves the
    // focus and hides the list.
    if (watched == DBGrid7 && why != Qt::ActiveWindowFocusReason && why != Qt::PopupFocusReason)
      QMetaObject::invokeMethod(this, [this] { pickContract(); }, Qt::QueuedConnection);
    // Parts left by mouse or Tab get the same two-digit form as those left with Enter. The event
    // is not consumed, so the widget still handles its own loss of focus.
    for (int i = 0; i < 6; ++i)
      if (watched == periodField(i) || watched == periodField(i)->lineEdit())
        periodField(i)->setCurrentText(TwoDigits(periodField(i)->currentText()));
  }
  return QFrame::eventFilter(watched, event);
}

// Validates the contract fields first and the period second, stopping at the first failure. The
// message is already on screen when it returns nullopt, so callers just return. The two optional
// pointers receive the slashed dates, which Button47Click needs for the report heading.
std::optional<ClaimChoice> InsuranceReportPanel::checkedChoice(QString* fromSlashed, QString* toSlashed) {
  // The order is the order of the refusals: a missing contract is reported before the columns that
  // are empty because of it. Text of blanks alone counts as empty.
  const std::pair<QLineEdit*, QString> required[] = {
      {Edit172, QStringLiteral("بيمه طرف قرارداد را انتخاب کنيد.")},
      {Edit173, MissingPharmacyCodeRefusal(Edit172->text())},
      {Edit174, QStringLiteral("نام فايل گزارش بيمه اين قرارداد خالي است.")},
      {Edit175, QStringLiteral("کد برنامه اين قرارداد خالي است.")},
      {Edit176, QStringLiteral("نام داروخانه در تنظيمات خالي است.")}};
  for (const auto& [field, message] : required) {
    if (field->text().trimmed().isEmpty()) {
      // The message's callback reopens the contract list when no contract was chosen; for the
      // other fields, which are read-only here, it does nothing.
      common::ShowMessage(this, message, QStringLiteral("ادامه"), [this, field = field] {
        if (field == Edit172) showContracts();
      });
      return std::nullopt;
    }
  }
  const QString today = common::Session().today.isEmpty() ? common::ShamsiToday() : common::Session().today;
  const PeriodCheck p = CheckPeriod(ComboBox12->currentText(), ComboBox11->currentText(), ComboBox9->currentText(),
                                    ComboBox15->currentText(), ComboBox14->currentText(), ComboBox13->currentText(),
                                    today);
  if (!p.ok()) {
    // A negative field index would lie outside periodField's array, so such a refusal sends the
    // focus to field 0, the start year.
    QComboBox* field = periodField(std::max(0, p.field));
    common::ShowMessage(this, p.message, QStringLiteral("اصلاح"), [field] { field->setFocus(); });
    return std::nullopt;
  }
  if (fromSlashed) *fromSlashed = p.fromSlashed;
  if (toSlashed) *toSlashed = p.toSlashed;
  ClaimChoice c;
  c.contract = Edit172->text();
  c.from = p.from;
  c.to = p.to;
  c.byAdmission = RadioButton12->isChecked();
  c.combinedArmedForces = CheckBox34->isChecked();
  c.marker = Edit323->text();
  return c;
}

// The same check on the same six parts as in checkedChoice, but without messages or focus changes,
// for a caller that wants just the result.
PeriodCheck InsuranceReportPanel::period() const {
  const QString today = common::Session().today.isEmpty() ? common::ShamsiToday() : common::Session().today;
  return CheckPeriod(ComboBox12->currentText(), ComboBox11->currentText(), ComboBox9->currentText(),
                     ComboBox15->currentText(), ComboBox14->currentText(), ComboBox13->currentText(), today);
}

// With the signals blocked the toggled handlers do not run, so Edit323 has to be cleared here
// explicitly; otherwise the next claim would still carry the old mark.
void InsuranceReportPanel::clearMarker() {
  for (QCheckBox* b : {CheckBox22, CheckBox23, CheckBox24}) {
    const QSignalBlocker block(b);
    b->setChecked(false);
  }
  Edit323->clear();
}

// Builds the whole file in memory first and asks for a path afterwards, so a refusal by
// BuildSubmissionFile leaves no file behind.
void InsuranceReportPanel::Button38Click() {
  const auto choice = checkedChoice();
  if (!choice) return;
  SubmissionContract contract;
  SubmissionOptions options;
  SubmissionOutcome out;
  const bool ran = common::Guarded(this, [&] {
    // The contract's row as it stands now.
    db::Dataset row(conn_);
    row.setSql(QStringLiteral("SELECT * FROM \"CNOEFR\" WHERE \"NOF\" = :n"));
    row.bind(QStringLiteral(":n"), choice->contract);
    row.open();
    // The contract is looked up by its name, so a row deleted or renamed since the list was loaded
    // is not found. The refusal travels in out.message and is shown after the guarded block.
    if (row.recNo() < 0) {
      out.message = QStringLiteral("بيمه طرف قرارداد در ايستگاه ديگري حذف يا تغيير نام داده شده است.");
      return;
    }
    // The values are matched to the members of SubmissionContract by position, so this order must
    // follow the order of its declaration.
    contract = {row.text("NOF"),   row.text("CODB"),   row.text("CODBAR"), row.text("CODBET"),
                row.text("NUMEB"), row.text("PRDAHK"), row.text("S"),      row.text("S1")};
    options.veteransFee = CheckBox38->isChecked();
    options.councilNumber = Edit375->text();
    options.lowerFee = dispensing::header::LoadFeeSettings(*conn_).value(dispensing::header::FeeSetting::kKAMTAR);
    out = BuildSubmissionFile(*conn_, contract, *choice, options);
  });
  if (!ran) return;
  if (!out.ok()) {
    common::ShowMessage(this, out.message);
    return;
  }
  Edit177->setText(QString::number(out.prescriptions));
  // The proposed name is the contract's report family with ".TXT" added: a family "AB" gives
  // "AB.TXT". Cancelling skips the writing but still resets the marker and Edit375 below, while a
  // failed write returns early and keeps both for another try.
  const QString path = chooseFile ? chooseFile(contract.reportFamily + QStringLiteral(".TXT")) : QString();
  if (!path.isEmpty()) {
    QString error;
    if (!WriteWholeFile(path, out.bytes, &error)) {
      common::ShowMessage(this, platform::LoggedBehind(QStringLiteral("فايل %1 نوشته نشد.").arg(path), error));
      return;
    }
  }
  clearMarker();
  Edit375->clear();
}

// Prints the claim through Form70, with the rows in ADOQuery26 as its data.
void InsuranceReportPanel::Button47Click() {
  QString from, to;
  const auto choice = checkedChoice(&from, &to);
  if (!choice) return;
  common::Guarded(this, [&] {
    // Runs before the query is opened, so what it stores is in place when the report's rows are
    // read.
    NumberReportPages(*conn_, *choice);
    const ClaimCondition s = SelectionStatement(*choice);
    // The dataset is reused from print to print. Old bindings are dropped because the new
    // condition may have other parameters than the last one.
    ADOQuery26->close();
    ADOQuery26->clearBindings();
    ADOQuery26->setSql(s.where);
    for (auto it = s.values.begin(); it != s.values.end(); ++it) ADOQuery26->bind(it.key(), it.value());
    ADOQuery26->open();
    Edit177->setText(QString::number(ADOQuery26->recordCount()));
    const common::SessionState& session = common::Session();
    // The code is worked out from the contract's PRDAHK value, the state of CheckBox38 and the
    // text already in Edit197, so what an earlier print left there is an input too.
    Edit197->setText(InsuranceReportCode(Edit198->text(), CheckBox38->isChecked(), Edit197->text()));
    printing::ReportRequest req;
    req.code(QStringLiteral("Form29.Edit197"), Edit197->text())
        .data(QStringLiteral("Form29.ADOQuery26"), ADOQuery26)
        .header(QStringLiteral("CPRIN4"), InsuranceReportHeader(from, to, session.today, session.pharmacyName,
                                                                 session.operatorName, choice->contract))
        .owner(session.userId)
        .connection(conn_);
    // The marked-patients layout answers while a marker box is ticked.
    for (QCheckBox* b : {CheckBox22, CheckBox23, CheckBox24})
      req.option(QStringLiteral("Form29.") + b->objectName(), b->isChecked());
    // Edit197 is emptied once the report was shown. Without Form70, or when showReport returns
    // false, the code stays and goes into the next calculation.
    if (Form70 && Form70->showReport(req)) Edit197->clear();
  });
  // Has to come after the request is filled, since both the claim's marker and the request's
  // options are read from the boxes.
  clearMarker();
}

// Shows the list on the panel first and then offers to save the same rows as a workbook. If
// reading the rows fails, the list already on the panel stays as it was.
void InsuranceReportPanel::Button129Click() {
  const auto choice = checkedChoice();
  if (!choice) return;
  QVector<QVector<QVariant>> rows;
  if (!common::Guarded(this, [&] { rows = MonthlyListRows(*conn_, *choice); })) return;
  Edit177->setText(QString::number(rows.size()));
  const QVector<MonthlyListColumn>& columns = MonthlyListColumns();
  DBGrid24->clear();
  DBGrid24->setColumnCount(columns.size());
  DBGrid24->setRowCount(rows.size());
  QStringList captions;
  for (const MonthlyListColumn& c : columns) captions << c.caption;
  DBGrid24->setHorizontalHeaderLabels(captions);
  // The second bound lets a row hold fewer values than there are columns; its remaining cells stay
  // empty. The table takes ownership of the items.
  for (int r = 0; r < rows.size(); ++r)
    for (int c = 0; c < columns.size() && c < rows[r].size(); ++c)
      DBGrid24->setItem(r, c, new QTableWidgetItem(rows[r][c].toString()));
  DBGrid24->resizeColumnsToContents();
  DBGrid24->show();
  clearMarker();
  const QString folder = chooseFolder ? chooseFolder() : QString();
  if (folder.isEmpty()) return;  // cancelled: the list stays on the panel, no file
  printing::Workbook book;
  // Headings and types come from the same column list as the table above, so the workbook's
  // columns stay in line with the order of the values in rows.
  for (const MonthlyListColumn& c : columns)
    book.columns.push_back({c.caption, c.number ? printing::WorkbookColumn::Integer : printing::WorkbookColumn::Text});
  book.rows = rows;
  const QString path = printing::WorkbookPath(folder, kMonthlyListWorkbook);
  // Captures the workbook and path by value, because after the question below it runs when the
  // user answers, when this method has already returned.
  const auto write = [this, book, path] {
    QString error;
    if (!printing::WriteWorkbook(book, path, &error))
      common::ShowMessage(this, platform::LoggedBehind(QStringLiteral("فايل %1 نوشته نشد.").arg(path), error));
  };
  if (!QFileInfo::exists(path)) {
    write();
    return;
  }
  // Last month's list may still be waiting to be sent: replaced only when the user says so.
  auto* ask = common::Question(QStringLiteral("فايل «%1» از قبل هست؛ جايگزين شود؟").arg(path), common::DefaultAnswer::No);
  ask->setObjectName(QStringLiteral("ReplaceMonthlyList"));
  ask->setAttribute(Qt::WA_DeleteOnClose);
  // Writing hangs on the first button; any other answer leaves the existing file untouched. The
  // question deletes itself when closed.
  ask->onFirst(write);
  ask->showFor(this);
}

// The form is created on first use, as a child of the window, and kept for later calls; openFor
// runs each time.
void InsuranceReportPanel::Button137Click() {
  if (!form139_) form139_ = new TForm139(conn_, window());
  form139_->openFor(this);
}

// Stores the contract's name for the next open() to look for. The panel is hidden before the
// dataset closes, so a row change signalled by the closing finds no visible list and the contract
// fields keep their values.
void InsuranceReportPanel::Button37Click() {
  Edit342->setText(Edit172->text());
  hide();
  DBGrid7->hide();
  ADOQuery25->close();
  if (form139_) form139_->hide();
  emit closed();
}
