// Fuzzer for the readers of conflict copies on any bytes. The input up to
// its first zero byte is a file name, the rest is cut in two: trans.fil and
// a conflict copy of it. Whatever the bytes, a name is a copy of a kept
// file or of nothing; a merge either refuses and writes nothing, or
// appends to the whole records of trans.fil exactly the records the
// comparison called lacking, after which nothing more is lacking.
//
// The files are written in a temporary folder the fuzzer moves into for
// its whole run: give corpus and artifact paths as absolute paths.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "host/fuzz_check.h"
#include "host/script_host.h"
#include "host/test_support.h"
#include "household/conflict_copies.h"
#include "household/transaction_merge.h"

namespace {

using namespace norva;

constexpr char kCopy[] = "trans.sync-conflict-20261220-154927-FUZZ.fil";

void Remove(const char* name) { std::remove(name); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static testing::ScopedTempDir dir;
  const std::string input(reinterpret_cast<const char*>(data), size);
  const size_t zero = input.find('\0');
  const std::string name = input.substr(0, zero);
  const std::string live = ConflictCopyOf(name);
  if (!live.empty()) FUZZ_CHECK(KeptFileName(live) == live);
  if (zero == std::string::npos) return 0;

  const std::string rest = input.substr(zero + 1);
  const std::string trans = rest.substr(0, rest.size() / 2);
  const std::string copy = rest.substr(rest.size() / 2);
  testing::WriteFile("trans.fil", trans);
  testing::WriteFile(kCopy, copy);
  ScriptHost host;
  const CopyComparison compared = CompareTransactionCopy(host.Files(), kCopy);
  std::vector<TransactionRecord> appended;
  const MergeResult result = MergeTransactionCopy(host.Files(), kCopy, &appended);
  if (result != MergeResult::kMerged) {
    FUZZ_CHECK(testing::ReadFile("trans.fil") == trans);
  } else {
    FUZZ_CHECK(compared.outcome == CopyComparison::Outcome::kCompared);
    FUZZ_CHECK(appended.size() == compared.lacking.size());
    std::string expected = trans.substr(0, trans.size() - trans.size() % 64);
    if (appended.empty()) expected = trans;
    for (const TransactionRecord& r : appended)
      expected.append(reinterpret_cast<const char*>(&r), sizeof r);
    FUZZ_CHECK(testing::ReadFile("trans.fil") == expected);
    const std::string merged = std::string(kCopy) + kMergedSuffix;
    FUZZ_CHECK(testing::ReadFile(merged) == copy);
    std::rename(merged.c_str(), kCopy);
    const CopyComparison again = CompareTransactionCopy(host.Files(), kCopy);
    FUZZ_CHECK(again.outcome == CopyComparison::Outcome::kCompared && again.lacking.empty());
  }
  for (const char* file : {"trans.fil", "trans.mrg", kCopy}) Remove(file);
  return 0;
}
