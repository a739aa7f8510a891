/*
 * Keeps the patient files in "PARVANDEH": creates the table, checks and normalises what was typed,
 * and registers, corrects, deletes, searches and reads files. kTextColumns ties each text column
 * to its PatientFile member and drives table creation, checking and reading alike. Typed values
 * pass through Check into a map of stored values, and rows come back through FromRow, which turns
 * stored dates into their shown form. The search functions only build SQL with its values, which
 * ReadFiles runs. File numbers are typed or come from the counter table, whose single row RID 1
 * also holds the automatic setting.
 */
#include "clinic/core/patient_files.h"

#include <QSqlRecord>

#include <QStringList>

#include "common/core/shamsi_date.h"
#include "db/connection.h"
#include "db/dataset.h"
#include "db/counters.h"
#include "db/dialect.h"
#include "db/filter_conditions.h"
#include "db/query.h"
#include "db/row_edit.h"
#include "db/tables.h"
#include "db/transaction.h"

namespace clinic {

namespace {

const QString kNumberColumn = QStringLiteral("primar");
const QString kAutomaticColumn = QStringLiteral("primar1");

// A typed text column of the file: its member, the control it is typed in, its caption
// for messages and the longest text it holds.
struct TextColumn {
  // The column name serves as SQL name and as result field name. The length goes into the VARCHAR
  // and is tested again in Check, since SQLite does not enforce VARCHAR lengths.
  const char* column;
  QString PatientFile::*member;
  const char* control;
  const char* caption;
  int length;
};

// Every column the window writes but the two dates.
const TextColumn kTextColumns[] = {
    {"SHOMARHPARVANDEH", &PatientFile::number, "Edit1", "شماره پرونده", 50},
    {"NAME", &PatientFile::firstName, "Edit2", "نام", 50},
    {"FAMILI", &PatientFile::lastName, "Edit3", "نام خانوادگي", 80},
    {"NOEFROSH", &PatientFile::insurer, "Edit7", "نام سازمان بيمه گر", 200},
    {"SEREAL", &PatientFile::booklet, "Edit4", "شماره سريال دفترچه بيمه", 50},
    {"JANS", &PatientFile::sex, "ComboBox1", "جنسيت", 10},
    {"CODMELI", &PatientFile::nationalCode, "Edit6", "کد ملي", 20},
    {"SHOMARESHENASNAME", &PatientFile::certificateNo, "Edit5", "شماره شناسنامه", 20},
    {"FATHER", &PatientFile::father, "Edit9", "نام پدر", 50},
    {"TELEFON", &PatientFile::phone, "Edit8", "شماره تلفن", 30},
    {"HAMRA", &PatientFile::mobile, "Edit10", "شماره همراه", 30},
    {"EMAIL", &PatientFile::email, "Edit11", "ايميل", 100},
    {"ADRES", &PatientFile::address, "Memo1", "آدرس", 500},
    {"A1", &PatientFile::other, "Edit12", "ساير", 200},
};

QStringList FileSql() {
  QStringList cols;
  for (const TextColumn& c : kTextColumns)
    cols << QStringLiteral("\"%1\" VARCHAR(%2) NOT NULL DEFAULT ''").arg(QLatin1String(c.column)).arg(c.length);
  for (const char* d : {"TAREKHPARVANDEH", "TAVALOD"})
    cols << QStringLiteral("\"%1\" VARCHAR(8) NOT NULL DEFAULT ''").arg(QLatin1String(d));
  for (const char* spare : {"A2", "A3", "A4", "A5", "B1", "B2", "B3", "B4", "B5"})
    cols << QStringLiteral("\"%1\" VARCHAR(100)").arg(QLatin1String(spare));
  QStringList sql;
  sql << QStringLiteral("CREATE TABLE \"PARVANDEH\" (\"PRIMAR\" {ID}, %1)").arg(cols.join(QStringLiteral(", ")));
  // This index is the final guard against two files with one number: NumberUsed can be overtaken
  // by another workstation, the index cannot.
  sql << QStringLiteral("CREATE UNIQUE INDEX \"PARVANDEH_NUMBER\" ON \"PARVANDEH\" (\"SHOMARHPARVANDEH\")");
  sql << db::CounterTableSql(kFileCounter, kNumberColumn);
  // The setting is stored as text, and ReadFileNumbering takes exactly "true" as automatic; the
  // default makes numbering automatic until StoreAutomaticNumbering changes it.
  sql << QStringLiteral("ALTER TABLE \"parvandehnumber\" ADD COLUMN \"primar1\" VARCHAR(5) NOT NULL DEFAULT 'true'");
  return sql;
}

// The searches begin with the names, the national code and the booklet serial.  A prefix
// LIKE reads an index on SQLite when the index ignores Latin case as LIKE does, on
// PostgreSQL when it compares by characters.
void CreateSearchIndexes(db::Connection& conn) {
  const bool pg = conn.dialect().isPostgres();
  for (const char* col : {"NAME", "FAMILI", "CODMELI", "SEREAL"}) {
    const QString c = QLatin1String(col);
    conn.exec(QStringLiteral("CREATE INDEX \"PARVANDEH_%1\" ON \"PARVANDEH\" (\"%1\" %2)")
                  .arg(c, pg ? QStringLiteral("text_pattern_ops") : QStringLiteral("COLLATE NOCASE")));
  }
}

// Persian and Arabic-Indic digits as Latin ones; every other character kept.
QString LatinDigits(const QString& text) {
  QString out;
  out.reserve(text.size());
  // A Persian seven has digitValue 7, and u'0' + 7 is the Latin '7'. One character replaces one,
  // so the length never changes.
  for (QChar c : text) out += c.isDigit() ? QChar(u'0' + c.digitValue()) : c;
  return out;
}

// An empty text is stored as one, not as a null.
QString NotNull(const QString& text) { return text.isNull() ? QString(QLatin1String("")) : text; }

bool IsBlank(const QString& text) { return text.trimmed().isEmpty(); }
bool DateIsBlank(const QString& text) { return db::TypedDigits(text).isEmpty(); }

// A typed date as stored: eight digits, or empty for an untyped one; nullopt when typed
// but not a real day.
std::optional<QString> StoredDate(const QString& typed) {
  // An untyped date is a valid result holding a null string, distinct from nullopt, which means a
  // wrong date. Check turns the null into an empty text before it is stored.
  if (DateIsBlank(typed)) return QString();
  QString t = LatinDigits(typed);
  // Blanks are removed before parsing, so gaps left in the typed date do not by themselves make it
  // wrong.
  t.remove(QLatin1Char(' '));
  const auto ymd = common::ParseShamsiDate(t);
  if (!ymd) return std::nullopt;
  return common::ShamsiDigits(common::FormatShamsi(*ymd));
}

// Eight stored digits as "yyyy/mm/dd"; anything else as it stands.
QString ShownDate(const QString& stored) {
  // 14020507 is shown as 1402/05/07. A value of another length or with a non-digit in it is
  // returned untouched, so odd stored data stays visible.
  if (stored.size() != 8) return stored;
  for (QChar c : stored)
    if (!c.isDigit()) return stored;
  return stored.left(4) + QLatin1Char('/') + stored.mid(4, 2) + QLatin1Char('/') + stored.mid(6, 2);
}

FileResult Missing(const char* field) {
  // No message is set here, unlike in Bad: the status and the name of the control are all the
  // caller gets.
  FileResult r;
  r.status = FileStatus::kMissingField;
  r.field = QLatin1String(field);
  return r;
}

FileResult Bad(const char* field, const QString& message) {
  FileResult r;
  r.status = FileStatus::kBadValue;
  r.field = QLatin1String(field);
  r.message = message;
  return r;
}

FileResult Taken(const QString& number) {
  FileResult r;
  r.number = number;
  r.status = FileStatus::kNumberTaken;
  r.field = QStringLiteral("Edit1");
  r.message = kFileNumberTaken;
  return r;
}

// The values as stored; the number given separately (the counter's, or the typed one).
struct Checked {
  // Filled completely or not at all: each refusal in Check returns an empty map, so callers must
  // test `refusal` before using the values.
  QVariantMap values;
  FileResult refusal;
};

// The first failure ends the check, so one control is reported at a time: missing fields come
// first, then wrong dates, sex and lengths. `numberTyped` is false when the counter will supply
// the number. `registering` adds insurer, booklet and sex to the required fields; a correction may
// leave these three blank.
Checked Check(const PatientFile& typed, bool numberTyped, bool registering) {
  Checked out;
  // Required fields, in the order the window asks for them.
  if (numberTyped && IsBlank(typed.number)) return {{}, Missing("Edit1")};
  if (DateIsBlank(typed.openedOn)) return {{}, Missing("MaskEdit1")};
  if (IsBlank(typed.firstName)) return {{}, Missing("Edit2")};
  if (IsBlank(typed.lastName)) return {{}, Missing("Edit3")};
  if (registering) {
    if (IsBlank(typed.insurer)) return {{}, Missing("Edit7")};
    if (IsBlank(typed.booklet)) return {{}, Missing("Edit4")};
    if (IsBlank(typed.sex)) return {{}, Missing("ComboBox1")};
  }
  // The opening date was found not blank above, so a successful result here is a real day. The
  // birth date below may be blank and is then stored as an empty text.
  const auto opened = StoredDate(typed.openedOn);
  if (!opened)
    return {{}, Bad("MaskEdit1", QStringLiteral("تاريخ تشکيل پرونده روز درستي نيست؛ آن را کامل و درست بنويسيد."))};
  const auto born = StoredDate(typed.birthDate);
  if (!born)
    return {{}, Bad("MaskEdit2",
                    QStringLiteral("تاريخ تولد روز درستي نيست؛ آن را کامل و درست بنويسيد يا خالي بگذاريد."))};
  const QString sex = typed.sex.trimmed();
  if (!sex.isEmpty() && sex != kWoman && sex != kMan)
    return {{}, Bad("ComboBox1", QStringLiteral("جنسيت را از فهرست انتخاب کنيد."))};
  for (const TextColumn& c : kTextColumns) {
    // One-line fields lose the blanks around them; the address keeps its lines.
    const QString& raw = typed.*(c.member);
    QString v = c.member == &PatientFile::address ? raw : raw.trimmed();
    // Converted before it is stored, so that a number typed in Persian digits and the same one in
    // Latin digits are equal to NumberUsed and to the unique index.
    if (c.member == &PatientFile::number) v = LatinDigits(v);
    if (v.size() > c.length)
      return {{}, Bad(c.control, QStringLiteral("«%1» بيش از %2 حرف است؛ آن را کوتاه کنيد.")
                                      .arg(QString::fromUtf8(c.caption))
                                      .arg(c.length))};
    // The columns are NOT NULL, so an untouched field, whose string may be null, has to become an
    // empty text. Under automatic numbering this also puts in whatever number was typed;
    // RegisterFile overwrites it.
    out.values.insert(QLatin1String(c.column), NotNull(v));
  }
  out.values.insert(QStringLiteral("TAREKHPARVANDEH"), NotNull(*opened));
  out.values.insert(QStringLiteral("TAVALOD"), NotNull(*born));
  return out;
}

bool NumberUsed(db::Connection& conn, const QString& number, qint64 exceptKey) {
  // CorrectFile passes the file's own key, so that saving a file without changing its number is no
  // clash. RegisterFile has no key yet and passes 0.
  return conn
             .scalar(QStringLiteral("SELECT COUNT(*) FROM \"PARVANDEH\" WHERE \"SHOMARHPARVANDEH\" = ? AND \"PRIMAR\" <> ?"),
                     {number, exceptKey})
             .toInt() > 0;
}

PatientFile FromRow(const db::Query& q) {
  PatientFile f;
  f.key = q.value(QStringLiteral("PRIMAR")).toLongLong();
  // Columns are read by name, so any query passed here must return all of them, as the SELECT *
  // queries do.
  for (const TextColumn& c : kTextColumns) f.*(c.member) = q.value(QLatin1String(c.column)).toString();
  f.openedOn = ShownDate(q.value(QStringLiteral("TAREKHPARVANDEH")).toString());
  f.birthDate = ShownDate(q.value(QStringLiteral("TAVALOD")).toString());
  return f;
}

QString FirstYear(const QString& date) {
  const QString y = LatinDigits(date.left(4));
  // "1402/05/07" gives "1402"; a blank, short or partly typed year gives an empty string, which
  // HandOverValues takes as unknown.
  if (y.size() != 4) return QString();
  for (QChar c : y)
    if (!c.isDigit()) return QString();
  return y;
}

}  // namespace

std::vector<db::Migration> PatientFileMigrations() {
  // The search indexes are made by a function rather than listed as SQL, because their text
  // depends on the dialect of the connection.
  return {{kFilesModule, 1, FileSql(), CreateSearchIndexes}};
}

FileNumbering ReadFileNumbering(db::Connection& conn) {
  db::Query q(conn, QStringLiteral("SELECT \"primar\", \"primar1\" FROM \"parvandehnumber\" WHERE \"RID\" = 1"));
  q.exec();
  // Without a counter row the defaults of FileNumbering are returned; nothing is created by
  // reading.
  FileNumbering n;
  if (q.next()) {
    n.last = q.value(0).toLongLong();
    n.automatic = q.value(1).toString() == QLatin1String("true");
  }
  return n;
}

void StoreAutomaticNumbering(db::Connection& conn, bool automatic) {
  conn.exec(QStringLiteral("UPDATE \"parvandehnumber\" SET \"primar1\" = ? WHERE \"RID\" = 1"),
            {automatic ? QStringLiteral("true") : QStringLiteral("false")});
}

QString StoreLastFileNumber(db::Connection& conn, const QString& typed) {
  const QString t = LatinDigits(typed.trimmed());
  // At most 15 digits keeps the value far inside a qint64, so toLongLong cannot overflow. The
  // number is stored as an integer, so "0012" becomes 12. An empty return means stored; otherwise
  // it is the message to show.
  bool ok = !t.isEmpty() && t.size() <= 15;
  for (QChar c : t) ok = ok && c.isDigit();
  if (!ok) return QStringLiteral("شماره آخرين پرونده بايد عددي صحيح باشد؛ شماره تغيير نکرد.");
  conn.exec(QStringLiteral("UPDATE \"parvandehnumber\" SET \"primar\" = ? WHERE \"RID\" = 1"), {t.toLongLong()});
  return QString();
}

FileResult RegisterFile(db::Connection& conn, const PatientFile& typed, bool automaticNumbering) {
  // Checked before the transaction opens, so that a faulty entry neither takes a number nor holds
  // the counter row.
  Checked c = Check(typed, !automaticNumbering, true);
  if (!c.refusal.ok()) return c.refusal;
  // Stays empty under automatic numbering until the counter answers. The handler below relies on
  // that: with no number drawn there is nothing that could be taken, and the error goes on to the
  // caller.
  QString number = automaticNumbering ? QString() : c.values.value(QStringLiteral("SHOMARHPARVANDEH")).toString();
  FileResult r;
  try {
    db::Transaction tx(conn);
    // The number last, so that the counter row is held only for the insert; a refusal
    // rolls the counter back.
    if (automaticNumbering) number = QString::number(db::NextDocumentNumber(conn, kFileCounter, kNumberColumn));
    // Needed for counter numbers too: a number typed by hand earlier may lie ahead of the counter.
    // Returning leaves the transaction uncommitted.
    if (NumberUsed(conn, number, 0)) return Taken(number);
    c.values.insert(QStringLiteral("SHOMARHPARVANDEH"), number);
    r.key = db::InsertRow(conn, kFileTable, c.values, QStringLiteral("PRIMAR")).toLongLong();
    tx.commit();
  } catch (const db::DbError&) {
    // Another workstation stored the number between the check and the insert: the
    // unique index refused it.
    if (!number.isEmpty() && !conn.isLost() && conn.transactionDepth() == 0 && NumberUsed(conn, number, 0))
      return Taken(number);
    // Errors other than a taken number go on unchanged. So does any error while the connection is
    // lost or an outer transaction is still open, since the number cannot be looked up then:
    // PostgreSQL, for one, refuses queries in a failed transaction until it is rolled back.
    throw;
  }
  r.number = number;
  return r;
}

FileResult CorrectFile(db::Connection& conn, qint64 key, const PatientFile& typed, const db::RowValues* read) {
  // The number is always required here, whatever the numbering setting, so `number` below is never
  // empty and the handler needs no test for that.
  Checked c = Check(typed, true, false);
  if (!c.refusal.ok()) return c.refusal;
  const QString number = c.values.value(QStringLiteral("SHOMARHPARVANDEH")).toString();
  try {
    db::Transaction tx(conn);
    // Reading the key with the locking suffix comes first, so that a deleted file is reported as
    // such before its number is looked up or an edit is built.
    const QVariant found = conn.scalar(
        QStringLiteral("SELECT \"PRIMAR\" FROM \"PARVANDEH\" WHERE \"PRIMAR\" = ?") + conn.dialect().lockRowsSuffix(),
        {key});
    if (found.isNull()) {
      FileResult gone;
      gone.status = FileStatus::kGone;
      gone.message = QStringLiteral("اين پرونده در ايستگاه ديگري حذف شده است؛ چيزي ذخيره نشد.");
      return gone;
    }
    if (NumberUsed(conn, number, key)) return Taken(number);
    // Only the fields changed from the file as read, while they still hold what was read.
    db::RowEdit edit(QStringLiteral("PARVANDEH"), QStringLiteral("PRIMAR"), key, read);
    // All checked values are offered, changed or not; RowEdit picks out the changed ones by
    // comparing with `read`, which should therefore hold stored values, as ReadFile's `asRead`
    // does.
    for (auto it = c.values.cbegin(); it != c.values.cend(); ++it) edit.set(it.key(), it.value());
    // A refused edit shares kGone with a deleted file; only the message tells them apart. Nothing
    // is committed in either case.
    if (edit.write(conn) == db::RowEdit::Outcome::kRefused) {
      FileResult changed;
      changed.status = FileStatus::kGone;
      changed.message = db::Dataset::kRowChangedElsewhere;
      return changed;
    }
    tx.commit();
  } catch (const db::DbError&) {
    if (!conn.isLost() && conn.transactionDepth() == 0 && NumberUsed(conn, number, key)) return Taken(number);
    throw;
  }
  FileResult r;
  r.key = key;
  // The number as stored, trimmed and in Latin digits, which may differ from what was typed.
  r.number = number;
  return r;
}

bool DeleteFile(db::Connection& conn, qint64 key, const db::RowValues& listed) {
  // False stands for every outcome other than a deletion, without saying which.
  return db::RowDelete(QStringLiteral("PARVANDEH"), QStringLiteral("PRIMAR"), key, listed).run(conn) ==
         db::RowDelete::Outcome::kDeleted;
}

std::optional<PatientFile> ReadFile(db::Connection& conn, qint64 key, db::RowValues* asRead) {
  db::Query q(conn, QStringLiteral("SELECT * FROM \"PARVANDEH\" WHERE \"PRIMAR\" = ?"));
  q.add(key).exec();
  if (!q.next()) return std::nullopt;
  if (asRead) {
    *asRead = {};
    // Takes every column of the row, the key and the spare ones included, with values as stored.
    // The returned PatientFile cannot serve for this: its dates are already in shown form, so
    // 1402/05/07 would not equal the stored 14020507. When there is no row, `asRead` is left
    // untouched.
    const QSqlRecord record = q.raw().record();
    for (int i = 0; i < record.count(); ++i) asRead->set(record.fieldName(i), q.value(i));
  }
  return FromRow(q);
}

FileList SearchFiles(const PatientFile& typed) {
  db::FilterConditions f;
  auto text = [&f](const char* column, const QString& t) {
    if (!IsBlank(t)) f.prefix(db::Dialect::quote(QLatin1String(column)), t);
  };
  // Stored dates are plain digits, so the typed ones are reduced to digits too, and a date typed
  // in part finds a whole period: the prefix 140205 matches every day of that month.
  auto date = [&f](const char* column, const QString& t) {
    f.prefix(db::Dialect::quote(QLatin1String(column)), db::TypedDigits(t));
  };
  // Conditions are added for these twelve fields; the certificate number, e-mail, address and
  // other remarks are not searched, even when filled in.
  text("SHOMARHPARVANDEH", LatinDigits(typed.number));
  date("TAREKHPARVANDEH", typed.openedOn);
  text("NAME", typed.firstName);
  text("FAMILI", typed.lastName);
  text("NOEFROSH", typed.insurer);
  text("SEREAL", typed.booklet);
  text("JANS", typed.sex);
  text("CODMELI", typed.nationalCode);
  text("FATHER", typed.father);
  date("TAVALOD", typed.birthDate);
  text("TELEFON", typed.phone);
  text("HAMRA", typed.mobile);
  return {QStringLiteral("SELECT * FROM \"PARVANDEH\"") + f.where() + QStringLiteral(" ORDER BY \"PRIMAR\""),
          f.values()};
}

FileList AllFiles() { return {QStringLiteral("SELECT * FROM \"PARVANDEH\" ORDER BY \"PRIMAR\""), {}}; }

FileList FileWithNumber(const QString& number) {
  // The number gets the same trimming and digit conversion as in Check, without which this exact
  // comparison would miss files typed in Persian digits. The unique index allows one row at most.
  return {QStringLiteral("SELECT * FROM \"PARVANDEH\" WHERE \"SHOMARHPARVANDEH\" = :n ORDER BY \"PRIMAR\""),
          {{QStringLiteral(":n"), LatinDigits(number.trimmed())}}};
}

std::vector<PatientFile> ReadFiles(db::Connection& conn, const FileList& list) {
  db::Query q(conn, list.sql);
  // Values are bound by name, so the SQL and the values of a FileList must stay together. The list
  // must also select from "PARVANDEH", since FromRow expects its columns; the one from
  // InsurerChoices does not fit here.
  for (const auto& [name, value] : list.values) q.bind(name, value);
  q.exec();
  std::vector<PatientFile> out;
  while (q.next()) out.push_back(FromRow(q));
  return out;
}

FileList InsurerChoices() {
  // The three names are compared as exact text, so their spacing, hyphen and underscore matter. A
  // row whose NOF is null is left out too, because null <> :a is not true.
  return {QStringLiteral("SELECT * FROM \"CNOEFR\" WHERE \"NOF\" <> :a AND \"NOF\" <> :b AND \"NOF\" <> :c "
                         "ORDER BY \"COD\""),
          {{QStringLiteral(":a"), QStringLiteral("OTC")},
           {QStringLiteral(":b"), QStringLiteral("آرايشي-بهداشتي بدون نسخه")},
           {QStringLiteral(":c"), QStringLiteral("آرايشي _بهداشتي بانسخه")}}};
}

PatientFileHandOver HandOverValues(const PatientFile& file, const QString& workingDate) {
  // Positional initialisation: the order must follow the members of PatientFileHandOver. The age
  // starts empty and stays so when either year is unknown.
  PatientFileHandOver h{file.number, file.firstName, file.lastName, file.insurer, file.booklet, file.sex, QString()};
  const QString born = FirstYear(file.birthDate);
  const QString now = FirstYear(workingDate);
  if (!born.isEmpty() && !now.isEmpty()) {
    // Only the years are subtracted: born 1402/11/20 with a working date of 1403/01/05 gives 1,
    // although the birthday is months away. The same year gives 0, and a birth year after the
    // working year leaves the age empty.
    const int age = now.toInt() - born.toInt();
    if (age >= 0) h.age = QString::number(age);
  }
  return h;
}

}  // namespace clinic
