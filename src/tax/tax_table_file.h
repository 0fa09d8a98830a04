// Reading the tax table of a year (taxYY.fil) and keeping it for the run:
// the table of the last year used stays in memory, so that calculating
// again for the same year reads no file.
#pragma once

#include "console/norva.h"
#include "tax/tax_table.h"

namespace norva {

// The run table (n.tables.Get<TaxTableState>()). Before any table has been
// read none is loaded: there is no all-zero table standing in for year 00.
struct TaxTableState {
  bool loaded = false;
  char year[2] = {'0', '0'};  // the two year digits the table was read for
  TaxTable table{};
};

enum class TableLoad {
  kOk,
  kNotFound,   // no file for the year, or it would not open
  kNotATable,  // shorter than 827 bytes, or not digits throughout
};

// Makes the table of year `yy` (two digits) the loaded one. When it is
// loaded already, nothing is read. Otherwise taxYY.fil is looked for as
// every supplied data file is (current directory first, then the installed
// data directory, see console/data_files.h) and its first 827 bytes must
// be digits. On any failure the loaded table and its year stay as they
// were; year digits that are not digits find no file.
TableLoad UseTaxTable(Norva& n, const char yy[2]);

// True when the first 827 of `len` bytes exist and are all digits.
bool IsTaxTableImage(const char* bytes, size_t len);

}  // namespace norva
