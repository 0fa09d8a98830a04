// Reading the tax table of a year (taxYY.fil, either format of
// tax/tax_table.h) and keeping it for the run: the table of the last year
// used stays in memory, so that calculating again for the same year reads
// no file.
#pragma once

#include <string>

#include "console/norva.h"
#include "tax/tax_table.h"

namespace norva {

// The run table (n.tables.Get<TaxTableState>()). Before any table has been
// read none is loaded: there is no all-zero table standing in for year 00.
struct TaxTableState {
  bool loaded = false;
  char year[2] = {'0', '0'};  // the two year digits the table was read for
  int fullYear = 0;           // the year they stood for then (the century rule)
  bool shortTable = false;    // read from an 827-byte table (the rules of 1987-1991)
  LongTaxTable table{};       // a short table widened into the long form
};

enum class TableLoad {
  kOk,
  kNotFound,   // no file for the year, it would not open, or it is another year's
  kNotATable,  // neither format: shorter than 827 bytes, or not digits throughout
  kDamaged,    // a long table's header, but short or unsound (IsLongTaxTableImage)
};

// Makes the table of year `yy` (two digits) the loaded one. The digits are
// taken as a full year by the century rule (FullYear with n.centuryPivot).
// When that year's table is loaded already, nothing is read. Otherwise
// taxYY.fil is looked for as every supplied data file is (current
// directory first, then the installed data directory, see
// console/data_files.h). A long table must hold the full year (a table of
// 2026 is not one of 1926); a short table holds no year and serves any.
// On any failure the loaded table and its year stay as they were; year
// digits that are not digits find no file.
TableLoad UseTaxTable(Norva& n, const char yy[2]);

// The one-line note for a loaded long table whose figures are not all
// confirmed by two sources ("Note: some of the 1992 tax figures are not
// confirmed by two sources."); empty for any other table and before one is
// loaded.
std::string UnconfirmedNote(const TaxTableState& state);

}  // namespace norva
