#pragma once
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>
#include <array>
#include <functional>
#include <optional>

#include "clinic/core/equipment.h"
#include "common/db_controls.h"
#include "db/row_edit.h"

namespace db {
class Connection;
class Dataset;
}  // namespace db
namespace printing {
class ReportViewer;
}  // namespace printing

// The clinic's medical equipment register ("Form114", caption "تجهيزات"): the devices
// with their identity, maker, accessories, warranty, servicing, state and user levels,
// each at an installation place and a health centre picked from two small lists; the
// failures, repairs and services of the current device; a search by the first letters of
// nine fields within a centre, and the listed devices printed.  Created once and kept.
class TForm114 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm114(db::Connection* conn, QWidget* parent = nullptr);
  ~TForm114() override;

  // Shows the window maximised with the focus on the first field; the lists stay as the
  // last search or registration left them (closed until the first).
  void showRegister();
  // "بازگشت": the window has closed.
  std::function<void()> onBack;
  // Where the list is printed (the general viewer unless told).
  void setReportViewer(printing::ReportViewer* viewer) { viewer_ = viewer; }

  // The four bands across the top.
  QFrame *Panel1, *Panel2, *Panel3, *Panel4;
  // The device's fields (see clinic::DeviceDraft for the column each fills).
  QLineEdit *Edit1, *Edit2, *Edit3, *Edit4, *Edit5, *Edit6, *Edit9;
  QLineEdit *Edit7, *Edit10, *Edit11, *Edit12, *Edit13, *Edit14;  // accessories 1 to 6
  QLineEdit *Edit15, *Edit16, *Edit17, *Edit18, *Edit19;
  QLineEdit *Edit8, *Edit24;   // read-only: the picked installation place and its code
  QLineEdit *Edit21, *Edit29;  // read-only: the picked health centre and its code
  QLineEdit *MaskEdit1, *MaskEdit2, *MaskEdit3;  // installed, warranty from and to ("9999/99/99", digits kept)
  // The lists that take no typing: serviced by, current state, workload.
  QComboBox *ComboBox1, *ComboBox2, *ComboBox3;
  QCheckBox* CheckBox1;  // "سرويس دهي منظم"
  QCheckBox *CheckBox2, *CheckBox3, *CheckBox4, *CheckBox5, *CheckBox6;  // user levels
  QCheckBox* CheckBox7;  // "نمايش": moving in the device list shows the device in the fields
  QPushButton* Button2;   // "محل نصب"
  QPushButton* Button3;   // "نام مرکزدرماني"
  QPushButton* Button10;  // "جستجو"

  // The device list and its keys.
  common::DBGrid* DBGrid1;
  db::Dataset* ADOQuery1;
  QFrame* DBNavigator1;
  common::DBEdit* DBEdit1;  // hidden: the current device's PRIMAR
  QPushButton* Button4;     // "ثبت مشخصات"
  QPushButton* Button8;     // "RESET" of the device fields

  // The events of the current device and their keys.
  common::DBGrid* DBGrid2;
  db::Dataset* ADOQuery2;
  QFrame* DBNavigator2;
  QPushButton* Button5;  // "ثبت تعميرات"
  QPushButton* Button9;  // "RESET" of the event fields
  QPushButton* Button1;  // "بازگشت"

  // The event panel "تعميرات".
  QFrame* Panel5;
  QLineEdit* Edit20;  // read-only: the current device's identification code
  QLineEdit *MaskEdit6, *MaskEdit4, *MaskEdit5;  // failure, service, next service
  QLineEdit *Edit22, *Edit25, *Edit26, *Edit27, *Edit28, *Edit23;
  QPushButton* Button11;  // "چاپ گزارش"
  QLineEdit* Edit30;      // hidden: the report code handed to the viewer

  // The pick lists over the window: places ("TJ3") and health centres ("TJ4").
  QFrame *Panel6, *Panel7;
  common::DBGrid *DBGrid3, *DBGrid4;
  db::Dataset *ADOQuery3, *ADOQuery4;
  QFrame *DBNavigator3, *DBNavigator4;
  QPushButton *Button6, *Button7;  // "ثبت اطلاعات"

  // The device or event whose edit the navigator began, while it lasts.
  std::optional<qint64> editingDevice() const { return editingDevice_; }
  std::optional<qint64> editingRepair() const { return editingRepair_; }

  void Button1Click();
  void Button4Click();
  void Button5Click();
  void Button8Click();
  void Button9Click();
  void Button10Click();
  void Button11Click();
  void togglePickList(clinic::EquipmentList list);
  void pick(clinic::EquipmentList list);

 private:
  void buildBands(QWidget* top);
  QFrame* buildEventPanel();
  QFrame* buildPickList(clinic::EquipmentList list);
  QFrame* buildDeviceNavigator();
  QFrame* buildRepairNavigator();
  QFrame* buildListNavigator(clinic::EquipmentList list);
  void wireKeys();
  void placePickList(QFrame* panel);

  void deviceChanged();
  void showDevice(const clinic::DeviceDraft& d);
  clinic::DeviceDraft deviceDraft() const;
  clinic::RepairDraft repairDraft() const;
  void showRepair(const clinic::RepairDraft& d);
  void clearDeviceFields();
  QWidget* deviceControl(clinic::DeviceField f) const;
  QWidget* repairControl(clinic::RepairField f) const;
  std::optional<qint64> currentDevice() const;
  std::optional<qint64> currentRepair() const;
  void openDevices(const clinic::EquipmentStatement& s, std::optional<qint64> goTo = std::nullopt);
  void openRepairs(qint64 deviceKey);
  void editDevice();
  void postDevice();
  void deleteDevice();
  void editRepair();
  void postRepair();
  void deleteRepair();
  void say(const QString& sentence, QWidget* focusAfter = nullptr);

  db::Connection* conn_;
  printing::ReportViewer* viewer_ = nullptr;
  std::optional<qint64> editingDevice_, editingRepair_;
  db::RowValues editingDeviceRead_, editingRepairRead_;  // their rows when the editing began
  qint64 shownDevice_ = -1;  // the device whose events the event list holds
};

extern TForm114* Form114;
