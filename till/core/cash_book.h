#pragma once
#include <QString>
#include <QVariantMap>
#include <optional>
#include <vector>

#include "common/core/money.h"
#include "db/schema.h"
#include "till/core/till_list.h"

namespace db {
class Connection;
class RowValues;
}

// The till's cash book: free entries of amounts received and paid at the till ("SANDOG"),
// each with a date, a title from the list of titles ("SANDOG1"), up to three group
// levels, a code and notes; its search, its totals with the balance, and its titles.
// Every entry is checked here, whichever control adds it: a real Solar Hijri date, a
// whole-number code, at least one amount, amounts in whole rials from 0 up to
// kMaxCashAmount (so that the totals of a book never leave 64 bits).  The
// table's own checks refuse a row without an amount or with a negative one.
namespace till {

inline constexpr const char* kCashBookModule = "till_cash_book";
// The largest amount of one entry: 999,999,999,999,999 rials.
inline constexpr qint64 kMaxCashAmount = 999'999'999'999'999LL;

// The cash book and its titles, and the index the till reports read the stamps by.
// Needs the till's tables ("C2" with its stamps).
std::vector<db::Migration> CashBookMigrations();

// An entry as typed on the till.
struct CashEntryTexts {
  QString date;      // "yyyy/mm/dd"
  QString paid;      // amount paid, empty when none
  QString received;  // amount received, empty when none
  QString title;
  QString code;
  QString group1, group2, group3;
  QString notes;
};

struct CashEntry {
  QString date;
  std::optional<common::Rials> received;
  std::optional<common::Rials> paid;
  QString title;
  qint64 code = 0;
  QString group1, group2, group3;
  QString notes;
};

// Which field a refusal concerns, so that the screen can put the focus there.
enum class CashField { kNone, kDate, kPaid, kReceived, kTitle, kCode };

struct CashEntryCheck {
  std::optional<CashEntry> entry;  // set when the texts make an entry
  CashField field = CashField::kNone;
  QString message;  // Persian, for a refusal
};

CashEntryCheck CheckCashEntry(const CashEntryTexts& texts);
// Adds a checked entry; returns its key ("PRIMAR").  Throws db::DbError.
qint64 AddCashEntry(db::Connection& conn, const CashEntry& entry);
// Removes one entry as the list showed it, only while it still holds every value listed
// (db::RowDelete); false when it was changed or removed elsewhere.
bool DeleteCashEntry(db::Connection& conn, qint64 key, const db::RowValues& listed);

// The search fields of the cash book.
struct CashSearch {
  QString from, to;  // "yyyy/mm/dd", compared as text
  QString group1, group2, group3;  // prefixes
  QString code;      // contained in the code
  QString title;     // prefix
};

// Why the search dates make no search (one of them half typed or not a real date, one
// given without the other, the range reversed), or empty.  Both empty is a search.
QString CheckCashSearch(const CashSearch& search);
// "جستجو": the entries between the two dates matching the groups, code and title.
TillStatement CashSearchStatement(const CashSearch& search);
// Enter in the to-date: the entries between the two dates, or every entry when both
// dates are empty.
TillStatement CashRangeStatement(const QString& from, const QString& to);

struct CashTotals {
  common::Rials received = 0;
  common::Rials paid = 0;
  common::Rials balance() const { return common::SubtractRials(received, paid); }
};
// The totals of what "جستجو" lists; a sum over no entry is 0.
CashTotals CashBookTotals(db::Connection& conn, const CashSearch& search);

// A title of the cash book.
struct CashTitle {
  qint64 key = -1;  // "PRIMAR"; -1 for a new title
  QString group1, group2, group3;
  QString code;
  QString title;
};
// Why a title cannot be stored, or empty.
QString CheckCashTitle(const CashTitle& title);
// Inserts a new title or changes a stored one; returns its key.  Given what the screen
// read (seen), only the columns that differ from it are written, and only while they
// still hold it (db::RowEdit): a title removed, or changed on those columns, elsewhere
// meanwhile is refused with db::Dataset::kRowChangedElsewhere (db::RowRefused).  Without
// seen every column is written.  Throws db::DbError.
qint64 SaveCashTitle(db::Connection& conn, const CashTitle& title, const CashTitle* seen = nullptr);
// Removes a title as the list showed it, under the same rule.
bool DeleteCashTitle(db::Connection& conn, qint64 key, const db::RowValues& listed);
std::vector<CashTitle> CashTitles(db::Connection& conn);

// The header of the printed cash book.
QVariantMap CashBookReportHeader(const QString& today, const QString& pharmacyName);

}  // namespace till
