// What every statement reader promises on any bytes, checked by the
// readers' fuzzers: a file refused as a whole holds no statement; every
// line is refused with a reason or has a calendar date and an amount that
// fits a record; no text holds a control character, and the texts kept as
// read are UTF-8. Header only.
#pragma once

#include <string>

#include "host/fuzz_check.h"
#include "import/statement.h"

namespace norva {

inline void CheckStatementText(const std::string& text) {
  for (char c : text) FUZZ_CHECK(static_cast<unsigned char>(c) >= 0x20);
}

inline void CheckStatementFile(const StatementFile& file) {
  if (!file.error.empty()) FUZZ_CHECK(file.statements.empty());
  for (const Statement& s : file.statements) {
    CheckStatementText(s.accountId);
    for (const StatementLine& l : s.lines) {
      CheckStatementText(l.payee);
      CheckStatementText(l.memo);
      for (const std::string* text : {&l.payeeText, &l.memoText}) {
        CheckStatementText(*text);
        FUZZ_CHECK(IsValidUtf8(*text));
      }
      FUZZ_CHECK(l.checkNumber.empty() || l.checkNumber.size() == 5);
      if (!l.error.empty()) continue;
      FUZZ_CHECK(l.date != 0);
      FUZZ_CHECK(CalendarDate(static_cast<int>(l.date / 10000),
                              static_cast<int>(l.date / 100 % 100),
                              static_cast<int>(l.date % 100)) == l.date);
      FUZZ_CHECK(l.cents >= -kMaxImportCents && l.cents <= kMaxImportCents);
    }
  }
}

}  // namespace norva
