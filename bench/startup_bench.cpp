// Start-up to the login window: schema check, every window created, the main window
// shown (date, day hours, options) and the login window up.  Runs on the offscreen
// platform against a demonstration database on SQLite.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include "app/modules.h"
#include "app/start.h"
#include "app/tform1.h"
#include "app/tform8.h"
#include "db/connection.h"
#include "db/schema.h"

static void BM_StartToLoginWindow(benchmark::State& state) {
  QTemporaryDir dir;
  const db::ConnectionSettings settings = db::ConnectionSettings::sqlite(dir.filePath("bench.db"));
  {
    db::Connection setup(settings);
    setup.open();
    db::UpgradeSchema(setup, app::AllMigrations());
    app::SeedDemo(setup);
  }
  for (auto _ : state) {
    db::Connection conn(settings);
    conn.open();
    app::CreateAllWindows(&conn);
    Form1->show();
    QApplication::processEvents();
    if (!Form8->isVisible()) state.SkipWithError("the login window did not open");
    state.PauseTiming();
    app::DestroyAllWindows();
    QApplication::processEvents();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_StartToLoginWindow)->Unit(benchmark::kMillisecond)->Iterations(20);

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
