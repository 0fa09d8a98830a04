// Random keys over the whole program: each run starts NORVA in a fresh
// folder, types a start prefix that takes it to one screen, then a fixed
// number of keys drawn from a seeded generator. A run fails when the
// program crashes, throws, stops taking keys (ScriptHost's stall limit) or
// leaves a household file that no longer reads back whole. Seeds, runs and
// keys are fixed, so every machine runs exactly the same keys.
//
// A new screen joins by a row in kStarts (the keys that reach it from the
// banner); a new household file by a row in kFileRules.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <random>
#include <string>
#include <vector>

#include "app/app.h"
#include "host/script_host.h"
#include "host/spool_printer.h"
#include "host/test_support.h"
#include "household/books_lock.h"
#include "household/conflict_copies.h"
#include "household/dated_backups.h"
#include "household/files.h"
#include "household/recurring_record.h"
#include "recordfiles/assets.h"
#include "recordfiles/index_cards.h"
#include "recordfiles/inventory.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_UNDEFINED__)
#include <sanitizer/common_interface_defs.h>
#define NORVA_SOAK_SANITIZED 1
#endif

namespace norva {
namespace {

using testing::ReadFile;
using testing::WriteFile;

// Where runs start: the keys that bring the program from its banner to the
// screen, and how many runs start there. The first key leaves the banner.
struct SoakStart {
  const char* screen;
  const char* prefix;
  int runs;
  void (*setup)() = nullptr;  // files the screen needs, written before the run
};

void WriteConflictCopies();
void WriteDatedBackups();
void WriteStaleLock();
void WritePayeeRules();
void WriteBadPayeeRules();

constexpr SoakStart kStarts[] = {
    {"main menu", " ", 48},
    {"checkbook menu", " C", 32},
    {"check entry", " CC", 32},
    {"deposit entry", " CD", 16},
    {"interest entry", " CI", 12},
    {"service charge entry", " CS", 12},
    {"balance checkbook", " CB", 32},
    {"change entries", " CG", 32},
    {"sort by date", " CT", 12},
    {"checkbook help", " CH", 12},
    {"bank accounts", " B", 32},
    {"category codes", " T", 32},
    {"reports menu", " P", 24},
    {"print register", " PR", 24},
    {"display register", " PD", 24},
    {"category summaries", " PS", 12},
    {"bank balances", " PB", 8},
    {"printout viewer", " PSPSV", 24},
    {"graphs menu", " PG", 16},
    {"spending chart", " PGS", 16},
    {"budget chart", " PGB", 12},
    {"income chart", " PGI", 12},
    {"balance chart", " PGA", 12},
    {"yearly report", " PGW", 8},
    {"budget menu", " U", 24},
    {"budget display", " UD", 12},
    {"budget change", " UC", 12},
    {"budget months", " UC01<Enter>", 24},
    {"budget comparison", " UX", 16},
    {"tax estimator", " Fx", 32},
    {"tax schedule A", " Fx<F2>", 16},
    {"tax schedule B", " Fx<F3>", 16},
    {"tax worksheet files", " Fx<F9>", 12},
    {"assets/liabilities", " A", 24},
    {"assets/liabilities form", " AA", 12},
    {"investments", " I", 24},
    {"investments form", " IC", 12},
    {"index cards", " X", 24},
    {"index card form", " XA", 12},
    {"index card print", " XP", 12},
    {"return labels", " XP4", 12},
    {"household inventory", " V", 24},
    {"household inventory form", " VA", 12},
    {"net worth", " W", 12},
    {"help", " H", 16},
    {"backup", " S", 12},
    {"colour option", " L", 12},
    {"year end", " Y", 24},
    {"recurring checks", " CR", 24},
    {"recurring check form", " CRA", 12},
    {"print checks", " CP", 32},
    {"print checks pay-to", " CP<Enter><Enter>", 24},
    {"recurring check lookup", " CP<Enter><Enter><F7>", 16},
    {"print checks action",
     " CP<Enter><Enter>Rent<Enter><Enter><Enter><Enter>12.50<Enter><Enter><Enter>", 24},
    {"conflict copies", " ", 16, WriteConflictCopies},
    {"records merged", " M", 12, WriteConflictCopies},
    {"backups restore", " S<Down>R", 12, WriteDatedBackups},
    {"take over", "", 12, WriteStaleLock},
    {"import statement file", " CM", 16},
    {"import review", " CM<Enter>", 32},
    {"import review of bank 1", " CM<Enter>1", 32},
    {"import review with rules", " CM<Enter>1", 32, WritePayeeRules},
    {"import review, rules with an error", " CM<Enter>1", 16, WriteBadPayeeRules},
};

constexpr int kKeysPerRun = 1000;
// No single key costs anywhere near this many host calls (the largest is a
// sort of the few dozen records a run can write).
constexpr uint64_t kStallLimit = 1'000'000;

// The keys a user can press, weighted so that runs get somewhere: digits and
// Enter fill fields, letters choose items and type names, Escape (which
// leaves every screen and, on the main menu, the program) is rare.
struct KeyGroup {
  int weight;
  const char* keys[26];
};

constexpr KeyGroup kKeyGroups[] = {
    {30, {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}},
    {22, {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
          "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z"}},
    {4, {"a", "c", "d", "e", "n", "p", "s", "y"}},
    {4, {" ", ".", "-", "/"}},
    {16, {"<Enter>"}},
    {3, {"<Esc>"}},
    {2, {"<BS>"}},
    {10, {"<F1>", "<F2>", "<F3>", "<F4>", "<F5>", "<F6>", "<F7>", "<F8>", "<F9>", "<F10>"}},
    {6, {"<Up>", "<Down>", "<Left>", "<Right>"}},
    {3, {"<PgUp>", "<PgDn>"}},
    {2, {"<Home>", "<End>"}},
};

int GroupSize(const KeyGroup& g) {
  int size = 0;
  while (size < 26 && g.keys[size] != nullptr) ++size;
  return size;
}

// kKeysPerRun keys in script notation from `seed`. mt19937 is the same
// sequence everywhere; the reduction by % keeps it free of the library's
// distribution code.
std::string RandomKeys(uint32_t seed) {
  std::mt19937 rng(seed);
  int total = 0;
  for (const KeyGroup& g : kKeyGroups) total += g.weight;
  std::string script;
  for (int i = 0; i < kKeysPerRun; ++i) {
    int pick = static_cast<int>(rng() % static_cast<uint32_t>(total));
    const KeyGroup* group = kKeyGroups;
    while (pick >= group->weight) pick -= group++->weight;
    script += group->keys[rng() % static_cast<uint32_t>(GroupSize(*group))];
  }
  return script;
}

// What each household file must look like after any run, by what its
// writers guarantee: whole records only, fixed lengths where the file is
// one record. A file that is not there passes.
enum class Shape {
  kRecordsOf,    // a multiple of `size` bytes
  kEmptyOrSize,  // 0 (created while its table was in memory) or `size`
  kExactly,      // `size` bytes
  kBankFile,     // 30 + 32 x (n - 1) bytes, n = 1..9 (a run's bank.fil
                 // starts at one of those lengths and grows by 32)
};

// A name ending in "??" stands for the hundred names with two digits there
// (the year-end archives trans.a00 to trans.a99).
struct FileRule {
  const char* name;
  Shape shape;
  size_t size;
};

constexpr FileRule kFileRules[] = {
    {kTransactionFileName, Shape::kRecordsOf, sizeof(TransactionRecord)},
    {kTransactionBackupName, Shape::kRecordsOf, sizeof(TransactionRecord)},
    {"trans.imp", Shape::kRecordsOf, sizeof(TransactionRecord)},
    {kCategoryFileName, Shape::kRecordsOf, sizeof(CategoryRecord)},
    {kCategoryBackupName, Shape::kRecordsOf, sizeof(CategoryRecord)},
    {kCheckNumberFileName, Shape::kEmptyOrSize, sizeof(CheckNumberTable)},
    {kCheckNumberBackupName, Shape::kEmptyOrSize, sizeof(CheckNumberTable)},
    {kBankFileName, Shape::kBankFile, 0},
    {kBankBackupName, Shape::kBankFile, 0},
    {"norva.cfg", Shape::kExactly, 25},
    {"trans.a??", Shape::kRecordsOf, sizeof(TransactionRecord)},
    {kAssetFileName, Shape::kRecordsOf, sizeof(AssetRecord)},
    {kAssetBackupName, Shape::kRecordsOf, sizeof(AssetRecord)},
    {kInvestmentFileName, Shape::kRecordsOf, sizeof(InvestmentRecord)},
    {kInvestmentBackupName, Shape::kRecordsOf, sizeof(InvestmentRecord)},
    {kIndexCardFileName, Shape::kRecordsOf, sizeof(IndexCardRecord)},
    {kIndexCardBackupName, Shape::kRecordsOf, sizeof(IndexCardRecord)},
    {kInventoryFileName, Shape::kRecordsOf, sizeof(InventoryRecord)},
    {kInventoryBackupName, Shape::kRecordsOf, sizeof(InventoryRecord)},
    {kRecurringFileName, Shape::kRecordsOf, sizeof(RecurringCheckRecord)},
    {kRecurringBackupName, Shape::kRecordsOf, sizeof(RecurringCheckRecord)},
    {kMergeBackupName, Shape::kRecordsOf, sizeof(TransactionRecord)},
};

// The names a rule stands for.
std::vector<std::string> NamesOf(const FileRule& rule) {
  std::string name = rule.name;
  if (!name.ends_with("??")) return {name};
  std::vector<std::string> names;
  for (int year = 0; year < 100; ++year) {
    name[name.size() - 2] = static_cast<char>('0' + year / 10);
    name[name.size() - 1] = static_cast<char>('0' + year % 10);
    names.push_back(name);
  }
  return names;
}

bool FitsShape(const FileRule& rule, size_t length) {
  switch (rule.shape) {
    case Shape::kRecordsOf:
      return length % rule.size == 0;
    case Shape::kEmptyOrSize:
      return length == 0 || length == rule.size;
    case Shape::kExactly:
      return length == rule.size;
    case Shape::kBankFile:
      return length >= 30 && length <= static_cast<size_t>(kBankFileMaxBytes) &&
             (length - 30) % 32 == 0;
  }
  return false;
}

// Fields of live records that hold printable ASCII only (what the keys can
// type, digits the program computes); anything else there is a stray byte
// from a buffer. The one-key fields of trans.fil (type, flags, bank) are
// left out: the change screen stores whatever key is pressed there.
// Deleted records (first byte FFh) are not looked into.
struct TextFields {
  const char* name;
  size_t recordSize;
  size_t offset;
  size_t length;
};

constexpr TextFields kTextFields[] = {
    {kTransactionFileName, sizeof(TransactionRecord), 0, offsetof(TransactionRecord, type)},
    {kTransactionFileName, sizeof(TransactionRecord), offsetof(TransactionRecord, categoryCode), 2},
    {kCategoryFileName, sizeof(CategoryRecord), 0, sizeof(CategoryRecord)},
    {kCheckNumberFileName, sizeof(CheckNumberTable), 0, sizeof(CheckNumberTable)},
    {kAssetFileName, sizeof(AssetRecord), 0, sizeof(AssetRecord)},
    {kInvestmentFileName, sizeof(InvestmentRecord), 0, sizeof(InvestmentRecord)},
    {kIndexCardFileName, sizeof(IndexCardRecord), 0, sizeof(IndexCardRecord)},
    {kInventoryFileName, sizeof(InventoryRecord), 0, sizeof(InventoryRecord)},
    {kRecurringFileName, sizeof(RecurringCheckRecord), 0, sizeof(RecurringCheckRecord)},
};

// Empty string when every file reads back whole, else what is wrong.
std::string CheckHouseholdFiles() {
  std::string problems;
  for (const FileRule& rule : kFileRules) {
    for (const std::string& name : NamesOf(rule)) {
      bool exists = false;
      const std::string bytes = ReadFile(name, &exists);
      if (exists && !FitsShape(rule, bytes.size())) {
        problems += name + " is " + std::to_string(bytes.size()) + " bytes; ";
      }
    }
  }
  for (const TextFields& field : kTextFields) {
    const std::string bytes = ReadFile(field.name);
    for (size_t at = 0; at + field.recordSize <= bytes.size(); at += field.recordSize) {
      if (IsDeletedRecord(bytes.data() + at)) continue;
      for (size_t i = at + field.offset; i < at + field.offset + field.length; ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c < 0x20 || c > 0x7E) {
          problems += std::string(field.name) + " byte " + std::to_string(i) + " is " +
                      std::to_string(c) + "; ";
          break;
        }
      }
    }
  }
  return problems;
}

// A household already in use, for odd seeds: two banks, three categories,
// a dozen transactions of both banks out of date order, last numbers kept.
void WriteHousehold() {
  auto pad = [](std::string s, size_t n) { return s.append(n - s.size(), ' '); };
  WriteFile(kBankFileName,
            pad("First National", 30) + std::string(2, '\0') + pad("Savings and Loan", 30));
  std::string categories;
  for (const char* code : {"FD", "RT", "UT"}) {
    std::string record = std::string(code) + pad(std::string("Category ") + code, 30);
    for (int month = 0; month < 12; ++month) record += "0000150";
    categories += record + std::string(24, '0');
  }
  WriteFile(kCategoryFileName, categories);
  std::string trans;
  for (int i = 0; i < 12; ++i) {
    TransactionRecord r = BlankTransaction();
    char date[7];
    std::snprintf(date, sizeof date, "%02d%02d90", 12 - i % 12, 1 + (i * 7) % 28);
    std::memcpy(r.date, date, 6);
    const bool check = i % 3 != 2;
    if (check) {
      char number[6];
      std::snprintf(number, sizeof number, "%05d", 100 + i);
      std::memcpy(r.checkNumber, number, 5);
    }
    std::memcpy(r.description, pad("Payee " + std::to_string(i), 30).data(), 30);
    char amount[10];
    std::snprintf(amount, sizeof amount, "%09d", 1250 + 731 * i);
    std::memcpy(r.amount, amount, 9);
    r.type = check ? TransactionType::kCheck : TransactionType::kDeposit;
    std::memcpy(r.categoryCode, i % 4 == 3 ? "XX" : "FD", 2);
    r.clearFlag = i % 2 ? 'Y' : ' ';
    r.bankNumber = i % 4 == 0 ? '2' : '1';
    trans.append(reinterpret_cast<const char*>(&r), sizeof r);
  }
  WriteFile(kTransactionFileName, trans);
  WriteFile(kCheckNumberFileName,
            "12019000111"
            "11289000108" +
                std::string(77, '0'));
  WriteFile("norva.cfg", std::string("N\x07\x07\x07\x70", 5) + std::string(20, '\0'));
  // A statement for the import: a check of the book by its number, one by
  // amount and date, one unknown, one that cannot be read.
  WriteFile("stmt.ofx",
            "OFXHEADER:100\nDATA:OFXSGML\n\n<OFX><BANKMSGSRSV1><STMTTRNRS><STMTRS>"
            "<BANKACCTFROM><ACCTID>5551</BANKACCTFROM><BANKTRANLIST>"
            "<STMTTRN><TRNTYPE>CHECK<DTPOSTED>19901215<TRNAMT>-12.50<FITID>1<CHECKNUM>100"
            "<NAME>Payee 0</STMTTRN>"
            "<STMTTRN><TRNTYPE>DEP<DTPOSTED>19901030<TRNAMT>27.12<FITID>2</STMTTRN>"
            "<STMTTRN><TRNTYPE>FEE<DTPOSTED>19901201<TRNAMT>-3<FITID>3<NAME>Fee</STMTTRN>"
            "<STMTTRN><TRNTYPE>POS<DTPOSTED>1990<TRNAMT>-1<FITID>4</STMTTRN>"
            "</BANKTRANLIST><LEDGERBAL><BALAMT>10.00<DTASOF>19901231</LEDGERBAL></STMTRS>"
            "</STMTTRNRS></BANKMSGSRSV1></OFX>\n");
}

// A conflict copy of trans.fil holding what trans.fil holds (or nothing,
// on a first run) and two records more, and one of tcode.fil.
void WriteConflictCopies() {
  std::string trans = ReadFile(kTransactionFileName);
  for (const char* payee : {"Laptop check", "Laptop deposit"}) {
    TransactionRecord r = BlankTransaction();
    std::memcpy(r.date, "121590", 6);
    std::memcpy(r.description, payee, std::strlen(payee));
    std::memcpy(r.amount, "000012345", 9);
    r.type = TransactionType::kCheck;
    r.bankNumber = '1';
    trans.append(reinterpret_cast<const char*>(&r), sizeof r);
  }
  WriteFile("trans (laptop's conflicted copy 1990-12-15).fil", trans);
  WriteFile("tcode.sync-conflict-19901215-101010-ABCDEFG.fil", "x");
}

// Three dated copies of the transactions as they stand.
void WriteDatedBackups() {
  ::mkdir(kBackupFolderName, 0755);
  const std::string trans = ReadFile(kTransactionFileName);
  for (const char* name :
       {"trans-19900101-080000.fil", "trans-19900110-080000.fil", "trans-19900120-080000.fil"}) {
    WriteFile(DatedBackupPath(name), trans.substr(0, trans.size() / 2 / 64 * 64));
  }
}

// Another machine's lock, not seen for an hour: the take-over screen.
void WriteStaleLock() {
  WriteFile(kLockFileName,
            LockText(LockHolder{"laptop", "feedface", 7, "bob", ScriptHost::kDefaultNow - 7200,
                                ScriptHost::kDefaultNow - 3600}));
}

// Payee rules for the statement's lines; the books' payees give
// suggestions for the rest.
void WritePayeeRules() {
  WriteFile("rules.txt",
            "payee begins \"Fee\" -> UT \"Bank fee\"\n"
            "memo regex \"^(\\w+)\" amount ..20 -> RT \"$1\"\n");
}

void WriteBadPayeeRules() { WriteFile("rules.txt", "payee contains \"fee\" -> QQ\npayee\n"); }

// The run under way, for a crash or a sanitizer report to name.
char currentRun[160];

void SayCurrentRun() {
  const char* lead = "\nsoak run that failed: ";
  [[maybe_unused]] ssize_t a = ::write(2, lead, std::strlen(lead));
  [[maybe_unused]] ssize_t b = ::write(2, currentRun, std::strlen(currentRun));
  [[maybe_unused]] ssize_t c = ::write(2, "\n", 1);
}

void OnFatalSignal(int signal) {
  SayCurrentRun();
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

// Names the run on the way out of a crash, whoever catches it.
class RunReporter {
 public:
  RunReporter() {
    for (size_t i = 0; i < std::size(kSignals); ++i)
      previous_[i] = std::signal(kSignals[i], OnFatalSignal);
#ifdef NORVA_SOAK_SANITIZED
    __sanitizer_set_death_callback(SayCurrentRun);
#endif
  }
  ~RunReporter() {
    for (size_t i = 0; i < std::size(kSignals); ++i) std::signal(kSignals[i], previous_[i]);
#ifdef NORVA_SOAK_SANITIZED
    __sanitizer_set_death_callback(nullptr);
#endif
  }
  void Set(const std::string& run) {
    std::snprintf(currentRun, sizeof currentRun, "%s", run.c_str());
  }

 private:
  static constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
  void (*previous_[std::size(kSignals)])(int) = {};
};

// One run in a fresh folder; empty when it passed, else what went wrong.
std::string SoakRun(const SoakStart& start, uint32_t seed) {
  testing::ScopedTempDir dir;
  if (seed % 2) WriteHousehold();
  if (start.setup) start.setup();
  ScriptHost host(start.prefix);
  host.AddKeys(RandomKeys(seed));
  host.SetStallLimit(kStallLimit);
  // What is printed reaches a spool, so that the viewer has pages to show.
  SpoolPrinter spool(host.Files());
  host.SetPrinter(&spool);
  std::string failure;
  try {
    // End (or Escape on the main menu) ends the program before the keys
    // do: start it again in the same folder, as the user would.
    while (host.KeysLeft() > 0) RunNorva(host);
  } catch (const ScriptEnded&) {
  } catch (const std::exception& e) {
    failure = std::string("threw: ") + e.what() + "; ";
  }
  return failure + CheckHouseholdFiles();
}

TEST(SoakTest, RandomKeysFromEveryScreenLeaveFilesWhole) {
  RunReporter reporter;
  for (size_t s = 0; s < std::size(kStarts); ++s) {
    const SoakStart& start = kStarts[s];
    for (int run = 0; run < start.runs; ++run) {
      const auto seed = static_cast<uint32_t>(1000 * (s + 1) + static_cast<size_t>(run));
      const std::string name = std::string(start.screen) + " (prefix \"" + start.prefix +
                               "\"), seed " + std::to_string(seed);
      reporter.Set(name);
      const std::string failure = SoakRun(start, seed);
      EXPECT_EQ(failure, "") << name;
      if (!failure.empty()) break;  // one failing seed per start is enough to go on
    }
  }
}

// The stall limit itself: a loop that keeps using the host without reading
// a key is stopped, and reading a key starts the count again.
TEST(SoakTest, StallLimitStopsARunThatTakesNoKeys) {
  testing::ScopedTempDir dir;
  ScriptHost host("ab");
  host.SetStallLimit(100);
  FileSystem& files = host.Files();
  for (int i = 0; i < 99; ++i) files.Exists("trans.fil");
  EXPECT_EQ(host.ReadKey(), 'a');
  std::unique_ptr<File> file;
  ASSERT_EQ(host.Files().Create("trans.fil", &file), OpenResult::kOk);
  for (int i = 0; i < 98; ++i) file->Size();
  EXPECT_THROW(file->Size(), ScriptStalled);
  EXPECT_EQ(host.ReadKey(), 'b');
  EXPECT_THROW(for (;;) host.Beep(), ScriptStalled);
  EXPECT_GT(host.Beeps(), 99);
}

}  // namespace
}  // namespace norva
