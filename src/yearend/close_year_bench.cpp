// Closing a year over a generated trans.fil of 1,000,000 records (64 MB;
// NORVA_BENCH_RECORDS sets another count): dates spread over 1990 to 1999,
// two records in three cleared, nine banks; 1994 is closed, so about a
// third of the file goes to the archive. Each iteration starts from the
// same trans.fil and no archive or backup. BM_Cat is
// `cat trans.fil > /dev/null` of the same file, the floor.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>

#include "host/file_system.h"
#include "host/test_support.h"
#include "household/files.h"
#include "yearend/close_year.h"

namespace norva {
namespace {

const int64_t kRecords = testing::BenchmarkRecords(1000000);

void WriteTransactions(const char* name) {
  std::mt19937 engine(1990);
  auto random = [&engine] { return static_cast<unsigned>(engine()); };
  std::FILE* out = std::fopen(name, "wb");
  if (out == nullptr) return;
  for (int64_t i = 0; i < kRecords; ++i) {
    TransactionRecord r = BlankTransaction();
    char text[64];
    std::snprintf(text, sizeof text, "%02u%02u%02u", 1 + random() % 12, 1 + random() % 28,
                  90 + random() % 10);
    std::memcpy(r.date, text, 6);
    std::snprintf(text, sizeof text, "%05d", static_cast<int>(i % 100000));
    std::memcpy(r.checkNumber, text, 5);
    std::memcpy(r.description, "PAYEE", 5);
    std::snprintf(text, sizeof text, "%09u", 100 + random() % 100000000);
    std::memcpy(r.amount, text, 9);
    r.type = "CDIS"[random() % 4];
    r.clearFlag = random() % 3 == 0 ? ' ' : 'Y';
    r.bankNumber = static_cast<char>('1' + random() % 9);
    std::fwrite(&r, sizeof r, 1, out);
  }
  std::fclose(out);
}

struct Fixture {
  Fixture() { WriteTransactions("trans.src"); }
  testing::ScopedTempDir dir;
};
Fixture& Files() {
  static Fixture fixture;
  return fixture;
}

void BM_CloseYear(benchmark::State& state) {
  Files();
  std::unique_ptr<FileSystem> fs = NewPosixFileSystem();
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove("trans.a94");
    std::filesystem::remove("trans.bkp");
    std::filesystem::copy_file("trans.src", kTransactionFileName,
                               std::filesystem::copy_options::overwrite_existing);
    state.ResumeTiming();
    if (CloseYear(*fs, "94", 50) != CloseYearResult::kDone) state.SkipWithError("closing failed");
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_CloseYear)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Cat(benchmark::State& state) {
  Files();
  std::filesystem::copy_file("trans.src", kTransactionFileName,
                             std::filesystem::copy_options::overwrite_existing);
  for (auto _ : state) {
    if (!testing::CatToNowhere(kTransactionFileName)) state.SkipWithError("cat failed");
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_Cat)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace norva

BENCHMARK_MAIN();
