#pragma once
// Small .xls workbooks for the price-list tests, written by the committed script
// tests/data/write_xls.py (Debian's python3-xlwt).
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <vector>

#include "goods/core/spreadsheet.h"
#include "tests/support/test_db.h"

namespace goodstest {

// A cell: text, a number, or nothing.
using Cell = QJsonValue;
using Rows = std::vector<std::vector<Cell>>;

// Writes a one-sheet .xls with the committed script and reads it back.
class SheetFiles {
 public:
  QString write(const QString& sheetName, const Rows& rows) {
    QJsonArray jrows;
    for (const auto& r : rows) {
      QJsonArray jr;
      for (const Cell& c : r) jr.append(c);
      jrows.append(jr);
    }
    QJsonObject sheet{{"name", sheetName}, {"rows", jrows}};
    const QString path = dir_.filePath(QStringLiteral("list%1.xls").arg(++n_));
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {testsupport::TestDataPath(QStringLiteral("write_xls.py")), path});
    p.write(QJsonDocument(QJsonObject{{"sheets", QJsonArray{sheet}}}).toJson());
    p.closeWriteChannel();
    p.waitForFinished();
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return path;
  }
  goods::Sheet read(const QString& sheetName, const Rows& rows) {
    auto r = goods::ReadSheet(write(sheetName, rows), sheetName);
    EXPECT_TRUE(std::holds_alternative<goods::Sheet>(r));
    return std::holds_alternative<goods::Sheet>(r) ? std::get<goods::Sheet>(r) : goods::Sheet{};
  }

 private:
  QTemporaryDir dir_;
  int n_ = 0;
};

// The social-security sheet: F1..F26 with an empty first row but for a title in F2;
// only F10 (price) and F26 (generic code) matter here.
inline Rows socialSecurity(const std::vector<std::pair<Cell, Cell>>& codePrice) {
  Rows rows;
  std::vector<Cell> header(26, Cell());
  header[1] = QStringLiteral("فهرست قيمت");
  rows.push_back(header);
  for (const auto& [code, price] : codePrice) {
    std::vector<Cell> r(26, Cell());
    r[9] = price;
    r[14] = QStringLiteral("نام");
    r[25] = code;
    rows.push_back(r);
  }
  return rows;
}

}  // namespace goodstest
