// Fuzzer for the statement readers on any file bytes: the bytes are read
// as a statement (the format told from them, CSV through two profiles) and
// as import.prf. Whatever they are, every line the readers hand over is
// either refused with a reason or has a calendar date and an amount that
// fits a record, and no text holds a control character.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "host/fuzz_check.h"
#include "import/readers.h"

namespace {

using namespace norva;

void CheckText(const std::string& text) {
  for (char c : text) FUZZ_CHECK(static_cast<unsigned char>(c) >= 0x20);
}

void CheckFile(const StatementFile& file) {
  if (!file.error.empty()) FUZZ_CHECK(file.statements.empty());
  for (const Statement& s : file.statements) {
    CheckText(s.accountId);
    for (const StatementLine& l : s.lines) {
      CheckText(l.payee);
      CheckText(l.memo);
      FUZZ_CHECK(l.checkNumber.empty() || l.checkNumber.size() == 5);
      if (!l.error.empty()) continue;
      FUZZ_CHECK(l.date != 0);
      FUZZ_CHECK(CalendarDate(static_cast<int>(l.date / 10000), l.date / 100 % 100, l.date % 100) ==
                 l.date);
      FUZZ_CHECK(l.cents >= -kMaxImportCents && l.cents <= kMaxImportCents);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  static const ProfileFile profiles = ParseProfiles(
      "[Signed]\ndate = Date\namount = Amount\npayee = Payee\ncheck = Check\n"
      "[Split]\ndelimiter = ;\ndate = #1\ndebit = #2\ncredit = #3\nmemo = #4\n"
      "date order = DMY\ndecimal = ,\n");
  CheckFile(ReadStatementFile(bytes, profiles.profiles, "", 50));
  CheckFile(ReadOfx(bytes));
  CheckFile(ReadQif(bytes, 50));
  CheckFile(ReadCsv(bytes, profiles.profiles, "split", 50));
  const ProfileFile parsed = ParseProfiles(bytes);
  for (const CsvProfile& p : parsed.profiles) FUZZ_CHECK(p.date.IsSet());
  return 0;
}
