/*
 * Checks a database's rows against one another (headers against their lines, stock figures against
 * the documents that move them, claims and card payments against sales) and returns the
 * contradictions as text. AuditDatabase learns which tables and columns exist, then calls one
 * function per subject; each declares invariants, and one whose tables or columns are absent is
 * noted as not run. Most checks queue an SQL statement with a callback, so their rows are compared
 * when the closing run() sends the queue as one statement. Bound values are positional, so
 * fragments must add them in the order of their marks. The time spent is added up and written at
 * process end when an environment variable names a file.
 */
#include "tests/support/audit.h"

#include <QCryptographicHash>
#include <QHash>
#include <QMutex>
#include <QMap>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <sys/resource.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "db/connection.h"
#include "db/db_error.h"
#include "db/dialect.h"
#include "db/query.h"

namespace testsupport {
namespace {

// The texts the invariants compare with, as the program stores them.
const QString kCustomerReturnPrefix = QStringLiteral("مرجوعي");
// A sale line's coverage mark for a line sold outside insurance.
const QString kNonInsuredLine = QStringLiteral("غيربيمه اي");
// The service of a claim of a code typed by hand for a paper prescription: no insurer's.
const QString kTypedCodeService = QStringLiteral("typed_tracking_code");
// The same word as kCustomerReturnPrefix but used differently: this one is compared whole with the
// trimmed AA2.MARJOO of a sheet, while the prefix becomes a LIKE pattern on C2.NOEFRO.
const QString kReturnSheet = QStringLiteral("مرجوعي");
// Starts with kCustomerReturnPrefix, so the LIKE patterns match it as well. SaleHeaders tests it
// by equality and totals such a sale like a free one.
const QString kFullReturn = QStringLiteral("مرجوعي100");
// A C22 line whose MOSHAB is this text moves no stock in the stock invariant.
const QString kSimilarDrug = QStringLiteral("مشابه دارد");
const QString kNo = QStringLiteral("خير");
const QString kSingleSheet = QStringLiteral("تک نسخه اي");
const QString kFreeServiceLine = QStringLiteral("آزاد");
const QString kPurchaseEntry = QStringLiteral("خريد");
const QString kPurchaseReturnEntry = QStringLiteral("برگشت ازخريد");
const QString kInsuredPays = QStringLiteral("بيمه شده");
const QString kOrganisationPays = QStringLiteral("سازمان");
const QString kSharedFee = QStringLiteral("مشترک");
// Compared exactly with C2.NOEFRO, so the odd spacing and underscore belong to the values. The SQL
// in Claims makes one mark per entry, so a type added here reaches the totals and the claim checks
// without a change to their statements.
const QStringList kFreeSaleTypes = {QStringLiteral("OTC"), QStringLiteral("آرايشي-بهداشتي بدون نسخه"),
                                    QStringLiteral("نسخه آزاد"), QStringLiteral("آرايشي _بهداشتي بانسخه")};
// The stock locations: the name a document line gives and the goods row's column.
const std::pair<const char*, const char*> kLocations[] = {
    {"داروخانه", "SUPDRU"},        {"انبار1", "STO1"},           {"انبار2", "STO2"},
    {"انبار3", "STO3"},            {"داروخانه فرعي1", "DR1"}, {"داروخانه فرعي2", "DR2"},
    {"داروخانه فرعي3", "DR3"}, {"داروخانه فرعي4", "DR4"}, {"داروخانه فرعي5", "DR5"},
    {"داروخانه فرعي6", "DR6"}, {"داروخانه فرعي7", "DR7"}};
// A total column of D and the SQL sum it must equal, pasted as text into the statement of Stock.
// With 3 in STO1, 2 in STO2, 10 in SUPDRU and 0 elsewhere, SUPSTO is 5, DRTOTA 0, STODRU 15 and
// SUPPLY 15.
const char* const kTotals[][2] = {{"SUPSTO", "\"STO1\" + \"STO2\" + \"STO3\""},
                                  {"DRTOTA", "\"DR1\" + \"DR2\" + \"DR3\" + \"DR4\" + \"DR5\" + \"DR6\" + \"DR7\""},
                                  {"STODRU", "\"STO1\" + \"STO2\" + \"STO3\" + \"SUPDRU\""},
                                  {"SUPPLY", "\"STO1\" + \"STO2\" + \"STO3\" + \"SUPDRU\" + \"DR1\" + \"DR2\" + \"DR3\" + "
                                             "\"DR4\" + \"DR5\" + \"DR6\" + \"DR7\""}};

using Row = QVariantList;

// A figure as a person reads it: "12" for 12.00, "2.5" for 2.5000.
QString Figure(const QVariant& v) {
  // NULL prints as 0, so a caller for whom a missing value differs from zero has to test it first,
  // as Stock does with RADEF.
  if (v.isNull()) return QStringLiteral("0");
  QString s = v.toString().trimmed();
  // A figure read as a number, or as the text of one with a fraction or an exponent (the
  // audit reads its rows as text): to four places, as the program keeps quantities.
  if (v.typeId() == QMetaType::Double || s.contains(QLatin1Char('.')) || s.contains(QLatin1Char('e'), Qt::CaseInsensitive)) {
    // The conversion may fail and then the text stays as it was: an expectation such as "at least
    // 1" holds the letter e and so lands here. Of real figures, "1e3" becomes "1000.0000" and
    // "2.50001" becomes "2.5000".
    bool number = false;
    const double d = v.toDouble(&number);
    if (number) s = QString::number(d, 'f', 4);
  }
  // Zeros are cut only behind a decimal point, otherwise 100 would print as 1. "12.0000" loses its
  // zeros, then its bare point.
  if (s.contains(QLatin1Char('.'))) {
    while (s.endsWith(QLatin1Char('0'))) s.chop(1);
    if (s.endsWith(QLatin1Char('.'))) s.chop(1);
  }
  // A tiny negative such as -0.00001 is "-0.0000" at four places and would be left as "-0" by the
  // trimming.
  if (s == QLatin1String("-0")) s = QStringLiteral("0");
  return s;
}

qint64 Whole(const QVariant& v) { return v.isNull() ? 0 : qint64(std::llround(v.toDouble())); }

// Rounds half to even, as the program rounds shares of amounts.
qint64 HalfEven(double x) {
  // The margin of 1e-9 lets a product that misses .5 by a floating-point hair still count as a
  // half. So 62.5 gives 62, 63.5 gives 64 and 62.51 gives 63. Rounding down first keeps the rule
  // the same below zero: -2.5 has floor -3 and gives -2.
  const double f = std::floor(x);
  const double diff = x - f;
  if (diff > 0.5 + 1e-9) return qint64(f) + 1;
  if (diff < 0.5 - 1e-9) return qint64(f);
  return (qint64(f) % 2 == 0) ? qint64(f) : qint64(f) + 1;
}

// Gathers questions first and answers them later. An invariant() call runs its check at once, the
// check calls ask() or each(), and the callbacks fire from run(). They hold a reference to this
// object, so it has to stay alive and in place until run() returns.
class Auditor {
 public:
  Auditor(db::Connection& conn, const QString& prepared) : conn_(conn) { readSchema(prepared); }

  // True for a database without tables; AuditDatabase then returns an empty result instead of
  // naming each invariant as not run.
  bool empty() const { return columns_.isEmpty(); }
  AuditResult& result() { return result_; }

  // Runs `check` when every table and column it names exists; otherwise names what is
  // missing in notRun.  A statement the database refuses is a finding.
  void invariant(const QString& name, const std::vector<std::pair<QString, QStringList>>& needs,
                 const std::function<void()>& check) {
    QStringList missing;
    for (const auto& [table, cols] : needs) {
      const auto it = columns_.constFind(table);
      // An absent table is named once, without its columns. If CNOEFR and the column C2.TAKHFI
      // were gone, the entry would read "C2 totals from C22 (missing C2.TAKHFI, CNOEFR)".
      if (it == columns_.constEnd()) {
        missing << table;
        continue;
      }
      for (const QString& c : cols)
        if (!it->contains(c)) missing << table + QLatin1Char('.') + c;
    }
    if (!missing.isEmpty()) {
      result_.notRun << QStringLiteral("%1 (missing %2)").arg(name, missing.join(QStringLiteral(", ")));
      return;
    }
    // Set before the check runs because ask() copies it into the queue entry, where it names the
    // invariant if the database refuses the statement.
    current_ = name;
    check();
  }

  // Without a column it asks about the table alone. Names are compared with their letter case, as
  // the catalogue gives them. Checks use it for parts they can do without, while what they must
  // have goes into the needs of invariant().
  bool has(const QString& table, const QString& column = QString()) const {
    const auto it = columns_.constFind(table);
    return it != columns_.constEnd() && (column.isEmpty() || it->contains(column));
  }

  // Asks `sql` for the invariant being declared, its values bound in order, its result of
  // `columns` columns.  Once every invariant has asked, `take` gets its rows, each value as
  // text (NULL as a null value).  The statement may read "loc", the stock locations
  // ("NAME", "COL").
  void ask(const QString& sql, const QVariantList& values, int columns, std::function<void(const std::vector<Row>&)> take) {
    // The statement waits in the queue with its values. It needs one value per mark, since the
    // values of the whole queue are joined into one list: a value too many or too few would shift
    // those of the statements behind it. The column count must match what the statement selects,
    // as run() names exactly that many.
    asked_.push_back({current_, sql, values, columns, std::move(take)});
  }

  // The same, `take` getting each row in turn.
  void each(const QString& sql, const QVariantList& values, int columns, std::function<void(const Row&)> take) {
    // The callback moves into the closure because it is called long after this function has
    // returned.
    ask(sql, values, columns, [take = std::move(take)](const std::vector<Row>& rows) {
      for (const Row& r : rows) take(r);
    });
  }

  // Runs what the invariants asked, all in one statement: each statement is a common
  // table expression, and their rows come back together, told apart by their number.  A
  // database that refuses it runs them one by one, and a statement it refuses alone is
  // the finding of its invariant.
  void run() {
    if (asked_.empty()) return;
    QVariantList values;
    QStringList tables, selects;
    // Called before the loop so that the location values come first in the list, just as loc comes
    // first in the WITH clause.
    const QString locations = locationsCte(&values);
    int width = 0;
    // UNION ALL needs the same number of columns from each part, so the widest question sets the
    // width. Beside the twenty columns of the sale totals, a question of three is padded with
    // seventeen NULLs.
    for (const Asked& q : asked_) width = std::max(width, q.columns);
    for (size_t i = 0; i < asked_.size(); ++i) {
      const Asked& q = asked_[i];
      QStringList names, texts;
      for (int c = 0; c < width; ++c) {
        if (c < q.columns) names << QStringLiteral("c%1").arg(c);
        // The columns of different questions share a place in the union but not a type, so they
        // are cast to text. The padding is cast too, as PostgreSQL wants the types of a union to
        // agree.
        texts << (c < q.columns ? QStringLiteral("CAST(c%1 AS TEXT)").arg(c) : QStringLiteral("CAST(NULL AS TEXT)"));
      }
      // The number goes in first, then the names and the statement by a single arg call, which
      // does not look for markers inside the texts it inserts. A percent sign in a question's SQL
      // therefore stays as it is.
      tables << QStringLiteral("q%1 (%2) AS (%3)").arg(i).arg(names.join(QStringLiteral(", ")), q.sql);
      selects << QStringLiteral("SELECT %1, %2 FROM q%1").arg(i).arg(texts.join(QStringLiteral(", ")));
      values << q.values;
    }
    std::vector<std::vector<Row>> answers(asked_.size());
    try {
      for (Row& r : rows(QStringLiteral("WITH %1, %2 %3").arg(locations, tables.join(QStringLiteral(", ")), selects.join(QStringLiteral(" UNION ALL "))),
                         values)) {
        // The first column is the question's number, since a union promises no order among its
        // parts. It is taken off so that a callback's r[0] is the question's own first column, and
        // the resize drops the NULL padding.
        const int i = r.takeFirst().toInt();
        r.resize(asked_[i].columns);
        answers[i].push_back(std::move(r));
      }
    } catch (const db::DbError& together) {
      // rows() reads the whole result before returning, so on a refusal no callback has run yet,
      // and the separate runs cannot report a finding twice.
      runOneByOne(together.message());
      return;
    }
    // Callbacks start once the rows are sorted by question, so findings follow the order in which
    // the invariants were declared, whatever order the rows came in.
    for (size_t i = 0; i < asked_.size(); ++i) asked_[i].take(answers[i]);
  }

  // Runs one statement right away and holds its whole result in memory. A caller gets the values
  // uncast, unlike the text a callback receives, and without the loc table, which run() and
  // runOneByOne() put in front themselves.
  std::vector<Row> rows(const QString& sql, const QVariantList& values = {}) {
    db::Query q(conn_, sql);
    for (const QVariant& v : values) q.add(v);
    q.exec();
    std::vector<Row> out;
    const int n = q.raw().record().count();
    while (q.next()) {
      Row r;
      for (int i = 0; i < n; ++i) r << q.value(i);
      out.push_back(std::move(r));
    }
    return out;
  }

  // "<table> <key>: <what> is <a>, expected <b>".
  void finding(const QString& table, const QString& key, const QString& what, const QVariant& is, const QVariant& expected) {
    // A sale whose shares add up to 1000 but whose header says 900 gives "C2 NUMFA 12: JAMBEM
    // (SAHMSA + SAHMBE) is 900, expected 1000". Both figures pass through Figure, which lets
    // wording such as "at least 1" stand in place of a number.
    result_.findings << QStringLiteral("%1 %2: %3 is %4, expected %5").arg(table, key, what, Figure(is), Figure(expected));
  }

  // Whether a registered sale or sheet without its "STKMOV" moved stock: the stock-keeping
  // option ("CANBAR.ANBAR", first row) not "خير".
  QString stockKeepingSql(QVariantList* values) const {
    // Gives the fallback for a NULL STKMOV as an SQL expression of value 0 or 1. Without the
    // option's column it is the constant 1 and binds nothing; otherwise it adds one value, so a
    // caller must already have added those of the marks standing before it. A missing first row or
    // a NULL option counts as 1.
    if (!has(QStringLiteral("CANBAR"), QStringLiteral("ANBAR"))) return QStringLiteral("1");
    *values << kNo;
    return QStringLiteral("COALESCE((SELECT CASE WHEN \"ANBAR\" = ? THEN 0 ELSE 1 END FROM \"CANBAR\" "
                          "ORDER BY \"RID\" LIMIT 1), 1)");
  }

  // The common table expression of the stock locations: "loc" ("NAME", "COL").
  static QString locationsCte(QVariantList* values) {
    // Eleven locations give twenty-two values, a name and a column each. Document lines hold the
    // name while the stock sums go by the column, and joining loc translates one into the other.
    QStringList rowsSql;
    for (const auto& [name, col] : kLocations) {
      rowsSql << QStringLiteral("(?, ?)");
      *values << QString::fromUtf8(name) << QString::fromLatin1(col);
    }
    return QStringLiteral("loc (\"NAME\", \"COL\") AS (VALUES %1)").arg(rowsSql.join(QStringLiteral(", ")));
  }

 private:
  using Columns = QHash<QString, QSet<QString>>;

  // The tables and columns.  On SQLite they are read once per prepared database and kept
  // for its copies whose tables are as it made them, told by a digest of the statements
  // that made the tables as the database keeps them (every change of a table rewrites its
  // statement): a copy whose tables a statement changed (a table dropped or made, a column
  // added or renamed) reads its own.  PostgreSQL reads its catalogue as fast as any mark
  // of it could be worked out, so it reads the columns each time.
  void readSchema(const QString& prepared) {
    // With no name for the prepared database there is nothing to keep the columns under, so they
    // are read afresh.
    if (prepared.isEmpty() || conn_.dialect().isPostgres()) {
      readColumns();
      return;
    }
    // Shared by the auditors of the whole process, hence the lock. An entry is never changed in
    // place, since a changed schema has another mark and so another key.
    static QMutex lock;
    static QHash<QString, Columns> kept;
    const QString key = prepared + QLatin1Char('|') + schemaMark();
    {
      const QMutexLocker locked(&lock);
      const auto it = kept.constFind(key);
      if (it != kept.constEnd()) {
        columns_ = *it;
        return;
      }
    }
    // Read with the lock released, so that other threads need not wait for the database. Two
    // threads that miss together both read, and the later insert replaces an equal entry.
    readColumns();
    const QMutexLocker locked(&lock);
    kept.insert(key, columns_);
  }

  QString schemaMark() {
    QCryptographicHash digest(QCryptographicHash::Sha1);
    // Sorting by name makes the mark depend on the tables alone and not on the order in which the
    // catalogue lists them.
    db::Query q(conn_, QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = ? ORDER BY name"));
    q.add(QStringLiteral("table")).exec();
    while (q.next()) {
      digest.addData(q.value(0).toString().toUtf8());
      // The line breaks keep a name and its statement apart in the digest; without them "ab" then
      // "c" would hash like "a" then "bc".
      digest.addData(QByteArrayView("\n", 1));
      digest.addData(q.value(1).toString().toUtf8());
      digest.addData(QByteArrayView("\n", 1));
    }
    return QString::fromLatin1(digest.result().toHex());
  }

  void readColumns() {
    const bool pg = conn_.dialect().isPostgres();
    const QString sql = pg ? QStringLiteral("SELECT c.relname, a.attname FROM pg_attribute a JOIN pg_class c ON c.oid = a.attrelid "
                                            "JOIN pg_namespace n ON n.oid = c.relnamespace WHERE n.nspname = current_schema() "
                                            "AND c.relkind IN ('r', 'p') AND a.attnum > 0 AND NOT a.attisdropped")
                           : QStringLiteral("SELECT m.name, p.name FROM sqlite_master m, pragma_table_info(m.name) p "
                                            "WHERE m.type = ?");
    db::Query q(conn_, sql);
    if (!pg) q.add(QStringLiteral("table"));
    q.exec();
    while (q.next()) columns_[q.value(0).toString()].insert(q.value(1).toString());
  }

  // Finds out which question broke the combined statement. The others still reach their callbacks,
  // so one refused statement costs one finding and not the whole audit. The message of the
  // combined run is reported only when each question succeeds alone.
  void runOneByOne(const QString& together) {
    bool refused = false;
    for (const Asked& q : asked_) {
      // Rebuilt for each question, as each statement now begins with its own loc and needs the
      // location values ahead of its own.
      QVariantList values;
      const QString locations = locationsCte(&values);
      std::vector<Row> answer;
      try {
        answer = rows(QStringLiteral("WITH %1 %2").arg(locations, q.sql), values + q.values);
      } catch (const db::DbError& e) {
        result_.findings << QStringLiteral("audit %1 could not read the database: %2").arg(q.invariant, e.message());
        refused = true;
        continue;
      }
      // The combined statement casts its columns to text; here the same is done after reading, so
      // the callbacks see one form of value on both ways. NULL stays null, which some of them test
      // for.
      for (Row& r : answer)
        for (QVariant& v : r)
          if (!v.isNull()) v = v.toString();
      q.take(answer);
    }
    // Each statement ran alone: they do not fit together, a fault of the audit's own.
    if (!refused) result_.findings << QStringLiteral("audit could not run its statements together: %1").arg(together);
  }

  // One queued question: the invariant to name on a refusal, the SQL with a value for each mark in
  // order, the number of columns it selects, and the callback for its rows.
  struct Asked {
    QString invariant, sql;
    QVariantList values;
    int columns;
    std::function<void(const std::vector<Row>&)> take;
  };

  db::Connection& conn_;
  // Table name to column names, filled once by the constructor and asked by invariant() and has().
  Columns columns_;
  AuditResult result_;
  QString current_;
  // The position in this list is the number that tells the rows apart in run(), so it must not
  // change between building the statement and handing out the answers.
  std::vector<Asked> asked_;
};

// Gives a key such as "NUMFA 12". A key read as "12.00" prints the same way, as it goes through
// Figure.
QString Key(const char* column, const QVariant& v) { return QStringLiteral("%1 %2").arg(QLatin1String(column), Figure(v)); }

// Documents: every header has lines and every line its header.
void DocumentsHaveLines(Auditor& a) {
  struct Pair {
    const char *header, *lines, *key;
  };
  // A header table, its line table and the key they share. Each entry becomes an invariant of its
  // own, so one absent pair does not stop the rest.
  const Pair pairs[] = {{"C2", "C22", "NUMFA"}, {"FA2", "FA2-2", "NUMFA"}, {"BA2", "BA2-2", "NUMFA"},
                        {"M2", "M22", "NUMFA"}, {"AA2", "AA22", "NUMFA"},   {"PP2", "PP", "SHOMAR"}};
  for (const Pair& p : pairs) {
    const QString h = QString::fromLatin1(p.header), l = QString::fromLatin1(p.lines), k = QString::fromLatin1(p.key);
    a.invariant(QStringLiteral("%1 and its lines %2").arg(h, l), {{h, {k}}, {l, {k}}}, [&] {
      // The first column tells the two directions apart: 0 for a header without lines, 1 for lines
      // without a header. Grouping makes an orphaned number one finding however many lines carry
      // it. A NULL key equals nothing and is therefore listed.
      const QString sql = QStringLiteral(
                              "SELECT 0, h.\"%3\", 0 FROM \"%1\" h WHERE NOT EXISTS (SELECT 1 FROM \"%2\" l WHERE l.\"%3\" = h.\"%3\") "
                              "UNION ALL SELECT 1, l.\"%3\", COUNT(*) FROM \"%2\" l WHERE NOT EXISTS "
                              "(SELECT 1 FROM \"%1\" h WHERE h.\"%3\" = l.\"%3\") GROUP BY l.\"%3\"")
                              .arg(h, l, k);
      // This callback runs from a.run(), after the loop and the enclosing function have ended, so
      // it copies what it uses and refers only to the auditor. The outer lambda may capture by
      // reference because invariant() calls it at once. The same pattern holds for the other
      // checks here.
      a.each(sql, {}, 3, [=, &a](const Row& r) {
        if (r[0].toInt() == 0) a.finding(h, Key(p.key, r[1]), QStringLiteral("the count of its lines in %1").arg(l), 0, QStringLiteral("at least 1"));
        else a.finding(l, Key(p.key, r[1]), QStringLiteral("the count of its headers in %1").arg(h), 0, 1);
      });
    });
  }
  a.invariant(QStringLiteral("PDARMANGAH and its admission PPDARMANGAH"),
              {{QStringLiteral("PDARMANGAH"), {QStringLiteral("PRIMAR")}}, {QStringLiteral("PPDARMANGAH"), {QStringLiteral("PRIMAR")}}},
              [&] {
                // Matched on PRIMAR but reported by PRIM, so that the finding names the single
                // row.
                a.each(QStringLiteral("SELECT f.\"PRIM\", f.\"PRIMAR\" FROM \"PDARMANGAH\" f WHERE NOT EXISTS "
                                      "(SELECT 1 FROM \"PPDARMANGAH\" p WHERE p.\"PRIMAR\" = f.\"PRIMAR\")"), {}, 2, [=, &a](const Row& r) {
                  a.finding(QStringLiteral("PDARMANGAH"), Key("PRIM", r[0]),
                            QStringLiteral("the count of its admissions PPDARMANGAH %1").arg(Figure(r[1])), 0, 1);
                });
              });
}

// Documents: the sale's header against its lines (steps 10 to 13 of the totals with the
// stored fee).
void SaleHeaders(Auditor& a) {
  const QString name = QStringLiteral("C2 totals from C22");
  a.invariant(name,
              {{QStringLiteral("C2"), {"NUMFA", "NOEFRO", "SAHMSA", "SAHMBE", "AKHTEL", "MAAZAD", "JAMBEM", "JAMBAH",
                                       "JAMTOT", "GHABEL", "HAGHFA", "TAKHFI"}},
               {QStringLiteral("C22"), {"NUMFA", "SAHMSA", "SAHMBE", "AKHTEL", "SATOTM", "SALTOT"}},
               {QStringLiteral("CNOEFR"), {"NOF", "PRDAHK", "S1"}}},
              [&] {
                // SATOTM is read as text: blank or NULL becomes '0' before the cast, since
                // PostgreSQL refuses to cast an empty string to BIGINT.
                const QString similar = QStringLiteral("CAST(COALESCE(NULLIF(TRIM(\"SATOTM\"), ''), '0') AS BIGINT)");
                // Adds up the lines per sale before joining, so each sale comes back once; a
                // header without lines drops out here and is left to DocumentsHaveLines. OUTSIDE
                // is the part of SALTOT that neither share covers, on lines whose SATOTM is 0. The
                // sale types are grouped by name so that a type listed twice does not double a
                // sale, and an unlisted type leaves its payer NULL.
                const QString sql = QStringLiteral(
                    "SELECT h.\"NUMFA\", h.\"NOEFRO\", h.\"SAHMSA\", h.\"SAHMBE\", h.\"AKHTEL\", h.\"MAAZAD\", h.\"JAMBEM\", "
                    "h.\"JAMBAH\", h.\"JAMTOT\", h.\"GHABEL\", h.\"HAGHFA\", h.\"TAKHFI\", s.\"SA\", s.\"SB\", s.\"AK\", s.\"MA\", "
                    "s.\"TOT\", s.\"OUTSIDE\", t.\"PRDAHK\", t.\"S1\" FROM \"C2\" h JOIN (SELECT \"NUMFA\", "
                    "SUM(COALESCE(\"SAHMSA\", 0)) AS \"SA\", SUM(COALESCE(\"SAHMBE\", 0)) AS \"SB\", "
                    "SUM(COALESCE(\"AKHTEL\", 0)) AS \"AK\", SUM(%1) AS \"MA\", SUM(COALESCE(\"SALTOT\", 0)) AS \"TOT\", "
                    "SUM(CASE WHEN %1 = 0 THEN COALESCE(\"SALTOT\", 0) - COALESCE(\"SAHMSA\", 0) - COALESCE(\"SAHMBE\", 0) "
                    "ELSE 0 END) AS \"OUTSIDE\" FROM \"C22\" GROUP BY \"NUMFA\") s ON s.\"NUMFA\" = h.\"NUMFA\" "
                    "LEFT JOIN (SELECT \"NOF\", MIN(\"PRDAHK\") AS \"PRDAHK\", MIN(\"S1\") AS \"S1\" FROM \"CNOEFR\" "
                    "GROUP BY \"NOF\") t ON t.\"NOF\" = h.\"NOEFRO\"")
                                        .arg(similar);
                a.each(sql, {}, 20, [=, &a](const Row& r) {
                  const QString key = Key("NUMFA", r[0]);
                  const QString type = r[1].toString();
                  const qint64 sahmsa = Whole(r[2]), sahmbe = Whole(r[3]), akhtel = Whole(r[4]), maazad = Whole(r[5]);
                  const qint64 jambem = Whole(r[6]), jambah = Whole(r[7]), jamtot = Whole(r[8]), ghabel = Whole(r[9]);
                  const qint64 fee = Whole(r[10]), discount = Whole(r[11]);
                  const qint64 sa = Whole(r[12]), sb = Whole(r[13]), ak = Whole(r[14]), ma = Whole(r[15]);
                  const qint64 tot = Whole(r[16]), outside = Whole(r[17]);
                  const QString payer = r[18].toString();
                  // Compares whole units exactly. The rounding the program may apply to GHABEL is
                  // allowed for separately below.
                  const auto check = [&](const char* what, qint64 is, qint64 expected) {
                    if (is != expected) a.finding(QStringLiteral("C2"), key, QString::fromLatin1(what), is, expected);
                  };
                  check("SAHMSA (the sum of its lines' SAHMSA)", sahmsa, sa);
                  check("SAHMBE (the sum of its lines' SAHMBE)", sahmbe, sb);
                  check("AKHTEL (the sum of its lines' AKHTEL)", akhtel, ak);
                  check("MAAZAD (the sum of its lines' SATOTM)", maazad, ma);
                  check("JAMBEM (SAHMSA + SAHMBE)", jambem, sahmsa + sahmbe);
                  // Free sales and full returns keep the similar drugs' amount in JAMBAH, the
                  // others take it off. Lines of 1000 with a SATOTM sum of 200 give 1000 for a
                  // free sale and 800 for an insured one.
                  const bool free = kFreeSaleTypes.contains(type) || type == kFullReturn;
                  check("JAMBAH (the sum of its lines' SALTOT less the similar drugs')", jambah, free ? tot : tot - ma);
                  // The organisation's own fee replaces the rules' fee in HAGHFA but not in
                  // JAMTOT, which the stored figures then cannot give; an insured sale whose
                  // sale type is not listed does not say who paid the fee.
                  const bool payerKnown = payer == kInsuredPays || payer == kSharedFee || payer == kOrganisationPays;
                  // With lines of 1000, SATOTM 200, AKHTEL 50, a fee of 100 and a discount of 30,
                  // an insured sale comes to 800 + 50 + 100 - 30 = 920.
                  if (free || (payerKnown && payer != kOrganisationPays))
                    check("JAMTOT (lines + AKHTEL + HAGHFA - TAKHFI)", jamtot, (free ? tot : tot - ma) + ak + fee - discount);
                  // Stays empty when the payer is unknown or the percentage cannot be read, and
                  // GHABEL is then not judged. With SAHMBE 300, nothing outside, AKHTEL 50, a
                  // discount of 30 and a fee of 100, the patient owes 420 when the insured pays
                  // the fee, 320 when the organisation does, and 370 when they share it at 50
                  // percent.
                  std::optional<qint64> payable;
                  if (free) payable = jamtot;
                  else if (payer == kInsuredPays) payable = sb + outside + ak - discount + fee;
                  else if (payer == kOrganisationPays) payable = sb + outside + ak - discount;
                  else if (payer == kSharedFee) {
                    bool ok = false;
                    // A blank S1 counts as 1, so the share is one hundredth of the fee: a fee of
                    // 5000 adds 50. The conversion leaves ok false for a blank, which is why the
                    // next condition asks about it again.
                    const double percent = r[19].toString().trimmed().isEmpty() ? 1.0 : r[19].toString().trimmed().toDouble(&ok);
                    if (ok || r[19].toString().trimmed().isEmpty())
                      payable = sb + outside + ak - discount + HalfEven(double(fee) * percent / 100.0);
                  }
                  if (payable) {
                    // The payable as computed, or rounded as the options round it: to 500
                    // (250 up) or to tens.
                    const qint64 d = ghabel - *payable;
                    // A payable of 1250 may be stored as 1500 (d is 250) and 1249 as 1000 (d is
                    // -249). To tens, 126 may be 130 (d is 4) and 125 may be 120 (d is -5), so a
                    // five goes down while 250 goes up. The stored figure must itself be a
                    // multiple of the step, otherwise small errors would pass as rounding.
                    const bool rounded = d == 0 || (ghabel % 500 == 0 && d >= -249 && d <= 250) ||
                                         (ghabel % 10 == 0 && d >= -5 && d <= 4);
                    if (!rounded) a.finding(QStringLiteral("C2"), key, QStringLiteral("GHABEL (the payable of its lines and fee)"), ghabel, *payable);
                  }
                });
              });
}

// Documents: purchase, supplier return, hospital sheet and clinic headers against their lines.
void OtherHeaders(Auditor& a) {
  // Purchases and supplier returns have the same shape, with the line table named after the header
  // plus "-2". The comparison is made in the SQL, so only headers that disagree come back.
  for (const char* h : {"FA2", "BA2"}) {
    const QString header = QString::fromLatin1(h), lines = header + QStringLiteral("-2");
    a.invariant(QStringLiteral("%1 JAMBAH from %2").arg(header, lines),
                {{header, {"NUMFA", "JAMBAH"}}, {lines, {"NUMFA", "BUYTOT"}}}, [&] {
                  a.each(QStringLiteral("SELECT h.\"NUMFA\", h.\"JAMBAH\", s.\"T\" FROM \"%1\" h JOIN "
                                        "(SELECT \"NUMFA\", SUM(COALESCE(\"BUYTOT\", 0)) AS \"T\" FROM \"%2\" "
                                        "GROUP BY \"NUMFA\") s ON s.\"NUMFA\" = h.\"NUMFA\" WHERE h.\"JAMBAH\" <> s.\"T\"")
                             .arg(header, lines), {}, 3, [=, &a](const Row& r) {
                    a.finding(header, Key("NUMFA", r[0]), QStringLiteral("JAMBAH (the sum of its lines' BUYTOT)"), r[1], r[2]);
                  });
                });
  }
  a.invariant(QStringLiteral("AA2 totals from AA22"),
              {{QStringLiteral("AA2"), {"NUMFA", "JAMBAH", "AHKTELAF", "HAGHFA", "GHABEL"}},
               {QStringLiteral("AA22"), {"NUMFA", "SALTOT", "AHKTELAF"}}},
              [&] {
                // The last column builds the expected GHABEL from the header's own figures and not
                // from the line sums. A header whose JAMBAH alone disagrees with its lines, but
                // whose GHABEL follows that JAMBAH, is reported once and not twice.
                a.each(QStringLiteral("SELECT h.\"NUMFA\", h.\"JAMBAH\", s.\"T\", h.\"AHKTELAF\", s.\"D\", h.\"GHABEL\", "
                                      "h.\"JAMBAH\" + h.\"HAGHFA\" + h.\"AHKTELAF\" FROM \"AA2\" h JOIN (SELECT \"NUMFA\", "
                                      "SUM(COALESCE(\"SALTOT\", 0)) AS \"T\", SUM(COALESCE(\"AHKTELAF\", 0)) AS \"D\" FROM \"AA22\" "
                                      "GROUP BY \"NUMFA\") s ON s.\"NUMFA\" = h.\"NUMFA\""),
                       {}, 7, [=, &a](const Row& r) {
                  const QString key = Key("NUMFA", r[0]);
                  if (Whole(r[1]) != Whole(r[2])) a.finding(QStringLiteral("AA2"), key, QStringLiteral("JAMBAH (the sum of its lines' SALTOT)"), r[1], r[2]);
                  if (Whole(r[3]) != Whole(r[4])) a.finding(QStringLiteral("AA2"), key, QStringLiteral("AHKTELAF (the sum of its lines' AHKTELAF)"), r[3], r[4]);
                  if (Whole(r[5]) != Whole(r[6])) a.finding(QStringLiteral("AA2"), key, QStringLiteral("GHABEL (JAMBAH + HAGHFA + AHKTELAF)"), r[5], r[6]);
                });
              });
  // A sheet's lots of an item (its units as charged, which returns credit) add up to its
  // lines of the item; an item without any (lines written by hand) counts as one lot; a
  // lot never outlives its lines.
  a.invariant(QStringLiteral("AA22L lots add up to their AA22 lines"),
              {{QStringLiteral("AA22"), {"NUMFA", "COD1", "NAMBER", "SALTOT", "AHKTELAF"}},
               {QStringLiteral("AA22L"), {"NUMFA", "COD1", "NAMBER", "SALTOT", "AHKTELAF"}}},
              [&] {
                // Runs at once through rows() and is not queued, so its findings stand ahead of
                // those the callbacks add later. The inner join leaves out items without lots.
                // Counts are compared as rounded hundredths because sums of fractions can differ
                // in their last digits: 0.1 + 0.2 and 0.3 both give 30.
                for (const Row& r : a.rows(QStringLiteral(
                         "SELECT l.\"NUMFA\", l.\"COD1\", l.\"N\", s.\"N\", l.\"T\", s.\"T\", l.\"D\", s.\"D\" FROM "
                         "(SELECT \"NUMFA\", \"COD1\", SUM(COALESCE(\"NAMBER\", 0)) AS \"N\", SUM(COALESCE(\"SALTOT\", 0)) AS \"T\", "
                         "SUM(COALESCE(\"AHKTELAF\", 0)) AS \"D\" FROM \"AA22\" GROUP BY \"NUMFA\", \"COD1\") l "
                         "JOIN (SELECT \"NUMFA\", \"COD1\", SUM(\"NAMBER\") AS \"N\", SUM(\"SALTOT\") AS \"T\", "
                         "SUM(\"AHKTELAF\") AS \"D\" FROM \"AA22L\" GROUP BY \"NUMFA\", \"COD1\") s "
                         "ON s.\"NUMFA\" = l.\"NUMFA\" AND s.\"COD1\" = l.\"COD1\" "
                         "WHERE ROUND(s.\"N\" * 100) <> ROUND(l.\"N\" * 100) OR s.\"T\" <> l.\"T\" OR s.\"D\" <> l.\"D\""))) {
                  const QString key = Key("NUMFA", r[0]) + QStringLiteral(" ") + Key("COD1", r[1]);
                  // The three figures go into one finding, the lines' sums as what is and the
                  // lots' sums as what is expected, even if only one of them differs.
                  a.finding(QStringLiteral("AA22"), key, QStringLiteral("NAMBER, SALTOT, AHKTELAF (the sums of its lots)"),
                            QStringLiteral("%1, %2, %3").arg(Figure(r[2]), Figure(r[4]), Figure(r[6])),
                            QStringLiteral("%1, %2, %3").arg(Figure(r[3]), Figure(r[5]), Figure(r[7])));
                }
                // The join above passes over a lot whose item has no line on the sheet, so such
                // lots are looked for on their own.
                for (const Row& r : a.rows(QStringLiteral(
                         "SELECT t.\"NUMFA\", t.\"COD1\" FROM \"AA22L\" t WHERE NOT EXISTS (SELECT 1 FROM \"AA22\" l "
                         "WHERE l.\"NUMFA\" = t.\"NUMFA\" AND l.\"COD1\" = t.\"COD1\")")))
                  a.result().findings << QStringLiteral("AA22L NUMFA %1 COD1 %2: a lot without its line")
                                             .arg(r[0].toString(), r[1].toString());
              });
  a.invariant(QStringLiteral("PP2 totals from PP"),
              {{QStringLiteral("PP2"), {"SHOMAR", "BAHAKOL", "SAHMSAZMAN", "SAHMBEMHSHODE", "BAHAAZAD"}},
               {QStringLiteral("PP"), {"SHOMAR", "a9", "BAHATOTAL", "SAHMSAZMAN", "SAHMBEMHSHODE", "b1"}}},
              [&] {
                // A template filled with a column name three times. It counts an amount only on
                // lines whose a9 is not the free service mark; a NULL a9 counts as insured. Each
                // filling brings one mark, hence the same value three times in the binding.
                const QString insured = QStringLiteral("CASE WHEN COALESCE(\"a9\", '') <> ? THEN COALESCE(CAST(\"%1\" AS BIGINT), 0) ELSE 0 END");
                const QString sql = QStringLiteral(
                                        "SELECT h.\"SHOMAR\", h.\"BAHAKOL\", s.\"T\", h.\"SAHMSAZMAN\", s.\"O\", h.\"SAHMBEMHSHODE\", s.\"P\", "
                                        "h.\"BAHAAZAD\", s.\"F\" FROM \"PP2\" h JOIN (SELECT \"SHOMAR\", SUM(%1) AS \"T\", SUM(%2) AS \"O\", "
                                        "SUM(%3) AS \"P\", SUM(COALESCE(\"b1\", 0)) AS \"F\" FROM \"PP\" GROUP BY \"SHOMAR\") s "
                                        "ON s.\"SHOMAR\" = h.\"SHOMAR\"")
                                        .arg(insured.arg(QStringLiteral("BAHATOTAL")), insured.arg(QStringLiteral("SAHMSAZMAN")),
                                             insured.arg(QStringLiteral("SAHMBEMHSHODE")));
                const char* what[] = {"BAHAKOL (the sum of its insured lines' BAHATOTAL)", "SAHMSAZMAN (the sum of its insured lines' SAHMSAZMAN)",
                                      "SAHMBEMHSHODE (the sum of its insured lines' SAHMBEMHSHODE)", "BAHAAZAD (the sum of its lines' b1)"};
                a.each(sql, {kFreeServiceLine, kFreeServiceLine, kFreeServiceLine}, 9, [=, &a](const Row& r) {
                  // Columns 1 to 8 are pairs of header figure and line sum, in the order of the
                  // texts above: i = 2 compares r[5] with r[6], the insured shares. A new pair
                  // needs a text, two columns and a higher limit here.
                  for (int i = 0; i < 4; ++i)
                    if (Whole(r[1 + 2 * i]) != Whole(r[2 + 2 * i]))
                      a.finding(QStringLiteral("PP2"), Key("SHOMAR", r[0]), QString::fromLatin1(what[i]), r[1 + 2 * i], r[2 + 2 * i]);
                });
              });
}

// Stock: each location of every goods row is the signed sum of the registered documents'
// moves and the recorded changes; the totals are their locations.
void Stock(Auditor& a) {
  // These names must agree with the column names in kLocations. The stock query starts from the
  // columns listed here, so moves at a location missing from this list would drop out of the
  // comparison unnoticed.
  const QStringList locationColumns = {"STO1", "STO2", "STO3", "SUPDRU", "DR1", "DR2", "DR3", "DR4", "DR5", "DR6", "DR7"};
  a.invariant(QStringLiteral("D totals from its locations"), {{QStringLiteral("D"), locationColumns + QStringList{"SUPSTO", "DRTOTA", "STODRU", "SUPPLY"}}}, [&] {
    QStringList parts;
    QVariantList values;
    for (const auto& t : kTotals) {
      // One SELECT per total, its name bound as a value so that the callback can tell which total
      // is wrong. The margin is half a unit of the fourth decimal place, enough to pass over
      // floating-point remains without hiding a real difference at four places.
      parts << QStringLiteral("SELECT \"COD1\", ?, \"%1\", %2 FROM \"D\" WHERE ABS(\"%1\" - (%2)) > 0.00005").arg(QLatin1String(t[0]), QLatin1String(t[1]));
      values << QString::fromLatin1(t[0]);
    }
    a.each(parts.join(QStringLiteral(" UNION ALL ")), values, 4, [=, &a](const Row& r) {
      a.finding(QStringLiteral("D"), Key("COD1", r[0]), r[1].toString() + QStringLiteral(" (the sum of its locations)"), r[2], r[3]);
    });
  });

  a.invariant(QStringLiteral("D locations from the documents and STOCK_CHANGE"),
              {{QStringLiteral("D"), locationColumns}, {QStringLiteral("STOCK_CHANGE"), {"COD1", "LOCATION", "BEFORE_FIGURE", "AFTER_FIGURE"}}},
              [&] {
                // Each kind of document line that moves stock: "COD1", "COL", "Q" (signed),
                // "NUMFA", "RADEF" (null where the lines keep no line number).
                struct Moves {
                  // The line table's name for messages, a SELECT of its moves and the values for
                  // that SELECT. Each one is used twice below, in the sum of the moves and in the
                  // search for goods without a row, and its values are bound again each time.
                  QString lines, sql;
                  QVariantList values;
                };
                std::vector<Moves> documents;
                const auto lineNumber = [&](const char* lines) {
                  return a.has(QString::fromLatin1(lines), QStringLiteral("RADEF")) ? QStringLiteral("l.\"RADEF\"")
                                                                                     : QStringLiteral("CAST(NULL AS INTEGER)");
                };
                if (a.has(QStringLiteral("C22"), QStringLiteral("MOSHAB")) && a.has(QStringLiteral("C2"), QStringLiteral("STKMOV"))) {
                  // Sales move stock at SUPDRU alone: ten units sold are -10, ten returned by a
                  // customer +10. The values begin with the column and the return pattern because
                  // their marks stand in the SELECT list, ahead of those in the WHERE clause.
                  Moves m{QStringLiteral("C22"), {}, {QStringLiteral("SUPDRU"), kCustomerReturnPrefix + QLatin1Char('%')}};
                  m.sql = QStringLiteral("SELECT l.\"COD1\" AS \"COD1\", ? AS \"COL\", CASE WHEN h.\"NOEFRO\" LIKE ? THEN l.\"NAMBER\" "
                                         "ELSE -l.\"NAMBER\" END AS \"Q\", l.\"NUMFA\" AS \"NUMFA\", %2 AS \"RADEF\" FROM \"C22\" l JOIN \"C2\" h "
                                         "ON h.\"NUMFA\" = l.\"NUMFA\" WHERE COALESCE(h.\"STKMOV\", %1) = 1 AND COALESCE(l.\"MOSHAB\", '') <> ?")
                              .arg(a.stockKeepingSql(&m.values), lineNumber("C22"));
                  // Added after stockKeepingSql has put in its own value, since the MOSHAB mark is
                  // the last in the statement. Added earlier, the two texts would change places.
                  m.values << kSimilarDrug;
                  documents.push_back(std::move(m));
                } else {
                  // A kind of document that cannot be read is named as not run and left out of the
                  // sum, while the invariant goes on with the other kinds.
                  a.result().notRun << QStringLiteral("stock: the sales' moves (missing C2, C22, C22.MOSHAB or C2.STKMOV)");
                }
                if (!(a.has(QStringLiteral("FA2-2"), QStringLiteral("STOCKED")) && a.has(QStringLiteral("FA2"))))
                  a.result().notRun << QStringLiteral("stock: the purchases' moves (missing FA2, FA2-2 or FA2-2.STOCKED)");
                if (!(a.has(QStringLiteral("BA2-2")) && a.has(QStringLiteral("BA2"))))
                  a.result().notRun << QStringLiteral("stock: the supplier returns' moves (missing BA2, BA2-2)");
                if (!(a.has(QStringLiteral("M22")) && a.has(QStringLiteral("M2"))))
                  a.result().notRun << QStringLiteral("stock: the transfers' moves (missing M2, M22)");
                if (!(a.has(QStringLiteral("AA22")) && a.has(QStringLiteral("AA2"), QStringLiteral("STKMOV"))))
                  a.result().notRun << QStringLiteral("stock: the hospital sheets' moves (missing AA2, AA22 or AA2.STKMOV)");
                // A line of a header "h" moving "Q" at the location its column "column" names.
                const auto located = [&](const char* lines, const char* header, const char* column, const char* q, const QString& where) {
                  // The inner join with loc drops a line whose location name is unknown; Names
                  // reports those of the lines that should have moved stock. The six texts go in
                  // by one arg call, so a "%1" inside the quantity or the condition survives, and
                  // the hospital sheets fill it afterwards with the stock-keeping expression.
                  return QStringLiteral("SELECT l.\"COD1\" AS \"COD1\", c.\"COL\" AS \"COL\", %4 AS \"Q\", l.\"NUMFA\" AS \"NUMFA\", %6 AS \"RADEF\" "
                                        "FROM \"%1\" l JOIN \"%2\" h "
                                        "ON h.\"NUMFA\" = l.\"NUMFA\" JOIN loc c ON c.\"NAME\" = l.\"%3\"%5")
                      .arg(QLatin1String(lines), QLatin1String(header), QLatin1String(column), QLatin1String(q), where, lineNumber(lines));
                };
                // A purchase line counts once it is marked STOCKED, and adds its units at the
                // location it names.
                if (a.has(QStringLiteral("FA2-2"), QStringLiteral("STOCKED")) && a.has(QStringLiteral("FA2")))
                  documents.push_back({QStringLiteral("FA2-2"), located("FA2-2", "FA2", "ANTGAL", "l.\"NAMBER\"", QStringLiteral(" WHERE l.\"STOCKED\" = 1")), {}});
                if (a.has(QStringLiteral("BA2-2")) && a.has(QStringLiteral("BA2")))
                  documents.push_back({QStringLiteral("BA2-2"), located("BA2-2", "BA2", "ANTGAL", "-l.\"NAMBER\"", QString()), {}});
                // A transfer line is read twice, once leaving the location in ANTGAL and once
                // arriving at 1ANTGA. Five units give -5 and +5, so it shifts stock between
                // locations and leaves the item's total alone.
                if (a.has(QStringLiteral("M22")) && a.has(QStringLiteral("M2")))
                  documents.push_back({QStringLiteral("M22"),
                                       located("M22", "M2", "ANTGAL", "-l.\"NAMBER\"", QString()) + QStringLiteral(" UNION ALL ") +
                                           located("M22", "M2", "1ANTGA", "l.\"NAMBER\"", QString()),
                                       {}});
                if (a.has(QStringLiteral("AA22")) && a.has(QStringLiteral("AA2"), QStringLiteral("STKMOV"))) {
                  // A return sheet puts units back, any other takes them out. Where STKNUM is kept
                  // it decides: a return line of 10 with STKNUM 4 moves +4. With STKNUM NULL it
                  // moves +10 if the sheet moved stock and 0 if not. The return text is bound
                  // first because the sign stands before the stock-keeping mark in both forms of
                  // the statement.
                  Moves m{QStringLiteral("AA22"), {}, {kReturnSheet}};
                  if (a.has(QStringLiteral("AA22"), QStringLiteral("STKNUM"))) {
                    // A line that keeps what it moved ("STKNUM", a return line's units put
                    // back on the shelf) moved that; another its count when its sheet moved stock.
                    m.sql = located("AA22", "AA2", "ANTGAL",
                                    "CASE WHEN TRIM(COALESCE(h.\"MARJOO\", '')) = ? THEN 1 ELSE -1 END * COALESCE(l.\"STKNUM\", "
                                    "CASE WHEN COALESCE(h.\"STKMOV\", %1) = 1 THEN l.\"NAMBER\" ELSE 0 END)",
                                    QString())
                                .arg(a.stockKeepingSql(&m.values));
                  } else {
                    m.sql = located("AA22", "AA2", "ANTGAL", "CASE WHEN TRIM(COALESCE(h.\"MARJOO\", '')) = ? THEN l.\"NAMBER\" ELSE -l.\"NAMBER\" END",
                                    QStringLiteral(" WHERE COALESCE(h.\"STKMOV\", %1) = 1"))
                                .arg(a.stockKeepingSql(&m.values));
                  }
                  documents.push_back(std::move(m));
                }
                // The stored figures, then the moves (their values bound in that order).
                QVariantList values;
                QStringList stored;
                // Turns the location columns of each goods row into rows of item, column and
                // figure, so they can be joined with the moves by column name.
                for (const QString& c : locationColumns) {
                  stored << QStringLiteral("SELECT \"COD1\", ? AS \"COL\", \"%1\" AS \"V\" FROM \"D\"").arg(c);
                  values << c;
                }
                QStringList moves;
                for (const Moves& m : documents) {
                  // The wrapping cuts each kind down to the three columns the sum needs and keeps
                  // the transfers' own UNION ALL inside its brackets.
                  moves << QStringLiteral("SELECT x.\"COD1\", x.\"COL\", x.\"Q\" FROM (%1) x").arg(m.sql);
                  values << m.values;
                }
                // LOCATION is matched with the column names themselves, not with the location
                // names that document lines hold, so no loc is needed. A change from 10 to 7 is a
                // move of -3.
                moves << QStringLiteral("SELECT \"COD1\", \"LOCATION\" AS \"COL\", \"AFTER_FIGURE\" - \"BEFORE_FIGURE\" AS \"Q\" FROM \"STOCK_CHANGE\"");
                // Starts from the stored figures, so an item without moves is expected to be 0.
                // Twenty bought, five sold, one returned by a customer and a recorded change of -3
                // must leave 13.
                const QString sql =
                    QStringLiteral("SELECT d.\"COD1\", d.\"COL\", d.\"V\", COALESCE(s.\"Q\", 0) FROM (%1) d LEFT JOIN "
                                   "(SELECT mv.\"COD1\", mv.\"COL\", SUM(mv.\"Q\") AS \"Q\" FROM (%2) mv GROUP BY mv.\"COD1\", mv.\"COL\") s "
                                   "ON s.\"COD1\" = d.\"COD1\" AND s.\"COL\" = d.\"COL\" WHERE ABS(d.\"V\" - COALESCE(s.\"Q\", 0)) > 0.00005")
                        .arg(stored.join(QStringLiteral(" UNION ALL ")), moves.join(QStringLiteral(" UNION ALL ")));
                a.each(sql, values, 4, [=, &a](const Row& r) {
                  a.finding(QStringLiteral("D"), Key("COD1", r[0]),
                            r[1].toString() + QStringLiteral(" (the moves of its documents and recorded changes)"), r[2], r[3]);
                });
                // A line moving goods that have no goods row moves stock nobody keeps.
                for (const Moves& m : documents)
                  a.each(QStringLiteral("SELECT DISTINCT x.\"NUMFA\", x.\"RADEF\", x.\"COD1\" FROM (%1) x WHERE x.\"Q\" <> 0 "
                                        "AND NOT EXISTS (SELECT 1 FROM \"D\" d WHERE d.\"COD1\" = x.\"COD1\")")
                             .arg(m.sql), m.values, 3, [=, &a](const Row& r) {
                    // A table without RADEF gives NULL here, which Figure would print as 0, so the
                    // line number is left out of the message.
                    const QString line = r[1].isNull() ? QString() : QStringLiteral(" RADEF ") + Figure(r[1]);
                    a.result().findings << QStringLiteral("%1 NUMFA %2%3: it moves the stock of goods COD1 %4, which has no row in D")
                                               .arg(m.lines, Figure(r[0]), line, Figure(r[2]));
                  });
              });
}

// A typed name as the name searches and duplicate checks compare it: the Persian yeh and
// the alef maksura read as the Arabic yeh, the Arabic kaf as the Persian one, a zero-width
// non-joiner as a blank, the letter case as the database's LOWER() folds it (Latin letters
// on SQLite, every letter on PostgreSQL, as the searches' own fold); trimmed.
QString FoldedName(const QString& column, QVariantList* values) {
  // Each pass wraps one more REPLACE around the last. The inner marks come first in the text, so
  // adding values in loop order matches them: eight for a column. Trimming comes last because a
  // non-joiner at either end has by then become a blank.
  QString sql = QStringLiteral("LOWER(%1)").arg(column);
  const std::pair<char16_t, char16_t> letters[] = {{u'\u06CC', u'\u064A'}, {u'\u0649', u'\u064A'}, {u'\u0643', u'\u06A9'}, {u'\u200C', u' '}};
  for (const auto& [from, to] : letters) {
    sql = QStringLiteral("REPLACE(%1, ?, ?)").arg(sql);
    *values << QString(QChar(from)) << QString(QChar(to));
  }
  return QStringLiteral("TRIM(%1)").arg(sql);
}

// The rows of a table whose supplier column names no supplier of the list, as read.
QString UnlistedSupplierSql(const QString& column, QVariantList* values) {
  // Both sides are folded the same way, so a name typed on another keyboard still finds its
  // supplier. The fragment brings sixteen values, and a caller has to add those of earlier marks
  // before calling. A NULL supplier matches nothing and so counts as unlisted.
  const QString listed = FoldedName(QStringLiteral("f.\"FROSHA\""), values);  // bound in the order written
  return QStringLiteral("NOT EXISTS (SELECT 1 FROM \"FROSHA\" f WHERE %1 = %2)").arg(listed, FoldedName(column, values));
}

// Names: suppliers in the list, one row each; locations that are stock locations.
void Names(Auditor& a) {
  for (const char* t : {"FA2", "BA2"}) {
    const QString table = QString::fromLatin1(t);
    a.invariant(QStringLiteral("%1 suppliers in FROSHA").arg(table), {{table, {"NUMFA", "NUMEFR"}}, {QStringLiteral("FROSHA"), {"FROSHA"}}}, [&] {
      // An invoice taken from the exchange file ("FILEKEY") names no supplier: the file
      // carries only the buying pharmacy's name.  One that names a supplier is checked.
      const QString imported = a.has(table, QStringLiteral("FILEKEY"))
                                   ? QStringLiteral(" AND NOT (COALESCE(h.\"FILEKEY\", '') <> '' AND TRIM(COALESCE(h.\"NUMEFR\", '')) = '')")
                                   : QString();
      QVariantList values;
      const QString unlisted = UnlistedSupplierSql(QStringLiteral("h.\"NUMEFR\""), &values);
      a.each(QStringLiteral("SELECT h.\"NUMFA\", h.\"NUMEFR\" FROM \"%1\" h WHERE %2%3").arg(table, unlisted, imported), values, 2,
             [=, &a](const Row& r) {
        a.result().findings << QStringLiteral("%1 NUMFA %2: supplier «%3» is not in FROSHA").arg(table, Figure(r[0]), r[1].toString());
      });
    });
  }
  a.invariant(QStringLiteral("HESAAB suppliers in FROSHA"), {{QStringLiteral("HESAAB"), {"PRIMAR", "NOEFAC", "NUMEFR"}}, {QStringLiteral("FROSHA"), {"FROSHA"}}}, [&] {
    // The two entry kinds are bound first because the IN list stands ahead of the supplier test.
    // Ledger rows of other kinds are not asked for a supplier.
    QVariantList values{kPurchaseEntry, kPurchaseReturnEntry};
    const QString unlisted = UnlistedSupplierSql(QStringLiteral("h.\"NUMEFR\""), &values);
    a.each(QStringLiteral("SELECT h.\"PRIMAR\", h.\"NUMEFR\", h.\"NOEFAC\" FROM \"HESAAB\" h WHERE h.\"NOEFAC\" IN (?, ?) AND %1").arg(unlisted),
           values, 3, [=, &a](const Row& r) {
      a.result().findings << QStringLiteral("HESAAB PRIMAR %1: supplier «%2» of a «%3» row is not in FROSHA").arg(Figure(r[0]), r[1].toString(), r[2].toString());
    });
  });
  // One supplier, one row: documents and the ledger know a supplier by its name, so two
  // names that read the same whichever keyboard typed them are one supplier listed twice.
  a.invariant(QStringLiteral("FROSHA one row per supplier"), {{QStringLiteral("FROSHA"), {"RID", "FROSHA"}}}, [&] {
    QVariantList values;
    // The folded expression appears twice in the statement below, so its values are bound twice.
    const QString folded = FoldedName(QStringLiteral("\"FROSHA\""), &values);
    const QString sql = QStringLiteral("SELECT f.\"K\", f.\"RID\", f.\"FROSHA\" FROM (SELECT \"RID\", \"FROSHA\", %1 AS \"K\" FROM \"FROSHA\") f "
                                       "WHERE f.\"K\" IN (SELECT g.\"K\" FROM (SELECT %1 AS \"K\" FROM \"FROSHA\") g GROUP BY g.\"K\" "
                                       "HAVING COUNT(*) > 1)")
                            .arg(folded);
    // Takes the rows together, not one at a time, because a finding speaks of a whole group. The
    // outer map gathers names by their folded form, and the inner one orders them by RID. Two
    // spellings of one name make a single finding with a count of 2 where 1 is expected.
    a.ask(sql, values + values, 3, [&a](const std::vector<Row>& rows) {
      // Each group of names read alike, its rows in the order they were added.
      QMap<QString, QMap<qint64, QString>> twins;
      for (const Row& r : rows) twins[r[0].toString()].insert(r[1].toLongLong(), r[2].toString());
      for (const QMap<qint64, QString>& group : std::as_const(twins)) {
        QStringList names;
        for (const QString& n : group) names << QStringLiteral("«%1»").arg(n);
        a.finding(QStringLiteral("FROSHA"), names.join(QStringLiteral(" and ")),
                  QStringLiteral("the count of its rows (one name, however typed)"), names.size(), 1);
      }
    });
  });
  // Lines that moved stock name a stock location.
  struct Moving {
    const char *lines, *header, *column, *condition;
  };
  // M22 appears twice, for the location a transfer leaves and the one it reaches. A blank ANTGAL
  // on a hospital line is kept out here because Hospital reports it with a message of its own.
  const Moving moving[] = {{"FA2-2", "FA2", "ANTGAL", "l.\"STOCKED\" = 1"},
                           {"BA2-2", "BA2", "ANTGAL", "1 = 1"},
                           {"M22", "M2", "ANTGAL", "1 = 1"},
                           {"M22", "M2", "1ANTGA", "1 = 1"},
                           {"AA22", "AA2", "ANTGAL", "COALESCE(h.\"STKMOV\", %1) = 1 AND TRIM(COALESCE(l.\"ANTGAL\", '')) <> ''"}};
  for (const Moving& m : moving) {
    const QString lines = QString::fromLatin1(m.lines), header = QString::fromLatin1(m.header), col = QString::fromLatin1(m.column);
    QStringList lineCols = {"NUMFA", "RADEF", col};
    if (lines == QLatin1String("FA2-2")) lineCols << QStringLiteral("STOCKED");
    QStringList headerCols = {"NUMFA"};
    if (header == QLatin1String("AA2")) headerCols << QStringLiteral("STKMOV");
    a.invariant(QStringLiteral("%1.%2 a stock location").arg(lines, col), {{lines, lineCols}, {header, headerCols}}, [&] {
      QVariantList values;
      QString condition = QString::fromLatin1(m.condition);
      // Done only where the marker stands: stockKeepingSql may add a value, and a condition
      // without the marker has no mark to take it.
      if (condition.contains(QLatin1String("%1"))) condition = condition.arg(a.stockKeepingSql(&values));
      // Looks for lines whose location is not among the names in loc, which the stock sums would
      // otherwise pass over in silence, since they join with loc.
      const QString sql = QStringLiteral("SELECT l.\"NUMFA\", l.\"RADEF\", l.\"%1\" FROM \"%2\" l JOIN \"%3\" h ON h.\"NUMFA\" = l.\"NUMFA\" "
                                         "WHERE %4 AND NOT EXISTS (SELECT 1 FROM loc c WHERE c.\"NAME\" = l.\"%1\")")
                              .arg(col, lines, header, condition);
      a.each(sql, values, 3, [=, &a](const Row& r) {
        a.result().findings << QStringLiteral("%1 NUMFA %2 RADEF %3: %4 «%5» is no stock location")
                                   .arg(lines, Figure(r[0]), Figure(r[1]), col, r[2].toString());
      });
    });
  }
}

// Hospital: a discharged stay's bill, and the location of every stock-keeping line.
void Hospital(Auditor& a) {
  a.invariant(QStringLiteral("A.TOTAL of a discharged stay"),
              {{QStringLiteral("A"), {"COD", "STAR", "TOTAL"}}, {QStringLiteral("AA2"), {"COD", "BB", "TAKNOS", "MARJOO", "GHABEL"}}}, [&] {
                // Tested first in the CASE, so a return sheet is subtracted whatever its BB or
                // TAKNOS say. Sheets of 1000 (BB 'A') and 500 (BB 'B') with a return of 200 expect
                // a TOTAL of 1300. Other sheets count 0, and so does a stay without sheets.
                const QString isReturn = QStringLiteral("TRIM(COALESCE(s.\"MARJOO\", '')) = ?");
                const QString sql = QStringLiteral(
                                        "SELECT a.\"COD\", a.\"TOTAL\", COALESCE((SELECT SUM(CASE WHEN %1 THEN -s.\"GHABEL\" "
                                        "WHEN COALESCE(s.\"TAKNOS\", '') = ? OR s.\"BB\" IN ('A', 'B') THEN s.\"GHABEL\" ELSE 0 END) "
                                        "FROM \"AA2\" s WHERE s.\"COD\" = a.\"COD\"), 0) FROM \"A\" a WHERE a.\"STAR\" = ?")
                                        .arg(isReturn);
                // The values follow the marks: the return text, the single-prescription text, then
                // the STAR that picks out the stays to check.
                a.each(sql, {kReturnSheet, kSingleSheet, QStringLiteral("-")}, 3, [=, &a](const Row& r) {
                  if (Whole(r[1]) != Whole(r[2]))
                    a.finding(QStringLiteral("A"), Key("COD", r[0]),
                              QStringLiteral("TOTAL (ordinary + operating-room + single-prescription sheets - return sheets)"), r[1], r[2]);
                });
              });
  a.invariant(QStringLiteral("AA22 location on a stock-keeping sheet"),
              {{QStringLiteral("AA22"), {"NUMFA", "RADEF", "ANTGAL"}}, {QStringLiteral("AA2"), {"NUMFA", "STKMOV"}}}, [&] {
                // The counterpart of the AA22 check in Names: blank locations are caught here and
                // unknown ones there, so a line appears under one of the two and not both.
                QVariantList values;
                const QString keeping = a.stockKeepingSql(&values);
                a.each(QStringLiteral("SELECT l.\"NUMFA\", l.\"RADEF\" FROM \"AA22\" l JOIN \"AA2\" h ON h.\"NUMFA\" = l.\"NUMFA\" "
                                      "WHERE COALESCE(h.\"STKMOV\", %1) = 1 AND TRIM(COALESCE(l.\"ANTGAL\", '')) = ''")
                           .arg(keeping), values, 2, [=, &a](const Row& r) {
                  a.result().findings << QStringLiteral("AA22 NUMFA %1 RADEF %2: a line of a stock-keeping sheet names no location")
                                             .arg(Figure(r[0]), Figure(r[1]));
                });
              });
}

// The insurer identifier of a line: trimmed, Persian and Arabic-Indic digits folded.
QString FoldedIdentifier(const QString& column, QVariantList* values) {
  // The ten digits stand in order in each script, so zero + d is the digit d: U+06F0 + 3 is the
  // Persian three and becomes "3". Twenty nested replacements bring forty values for each column
  // folded. NULL and blank both end as the empty string.
  QString sql = QStringLiteral("TRIM(COALESCE(%1, ''))").arg(column);
  for (int d = 0; d < 10; ++d)
    for (char16_t zero : {u'\u06F0', u'\u0660'}) {
      sql = QStringLiteral("REPLACE(%1, ?, ?)").arg(sql);
      *values << QString(QChar(char16_t(zero + d))) << QString::number(d);
    }
  return sql;
}

// The lines of the sales that claim from an insurer (neither a free sale nor a customer's
// return), other than a line sold outside insurance («غيربيمه اي»: the patient pays it all
// and the insurer is asked nothing of it), with the identifier they carry ("F", folded;
// "." and "0" are no identifier):
// "NUMFA", "COD1", "NAMBER", "SAHMSA", "SALTOT", "F".
QString ClaimingLinesSql(QVariantList* values) {
  // The fragment binds forty-six values: forty for the folding, four sale types, the return
  // pattern and the non-insured mark. The wrapping SELECT is there so that the folded identifier
  // can be filtered by its alias. A sale with a NULL NOEFRO fails the NOT IN and is left out.
  const QString folded = FoldedIdentifier(QStringLiteral("l.\"DOZ1\""), values);
  QStringList marks;
  for (const QString& t : kFreeSaleTypes) {
    marks << QStringLiteral("?");
    *values << t;
  }
  *values << kCustomerReturnPrefix + QLatin1Char('%') << kNonInsuredLine;
  return QStringLiteral("SELECT x.* FROM (SELECT l.\"NUMFA\", l.\"COD1\", l.\"NAMBER\", l.\"SAHMSA\", l.\"SALTOT\", %1 AS \"F\" "
                        "FROM \"C22\" l JOIN \"C2\" h ON h.\"NUMFA\" = l.\"NUMFA\" WHERE h.\"NOEFRO\" NOT IN (%2) "
                        "AND h.\"NOEFRO\" NOT LIKE ? AND COALESCE(l.\"ARTICL\", '') <> ?) x WHERE x.\"F\" NOT IN ('', '.', '0')")
      .arg(folded, marks.join(QStringLiteral(", ")));
}

// Claims: no line claims more than the insurer confirmed; one identifier, one sale.
void Claims(Auditor& a) {
  const std::pair<QString, QStringList> lines = {QStringLiteral("C22"), {"NUMFA", "COD1", "DOZ1", "NAMBER", "SAHMSA", "SALTOT", "ARTICL"}};
  const std::pair<QString, QStringList> sales = {QStringLiteral("C2"), {"NUMFA", "NOEFRO"}};
  // A confirmed line is keyed by its own generic code (the goods it names only when it
  // keeps none): a brand sold for a confirmed generic claims within that generic's
  // figures, and goods of another generic never within them.  Per sale, the lines of one
  // generic (or of one goods item without a generic code) claim no more count,
  // organisation share or total than their confirmed lines.
  a.invariant(QStringLiteral("C22 claims within SALE_CLAIM_LINE"),
              {lines, sales, {QStringLiteral("SALE_CLAIM_LINE"), {"NUMFA", "COD1", "GENERIC", "NAMBER", "SAHMSA", "TOTAL"}}},
              [&] {
                QVariantList values;
                // The "c:" in front keeps a goods code from being taken for a generic code of the
                // same digits, and lets the callback tell which of the two it holds.
                const QString goods = QStringLiteral("'c:' || CAST(%1 AS VARCHAR(30))");
                // Without the goods table no goods item names its generic code.
                const bool goodsKept = a.has(QStringLiteral("D"), QStringLiteral("COD5"));
                // Looks up the generic code in the goods row, with blank read as none. The typed
                // NULL in its place lets COALESCE fall through to the goods code.
                const auto generic = [&](const QString& cod1) {
                  return goodsKept ? QStringLiteral("(SELECT NULLIF(TRIM(d.\"COD5\"), '') FROM \"D\" d WHERE d.\"COD1\" = %1)").arg(cod1)
                                   : QStringLiteral("CAST(NULL AS VARCHAR(30))");
                };
                // Confirmed lines are added up per sale and key before the join, so each claimed
                // line meets one row and MIN simply returns that row's figure. Joining them
                // unsummed would multiply the claimed amounts. Where nothing was confirmed the
                // limits are 0, so whatever is claimed becomes a finding.
                const QString sql = QStringLiteral(
                    "SELECT s.\"NUMFA\", s.\"K\", SUM(s.\"NAMBER\"), SUM(COALESCE(s.\"SAHMSA\", 0)), SUM(COALESCE(s.\"SALTOT\", 0)), "
                    "MIN(COALESCE(c.\"N\", 0)), MIN(COALESCE(c.\"S\", 0)), MIN(COALESCE(c.\"T\", 0)) FROM "
                    "(SELECT l.*, COALESCE(%2, %3) AS \"K\" FROM (%1) l) s LEFT JOIN "
                    "(SELECT x.\"NUMFA\", x.\"K\", SUM(x.\"NAMBER\") AS \"N\", SUM(x.\"SAHMSA\") AS \"S\", SUM(x.\"TOTAL\") AS \"T\" "
                    "FROM (SELECT c.\"NUMFA\", COALESCE(NULLIF(TRIM(c.\"GENERIC\"), ''), %4, %5) AS \"K\", c.\"NAMBER\", c.\"SAHMSA\", "
                    "c.\"TOTAL\" FROM \"SALE_CLAIM_LINE\" c) x GROUP BY x.\"NUMFA\", x.\"K\") c "
                    "ON c.\"NUMFA\" = s.\"NUMFA\" AND c.\"K\" = s.\"K\" GROUP BY s.\"NUMFA\", s.\"K\"")
                                        .arg(ClaimingLinesSql(&values), generic(QStringLiteral("l.\"COD1\"")),
                                             goods.arg(QStringLiteral("l.\"COD1\"")), generic(QStringLiteral("c.\"COD1\"")),
                                             goods.arg(QStringLiteral("c.\"COD1\"")));
                const char* what[] = {"the count claimed (its lines' NAMBER)", "the organisation share claimed (its lines' SAHMSA)",
                                      "the total claimed (its lines' SALTOT)"};
                a.each(sql, values, 8, [=, &a](const Row& r) {
                  const QString k = r[1].toString();
                  const QString key = k.startsWith(QLatin1String("c:")) ? QStringLiteral("NUMFA %1 COD1 %2").arg(Figure(r[0]), k.mid(2))
                                                                        : QStringLiteral("NUMFA %1 generic %2").arg(Figure(r[0]), k);
                  // Columns 2 to 4 are claimed and 5 to 7 confirmed. Lines of 10 and 5 of one
                  // generic against a confirmed 12 give "is 15, expected at most 12
                  // (SALE_CLAIM_LINE)". Claiming less is allowed, and the margin only passes over
                  // floating-point remains.
                  for (int i = 0; i < 3; ++i)
                    if (r[2 + i].toDouble() > r[5 + i].toDouble() + 0.00005)
                      a.finding(QStringLiteral("C22"), key, QString::fromLatin1(what[i]), r[2 + i],
                                QStringLiteral("at most ") + Figure(r[5 + i]) + QStringLiteral(" (SALE_CLAIM_LINE)"));
                });
              });
  a.invariant(QStringLiteral("C22 identifier on one sale"), {lines, sales}, [&] {
    QVariantList values;
    // Counts sales, not lines: an identifier repeated on the lines of one sale is normal. The
    // smallest and largest NUMFA are shown as two examples, though more sales may carry it.
    a.each(QStringLiteral("SELECT x.\"F\", COUNT(DISTINCT x.\"NUMFA\"), MIN(x.\"NUMFA\"), MAX(x.\"NUMFA\") FROM "
                          "(%1) x GROUP BY x.\"F\" HAVING COUNT(DISTINCT x.\"NUMFA\") > 1")
               .arg(ClaimingLinesSql(&values)), values, 4, [=, &a](const Row& r) {
      a.result().findings << QStringLiteral("C22 identifier %1: the count of sales carrying it is %2, expected 1 (NUMFA %3 and %4)")
                                 .arg(r[0].toString(), Figure(r[1]), Figure(r[2]), Figure(r[3]));
    });
  });
  a.invariant(QStringLiteral("SALE_CLAIM of a sale with identifiers"), {lines, sales, {QStringLiteral("SALE_CLAIM"), {"NUMFA"}}}, [&] {
    QVariantList values;
    a.each(QStringLiteral("SELECT DISTINCT x.\"NUMFA\" FROM (%1) x WHERE NOT EXISTS "
                          "(SELECT 1 FROM \"SALE_CLAIM\" s WHERE s.\"NUMFA\" = x.\"NUMFA\")")
               .arg(ClaimingLinesSql(&values)), values, 1, [=, &a](const Row& r) {
      a.finding(QStringLiteral("C2"), Key("NUMFA", r[0]), QStringLiteral("the count of its SALE_CLAIM rows (its lines carry an identifier)"), 0, 1);
    });
  });
  // In a sale that claims an insurer's prescription the insurer prices only the lines that
  // carry its identifier: a line sold outside insurance, or one carrying another code or
  // none, was priced by nobody and claims no organisation share.  A code typed by hand for
  // a paper prescription is no insurer's claim: such a sale keeps its paper shares.
  a.invariant(QStringLiteral("a line the insurer did not price claims nothing"),
              {{QStringLiteral("C22"), {"NUMFA", "RADEF", "DOZ1", "SAHMSA", "ARTICL"}},
               {QStringLiteral("SALE_CLAIM"), {"SERVICE", "IDENTIFIER", "NUMFA"}}},
              [&] {
                // The marks stand in this order: the line's identifier, the claim's identifier,
                // the non-insured mark, the typed-code service. Both identifiers are folded alike,
                // so Persian digits on one side and Latin ones on the other still agree.
                QVariantList values;
                const QString line = FoldedIdentifier(QStringLiteral("l.\"DOZ1\""), &values);
                const QString claimed = FoldedIdentifier(QStringLiteral("c.\"IDENTIFIER\""), &values);
                values << kNonInsuredLine << kTypedCodeService;
                const QString sql = QStringLiteral(
                                        "SELECT x.* FROM (SELECT l.\"NUMFA\", l.\"RADEF\", l.\"SAHMSA\", %1 AS \"L\", %2 AS \"C\", "
                                        "CASE WHEN COALESCE(l.\"ARTICL\", '') = ? THEN 1 ELSE 0 END AS \"OUTSIDE\" FROM \"C22\" l "
                                        "JOIN \"SALE_CLAIM\" c ON c.\"NUMFA\" = l.\"NUMFA\" WHERE c.\"SERVICE\" <> ? "
                                        "AND COALESCE(l.\"SAHMSA\", 0) <> 0) x WHERE x.\"OUTSIDE\" = 1 OR x.\"L\" <> x.\"C\" "
                                        "ORDER BY x.\"NUMFA\", x.\"RADEF\"")
                                        .arg(line, claimed);
                a.each(sql, values, 6, [=, &a](const Row& r) {
                  const QString carried = r[3].toString(), identifier = r[4].toString();
                  QString why;
                  // The mark is tested first because a line sold outside insurance is wrong to
                  // claim even when its identifier matches. "." and "0" are worded as no
                  // identifier, as ClaimingLinesSql treats them.
                  if (r[5].toInt() == 1) why = QStringLiteral("marked «%1»").arg(kNonInsuredLine);
                  else if (carried.isEmpty() || carried == QLatin1String(".") || carried == QLatin1String("0"))
                    why = QStringLiteral("no identifier, the sale claiming %1").arg(identifier);
                  else why = QStringLiteral("identifier %1, the sale claiming %2").arg(carried, identifier);
                  a.finding(QStringLiteral("C22"), QStringLiteral("NUMFA %1 RADEF %2").arg(Figure(r[0]), Figure(r[1])),
                            QStringLiteral("SAHMSA of a line the insurer did not price (%1)").arg(why), r[2], 0);
                });
              });
  a.invariant(QStringLiteral("a free sale claims nothing"), {{QStringLiteral("C2"), {"NUMFA", "NOEFRO"}}, {QStringLiteral("SALE_CLAIM"), {"NUMFA"}}}, [&] {
    // Stands twice in the statement, as a figure and as a condition, which costs no extra values
    // because it holds no marks. The claim lines are added only where their table exists, so the
    // check also works with SALE_CLAIM alone.
    QString claims = QStringLiteral("(SELECT COUNT(*) FROM \"SALE_CLAIM\" s WHERE s.\"NUMFA\" = h.\"NUMFA\")");
    if (a.has(QStringLiteral("SALE_CLAIM_LINE"), QStringLiteral("NUMFA")))
      claims += QStringLiteral(" + (SELECT COUNT(*) FROM \"SALE_CLAIM_LINE\" s WHERE s.\"NUMFA\" = h.\"NUMFA\")");
    QVariantList values;
    QStringList marks;
    for (const QString& t : kFreeSaleTypes) {
      marks << QStringLiteral("?");
      values << t;
    }
    a.each(QStringLiteral("SELECT h.\"NUMFA\", h.\"NOEFRO\", %1 FROM \"C2\" h WHERE h.\"NOEFRO\" IN (%2) AND %1 > 0")
               .arg(claims, marks.join(QStringLiteral(", "))), values, 3, [=, &a](const Row& r) {
      a.finding(QStringLiteral("C2"), Key("NUMFA", r[0]), QStringLiteral("the count of claim rows of a «%1» sale").arg(r[1].toString()), r[2], 0);
    });
  });
}

// Money: every successful charge booked or marked, each booking stamped, each deleted
// paid prescription logged with its till status.
void Money(Auditor& a) {
  const std::pair<QString, QStringList> payment = {QStringLiteral("POSPAYMENT"), {"PRIMAR", "CODE", "KIND", "AMOUNT", "ORIGIN", "DELETEDMARK"}};
  const std::pair<QString, QStringList> booking = {QStringLiteral("POSPAYMENT_BOOKING"), {"PAYMENT", "SHOMAR", "MARK"}};
  // Pasted into several statements, which must therefore give POSPAYMENT the alias p. It holds no
  // marks, so it does not disturb their values.
  const QString success = QStringLiteral("p.\"CODE\" = '0' AND p.\"KIND\" = 0");
  // Either mark is enough: "booked" ties the charge to a prescription and "notbooked" records that
  // it was left out. A charge without a booking row, or with some other mark only, is a finding.
  a.invariant(QStringLiteral("a successful charge booked or marked"), {payment, booking}, [&] {
    a.each(QStringLiteral("SELECT p.\"PRIMAR\", p.\"AMOUNT\" FROM \"POSPAYMENT\" p WHERE %1 AND NOT EXISTS "
                          "(SELECT 1 FROM \"POSPAYMENT_BOOKING\" b WHERE b.\"PAYMENT\" = p.\"PRIMAR\" AND b.\"MARK\" IN (?, ?))")
               .arg(success), {QStringLiteral("booked"), QStringLiteral("notbooked")}, 2, [=, &a](const Row& r) {
      a.finding(QStringLiteral("POSPAYMENT"), Key("PRIMAR", r[0]), QStringLiteral("the count of its booking rows (a charge of %1)").arg(Figure(r[1])), 0,
                QStringLiteral("at least 1"));
    });
  });
  // A charge may pay several prescriptions: payables of 300 and 200 need an AMOUNT of 500. One
  // that no longer exists adds 0, and payments with a deletion mark are left out, as their
  // prescriptions may be gone.
  a.invariant(QStringLiteral("a card booking names prescriptions that add up to the charge"), {payment, booking, {QStringLiteral("C2"), {"SHOMAR", "GHABEL"}}}, [&] {
    // The counter charges the payable itself; an amount typed at the till may differ.
    a.each(QStringLiteral("SELECT p.\"PRIMAR\", p.\"AMOUNT\", SUM(COALESCE(h.\"GHABEL\", 0)) FROM \"POSPAYMENT\" p "
                          "JOIN \"POSPAYMENT_BOOKING\" b ON b.\"PAYMENT\" = p.\"PRIMAR\" AND b.\"MARK\" = ? "
                          "LEFT JOIN \"C2\" h ON h.\"SHOMAR\" = b.\"SHOMAR\" WHERE %1 AND p.\"ORIGIN\" = ? "
                          "AND COALESCE(p.\"DELETEDMARK\", '') = '' GROUP BY p.\"PRIMAR\", p.\"AMOUNT\" "
                          "HAVING p.\"AMOUNT\" <> SUM(COALESCE(h.\"GHABEL\", 0))")
               .arg(success), {QStringLiteral("booked"), QStringLiteral("dispensing")}, 3, [=, &a](const Row& r) {
      a.finding(QStringLiteral("POSPAYMENT"), Key("PRIMAR", r[0]), QStringLiteral("AMOUNT (the payables of the prescriptions it booked)"), r[1], r[2]);
    });
  });
  a.invariant(QStringLiteral("a booked prescription exists or its deletion is marked"), {payment, booking, {QStringLiteral("C2"), {"SHOMAR"}}}, [&] {
    a.each(QStringLiteral("SELECT p.\"PRIMAR\", b.\"SHOMAR\" FROM \"POSPAYMENT\" p JOIN \"POSPAYMENT_BOOKING\" b "
                          "ON b.\"PAYMENT\" = p.\"PRIMAR\" AND b.\"MARK\" = ? WHERE COALESCE(p.\"DELETEDMARK\", '') = '' "
                          "AND NOT EXISTS (SELECT 1 FROM \"C2\" h WHERE h.\"SHOMAR\" = b.\"SHOMAR\")"), {QStringLiteral("booked")}, 2, [=, &a](const Row& r) {
      a.finding(QStringLiteral("POSPAYMENT"), Key("PRIMAR", r[0]),
                QStringLiteral("the count of prescriptions %1 it booked (no deletion marked)").arg(Figure(r[1])), 0, 1);
    });
  });
  a.invariant(QStringLiteral("a prescription booked by a card has its booking stamp"),
              {payment, booking, {QStringLiteral("C2"), {"SHOMAR", "DRYFT", "SANDOGTAREKH"}}}, [&] {
                // Both signs must be there: a SANDOGTAREKH that is not blank and a DRYFT other
                // than '-', blank or NULL. Lacking either is enough for a finding, and DISTINCT
                // keeps repeated booking rows from repeating it.
                a.each(QStringLiteral("SELECT DISTINCT h.\"SHOMAR\", p.\"PRIMAR\" FROM \"POSPAYMENT\" p JOIN \"POSPAYMENT_BOOKING\" b "
                                      "ON b.\"PAYMENT\" = p.\"PRIMAR\" AND b.\"MARK\" = ? JOIN \"C2\" h ON h.\"SHOMAR\" = b.\"SHOMAR\" "
                                      "WHERE %1 AND (TRIM(COALESCE(h.\"SANDOGTAREKH\", '')) = '' OR COALESCE(h.\"DRYFT\", '-') IN ('-', ''))")
                           .arg(success), {QStringLiteral("booked")}, 2, [=, &a](const Row& r) {
                  a.result().findings << QStringLiteral("C2 SHOMAR %1: booked by POSPAYMENT PRIMAR %2 without its till status and booking stamp")
                                             .arg(Figure(r[0]), Figure(r[1]));
                });
              });
  a.invariant(QStringLiteral("a deleted card-paid prescription keeps its till status in ZC2"),
              {payment, booking, {QStringLiteral("C2"), {"SHOMAR"}}, {QStringLiteral("ZC2"), {"SHOMAR", "DRYFT", "GHABEL", "SANDOGTAREKH", "SANDOGSAAT", "SANDOGOPRATOR", "SANDOGSAATEND"}}},
              [&] {
                // Looks at booked prescriptions that are gone from C2 and asks for a ZC2 row
                // holding both the till status and the date. One complete row is enough, and
                // having no row at all is reported too.
                a.each(QStringLiteral("SELECT DISTINCT b.\"SHOMAR\", p.\"PRIMAR\" FROM \"POSPAYMENT\" p JOIN \"POSPAYMENT_BOOKING\" b "
                                      "ON b.\"PAYMENT\" = p.\"PRIMAR\" AND b.\"MARK\" = ? WHERE %1 "
                                      "AND NOT EXISTS (SELECT 1 FROM \"C2\" h WHERE h.\"SHOMAR\" = b.\"SHOMAR\") "
                                      "AND NOT EXISTS (SELECT 1 FROM \"ZC2\" z WHERE z.\"SHOMAR\" = b.\"SHOMAR\" "
                                      "AND COALESCE(z.\"DRYFT\", '-') NOT IN ('-', '') AND TRIM(COALESCE(z.\"SANDOGTAREKH\", '')) <> '')")
                           .arg(success), {QStringLiteral("booked")}, 2, [=, &a](const Row& r) {
                  a.result().findings << QStringLiteral("ZC2 SHOMAR %1: deleted after POSPAYMENT PRIMAR %2 booked it, logged without its till status")
                                             .arg(Figure(r[0]), Figure(r[1]));
                });
              });
}

}  // namespace

namespace {
double Seconds(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// What the audits of this process took, written when it ends (AuditClock).
struct AuditTimes {
  // Read once, when the object is made. While it is empty the clocks and the destructor do
  // nothing, so runs without the variable leave no trace.
  const QByteArray file = qgetenv("PHARMACY_TEST_AUDIT_TIME");
  const double started = Seconds(CLOCK_MONOTONIC);
  QMutex lock;
  long count = 0;
  double wall = 0, cpu = 0;

  ~AuditTimes() {
    if (file.isEmpty()) return;
    // Covers the whole process, user and system time together, so that the share of the audits can
    // be set against it.
    rusage self{};
    getrusage(RUSAGE_SELF, &self);
    const double processCpu = double(self.ru_utime.tv_sec + self.ru_stime.tv_sec) +
                              double(self.ru_utime.tv_usec + self.ru_stime.tv_usec) / 1e6;
    // The command line, its arguments parted by blanks.
    QByteArray command;
    // The kernel keeps the arguments parted by NUL bytes, which become blanks here. A command
    // beyond 4096 bytes is cut, and if the file cannot be opened the line simply starts without a
    // command.
    if (FILE* f = std::fopen("/proc/self/cmdline", "rb")) {
      char buffer[4096];
      const size_t n = std::fread(buffer, 1, sizeof buffer, f);
      std::fclose(f);
      command = QByteArray(buffer, qsizetype(n)).replace('\0', ' ').trimmed();
    }
    const QByteArray line = command + QByteArrayLiteral(" audits ") + QByteArray::number(qlonglong(count)) +
                            QByteArrayLiteral(" audit_wall ") + QByteArray::number(wall, 'f', 3) +
                            QByteArrayLiteral(" audit_cpu ") + QByteArray::number(cpu, 'f', 3) + QByteArrayLiteral(" wall ") +
                            QByteArray::number(Seconds(CLOCK_MONOTONIC) - started, 'f', 3) + QByteArrayLiteral(" cpu ") +
                            QByteArray::number(processCpu, 'f', 3) + '\n';
    // One write to a file opened for appending: the lines of processes ending together
    // never mix.
    const int fd = ::open(file.constData(), O_WRONLY | O_APPEND | O_CREAT, 0644);
    // The timing is a side product: if the file cannot be opened or written, the process still
    // ends as it would have, since nothing here throws or changes the exit code.
    if (fd < 0) return;
    if (::write(fd, line.constData(), size_t(line.size())) < 0) std::perror("PHARMACY_TEST_AUDIT_TIME");
    ::close(fd);
  }
};

// Made on first use, so it exists even if another static object asks for it early, and destroyed
// at process exit, which is when the line is written.
AuditTimes& Times() {
  static AuditTimes times;
  return times;
}
[[maybe_unused]] const bool kClockStarted = (Times(), true);  // the process's wall-clock counts from its start

// Counts the clocks open on the current thread. An audit started inside another is already covered
// by the outer clock, while audits on different threads are each counted.
thread_local int auditDepth = 0;
}  // namespace

AuditClock::AuditClock() {
  // Without a file the depth is left untouched, and the destructor returns on the same test, so
  // the count stays balanced. A nested clock still raises the depth but does not become the
  // outermost.
  if (Times().file.isEmpty() || auditDepth++ > 0) return;
  outermost_ = true;
  wall_ = Seconds(CLOCK_MONOTONIC);
  // This counts the processor time of the calling thread alone, so the clock must be destroyed on
  // the thread that made it.
  cpu_ = Seconds(CLOCK_THREAD_CPUTIME_ID);
}

AuditClock::~AuditClock() {
  if (Times().file.isEmpty()) return;
  // Lowered before the outermost test because a nested clock raised it too. Only the outermost
  // adds its time, so an audit within an audit is not counted twice.
  --auditDepth;
  if (!outermost_) return;
  const double wall = Seconds(CLOCK_MONOTONIC) - wall_, cpu = Seconds(CLOCK_THREAD_CPUTIME_ID) - cpu_;
  AuditTimes& t = Times();
  // The totals are shared by the threads of the process, so they change under the lock; the times
  // were taken before it, so waiting for the lock is not counted.
  const QMutexLocker locked(&t.lock);
  ++t.count;
  t.wall += wall;
  t.cpu += cpu;
}

AuditResult AuditDatabase(db::Connection& conn, const QString& prepared) {
  // Declared first and so destroyed last, which makes the measured time include reading the schema
  // and taking down the auditor.
  const AuditClock clock;
  Auditor a(conn, prepared);
  if (a.empty()) return {};
  DocumentsHaveLines(a);
  SaleHeaders(a);
  OtherHeaders(a);
  Stock(a);
  Names(a);
  Hospital(a);
  Claims(a);
  Money(a);
  // Has to come after the groups above, because a question queued later would never be asked and
  // its invariant would pass in silence. The result is complete, and may be moved out, only once
  // this returns.
  a.run();
  return std::move(a.result());
}

}  // namespace testsupport
