#include "hospital/admission/core/stays.h"

#include "common/core/sales_lines.h"
#include "common/core/shamsi_date.h"
#include "db/connection.h"
#include "db/dataset.h"
#include "db/db_error.h"
#include "db/dialect.h"
#include "db/query.h"
#include "db/row_edit.h"
#include "db/transaction.h"

namespace hospital {

namespace {

const QString kDash = QStringLiteral("-");
const int kFirstYear = 1385;

QString dashed(const QString& value) { return value.trimmed().isEmpty() ? kDash : value; }
bool blank(const QString& value) { return value.trimmed().isEmpty(); }

const QString kStayColumns = QStringLiteral(
    "\"COD\", \"R\", \"P\", \"NK\", \"N\", \"T\", \"PZ\", \"NB\", \"B\", \"TB\", \"SB\", \"TT\", \"ST\", \"NP\", "
    "\"STAR\", \"TOTAL\"");

Stay stayFrom(const db::Query& q) {
  Stay s;
  s.cod = q.value(0).toLongLong();
  s.r = q.value(1).toString();
  s.p = q.value(2).toString();
  s.nk = q.value(3).toString();
  s.n = q.value(4).toString();
  s.t = q.value(5).toString();
  s.pz = q.value(6).toString();
  s.nb = q.value(7).toString();
  s.b = q.value(8).toString();
  s.tb = q.value(9).toString();
  s.sb = q.value(10).toString();
  s.tt = q.value(11).toString();
  s.st = q.value(12).toString();
  s.np = q.value(13).toString();
  s.star = q.value(14).toString();
  s.total = q.value(15).toLongLong();
  return s;
}

// The stay's row, locked against other workstations until the transaction ends.
std::optional<Stay> lockStay(db::Connection& conn, qint64 cod) {
  db::Query q(conn, QStringLiteral("SELECT %1 FROM \"A\" WHERE \"COD\" = ?").arg(kStayColumns) +
                        conn.dialect().lockRowsSuffix());
  q.add(cod).exec();
  if (!q.next()) return std::nullopt;
  return stayFrom(q);
}

int yearOf(const QString& today) {
  const auto d = common::ParseShamsiDate(today);
  if (d) return d->year;
  const auto now = common::ParseShamsiDate(common::ShamsiToday());
  return now ? now->year : kFirstYear;
}

// Empty when the date is a real day of a year the date boxes offer; else why not.
QString dateProblem(const QString& date, const QString& today, const QString& what) {
  const auto d = common::ParseShamsiDate(date);
  const int last = yearOf(today) + 1;
  if (!d) return QStringLiteral("%1 \"%2\" درست نمي باشد.").arg(what, date);
  if (d->year < kFirstYear || d->year > last)
    return QStringLiteral("سال %1 بايد از %2 تا %3 باشد.").arg(what).arg(kFirstYear).arg(last);
  return {};
}

// Whether a stay other than `except` carries this record number under another name: the
// record number names one patient.  Compared character for character.
bool recordOfAnother(db::Connection& conn, const QString& p, const QString& nk, const QString& n, qint64 except) {
  db::Query q(conn, QStringLiteral("SELECT \"P\", \"NK\", \"N\" FROM \"A\" WHERE \"P\" = ? AND \"COD\" <> ?"));
  q.add(p).add(except).exec();
  while (q.next()) {
    if (q.value(0).toString() != p) continue;
    if (q.value(1).toString() != nk || q.value(2).toString() != n) return true;
  }
  return false;
}

// Whether a stay other than `except` with this record number is admitted.
bool admittedElsewhere(db::Connection& conn, const QString& p, qint64 except) {
  return conn
             .scalar(QStringLiteral("SELECT COUNT(*) FROM \"A\" WHERE \"P\" = ? AND \"STAR\" LIKE '*%' AND \"COD\" <> ?"),
                     {p, except})
             .toLongLong() > 0;
}

// Takes the lowest free file number for the caller's transaction: the update only changes
// a row still free, so of two workstations reaching for one number one wins and the other
// goes on to the next.
std::optional<QString> takeFileNumber(db::Connection& conn) {
  for (int attempt = 0; attempt < 100000; ++attempt) {
    const auto number = FirstFreeFileNumber(conn);
    if (!number) return std::nullopt;
    db::Query q(conn, QStringLiteral("UPDATE \"ATAKHT\" SET \"A2\" = '*' WHERE \"A1\" = ? AND \"A2\" LIKE '-%'"));
    q.add(*number).exec();
    if (q.rowsAffected() == 1) return number;
  }
  throw db::DbError(QStringLiteral("شماره فايل گرفته نشد."));
}

void freeFileNumber(db::Connection& conn, const QString& number) {
  conn.exec(QStringLiteral("UPDATE \"ATAKHT\" SET \"A2\" = '-' WHERE \"A1\" = ?"), {number});
}

void beforeCommit(db::Connection& conn) {
  if (StayCommitHook()) StayCommitHook()(conn);
}

QString alreadyAdmittedMessage() {
  return QString::fromUtf8(kAlreadyAdmittedLine1) + QLatin1Char('\n') + QString::fromUtf8(kAlreadyAdmittedLine2);
}

}  // namespace

std::function<void(db::Connection&)>& StayCommitHook() {
  static std::function<void(db::Connection&)> hook;
  return hook;
}

namespace {

// Over the search's rows, ordered through an expression: a typed prefix keeps a few rows
// of many, and sorting those is far cheaper than walking the date index over every stay.
StayStatement staysWhere(const QStringList& where, std::vector<std::pair<QString, QVariant>> bindings) {
  return {QStringLiteral("SELECT %1 FROM \"A\" WHERE %2 ORDER BY (\"TB\" || ''), \"COD\"")
              .arg(kStayColumns, where.join(QStringLiteral(" AND "))),
          std::move(bindings)};
}

}  // namespace

StayStatement StaySearchStatement(const StaySearch& search) {
  QStringList where;
  std::vector<std::pair<QString, QVariant>> bindings;
  const auto prefix = [&](const QString& column, const QString& text, const char* placeholder) {
    if (text.isEmpty()) {
      // Through an expression, so that the planner reads the table once rather than walk
      // an index of the column and fetch every row from it; a function call rather than a
      // concatenation, which builds a string for every row of every empty field.
      where << QStringLiteral("COALESCE(%1, NULL) IS NOT NULL").arg(column);
      return;
    }
    const QString name = QLatin1String(placeholder);
    where << QStringLiteral("%1 LIKE %2 ESCAPE '\\'").arg(column, name);
    bindings.emplace_back(name, db::Dialect::escapeLike(text) + QLatin1Char('%'));
  };
  // The key is searched as its digits: "12" finds 12, 120 to 129, 1200 ...
  if (!search.cod.isEmpty()) prefix(QStringLiteral("CAST(\"COD\" AS VARCHAR(20))"), search.cod, ":stay_key");
  prefix(QStringLiteral("\"P\""), search.p, ":record");
  prefix(QStringLiteral("\"NK\""), search.nk, ":family");
  prefix(QStringLiteral("\"N\""), search.n, ":given");
  prefix(QStringLiteral("\"NB\""), search.nb, ":insurer");
  prefix(QStringLiteral("\"TB\""), search.tb, ":admitted_on");
  prefix(QStringLiteral("\"TT\""), search.tt, ":discharged_on");
  if (!search.star.isEmpty()) prefix(QStringLiteral("\"STAR\""), search.star, ":status");
  return staysWhere(where, std::move(bindings));
}

StayStatement StayBedStatement(const QString& star, const QString& ward, const QString& bed) {
  return staysWhere({QStringLiteral("\"STAR\" LIKE :status ESCAPE '\\'"), QStringLiteral("\"B\" = :ward"),
                     QStringLiteral("\"T\" = :bed")},
                    {{QStringLiteral(":status"), db::Dialect::escapeLike(star) + QLatin1Char('%')},
                     {QStringLiteral(":ward"), ward},
                     {QStringLiteral(":bed"), bed}});
}

BedChange ChangeStayBed(db::Connection& conn, qint64 cod, const QString& bed, const db::RowValues* read) {
  const QString stored = bed.trimmed().isEmpty() ? QStringLiteral("-") : bed.trimmed();
  db::RowEdit edit(QStringLiteral("A"), QStringLiteral("COD"), cod, read);
  edit.set(QStringLiteral("T"), stored).where(QStringLiteral("\"TT\" = '-'"));
  if (edit.write(conn) != db::RowEdit::Outcome::kRefused) return BedChange::kChanged;
  // Why not: a stay still there but discharged, or one gone or changed elsewhere.
  const QVariant open = conn.scalar(QStringLiteral("SELECT \"TT\" FROM \"A\" WHERE \"COD\" = ?"), {cod});
  if (!read || (!open.isNull() && open.toString() != QLatin1String("-"))) return BedChange::kNotAdmitted;
  return BedChange::kChangedElsewhere;
}

StayStatement StayHoldersStatement(const QString& p) {
  return staysWhere({QStringLiteral("\"P\" = :record")}, {{QStringLiteral(":record"), p}});
}

std::vector<Stay> FindStays(db::Connection& conn, const StaySearch& search) {
  const StayStatement st = StaySearchStatement(search);
  db::Query q(conn, st.sql);
  for (const auto& [name, value] : st.bindings) q.bind(name, value);
  q.exec();
  std::vector<Stay> stays;
  while (q.next()) stays.push_back(stayFrom(q));
  return stays;
}

std::optional<Stay> ReadStay(db::Connection& conn, qint64 cod) {
  db::Query q(conn, QStringLiteral("SELECT %1 FROM \"A\" WHERE \"COD\" = ?").arg(kStayColumns));
  q.add(cod).exec();
  if (!q.next()) return std::nullopt;
  return stayFrom(q);
}

std::optional<QString> FirstFreeFileNumber(db::Connection& conn) {
  // Lowest by numeric value: a shorter run of digits is the smaller number.
  db::Query q(conn, QStringLiteral("SELECT \"A1\" FROM \"ATAKHT\" WHERE \"A2\" LIKE '-%' "
                                   "ORDER BY LENGTH(\"A1\"), \"A1\" LIMIT 1"));
  q.exec();
  if (!q.next()) return std::nullopt;
  return q.value(0).toString();
}

namespace {

AdmissionResult admitOnce(db::Connection& conn, const AdmissionDraft& d, bool* collided) {
  AdmissionResult result;
  db::Transaction tx(conn);
  if (recordOfAnother(conn, d.p, d.nk, d.n, -1)) {
    result.status = AdmissionResult::kRecordOfAnother;
    result.message = QString::fromUtf8(kRecordOfAnotherPatient);
    return result;
  }
  if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM \"A\" WHERE \"STAR\" LIKE '*%' AND \"NK\" = ? AND \"N\" = ? "
                                 "AND \"P\" = ?"),
                  {d.nk, d.n, d.p})
          .toLongLong() > 0) {
    result.status = AdmissionResult::kAlreadyAdmitted;
    result.message = alreadyAdmittedMessage();
    return result;
  }
  const auto number = takeFileNumber(conn);
  if (!number) {
    result.status = AdmissionResult::kNoFreeNumber;
    result.message = QString::fromUtf8(kNoFreeFileNumber);
    return result;
  }
  try {
    db::Query q(conn, QStringLiteral("INSERT INTO \"A\" (\"R\", \"NK\", \"N\", \"P\", \"T\", \"PZ\", \"NB\", \"TB\", "
                                     "\"SB\", \"B\", \"NP\", \"STAR\") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '*') "
                                     "RETURNING \"COD\""));
    q.add(*number).add(d.nk).add(d.n).add(d.p).add(dashed(d.t)).add(dashed(d.pz)).add(dashed(d.nb));
    q.add(dashed(d.tb)).add(dashed(d.sb)).add(dashed(d.b)).add(dashed(d.np));
    q.exec();
    if (q.next()) result.cod = q.value(0).toLongLong();
  } catch (const db::DbError&) {
    // Another workstation admitted this record number meanwhile: the unique rule of one
    // admitted stay per record number refused the row.  The caller checks again.
    tx.rollback();
    if (admittedElsewhere(conn, d.p, -1)) {
      *collided = true;
      return result;
    }
    throw;
  }
  beforeCommit(conn);
  tx.commit();
  result.status = AdmissionResult::kAdmitted;
  result.fileNumber = *number;
  return result;
}

}  // namespace

AdmissionResult Admit(db::Connection& conn, const AdmissionDraft& draft, const QString& today) {
  AdmissionResult result;
  if (blank(draft.nk) || blank(draft.n) || blank(draft.p) || blank(draft.nb)) {
    result.status = AdmissionResult::kMissingField;
    return result;
  }
  const QString problem = dateProblem(draft.tb, today, QStringLiteral("تاريخ بستري"));
  if (!problem.isEmpty()) {
    result.status = AdmissionResult::kBadDate;
    result.message = problem;
    return result;
  }
  bool collided = false;
  result = admitOnce(conn, draft, &collided);
  if (!collided) return result;
  // The rival's stay is committed now: the checks name it.
  collided = false;
  result = admitOnce(conn, draft, &collided);
  if (collided) {
    result.status = AdmissionResult::kAlreadyAdmitted;
    result.message = alreadyAdmittedMessage();
  }
  return result;
}

TheatreSheetCounts CountTheatreSheets(db::Connection& conn, qint64 cod) {
  db::Query q(conn, QStringLiteral("SELECT COALESCE(SUM(CASE WHEN \"NBKHSH\" LIKE ? ESCAPE '\\' THEN 1 ELSE 0 END), 0), "
                                   "COALESCE(SUM(CASE WHEN \"NBKHSH\" LIKE ? ESCAPE '\\' THEN 1 ELSE 0 END), 0) "
                                   "FROM \"AA2\" WHERE \"COD\" = ?"));
  q.add(db::Dialect::escapeLike(QStringLiteral("بخش بيهوشي")) + QLatin1Char('%'));
  q.add(db::Dialect::escapeLike(QStringLiteral("اتاق عمل")) + QLatin1Char('%'));
  q.add(cod).exec();
  TheatreSheetCounts counts;
  if (q.next()) {
    counts.anaesthesia = q.value(0).toInt();
    counts.operatingRoom = q.value(1).toInt();
  }
  return counts;
}

qint64 BillTotal(db::Connection& conn, qint64 cod) {
  // Ordinary and operating-room sheets that are neither single prescriptions nor returns,
  // plus single prescriptions that are not returns, less every return sheet whatever its
  // group: goods given back are taken off the bill once.
  common::SalesLinesSql rule;
  const QString isReturn = rule.sheetIsReturn(QString());
  db::Query q(conn, QStringLiteral(
                        "SELECT COALESCE(SUM(CASE WHEN \"BB\" IN ('A', 'B') AND COALESCE(\"TAKNOS\", '') <> :single "
                        "AND NOT %1 THEN \"GHABEL\" ELSE 0 END), 0), "
                        "COALESCE(SUM(CASE WHEN \"TAKNOS\" = :single AND NOT %1 THEN \"GHABEL\" ELSE 0 END), 0), "
                        "COALESCE(SUM(CASE WHEN %1 THEN \"GHABEL\" ELSE 0 END), 0) "
                        "FROM \"AA2\" WHERE \"COD\" = :stay")
                        .arg(isReturn));
  q.bind(QStringLiteral(":single"), QStringLiteral("تک نسخه اي")).bind(QStringLiteral(":stay"), cod);
  rule.bind(q);
  q.exec();
  if (!q.next()) return 0;
  return q.value(0).toLongLong() + q.value(1).toLongLong() - q.value(2).toLongLong();
}

DischargeResult Discharge(db::Connection& conn, qint64 cod, const QString& date, const QString& time,
                          const QString& today) {
  DischargeResult result;
  db::Transaction tx(conn);
  const auto stay = lockStay(conn, cod);
  if (!stay || !stay->admitted()) {
    result.status = DischargeResult::kNotAdmitted;
    return result;
  }
  QString problem = dateProblem(date, today, QStringLiteral("تاريخ ترخيص"));
  if (problem.isEmpty() && common::IsValidShamsiDate(stay->tb) && date < stay->tb)
    problem = QStringLiteral("تاريخ ترخيص نبايد پيش از تاريخ بستري (%1) باشد.").arg(stay->tb);
  if (!problem.isEmpty()) {
    result.status = DischargeResult::kBadDate;
    result.message = problem;
    return result;
  }
  const qint64 total = BillTotal(conn, cod);
  freeFileNumber(conn, stay->r);
  conn.exec(QStringLiteral("UPDATE \"A\" SET \"TT\" = ?, \"ST\" = ?, \"STAR\" = '-', \"TOTAL\" = ? WHERE \"COD\" = ?"),
            {date, dashed(time), total, cod});
  conn.exec(QStringLiteral("UPDATE \"AA2\" SET \"TT\" = ?, \"EDITNO\" = \"EDITNO\" + 1 WHERE \"COD\" = ?"), {date, cod});
  conn.exec(QStringLiteral("UPDATE \"AA22\" SET \"STAR\" = '-' WHERE \"COD\" = ?"), {cod});
  beforeCommit(conn);
  tx.commit();
  result.status = DischargeResult::kDischarged;
  result.total = total;
  return result;
}

std::vector<NotedSheet> NotedSheets(db::Connection& conn, qint64 cod) {
  db::Query q(conn, QStringLiteral("SELECT \"NUMFA\", \"NUMEOP\", \"TARIKS\", \"SAATSA\", \"NBKHSH\", \"R\", \"TOZHAT\", "
                                   "\"MAHASE\" FROM \"AA2\" WHERE \"COD\" = ? AND \"TOZHAT\" <> '-' AND \"TOZHAT\" <> '' "
                                   "ORDER BY \"NUMFA\""));
  q.add(cod).exec();
  std::vector<NotedSheet> sheets;
  while (q.next()) {
    NotedSheet s;
    s.numfa = q.value(0).toLongLong();
    s.numeop = q.value(1).toString();
    s.tariks = q.value(2).toString();
    s.saatsa = q.value(3).toString();
    s.nbkhsh = q.value(4).toString();
    s.r = q.value(5).toString();
    s.tozhat = q.value(6).toString();
    s.mahase = q.value(7).toString();
    sheets.push_back(s);
  }
  return sheets;
}

void SetCalculated(db::Connection& conn, qint64 numfa, bool calculated) {
  // The mark is the pharmacy's own bookkeeping beside the sheet, not part of it: the
  // sheet's edition stays, so a sheet open for correction elsewhere is not refused.
  conn.exec(QStringLiteral("UPDATE \"AA2\" SET \"MAHASE\" = ? WHERE \"NUMFA\" = ?"),
            {calculated ? QStringLiteral("محاسبه گرديد") : kDash, numfa});
}

StayEditResult SaveStayEdit(db::Connection& conn, const StayEdit& e, const QString& today, const Stay* read) {
  StayEditResult result;
  if (blank(e.nk) || blank(e.n) || blank(e.p) || blank(e.nb)) {
    result.status = StayEditResult::kMissingField;
    return result;
  }
  const QString problem = dateProblem(e.tb, today, QStringLiteral("تاريخ بستري"));
  if (!problem.isEmpty()) {
    result.status = StayEditResult::kBadDate;
    result.message = problem;
    return result;
  }
  db::Transaction tx(conn);
  const auto stay = lockStay(conn, e.cod);
  if (!stay || !stay->admitted()) {
    result.status = StayEditResult::kNotAdmitted;
    return result;
  }
  const auto refused = [&result] {
    result.status = StayEditResult::kRecordOfAnother;
    result.message = QString::fromUtf8(kRecordOfAnotherPatient);
    return result;
  };
  // A record number names one patient, and one patient is admitted once.
  if (recordOfAnother(conn, e.p, e.nk, e.n, e.cod) || admittedElsewhere(conn, e.p, e.cod)) return refused();

  // Only the fields the operator changed are written, each while it still holds what the
  // screen read: a correction made meanwhile on another workstation to another field is
  // kept, one to the same field refuses this one.
  db::RowValues seen;
  if (read) {
    const std::pair<const char*, const QString*> shown[] = {
        {"NK", &read->nk}, {"N", &read->n},   {"P", &read->p},   {"T", &read->t},   {"PZ", &read->pz},
        {"NB", &read->nb}, {"B", &read->b},   {"TB", &read->tb}, {"SB", &read->sb}, {"NP", &read->np}};
    for (const auto& [column, value] : shown) seen.set(QLatin1String(column), *value);
  }
  db::RowEdit edit(QStringLiteral("A"), QStringLiteral("COD"), e.cod, read ? &seen : nullptr);
  // An empty optional field is shown and written as "-": one read empty and left so is no
  // change (and is not written over a value stored meanwhile).
  const auto put = [&](const char* column, const QString& typed, bool dashedField) {
    const QString value = dashedField ? dashed(typed) : typed;
    const QString shown = read ? seen.value(QLatin1String(column)).toString() : QString();
    if (read && (dashedField ? dashed(shown) : shown) == value) return;
    edit.set(QLatin1String(column), value);
  };
  put("NK", e.nk, false);
  put("N", e.n, false);
  put("P", e.p, false);
  put("T", e.t, true);
  put("PZ", e.pz, true);
  put("NB", e.nb, false);
  put("B", e.b, true);
  put("TB", e.tb, false);
  put("SB", e.sb, true);
  put("NP", e.np, true);
  db::RowEdit::Outcome outcome = db::RowEdit::Outcome::kUnchanged;
  try {
    outcome = edit.write(conn);
  } catch (const db::DbError&) {
    // Another workstation admitted this record number meanwhile.
    tx.rollback();
    if (admittedElsewhere(conn, e.p, e.cod)) return refused();
    throw;
  }
  if (outcome == db::RowEdit::Outcome::kRefused) {
    tx.rollback();
    result.status = StayEditResult::kChangedElsewhere;
    result.message = db::Dataset::kRowChangedElsewhere;
    return result;
  }
  // Every empty optional field of a corrected stay is stored as "-", as the correction
  // shows it.
  QStringList dashes;
  for (const char* column : {"T", "PZ", "B", "SB", "NP"})
    dashes << QStringLiteral("\"%1\" = COALESCE(NULLIF(TRIM(\"%1\"), ''), '-')").arg(QLatin1String(column));
  conn.exec(QStringLiteral("UPDATE \"A\" SET %1 WHERE \"COD\" = ?").arg(dashes.join(QStringLiteral(", "))), {e.cod});
  // The sheets carry the stay's header as it is now stored.
  const auto now = lockStay(conn, e.cod);
  if (!now) return result;
  const QVariantList copied{now->nk, now->n, now->p, now->nb, now->tb, dashed(now->sb), e.cod};
  conn.exec(QStringLiteral("UPDATE \"AA2\" SET \"NK\" = ?, \"N\" = ?, \"P\" = ?, \"NB\" = ?, \"TB\" = ?, \"SB\" = ?, "
                           "\"EDITNO\" = \"EDITNO\" + 1 WHERE \"COD\" = ?"),
            copied);
  conn.exec(QStringLiteral("UPDATE \"AA22\" SET \"NK\" = ?, \"N\" = ?, \"P\" = ?, \"NB\" = ?, \"TB\" = ?, \"SB\" = ? "
                           "WHERE \"COD\" = ?"),
            copied);
  if (now->nb != stay->nb) {
    // The lines' coverage marks follow the new insurer as line entry sets them: the
    // insurer's coverage row decides ("KH" out, "-" in); without one (or with another
    // mark) the goods' own condition; "آزاد" is always out of coverage.
    if (now->nb == QStringLiteral("آزاد")) {
      conn.exec(QStringLiteral("UPDATE \"AA22\" SET \"KHAREJ\" = 'K' WHERE \"COD\" = ?"), {e.cod});
    } else {
      const QString mark = QStringLiteral(
          "(SELECT \"KHAREJ\" FROM \"AKHARG\" WHERE \"AKHARG\".\"COD1\" = \"AA22\".\"COD1\" AND \"AKHARG\".\"NUMEBE\" = ?)");
      conn.exec(QStringLiteral("UPDATE \"AA22\" SET \"KHAREJ\" = CASE WHEN %1 = 'KH' THEN 'K' WHEN %1 = '-' THEN '-' "
                               "WHEN \"ARTICL\" = 'غيربيمه اي' THEN 'K' ELSE '-' END WHERE \"COD\" = ?")
                    .arg(mark),
                {now->nb, now->nb, e.cod});
    }
  }
  beforeCommit(conn);
  tx.commit();
  result.status = StayEditResult::kSaved;
  return result;
}

StayDeletion DeleteStay(db::Connection& conn, const Stay& listed) {
  const qint64 cod = listed.cod;
  db::Transaction tx(conn);
  const auto stay = lockStay(conn, cod);
  if (!stay || !stay->admitted()) return StayDeletion::kNotAdmitted;
  if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM \"AA2\" WHERE \"COD\" = ?"), {cod}).toLongLong() > 0)
    return StayDeletion::kHasSheets;
  freeFileNumber(conn, stay->r);
  // Only while the stay still holds what the list showed; a refusal gives the number back.
  db::RowValues read;
  const std::pair<const char*, QString Stay::*> texts[] = {
      {"R", &Stay::r},   {"P", &Stay::p},   {"NK", &Stay::nk}, {"N", &Stay::n},   {"T", &Stay::t},
      {"PZ", &Stay::pz}, {"NB", &Stay::nb}, {"B", &Stay::b},   {"TB", &Stay::tb}, {"SB", &Stay::sb},
      {"TT", &Stay::tt}, {"ST", &Stay::st}, {"NP", &Stay::np}, {"STAR", &Stay::star}};
  for (const auto& [column, field] : texts) read.set(QLatin1String(column), listed.*field);
  db::RowDelete deletion(QStringLiteral("A"), QStringLiteral("COD"), cod, read);
  deletion.where(QStringLiteral("COALESCE(\"TOTAL\", 0) = ?"), {listed.total});  // no total reads as 0
  if (deletion.run(conn) == db::RowDelete::Outcome::kRefused) return StayDeletion::kChangedElsewhere;
  beforeCommit(conn);
  tx.commit();
  return StayDeletion::kDeleted;
}

ReopenResult ReopenStay(db::Connection& conn, qint64 cod) {
  ReopenResult result;
  db::Transaction tx(conn);
  const auto stay = lockStay(conn, cod);
  if (!stay || stay->admitted()) {
    result.status = ReopenResult::kNotDischarged;
    return result;
  }
  const auto alreadyAdmitted = [&result] {
    result.status = ReopenResult::kAlreadyAdmitted;
    result.message = alreadyAdmittedMessage();
    return result;
  };
  if (admittedElsewhere(conn, stay->p, cod)) return alreadyAdmitted();
  const auto number = takeFileNumber(conn);
  if (!number) {
    result.status = ReopenResult::kNoFreeNumber;
    result.message = QString::fromUtf8(kNoFreeFileNumber);
    return result;
  }
  try {
    conn.exec(QStringLiteral("UPDATE \"A\" SET \"R\" = ?, \"TT\" = '-', \"ST\" = '-', \"STAR\" = '*' WHERE \"COD\" = ?"),
              {*number, cod});
  } catch (const db::DbError&) {
    tx.rollback();
    if (admittedElsewhere(conn, stay->p, cod)) return alreadyAdmitted();
    throw;
  }
  conn.exec(QStringLiteral("UPDATE \"AA2\" SET \"TT\" = '-', \"EDITNO\" = \"EDITNO\" + 1 WHERE \"COD\" = ?"), {cod});
  conn.exec(QStringLiteral("UPDATE \"AA22\" SET \"STAR\" = '*' WHERE \"COD\" = ?"), {cod});
  beforeCommit(conn);
  tx.commit();
  result.status = ReopenResult::kReopened;
  result.fileNumber = *number;
  return result;
}

QStringList StayYears(const QString& today) {
  QStringList years;
  for (int y = kFirstYear; y <= yearOf(today) + 1; ++y) years << QString::number(y);
  return years;
}

}  // namespace hospital
