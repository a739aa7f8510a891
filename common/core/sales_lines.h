#pragma once
// How a registered sales line counts in every figure of sales, fees and takings: the
// pharmacy's prescriptions ("C2" headers, "C22" lines) and the hospital's sheets ("AA2"
// headers, "AA22" lines).
//
// A customer return is a prescription whose sale type ("NOEFRO") begins with "مرجوعي":
// the registration puts its goods back into stock and the till pays its amount back, so
// its count, amounts, shares and fee are goods and money given back.  A return sheet is
// a hospital sheet whose kind ("MARJOO", on the sheet and on each of its lines) is
// "مرجوعي".  Every report counts the lines of either negated; a report that wants a
// stored figure as it stands (a list of returns alone, a document printed as it was
// registered) asks for it by name (SalesLinesSql::raw).
//
// The rule is given twice, once for C++ code and once for SQL, and nowhere else: the
// program's sources are checked for statements over those tables that go around it.
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <functional>

#include "common/core/money.h"

namespace db {
class Query;
class Dataset;
}  // namespace db

namespace common {

// The beginning of every customer return's sale type ("مرجوعي30", "مرجوعي100", ...).
inline const QString kCustomerReturnPrefix = QStringLiteral("مرجوعي");
// The hospital sheets' two kinds ("MARJOO").
inline const QString kReturnSheetKind = QStringLiteral("مرجوعي");
inline const QString kPlainSheetKind = QStringLiteral("عادي");

// A prescription of this sale type gives goods and money back.
bool IsCustomerReturn(const QString& saleType);
// A sheet (or a sheet's line) of this kind gives goods and money back; blanks around the
// stored kind do not count.
bool IsReturnSheet(const QString& kind);
// Whether a typed beginning of a sheet kind (a filter: empty takes every sheet) lets
// sheets of both kinds through.  Only then do a sum's return sheets count negated: summed
// alone, return sheets are what was given back, positive.
bool SheetKindTakesBoth(const QString& typedKind);

// A line's or a document's figure (count, amount, share, fee) as the reports add it up.
inline Quantity SignedBySaleType(const QString& saleType, Quantity figure) {
  return IsCustomerReturn(saleType) ? -figure : figure;
}
inline Rials SignedBySaleType(const QString& saleType, Rials figure) {
  return IsCustomerReturn(saleType) ? -figure : figure;
}
inline Quantity SignedBySheetKind(const QString& kind, Quantity figure) {
  return IsReturnSheet(kind) ? -figure : figure;
}
inline Rials SignedBySheetKind(const QString& kind, Rials figure) { return IsReturnSheet(kind) ? -figure : figure; }

// A printed row of sales lines, documents or sheets gives back when its sale type
// ("NOEFRO") is a customer return's or its sheet kind ("MARJOO") a return sheet's; a row
// without either column never does.  `column` reads the row's value by column name.
bool RowGivesBack(const std::function<QVariant(const QString&)>& column);

// The same rule in SQL.  Each expression names its table by the alias the statement gives
// it (empty for an unqualified column) and reads its values from named placeholders,
// which bind() then binds; a statement built with it binds by name only.
//   SalesLinesSql rule;
//   db::Query q(conn, "SELECT SUM(" + rule.signedLine("l", "NAMBER") + ") FROM \"C22\" l WHERE ...");
//   rule.bind(q);
class SalesLinesSql {
 public:
  // A "C22" line belongs to a customer return (its prescription's sale type decides).
  QString lineIsReturn(const QString& lineAlias);
  // A "C2" prescription is a customer return.
  QString headerIsReturn(const QString& headerAlias);
  // An "AA2" sheet or an "AA22" line (both carry the sheet's kind) is of a return sheet.
  QString sheetIsReturn(const QString& alias);

  // The column of a "C22" line, negated on a customer return's line.
  QString signedLine(const QString& lineAlias, const QString& column);
  // The column of a "C2" prescription, negated on a customer return.
  QString signedHeader(const QString& headerAlias, const QString& column);
  // The column of an "AA2" sheet or "AA22" line, negated on a return sheet.
  QString signedSheet(const QString& alias, const QString& column);
  // -1 for a customer return's "C22" line, else 1 (to multiply an expression of the line).
  QString lineSign(const QString& lineAlias);

  // A stored figure taken as it stands, whatever the document: for a list of returns
  // alone, or one document printed as registered.
  static QString raw(const QString& alias, const QString& column);

  // The values of the placeholders the expressions above used.
  QVariantMap values() const;
  // The values of the rule's placeholders that a statement built with it holds, for a
  // caller handed the statement's text alone.
  static QVariantMap ValuesFor(const QString& sql);
  void bind(db::Query& q) const;
  void bind(db::Dataset& ds) const;

 private:
  bool saleTypes_ = false;
  bool sheetKinds_ = false;
};

}  // namespace common
