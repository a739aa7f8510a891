#pragma once
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <functional>
#include <optional>
#include <vector>

#include "hospital/admission/core/stays.h"
#include "hospital/sheet/screen_context.h"

namespace common {
class DBGrid;
class MessageWindow;
}
namespace db {
class Dataset;
}

// "Panel18": the admission panel of the hospital screen, an overlay over the sheet.  It
// admits inpatients, lists and searches the stays, discharges a stay, reviews, corrects
// and deletes one and reopens a discharged one under the access code.  Its states (entry,
// discharge, review, edit) are one value every key and button asks.
namespace hospital {

class AdmissionPanel : public QFrame {
  Q_OBJECT
 public:
  enum class Mode { kEntry, kDischarge, kReview, kEdit };

  AdmissionPanel(ScreenContext context, QWidget* parent);

  // What "Button30" (Shift+F4 پذيرش) does: the sheet abandoned, the panel shown in the
  // entry state over fresh stays and the first free file number.
  void open();
  // The screen's clock: the admission and discharge time fields.
  void clockTick(const QString& time);
  Mode mode() const { return mode_; }
  // The stay the list has selected (none before the user picks one after opening).
  std::optional<Stay> selectedStay() const { return selected_; }

  // Called when "Button39" closes the panel (the screen focuses its ward button).
  std::function<void()> closed;

  // The controls the screen's function keys read and press (their own visible and
  // enabled flags; a key presses a button also while it is hidden or disabled unless its
  // rule asks otherwise).
  QFrame* Panel46 = nullptr;  // the notes panel
  QPushButton *Button34 = nullptr, *Button47 = nullptr, *Button31 = nullptr, *Button40 = nullptr,
              *Button37 = nullptr, *Button38 = nullptr, *Button41 = nullptr, *Button35 = nullptr,
              *Button39 = nullptr, *Button49 = nullptr, *Button36 = nullptr, *Button71 = nullptr,
              *Button72 = nullptr, *Button73 = nullptr, *Button74 = nullptr;
  QLineEdit* Edit9 = nullptr;

  // The entry area "Panel23": file number, given name, record number, bed, physician,
  // insurer, ward, admission and discharge time, operator, the stay's key.  The other
  // states show the selected stay in the same fields.
  QFrame* Panel23 = nullptr;
  QLineEdit *Edit81 = nullptr, *Edit84 = nullptr, *Edit85 = nullptr, *Edit82 = nullptr, *Edit83 = nullptr,
            *Edit47 = nullptr, *Edit80 = nullptr, *Edit75 = nullptr, *Edit76 = nullptr, *Edit77 = nullptr,
            *Edit78 = nullptr;
  QPushButton *Button70 = nullptr, *Button22 = nullptr, *Button48 = nullptr;
  // Admission date (year, month, day) and discharge date; "Panel35" covers the discharge
  // date and time outside the discharge state.
  QComboBox *ComboBox5 = nullptr, *ComboBox6 = nullptr, *ComboBox7 = nullptr;
  QComboBox *ComboBox2 = nullptr, *ComboBox3 = nullptr, *ComboBox4 = nullptr;
  QFrame* Panel35 = nullptr;
  // The stays "DBGrid8" with the search strip "Panel34"; "Panel47" covers both outside the
  // entry state.
  common::DBGrid* DBGrid8 = nullptr;
  QFrame *Panel34 = nullptr, *Panel47 = nullptr;
  QLineEdit *MaskEdit23 = nullptr, *MaskEdit22 = nullptr, *MaskEdit21 = nullptr, *MaskEdit26 = nullptr,
            *MaskEdit20 = nullptr, *MaskEdit19 = nullptr, *MaskEdit18 = nullptr;
  // The button strip "Panel19" with the access-code field of the reopening.
  QFrame* Panel19 = nullptr;
  QLineEdit* Edit98 = nullptr;
  // Pickers: insurers, wards, physicians (with their navigator).
  QFrame *insurerPicker = nullptr, *wardPicker = nullptr, *physicianPicker = nullptr;
  common::DBGrid *DBGrid10 = nullptr, *DBGrid11 = nullptr, *DBGrid23 = nullptr;
  QFrame* DBNavigator10 = nullptr;
  // The notes panel's list and the patient's name above it.
  QTableWidget* DBGrid24 = nullptr;
  QLineEdit* Edit162 = nullptr;
  // The dialogs now up (null while none is): the refusals and questions of the panel.
  QPointer<common::MessageWindow> dialog;

 private:
  void build();
  void buildEntryArea();
  void buildDateBoxes();
  void buildStaysArea();
  void buildStrip();
  void buildPickers();
  void buildNotesPanel();
  void wireKeys();

  // The one place the states show, hide and enable the strip's buttons and the areas.
  void setMode(Mode mode);
  void clearEntryFields();
  void clearSearch();
  // Reads the stays again through the search strip, the last one selected; with
  // keepButtons false the selection buttons are disabled until the user picks a stay.
  void rereadStays(bool enableForSelection = true);
  // Opens the list over a statement, its last row current; with select, that row is
  // the selected stay, else none is until the user picks one.  False when it failed.
  bool showStays(const StayStatement& statement, bool select);
  // The list's current row becomes the selected stay.
  void selectCurrent();
  void applySelectionRule();
  void showFreeFileNumber();
  void fillDateBoxes(QComboBox* year, QComboBox* month, QComboBox* day, const QString& date);
  void fillDays(QComboBox* year, QComboBox* month, QComboBox* day);
  QString composedDate(QComboBox* year, QComboBox* month, QComboBox* day) const;
  void showStayInFields(const Stay& s);
  void setEntryFieldsReadOnly(bool readOnly);
  QString today() const;
  QString operatorKey() const;

  // Actions of the buttons.
  void admit();
  void enterDischarge();
  void registerDischarge();
  void discharge();
  void review();
  void enterEdit();
  void saveEdit();
  void backToEntry();
  void askDeletion();
  void deleteStay(const Stay& listed);
  void codeLeft();
  void reopen();
  void clearAll();
  void closePanel();
  void showNotes();
  void markNote(bool calculated);
  void readNotes();

  // Pickers.
  void openPicker(db::Dataset* rows, QFrame* picker, QWidget* field, QWidget* grid);
  void openInsurers();
  void openWards();
  void openPhysicians();
  void pickInsurer(QWidget* focusNext);
  void pickWard();
  // The open pickers' rows taken into their fields (before a save).
  void takeOpenPicks();
  void pickPhysician(bool focusInsurer);
  void closePickersOnFocus(QWidget* old, QWidget* now);

  // The refusal windows of the admission and the edit.
  void showRecordOfAnother();
  void showAlreadyAdmitted();
  void message(const QString& sentence);

  ScreenContext ctx_;
  Mode mode_ = Mode::kEntry;
  db::Dataset* stays_ = nullptr;  // the list's rows, read by pages
  std::optional<Stay> selected_;
  std::vector<NotedSheet> notes_;
  db::Dataset *insurers_ = nullptr, *wards_ = nullptr, *physicians_ = nullptr;
  QStackedWidget *listCover_ = nullptr, *dischargeCover_ = nullptr;
  QStringList typedBefore_;  // the entry fields' texts while another state shows a stay
  bool unlocked_ = false;   // the access code typed for one press of the reopening
  bool filling_ = false;    // the program fills the stays list or date boxes
};

}  // namespace hospital
