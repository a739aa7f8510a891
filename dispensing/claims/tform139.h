#pragma once
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>
#include <map>

#include "db/dataset.h"
#include "dispensing/claims/core/cover_sheets.h"

namespace db {
class Connection;
}
class InsuranceReportPanel;

// The monthly cover sheets ("Form139"): the pharmacy's data, kept in one row and stored
// field by field as each is left, and the sheets of the social-security insurer, the
// health-services insurer and the contract chosen on the insurance report panel.  Each
// print computes its rows and hands them to the layout with the request.
class TForm139 : public QWidget {
  Q_OBJECT
 public:
  TForm139(db::Connection* conn, QWidget* parent = nullptr);

  // Shown from the insurance report panel, whose contract, period and marker it takes.
  void openFor(InsuranceReportPanel* panel);

  db::Dataset* ADOQuery3;  // the sheet's rows handed to the layout
  QComboBox *ComboBox1, *ComboBox2, *ComboBox3;  // month, year, province
  QLineEdit *Edit1, *Edit2, *Edit3;  // count, organisation's share, typed total
  QLineEdit* Edit6;                  // the social-security sale type summed
  QLineEdit* Edit7;                  // the report code last printed
  QLineEdit* Edit8;                  // the insurer's name on the sheet
  QLineEdit *Edit9, *Edit10, *Edit11, *Edit12, *Edit13;   // first typed social-security row
  QLineEdit *Edit14, *Edit15, *Edit16, *Edit17, *Edit18;  // second
  QFrame *Panel1, *Panel2, *Panel3, *Panel4;  // social security, health services, armed forces, others
  QPushButton *Button3, *Button2, *Button1, *Button5;  // choose the sheet
  QPushButton *Button4, *Button6, *Button7, *Button8;  // print
  // The pharmacy's data fields by column ("A11" ...).
  std::map<QString, QLineEdit*> DataFields;

  void Button4Click();  // social security
  void Button6Click();  // health services
  void Button7Click();  // armed forces and other insurers

 private:
  void build();
  void showSheet(QFrame* panel);
  void loadData();
  dispensing::claims::SheetHeading heading() const;
  void printRows(const QString& code, const std::vector<dispensing::claims::SheetRow>& rows);
  db::Connection* conn_;
  InsuranceReportPanel* panel_ = nullptr;
};
