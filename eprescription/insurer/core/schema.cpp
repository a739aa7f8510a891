/*
 * Defines the insurer module's tables as numbered migration steps, and holds two helpers for the
 * code that fills them. InsurerMigrations() puts the steps in order: the first four create tables
 * and indexes, and the fifth widens the operator name on the tables made before it. Fit() cuts a
 * text to a column's width before it is written, and SeedInsurerDemo() writes demonstration
 * settings where none of the settings it tests is present.
 */
#include "eprescription/insurer/core/schema.h"

#include <QStringList>

#include "db/connection.h"
#include "db/name_widths.h"
#include "eprescription/insurer/core/sessions.h"
#include "eprescription/insurer/core/simulator.h"

namespace eprescription::insurer {

namespace {

// {ID} is not SQL but a placeholder, which must be replaced by a key column's definition before
// the statement runs.
QStringList TablesSql() {
  // The text widths here are repeated as constants in namespace width, so a column and its
  // constant must change together. "b1" is an integer, which is why the runs cast it to text to
  // match a prefix.
  const QString lines = QStringLiteral(
      "CREATE TABLE \"CINTERNET\" (\"PRIMAR\" {ID}, \"RADEF\" INTEGER, \"OPRATO\" VARCHAR(100), \"OPRUID\" BIGINT, "
      "\"COD1\" BIGINT, \"COD5\" VARCHAR(50), \"NAME1\" VARCHAR(500), \"NAMBER\" NUMERIC(18,0), "
      "\"SALEINTERNET\" NUMERIC(18,0), \"a7\" NUMERIC(18,0), \"SALE\" BIGINT, \"SALE1\" BIGINT, "
      "\"CONTOROL1\" BIGINT, \"CONTOROL2\" BIGINT, \"a9\" BIGINT, \"CONTOROL3\" BIGINT, \"b2\" BIGINT, "
      "\"b4\" BIGINT, \"TEDADJAM\" BIGINT, \"a1\" VARCHAR(100), \"b5\" VARCHAR(100), \"a3\" VARCHAR(100), "
      "\"TEDADROZE\" NUMERIC(19,4), \"a4\" VARCHAR(100), \"a6\" VARCHAR(100), \"b1\" INTEGER, \"a2\" VARCHAR(100), "
      "\"a10\" VARCHAR(2000), \"b6\" VARCHAR(500), \"id\" BIGINT, \"a5\" VARCHAR(100), \"a8\" VARCHAR(100), "
      "\"a11\" VARCHAR(50), \"b3\" VARCHAR(50), \"SALE1T\" VARCHAR(50), \"NAME3\" VARCHAR(500), "
      "\"a12\" VARCHAR(50), \"asalat\" VARCHAR(500), \"a14\" INTEGER, \"NAMBERINTERNET\" INTEGER)");
  // Nothing in the table limits an owner to one header; the code that writes it has to see to
  // that.
  const QString header = QStringLiteral(
      "CREATE TABLE \"insurer_prescription\" (\"PRIMAR\" {ID}, \"OPRATO\" VARCHAR(100), \"OPRUID\" BIGINT, "
      "\"NATIONAL_CODE\" VARCHAR(50), \"TRACKING_CODE\" VARCHAR(100), \"SAMAD_CODE\" VARCHAR(200), "
      "\"CREATION_DATE\" VARCHAR(50), \"PHYSICIAN\" VARCHAR(200), \"COUNCIL_NUMBER\" VARCHAR(50), "
      "\"PHYSICIAN_NOTE\" VARCHAR(200), \"SEQUENCE_NUMBER\" BIGINT, \"CHECK_CODE\" VARCHAR(500))");
  const QString physicians = QStringLiteral(
      "CREATE TABLE \"insurer_physician\" (\"PRIMAR\" {ID}, \"NOESAN\" VARCHAR(200), \"NBE\" VARCHAR(200), "
      "\"NOEB\" VARCHAR(50), \"NOER\" VARCHAR(500), \"TAKNOS\" VARCHAR(50), \"OPRATO\" VARCHAR(100), "
      "\"OPRUID\" BIGINT)");
  // "TARHK2" holds a line's "PRIMAR" without a foreign key, so the database does not remove codes
  // with their line. DeleteAllLines() clears both tables itself.
  const QString packCodes = QStringLiteral(
      "CREATE TABLE \"insurer_pack_code\" (\"PRIMAR\" {ID}, \"NBE\" VARCHAR(200), \"TARHK1\" VARCHAR(50), "
      "\"TARHK2\" BIGINT, \"OPRATO\" VARCHAR(100), \"OPRUID\" BIGINT)");
  // Each table comes before its index. The index on the lines leads with the owner and then the
  // key, which suits the usual read of one owner's lines in key order.
  return {lines,
          QStringLiteral("CREATE INDEX \"CINTERNET_OPRUID\" ON \"CINTERNET\" (\"OPRUID\", \"PRIMAR\")"),
          header,
          QStringLiteral("CREATE INDEX \"insurer_prescription_OPRUID\" ON \"insurer_prescription\" (\"OPRUID\")"),
          physicians,
          QStringLiteral("CREATE INDEX \"insurer_physician_OPRUID\" ON \"insurer_physician\" (\"OPRUID\")"),
          packCodes,
          QStringLiteral("CREATE INDEX \"insurer_pack_code_line\" ON \"insurer_pack_code\" (\"OPRUID\", \"TARHK2\")")};
}

// The delivered prescriptions the operator last listed.
QStringList DeliveredListSql() {
  return {QStringLiteral(
              "CREATE TABLE \"insurer_delivered\" (\"PRIMAR\" {ID}, \"NK\" VARCHAR(100), \"N\" VARCHAR(100), "
              "\"RP\" VARCHAR(50), \"NB\" VARCHAR(100), \"M\" VARCHAR(50), \"NBE\" BIGINT, \"T\" VARCHAR(50), "
              "\"P\" VARCHAR(50), \"SN\" INTEGER, \"OPRATO\" VARCHAR(100), \"OPRUID\" BIGINT, "
              "\"R\" VARCHAR(8000))"),
          QStringLiteral("CREATE INDEX \"insurer_delivered_OPRUID\" ON \"insurer_delivered\" (\"OPRUID\", \"PRIMAR\")")};
}

// The products the operator's last search by generic code found, "COD5" the code
// searched.
QStringList FoundProductsSql() {
  // The column names do not tell the content. As the search writes them, "MADAREKFANI" is the full
  // name, "TAJHEZATJANBI1" the IRC, "SHERKATSAZANDH" the interface name, "SHOMARHSERIAL" the
  // description, "KESHVARSAZANDH" the base price, "CODSHENASAE" the shape and "NAMDASTGAH" whether
  // it is covered, as True or False.
  return {QStringLiteral(
              "CREATE TABLE \"insurer_product\" (\"PRIMAR\" {ID}, \"COD5\" VARCHAR(50), \"MADAREKFANI\" VARCHAR(500), "
              "\"TAJHEZATJANBI1\" VARCHAR(100), \"SHERKATSAZANDH\" VARCHAR(500), \"SHOMARHSERIAL\" VARCHAR(1000), "
              "\"KESHVARSAZANDH\" BIGINT, \"CODSHENASAE\" VARCHAR(100), \"NAMDASTGAH\" VARCHAR(10), "
              "\"OPRATO\" VARCHAR(100), \"OPRUID\" BIGINT)"),
          QStringLiteral("CREATE INDEX \"insurer_product_OPRUID\" ON \"insurer_product\" (\"OPRUID\", \"PRIMAR\")")};
}

// The prescriptions the insurer's simulator confirmed, for every workstation of the site.
QStringList SimulatorSql() {
  // The print code alone is the key, with no owner column, so a code can be confirmed once for the
  // whole site.
  return {QStringLiteral("CREATE TABLE \"insurer_simulator_confirmed\" (\"PRINT_CODE\" VARCHAR(100) PRIMARY KEY, "
                         "\"SEQUENCE_NUMBER\" BIGINT)")};
}

}  // namespace

std::vector<db::Migration> InsurerMigrations() {
  // A later change to these tables belongs in a new step with the next number, since a database
  // that has run a step does not run it again. Step 5 needs the tables of steps 1 to 3; the
  // simulator's table has no operator name and is not in its list.
  return {{kModule, 1, TablesSql(), {}},
          {kModule, 2, DeliveredListSql(), {}},
          {kModule, 3, FoundProductsSql(), {}},
          {kModule, 4, SimulatorSql(), {}},
          // The operator's whole display name on every row that names its owner.
          db::WidenTextColumns(kModule, 5,
                               {{"CINTERNET", "OPRATO", db::kOperatorNameWidth},
                                {"insurer_prescription", "OPRATO", db::kOperatorNameWidth},
                                {"insurer_physician", "OPRATO", db::kOperatorNameWidth},
                                {"insurer_pack_code", "OPRATO", db::kOperatorNameWidth},
                                {"insurer_delivered", "OPRATO", db::kOperatorNameWidth},
                                {"insurer_product", "OPRATO", db::kOperatorNameWidth}})};
}

// The width counts UTF-16 units, as QString does. A text of 120 units cut to 100 keeps its first
// 100, and one of exactly 100 comes back unchanged.
QString Fit(const QString& text, int width) { return text.size() > width ? text.left(width) : text; }

void SeedInsurerDemo(db::Connection& conn) {
  const Settings s = ReadSettings(conn);
  // Any one of these three being set leaves all the settings alone, so demonstration values are
  // not mixed into a pharmacy's own.
  if (!s.R.isEmpty() || !s.NK.isEmpty() || !s.N.isEmpty()) return;
  SaveSetting(conn, Setting::kR, QString::number(kDemoTerminal));
  SaveSetting(conn, Setting::kNK, kDemoTokenUser);
  SaveSetting(conn, Setting::kB, kDemoTokenPassword);
  SaveSetting(conn, Setting::kN, kDemoPharmacyUser);
  SaveSetting(conn, Setting::kP, kDemoPharmacyPassword);
  SaveSetting(conn, Setting::kTB, QStringLiteral("127.0.0.1"));
  SaveSetting(conn, Setting::kSB, QStringLiteral("pharmacy-counter"));
}

}  // namespace eprescription::insurer
