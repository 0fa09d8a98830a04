// The CSV profiles of the household, kept in import.prf in its folder: how
// one bank's CSV statement is laid out. Plain text, one profile a section:
//
//   # comment
//   [Second Bank]
//   bank = 2
//   date = Booking date        (a column by its header text ...)
//   amount = #4                (... or by its position, from 1)
//   payee = Payee
//   date order = DMY           MDY (default), DMY or YMD
//   decimal = ,                . (default) or ,
//   delimiter = ;              , ; tab, or auto (default: detected)
//   skip = 2                   lines before the header (default 0)
//   header = yes               no: the file has no header row
//   debits positive = no       yes: a positive amount is money out
//
// Columns: date (needed), amount, or debit and credit (one of the two
// ways is needed), payee, memo, check. Keys are taken without regard to
// case; so are the header texts they name.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "import/statement.h"

namespace norva {

inline constexpr char kProfileFileName[] = "import.prf";

// A column, by its header text or by its 1-based position.
struct CsvColumn {
  std::string header;
  int position = 0;
  bool IsSet() const { return position > 0 || !header.empty(); }
};

struct CsvProfile {
  std::string name;
  int bank = 0;  // 1..9, 0 when the profile names none
  CsvColumn date, amount, debit, credit, payee, memo, checkNumber;
  DateOrder dateOrder = DateOrder::kMdy;
  char decimalMark = '.';
  char delimiter = 0;  // 0: detected from the header row
  int skipLines = 0;
  bool header = true;
  bool debitsPositive = false;
  int lineNumber = 0;  // of its [name] line in import.prf
};

struct ProfileFile {
  std::vector<CsvProfile> profiles;
  // One line each ("import.prf line 7: ..."): a profile with an error is
  // left out, the others stay usable.
  std::vector<std::string> errors;
};

// Reads the text of import.prf. Never fails as a whole.
ProfileFile ParseProfiles(std::string_view text);

}  // namespace norva
