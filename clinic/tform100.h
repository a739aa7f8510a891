#pragma once
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QWidget>
#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "clinic/core/archive_reports.h"
#include "common/message_window.h"

namespace db {
class Connection;
class Dataset;
}  // namespace db
namespace printing {
class ReportViewer;
}  // namespace printing

namespace clinic {
class ArchiveDocumentsModel;
class ArchiveLinesModel;
}  // namespace clinic

// The confirmation of a deletion in the services document archive ("Form101"): "بله"
// has the focus when it opens; Esc answers "خير".  The archive is disabled while it shows.
class TForm101 : public common::MessageWindow {
  Q_OBJECT
 public:
  explicit TForm101(QWidget* parent = nullptr);
};

// The services document archive ("Form100"): the documents the billing screen registered
// for one work group, narrowed by patient, booklet, insurance, file number and a date
// range as the user types; the lines and totals of the current document; the deletion of
// one's own document; two reports of the listed documents; and for dentistry the tooth
// data of each line and the radiographs of the current document.  Review only, but for
// the deletion.  Created once and kept: the filters keep their text between openings.
class TForm100 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm100(db::Connection* conn, QWidget* parent = nullptr);
  ~TForm100() override;

  // Opened by the billing screen's search: the work group, booklet, first name and last
  // name taken from it, the insurance filter emptied; the file number and the dates keep
  // what the user typed last.  The list is searched, the tooth panel shown for dentistry.
  // operatorText is the billing screen's ("name family"), the key of the deletion.
  void openFromBilling(const clinic::ArchiveFilter& prefill, const QString& operatorText);
  // "F9 بازگشت": the window has closed.
  std::function<void()> onBack;
  // The folder prefix of the radiograph files, used as typed (empty: the working folder).
  std::function<QString()> radiographPrefix;
  // The capture file the imaging software leaves (unset: "c:/0.jpg").
  std::function<QString()> captureFile;
  // Where the reports go (the sale-side viewer unless told).
  void setReportViewer(printing::ReportViewer* viewer) { viewer_ = viewer; }

  // The filters, each searching again on every change of its text.
  QLineEdit* Edit11;     // first name
  QLineEdit* Edit10;     // surname
  QLineEdit* Edit9;      // booklet number
  QLineEdit* Edit2;      // insurance
  QLineEdit* Edit12;     // file number (national code)
  QLineEdit* Edit4;      // work group, read-only: written by the opener
  QLineEdit* MaskEdit4;  // "ازتاريخ:"
  QLineEdit* MaskEdit3;  // "تاتاريخ:"

  // The document list, its count and the current document's totals and remarks.
  QTableView* DBGrid1;
  QLineEdit* Edit1;  // "تعدادنسخه"
  QLineEdit *insuredTotal, *organisationShare, *personShare, *freeTotal, *difference, *payable;
  QPlainTextEdit* DBMemo1;  // "توضيحات:"
  // The lines of the current document, and for dentistry the current line's tooth.
  QTableView* DBGrid2;
  QFrame* Panel2;
  QLineEdit *toothNumber, *toothSide, *toothJaw;

  QPushButton* Button1;  // "F9 بازگشت"
  QPushButton* Button2;  // "حذف نسخه"
  QPushButton* Button3;  // "F2 گزارش  "
  QPushButton* Button4;  // "نگاتيو"

  // The reports panel.
  QFrame* Panel7;
  QRadioButton* RadioButton1;  // "گزارش ويزيت"
  QRadioButton* RadioButton2;  // "گزارش دوره"
  QPushButton* Button5;        // "گزارش دوره"
  QPushButton* Button6;        // "گزارش ويزيت"
  QPushButton* Button7;        // "بازگشت"
  db::Dataset* ADOQuery1;      // the period report's rows
  db::Dataset* ADOQuery2;      // the visits report's rows

  // The radiograph panel: the staging picture, the four slots' frames and keys.
  QFrame* Panel10;
  QLabel* Image4;
  std::array<QLabel*, 4> frames{};   // Image5 .. Image8 for A .. D
  QLabel *Image5, *Image6, *Image7, *Image8;
  QPushButton* Button15;             // "ثبت وفراخواني"
  QPushButton *Button20, *Button21, *Button23, *Button24;  // "حذف" of A, B, C, D
  QPushButton* Button14;             // "بازگشت"
  QLabel* LabelStatus;               // what the last store said

  // The listed documents (every header read) and the current one.
  const std::vector<clinic::ServicesDocument>& documents() const;
  std::optional<clinic::ServicesDocument> current() const;
  const std::vector<clinic::ServicesDocumentLine>& lines() const { return lines_; }

  void search();
  void Button1Click();
  void Button2Click();
  void Button4Click();
  void Button15Click();
  void deleteSlot(int slot);
  void Button14Click();
  void showReport(clinic::ArchiveReport report);

 private:
  void buildFilters(QWidget* area);
  void buildTotals(QWidget* area);
  void buildReportsPanel();
  void buildRadiographPanel();
  void wireKeys();
  clinic::ArchiveFilter filter() const;
  void currentChanged();
  void lineChanged();
  void showTooth(const clinic::ServicesDocumentLine* line);
  void recall();
  void clearFrames();
  void placePanel(QFrame* panel);
  QString prefix() const;

  db::Connection* conn_;
  printing::ReportViewer* viewer_ = nullptr;
  clinic::ArchiveDocumentsModel* documentsModel_;
  clinic::ArchiveLinesModel* linesModel_;
  void readRows(int first, int last) const;
  // The list holds every found document's number; its other columns are read as the rows
  // are shown.  Gone: deleted elsewhere since the search.
  enum RowRead : char { Unread, Found, Gone };
  mutable std::vector<clinic::ServicesDocument> documents_;
  mutable std::vector<RowRead> read_;
  std::vector<clinic::ServicesDocumentLine> lines_;
  clinic::ArchiveFilter searched_;  // the filter of the list shown: the reports' rows
  QString operatorText_;
  bool filling_ = false;  // the opener writes several filters: one search at the end
};

extern TForm100* Form100;
