/*
 * Registers, lists, corrects and deletes clinic admissions, and looks up the physicians, insurers
 * and earlier visits that fill the entry panel. An admission is a row of PPDARMANGAH with its fee
 * in PDARMANGAH, joined by PRIMAR. Registration settles defaults and checks the whole draft before
 * it opens a transaction, then numbers the patient within the physician's day and writes both rows
 * together. Deletion reads the stored rows again inside its own transaction, copies them to the Z
 * tables and then removes them. The admission reads share one column list and one positional
 * reader, which have to change together.
 */
#include "clinic/core/admissions.h"

#include <QStringList>
#include <limits>

#include "clinic/core/fee_rows.h"
#include "clinic/core/schema.h"
#include "common/core/money.h"
#include "common/core/shamsi_date.h"
#include "common/core/typed_text.h"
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

// The hook lives in a function-local static, so it exists from the first call on. It is returned
// by reference because the setter assigns through it.
std::function<void(db::Connection&, AdmissionStep)>& stepHook() {
  static std::function<void(db::Connection&, AdmissionStep)> hook;
  return hook;
}

// Called while the transaction is still open, so a hook sees the writes so far before they are
// committed. The test matters: calling an empty std::function throws.
void reached(db::Connection& conn, AdmissionStep step) {
  if (stepHook()) stepHook()(conn, step);
}

// The advisory lock space of the queue numbers on PostgreSQL ("CLNQ"); the second key is
// the physician's day.
constexpr int kQueueLockClass = 0x434C4E51;

// Compared as a whole with the trimmed insurer name. With this insurer, booklet 10 is turned into
// 25 at registration.
const QString kFreePrescription = QStringLiteral("نسخه آزاد");
const QString kDefaultBooklet = QStringLiteral("10");
const QString kFreeBooklet = QStringLiteral("25");

// A stable 32-bit hash (FNV-1a over UTF-8): every workstation computes the same key for
// the same physician and day, whatever its process.
qint32 dayKey(const QString& date, const QString& first, const QString& last) {
  quint32 h = 2166136261u;
  // The 0x1F separators keep the parts apart: without them the names "ab" + "c" and "a" + "bc"
  // would give the same bytes, and so the same key.
  const QByteArray bytes = (date + QChar(0x1F) + first + QChar(0x1F) + last).toUtf8();
  for (char c : bytes) {
    // The cast keeps the hash equal on all platforms: where char is signed, a UTF-8 byte above 127
    // would otherwise be sign-extended and change the upper bits too.
    h ^= quint8(c);
    h *= 16777619u;
  }
  // The two-key advisory lock takes signed 32-bit integers, hence the cast. Two physicians' days
  // that happen to share a key merely wait for each other; the numbering itself compares the real
  // date and names.
  return qint32(h);
}

// Waits for any other registration for this physician and day to end (on SQLite the
// write transaction already holds the whole database).
void lockPhysicianDay(db::Connection& conn, const QString& date, const QString& first, const QString& last) {
  if (conn.dialect().isPostgres())
    conn.scalar(QStringLiteral("SELECT pg_advisory_xact_lock(CAST(? AS INTEGER), CAST(? AS INTEGER))"),
                {kQueueLockClass, dayKey(date, first, last)});
}

// The admission's columns in the order Admission is read.
const char* const kAdmissionColumns =
    "\"PRIMAR\", \"NUMBERPZ\", \"NUMBARDAFTAR\", \"NAMEBEMAR\", \"NAMEBEMARB\", \"RILATION\", \"CODMLI\", \"CN\", "
    "\"VAZEYT\", \"NOF\", \"NAMECO\", \"NAMEPZ\", \"NAMEPZB\", \"TAKHASOSPZ\", \"SHIFT\", \"medical_id\", \"pasword\", "
    "\"TAREFE\", \"grohcar\", \"MABLAGHKOL\", \"TRIKHP\", \"SAATP\", \"paziresh\", \"TOZIHAT\", \"VISITSHOD1\", "
    "\"VISITSHOD2\", \"VISITSHOD3\"";

// Reads by position: each i++ takes the next column of kAdmissionColumns, so a column added,
// removed or moved there needs the same change here, or all later fields shift. A NULL number
// reads as 0 and a NULL text as an empty string.
Admission readAdmission(const db::Query& q) {
  Admission a;
  int i = 0;
  a.key = q.value(i++).toLongLong();
  a.queueNumber = q.value(i++).toLongLong();
  a.booklet = q.value(i++).toString();
  a.firstName = q.value(i++).toString();
  a.lastName = q.value(i++).toString();
  a.relation = q.value(i++).toString();
  a.fileNumber = q.value(i++).toString();
  a.age = q.value(i++).toInt();
  a.sex = q.value(i++).toString();
  a.insurer = q.value(i++).toString();
  a.company = q.value(i++).toString();
  a.physicianFirst = q.value(i++).toString();
  a.physicianLast = q.value(i++).toString();
  a.speciality = q.value(i++).toString();
  a.specialityCode = q.value(i++).toString();
  a.councilNumber = q.value(i++).toString();
  a.personalCode = q.value(i++).toString();
  a.tariff = q.value(i++).toLongLong();
  a.workGroup = q.value(i++).toString();
  a.total = q.value(i++).toLongLong();
  a.date = q.value(i++).toString();
  a.time = q.value(i++).toString();
  a.admittedBy = q.value(i++).toString();
  a.notes = q.value(i++).toString();
  a.visitState = q.value(i++).toString();
  a.visitTime = q.value(i++).toString();
  a.visit3 = q.value(i++).toString();
  return a;
}

// Expects a query that has already been executed and reads it to its end; no rows give an empty
// vector.
std::vector<Admission> readAll(db::Query& q) {
  std::vector<Admission> rows;
  while (q.next()) rows.push_back(readAdmission(q));
  return rows;
}

// A whole number typed in Latin or Persian digits, blanks around it ignored; nothing for
// any other text.
std::optional<qint64> wholeNumber(const QString& typed) {
  const QString digits = common::LatinDigits(typed.trimmed());
  // Eighteen digits at most: 999,999,999,999,999,999 is still below the 64-bit limit of about 9.2
  // * 10^18, so the conversion at the end cannot overflow.
  if (digits.isEmpty() || digits.size() > 18) return std::nullopt;
  // Signs, decimal points and inner blanks are refused here too, so "-5" and "1 2" give nothing
  // and a result is never negative.
  for (QChar c : digits)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
  return digits.toLongLong();
}

RegistrationResult refused(RegistrationStatus status, const QString& field = {}, const QString& message = {}) {
  RegistrationResult r;
  r.status = status;
  r.field = field;
  r.message = message;
  return r;
}

// An amount in whole rials; empty reads as 0 when allowed.
std::optional<common::Rials> rials(const QString& typed) {
  const QString text = common::LatinDigits(typed.trimmed());
  // This makes a blank technical fee or tariff count as 0 at registration. A blank received amount
  // does not get this far, as the required fields are checked first.
  if (text.isEmpty()) return 0;
  const auto parsed = common::ParseRials(text);
  if (!parsed) return std::nullopt;
  return *parsed;
}

// One length check: the text, its greatest length, the control to name in the refusal and the
// label for the message. The text is held by pointer, so the string must outlive the entry.
struct Width {
  const QString* text;
  int most;
  const char* field;
  const char* label;
};

}  // namespace

// Replaces the single hook of the whole process; an empty function switches it off again.
void SetAdmissionStepHookForTesting(std::function<void(db::Connection&, AdmissionStep)> hook) {
  stepHook() = std::move(hook);
}

// ---- Registration ----

RegistrationResult RegisterAdmission(db::Connection& conn, const AdmissionDraft& draft) {
  // These two refusals come before any default is filled in, so a missing insurer is reported
  // ahead of all other faults in the draft.
  if (draft.insurer.trimmed().isEmpty()) return refused(RegistrationStatus::kNoInsurer, QStringLiteral("Edit28"));
  if (draft.workGroup.trimmed() == kReceptionistGroup) return refused(RegistrationStatus::kReceptionist);

  // Defaults go into a copy, and the caller's draft stays as typed. The booklet finally used is
  // handed back in the result.
  AdmissionDraft d = draft;
  if (d.fileNumber.trimmed().isEmpty()) d.fileNumber = QStringLiteral("-");
  if (d.booklet.trimmed().isEmpty()) d.booklet = kDefaultBooklet;
  if (d.firstName.trimmed().isEmpty()) d.firstName = QStringLiteral("-");
  // Has to follow the booklet default above: a blank booklet first becomes 10 and then, for a free
  // prescription, 25. A typed 10 changes in the same way, while any other typed booklet is kept.
  if (d.insurer.trimmed() == kFreePrescription && d.booklet.trimmed() == kDefaultBooklet) d.booklet = kFreeBooklet;

  // The required fields, in the order the entry panel is checked.
  const std::pair<const QString*, const char*> required[] = {
      {&d.fileNumber, "Edit19"}, {&d.booklet, "Edit5"},       {&d.firstName, "Edit6"},
      {&d.lastName, "Edit7"},    {&d.date, "Edit2"},          {&d.time, "Edit3"},
      {&d.admittedBy, "Edit12"}, {&d.physicianFirst, "Edit13"}, {&d.physicianLast, "Edit23"},
      {&d.speciality, "Edit14"}, {&d.amount, "Edit15"},
  };
  // The first blank field in table order is the one reported. File number, booklet and first name
  // have been given defaults by now, so they cannot be the one. Trimming serves the test alone;
  // the texts are stored as typed.
  for (const auto& [text, field] : required)
    if (text->trimmed().isEmpty()) return refused(RegistrationStatus::kMissingField, QLatin1String(field));

  // The lock, the queue number and the day list all compare the date as text, so it is brought to
  // trimmed Latin digits once and that form is used from here on.
  const QString date = common::LatinDigits(d.date.trimmed());
  if (!common::IsValidShamsiDate(date))
    return refused(RegistrationStatus::kBadValue, QStringLiteral("Edit2"),
                   QStringLiteral("تاريخ پذيرش %1 در تقويم نيست.").arg(common::QuotedInput(d.date)));
  // A blank age is stored as 0. Otherwise 0 to 150 passes, 151 is refused, and so is "-1", since
  // wholeNumber takes digits alone.
  int age = 0;
  if (!d.age.trimmed().isEmpty()) {
    const auto years = wholeNumber(d.age);
    if (!years || *years > 150)
      return refused(RegistrationStatus::kBadValue, QStringLiteral("Edit31"),
                     QStringLiteral("سن را به سال، عددي درست از 0 تا 150، وارد کنيد."));
    age = int(*years);
  }
  const auto amount = rials(d.amount);
  if (!amount)
    return refused(RegistrationStatus::kBadValue, QStringLiteral("Edit15"),
                   QStringLiteral("مبلغ دريافتي را به ريال و بدون اعشار وارد کنيد."));
  const auto fee = rials(d.technicalFee);
  if (!fee)
    return refused(RegistrationStatus::kBadValue, QStringLiteral("Edit16"),
                   QStringLiteral("حق فني را به ريال و بدون اعشار وارد کنيد."));
  const auto tariff = rials(d.tariff);
  if (!tariff)
    return refused(RegistrationStatus::kBadValue, QStringLiteral("Edit37"),
                   QStringLiteral("تعرفه ويزيت پزشک را به ريال و بدون اعشار وارد کنيد."));

  // Blank company and sex are stored as "-", and a blank work group becomes the pharmacy's. They
  // are separate locals, and the width table and both inserts must use them instead of the draft's
  // fields.
  const QString company = d.company.trimmed().isEmpty() ? QStringLiteral("-") : d.company;
  const QString workGroup = d.workGroup.trimmed().isEmpty() ? kPharmacyGroup : d.workGroup;
  const QString sex = d.sex.trimmed().isEmpty() ? QStringLiteral("-") : d.sex;
  const Width widths[] = {
      {&d.fileNumber, 50, "Edit19", "شماره پرونده"},
      {&d.booklet, 50, "Edit5", "شماره دفترچه"},
      {&d.firstName, 50, "Edit6", "نام بيمار"},
      {&d.lastName, 50, "Edit7", "نام خانوادگي بيمار"},
      {&d.relation, 50, "Edit8", "نسبت"},
      {&sex, 50, "ComboBox1", "جنسيت"},
      {&d.insurer, 50, "Edit28", "نام بيمه"},
      {&company, 100, "DBEdit27", "نام شرکت"},
      {&d.physicianFirst, 50, "Edit13", "نام پزشک"},
      {&d.physicianLast, 50, "Edit23", "نام خانوادگي پزشک"},
      {&d.speciality, 50, "Edit14", "تخصص"},
      {&d.specialityCode, 50, "Edit38", "کد تخصص"},
      {&d.councilNumber, 50, "Edit43", "شماره نظام پزشکي"},
      {&d.personalCode, 50, "Edit32", "کد پزشک"},
      {&workGroup, 50, "Edit18", "گروه کاري"},
      {&d.notes, 300, "Memo1", "توضيحات"},
      {&d.time, 50, "Edit3", "ساعت"},
      {&d.admittedBy, kAdmittedByWidth, "Edit12", "پذيرش"},
      {&d.operatorFirst, 60, "DBEdit10", "نام اپراتور"},
      {&d.operatorFamily, 60, "DBEdit11", "نام خانوادگي اپراتور"},
  };
  // Lengths are taken from the untrimmed text, because that is what gets stored; outer blanks
  // count. A text of exactly the greatest length passes. Checking here gives a message that names
  // the field, before any row is written.
  for (const Width& w : widths)
    if (w.text->size() > w.most)
      return refused(RegistrationStatus::kBadValue, QLatin1String(w.field),
                     QStringLiteral("%1 حداکثر %2 حرف مي‌پذيرد.").arg(QString::fromUtf8(w.label)).arg(w.most));

  // From here the number and both rows belong to one transaction. The lock must come before the
  // number is read: otherwise two workstations could read the same latest number and both give out
  // the next one.
  db::Transaction tx(conn);
  lockPhysicianDay(conn, date, d.physicianFirst, d.physicianLast);
  // The number follows the physician's latest admission of the day.  Should that
  // number be taken already (rows the reception did not number), the next free one
  // after the largest is taken instead of failing on the unique index.
  qint64 number = 1;
  {
    // One row with two values: the number on the admission with the highest key, and the largest
    // number of the day. Both are NULL when the physician has no admission that day.
    db::Query q(conn, QStringLiteral("SELECT (SELECT \"NUMBERPZ\" FROM \"PPDARMANGAH\" WHERE \"TRIKHP\" = ? AND "
                                     "\"NAMEPZ\" = ? AND \"NAMEPZB\" = ? ORDER BY \"PRIMAR\" DESC LIMIT 1), "
                                     "(SELECT MAX(\"NUMBERPZ\") FROM \"PPDARMANGAH\" WHERE \"TRIKHP\" = ? AND "
                                     "\"NAMEPZ\" = ? AND \"NAMEPZB\" = ?)"));
    // The same three values are bound twice, once for each inner SELECT.
    for (int i = 0; i < 2; ++i) q.add(date).add(d.physicianFirst).add(d.physicianLast);
    q.exec();
    // With no earlier admission the value is NULL and the number stays 1.
    if (q.next() && !q.value(0).isNull()) {
      const qint64 latest = q.value(0).toLongLong(), largest = q.value(1).toLongLong();
      number = latest + 1;
      // When the latest number is also the largest, the next one lies above all others and needs
      // no look-up. Otherwise it may be taken: with 2 on the latest row and 5 the largest, 3 is
      // tried, and if 3 exists the patient gets 6.
      if (latest < largest &&
          conn.scalar(QStringLiteral("SELECT COUNT(*) FROM \"PPDARMANGAH\" WHERE \"TRIKHP\" = ? AND \"NAMEPZ\" = ? "
                                     "AND \"NAMEPZB\" = ? AND \"NUMBERPZ\" = ?"),
                      {date, d.physicianFirst, d.physicianLast, number})
                  .toInt() > 0)
        number = largest + 1;
    }
  }

  // The admission goes in first because the fee row needs its generated key. Some columns have
  // misleading names: SHIFT receives the speciality code, and CN the age.
  const qint64 key = db::InsertRow(conn, QStringLiteral("PPDARMANGAH"),
                                   {{"NAMEBEMAR", d.firstName},
                                    {"SHIFT", d.specialityCode},
                                    {"NAMEBEMARB", d.lastName},
                                    {"CODMLI", d.fileNumber},
                                    {"NUMBARDAFTAR", d.booklet},
                                    {"RILATION", d.relation},
                                    {"TRIKHP", date},
                                    {"SAATP", d.time},
                                    {"paziresh", d.admittedBy},
                                    {"NUMBERPZ", number},
                                    {"NAMEPZ", d.physicianFirst},
                                    {"NAMEPZB", d.physicianLast},
                                    {"TAKHASOSPZ", d.speciality},
                                    {"MABLAGHKOL", *amount},
                                    {"medical_id", d.councilNumber},
                                    {"NAMECO", company},
                                    {"grohcar", workGroup},
                                    {"pasword", d.personalCode},
                                    {"TAREFE", *tariff},
                                    {"TOZIHAT", d.notes},
                                    {"CN", age},
                                    {"VAZEYT", sex},
                                    {"NOF", d.insurer}},
                                   QStringLiteral("PRIMAR"))
                          .toLongLong();
  // The admission exists here without its fee row, a state that lasts only inside the transaction.
  reached(conn, AdmissionStep::kAdmissionWritten);
  // The fee row carries the admission's key twice, in PRIMAR and in SHOMAR. MABLAG is the amount
  // received and MABLAGKOL the physician's tariff, whereas on the admission the amount stands in
  // MABLAGHKOL.
  db::InsertRow(conn, QStringLiteral("PDARMANGAH"),
                {{"PRIMAR", key},
                 {"KIND", KindCode(FeeRowKind::kAdmission)},
                 {"MABLAG", *amount},
                 {"HAGHTANI", *fee},
                 {"grohcar", workGroup},
                 {"MABLAGKOL", *tariff},
                 {"SAATS", d.time},
                 {"NAMEOPRATR", d.operatorFirst},
                 {"FAMILYOPRATR", d.operatorFamily},
                 {"SHOMAR", key}});
  // On PostgreSQL the advisory lock is held until the transaction ends, so the next registration
  // for this physician and day reads its number after this one is committed.
  tx.commit();

  // The booklet may differ from the typed one (a blank can become 10 or 25), so the caller should
  // show this value.
  RegistrationResult r;
  r.key = key;
  r.queueNumber = number;
  r.booklet = d.booklet;
  return r;
}

// ---- The day list ----

std::vector<Admission> DayAdmissions(db::Connection& conn, const QString& date, DayOrder order) {
  // The inserted ORDER BY is one of two fixed texts; the date is bound. The key comes last in the
  // second order, so that rows with equal name and number keep a steady sequence.
  db::Query q(conn, QStringLiteral("SELECT %1 FROM \"PPDARMANGAH\" WHERE \"TRIKHP\" = ? ORDER BY %2")
                        .arg(QLatin1String(kAdmissionColumns),
                             order == DayOrder::kByKey ? QStringLiteral("\"PRIMAR\"")
                                                       : QStringLiteral("\"NAMEPZB\", \"NUMBERPZ\", \"PRIMAR\"")));
  q.add(date).exec();
  return readAll(q);
}

std::vector<Admission> DayAdmissionsByNumber(db::Connection& conn, const QString& date, const QString& number) {
  // Text that is not a whole number gives an empty list without a query. A number can return
  // several rows, since each physician's queue is counted separately.
  const auto n = wholeNumber(number);
  if (!n) return {};
  db::Query q(conn, QStringLiteral("SELECT %1 FROM \"PPDARMANGAH\" WHERE \"TRIKHP\" = ? AND \"NUMBERPZ\" = ? "
                                   "ORDER BY \"NAMEPZB\", \"NUMBERPZ\", \"PRIMAR\"")
                        .arg(QLatin1String(kAdmissionColumns)));
  q.add(date).add(*n).exec();
  return readAll(q);
}

// Gives nothing when no row has the key, for example after the admission was deleted at another
// workstation.
std::optional<Admission> ReadAdmission(db::Connection& conn, qint64 key) {
  db::Query q(conn, QStringLiteral("SELECT %1 FROM \"PPDARMANGAH\" WHERE \"PRIMAR\" = ?").arg(QLatin1String(kAdmissionColumns)));
  q.add(key).exec();
  if (!q.next()) return std::nullopt;
  return readAdmission(q);
}

// ---- Deletion and correction ----

namespace {

// Shared by deletion, when the row is missing, and by correction, when the caller passed no
// earlier reading to compare with.
const QString kGone = QStringLiteral("اين پذيرش در جاي ديگري حذف شده است؛ فهرست را دوباره ببينيد.");
const QString kChanged =
    QStringLiteral("اين پذيرش پس از نمايش فهرست در جاي ديگري تغيير کرده است؛ فهرست را دوباره ببينيد و سپس حذف کنيد.");

// Whether the stored admission is still the one the list showed, in everything the
// deletion's checks and logs depend on.
bool sameAsListed(const Admission& stored, const Admission& listed) {
  // Fields left out, such as age, sex, relation or company, may have changed without stopping the
  // deletion. A null QString equals an empty one, so that difference does not count as a change.
  return stored.visitState == listed.visitState && stored.total == listed.total && stored.notes == listed.notes &&
         stored.booklet == listed.booklet && stored.queueNumber == listed.queueNumber &&
         stored.insurer == listed.insurer && stored.firstName == listed.firstName &&
         stored.lastName == listed.lastName && stored.physicianFirst == listed.physicianFirst &&
         stored.physicianLast == listed.physicianLast && stored.date == listed.date;
}

}  // namespace

// The refusals all return before the first write, so a refused deletion changes nothing. After
// them the order matters: both log rows are written first, then the fee row is deleted, and the
// admission last.
DeletionResult DeleteAdmission(db::Connection& conn, const DeletionRequest& request) {
  db::Transaction tx(conn);
  std::optional<Admission> stored;
  {
    db::Query q(conn, QStringLiteral("SELECT %1 FROM \"PPDARMANGAH\" WHERE \"PRIMAR\" = ?%2")
                          .arg(QLatin1String(kAdmissionColumns), conn.dialect().lockRowsSuffix()));
    // The row is read in the transaction that deletes it, so the comparison and the checks judge
    // it as the deletion finds it.
    q.add(request.key).exec();
    if (q.next()) stored = readAdmission(q);
  }
  if (!stored) return {DeletionStatus::kChangedElsewhere, kGone};
  // A missing and a changed row share one status; the message tells them apart.
  if (!sameAsListed(*stored, request.listed)) return {DeletionStatus::kChangedElsewhere, kChanged};
  // The checks read the stored admission, not what the list showed.
  if (stored->insurer == kOrgans && request.jobCode.trimmed() != QLatin1String("1"))
    return {DeletionStatus::kOrgansLocked, {}};
  if (stored->visitState == kVisited && !request.accessCodeTyped) return {DeletionStatus::kVisitedLocked, {}};

  // The values stay QVariants so that a NULL passes into the log as it is, instead of turning into
  // 0 or an empty text.
  struct Fee {
    QVariant key, amount, technicalFee, workGroup;
  };
  std::vector<Fee> fees;
  {
    db::Query q(conn, QStringLiteral("SELECT \"PRIM\", \"MABLAG\", \"HAGHTANI\", \"grohcar\" FROM \"PDARMANGAH\" "
                                     "WHERE \"PRIMAR\" = ? ORDER BY \"PRIM\"%1")
                          .arg(conn.dialect().lockRowsSuffix()));
    q.add(request.key).exec();
    while (q.next()) fees.push_back({q.value(0), q.value(1), q.value(2), q.value(3)});
  }
  // The log below takes one fee row and the deletion removes one by its key. With two or more, the
  // rest would be left behind without an admission, so the request is refused; none or one goes
  // on.
  if (fees.size() >= 2) return {DeletionStatus::kSeveralFeeRows, {}};

  // Copied inside the database from the stored row, so this must run before the admission is
  // deleted. The two column lists pair up by position. The first three parameters fill the
  // deletion's date, time and operator, and the fourth selects the row.
  conn.exec(QStringLiteral("INSERT INTO \"ZPPDARMANGAH\" (\"PRIMAR\", \"NAMEBEMAR\", \"SHIFT\", \"NAMEBEMARB\", "
                           "\"CODMLI\", \"NUMBARDAFTAR\", \"RILATION\", \"TRIKHP\", \"SAATP\", \"paziresh\", "
                           "\"NUMBERPZ\", \"NAMEPZ\", \"NAMEPZB\", \"TAKHASOSPZ\", \"MABLAGHKOL\", \"medical_id\", "
                           "\"NAMECO\", \"grohcar\", \"pasword\", \"TAREFE\", \"TOZIHAT\", \"CN\", \"VAZEYT\", \"NOF\", "
                           "\"TARIKHHAZF\", \"SAATHAZF\", \"OPERATOR\") "
                           "SELECT \"PRIMAR\", \"NAMEBEMAR\", \"SHIFT\", \"NAMEBEMARB\", \"CODMLI\", \"NUMBARDAFTAR\", "
                           "\"RILATION\", \"TRIKHP\", \"SAATP\", \"paziresh\", \"NUMBERPZ\", \"NAMEPZ\", \"NAMEPZB\", "
                           "\"TAKHASOSPZ\", \"MABLAGHKOL\", \"medical_id\", \"NAMECO\", \"grohcar\", \"pasword\", "
                           "\"TAREFE\", \"TOZIHAT\", \"CN\", \"VAZEYT\", \"NOF\", ?, ?, ? "
                           "FROM \"PPDARMANGAH\" WHERE \"PRIMAR\" = ?"),
            {request.date, request.time, request.operatorName, request.key});
  // The fee row logged with the admission; with none, its columns stay empty but the
  // log row still names the admission it belonged to.
  const Fee fee = fees.empty() ? Fee{} : fees.front();
  db::InsertRow(conn, QStringLiteral("ZPDARMANGAH"),
                {{"PRIM", fee.key},
                 {"PRIMAR", request.key},
                 {"MABLAG", fee.amount},
                 {"HAGHTANI", fee.technicalFee},
                 {"grohcar", fee.workGroup},
                 {"TARIKHHAZF", request.date},
                 {"SAATHAZF", request.time},
                 {"OPERATORHAZF", request.operatorName}});
  // Without a fee row there is no key to delete by, and the step is skipped.
  if (!fees.empty()) conn.exec(QStringLiteral("DELETE FROM \"PDARMANGAH\" WHERE \"PRIM\" = ?"), {fee.key});
  // At this point the logs are written and the fee row is gone, but the admission still stands and
  // nothing is committed.
  reached(conn, AdmissionStep::kDeletionLogged);
  conn.exec(QStringLiteral("DELETE FROM \"PPDARMANGAH\" WHERE \"PRIMAR\" = ?"), {request.key});
  tx.commit();
  return {};
}

// Changes the notes and the booklet alone. With an earlier reading, its two values go along as
// what the user saw, and a refused write is reported as a change made elsewhere; with a null
// pointer, a refusal is reported as a deleted admission.
CorrectionResult CorrectAdmission(db::Connection& conn, qint64 key, const QString& notes, const QString& booklet,
                                  const Admission* read) {
  // The same limits as in registration's width table, 300 and 50; a change to one place must be
  // made in the other.
  if (notes.size() > 300) return {false, QStringLiteral("توضيحات حداکثر 300 حرف مي‌پذيرد.")};
  if (booklet.size() > 50) return {false, QStringLiteral("شماره دفترچه حداکثر 50 حرف مي‌پذيرد.")};
  // Declared before the edit that receives its address, so it outlives that edit.
  db::RowValues seen;
  if (read) {
    seen.set(QStringLiteral("TOZIHAT"), read->notes);
    seen.set(QStringLiteral("NUMBARDAFTAR"), read->booklet);
  }
  db::RowEdit edit(QStringLiteral("PPDARMANGAH"), QStringLiteral("PRIMAR"), key, read ? &seen : nullptr);
  edit.set(QStringLiteral("TOZIHAT"), notes).set(QStringLiteral("NUMBARDAFTAR"), booklet);
  if (edit.write(conn) == db::RowEdit::Outcome::kRefused) return {false, read ? db::Dataset::kRowChangedElsewhere : kGone};
  return {};
}

// ---- Earlier visit by booklet ----

std::optional<EarlierVisit> LatestVisitOfBooklet(db::Connection& conn, const QString& booklet, const QString& insurer) {
  // The VOV company's patients and blank booklets are not looked up. Without the second test a
  // blank would match admissions stored with the same blank text.
  if (IsVovCompany(insurer) || booklet.trimmed().isEmpty()) return std::nullopt;
  // The latest visit is the one with the highest key, whatever its date.
  db::Query q(conn, QStringLiteral("SELECT \"NAMEBEMAR\", \"NAMEBEMARB\", \"CODMLI\" FROM \"PPDARMANGAH\" "
                                   "WHERE \"NUMBARDAFTAR\" = ? ORDER BY \"PRIMAR\" DESC LIMIT 1"));
  q.add(booklet).exec();
  if (!q.next()) return std::nullopt;
  return EarlierVisit{q.value(0).toString(), q.value(1).toString(), q.value(2).toString()};
}

// ---- Physicians ----

namespace {

const char* const kPhysicianColumns =
    "\"primar\", \"NAMEPZ\", \"NAMEPZB\", \"TAKHASOS\", \"GROHKAR\", \"pasword\", \"MOJAVEZ\", \"NEZAMPEZESHKI\", "
    "\"TARIFH\"";

// Reads by position in the order of kPhysicianColumns; the two must change together. MOJAVEZ
// supplies the speciality code.
Physician readPhysician(const db::Query& q) {
  Physician p;
  p.key = q.value(0).toLongLong();
  p.first = q.value(1).toString();
  p.last = q.value(2).toString();
  p.speciality = q.value(3).toString();
  p.workGroup = q.value(4).toString();
  p.personalCode = q.value(5).toString();
  p.specialityCode = q.value(6).toString();
  p.councilNumber = q.value(7).toString();
  p.tariff = q.value(8).toLongLong();
  return p;
}

}  // namespace

// Persian digits are turned into Latin ones before the search. A blank code finds nobody, rather
// than a physician whose code is empty; if several share a code, the one with the lowest key is
// taken.
std::optional<Physician> PhysicianByCode(db::Connection& conn, const QString& code) {
  const QString typed = common::LatinDigits(code.trimmed());
  if (typed.isEmpty()) return std::nullopt;
  db::Query q(conn, QStringLiteral("SELECT %1 FROM \"ppezeshk\" WHERE \"pasword\" = ? ORDER BY \"primar\" LIMIT 1")
                        .arg(QLatin1String(kPhysicianColumns)));
  q.add(typed).exec();
  if (!q.next()) return std::nullopt;
  return readPhysician(q);
}

std::vector<Physician> Physicians(db::Connection& conn, const QString& lastNamePrefix) {
  // The filter gives its SQL text and its values separately. Both must go into the same query:
  // where() into the text, values() bound by name before it is executed.
  db::FilterConditions where;
  where.namePrefix(QStringLiteral("\"NAMEPZB\""), lastNamePrefix);
  db::Query q(conn, QStringLiteral("SELECT %1 FROM \"ppezeshk\"%2 ORDER BY \"GROHKAR\", \"NAMEPZB\", \"primar\"")
                        .arg(QLatin1String(kPhysicianColumns), where.where()));
  for (const auto& [name, value] : where.values()) q.bind(name, value);
  q.exec();
  std::vector<Physician> rows;
  while (q.next()) rows.push_back(readPhysician(q));
  return rows;
}

// ---- Sale types by quick code ----

QString InsurerByQuickCode(db::Connection& conn, const QString& code) {
  const auto n = wholeNumber(code);
  // The code is bound as a 32-bit integer. A larger number, from 2147483648 on, would be cut to
  // some other code by the cast, so it gives an empty name, as an unknown code does.
  if (!n || *n > std::numeric_limits<qint32>::max()) return {};
  db::Query q(conn, QStringLiteral("SELECT \"NOF\" FROM \"CNOEFR\" WHERE \"CODAKH\" = ? ORDER BY \"COD\" LIMIT 1"));
  q.add(qint32(*n)).exec();
  return q.next() ? q.value(0).toString() : QString();
}

// ---- Small rules ----

QString ExpandRelationLetters(const QString& text) {
  static const std::pair<const char*, const char*> letters[] = {
      {"فر", "فردسرپرست"}, {"ف", "فرزند"}, {"ه", "همسر"}, {"ب", "برادر"},
      {"خ", "خواهر"},      {"پ", "پدر"},   {"م", "مادر"},  {"س", "ساير"},
  };
  // The whole text is compared, not its beginning, so the two-letter entry and the one-letter
  // entry it starts with cannot be confused. A text that is already a full word comes back
  // unchanged.
  for (const auto& [typed, word] : letters)
    if (text == QString::fromUtf8(typed)) return QString::fromUtf8(word);
  return text;
}

// Reads a clock such as 00:00:02 by position: hour and minute digits must be zero and the last
// second digit 2. Position 6 is not compared, so 00:00:12 answers true as well, while 00:01:02
// does not. The length test keeps at(7) within the text.
bool TakesNewDay(const QString& clock) {
  if (clock.size() < 8) return false;
  const QChar zero = QLatin1Char('0');
  return clock.at(0) == zero && clock.at(1) == zero && clock.at(3) == zero && clock.at(4) == zero &&
         clock.at(7) == QLatin1Char('2');
}

// Both sides are folded so that the different forms of kaf and yeh compare equal; the fixed name
// is folded once and kept.
bool IsVovCompany(const QString& insurer) {
  static const QString vov = common::FoldKafYeh(QStringLiteral("شرکت vov"));
  return common::FoldKafYeh(insurer.trimmed()) == vov;
}

// For queries built by callers: they select this list, in this order and from the first column,
// execute the query and pass it to ReadAdmissionRows, which reads by position.
QString AdmissionColumnList() { return QLatin1String(kAdmissionColumns); }

std::vector<Admission> ReadAdmissionRows(db::Query& q) { return readAll(q); }

}  // namespace clinic
