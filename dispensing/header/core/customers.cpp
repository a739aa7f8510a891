/*
 * Keeps the customer register "AAA": registers, finds, changes and removes people, and creates the
 * table. One column table drives the select list, the reading of rows, the length check, the
 * stored values and the first migration step, so these stay in step with each other. Texts are
 * normalised on the way in, and searches by code or number normalise what was typed the same way.
 * Changes and removals carry the row as the list read it, so that another user's change is noticed
 * instead of overwritten.
 */
#include "dispensing/header/core/customers.h"

#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <QVariantMap>

#include "common/core/money.h"
#include "common/core/shamsi_date.h"
#include "db/column_widths.h"
#include "db/connection.h"
#include "db/name_widths.h"
#include "db/dataset.h"
#include "db/query.h"
#include "db/row_edit.h"
#include "db/text_fold.h"
#include "db/tables.h"
#include "db/transaction.h"
#include "dispensing/core/sale_types.h"

namespace dispensing::header {

namespace {

const QString kTable = QStringLiteral("AAA");
// Key of the advisory lock the registrations from the dispensing screen share ("AAA").
constexpr qint64 kRegisterLockKey = 0x414141;

// One column of the register: its name, width and the customer's field.
struct Column {
  const char* name;
  int width;
  // A pointer to the member, so that loops over the columns can read or fill the matching field of
  // any customer.
  QString Customer::*field;
  const char16_t* caption;
  bool figures = false;  // codes, numbers and dates: stored in "0"-"9" however typed
};

// A new entry here also enters the SELECT list and the CREATE TABLE of the first migration step; a
// table that already exists needs a step of its own to gain the column.
const Column kColumns[] = {
    {"FORM1", 50, &Customer::subscription, u"شماره اشتراک", true},
    {"NB", 20, &Customer::nationalCode, u"کد ملي", true},
    {"KHAREJ", 100, &Customer::familyName, u"نام خانوادگي"},
    {"SB", 100, &Customer::givenName, u"نام"},
    {"TARKEB", 30, &Customer::mobile, u"تلفن همراه", true},
    {"MARJOO", 30, &Customer::landline, u"تلفن ثابت", true},
    {"NAME1", 500, &Customer::address, u"آدرس"},
    {"TB", 20, &Customer::postcode, u"کد پستي", true},
    {"TAKNOS", 200, &Customer::other1, u"ساير1"},
    {"P", 200, &Customer::other2, u"ساير2"},
    {"DOZ1", 10, &Customer::birthDate, u"تاريخ تولد", true},
    {"STAR", 30, &Customer::certificate, u"شماره شناسنامه", true},
    {"R", 100, &Customer::fatherName, u"نام پدر"},
    {"FORM", 2000, &Customer::notes, u"توضيحات"},
    {"NK", 10, &Customer::registeredOn, u"تاريخ ثبت"},
    {"N", 100, &Customer::operatorName, u"اپراتور"},
};

// "RID" comes first and the columns follow in the order of kColumns; readAll depends on exactly
// this order.
QString selectColumns() {
  QStringList c{QStringLiteral("\"RID\"")};
  for (const Column& col : kColumns) c << db::Dialect::quote(QLatin1String(col.name));
  return QStringLiteral("SELECT %1 FROM \"AAA\" ").arg(c.join(QStringLiteral(", ")));
}

std::vector<Customer> readAll(db::Query& q) {
  std::vector<Customer> out;
  while (q.next()) {
    Customer c;
    c.rid = q.value(0).toLongLong();
    // Index 0 is "RID", so the fields start at 1.
    int i = 1;
    for (const Column& col : kColumns) c.*col.field = q.value(i++).toString();
    out.push_back(c);
  }
  return out;
}

// The text a field is stored as: the digits of codes, numbers and dates as "0"-"9", an
// empty value as "0" ("0000/00/00" for the birth date).
QString stored(const Column& col, const Customer& c) {
  // A mobile number typed in Persian digits is kept in Latin ones, which is what lets the equality
  // searches find it; names and addresses keep their digits as typed.
  const QString text = col.figures ? common::LatinDigits((c.*col.field).trimmed()) : (c.*col.field).trimmed();
  const bool birth = col.field == &Customer::birthDate;
  return text.isEmpty() ? (birth ? kNoBirthDate : QStringLiteral("0")) : text;
}

qint64 insert(db::Connection& conn, const Customer& c) {
  QVariantMap v;
  for (const Column& col : kColumns) v.insert(QLatin1String(col.name), stored(col, c));
  return db::InsertRow(conn, kTable, v, QStringLiteral("RID")).toLongLong();
}

// "RID" = ? and every column as it was read, with its values appended.
// Every column of a member as the list read it.
db::RowValues asRead(const Customer& read) {
  // The values go in as they were read, not through stored(): they are compared with what the row
  // holds, and a normalised text could differ from it.
  db::RowValues seen;
  for (const Column& col : kColumns) seen.set(QLatin1String(col.name), read.*col.field);
  return seen;
}

// True also for any length other than ten, so a half-typed date is turned away before it is
// parsed.
bool hasBlank(const QString& t) { return t.size() != 10 || t.contains(QLatin1Char(' ')); }

}  // namespace

// Born 1380/05/20 and seen on 1403/03/10: the years give 23, less one because the birthday is
// still ahead; the months 12 + 3 - 5 - 1 = 9; the days 10 - 20 + 30 = 20. The age is 22 years, 9
// months and 20 days.
std::optional<Age> AgeOn(const QString& birthText, const QString& todayText) {
  const QString birth = common::LatinDigits(birthText), today = common::LatinDigits(todayText);
  if (hasBlank(birth)) return std::nullopt;
  const std::optional<common::ShamsiYmd> b = common::ParseShamsiDate(birth);
  const std::optional<common::ShamsiYmd> t = common::ParseShamsiDate(today);
  if (!b || !t) return std::nullopt;
  // A birth date after today has no age; today itself gives 0 years, 0 months and 0 days.
  if (std::tuple(b->year, b->month, b->day) > std::tuple(t->year, t->month, t->day)) return std::nullopt;
  Age a;
  a.years = t->year - b->year;
  int borrow = 0;
  if (t->month < b->month || (t->month == b->month && t->day < b->day)) {
    --a.years;
    borrow = 12;
  }
  // Cannot fall below 0: without the borrowed 12 the month is either later than the birth month,
  // or the same with the day reached.
  a.months = borrow + t->month - b->month - (t->day < b->day ? 1 : 0);
  // A borrowed month counts as 30 days whatever its real length; even from day 31 to day 1 this
  // gives 0, not a negative number.
  a.days = t->day - b->day + (t->day < b->day ? 30 : 0);
  return a;
}

QString AgeText(const Age& a) {
  return QStringLiteral("%1 سال %2 ماه %3 روز").arg(a.years).arg(a.months).arg(a.days);
}

std::optional<QString> CheckCustomer(const Customer& c, const QString& today) {
  const QString birth = c.birthDate.trimmed();
  // An empty date and the placeholder for an unknown one both pass, since the birth date is
  // optional.
  if (!birth.isEmpty() && birth != kNoBirthDate && !AgeOn(birth, today)) return kBadBirthDateMessage;
  for (const Column& col : kColumns) {
    // As wide as the column is now (a later step may have widened it).
    const int known = db::ColumnWidth(kTable, QLatin1String(col.name));
    const int width = std::max(known, col.width);
    // Measured without the surrounding blanks, because stored() trims them before writing.
    if (db::TextLength((c.*col.field).trimmed()) > width)
      return kCustomerFieldTooLongMessage.arg(QString::fromUtf16(col.caption)).arg(width);
  }
  return std::nullopt;
}

// Adds a row on each successful call, without looking for an earlier one of the same person;
// RegisterPatientOnce is the one that looks.
CustomerRegistration RegisterCustomer(db::Connection& conn, const Customer& c, const QString& today) {
  if (const std::optional<QString> bad = CheckCustomer(c, today)) return {0, false, *bad};
  db::Transaction tx(conn);
  const qint64 rid = insert(conn, c);
  tx.commit();
  return {rid, true, QString()};
}

// Three outcomes without an error text: a new row with its key, the key of a row already there
// with the flag false, or an empty result when the subscription has fewer than ten characters to
// recognise the patient by.
CustomerRegistration RegisterPatientOnce(db::Connection& conn, const Customer& c, const QString& today) {
  if (const std::optional<QString> bad = CheckCustomer(c, today)) return {0, false, *bad};
  const QString prefix = common::LatinDigits(c.subscription.trimmed()).left(10);
  if (prefix.size() < 10) return {};
  db::Transaction tx(conn);
  // Held until the transaction ends. Without it two counters could both search, both find nothing
  // and both add the same patient.
  if (conn.dialect().isPostgres()) conn.exec(QStringLiteral("SELECT pg_advisory_xact_lock(?)"), {kRegisterLockKey});
  // Only the first ten characters are compared, so a patient registered under a longer
  // subscription with the same start counts as found.
  db::Query q(conn, QStringLiteral("SELECT \"RID\" FROM \"AAA\" WHERE \"FORM1\" LIKE ? ESCAPE '\\' LIMIT 1"));
  q.add(db::Dialect::escapeLike(prefix) + QLatin1Char('%')).exec();
  // Nothing was written, so the transaction may end here without a commit.
  if (q.next()) return {q.value(0).toLongLong(), false, QString()};
  // Ends the search statement before the insert runs on the same connection.
  q.raw().finish();
  const qint64 rid = insert(conn, c);
  tx.commit();
  return {rid, true, QString()};
}

// Subscription, national code and mobile must match whole; the family name must match whole too,
// while the given name needs only its start. givenNameStart is used by the family-name search
// alone. Results come in the order of their keys.
std::vector<Customer> FindCustomers(db::Connection& conn, CustomerSearch by, const QString& text,
                                    const QString& givenNameStart) {
  QString where;
  switch (by) {
    case CustomerSearch::kSubscription: where = QStringLiteral("WHERE \"FORM1\" = ?"); break;
    case CustomerSearch::kNationalCode: where = QStringLiteral("WHERE \"NB\" = ?"); break;
    case CustomerSearch::kFamilyName: break;
    case CustomerSearch::kMobile: where = QStringLiteral("WHERE \"TARKEB\" = ?"); break;
  }
  QVariantList values;
  if (by == CustomerSearch::kFamilyName) {
    // The names compared folded: typed on either keyboard, they find the stored name.
    const db::FoldedCondition family = db::FoldedEquals(conn.dialect(), QStringLiteral("\"KHAREJ\""), text.trimmed());
    const db::FoldedCondition given = db::FoldedPrefix(conn.dialect(), QStringLiteral("\"SB\""), givenNameStart.trimmed());
    where = QStringLiteral("WHERE %1 AND %2").arg(family.sql, given.sql);
    // Must follow the order of the conditions in the SQL, family before given, since the
    // placeholders are filled by position.
    values << family.values << given.values;
  } else {
    values << common::LatinDigits(text.trimmed());
  }
  db::Query q(conn, selectColumns() + where + QStringLiteral(" ORDER BY \"RID\""));
  for (const QVariant& v : values) q.add(v);
  q.exec();
  return readAll(q);
}

std::vector<Customer> FindCustomersBySubscriptionStart(db::Connection& conn, const QString& prefix) {
  db::Query q(conn, selectColumns() + QStringLiteral("WHERE \"FORM1\" LIKE ? ESCAPE '\\' ORDER BY \"RID\""));
  // Percent signs and underscores in the typed text are escaped, so they match themselves. An
  // empty prefix leaves only the percent sign and brings the whole register.
  q.add(db::Dialect::escapeLike(common::LatinDigits(prefix.trimmed())) + QLatin1Char('%')).exec();
  return readAll(q);
}

// Returns the people in the order of the keys asked for; a key whose row is gone is skipped
// without notice.
std::vector<Customer> CustomersByKeys(db::Connection& conn, const std::vector<qint64>& rids) {
  std::vector<Customer> out;
  // Bounds the placeholders of one statement: 1200 keys are read as 500, 500 and 200.
  constexpr size_t kBatch = 500;
  for (size_t start = 0; start < rids.size(); start += kBatch) {
    const size_t end = std::min(rids.size(), start + kBatch);
    db::Query q(conn, selectColumns() + QStringLiteral("WHERE \"RID\" IN (%1)")
                                          .arg(QStringList(int(end - start), QStringLiteral("?")).join(',')));
    for (size_t i = start; i < end; ++i) q.add(rids[i]);
    q.exec();
    for (Customer& c : readAll(q)) out.push_back(std::move(c));
  }
  // The database may return the rows of an IN list in any order, so the caller's order is rebuilt
  // here.
  std::vector<Customer> ordered;
  for (qint64 rid : rids)
    for (const Customer& c : out)
      if (c.rid == rid) ordered.push_back(c);
  return ordered;
}

CustomerEditResult ChangeCustomer(db::Connection& conn, const Customer& read, const Customer& changed,
                                  const QString& today) {
  Customer c = changed;
  // The registration date and the operator are not open to editing: whatever the list sends for
  // them is replaced by what was read.
  c.registeredOn = read.registeredOn;
  c.operatorName = read.operatorName;
  if (const std::optional<QString> bad = CheckCustomer(c, today)) return {CustomerEdit::kRefused, *bad};
  const QString code = common::LatinDigits(c.nationalCode.trimmed());
  static const QRegularExpression tenDigits(QStringLiteral("^[0-9]{10}$"));
  // "0" is how an empty code is stored, so it passes like an empty one. Only the form is checked
  // here, ten digits, not the check digit.
  if (!code.isEmpty() && code != QStringLiteral("0") && !tenDigits.match(code).hasMatch())
    return {CustomerEdit::kRefused, kIncompleteNationalCodeMessage};
  // Only the cells changed in the list are written, each while it still holds what the
  // list read: a change made meanwhile elsewhere to another cell of the person is kept.
  const db::RowValues seen = asRead(read);
  db::RowEdit edit(QStringLiteral("AAA"), QStringLiteral("RID"), read.rid, &seen);
  // Goes through stored(), so a cell the user emptied is written as its placeholder, not as an
  // empty text.
  for (const Column& col : kColumns) edit.set(QLatin1String(col.name), stored(col, c));
  if (edit.write(conn) == db::RowEdit::Outcome::kRefused)
    return {CustomerEdit::kChangedElsewhere, db::Dataset::kRowChangedElsewhere};
  return {};
}

// The row is matched on the columns as the list read them, so a person changed elsewhere meanwhile
// is refused rather than deleted unseen.
CustomerEditResult RemoveCustomer(db::Connection& conn, const Customer& read) {
  if (db::RowDelete(QStringLiteral("AAA"), QStringLiteral("RID"), read.rid, asRead(read)).run(conn) ==
      db::RowDelete::Outcome::kRefused)
    return {CustomerEdit::kChangedElsewhere, kCustomerChangedElsewhereMessage};
  return {};
}

bool SerialStartsWithNationalCode(const QString& saleType) {
  // Every social-security name and every health-insurer name but the foreign nationals'.
  return IsSocialSecuritySaleType(saleType) ||
         (IsHealthInsurerSaleType(saleType) && saleType != sale_type::kHealthForeigners);
}

// The steps build on one another: the table with its plain indexes, then the folded name index,
// then wider name columns. The widths in kColumns remain those of the first step; CheckCustomer
// takes the wider known width for the widened ones.
std::vector<db::Migration> CustomerMigrations() {
  QStringList cols{QStringLiteral("\"RID\" {ID}")};
  for (const Column& col : kColumns) {
    // The defaults are the same placeholders stored() writes for an empty value.
    const bool birth = col.field == &Customer::birthDate;
    cols << QStringLiteral("\"%1\" VARCHAR(%2) NOT NULL DEFAULT '%3'")
                .arg(QLatin1String(col.name))
                .arg(col.width)
                .arg(birth ? kNoBirthDate : QStringLiteral("0"));
  }
  return {{QStringLiteral("customers"),
           1,
           {QStringLiteral("CREATE TABLE \"AAA\" (%1)").arg(cols.join(QStringLiteral(", "))),
            QStringLiteral("CREATE INDEX \"AAA_FORM1\" ON \"AAA\" (\"FORM1\")"),
            QStringLiteral("CREATE INDEX \"AAA_NB\" ON \"AAA\" (\"NB\")"),
            QStringLiteral("CREATE INDEX \"AAA_KHAREJ\" ON \"AAA\" (\"KHAREJ\", \"SB\")"),
            QStringLiteral("CREATE INDEX \"AAA_TARKEB\" ON \"AAA\" (\"TARKEB\")")},
           // The start of "FORM1" (the national code) is searched by LIKE: SQLite's LIKE
           // uses an index of its case-blind collation, PostgreSQL's one of pattern order.
           [](db::Connection& conn) {
             conn.exec(conn.dialect().isPostgres()
                           ? QStringLiteral("CREATE INDEX \"AAA_FORM1_PREFIX\" ON \"AAA\" (\"FORM1\" varchar_pattern_ops)")
                           : QStringLiteral("CREATE INDEX \"AAA_FORM1_PREFIX\" ON \"AAA\" (\"FORM1\" COLLATE NOCASE)"));
           }},
          // The family and given names are searched folded (db/text_fold.h): the index
          // holds them so, built from the names as stored.
          {QStringLiteral("customers"),
           2,
           {},
           [](db::Connection& conn) {
             // The family name leads because it is searched by equality, and the given name
             // follows because only its start is compared. On PostgreSQL the pattern operator
             // class is what lets a prefix search use the index whatever the collation.
             const db::Dialect& d = conn.dialect();
             const QString ops = d.isPostgres() ? QStringLiteral(" text_pattern_ops") : QString();
             conn.exec(QStringLiteral("CREATE INDEX \"AAA_NAMES_FOLDED\" ON \"AAA\" (%1%3, %2%3)")
                           .arg(db::FoldedColumn(d, QStringLiteral("KHAREJ")), db::FoldedColumn(d, QStringLiteral("SB")), ops));
           }},
          // A patient's names as the dispensing screen's header keeps them, and the whole
          // display name of the operator who added the customer.
          db::WidenTextColumns(QStringLiteral("customers"), 3,
                               {{"AAA", "KHAREJ", db::kPatientNameWidth},
                                {"AAA", "SB", db::kPatientNameWidth},
                                {"AAA", "N", db::kOperatorNameWidth}})};
}

}  // namespace dispensing::header
