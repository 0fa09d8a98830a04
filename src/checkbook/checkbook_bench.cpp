// Whole-file passes over a generated trans.fil of 1,000,000 records (64 MB;
// NORVA_BENCH_RECORDS sets another count), side by side in one run:
//   BM_Cat             `cat trans.fil > /dev/null`, the floor;
//   BM_PlainReader     a minimal one-pass reader: read() in 1 MiB blocks,
//                      summing bank 1's amounts by the sign rule (the
//                      yardstick);
//   BM_BalancePass     Balance checkbook run whole on a ScriptHost: every
//                      item is already cleared, so it reads and sums the
//                      whole file and shows the result;
//   BM_ChangeSearch    Change entries searching for a check amount that no
//                      record has, so it reads the whole file.
// Each reports the peak resident set of the process (maxrss_MB), which must
// stay flat: no pass holds the file in memory.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "checkbook/balance.h"
#include "checkbook/change_entries.h"
#include "checkbook/checkbook_menu.h"
#include "host/script_host.h"
#include "host/test_support.h"
#include "household/files.h"

namespace norva {
namespace {

// 1,000,000 unless NORVA_BENCH_RECORDS says otherwise.
const int64_t kRecords = testing::BenchmarkRecords(1000000);

// Checks, deposits, interest and charges of banks 1 and 2, all cleared,
// amounts from 1.00 up; written in pieces, so that building the file does
// not raise the memory the passes report.
void WriteTransactions() {
  std::mt19937 engine(1990);
  auto random = [&engine] { return static_cast<unsigned>(engine()); };
  static constexpr char kTypes[] = {'C', 'D', 'I', 'S'};
  std::FILE* out = std::fopen(kTransactionFileName, "wb");
  if (out == nullptr) return;
  for (int i = 0; i < kRecords; ++i) {
    TransactionRecord r = BlankTransaction();
    char text[64];
    std::snprintf(text, sizeof text, "%02u%02u%02u", 1 + random() % 12, 1 + random() % 28,
                  90 + random() % 10);
    std::memcpy(r.date, text, 6);
    std::snprintf(text, sizeof text, "%05d", i % 100000);
    std::memcpy(r.checkNumber, text, 5);
    std::memcpy(r.description, "PAYEE", 5);
    std::snprintf(text, sizeof text, "%09u", 100 + random() % 100000000);
    std::memcpy(r.amount, text, 9);
    r.type = kTypes[random() % 4];
    r.clearFlag = 'Y';
    r.bankNumber = random() % 4 == 0 ? '2' : '1';
    std::fwrite(&r, sizeof r, 1, out);
  }
  std::fclose(out);
}

// One directory with the file for the whole run.
struct Fixture {
  Fixture() { WriteTransactions(); }
  testing::ScopedTempDir dir;
};
Fixture& Files() {
  static Fixture fixture;
  return fixture;
}

void ReportMemory(benchmark::State& state) {
  state.counters["maxrss_MB"] = testing::PeakResidentMegabytes();
  state.SetItemsProcessed(state.iterations() * kRecords);
  state.SetBytesProcessed(state.iterations() * kRecords *
                          static_cast<int64_t>(sizeof(TransactionRecord)));
}

void BM_PlainReader(benchmark::State& state) {
  Files();
  std::vector<char> block(1 << 20);
  for (auto _ : state) {
    int fd = ::open(kTransactionFileName, O_RDONLY);
    if (fd < 0) {
      state.SkipWithError("cannot open trans.fil");
      return;
    }
    int64_t sum = 0;
    size_t held = 0;
    for (;;) {
      ssize_t got = ::read(fd, block.data() + held, block.size() - held);
      if (got <= 0) break;
      held += static_cast<size_t>(got);
      size_t at = 0;
      for (; at + sizeof(TransactionRecord) <= held; at += sizeof(TransactionRecord)) {
        const char* r = block.data() + at;
        if (r[59] != '1') continue;
        int64_t amount = 0;
        for (int k = 41; k < 50; ++k) amount = amount * 10 + (r[k] - '0');
        sum += AddsToBalance(r[50]) ? amount : SubtractsFromBalance(r[50]) ? -amount : 0;
      }
      std::memmove(block.data(), block.data() + at, held - at);
      held -= at;
    }
    ::close(fd);
    benchmark::DoNotOptimize(sum);
  }
  ReportMemory(state);
}
BENCHMARK(BM_PlainReader)->Unit(benchmark::kMillisecond)->UseRealTime();

// `cat trans.fil > /dev/null`: the floor.
void BM_Cat(benchmark::State& state) {
  Files();
  for (auto _ : state) {
    if (!testing::CatToNowhere(kTransactionFileName)) state.SkipWithError("cat failed");
  }
  ReportMemory(state);
}
BENCHMARK(BM_Cat)->Unit(benchmark::kMillisecond)->UseRealTime();

// Runs one screen on `keys`, which take it through a whole pass and back
// out; an error when the keys ran out first.
template <typename Screen>
void RunScreen(benchmark::State& state, const char* keys, Screen screen) {
  Files();
  for (auto _ : state) {
    ScriptHost host(keys);
    Norva n(host);
    CheckbookSession s;
    if (!testing::RunsToEnd([&] { screen(n, s); })) state.SkipWithError("the pass did not end");
    if (host.KeysLeft() != 0) state.SkipWithError("keys left over");
  }
  ReportMemory(state);
}

void BM_BalancePass(benchmark::State& state) {
  // Statement 50.00, then the key that leaves the result screen.
  RunScreen(state, "50<Enter><Enter>", RunBalanceCheckbook);
}
BENCHMARK(BM_BalancePass)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ChangeSearch(benchmark::State& state) {
  // Checks of 0.01 (none), no check number or date; the search runs off
  // the end and the module returns.
  RunScreen(state, "C.01<Enter><Enter><Enter>", RunChangeEntries);
}
BENCHMARK(BM_ChangeSearch)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace norva

BENCHMARK_MAIN();
