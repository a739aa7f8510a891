/*
 * Creates the three till windows and joins them by callbacks that read the global window pointers
 * when they run.
 */
#include "till/till_windows.h"

#include "common/core/outside_services.h"

namespace till {

std::shared_ptr<CardTerminalLibrary> PlatformTerminalLibrary(db::Connection* conn) {
  if (conn && common::UsesSimulator(*conn, common::OutsideService::kCardTerminal))
    return std::make_shared<TerminalSimulator>();
  return std::make_shared<MissingTerminalLibrary>();
}

void CreateTillWindows(db::Connection* conn, std::shared_ptr<CardTerminalLibrary> library) {
  if (!library) library = PlatformTerminalLibrary(conn);
  // The results of new are dropped, so the lines below and DestroyTillWindows rely on the globals
  // being set during construction.
  new TfrmPosInterface(conn, library);
  new TForm142(conn);
  new TForm53(conn);
  frmPosInterface->openSettings = [] { Form142->openPreloaded(); };
  Form142->openPayment = [] { frmPosInterface->openFor({PaymentOrigin::kSettings, QString(), {}, {}}); };
  Form53->openSettings = [] { Form142->openPreloaded(); };
  Form53->openCardPayment = [](CardPaymentRequest r) { frmPosInterface->openFor(std::move(r)); };
}

void DestroyTillWindows() {
  // Reverse order of creation: Form53, whose callbacks reach the other two, goes first.
  delete Form53;
  delete Form142;
  delete frmPosInterface;
}

}  // namespace till
