#pragma once
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <optional>

namespace db {
class Connection;
class Dataset;
class Dialect;
}  // namespace db

// The goods searches of the goods screen (and of the document screens, which use the
// same pieces): each builds one statement over "D" whose typed texts are bound values,
// never part of the SQL text.  A prefix condition matches the column's start,
// case-insensitively for Latin letters, with % and _ typed as plain characters.
namespace goods {

// A statement with its bound values (named placeholders).
struct GoodsStatement {
  QString sql;
  QList<QPair<QString, QVariant>> values;

  void applyTo(db::Dataset& ds) const;  // setSql + bind
  // True for a statement that can find nothing (a number search on text that is no
  // number); the screens still open it, which empties the grid.
  bool matchesNothing = false;
};

// Conditions of the combined search of the goods screen's upper panel; an empty field
// sets no condition.
struct GoodsFilter {
  QString form;      // "FORM" prefix
  QString name1;     // "NAME1" prefix
  QString doz;       // "DOZ" prefix
  QString name2;     // "NAME2" prefix
  QString name3;     // "NAME3" prefix
  QString cod1;      // "COD1" exact (a code is a whole number; other text finds nothing)
  QString cod2;      // "COD2" prefix
  QString articl;    // "ARTICL" prefix
  QString produc;    // "PRODUC" prefix
  QString usable;    // "USABLE" prefix
  QString grohka;    // "GROHKA" prefix
  QString cod5;      // "COD5" prefix
};

// Combined search, ordered by "NAME1" (letter case ignored) then "COD1".
GoodsStatement CombinedSearch(const db::Dialect& dialect, const GoodsFilter& filter);

// The single-field searches of the goods screen.
enum class GoodsField {
  Cod1,   // exact computer code
  Cod2,   // optional code, prefix
  Cod5,   // five-digit code, exact
  Cod6,   // six-digit code, exact
  Sale,   // sale price, exact text
  Buy,    // purchase price, whole number
  Sale1,  // approved price, whole number
};
GoodsStatement FieldSearch(const db::Dialect& dialect, GoodsField field, const QString& text);

// The goods screen opened on one goods item by a calling screen: that item alone (its
// computer code matched exactly), among the goods whose "USABLE" starts with usable.
GoodsStatement OneItemSearch(const db::Dialect& dialect, qint64 cod1, const QString& usable);

// The same statement ordered by "NAME1" (the goods screen's button "S").
GoodsStatement SortedByName(const db::Dialect& dialect, GoodsStatement statement);

// Every goods row in the order of their codes (the last is the newest).
GoodsStatement AllGoods();

// The goods in use ("USABLE" exactly "دارد"), in the order of their codes.
GoodsStatement UsableGoods();

// Barcodes.  A scan of 16 characters or more is cut to its first 16; only a code of at
// least 12 characters or of exactly 4 is looked up.
inline constexpr int kBarcodeMaxLength = 16;
inline constexpr int kBarcodeSlotsSearched = 7;
QString CutBarcode(const QString& text);
bool IsSearchableBarcode(const QString& code);
// Whether a typed text reads as a scanned code rather than a name: its first character a
// digit 0 to 8, or one of its characters 2 to 8 a digit 1 to 8, or a 9 at one of the
// positions 1 to 7 followed by a 0, or its eighth character a 9 (the callers ask this of
// texts of 12 characters or more; every text of digits that does not start with 9 is).
bool IsBarcodeLike(const QString& text);
// Rows whose barcode slot (1..10) equals code; usable, when given, must equal "USABLE".
GoodsStatement BarcodeSlotSearch(int slot, const QString& code, const QString& usable = QString());
// The first of the slots 1..7 that holds the code in some row (0 when none, or when the
// code is not searchable).
int FindBarcodeSlot(db::Connection& conn, const QString& code, const QString& usable = QString());

// Producer companies whose name starts with the text, ordered by name.
GoodsStatement ProducerSearch(const db::Dialect& dialect, const QString& prefix);

// The SQL condition "column starts with text" in this dialect (Latin letters in either
// case, % and _ plain characters); its bound values go into statement under placeholder
// followed by "lo" and "hi".  It is written as a range on the expression the prefix
// indexes hold, so that the database finds any prefix, whatever its script, through the
// index: on SQLite the column under NOCASE, on PostgreSQL lower(column) compared byte by
// byte, as its text_pattern_ops index orders it.  An empty text matches every non-null
// value.
QString PrefixCondition(const db::Dialect& dialect, const QString& column, const QString& placeholder,
                        const QString& text, GoodsStatement& statement);
// "column holds text anywhere", in the same letter case rule; no index serves it.
QString ContainsCondition(const db::Dialect& dialect, const QString& column, const QString& placeholder,
                          const QString& text, GoodsStatement& statement);

// Builds a bound statement over the goods table from conditions joined by AND, each value
// behind a placeholder of its own.
class GoodsQueryBuilder {
 public:
  explicit GoodsQueryBuilder(const db::Dialect& dialect) : d_(dialect) {}
  // The column starts with the text (no condition for an empty text).
  void prefix(const char* column, const QString& text);
  // The column holds the text anywhere (no condition for an empty text).
  void contains(const char* column, const QString& text);
  // A number column's text starts with the typed text.
  void numberPrefix(const char* column, const QString& text);
  void equals(const char* column, const QVariant& value);
  // No row can match.
  void nothing();
  // Ordered by group and name (then code), or by code.
  GoodsStatement finish(bool byGroupAndName);

 private:
  QString next();
  const db::Dialect& d_;
  GoodsStatement s_;
  QList<QString> where_;
  int n_ = 0;
};

}  // namespace goods
