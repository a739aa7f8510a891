/*
 * Turns the choices made for an insurance claim into a bound SQL condition on "C2", and turns a
 * picked period into two checked dates. CheckPeriod yields the eight-digit ends that a ClaimChoice
 * carries; SelectionCondition builds the WHERE text and its values together, and
 * SelectionStatement wraps them into a complete ordered SELECT. The functions keep no state and
 * read no database, so a caller must bind the returned values along with the text.
 */
#include "dispensing/claims/core/claim_selection.h"

#include <QRegularExpression>

#include "common/core/money.h"
#include "common/core/shamsi_date.h"
#include "db/dialect.h"
#include "dispensing/claims/core/contracts.h"

namespace dispensing::claims {

namespace {

QString col(const QString& alias, const char* name) { return alias + QLatin1Char('"') + QLatin1String(name) + QLatin1Char('"'); }

}  // namespace

ClaimCondition SelectionCondition(const ClaimChoice& c, const QString& alias) {
  ClaimCondition out;
  // The combined armed-forces choice overrides byAdmission: it is selected by visit date even when
  // both are set.
  const QString date = col(alias, (c.byAdmission && !c.combinedArmedForces) ? "TARIK1" : "TARIWW");
  const QString name = col(alias, "NOEFRO");
  QStringList names;
  if (c.combinedArmedForces)
    names = {kArmedForces, StarredTwin(kArmedForces), kArmedForcesVeterans, StarredTwin(kArmedForcesVeterans)};
  else
    names = {c.contract, StarredTwin(c.contract)};
  QStringList marks;
  for (int i = 0; i < names.size(); ++i) {
    const QString p = QStringLiteral(":claimName%1").arg(i);
    marks << p;
    out.values.insert(p, names[i]);
  }
  // Text comparison gives date order only because both sides are eight digits, year first:
  // "14021229" sorts before "14030101".
  out.where = QStringLiteral("%1 IN (%2) AND %3 >= :claimFrom AND %3 <= :claimTo AND %4 LIKE :claimMarker ESCAPE '\\'")
                  .arg(name, marks.join(QStringLiteral(", ")), date, col(alias, "NUMEBK"));
  out.values.insert(QStringLiteral(":claimFrom"), c.from);
  out.values.insert(QStringLiteral(":claimTo"), c.to);
  // The marker is escaped before the wildcard is added, so it is matched literally; with no marker
  // the pattern is just "%", which passes every first name that is not NULL.
  out.values.insert(QStringLiteral(":claimMarker"), db::Dialect::escapeLike(c.marker) + QLatin1Char('%'));
  return out;
}

QString SelectionOrder(const QString& alias) {
  return QStringLiteral("%1, %2").arg(col(alias, "TARIWW"), col(alias, "SHOMAR"));
}

// Here the returned where holds the whole SELECT, not a condition, so it cannot be put after
// another "WHERE".
ClaimCondition SelectionStatement(const ClaimChoice& choice) {
  ClaimCondition c = SelectionCondition(choice);
  c.where = QStringLiteral("SELECT * FROM \"C2\" WHERE %1 ORDER BY %2").arg(c.where, SelectionOrder());
  return c;
}

QString TwoDigits(const QString& text) {
  const QString t = common::LatinDigits(text.trimmed());
  if (t.size() == 1 && t[0] >= QLatin1Char('1') && t[0] <= QLatin1Char('9')) return QLatin1Char('0') + t;
  return t;
}

// With first 1385 and today in 1403 the list ends at 1404. If today cannot be parsed, it holds
// just first and the year after it.
QStringList ClaimYears(int first, const QString& today) {
  const auto d = common::ParseShamsiDate(today);
  const int last = (d ? d->year : first) + 1;
  QStringList years;
  for (int y = first; y <= last; ++y) years << QString::number(y);
  return years;
}

PeriodCheck CheckPeriod(const QString& fromYear, const QString& fromMonth, const QString& fromDay,
                        const QString& toYear, const QString& toMonth, const QString& toDay, const QString& today) {
  PeriodCheck out;
  const QString parts[6] = {TwoDigits(fromYear), TwoDigits(fromMonth), TwoDigits(fromDay),
                            TwoDigits(toYear),   TwoDigits(toMonth),   TwoDigits(toDay)};
  static const char* const names[6] = {"سال", "ماه", "روز", "سال", "ماه", "روز"};
  // All six parts are tested for emptiness before any date is judged, so the first gap is reported
  // ahead of a wrong date.
  for (int i = 0; i < 6; ++i) {
    if (parts[i].isEmpty()) {
      out.message = QStringLiteral("دوره گزارش کامل نيست: %1 %2 را وارد کنيد.")
                        .arg(QString::fromUtf8(names[i]), i < 3 ? QStringLiteral("ازتاريخ") : QStringLiteral("تاتاريخ"));
      out.field = i;
      return out;
    }
  }
  const QStringList years = ClaimYears(1385, today);
  for (int end = 0; end < 2; ++end) {
    const int base = end * 3;
    if (!years.contains(parts[base])) {
      out.message = QStringLiteral("سال بايد از %1 تا %2 باشد.").arg(years.first(), years.last());
      out.field = base;
      return out;
    }
    // An impossible date such as "1403/07/31" is reported on the day field, base + 2, even when
    // the month is what is wrong.
    const QString slashed = parts[base] + QLatin1Char('/') + parts[base + 1] + QLatin1Char('/') + parts[base + 2];
    if (!common::IsValidShamsiDate(slashed)) {
      out.message = QStringLiteral("تاريخ %1 وجود ندارد.").arg(slashed);
      out.field = base + 2;
      return out;
    }
    (end == 0 ? out.fromSlashed : out.toSlashed) = slashed;
    (end == 0 ? out.from : out.to) = common::ShamsiDigits(slashed);
  }
  // Equal ends pass as a one-day period. On this refusal from and to stay filled, so callers must
  // test ok() rather than look for empty dates.
  if (out.from > out.to) {
    out.message = QStringLiteral("تاريخ شروع دوره بعد از تاريخ پايان آن است.");
    out.field = 3;
  }
  return out;
}

QString MissingPharmacyCodeRefusal(const QString& contract) {
  const QString where = QStringLiteral("؛ آن را در «كدشناسايي داروخانه» نوع فروش (دکمه «#» صفحه نسخه پيچي) وارد کنيد.");
  return contract.trimmed().isEmpty()
             ? QStringLiteral("كدشناسايي داروخانه وارد نشده است") + where
             : QStringLiteral("كدشناسايي داروخانه براي «%1» وارد نشده است").arg(contract.trimmed()) + where;
}

}  // namespace dispensing::claims
