#pragma once
// The customer returns among the registered prescriptions, as the archive and every
// output read from it count them: the sale types named exactly "مرجوعي30", "مرجوعي20"
// and "مرجوعي100".  A return's amounts and counts are money and goods given back, so
// the archive's sums, chart, lists and sales reports take them off the sales.  Another
// sale type whose name merely begins with "مرجوعي" counts as a sale there.
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace common {

inline const QStringList& ArchiveReturnSaleTypes() {
  static const QStringList names = {QStringLiteral("مرجوعي30"), QStringLiteral("مرجوعي20"),
                                    QStringLiteral("مرجوعي100")};
  return names;
}

inline bool IsArchiveReturn(const QString& saleType) { return ArchiveReturnSaleTypes().contains(saleType); }

// The same test in SQL, on a sale-type column given by the caller as a constant: true
// for a return.  Its three names are bound by ArchiveReturnValues().
inline QString ArchiveReturnCondition(const QString& column) {
  return column + QStringLiteral(" IN (:return1, :return2, :return3)");
}
inline QVariantMap ArchiveReturnValues() {
  const QStringList& n = ArchiveReturnSaleTypes();
  return {{QStringLiteral(":return1"), n[0]}, {QStringLiteral(":return2"), n[1]}, {QStringLiteral(":return3"), n[2]}};
}

// The registration's and the till's test (stock put back, "جمع مرجوعي"): every sale type
// whose name begins with "مرجوعي" is a customer return, money paid back at the till.
inline bool BeginsAsCustomerReturn(const QString& saleType) { return saleType.startsWith(QStringLiteral("مرجوعي")); }

}  // namespace common
