// Fuzzer for the CSV reader and import.prf on any bytes: the bytes are read
// as a CSV statement through two fixed profiles (by header and by
// position), and as import.prf, whose profiles then read a fixed CSV file
// (fuzz_checks.h says what must hold; a profile kept is a usable one).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "import/fuzz_checks.h"
#include "import/readers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace norva;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  static const ProfileFile fixed = ParseProfiles(
      "[Signed]\ndate = Date\namount = Amount\npayee = Payee\ncheck = Check\n"
      "[Split]\ndelimiter = ;\nheader = no\ndate = #1\ndebit = #2\ncredit = #3\nmemo = #4\n"
      "date order = DMY\ndecimal = ,\n");
  CheckStatementFile(ReadCsv(bytes, fixed.profiles, "", 50));
  CheckStatementFile(ReadCsv(bytes, fixed.profiles, "split", 50));
  const ProfileFile parsed = ParseProfiles(bytes);
  for (const CsvProfile& p : parsed.profiles) {
    FUZZ_CHECK(p.date.IsSet());
    FUZZ_CHECK(p.amount.IsSet() || (p.debit.IsSet() && p.credit.IsSet()));
  }
  CheckStatementFile(
      ReadCsv("Date,Amount,Payee\n12/01/26,-1.00,x\n1,2,3\n", parsed.profiles, "", 50));
  return 0;
}
