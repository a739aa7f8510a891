#include "till/till_windows.h"

namespace till {

std::shared_ptr<CardTerminalLibrary> PlatformTerminalLibrary() { return std::make_shared<TerminalSimulator>(); }

void CreateTillWindows(db::Connection* conn, std::shared_ptr<CardTerminalLibrary> library) {
  if (!library) library = PlatformTerminalLibrary();
  new TfrmPosInterface(conn, library);
  new TForm142(conn);
  new TForm53(conn);
  frmPosInterface->openSettings = [] { Form142->openPreloaded(); };
  Form142->openPayment = [] { frmPosInterface->openFor({PaymentOrigin::kSettings, QString(), {}, {}}); };
  Form53->openSettings = [] { Form142->openPreloaded(); };
  Form53->openCardPayment = [](CardPaymentRequest r) { frmPosInterface->openFor(std::move(r)); };
}

void DestroyTillWindows() {
  delete Form53;
  delete Form142;
  delete frmPosInterface;
}

}  // namespace till
