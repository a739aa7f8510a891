/*
 * Keeps the shell's tables as two numbered steps of SQL text and fills the first rows of a new
 * database. AppMigrations only returns the steps; running them is left to its caller. The seeders
 * need those tables to exist. Each counts the rows of one table first and returns if it finds any,
 * so repeating a finished seeding adds nothing.
 */
#include "app/core/app_schema.h"

#include "app/core/users.h"
#include "db/connection.h"
#include "db/tables.h"

namespace app {

std::vector<db::Migration> AppMigrations() {
  // Databases record the steps they took (see CopiedNameMigrations), so a new table or column
  // needs a further step; text added to step 1 or 2 would not reach them.
  return {
      {"app", 1,
       {"CREATE TABLE \"u\" (\"id\" {ID}, \"family\" VARCHAR(60), \"name\" VARCHAR(60), "
        "\"username\" VARCHAR(40) NOT NULL UNIQUE, \"password\" VARCHAR(200), \"user_type\" VARCHAR(4))",
        "CREATE TABLE \"N\" (\"RID\" {ID}, \"NAME\" VARCHAR(120))",
        "CREATE TABLE \"ADASTR\" (\"RID\" {ID}, \"DASTRE\" VARCHAR(60))",
        "CREATE TABLE \"CHAGHF\" (\"RID\" {ID}, \"MEGHDA\" BIGINT, \"KAMTAR\" VARCHAR(20), \"BESHTA\" BIGINT, "
        "\"KAMTARKHAS\" BIGINT, \"BESHTAKHAS\" BIGINT, \"1MEGHD\" BIGINT, \"1KAMTA\" VARCHAR(20), \"1BESHT\" BIGINT, "
        "\"1KAMTAKHAS\" BIGINT, \"1BESHTKHAS\" BIGINT, \"HAGHT\" BIGINT, \"CAFOTC\" VARCHAR(20), \"OTC\" BIGINT, "
        "\"CAHGFN\" BIGINT, \"DRGSTO\" VARCHAR(20), \"ASSAAT\" VARCHAR(8), \"TASAAT\" VARCHAR(8))",
        "CREATE TABLE \"HESSA1\" (\"RID\" {ID}, \"TARCHK\" VARCHAR(10))",
        "CREATE INDEX \"HESSA1_TARCHK\" ON \"HESSA1\" (\"TARCHK\")"},
       {}},
      // The phone book, and the stock zeroing's log in a table of its own.
      {"app", 2,
       {"CREATE TABLE \"T\" (\"RID\" {ID}, \"N\" VARCHAR(50), \"NKH\" VARCHAR(50), \"NSH\" VARCHAR(100), "
        "\"TLOFN1\" VARCHAR(30), \"TLOFN2\" VARCHAR(30), \"TLOFN3\" VARCHAR(30), \"TLOFNH\" VARCHAR(30), "
        "\"ELOCTR\" VARCHAR(100))",
        "CREATE TABLE \"STOCK_ZEROING\" (\"PRIMAR\" {ID}, \"TARIKG\" VARCHAR(10), \"NBE\" VARCHAR(8), "
        "\"OPRATO\" VARCHAR(130), \"OPRUID\" BIGINT)"},
       {}},
  };
}

void SeedFeeTable(db::Connection& conn) {
  if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM \"CHAGHF\"")).toInt() > 0) return;
  // KAMTAR, 1KAMTA and CAFOTC are VARCHAR columns and take text, which lets CAFOTC hold the
  // fraction 0.1; the BIGINT columns take numbers.
  db::InsertRow(conn, QStringLiteral("CHAGHF"),
                {{"MEGHDA", 500000}, {"KAMTAR", QStringLiteral("30000")}, {"BESHTA", 60000}, {"KAMTARKHAS", 30000},
                 {"BESHTAKHAS", 60000}, {"1MEGHD", 500000}, {"1KAMTA", QStringLiteral("45000")}, {"1BESHT", 90000},
                 {"1KAMTAKHAS", 500000}, {"1BESHTKHAS", 90000}, {"HAGHT", 45000}, {"CAFOTC", QStringLiteral("0.1")},
                 {"OTC", 50000}, {"CAHGFN", 0}, {"DRGSTO", QStringLiteral("شبانه روزي")},
                 {"ASSAAT", QStringLiteral("08:00")}, {"TASAAT", QStringLiteral("22:00")}});
}

void SeedAppDemo(db::Connection& conn) {
  if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM \"u\"")).toInt() > 0) return;
  db::InsertRow(conn, QStringLiteral("N"), {{"NAME", QStringLiteral("داروخانه شفا")}});
  db::InsertRow(conn, QStringLiteral("ADASTR"), {{"DASTRE", QStringLiteral("4321")}});
  // Makes its own check, so a fee row already there is kept even when there are no users yet.
  SeedFeeTable(conn);
  // The password travels beside the row, not in it; LoginService::attempt later finds this user by
  // the code "1".
  UserRow manager{-1, QStringLiteral("مريم"), QStringLiteral("احمدي"), QString::fromLatin1(kDemoManagerCode),
                  QStringLiteral("1")};
  CreateUser(conn, manager, QString::fromLatin1(kDemoManagerPassword));
  // The code must differ from the manager's, since "username" is UNIQUE.
  UserRow dispenser{-1, QStringLiteral("رضا"), QStringLiteral("کريمي"), QString::fromLatin1(kDemoDispenserCode),
                    QStringLiteral("2")};
  CreateUser(conn, dispenser, QString::fromLatin1(kDemoDispenserPassword));
}

}  // namespace app
