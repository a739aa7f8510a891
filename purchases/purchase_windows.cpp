/*
 * Creates the purchase screen once and clears its global pointer on destruction.
 */
#include "purchases/purchase_windows.h"

#include "purchases/tform5.h"

void CreatePurchaseWindows(db::Connection* conn, QWidget* parent) {
  if (!Form5) Form5 = new TForm5(conn, parent);
}

void DestroyPurchaseWindows() {
  delete Form5;
  Form5 = nullptr;
}
