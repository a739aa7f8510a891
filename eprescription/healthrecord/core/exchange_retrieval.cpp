/*
 * Selects from the database the prescriptions that can be reported and fills the structures that
 * the message code turns into JSON. CheckRange guards the typed period, and Retrieve relies on it
 * when it turns the same dates and times into query bounds. Retrieve reads headers only; LoadLines
 * fills in one prescription's lines later, which the sending run does just before it checks and
 * posts each one. Both queries read stored values as text, so judging whether a number is usable
 * is left to Refusals.
 */
#include "eprescription/healthrecord/core/exchange_retrieval.h"

#include <QRegularExpression>
#include <QStringList>

#include "common/core/shamsi_date.h"
#include "db/connection.h"
#include "db/query.h"

namespace eprescription::healthrecord::exchange {

namespace {

// Must match the stored ARTICL text exactly. Retrieve compares it with the goods' ARTICL,
// LoadLines with the line's own.
const QString kNotInsured = QStringLiteral("غيربيمه اي");
const QString kDrugGroup = QStringLiteral("دارو");

// Demands two digits in each part, so "8:30:00" fails. That fixed width is what lets times be
// compared as plain text, here and against SAATSA.
bool IsTime(const QString& t) {
  static const QRegularExpression re(QStringLiteral("^([01][0-9]|2[0-3]):[0-5][0-9]:[0-5][0-9]$"));
  return re.match(t).hasMatch();
}

// A NULL column becomes an empty text, which Refusals can then report as a missing value.
QString Text(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

}  // namespace

std::optional<QString> CheckRange(const RetrievalRange& r) {
  if (!common::ParseShamsiDate(r.fromDate))
    return QStringLiteral("تاريخ شروع \"%1\" تاريخ درستي نيست؛ آن را به شکل 1402/01/20 وارد کنيد.").arg(r.fromDate);
  if (!common::ParseShamsiDate(r.toDate))
    return QStringLiteral("تاريخ پايان \"%1\" تاريخ درستي نيست؛ آن را به شکل 1402/01/20 وارد کنيد.").arg(r.toDate);
  // Compares the same digit form that Retrieve binds against TARIK1, so the check and the query
  // agree on order.
  if (common::ShamsiDigits(r.fromDate) > common::ShamsiDigits(r.toDate))
    return QStringLiteral("تاريخ شروع بعد از تاريخ پايان است.");
  if (!IsTime(r.fromTime))
    return QStringLiteral("ساعت شروع \"%1\" ساعت درستي نيست؛ آن را به شکل 08:30:00 وارد کنيد.").arg(r.fromTime);
  if (!IsTime(r.toTime))
    return QStringLiteral("ساعت پايان \"%1\" ساعت درستي نيست؛ آن را به شکل 08:30:00 وارد کنيد.").arg(r.toTime);
  // Refused even when the dates span several days: the times bound each day separately, so
  // 22:00:00 to 06:00:00 would match no row.
  if (r.fromTime > r.toTime) return QStringLiteral("ساعت شروع بعد از ساعت پايان است.");
  return std::nullopt;
}

// One zero-coded insured item drops the whole prescription, not just its line. Stripping zeros
// from "00000" leaves nothing, so it counts; "1000" leaves "1" and does not. Blank or NULL codes,
// and lines without a goods row, do not exclude it.
Retrieval Retrieve(db::Connection& conn, const RetrievalRange& r) {
  QStringList prefixes;
  for (int i = 0; i < ReportedSaleTypes().size(); ++i) prefixes << QStringLiteral("c.\"NOEFRO\" LIKE ?");
  // A goods item's generic code is zero when it is digits that are all zeros ("0", "00000").
  const QString sql = QStringLiteral(
      "SELECT c.\"SHOMAR\", c.\"TARIKS\", c.\"SAATSA\", c.\"NOEFRO\", c.\"NUNZAM\", c.\"TAKHAS\", c.\"NUMBEM\", "
      "c.\"TARIW1\", c.\"NUMSAF\", c.\"JAMBEM\", c.\"HAGHFA\", c.\"SAHMBE\", "
      "CASE WHEN EXISTS (SELECT 1 FROM \"HIXLOG\" h WHERE h.\"NUMFA\" = c.\"SHOMAR\") THEN 1 ELSE 0 END "
      "FROM \"C2\" c "
      "WHERE c.\"TARIK1\" >= ? AND c.\"TARIK1\" <= ? AND c.\"SAATSA\" >= ? AND c.\"SAATSA\" <= ? AND (%1) "
      "AND NOT EXISTS (SELECT 1 FROM \"C22\" l JOIN \"D\" g ON g.\"COD1\" = l.\"COD1\" "
      "WHERE l.\"NUMFA\" = c.\"SHOMAR\" AND COALESCE(g.\"ARTICL\", '') <> ? "
      "AND TRIM(g.\"COD5\") <> '' AND REPLACE(TRIM(g.\"COD5\"), '0', '') = '') "
      "ORDER BY c.\"TARIK1\", c.\"SAATSA\", c.\"SHOMAR\"")
                          .arg(prefixes.join(QStringLiteral(" OR ")));
  db::Query q(conn, sql);
  // Values bind by position: four bounds, one pattern per sale type in list order, then the
  // outside-insurance mark. A placeholder added to the SQL needs its value at the same place here.
  q.add(common::ShamsiDigits(r.fromDate)).add(common::ShamsiDigits(r.toDate)).add(r.fromTime).add(r.toTime);
  for (const QString& p : ReportedSaleTypes()) q.add(p + QLatin1Char('%'));
  q.add(kNotInsured);
  q.exec();
  Retrieval out;
  while (q.next()) {
    ExchangePrescription p;
    p.number = q.value(0).toLongLong();
    p.date = Text(q.value(1));
    p.time = Text(q.value(2));
    p.saleType = Text(q.value(3));
    p.councilNumber = Text(q.value(4));
    p.speciality = Text(q.value(5));
    p.insuredNumber = Text(q.value(6));
    p.bookletValidity = Text(q.value(7));
    p.pageNumber = Text(q.value(8));
    p.total = Text(q.value(9));
    p.technicalFee = Text(q.value(10));
    p.patientShare = Text(q.value(11));
    p.accepted = q.value(12).toInt() != 0;
    // The flag is only as fresh as this query; the sending run looks the acceptance up again
    // before posting.
    if (p.accepted && !r.includeAccepted) {
      ++out.leftOutAccepted;
      continue;
    }
    out.prescriptions.push_back(std::move(p));
  }
  return out;
}

// The left join keeps a line whose goods row is gone, with an empty generic code, rather than
// silently leaving it out of the report.
void LoadLines(db::Connection& conn, ExchangePrescription& p) {
  db::Query q(conn, QStringLiteral("SELECT l.\"RADEF\", g.\"COD5\", l.\"NAMBER\", l.\"SALE1T\", l.\"SAHMSA\", "
                                   "l.\"SAHMBE\" FROM \"C22\" l LEFT JOIN \"D\" g ON g.\"COD1\" = l.\"COD1\" "
                                   "WHERE l.\"NUMFA\" = ? AND l.\"GROHKA\" = ? AND COALESCE(l.\"ARTICL\", '') <> ? "
                                   "ORDER BY l.\"RADEF\""));
  q.add(p.number).add(kDrugGroup).add(kNotInsured).exec();
  // Loading the same prescription again replaces its lines instead of doubling them.
  p.lines.clear();
  while (q.next())
    p.lines.push_back({q.value(0).toInt(), Text(q.value(1)), Text(q.value(2)), Text(q.value(3)), Text(q.value(4)),
                       Text(q.value(5))});
}

}  // namespace eprescription::healthrecord::exchange
