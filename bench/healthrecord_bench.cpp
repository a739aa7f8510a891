// The national health record's messages: a dispensed prescription of twenty lines, each
// with its substitute, composed from the header's texts (target under 5 ms); and the
// prescription fetched by health id read back into the message panel's texts, the
// prescribed items and the dose instructions.  No database and no service time.
#include <benchmark/benchmark.h>

#include "bench/bench_runs.h"
#include "eprescription/healthrecord/core/conversions.h"
#include "eprescription/healthrecord/core/message.h"
#include "eprescription/healthrecord/core/simulator.h"

namespace {

namespace hr = eprescription::healthrecord;

// The field names do not tell what the texts are, so go by the values. The number is padded to
// three digits: 1 gives IRC100001 and 120 gives IRC100120. The amounts agree with each other:
// 75000 + 175000 = 250000.
hr::DispensedLineRow Line(int n) {
  hr::DispensedLineRow r;
  r.AGHDAM = QString::number(n);
  r.NAMEKHANEVADGIBEMAR = QStringLiteral("DEMO BRAND %1").arg(n);
  r.TAREKHTAMAS = QStringLiteral("IRC100%1").arg(n, 3, 10, QLatin1Char('0'));
  r.IRC = QStringLiteral("IRC");
  r.CN = QStringLiteral("2");
  r.SHOMARHTAMAS = QStringLiteral("عدد");
  r.NAMEKHANEVADGITAMAS = QStringLiteral("هر 8 ساعت");
  r.NAMEBEMAR = QStringLiteral("229799001");
  r.NESBAT = QStringLiteral("خوراکي");
  r.SAATTAMAS = QStringLiteral("26643006");
  r.GENSIT = QStringLiteral("30");
  r.ADRES = QStringLiteral("پس از غذا");
  r.SHOMARHDOVOM = 250000;
  r.B = 75000;
  r.B1 = 175000;
  return r;
}

hr::ComposeInput TwentyLines() {
  hr::ComposeInput in;
  in.fields = {{"Edit52", "علي"},         {"Edit53", "رضايي"},      {"Edit59", "0012345678"},
               {"Edit56", "1360/05/12"},  {"Edit57", "مرد"},        {"Edit65", "1"},
               {"Edit62", "1406/12/29"},  {"Edit63", "بيمه نمونه"}, {"Edit67", "1"},
               {"Edit64", "صندوق 1"},     {"Edit68", "1"},          {"Edit61", "1234567890"},
               {"Edit22", "HID1001"},     {"Edit91", "1405/09/21"}, {"Edit227", "11:05:09"},
               {"Edit229", "1405/09/20"}, {"Edit230", "10:30:00"},  {"Edit233", "20000"},
               {"Edit238", "Rial"},       {"Edit82", "سعيد"},       {"Edit83", "کريمي"},
               {"Edit84", "12345"},       {"Memo3", "تهران، خيابان نمونه، پلاک 1"}};
  in.healthIdAssigner = QStringLiteral("IHIO");
  in.facilityName = QStringLiteral("داروخانه نمونه");
  for (int n = 1; n <= 20; ++n) {
    in.mainLines.push_back(Line(n));
    hr::DispensedLineRow sub = Line(100 + n);
    sub.AGHDAM.clear();
    sub.A1 = QString::number(n);
    in.substituteLines.push_back(sub);
  }
  return in;
}

void BM_ComposeTwentyLineMessage(benchmark::State& state) {
  // Built once outside the timing, so only the composing is measured.
  const hr::ComposeInput in = TwentyLines();
  bench::Timed(state, [&] {
    hr::Composed c = hr::ComposeDispensedMessage(in);
    // A refusal ends the run, so a message turned down early cannot pass for a fast one; the
    // message is read only after this check.
    if (!c.ok()) qFatal("refused: %s", qPrintable(c.refusal));
    benchmark::DoNotOptimize(c.message->Dispense.TotalAmount.Magnitude);
  });
}
BENCHMARK(BM_ComposeTwentyLineMessage)->Unit(benchmark::kMillisecond);

// The prescription is fetched from the simulator once, before the timing starts; each timed run
// then reads that same message again.
void BM_ReadFetchedPrescription(benchmark::State& state) {
  hr::Simulator sim;
  hr::DoIdentifier hid{};
  hr::MakeIdentifier(QStringLiteral("IHIO"), QStringLiteral("IHIO"), hr::kDemoHealthId, QStringLiteral("HID"), hid);
  auto m = std::make_unique<hr::PrescriptionMessage>();
  if (!hr::Succeeded(sim.GetPrescriptionMessageByHID(hid, *m))) qFatal("no prescription");
  // The three readings count as one run, so the figure is their sum.
  bench::Timed(state, [&] {
    benchmark::DoNotOptimize(hr::PrescriptionFields(*m));
    benchmark::DoNotOptimize(hr::PrescribedItemRows(*m));
    benchmark::DoNotOptimize(hr::InstructionLines(*m));
  });
}
BENCHMARK(BM_ReadFetchedPrescription)->Unit(benchmark::kMillisecond);

}  // namespace

// Also runs the benchmarks of healthrecord_tables_bench.cpp, which register themselves in the same
// program; a second main there would not link.
int main(int argc, char** argv) { return bench::Main(argc, argv); }
