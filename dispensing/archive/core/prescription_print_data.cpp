/*
 * Gathers what a prescription's prints need and shapes it into the two header maps.
 * ReadRegisteredPrint loads a "C2" row as text and then uses that row's sale type and visit date
 * to look up the print settings, the non-insured lines and the sequence. MakePrintHeader works on
 * such columns plus the values of the moment of printing and asks the database nothing. The
 * queries here only read.
 */
#include "dispensing/archive/core/prescription_print_data.h"

#include <QSqlRecord>

#include "db/connection.h"
#include "db/query.h"
#include "dispensing/core/rule_values.h"

namespace dispensing::archive {

const QStringList& PrintedHeaderColumns() {
  static const QStringList cols = {
      "NOEFRO", "NUMEBK", "NUMEBB", "NUMBEM", "NUMSAF", "TARIWW", "TARIAT", "AKHTEP", "NUNZAM", "NUMEPZ",
      "NUMEPB", "TAKHAS", "JAMBAH", "SAHMBE", "SAHMSA", "GHABEL", "AKHTEL", "HAGHFA", "TARIW1", "TARIA1",
      "TAKHFI", "JAMTOT", "MAAZAD", "TARIK1", "JAMBEM"};
  return cols;
}

int PrescriptionSequence(db::Connection& conn, const QString& saleType, const QString& visitDigits,
                         std::optional<qint64> number) {
  // With numbers 10, 12 and 15 registered for the same date and sale type, number 12 finds one
  // lower and gets 2, while a prescription without a number counts all three and gets 4.
  QVariant n;
  if (number)
    n = conn.scalar(QStringLiteral("SELECT COUNT(*) FROM \"C2\" WHERE \"TARIWW\" = ? AND \"NOEFRO\" = ? "
                                   "AND \"SHOMAR\" < ?"),
                    {visitDigits, saleType, *number});
  else
    n = conn.scalar(QStringLiteral("SELECT COUNT(*) FROM \"C2\" WHERE \"TARIWW\" = ? AND \"NOEFRO\" = ?"),
                    {visitDigits, saleType});
  return n.toInt() + 1;
}

PrintHeader MakePrintHeader(const QHash<QString, QString>& columns, const PrintContext& context,
                            std::optional<qint64> number, int sequence) {
  PrintHeader h;
  for (const QString& c : PrintedHeaderColumns()) {
    const QString v = columns.value(c);
    // The test trims but the value is stored untrimmed, so a column of blanks is dropped and other
    // text keeps its spaces.
    if (!v.trimmed().isEmpty()) h.main.insert(c, v);
  }
  h.main.insert(QStringLiteral("TARIKS"), context.today);
  h.main.insert(QStringLiteral("TARIKG"), context.today);
  if (!context.time.isEmpty()) h.main.insert(QStringLiteral("SAATSA"), context.time);
  if (!context.operatorName.isEmpty()) {
    h.main.insert(QStringLiteral("NUMEOP"), context.operatorName);
    h.main.insert(QStringLiteral("OPRATO"), context.operatorName);
  }
  h.main.insert(QStringLiteral("NBE"), context.pharmacyName);
  h.main.insert(QStringLiteral("JAFARS"), context.amountInWords);
  h.main.insert(QStringLiteral("USERNAME"), context.username);
  h.main.insert(QStringLiteral("SHOMAR"), number ? QString::number(*number) : QString());
  h.main.insert(QStringLiteral("SHONOS"), QString::number(sequence));

  // Unlike the main map, a missing or blank column still gets its key here, with an empty text.
  // "TARIKS" means the day of printing in main and a share in amounts, so the two maps must not be
  // merged.
  h.amounts.insert(QStringLiteral("HAGHFA"), columns.value(QStringLiteral("HAGHFA")));
  h.amounts.insert(QStringLiteral("GHABEL"), columns.value(QStringLiteral("GHABEL")));
  h.amounts.insert(QStringLiteral("SAHMBE"), columns.value(QStringLiteral("SAHMBE")));
  h.amounts.insert(QStringLiteral("TARIKS"), columns.value(QStringLiteral("SAHMSA")));  // the organisation's share
  if (!context.operatorName.isEmpty()) h.amounts.insert(QStringLiteral("OPRATO"), context.operatorName);
  return h;
}

SaleTypePrint ReadSaleTypePrint(db::Connection& conn, const QString& saleType) {
  SaleTypePrint s;
  s.name = saleType;
  // Ordering by "COD" keeps the choice the same on each print when several rows carry the name.
  // With no row the name stays set and the three settings stay empty.
  db::Query q(conn, QStringLiteral("SELECT \"CODBET\", \"NUMEB\", \"PRDAHK\" FROM \"CNOEFR\" WHERE \"NOF\" = ? "
                                   "ORDER BY \"COD\" LIMIT 1"));
  q.add(saleType).exec();
  if (q.next()) {
    s.insurer = q.value(0).toString();
    s.reportName = q.value(1).toString();
    s.feePayer = q.value(2).toString();
  }
  return s;
}

int NonInsuredWorkLines(db::Connection& conn, qint64 operatorId) {
  return conn
      .scalar(QStringLiteral("SELECT COUNT(*) FROM \"C\" WHERE \"OPRUID\" = ? AND \"ARTICL\" = ?"),
              {operatorId, dispensing::kNonInsured})
      .toInt();
}

std::optional<RegisteredPrint> ReadRegisteredPrint(db::Connection& conn, qint64 number) {
  db::Query q(conn, QStringLiteral("SELECT * FROM \"C2\" WHERE \"SHOMAR\" = ?"));
  q.add(number).exec();
  if (!q.next()) return std::nullopt;
  RegisteredPrint p;
  const QSqlRecord rec = q.raw().record();
  for (int i = 0; i < rec.count(); ++i) {
    const QVariant v = q.value(i);
    // Keys are made upper case because the hash lookups are case-sensitive and use upper-case
    // names. A NULL column is left out and reads back as an empty text.
    if (!v.isNull()) p.columns.insert(rec.fieldName(i).toUpper(), v.toString());
  }
  p.saleType = ReadSaleTypePrint(conn, p.columns.value(QStringLiteral("NOEFRO")));
  p.nonInsuredLines = conn
                          .scalar(QStringLiteral("SELECT COUNT(*) FROM \"C22\" WHERE \"NUMFA\" = ? AND \"ARTICL\" = ?"),
                                  {number, dispensing::kNonInsured})
                          .toInt();
  p.sequence = PrescriptionSequence(conn, p.columns.value(QStringLiteral("NOEFRO")),
                                    p.columns.value(QStringLiteral("TARIWW")), number);
  return p;
}

}  // namespace dispensing::archive
