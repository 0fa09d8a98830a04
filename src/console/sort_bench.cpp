// Date sort of a generated trans.fil of 64-byte records, the largest sort
// the program runs, at 100,000 and 1,000,000 records. BM_LineSortTool runs
// the system's `sort` on the same records written one per line, with the
// same key (year, then month and day) and stable, as a yardstick.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "console/sort.h"
#include "host/script_host.h"
#include "host/test_support.h"

namespace norva {
namespace {

constexpr int kRecordLength = 64;

// Records shaped like transactions: date mmddyy, check number, payee,
// amount, category, bank; dates spread over ten years, so keys repeat.
std::string MakeTransactions(int count) {
  std::mt19937 random(1990);
  std::string content;
  content.reserve(static_cast<size_t>(count) * kRecordLength);
  char record[kRecordLength + 1];
  for (int i = 0; i < count; ++i) {
    auto pick = [&random](unsigned below) { return static_cast<unsigned>(random() % below); };
    std::snprintf(record, sizeof record, "%02u%02u%02u%05dPAYEE %024u%09u%-2u1C          ",
                  1 + pick(12), 1 + pick(28), (85 + pick(10)) % 100, i % 100000,
                  static_cast<unsigned>(random()), pick(1000000000), pick(100));
    content.append(record, kRecordLength);
  }
  return content;
}

void BM_DateSortTransFil(benchmark::State& state) {
  testing::ScopedTempDir dir;
  const std::string content = MakeTransactions(static_cast<int>(state.range(0)));
  ScriptHost host;
  Norva n(host);
  for (auto _ : state) {
    state.PauseTiming();
    testing::WriteFile("trans.fil", content);
    state.ResumeTiming();
    char status = kSortDateMode;
    SortFile(n, "trans.fil", "trans.bkp", kRecordLength, 0, 6, status);
    if (status != kSortDone) state.SkipWithError("sort failed");
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DateSortTransFil)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_LineSortTool(benchmark::State& state) {
  testing::ScopedTempDir dir;
  const std::string content = MakeTransactions(static_cast<int>(state.range(0)));
  std::string lines;
  for (size_t at = 0; at < content.size(); at += kRecordLength) {
    lines.append(content, at, kRecordLength).push_back('\n');
  }
  testing::WriteFile("trans.txt", lines);
  for (auto _ : state) {
    if (std::system("LC_ALL=C sort -s -k1.5,1.6 -k1.1,1.4 trans.txt -o sorted.txt") != 0) {
      state.SkipWithError("sort tool failed");
    }
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LineSortTool)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace norva

BENCHMARK_MAIN();
