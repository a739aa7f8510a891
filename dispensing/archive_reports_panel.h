#pragma once
#include <QCheckBox>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <functional>

#include "db/dataset.h"
#include "printing/report_request.h"

class ArchivePanel;
namespace db {
class Connection;
}
namespace printing {
class MonthChart;
class ReportViewer;
}

// The archive's report panel ("Panel16"), laid over the archive by its "F2 گزارش": the
// list of the prescriptions listed, the sales of a period, the goods request and
// purchase orders, the purchase order with consumption, and the three summary reports
// of the listed prescriptions.  Each report is handed to the viewer with its header and
// data; nothing is written into the database.
class ArchiveReportsPanel : public QFrame {
  Q_OBJECT
 public:
  ArchiveReportsPanel(db::Connection* conn, ArchivePanel* archive, QWidget* parent = nullptr);

  // Prescription list.
  QPushButton* Button42;  // "F1 گزارش نسخه ها"
  QRadioButton *RadioButton5, *RadioButton6;  // "انگليسي" / "فارسي"
  // Sales of a period.
  QPushButton* Button46;  // "F2 گزارش فروش"
  QPushButton* Button45;  // "F3 گزارش فروش با امکان تفکيک"
  QLineEdit *MaskEdit46, *MaskEdit47;  // first and last date
  QRadioButton *RadioButton9, *RadioButton10;
  QCheckBox* CheckBox20;  // the layout with goods codes (service panel shown)
  // Goods.
  QPushButton* Button89;  // "F4 گزارش درخواست کالا از انبار"
  QPushButton* Button90;  // "F5 گزارش سفارش خريد"
  QPushButton* Button91;  // F6: the purchase order with last purchase and consumption (hidden)
  QRadioButton *RadioButton13, *RadioButton14;  // "دارو " / "آرايشي وتجهيزات"
  // Summary reports of the listed prescriptions.
  QPushButton* Button117;  // "گزارش خلاصه نسخه ها"
  QPushButton* Button118;  // "گزارش نسخ ترکيبي"
  QPushButton* Button119;  // "گزارش کالادرنسخه"
  QPushButton* Button43;   // "F9 بازگشت"
  QLineEdit* Edit193;      // the report code of the last request

  db::Dataset* ADOQuery8;   // the period's sale lines
  db::Dataset* ADOQuery34;  // the orders' header row
  db::Dataset* ADOQuery42;  // the purchase order with consumption

  // The viewer the reports are shown in, and whether the main window's service panel
  // is shown (set by the program).
  printing::ReportViewer* viewer = nullptr;
  std::function<bool()> servicePanelShown;

  void open();
  // The panel's function keys (F1, F3, F5, F6, F9); true when taken.
  bool pressKey(int key);

  void Button42Click();
  void Button45Click();
  void Button46Click();
  void Button89Click();
  void Button90Click();
  void Button91Click();
  void summaryReport(const QString& code);

 signals:
  void closed();

 private:
  void build();
  void periodReport(const QString& code);
  void ordersReport(const QString& code);
  // The request with the code and the panel's choices; present() shows it.
  printing::ReportRequest request(const QString& code) const;
  void present(const printing::ReportRequest& request);
  db::Connection* conn_;
  ArchivePanel* archive_;
};

// The yearly chart ("Panel15") over the archive, from its "F10 :نمودارسال": the sum of
// the prescriptions' totals month by month of the archive's year field, drawn from one
// grouped statement and printed landscape.
class SalesChartPanel : public QFrame {
  Q_OBJECT
 public:
  SalesChartPanel(db::Connection* conn, ArchivePanel* archive, QWidget* parent = nullptr);

  printing::MonthChart* DBChart1;
  QPushButton* Button21;  // "F2 چاپ نمودار"
  QPushButton* Button20;  // "F9 بازگشت"

  void Button19Click();  // draws the year's chart and shows the panel
  void Button21Click();  // prints it
  // F9 while the chart is shown; true when taken.
  bool pressKey(int key);

 signals:
  void closed();

 private:
  db::Connection* conn_;
  ArchivePanel* archive_;
};
