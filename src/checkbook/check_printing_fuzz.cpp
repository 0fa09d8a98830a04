// Fuzzer for check printing and the recurring check file on any recur.fil
// bytes: the input is written as recur.fil, the recurring check list is
// paged, displayed and printed, and a check is picked in the lookup window,
// printed and recorded. Whatever the bytes: every run comes to an end (a
// window that cannot choose must still let Escape out), the list leaves
// the file as it was, the lookup leaves it as long as it was, nothing
// printed holds a control character but the line ends, and trans.fil gets
// only a whole check of printable text and digits.
//
// The files are written in a temporary folder the fuzzer moves into for
// its whole run: give corpus and artifact paths as absolute paths.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "checkbook/check_printing.h"
#include "checkbook/recurring.h"
#include "console/digits.h"
#include "console/norva.h"
#include "console/screen.h"
#include "host/fuzz_check.h"
#include "host/script_host.h"
#include "host/test_support.h"

namespace {

using namespace norva;

constexpr uint64_t kStallLimit = 1'000'000;

bool PrintableExceptLineEnds(const std::string& bytes) {
  for (const unsigned char c : bytes) {
    if (c < 0x20 && c != '\r' && c != '\n') return false;
  }
  return true;
}

void RunList(const std::string& bytes) {
  testing::WriteFile(kRecurringFileName, bytes);
  ScriptHost host("<Down><PgDn><End><Down><PgUp><Home><Down>D<Enter>P1x2<Esc><Esc>");
  host.SetStallLimit(kStallLimit);
  Norva n(host);
  FUZZ_CHECK(testing::RunsToEnd([&] { RunRecurringChecks(n); }));
  FUZZ_CHECK(testing::ReadFile(kRecurringFileName) == bytes);
}

void RunLookup(const std::string& bytes) {
  testing::WriteFile(kRecurringFileName, bytes);
  testing::WriteFile("trans.fil", "");
  ScriptHost host(
      "<Enter><Enter><F7><Down><PgDn><End><Down><PgUp><Home><Down><Down><Enter>"
      "<Enter><Enter><Enter><F10>G<Esc>");
  host.SetStallLimit(kStallLimit);
  Norva n(host);
  std::memcpy(n.currentBankName, "Fuzz Bank                     ", 30);
  CheckbookSession s;
  std::memset(&s.table, '0', sizeof s.table);  // as a missing cknr.fil loads
  // The keys run out in the window when it could choose nothing.
  testing::RunsToEnd([&] { RunCheckPrinting(n, s, [] {}); });
  const std::string after = testing::ReadFile(kRecurringFileName);
  FUZZ_CHECK(after.size() == bytes.size());
  FUZZ_CHECK(PrintableExceptLineEnds(host.PrintedText()));
  const std::string trans = testing::ReadFile("trans.fil");
  FUZZ_CHECK(trans.empty() || trans.size() == sizeof(TransactionRecord));
  if (!trans.empty()) {
    const auto* t = reinterpret_cast<const TransactionRecord*>(trans.data());
    for (const unsigned char c : std::string(t->description, sizeof t->description))
      FUZZ_CHECK(c >= 0x20);
    for (const char c : t->amount) FUZZ_CHECK(c >= '0' && c <= '9');
    FUZZ_CHECK(!IsNegativeDigits(t->amount));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static testing::ScopedTempDir dir;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  RunList(bytes);
  RunLookup(bytes);
  return 0;
}
