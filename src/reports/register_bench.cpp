// The reports over a 1,000,000-record trans.fil (64 MB, nine banks, 40
// categories; NORVA_BENCH_RECORDS sets another count): the register printed into the spool
// (selection All, bank 1), the category summary of all banks, the expense-to-budget comparison
// through December and the bank balances. BM_PlainReader sums the same file
// with one large buffered read loop, as the yardstick, and BM_Cat is
// `cat trans.fil > /dev/null`, the floor. Each reports its
// peak resident memory (maxrss_mb) as a counter.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "host/script_host.h"
#include "host/spool_printer.h"
#include "host/test_support.h"
#include "reports/comparison.h"
#include "reports/register.h"
#include "reports/summaries.h"

namespace norva {
namespace {

// 1,000,000 unless NORVA_BENCH_RECORDS says otherwise.
const int64_t kRecords = testing::BenchmarkRecords(1000000);
constexpr int kCategories = 40;

std::string CategoryCode(int i) {
  return {static_cast<char>('A' + i / 10), static_cast<char>('0' + i % 10)};
}

// Written once; every benchmark runs in the same directory, removed at
// exit.
void Household() {
  static testing::ScopedTempDir dir;
  static const bool written = [] {
    std::mt19937 random(1990);
    // Written in pieces, so that the peak memory is the reports' own.
    FILE* trans = std::fopen("trans.fil", "wb");
    const char types[] = "CCCCDIS";
    char record[65];
    for (int i = 0; i < kRecords; ++i) {
      const std::string code = CategoryCode(static_cast<int>(random() % kCategories));
      std::snprintf(record, sizeof record, "%02u%02u%02u%05dPAYEE %024u%09u%c%s     %c%c    ",
                    1 + static_cast<unsigned>(random() % 12),
                    1 + static_cast<unsigned>(random() % 28), 90u, i % 100000,
                    static_cast<unsigned>(random()), static_cast<unsigned>(random() % 100000),
                    types[random() % 7], code.c_str(), random() % 2 ? 'Y' : ' ',
                    static_cast<char>('1' + random() % 9));
      std::fwrite(record, 1, 64, trans);
    }
    std::fclose(trans);
    std::string tcode;
    for (int i = 0; i < kCategories; ++i) {
      tcode += CategoryCode(i) + "Category" + std::string(22, ' ') + std::string(84, '0') +
               std::string(24, '0');
    }
    testing::WriteFile("tcode.fil", tcode);
    testing::WriteFile("bank.fil", "First Savings" + std::string(17, ' '));
    return true;
  }();
  (void)written;
}

void ReportMemory(benchmark::State& state) {
  state.counters["maxrss_mb"] = testing::PeakResidentMegabytes();
}

// Keys from a script, printed bytes into the spool only, as the terminal
// host prints them (pages written out as they end, the spool closed when a
// key is read): a ScriptHost would also keep every byte for the tests to
// read, and that copy grows with the report.
class SpoolHost : public ScriptHost {
 public:
  explicit SpoolHost(const char* keys) : ScriptHost(keys), spool_(Files()) {}
  uint8_t ReadKey() override {
    spool_.Flush();
    return ScriptHost::ReadKey();
  }
  bool PrintByte(uint8_t byte) override { return spool_.PrintByte(byte); }
  bool PrintBytes(const uint8_t* bytes, size_t count) override {
    return spool_.PrintBytes(bytes, count);
  }
  bool FlushPrinter() override { return spool_.WriteOutPending(); }

 private:
  SpoolPrinter spool_;
};

// Runs `report` on a host with `keys`, printing into norva.prn.
template <class Report>
void RunReport(benchmark::State& state, const char* keys, Report report) {
  Household();
  for (auto _ : state) {
    state.PauseTiming();
    std::remove("norva.prn");
    SpoolHost host(keys);
    Norva n(host);
    state.ResumeTiming();
    testing::RunsToEnd([&] { report(n); });
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
  ReportMemory(state);
}

void BM_RegisterPrint(benchmark::State& state) {
  RunReport(state, "", [](Norva& n) {
    TransactionSource trans;
    OpenTransactionsForReport(n, trans);
    RegisterTotals totals;
    ClearRegisterTotals(totals);
    RunRegister(n, trans, RegisterSelection{}, ReportMode::kPrint, totals);
  });
}

void BM_CategorySummaryAllBanks(benchmark::State& state) {
  RunReport(state, "", [](Norva& n) { PrintCategorySummary(n, SummaryScope::kAllBanks); });
}

void BM_BudgetComparison(benchmark::State& state) {
  RunReport(state, "12<Enter>", [](Norva& n) { PrintBudgetComparison(n); });
}

void BM_BankBalances(benchmark::State& state) {
  RunReport(state, "<Enter>", [](Norva& n) { ShowBankBalances(n); });
}

void BM_PlainReader(benchmark::State& state) {
  Household();
  static char buffer[1 << 16];
  for (auto _ : state) {
    FILE* f = std::fopen("trans.fil", "rb");
    long long sum = 0;
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
      for (size_t at = 0; at + 64 <= got; at += 64) {
        const char* amount = buffer + at + 41;
        long long value = 0;
        for (int i = 0; i < 9; ++i) value = value * 10 + (amount[i] - '0');
        sum += buffer[at + 50] == 'D' ? value : -value;
      }
    }
    std::fclose(f);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
  ReportMemory(state);
}

// `cat trans.fil > /dev/null`: the floor.
void BM_Cat(benchmark::State& state) {
  Household();
  for (auto _ : state) {
    if (!testing::CatToNowhere("trans.fil")) state.SkipWithError("cat failed");
  }
  ReportMemory(state);
}

BENCHMARK(BM_Cat)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainReader)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RegisterPrint)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CategorySummaryAllBanks)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BudgetComparison)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BankBalances)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace norva

BENCHMARK_MAIN();
