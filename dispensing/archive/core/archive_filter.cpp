/*
 * Turns the typed filter fields into a WHERE text with named values, and that into the list's
 * SELECT or its sums. TriggerRuns tells whether a field's Enter counts, then
 * BuildArchiveConditions passes the fields to a Builder, which joins one part per filled field
 * with AND. The day, operator and number lists bypass both and write their conditions directly.
 * ArchiveListSql returns only text, so its caller binds the values, while SumArchive binds and
 * runs its own query. Giving both the same ArchiveConditions makes the sum cover the rows listed.
 */
#include "dispensing/archive/core/archive_filter.h"

#include "common/core/sales_lines.h"
#include "common/core/typed_text.h"

#include <QStringList>
#include <algorithm>

#include "db/connection.h"
#include "db/dialect.h"
#include "db/query.h"
#include "db/text_fold.h"
#include "common/core/money.h"
#include "dispensing/archive/core/archive_texts.h"
#include "dispensing/core/sale_types.h"

namespace dispensing::archive {
namespace {

// Digits typed on a Persian keyboard (Persian or Arabic-Indic) read as the ASCII digits
// in which the numbers, dates and times are stored.
using common::LatinDigits;

// Accepts ASCII digits after an optional minus. Empty text and a lone "-" fail the size test, so
// they never count as numbers.
bool IsNumberText(const QString& t) {
  int i = t.startsWith(QLatin1Char('-')) ? 1 : 0;
  if (i >= t.size()) return false;
  for (; i < t.size(); ++i)
    if (t[i] < QLatin1Char('0') || t[i] > QLatin1Char('9')) return false;
  return true;
}

// The smallest text above every text that begins with prefix; null when there is none.
QString PrefixSuccessor(const QString& prefix) {
  QString s = prefix;
  while (!s.isEmpty()) {
    const ushort last = s.back().unicode();
    // Raising the last character gives the exclusive upper bound: "1403/05" becomes "1403/06". A
    // character that cannot be raised to a valid one is dropped and the one before it raised
    // instead.
    if (last < 0xFFFF && !QChar::isSurrogate(last + 1)) {
      s.back() = QChar(last + 1);
      return s;
    }
    s.chop(1);
  }
  return QString();
}

// Collects SQL parts and their values side by side. Placeholder names come from the number of
// values so far, so a value must be appended as soon as its name is made, or two would share a
// name.
class Builder {
 public:
  explicit Builder(const db::Dialect& d) : d_(d) {}

  // column begins with text: an index range (byte order on PostgreSQL).
  void prefix(const char* column, const QString& text) {
    if (text.isEmpty()) return;
    const QString col = db::Dialect::quote(QLatin1String(column));
    const QString ge = d_.isPostgres() ? QStringLiteral("~>=~") : QStringLiteral(">=");
    const QString lt = d_.isPostgres() ? QStringLiteral("~<~") : QStringLiteral("<");
    const QString next = PrefixSuccessor(text);
    // Without an upper bound the lower one stands alone.
    if (next.isNull()) {
      add(QStringLiteral("%1 %2 ?").arg(col, ge), {text});
    } else {
      add(QStringLiteral("%1 %2 ? AND %1 %3 ?").arg(col, ge, lt), {text, next});
    }
  }
  // A name column begins with the text, both read folded (either yeh and kaf, a non-joiner
  // as a blank, the letter case): a range over the folded column's index.
  void namePrefix(const char* column, const QString& text) {
    if (text.isEmpty()) return;
    // FoldedPrefix calls back for each value it needs. The callback numbers from the same list as
    // add(), so folded and plain parts can be mixed in any order.
    QString part = db::FoldedPrefix(d_, db::Dialect::quote(QLatin1String(column)), text, [this](const QVariant& v) {
      const QString name = QStringLiteral(":f%1").arg(values_.size() + 1);
      values_.append({name, v});
      return name;
    });
    parts_ << part;
  }
  void contains(const char* column, const QString& text) {
    if (text.isEmpty()) return;
    // Escaping makes a typed "%" or "_" match itself. The leading wildcard rules out an index
    // range, unlike prefix().
    add(QStringLiteral("%1 LIKE ? ESCAPE '\\'").arg(db::Dialect::quote(QLatin1String(column))),
        {QLatin1Char('%') + db::Dialect::escapeLike(text) + QLatin1Char('%')});
  }
  void equals(const char* column, const QVariant& value) {
    add(QStringLiteral("%1 = ?").arg(db::Dialect::quote(QLatin1String(column))), {value});
  }
  void atLeast(const char* column, const QString& text) {
    if (!text.isEmpty()) add(QStringLiteral("%1 >= ?").arg(db::Dialect::quote(QLatin1String(column))), {text});
  }
  void atMost(const char* column, const QString& text) {
    if (!text.isEmpty()) add(QStringLiteral("%1 <= ?").arg(db::Dialect::quote(QLatin1String(column))), {text});
  }
  // A number column: the typed digits begin the number's digits, or (whole) equal it.
  void number(const char* column, const QString& typed, bool whole) {
    const QString text = LatinDigits(typed.trimmed());
    if (text.isEmpty()) return;
    if (!IsNumberText(text)) {
      // Only the first bad number is reported; later ones keep its message.
      if (message_.isEmpty()) message_ = kNotANumberMessage.arg(common::QuotedInput(text));
      return;
    }
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    // Digits alone can still overflow 64 bits, and such a number is refused like any other
    // unreadable text.
    if (!ok) {
      if (message_.isEmpty()) message_ = kNotANumberMessage.arg(common::QuotedInput(text));
      return;
    }
    // Typing 12 finds only 12 when whole, otherwise also 120 and 1250. The pattern needs no
    // escaping because the text has passed the digit check.
    if (whole)
      equals(column, value);
    else
      add(QStringLiteral("CAST(%1 AS TEXT) LIKE ?").arg(db::Dialect::quote(QLatin1String(column))),
          {text + QLatin1Char('%')});
  }

  ArchiveConditions result() const {
    ArchiveConditions c;
    c.message = message_;
    if (!message_.isEmpty()) {
      // The values are left out here, as this text has no placeholders to bind them to.
      c.where = QStringLiteral("1 = 0");
      return c;
    }
    c.where = parts_.isEmpty() ? QStringLiteral("1 = 1") : parts_.join(QStringLiteral(" AND "));
    c.values = values_;
    return c;
  }

 private:
  // Each "?" of part becomes a named placeholder bound to the next of values.
  void add(const QString& part, const QVariantList& values) {
    // With one value already stored, "x >= ? AND x < ?" becomes "x >= :f2 AND x < :f3". Each "?"
    // takes the next value, so part needs a value for every "?" and may not contain the character
    // for another purpose.
    QString named;
    int next = 0;
    for (QChar ch : part) {
      if (ch == QLatin1Char('?')) {
        const QString name = QStringLiteral(":f%1").arg(values_.size() + 1);
        named += name;
        values_.append({name, values.at(next++)});
      } else {
        named += ch;
      }
    }
    parts_ << named;
  }
  // Held by reference: the dialect must outlive the builder.
  const db::Dialect& d_;
  QStringList parts_;
  QList<QPair<QString, QVariant>> values_;
  QString message_;
};

}  // namespace

// The texts are tested untrimmed, so a field holding only blanks counts as filled.
bool TriggerRuns(const ArchiveFilter& f, ArchiveTrigger t) {
  switch (t) {
    case ArchiveTrigger::kTillStatus:
    case ArchiveTrigger::kEditedBox:
      return true;
    case ArchiveTrigger::kDate:
      return f.byVisitDate || !f.date.isEmpty();
    case ArchiveTrigger::kTotal:
      return !f.total.isEmpty();
    case ArchiveTrigger::kPayable:
      return !f.payable.isEmpty();
    case ArchiveTrigger::kCouncil:
      return !f.council.isEmpty();
    case ArchiveTrigger::kOrganisationShare:
      return !f.organisationShare.isEmpty();
    case ArchiveTrigger::kOperator:
      return !f.operatorName.isEmpty();
    case ArchiveTrigger::kInsuredNumber:
      return !f.insuredNumber.isEmpty();
    case ArchiveTrigger::kNumber:
      return !f.number.isEmpty();
    case ArchiveTrigger::kField:
      return true;  // the caller knows which field it was
  }
  return true;
}

ArchiveConditions BuildArchiveConditions(const db::Dialect& dialect, const ArchiveFilter& f, ArchiveTrigger t) {
  Builder b(dialect);
  // The other fields are ignored here. An empty number would add no condition and list every row;
  // TriggerRuns answers false for it.
  if (t == ArchiveTrigger::kNumber) {
    b.number("SHOMAR", f.number, true);
    return b.result();
  }
  // The visit date by its own Enter ignores the ranges.
  const bool ranges = !(t == ArchiveTrigger::kDate && f.byVisitDate);
  if (ranges) {
    // Bounds compare as text, which agrees with date order only while both sides have the same
    // width and leading zeros.
    b.atLeast("TARIK1", LatinDigits(f.fromDate.trimmed()));
    b.atMost("TARIK1", LatinDigits(f.toDate.trimmed()));
  }
  b.number("JAMTOT", f.total, t == ArchiveTrigger::kTotal);
  b.number("GHABEL", f.payable, t == ArchiveTrigger::kPayable);
  b.prefix("SAATSA", LatinDigits(f.time));
  b.namePrefix("NUMEOP", f.operatorName);
  b.namePrefix("NOEFRO", f.saleType);
  b.number("SHOMAR", f.number, false);
  b.namePrefix("TAKHAS", f.specialty);
  b.namePrefix("NUMEPB", f.physicianGroup);
  b.namePrefix("NUMEPZ", f.physicianName);
  // Only its own Enter compares the council number whole; under another trigger the same field
  // matches by its beginning.
  if (t == ArchiveTrigger::kCouncil)
    b.equals("NUNZAM", f.council);
  else
    b.prefix("NUNZAM", f.council);
  b.namePrefix("NUMEBB", f.surname);
  b.namePrefix("NUMEBK", f.firstName);
  if (f.insuredAnywhere && t == ArchiveTrigger::kInsuredNumber)
    b.contains("NUMBEM", f.insuredNumber);
  else
    b.prefix("NUMBEM", f.insuredNumber);
  // The visit date is used only when the date field itself runs the filter. Any other trigger
  // compares the registration date, even with byVisitDate set.
  b.prefix(f.byVisitDate && t == ArchiveTrigger::kDate ? "TARIW1" : "TARIKS", LatinDigits(f.date));
  b.number("SAHMSA", f.organisationShare, t == ArchiveTrigger::kOrganisationShare);
  b.namePrefix("VRAISH", f.edited);
  if (t == ArchiveTrigger::kOperator || t == ArchiveTrigger::kTillStatus) b.prefix("DRYFT", f.tillStatus);
  if (ranges) {
    b.atLeast("SAATSA", LatinDigits(f.fromTime.trimmed()));
    b.atMost("SAATSA", LatinDigits(f.toTime.trimmed()));
  }
  return b.result();
}

// The date must already be in its stored form: it is compared whole, and no digits are converted
// here.
ArchiveConditions DayConditions(const QString& date) {
  ArchiveConditions c;
  c.where = QStringLiteral("\"TARIKS\" = :f1");
  c.values = {{QStringLiteral(":f1"), date}};
  c.ordered = true;
  return c;
}

ArchiveConditions OperatorDayConditions(const QString& date, qint64 ownerId) {
  ArchiveConditions c;
  c.where = QStringLiteral("\"TARIKS\" = :f1 AND \"OPRUID\" = :f2");
  c.values = {{QStringLiteral(":f1"), date}, {QStringLiteral(":f2"), ownerId}};
  c.ordered = true;
  return c;
}

ArchiveConditions NumberConditions(qint64 number) {
  ArchiveConditions c;
  c.where = QStringLiteral("\"SHOMAR\" = :f1");
  c.values = {{QStringLiteral(":f1"), number}};
  c.ordered = true;
  return c;
}

QString ArchiveListSql(const ArchiveConditions& c) {
  // A chosen column takes precedence over the time order. A column name cannot be a bound value,
  // so it is quoted as an identifier.
  if (!c.orderBy.isEmpty())
    return QStringLiteral("SELECT * FROM \"C2\" WHERE ") + c.where + QStringLiteral(" ORDER BY ") +
           db::Dialect::quote(c.orderBy) + QStringLiteral(", \"NUMFA\"");
  return QStringLiteral("SELECT * FROM \"C2\" WHERE ") + c.where +
         (c.ordered ? QStringLiteral(" ORDER BY \"TARIKS\", \"SAATSA\", \"NUMFA\"") : QString());
}

ArchiveSums SumArchive(db::Connection& conn, const ArchiveConditions& c) {
  common::SalesLinesSql rule;
  // An aggregate without GROUP BY gives one row even when nothing matches, and COALESCE turns its
  // null sums into 0. The conditions are appended after arg(), so their text takes no part in its
  // substitution.
  db::Query q(conn, QStringLiteral("SELECT COUNT(*), CAST(COALESCE(SUM(%1), 0) AS BIGINT), "
                                   "CAST(COALESCE(SUM(%2), 0) AS BIGINT) FROM \"C2\" WHERE ")
                        .arg(rule.signedHeader(QString(), QStringLiteral("GHABEL")),
                             rule.signedHeader(QString(), QStringLiteral("JAMTOT"))) +
                        c.where);
  // Two sets of names are bound to one query, so the rule's placeholders must differ from the
  // ":f1" style of the conditions.
  rule.bind(q);
  for (const auto& [name, value] : c.values) q.bind(name, value);
  q.exec();
  ArchiveSums s;
  if (q.next()) {
    s.count = q.value(0).toInt();
    s.payable = q.value(1).toLongLong();
    s.total = q.value(2).toLongLong();
  }
  // Total 500 and payable 300 give 200. Where returns prevail, total -500 and payable -300 would
  // give -200, which is shown as 0.
  s.difference = std::max<common::Rials>(0, s.total - s.payable);
  return s;
}

}  // namespace dispensing::archive
