#pragma once
#include <QString>
#include <optional>
#include <vector>

#include "common/core/money.h"
#include "goods/core/goods_search.h"
#include "hospital/lists/core/lists.h"

namespace db {
class Connection;
class Dialect;
}  // namespace db

// The hospital's contracted insurers ("ABEMEH"."NUMEBE") and, for each, the goods items
// registered out of its coverage or within it ("AKHARG"), each with the insurer's own unit
// price ("SAL", 0 for none).  A coverage row keeps a copy of the goods row's names as they
// were when it was registered; the line entry reads it by the item's code and the
// patient's insurer.  One row per item and insurer: the table's unique index on ("COD1",
// "NUMEBE") refuses a second one, so two workstations registering the same pair store one.
// The insurer's name is the key by value: an insurer with coverage rows is neither renamed
// nor deleted, so that its rows never lose it.
namespace hospital {

// "KHAREJ" of a coverage row.
enum class CoverageKind {
  kOutOfCoverage,  // "KH"
  kWithinCoverage, // "-"
};
QString CoverageMarkText(CoverageKind kind);

// The goods search of the entry panel: each field a prefix of its column (the computer
// code a prefix of its digits), "%" and "_" plain characters, an empty field no condition;
// rows in the order of their codes.  usable is the in-use filter ("دارد" as the panel
// opens).
struct CoverageGoodsSearch {
  QString cod1;    // "Edit99"
  QString name1;   // "Edit100"
  QString form;    // "Edit101"
  QString doz;     // "Edit102"
  QString name2;   // "Edit103"
  QString name3;   // "Edit104"
  QString usable;  // "Edit105"
  QString cod2;    // "Edit106"
};
inline const QString kUsableGoods = QStringLiteral("دارد");
goods::GoodsStatement CoverageGoodsStatement(const db::Dialect& dialect, const CoverageGoodsSearch& search);

// The price typed for a coverage row: empty is 0; otherwise whole rials from 0 up to
// 2,147,483,647 (digits of a Persian keyboard too), else no price.
std::optional<common::Rials> ParseCoveragePrice(const QString& typed);
inline const QString kBadPriceMessage = QStringLiteral("قيمت بايد عدد صحيح و مثبت ريالي باشد؛ آن را اصلاح کنيد.");
// "Form60": the item is listed for the insurer already, whatever its mark.
inline const QString kAlreadyListedMessage = QStringLiteral("اين کالا قبلا ثبت گرديده امکان ثبت مجدد نمي باشد.");

enum class CoverageSaveStatus {
  kStored,
  kNoInsurer,      // no insurer chosen: nothing is done, nothing said
  kBadPrice,       // kBadPriceMessage
  kAlreadyListed,  // kAlreadyListedMessage ("Form60")
  kInsurerGone,    // the insurer was removed from the register meanwhile
  kItemGone,       // the goods row is no longer there
};
struct CoverageSave {
  CoverageSaveStatus status = CoverageSaveStatus::kStored;
  qint64 primar = 0;  // the stored row's key
  QString message;    // Persian; empty when stored or when nothing is to be said
  bool ok() const { return status == CoverageSaveStatus::kStored; }
};

// Registers the goods item cod1 for the insurer: its codes and names copied from the goods
// row ("-" where empty), the mark of kind, the typed price as "SAL".
CoverageSave RegisterCoverage(db::Connection& conn, const QString& insurer, qint64 cod1, CoverageKind kind,
                              const QString& typedPrice);

// The statement of an insurer's rows, ordered by trade name (then by key): "PRIMAR",
// "COD1", "NAME1", "FORM", "DOZ", "NAME2", "NAME3", "KHAREJ", "SAL", "NUMEBE", "COD2".
goods::GoodsStatement CoverageRowsStatement(const QString& insurer);

// A new price for a stored row: kStored, kBadPrice, or kItemGone when the row was deleted
// meanwhile or its price is no longer `readPrice` (the price the list showed), with the
// message for either.  Without `readPrice` the price is written as long as the row is there.
CoverageSave ChangeCoveragePrice(db::Connection& conn, qint64 primar, const QString& typedPrice,
                                 const QVariant* readPrice = nullptr);

// Removes a stored row as the list showed it (db::RowDelete); false when it was changed or
// removed meanwhile elsewhere.
bool DeleteCoverageRow(db::Connection& conn, qint64 primar, const db::RowValues& listed);

// How many coverage rows name the insurer.
int CoverageRowCount(db::Connection& conn, const QString& insurer);

// Whether the insurer of the register row rid may be renamed or deleted: no coverage row
// names it, or another row of the register bears the same name and keeps them named.
bool InsurerFreeToChange(db::Connection& conn, qint64 rid);

// The insurer register, keyed by "RID", in the order of its keys.
std::vector<ListEntry> ReadInsurers(db::Connection& conn);
inline const QString kInsurerHasRowsMessage =
    QStringLiteral("براي اين بيمه کالاي خارج از تعهد يا در تعهد ثبت شده است؛ تغيير نام يا حذف آن ممکن نيست.");
// A new insurer; the name is trimmed and may not be empty or too long.
ListSave AddInsurer(db::Connection& conn, const QString& name);
// A new name, under the same rules; refused while the insurer has coverage rows
// (kInsurerHasRowsMessage) unless another insurer of the register bears the same name,
// or when it was removed meanwhile.  Given the row as the list read it, a changed name is
// written only while the insurer still holds the name read (db::RowEdit), else refused
// with db::Dataset::kRowChangedElsewhere.
ListSave RenameInsurer(db::Connection& conn, qint64 rid, const QString& name, const db::RowValues* read = nullptr);
// Removes an insurer as the list showed it; refused while it has coverage rows, unless
// another insurer of the register bears the same name (kInsurerHasRowsMessage), and when
// it was changed or removed meanwhile elsewhere (db::Dataset::kRowChangedElsewhere).  An
// empty message: removed.
ListSave DeleteInsurer(db::Connection& conn, qint64 rid, const db::RowValues& listed);

}  // namespace hospital
