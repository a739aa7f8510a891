#pragma once
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

#include "db/db_error.h"
#include "goods/core/price_log.h"

namespace db {
class Connection;
}

namespace goods {

// One goods row as read from "D": column name → value.
struct GoodsRecord {
  QVariantMap values;

  bool isEmpty() const { return values.isEmpty(); }
  qint64 cod1() const { return values.value(QStringLiteral("COD1")).toLongLong(); }
  // A column's text ("" for null or a missing row), numbers in their shortest text.
  QString text(const QString& column) const;
};

// The row with this computer code, or std::nullopt.
std::optional<GoodsRecord> ReadGoods(db::Connection& conn, qint64 cod1);

// The fields of a new goods item as typed on the goods screen's upper panel.
struct NewGoodsItem {
  QString name1, form, doz, form1, doz1, name2, name3;
  QString articl, produc, usable, divis, cabin, stage;
  QString mindur, mintot;  // empty: "1"
  QString cod5, cod6;
  QString sale, sale1;     // whole rials; empty: not written (the table's 0)
  QString dataan;          // eight digits; empty: "0"
  QString grohka;
  QString masraf;          // empty: "100000"
  QStringList barcodes;    // up to five, into BARCOD1..BARCOD5 (each cut to 16)
};

// The checks of "F1 ثبت " before the confirmation, in their order.
enum class NewItemProblem {
  None,
  NoGroup,          // the group is not one of the three
  NoCondition,      // no insurance condition
  NoName,           // no first name
  DashName,         // the first name is "-"
  BadNumber,        // a minimum, ceiling or price field is not a number
};
struct NewItemCheck {
  NewItemProblem problem = NewItemProblem::None;
  QString column;  // the offending column for BadNumber
  bool ok() const { return problem == NewItemProblem::None; }
};
NewItemCheck CheckNewItem(const NewGoodsItem& item);

// An existing row with the same first name, form, strength and producer (blanks around
// them and the letter case ignored, the form's case kept); std::nullopt when there is
// none.  The same drug from another producer is another goods item.
std::optional<qint64> FindDuplicateGoods(db::Connection& conn, const QString& name1, const QString& form,
                                         const QString& doz, const QString& produc);

// Registration after "بله": the duplicate check and the insert in one transaction (two
// workstations registering the same item at once get one row).  Throws db::DbError.
struct RegisterResult {
  bool inserted = false;
  qint64 cod1 = 0;  // the new row's code, or the duplicate's
};
RegisterResult RegisterNewGoods(db::Connection& conn, const NewGoodsItem& item);

// The column values a new item is inserted with (what the registration writes).
QVariantMap NewGoodsValues(const NewGoodsItem& item);

// Columns the goods screen's edit may change: never the code nor any stock column.
const QStringList& EditableGoodsColumns();

// Reads one edit field's text into the value stored: blanks are dropped from numbers,
// empty "BUY", "MINTOT", "MINDUR", "COD5", "COD6" become "0", barcodes are cut to 16.
// std::nullopt when the text is not a valid value of that column.
std::optional<QVariant> EditValue(const QString& column, const QString& text);

// Saves an edit of one goods row: the changed columns (column → text as typed) are
// checked and written, and each change of "SALE1" or "SALE" appends its price-change
// log row with the price stored before and after, all in one transaction.  Unchanged
// prices write no log row.  Throws InvalidGoodsEdit for a column outside the editable
// set or a value that is not valid, GoodsNotFound for a missing row; nothing is written
// then.  Returns the number of log rows written.
class InvalidGoodsEdit : public db::DbError {
 public:
  InvalidGoodsEdit(const QString& column, const QString& text);
  const QString& column() const { return column_; }

 private:
  QString column_;
};
int SaveGoodsEdit(db::Connection& conn, qint64 cod1, const QVariantMap& changes,
                  const QString& action = price_action::kGoodsScreen,
                  const PriceLogStamp& stamp = PriceLogStamp::now());
// The same for an edit begun on a row the user saw: asRead holds the texts (ValueText)
// of the columns as read when the edit began.  A changed column that no longer holds
// them, or a row removed meanwhile, is refused with db::Dataset::kRowChangedElsewhere
// and nothing is written.
int SaveGoodsEdit(db::Connection& conn, qint64 cod1, const QVariantMap& changes, const QVariantMap& asRead,
                  const QString& action = price_action::kGoodsScreen,
                  const PriceLogStamp& stamp = PriceLogStamp::now());

// The goods grid's mark ("0"/"1"), kept in its own column, never in a stock column.
// Toggles it ("0" becomes "1", anything else "0") and returns the new mark.
QString ToggleGoodsMark(db::Connection& conn, qint64 cod1);

}  // namespace goods
