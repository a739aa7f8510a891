/*
 * Describes the triage tables as three numbered migration steps, built as SQL text and run
 * elsewhere. The first creates the reference lists, calls, answers, counters and advice row, the
 * second the follow-up visits, and the third widens a column of the first. Within a step a table
 * stands before its indexes and its inserted row, so the order of the list matters. The column
 * names are repeated as plain strings in the code that reads and writes these tables, and have to
 * match there.
 */
#include "triage/core/schema.h"

#include <QStringList>

#include "db/connection.h"
#include "db/counters.h"
#include "db/name_widths.h"

namespace triage {

namespace {

// The {ID} marker stays in the returned text as it stands; nothing here fills it in.
QStringList TablesSql() {
  QStringList advice;
  // Gives "a1" TEXT to "a12" TEXT, the columns that the result panels name for their advice.
  for (int i = 1; i <= 12; ++i) advice << QStringLiteral("\"a%1\" TEXT").arg(i);
  // Answers and visits refer to a call only by the value of SHOMARH, with no foreign key, which is
  // why DeleteCall removes them itself. The unique index on ANFOLANZA4 keeps that number to a
  // single call.
  QStringList all = {
      QStringLiteral("CREATE TABLE \"ANFOLANZA1\" (\"PRIMAR\" {ID}, \"COD\" VARCHAR(50), \"NAMEALAEM\" VARCHAR(400), "
                     "\"A\" VARCHAR(50), \"B\" VARCHAR(50))"),
      QStringLiteral("CREATE TABLE \"ANFOLANZA2\" (\"PRIMAR\" {ID}, \"COD\" VARCHAR(50), \"NAMEALAEM\" VARCHAR(400), "
                     "\"RADEF\" INTEGER, \"A\" VARCHAR(50), \"B\" VARCHAR(50))"),
      QStringLiteral("CREATE INDEX \"ANFOLANZA2_RADEF\" ON \"ANFOLANZA2\" (\"RADEF\", \"PRIMAR\")"),
      QStringLiteral("CREATE INDEX \"ANFOLANZA2_COD\" ON \"ANFOLANZA2\" (\"COD\")"),
      QStringLiteral("CREATE TABLE \"ANFOLANZA3\" (\"PRIMAR\" {ID}, \"NAMEMARKAZ\" VARCHAR(200), "
                     "\"CODMARCAZ\" VARCHAR(50), \"NAMEBEHDARY\" VARCHAR(200), \"CODBEHDARY\" VARCHAR(50))"),
      QStringLiteral("CREATE TABLE \"ANFOLANZA4\" (\"PRIMAR\" {ID}, \"SHOMAREPERSONELY\" VARCHAR(50), "
                     "\"NAMEBEMAR\" VARCHAR(50), \"NAMEKHANEVADGIBEMAR\" VARCHAR(100), \"SHOMARHTAMAS\" VARCHAR(50), "
                     "\"ADRES\" VARCHAR(400), \"NESBAT\" VARCHAR(50), \"CN\" INTEGER, \"GENSIT\" VARCHAR(50), "
                     "\"NAMETAMAS\" VARCHAR(50), \"NAMEKHANEVADGITAMAS\" VARCHAR(100), \"OPRATOR\" VARCHAR(100), "
                     "\"TAREKHTAMAS\" VARCHAR(50), \"SAATTAMAS\" VARCHAR(50), \"TRYAJ\" VARCHAR(50), "
                     "\"SHOMARH\" BIGINT NOT NULL, \"SHOMARHDOVOM\" INTEGER, \"AGHDAM\" VARCHAR(50), "
                     "\"A1\" VARCHAR(50), \"A2\" VARCHAR(50), \"B\" INTEGER, \"B1\" INTEGER)"),
      QStringLiteral("CREATE UNIQUE INDEX \"ANFOLANZA4_NUMBER\" ON \"ANFOLANZA4\" (\"SHOMARH\")"),
      QStringLiteral("CREATE INDEX \"ANFOLANZA4_DATE\" ON \"ANFOLANZA4\" (\"TAREKHTAMAS\", \"SHOMARH\")"),
      QStringLiteral("CREATE TABLE \"ANFOLANZA5\" (\"PRIMAR\" {ID}, \"NAMEALAEM\" VARCHAR(400), \"COD\" VARCHAR(50), "
                     "\"SHOMARH\" BIGINT NOT NULL, \"SHOMARHDOVOM\" INTEGER, \"TAREKHTAMAS\" VARCHAR(50), "
                     "\"javab\" VARCHAR(10), \"A1\" VARCHAR(50), \"A2\" VARCHAR(50), \"B\" INTEGER, \"B1\" INTEGER)"),
      QStringLiteral("CREATE INDEX \"ANFOLANZA5_CALL\" ON \"ANFOLANZA5\" (\"SHOMARH\", \"PRIMAR\")"),
      QStringLiteral("CREATE INDEX \"ANFOLANZA5_DATE\" ON \"ANFOLANZA5\" (\"TAREKHTAMAS\")"),
      // The advice texts: one row, found by its fixed key.
      QStringLiteral("CREATE TABLE \"ANFOLANZA8\" (\"RID\" INTEGER PRIMARY KEY, %1)").arg(advice.join(QStringLiteral(", "))),
      QStringLiteral("INSERT INTO \"ANFOLANZA8\" (\"RID\") VALUES (1)"),
  };
  all << db::CounterTableSql(QStringLiteral("ANFOLANZA6"), QStringLiteral("SHOMARH"))
      << db::CounterTableSql(QStringLiteral("ANFOLANZA7"), QStringLiteral("SHOMARHDOVOM"));
  return all;
}

// The follow-up visits: every value text, one row per call and action number.
QStringList VisitTableSql() {
  // Both key columns are NOT NULL because the unique index below would not stop repeated rows with
  // a null in the key. The dot is part of the column name, so the name must stay quoted.
  QStringList columns = {QStringLiteral("\"SHOMAR.AGDAM\" VARCHAR(50) NOT NULL"), QStringLiteral("\"SHOMARH\" BIGINT NOT NULL")};
  // These spellings, irregular ones such as TEDHD.TANAFOS1 included, have to equal the names in
  // kTextColumns, kRegistered and VisitBoxColumns, or the visit statements fail on an unknown
  // column.
  QStringList texts = {"TAREIKHVIZIT", "OPRATOR", "SAATVIZT", "TARIKHSABT", "TAB", "TEDHD.TANAFOS1", "NOE.TANAFOS1",
                       "TEDAD.ZARABAN.GHALB1", "HOSHYAR2", "PASOKH.B.SDA2", "PASOKH.B.DARD2", "PASOKH.B.TAHRIKAT2",
                       "ALAYM.VIRAL3", "PNOMONI3", "ALAYM.V.NESHANEHY3", "TAGHER.DAR.SATH4", "FALAJ4", "ZAEF4",
                       "TASHANOJ4", "NADARAD5", "KHAFEF5", "DEHEDRASIUN5", "SHOK5", "NADARAD6", "TAB.RAJEA6",
                       "TAB.DAEMI6", "NADARAM7", "DARAD7", "NAMERISK.FACTOR7", "OFONAT.VERAL8", "NEMIBASHAD8",
                       "TAHD.DARMAN8", "SHDYR.DAROHA9", "ARJA10", "MORAGHBAT10", "AMOZSH10", "MOAREFI.NAME10",
                       "TAJVEZ.DARO10"};
  // Adds 3 × 9 = 27 household columns, NAME1 to ZAMAN.SHOROE.BEMARI1 first, then the same for 2
  // and 3. The stems match those of HouseholdColumns; TAB1 to TAB3 are separate from the patient's
  // own TAB.
  for (int n = 1; n <= 3; ++n)
    for (const char* stem : {"NAME", "CEN", "TAB", "SORFE", "SOZESH", "ASHAL", "MASHKOK", "RISKFACTOR",
                             "ZAMAN.SHOROE.BEMARI"})
      texts << QLatin1String(stem) + QString::number(n);
  for (const QString& c : texts) columns << QStringLiteral("\"%1\" TEXT").arg(c);
  // RegisterVisit's ON CONFLICT clause names this pair of columns and needs this unique index to
  // exist.
  return {QStringLiteral("CREATE TABLE \"ANFOLANZA9\" (%1)").arg(columns.join(QStringLiteral(", "))),
          QStringLiteral("CREATE UNIQUE INDEX \"ANFOLANZA9_VISIT\" ON \"ANFOLANZA9\" (\"SHOMARH\", \"SHOMAR.AGDAM\")")};
}

}  // namespace

// Step 3 changes OPRATOR, which step 1 creates as VARCHAR(100), through a step of its own instead
// of an altered CREATE TABLE. The steps build on each other and keep their numbers and order.
std::vector<db::Migration> TriageMigrations() {
  return {{kModule, 1, TablesSql(), {}},
          {kModule, 2, VisitTableSql(), {}},
          // The whole display name of the operator who took the call.
          db::WidenTextColumns(kModule, 3, {{"ANFOLANZA4", "OPRATOR", db::kOperatorNameWidth}})};
}

}  // namespace triage
