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

// A household's month on bank 1 with a dozen rules: a QIF statement (UTF-8),
// the rules.txt that sets every line but the last, and the tcode.fil the
// rules' codes are in.
inline constexpr char kMonthQif[] =
    "!Type:Bank\n"
    "D12/01/26\nT-1450.00\nPLANDLORD PROPERTY MGMT\nMRENT DECEMBER UNIT4\n^\n"
    "D12/02/26\nT-4.75\nPSQ *BLUE BOTTLE 4471 OAKLAND CA\n^\n"
    "D12/03/26\nT-23.99\nPAMZN MKTP US*2K4RT1\n^\n"
    "D12/04/26\nT-129.00\nPAMZN MKTP US*9ZZ1\n^\n"
    "D12/05/26\nT2400.00\nPACME CORP PAYROLL\n^\n"
    "D12/06/26\nT-61.20\nPPG&E WEB ONLINE\n^\n"
    "D12/08/26\nT-45.00\nPSHELL OIL 5744\n^\n"
    "D12/10/26\nT-12.99\nPNETFLIX.COM\n^\n"
    "D12/12/26\nT-88.10\nPSAFEWAY #1234\n^\n"
    "D12/15/26\nT-30.00\nPCaf\xC3\xA9  de   Flore PARIS\n^\n"
    "D12/18/26\nT-9.00\nPCITY OF OAKLAND PARKING METERS DOWNTOWN ZONE 4\n^\n"
    "D12/20/26\nT-5.00\nPMONTHLY SERVICE FEE\n^\n"
    "D12/21/26\nT-14.00\nP\xC5\x81\xC3\xB3"
    "d\xC5\xBA Bakery\n^\n"
    "D12/22/26\nT-17.00\nPCORNER STORE\n^\n";

inline constexpr char kMonthRules[] =
    "# the household's rules\n"
    "memo regex \"^RENT (\\w+)\" -> RE \"Rent $1\"\n"
    "payee contains \"blue bottle\" -> FO \"Blue Bottle\"\n"
    "payee begins \"AMZN\" amount 0..50 -> HS\n"
    "payee begins \"AMZN\" -> GI\n"
    "payee contains \"payroll\" amount +0.. -> SA\n"
    "payee begins \"PG&E\" -> UT \"PG&E\"\n"
    "payee regex \"^(SHELL|CHEVRON)\\b\" -> AU \"$1 fuel\"\n"
    "payee contains \"netflix\" -> EN\n"
    "payee contains \"safeway\" -> FO \"Safeway\"\n"
    "payee contains \"caf\xC3\xA9 de flore\" -> FO\n"
    "payee contains \"zone 4\" -> AU\n"
    "payee contains \"service fee\" bank 2 -> GI\n"
    "payee contains \"fee\" -> BC\n"
    "payee begins \"\xC5\x81\xC3\xB3"
    "d\xC5\xBA\" -> FO \"\xC5\x81\xC3\xB3"
    "d\xC5\xBA Bakery\"\n";

inline std::string MonthCategories() {
  std::string bytes;
  for (const char* code : {"RE", "FO", "HS", "GI", "SA", "UT", "AU", "EN", "BC"}) {
    bytes += CategoryBytes(code, code);
  }
  return bytes;
}

// What the rules make of kMonthQif's lines, in order: the code, the rule's
// line (0: none) and the new record's description.
struct MonthLine {
  const char* code;
  int rule;
  const char* description;
};
inline constexpr MonthLine kMonthLines[] = {
    {"RE", 2, "Rent DECEMBER"},
    {"FO", 3, "Blue Bottle"},
    {"HS", 4, "AMZN MKTP US*2K4RT1"},
    {"GI", 5, "AMZN MKTP US*9ZZ1"},
    {"SA", 6, "ACME CORP PAYROLL"},
    {"UT", 7, "PG&E"},
    {"AU", 8, "SHELL fuel"},
    {"EN", 9, "NETFLIX.COM"},
    {"FO", 10, "Safeway"},
    {"FO", 11, "Caf\x82  de   Flore PARIS"},
    {"AU", 12, "CITY OF OAKLAND PARKING METERS"},
    {"BC", 14, "MONTHLY SERVICE FEE"},
    {"FO", 15,
     "?\xA2"
     "d? Bakery"},  // letters code page 437 lacks, matched as read
    {"  ", 0, "CORNER STORE"},
};

// A statement written to `name` and the household of the month.
inline void WriteMonth(const std::string& name) {
  WriteFile(name, kMonthQif);
  WriteFile("rules.txt", kMonthRules);
  WriteFile("tcode.fil", MonthCategories());
}

}  // namespace norva::testing
