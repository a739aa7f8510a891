#pragma once
#include <QString>
#include <QVector>
#include <functional>
#include <optional>
#include <vector>

#include "common/db_controls.h"
#include "common/screen_parts.h"
#include "db/dataset.h"

class QCheckBox;
class QFrame;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QVBoxLayout;
class QWidget;
namespace common {
class FunctionKeys;
}
namespace db {
class Connection;
}
namespace printing {
class ReportViewer;
}

// The screen parts the stock documents' windows share (the purchase return and the
// transfer sheet): the archive's list and keys, the barcode row's switch, the deletion of
// a line and the function keys that register, search and open the archive.  Each window
// keeps its own controls and names; these functions wire what the two do alike.
namespace goods::parts {

// The archive's list of registered documents, read by pages from headerTable by its
// number "NUMFA" (a filter keystroke reads the rows on screen, not the whole archive),
// its columns running left to right across the list's width under one filter field each;
// below it the panel telling who edited a document last.  Both are added to layout;
// changed runs whenever the current row or the rows change.
struct ArchiveList {
  db::Dataset* rows = nullptr;
  common::DBGrid* grid = nullptr;
  common::parts::EditInfo edited;
};
ArchiveList BuildArchiveList(QWidget* archive, QVBoxLayout* layout, db::Connection* conn, const QString& headerTable,
                             QVector<common::GridColumn> columns,
                             const std::vector<common::parts::ColumnFilter>& filters, std::function<void()> changed);

// Who edited the archive's current document last, when one is current.
struct EditedBy {
  QString name, date, time;
};

// The archive's keys: back, review, edit and remove run their handlers; the edit-info key
// shows who edited the current document last, or that nobody did.
struct ArchiveHandlers {
  std::function<void()> back, review, edit, remove;
  std::function<std::optional<EditedBy>()> editedBy;
};
void WireArchiveKeys(QObject* context, const common::parts::ArchiveKeys& keys, const common::parts::EditInfo& edited,
                     ArchiveHandlers handlers);

// The barcode row's switch: open shows the row and puts the focus into its code field;
// back hides it and hands the focus to the search row (toSearch).  barcodeMode follows.
void WireBarcodeSwitch(QObject* context, QPushButton* open, QPushButton* back, QWidget* row, QLineEdit* code,
                       bool& barcodeMode, std::function<void()> toSearch);

// The line number field in red while a line is being chosen for deletion.
void MarkLineDeletion(QLineEdit* lineNumber, bool on);

// The work rows of the operator (the parameter ":o"), opened on the last line; true when
// there is one.  A database error is reported over window.
bool OpenWorkLines(QWidget* window, db::Dataset* lines);

// The work row chosen in the lines list for deletion (the list's current row), or 0.
qint64 ChosenWorkRow(common::DBGrid* list, db::Dataset* lines);

// The function keys both windows give alike.  F1 registers: the line deletion, a new
// document or an edit, whichever key is shown; F3 deletes the archive's current document
// or starts choosing a line to delete while lines are entered; F5 opens the archive
// (search shown and enabled, no line being deleted); F6, F7 and F8 are the archive's edit
// info, edit and review.  While a panel of f1Covers or f3Covers is shown, that key does
// nothing.
struct DocumentKeys {
  QWidget* archive = nullptr;
  QPushButton *deletion = nullptr, *registration = nullptr, *editRegistration = nullptr, *search = nullptr;
  QPushButton *editInfo = nullptr, *edit = nullptr, *review = nullptr;
  std::function<void()> registerDeletion, registerNew, registerEdit, deleteDocument, chooseLine, openArchive;
  std::function<bool()> entering, deleting;
  std::vector<QWidget*> f1Covers, f3Covers;
};
void BindDocumentKeys(common::FunctionKeys* keys, DocumentKeys table);

// The two print-language choices: the document's ("Panel38", English "RadioButton5",
// Persian "RadioButton6", back "Button41") over the window, and the archive list's
// (listPanel, "RadioButton1", "RadioButton2", listBack) over the archive.
struct PrintLanguages {
  common::parts::LanguageChoice document, list;
};
PrintLanguages BuildPrintLanguages(QWidget* window, QWidget* archive, const QString& listPanel,
                                   const QString& listBack);
// The archive over the whole window; the document's choice just above the button row, the
// list's three rows above the archive's foot.
void PlaceOverlays(QWidget* window, QWidget* buttons, QWidget* archive, QWidget* documentLanguage,
                   QWidget* listLanguage);

// The archive's list printed as it is shown, under the pharmacy's name, the operator and
// today's date; the registered documents are not touched.  Nothing while the list is closed.
struct ListPrint {
  QString stagingTable, code;  // "BPRIN2", "E"
  QString operatorName, today;
  QLineEdit* codeField = nullptr;
  QRadioButton *english = nullptr, *persian = nullptr;  // the list's language choice
  db::Dataset* list = nullptr;
};
void PrintArchiveList(QWidget* window, printing::ReportViewer* viewer, db::Connection* conn, const ListPrint& print);

// Where the goods search starts: the barcode field in barcode mode, else the trade name or
// the Persian name when their boxes ask for it, else the optional code.
struct SearchStart {
  QWidget* barcode = nullptr;
  QCheckBox* startInName1 = nullptr;
  QWidget* name1 = nullptr;
  QCheckBox* startInName3 = nullptr;
  QWidget* name3 = nullptr;
  QWidget* cod2 = nullptr;
};
void FocusSearchStart(const SearchStart& s, bool barcodeMode);

}  // namespace goods::parts
