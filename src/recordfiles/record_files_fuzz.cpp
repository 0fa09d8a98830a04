// Fuzzer for the record-file manager on any file bytes: the input is
// written as asset.fil, invst.fil, HSEINV.fil and indxcd.fil and each list
// is run by a fixed key script that pages, displays, prints (every layout
// of the index cards, return labels too) and (for assets, the inventory
// and index cards) changes a record with Enter alone. Whatever the bytes,
// every run comes back by itself and leaves the file exactly as it was: a
// piece shorter than a record is never written over, and a change that
// types nothing rewrites the same bytes. Then the net worth statement reads
// the same bytes as every one of its files at once, and writes none of
// them.
//
// The files are written in a temporary folder the fuzzer moves into for
// its whole run: give corpus and artifact paths as absolute paths.
#include <cstddef>
#include <cstdint>
#include <string>

#include "console/norva.h"
#include "console/screen.h"
#include "host/fuzz_check.h"
#include "host/script_host.h"
#include "host/test_support.h"
#include "household/files.h"
#include "recordfiles/assets.h"
#include "recordfiles/index_cards.h"
#include "recordfiles/inventory.h"
#include "recordfiles/net_worth.h"

namespace {

using namespace norva;

constexpr char kLook[] = "<Down><PgDn><End><Down><PgUp><Home><Down>D<Enter>P1x<Esc>";

// Each list and what it does after looking round: Enter alone through
// every field of a change, or nothing.
struct ListRun {
  const RecordFileProfile* profile;
  const char* keys;
};
const ListRun kRuns[] = {
    {&kAssetProfile, "<Down>C<Enter><Enter><Enter><Esc>"},
    {&kInvestmentProfile, "<Esc>"},
    {&kInventoryProfile,
     "<Down>C<Enter><Enter><Enter><Enter><Enter><Enter><Enter><Enter><Enter><Enter><Enter>"
     "<Enter><Esc>"},
    {&kIndexCardProfile,
     "<Down>C<Enter><Enter><Enter><Enter><Enter><Enter><Enter><Enter><Enter><Enter>"
     "P234a<Enter><Enter><Enter><Enter>2<Enter><Esc><Esc>"},
};

void RunList(const RecordFileProfile& profile, const std::string& bytes, const std::string& keys) {
  testing::WriteFile(std::string(profile.fileName), bytes);
  ScriptHost host(keys);
  Norva n(host);
  ReadSystemDate(n);
  FUZZ_CHECK(testing::RunsToEnd([&] { RunRecordFile(n, profile); }));
  FUZZ_CHECK(host.KeysLeft() == 0);
  FUZZ_CHECK(testing::ReadFile(std::string(profile.fileName)) == bytes);
}

void RunNetWorthOn(const std::string& bytes) {
  const char* names[] = {kBankFileName, kTransactionFileName, kAssetFileName, kInvestmentFileName,
                         kInventoryFileName};
  for (const char* name : names) testing::WriteFile(name, bytes);
  ScriptHost host("G");
  Norva n(host);
  ReadSystemDate(n);
  FUZZ_CHECK(testing::RunsToEnd([&] { RunNetWorth(n); }));
  for (const char* name : names) FUZZ_CHECK(testing::ReadFile(name) == bytes);
  FUZZ_CHECK(!host.PrintedText().empty() && host.PrintedText().back() == '\f');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static testing::ScopedTempDir dir;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  for (const ListRun& run : kRuns) {
    RunList(*run.profile, bytes, std::string(kLook) + run.keys);
  }
  RunNetWorthOn(bytes);
  return 0;
}
