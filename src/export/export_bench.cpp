// Exporting 1,000,000 transactions (NORVA_BENCH_RECORDS sets another
// count), as CSV and as a journal, against a
// minimal one-pass reader of trans.fil that writes the same number of
// bytes: read 64 KiB pieces, write as much as the export wrote for them.
// Both write a real file in a temporary folder. The counters give the
// bytes written and the peak resident memory (flat: it does not grow with
// the file). BM_Cat is `cat trans.fil > /dev/null`, the floor.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "export/export.h"
#include "host/file_system.h"
#include "host/test_support.h"
#include "household/bench_files.h"
#include "household/files.h"

namespace norva {
namespace {

// 1,000,000 unless NORVA_BENCH_RECORDS says otherwise.
const int64_t kRecords = testing::BenchmarkRecords(1000000);

// Writes through the host's file interface, as standard output would.
class FileSink : public ExportSink {
 public:
  explicit FileSink(FileSystem& fs) { fs.Create("export.out", &file_); }
  bool Write(const char* data, size_t n) override {
    written += static_cast<int64_t>(n);
    return file_->Write(data, static_cast<uint32_t>(n)) == static_cast<int32_t>(n);
  }
  int64_t written = 0;

 private:
  std::unique_ptr<File> file_;
};

// The household, written once: nine banks, twenty categories and a
// million transactions, written in pieces so that memory stays small.
class Household {
 public:
  Household() : fs_(NewPosixFileSystem()) {
    testing::WriteFile(kBankFileName, testing::NineBanksFile());
    testing::WriteFile(kCategoryFileName, testing::CategoriesFile(20, "Category, number "));

    testing::WriteTransactionsInPieces(*fs_, kRecords, [&](uint64_t i) {
      TransactionRecord r = BlankTransaction();
      const std::string date = "0" + std::to_string(1 + i % 9) + std::to_string(10 + i % 18) + "24";
      std::memcpy(r.date, date.data(), 6);
      std::snprintf(r.checkNumber, sizeof r.checkNumber + 1, "%05d", static_cast<int>(i % 99999));
      const std::string payee = i % 7 == 0 ? "Caf\x82 \"Corner\", Main St" : "Grocery Store";
      std::memcpy(r.description, payee.data(), payee.size());
      std::snprintf(r.amount, sizeof r.amount + 1, "%09d", static_cast<int>(i % 500000));
      r.type = "CCDIS"[i % 5];
      std::memcpy(r.categoryCode, std::to_string(10 + i % 22).data(), 2);
      r.clearFlag = i % 3 == 0 ? 'Y' : ' ';
      r.bankNumber = static_cast<char>('1' + i % kBankCount);
      return r;
    });
  }

  FileSystem& Files() { return *fs_; }

 private:
  testing::ScopedTempDir dir_;
  std::unique_ptr<FileSystem> fs_;
};

Household& TheHousehold() {
  static Household household;
  return household;
}

int64_t Export(ExportFormat format) {
  Household& h = TheHousehold();
  ExportRequest request;
  request.format = format;
  FileSink sink(h.Files());
  std::ostringstream err;
  if (RunExport(h.Files(), request, sink, err) != kExportOk) return -1;
  return sink.written;
}

void BM_Export(benchmark::State& state, ExportFormat format) {
  TheHousehold();
  int64_t written = 0;
  for (auto _ : state) written = Export(format);
  state.counters["bytes_out"] = static_cast<double>(written);
  state.counters["peak_MB"] = testing::PeakResidentMegabytes();
}

// Reads trans.fil once in 64 KiB pieces and writes, for each, the share of
// `format`'s output that belongs to its records.
void BM_MinimalReader(benchmark::State& state, ExportFormat format) {
  const int64_t target = Export(format);
  Household& h = TheHousehold();
  const size_t perPiece = 1024;  // records of 64 bytes in 64 KiB
  std::vector<char> in(perPiece * sizeof(TransactionRecord));
  std::vector<char> out(static_cast<size_t>(target / kRecords + 1) * perPiece);
  int64_t written = 0;
  for (auto _ : state) {
    std::unique_ptr<File> file;
    h.Files().OpenForReading(kTransactionFileName, &file);
    FileSink sink(h.Files());
    int64_t records = 0;
    int32_t got;
    while ((got = file->Read(in.data(), static_cast<uint32_t>(in.size()))) > 0) {
      records += got / static_cast<int32_t>(sizeof(TransactionRecord));
      const int64_t due = target * records / kRecords - sink.written;
      std::memcpy(out.data(), in.data(), std::min(out.size(), in.size()));
      sink.Write(out.data(), static_cast<size_t>(due));
    }
    written = sink.written;
  }
  state.counters["bytes_out"] = static_cast<double>(written);
  state.counters["peak_MB"] = testing::PeakResidentMegabytes();
}

// `cat trans.fil > /dev/null`: the floor.
void BM_Cat(benchmark::State& state) {
  TheHousehold();
  for (auto _ : state) {
    if (!testing::CatToNowhere(kTransactionFileName)) state.SkipWithError("cat failed");
  }
}

BENCHMARK(BM_Cat)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Export, csv, ExportFormat::kCsv)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MinimalReader, csv, ExportFormat::kCsv)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Export, journal, ExportFormat::kJournal)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MinimalReader, journal, ExportFormat::kJournal)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace norva

BENCHMARK_MAIN();
