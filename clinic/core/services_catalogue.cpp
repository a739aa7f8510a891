// The services catalogue of the clinic ("PPSAYRKALA"): its lists and search, and its
// upkeep from the billing screen (new services, the list's edits, the recomputation of a
// work group's insured tariffs from the coefficients).
#include <limits>

#include "clinic/core/services_catalogue.h"
#include "db/connection.h"
#include "db/dataset.h"
#include "db/dialect.h"
#include "db/filter_conditions.h"
#include "db/query.h"
#include "db/row_edit.h"
#include "db/tables.h"
#include "db/transaction.h"

namespace clinic {

namespace {

// Both widths are compared with QString::size, which counts UTF-16 units, not bytes.
constexpr int kTextWidth = 50;  // NAME, COD2, COD3, COD4, GROHKAREI
constexpr int kCodeWidth = 70;  // COD1

// readService picks these up by position, so the order here and the indexes there must change
// together.
const QString kServiceColumns = QStringLiteral(
    "\"primar\", \"NAME\", \"BAHAUONIT\", \"b1\", \"a1\", \"a2\", \"a3\", \"a4\", \"COD2\", \"a9\", \"a5\", "
    "\"COD4\", \"COD1\", \"COD3\", \"b2\", \"a6\", \"a7\", \"a8\", \"GROHKAREI\"");

// Keeps a null column apart from a stored 0: no tariff is not the same as a tariff of nothing.
std::optional<qint64> number(const QVariant& v) {
  if (v.isNull()) return std::nullopt;
  return v.toLongLong();
}

// Expects a row selected with kServiceColumns; a row of SELECT *, as in statementOf, need not have
// its columns in these places.
Service readService(const db::Query& q) {
  Service s;
  s.key = q.value(0).toLongLong();
  s.name = q.value(1).toString();
  s.insured = number(q.value(2));
  s.free = number(q.value(3));
  s.tooth = q.value(4).toString();
  s.jaw = q.value(5).toString();
  s.side = q.value(6).toString();
  s.letters = q.value(7).toString();
  s.quickCode = q.value(8).toString();
  s.mark = q.value(9).toString();
  s.group = q.value(10).toString();
  s.insurerCode = q.value(11).toString();
  s.code = q.value(12).toString();
  s.organisationCode = q.value(13).toString();
  s.coefficient = number(q.value(14));
  s.region1 = q.value(15).toString();
  s.region2 = q.value(16).toString();
  s.region3 = q.value(17).toString();
  s.workGroup = q.value(18).toString();
  return s;
}

std::vector<Service> listed(db::Connection& conn, const db::FilterConditions& w) {
  // Both texts go into one arg call, which replaces the places in a single pass, so a percent sign
  // inside the condition text is not taken for a place. The typed values are not part of the text;
  // they are bound by name below.
  db::Query q(conn, QStringLiteral("SELECT %1 FROM \"PPSAYRKALA\"%2 ORDER BY \"primar\"").arg(kServiceColumns, w.where()));
  for (const auto& [name, value] : w.values()) q.bind(name, value);
  q.exec();
  std::vector<Service> rows;
  while (q.next()) rows.push_back(readService(q));
  return rows;
}

// A number column compared as its decimal text.
QString asText(const char* column) {
  // The cast lets a number be searched by its first digits: typing 15 finds 15, 150 and 1500. A
  // null stays null and so matches no prefix.
  return QStringLiteral("CAST(%1 AS VARCHAR(30))").arg(db::Dialect::quote(QLatin1String(column)));
}

// Leaves key and changed at 0, so a refusal names no service and counts no row.
ServiceUpkeepResult refused(ServiceUpkeepStatus status, const QString& message) {
  ServiceUpkeepResult r;
  r.status = status;
  r.message = message;
  return r;
}

// A tariff as typed: empty is none; otherwise a whole number of rials, not below zero.
struct Tariff {
  // ok tells bad input from none: a null value with ok true is an empty box, while ok false means
  // the text must be refused.
  bool ok = true;
  QVariant value;  // null for none
};
// An empty box gives a null that still has the integer type, so the column is cleared; a typed 0
// is stored as 0.
Tariff tariffOf(const QString& typed) {
  const QString t = typed.trimmed();
  if (t.isEmpty()) return {true, QVariant(QMetaType(QMetaType::LongLong))};
  const common::Parsed<common::Rials> p = common::ParseRials(t);
  if (!p || *p < 0) return {false, {}};
  return {true, QVariant(qint64(*p))};
}

// Codes left empty are stored as null, not as empty text.
QVariant textOrNull(const QString& t) { return t.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(t); }

const QString kNotAllowed = QStringLiteral("فقط کاربر با کد شغلي 1 مي‌تواند فهرست خدمات را تغيير دهد.");
const QString kBadTariff = QStringLiteral("تعرفه بايد عدد صحيح و بدون اعشار باشد.");

// The first text that does not fit its column, as the message; empty when all fit.
QString tooLong(std::initializer_list<std::tuple<const char*, QString, int>> fields) {
  // Checked in the order given, so only the first text that is too long is reported. A text of
  // exactly the width still fits.
  for (const auto& [label, text, most] : fields)
    if (text.size() > most) return QStringLiteral("%1 حداکثر %2 حرف مي‌پذيرد.").arg(QString::fromUtf8(label)).arg(most);
  return QString();
}

}  // namespace

namespace {

// An empty group must match no row; without that branch its prefix would set no condition and list
// the whole catalogue. Beginning with "AB" also takes in a group "ABC", while kEquals takes "AB"
// alone.
db::FilterConditions groupConditions(const QString& workGroup, GroupMatch match) {
  db::FilterConditions w;
  if (workGroup.isEmpty())
    w.nothing();
  else if (match == GroupMatch::kEquals)
    w.compare(QStringLiteral("\"GROHKAREI\""), QStringLiteral("="), workGroup);
  else
    w.prefix(QStringLiteral("\"GROHKAREI\""), workGroup);
  return w;
}

// Starts from the group's conditions and narrows them, so a search stays within the group the
// panel lists. Only the boxes for numbers, the tooth and the quick code have their digits
// converted; the other texts are only trimmed.
db::FilterConditions searchConditions(const QString& workGroup, const CatalogueSearch& search) {
  db::FilterConditions w = groupConditions(workGroup, GroupMatch::kBegins);
  // Tariffs and codes are typed in the digits of either keyboard; stored ones are Latin.
  w.prefix(asText("BAHAUONIT"), common::LatinDigits(search.insured.trimmed()));
  w.prefix(asText("b1"), common::LatinDigits(search.free.trimmed()));
  w.prefix(QStringLiteral("\"a1\""), common::LatinDigits(search.tooth.trimmed()));
  w.prefix(QStringLiteral("\"a2\""), search.jaw.trimmed());
  w.prefix(QStringLiteral("\"a3\""), search.side.trimmed());
  w.prefix(QStringLiteral("\"a4\""), search.letters.trimmed());
  w.prefix(QStringLiteral("\"COD2\""), common::LatinDigits(search.quickCode.trimmed()));
  const QString name = search.name.trimmed();
  // The two ways of matching differ in reach: a name with the typed text in its middle is found by
  // contains but not by the prefix.
  if (search.nameBegins)
    w.namePrefix(QStringLiteral("\"NAME\""), name);
  else
    w.contains(QStringLiteral("\"NAME\""), name);
  return w;
}

// Gives the text and its named values for the caller to run, with the same conditions and key
// order as the lists read here, but with every column of the table.
CatalogueStatement statementOf(const db::FilterConditions& w) {
  return {QStringLiteral("SELECT * FROM \"PPSAYRKALA\"%1 ORDER BY \"primar\"").arg(w.where()), w.values()};
}

}  // namespace

// Unlike ServicesOfGroup, which always matches by prefix, the caller chooses how the group is
// compared.
CatalogueStatement GroupStatement(const QString& workGroup, GroupMatch match) {
  return statementOf(groupConditions(workGroup, match));
}

CatalogueStatement SearchStatement(const QString& workGroup, const CatalogueSearch& search) {
  return statementOf(searchConditions(workGroup, search));
}

std::vector<Service> ServicesOfGroup(db::Connection& conn, const QString& workGroup) {
  if (workGroup.isEmpty()) return {};
  return listed(conn, groupConditions(workGroup, GroupMatch::kBegins));
}

std::vector<Service> SearchServices(db::Connection& conn, const QString& workGroup, const CatalogueSearch& search) {
  // Without a group there is nothing to list whatever the boxes hold, so no query is run.
  if (workGroup.isEmpty()) return {};
  return listed(conn, searchConditions(workGroup, search));
}

std::optional<Service> ServiceByKey(db::Connection& conn, qint64 key) {
  db::Query q(conn, QStringLiteral("SELECT %1 FROM \"PPSAYRKALA\" WHERE \"primar\" = ?").arg(kServiceColumns));
  q.add(key).exec();
  if (!q.next()) return std::nullopt;
  return readService(q);
}

ServiceUpkeepResult RegisterService(db::Connection& conn, const NewService& service, const QString& screenWorkGroup) {
  // Everything is trimmed before it is tested and stored, so a name of blanks counts as empty.
  const QString name = service.name.trimmed(), group = service.workGroup.trimmed();
  // Only the second code is turned into Latin digits: it is the quick code, which SearchServices
  // also converts before comparing, so one typed in Persian digits is found again. The other codes
  // keep their digits as typed.
  const QString cod1 = service.cod1.trimmed(), cod2 = common::LatinDigits(service.cod2.trimmed()),
                cod3 = service.cod3.trimmed(), cod4 = service.cod4.trimmed();
  // The screen's work group is only required to be filled; the row is stored under the group
  // chosen for the service, which may be another.
  if (name.isEmpty() || screenWorkGroup.trimmed().isEmpty() || group.isEmpty()) return refused(ServiceUpkeepStatus::kIncomplete, {});
  const Tariff insured = tariffOf(service.insured);
  if (!insured.ok) return refused(ServiceUpkeepStatus::kBadNumber, kBadTariff);
  const QString width = tooLong({{"نام", name, kTextWidth},
                                 {"کد", cod1, kCodeWidth},
                                 {"کدکمکي", cod2, kTextWidth},
                                 {"کدسازماني", cod3, kTextWidth},
                                 {"کدبيمه", cod4, kTextWidth},
                                 {"گروه کاري", group, kTextWidth}});
  if (!width.isEmpty()) return refused(ServiceUpkeepStatus::kBadNumber, width);

  db::Transaction tx(conn);
  ServiceUpkeepResult r;
  // Free tariff, coefficient and the "a" columns are not named in the insert, so a new service
  // gets the table's defaults for them. The last argument names the key column whose value comes
  // back as the new key.
  r.key = db::InsertRow(conn, QStringLiteral("PPSAYRKALA"),
                        {{QStringLiteral("NAME"), name},
                         {QStringLiteral("BAHAUONIT"), insured.value},
                         {QStringLiteral("COD1"), textOrNull(cod1)},
                         {QStringLiteral("COD2"), textOrNull(cod2)},
                         {QStringLiteral("COD3"), textOrNull(cod3)},
                         {QStringLiteral("COD4"), textOrNull(cod4)},
                         {QStringLiteral("GROHKAREI"), group}},
                        QStringLiteral("primar"))
              .toLongLong();
  tx.commit();
  r.changed = 1;
  return r;
}

ServiceUpkeepResult EditService(db::Connection& conn, qint64 key, const ServiceEdit& edit, const QString& jobCode,
                                const db::RowValues* read) {
  // The job code is tested before the input, so a user without the right gets that message even
  // when the fields are wrong as well.
  if (jobCode.trimmed() != QLatin1String("1")) return refused(ServiceUpkeepStatus::kNotAllowed, kNotAllowed);
  const QString name = edit.name.trimmed(), quickCode = common::LatinDigits(edit.quickCode.trimmed());
  if (name.isEmpty()) return refused(ServiceUpkeepStatus::kIncomplete, QStringLiteral("نام خدمت خالي است."));
  // Both tariffs are parsed before either is judged, and one bad tariff refuses the whole edit.
  const Tariff insured = tariffOf(edit.insured), free = tariffOf(edit.free);
  if (!insured.ok || !free.ok) return refused(ServiceUpkeepStatus::kBadNumber, kBadTariff);
  const QString width = tooLong({{"نام خدمات/کالا", name, kTextWidth}, {"کداختياري", quickCode, kTextWidth}});
  if (!width.isEmpty()) return refused(ServiceUpkeepStatus::kBadNumber, width);

  // The row as read goes in here, because RowEdit needs it to tell which columns differ and
  // whether they still hold what the list showed.
  db::RowEdit row(QStringLiteral("PPSAYRKALA"), QStringLiteral("primar"), key, read);
  // An emptied tariff or quick code is handed over as null, so clearing a box clears the column.
  row.set(QStringLiteral("NAME"), name)
      .set(QStringLiteral("BAHAUONIT"), insured.value)
      .set(QStringLiteral("b1"), free.value)
      .set(QStringLiteral("COD2"), textOrNull(quickCode));
  ServiceUpkeepResult r;
  r.key = key;
  // One outcome has two messages: with the row as read, it was changed or removed elsewhere;
  // without it, the service is no longer there. On success changed stays 0, so the status alone
  // tells that an edit went through.
  if (row.write(conn) == db::RowEdit::Outcome::kRefused)
    return refused(ServiceUpkeepStatus::kIncomplete,
                   read ? db::Dataset::kRowChangedElsewhere : QStringLiteral("اين خدمت ديگر در فهرست نيست."));
  return r;
}

ServiceUpkeepResult DeleteService(db::Connection& conn, qint64 key, const db::RowValues& listed, const QString& jobCode) {
  if (jobCode.trimmed() != QLatin1String("1")) return refused(ServiceUpkeepStatus::kNotAllowed, kNotAllowed);
  ServiceUpkeepResult r;
  r.key = key;
  // A row that was not deleted still returns kDone, so the caller must look at changed, not only
  // at the status, to know whether the service is gone.
  r.changed = db::RowDelete(QStringLiteral("PPSAYRKALA"), QStringLiteral("primar"), key, listed).run(conn) ==
                      db::RowDelete::Outcome::kDeleted
                  ? 1
                  : 0;
  return r;
}

ServiceUpkeepResult RecomputeTariffs(db::Connection& conn, const QString& workGroup, const QString& unitValue) {
  const QString typed = unitValue.trimmed(), group = workGroup.trimmed();
  // A missing unit value or group is refused without a message; a value that is no amount gets
  // one.
  if (typed.isEmpty() || group.isEmpty()) return refused(ServiceUpkeepStatus::kIncomplete, {});
  const common::Parsed<common::Rials> unit = common::ParseRials(typed);
  if (!unit || *unit < 0)
    return refused(ServiceUpkeepStatus::kBadNumber, QStringLiteral("ارزش واحد بايد عدد صحيح و بدون اعشار باشد."));

  // Opened before the read, so that the rows read and the tariffs written belong to one
  // transaction and the row locks asked for below last until the commit.
  db::Transaction tx(conn);
  // Every product is computed before the first row is written: a product beyond the
  // column refuses the whole group, nothing half recomputed.
  std::vector<std::pair<qint64, qint64>> tariffs;  // key, new insured tariff
  {
    // The group is matched exactly, not by prefix as in ServicesOfGroup: recomputing "AB" leaves
    // the services of "ABC" alone even where the list shows both. Services with a null coefficient
    // are not read and so keep their tariff, while a coefficient of 0 sets it to 0. The inner
    // block ends this query before the updates start.
    db::Query q(conn, QStringLiteral("SELECT \"primar\", \"b2\" FROM \"PPSAYRKALA\" WHERE \"GROHKAREI\" = ? "
                                     "AND \"b2\" IS NOT NULL ORDER BY \"primar\"") +
                          conn.dialect().lockRowsSuffix());
    q.add(group).exec();
    while (q.next()) {
      qint64 product = 0;
      // A coefficient of 12 at a unit value of 150,000 gives 1,800,000. A product beyond 64 bits
      // returns here, before the first update and without a commit.
      if (__builtin_mul_overflow(q.value(1).toLongLong(), qint64(*unit), &product))
        return refused(ServiceUpkeepStatus::kBadNumber,
                       QStringLiteral("تعرفه حاصل از ضريب و ارزش واحد از حد مجاز بيشتر است؛ هيچ تعرفه‌اي تغيير نکرد."));
      tariffs.emplace_back(q.value(0).toLongLong(), product);
    }
  }
  // Each row is written by its key from the collected list, so the coefficients are not read
  // again.
  for (const auto& [key, tariff] : tariffs) {
    db::Query u(conn, QStringLiteral("UPDATE \"PPSAYRKALA\" SET \"BAHAUONIT\" = ? WHERE \"primar\" = ?"));
    u.add(tariff).add(key).exec();
  }
  tx.commit();
  ServiceUpkeepResult r;
  // Counts the services that have a coefficient, including those whose new tariff equals the old
  // one; 0 means the group has none.
  r.changed = int(tariffs.size());
  return r;
}

}  // namespace clinic
