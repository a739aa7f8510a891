#include "dispensing/dispensing_windows.h"

#include "common/core/session.h"
#include "common/message_window.h"
#include "db/tables.h"
#include "dispensing/core/dispensing_options.h"
#include "dispensing/core/dispensing_schema.h"
#include "dispensing/header/core/sale_type_rules.h"
#include "dispensing/price_dialogs.h"
#include "dispensing/tform138.h"
#include "dispensing/tform29.h"

void CreateDispensingWindows(db::Connection* conn, QWidget* parent) {
  if (!Form29) Form29 = new TForm29(conn, parent);
  if (!Form84) Form84 = new TForm84(parent);
  if (!Form140) Form140 = new TForm140(parent);
  if (!Form87) Form87 = new TForm87(parent);
  if (!Form138) Form138 = new TForm138(conn, parent);
}

void DestroyDispensingWindows() {
  delete Form138;
  Form138 = nullptr;
  delete Form84;
  Form84 = nullptr;
  delete Form140;
  Form140 = nullptr;
  delete Form87;
  Form87 = nullptr;
  delete Form29;
  Form29 = nullptr;
}

void OpenDispensingScreen() {
  TForm29* f = Form29;
  if (!f) return;
  f->Edit21->setText(QStringLiteral("دارد"));
  f->loadOptions();
  // Closed with its title-bar button in review, in an edit or over the archive: it
  // opens again on a new prescription.
  f->backToDispensing();
  f->startPrescription();
  f->show();
  f->raise();
  // The keyboard's too: the screen opens over the main window, also when that window
  // has just been given the keyboard back (after a message, a lost connection).
  f->activateWindow();
  common::Guarded(f, [f] {
    // The earlier names: this workstation's option, and always for the pharmacies that
    // name the patient first.
    f->CheckBox17->setChecked(dispensing::ReadWorkstationHeaderOption(*f->connection(), f->Edit338->text()) ||
                              dispensing::header::IsNamesFirstPharmacy(common::Session().pharmacyName));
  });
  // Without the price-change right the price fields are read-only.
  const common::SessionState& s = common::Session();
  if (!dispensing::PriceChangeAllowed(s.options[common::kPriceChangeNeedsManager], s.jobCode)) {
    for (QLineEdit* e : {static_cast<QLineEdit*>(f->DBEdit64), f->Edit238, f->Edit258}) e->setReadOnly(true);
  }
  f->loadPrintOptions();
  f->Edit214->setFocus();
}
