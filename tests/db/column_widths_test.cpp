// Texts within their columns: the widths come from the table definitions, in memory, and
// a longer text is refused (or its excess blanks cut) the same way on both databases,
// before anything is sent.
#include <gtest/gtest.h>

#include "db/column_widths.h"
#include "db/connection.h"
#include "db/dataset.h"
#include "db/query.h"
#include "db/schema.h"
#include "db/tables.h"
#include "db/transaction.h"
#include "tests/support/test_db.h"

namespace {

QString Letters(int n) { return QString(n, QChar(0x0628)); }  // "ب" n times

TEST(ColumnWidths, LearntFromTheTableDefinitions) {
  const struct {
    const char* ddl;
    const char* table;
    const char* column;
    int width;
  } cases[] = {
      {"CREATE TABLE \"CWA\" (\"RID\" INTEGER PRIMARY KEY, \"NAME1\" VARCHAR(50) NOT NULL DEFAULT '', "
       "\"CODE\" CHAR(4), \"NOTE\" TEXT, \"PRICE\" NUMERIC(12,2), CONSTRAINT \"u\" UNIQUE (\"NAME1\"))",
       "CWA", "NAME1", 50},
      {nullptr, "cwa", "name1", 50},  // letter case does not matter
      {nullptr, "CWA", "CODE", 4},
      {nullptr, "CWA", "NOTE", 0},
      {nullptr, "CWA", "PRICE", 0},
      {nullptr, "CWA", "NONE", 0},
      {"ALTER TABLE \"CWA\" ADD COLUMN \"SAAT\" VARCHAR(15) NOT NULL DEFAULT ''", "CWA", "SAAT", 15},
      {"ALTER TABLE \"CWA\" ALTER COLUMN \"NAME1\" TYPE VARCHAR(1000)", "CWA", "NAME1", 1000},
      {"ALTER TABLE \"CWA\" ALTER COLUMN \"CODE\" TYPE TEXT", "CWA", "CODE", 0},
      {"ALTER TABLE \"CWA\" RENAME COLUMN \"SAAT\" TO \"TIME\"", "CWA", "TIME", 15},
      {nullptr, "CWA", "SAAT", 0},
      {"ALTER TABLE \"CWA\" RENAME TO \"CWB\"", "CWB", "NAME1", 1000},
      {nullptr, "CWA", "NAME1", 0},
      {"CREATE TABLE IF NOT EXISTS \"CWC\" (\"K\" VARCHAR(40) PRIMARY KEY, \"V\" INTEGER)", "CWC", "K", 40},
      {"DROP TABLE IF EXISTS \"CWC\"", "CWC", "K", 0},
  };
  for (const auto& c : cases) {
    if (c.ddl) db::DeclareColumns(QString::fromUtf8(c.ddl));
    EXPECT_EQ(db::ColumnWidth(c.table, c.column), c.width) << (c.ddl ? c.ddl : "") << " " << c.table << "." << c.column;
  }
}

TEST(ColumnWidths, TextsAreCountedInCharactersAsTheDatabasesCountThem) {
  EXPECT_EQ(db::TextLength(Letters(50)), 50);
  EXPECT_EQ(db::TextLength(QString::fromUtf8("\xF0\x9F\x92\x8A\xF0\x9F\x92\x8A")), 2);  // two pills: four UTF-16 units
  EXPECT_EQ(db::TextLength(QString()), 0);
}

class TextWidthsTest : public testsupport::DatabaseTest {
 protected:
  std::vector<db::Migration> migrations() const override {
    return {{"widths", 1,
             {"CREATE TABLE \"CWT\" (\"RID\" {ID}, \"NAME1\" VARCHAR(10), \"NOTE\" TEXT, \"CODE\" CHAR(4), "
              "\"SALE\" BIGINT)"},
             {}}};
  }
  int rows() { return conn().scalar("SELECT COUNT(*) FROM \"CWT\"").toInt(); }
  QString name(const QVariant& rid) { return conn().scalar("SELECT \"NAME1\" FROM \"CWT\" WHERE \"RID\" = ?", {rid}).toString(); }
};

// Each way a text reaches a write, with a text that fits, one with blanks past the width,
// and one too long: both databases store the first two alike and refuse the third before
// sending anything.
TEST_P(TextWidthsTest, EveryWriteTakesTheColumnsWidthAndNoMore) {
  db::SetColumnCaption("CWT", "NAME1", QStringLiteral("نام کالا"));
  const QString pills = QString::fromUtf8("\xF0\x9F\x92\x8A").repeated(10);  // 10 characters, 20 units
  const struct {
    const char* what;
    QString text;
    QString stored;  // empty: refused
  } texts[] = {
      {"ten Persian letters", Letters(10), Letters(10)},
      {"ten characters outside the basic plane", pills, pills},
      {"blanks past the width", Letters(10) + "   ", Letters(10)},
      {"eleven letters", Letters(11), {}},
      {"a letter after blanks past the width", Letters(10) + "  x", {}},
  };
  using Write = std::function<QVariant(const QString&)>;  // the written row's key
  const std::pair<const char*, Write> writes[] = {
      {"InsertRow", [&](const QString& t) { return db::InsertRow(conn(), "CWT", {{"NAME1", t}, {"SALE", 1}}, "RID"); }},
      {"positional UPDATE",
       [&](const QString& t) {
         const QVariant rid = db::InsertRow(conn(), "CWT", {{"SALE", 2}}, "RID");
         conn().exec("UPDATE \"CWT\" SET \"SALE\" = ?, \"NAME1\" = ? WHERE \"RID\" = ?", {3, t, rid});
         return rid;
       }},
      {"named INSERT",
       [&](const QString& t) {
         db::Query q(conn(), "INSERT INTO \"CWT\" (\"SALE\", \"NAME1\") VALUES (:s, :n) RETURNING \"RID\"");
         q.bind(":s", 4).bind(":n", t).exec();
         return q.next() ? q.value(0) : QVariant();
       }},
      {"INSERT ... SELECT",
       [&](const QString& t) {
         db::Query q(conn(), "INSERT INTO \"CWT\" (\"NOTE\", \"NAME1\") SELECT ?, ? RETURNING \"RID\"");
         q.add(QStringLiteral("x")).add(t).exec();
         return q.next() ? q.value(0) : QVariant();
       }},
      {"Dataset::post",
       [&](const QString& t) {
         db::Dataset ds(&conn());
         ds.setSql("SELECT * FROM \"CWT\" ORDER BY \"RID\"");
         ds.setKeyTable("CWT", "RID");
         ds.setWritable(true);
         ds.open();
         ds.append();
         ds.setValue("NAME1", t);
         ds.post();
         return ds.value("RID");
       }},
  };
  for (const auto& [how, write] : writes) {
    for (const auto& c : texts) {
      SCOPED_TRACE(std::string(how) + ": " + c.what);
      conn().exec("DELETE FROM \"CWT\"");
      if (c.stored.isEmpty()) {
        const int before = rows();
        const quint64 sent = conn().exchangeCount();
        try {
          write(c.text);
          ADD_FAILURE() << "not refused";
        } catch (const db::TextTooLong& e) {
          EXPECT_EQ(e.column(), "NAME1");
          EXPECT_EQ(e.width(), 10);
          EXPECT_TRUE(e.message().contains(QStringLiteral("«نام کالا»"))) << e.message().toStdString();
          EXPECT_TRUE(e.message().contains(QStringLiteral("چيزي ثبت نشد"))) << e.message().toStdString();
        }
        if (std::string(how) == "positional UPDATE") {
          // The row was written before; the update changed nothing of it.
          EXPECT_EQ(rows(), 1);
          EXPECT_TRUE(conn().scalar("SELECT \"NAME1\" FROM \"CWT\"").isNull());
        } else {
          // The dataset reads its rows first; the others send nothing at all.
          if (std::string(how) != "Dataset::post") EXPECT_EQ(conn().exchangeCount(), sent) << "nothing was sent";
          EXPECT_EQ(rows(), before);
        }
      } else {
        const QVariant rid = write(c.text);
        EXPECT_EQ(name(rid), c.stored);
      }
    }
  }
  EXPECT_EQ(conn().transactionDepth(), 0);
}

// A statement checked before takes the width the table has now: redefined wider, the
// same statement stores the longer text; narrower again, it refuses it.
TEST_P(TextWidthsTest, AStatementCheckedBeforeFollowsTheTablesNewWidth) {
  const QString insert = QStringLiteral("INSERT INTO \"CWT2\" (\"NAME1\") VALUES (?)");
  const auto define = [&](int width) {
    conn().exec(QStringLiteral("DROP TABLE IF EXISTS \"CWT2\""));
    conn().exec(QStringLiteral("CREATE TABLE \"CWT2\" (\"NAME1\" VARCHAR(%1))").arg(width));
  };
  define(5);
  conn().exec(insert, {Letters(5)});
  EXPECT_THROW(conn().exec(insert, {Letters(8)}), db::TextTooLong);
  define(10);
  conn().exec(insert, {Letters(8)});
  EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM \"CWT2\"").toInt(), 1);
  define(5);
  EXPECT_THROW(conn().exec(insert, {Letters(8)}), db::TextTooLong);
  conn().exec(QStringLiteral("DROP TABLE \"CWT2\""));
}

TEST_P(TextWidthsTest, ARefusedTextLeavesNothingOfItsUnitOfWork) {
  {
    db::Transaction tx(conn());
    db::InsertRow(conn(), "CWT", {{"NAME1", QStringLiteral("کوتاه")}});
    EXPECT_THROW(db::InsertRow(conn(), "CWT", {{"NAME1", Letters(60)}}), db::TextTooLong);
  }
  EXPECT_EQ(rows(), 0);
  EXPECT_EQ(conn().transactionDepth(), 0);
  // Columns without a width take any length; numbers are not texts.
  db::InsertRow(conn(), "CWT", {{"NOTE", Letters(5000)}, {"SALE", qlonglong(123456789012LL)}, {"CODE", "AB12"}});
  EXPECT_EQ(rows(), 1);
  EXPECT_THROW(db::InsertRow(conn(), "CWT", {{"CODE", "AB123"}}), db::TextTooLong);
}

// A text too long in a statement whose shape the check does not read (an expression
// around the value): PostgreSQL refuses it, and the counter reads a Persian refusal, the
// driver's words kept behind it; nothing is written.
TEST_P(TextWidthsTest, ATextTooLongThatPassesTheCheckIsRefusedInPersianByPostgres) {
  const QVariant rid = db::InsertRow(conn(), "CWT", {{"SALE", 1}}, "RID");
  const QString sql = "UPDATE \"CWT\" SET \"NAME1\" = LOWER(?) WHERE \"RID\" = ?";
  if (!conn().dialect().isPostgres()) {
    conn().exec(sql, {Letters(11), rid});  // SQLite keeps any length
    EXPECT_EQ(name(rid), Letters(11));
    return;
  }
  try {
    db::Transaction tx(conn());
    conn().exec(sql, {Letters(11), rid});
    FAIL() << "not refused";
  } catch (const db::RowRefused& e) {
    EXPECT_TRUE(db::IsPersianText(e.message()));
    EXPECT_TRUE(e.message().contains(QStringLiteral("چيزي ثبت نشد"))) << e.message().toStdString();
    EXPECT_FALSE(e.unexpected());
    EXPECT_TRUE(e.technical().contains("varying(10)")) << e.technical().toStdString();
  }
  EXPECT_TRUE(conn().scalar("SELECT \"NAME1\" FROM \"CWT\" WHERE \"RID\" = ?", {rid}).isNull());
  EXPECT_EQ(conn().transactionDepth(), 0);
}

// A column no screen named is called by a general name, else by its code.
TEST_P(TextWidthsTest, TheMessageNamesTheFieldInPersian) {
  try {
    db::InsertRow(conn(), "CWT", {{"CODE", "ABCDE"}});
    FAIL() << "not refused";
  } catch (const db::TextTooLong& e) {
    EXPECT_TRUE(e.message().contains(QStringLiteral("«CODE»"))) << e.message().toStdString();
    EXPECT_TRUE(e.message().contains(QStringLiteral("5 حرف")));
  }
  EXPECT_EQ(db::ColumnCaption("ANY", "OPRATO"), QStringLiteral("نام کاربر"));
}

INSTANTIATE_TEST_SUITE_P(Backends, TextWidthsTest, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
