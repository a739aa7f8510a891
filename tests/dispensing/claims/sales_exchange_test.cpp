// The sales exchange into the reception's Paradox tables A1.DB and A2.DB.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "db/tables.h"
#include "dispensing/claims/core/paradox_table.h"
#include "dispensing/claims/core/sales_exchange.h"
#include "tests/dispensing/claims/claims_fixture.h"

using namespace dispensing::claims;
namespace px = dispensing::claims::paradox;

namespace {

// The reception's tables as it makes them: every column text, the header's name short
// enough that a long one is refused; A1 may be keyed by NUMFA (a number) with its index.
QList<px::Field> Fields(const QStringList& columns, int nameLength = 40) {
  QList<px::Field> f;
  for (const QString& c : columns)
    f.append({c, px::kAlpha, c == QLatin1String("NUMEBK") ? nameLength : (c.startsWith("NAME") ? 60 : 30), 0});
  return f;
}

QByteArray Digest(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1);
}

class SalesExchangeTest : public claimstest::ClaimsDb {
 protected:
  void SetUp() override {
    ClaimsDb::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    ASSERT_TRUE(dir_.isValid());
    makeTables();
  }
  QString path(const QString& name) const { return QDir(dir_.path()).filePath(name); }
  void makeTables(bool keyed = false) {
    QString error;
    QList<px::Field> header = Fields(ExchangeHeaderColumns(), 12);
    if (keyed) header[0] = {QStringLiteral("NUMFA"), px::kLong, 4, 0};
    ASSERT_TRUE(px::CreateTable(path("A1.DB"), header, 1256, keyed ? 1 : 0, &error)) << error.toStdString();
    if (keyed) ASSERT_TRUE(px::WritePrimaryIndex(path("A1.DB"), path("A1.PX"), &error)) << error.toStdString();
    ASSERT_TRUE(px::CreateTable(path("A2.DB"), Fields(ExchangeLineColumns()), 1256, 0, &error)) << error.toStdString();
  }
  // Three prescriptions in Farvardin 1403 (the second, kept from an older program, without
  // lines) and one after it.
  void addMonth() {
    const QString cold = QStringLiteral("قرص سرماخوردگی");
    claimstest::Rx eleven{11, QStringLiteral("آزاد"), "14030115", QStringLiteral("مريم")};
    eleven.lines = {line("A", "2.00", cold), line("B", "1", cold)};
    addRx(eleven);
    addOldHeader({7, QStringLiteral("آزاد"), "14030115", QStringLiteral("علی")});
    claimstest::Rx thirty{30, QStringLiteral("آزاد"), "14030102"};
    thirty.lines = {line("C", "3", cold)};
    addRx(thirty);
    claimstest::Rx forty{40, QStringLiteral("آزاد"), "14030201"};
    forty.lines = {line("D", "1", cold)};
    addRx(forty);
  }
  // A line of 12,000 rials a unit.
  static claimstest::RxLine line(const char* name, const char* count, const QString& name3) {
    claimstest::RxLine l;
    l.name = QString::fromLatin1(name);
    l.count = QString::fromLatin1(count);
    l.total = 12000 * QString::fromLatin1(count).toDouble();
    l.unitPrice = 12000;
    l.name3 = name3;
    return l;
  }
  // A prescription header kept from an older program without its lines, which the
  // program no longer registers: the audit names it.
  void addOldHeader(const claimstest::Rx& r) {
    insertOldHeader(r);
    testdb_->expectAuditFindings({QStringLiteral("C2 NUMFA %1: the count of its lines in C22 is 0, expected at least 1").arg(r.number)});
  }
  // The same header, for a test that deletes it again before it ends.
  void insertOldHeader(const claimstest::Rx& r) {
    db::InsertRow(conn(), QStringLiteral("C2"),
                  {{"NUMFA", r.number}, {"SHOMAR", r.number}, {"NOEFRO", r.saleType}, {"TARIWW", r.visit},
                   {"TARIK1", r.visit}, {"NUMEBK", r.firstName}, {"NUMEBB", r.familyName}});
  }
  std::vector<QStringList> rows(const QString& name) {
    QString error;
    const auto r = px::ReadRows(path(name), &error);
    EXPECT_TRUE(r.has_value()) << error.toStdString();
    return r ? std::vector<QStringList>(r->begin(), r->end()) : std::vector<QStringList>{};
  }
  QStringList column(const QString& name, const QString& col) {
    const int i = px::ReadInfo(path(name), nullptr)->indexOf(col);
    QStringList out;
    for (const QStringList& r : rows(name)) out << r.value(i);
    return out;
  }
  SalesExchangeOutcome send(const QString& from, const QString& to, const SalesExchangeHooks& hooks = {}) {
    return SendSalesExchange(conn(), dir_.path(), from, to, hooks);
  }
  std::pair<QByteArray, QByteArray> digests() { return {Digest(path("A1.DB")), Digest(path("A2.DB"))}; }
  QStringList leftovers() {
    return QDir(dir_.path()).entryList({QStringLiteral("*.new"), QStringLiteral("*.old")}, QDir::Files);
  }

  QTemporaryDir dir_;
};

TEST_P(SalesExchangeTest, APeriodGivesExactlyItsPrescriptionsInOrderWithTheTablesDefinitionsKept) {
  addMonth();
  const px::TableInfo before1 = *px::ReadInfo(path("A1.DB"), nullptr);
  const px::TableInfo before2 = *px::ReadInfo(path("A2.DB"), nullptr);
  // An earlier send of the next month leaves rows that the new send replaces.
  ASSERT_TRUE(send("14030201", "14030231").sent());
  ASSERT_EQ(column("A1.DB", "SHOMAR"), QStringList{"40"});

  const SalesExchangeOutcome o = send("14030101", "14030131");
  ASSERT_TRUE(o.sent()) << o.message.toStdString();
  EXPECT_EQ(o.prescriptions, 3);
  EXPECT_EQ(o.lines, 3);
  EXPECT_TRUE(o.message.contains(QStringLiteral("3 نسخه")));
  // By visit date, then number; the prescription without lines is there too.
  EXPECT_EQ(o.numbers, (QStringList{"30", "7", "11"}));
  EXPECT_EQ(column("A1.DB", "SHOMAR"), (QStringList{"30", "7", "11"}));
  EXPECT_EQ(column("A1.DB", "TARIWW"), (QStringList{"14030102", "14030115", "14030115"}));
  // The Persian yeh the code page lacks is written as the Arabic one.
  EXPECT_EQ(column("A1.DB", "NUMEBK")[1], QStringLiteral("علي"));
  // Lines by prescription, then line number; counts as numbers.
  EXPECT_EQ(column("A2.DB", "NUMFA"), (QStringList{"30", "11", "11"}));
  EXPECT_EQ(column("A2.DB", "NAME1"), (QStringList{"C", "A", "B"}));
  EXPECT_EQ(column("A2.DB", "NAMBER"), (QStringList{"3", "2", "1"}));
  EXPECT_EQ(column("A2.DB", "NAME3")[0], QStringLiteral("قرص سرماخوردگي"));

  const px::TableInfo after1 = *px::ReadInfo(path("A1.DB"), nullptr);
  const px::TableInfo after2 = *px::ReadInfo(path("A2.DB"), nullptr);
  EXPECT_EQ(after1.fields, before1.fields);
  EXPECT_EQ(after2.fields, before2.fields);
  EXPECT_EQ(after1.codePage, 1256);
  EXPECT_EQ(after2.codePage, 1256);
  EXPECT_EQ(after1.tableName, before1.tableName);
  EXPECT_EQ(ExchangeHeaderNumbers(dir_.path(), nullptr), (QStringList{"30", "7", "11"}));
  EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(' ').toStdString();
}

TEST_P(SalesExchangeTest, AKeyedTableGetsItsIndexRebuiltWithIt) {
  makeTables(true);
  addMonth();
  const SalesExchangeOutcome o = send("14030101", "14030131");
  ASSERT_TRUE(o.sent()) << o.message.toStdString();
  // A keyed table holds its records in key order, and its index matches them.
  EXPECT_EQ(column("A1.DB", "NUMFA"), (QStringList{"7", "11", "30"}));
  QString error;
  EXPECT_TRUE(px::PrimaryIndexMatches(path("A1.DB"), path("A1.PX"), &error)) << error.toStdString();
  EXPECT_TRUE(leftovers().isEmpty());
}

TEST_P(SalesExchangeTest, AFailureHalfWayLeavesThePreviousFilesWhole) {
  addMonth();
  ASSERT_TRUE(send("14030201", "14030231").sent());
  const auto before = digests();
  // A name longer than the reception's field: the second prescription stops the send.
  insertOldHeader({8, QStringLiteral("آزاد"), "14030110", QStringLiteral("عبدالرحمن محمدزاده")});
  SalesExchangeOutcome o = send("14030101", "14030131");
  EXPECT_EQ(o.status, SalesExchangeOutcome::Status::kRefused);
  EXPECT_TRUE(o.message.contains(QStringLiteral("NUMEBK"))) << o.message.toStdString();
  EXPECT_EQ(digests(), before);
  EXPECT_TRUE(leftovers().isEmpty());
  conn().exec("DELETE FROM \"C2\" WHERE \"NUMFA\" = 8");

  // The file system fails after the headers' table was put in place: both come back.
  o = send("14030101", "14030131", {nullptr, [](const QString& p) { return !p.endsWith("A2.DB"); }});
  EXPECT_EQ(o.status, SalesExchangeOutcome::Status::kRefused);
  EXPECT_EQ(digests(), before);
  EXPECT_EQ(column("A1.DB", "SHOMAR"), QStringList{"40"});
  EXPECT_TRUE(leftovers().isEmpty());

  // A lines table keyed by the prescription alone refuses a prescription's second line
  // once the headers' new file is finished: that file does not stay beside the tables.
  QList<px::Field> keyedLines = Fields(ExchangeLineColumns());
  keyedLines[0] = {QStringLiteral("NUMFA"), px::kLong, 4, 0};
  QString error;
  ASSERT_TRUE(px::CreateTable(path("A2.DB"), keyedLines, 1256, 1, &error)) << error.toStdString();
  const auto keyed = digests();
  o = send("14030101", "14030131");
  EXPECT_EQ(o.status, SalesExchangeOutcome::Status::kRefused) << o.message.toStdString();
  EXPECT_EQ(digests(), keyed);
  EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(' ').toStdString();
}

TEST_P(SalesExchangeTest, AnEmptyPeriodLeavesTheTablesAndSaysSo) {
  addMonth();
  ASSERT_TRUE(send("14030201", "14030231").sent());
  const auto before = digests();
  const SalesExchangeOutcome o = send("14030301", "14030331");
  EXPECT_EQ(o.status, SalesExchangeOutcome::Status::kEmptyPeriod);
  EXPECT_EQ(o.prescriptions, 0);
  EXPECT_FALSE(o.message.isEmpty());
  EXPECT_EQ(digests(), before);
}

struct RefusalCase {
  const char* name;
  std::function<void(const QString& dir)> spoil;
  const char* named;  // what the message names
};

TEST_P(SalesExchangeTest, TablesThatCannotTakeTheSendAreNamedAndNothingIsSent) {
  const RefusalCase cases[] = {
      {"missing lines table", [](const QString& d) { QFile::remove(d + "/A2.DB"); }, "A2.DB"},
      {"both missing",
       [](const QString& d) {
         QFile::remove(d + "/A1.DB");
         QFile::remove(d + "/A2.DB");
       },
       "A1.DB و A2.DB"},
      {"secondary index",
       [](const QString& d) {
         QFile f(d + "/A1.X02");
         f.open(QIODevice::WriteOnly);
         f.write("x");
       },
       "A1.X02"},
      {"column missing",
       [](const QString& d) {
         QList<px::Field> f = Fields(ExchangeLineColumns());
         f.removeAt(ExchangeLineColumns().indexOf("TAGHAZ"));
         px::CreateTable(d + "/A2.DB", f, 1256, 0, nullptr);
       },
       "TAGHAZ"},
  };
  addMonth();
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.name);
    for (const QString& f : QDir(dir_.path()).entryList(QDir::Files)) QFile::remove(path(f));
    makeTables();
    c.spoil(dir_.path());
    const QByteArray a1 = Digest(path("A1.DB"));
    const SalesExchangeOutcome o = send("14030101", "14030131");
    EXPECT_EQ(o.status, SalesExchangeOutcome::Status::kRefused);
    EXPECT_TRUE(o.message.contains(QString::fromUtf8(c.named))) << o.message.toStdString();
    EXPECT_EQ(Digest(path("A1.DB")), a1);
    EXPECT_TRUE(leftovers().isEmpty());
  }
}

INSTANTIATE_TEST_SUITE_P(Backends, SalesExchangeTest, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
