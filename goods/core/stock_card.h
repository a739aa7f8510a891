#pragma once
#include <QString>
#include <functional>
#include <optional>

#include "common/core/money.h"
#include "db/transaction.h"

namespace db {
class Connection;
}

// The stock card of one goods item and the goods turnover of a period, written into the
// print staging tables that their report layouts read.  Both belong to the operator who
// asked for them: two workstations print their own rows at the same time.
namespace goods {

// Who asks and what the report's header shows.
struct ReportStamp {
  qint64 ownerId = 0;     // the operator's user id ("OPRUID")
  QString operatorName;   // "OPRATO"
  QString today;          // "TARIKH", yyyy/mm/dd
  QString pharmacyName;   // "NBE"
};

// A period typed into two date fields (mask "9999/99/99": an untouched field reads
// "    /  /  ").  Both dates must be real dates; with fromMayBeEmpty an untouched
// from-date means "from the first movement" and comes back as "".
struct Period {
  QString from, to;
  QString error;  // the Persian message when the dates are refused; empty when accepted
  bool ok() const { return error.isEmpty(); }
};
Period CheckPeriod(const QString& fromText, const QString& toText, bool fromMayBeEmpty = false);

// The line archives of the documents that move stock.  Those of the modules not yet in
// the database are skipped.
inline constexpr const char* kPurchaseLines = "FA2-2";
inline constexpr const char* kPurchaseReturnLines = "BA2-2";
inline constexpr const char* kSaleLines = "C22";
inline constexpr const char* kHospitalLines = "AA22";
bool HasTable(db::Connection& conn, const QString& table);

// The reading of a report that sums or sorts a period's lines per goods item.  On
// PostgreSQL it runs in a transaction of its own (or the caller's) whose sums and sorts
// have the working memory to group 50,000 goods without spilling to disk, which the
// server's default does not give; finish() ends it.  Nothing on SQLite, where a
// transaction would take the write lock.
class ReportReading {
 public:
  explicit ReportReading(db::Connection& conn);
  void finish();

 private:
  std::optional<db::Transaction> tx_;
};

// The kinds of movement on the card ("NF").
inline const QString kCardPurchase = QStringLiteral("خريد");
inline const QString kCardPurchaseReturn = QStringLiteral("برگشت ازخريد");
inline const QString kCardPharmacySale = QStringLiteral("فروش داروخانه");
inline const QString kCardHospitalSale = QStringLiteral("فروش بيمارستاني");
// A customer return's line and a return sheet's line: goods given back, not sold.
inline const QString kCardPharmacyReturn = QStringLiteral("مرجوعي داروخانه");
inline const QString kCardHospitalReturn = QStringLiteral("مرجوعي بيمارستاني");

// Replaces the operator's card ("DPRIN3" header, "DPRIN2" lines) with the purchases,
// purchase returns, pharmacy sales and hospital sales of one goods item in the period
// (from "" = from the first movement); returns the number of lines.  The layout reads
// the lines ordered by "TARIKH", "SAAT", "SEQ", "RID".  The period must have passed
// CheckPeriod.  Database errors throw db::DbError and leave the earlier card as it was.
int BuildStockCard(db::Connection& conn, qint64 cod1, const Period& period, const ReportStamp& stamp);

// An average unit price as the turnover prints it: amount / count rounded to a whole
// rial, an exact half to the even neighbour; 0 when the counts sum to zero.
common::Rials AveragePrice(common::Quantity amount, common::Quantity count);

struct TurnoverCounts {
  int purchased = 0;  // "DPRIN5" rows
  int sold = 0;       // "DPRIN6" rows with sales
  int unsold = 0;     // "DPRIN6" rows of usable goods without sales
};

// Replaces the operator's turnover: "DPRIN5" purchases per goods item (count and average
// purchase price), "DPRIN6" sales per goods item (count and average approved price) plus
// every usable goods item without sales (count 0), and the "DPRIN4" header with the
// period's technical fees and wages.  progress (optional) hears 10..90 as the steps go.
// One transaction: a failure leaves the operator's earlier turnover in place.
TurnoverCounts BuildTurnover(db::Connection& conn, const Period& period, const ReportStamp& stamp,
                             const std::function<void(int)>& progress = {});

// The turnover's rows as its layouts print them, by goods code: each goods item bought in
// the period ("DPRIN5": "NUMBER", "BUYTOT") with its names ("NAME1", "FORM", "DOZ") and
// its sales beside it ("DPRIN6": "SNUMBER", "SALTOT"), and each item sold but not bought,
// with a bought quantity and price of 0.  The usable goods without sales (count 0) stay
// out.  Binds ":o", the owner's user id.
QString TurnoverRowsSql();

}  // namespace goods
