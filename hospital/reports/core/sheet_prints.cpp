/*
 * Prepares the header rows and line statements for a sheet's print and a ward's goods request, and
 * sums the technical fees of listed sheets. Values typed on the screen and a stored row both end
 * in SheetPrintHeader: ReadSheetHeader fetches the row and StoredSheetPrintHeader recasts it as a
 * ShownSheet, so one set of rules covers returns and amounts. The fee sum and the request dates
 * report a refusal as error text in their result, so a caller checks ok() before using the
 * figures.
 */
#include "hospital/reports/core/sheet_prints.h"

#include "common/core/sales_lines.h"

#include <QSqlRecord>

#include "common/core/money.h"
#include "db/connection.h"
#include "db/query.h"

namespace hospital::reports {

namespace {

QString OrDash(const QString& text) {
  const QString t = text.trimmed();
  return t.isEmpty() ? QStringLiteral("-") : t;
}

// A whole-rial amount as the screen or a stored column holds it, in plain digits; an
// empty or unreadable one is "0" (the print shows what there is and never stops on it).
QString PlainRials(const QVariant& value) {
  if (value.isNull()) return QStringLiteral("0");
  bool whole = false;
  const qint64 n = value.toLongLong(&whole);
  // Numbers skip the parser, but a string goes through ParseRials even if it converts, so typed
  // and stored text meet one rule.
  if (whole && value.typeId() != QMetaType::QString) return QString::number(n);
  const QString text = value.toString().trimmed();
  if (text.isEmpty()) return QStringLiteral("0");
  const auto parsed = common::ParseRials(text);
  return parsed ? QString::number(*parsed) : QStringLiteral("0");
}

// A column missing from the row reads like a null one: both give an empty string.
QString Text(const QVariantMap& row, const char* column) {
  const QVariant v = row.value(QString::fromLatin1(column));
  return v.isNull() ? QString() : v.toString();
}

}  // namespace

// Adds the fees in list order and gives up at the first unreadable one, with the total back at 0
// so that no partial sum is shown. An ordinary fee of 500 and a return's 200 give 300.
FeeSum SumTechnicalFees(const std::vector<ListedFee>& fees) {
  FeeSum out;
  for (const ListedFee& f : fees) {
    qint64 fee = 0;
    if (!f.fee.isNull()) {
      const QString text = f.fee.toString().trimmed();
      if (!text.isEmpty()) {
        const auto parsed = common::ParseRials(text);
        if (!parsed) {
          out.error = QStringLiteral("حق فني نسخه %1 («%2») عدد صحيح ريال نيست؛ جمع حق فني محاسبه نشد.")
                          .arg(f.number.toString(), text);
          out.total = 0;
          return out;
        }
        fee = common::SignedBySheetKind(f.kind, *parsed);
      }
    }
    qint64 sum = 0;
    // The sum goes to a separate variable first, so a wrapped value never reaches the total.
    if (__builtin_add_overflow(out.total, fee, &sum)) {
      out.error = QStringLiteral("جمع حق فني نسخه ها از حد مجاز بيشتر است.");
      out.total = 0;
      return out;
    }
    out.total = sum;
  }
  return out;
}

// Three cases: no end typed takes the registration date text for both ends, one end typed is
// refused, and two go to CheckReportPeriod.
RequestDates WardRequestDates(const QString& windowFrom, const QString& windowTo, const QString& registrationDate) {
  // An end counts as typed once it holds a digit, so a text of separators alone, such as "/  /",
  // is still empty.
  const auto hasDigits = [](const QString& s) {
    for (QChar c : s)
      if (c.isDigit()) return true;
    return false;
  };
  const bool from = hasDigits(windowFrom), to = hasDigits(windowTo);
  RequestDates out;
  if (!from && !to) {
    // This text is copied without a date check and may be empty.
    out.from = out.to = registrationDate;
    return out;
  }
  if (from != to) {
    out.error = kPartialWindow;
    return out;
  }
  const dispensing::archive::ReportPeriod p = dispensing::archive::CheckReportPeriod(windowFrom, windowTo);
  if (!p.ok()) {
    out.error = p.error;
    return out;
  }
  // The period's own dates are used here, not the window's raw text.
  out.from = p.from;
  out.to = p.to;
  return out;
}

QVariantMap WardRequestHeader(const ReportStamp& stamp, const RequestDates& dates, const WardRequestFilter& filter) {
  return {{QStringLiteral("TARIH1"), dates.from},
          {QStringLiteral("TARIH2"), dates.to},
          {QStringLiteral("NUMBAK"), filter.ward},
          {QStringLiteral("MARJOO"), OrDash(filter.documentType)},
          {QStringLiteral("JANEBE"), OrDash(filter.sideList)},
          {QStringLiteral("TNOSKH"), filter.sheetCount.trimmed().isEmpty() ? QStringLiteral("0") : filter.sheetCount.trimmed()},
          {QStringLiteral("OPRATO"), stamp.operatorName},
          {QStringLiteral("TARIKH"), stamp.date},
          {QStringLiteral("NARMAF"), stamp.pharmacyName},
          // The title the layouts print over the header.
          {QStringLiteral("NBE"), stamp.pharmacyName}};
}

QVariantMap SheetPrintHeader(const ReportStamp& stamp, const ShownSheet& s) {
  // A return's total is what the patient is credited, never a payable.
  const bool credited = common::IsReturnSheet(s.documentType);
  // The payable lands in just one of two fields: 1200 on a return fills kPrintedCredit and leaves
  // "SALTOT" empty, while on an ordinary sheet it is the reverse.
  return {{QStringLiteral("NK"), s.familyName},
          {QStringLiteral("N"), s.givenName},
          {QStringLiteral("RP"), s.fileNumber},
          {QStringLiteral("P"), s.recordNumber},
          {QStringLiteral("R"), s.rowNumber},
          {QStringLiteral("NB"), s.target},
          {QStringLiteral("TARIKH"), s.date},
          {QStringLiteral("SAL"), PlainRials(s.goodsTotal)},
          {QStringLiteral("SALTOT"), credited ? QString() : PlainRials(s.payable)},
          {kPrintedCredit, credited ? PlainRials(s.payable) : QString()},
          {kPrintedKind, credited ? s.documentType.trimmed() : QString()},
          {QStringLiteral("OPRATO"), stamp.operatorName},
          {QStringLiteral("NBE"), stamp.pharmacyName},
          {QStringLiteral("HAGHFA"), PlainRials(s.fee)}};
}

// Column names shift between the stored row and the print: stored "R" is printed as "RP", "RNOSHK"
// as "R" and "NBKHSH" as "NB". The keys looked up are upper case, as ReadSheetHeader leaves them.
QVariantMap StoredSheetPrintHeader(const ReportStamp& stamp, const QVariantMap& h) {
  ShownSheet s;
  s.familyName = Text(h, "NK");
  s.givenName = Text(h, "N");
  s.fileNumber = Text(h, "R");
  s.recordNumber = Text(h, "P");
  s.rowNumber = Text(h, "RNOSHK");
  s.target = Text(h, "NBKHSH");
  s.date = Text(h, "TARIKS");
  s.documentType = Text(h, "MARJOO");
  s.goodsTotal = PlainRials(h.value(QStringLiteral("JAMBAH")));
  s.payable = PlainRials(h.value(QStringLiteral("GHABEL")));
  s.fee = PlainRials(h.value(QStringLiteral("HAGHFA")));
  return SheetPrintHeader(stamp, s);
}

std::optional<QVariantMap> ReadSheetHeader(db::Connection& conn, qint64 number) {
  db::Query q(conn, QStringLiteral("SELECT * FROM \"AA2\" WHERE \"NUMFA\" = ?"));
  q.add(number).exec();
  if (!q.next()) return std::nullopt;
  const QSqlRecord record = q.raw().record();
  QVariantMap out;
  // Field names are upper-cased because QVariantMap keys are case-sensitive and the readers ask
  // for upper-case names.
  for (int i = 0; i < record.count(); ++i) out.insert(record.fieldName(i).toUpper(), q.value(i));
  return out;
}

// Selects the same columns in the same order as RegisteredLinesSql, so either result can feed a
// sheet layout; a column added to one belongs in both.
QString WorkLinesSql() {
  return QStringLiteral(
      "SELECT \"RADEF\", \"COD1\", \"NAME1\", \"FORM\", \"DOZ\", \"NAME3\", \"NAMBER\", \"SALE\", \"SALTOT\", "
      "\"KHAREJ\", \"ANTGAL\" FROM \"AA\" WHERE \"OPRUID\" = :owner ORDER BY \"RADEF\"");
}

QString RegisteredLinesSql() {
  return QStringLiteral(
      "SELECT \"RADEF\", \"COD1\", \"NAME1\", \"FORM\", \"DOZ\", \"NAME3\", \"NAMBER\", \"SALE\", \"SALTOT\", "
      "\"KHAREJ\", \"ANTGAL\" FROM \"AA22\" WHERE \"NUMFA\" = :numfa ORDER BY \"RADEF\"");
}

}  // namespace hospital::reports
