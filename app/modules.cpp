#include "app/modules.h"

#include "app/core/app_schema.h"
#include "app/tform1.h"
#include "app/tform54.h"
#include "db/connection.h"
#include "dispensing/core/dispensing_demo.h"
#include "dispensing/core/dispensing_schema.h"
#include "dispensing/dispensing_windows.h"
#include "dispensing/tform29.h"
#include "common/core/session.h"
#include "dispensing/header/core/header_schema.h"
#include "goods/core/goods_demo.h"
#include "goods/core/goods_schema.h"
#include "goods/goods_windows.h"
#include "goods/stock_list_report.h"
#include "goods/tform2.h"
#include "goods/tform4.h"
#include "printing/migrations.h"
#include "printing/printing_windows.h"
#include "transfers/core/transfer_schema.h"
#include "transfers/tform15.h"

namespace app {

std::vector<db::Migration> AllMigrations() {
  std::vector<db::Migration> all = db::CoreMigrations();
  for (auto&& list : {AppMigrations(), printing::PrintingMigrations(), goods::GoodsMigrations(),
                            dispensing::DispensingMigrations(), dispensing::header::DispensingHeaderMigrations(),
                      transfers::TransferMigrations()}) all.insert(all.end(), list.begin(), list.end());
  return all;
}

void SeedDemo(db::Connection& conn) {
  SeedAppDemo(conn);
  goods::SeedGoodsDemo(conn);
  dispensing::SeedDispensingDemo(conn);
  dispensing::header::SeedDispensingHeaderDemo(conn);
}

void CreateModuleWindows(db::Connection* conn) {
  printing::CreatePrintingWindows(conn);
  CreateGoodsWindows(conn);
  CreateDispensingWindows(conn);
  transfers::CreateTransferWindows(conn, Form70);
  // The fee settings carry the pharmacy kind and the day hours that the main window's
  // night-and-holiday clock follows.
  Form29->OnFeeSettingsClosed = [](const QString& kind, const QString& from, const QString& to) {
    Form1->Edit40->setText(kind);
    Form1->Edit38->setText(from);
    Form1->Edit39->setText(to);
    common::Session().pharmacyKind = kind;
  };
  UseStockListViewer(Form70, [] { return Form1 && Form1->Panel3->isVisible(); });
}

void DestroyModuleWindows() {
  DestroyDispensingWindows();
  transfers::DestroyTransferWindows();
  delete Form2;
  delete Form4;
  delete Form7;
  Form2 = nullptr;
  Form4 = nullptr;
  Form7 = nullptr;
  printing::DestroyPrintingWindows();
}

void WireMainWindowEntries() {
  Form1->setEntryOpener(kF1, [] {
    // The dispensing screen obeys the stored options on every workstation, also where
    // the user has no administration entry to load them.
    Form54->loadForDispensing();
    OpenDispensingScreen();
  });
  Form1->setEntryOpener(kF7, [] {
    Form54->show();
    Form54->raise();
    Form54->loadForAdministration();
  });
  Form1->setEntryOpener(kF10, [] { Form2->openFromMainWindow(); });
  Form1->setEntryOpener(kF5, [] {
    Form54->loadForDispensing();
    Form15->openFromMainWindow();
  });
}

}  // namespace app
