/*
 * Prices what an operator types for a service and keeps it as a row of "P", then lists, sums and
 * removes those rows by operator id. AddServiceLine checks the typed fields, takes the share from
 * SaleTypeServicePercent, reads the catalogue row, has ComputeLine work out the amounts and
 * inserts them. The amounts are stored with the row, so a later change of tariff or percent leaves
 * existing lines as they were. WorkTotals sums the stored columns and hands the sums to TotalsOf,
 * which derives the difference and the payable.
 */
#include "clinic/core/services.h"

#include <stdexcept>

#include "db/connection.h"
#include "db/query.h"
#include "db/tables.h"

// The shares, the operator's work lines and their totals.  The catalogue and its upkeep
// live in services_catalogue.cpp.
namespace clinic {

namespace {

// A whole number typed in Latin or Persian digits, blanks around it ignored; nothing for
// any other text (signs, points, separators) or one beyond 18 digits.
std::optional<qint64> wholeNumber(const QString& typed) {
  // Converted before the check, so the loop below need only know the Latin digits.
  const QString digits = common::LatinDigits(typed.trimmed());
  // The largest 18-digit number is below 2^63, so toLongLong cannot overflow here.
  if (digits.isEmpty() || digits.size() > 18) return std::nullopt;
  for (QChar c : digits)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
  return digits.toLongLong();
}

// Signed overflow is undefined in C++, so the product is checked and thrown as an error;
// AddServiceLine catches it and turns it into a refusal.
common::Rials times(qint64 count, common::Rials unit) {
  common::Rials product = 0;
  if (__builtin_mul_overflow(count, unit, &product)) throw std::overflow_error("service line: amount out of range");
  return product;
}

AddLineResult refused(AddLineStatus status, const QString& message = {}) {
  AddLineResult r;
  r.status = status;
  r.message = message;
  return r;
}

// WorkLinesOf reads these columns by position: a column added, removed or moved here needs the
// same change there.
const char* const kWorkLineColumns =
    "\"PRIMAR\", \"NAME\", \"NAMBER\", \"BAHAUONIT\", \"BAHATOTAL\", \"b2\", \"b1\", \"SAHMSAZMAN\", "
    "\"SAHMBEMHSHODE\", \"a9\", \"COD1\", \"COD2\", \"COD3\", \"COD4\", \"GROHKAREI\", \"NOEFRO\", \"OPRATO\", "
    "\"TARIKH\", \"NUMBERD\", \"LEFTVRIGHT\", \"UPVDAWON\"";

}  // namespace

// ---- Shares

std::optional<int> SaleTypeServicePercent(db::Connection& conn, const QString& saleTypeName) {
  // When several rows carry the same name, the first by "COD" decides.
  db::Query q(conn, QStringLiteral("SELECT \"S\" FROM \"CNOEFR\" WHERE \"NOF\" = ? ORDER BY \"COD\" LIMIT 1"));
  q.add(saleTypeName).exec();
  if (!q.next() || q.value(0).isNull()) return std::nullopt;
  // Read through its text, so "70" is accepted while "70.5" or "-5" gives nothing. wholeNumber
  // yields no negative value, which leaves only the upper bound to test.
  const auto percent = wholeNumber(q.value(0).toString());
  if (!percent || *percent > 100) return std::nullopt;
  return int(*percent);
}

LineAmounts ComputeLine(qint64 count, common::Rials insuredUnit, common::Rials freeUnit, int percent) {
  LineAmounts a;
  a.insuredTotal = times(count, insuredUnit);
  // Only the organisation's share is rounded; the person gets the remainder, so the two always add
  // up to the total. One unit of 25 at 50 percent gives 12.5, rounded to the even 12, and leaves
  // the person 13.
  a.organisation = common::PercentOfHalfEven(common::Percent::Whole(percent), a.insuredTotal);
  a.person = a.insuredTotal - a.organisation;
  a.freeTotal = times(count, freeUnit);
  return a;
}

ServiceTotals TotalsOf(common::Rials insured, common::Rials organisation, common::Rials person, common::Rials free,
                       int lines) {
  ServiceTotals t;
  t.insured = insured;
  t.organisation = organisation;
  t.person = person;
  t.free = free;
  t.lines = lines;
  // The patient pays the larger of the free and the insured total, less the
  // organisation's share.
  if (free > insured) {
    // Insured 100,000, organisation 70,000 and free 130,000 give a difference of 30,000 and a
    // payable of 60,000. With free at 100,000 or less the difference stays 0 and the payable is
    // 30,000.
    t.difference = free - insured;
    t.payable = common::SubtractRials(free, organisation);
  } else {
    t.payable = common::SubtractRials(insured, organisation);
  }
  return t;
}

// ---- The operator's lines

AddLineResult AddServiceLine(db::Connection& conn, const ServicesOperator& op, const ServicesHeader& header,
                             const LineRequest& line) {
  // These refusals carry no message, unlike the ones further down, so they come first and leave
  // the database untouched.
  for (const QString* field : {&line.count, &header.saleType, &line.clock, &header.lastName, &header.booklet,
                               &header.admittedBy})
    if (field->trimmed().isEmpty()) return refused(AddLineStatus::kIncomplete);
  if (line.service <= 0) return refused(AddLineStatus::kIncomplete);

  const auto count = wholeNumber(line.count);
  if (!count || *count == 0)
    return refused(AddLineStatus::kBadCount, QStringLiteral("تعداد را عددي درست و بزرگتر از صفر وارد کنيد."));
  // An empty tariff is accepted and bills the insured side at 0; only text that is no amount, or a
  // negative one, is refused.
  common::Rials insuredUnit = 0;
  if (!line.insuredUnit.trimmed().isEmpty()) {
    const auto unit = common::ParseRials(line.insuredUnit);
    if (!unit || *unit < 0)
      return refused(AddLineStatus::kBadCount,
                     QStringLiteral("تعرفه بيمه را به ريال، عددي درست و بدون اعشار، وارد کنيد."));
    insuredUnit = *unit;
  }

  // A free line never looks up "CNOEFR", so a sale type without a percent does not block it. At
  // 100 the organisation's share equals the insured total and the person's is 0; WorkTotals leaves
  // these amounts out by the line's mark.
  int percent = 100;
  if (!line.free) {
    const auto p = SaleTypeServicePercent(conn, header.saleType);
    if (!p)
      return refused(AddLineStatus::kNoPercent,
                     QStringLiteral("سهم سازمان از خدمات براي نوع فروش «%1» تعريف نشده يا عددي درست از 0 تا 100 "
                                    "نيست؛ رديف ثبت نشد.")
                         .arg(header.saleType.trimmed()));
    percent = *p;
  }

  // The catalogue row, read and let go before the line is written: a statement left
  // open would keep SQLite's read lock while this connection waits to write.
  QVariant codes[4];
  QString name;
  common::Rials freeUnit = 0;
  {
    db::Query s(conn, QStringLiteral("SELECT \"NAME\", \"b1\", \"COD1\", \"COD2\", \"COD3\", \"COD4\" FROM "
                                     "\"PPSAYRKALA\" WHERE \"primar\" = ?"));
    s.add(line.service).exec();
    if (!s.next())
      return refused(AddLineStatus::kServiceGone,
                     QStringLiteral("اين خدمت در همين حال از فهرست خدمات حذف شده است؛ خدمت را دوباره انتخاب کنيد."));
    name = s.value(0).toString();
    // A service without a free tariff counts as 0 in the free total.
    freeUnit = s.value(1).isNull() ? 0 : s.value(1).toLongLong();
    for (int i = 0; i < 4; ++i) codes[i] = s.value(2 + i);
  }

  AddLineResult r;
  r.percent = percent;
  // Worked out before the insert, so an amount out of range is refused with nothing written.
  try {
    r.amounts = ComputeLine(*count, insuredUnit, freeUnit, percent);
  } catch (const std::overflow_error&) {
    return refused(AddLineStatus::kBadCount,
                   QStringLiteral("مبلغ اين رديف از حد مجاز بيشتر است؛ تعداد يا تعرفه را بررسي کنيد."));
  }

  // The tooth is optional: text that is no whole number, or a number of 100 or more, is stored as
  // null and the line is still added.
  QVariant tooth;
  if (const auto t = wholeNumber(line.tooth); t && *t < 100) tooth = int(*t);
  db::InsertRow(conn, QStringLiteral("P"),
                {{"OPRUID", op.id},
                 {"NAME", name},
                 {"NAMBER", *count},
                 {"BAHAUONIT", insuredUnit},
                 {"BAHATOTAL", r.amounts.insuredTotal},
                 {"b2", freeUnit},
                 {"b1", r.amounts.freeTotal},
                 {"SAHMSAZMAN", r.amounts.organisation},
                 {"SAHMBEMHSHODE", r.amounts.person},
                 {"a9", line.free ? kFreeLine : kInsuredLine},
                 {"COD1", codes[0]},
                 {"COD2", codes[1]},
                 {"COD3", codes[2]},
                 {"COD4", codes[3]},
                 {"GROHKAREI", line.workGroup},
                 {"NOEFRO", header.saleType},
                 {"OPRATO", op.text},
                 {"TARIKH", line.today},
                 {"NUMBERD", tooth},
                 {"LEFTVRIGHT", line.side.trimmed().isEmpty() ? QVariant() : QVariant(line.side)},
                 {"UPVDAWON", line.jaw.trimmed().isEmpty() ? QVariant() : QVariant(line.jaw)}});
  return r;
}

std::vector<WorkLine> WorkLinesOf(db::Connection& conn, qint64 operatorId) {
  // Key order, the order in which the rows are numbered, keeps the list stable between reads.
  db::Query q(conn, QStringLiteral("SELECT %1 FROM \"P\" WHERE \"OPRUID\" = ? ORDER BY \"PRIMAR\"")
                        .arg(QLatin1String(kWorkLineColumns)));
  q.add(operatorId).exec();
  std::vector<WorkLine> lines;
  while (q.next()) {
    WorkLine l;
    int i = 0;
    l.key = q.value(i++).toLongLong();
    l.name = q.value(i++).toString();
    l.count = q.value(i++).toLongLong();
    l.insuredUnit = q.value(i++).toLongLong();
    l.insuredTotal = q.value(i++).toLongLong();
    l.freeUnit = q.value(i++).toLongLong();
    l.freeTotal = q.value(i++).toLongLong();
    l.organisation = q.value(i++).toLongLong();
    l.person = q.value(i++).toLongLong();
    l.mark = q.value(i++).toString();
    l.cod1 = q.value(i++).toString();
    l.cod2 = q.value(i++).toString();
    l.cod3 = q.value(i++).toString();
    l.cod4 = q.value(i++).toString();
    l.workGroup = q.value(i++).toString();
    l.saleType = q.value(i++).toString();
    l.operatorText = q.value(i++).toString();
    l.date = q.value(i++).toString();
    // The expression may read the column twice, so the index moves on only after it.
    l.tooth = q.value(i).isNull() ? QString() : q.value(i).toString();
    ++i;
    l.side = q.value(i++).toString();
    l.jaw = q.value(i++).toString();
    lines.push_back(std::move(l));
  }
  return lines;
}

ServiceTotals WorkTotals(db::Connection& conn, qint64 operatorId) {
  // A line not marked free, including one with a null mark, counts as insured. CASE without ELSE
  // gives null for free lines, which SUM skips; the outer COALESCE turns the null sum of no rows
  // into 0. "b1" is summed over both kinds. An insured line of 100,000 with organisation share
  // 70,000 and free total 130,000, plus a free line of 50,000, gives free 180,000, difference
  // 80,000 and payable 110,000.
  db::Query q(conn, QStringLiteral(
                        "SELECT COALESCE(SUM(CASE WHEN COALESCE(\"a9\", '') <> ? THEN \"BAHATOTAL\" END), 0), "
                        "COALESCE(SUM(CASE WHEN COALESCE(\"a9\", '') <> ? THEN \"SAHMSAZMAN\" END), 0), "
                        "COALESCE(SUM(CASE WHEN COALESCE(\"a9\", '') <> ? THEN \"SAHMBEMHSHODE\" END), 0), "
                        "COALESCE(SUM(\"b1\"), 0), COUNT(*) FROM \"P\" WHERE \"OPRUID\" = ?"));
  // Bound by position: the mark once for each of the three CASE tests, then the operator.
  q.add(kFreeLine).add(kFreeLine).add(kFreeLine).add(operatorId).exec();
  if (!q.next()) return {};
  return TotalsOf(q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2).toLongLong(), q.value(3).toLongLong(),
                  q.value(4).toInt());
}

bool RemoveWorkLine(db::Connection& conn, qint64 operatorId, qint64 key) {
  // The owner is tested in the DELETE itself, so a key of another operator's line removes nothing
  // and gives false.
  db::Query q(conn, QStringLiteral("DELETE FROM \"P\" WHERE \"PRIMAR\" = ? AND \"OPRUID\" = ?"));
  q.add(key).add(operatorId).exec();
  return q.rowsAffected() > 0;
}

void DiscardWorkLines(db::Connection& conn, qint64 operatorId) { db::ClearOperatorRows(conn, QStringLiteral("P"), operatorId); }

}  // namespace clinic
