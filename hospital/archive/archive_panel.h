#pragma once
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QVariantMap>
#include <functional>
#include <optional>
#include <vector>

#include "common/screen_parts.h"
#include "hospital/archive/core/archive_search.h"
#include "hospital/sheet/screen_context.h"

namespace common {
class DBGrid;
}
namespace db {
class Dataset;
}

// "Panel8": the archive of registered hospital sheets over the sheet screen.  The filter
// row narrows the list "DBGrid3" at every change of a field; the current row is the
// selected sheet the screen's review, edit, deletion and reports act on.
namespace hospital {

class ArchivePanel : public QFrame {
  Q_OBJECT
 public:
  ArchivePanel(ScreenContext context, QWidget* parent);

  // The selected sheet: the current row of the list, as listed.
  struct Selected {
    qint64 number = 0;   // "NUMFA"
    qint64 edition = 0;  // "EDITNO" as listed
    QString tt;          // "TT"
    QVariantMap row;     // every column of the listed "AA2" row, by name
  };
  std::optional<Selected> selected() const;

  // Opening from the sheet screen (F5): the filters emptied ("MaskEdit40" "-", the
  // registration date the screen date; the sheet number and the document group kept),
  // the sheets of the screen date listed, then the document type "عادي" and the filter
  // search, the last one selected, the focus in "Edit15".
  void open(const QString& screenDate);
  // Back from an edit registered (F1): the filters reset, the open sheets ("TT" "-")
  // listed, then the document type back to "عادي" and the filter search, so that the box
  // never reads "عادي" over the return sheets.
  void showAfterReRegistration();
  // Back from a review or an edit left (F9): the filters reset (the list searched again
  // when that changed one), the count shown, delete and edit disabled until a row is
  // selected.
  void showAfterReview();
  // After a deletion: the sheets whose "TT" is the discharge-date filter's text, the last
  // one selected, the focus in "Edit15".
  void reloadAfterDeletion();
  // The list of every document type: the kind box and its value "Edit116" emptied, so that
  // the box never reads "عادي" over a list that holds return sheets too; the search runs
  // again when runSearch (the change of "Edit116"), else the caller lists anew itself.
  void everyDocumentType(bool runSearch);
  // Makes the listed sheet of this number the current row; false (the first row current)
  // when the list does not hold it.
  bool moveToSheet(qint64 number);
  // F9 of the archive: the filters emptied as the way back to the sheet screen leaves them
  // (the sheet number, document type and group kept); the panel hidden.
  void leave();
  // "Button11", "Button15", "Button13", "Button19" enabled by the selected sheet.
  void updateActionButtons();
  // "Button92" (F11): the amounts payable of the listed sheets summed into "Edit159",
  // their number into "Edit23", the focus on "Edit159".
  void Button92Click();
  // The buttons the screen's keys press and the screen's actions connect to.
  QPushButton *Button10 = nullptr, *Button13 = nullptr, *Button15 = nullptr, *Button11 = nullptr,
              *Button18 = nullptr, *Button19 = nullptr, *Button44 = nullptr, *Button46 = nullptr,
              *Button56 = nullptr, *Button77 = nullptr, *Button79 = nullptr, *Button92 = nullptr;
  // The list and its count.
  common::DBGrid* DBGrid3 = nullptr;
  db::Dataset* ADOQuery9 = nullptr;
  QLineEdit* Edit23 = nullptr;
  QLineEdit* DBEdit75 = nullptr;  // "NUMFA" of the selected sheet
  // The filter row and the date and time window.
  QLineEdit *Edit164 = nullptr, *MaskEdit1 = nullptr, *Edit15 = nullptr, *Edit14 = nullptr, *MaskEdit8 = nullptr,
            *MaskEdit9 = nullptr, *Edit13 = nullptr, *MaskEdit41 = nullptr, *MaskEdit39 = nullptr,
            *MaskEdit40 = nullptr, *MaskEdit37 = nullptr, *MaskEdit38 = nullptr, *MaskEdit14 = nullptr,
            *MaskEdit2 = nullptr, *Edit116 = nullptr, *Edit117 = nullptr, *Edit159 = nullptr;
  // The year of the chart ("Button19"), four digits; the screen keeps it at its date's year.
  QLineEdit* Edit28 = nullptr;
  QComboBox *ComboBox10 = nullptr, *ComboBox9 = nullptr, *ComboBox11 = nullptr, *ComboBox14 = nullptr;
  // The pickers of the ward filter and the edit stamp.
  common::DBGrid *DBGrid26 = nullptr, *DBGrid25 = nullptr;
  QFrame* Panel40 = nullptr;
  // The window row, the boxes row and the filter row over the list; the "S" keys of
  // "SHOMAR", "TT", "TB", "TARIKS", "NK" and "P"; the list's navigator.
  QFrame *Panel21 = nullptr, *Panel31 = nullptr, *Panel32 = nullptr, *DBNavigator1 = nullptr;
  QPushButton *Button96 = nullptr, *Button97 = nullptr, *Button98 = nullptr, *Button99 = nullptr,
              *Button100 = nullptr, *Button101 = nullptr;
  db::Dataset *ADOQuery22 = nullptr, *ADOQuery21 = nullptr;  // wards "ABKHSH", operating rooms "AAMAL"

  // The filter fields as they stand.
  ArchiveFilter filter() const;
  // The statement of the sheets listed now, in the list's order; none while no list is
  // open.
  std::optional<ArchiveStatement> listedStatement() const;
  // The listed rows in the order of one column (or by date and time), until the next
  // search.
  void sortBy(ArchiveOrder order);

 protected:
  // The archive going away takes its focus with it: the screen places the focus where its
  // road goes, and no field of the sheet behind the archive takes it on the way.
  void hideEvent(QHideEvent* event) override;

 private:
  void buildRows();
  void buildList();
  void buildKeys();
  void wireFields();
  // Leaving the document total clears it and its count.
  void wireTotals();
  // The filter search of a change: the list by the fields, in date and time order.
  void filterSearch();
  // Lists the sheets of a statement in the order chosen; the count into "Edit23".  A
  // database error leaves the list closed and empty and the count as it was.
  void runList(std::function<ArchiveStatement(ArchiveOrder)> statement);
  // "MaskEdit37Exit": the to-date the from-date's, the window the whole day.
  void fromDateLeft();
  void openPicker(common::DBGrid* grid, db::Dataset* list, const QString& sql);
  void takePick(common::DBGrid* grid, const QString& column);
  // Empties the filter fields given quietly (and sets the discharge date "-" when asked);
  // true when one of them changed.
  bool resetQuietly(const std::vector<QWidget*>& fields, bool dischargeDash);
  // The fields the end of an edit or a review resets: every filter but the document type.
  std::vector<QWidget*> allFilters() const;
  // "Edit116" to "عادي" and "ComboBox11" on it, and the filter search (the change of
  // "Edit116" runs it, or this does when the value held "عادي" already).
  void documentTypePlain();

  ScreenContext ctx_;
  common::parts::EditInfo editInfo_;
  ArchiveOrder order_ = ArchiveOrder::kDateAndTime;
  std::function<ArchiveStatement(ArchiveOrder)> listed_;
  bool taking_ = false;
};

}  // namespace hospital
