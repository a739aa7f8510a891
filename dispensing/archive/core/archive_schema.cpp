#include "dispensing/archive/core/archive_schema.h"

#include <QStringList>

#include "db/connection.h"
#include "db/dialect.h"
#include "db/name_widths.h"
#include "db/text_fold.h"

namespace dispensing::archive {
namespace {

// "CC": the columns of the sale work table "C", partitioned by the owner's id.
QString editCopySql() {
  QStringList c;
  c << "\"RID\" {ID}" << "\"RADEF\" INTEGER" << "\"COD1\" BIGINT" << "\"NAME1\" VARCHAR(500)"
    << "\"NAME3\" VARCHAR(500)" << "\"FORM\" VARCHAR(500)" << "\"DOZ\" VARCHAR(500)" << "\"FORM1\" VARCHAR(500)"
    << "\"DOZ1\" VARCHAR(200)" << "\"NAMBER\" NUMERIC(19,2)" << "\"SALE\" BIGINT" << "\"SALTOT\" BIGINT"
    << "\"SATOTM\" VARCHAR(50)" << "\"NOEFRO\" VARCHAR(200)" << "\"GROHKA\" VARCHAR(200)" << "\"SALE1\" VARCHAR(50)"
    << "\"SALE1T\" VARCHAR(50)" << "\"ARTICL\" VARCHAR(1000)" << "\"SAHMSA\" BIGINT" << "\"SAHMBE\" BIGINT"
    << "\"AKHTEL\" BIGINT";
  for (const char* s : {"SUPSTO", "SUPDRU", "STODRU", "SUPPLY", "DRTOTA", "1SUPSTO", "1SUPDRU", "1STODRU",
                        "1DRTOTA", "1SUPPLY"})
    c << QStringLiteral("\"%1\" VARCHAR(50)").arg(QLatin1String(s));
  c << "\"MOSHAB\" VARCHAR(50)" << "\"TARKEB\" VARCHAR(50)" << "\"TAGHAZ\" VARCHAR(50)" << "\"OPRATO\" VARCHAR(100)"
    << "\"OPRUID\" BIGINT";
  return QStringLiteral("CREATE TABLE \"CC\" (%1)").arg(c.join(QStringLiteral(", ")));
}

// "ZC2": a copy of a deleted header (its number "SHOMAR", not its key) with who deleted
// it and when.  The texts have the widths of "C2".
QString deletionLogSql() {
  QStringList c;
  c << "\"RID\" {ID}";
  for (const char* s : {"TARIKS", "SAATSA", "NUMEOP"}) c << QStringLiteral("\"%1\" VARCHAR(200)").arg(QLatin1String(s));
  c << "\"SHOMAR\" BIGINT";
  for (const char* s : {"NOEFRO", "NUMEBK", "NUMEBB", "NUMBEM", "NUMSAF", "AKHTEP", "NUNZAM", "NUMEPZ", "NUMEPB",
                        "TAKHAS"})
    c << QStringLiteral("\"%1\" VARCHAR(200)").arg(QLatin1String(s));
  for (const char* s : {"JAMBAH", "SAHMBE", "SAHMSA", "GHABEL", "AKHTEL", "HAGHFA", "TAKHFI", "JAMTOT", "MAAZAD"})
    c << QStringLiteral("\"%1\" BIGINT").arg(QLatin1String(s));
  c << "\"TARIK1\" VARCHAR(200)" << "\"JAMBEM\" BIGINT" << "\"OPRATO\" VARCHAR(100)" << "\"SAATSV\" VARCHAR(15)"
    << "\"TARIKV\" VARCHAR(15)";
  return QStringLiteral("CREATE TABLE \"ZC2\" (%1)").arg(c.join(QStringLiteral(", ")));
}

// The filter's prefixes are index ranges: byte order on PostgreSQL (pattern operators),
// the binary order of SQLite.
void createFilterIndexes(db::Connection& conn) {
  const bool pg = conn.dialect().isPostgres();
  for (const char* col : {"NUMEBB", "NUMEBK", "NUMEPZ", "NOEFRO", "NUMEOP"}) {
    const QString c = QLatin1String(col);
    conn.exec(QStringLiteral("CREATE INDEX \"C2_%1_PREFIX\" ON \"C2\" (\"%1\"%2, \"TARIK1\")")
                  .arg(c, pg ? QStringLiteral(" text_pattern_ops") : QString()));
  }
  conn.exec(QStringLiteral("CREATE INDEX \"C2_TARIK1\" ON \"C2\" (\"TARIK1\", \"SAATSA\")"));
  if (pg) {
    conn.exec(QStringLiteral("CREATE INDEX \"C2_TARIKS_PREFIX\" ON \"C2\" (\"TARIKS\" text_pattern_ops)"));
    conn.exec(QStringLiteral("CREATE INDEX \"C2_TARIW1_PREFIX\" ON \"C2\" (\"TARIW1\" text_pattern_ops)"));
  } else {
    conn.exec(QStringLiteral("CREATE INDEX \"C2_TARIW1\" ON \"C2\" (\"TARIW1\")"));
  }
  conn.exec(QStringLiteral("CREATE INDEX \"C2_SHOMAR\" ON \"C2\" (\"SHOMAR\")"));
}

// The names the filter compares (db/text_fold.h: either yeh and kaf, a non-joiner as a
// blank, the letter case): their prefix indexes are built again over the folded names,
// read from the rows as stored (the stored names themselves are not changed).
void foldFilterIndexes(db::Connection& conn) {
  const db::Dialect& d = conn.dialect();
  for (const char* col : {"NUMEBB", "NUMEBK", "NUMEPZ", "NOEFRO", "NUMEOP"}) {
    const QString c = QLatin1String(col);
    conn.exec(QStringLiteral("DROP INDEX IF EXISTS \"C2_%1_PREFIX\"").arg(c));
    conn.exec(QStringLiteral("CREATE INDEX \"C2_%1_PREFIX\" ON \"C2\" (%2%3, \"TARIK1\")")
                  .arg(c, db::FoldedColumn(d, c), d.isPostgres() ? QStringLiteral(" text_pattern_ops") : QString()));
  }
}

}  // namespace

std::vector<db::Migration> ArchiveMigrations() {
  return {
      {kModule, 1,
       {editCopySql(), "CREATE INDEX \"CC_OPRUID\" ON \"CC\" (\"OPRUID\", \"RADEF\")", deletionLogSql(),
        "CREATE INDEX \"ZC2_SHOMAR\" ON \"ZC2\" (\"SHOMAR\")",
        // Who holds a prescription open for correction; the hold itself is a lock that
        // dies with the holder's connection, the row only names the holder.
        "CREATE TABLE \"CEDIT\" (\"NUMFA\" BIGINT PRIMARY KEY, \"HOLDER\" VARCHAR(300) NOT NULL DEFAULT '')"},
       createFilterIndexes},
      {kModule, 2, {}, foldFilterIndexes},
      // The till status and the stamps of the last till action of a deleted prescription,
      // as wide as in "C2" (the cashier's name and family as the user's names are kept
      // everywhere, app/core/copied_names.cpp), copied with the rest of its header: a prescription paid and
      // then deleted stays in the till's figures.
      {kModule, 3,
       {"ALTER TABLE \"ZC2\" ADD COLUMN \"DRYFT\" VARCHAR(2)",
        "ALTER TABLE \"ZC2\" ADD COLUMN \"SANDOGTAREKH\" VARCHAR(50)",
        "ALTER TABLE \"ZC2\" ADD COLUMN \"SANDOGSAAT\" VARCHAR(15)",
        "ALTER TABLE \"ZC2\" ADD COLUMN \"SANDOGOPRATOR\" VARCHAR(200)",
        "ALTER TABLE \"ZC2\" ADD COLUMN \"SANDOGSAATEND\" VARCHAR(200)"}},
      // The whole display name of the operator of an edit copy's line and of a deletion.
      db::WidenTextColumns(kModule, 4,
                           {{"CC", "OPRATO", db::kOperatorNameWidth}, {"ZC2", "OPRATO", db::kOperatorNameWidth}}),
  };
}

}  // namespace dispensing::archive
