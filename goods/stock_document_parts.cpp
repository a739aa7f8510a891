/*
 * Builds and wires the common controls of the document windows without keeping any state of its
 * own. Each function receives the window's widgets and callbacks and stores them in signal
 * connections or key bindings, so these must stay valid as long as the bindings can fire. What a
 * key does is decided at the moment it is pressed, from which widgets are visible and what the
 * callbacks answer. PlaceOverlays has to be called again when the window's size changes, as it
 * computes fixed positions.
 */
#include "goods/stock_document_parts.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/core/session.h"
#include "common/message_window.h"
#include "common/screen_conventions.h"
#include "common/settle_field.h"
#include "printing/screen_print.h"

namespace goods::parts {

ArchiveList BuildArchiveList(QWidget* archive, QVBoxLayout* layout, db::Connection* conn, const QString& headerTable,
                             QVector<common::GridColumn> columns,
                             const std::vector<common::parts::ColumnFilter>& filters, std::function<void()> changed) {
  ArchiveList a;
  // The dataset belongs to the top-level window, the grid to the archive widget. The archive must
  // therefore already sit in its window when this runs.
  a.rows = new db::Dataset(conn, archive->window());
  a.rows->setObjectName(QStringLiteral("ADOQuery9"));
  a.rows->setKeyTable(headerTable, QStringLiteral("NUMFA"));
  a.grid = new common::DBGrid(archive);
  a.grid->setObjectName(QStringLiteral("DBGrid3"));
  a.grid->setLayoutDirection(Qt::LeftToRight);
  a.grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  a.grid->setDataSource(a.rows, std::move(columns));
  layout->addWidget(common::parts::FiltersOverColumns(archive, a.grid, filters));
  layout->addWidget(a.grid, 1);
  // Both signals are needed: a reload can replace the rows without the current position changing.
  // The archive is the context object, so the calls stop when it is destroyed.
  QObject::connect(a.rows, &db::Dataset::currentChanged, archive, changed);
  QObject::connect(a.rows, &db::Dataset::rowsReset, archive, changed);
  a.edited = common::parts::BuildEditInfo(archive);
  layout->addWidget(a.edited.panel);
  return a;
}

// The handlers are connected untested, so each must be set. They are copied into the connections,
// and the caller's structure may go out of scope afterwards.
void WireArchiveKeys(QObject* context, const common::parts::ArchiveKeys& keys, const common::parts::EditInfo& edited,
                     ArchiveHandlers h) {
  QObject::connect(keys.back, &QPushButton::clicked, context, h.back);
  QObject::connect(keys.review, &QPushButton::clicked, context, h.review);
  QObject::connect(keys.edit, &QPushButton::clicked, context, h.edit);
  QObject::connect(keys.remove, &QPushButton::clicked, context, h.remove);
  // Asks editedBy at each click, so the answer belongs to the row current then.
  QObject::connect(keys.editInfo, &QPushButton::clicked, context, [edited, editedBy = h.editedBy] {
    if (const std::optional<EditedBy> e = editedBy()) edited.show(e->name, e->date, e->time);
    else edited.showNothing();
  });
}

// barcodeMode is captured by reference: the variable must outlive the connections, as a member of
// the window does and a local would not.
void WireBarcodeSwitch(QObject* context, QPushButton* open, QPushButton* back, QWidget* row, QLineEdit* code,
                       bool& barcodeMode, std::function<void()> toSearch) {
  QObject::connect(open, &QPushButton::clicked, context, [&barcodeMode, row, code] {
    barcodeMode = true;
    row->show();
    code->setFocus();
  });
  QObject::connect(back, &QPushButton::clicked, context, [&barcodeMode, row, toSearch] {
    // Switched off before toSearch runs, so that a callback choosing the focus by this flag
    // already sees the new mode.
    barcodeMode = false;
    row->hide();
    toSearch();
  });
}

void MarkLineDeletion(QLineEdit* lineNumber, bool on) {
  // An empty style sheet removes the red and gives the field back its inherited look.
  lineNumber->setStyleSheet(on ? QStringLiteral("background-color: rgb(248,14,14); color: rgb(253,253,253);")
                               : QString());
}

// The caller must have set the SQL beforehand. The result is read from the dataset and not from
// Guarded, so a failed opening and an empty result both give false.
bool OpenWorkLines(QWidget* window, db::Dataset* lines) {
  common::Guarded(window, [&] {
    lines->bind(QStringLiteral(":o"), common::Session().userId);
    lines->open();
    lines->last();
  });
  return lines->isOpen() && !lines->isEmpty();
}

qint64 ChosenWorkRow(common::DBGrid* list, db::Dataset* lines) {
  const QModelIndex at = list->currentIndex();
  // The list's row number is used as the dataset's, so the list must show the lines in dataset
  // order. Without a valid index the dataset stays put and the RID of its own current row is
  // returned; 0 is for closed or empty lines.
  if (at.isValid()) lines->moveTo(at.row());
  return lines->isOpen() && !lines->isEmpty() ? lines->value("RID").toLongLong() : 0;
}

namespace {

// An empty list counts as nothing shown, so a key without covers is not held back.
bool AnyShown(const std::vector<QWidget*>& panels) {
  for (const QWidget* p : panels)
    if (p->isVisible()) return true;
  return false;
}

}  // namespace

// The table is taken by value and copied into each binding, so the caller may pass a temporary.
// The widgets it points to must outlive the bindings.
void BindDocumentKeys(common::FunctionKeys* keys, DocumentKeys t) {
  keys->bindAction(Qt::Key_F1, [t] {
    if (AnyShown(t.f1Covers)) return;
    // F1 stores what every field shows: the field being typed in is settled first.
    if (!common::SettleFocusedField(t.registration->window())) return;
    // The first visible button wins, so a pending line deletion goes before registering the
    // document even if both buttons are shown.
    if (t.deletion->isVisible()) t.registerDeletion();
    else if (t.registration->isVisible()) t.registerNew();
    else if (t.editRegistration->isVisible()) t.registerEdit();
  });
  keys->bindAction(Qt::Key_F3, [t] {
    if (AnyShown(t.f3Covers)) return;
    // With the archive open F3 means the document, and entering() is not asked even if lines are
    // being entered underneath.
    if (t.archive->isVisible()) t.deleteDocument();
    else if (t.entering()) t.chooseLine();
  });
  keys->bindAction(Qt::Key_F5, [t] {
    // A widget covered by an overlay still counts as visible in Qt, so the search button alone
    // would not tell that the archive is already open.
    if (t.search->isVisible() && t.search->isEnabled() && !t.archive->isVisible() && !t.deleting()) t.openArchive();
  });
  keys->bind(Qt::Key_F6, {{t.archive, t.editInfo}});
  keys->bind(Qt::Key_F7, {{t.archive, t.edit, true}});
  keys->bind(Qt::Key_F8, {{t.archive, t.review, true}});
}

PrintLanguages BuildPrintLanguages(QWidget* window, QWidget* archive, const QString& listPanel,
                                   const QString& listBack) {
  // The second choice is a child of the archive and so disappears with it; the first belongs to
  // the window.
  return {common::parts::BuildLanguageChoice(window, QStringLiteral("Panel38"), QStringLiteral("RadioButton5"),
                                             QStringLiteral("RadioButton6"), QStringLiteral("Button41")),
          common::parts::BuildLanguageChoice(archive, listPanel, QStringLiteral("RadioButton1"),
                                             QStringLiteral("RadioButton2"), listBack)};
}

void PlaceOverlays(QWidget* window, QWidget* buttons, QWidget* archive, QWidget* documentLanguage,
                   QWidget* listLanguage) {
  // Must come first, since the list's choice is placed by the archive's new height. With a window
  // 600 high, buttons of 40 and h = 30, the document's choice lands at y = 530 and the list's at y
  // = 510.
  archive->setGeometry(window->rect());
  const int h = documentLanguage->sizeHint().height();
  documentLanguage->setGeometry(0, window->height() - h - buttons->height(), window->width(), h);
  listLanguage->setGeometry(0, archive->height() - h * 3, archive->width(), h);
}

void PrintArchiveList(QWidget* window, printing::ReportViewer* viewer, db::Connection* conn, const ListPrint& p) {
  if (!p.list->isOpen()) return;
  const common::SessionState& s = common::Session();
  // The user id and pharmacy name come from the session, while the operator's name and the date
  // are those the caller put into p.
  printing::PrintFromScreen(window, viewer, conn, s.userId,
                            {p.stagingTable,
                             {{"NBE", s.pharmacyName}, {"OPRATO", p.operatorName}, {"TARIKG", p.today}},
                             p.codeField, p.code, p.english, p.persian, p.list});
}

// Barcode mode overrides both boxes, and if both are checked the first name wins.
void FocusSearchStart(const SearchStart& s, bool barcodeMode) {
  if (barcodeMode) s.barcode->setFocus();
  else if (s.startInName1->isChecked()) s.name1->setFocus();
  else if (s.startInName3->isChecked()) s.name3->setFocus();
  else s.cod2->setFocus();
}

}  // namespace goods::parts
