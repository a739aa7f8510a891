// What the journal of outside-service calls adds to a social-security registration: the
// database part of a registration the insurer accepted (shares onto five lines, the saved
// copy), without the journal and with it (the "sent" row before the call, the answer
// written in its own transaction, the row marked applied inside the save).  The
// insurer's own time is left out.  SQLite, and PostgreSQL where PHARMACY_BENCH_PG names a
// server (scripts/pg-bench-server.sh: every flush on, as a pharmacy's server runs).
#include <benchmark/benchmark.h>

#include "bench/bench_database.h"
#include "bench/bench_runs.h"
#include "dispensing/core/dispensing_schema.h"
#include "eprescription/core/service_journal.h"
#include "eprescription/social_security/core/eprescription_schema.h"
#include "eprescription/social_security/core/journaled.h"
#include "eprescription/social_security/core/registration.h"
#include "goods/core/goods_schema.h"

namespace {

namespace ss = eprescription::social_security;
namespace journal = eprescription::journal;

constexpr int kLines = 5;
const ss::Owner kOwner{7, QStringLiteral("مينا کريمي")};

void BM_AcceptedRegistration(benchmark::State& state) {
  const bool postgres = state.range(0) != 0, journaled = state.range(1) != 0;
  if (bench::SkipWithoutPostgres(state, postgres)) return;
  bench::BenchDatabase d(QStringLiteral("bench_service_journal"), postgres,
                         {db::CoreMigrations(), goods::GoodsMigrations(), dispensing::DispensingMigrations(),
                          ss::EprescriptionMigrations(), journal::JournalMigrations()});
  db::Connection& conn = *d.conn;
  ss::TPostPrescOut answer;
  for (int i = 0; i < kLines; ++i) {
    const QString cod5 = QString::number(10001 + i);
    db::InsertRow(conn, QStringLiteral("taminc2"),
                  {{"COD5", cod5}, {"NAME1", QStringLiteral("DRUG %1").arg(i)}, {"RequestedCount", 2},
                   {"MaxDrugPrice", 130000}, {"OPRATO", kOwner.name}, {"OPRUID", kOwner.userId}});
    answer.Items.append({cod5, "130000", "130000", "2", "30", "78000", "0", "0", "78000"});
  }
  int n = 0;
  bench::Timed(state, [&] {
    ss::AcceptedRegistration r;
    r.answer = answer;
    r.answer.RequestId = QStringLiteral("R-%1").arg(++n);
    r.saved.requestId = r.answer.RequestId;
    r.saved.headId = QStringLiteral("H-%1").arg(n);
    r.saved.log = QStringLiteral("RequestId:") + r.answer.RequestId;
    if (journaled) {
      r.journalId = journal::Begin(conn, ss::kJournalService, ss::journal_op::kRegistration, r.saved.headId,
                                   kOwner.userId);
      journal::Accept(conn, r.journalId, r.saved.requestId, ss::RegistrationJournalText(r));
    }
    if (ss::SaveRegistration(conn, kOwner, r.answer, r.saved, {}, r.journalId) != ss::SaveOutcome::kSaved) qFatal("not saved");
  });
}
BENCHMARK(BM_AcceptedRegistration)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"postgres", "journal"})
    ->Iterations(300)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return bench::Main(argc, argv); }
