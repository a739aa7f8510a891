// The health-record window's patient archive: the archived headers found by name, the
// lines archived with each, storing the header with the operator's lines, bringing both
// back, and deleting an archived patient with its lines.
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>

#include "common/db_controls.h"
#include "common/message_window.h"
#include "common/navigator_bar.h"
#include "common/screen_conventions.h"
#include "db/connection.h"
#include "db/dataset.h"
#include "db/dialect.h"
#include "eprescription/healthrecord/core/archive.h"
#include "eprescription/healthrecord/tform143.h"
#include "eprescription/healthrecord/tform143_parts.h"

namespace eprescription::healthrecord {

using parts::Button;
using parts::Field;
using parts::Panel;

// Nothing is read from the database here: the grids and navigators are tied to datasets whose SQL
// is set later. The connections at the end form a chain: a change in either name field reruns the
// patient search, and a changed or moved patient list then reloads that patient's lines. Both
// datasets must exist before the grids, navigators and connections that take them.
void TForm143::buildArchive() {
  patients_ = new db::Dataset(conn_, this);
  archivedLines_ = new db::Dataset(conn_, this);
  Panel11 = Panel(main_, "Panel11");
  auto* g = new QGridLayout(Panel11);
  g->setContentsMargins(4, 2, 4, 2);
  g->setSpacing(2);
  Edit113 = Field(Panel11, QStringLiteral("Edit113"));
  Edit114 = Field(Panel11, QStringLiteral("Edit114"));
  for (QLineEdit* e : {Edit113, Edit114}) common::InstallField(e, common::FieldKind::Persian);
  Button50 = Button(Panel11, "Button50", QStringLiteral("جستجو"));
  auto* search = new QHBoxLayout;
  search->addWidget(new QLabel(QStringLiteral("نام"), Panel11));
  search->addWidget(Edit113);
  search->addWidget(new QLabel(QStringLiteral("نام خانوادگي"), Panel11));
  search->addWidget(Edit114);
  search->addWidget(Button50);
  search->addStretch(1);
  g->addLayout(search, 0, 0, 1, 2);

  DBGrid5 = new common::DBGrid(Panel11);
  DBGrid5->setObjectName(QStringLiteral("DBGrid5"));
  DBGrid5->setDataSource(patients_, {{"NAME", "نام "}, {"NAMEKHANEVADGH", "نام خانوادگي"}, {"CODMILE", "کد ملي"}, {"HID", "شناسه سلامت"}});
  DBGrid6 = new common::DBGrid(Panel11);
  DBGrid6->setObjectName(QStringLiteral("DBGrid6"));
  DBGrid6->setDataSource(archivedLines_, {{"A2", "رديف"},
                                          {"NAMEKHANEVADGIBEMAR", "نام کالا"},
                                          {"CN", "تعداد"},
                                          {"SHOMARHTAMAS", "واحد"},
                                          {"NAMEKHANEVADGITAMAS", "تواتر"},
                                          {"B", "سهم بيمه شده"},
                                          {"B1", "سهم سازمان"},
                                          {"SHOMARHDOVOM", "مبلغ کل"},
                                          {"A1", "جايگزين"},
                                          {"TAREKHTAMAS", "کد IRC"}});
  // Room for a dozen patients and lines, the lines grid wider for its columns.
  const int digit = fontMetrics().horizontalAdvance(QLatin1Char('0'));
  // Sizes are counted in text heights and digit widths, not fixed pixels, so the room in the grids
  // follows the window's font.
  for (common::DBGrid* grid : {DBGrid5, DBGrid6}) grid->setMinimumHeight(fontMetrics().height() * 14);
  DBGrid5->setMinimumWidth(digit * 45);
  DBGrid6->setMinimumWidth(digit * 75);
  g->addWidget(DBGrid5, 1, 0);
  g->addWidget(DBGrid6, 1, 1);
  g->setColumnStretch(0, 2);
  g->setColumnStretch(1, 3);

  // The patients' navigator deletes an archived patient with its lines, asking first.
  std::vector<common::NavigatorButton> patientButtons = common::MoveButtons(this, QStringLiteral("DBNavigator2"), patients_);
  common::NavigatorEdits edits;
  edits.remove = {[this] { deletePatient(); }, QStringLiteral("حذف بيمار با اقلام آن")};
  // Refreshing runs the search again with the names now typed, so the list stays filtered as it
  // was.
  edits.refresh = {[this] { Edit113Change(); }, QString()};
  for (auto& b : common::EditButtons(QStringLiteral("DBNavigator2"), edits)) patientButtons.push_back(b);
  DBNavigator2 = common::NavigatorBar(Panel11, "DBNavigator2", patientButtons);
  // The lines' navigator gets the move buttons alone; archived lines are removed with their
  // patient, through deletePatient().
  DBNavigator1 = common::NavigatorBar(Panel11, "DBNavigator1",
                                      common::MoveButtons(this, QStringLiteral("DBNavigator1"), archivedLines_));
  g->addWidget(DBNavigator2, 2, 0);
  g->addWidget(DBNavigator1, 2, 1);

  Button47 = Button(Panel11, "Button47", QStringLiteral("ثبت"));
  Button49 = Button(Panel11, "Button49", QStringLiteral("باز بيني نسخه"));
  Button42 = Button(Panel11, "Button42", QStringLiteral("باز گشت"));
  auto* foot = new QHBoxLayout;
  foot->addWidget(Button47);
  foot->addWidget(Button49);
  foot->addStretch(1);
  foot->addWidget(Button42);
  g->addLayout(foot, 3, 0, 1, 2);

  connect(Edit113, &QLineEdit::textChanged, this, &TForm143::Edit113Change);
  connect(Edit114, &QLineEdit::textChanged, this, &TForm143::Edit113Change);
  connect(Button50, &QPushButton::clicked, this, &TForm143::Edit113Change);
  // Both signals lead to the same reload, so the lines follow a move within the list as well as a
  // list replaced by a new search.
  connect(patients_, &db::Dataset::currentChanged, this, &TForm143::patientChanged);
  connect(patients_, &db::Dataset::rowsReset, this, &TForm143::patientChanged);
  connect(Button47, &QPushButton::clicked, this, &TForm143::Button47Click);
  connect(Button49, &QPushButton::clicked, this, &TForm143::Button49Click);
  connect(Button42, &QPushButton::clicked, Panel11, &QWidget::hide);
  common::EnterMovesTo(Edit113, Edit114);
  common::OnEnter(Edit114, [this] { DBGrid5->setFocus(); });
}

// Finds patients by the beginning of both names, ignoring case. Typing "Al" with the family name
// empty binds "Al%" and "%", which lists each patient whose first name starts with Al; with both
// fields empty the whole archive is listed. Storing, deleting and a failed bring-back also call
// this to renew the list.
void TForm143::Edit113Change() {
  common::Guarded(this, [&] {
    const QString like = conn_->dialect().likeNoCase();
    // COALESCE keeps patients with a NULL name in the list: NULL compared with "%" would not be
    // true and would drop the row. The single arg() fills both %1 places with the dialect's
    // operator, while the typed names are bound as values.
    patients_->setSql(QStringLiteral("SELECT \"PRIMAR\", \"NAME\", \"NAMEKHANEVADGH\", \"CODMILE\", \"HID\" FROM \"ANFOLANZA444\" "
                                     "WHERE COALESCE(\"NAME\", '') %1 :f ESCAPE '\\' "
                                     "AND COALESCE(\"NAMEKHANEVADGH\", '') %1 :l ESCAPE '\\' ORDER BY \"PRIMAR\"")
                          .arg(like));
    // The typed text is escaped before the "%" is added, so a "%" or "_" in a name is searched for
    // as itself and the only wildcard is the one at the end.
    patients_->bind(QStringLiteral(":f"), db::Dialect::escapeLike(Edit113->text()) + QLatin1Char('%'));
    patients_->bind(QStringLiteral(":l"), db::Dialect::escapeLike(Edit114->text()) + QLatin1Char('%'));
    patients_->open();
  });
}

// 0 stands for no current patient, whether the list is unopened or has no current row. Callers
// rely on this and do nothing on 0, except patientChanged().
qint64 TForm143::currentPatientKey() const {
  return patients_->isOpen() && patients_->recNo() >= 0 ? patients_->value(QStringLiteral("PRIMAR")).toLongLong() : 0;
}

// With no current patient the query still runs, with key 0, so that the grid does not go on
// showing the lines of the patient selected before.
void TForm143::patientChanged() {
  const qint64 key = currentPatientKey();
  common::Guarded(this, [&] {
    archivedLines_->setSql(QStringLiteral("SELECT * FROM \"ANFOLANZA44\" WHERE \"HEADER_PRIMAR\" = :h ORDER BY \"PRIMAR\""));
    archivedLines_->bind(QStringLiteral(":h"), key);
    archivedLines_->open();
  });
}

void TForm143::Button47Click() {
  // ArchivePrescription is given the owner and not the lines, so a value still being typed in the
  // lines grid has to be written first. If it is refused, nothing is archived.
  if (!postPendingLine()) return;
  qint64 key = 0;
  if (!common::Guarded(this, [&] { key = ArchivePrescription(*conn_, owner(), headerTexts(), Edit22->text()); })) return;
  Edit113Change();
  // The patient just archived becomes the current row.
  for (bool more = patients_->first(); more; more = patients_->next())
    if (patients_->value(QStringLiteral("PRIMAR")).toLongLong() == key) break;
  common::ShowMessage(this, QStringLiteral("سر نسخه و اقلام آن در آرشيو ثبت شد."));
}

// Brings the selected prescription back into the window. The operator's present lines are counted
// first, because only they make a choice necessary.
void TForm143::Button49Click() {
  const qint64 key = currentPatientKey();
  if (key == 0) return;
  int existing = 0;
  if (!common::Guarded(this, [&] { existing = OwnerLineCount(*conn_, owner()); })) return;
  if (existing == 0) {
    bringBack(key, false);
    return;
  }
  // Lines of another prescription are in the list: replace them, or keep them beside.
  common::AskYesNo(this,
                   QStringLiteral("%1 قلم در فهرست اقلام پيچيده شده هست. اقلام نسخه آرشيو بجاي آنها بنشيند؟")
                       .arg(existing),
                   common::DefaultAnswer::No, [this, key] { bringBack(key, true); },
                   [this, key] { bringBack(key, false); });
}

void TForm143::bringBack(qint64 key, bool replaceExisting) {
  std::optional<BroughtBack> b;
  if (!common::Guarded(this, [&] { b = BringBack(*conn_, owner(), key, replaceExisting); })) return;
  // An empty result means the patient is no longer archived, which differs from a failed call,
  // handled above. The header stays as it was and the list is read again.
  if (!b) {
    common::ShowMessage(this, QStringLiteral("اين نسخه ديگر در آرشيو نيست."));
    Edit113Change();
    return;
  }
  // The window's fields change only after the database part has succeeded, so a failure leaves the
  // header and health id on screen untouched.
  setHeaderTexts(b->fields);
  Edit22->setText(b->hid);
  // BringBack worked on the stored lines, so the lines grid and the sums have to be read again to
  // show them.
  RClick();
}

void TForm143::deletePatient() {
  const qint64 key = currentPatientKey();
  if (key == 0) return;
  const QString name = patients_->text(QStringLiteral("NAME")) + QLatin1Char(' ') + patients_->text(QStringLiteral("NAMEKHANEVADGH"));
  // The prescription as the list shows it: deleted only while it still holds that.
  const db::RowValues listed = patients_->listedRow();
  // The key and the listed row are copied into the answer's handler, so moving to another patient
  // meanwhile cannot change which one is deleted. trimmed() removes the stray space when either
  // name is empty.
  common::AskYesNo(this, QStringLiteral("نسخه %1 با همه اقلام آن از آرشيو حذف شود؟").arg(name.trimmed()),
                   common::DefaultAnswer::No, [this, key, listed] {
                     // Stays false when the row no longer matches what was listed; the operator is
                     // then told, and the list is read again once the message is answered.
                     bool deleted = false;
                     if (!common::Guarded(this, [&] { deleted = DeleteArchived(*conn_, key, listed); })) return;
                     if (deleted) Edit113Change();
                     else common::ShowMessage(this, db::Dataset::kRowChangedElsewhere, QStringLiteral("ادامه"),
                                              [this] { Edit113Change(); });
                   });
}

}  // namespace eprescription::healthrecord
