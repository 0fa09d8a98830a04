// Fuzzer for the record-file manager on any file bytes: the input is
// written as asset.fil, invst.fil and indxcd.fil and each list is run by a
// fixed key script that pages, displays, prints (every layout of the index
// cards, return labels too) and (for assets and index cards) changes a
// record with Enter alone. Whatever the bytes, every run comes back by
// itself and leaves the file exactly as it was: a piece shorter than a
// record is never written over, and a change that types nothing rewrites
// the same bytes.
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
#include "recordfiles/assets.h"
#include "recordfiles/index_cards.h"

namespace {

using namespace norva;

constexpr char kLook[] = "<Down><PgDn><End><Down><PgUp><Home><Down>D<Enter>P1x<Esc>";

void RunList(const RecordFileProfile& profile, const std::string& bytes, const std::string& keys) {
  testing::WriteFile(std::string(profile.fileName), bytes);
  ScriptHost host(keys);
  Norva n(host);
  ReadSystemDate(n);
  FUZZ_CHECK(testing::RunsToEnd([&] { RunRecordFile(n, profile); }));
  FUZZ_CHECK(host.KeysLeft() == 0);
  FUZZ_CHECK(testing::ReadFile(std::string(profile.fileName)) == bytes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static testing::ScopedTempDir dir;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  RunList(kAssetProfile, bytes, std::string(kLook) + "<Down>C<Enter><Enter><Enter><Esc>");
  RunList(kInvestmentProfile, bytes, std::string(kLook) + "<Esc>");
  std::string cardKeys = std::string(kLook) + "<Down>C";
  for (int field = 0; field < 10; ++field) cardKeys += "<Enter>";
  RunList(kIndexCardProfile, bytes,
          cardKeys + "P234a<Enter><Enter><Enter><Enter>2<Enter><Esc><Esc>");
  return 0;
}
