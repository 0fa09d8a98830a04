// Test helpers of the reports: records built from a few fields, the
// expected printed pages of testdata/, and a Norva on a ScriptHost in a
// temporary directory.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "console/norva.h"
#include "console/testutil.h"
#include "host/script_host.h"
#include "host/test_support.h"
#include "household/testutil.h"

namespace norva::testing {

// A 64-byte trans.fil record (TransactionBytes with the reports' order of
// fields). `amount` is the nine digits as stored.
inline std::string Transaction(const std::string& date, const std::string& amount, char type,
                               const std::string& category, char bank = '1',
                               const std::string& description = "Payee", char clear = ' ',
                               const std::string& number = "00000") {
  return TransactionBytes(date, number, description, amount, type, bank, category, ' ', clear);
}

// A 140-byte tcode.fil record (CategoryBytes); `budgets` holds the twelve
// 7-digit budgets (all zero when empty).
inline std::string Category(const std::string& code, const std::string& description,
                            const std::string& budgets = "") {
  std::string r = CategoryBytes(code, description);
  if (!budgets.empty()) r.replace(offsetof(CategoryRecord, monthlyBudget), budgets.size(), budgets);
  return r;
}

// Twelve budgets of `value` (7 digits) each.
inline std::string SameBudgets(const std::string& value) {
  std::string b;
  for (int i = 0; i < 12; ++i) b += value;
  return b;
}

// A number of `width` digits, zero-filled (`value` below 10^width).
inline std::string Digits(long value, int width) {
  std::string text = std::to_string(value);
  return std::string(static_cast<size_t>(width) - text.size(), '0') + text;
}

// The two-letter code of category `i` (Aa, Ab, ... Az, Ba, ...).
inline std::string ManyCode(int i) {
  return {static_cast<char>('A' + i / 26), static_cast<char>('a' + i % 26)};
}

// tcode.fil of `count` live categories ManyCode(0), ManyCode(1), ...: their
// descriptions and twelve budgets differ from one to the next, and a
// deleted record follows every tenth.
inline std::string ManyCategories(int count) {
  std::string tcode;
  for (int i = 0; i < count; ++i) {
    std::string budgets;
    for (int m = 0; m < 12; ++m) budgets += Digits((i * 7919L + m * 104729L) % 1000000, 7);
    const std::string description =
        "Category " + std::to_string(i) + (i % 3 == 0 ? " long description" : "");
    tcode += Category(ManyCode(i), description, budgets);
    if (i % 10 == 9) tcode += "\xFF\xFF" + Category("Zz", "Deleted").substr(2);
  }
  return tcode;
}

// trans.fil for ManyCategories(categories): three transactions for every
// other category, of every type, in banks 1 to 3 and months 01 to 12, and
// one with a blank code.
inline std::string ManyTransactions(int categories) {
  static constexpr char kTypes[] = {'C', 'D', 'I', 'S'};
  std::string trans;
  for (int i = 0; i < categories; i += 2) {
    for (int k = 0; k < 3; ++k) {
      const int at = i * 3 + k;
      const std::string date = Digits(at % 12 + 1, 2) + "1590";
      trans += Transaction(date, Digits((at * 12347L) % 1000000, 9), kTypes[at % 4], ManyCode(i),
                           static_cast<char>('1' + k));
    }
  }
  trans += Transaction("011590", "000001000", 'C', "  ");
  return trans;
}

// A file of testdata/.
inline std::string TestData(const std::string& name) {
  return testing::TestDataFile(NORVA_REPORTS_TESTDATA, name);
}

// The 80 characters of printed line `index` (0-based) among the lines that
// end in LF CR; "" when there are fewer.
inline std::string PrintedLine(const std::string& printed, int index) {
  size_t at = 0;
  for (int i = 0;; ++i) {
    size_t end = printed.find("\n\r", at);
    if (end == std::string::npos) return "";
    if (i == index) return printed.substr(end - 80, 80);
    at = end + 2;
  }
}

// Count of `needle` in `text`.
inline int Occurrences(const std::string& text, const std::string& needle) {
  int count = 0;
  for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1))
    ++count;
  return count;
}

class ReportTest : public ::testing::Test {
 protected:
  // Runs `run` on a fresh host with `keys`; true when it came back by
  // itself before the keys ran out.
  bool Run(const std::string& keys, const std::function<void(Norva&)>& run,
           std::unique_ptr<FileSystem> files = NewPosixFileSystem()) {
    host_ = std::make_unique<ScriptHost>(keys, std::move(files));
    if (prepare_) prepare_(*host_);
    n_ = std::make_unique<Norva>(*host_);
    std::memcpy(n_->currentBankName, "First Savings                 ", 30);
    std::memcpy(n_->dates.display, "01/25/90", 8);
    return RunsToEnd([&] { run(*n_); });
  }
  std::string Printed() const { return host_->PrintedText(); }
  std::string Id() const { return host_->Text(1, 75, 5); }

  ScopedTempDir dir_;
  std::function<void(ScriptHost&)> prepare_;  // called on each new host
  std::unique_ptr<ScriptHost> host_;
  std::unique_ptr<Norva> n_;
};

}  // namespace norva::testing
