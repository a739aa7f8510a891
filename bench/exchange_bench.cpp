// The health-information exchange at five years' scale (700,000 registered prescriptions,
// 3.5 million lines, 50,000 goods): the retrieval of one month's insured prescriptions on
// SQLite (argument 0) and on the PostgreSQL server PHARMACY_BENCH_PG names (argument 1);
// building one message of five lines; 1,000 messages posted to a stand-in exchange on
// loopback that answers at once.
// The SQLite database is built once and kept in PHARMACY_EXCHANGE_BENCH_DB
// (/tmp/exchange_bench.db); delete it to build it again.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <chrono>
#include <memory>

#include "bench/bench_runs.h"
#include "db/connection.h"
#include "db/schema.h"
#include "db/settings.h"
#include "db/transaction.h"
#include "dispensing/header/core/header_schema.h"
#include "eprescription/core/service_journal.h"
#include "eprescription/healthrecord/core/exchange_log.h"
#include "eprescription/healthrecord/core/exchange_message.h"
#include "eprescription/healthrecord/core/exchange_retrieval.h"
#include "eprescription/healthrecord/core/exchange_run.h"
#include "eprescription/healthrecord/core/exchange_security.h"
#include "goods/core/goods_schema.h"

namespace {

using namespace eprescription::healthrecord::exchange;

constexpr int kHeaders = 700000;
constexpr int kLinesEach = 5;
constexpr int kGoods = 50000;
// 1,800 days divided by 360 give the years 1399 to 1403, so a retrieval range has to fall within
// them to find rows.
constexpr int kDays = 1800;  // five years of twelve 30-day months from 1399/01/01

// The one schema list for both databases, with the core migrations at the front.
std::vector<db::Migration> Modules() {
  std::vector<db::Migration> all = db::CoreMigrations();
  for (auto&& l : {goods::GoodsMigrations(), dispensing::header::DispensingHeaderMigrations(),
                     eprescription::journal::JournalMigrations(), ExchangeMigrations()})
    all.insert(all.end(), l.begin(), l.end());
  return all;
}

// The rows, made by the database itself from a counter: a few statements.
void Fill(db::Connection& conn) {
  const bool pg = conn.dialect().kind() == db::Dialect::PostgreSQL;
  // Yields a FROM item n with a column i running from 0 to count - 1 in either dialect, so the
  // inserts below are written once. The recursive form stops at its bound: a count of 3 passes 2
  // and gives 0, 1, 2.
  const auto series = [pg](int count) {
    return pg ? QStringLiteral("generate_series(0, %1) AS n(i)").arg(count - 1)
              : QStringLiteral("(WITH RECURSIVE s(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM s WHERE i < %1) "
                               "SELECT i FROM s) AS n")
                    .arg(count - 1);
  };
  // The rows and the marker written at the end commit together. A fill that breaks off leaves no
  // marker, so a kept file is not mistaken for a complete one.
  db::Transaction tx(conn);
  // Goods: a generic code per item; one in a thousand insured items has code "00000".
  conn.exec(QStringLiteral("INSERT INTO \"D\" (\"NAME1\", \"COD5\", \"GROHKA\", \"ARTICL\", \"USABLE\") "
                           "SELECT 'DRUG ' || CAST(i AS VARCHAR(10)), "
                           "CASE WHEN i % 1000 = 7 THEN '00000' ELSE CAST(10000 + i % 90000 AS VARCHAR(10)) END, "
                           "?, CASE WHEN i % 10 = 3 THEN ? ELSE '' END, ? FROM %1")
                .arg(series(kGoods)),
            {QStringLiteral("دارو"), QStringLiteral("غيربيمه اي"), QStringLiteral("دارد")});
  // The sale types: the reported ones and three others, in turn.
  QStringList types = ReportedSaleTypes();
  types << QStringLiteral("آزاد") << QStringLiteral("بيمه ايران") << QStringLiteral("خدمات درماني-ايرانيان");
  conn.exec(QStringLiteral("CREATE TABLE \"BENCH_TYPES\" (\"K\" INTEGER, \"NAME\" VARCHAR(100))"));
  // K must run from 0 without gaps, because the headers join on i modulo the number of types. A
  // missing K would silently drop its share of the headers.
  for (int k = 0; k < types.size(); ++k)
    conn.exec(QStringLiteral("INSERT INTO \"BENCH_TYPES\" VALUES (?, ?)"), {k, types[k]});
  // Headers: day d = i * kDays / kHeaders; yyyymmdd from d; times from 08:00 a minute apart.
  const QString ymd = QStringLiteral(
      "CAST((1399 + (i * %1 / %2) / 360) * 10000 + (1 + ((i * %1 / %2) % 360) / 30) * 100 + 1 + (i * %1 / %2) % 30 "
      "AS VARCHAR(8))")
                          .arg(kDays)
                          .arg(kHeaders);
  // Pads to two digits by adding 100 and cutting off the first character: 8 becomes 108 and then
  // 08.
  const QString two = QStringLiteral("SUBSTR(CAST(100 + %1 AS VARCHAR(3)), 2, 2)");
  // Header i = 350000 falls on day 900, which gives 1399 + 2 years, month 7, day 1, so 14010701.
  // The times run from 08:00 to 14:28, then start over. The largest i * kDays is 1,259,998,200,
  // which fits PostgreSQL's 32-bit integer; beyond about 1.19 million headers it would overflow.
  // The space after each SQL modulo sign matters, since QString::arg reads a percent sign followed
  // by a digit as a place marker.
  conn.exec(QStringLiteral(
                "INSERT INTO \"C2\" (\"NUMFA\", \"SHOMAR\", \"TARIK1\", \"TARIKS\", \"SAATSA\", \"NOEFRO\", \"NUNZAM\", "
                "\"TAKHAS\", \"NUMBEM\", \"TARIW1\", \"NUMSAF\", \"JAMBEM\", \"HAGHFA\", \"SAHMBE\") "
                "SELECT i + 1, i + 1, t, SUBSTR(t, 1, 4) || '/' || SUBSTR(t, 5, 2) || '/' || SUBSTR(t, 7, 2), "
                "%2 || ':' || %3 || ':00', b.\"NAME\", '12345', ?, '0012345678', '1405/06/31', "
                "CAST(1 + i % 60 AS VARCHAR(5)), 150000, 20000, 45000 "
                "FROM (SELECT i, %1 AS t FROM %4) AS h JOIN \"BENCH_TYPES\" b ON b.\"K\" = h.i % %5")
                .arg(ymd, two.arg(QStringLiteral("8 + (i % 389) / 60")), two.arg(QStringLiteral("(i % 389) % 60")),
                     series(kHeaders))
                .arg(types.size()),
            {QStringLiteral("عمومي")});
  // The helper table goes before the commit, so it does not stay in the kept database.
  conn.exec(QStringLiteral("DROP TABLE \"BENCH_TYPES\""));
  // Five consecutive counts share a prescription: i = 7 gives NUMFA 2, RADEF 3 and COD1 5434. As
  // 7919 shares no factor with 50,000, each run of 50,000 lines uses every code from 1 to 50,000
  // once, in scattered order. This relies on the goods being numbered from 1, as their insert
  // gives no COD1.
  conn.exec(QStringLiteral("INSERT INTO \"C22\" (\"NUMFA\", \"RADEF\", \"COD1\", \"GROHKA\", \"ARTICL\", \"NAMBER\", "
                           "\"SALE1T\", \"SAHMSA\", \"SAHMBE\") "
                           "SELECT 1 + i / %1, 1 + i % %1, 1 + ((i % %2) * 7919) % %2, ?, '', 2, '100000', 70000, 30000 "
                           "FROM %3")
                .arg(kLinesEach)
                .arg(kGoods)
                .arg(series(kHeaders * kLinesEach)),
            {QStringLiteral("دارو")});
  // Shared compares this value with kHeaders to decide whether a kept file can be reused.
  db::WriteSetting(conn, QStringLiteral("bench/exchange_rows"), QString::number(kHeaders));
  tx.commit();
  // Refreshes the planner's statistics after the bulk load, so that query plans are chosen from
  // the real table sizes.
  conn.exec(QStringLiteral("ANALYZE"));
}

// Shared fills exactly one of the two pointers before handing the object out, and conn() hides
// which one from the benchmarks.
struct Database {
  std::unique_ptr<bench::BenchDatabase> fresh;  // PostgreSQL
  std::unique_ptr<db::Connection> kept;         // SQLite, kept between runs
  db::Connection& conn() { return fresh ? *fresh->conn : *kept; }
};

std::unique_ptr<Database> sqliteDatabase, pgDatabase;

// Closed with the application, while QtSql still has its connection list.
void CloseDatabases() {
  sqliteDatabase.reset();
  pgDatabase.reset();
}

// Builds each database on first use and returns the same one afterwards, so the benchmarks in a
// run share the cost of filling it.
Database& Shared(bool postgres) {
  // The static makes the registration happen once, however often Shared is called.
  static const bool closedWithTheApplication = (qAddPostRoutine(CloseDatabases), true);
  (void)closedWithTheApplication;
  std::unique_ptr<Database>& d = postgres ? pgDatabase : sqliteDatabase;
  if (d) return *d;
  d = std::make_unique<Database>();
  if (postgres) {
    d->fresh = std::make_unique<bench::BenchDatabase>(QStringLiteral("exchange_bench"), true,
                                                      std::initializer_list<std::vector<db::Migration>>{Modules()});
    Fill(*d->fresh->conn);
    return *d;
  }
  QString path = qEnvironmentVariable("PHARMACY_EXCHANGE_BENCH_DB");
  if (path.isEmpty()) path = QStringLiteral("/tmp/exchange_bench.db");
  d->kept = std::make_unique<db::Connection>(db::ConnectionSettings::sqlite(path));
  if (!d->kept->open()) qFatal("cannot open the benchmark database");
  // The schema is brought up before the marker is read, so the settings table exists even in a new
  // file. There the marker is absent and the fill follows.
  db::UpgradeSchema(*d->kept, Modules());
  // Only the header count is checked. Changing kHeaders rebuilds the file, but a change to the
  // lines, goods or statements in Fill leaves an old file in use until it is deleted.
  if (db::ReadSetting(*d->kept, QStringLiteral("bench/exchange_rows")) != QString::number(kHeaders)) {
    // The connection is closed before its file is removed, and a new one then creates an empty
    // file at the same path.
    d->kept.reset();
    QFile::remove(path);
    d->kept = std::make_unique<db::Connection>(db::ConnectionSettings::sqlite(path));
    if (!d->kept->open()) qFatal("cannot open the benchmark database");
    db::UpgradeSchema(*d->kept, Modules());
    Fill(*d->kept);
  }
  return *d;
}

// These thirty days are days 1260 to 1289 of the filled span and hold 11,667 headers of all sale
// types, before the retrieval picks its own.
RetrievalRange Month() {
  RetrievalRange r;
  r.fromDate = QStringLiteral("1402/07/01");
  r.toDate = QStringLiteral("1402/07/30");
  r.includeAccepted = true;
  return r;
}

void BM_RetrieveOneMonth(benchmark::State& state) {
  const bool pg = state.range(0) != 0;
  // Leaves before Shared is called, so no PostgreSQL database is built when the benchmark is
  // skipped.
  if (bench::SkipWithoutPostgres(state, pg)) return;
  Database& d = Shared(pg);
  state.SetLabel(pg ? "PostgreSQL" : "SQLite");
  size_t found = 0;
  bench::Timed(state, [&] { found = Retrieve(d.conn(), Month()).prescriptions.size(); });
  // Reporting the number found lets the two databases be checked against each other: the same fill
  // should give the same count.
  state.counters["prescriptions"] = double(found);
}
BENCHMARK(BM_RetrieveOneMonth)->Arg(0)->Arg(1)->Iterations(10)->Unit(benchmark::kMillisecond);

ExchangePrescription FiveLines() {
  ExchangePrescription p;
  p.number = 1;
  p.date = QStringLiteral("1402/07/12");
  p.saleType = QStringLiteral("تامين اجتماعي-بيماران عادي");
  p.councilNumber = QStringLiteral("12345");
  p.speciality = QStringLiteral("بيماريهاي داخلي");
  p.insuredNumber = QStringLiteral("0012345678");
  p.bookletValidity = QStringLiteral("1405/06/31");
  p.pageNumber = QStringLiteral("12");
  p.total = QStringLiteral("150000");
  p.technicalFee = QStringLiteral("20000");
  p.patientShare = QStringLiteral("45000");
  for (int i = 1; i <= 5; ++i)
    p.lines.push_back({i, QStringLiteral("1234%1").arg(i), QStringLiteral("2"), QStringLiteral("100000"),
                       QStringLiteral("70000"), QStringLiteral("30000")});
  return p;
}

// The prescription, settings and site identifiers are prepared once. The clock covers making the
// id, encrypting it, building the payload and putting the text together.
void BM_BuildOneMessage(benchmark::State& state) {
  const ExchangePrescription p = FiveLines();
  ExchangeSettings s = DefaultSettings();
  const SiteIdentifiers site = ReadSiteIdentifiers();
  SimulatedSecurityLibrary library;
  std::vector<double> ms;
  size_t bytes = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    // The message carries this id both plain and encrypted, so it is made once and used for both;
    // two calls could straddle a clock tick and disagree.
    const QString plain = PlainId(QDateTime::currentDateTime());
    const std::string text = MessageText(Payload(p, s, site), {s.pharmacyId, plain, library.encryptedId(plain, s.pharmacyId)});
    ms.push_back(bench::Since(t0));
    bytes = text.size();
  }
  bench::Report(state, ms);
  state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_BuildOneMessage)->Iterations(2000)->Unit(benchmark::kMicrosecond);

// A stand-in exchange that accepts every message at once.
class StandIn : public QObject {
 public:
  StandIn() {
    // No port is given, so the system picks a free one. url() must therefore be asked for after
    // construction, when the port is known.
    server_.listen(QHostAddress::LocalHost);
    connect(&server_, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket* s = server_.nextPendingConnection())
        connect(s, &QTcpSocket::readyRead, this, [this, s] { answer(s); });
    });
  }
  QString url() const { return QStringLiteral("http://127.0.0.1:%1/dispatch").arg(server_.serverPort()); }

 private:
  void answer(QTcpSocket* s) {
    // Data can arrive in pieces, so each socket has its own buffer that keeps an unfinished
    // request until the next readyRead.
    QByteArray& b = buffers_[s];
    b += s->readAll();
    // One read may bring more than one request. The loop answers each complete one and returns
    // when the headers or the body are still short.
    while (true) {
      const int end = b.indexOf("\r\n\r\n");
      if (end < 0) return;
      int length = 0;
      // The header name with its colon is 15 characters long, hence mid(15). Trimming drops the
      // carriage return that splitting on the newline leaves. Without such a header the length
      // stays 0.
      for (const QByteArray& line : b.left(end).split('\n'))
        if (line.trimmed().toLower().startsWith("content-length:")) length = line.mid(15).trimmed().toInt();
      if (b.size() < end + 4 + length) return;
      // Removes the headers, the four-byte separator and the body, and leaves the start of any
      // following request in place.
      b.remove(0, end + 4 + length);
      static const QByteArray body = "{\"TYPE\":\"ORDINARY\"}";
      s->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
               QByteArray::number(body.size()) + "\r\n\r\n" + body);
    }
  }
  QTcpServer server_;
  QHash<QTcpSocket*, QByteArray> buffers_;
};

void BM_ThousandMessages(benchmark::State& state) {
  Database& d = Shared(false);
  StandIn standIn;
  ExchangeSettings s = DefaultSettings();
  s.endpoint = standIn.url();
  SimulatedSecurityLibrary library;
  std::vector<ExchangePrescription> list = Retrieve(d.conn(), Month()).prescriptions;
  // The min keeps resize from growing a short list, which would fill it up with blank
  // prescriptions.
  list.resize(std::min<size_t>(list.size(), 1000));
  if (list.size() < 1000) state.SkipWithError("fewer than 1,000 prescriptions in the month");
  std::vector<double> ms;
  int accepted = 0;
  for (auto _ : state) {
    // Each pass starts with an empty log, and the deletion falls before t0, so it is not in the
    // recorded times.
    d.conn().exec(QStringLiteral("DELETE FROM \"HIXLOG\""));
    ExchangeRun run(d.conn(), library);
    QEventLoop loop;
    // Both outcomes end the loop. With only finished connected, a failed run would leave
    // loop.exec() waiting forever.
    QObject::connect(&run, &ExchangeRun::finished, &loop, &QEventLoop::quit);
    QObject::connect(&run, &ExchangeRun::failed, &loop, &QEventLoop::quit);
    const auto t0 = std::chrono::steady_clock::now();
    run.start(list, s, ReadSiteIdentifiers());
    loop.exec();
    ms.push_back(bench::Since(t0));
    accepted = run.accepted();
  }
  // The SQLite file outlives the process, so the last pass's log rows are removed here rather than
  // left for the next run.
  d.conn().exec(QStringLiteral("DELETE FROM \"HIXLOG\""));
  bench::Report(state, ms);
  state.counters["accepted"] = accepted;
}
BENCHMARK(BM_ThousandMessages)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return bench::Main(argc, argv); }
