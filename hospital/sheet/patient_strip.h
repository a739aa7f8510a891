#pragma once
#include <QFrame>
#include <QLineEdit>
#include <QVariantMap>
#include <functional>
#include <optional>

#include "hospital/admission/core/stays.h"

namespace common {
class DBGrid;
class DBEdit;
}  // namespace common
namespace db {
class Dataset;
}

namespace hospital {

class AreaOverlay;
class TForm38;

// "Panel17": the patient strip of the sheet.  Collapsed (one line) it shows the confirmed
// admission's record number, names, file number, bed and the sheet's row number; expanded
// it is the patient picker laid over the line entry: the search fields over the current
// inpatients and the admissions grid "DBGrid7".
class PatientStrip : public QFrame {
  Q_OBJECT
 public:
  PatientStrip(TForm38* screen, QWidget* parent);

  // Opening the patient picker: expanded, the status filter "*", the focus in the bed
  // search.  listAll reopens the admissions on every current inpatient first (the
  // operating-room list's way); otherwise the grid stays as it is (closed after a sheet
  // kind) until a search changes.
  void openPicker(bool listAll);
  // Collapsed to its first line.
  void collapse();
  bool expanded() const;
  // The admission the grid has current (none while the grid is closed or empty).
  std::optional<Stay> currentStay() const;
  // Empties the bed search, the row number and the shown admission; closes the grid.
  void clear();
  void showRowNumber(int rowNumber);
  // A registered sheet's record number, names, file number, row number and bed written
  // into the stored fields (review and edit), and those fields shown in the places of the
  // admission's (on) or hidden again.
  void fillStored(const QVariantMap& header);
  void showStored(bool on);

  // Set by the screen: the current admission confirmed (Enter in a search field or in the
  // grid, a double-click); fromGrid tells where the focus goes next.
  std::function<void(bool fromGrid)> confirmed;

  QFrame* Panel20 = nullptr;
  // First line: record number, family name, given name, file number; on the strip itself
  // the bed (editable in place) and the row number.
  common::DBEdit *DBEdit8 = nullptr, *DBEdit42 = nullptr, *DBEdit14 = nullptr, *DBEdit356 = nullptr,
                 *DBEdit100 = nullptr;
  QLineEdit* Edit63 = nullptr;
  // Second line: record number, family name, given name, bed, the insurer.
  QLineEdit *Edit45 = nullptr, *Edit43 = nullptr, *Edit44 = nullptr, *Edit181 = nullptr, *Edit179 = nullptr;
  QLineEdit* Edit30 = nullptr;  // the admission-status filter, "*"
  // A registered sheet's "P", "NK", "N", "R", "RNOSHK" and bed "T", over "DBEdit8",
  // "DBEdit42", "DBEdit14", "DBEdit100", "Edit63" and "DBEdit356".
  QLineEdit *DBEdit133 = nullptr, *DBEdit134 = nullptr, *DBEdit135 = nullptr, *DBEdit136 = nullptr,
            *DBEdit137 = nullptr, *DBEdit357 = nullptr;
  common::DBGrid* DBGrid7 = nullptr;
  db::Dataset* ADOQuery11 = nullptr;

 private:
  void build();
  void wire();
  void searchByNames();
  void searchByBed();
  void open(const StayStatement& statement);
  void showInsurer();
  void bedEntered(Qt::FocusReason reason);
  void bedLeft();

  TForm38* screen_;
  QWidget* searchLine_ = nullptr;
  AreaOverlay* overlay_ = nullptr;
};

}  // namespace hospital
