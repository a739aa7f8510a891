// The employer's personnel on the dispensing screen: the look-up panel over the main
// panel, opened by a double click on the insured number while the main window is in
// clinic mode; a person taken fills the patient's names and insured number, and one who
// has left the covered population is asked about first (TForm103).  Also the retired
// mark typed by hand into the restriction field.
#include <QApplication>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QSignalBlocker>
#include <QTableWidget>

#include "common/message_window.h"
#include "common/screen_conventions.h"
#include "dispensing/tform103.h"
#include "dispensing/tform29.h"
#include "dispensing/tform29_controls.h"

using namespace tform29controls;

TForm103* Form103 = nullptr;

namespace {

// A button of the main window shown there (the clinic buttons show in clinic mode only).
bool mainWindowShows(const char* name) {
  QWidget* main = common::MainWindow();
  if (!main) return false;
  auto* b = main->findChild<QWidget*>(QLatin1String(name));
  return b && b->isVisibleTo(main);
}

// The keys and clicks of the panel's fields and of the insured number.
class PersonnelEvents : public QObject {
 public:
  PersonnelEvents(TForm29* form, QObject* parent) : QObject(parent), form_(form) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == form_->MaskEdit18 && event->type() == QEvent::MouseButtonDblClick) {
      form_->MaskEdit18DblClick();
      return false;
    }
    if (watched == form_->DBGrid13 && event->type() == QEvent::FocusIn) {
      // Entering the list from another field starts at the employee, the first person; the
      // focus coming back from the exit-reason question keeps the row.
      const Qt::FocusReason why = static_cast<QFocusEvent*>(event)->reason();
      const bool entered = why == Qt::TabFocusReason || why == Qt::BacktabFocusReason || why == Qt::MouseFocusReason;
      if (entered && form_->DBGrid13->rowCount() > 0)
        form_->DBGrid13->setCurrentCell(0, qMax(0, form_->DBGrid13->currentColumn()));
      return false;
    }
    if (event->type() != QEvent::KeyPress) return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (watched == form_->Edit269) {
      form_->Edit269KeyPress(enter);
      return enter;
    }
    if (watched == form_->DBGrid13) {
      // Every key leaves the company's name for the prescription; Enter takes the person.
      form_->Edit313->setText(form_->DBEdit352->text());
      if (enter) {
        form_->DBGrid13DblClick();
        return true;
      }
    }
    return false;
  }

 private:
  TForm29* form_;
};

// Takes the question window down with the screen.
class QuestionOwner : public QObject {
 public:
  using QObject::QObject;
  ~QuestionOwner() override {
    delete Form103;
    Form103 = nullptr;
  }
};

}  // namespace

void TForm29::buildPersonnelPanel() {
  Panel54 = panel(this, "Panel54", true);
  Panel54->setStyleSheet(QStringLiteral("#Panel54 { background: rgb(210, 225, 240); }"));
  Edit269 = field(Panel54, "Edit269");
  common::InstallField(Edit269, common::FieldKind::Latin);
  fitTo(Edit269, QStringLiteral("9999999999"));
  DBGrid13 = new QTableWidget(Panel54);
  DBGrid13->setObjectName(QStringLiteral("DBGrid13"));
  DBGrid13->setEditTriggers(QAbstractItemView::NoEditTriggers);
  DBGrid13->setSelectionBehavior(QAbstractItemView::SelectRows);
  DBGrid13->setSelectionMode(QAbstractItemView::SingleSelection);
  DBGrid13->verticalHeader()->hide();
  DBGrid13->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
  const QStringList& columns = clinic::PersonnelListColumns();
  DBGrid13->setColumnCount(int(columns.size()));
  for (int i = 0; i < int(columns.size()); ++i) {
    DBGrid13->setHorizontalHeaderItem(i, new QTableWidgetItem(clinic::PersonnelColumnTitle(i)));
    DBGrid13->setColumnWidth(i, fontMetrics().horizontalAdvance(i < 3 ? QStringLiteral("نام خانوادگي طولاني")
                                                                      : columns[i]) + 16);
  }
  DBGrid13->setMinimumHeight(fontMetrics().height() * 6 + 16);
  auto shown = [this](const char* name) {
    QLineEdit* e = field(Panel54, name, true);
    e->setFocusPolicy(Qt::NoFocus);
    fitTo(e, QStringLiteral("نام شرکت طولاني"), true);
    return e;
  };
  DBEdit302 = shown("DBEdit302");
  Edit273 = shown("Edit273");
  DBEdit303 = shown("DBEdit303");
  DBEdit304 = shown("DBEdit304");
  Edit277 = shown("Edit277");
  fitTo(Edit277, QStringLiteral("999"));
  DBEdit354 = shown("DBEdit354");
  fitTo(DBEdit354, kDateSample);
  DBEdit350 = shown("DBEdit350");
  DBEdit351 = shown("DBEdit351");
  DBEdit352 = shown("DBEdit352");
  DBEdit353 = shown("DBEdit353");
  Button92 = button(Panel54, "Button92", QStringLiteral("نمايش پذيرش مستقيم"));
  Button92->setFocusPolicy(Qt::NoFocus);

  auto* g = new QGridLayout(Panel54);
  g->setContentsMargins(6, 4, 6, 4);
  g->setHorizontalSpacing(6);
  g->setVerticalSpacing(2);
  g->addWidget(new QLabel(QStringLiteral("شماره دفترچه:"), Panel54), 0, 0);
  g->addWidget(Edit269, 0, 1);
  g->addWidget(Button92, 0, 6, 1, 2);
  g->addWidget(DBGrid13, 1, 0, 1, 8);
  const std::pair<const char*, QLineEdit*> captions[] = {
      {"نسبت:", DBEdit302},   {"وضعيت خدمت:", Edit273}, {"نوع استخدام:", DBEdit303},
      {"علت خروج ازجمعيت:", DBEdit304}, {"سن:", Edit277}, {":تاريخ اعتبارکلي صدوردفترچه", DBEdit354},
      {"مديريت:", DBEdit350}, {"نام مرکز:", DBEdit351}, {"نام شرکت:", DBEdit352},
      {"محل خدمت:", DBEdit353}};
  int at = 0;
  for (const auto& [caption, edit] : captions) {
    g->addWidget(new QLabel(QString::fromUtf8(caption), Panel54), 2 + at / 4, (at % 4) * 2);
    g->addWidget(edit, 2 + at / 4, (at % 4) * 2 + 1);
    ++at;
  }
  for (int c = 1; c < 8; c += 2) g->setColumnStretch(c, 1);

  auto* events = new PersonnelEvents(this, fieldHandlers());
  for (QObject* o : {static_cast<QObject*>(MaskEdit18), static_cast<QObject*>(Edit269),
                     static_cast<QObject*>(DBGrid13)})
    o->installEventFilter(events);
  connect(DBGrid13, &QTableWidget::currentCellChanged, this, [this] { personnelRowChanged(); });
  connect(DBGrid13, &QTableWidget::cellDoubleClicked, this, [this] { DBGrid13DblClick(); });
  connect(Button92, &QPushButton::clicked, this, &TForm29::Button92Click);
  connect(Edit48, &QLineEdit::textChanged, this, [this] { Edit48Change(); });
  // The panel goes when the focus leaves it for another field of the screen (not when
  // the question about the exit reason takes it).
  connect(qApp, &QApplication::focusChanged, Panel54, [this](QWidget* old, QWidget* now) {
    if (Panel54->isHidden() || !old || !now || now->window() != this) return;
    if (Panel54->isAncestorOf(old) && !Panel54->isAncestorOf(now)) Panel54->hide();
  });

  Form103 = new TForm103;
  new QuestionOwner(this);
  Form103->onContinue = [this] {
    setEnabled(true);
    takeCurrentPersonnel();
  };
  Form103->onGiveUp = [this] {
    setEnabled(true);
    activateWindow();
    if (!Panel54->isHidden()) DBGrid13->setFocus(Qt::OtherFocusReason);
  };
}

void TForm29::MaskEdit18DblClick() {
  // Only in clinic mode, and not while the first name follows the sale type.
  if (CheckBox1->isChecked() || !mainWindowShows("Button17")) return;
  Panel54->show();
  placeOverlays();
  Edit269->setFocus(Qt::OtherFocusReason);
}

void TForm29::Edit269KeyPress(bool enter) {
  if (!enter) {
    // Typing a new number: the exit reason is the current person's until Enter looks up.
    const int row = DBGrid13->currentRow();
    if (row >= 0 && row < int(PersonnelFound.persons.size()))
      PersonnelFound.exitReason = PersonnelFound.persons[size_t(row)].exitReasonCode.trimmed();
    return;
  }
  if (Edit269->text().trimmed().isEmpty()) return;
  dispensing::PersonnelLookup found;
  if (!common::Guarded(this, [&] { found = dispensing::LookUpPersonnel(*conn_, Edit269->text()); })) return;
  PersonnelFound = std::move(found);
  const dispensing::PersonnelLookup& f = PersonnelFound;
  // A number without persons empties the panel: nothing of the last look-up is left.
  DBEdit350->setText(f.first.management);
  DBEdit352->setText(f.first.company);
  DBEdit353->setText(f.first.city);
  DBEdit351->setText(f.first.centre);
  DBEdit303->setText(f.first.employmentType);
  Edit273->setText(f.serviceState);
  DBEdit304->setText(f.exitReasonName);
  {
    const QSignalBlocker quiet(DBGrid13);
    DBGrid13->clearContents();
    DBGrid13->setRowCount(int(f.persons.size()));
    for (int r = 0; r < int(f.persons.size()); ++r) {
      const clinic::PersonnelRow& p = f.persons[size_t(r)];
      const auto colour = dispensing::PersonnelRowColour(p.relationCode);
      for (int c = 0; c < int(p.listColumns.size()); ++c) {
        auto* item = new QTableWidgetItem(p.listColumns[c].trimmed());
        if (colour) item->setForeground(QColor(colour->red, colour->green, colour->blue));
        DBGrid13->setItem(r, c, item);
      }
    }
    if (f.found()) DBGrid13->setCurrentCell(0, 0);
  }
  personnelRowChanged();
  if (f.found()) DBGrid13->setFocus(Qt::OtherFocusReason);
}

void TForm29::personnelRowChanged() {
  const int row = DBGrid13->currentRow();
  if (row < 0 || row >= int(PersonnelFound.persons.size())) {
    for (QLineEdit* e : {DBEdit302, Edit277, DBEdit354}) e->clear();
    return;
  }
  const clinic::PersonnelRow& p = PersonnelFound.persons[size_t(row)];
  DBEdit302->setText(p.relationName.trimmed());
  Edit277->setText(dispensing::PersonnelAge(Edit12->text(), p.birthDate));
  DBEdit354->setText(p.expiryDate.trimmed());
}

void TForm29::DBGrid13DblClick() {
  const int row = DBGrid13->currentRow();
  if (row < 0 || row >= int(PersonnelFound.persons.size())) return;
  Edit313->setText(PersonnelFound.first.company.trimmed());
  if (dispensing::TakenWithoutAsking(PersonnelFound.exitReason)) {
    takeCurrentPersonnel();
    return;
  }
  setEnabled(false);
  Form103->ask(DBEdit304->text());
}

void TForm29::takeCurrentPersonnel() {
  const int row = DBGrid13->currentRow();
  if (row < 0 || row >= int(PersonnelFound.persons.size())) return;
  const dispensing::PersonnelPatient p =
      dispensing::TakePersonnel(PersonnelFound, PersonnelFound.persons[size_t(row)]);
  Edit9->setText(p.firstName);
  Edit54->setText(p.lastName);
  MaskEdit18->setText(p.insuredNumber);
  Edit313->setText(p.company);
  Panel54->hide();
  activateWindow();
  MaskEdit19->setFocus(Qt::OtherFocusReason);
}

void TForm29::Edit48Change() {
  // "*" typed alone marks the patient as retired by hand, once.
  if (Edit48->text() == QLatin1String("*")) Edit9->setText(dispensing::WithRetiredMark(Edit9->text()));
}

void TForm29::Button92Click() {
  // The admissions open in clinic mode only (the main window's sales link shown).
  if (!clinicLinkShown()) return;
  Panel54->hide();
  openAdmissions();
}
