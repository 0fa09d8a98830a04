// Test helpers of the import: statements built line by line, and trans.fil
// written from records. Header only.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/test_support.h"
#include "household/testutil.h"
#include "import/statement.h"

namespace norva::testing {

// A statement line dated `date` (yyyymmdd) of `cents`, with an optional
// check number (five digits) and payee.
inline StatementLine Line(long date, int64_t cents, const std::string& check = "",
                          const std::string& payee = "", const std::string& fitid = "") {
  StatementLine l;
  l.date = date;
  l.cents = cents;
  l.checkNumber = check;
  l.payee = payee;
  l.fitid = fitid;
  return l;
}

inline Statement MakeStatement(StatementFormat format, std::vector<StatementLine> lines,
                               const std::string& account = "") {
  Statement s;
  s.format = format;
  s.accountId = account;
  int n = 0;
  for (StatementLine& l : lines) {
    if (l.lineNumber == 0) l.lineNumber = ++n;
  }
  s.lines = std::move(lines);
  return s;
}

// trans.fil made of the given 64-byte records.
inline void WriteTransactions(const std::vector<std::string>& records) {
  std::string bytes;
  for (const std::string& r : records) bytes += r;
  WriteFile("trans.fil", bytes);
}

}  // namespace norva::testing
