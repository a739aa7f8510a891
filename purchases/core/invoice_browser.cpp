/*
 * Searches the stored purchase invoices and their lines and sums them up. FilterWhere turns an
 * InvoiceFilter into conditions with named placeholders and their values; FindInvoices,
 * OpenInvoiceList and SumInvoices share it, so one filter selects the same invoices for the rows,
 * the dataset and the totals. YearPurchases and PurchaseHistory check their dates first and build
 * their own queries with positional placeholders, whose values have to be added in the order of
 * the question marks.
 */
#include "purchases/core/invoice_browser.h"

#include <algorithm>

#include "common/core/money.h"
#include "common/core/shamsi_date.h"
#include "db/connection.h"
#include "db/dataset.h"
#include "db/dialect.h"
#include "db/query.h"
#include "db/text_fold.h"

namespace purchases {
namespace {

using common::LatinDigits;

const QString kBadRangeMessage = QStringLiteral("ابتدا محدوده تاريخ را درست وارد کنيد (مانند 1403/01/01).");

// Collects conditions and their values side by side; the values travel as bound parameters, not as
// part of the SQL text.
struct Where {
  QStringList conditions;
  QVariantList values;  // bound to ":f0", ":f1", ... in order
  QString sql() const {
    return conditions.isEmpty() ? QString() : QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
  }
  QString add(const QVariant& value) {
    // The placeholder's name follows from the value's position, which is how bindTo finds it
    // again.
    values << value;
    return QStringLiteral(":f%1").arg(values.size() - 1);
  }
  void bindTo(db::Query& q) const {
    for (int i = 0; i < values.size(); ++i) q.bind(QStringLiteral(":f%1").arg(i), values[i]);
  }
};

// An empty field adds no condition, so an empty filter selects all invoices; the filled ones are
// joined by AND.
Where FilterWhere(const db::Dialect& dialect, const InvoiceFilter& f) {
  Where w;
  // escapeLike keeps a typed % or _ literal, and the % added after it makes the match a prefix.
  auto prefix = [&w](const QString& column, const QString& text) {
    if (text.isEmpty()) return;
    w.conditions << column + QStringLiteral(" LIKE ") + w.add(db::Dialect::escapeLike(text) + QLatin1Char('%')) +
                        QStringLiteral(" ESCAPE '\\'");
  };
  // Names are compared folded (db/text_fold.h): typed on either keyboard they find the
  // name as stored.
  const db::Binder bind = [&w](const QVariant& v) { return w.add(v); };
  auto name = [&](const QString& column, const QString& text) {
    if (!text.isEmpty()) w.conditions << db::FoldedPrefix(dialect, column, text, bind);
  };
  // Cast to text so that the leading digits match: 125 finds 125, 1250 and 125000.
  prefix(QStringLiteral("CAST(\"JAMTOT\" AS VARCHAR(30))"), LatinDigits(f.total));
  prefix(QStringLiteral("\"TARIKH\""), LatinDigits(f.date));
  prefix(QStringLiteral("\"SAAT\""), LatinDigits(f.time));
  name(QStringLiteral("\"NUMEOP\""), f.operatorName);
  name(QStringLiteral("\"NUMEFR\""), f.supplier);
  prefix(QStringLiteral("\"NUMFAM\""), f.reference);
  prefix(QStringLiteral("CAST(\"SHOMAR\" AS VARCHAR(30))"), LatinDigits(f.number));
  // TARIK1 holds the date as eight digits, so text order is date order; a bound left blank leaves
  // that side open.
  if (!f.fromDate.trimmed().isEmpty())
    w.conditions << QStringLiteral("\"TARIK1\" >= ") + w.add(LatinDigits(f.fromDate.trimmed()));
  if (!f.toDate.trimmed().isEmpty())
    w.conditions << QStringLiteral("\"TARIK1\" <= ") + w.add(LatinDigits(f.toDate.trimmed()));
  if (!f.edited.isEmpty()) w.conditions << QStringLiteral("\"VRAISH\" = ") + w.add(f.edited);
  if (!f.description.isEmpty())
    w.conditions << db::FoldedContains(dialect, QStringLiteral("\"TOZIHT\""), f.description, bind);
  return w;
}

// The listed invoices' order, made total by the number.
const QString kListOrder = QStringLiteral(" ORDER BY \"TARIKH\", \"SAAT\", \"NUMFA\"");

}  // namespace

std::vector<InvoiceRow> FindInvoices(db::Connection& conn, const InvoiceFilter& f) {
  const Where w = FilterWhere(conn.dialect(), f);
  db::Query q(conn, QStringLiteral("SELECT \"NUMFA\", \"JAMTOT\", \"TARIKH\", \"SAAT\", \"NUMEOP\", \"NUMEFR\", "
                                   "\"NUMFAM\", \"VRAISH\", \"EDITNO\" FROM \"FA2\"%1%2")
                        .arg(w.sql(), kListOrder));
  q.setForwardOnly(true);
  w.bindTo(q);
  q.exec();
  std::vector<InvoiceRow> rows;
  // The positions follow the SELECT list, and the values fill InvoiceRow in member order; a column
  // inserted in one place has to be matched in the others.
  while (q.next())
    rows.push_back({q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2).toString(), q.value(3).toString(),
                    q.value(4).toString(), q.value(5).toString(), q.value(6).toString(), q.value(7).toString(),
                    q.value(8).toInt()});
  return rows;
}

void OpenInvoiceList(db::Dataset& list, const InvoiceFilter& filter) {
  const Where w = FilterWhere(list.connection()->dialect(), filter);
  // Closed before its SQL changes; the values are bound after setSql, since the placeholders
  // belong to the new text.
  list.close();
  list.setSql(QStringLiteral("SELECT * FROM \"FA2\"%1%2").arg(w.sql(), kListOrder));
  for (int i = 0; i < w.values.size(); ++i) list.bind(QStringLiteral(":f%1").arg(i), w.values[i]);
  list.open();
}

// Sorts ascending and keeps rows with equal keys in their former order: sorting by supplier after
// date leaves a supplier's rows by date. Texts compare by character code, not by a language's
// alphabet.
void SortInvoices(std::vector<InvoiceRow>& rows, InvoiceOrder order) {
  auto by = [&rows](auto key) {
    std::stable_sort(rows.begin(), rows.end(), [&key](const InvoiceRow& a, const InvoiceRow& b) { return key(a) < key(b); });
  };
  switch (order) {
    case InvoiceOrder::kTotal: return by([](const InvoiceRow& r) { return r.total; });
    case InvoiceOrder::kDate: return by([](const InvoiceRow& r) { return r.date; });
    case InvoiceOrder::kTime: return by([](const InvoiceRow& r) { return r.time; });
    case InvoiceOrder::kOperator: return by([](const InvoiceRow& r) { return r.operatorName; });
    case InvoiceOrder::kSupplier: return by([](const InvoiceRow& r) { return r.supplier; });
    case InvoiceOrder::kReference: return by([](const InvoiceRow& r) { return r.reference; });
    case InvoiceOrder::kNumber: return by([](const InvoiceRow& r) { return r.number; });
  }
}

InvoiceSum SumInvoices(db::Connection& conn, const InvoiceFilter& f) {
  const Where w = FilterWhere(conn.dialect(), f);
  // SUM over no rows is NULL, which COALESCE makes 0; without GROUP BY one row comes back even
  // then, so the result of next is not tested.
  db::Query q(conn, QStringLiteral("SELECT COUNT(*), COALESCE(SUM(\"JAMTOT\"), 0) FROM \"FA2\"%1").arg(w.sql()));
  w.bindTo(q);
  q.exec();
  q.next();
  return {q.value(0).toInt(), q.value(1).toLongLong()};
}

std::optional<MonthTotals> YearPurchases(db::Connection& conn, const QString& year) {
  const QString y = LatinDigits(year.trimmed());
  bool ok = false;
  y.toInt(&ok);
  // toInt accepts a sign, so +140 would pass as four characters; hence the separate tests.
  if (y.size() != 4 || !ok || y.startsWith(QLatin1Char('-')) || y.startsWith(QLatin1Char('+'))) return std::nullopt;
  db::Query q(conn, QStringLiteral("SELECT SUBSTR(\"TARIK1\", 5, 2), SUM(\"JAMTOT\") FROM \"FA2\" "
                                   "WHERE \"TARIK1\" >= ? AND \"TARIK1\" <= ? GROUP BY SUBSTR(\"TARIK1\", 5, 2)"));
  // For 1403 the bounds are 14030101 and 14031231; the upper one is a text limit and need not be a
  // real day.
  q.add(y + QStringLiteral("0101")).add(y + QStringLiteral("1231")).exec();
  MonthTotals months;
  while (q.next()) {
    const int m = q.value(0).toString().toInt(&ok);
    // Month 07 goes to months[6]; a row whose month is not 1 to 12 is left out of the totals.
    if (ok && m >= 1 && m <= 12) months[size_t(m - 1)] = q.value(1).toLongLong();
  }
  return months;
}

History PurchaseHistory(db::Connection& conn, const HistorySearch& s) {
  History h;
  const QString from = LatinDigits(s.fromDate), to = LatinDigits(s.toDate);
  if (!common::IsValidShamsiDate(from) || !common::IsValidShamsiDate(to)) {
    h.message = kBadRangeMessage;
    return h;
  }
  h.valid = true;
  // The dates are compared as text with slashes, such as 1403/01/01, unlike the eight digits of
  // TARIK1.
  QString where = QStringLiteral("\"TARIKH\" >= ? AND \"TARIKH\" <= ?");
  QVariantList values = {from, to};
  // A code outranks the name prefix: with both given, the prefix is ignored.
  if (s.code) {
    where += QStringLiteral(" AND \"COD1\" = ?");
    values << *s.code;
  } else if (!s.namePrefix.isEmpty()) {
    const db::FoldedCondition c = db::FoldedPrefix(conn.dialect(), QStringLiteral("\"NAME1\""), s.namePrefix);
    where += QStringLiteral(" AND ") + c.sql;
    values << c.values;
  }
  db::Query q(conn, QStringLiteral("SELECT \"NUMFA\", \"NAME1\", \"FORM\", \"DOZ\", \"NAMBER\", \"BUYUNI\", \"BUYTOT\", "
                                   "\"SALEUNI\", \"TARIKH\", \"NUMEFR\", \"SAAT\" FROM \"FA2-2\" WHERE %1 "
                                   "ORDER BY \"TARIKH\", \"SAAT\", \"NUMFA\", \"RADEF\"")
                        .arg(where));
  q.setForwardOnly(true);
  for (const QVariant& v : values) q.add(v);
  q.exec();
  while (q.next()) {
    HistoryLine l;
    l.number = q.value(0).toLongLong();
    l.name1 = q.value(1).toString();
    l.form = q.value(2).toString();
    l.doz = q.value(3).toString();
    // A stored count that cannot be read leaves the line's initial count, and the line is still
    // listed.
    if (const auto c = common::Quantity::FromVariant(q.value(4))) l.count = *c;
    l.unitPrice = q.value(5).toLongLong();
    l.lineTotal = q.value(6).toLongLong();
    // Keeps a missing price apart from a price of 0, since toLongLong would turn NULL into 0.
    if (!q.value(7).isNull()) l.salePrice = q.value(7).toLongLong();
    l.date = q.value(8).toString();
    l.supplier = q.value(9).toString();
    l.time = q.value(10).toString();
    h.totalCount += l.count;
    h.lines.push_back(std::move(l));
  }
  return h;
}

QString InvoiceNotes(db::Connection& conn, qint64 number) {
  return conn.scalar(QStringLiteral("SELECT \"TOZIHT\" FROM \"FA2\" WHERE \"NUMFA\" = ?"), {number}).toString();
}

EditStamp InvoiceEditStamp(db::Connection& conn, qint64 number) {
  db::Query q(conn, QStringLiteral("SELECT \"NUMEOV\", \"TARIKV\", \"SAATV\" FROM \"FA2\" WHERE \"NUMFA\" = ?"));
  q.add(number).exec();
  // An unknown number gives an empty stamp, and NULL columns read as empty texts too.
  if (!q.next()) return {};
  return {q.value(0).toString(), q.value(1).toString(), q.value(2).toString()};
}

}  // namespace purchases
