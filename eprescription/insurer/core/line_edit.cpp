/*
 * Edits an owner's rows in "CINTERNET" and checks a line again once it was edited. The shape and
 * frequency lists translate a picked item into the text to store, and LineDisplayText turns stored
 * flags into words for the grid. RecheckLine reads the count from the database, not from its
 * caller, so an edit has to be stored before it is called. On the paper route it compares a
 * snapshot taken before the edit with a fresh one to choose the check. Each statement here names
 * both the owner's user id and the line, so another owner's rows stay untouched.
 */
#include "eprescription/insurer/core/line_edit.h"

#include <cmath>

#include "db/connection.h"
#include "db/query.h"
#include "db/transaction.h"
#include "eprescription/insurer/core/prescription.h"
#include "eprescription/insurer/core/schema.h"

namespace eprescription::insurer {

namespace {

// Null and blank count as false, and so does "1": only the word "true", in either case and with
// blanks around it, is true.
bool IsTrue(const QVariant& v) { return v.toString().trimmed().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0; }

// A stored number as text: null as empty, whole numbers without a decimal point.
QString NumberText(const QVariant& v) {
  // A null stays apart from a stored 0: it gives empty text, which RecheckLine refuses as a count,
  // while "0" takes the line out of cover.
  if (v.isNull()) return {};
  bool ok = false;
  const double d = v.toString().trimmed().toDouble(&ok);
  // Text that is no number is kept, trimmed, so that RecheckLine can quote it in its message.
  return ok ? ShortestText(d) : v.toString().trimmed();
}

}  // namespace

const QVector<ShapeItem>& ShapeItems() {
  // Built on the first call and shared afterwards, so the returned reference stays valid for
  // callers that hold it.
  static const QVector<ShapeItem> items = {
      {QStringLiteral("T قرص"), QStringLiteral("T")},     {QStringLiteral("A آمپول"), QStringLiteral("A")},
      {QStringLiteral("C کپسول"), QStringLiteral("C")},   {QStringLiteral("G قطره"), QStringLiteral("G")},
      {QStringLiteral("S شربت"), QStringLiteral("S")},    {QStringLiteral("I انسولين"), QStringLiteral("I")},
      {QStringLiteral("R اسپري"), QStringLiteral("R")},   {QStringLiteral("Z ژل"), QStringLiteral("Z")},
      {QStringLiteral("D پودر"), QStringLiteral("D")},    {QStringLiteral("O نامشخص"), QStringLiteral("O")}};
  return items;
}

QString ShapeLetter(const QString& text) {
  // The match is exact, without trimming: "T قرص" gives "T", while a typed "T" matches no item and
  // comes back unchanged.
  for (const ShapeItem& s : ShapeItems())
    if (s.item == text) return s.letter;
  return text;
}

// Expects the letter ShapeLetter gives, not the list item. "A", "Z" and "D" are valid shapes but
// have no branch here, so they get an empty list.
QStringList DoseItems(const QString& shape) {
  QStringList out;
  if (shape == QLatin1String("S")) {
    for (const char* d : {"0.5", "1", "1.5", "2", "2.5", "3", "3.5", "4", "5", "7.5", "10", "15", "30"})
      out << QLatin1String(d) + QStringLiteral(" ml");
  } else if (shape == QLatin1String("T") || shape == QLatin1String("C")) {
    for (const char* d : {"1", "2", "3", "4", "1.2", "1.4", "3.4", "1+1/4", "1+1/2", "1+3/4", "5", "6"})
      out << QLatin1String(d);
  } else if (shape == QLatin1String("R")) {
    for (int i = 1; i <= 4; ++i) out << QStringLiteral("%1 puff").arg(i);
  } else if (shape == QLatin1String("O")) {
    for (int i = 1; i <= 4; ++i) out << QStringLiteral("%1 time").arg(i);
  } else if (shape == QLatin1String("I")) {
    // Both ends are included: the list runs from "5 units" to "120 units", 116 entries.
    for (int i = 5; i <= 120; ++i) out << QStringLiteral("%1 units").arg(i);
  } else if (shape == QLatin1String("G")) {
    for (int i = 1; i <= 30; ++i) out << QStringLiteral("%1 drop").arg(i);
  }
  return out;
}

const QVector<FrequencyItem>& FrequencyItems() {
  static const QVector<FrequencyItem> items = {
      {QStringLiteral("طبق دستور"), QStringLiteral("As directed")},
      {QStringLiteral("روزي يکعدد"), QStringLiteral("Once a day")},
      {QStringLiteral("هر صبح"), QStringLiteral("Every morning")},
      {QStringLiteral("هر شب"), QStringLiteral("Every night")},
      {QStringLiteral("يک شب در ميان"), QStringLiteral("Every other night")},
      {QStringLiteral("هر12ساعت"), QStringLiteral("Every twelve hours")},
      {QStringLiteral("هر8ساعت"), QStringLiteral("Every eight hours")},
      {QStringLiteral("هر6ساعت"), QStringLiteral("Every six hours")},
      {QStringLiteral("هر هفته"), QStringLiteral("Every week")},
      {QStringLiteral("هر دو هفته"), QStringLiteral("Every other week")},
      {QStringLiteral("هر ماه"), QStringLiteral("Every month")},
      {QStringLiteral("هر 28 روز"), QStringLiteral("Every twenty eight days")},
      {QStringLiteral("هر 10 روز"), QStringLiteral("Every ten days")},
      {QStringLiteral("درصورت نياز"), QStringLiteral("As needed")},
      {QStringLiteral("هر4ساعت"), QStringLiteral("Every four hours")},
      {QStringLiteral("هر3ساعت"), QStringLiteral("Every three hours")},
      {QStringLiteral("هر2ساعت"), QStringLiteral("Every two hours")},
      {QStringLiteral("هر ساعت"), QStringLiteral("Every hour")},
      {QStringLiteral("هر36ساعت"), QStringLiteral("Every thirty six hours")},
      {QStringLiteral("هر سه هفته"), QStringLiteral("Every three week")},
      {QStringLiteral("دو روز در هفته"), QStringLiteral("Twice a week")},
      {QStringLiteral("پنج روز در هفته"), QStringLiteral("Five days a week")},
      {QStringLiteral("هر سه ماه"), QStringLiteral("Every three months")},
      {QStringLiteral("هر شش ماه"), QStringLiteral("Every six months")},
      {QStringLiteral("هر سال"), QStringLiteral("Every year")},
      {QStringLiteral("BID Twice a day"), QStringLiteral("Twice a day")},
      {QStringLiteral("TDS Three times a day"), QStringLiteral("Three times a day")},
      {QStringLiteral("QD Four times a day"), QStringLiteral("Four times a day")}};
  return items;
}

QString StoredFrequency(const QString& text) {
  // Trimmed before the comparison, so " هر شب " still finds its item and is stored as "Every
  // night".
  const QString t = text.trimmed();
  for (const FrequencyItem& f : FrequencyItems())
    if (f.item == t) return f.stored;
  // This phrase is translated although the list does not offer it; without this line it would be
  // stored in Persian.
  if (t == QStringLiteral("يک روز درميان")) return QStringLiteral("Every other day");
  return t;
}

// Nothing (nullopt) and an empty text differ: the first leaves the value as it is, the second
// blanks the cell. So a false "b3" and any "a4" show as blank, not as their stored value.
std::optional<QString> LineDisplayText(const QString& column, const QVariant& value) {
  if (column == QLatin1String("b3")) return IsTrue(value) ? QStringLiteral("نيازمند") : QString();
  if (column == QLatin1String("a5") || column == QLatin1String("a11"))
    return IsTrue(value) ? QStringLiteral("است") : QStringLiteral("نيست");
  if (column == QLatin1String("a8"))
    return value.toString().trimmed().compare(QLatin1String("y"), Qt::CaseInsensitive) == 0 ? QStringLiteral("دارد")
                                                                                             : QStringLiteral("ندارد");
  if (column == QLatin1String("a4")) return QString();
  return std::nullopt;
}

QString LineMessage(const QString& name3, const QString& a4) { return name3 + QString(7, QLatin1Char(' ')) + a4; }

// The text is not translated here: a list item has to pass through ShapeLetter or StoredFrequency
// first, or the Persian item itself is stored.
bool StoreLineText(db::Connection& conn, const Owner& owner, qint64 line, LineText which, const QString& text) {
  if (line < 0 || text.isEmpty()) return false;
  // The column name goes into the SQL as text because a placeholder cannot stand for a name; it
  // comes from this fixed choice, and the user's text is bound as a value.
  const char* column = which == LineText::kShape ? "a1" : which == LineText::kFrequency ? "b5" : "a3";
  db::Query u(conn, QStringLiteral("UPDATE \"CINTERNET\" SET \"%1\" = ? WHERE \"OPRUID\" = ? AND \"PRIMAR\" = ?")
                        .arg(QLatin1String(column)));
  u.add(Fit(text, width::kShort)).add(owner.userId).add(line).exec();
  return u.rowsAffected() > 0;
}

bool DeleteLine(db::Connection& conn, const Owner& owner, qint64 line) {
  // The codes and the line go in one transaction, so a failure between the two deletions cannot
  // leave a line stripped of its codes.
  db::Transaction tx(conn);
  conn.exec(QStringLiteral("DELETE FROM \"insurer_pack_code\" WHERE \"OPRUID\" = ? AND \"TARHK2\" = ?"),
            {owner.userId, line});
  db::Query d(conn, QStringLiteral("DELETE FROM \"CINTERNET\" WHERE \"OPRUID\" = ? AND \"PRIMAR\" = ?"));
  d.add(owner.userId).add(line).exec();
  // Leaving before the commit means the deletion of the codes above is not kept either when the
  // owner has no such line.
  if (d.rowsAffected() == 0) return false;
  tx.commit();
  return true;
}

std::optional<LineSnapshot> SnapshotOf(db::Connection& conn, const Owner& owner, qint64 line) {
  db::Query q(conn, QStringLiteral("SELECT \"b5\", \"TEDADROZE\", \"SALEINTERNET\", \"SALE1\", \"a7\" FROM \"CINTERNET\" "
                                   "WHERE \"OPRUID\" = ? AND \"PRIMAR\" = ?"));
  q.add(owner.userId).add(line).exec();
  if (!q.next()) return std::nullopt;
  LineSnapshot s;
  s.line = line;
  s.frequency = q.value(0).toString();
  // The numbers pass through NumberText so that two snapshots compare by value: 10 and 10.0 give
  // the same text and do not count as an edit.
  s.perPeriod = NumberText(q.value(1));
  s.count = NumberText(q.value(2));
  s.insurerPrice = NumberText(q.value(3));
  return s;
}

PaperCheck PaperCheckFor(const LineSnapshot& before, const LineSnapshot& now) {
  // The count is compared first, so when both count and price changed, only the rule check is
  // asked for. A changed frequency or amount per period alone gives kNone.
  if (before.count != now.count) return PaperCheck::kRule;
  if (before.insurerPrice != now.insurerPrice) return PaperCheck::kPrice;
  return PaperCheck::kNone;
}

RecheckResult RecheckLine(db::Connection& conn, Client& client, const CallSwitches& sw, Sessions& sessions,
                          const Owner& owner, qint64 line, const PaperChecker* paper,
                          const std::optional<LineSnapshot>& before) {
  RecheckResult r;
  QString count;
  QVariant a7;
  {
    // The block ends this query before the updates and checks below run; count and "a7" are copied
    // out as they stood before any of them.
    db::Query q(conn, QStringLiteral("SELECT \"SALEINTERNET\", \"a7\" FROM \"CINTERNET\" WHERE \"OPRUID\" = ? AND \"PRIMAR\" = ?"));
    q.add(owner.userId).add(line).exec();
    if (!q.next()) {
      r.message = kLineGone;
      return r;
    }
    count = NumberText(q.value(0));
    a7 = q.value(1);
  }
  bool ok = false;
  // Empty text fails the conversion, so a null count is refused here and does not pass for 0.
  const double typed = count.toDouble(&ok);
  if (!ok || typed < 0 || std::isnan(typed)) {
    r.message = kBadCount.arg(count);
    return r;
  }
  // Only a line the insurer left outside cover keeps what the dispenser typed.
  const bool wasOutsideCover = !a7.isNull() && !a7.toString().trimmed().isEmpty() && a7.toDouble() == 0;

  // Tested ahead of the route, so a count of 0 skips the check on paper as well. Above, a null or
  // blank "a7" does not count as outside cover; a stored 0 does.
  if (typed == 0) {
    // Nothing to deliver: the line leaves the cover and nothing is asked.
    conn.exec(QStringLiteral("UPDATE \"CINTERNET\" SET \"SALEINTERNET\" = 0, \"a7\" = 0 WHERE \"OPRUID\" = ? AND \"PRIMAR\" = ?"),
              {owner.userId, line});
  } else if (paper && *paper) {
    // A null pointer and an empty function both mean the electronic route, so the caller may pass
    // either.
    const std::optional<LineSnapshot> now = SnapshotOf(conn, owner, line);
    if (!now) {
      r.message = kLineGone;
      return r;
    }
    // Without a snapshot, or with one of another line, there is nothing to compare, so the rule
    // check is made. With one, a count going from 10 to 20 gives kRule, and an unchanged line
    // gives kNone.
    const PaperCheck which = before && before->line == line ? PaperCheckFor(*before, *now) : PaperCheck::kRule;
    // Returns with no totals set: the caller must read that as "unchanged", not as zero.
    if (which == PaperCheck::kNone) return r;
    r.message = (*paper)(line, which);
    r.checked = true;
  } else {
    CheckOptions options;
    options.sendFirstCheckCode = true;
    options.keepCountAndPrice = wasOutsideCover;
    r.keptCountAndPrice = wasOutsideCover;
    r.message = CheckLine(conn, client, sw, sessions, owner, line, options);
    r.checked = true;
  }
  // Reached after a check that returned a message too, so the totals follow whatever the lines now
  // hold.
  r.totals = ComputeTotals(conn, owner);
  return r;
}

}  // namespace eprescription::insurer
