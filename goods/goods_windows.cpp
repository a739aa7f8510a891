/*
 * Creates the goods windows once each; Form2 comes first because the report windows are given its
 * pointer.
 */
#include "goods/goods_windows.h"

#include "goods/tform2.h"
#include "goods/tform4.h"
#include "goods/goods_report_windows.h"

void CreateGoodsWindows(db::Connection* conn, QWidget* parent) {
  if (!Form2) Form2 = new TForm2(conn, parent);
  CreateGoodsReportWindows(Form2, conn, parent);
  if (!Form4) Form4 = new TForm4(parent);
  if (!Form7) Form7 = new TForm7(parent);
}
