// Fuzzer for the estimator's readers of outside bytes: the input is written
// as a worksheet file and as the tax table of year 90 in a temporary
// folder and read back, and is also tried as a typed worksheet file name.
// Whatever the bytes: a worksheet is read only when they are one (and then
// saves back as the same bytes, carries and separators as '0'), a table is
// taken only in one of its two formats (a long one only for its own year)
// and then computes with every status, a refused file or table leaves the
// worksheet or the loaded table as it was, and a name that is not refused
// stays in the household folder.
//
// The files are written in a temporary folder the fuzzer moves into for
// its whole run: give corpus and artifact paths as absolute paths.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "console/norva.h"
#include "host/fuzz_check.h"
#include "host/script_host.h"
#include "host/test_support.h"
#include "tax/tax_calc.h"
#include "tax/tax_table_file.h"
#include "tax/worksheet.h"
#include "tax/worksheet_file.h"

namespace {

using namespace norva;

void Worksheet(FileSystem& fs, const std::string& bytes) {
  TaxWorksheet w;
  std::memset(w.wages, '7', sizeof w.wages);
  const std::string before(reinterpret_cast<const char*>(&w), sizeof w);
  const WorksheetRead read = ReadWorksheetFile(fs, "ws", w);
  const bool isWorksheet = IsWorksheetImage(bytes.data(), bytes.size());
  FUZZ_CHECK((read == WorksheetRead::kOk) == isWorksheet);
  if (read != WorksheetRead::kOk) {
    FUZZ_CHECK(before == std::string(reinterpret_cast<const char*>(&w), sizeof w));
    return;
  }
  FUZZ_CHECK(w.taxYear[0] == '0');
  FUZZ_CHECK(WriteWorksheetFile(fs, "copy", w));
  const std::string copy = testing::ReadFile("copy");
  FUZZ_CHECK(copy.size() == kWorksheetFileBytes);
  for (size_t i = 0; i < kWorksheetFileBytes; ++i) {
    FUZZ_CHECK(copy[i] >= '0' && copy[i] <= '9');
    FUZZ_CHECK(copy[i] == bytes[i] || copy[i] == '0');
  }
}

// Year 90 is 1990 by the default century rule: a long table must say so.
void Table(const std::string& bytes) {
  ScriptHost host;
  Norva n(host);
  const TableLoad load = UseTaxTable(n, "90");
  const TaxTableState& state = n.tables.Get<TaxTableState>();
  const bool hasHeader = HasLongTableHeader(bytes.data(), bytes.size());
  const bool isLong = IsLongTaxTableImage(bytes.data(), bytes.size());
  const bool isShort = !hasHeader && IsTaxTableImage(bytes.data(), bytes.size());
  FUZZ_CHECK(
      !hasHeader ||
      load == (isLong ? (bytes.compare(8, 4, "1990") == 0 ? TableLoad::kOk : TableLoad::kNotFound)
                      : TableLoad::kDamaged));
  FUZZ_CHECK(hasHeader || load == (isShort ? TableLoad::kOk : TableLoad::kNotATable));
  FUZZ_CHECK(state.loaded == (load == TableLoad::kOk));
  if (load != TableLoad::kOk) return;
  FUZZ_CHECK(state.shortTable == isShort);
  if (isShort) {
    TaxTable table;
    std::memcpy(&table, bytes.data(), sizeof table);
    const LongTaxTable widened = WidenShortTable(table);
    FUZZ_CHECK(std::memcmp(&state.table, &widened, sizeof widened) == 0);
  } else {
    FUZZ_CHECK(std::memcmp(&state.table, bytes.data(), kLongTaxTableBytes) == 0);
  }
  // Whatever a loaded table holds, the computations stay in their fields.
  for (const char* wages : {"000000000", "025000000", "899999999"}) {
    for (char status = '1'; status <= '5'; ++status) {
      TaxWorksheet& w = n.tables.Get<TaxWorksheet>();
      std::memcpy(w.taxYear, "090", 3);
      w.filingStatus[0] = status;
      std::memcpy(w.exemptionCount, "99", 2);
      std::memcpy(w.wages, wages, 9);
      std::memcpy(w.scheduleA.line5, wages, 9);
      FUZZ_CHECK(CalcScheduleA(n, w));
      FUZZ_CHECK(CalcTax(n, w) == CalcTaxResult::kDone);
    }
  }
}

void Name(std::string_view name) {
  if (IsRefusedWorksheetName(name)) return;
  FUZZ_CHECK(!name.empty() && name.find('/') == std::string_view::npos);
  FUZZ_CHECK(name != "." && name != "..");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static testing::ScopedTempDir dir;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  testing::WriteFile("ws", bytes);
  testing::WriteFile("tax90.fil", bytes);
  std::unique_ptr<FileSystem> fs = NewPosixFileSystem();
  Worksheet(*fs, bytes);
  Table(bytes);
  Name(std::string_view(bytes).substr(0, 24));
  return 0;
}
