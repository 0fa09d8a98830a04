// Fuzzer for the export's readers on any file bytes: the input is written
// as every household file (trans.fil, an archive, tcode.fil, bank.fil and
// the six record files) in a temporary folder, and every export is run on
// them. Whatever the bytes, each export succeeds, writes valid UTF-8, one
// CSV line per live whole record after the header (no field lets a line
// end in), and a journal of nothing but entries, postings and comments.
//
// The files are written in a temporary folder the fuzzer moves into for
// its whole run: give corpus and artifact paths as absolute paths.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>

#include "export/export.h"
#include "host/fuzz_check.h"
#include "host/test_support.h"

namespace {

using namespace norva;

bool ValidUtf8(const std::string& text) {
  for (size_t i = 0; i < text.size();) {
    const auto c = static_cast<uint8_t>(text[i]);
    const size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > text.size()) return false;
    for (size_t k = 1; k < n; ++k) {
      if ((static_cast<uint8_t>(text[i + k]) & 0xC0) != 0x80) return false;
    }
    i += n;
  }
  return true;
}

size_t Lines(const std::string& text) {
  size_t lines = 0;
  for (char c : text) lines += c == '\n';
  return lines;
}

// Whole records of `length` in `bytes` whose first byte is not FFh.
size_t LiveRecords(const std::string& bytes, size_t length, size_t copies = 1) {
  size_t live = 0;
  for (size_t at = 0; at + length <= bytes.size(); at += length) {
    live += static_cast<uint8_t>(bytes[at]) != 0xFF;
  }
  return live * copies;
}

std::string Run(FileSystem& fs, ExportWhat what, ExportFormat format, bool archives) {
  ExportRequest request;
  request.what = what;
  request.format = format;
  request.archives = archives;
  StringSink sink;
  std::ostringstream err;
  FUZZ_CHECK(RunExport(fs, request, sink, err) == kExportOk);
  FUZZ_CHECK(ValidUtf8(sink.text));
  return sink.text;
}

void Journal(const std::string& text) {
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    const bool ok = line.empty() || (line[0] >= '1' && line[0] <= '2') ||
                    line.rfind("    ", 0) == 0 || line.rfind("; ", 0) == 0;
    FUZZ_CHECK(ok);
    FUZZ_CHECK(line.find('\t') == std::string::npos && line.find('\r') == std::string::npos);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static testing::ScopedTempDir dir;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  for (const char* name : {"trans.fil", "trans.a85", "tcode.fil", "bank.fil", "asset.fil",
                           "invst.fil", "HSEINV.fil", "indxcd.fil", "recur.fil"}) {
    testing::WriteFile(name, bytes);
  }
  std::unique_ptr<FileSystem> fs = NewPosixFileSystem();

  const std::string csv = Run(*fs, ExportWhat::kTransactions, ExportFormat::kCsv, true);
  FUZZ_CHECK(Lines(csv) == 1 + LiveRecords(bytes, 64, 2));
  Journal(Run(*fs, ExportWhat::kTransactions, ExportFormat::kJournal, true));
  Journal(Run(*fs, ExportWhat::kTransactions, ExportFormat::kJournal, false));

  const struct {
    ExportWhat what;
    size_t length;
  } files[] = {{ExportWhat::kBudgets, 140},    {ExportWhat::kAssets, 50},
               {ExportWhat::kInvestments, 75}, {ExportWhat::kInventory, 180},
               {ExportWhat::kCards, 160},      {ExportWhat::kRecurring, 162}};
  for (const auto& f : files) {
    const std::string text = Run(*fs, f.what, ExportFormat::kCsv, false);
    FUZZ_CHECK(Lines(text) == 1 + LiveRecords(bytes, f.length));
  }
  return 0;
}
