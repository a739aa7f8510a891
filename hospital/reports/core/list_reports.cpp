#include "hospital/reports/core/list_reports.h"

#include "common/core/sales_lines.h"

namespace hospital::reports {

QVariantMap GoodsListHeader(const ReportStamp& stamp, const GoodsListChoice& choice) {
  const bool prescriptions = choice.sheets == ListedSheets::kPrescriptions;
  QVariantMap h{
      {QStringLiteral("TARIKH"), stamp.date},
      {QStringLiteral("OPRATO"), stamp.operatorName},
      {QStringLiteral("NBE"), stamp.pharmacyName},
      {QStringLiteral("TNOSKH"), choice.listedCount},
      {QStringLiteral("HAGHFA"), choice.feeSum},
      {QStringLiteral("NUMESA"), prescriptions ? QStringLiteral(":تعدادنسخه") : QStringLiteral(":تعدادبرگه")},
      {QStringLiteral("TITR1"),
       choice.outsideCoverage ? QStringLiteral("(خارج از تعهد)") : QStringLiteral("(درتعهدبيمه)")},
      {QStringLiteral("TITR2"), prescriptions ? QStringLiteral("گزارش کالاهاي موجوددرنسخ بيمار")
                                              : QStringLiteral("گزارش کالاهاي موجوددربرگه هاي اتاق عمل")},
  };
  if (prescriptions) h.insert(QStringLiteral("MARJOO"), choice.documentType);
  return h;
}

QVariantMap DocumentListHeader(const ReportStamp& stamp, ListedSheets sheets, const QString& documentType,
                               const QString& documentGroup) {
  const bool prescriptions = sheets == ListedSheets::kPrescriptions;
  return {{QStringLiteral("NBE"), stamp.pharmacyName},
          {QStringLiteral("OPRATO"), stamp.operatorName},
          {QStringLiteral("NOESAN"), documentType},
          {QStringLiteral("TAKNOS"), documentGroup.trimmed().isEmpty() ? kEveryDocument : documentGroup},
          {QStringLiteral("NOEB"), prescriptions ? QStringLiteral(":نام بخش") : QStringLiteral(":نام برگه")},
          {QStringLiteral("NOER"), prescriptions ? QStringLiteral(":رديف نسخه") : QStringLiteral(":رديف برگه")}};
}

hospital::ArchiveStatement ListedGoods(const hospital::ArchiveStatement* listed, bool outsideCoverage) {
  hospital::ArchiveStatement st;
  // The sheets are those of the listing statement as it stands, its values bound again;
  // the lines are read through their sheet number's index.
  const QString sheets = listed ? QStringLiteral("l.\"NUMFA\" IN (SELECT s.\"NUMFA\" FROM (%1) s)").arg(listed->sql)
                                : QStringLiteral("1 = 0");
  if (listed) st.values = listed->values;
  // A line without a mark is within the coverage; marks are compared without blanks.
  const QString mark = outsideCoverage ? QStringLiteral("COALESCE(TRIM(l.\"KHAREJ\"), '') = :outsideMark")
                                       : QStringLiteral("COALESCE(TRIM(l.\"KHAREJ\"), '') <> :outsideMark");
  st.values.append({QStringLiteral(":outsideMark"), kOutsideCoverageMark});
  // A return sheet's lines bring goods back: with both kinds listed they are taken off what
  // the listed sheets gave; return sheets listed alone are what was given back, as they stand.
  common::SalesLinesSql rule;
  const bool bothKinds = !listed || common::SheetKindTakesBoth(listed->documentType);
  const auto figure = [&](const char* column) {
    return bothKinds ? rule.signedSheet(QStringLiteral("l"), QLatin1String(column))
                     : common::SalesLinesSql::raw(QStringLiteral("l"), QLatin1String(column));
  };
  const QString count = QStringLiteral("CAST(ROUND(%1 * 100) AS BIGINT)").arg(figure("NAMBER"));
  // Counts carry at most two decimals: summed as whole hundredths, never in floating point.
  st.sql = QStringLiteral(
               "SELECT l.\"COD1\" AS \"COD1\", MAX(TRIM(l.\"NAME1\")) AS \"NAME1\", MAX(l.\"FORM\") AS \"FORM\", "
               "MAX(l.\"DOZ\") AS \"DOZ\", CAST(SUM(%3) AS BIGINT) / 100.0 AS \"NAMBER\", "
               "CAST(SUM(%4) AS BIGINT) AS \"SALTOT\" "
               "FROM \"AA22\" l WHERE %1 AND %2 GROUP BY l.\"COD1\" ORDER BY 2, 1")
               .arg(sheets, mark, count, figure("SALTOT"));
  const QVariantMap ruleValues = rule.values();
  for (auto v = ruleValues.cbegin(); v != ruleValues.cend(); ++v) st.values.append({v.key(), v.value()});
  return st;
}

hospital::ArchiveStatement ListedSheetsSigned(const hospital::ArchiveStatement* listed) {
  hospital::ArchiveStatement st;
  if (!listed) {
    st.sql = QStringLiteral("SELECT * FROM \"AA2\" WHERE 1 = 0");
    return st;
  }
  st.values = listed->values;
  st.documentType = listed->documentType;
  // With both kinds listed a return sheet's figures are taken off; one kind alone prints
  // as it stands.
  common::SalesLinesSql rule;
  const bool bothKinds = common::SheetKindTakesBoth(listed->documentType);
  QStringList columns;
  for (const char* c : {"NUMFA", "SHOMAR", "TARIKS", "SAATSA", "NUMEOP", "NK", "N", "P", "R", "T", "NB", "NBKHSH", "COD",
                        "BB", "RNOSHK", "LEISTJ", "MARJOO", "TAKNOS", "TT", "TB", "SB", "AHKTELAF"})
    columns << QStringLiteral("s.\"%1\"").arg(QLatin1String(c));
  for (const char* c : {"JAMBAH", "HAGHFA", "GHABEL"})
    columns << QStringLiteral("%1 AS \"%2\"")
                   .arg(bothKinds ? rule.signedSheet(QStringLiteral("s"), QLatin1String(c))
                                  : common::SalesLinesSql::raw(QStringLiteral("s"), QLatin1String(c)),
                        QLatin1String(c));
  // In the list's order: a subquery's ORDER BY binds neither database to keep it, so the rows
  // are numbered by the list's own order columns.
  const QString order = listed->orderBy.isEmpty() ? QStringLiteral("\"NUMFA\"") : listed->orderBy;
  st.sql = QStringLiteral("SELECT %1 FROM (SELECT t.*, ROW_NUMBER() OVER (ORDER BY %3) AS \"ORDER_\" FROM (%2) t) s "
                          "ORDER BY s.\"ORDER_\"")
               .arg(columns.join(QStringLiteral(", ")), listed->sql, order);
  const QVariantMap ruleValues = rule.values();
  for (auto v = ruleValues.cbegin(); v != ruleValues.cend(); ++v) st.values.append({v.key(), v.value()});
  return st;
}

}  // namespace hospital::reports
