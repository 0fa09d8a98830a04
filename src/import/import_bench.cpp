// Matching a 10,000-line statement against a trans.fil of 1,000,000
// records, beside one pass of the one-pass reader over the same file (the
// bound: matching within three times it), and reading a 10,000-line OFX
// file. The counters give the peak resident memory, which stays flat in
// the size of trans.fil: only the records that could answer a line are
// kept.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "host/file_system.h"
#include "host/test_support.h"
#include "household/bench_files.h"
#include "household/files.h"
#include "household/record_source.h"
#include "import/matching.h"
#include "import/readers.h"

namespace norva {
namespace {

constexpr int64_t kRecords = 1000000;
constexpr int kLines = 10000;

// A million records of nine banks through 2024, a tenth of bank 1's checks
// numbered, amounts repeating every 50,000 records; and a statement of
// bank 1 whose lines answer some of them by number, some by amount and
// date, and some nothing.
class Household {
 public:
  Household() : fs_(NewPosixFileSystem()) {
    testing::WriteTransactionsInPieces(*fs_, kRecords, [&](uint64_t i) {
      TransactionRecord r = BlankTransaction();
      char date[7];
      std::snprintf(date, sizeof date, "%02d%02d24", static_cast<int>(1 + i % 12),
                    static_cast<int>(1 + i % 28));
      std::memcpy(r.date, date, 6);
      if (i % 10 == 0) {
        std::snprintf(r.checkNumber, sizeof r.checkNumber + 1, "%05d",
                      static_cast<int>(1 + i / 10 % 99999));
      }
      std::memcpy(r.description, "Grocery Store", 13);
      std::snprintf(r.amount, sizeof r.amount + 1, "%09d", static_cast<int>(100 + i % 50000));
      r.type = "CCDIS"[i % 5];
      r.clearFlag = i % 3 == 0 ? 'Y' : ' ';
      r.bankNumber = static_cast<char>('1' + i % kBankCount);
      return r;
    });

    ofx_ =
        "OFXHEADER:100\nDATA:OFXSGML\n\n<OFX><BANKMSGSRSV1><STMTTRNRS><STMTRS>"
        "<BANKACCTFROM><ACCTID>1</BANKACCTFROM><BANKTRANLIST>\n";
    for (int k = 0; k < kLines; ++k) {
      char line[256];
      std::snprintf(
          line, sizeof line,
          "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>2024%02d%02d<TRNAMT>-%d.%02d<FITID>F%d%s"
          "<NAME>Payee %d</STMTTRN>\n",
          1 + k % 12, 1 + k % 28, (100 + k * 37 % 50000) / 100, (100 + k * 37 % 50000) % 100, k,
          k % 4 == 0 ? ("<CHECKNUM>" + std::to_string(1 + k * 9 % 99999)).c_str() : "", k);
      ofx_ += line;
    }
    ofx_ += "</BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>\n";
    statement_ = ReadOfx(ofx_);
  }

  FileSystem& Files() { return *fs_; }
  const std::string& Ofx() const { return ofx_; }
  const Statement& TheStatement() const { return statement_.statements.at(0); }

 private:
  testing::ScopedTempDir dir_;
  std::unique_ptr<FileSystem> fs_;
  std::string ofx_;
  StatementFile statement_;
};

Household& TheHousehold() {
  static Household household;
  return household;
}

void BM_MatchStatement(benchmark::State& state) {
  Household& h = TheHousehold();
  size_t kept = 0;
  for (auto _ : state) {
    ImportPlan plan;
    PlanImport(h.Files(), h.TheStatement(), '1', {}, 50, &plan);
    kept = plan.records.size();
    benchmark::DoNotOptimize(plan.lines.data());
  }
  state.counters["records_kept"] = static_cast<double>(kept);
  state.counters["peak_MB"] = testing::PeakResidentMegabytes();
}

// The one-pass reader: every record of trans.fil once, its bank looked at.
void BM_OnePassReader(benchmark::State& state) {
  Household& h = TheHousehold();
  for (auto _ : state) {
    TransactionSource source;
    source.Open(h.Files(), kTransactionFileName);
    TransactionRecord r;
    int64_t ours = 0;
    while (source.Next(r)) ours += r.bankNumber == '1';
    benchmark::DoNotOptimize(ours);
  }
  state.counters["peak_MB"] = testing::PeakResidentMegabytes();
}

void BM_ReadOfx(benchmark::State& state) {
  Household& h = TheHousehold();
  for (auto _ : state) {
    StatementFile file = ReadOfx(h.Ofx());
    benchmark::DoNotOptimize(file.statements.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(h.Ofx().size()));
}

BENCHMARK(BM_MatchStatement)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OnePassReader)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadOfx)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace norva

BENCHMARK_MAIN();
