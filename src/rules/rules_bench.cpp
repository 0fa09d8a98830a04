// Applying 200 rules (contains, begins and regex, some with a bank or an
// amount) to a 10,000-line statement whose lines half fit none of them,
// and building the suggestions over a generated 1,000,000-record trans.fil
// (5,000 payees, each mostly under one category), each against a plain
// one-pass reader of that trans.fil (64 KiB reads, every record touched).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "host/file_system.h"
#include "host/test_support.h"
#include "household/bench_files.h"
#include "household/files.h"
#include "rules/rules.h"
#include "rules/suggestions.h"
#include "ui/record_file.h"

namespace norva {
namespace {

constexpr int64_t kRecords = 1000000;
constexpr int kLines = 10000;
constexpr int kRules = 200;
constexpr int kMerchants = 400;  // lines use all; rules name the first half

// A word of letters for `n`, so that cleaning (which drops digits) keeps
// payees apart.
std::string Letters(int n) {
  std::string word;
  do {
    word += static_cast<char>('A' + n % 26);
    n /= 26;
  } while (n > 0);
  return word;
}

std::string Merchant(int i) {
  static const char* const kWords[] = {"BLUE",  "CORNER", "MARKET", "COFFEE", "HOME",
                                       "SUPER", "CITY",   "GRILL",  "BOOKS",  "FUEL"};
  return std::string(kWords[i % 10]) + " " + kWords[(i / 10) % 10] + " " + std::to_string(i);
}

CategoryCodeList Codes() {
  CategoryCodeList codes;
  for (int i = 0; i < 20; ++i) codes.Add(std::to_string(10 + i).c_str());
  return codes;
}

std::string RulesText() {
  std::string text;
  for (int i = 0; i < kRules; ++i) {
    const std::string code = std::to_string(10 + i % 20);
    const std::string name = Merchant(i);
    if (i % 10 == 0) {
      text += "payee regex \"^SQ \\*" + name + " (\\d+)\" -> " + code + " \"" + name + " $1\"\n";
    } else if (i % 10 < 3) {
      text += "payee begins \"sq *" + name + "\" amount 0..500 -> " + code + "\n";
    } else if (i % 10 == 3) {
      text += "memo contains \"" + name + "\" bank 2 -> " + code + "\n";
    } else {
      text += "payee contains \"" + name + "\" -> " + code + " \"" + name + "\"\n";
    }
  }
  return text;
}

struct Line {
  std::string payee, memo;
  int bank;
  int64_t cents;
};

std::vector<Line> Statement() {
  std::vector<Line> lines;
  for (int i = 0; i < kLines; ++i) {
    const int m = (i * 7919) % kMerchants;
    lines.push_back({"SQ *" + Merchant(m) + " " + std::to_string(1000 + i % 9000) + " OAKLAND CA",
                     "POS PURCHASE " + std::to_string(i), 1 + i % 3, -(100 + (i * 37) % 90000)});
  }
  return lines;
}

// trans.fil of a million records, written once in pieces.
class Household {
 public:
  Household() : fs_(NewPosixFileSystem()) {
    testing::WriteTransactionsInPieces(*fs_, kRecords, [&](uint64_t i) {
      TransactionRecord r = BlankTransaction();
      char date[7];
      std::snprintf(date, sizeof date, "%02d%02d%02d", static_cast<int>(1 + i % 12),
                    static_cast<int>(1 + i % 28), static_cast<int>(i % 30));
      std::memcpy(r.date, date, 6);
      std::string payee = "SQ *" + Merchant(static_cast<int>(i % 5000)) + " " +
                          Letters(static_cast<int>(i % 5000)) + " " + std::to_string(i % 10000);
      payee.resize(sizeof r.description, ' ');
      std::memcpy(r.description, payee.data(), sizeof r.description);
      std::snprintf(r.amount, sizeof r.amount + 1, "%09d", static_cast<int>(i % 500000));
      r.type = "CCDIS"[i % 5];
      // Mostly one category per payee, another now and then; two of the
      // 22 codes (30 and 31) are not in tcode.fil.
      const int64_t payeeCode = i % 5000 + (i % 7 == 0 ? i % 3 : 0);
      std::memcpy(r.categoryCode, std::to_string(10 + payeeCode % 22).data(), 2);
      r.bankNumber = static_cast<char>('1' + i % kBankCount);
      return r;
    });
  }
  FileSystem& Files() { return *fs_; }

 private:
  testing::ScopedTempDir dir_;
  std::unique_ptr<FileSystem> fs_;
};

Household& TheHousehold() {
  static Household household;
  return household;
}

void BM_ApplyRules(benchmark::State& state) {
  const RuleSet rules = ParseRules(RulesText(), Codes());
  if (!rules.Ok() || rules.Rules().size() != kRules) {
    state.SkipWithError("the generated rules do not read");
    return;
  }
  const std::vector<Line> lines = Statement();
  int64_t set = 0;
  for (auto _ : state) {
    set = 0;
    for (const Line& line : lines) {
      set += MatchRules(rules, line.payee, line.memo, line.bank, line.cents).line != 0;
    }
    benchmark::DoNotOptimize(set);
  }
  state.counters["lines_set"] = static_cast<double>(set);
}

void BM_OnePassReader(benchmark::State& state) {
  Household& h = TheHousehold();
  uint64_t sum = 0;
  for (auto _ : state) {
    std::unique_ptr<File> opened;
    h.Files().OpenForReading(kTransactionFileName, &opened);
    RecordFile file(std::move(opened), sizeof(TransactionRecord));
    TransactionRecord r;
    while (file.ReadNext(&r)) sum += static_cast<uint8_t>(r.categoryCode[1]);
    benchmark::DoNotOptimize(sum);
  }
}

void BM_BuildSuggestions(benchmark::State& state) {
  Household& h = TheHousehold();
  const CategoryCodeList codes = Codes();
  size_t payees = 0;
  for (auto _ : state) {
    SuggestionTable table;
    std::string error;
    if (!BuildSuggestions(h.Files(), codes, 50, &table, &error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    payees = table.Size();
  }
  state.counters["payees"] = static_cast<double>(payees);
}

BENCHMARK(BM_ApplyRules)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OnePassReader)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildSuggestions)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace norva

BENCHMARK_MAIN();
