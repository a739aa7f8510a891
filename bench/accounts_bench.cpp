// The ledger of the accounts window over 50,000 entries and 60,000 payments on SQLite: one
// keystroke of a search field (the statement run and its first page read, as the entry
// list shows it) and the balance of every entry.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>

#include "app/core/app_schema.h"
#include "bench/bench_runs.h"
#include "db/connection.h"
#include "db/dataset.h"
#include "db/schema.h"
#include "db/transaction.h"
#include "till/accounts/core/ledger.h"
#include "till/accounts/core/ledger_book.h"

namespace {

constexpr int kEntries = 50000;
constexpr int kPayments = 60000;

struct Ledger : bench::BenchDatabase {
  Ledger()
      : bench::BenchDatabase(QStringLiteral("accounts_bench"), false,
                             {db::CoreMigrations(), app::AppMigrations(), accounts::AccountsMigrations()}) {
    const QString parties[] = {QStringLiteral("پخش البرز"), QStringLiteral("پخش سپهر"), QStringLiteral("پخش مهتاب"),
                               QStringLiteral("پخش کيميا"), QStringLiteral("تجهيزات نوين")};
    std::vector<qint64> keys;
    {
      db::Transaction tx(*conn);
      for (int i = 0; i < kEntries; ++i) {
        accounts::LedgerEntry e;
        e.kind = accounts::EntryKinds()[size_t(i % 5)];
        e.partyName = parties[i % 5] + QStringLiteral(" %1").arg(i % 400);
        e.reference = i % 7 ? QStringLiteral("R%1").arg(i) : QString();
        e.documentNumber = i + 1;
        e.date = QStringLiteral("14%1/%2/%3").arg(2 + i % 2).arg(1 + i % 12, 2, 10, QLatin1Char('0')).arg(1 + i % 28, 2, 10, QLatin1Char('0'));
        e.time = QStringLiteral("10:%1:00").arg(i % 60, 2, 10, QLatin1Char('0'));
        e.total = 100000 + i * 13;
        keys.push_back(accounts::AppendLedgerEntry(*conn, e));
      }
      tx.commit();
    }
    {
      db::Transaction tx(*conn);
      for (int i = 0; i < kPayments; ++i)
        accounts::RecordPayment(*conn, keys[size_t((i * 7919) % kEntries)], {i % 3 ? 1000 : 0, i % 3 ? 0 : 5000, "1404/01/01", {}});
      tx.commit();
    }
  }
};

Ledger& Shared() {
  static std::unique_ptr<Ledger> l;
  if (!l) l = std::make_unique<Ledger>();
  return *l;
}

// A keystroke in the party field, a reference number or an invoice number, with and
// without a date range: the list opened on its first page and its entries counted, as
// the window does.
void BM_SearchKeystroke(benchmark::State& state) {
  Ledger& l = Shared();
  struct Typed {
    const char* party;
    const char* reference;
    const char* number;
    const char* from;
    const char* to;
  };
  const Typed typed[] = {{"پ", "", "", "", ""},           {"پخش س", "", "", "", ""},       {"پخش مهتاب 1", "", "", "", ""},
                         {"", "R12", "", "", ""},          {"", "", "4711", "", ""},         {"", "", "", "1403/05/01", "1403/05/31"},
                         {"پخش", "", "", "1402/01/01", ""}, {"", "", "", "", "1402/02/01"}};
  int i = 0;
  db::Dataset ds(l.conn.get());
  bench::Timed(state, [&] {
    const Typed& t = typed[i++ % std::size(typed)];
    accounts::LedgerSearch s;
    s.partyName = QString::fromUtf8(t.party);
    s.reference = QString::fromUtf8(t.reference);
    s.documentNumber = QString::fromUtf8(t.number);
    s.from = QString::fromUtf8(t.from);
    s.to = QString::fromUtf8(t.to);
    const accounts::Statement st = accounts::LedgerSearchStatement(s);
    ds.close();
    ds.setSql(st.sql);
    for (const auto& [name, value] : st.binds) ds.bind(name, value);
    ds.setKeyTable(QStringLiteral("HESAAB"), QStringLiteral("PRIMAR"));
    ds.open();  // the rows on screen
    benchmark::DoNotOptimize(accounts::CountEntries(*l.conn, s));  // their number beside the list
    benchmark::DoNotOptimize(ds.recNo());
  });
}
BENCHMARK(BM_SearchKeystroke)->Iterations(200)->Unit(benchmark::kMillisecond);

// The balance of every entry (F5 with empty fields).
void BM_BalanceOfAll(benchmark::State& state) {
  Ledger& l = Shared();
  bench::Timed(state, [&] { benchmark::DoNotOptimize(accounts::LedgerBalance(*l.conn, {}).amount); });
}
BENCHMARK(BM_BalanceOfAll)->Iterations(100)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return bench::Main(argc, argv); }
