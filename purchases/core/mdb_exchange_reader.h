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

// "factor.accdb" in the program's working folder.
QString DefaultExchangeFile();

}  // namespace purchases
