#pragma once
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <functional>
#include <optional>

#include "clinic/core/services.h"

namespace db {
class Connection;
}
namespace common {
class DBGrid;
class DBEdit;
}  // namespace common

// The services billing screen's catalogue panel ("Panel6"): the work group's services
// with their search boxes, the list "DBGrid9" (editable, with its navigator "DBNavigator6",
// for job code "1"), the new-service panel "Panel7" behind "ثبت نام کالا/خدمات", and the
// coefficient tool at its foot.  It keeps no rule state: the current service is read from
// the list when asked.
class ServicesCatalogue : public QFrame {
  Q_OBJECT
 public:
  explicit ServicesCatalogue(db::Connection* conn, QWidget* parent = nullptr);
  ~ServicesCatalogue() override;

  // The screen's work group (Edit4) and the user's job code, set by the billing screen
  // when it is shown or an admission is picked.
  void setWorkGroup(const QString& workGroup);
  void setJobCode(const QString& jobCode);

  // "نمايش خدمت": shows the panel listing the group's services, the focus on the quick
  // code box Edit27.
  void open();
  // Lists the work group's services whose group equals the screen's (the screen's show).
  void listGroup();
  // The service the list is on, read from the catalogue; nothing when the list is empty.
  std::optional<clinic::Service> currentService() const;
  // Focus to the list (the screen's F2, F3, F7, F8, F10, F11, F12 while the panel shows).
  void focusList();
  // Whether a row of the list is still typed, not stored.
  bool rowPending() const;
  // A row still typed is stored, a refused one dropped only after «بله»; then runs once
  // nothing is left typed (not after «خير», which keeps the row as typed).
  void settle(std::function<void()> then);
  // The panel and its new-service panel hidden, as the screen opens again (nothing typed
  // left in the list: settle first).
  void putAway();

  // A double click took the current service (the panel hides itself first).
  std::function<void(const clinic::Service&)> onDoubleClick;
  // Enter in the list: the screen moves to the count; the panel stays.
  std::function<void(const clinic::Service&)> onEnter;
  // The current row changed (the screen shows its name and tariffs in the line fields).
  std::function<void()> onCurrentChanged;

  // Search boxes: name, insured tariff, free tariff, tooth, jaw, side, first three letters,
  // quick code.
  QLineEdit *Edit17, *Edit26, *Edit31, *Edit32, *Edit33, *Edit34, *Edit35, *Edit27;
  common::DBGrid* DBGrid9;
  QFrame* DBNavigator6;
  QPushButton* Button8;  // "ثبت نام کالا/خدمات"

  // The new service's panel.
  QFrame* Panel7;
  QLineEdit *Edit37, *Edit38, *Edit39, *Edit28, *Edit29, *Edit30;
  common::DBEdit* DBEdit10;  // the work group chosen with DBNavigator4
  QFrame *DBNavigator4, *DBNavigator3;
  QPushButton *Button5, *Button9;  // "ثبت", "بازگشت"

  // The coefficient tool: unit value, work group, and its button.
  QLineEdit *Edit50, *Edit51;
  QPushButton* Button19;

  void Button5Click();
  void Button8Click();
  void Button19Click();

 private:
  struct Impl;
  Impl* d_;
};
