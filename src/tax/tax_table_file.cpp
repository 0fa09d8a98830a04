#include "tax/tax_table_file.h"

#include <algorithm>
#include <memory>

#include "console/data_files.h"

namespace norva {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool IsTaxTableImage(const char* bytes, size_t len) {
  return len >= kTaxTableBytes && std::all_of(bytes, bytes + kTaxTableBytes, IsDigit);
}

TableLoad UseTaxTable(Norva& n, const char yy[2]) {
  TaxTableState& state = n.tables.Get<TaxTableState>();
  if (state.loaded && state.year[0] == yy[0] && state.year[1] == yy[1]) return TableLoad::kOk;
  // The digits become part of a file name: anything else must not reach it.
  if (!IsDigit(yy[0]) || !IsDigit(yy[1])) return TableLoad::kNotFound;

  std::unique_ptr<File> file;
  if (OpenDataFile(n.host.Files(), TaxTableFileName(yy), &file) != OpenResult::kOk)
    return TableLoad::kNotFound;
  // Read into a scratch copy: a short or foreign file must leave the table
  // in use as it was.
  char bytes[kTaxTableBytes];
  size_t got = 0;
  while (got < kTaxTableBytes) {
    int32_t r = file->Read(bytes + got, static_cast<uint32_t>(kTaxTableBytes - got));
    if (r <= 0) break;
    got += static_cast<size_t>(r);
  }
  if (!IsTaxTableImage(bytes, got)) return TableLoad::kNotATable;

  std::copy(bytes, bytes + kTaxTableBytes, reinterpret_cast<char*>(&state.table));
  state.year[0] = yy[0];
  state.year[1] = yy[1];
  state.loaded = true;
  return TableLoad::kOk;
}

}  // namespace norva
