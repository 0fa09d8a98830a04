// norva_ledger_check [NORVA]: checks the exported journal of a generated
// household against NORVA's own screens, with ledger(1) doing the sums.
//
// In a temporary folder it writes a household of nine banks (names blank,
// repeated, with the characters the journal format reads as structure),
// a few dozen categories and some thousands of transactions of every type
// (Balance Forward records, blank, unknown and deleted categories among
// them). No transaction is marked deleted: the summaries of the reports
// menu count such records, the export leaves them out. It exports the journal (through the program
// NORVA when its path is given, else through the export library), has ledger balance every account,
// and compares:
//   - each bank's balance with the bank summary screen C04;
//   - each category's |expenses| + |income| with the category summary
//     table (the sum of every amount of the category, whatever its type).
// Exit 0 when all agree, 1 on a difference, 77 (skipped) when ledger is
// not installed.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <random>
#include <sstream>
#include <string>

#include "console/norva.h"
#include "export/export.h"
#include "export/export_text.h"
#include "host/script_host.h"
#include "host/test_support.h"
#include "household/category_summary.h"
#include "household/files.h"
#include "reports/summaries.h"

namespace {

using namespace norva;

constexpr int kTransactions = 4000;
constexpr int kSkipped = 77;

std::string Padded(std::string text, size_t width) {
  text.resize(width, ' ');
  return text;
}

std::string Digits(int64_t value, int width) {
  std::string text(static_cast<size_t>(width), '0');
  for (int i = width - 1; i >= 0 && value > 0; --i, value /= 10) {
    text[static_cast<size_t>(i)] = static_cast<char>('0' + value % 10);
  }
  return text;
}

// Ten's complement of a negative amount of cents in nine digits.
std::string Amount(int64_t cents) { return Digits(cents < 0 ? 1000000000 + cents : cents, 9); }

struct Household {
  std::string categoryCodes[24];
  int categoryCount = 0;
};

Household WriteHousehold() {
  Household h;
  const char* banks[kBankCount] = {
      "First National",     "Credit Union",  "Credit Union",   "",     "Savings: Main",
      "Caf\x82 Bank (old)", "  Spaced  Out", "Brokerage;Cash", "Ninth"};
  std::string bank;
  for (int i = 0; i < kBankCount; ++i) {
    bank += Padded(banks[i], 30);
    if (i + 1 < kBankCount) bank += std::string(2, '\0');
  }
  testing::WriteFile(kBankFileName, bank);

  const char* categories[][2] = {
      {"01", "Groceries"}, {"02", "Salary"},    {"03", "Rent"},     {"04", "Utilities"},
      {"05", "Groceries"}, {"A", "Auto"},       {" B", "Books"},    {"C:", "Colon: code"},
      {"()", "Parens"},    {"%", "Percent"},    {"10", ""},         {"11", "Insurance"},
      {"12", "Interest"},  {"13", "Bank fees"}, {"14", "M\x81sic"}, {"15", "Gifts"},
      {"16", "Travel"},    {"17", "Medical"},   {"18", "Taxes"},    {"19", "Savings"},
  };
  std::string tcode;
  for (const auto& c : categories) {
    const std::string code = Padded(c[0], 2);
    tcode += code + Padded(c[1], 30) + std::string(108, '0');
    h.categoryCodes[h.categoryCount++] = code;
  }
  // A deleted category: its transactions count nowhere in NORVA's summary.
  tcode +=
      "\xFF"
      "Z" +
      Padded("Deleted", 30) + std::string(108, '0');
  testing::WriteFile(kCategoryFileName, tcode);

  std::mt19937 random(13);
  auto pick = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  std::string trans;
  for (int bankDigit = 1; bankDigit <= kBankCount; ++bankDigit) {
    // Balance Forward records, one of them below zero.
    const int64_t forward = bankDigit == 3 ? -123456 : 100000 * bankDigit;
    trans +=
        "010120"
        "00000" +
        Padded("Balance Forward", 30) + Amount(forward) +
        "DZZ"
        "0000" +
        "0Y" + static_cast<char>('0' + bankDigit) + "    ";
  }
  const char kTypes[] = "CCCCDDIS";
  for (int i = 0; i < kTransactions; ++i) {
    const char type = kTypes[pick(8)];
    const int month = 1 + pick(12);
    const int day = 1 + pick(28);
    const int year = 20 + pick(5);
    const std::string date = Digits(month, 2) + Digits(day, 2) + Digits(year, 2);
    const std::string number = type == 'C' ? Digits(100 + i, 5) : "00000";
    std::string category;
    const int which = pick(h.categoryCount + 3);
    if (which < h.categoryCount) {
      category = h.categoryCodes[which];
    } else if (which == h.categoryCount) {
      category = "  ";
    } else if (which == h.categoryCount + 1) {
      category = "QQ";  // no such category
    } else {
      category = "\xFFZ";  // the deleted one
    }
    const int64_t cents = 1 + pick(type == 'D' ? 500000 : 60000);
    std::string record = date + number + Padded("Payee " + std::to_string(i % 97), 30) +
                         Amount(cents) + type + category + "    " + (pick(5) == 0 ? 'Y' : ' ') +
                         (pick(2) == 0 ? 'Y' : ' ') + static_cast<char>('1' + pick(kBankCount)) +
                         "    ";
    trans += record;
  }
  testing::WriteFile(kTransactionFileName, trans);
  return h;
}

// Cents of an amount as FormatAmount shows it ("   1234.56", "5.00-").
int64_t ShownCents(const std::string& shown) {
  int64_t value = 0;
  for (char c : shown) {
    if (c >= '0' && c <= '9') value = value * 10 + (c - '0');
  }
  return shown.find('-') != std::string::npos ? -value : value;
}

// Cents of a decimal as ledger writes it ("-13.5", "100", "0").
bool DecimalCents(const std::string& text, int64_t* cents) {
  int64_t whole = 0, fraction = 0;
  int places = -1;
  bool negative = false, any = false;
  for (char c : text) {
    if (c == '-') {
      negative = true;
    } else if (c == '.') {
      places = 0;
    } else if (c >= '0' && c <= '9') {
      any = true;
      if (places < 0) {
        whole = whole * 10 + (c - '0');
      } else if (places < 2) {
        fraction = fraction * 10 + (c - '0');
        ++places;
      } else {
        return false;
      }
    } else if (c != ',') {
      return false;
    }
  }
  while (places < 2) fraction *= 10, places = places < 0 ? 1 : places + 1;
  *cents = (negative ? -1 : 1) * (whole * 100 + fraction);
  return any;
}

bool ExportJournal(const char* norva) {
  if (norva != nullptr) {
    const std::string command =
        std::string("'") + norva + "' export transactions --format journal . > journal.ledger";
    return std::system(command.c_str()) == 0;
  }
  const ExportCommandLine line = ParseExportCommandLine({"transactions", "--format", "journal"});
  std::unique_ptr<FileSystem> fs = NewPosixFileSystem();
  StringSink sink;
  const int status = RunExport(*fs, line.request, sink, std::cerr);
  std::ofstream("journal.ledger", std::ios::binary) << sink.text;
  return status == kExportOk;
}

// Every account's balance in cents, by ledger.
bool LedgerBalances(std::map<std::string, int64_t>* balances) {
  FILE* pipe = popen(
      "ledger -f journal.ledger balance --flat --empty --no-total "
      "-F '%(account)\\t%(quantity(scrub(display_total)))\\n'",
      "r");
  if (pipe == nullptr) return false;
  char line[1024];
  bool ok = true;
  while (std::fgets(line, sizeof line, pipe) != nullptr) {
    std::string text(line);
    if (!text.empty() && text.back() == '\n') text.pop_back();
    const size_t tab = text.rfind('\t');
    int64_t cents = 0;
    if (tab == std::string::npos || !DecimalCents(text.substr(tab + 1), &cents)) {
      std::cerr << "ledger_check: cannot read the ledger line \"" << text << "\"\n";
      ok = false;
      continue;
    }
    (*balances)[text.substr(0, tab)] += cents;
  }
  return pclose(pipe) == 0 && ok;
}

// The sum of the accounts whose name is `prefix` alone or `prefix` and a
// space and more.
int64_t AccountSum(const std::map<std::string, int64_t>& balances, const std::string& prefix) {
  int64_t sum = 0;
  for (const auto& [account, cents] : balances) {
    if (account == prefix || account.rfind(prefix + " ", 0) == 0) sum += cents;
  }
  return sum;
}

}  // namespace

int main(int argc, char** argv) {
  if (std::system("command -v ledger > /dev/null 2>&1") != 0) {
    std::cout << "ledger_check: ledger is not installed; skipped\n";
    return kSkipped;
  }
  const char* norva = argc > 1 ? argv[1] : nullptr;
  testing::ScopedTempDir dir;
  WriteHousehold();

  // NORVA's side, from its own screens and tables.
  int64_t screenBalance[kBankCount];
  {
    ScriptHost host("<Enter>");
    Norva n(host);
    ShowBankBalances(n);
    for (int bank = 0; bank < kBankCount; ++bank) {
      screenBalance[bank] = ShownCents(host.Text(7 + bank, 51, 12));
    }
  }
  if (std::all_of(std::begin(screenBalance), std::end(screenBalance),
                  [](int64_t cents) { return cents == 0; })) {
    std::cerr << "ledger_check: the bank summary showed no balance\n";
    return 1;
  }
  std::map<std::string, int64_t> summary;  // by the code's journal name
  {
    ScriptHost host("");
    Norva n(host);
    CategorySummaryTable table;
    const char* failed = nullptr;
    if (SumCategories(host, n.currentBank, SummaryScope::kAllBanks, "12", table, &failed) !=
        SummaryResult::kOk) {
      std::cerr << "ledger_check: the category summary could not be built\n";
      return 1;
    }
    for (const SummaryEntry& e : table.Entries()) {
      std::string cents;
      SignedDecimal(e.actualTotal, 9, 0, false, &cents);
      summary.emplace(JournalAccountText(e.code, 2), std::stoll(cents));
    }
  }

  if (!ExportJournal(norva)) {
    std::cerr << "ledger_check: the export failed\n";
    return 1;
  }
  std::map<std::string, int64_t> balances;
  if (!LedgerBalances(&balances)) {
    std::cerr << "ledger_check: ledger could not read the journal\n";
    return 1;
  }

  int differences = 0;
  for (int bank = 0; bank < kBankCount; ++bank) {
    const std::string account = "assets:bank:" + std::to_string(bank + 1);
    const int64_t ledger = AccountSum(balances, account);
    if (ledger != screenBalance[bank]) {
      std::cerr << account << ": ledger " << ledger << " cents, bank summary "
                << screenBalance[bank] << "\n";
      ++differences;
    }
  }
  for (const auto& [code, cents] : summary) {
    const int64_t expenses = AccountSum(balances, "expenses:" + code);
    const int64_t income = AccountSum(balances, "income:" + code);
    if (std::llabs(expenses) + std::llabs(income) != cents) {
      std::cerr << "category " << code << ": ledger |" << expenses << "| + |" << income
                << "| cents, category summary " << cents << "\n";
      ++differences;
    }
  }
  std::cout << "ledger_check: " << kBankCount << " banks and " << summary.size()
            << " categories compared, " << differences << " differences\n";
  return differences == 0 ? 0 : 1;
}
