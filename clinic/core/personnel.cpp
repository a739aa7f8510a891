/*
 * Turns a personnel row into the texts of an admission row, and reads and writes the booklet
 * records in "PMHALI". TakePerson works without the database: names go through the cut, the sex
 * code through its word, the two dates through a year difference. Adding and saving a booklet
 * record share one path: a check that also yields the date in its stored form, then a single
 * insert statement that settles whether an existing row is kept or overwritten. A record that
 * fails the check never reaches the database, and the returned status says why.
 */
#include "clinic/core/personnel.h"

#include "clinic/core/schema.h"
#include "common/core/money.h"
#include "common/core/shamsi_date.h"
#include "common/core/typed_text.h"
#include "db/connection.h"
#include "db/query.h"

namespace clinic {

QString TrimPersonnelName(const QString& name) {
  // Positions are counted from 1; a position past the end of the text is no blank.
  const int seen = std::min<qsizetype>(name.size(), 52);
  // The bound on the position comes first, so at() is never asked for a character past the end. A
  // name ending in only two blanks therefore has no run of three and stays whole.
  const auto blank = [&](int position) { return position <= seen && name.at(position - 1) == QLatin1Char(' '); };
  for (int k = 4; k <= 50; ++k) {
    // "Reza" padded with blanks has its run at position 5, so left(4) gives "Reza". A two-letter
    // name is first tested at position 4 and keeps one blank: left(3). For a run at 20, left(20)
    // keeps that first blank too.
    if (blank(k) && blank(k + 1) && blank(k + 2)) return name.left(k <= 19 ? k - 1 : k);
  }
  return name;
}

QString StatusWord(const QString& statusCode) {
  const QString code = statusCode.trimmed();
  if (code == QLatin1String("1")) return QStringLiteral("شاغل");
  if (code == QLatin1String("2")) return QStringLiteral("بازنشسته");
  if (code == QLatin1String("3")) return QStringLiteral("ساير");
  return {};
}

// The comparison ignores surrounding blanks, but an unknown code is handed back with them.
// StatusWord differs here: it gives an empty text for a code it does not know.
QString SexWord(const QString& sexCode) {
  const QString code = sexCode.trimmed();
  if (code == QLatin1String("0")) return QStringLiteral("مرد");
  if (code == QLatin1String("1")) return QStringLiteral("زن");
  return sexCode;
}

namespace {

std::optional<int> yearOf(const QString& date) {
  // Four leading characters are enough for both forms of date, "1360/12/30" and "13601230".
  const QString head = common::LatinDigits(date.trimmed()).left(4);
  if (head.size() != 4) return std::nullopt;
  for (QChar c : head)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
  return head.toInt();
}

bool isContract(const QString& employeeTypeName) {
  return common::FoldKafYeh(employeeTypeName.trimmed()) == common::FoldKafYeh(QStringLiteral("قراردادي"));
}

}  // namespace

// Month and day play no part: working date "1402/01/05" and birth date "13601230" give 1402 - 1360
// = 42. A birth year after the working year gives a negative number.
std::optional<int> AgeInYears(const QString& workingDate, const QString& birthDate) {
  const auto now = yearOf(workingDate), born = yearOf(birthDate);
  if (!now || !born) return std::nullopt;
  return *now - *born;
}

TakenPerson TakePerson(const PersonnelRow& person, const QString& workingDate) {
  TakenPerson t;
  t.fileNumber = QStringLiteral("-");
  t.booklet = person.personnelNo.trimmed();
  // The marks come from this person's own codes, never from what the card showed before.
  QString marks;
  // The two marks are independent, so a retired person with the contract type gets "**".
  if (person.statusCode.trimmed() == QLatin1String("2")) marks += QLatin1Char('*');
  if (isContract(person.employeeTypeName)) marks += QLatin1Char('*');
  // The marks are put on after the cut; put on before, they would shift the positions the cut
  // counts.
  t.firstName = marks + TrimPersonnelName(person.firstName);
  t.lastName = TrimPersonnelName(person.lastName);
  t.sex = SexWord(person.sexCode);
  t.relation = person.relationName.trimmed();
  if (const auto age = AgeInYears(workingDate, person.birthDate)) t.age = QString::number(*age);
  t.quickCode = QString::number(kClinicQuickCode);
  t.company = person.companyName.trimmed();
  return t;
}

// ---- The booklet register ----

namespace {

constexpr int kNameWidth = 50;
constexpr int kRemarksWidth = 200;

// The validity date as stored: a real date, or nothing when none was typed (the masked
// field gives its separators and fill characters alone).
std::optional<QString> validityDate(const QString& typed, QString* message) {
  const QString date = common::LatinDigits(typed.trimmed());
  bool anyDigit = false;
  for (QChar c : date)
    if (c.isDigit()) anyDigit = true;
  // An empty text inside the optional means "no date, accepted"; only nullopt means refused.
  if (!anyDigit) return QString(QLatin1String(""));
  if (!common::IsValidShamsiDate(date)) {
    *message = QStringLiteral("تاريخ اعتبار %1 در تقويم نيست؛ آن را به صورت سال/ماه/روز درست وارد کنيد.")
                   .arg(common::QuotedInput(typed));
    return std::nullopt;
  }
  return date;
}

// Here kWritten only means that the record passed; nothing is stored yet. *date is set on that
// outcome alone, so callers must look at the status before using it.
BookletResult checkRecord(const BookletRecord& r, QString* date) {
  if (r.booklet.trimmed().isEmpty())
    return {BookletStatus::kNoPerson, QStringLiteral("ابتدا شخص را از فهرست پرسنل انتخاب کنيد.")};
  // The lengths are those of the untrimmed texts, because these are what upsert stores.
  if (r.booklet.size() > kNameWidth || r.firstName.size() > kNameWidth || r.lastName.size() > kNameWidth)
    return {BookletStatus::kTooLong, QStringLiteral("شماره دفترچه و نام‌ها حداکثر %1 حرف مي‌پذيرند.").arg(kNameWidth)};
  if (r.remarks.size() > kRemarksWidth)
    return {BookletStatus::kTooLong, QStringLiteral("توضيحات حداکثر %1 حرف مي‌پذيرد.").arg(kRemarksWidth)};
  QString message;
  const auto d = validityDate(r.validUntil, &message);
  if (!d) return {BookletStatus::kBadDate, message};
  *date = *d;
  return {BookletStatus::kWritten, {}};
}

// Inserts the record; on a record already there (also one another workstation has just
// written), keeps it or, with update, writes the date and remarks into it.
bool upsert(db::Connection& conn, const BookletRecord& r, const QString& date, bool update) {
  QString sql = QStringLiteral(
      "INSERT INTO \"PMHALI\" (\"NUMBERDAFTACHH\", \"NAME\", \"NAMEB\", \"TAREKH\", \"TOZEHAT\") VALUES (?, ?, ?, ?, ?) "
      "ON CONFLICT (\"NUMBERDAFTACHH\", \"NAME\", \"NAMEB\") ");
  sql += update ? QStringLiteral("DO UPDATE SET \"TAREKH\" = excluded.\"TAREKH\", \"TOZEHAT\" = excluded.\"TOZEHAT\"")
                : QStringLiteral("DO NOTHING");
  db::Query q(conn, sql);
  // The values follow the column order of the INSERT. With DO NOTHING an existing record leaves no
  // row affected, which is how AddBookletRecord recognises kExisted without a separate read
  // beforehand.
  q.add(r.booklet).add(r.firstName).add(r.lastName).add(date).add(r.remarks).exec();
  return q.rowsAffected() > 0;
}

}  // namespace

std::optional<BookletRecord> ReadBookletRecord(db::Connection& conn, const QString& booklet, const QString& firstName,
                                               const QString& lastName) {
  if (booklet.trimmed().isEmpty()) return std::nullopt;
  db::Query q(conn, QStringLiteral("SELECT \"TAREKH\", \"TOZEHAT\" FROM \"PMHALI\" WHERE \"NUMBERDAFTACHH\" = ? AND "
                                   "\"NAME\" = ? AND \"NAMEB\" = ?"));
  // The key texts are compared as given, blanks included, so they must be spelled as they were
  // when the record was stored.
  q.add(booklet).add(firstName).add(lastName).exec();
  if (!q.next()) return std::nullopt;
  return BookletRecord{booklet, firstName, lastName, q.value(0).toString(), q.value(1).toString()};
}

BookletResult AddBookletRecord(db::Connection& conn, const BookletRecord& record) {
  QString date;
  BookletResult checked = checkRecord(record, &date);
  if (checked.status != BookletStatus::kWritten) return checked;
  if (!upsert(conn, record, date, false)) return {BookletStatus::kExisted, {}};
  return {};
}

BookletResult SaveBookletRecord(db::Connection& conn, const BookletRecord& record) {
  QString date;
  BookletResult checked = checkRecord(record, &date);
  if (checked.status != BookletStatus::kWritten) return checked;
  upsert(conn, record, date, true);
  return {};
}

// The member search reads through the personnel search's reader (personnel_search.cpp).

}  // namespace clinic
