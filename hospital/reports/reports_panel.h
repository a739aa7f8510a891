#pragma once
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <functional>

#include "hospital/sheet/screen_context.h"
#include "printing/report_request.h"

namespace db {
class Dataset;
}
namespace printing {
class ReportViewer;
}

// "Panel14": the hospital reports, laid over the archive.  The reports of the listed
// sheets read the archive's list; the others a period typed here or other tables.  Every
// report hands its header with the request and its rows as a dataset: nothing is staged.
namespace hospital {

class ArchivePanel;

class ReportsPanel : public QFrame {
  Q_OBJECT
 public:
  ReportsPanel(ScreenContext context, ArchivePanel* archive, QWidget* parent);

  // "Button18" (F2 in the archive): the panel shown over the archive, the report buttons
  // enabled by the selected sheet's kind, the technical fees of the list summed, the
  // focus on "Button75".
  void open();
  // Called when "Button17" (F9) closed the panel.
  std::function<void()> closed;

  // The strips, top to bottom.
  QFrame *Panel13 = nullptr, *Panel48 = nullptr, *Panel49 = nullptr, *Panel52 = nullptr, *Panel51 = nullptr,
         *Panel50 = nullptr, *Panel53 = nullptr;
  QPushButton *Button75 = nullptr, *Button81 = nullptr, *Button80 = nullptr, *Button82 = nullptr,
              *Button83 = nullptr, *Button86 = nullptr, *Button87 = nullptr, *Button88 = nullptr,
              *Button85 = nullptr, *Button84 = nullptr, *Button89 = nullptr, *Button90 = nullptr,
              *Button91 = nullptr, *Button17 = nullptr;
  QGroupBox *GroupBox1 = nullptr, *GroupBox6 = nullptr, *GroupBox5 = nullptr, *GroupBox8 = nullptr,
            *GroupBox9 = nullptr, *GroupBox7 = nullptr;
  QRadioButton *RadioButton3 = nullptr, *RadioButton4 = nullptr,    // ward request: Persian, English
      *RadioButton11 = nullptr, *RadioButton12 = nullptr,            // covered, outside the coverage
      *RadioButton9 = nullptr, *RadioButton10 = nullptr,             // goods lists: English, Persian
      *RadioButton16 = nullptr, *RadioButton17 = nullptr,            // document reports: English, Persian
      *RadioButton18 = nullptr, *RadioButton19 = nullptr,            // itemised sales: English, Persian
      *RadioButton13 = nullptr, *RadioButton14 = nullptr;            // orders: English, Persian
  QCheckBox *CheckBox6 = nullptr, *CheckBox7 = nullptr;             // "باجزئيات", "گزارش برحسب ريال"
  QLineEdit *MaskEdit15 = nullptr, *MaskEdit16 = nullptr;           // itemised sales period
  QLineEdit *MaskEdit10 = nullptr, *MaskEdit11 = nullptr;           // discharged patients period
  QProgressBar* ProgressBar2 = nullptr;
  // Hidden: the report code of "Form67" and the technical fees of the listed sheets.
  QLineEdit *Edit150 = nullptr, *Edit114 = nullptr;

  // The rows handed to the report windows.
  db::Dataset *ADOQuery40 = nullptr;  // discharged stays
  db::Dataset *ADOQuery42 = nullptr;  // itemised sales by goods
  db::Dataset *ADOQuery45 = nullptr;  // itemised sales by document
  db::Dataset *ADOQuery46 = nullptr;  // the orders' header row
  db::Dataset *ADOQuery49 = nullptr;  // the purchase order with the last purchase
  db::Dataset* ADOQuery41 = nullptr;  // the goods on the listed sheets' lines (made at their first list)
  // The listed sheets with a return sheet's amounts taken off (the document reports and the
  // ward's goods request); null, after the error box, when the database refused.
  db::Dataset* listedSheetsSigned();

  // The report buttons' actions (each key presses its button only while it is enabled).
  void Button75Click();  // ward goods request
  void Button81Click();  // goods of the listed patient prescriptions
  void Button80Click();  // goods of the listed operating-room sheets
  void Button82Click();  // the listed prescriptions
  void Button83Click();  // the listed sheets
  void Button84Click();  // bill summary
  void Button85Click();  // discharged patients
  void Button86Click();  // itemised sales by count
  void Button87Click();  // itemised sales by price
  void Button88Click();  // itemised sales by document
  void Button89Click();  // store request
  void Button90Click();  // purchase order
  void Button91Click();  // purchase order with the last purchase and the use since

  // A request carrying the panel's choices ("Form38.<control>"), the operator and the
  // connection; the caller adds its code, header and data.
  printing::ReportRequest request() const;
  // Shows the report in the window; a report that cannot open says why there.
  void present(printing::ReportViewer* viewer, const printing::ReportRequest& request);

 private:
  void build();
  void leave();
  // Hides the panel without handing the focus on to a field behind it.
  void hideDroppingFocus();

  ScreenContext ctx_;
  ArchivePanel* archive_;
  db::Dataset* signedSheets_ = nullptr;
};

}  // namespace hospital
