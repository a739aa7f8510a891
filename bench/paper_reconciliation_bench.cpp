// The paper reconciliation of a handed-back ten-item prescription on SQLite: the items
// compared with the operator's ten lines and the agreeing lines priced from the health
// insurer's rows, in one transaction, among the work rows of 50 other workstations.
#include <QTemporaryDir>
#include <memory>

#include "bench/bench_runs.h"
#include "db/connection.h"
#include "db/schema.h"
#include "db/tables.h"
#include "db/transaction.h"
#include "dispensing/core/dispensing_schema.h"
#include "dispensing/core/paper_reconciliation.h"
#include "eprescription/insurer/core/schema.h"
#include "eprescription/social_security/core/eprescription_schema.h"
#include "goods/core/goods_schema.h"

namespace {

// A single benchmark reconciles one operator's prescription again and again in a database that is
// filled once. The constructor applies the joined migrations, then writes matching rows to C,
// PADRES and CINTERNET for each owner, tied together by the drug code and OPRUID. The index i
// alone decides which lines agree and which have an insurer row, so the expected mismatch count
// follows from the fill and must be kept in step with it.
constexpr int kItems = 10;
constexpr int kWorkstations = 50;
constexpr qint64 kOwner = 7;

struct Pharmacy {
  // Declared before conn so that it is destroyed after it: the connection goes first, then the
  // directory holding its file.
  QTemporaryDir dir;
  std::unique_ptr<db::Connection> conn;

  Pharmacy() {
    conn = std::make_unique<db::Connection>(db::ConnectionSettings::sqlite(dir.filePath(QStringLiteral("bench.db"))));
    if (!conn->open()) qFatal("cannot open the database");
    // The core migrations lead the list and the modules' are appended in the order given, so that
    // one UpgradeSchema call gets them all.
    std::vector<db::Migration> all = db::CoreMigrations();
    for (const auto& l : {goods::GoodsMigrations(), dispensing::DispensingMigrations(),
                          eprescription::social_security::EprescriptionMigrations(),
                          eprescription::insurer::InsurerMigrations()})
      all.insert(all.end(), l.begin(), l.end());
    db::UpgradeSchema(*conn, all);
    db::Transaction t(*conn);
    // Runs over owners 7 to 57: the measured one and 50 others with identical rows.
    for (qint64 owner = kOwner; owner < kOwner + kWorkstations + 1; ++owner) {
      for (int i = 0; i < kItems; ++i) {
        const qint64 cod1 = 1000 + i;
        // Every other line agrees in count; one line in three has no insurer row.
        db::InsertRow(*conn, QStringLiteral("C"),
                      {{"COD1", cod1}, {"NAME1", QStringLiteral("DRUG %1").arg(i)}, {"NAMBER", i % 2 ? "2.00" : "3"},
                       {"SALTOT", 20000}, {"SAHMSA", 14000}, {"SAHMBE", 6000}, {"SALE1", "10000"}, {"RADEF", i + 1},
                       {"OPRUID", owner}});
        db::InsertRow(*conn, QStringLiteral("PADRES"),
                      {{"ADRES1", QString::number(cod1)}, {"ADRES4", 2}, {"ADRES7", "0"}, {"OPRUID", owner}},
                      QStringLiteral("ADRES"));
        if (i % 3)
          db::InsertRow(*conn, QStringLiteral("CINTERNET"),
                        {{"COD1", cod1}, {"a9", 15000}, {"CONTOROL2", 5000}, {"SALE1", 10000}, {"CONTOROL1", 20000},
                         {"OPRUID", owner}},
                        QStringLiteral("PRIMAR"));
      }
    }
    t.commit();
  }
};

void BM_PaperReconciliationOfTenItems(benchmark::State& state) {
  // Static because the library may call this function several times while it settles the iteration
  // count; the fill must not be repeated each time.
  static Pharmacy pharmacy;
  bench::Timed(state, [&] {
    const auto r = dispensing::ReconcilePaperPrescription(*pharmacy.conn, kOwner,
                                                          dispensing::PrescriptionOrigin::kHealthInsurer);
    // The even lines hold 3 against 2 on paper, giving 5 mismatches. The odd ones hold "2.00"
    // against 2 and must count as equal, so the comparison has to be by value, not by text.
    if (r.mismatched.size() != kItems / 2) qFatal("unexpected reconciliation");
  });
}
BENCHMARK(BM_PaperReconciliationOfTenItems)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return bench::Main(argc, argv); }
