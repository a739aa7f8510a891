#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <vector>

#include "db/row_edit.h"

namespace db {
class Connection;
}

// The coverage lists ("CKHARG"): per insurer, goods out of coverage ("غيربيمه اي") or
// under a commitment ("-") with the insurer's approved price, condition and percent.  A
// pair (goods, insurer) has at most one row: the database's unique index refuses the
// second, also when two workstations register it at once.
namespace dispensing::claims {

// The five insurers of the group panel, in its order.
const QStringList& GroupInsurers();

// The goods item registered, as the goods row holds it.
struct CoverageGoods {
  qint64 code = 0;  // "COD1"
  QString optionalCode, tradeName, genericName, persianName, form, dose;  // "COD2", "NAME1", "NAME2", "NAME3", "FORM", "DOZ"
};

struct CoverageEntry {
  bool commitment = false;  // false: out of coverage
  QString price;            // commitments: the approved price, whole rials or empty
  QString condition;        // commitments: "TAKHAS", "-" when empty
};

struct CoverageOutcome {
  QString message;            // Persian, when refused (nothing stored)
  QStringList registered;     // insurers that received the row
  QStringList alreadyListed;  // insurers whose list had the goods already
  bool ok() const { return message.isEmpty(); }
};

// Registers the goods for each insurer (one for a single registration, the ticked ones
// of the group panel), all in one transaction.
CoverageOutcome RegisterCoverage(db::Connection& conn, const CoverageGoods& goods, const CoverageEntry& entry,
                                 const QStringList& insurers);

// The three values of a row edited on the review list, as typed.
struct CoverageValues {
  QString price;      // "SALE1": the approved price in whole rials, or empty
  QString share;      // "PRODUC": the organisation's percent, a whole number 0..100, or empty
  QString condition;  // "TAKHAS": free text; empty keeps a commitment's "-"
  bool operator==(const CoverageValues&) const = default;
};

enum class CoverageField { kNone, kPrice, kShare };

struct CoverageEditOutcome {
  QString message;                             // Persian, when refused (nothing stored)
  CoverageField field = CoverageField::kNone;  // the field at fault
  int updated = 0;                             // rows changed
  bool ok() const { return message.isEmpty(); }
};

// Checks the typed values (Persian and Arabic digits read as Latin ones).
CoverageEditOutcome CheckCoverageValues(const CoverageValues& typed);
// Stores the values into row "PRIMAR" = key.  loaded is the row as the list showed it: a
// row changed or deleted on another workstation since is refused, not overwritten.
CoverageEditOutcome EditCoverageRow(db::Connection& conn, qint64 key, const CoverageValues& loaded,
                                    const CoverageValues& typed);
// Stores the values into the goods' row of each insurer that lists it (the others are
// skipped), in one transaction.
CoverageEditOutcome EditCoverageGroup(db::Connection& conn, qint64 goodsCode, const QStringList& insurers,
                                      const CoverageValues& typed);

// Deletes one row as the list showed it (db::RowDelete); false when it was changed or
// deleted meanwhile elsewhere.
bool DeleteCoverageRow(db::Connection& conn, qint64 key, const db::RowValues& listed);
// Deletes the goods of the row the list showed from each insurer's list, in one
// transaction, only while that row still holds what the list showed; returns the rows
// gone, or nothing (and deletes nothing) when it was changed or deleted meanwhile elsewhere.
std::optional<int> DeleteCoverageGroup(db::Connection& conn, qint64 key, const db::RowValues& listed,
                                       const QStringList& insurers);
// A row of an insurer's list as the list showed it.
struct ListedCoverageRow {
  qint64 key = 0;         // "PRIMAR"
  db::RowValues values;   // every column read
};
// Deletes an insurer's whole list as the list showed it, in one transaction (management
// only: the caller checks the job): only while the insurer's list still holds exactly
// those rows, each as it was read.  Returns the rows gone, or nothing (and deletes
// nothing) when a row was changed, added or deleted meanwhile elsewhere.
std::optional<int> DeleteCoverageList(db::Connection& conn, const QString& insurer,
                                      const std::vector<ListedCoverageRow>& listed);
int CountCoverageRows(db::Connection& conn, const QString& insurer);

// The code that, typed into the review list's code field by a manager, shows the whole
// list's deletion.  Kept in the settings table under this key; "8461" until set.
inline const QString kListDeletionCodeKey = QStringLiteral("dispensing/coverage-lists/deletion-code");
inline const QString kListDeletionDefaultCode = QStringLiteral("8461");
bool ListDeletionCodeMatches(db::Connection& conn, const QString& typed);

// The questions asked before a deletion.
QString ConfirmRowDeletion(const QString& goodsName, const QString& insurer);
QString ConfirmGroupDeletion(const QString& goodsName, const QStringList& insurers);
QString ConfirmListDeletion(const QString& insurer, int rows);

inline const QString kChooseInsurerMessage = QStringLiteral("ابتدا بيمه طرف قرارداد را انتخاب کنيد.");

}  // namespace dispensing::claims
