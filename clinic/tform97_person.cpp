// The top of the reception: the personnel card of the person in hand with the clinic's
// booklet record and its editor, the working date and clock, the member search and the
// taking of a found person into the entry panel.
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QSignalBlocker>

#include "clinic/tform97.h"
#include "clinic/tform97_parts.h"
#include "common/core/session.h"
#include "common/input_mask.h"
#include "common/message_window.h"
#include "common/screen_conventions.h"
#include "common/window_owner.h"
#include "db/connection.h"

namespace clinic {

using parts::Button;
using parts::Field;


void TForm97::buildTop(QWidget* area) {
  auto* h = new QHBoxLayout(area);
  h->setContentsMargins(0, 0, 0, 0);
  h->setSpacing(2);
  Panel1 = parts::Panel(area, "Panel1");
  h->addWidget(Panel1);
  auto* g = new QGridLayout(Panel1);
  g->setContentsMargins(4, 2, 4, 2);
  g->setHorizontalSpacing(4);
  g->setVerticalSpacing(2);
  Edit35 = Field(Panel1, "Edit35");
  DBEdit22 = Field(Panel1, "DBEdit22", 100);
  Edit4 = Field(Panel1, "Edit4", 4);
  DBEdit31 = Field(Panel1, "DBEdit31");
  for (QLineEdit* e : {Edit35, DBEdit22, Edit4, DBEdit31}) e->setReadOnly(true);
  DBMemo2 = common::Named(new QPlainTextEdit(Panel1), "DBMemo2");
  DBMemo2->setReadOnly(true);
  DBMemo2->setMaximumHeight(fontMetrics().height() * 3 + 8);
  Button28 = Button(Panel1, "Button28", QStringLiteral("ويرايش"));
  Button28->hide();
  Edit45 = Field(Panel1, "Edit45");
  Edit45->setText(QStringLiteral("-"));
  Edit45->hide();
  Edit4->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("9999")) + 12);
  DBEdit31->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("9999/99/99")) + 16);
  g->addWidget(new QLabel(QStringLiteral("وضعيت خدمت:"), Panel1), 0, 0);
  g->addWidget(Edit35, 0, 1);
  g->addWidget(new QLabel(QStringLiteral("علت خروج ازجمعيت:"), Panel1), 0, 2);
  g->addWidget(DBEdit22, 0, 3);
  g->addWidget(new QLabel(QStringLiteral("سن:"), Panel1), 1, 0);
  g->addWidget(Edit4, 1, 1, Qt::AlignRight);
  g->addWidget(new QLabel(QStringLiteral("تاريخ اعتباردفترچه"), Panel1), 1, 2);
  g->addWidget(DBEdit31, 1, 3, Qt::AlignRight);
  g->addWidget(DBMemo2, 0, 4, 3, 1);
  // The employment names of the family's first person, and the relation and booklet issue
  // date of the person in hand.
  auto* names = new QGridLayout;
  names->setHorizontalSpacing(4);
  names->setVerticalSpacing(0);
  struct NameText {
    const char* caption;
    QLabel** label;
    int number;
  };
  const NameText texts[] = {{"نسبت:", &DBText1, 1},     {"نوع استخدام:", &DBText6, 6}, {"مديريت:", &DBText4, 4},
                            {"نام شرکت:", &DBText2, 2}, {"محل خدمت:", &DBText3, 3},    {"نام مرکز:", &DBText7, 7},
                            {":تاريخ اعتبارکلي صدوردفترچه", &DBText5, 5}};
  int at = 0;
  for (const auto& [caption, label, number] : texts) {
    *label = new QLabel(Panel1);
    (*label)->setObjectName(QStringLiteral("DBText%1").arg(number));
    (*label)->setStyleSheet(QStringLiteral("color: navy; font-weight: bold;"));
    (*label)->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("نام شرکت طولاني")));
    names->addWidget(new QLabel(QString::fromUtf8(caption), Panel1), at / 4, (at % 4) * 2);
    names->addWidget(*label, at / 4, (at % 4) * 2 + 1);
    ++at;
  }
  g->addLayout(names, 3, 0, 1, 6);
  buildHealthCard(g);
  g->addWidget(Button28, 0, 5);

  // The working date, large, over the one the statements read; the clock; the searches.
  Edit2 = Field(Panel1, "Edit2", 10);
  Edit2->hide();
  MaskEdit3 = Field(Panel1, "MaskEdit3", 10);
  common::ApplyEditMask(MaskEdit3, QStringLiteral("9999/99/99;1;-"));
  QFont big = common::PersianFont(16, true);
  MaskEdit3->setFont(big);
  MaskEdit3->setFixedWidth(QFontMetrics(big).horizontalAdvance(QStringLiteral("9999/99/99")) + 20);
  Edit3 = Field(Panel1, "Edit3", 8);
  Edit3->setReadOnly(true);
  Edit3->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("99:99:99")) + 16);
  Edit1 = Field(Panel1, "Edit1");
  Edit20 = Field(Panel1, "Edit20", 10);
  Edit20->hide();
  g->addWidget(MaskEdit3, 0, 6, 2, 1);
  g->addWidget(Edit3, 0, 7);
  g->addWidget(new QLabel(QStringLiteral("شماره دفترچه:"), Panel1), 1, 7);
  g->addWidget(Edit1, 1, 8);
  auto* memberLabel = new QLabel(QStringLiteral("کد ملي"), Panel1);
  memberLabel->hide();
  Edit20->installEventFilter(this);
  memberSearchLabel_ = memberLabel;
  g->addWidget(memberLabel, 2, 7);
  g->addWidget(Edit20, 2, 8);
  for (QWidget* w : std::initializer_list<QWidget*>{MaskEdit3, Edit3, Edit1, Edit20, Edit4, DBEdit31})
    common::InstallField(w, common::FieldKind::Latin);
  for (QWidget* w : std::initializer_list<QWidget*>{Edit35, DBEdit22})
    common::InstallField(w, common::FieldKind::Persian);

  DBGrid1 = parts::List(area, "DBGrid1");
  const QStringList& columns = PersonnelListColumns();
  DBGrid1->setColumnCount(int(columns.size()));
  for (int i = 0; i < int(columns.size()); ++i) DBGrid1->setHorizontalHeaderItem(i, new QTableWidgetItem(PersonnelColumnTitle(i)));
  DBGrid1->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
  fitPersonColumns();
  {
    // White on dark blue; each row's text in its relation's colour.
    QPalette p = DBGrid1->palette();
    p.setColor(QPalette::Base, QColor(0, 0, 108));
    p.setColor(QPalette::AlternateBase, QColor(0, 0, 108));
    p.setColor(QPalette::Text, Qt::white);
    DBGrid1->setPalette(p);
  }
  DBGrid1->setFixedHeight(fontMetrics().height() * 5 + 16);
  h->addWidget(DBGrid1, 1);
  DBGrid1->installEventFilter(this);
  connect(DBGrid1, &QTableWidget::currentCellChanged, this, [this] { currentPersonChanged(); });
  connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, [this] { takeCurrentPerson(); });

  connect(Edit2, &QLineEdit::textChanged, this, [this](const QString& t) {
    const QSignalBlocker quiet(MaskEdit3);
    MaskEdit3->setText(t);
  });
  // A typed date is taken when the operator ends it (Enter, leaving the field): while the
  // digits are typed over the old date, the field passes through other real days.
  connect(MaskEdit3, &QLineEdit::editingFinished, this, [this] { takeTypedDate(); });
  connect(Edit3, &QLineEdit::textChanged, this, [this](const QString& clock) {
    if (TakesNewDay(clock) && !common::Session().today.isEmpty()) Edit2->setText(common::Session().today);
  });
  common::OnEnter(Edit1, [this] { searchEntered(); }, [] { return true; });
  common::OnEnter(Edit20, [this] { memberSearchEntered(); }, [] { return true; });
  connect(Button28, &QPushButton::clicked, this, [this] { openBookletEditor(); });
}

// Name, family name and father's name 10, 12 and 10 characters wide; every column at least
// as wide as its whole title, measured in the titles' own font (the window's, once styled)
// drawn bold, as the titles are while a person is selected.
void TForm97::fitPersonColumns() {
  const int letter = DBGrid1->fontMetrics().horizontalAdvance(QStringLiteral("م"));
  QFont bold = DBGrid1->horizontalHeader()->font();
  bold.setBold(true);
  const QFontMetrics titles(bold);
  const int firstWidths[] = {10, 12, 10};
  for (int i = 0; i < DBGrid1->columnCount(); ++i) {
    const int title = titles.horizontalAdvance(PersonnelColumnTitle(i)) + 24;
    DBGrid1->setColumnWidth(i, i < 3 ? qMax(letter * firstWidths[i] + 8, title) : title);
  }
}

void TForm97::buildBookletEditor() {
  Panel10 = parts::Panel(main_, "Panel10");
  Panel10->setStyleSheet(QStringLiteral("#Panel10 { background: teal; } #Panel10 QLabel { color: white; }"));
  Panel10->hide();
  auto* g = new QGridLayout(Panel10);
  g->setContentsMargins(8, 8, 8, 8);
  Edit42 = Field(Panel10, "Edit42");
  Edit41 = Field(Panel10, "Edit41");
  Edit40 = Field(Panel10, "Edit40");
  for (QLineEdit* e : {Edit42, Edit41, Edit40}) e->setReadOnly(true);
  MaskEdit4 = Field(Panel10, "MaskEdit4", 10);
  common::ApplyEditMask(MaskEdit4, QStringLiteral("9999/99/99;1;-"));
  Memo2 = common::Named(new QPlainTextEdit(Panel10), "Memo2");
  Memo2->setMaximumHeight(fontMetrics().height() * 4 + 8);
  // The remarks are the record's TOZEHAT: typed or pasted, they stop at its width.
  common::LimitToColumn(Memo2, QStringLiteral("PMHALI"), QStringLiteral("TOZEHAT"), QStringLiteral("توضيحات"));
  Button30 = Button(Panel10, "Button30", QStringLiteral("ثبت"));
  Button31 = Button(Panel10, "Button31", QStringLiteral("ويرايش"));
  Button29 = Button(Panel10, "Button29", QStringLiteral("بازگشت"));
  const std::pair<const char*, QWidget*> rows[] = {{"شماره دفترچه:", Edit42}, {"نام:", Edit41},
                                                   {"نام خانوادگي:", Edit40}, {"تاريخ اعتبار:", MaskEdit4},
                                                   {"توضيحات:", Memo2}};
  int r = 0;
  for (const auto& [caption, field] : rows) {
    g->addWidget(new QLabel(QString::fromUtf8(caption), Panel10), r, 0);
    g->addWidget(field, r, 1, 1, 3);
    ++r;
  }
  g->addWidget(Button30, r, 1);
  g->addWidget(Button31, r, 2);
  g->addWidget(Button29, r, 3);
  g->setColumnMinimumWidth(1, fontMetrics().horizontalAdvance(QStringLiteral("نام خانوادگي خيلي بلند")) / 3);
  common::InstallField(Edit42, common::FieldKind::Latin);
  common::InstallField(MaskEdit4, common::FieldKind::Latin);
  for (QWidget* w : std::initializer_list<QWidget*>{Edit41, Edit40, Memo2}) common::InstallField(w, common::FieldKind::Persian);
  connect(Button30, &QPushButton::clicked, this, [this] { writeBookletRecord(false); });
  connect(Button31, &QPushButton::clicked, this, [this] { writeBookletRecord(true); });
  connect(Button29, &QPushButton::clicked, this, [this] {
    setMode(Mode::kEntry);
    Edit1->setFocus(Qt::OtherFocusReason);
  });
}

// ---- The searches.

// Enter in an empty personnel search asks for the member search by national code.
void TForm97::searchEntered() {
  if (Edit1->text().isEmpty()) {
    Edit20->show();
    Edit20->setFocus(Qt::OtherFocusReason);
    return;
  }
  PersonnelSearch found;
  if (!conn_ || !common::Guarded(this, [&] { found = SearchByBooklet(*conn_, Edit1->text()); })) return;
  const bool any = !found.persons.empty();
  showPersons(std::move(found.persons));
  if (!any) return;
  DBGrid1->setFocus(Qt::OtherFocusReason);
  showFirstRowNames(found.first);
}

void TForm97::memberSearchEntered() {
  if (Edit20->text().isEmpty()) {
    Edit1->setFocus(Qt::OtherFocusReason);
    return;
  }
  std::vector<PersonnelRow> rows;
  if (!conn_ || !common::Guarded(this, [&] { rows = PersonsByNationalCode(*conn_, Edit20->text()); })) return;
  showPersons(std::move(rows));
  if (state_.persons.empty()) return;
  DBGrid1->setFocus(Qt::OtherFocusReason);
  const PersonnelRow& f = state_.persons.front();
  showFirstRowNames({f.managementName, f.companyName, f.cityName, f.centreName, f.employeeTypeName});
}

void TForm97::showPersons(std::vector<PersonnelRow> rows) {
  state_.persons = std::move(rows);
  {
    const QSignalBlocker quiet(DBGrid1);
    DBGrid1->setRowCount(0);
    DBGrid1->setRowCount(int(state_.persons.size()));
    for (int r = 0; r < int(state_.persons.size()); ++r) {
      const QStringList& values = state_.persons[size_t(r)].listColumns;
      for (int c = 0; c < int(values.size()) && c < DBGrid1->columnCount(); ++c)
        DBGrid1->setItem(r, c, new QTableWidgetItem(values[c]));
    }
    paintPersonRows();
  }
  if (!state_.persons.empty()) DBGrid1->setCurrentCell(0, 0);
  currentPersonChanged();
}

// The card shows the person in hand, with that person's own words only.
void TForm97::currentPersonChanged() {
  const int r = DBGrid1->currentRow();
  if (r < 0 || r >= int(state_.persons.size())) {
    for (QLineEdit* e : {Edit35, DBEdit22, Edit4, DBEdit31, Edit42, Edit41, Edit40}) e->clear();
    // No list, no person: the employment names and the company go with it.
    for (QLabel* l : {DBText1, DBText2, DBText3, DBText4, DBText5, DBText6, DBText7}) l->clear();
    DBMemo2->clear();
    Edit45->setText(QStringLiteral("-"));
    DBEdit27->clear();
    return;
  }
  const PersonnelRow& p = state_.persons[size_t(r)];
  // The company the next registration writes is the listed person's, and none without a
  // list: a patient typed after a listed one is stored with "-".
  DBEdit27->setText(p.companyName.trimmed());
  Edit42->setText(p.personnelNo);
  Edit41->setText(p.firstName);
  Edit40->setText(p.lastName);
  const PersonWords words = WordsOf(p, Edit2->text());
  DBText1->setText(words.relation);
  Edit35->setText(words.status);
  DBEdit22->setText(words.exitReason);
  Edit4->setText(words.age);
  Edit45->setText(words.sex);
  DBText5->setText(words.expiry);
  showBookletRecord(p);
}

void TForm97::showBookletRecord(const PersonnelRow& p) {
  std::optional<BookletRecord> record;
  if (conn_) common::Guarded(this, [&] { record = ReadBookletRecord(*conn_, p.personnelNo, p.firstName, p.lastName); });
  DBEdit31->setText(record ? record->validUntil : QString());
  DBMemo2->setPlainText(record ? record->remarks : QString());
  if (mode_ != Mode::kBooklet) {
    MaskEdit4->setText(record ? record->validUntil : QString());
    Memo2->setPlainText(record ? record->remarks : QString());
  }
}

// Enter or a double click in the person list takes the person into the entry panel.
void TForm97::takeCurrentPerson() {
  const int r = DBGrid1->currentRow();
  if (r < 0 || r >= int(state_.persons.size())) return;
  const TakenPerson t = TakePerson(state_.persons[size_t(r)], Edit2->text());
  Edit29->clear();
  Edit19->setText(t.fileNumber);
  Edit5->setText(t.booklet);
  Edit6->setText(t.firstName);
  Edit7->setText(t.lastName);
  ComboBox1->setCurrentIndex(ComboBox1->findText(t.sex));
  Edit8->setText(t.relation);
  Edit31->setText(t.age);
  DBEdit27->setText(t.company);
  Edit29->setText(t.quickCode);
  Edit34->setFocus(Qt::OtherFocusReason);
}

// ---- The booklet editor.

void TForm97::openBookletEditor() {
  setMode(Mode::kBooklet);
  const int r = DBGrid1->currentRow();
  if (r >= 0 && r < int(state_.persons.size())) {
    mode_ = Mode::kEntry;  // let the record fill the editor's fields
    showBookletRecord(state_.persons[size_t(r)]);
    mode_ = Mode::kBooklet;
  }
  MaskEdit4->setFocus(Qt::OtherFocusReason);
}

void TForm97::writeBookletRecord(bool update) {
  if (Edit42->text().isEmpty() || !conn_) return;
  BookletRecord record;
  record.booklet = Edit42->text();
  record.firstName = Edit41->text();
  record.lastName = Edit40->text();
  record.validUntil = common::MaskedText(MaskEdit4);
  record.remarks = Memo2->toPlainText();
  BookletResult r;
  if (!common::Guarded(this, [&] { r = update ? SaveBookletRecord(*conn_, record) : AddBookletRecord(*conn_, record); }))
    return;
  if (r.status == BookletStatus::kBadDate || r.status == BookletStatus::kTooLong) {
    QPointer<QWidget> back(r.status == BookletStatus::kBadDate ? static_cast<QWidget*>(MaskEdit4) : Memo2);
    common::ShowMessage(this, r.message, QStringLiteral("ادامه"), [back] {
      if (back) back->setFocus(Qt::OtherFocusReason);
    });
    return;
  }
  // The card shows the record as stored.
  std::optional<BookletRecord> stored;
  common::Guarded(this, [&] { stored = ReadBookletRecord(*conn_, record.booklet, record.firstName, record.lastName); });
  DBEdit31->setText(stored ? stored->validUntil : QString());
  DBMemo2->setPlainText(stored ? stored->remarks : QString());
}

// ---- Keys the lists and the notes take themselves.

bool TForm97::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
    if (watched == DBGrid1 && enter) {
      takeCurrentPerson();
      return true;
    }
    if (watched == DBGrid3 && enter) {
      pickPhysician();
      return true;
    }
    // Letters typed on the locked physician list go to its family-name search.
    if (watched == DBGrid3 && !upkeepOpen_ && !k->text().isEmpty() && k->text().at(0).isPrint() &&
        !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
      Edit22->setFocus(Qt::OtherFocusReason);
      Edit22->insert(k->text());
      loadPhysicians(Edit22->text());
      return true;
    }
    // The sex box takes its value from its list or the program, never from typing.
    if (watched == ComboBox1 && !k->text().isEmpty() && k->text().at(0).isPrint()) {
      ComboBox1->setCurrentIndex(-1);
      return true;
    }
  }
  if (watched == Memo1 && e->type() == QEvent::FocusOut) hideNotes(false);
  if (watched == Edit20 && (e->type() == QEvent::Show || e->type() == QEvent::Hide))
    memberSearchLabel_->setVisible(e->type() == QEvent::Show);
  return QWidget::eventFilter(watched, e);
}

}  // namespace clinic
