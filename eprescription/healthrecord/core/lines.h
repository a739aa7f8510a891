#pragma once
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>
#include <vector>

#include "common/core/money.h"
#include "db/row_edit.h"
#include "eprescription/healthrecord/core/drug_search.h"
#include "eprescription/healthrecord/core/rows.h"

namespace db {
class Connection;
class Query;
}  // namespace db

// The operator's dispensed lines of the health record ("EHRLINES", by "OPRUID"): one is
// stored for each sale line the dispensing screen registers through the window's drug
// choice, with the prescribed item's usage codes and the sale line's shares.  Lines are
// numbered ("A2") 1, 2, … in the order of their keys; every line carries its own key in
// "AGHDAM", and a substitute line carries in "A1" the "AGHDAM" of the line it replaces.
// Substitutes stay out of the sums.  Every change is one transaction.
namespace eprescription::healthrecord {

// The dispensing screen's line fields when the sale line is registered.
struct SaleLineTexts {
  QString count;         // [MaskEdit3]
  QString lineAmount;    // [Edit19] count × price
  QString insuredShare;  // [Edit57]
  QString orgShare;      // [Edit46]
  // A free sale claims nothing from an insurer: the patient's share is the line amount,
  // and the dispensing screen's shares stay as they are.
  bool freeSale = false;
  QString cod1;  // [DBEdit1] the goods item registered
  QString cod5;  // [DBEdit270] its generic code
  // A line outside insurance (its mark "غيربيمه اي") claims nothing from the insurer
  // either, whatever the sale type: the patient pays it, as on a free sale.
  bool nonInsured = false;
};

// The drug chosen in the window, as it went to the dispensing screen's goods search.
struct DrugChoice {
  QString genericCode;  // the national list's generic code of the chosen drug
  bool byName = false;  // searched by its name (no goods had its code, or the name was asked for)
  QStringList listed;   // on the name route: the goods items ("COD1") that search listed
};
// Whether a registered sale line is the chosen drug: its goods item's generic code is the
// drug's, or, on the name route, the item is one that search listed.  Any other goods
// item (another name or code typed meanwhile) is not that drug, and ends the choice.
bool IsChosenDrug(const DrugChoice& choice, const QString& cod1, const QString& cod5);

struct StoreLineInput {
  bool combination = false;  // [CheckBox3] "ترکيبي": the item's own name, no codes
  bool newGoods = false;     // "کالاي جديد": goods the prescription did not name
  NationalDrug drug;         // the current row of the national list
  PrescribedItemRow item;    // the current prescribed item
  SaleLineTexts sale;
};

struct LineSums {
  common::Rials insured = 0;       // "B"
  common::Rials organisation = 0;  // "B1"
  common::Rials total = 0;         // "SHOMARHDOVOM"
};

struct StoreLineResult {
  bool stored = false;
  QString message;  // why nothing was stored
  qint64 key = 0;   // the new line's "PRIMAR"
  // On an insured line with the insured share 0 the whole line amount is the
  // organisation's share; the
  // dispensing screen shows this text in its organisation-share field and registers the
  // sale line with it.
  std::optional<QString> orgShareForScreen;
  LineSums sums;
};

// What the shares come to, checked before anything is written (also for the dispensing
// screen, which applies orgShareForScreen before it writes the sale line).
struct LineShares {
  bool ok = false;
  QString message;
  common::Rials insured = 0, organisation = 0, total = 0;
  std::optional<QString> orgShareForScreen;
};
LineShares ComputeShares(const SaleLineTexts& sale);

// Stores one line for the owner, numbers the owner's lines again and copies each key into
// "AGHDAM".  A share that is not a whole number stores nothing and says so.
StoreLineResult StoreLine(db::Connection& conn, const Owner& owner, const StoreLineInput& input);

// The sums of the owner's main lines (64-bit).
LineSums OwnerSums(db::Connection& conn, const Owner& owner);

// The owner's lines in their order: all, the main lines ("A1" empty) or the substitutes.
enum class LineKind { kAll, kMain, kSubstitute };
std::vector<DispensedLineRow> OwnerLines(db::Connection& conn, const Owner& owner, LineKind kind = LineKind::kAll);

// Deletes one of the owner's lines and numbers the rest again; false when it was not
// the owner's line (or gone).
bool DeleteLine(db::Connection& conn, const Owner& owner, qint64 key);
// Deletes every line of the owner (the window asks first); returns how many went.
int DeleteAllLines(db::Connection& conn, const Owner& owner);

// "جايگزين": every line of the owner carries its own key in "AGHDAM" again.
void CopyKeys(db::Connection& conn, const Owner& owner);

// A value typed into the lines grid.  The text columns take the text as it stands; "B",
// "B1" and "SHOMARHDOVOM" take a whole number of rials, else the message says so and
// nothing changes; "PRIMAR" and the owner's columns cannot be typed.
struct LineEdit {
  bool ok = false;
  QString message;
};
LineEdit EditLine(db::Connection& conn, const Owner& owner, qint64 key, const QString& column, const QString& text);
// Values typed into one line (column, text), each under the rules above, written in one
// statement: only the columns that differ from the line as the grid read it, and only
// while they still hold it (db::RowEdit).  A line removed, or changed on those columns,
// elsewhere meanwhile is refused with db::Dataset::kRowChangedElsewhere, nothing written.
LineEdit EditLine(db::Connection& conn, const Owner& owner, qint64 key,
                  const std::vector<std::pair<QString, QString>>& typed, const db::RowValues& read);

// A value-set pick on a line: its code and text into the two columns, in one statement.
bool SetLineValue(db::Connection& conn, const Owner& owner, qint64 key, const QString& codeColumn, const QString& code,
                  const QString& textColumn, const QString& text);

// The columns of a line the grid may change.
bool IsEditableLineColumn(const QString& column);

// For the archive, which keeps lines of the same shape.
namespace detail {
QString LineColumns();  // the columns ReadLine reads, "PRIMAR" first
DispensedLineRow ReadLine(db::Query& q);
QVariantMap LineValues(const DispensedLineRow& row);  // every column but "PRIMAR"
void NumberLines(db::Connection& conn, qint64 ownerId);
}  // namespace detail

}  // namespace eprescription::healthrecord
