/*
 * Keeps the staff and their clock events and works out the time present. Typed dates, times and
 * codes are normalised and checked, then inserted, or written as an edit that compares with what
 * the screen read. Clock arranges a night shift's events so that they pair up within a calendar
 * day, and ComputeWorkedTime relies on this: it splits a period by date and pairs rows by
 * position, not by marker. PeriodEvents feeds both the sum and the worded listing, so the two
 * share filter and order. Times are fixed-width text, so text order is clock order.
 */
#include "till/core/attendance.h"

#include <QRegularExpression>
#include <cstdlib>

#include "common/core/money.h"
#include "common/core/shamsi_date.h"
#include "db/connection.h"
#include "db/dataset.h"
#include "db/dialect.h"
#include "db/query.h"
#include "db/row_edit.h"
#include "db/tables.h"
#include "db/transaction.h"

namespace till::attendance {

namespace {

// Brings typed text to the stored form: Latin digits, no spaces, no underscores. A half-filled
// "1403/05/__" becomes "1403/05/", which PeriodEvents can still use as the start of a date.
QString Clean(const QString& typed) {
  QString t = common::LatinDigits(typed).trimmed();
  return t.remove(QLatin1Char(' ')).remove(QLatin1Char('_'));
}

// Seconds since midnight; "24:00:00" is the end of the day.  -1 for any other text.
int SecondsOf(const QString& time) {
  // Tested first because IsClockTime rejects "24:00:00". Its 86400 lets a pair such as 20:00:00 to
  // 24:00:00 count 4 hours.
  if (time == kEndOfDay) return 86400;
  if (!IsClockTime(time)) return -1;
  // The fixed offsets hold because IsClockTime has just proved the "hh:mm:ss" layout.
  return time.mid(0, 2).toInt() * 3600 + time.mid(3, 2).toInt() * 60 + time.mid(6, 2).toInt();
}

// Runs a listing statement with its named binds and keeps its row order, on which the pairing in
// Clock and ComputeWorkedTime depends. Columns are fetched by name, so a statement must return all
// seven under these names.
std::vector<Event> Read(db::Connection& conn, const TillStatement& s) {
  db::Query q(conn, s.sql);
  for (const auto& [name, value] : s.binds) q.bind(name, value);
  q.exec();
  std::vector<Event> all;
  while (q.next())
    all.push_back({q.value(QStringLiteral("PRIMAR")).toLongLong(), q.value(QStringLiteral("TAREKH")).toString(),
                   q.value(QStringLiteral("GHRO1")).toString(), q.value(QStringLiteral("GHRO2")).toString(),
                   q.value(QStringLiteral("GHRO3")).toString(), q.value(QStringLiteral("B")).toString(),
                   q.value(QStringLiteral("C")).toString()});
  return all;
}

// One person's day in clock order. "24:00:00" sorts after every real clock time, so an automatic
// exit comes last, and the key settles equal times. The date must already be in stored form.
std::vector<Event> DayEvents(db::Connection& conn, const QString& nationalCode, const QString& date) {
  return Read(conn, {QStringLiteral("SELECT * FROM \"HOZOR\" WHERE \"GHRO3\" = :n AND \"TAREKH\" = :d "
                                    "ORDER BY \"GHRO1\", \"PRIMAR\""),
                     {{QStringLiteral(":n"), nationalCode}, {QStringLiteral(":d"), date}}});
}

// Copies the person's name, national code and shift into the event row, so the event can be listed
// without a join to the staff table. It checks nothing: the caller passes a cleaned date and time.
void Append(db::Connection& conn, const StaffMember& p, const QString& date, const QString& time, const QString& mark) {
  db::InsertRow(conn, QStringLiteral("HOZOR"),
                {{"TAREKH", date}, {"GHRO1", time}, {"GHRO2", p.name}, {"GHRO3", p.nationalCode}, {"B", p.shift},
                 {"C", mark}});
}

// Reads by position, so the order here must stay that of kStaffColumns.
StaffMember StaffOf(db::Query& q) {
  return {q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
          q.value(4).toString()};
}

const QString kStaffColumns = QStringLiteral("\"PRIMAR\", \"GROH1\", \"GROH2\", \"GROH3\", \"COD\"");

}  // namespace

// The unique indexes back up the checks in SaveStaff, should two workstations store the same
// password or national code at once. The index on person, date and time matches the filter and
// order of DayEvents.
std::vector<db::Migration> AttendanceMigrations() {
  return {
      {kModule, 1,
       {// The staff: name, national code, entry password (each unique), shift.
        "CREATE TABLE \"HOZOR1\" (\"PRIMAR\" {ID}, \"GROH1\" VARCHAR(50) NOT NULL, \"GROH2\" VARCHAR(50) NOT NULL, "
        "\"GROH3\" VARCHAR(50) NOT NULL, \"COD\" VARCHAR(1) NOT NULL DEFAULT '0')",
        "CREATE UNIQUE INDEX \"HOZOR1_PASSWORD\" ON \"HOZOR1\" (\"GROH3\")",
        "CREATE UNIQUE INDEX \"HOZOR1_NATIONAL_CODE\" ON \"HOZOR1\" (\"GROH2\")",
        // Entries and exits: date, time, name, national code, shift, marker.
        "CREATE TABLE \"HOZOR\" (\"PRIMAR\" {ID}, \"TAREKH\" VARCHAR(10) NOT NULL, \"GHRO1\" VARCHAR(8) NOT NULL, "
        "\"GHRO2\" VARCHAR(50) NOT NULL DEFAULT '', \"GHRO3\" VARCHAR(50) NOT NULL, "
        "\"B\" VARCHAR(1) NOT NULL DEFAULT '0', \"C\" VARCHAR(4) NOT NULL)",
        "CREATE INDEX \"HOZOR_PERSON_DAY\" ON \"HOZOR\" (\"GHRO3\", \"TAREKH\", \"GHRO1\")"},
       {}},
  };
}

// A marker that is neither of the two comes back unchanged, so an odd stored value stays visible.
QString MarkWord(const QString& mark) {
  if (mark == kEntryMark) return kEntryWord;
  if (mark == kExitMark) return kExitWord;
  return mark;
}

// Both digits of each part are required: "09:05:00" passes, "9:05:00" and "24:00:00" do not.
// Callers that accept the end of the day test for it separately.
bool IsClockTime(const QString& text) {
  static const QRegularExpression re(QStringLiteral("^([01]\\d|2[0-3]):[0-5]\\d:[0-5]\\d$"));
  return re.match(text).hasMatch();
}

// The first failing test gives the message. Lengths are measured on the trimmed values, as
// SaveStaff stores them, against the 50 characters the columns hold.
QString CheckStaff(const StaffMember& p) {
  if (p.name.trimmed().isEmpty()) return QStringLiteral("نام و نام خانوادگي را وارد کنيد.");
  if (p.name.trimmed().size() > 50) return QStringLiteral("نام و نام خانوادگي بيش از 50 حرف است.");
  if (common::LatinDigits(p.password).trimmed().size() > 50) return QStringLiteral("رمز ورود بيش از 50 حرف است.");
  static const QRegularExpression tenDigits(QStringLiteral("^\\d{10}$"));
  if (!tenDigits.match(Clean(p.nationalCode)).hasMatch()) return QStringLiteral("کد ملي بايد ده رقم باشد.");
  if (p.password.trimmed().isEmpty()) return QStringLiteral("رمز ورود را وارد کنيد.");
  if (p.shift != kDayShift && p.shift != kNightShift)
    return QStringLiteral("شيفت بايد 0 (روزانه) يا 1 (شبانه) باشد.");
  return {};
}

// Checks, normalises, looks for duplicates and writes, in that order; the duplicate search must
// see the normalised values, because those are what is stored. On a refusal the key stays -1 and
// the message is set.
SaveResult SaveStaff(db::Connection& conn, const StaffMember& input, const StaffMember* seen) {
  SaveResult r;
  r.message = CheckStaff(input);
  if (!r.message.isEmpty()) return r;
  StaffMember p = input;
  p.name = p.name.trimmed();
  p.nationalCode = Clean(p.nationalCode);
  p.password = common::LatinDigits(p.password).trimmed();
  // The duplicate search and the write share one transaction, and a refusal returns before the
  // commit.
  db::Transaction tx(conn);
  // Counts other people holding the same value. The person's own row is left out by key, so saving
  // without a change is not refused as a duplicate. The comparison with a QByteArray is by
  // content; two bare char pointers would compare addresses.
  auto taken = [&](const char* column) {
    return conn
               .scalar(QStringLiteral("SELECT COUNT(*) FROM \"HOZOR1\" WHERE \"%1\" = ? AND \"PRIMAR\" <> ?")
                           .arg(QLatin1String(column)),
                       {column == QByteArray("GROH3") ? p.password : p.nationalCode, p.key})
               .toLongLong() > 0;
  };
  if (taken("GROH3")) {
    r.message = QStringLiteral("اين رمز ورود از آن فرد ديگري است؛ رمز ديگري انتخاب کنيد.");
    return r;
  }
  if (taken("GROH2")) {
    r.message = QStringLiteral("فردي با اين کد ملي قبلا ثبت شده است.");
    return r;
  }
  if (p.key < 0) {
    r.key = db::InsertRow(conn, QStringLiteral("HOZOR1"),
                          {{"GROH1", p.name}, {"GROH2", p.nationalCode}, {"GROH3", p.password}, {"COD", p.shift}},
                          QStringLiteral("PRIMAR"))
                .toLongLong();
  } else {
    // Only the columns changed since the list read the row, while they still hold what
    // it read: another workstation's change to another column stays.
    db::RowValues read;
    if (seen) {
      read.set(QStringLiteral("GROH1"), seen->name);
      read.set(QStringLiteral("GROH2"), seen->nationalCode);
      read.set(QStringLiteral("GROH3"), seen->password);
      read.set(QStringLiteral("COD"), seen->shift);
    }
    // Without seen there are no read values to compare with, so the edit gets a null pointer.
    db::RowEdit edit(QStringLiteral("HOZOR1"), QStringLiteral("PRIMAR"), p.key, seen ? &read : nullptr);
    edit.set(QStringLiteral("GROH1"), p.name)
        .set(QStringLiteral("GROH2"), p.nationalCode)
        .set(QStringLiteral("GROH3"), p.password)
        .set(QStringLiteral("COD"), p.shift);
    if (edit.write(conn) == db::RowEdit::Outcome::kRefused) {
      r.message = db::Dataset::kRowChangedElsewhere;
      return r;
    }
    r.key = p.key;
  }
  tx.commit();
  return r;
}

// Takes away the staff row alone. The person's events carry their own copy of the name and
// national code, and no foreign key ties them to this row.
bool DeleteStaff(db::Connection& conn, qint64 key, const db::RowValues& listed) {
  return db::RowDelete(QStringLiteral("HOZOR1"), QStringLiteral("PRIMAR"), key, listed).run(conn) ==
         db::RowDelete::Outcome::kDeleted;
}

// The typed password gets the same digit conversion and trimming as in SaveStaff, otherwise one
// typed with Persian digits would not match its stored form. The unique index allows one match at
// most, so the first row is enough.
std::optional<StaffMember> FindStaffByPassword(db::Connection& conn, const QString& password) {
  const QString typed = common::LatinDigits(password).trimmed();
  if (typed.isEmpty()) return std::nullopt;
  db::Query q(conn, QStringLiteral("SELECT %1 FROM \"HOZOR1\" WHERE \"GROH3\" = ?").arg(kStaffColumns));
  q.add(typed).exec();
  if (!q.next()) return std::nullopt;
  return StaffOf(q);
}

std::vector<StaffMember> AllStaff(db::Connection& conn) {
  db::Query q(conn, QStringLiteral("SELECT %1 FROM \"HOZOR1\" ORDER BY \"GROH1\", \"PRIMAR\"").arg(kStaffColumns));
  q.exec();
  std::vector<StaffMember> all;
  while (q.next()) all.push_back(StaffOf(q));
  return all;
}

// The date and code are compared as given, without Clean, so the caller passes them in stored
// form.
int EventsOn(db::Connection& conn, const QString& nationalCode, const QString& date) {
  return conn
      .scalar(QStringLiteral("SELECT COUNT(*) FROM \"HOZOR\" WHERE \"GHRO3\" = ? AND \"TAREKH\" = ?"),
              {nationalCode, date})
      .toInt();
}

// For a day shift parity decides: after an even count the entries and exits are paired and an
// entry comes next, after an odd count an exit is due. So 3 events offer the exit and 4 the entry.
// A shift other than the day value takes the first line, whatever the count.
CounterButtons CounterChoice(const QString& shift, int n) {
  if (shift != kDayShift) return {true, true};
  if (n == 0) return {true, false};
  if (n % 2 == 1 && n <= 9) return {false, true};
  if (n % 2 == 0 && n <= 10) return {true, false};
  return {};
}

// Writes one event, or two when a night shift needs its automatic partner. A night entry at
// 20:00:00 stores 20:00:00 and 24:00:00; leaving at 06:00:00 the next day stores 06:00:00 and
// 00:00:00. ComputeWorkedTime then finds 4 and 6 hours, 10 in all. CounterChoice is not consulted
// here, so offering the right button is up to the caller.
ClockResult Clock(db::Connection& conn, const StaffMember& person, ClockKind kind, const QString& typedDate,
                  const QString& typedTime) {
  ClockResult r;
  const QString date = Clean(typedDate), time = Clean(typedTime);
  if (!common::IsValidShamsiDate(date)) {
    r.message = QStringLiteral("تاريخ درست نيست؛ تاريخي واقعي به شکل 1403/05/12 وارد کنيد.");
    return r;
  }
  if (!IsClockTime(time)) {
    r.message = QStringLiteral("ساعت درست نيست؛ ساعتي از 00:00:00 تا 23:59:59 وارد کنيد.");
    return r;
  }
  const bool night = person.shift == kNightShift;
  // The rows of a pair are written in one transaction, so an automatic event is not kept without
  // the event it belongs to.
  db::Transaction tx(conn);
  if (kind == ClockKind::kEntry) {
    Append(conn, person, date, time, kEntryMark);
    if (night) Append(conn, person, date, kEndOfDay, kExitMark);
  } else {
    bool replaced = false;
    if (night) {
      // Leaving on the entry day: the exit takes the place of the day's automatic exit,
      // when it closes the entry just before it.
      const std::vector<Event> day = DayEvents(conn, person.nationalCode, date);
      // Starts at the second event because each candidate is judged with the one before it; a day
      // with fewer than two events skips the loop.
      for (size_t i = 1; i < day.size(); ++i) {
        const Event& a = day[i];
        const Event& before = day[i - 1];
        // Comparing the times as text works because both are "hh:mm:ss". With 20:00:00 and
        // 24:00:00 stored, an exit at 23:30:00 moves the automatic one to 23:30:00, while an exit
        // typed for 19:00:00 leaves it alone.
        if (a.time == kEndOfDay && a.mark == kExitMark && before.mark == kEntryMark && before.time <= time) {
          db::Query q(conn, QStringLiteral("UPDATE \"HOZOR\" SET \"GHRO1\" = ? WHERE \"PRIMAR\" = ?"));
          q.add(time).add(a.key).exec();
          replaced = true;
          break;
        }
      }
    }
    if (!replaced) {
      Append(conn, person, date, time, kExitMark);
      if (night) {
        // Read again after the append, so the new exit is counted: a size of 1 means that it
        // stands alone and the shift began on an earlier day.
        const std::vector<Event> day = DayEvents(conn, person.nationalCode, date);
        if (day.size() == 1 && day.front().mark == kExitMark) Append(conn, person, date, kStartOfDay, kEntryMark);
      }
    }
  }
  // The last event by clock, not the one just written: after a night entry it is the automatic
  // exit at "24:00:00".
  const std::vector<Event> day = DayEvents(conn, person.nationalCode, date);
  tx.commit();
  if (!day.empty()) r.last = day.back();
  return r;
}

// Adds or corrects a single event and, unlike Clock, creates no automatic partner for a night
// shift. The person matters just for a new event; an edit leaves the stored name, national code
// and shift as they are.
SaveResult SaveEvent(db::Connection& conn, const Event& typed, const StaffMember& person, const Event* seen) {
  SaveResult r;
  const QString date = Clean(typed.date), time = Clean(typed.time), word = typed.mark.trimmed();
  if (!common::IsValidShamsiDate(date)) {
    r.message = QStringLiteral("تاريخ درست نيست؛ تاريخي واقعي به شکل 1403/05/12 وارد کنيد.");
    return r;
  }
  QString mark;
  // The list shows words and the table holds markers, so both spellings are accepted and brought
  // to the marker.
  if (word == kEntryWord || word == kEntryMark) mark = kEntryMark;
  else if (word == kExitWord || word == kExitMark) mark = kExitMark;
  else {
    r.message = QStringLiteral("ستون ورود/خروج را «ورود» يا «خروج» وارد کنيد.");
    return r;
  }
  // The end of the day closes a day; it is never an entry.
  if (!IsClockTime(time) && !(time == kEndOfDay && mark == kExitMark)) {
    r.message = QStringLiteral("ساعت درست نيست؛ ساعتي از 00:00:00 تا 23:59:59 وارد کنيد.");
    return r;
  }
  if (typed.key < 0) {
    if (person.nationalCode.isEmpty()) {
      r.message = QStringLiteral("ابتدا فرد را در فهرست پرسنل انتخاب کنيد.");
      return r;
    }
    r.key = db::InsertRow(conn, QStringLiteral("HOZOR"),
                          {{"TAREKH", date}, {"GHRO1", time}, {"GHRO2", person.name}, {"GHRO3", person.nationalCode},
                           {"B", person.shift}, {"C", mark}},
                          QStringLiteral("PRIMAR"))
                .toLongLong();
    return r;
  }
  // The values read are put back into stored form, the word into its marker; otherwise the
  // comparison with the row would see a difference that is not there.
  db::RowValues read;
  if (seen) {
    read.set(QStringLiteral("TAREKH"), seen->date);
    read.set(QStringLiteral("GHRO1"), seen->time);
    read.set(QStringLiteral("C"), seen->mark == kEntryWord ? kEntryMark : seen->mark == kExitWord ? kExitMark : seen->mark);
  }
  db::RowEdit edit(QStringLiteral("HOZOR"), QStringLiteral("PRIMAR"), typed.key, seen ? &read : nullptr);
  edit.set(QStringLiteral("TAREKH"), date).set(QStringLiteral("GHRO1"), time).set(QStringLiteral("C"), mark);
  if (edit.write(conn) == db::RowEdit::Outcome::kRefused) r.message = db::Dataset::kRowChangedElsewhere;
  // Set on a refusal too, so success is told by the message and not by the key.
  r.key = typed.key;
  return r;
}

// All six listed values besides the key take part in the comparison, so a change to one of them
// elsewhere keeps the row.
bool DeleteEvent(db::Connection& conn, const Event& listed) {
  db::RowValues read;
  read.set(QStringLiteral("TAREKH"), listed.date);
  read.set(QStringLiteral("GHRO1"), listed.time);
  read.set(QStringLiteral("GHRO2"), listed.name);
  read.set(QStringLiteral("GHRO3"), listed.nationalCode);
  read.set(QStringLiteral("B"), listed.shift);
  // The list shows the markers in words.
  read.set(QStringLiteral("C"), listed.mark == kEntryWord ? kEntryMark : listed.mark == kExitWord ? kExitMark : listed.mark);
  return db::RowDelete(QStringLiteral("HOZOR"), QStringLiteral("PRIMAR"), listed.key, read).run(conn) ==
         db::RowDelete::Outcome::kDeleted;
}

// The period is matched as the start of the date: "1403/05" becomes the pattern "1403/05%", and an
// empty one becomes "%", which takes every date. Escaping comes before the "%" is added, so a
// typed percent sign stays an ordinary character.
TillStatement PeriodEvents(const QString& nationalCode, const QString& period) {
  return {QStringLiteral("SELECT * FROM \"HOZOR\" WHERE \"GHRO3\" = :n AND \"TAREKH\" LIKE :p ESCAPE '\\' "
                         "ORDER BY \"TAREKH\", \"GHRO1\", \"PRIMAR\""),
          {{QStringLiteral(":n"), nationalCode},
           {QStringLiteral(":p"), db::Dialect::escapeLike(Clean(period)) + QLatin1Char('%')}}};
}

namespace {
// The markers in words, as the screen and the print show them.
TillStatement Shown(TillStatement s) {
  // Works on the literal text "SELECT * FROM", so a statement passed in must contain exactly that,
  // or the new binds would have no placeholders. The CASE keeps the column name "C", and an
  // unknown marker passes through as in MarkWord.
  s.sql.replace(QStringLiteral("SELECT * FROM"),
                QStringLiteral("SELECT \"PRIMAR\", \"TAREKH\", \"GHRO1\", \"GHRO2\", \"GHRO3\", \"B\", "
                               "CASE WHEN \"C\" = :m1 THEN :w1 WHEN \"C\" = :m2 THEN :w2 ELSE \"C\" END AS \"C\" FROM"));
  // Pushed to the front in reverse, so the binds end up as :m1, :w1, :m2, :w2 and then the
  // statement's own, the order in which the placeholders stand in the text.
  s.binds.push_front({QStringLiteral(":w2"), kExitWord});
  s.binds.push_front({QStringLiteral(":m2"), kExitMark});
  s.binds.push_front({QStringLiteral(":w1"), kEntryWord});
  s.binds.push_front({QStringLiteral(":m1"), kEntryMark});
  return s;
}
}  // namespace

TillStatement PeriodEventsShown(const QString& nationalCode, const QString& period) {
  return Shown(PeriodEvents(nationalCode, period));
}

TillStatement AllEventsShown() {
  return Shown({QStringLiteral("SELECT * FROM \"HOZOR\" ORDER BY \"TAREKH\", \"GHRO1\", \"PRIMAR\""), {}});
}

// Rows arrive sorted by date and time, so a day is a run of equal dates. With 08:00:00, 12:00:00,
// 13:00:00 and 17:00:00 the pairs give 14400 + 14400 = 28800 seconds. A period without events
// gives 0 and no message.
WorkedTime ComputeWorkedTime(db::Connection& conn, const QString& nationalCode, const QString& period) {
  WorkedTime w;
  const std::vector<Event> events = Read(conn, PeriodEvents(nationalCode, period));
  size_t i = 0;
  while (i < events.size()) {
    size_t end = i;
    while (end < events.size() && events[end].date == events[i].date) ++end;
    const QString day = events[i].date;
    if ((end - i) % 2 == 1) {
      w.oddDay = day;
      w.message = QStringLiteral("در روز %1 تعداد ورود و خروج ها فرد است؛ ورود يا خروج جا افتاده را ثبت کنيد.").arg(day);
      // The days already added are dropped, so a stopped computation does not pass for a total.
      w.seconds = 0;
      return w;
    }
    for (size_t k = i; k + 1 < end; k += 2) {
      const int a = SecondsOf(events[k].time), b = SecondsOf(events[k + 1].time);
      if (a < 0 || b < 0) {
        // The field also names the day here, although its number of events is even.
        w.oddDay = day;
        w.message = QStringLiteral("در روز %1 ساعتي نادرست ثبت شده است؛ آن را اصلاح کنيد.").arg(day);
        w.seconds = 0;
        return w;
      }
      w.seconds += std::abs(b - a);
    }
    i = end;
  }
  return w;
}

// Hours are not wrapped into days: 97509 seconds give "27:05:09". A negative value is shown as
// zero.
QString SecondsToHMS(qint64 seconds) {
  if (seconds < 0) seconds = 0;
  return QStringLiteral("%1:%2:%3")
      .arg(seconds / 3600)
      .arg((seconds % 3600) / 60, 2, 10, QLatin1Char('0'))
      .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

}  // namespace till::attendance
