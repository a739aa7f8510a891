/*
 * Builds the SQL that creates the services billing tables, hands it out as three numbered
 * migrations, and fills an empty catalogue with demonstration rows. The catalogue, the work lines
 * and the stored lines take their numbered columns from one helper, and the two kinds of line
 * share a whole column list, so a column added there reaches both tables. The archive's indexes
 * are made by a function attached to the first migration and need "PP2" to exist. Seeding also
 * writes to "PGROHCAR", "pgroh" and "PPDARMANGAH", which are not created here, so those tables
 * must be in place before it runs.
 */
#include "clinic/core/services_schema.h"

#include <QStringList>

#include "clinic/core/schema.h"
#include "db/connection.h"
#include "db/name_widths.h"
#include "db/tables.h"
#include "db/text_fold.h"
#include "db/transaction.h"

namespace clinic {

namespace {

// Both ends are included: ("b", 1, 15, "BIGINT") gives "b1" BIGINT to "b15" BIGINT, joined by
// commas with none at either end. If from is greater than to, the result is empty and leaves a
// stray comma in the caller's column list.
QString numbered(const char* prefix, int from, int to, const char* type) {
  QStringList c;
  for (int i = from; i <= to; ++i) c << QStringLiteral("\"%1%2\" %3").arg(QLatin1String(prefix)).arg(i).arg(QLatin1String(type));
  return c.join(QStringLiteral(", "));
}

// The columns a line carries from the catalogue to the work lines and on to the stored
// lines: names, codes, the tariffs and totals, the shares and the free columns.  Amounts
// are whole rials; the count is a whole number in the work lines and its text once stored.
QString lineColumns(const char* countType) {
  // The text has no leading or trailing comma, so callers put it after their own columns. "NAMBER"
  // is the one column whose type differs between its two users: BIGINT for "P", VARCHAR(50) for
  // "PP".
  return QStringLiteral(
             "\"NAME\" VARCHAR(50), \"NAME2\" VARCHAR(50), \"GROHKA\" VARCHAR(100), \"ARTICL\" VARCHAR(300), "
             "\"RADIF\" INTEGER, \"NAMBER\" %1, \"BAHAUONIT\" BIGINT, \"BAHATOTAL\" BIGINT, "
             "\"SAHMSAZMAN\" BIGINT, \"SAHMBEMHSHODE\" BIGINT, \"COD1\" VARCHAR(70), \"COD2\" VARCHAR(50), "
             "\"COD3\" VARCHAR(50), \"COD4\" VARCHAR(50), \"GROHKAREI\" VARCHAR(50), \"NOEFRO\" VARCHAR(100), "
             "\"OPRATO\" VARCHAR(100), \"TARIKH\" VARCHAR(50), %2, %3, \"LEFTVRIGHT\" VARCHAR(50), "
             "\"UPVDAWON\" VARCHAR(50), \"NUMBERD\" INTEGER")
      .arg(QLatin1String(countType), numbered("a", 1, 25, "VARCHAR(50)"), numbered("b", 1, 15, "BIGINT"));
}

QStringList ServicesSql() {
  // The order matters, since each index follows the table it is built on. "{ID}" is left standing
  // in the key columns and has to be replaced before a statement can run. The unique index on
  // "SHOMAR" makes the database refuse a second document with the same number, while "PP" repeats
  // that number on each line of a document. The amounts in "PP2" are NOT NULL with default 0, so
  // an insert that leaves one out stores zero.
  QStringList all = {
      // The catalogue: one row per service of a work group.
      QStringLiteral("CREATE TABLE \"PPSAYRKALA\" (\"primar\" {ID}, \"NAME\" VARCHAR(50), \"NAME2\" VARCHAR(50), "
                     "\"BAHAUONIT\" BIGINT, \"COD1\" VARCHAR(70), \"COD2\" VARCHAR(50), \"COD3\" VARCHAR(50), "
                     "\"COD4\" VARCHAR(50), \"GROHKAREI\" VARCHAR(50), %1, %2)")
          .arg(numbered("a", 1, 25, "VARCHAR(50)"), numbered("b", 1, 15, "BIGINT")),
      QStringLiteral("CREATE INDEX \"PPSAYRKALA_GROUP\" ON \"PPSAYRKALA\" (\"GROHKAREI\", \"primar\")"),
      // The lines being billed, one partition per operator ("OPRUID", the user's id).
      QStringLiteral("CREATE TABLE \"P\" (\"PRIMAR\" {ID}, \"OPRUID\" BIGINT NOT NULL, %1)").arg(lineColumns("BIGINT")),
      QStringLiteral("CREATE INDEX \"P_OWNER\" ON \"P\" (\"OPRUID\", \"PRIMAR\")"),
      // The registered documents.
      QStringLiteral(
          "CREATE TABLE \"PP2\" (\"PRIMAR\" {ID}, \"SHOMAR\" BIGINT, \"NOF\" VARCHAR(100), \"OPRATO\" VARCHAR(100), "
          "\"TARIKH\" VARCHAR(15), \"SAATSA\" VARCHAR(15), \"NAMEBEMAR\" VARCHAR(100), \"NAMEBEMARB\" VARCHAR(100), "
          "\"RILATION\" VARCHAR(50), \"NUMBARDAFTAR\" VARCHAR(50), \"CODMLI\" VARCHAR(50), \"TRIKHP\" VARCHAR(50), "
          "\"paziresh\" VARCHAR(50), \"NUMBERPZ\" BIGINT, \"tozihot\" VARCHAR(200), \"grohcar\" VARCHAR(50), "
          "\"BAHAKOL\" BIGINT NOT NULL DEFAULT 0, \"SAHMSAZMAN\" BIGINT NOT NULL DEFAULT 0, "
          "\"SAHMBEMHSHODE\" BIGINT NOT NULL DEFAULT 0, \"BAHAAZAD\" BIGINT NOT NULL DEFAULT 0, "
          "\"AKHTELAF\" BIGINT NOT NULL DEFAULT 0, \"PARDAKHT\" BIGINT NOT NULL DEFAULT 0, \"JENS\" VARCHAR(50), "
          "\"SHIFT\" VARCHAR(50), \"NAMECO\" VARCHAR(50), \"medical_id\" VARCHAR(50), \"NAMEPZ\" VARCHAR(50), "
          "\"NAMEPZB\" VARCHAR(50))"),
      QStringLiteral("CREATE UNIQUE INDEX \"PP2_NUMBER\" ON \"PP2\" (\"SHOMAR\")"),
      QStringLiteral("CREATE INDEX \"PP2_GROUP_DATE\" ON \"PP2\" (\"grohcar\", \"TARIKH\")"),
      QStringLiteral("CREATE TABLE \"PP\" (\"PRIMAR\" {ID}, \"SHOMAR\" BIGINT, \"paziresh\" VARCHAR(50), %1)")
          .arg(lineColumns("VARCHAR(50)")),
      QStringLiteral("CREATE INDEX \"PP_NUMBER\" ON \"PP\" (\"SHOMAR\", \"PRIMAR\")"),
  };
  all << db::CounterTableSql(QStringLiteral("PPPPP"), QStringLiteral("primar"));
  return all;
}

// The archive's filters within a department: the names read folded (db/text_fold.h) and
// the booklet and file numbers, each a prefix range over its index.
void ArchiveIndexes(db::Connection& conn) {
  const db::Dialect& d = conn.dialect();
  // PostgreSQL uses an ordinary text index for prefix searches only under the C collation; this
  // operator class allows it under others. The leading blank belongs to the text, because it is
  // appended straight after the column: "NUMBARDAFTAR" text_pattern_ops. Elsewhere the suffix is
  // empty.
  const QString pattern = d.isPostgres() ? QStringLiteral(" text_pattern_ops") : QString();
  // An index on an expression serves only queries that use the same expression, so a search by
  // name has to fold the column through db::FoldedColumn as well. The group comes first because it
  // is matched whole, and the name's prefix range follows inside it.
  conn.exec(QStringLiteral("CREATE INDEX \"PP2_GROUP_SURNAME\" ON \"PP2\" (\"grohcar\", %1%2, \"TARIKH\")")
                .arg(db::FoldedColumn(d, QStringLiteral("NAMEBEMARB")), pattern));
  conn.exec(QStringLiteral("CREATE INDEX \"PP2_GROUP_NAME\" ON \"PP2\" (\"grohcar\", %1%2, \"TARIKH\")")
                .arg(db::FoldedColumn(d, QStringLiteral("NAMEBEMAR")), pattern));
  conn.exec(QStringLiteral("CREATE INDEX \"PP2_GROUP_BOOKLET\" ON \"PP2\" (\"grohcar\", \"NUMBARDAFTAR\"%1)").arg(pattern));
  conn.exec(QStringLiteral("CREATE INDEX \"PP2_GROUP_FILE\" ON \"PP2\" (\"grohcar\", \"CODMLI\"%1)").arg(pattern));
}

}  // namespace

std::vector<db::Migration> ServicesMigrations() {
  // The final width of a column comes from the three steps together. "paziresh" is created as
  // VARCHAR(50) in "PP2" and "PP" and widened by step 2; "OPRATO" is created as VARCHAR(100) in
  // "P", "PP" and "PP2" and widened by step 3.
  return {{QString::fromLatin1(kServicesModule), 1, ServicesSql(), ArchiveIndexes},
          // Who admitted the patient, copied from the admission whole.
          db::WidenTextColumns(QString::fromLatin1(kServicesModule), 2,
                               {{"PP2", "paziresh", kAdmittedByWidth}, {"PP", "paziresh", kAdmittedByWidth}}),
          // The operator's whole display name on the lines and the documents.
          db::WidenTextColumns(QString::fromLatin1(kServicesModule), 3,
                               {{"P", "OPRATO", db::kOperatorNameWidth},
                                {"PP", "OPRATO", db::kOperatorNameWidth},
                                {"PP2", "OPRATO", db::kOperatorNameWidth}})};
}

void SeedServicesDemo(db::Connection& conn, const QString& today, const QString& userFamily, const QString& userName) {
  // This count guards the whole set: the catalogue rows are committed in the same transaction as
  // the rest. The two admissions have no check of their own and rely on it.
  if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM \"PPSAYRKALA\"")).toLongLong() > 0) return;
  db::Transaction tx(conn);
  if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM \"PGROHCAR\" WHERE \"grohcar\" = ?"), {kDentistGroup}).toInt() == 0)
    db::InsertRow(conn, QStringLiteral("PGROHCAR"), {{"grohcar", kDentistGroup}});
  // The group and the user's row may exist before the catalogue does, so each is looked up first.
  // AddUserWorkGroup relies on "name" and "nameb" being unique as a pair, and an existing row is
  // left as it stands.
  if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM \"pgroh\" WHERE \"name\" = ? AND \"nameb\" = ?"),
                  {userFamily, userName})
          .toInt() == 0)
    db::InsertRow(conn, QStringLiteral("pgroh"),
                  {{"grohkari", kDentistGroup}, {"name", userFamily}, {"nameb", userName},
                   {"cod1", QString::fromLatin1(kDemoDentistCouncil)}});

  struct Service {
    const char *name, *quickCode, *letters, *mark;
    qint64 insured, free, coefficient;
  };
  // The insured price goes to "BAHAUONIT", the free price to "b1" and the coefficient to "b2".
  // Prices are stored as given, not worked out from the coefficient: 150000 / 6 is 25000, but
  // 120000 / 5 is 24000. The letters are the first three of the name.
  const Service services[] = {
      {"معاينه و مشاوره", "1", "معا", "بيمه", 150000, 250000, 6},
      {"کشيدن دندان", "2", "کشي", "بيمه", 400000, 650000, 16},
      {"ترميم آمالگام", "3", "ترم", "بيمه", 600000, 900000, 24},
      {"جرمگيري", "4", "جرم", "بيمه", 350000, 500000, 14},
      {"عصب کشي", "5", "عصب", "بيمه", 1500000, 2500000, 60},
      {"راديوگرافي", "6", "راد", "بيمه", 120000, 200000, 5},
      {"بليچينگ", "7", "بلي", "آزاد", 0, 3000000, 0},
  };
  for (const Service& s : services)
    db::InsertRow(conn, QStringLiteral("PPSAYRKALA"),
                  {{"NAME", QString::fromUtf8(s.name)}, {"BAHAUONIT", s.insured}, {"b1", s.free},
                   {"b2", s.coefficient}, {"COD1", QString::fromLatin1(s.quickCode)},
                   {"COD2", QString::fromLatin1(s.quickCode)}, {"a4", QString::fromUtf8(s.letters)},
                   {"a9", QString::fromUtf8(s.mark)}, {"GROHKAREI", kDentistGroup}});

  // Two of today's admissions for the dentist.
  const char* patients[][4] = {{"محمد", "کريمي", "خود", "مرد"}, {"سارا", "کريمي", "فرزند", "زن"}};
  // The first pass gives number 1 at 09:05 and the second number 2 at 09:20, both on booklet 1001.
  // "medical_id" holds the same council number as the "cod1" written for a new user row above,
  // which ties the admissions to the dentist.
  for (int i = 0; i < 2; ++i)
    db::InsertRow(conn, QStringLiteral("PPDARMANGAH"),
                  {{"NUMBERPZ", i + 1}, {"NUMBARDAFTAR", QStringLiteral("1001")},
                   {"NAMEBEMAR", QString::fromUtf8(patients[i][0])}, {"NAMEBEMARB", QString::fromUtf8(patients[i][1])},
                   {"RILATION", QString::fromUtf8(patients[i][2])}, {"CODMLI", QStringLiteral("-")}, {"CN", 0},
                   {"VAZEYT", QString::fromUtf8(patients[i][3])}, {"NOF", QStringLiteral("شرکت نفت")},
                   {"NAMECO", QStringLiteral("شرکت پالايش نفت")}, {"NAMEPZ", QStringLiteral("زهرا")},
                   {"NAMEPZB", QStringLiteral("نوري")}, {"TAKHASOSPZ", QStringLiteral("دندانپزشک")},
                   {"SHIFT", QStringLiteral("8")}, {"medical_id", QString::fromLatin1(kDemoDentistCouncil)},
                   {"pasword", QStringLiteral("103")}, {"TAREFE", 300000}, {"grohcar", kDentistGroup},
                   {"MABLAGHKOL", 0}, {"TRIKHP", today},
                   {"SAATP", i == 0 ? QStringLiteral("09:05:00") : QStringLiteral("09:20:00")},
                   {"paziresh", QStringLiteral("مريم احمدي")}, {"TOZIHAT", QString()}},
                  QStringLiteral("PRIMAR"));
  tx.commit();
}

}  // namespace clinic
