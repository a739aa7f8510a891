#pragma once
#include <QString>

#include "purchases/core/exchange_import.h"

namespace purchases {

// The exchange file as the selling installation writes it: an Access database (.accdb
// or .mdb) with the header table "FA2" and the line table "FA3", read with libmdb.
// Every value is taken as its text.
class MdbExchangeReader : public ExchangeReader {
 public:
  explicit MdbExchangeReader(QString path) : path_(std::move(path)) {}
  bool read(std::vector<ExchangeInvoice>* invoices, QString* error) override;

 private:
  QString path_;
};

// The kind of a file column as far as its values' text goes.
enum class ExchangeColumnKind {
  kOther,
  kFixedPoint,  // Access Currency or Numeric: libmdb writes the scale's digits, "25000.0000"
};

// The text the reader hands on for one value.  Amounts are whole rials: a fixed-point
// value whose fraction is zero ("25000.0000") is read as its whole number ("25000"); a
// fraction other than zero is kept, so that the import refuses the amount.  Other
// columns' values stay as they are.
QString ExchangeCellText(ExchangeColumnKind kind, const QString& text);

// "factor.accdb" in the program's working folder.
QString DefaultExchangeFile();

}  // namespace purchases
