/*
 * Registers, lists, corrects and deletes the referral letters in "PZ4", and maintains the three
 * look-up lists. Typed values are checked and normalised before anything is written: digits become
 * Latin, texts are trimmed and cut to their columns. A letter stores texts, not look-up keys, so
 * editing a list leaves old letters alone. CheckLetterRange must come before LettersInRange, which
 * takes the range as already valid. Corrections and deletions compare against the row as it was
 * read, so that one workstation does not overwrite another's change.
 */
#include "clinic/core/referrals.h"

#include <QStringList>
#include <optional>

#include "clinic/core/admissions.h"
#include "clinic/core/schema.h"
#include "common/core/money.h"
#include "common/core/shamsi_date.h"
#include "db/connection.h"
#include "db/dataset.h"
#include "db/row_edit.h"
#include "db/tables.h"
#include "db/transaction.h"

namespace clinic {

namespace {

// Widths of the letters' text columns; a longer text is stored cut to them.
constexpr int kTextWidth = 50;
// These widths repeat the VARCHAR sizes written out in ReferralSql; change one without the other
// and a text is cut too early or no longer fits.
constexpr int kCentreWidth = 100;
constexpr int kRemarksWidth = 500;
constexpr int kLookupWidth = 200;
constexpr int kOldestAge = 150;

QStringList ReferralSql() {
  QStringList sql;
  const char* lookups[][2] = {{"PZ1", "MOAREFI"}, {"PZ2", "MARAKZ"}, {"PZ3", "TAKHASOS"}};
  // The first arg call fills %1 and %2, the second the remaining %3, so the first pass gives "PZ1"
  // with "MOAREFI" VARCHAR(200). {ID} is no arg marker and stays in the text for the migration to
  // replace.
  for (const auto& l : lookups)
    sql << QStringLiteral("CREATE TABLE \"%1\" (\"PRIMAR\" {ID}, \"%2\" VARCHAR(%3))")
               .arg(QLatin1String(l[0]), QLatin1String(l[1]))
               .arg(kLookupWidth);
  QStringList texts;
  for (const char* c : {"MOAREFE", "TAKASOSMOAREF"}) texts << QStringLiteral("\"%1\" VARCHAR(50)").arg(QLatin1String(c));
  texts << QStringLiteral("\"MARAKZTARAF\" VARCHAR(100)");
  for (const char* c : {"NAMEBEMARB", "NAMEBEMAR", "CODMLI", "NUMBARDAFTAR", "RILATION", "NOF", "NAMEPZB", "NAMEPZ",
                        "TAKHASOSPZ", "paziresh"})
    texts << QStringLiteral("\"%1\" VARCHAR(50)").arg(QLatin1String(c));
  sql << QStringLiteral(
             "CREATE TABLE \"PZ4\" (\"PRIMAR\" {ID}, %1, \"CN\" INTEGER, \"NUMBERPZ\" BIGINT, "
             "\"TOZIHAT\" VARCHAR(500), \"PZMOAREF\" VARCHAR(50), \"TRIKHA\" VARCHAR(50), \"SAATA\" VARCHAR(50), "
             "\"medical_id\" VARCHAR(50), \"grohcar\" VARCHAR(50), \"VAZEYT\" VARCHAR(50))")
             .arg(texts.join(QStringLiteral(", ")));
  // A day's letters and a range's, by date; a booklet's within its dates.
  sql << QStringLiteral("CREATE INDEX \"PZ4_DATE\" ON \"PZ4\" (\"TRIKHA\", \"PRIMAR\")");
  // The booklet comes first because it is matched exactly, while the date is a range within it.
  sql << QStringLiteral("CREATE INDEX \"PZ4_BOOKLET\" ON \"PZ4\" (\"NUMBARDAFTAR\", \"TRIKHA\")");
  return sql;
}

// A typed whole number (Persian digits too); nothing for any other text.
std::optional<qint64> WholeNumber(const QString& text) {
  const QString t = common::LatinDigits(text.trimmed());
  // Eighteen digits always fit a qint64, whose largest value has nineteen, so toLongLong cannot
  // overflow.
  if (t.isEmpty() || t.size() > 18) return std::nullopt;
  // Digits only: "-5" and "3.5" are refused, while "007" passes and becomes 7.
  for (QChar c : t)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
  return t.toLongLong();
}

// A typed date as stored, "yyyy/mm/dd", when it is a real one.
std::optional<QString> RealDate(const QString& text) {
  const QString t = common::LatinDigits(text.trimmed());
  // The parse only validates; what is returned is the typed text in Latin digits, and that text is
  // what gets stored and compared.
  if (!common::ParseShamsiDate(t)) return std::nullopt;
  return t;
}

// An untouched masked field reads "    /  /  "; without its slashes only blanks remain. This lets
// CheckLetterRange ask for a missing date instead of calling it wrong.
bool IsBlankDate(const QString& text) {
  QString t = text;
  t.remove(QLatin1Char('/'));
  return t.trimmed().isEmpty();
}

}  // namespace

// Version 1 still creates "paziresh" with 50 characters and version 2 widens it, so
// RegisterReferral cuts that column to kAdmittedByWidth and not to kTextWidth.
std::vector<db::Migration> ReferralMigrations() {
  return {{kReferralsModule, 1, ReferralSql(), {}},
          // Who admitted the patient, copied from the admission whole.
          db::WidenTextColumns(kReferralsModule, 2, {{"PZ4", "paziresh", kAdmittedByWidth}})};
}

ReferralPatient PatientOfAdmission(const Admission& a) {
  ReferralPatient p;
  p.fromAdmission = true;
  // The admission's fileNumber becomes the letter's nationalCode, which is stored in CODMLI.
  p.nationalCode = a.fileNumber;
  p.booklet = a.booklet;
  p.firstName = a.firstName;
  p.lastName = a.lastName;
  p.relation = a.relation;
  p.insurer = a.insurer;
  p.queueNumber = QString::number(a.queueNumber);
  p.physicianFirst = a.physicianFirst;
  p.physicianLast = a.physicianLast;
  p.speciality = a.speciality;
  p.admittedBy = a.admittedBy;
  // An age of 0 becomes "0", not a blank, so registering the letter unchanged writes 0 rather than
  // leaving CN unset.
  p.age = QString::number(a.age);
  return p;
}

ReferralResult RegisterReferral(db::Connection& conn, const ReferralDraft& d) {
  ReferralResult r;
  if (d.kind.trimmed().isEmpty()) {
    r.status = ReferralStatus::kNoKind;
    return r;
  }
  // Fills the shared result and returns a copy of it, so each check can refuse in one statement
  // before any row is written.
  auto refuse = [&r](const char* field, const QString& message) {
    r.status = ReferralStatus::kBadValue;
    r.field = QLatin1String(field);
    r.message = message;
    return r;
  };
  // An empty optional means the field was blank and its column is left out, which keeps "not
  // given" apart from a typed 0.
  std::optional<qint64> age, queue;
  if (!d.age.trimmed().isEmpty()) {
    age = WholeNumber(d.age);
    if (!age || *age > kOldestAge)
      return refuse("Edit16", QStringLiteral("سن بايد عددي صحيح از 0 تا %1 باشد.").arg(kOldestAge));
  }
  if (!d.queueNumber.trimmed().isEmpty()) {
    queue = WholeNumber(d.queueNumber);
    if (!queue) return refuse("Edit6", QStringLiteral("شماره نوبت بايد عددي صحيح باشد."));
  }
  // The date comes from the reception and not from a field of the window, so its refusal names no
  // control to focus.
  const std::optional<QString> date = RealDate(d.date);
  if (!date)
    return refuse("", QStringLiteral("تاريخ پذيرش (%1) تاريخ درستي نيست.").arg(d.date.trimmed()));

  QVariantMap row;
  // Trimming comes before the cut, so leading blanks do not use up the width. A text of blanks
  // only is not inserted at all and its column stays unset.
  auto text = [&row](const char* column, const QString& value, int width) {
    const QString v = value.trimmed();
    if (!v.isEmpty()) row.insert(QLatin1String(column), v.left(width));
  };
  text("CODMLI", d.nationalCode, kTextWidth);
  // Stored in Latin digits because LettersInRange converts the searched booklet the same way and
  // then compares for equality.
  text("NUMBARDAFTAR", common::LatinDigits(d.booklet), kTextWidth);
  text("NAMEBEMAR", d.firstName, kTextWidth);
  text("NAMEBEMARB", d.lastName, kTextWidth);
  text("RILATION", d.relation, kTextWidth);
  text("NOF", d.insurer, kTextWidth);
  if (queue) row.insert(QStringLiteral("NUMBERPZ"), *queue);
  text("NAMEPZ", d.physicianFirst, kTextWidth);
  text("NAMEPZB", d.physicianLast, kTextWidth);
  text("TAKHASOSPZ", d.speciality, kTextWidth);
  text("PZMOAREF", d.referringPhysician, kTextWidth);
  text("paziresh", d.admittedBy, kAdmittedByWidth);
  if (age) row.insert(QStringLiteral("CN"), int(*age));
  text("MOAREFE", d.kind, kTextWidth);
  text("MARAKZTARAF", d.centre, kCentreWidth);
  text("TAKASOSMOAREF", d.field, kTextWidth);
  text("TOZIHAT", d.remarks, kRemarksWidth);
  row.insert(QStringLiteral("TRIKHA"), *date);
  row.insert(QStringLiteral("SAATA"), d.time.trimmed().left(kTextWidth));
  r.key = db::InsertRow(conn, QStringLiteral("PZ4"), row, QStringLiteral("PRIMAR")).toLongLong();
  return r;
}

LetterStatement LettersOfDay(const QString& date) {
  return {QStringLiteral("SELECT * FROM \"PZ4\" WHERE \"TRIKHA\" = :d ORDER BY \"PRIMAR\""),
          {{QStringLiteral(":d"), common::LatinDigits(date.trimmed())}}};
}

LetterRange CheckLetterRange(const QString& fromText, const QString& toText) {
  LetterRange r;
  const QString names[2] = {QStringLiteral("از"), QStringLiteral("تا")};
  const QString texts[2] = {fromText, toText};
  QString dates[2];
  // The "from" date is checked first and the first problem ends the check. On a refusal from and
  // to stay empty, so callers must test ok() before using them.
  for (int i = 0; i < 2; ++i) {
    if (IsBlankDate(texts[i])) {
      r.message = QStringLiteral("تاريخ «%1» را وارد کنيد (مانند 1405/01/15).").arg(names[i]);
      r.field = i;
      return r;
    }
    const std::optional<QString> d = RealDate(texts[i]);
    if (!d) {
      // Both texts go in with one arg call, so a "%1" inside the typed text is not taken for a
      // marker.
      r.message = QStringLiteral("تاريخ «%1» (%2) کامل و درست نيست (مانند 1405/01/15).").arg(names[i], texts[i].trimmed());
      r.field = i;
      return r;
    }
    dates[i] = *d;
  }
  // Compared as text, which works for "yyyy/mm/dd". Equal dates pass and give a range of one day.
  if (dates[0] > dates[1]) {
    r.message = QStringLiteral("تاريخ «از» بعد از تاريخ «تا» است.");
    r.field = 0;
    return r;
  }
  r.from = dates[0];
  r.to = dates[1];
  return r;
}

LetterStatement LettersInRange(const LetterRange& range, const QString& booklet) {
  LetterStatement s;
  s.sql = QStringLiteral("SELECT * FROM \"PZ4\" WHERE \"TRIKHA\" >= :f AND \"TRIKHA\" <= :t");
  s.values = {{QStringLiteral(":f"), range.from}, {QStringLiteral(":t"), range.to}};
  const QString b = common::LatinDigits(booklet.trimmed());
  // A blank booklet adds no condition. The condition must be appended before ORDER BY, which
  // closes the statement.
  if (!b.isEmpty()) {
    s.sql += QStringLiteral(" AND \"NUMBARDAFTAR\" = :b");
    s.values.append({QStringLiteral(":b"), b});
  }
  s.sql += QStringLiteral(" ORDER BY \"PRIMAR\"");
  return s;
}

LetterCorrection CorrectLetter(db::Connection& conn, qint64 key, const QString& remarks, const QString& dateText,
                               const db::RowValues* read) {
  LetterCorrection c;
  // Checked before the transaction opens, so a wrong date costs no database work.
  const std::optional<QString> date = RealDate(dateText);
  if (!date) {
    c.ok = false;
    c.dateRefused = true;
    c.message = QStringLiteral("تاريخ (%1) کامل و درست نيست (مانند 1405/01/15).").arg(dateText.trimmed());
    return c;
  }
  const QString r = remarks.trimmed().left(kRemarksWidth);
  // The existence check and the write share one transaction; the refusals below return without
  // committing it.
  db::Transaction tx(conn);
  // Asked separately so that a deleted letter gets its own message instead of the general one
  // about a changed row.
  if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM \"PZ4\" WHERE \"PRIMAR\" = ?"), {key}).toInt() == 0) {
    c.ok = false;
    c.message = QStringLiteral("اين معرفي نامه در اين فاصله از ايستگاه ديگري حذف شده است.");
    return c;
  }
  // Only what differs from the letter as read, while it still holds what was read.
  db::RowEdit edit(QStringLiteral("PZ4"), QStringLiteral("PRIMAR"), key, read);
  // Cleared remarks are written as NULL, the same state RegisterReferral leaves when no remarks
  // were typed.
  edit.set(QStringLiteral("TOZIHAT"), r.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(r))
      .set(QStringLiteral("TRIKHA"), *date);
  if (edit.write(conn) == db::RowEdit::Outcome::kRefused) {
    c.ok = false;
    c.message = db::Dataset::kRowChangedElsewhere;
    return c;
  }
  tx.commit();
  return c;
}

bool DeleteLetter(db::Connection& conn, qint64 key, const db::RowValues& listed) {
  return db::RowDelete(QStringLiteral("PZ4"), QStringLiteral("PRIMAR"), key, listed).run(conn) == db::RowDelete::Outcome::kDeleted;
}

// Must stay paired with ListColumn and with the tables ReferralSql creates: SaveLookup puts both
// names into one statement, so kCentres has to give "PZ2" here and "MARAKZ" there.
QString ListTable(ReferralList list) {
  switch (list) {
    case ReferralList::kKinds: return QStringLiteral("PZ1");
    case ReferralList::kCentres: return QStringLiteral("PZ2");
    case ReferralList::kSpecialities: return QStringLiteral("PZ3");
  }
  return {};
}

QString ListColumn(ReferralList list) {
  switch (list) {
    case ReferralList::kKinds: return QStringLiteral("MOAREFI");
    case ReferralList::kCentres: return QStringLiteral("MARAKZ");
    case ReferralList::kSpecialities: return QStringLiteral("TAKHASOS");
  }
  return {};
}

LookupSave SaveLookup(db::Connection& conn, ReferralList list, qint64 key, const QString& value,
                      const db::RowValues* read) {
  LookupSave s;
  const QString v = value.trimmed().left(kLookupWidth);
  if (v.isEmpty()) {
    s.message = QStringLiteral("متن خالي ثبت نمي شود.");
    return s;
  }
  const QString table = ListTable(list), column = ListColumn(list);
  // A negative key means a new row; 0 and above is taken as an existing PRIMAR.
  if (key < 0) {
    s.key = db::InsertRow(conn, table, {{column, v}}, QStringLiteral("PRIMAR")).toLongLong();
    return s;
  }
  db::RowEdit edit(table, QStringLiteral("PRIMAR"), key, read);
  edit.set(column, v);
  if (edit.write(conn) == db::RowEdit::Outcome::kRefused) {
    // Without a row to compare with, a refusal can only be reported as a deleted row; with one,
    // the message speaks of a change elsewhere.
    s.message = read ? db::Dataset::kRowChangedElsewhere
                     : QStringLiteral("اين رديف در اين فاصله از ايستگاه ديگري حذف شده است.");
    return s;
  }
  s.key = key;
  return s;
}

bool DeleteLookup(db::Connection& conn, ReferralList list, qint64 key, const db::RowValues& listed) {
  return db::RowDelete(ListTable(list), QStringLiteral("PRIMAR"), key, listed).run(conn) == db::RowDelete::Outcome::kDeleted;
}

QVariantMap ReferralPrintHeader(const QString& pharmacyName, const QString& today, const LetterRange& range,
                                const QString& operatorText) {
  return {{QStringLiteral("NBE"), pharmacyName},
          {QStringLiteral("TAREKHP"), today},
          {QStringLiteral("TAREKH1"), range.from},
          {QStringLiteral("TAREKH2"), range.to},
          {QStringLiteral("OPERATOR"), operatorText}};
}

}  // namespace clinic
