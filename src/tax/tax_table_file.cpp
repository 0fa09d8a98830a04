#include "tax/tax_table_file.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "console/data_files.h"
#include "console/dates.h"

namespace norva {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool HoldsYear(const LongTaxTable& table, int fullYear) {
  int year = 0;
  for (char c : table.year) year = year * 10 + (c - '0');
  return year == fullYear;
}

}  // namespace

TableLoad UseTaxTable(Norva& n, const char yy[2]) {
  TaxTableState& state = n.tables.Get<TaxTableState>();
  // The digits become part of a file name: anything else must not reach it.
  if (!IsDigit(yy[0]) || !IsDigit(yy[1])) return TableLoad::kNotFound;
  const int fullYear = FullYear((yy[0] - '0') * 10 + (yy[1] - '0'), n.centuryPivot);
  if (state.loaded && state.year[0] == yy[0] && state.year[1] == yy[1] &&
      state.fullYear == fullYear)
    return TableLoad::kOk;

  std::unique_ptr<File> file;
  if (OpenDataFile(n.host.Files(), TaxTableFileName(yy), &file) != OpenResult::kOk)
    return TableLoad::kNotFound;
  // Read into a scratch copy: a short or foreign file must leave the table
  // in use as it was. What follows the longer format is not looked at.
  char bytes[kLongTaxTableBytes];
  size_t got = 0;
  while (got < sizeof bytes) {
    int32_t r = file->Read(bytes + got, static_cast<uint32_t>(sizeof bytes - got));
    if (r <= 0) break;
    got += static_cast<size_t>(r);
  }

  LongTaxTable table;
  bool shortTable = false;
  if (HasLongTableHeader(bytes, got)) {
    if (!IsLongTaxTableImage(bytes, got)) return TableLoad::kDamaged;
    std::memcpy(&table, bytes, sizeof table);
    if (!HoldsYear(table, fullYear)) return TableLoad::kNotFound;
  } else if (IsTaxTableImage(bytes, got)) {
    TaxTable old;
    std::memcpy(&old, bytes, sizeof old);
    table = WidenShortTable(old);
    shortTable = true;
  } else {
    return TableLoad::kNotATable;
  }

  state.table = table;
  state.shortTable = shortTable;
  state.year[0] = yy[0];
  state.year[1] = yy[1];
  state.fullYear = fullYear;
  state.loaded = true;
  return TableLoad::kOk;
}

std::string UnconfirmedNote(const TaxTableState& state) {
  if (!state.loaded || state.shortTable || state.table.unconfirmed[0] != '1') return {};
  return "Note: some of the " + std::string(state.table.year, 4) +
         " tax figures are not confirmed by two sources.";
}

}  // namespace norva
