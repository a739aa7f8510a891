// The dispensing screen's side panels:
//  - a group edit of the coverage lists: the five insurers of the group panel with lists
//    of 20,000 goods each, one goods item's price, share and condition stored for all
//    five and the review list (the first insurer's, by name) read again, as leaving the
//    field does; on SQLite (argument 0) and on the PostgreSQL server PHARMACY_BENCH_PG
//    names (argument 1);
//  - the physician's prescription viewer switched on for an admission with three
//    scanned pages of about 2 MB each: the pages read no larger than a 1366x768 screen,
//    as the dispensing screen reads them, and made into the pictures.
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <memory>

#include "bench/bench_runs.h"
#include "db/connection.h"
#include "db/dataset.h"
#include "db/schema.h"
#include "db/transaction.h"
#include "dispensing/claims/core/coverage_lists.h"
#include "dispensing/core/clinic_admissions.h"
#include "dispensing/core/dispensing_schema.h"

namespace {

using namespace dispensing::claims;

constexpr int kGoods = 20000;

// The five lists, every goods item on each, made by the database from a counter.
void Fill(db::Connection& conn) {
  const bool pg = conn.dialect().isPostgres();
  const QString series =
      pg ? QStringLiteral("generate_series(1, %1) AS n(i)").arg(kGoods)
         : QStringLiteral("(WITH RECURSIVE s(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM s WHERE i < %1) SELECT i FROM s) AS n")
               .arg(kGoods);
  db::Transaction tx(conn);
  for (const QString& insurer : GroupInsurers())
    conn.exec(QStringLiteral("INSERT INTO \"CKHARG\" (\"COD1\", \"NAME1\", \"FORM\", \"DOZ\", \"NUMEBE\", \"KHAREJ\", "
                             "\"SALE1\", \"TAKHAS\", \"PRODUC\") "
                             "SELECT i, 'DRUG ' || CAST(i AS VARCHAR(10)), 'TAB', '5MG', ?, '-', 1000 + i, '-', '70' FROM %1")
                  .arg(series),
              {insurer});
  tx.commit();
}

void GroupEdit(benchmark::State& state) {
  const bool pg = state.range(0) == 1;
  if (bench::SkipWithoutPostgres(state, pg)) return;
  bench::BenchDatabase d(QStringLiteral("pharmacy_bench_coverage"), pg, {dispensing::DispensingMigrations()});
  Fill(*d.conn);
  // The review list as the panel opens it: the chosen insurer's rows by name.
  db::Dataset list(d.conn.get());
  list.setSql(QStringLiteral("SELECT * FROM \"CKHARG\" WHERE \"NUMEBE\" = :insurer ORDER BY \"NAME1\", \"COD1\", \"PRIMAR\""));
  list.bind(QStringLiteral(":insurer"), GroupInsurers().first());
  list.setKeyTable(QStringLiteral("CKHARG"), QStringLiteral("PRIMAR"));
  list.open();
  list.moveTo(kGoods / 2);
  const qint64 goods = list.value(QStringLiteral("COD1")).toLongLong();
  int run = 0;
  bench::Timed(state, [&] {
    const CoverageValues typed{QString::number(5000 + run % 7), QString::number(60 + run % 30),
                               run % 2 ? QStringLiteral("بيمارستاني") : QStringLiteral("-")};
    ++run;
    const CoverageEditOutcome out = EditCoverageGroup(*d.conn, goods, GroupInsurers(), typed);
    if (out.updated != GroupInsurers().size()) state.SkipWithError("not every list was changed");
    list.refresh();
  });
}

// A scanned page of A4 at 300 dots per inch with enough grain to weigh about 2 MB.
QByteArray ScannedPage() {
  QImage page(2480, 3508, QImage::Format_RGB32);
  page.fill(Qt::white);
  auto* random = QRandomGenerator::global();
  for (int y = 0; y < page.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(page.scanLine(y));
    for (int x = 0; x < page.width(); ++x) {
      const int v = 200 + int(random->bounded(56));
      line[x] = qRgb(v, v, v - 10);
    }
  }
  QPainter p(&page);
  p.setFont(QFont(QStringLiteral("Sans"), 40));
  for (int row = 0; row < 40; ++row) p.drawText(200, 300 + row * 80, QStringLiteral("Rx  Amoxicillin 500 mg  #%1").arg(row));
  p.end();
  QByteArray best;
  for (int quality = 40; quality <= 95; quality += 5) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    page.save(&buffer, "JPEG", quality);
    best = bytes;
    if (bytes.size() >= 2 * 1024 * 1024) break;
  }
  return best;
}

void ViewerPages(benchmark::State& state) {
  QTemporaryDir dir;
  const QString prefix = dir.path() + QLatin1Char('/');
  const qint64 admission = 4711;
  const QByteArray page = ScannedPage();
  for (const char letter : {'A', 'B', 'C'}) {
    QFile f(prefix + QString::number(admission) + QLatin1Char(letter) + QStringLiteral(".JPG"));
    if (!f.open(QIODevice::WriteOnly) || f.write(page) != page.size()) qFatal("cannot write the pages");
  }
  state.counters["page_kb"] = page.size() / 1024.0;
  bench::Timed(state, [&] {
    const dispensing::AdmissionPages pages = dispensing::LoadAdmissionPages(prefix, admission, QSize(1366, 768));
    if (pages.count != 3) state.SkipWithError("a page was not read");
    QPixmap shown[3];
    for (int i = 0; i < 3; ++i) shown[i] = QPixmap::fromImage(pages.pages[i]);
    benchmark::DoNotOptimize(shown);
  });
}

}  // namespace

BENCHMARK(GroupEdit)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(30)->UseRealTime();
BENCHMARK(ViewerPages)->Unit(benchmark::kMillisecond)->Iterations(15)->UseRealTime();

// The pictures need a GUI application; no screen is needed.
int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
