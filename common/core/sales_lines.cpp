/*
 * Tells returns from ordinary sales, in C++ for rows already read and in SQL text for statements
 * still being built. The expression builders of SalesLinesSql also raise a flag for the
 * placeholder they use, and values() and bind() turn those flags into bindings. So build every
 * expression first and bind afterwards, from the same object.
 */
#include "common/core/sales_lines.h"

#include "db/dataset.h"
#include "db/dialect.h"
#include "db/query.h"

namespace common {

namespace {

// ValuesFor finds these names by plain text search, so neither may be contained in the other.
const QString kSaleTypesPlaceholder = QStringLiteral(":customerReturnTypes");
const QString kSheetKindPlaceholder = QStringLiteral(":returnSheetKind");

// alias."COLUMN", or "COLUMN" without an alias.
QString Qualified(const QString& alias, const QString& column) {
  const QString quoted = db::Dialect::quote(column);
  return alias.isEmpty() ? quoted : alias + QLatin1Char('.') + quoted;
}

// The minus goes before the value without brackets, so the value must be a single operand: "a + b"
// would become "-a + b". A NULL condition takes the ELSE branch and leaves the figure positive.
QString Negated(const QString& condition, const QString& value) {
  return QStringLiteral("CASE WHEN %1 THEN -%2 ELSE %2 END").arg(condition, value);
}

}  // namespace

bool IsCustomerReturn(const QString& saleType) { return saleType.startsWith(kCustomerReturnPrefix); }

bool IsReturnSheet(const QString& kind) { return kind.trimmed() == kReturnSheetKind; }

// The two kinds begin with different letters, so only an empty text is a beginning of both; one
// typed letter already gives false.
bool SheetKindTakesBoth(const QString& typedKind) {
  return kPlainSheetKind.startsWith(typedKind) && kReturnSheetKind.startsWith(typedKind);
}

// The sale type is asked first and settles the matter only when it is a return; otherwise the
// sheet kind decides. The callback should give a null value for a column the row lacks.
bool RowGivesBack(const std::function<QVariant(const QString&)>& column) {
  const QVariant saleType = column(QStringLiteral("NOEFRO"));
  if (!saleType.isNull() && IsCustomerReturn(saleType.toString())) return true;
  const QVariant kind = column(QStringLiteral("MARJOO"));
  return !kind.isNull() && IsReturnSheet(kind.toString());
}

// The ESCAPE character belongs with the escapeLike() call in values(); change them together.
QString SalesLinesSql::headerIsReturn(const QString& headerAlias) {
  saleTypes_ = true;
  return QStringLiteral("%1 LIKE %2 ESCAPE '\\'").arg(Qualified(headerAlias, QStringLiteral("NOEFRO")),
                                                       kSaleTypesPlaceholder);
}

QString SalesLinesSql::lineIsReturn(const QString& lineAlias) {
  // The prescriptions of customer returns are few: found once, not looked up per line.
  return QStringLiteral("%1 IN (SELECT \"NUMFA\" FROM \"C2\" WHERE %2)")
      .arg(Qualified(lineAlias, QStringLiteral("NUMFA")), headerIsReturn(QString()));
}

// TRIM mirrors trimmed() in IsReturnSheet. COALESCE turns a NULL kind into empty text, so the
// condition is false and not NULL, and stays usable under NOT.
QString SalesLinesSql::sheetIsReturn(const QString& alias) {
  sheetKinds_ = true;
  return QStringLiteral("COALESCE(TRIM(%1), '') = %2").arg(Qualified(alias, QStringLiteral("MARJOO")), kSheetKindPlaceholder);
}

QString SalesLinesSql::signedLine(const QString& lineAlias, const QString& column) {
  return Negated(lineIsReturn(lineAlias), Qualified(lineAlias, column));
}

QString SalesLinesSql::signedHeader(const QString& headerAlias, const QString& column) {
  return Negated(headerIsReturn(headerAlias), Qualified(headerAlias, column));
}

QString SalesLinesSql::signedSheet(const QString& alias, const QString& column) {
  return Negated(sheetIsReturn(alias), Qualified(alias, column));
}

QString SalesLinesSql::lineSign(const QString& lineAlias) {
  return QStringLiteral("CASE WHEN %1 THEN -1 ELSE 1 END").arg(lineIsReturn(lineAlias));
}

QString SalesLinesSql::raw(const QString& alias, const QString& column) { return Qualified(alias, column); }

QVariantMap SalesLinesSql::values() const {
  QVariantMap v;
  // The percent sign is added after escaping, so it remains a wildcard while the prefix matches
  // literally.
  if (saleTypes_) v.insert(kSaleTypesPlaceholder, db::Dialect::escapeLike(kCustomerReturnPrefix) + QLatin1Char('%'));
  if (sheetKinds_) v.insert(kSheetKindPlaceholder, kReturnSheetKind);
  return v;
}

// Recovers the flags from the statement's text, then shares values() with the ordinary path.
QVariantMap SalesLinesSql::ValuesFor(const QString& sql) {
  SalesLinesSql used;
  used.saleTypes_ = sql.contains(kSaleTypesPlaceholder);
  used.sheetKinds_ = sql.contains(kSheetKindPlaceholder);
  return used.values();
}

void SalesLinesSql::bind(db::Query& q) const {
  const QVariantMap v = values();
  for (auto it = v.cbegin(); it != v.cend(); ++it) q.bind(it.key(), it.value());
}

void SalesLinesSql::bind(db::Dataset& ds) const {
  const QVariantMap v = values();
  for (auto it = v.cbegin(); it != v.cend(); ++it) ds.bind(it.key(), it.value());
}

}  // namespace common
