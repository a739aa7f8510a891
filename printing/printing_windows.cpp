/*
 * Creates the four printing windows behind global pointers and deletes them in reverse order,
 * leaving the pointers null; only Form69 and Form70 are given the database connection, so it must
 * outlive their use of it.
 */
#include "printing/printing_windows.h"

printing::TForm68* Form68 = nullptr;
printing::TForm83* Form83 = nullptr;
printing::TForm69* Form69 = nullptr;
printing::TForm70* Form70 = nullptr;

namespace printing {

void CreatePrintingWindows(db::Connection* conn) {
  Form83 = new TForm83();
  Form68 = new TForm68();
  Form69 = new TForm69();
  Form70 = new TForm70();
  Form69->setConnection(conn);
  Form70->setConnection(conn);
}

void DestroyPrintingWindows() {
  delete Form70;
  delete Form69;
  delete Form68;
  delete Form83;
  Form70 = nullptr;
  Form69 = nullptr;
  Form68 = nullptr;
  Form83 = nullptr;
}

}  // namespace printing
