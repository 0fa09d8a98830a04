// Fuzzer for the readers of names and text from outside: norva.lck on any
// bytes (a text it takes gives back, written again, the same six lines; a
// missing last line feed and leading zeros of the pid aside), its time
// stamps, and the names of the dated backups (a name taken is the name of
// the time read from it).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "host/fuzz_check.h"
#include "household/books_lock.h"
#include "household/dated_backups.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace norva;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  LockHolder holder;
  int64_t utc = 0;
  if (ParseUtcStamp(text, &utc)) FUZZ_CHECK(FormatUtcStamp(utc) == text);
  if (ParseDatedBackupName(text, &utc)) FUZZ_CHECK(DatedBackupName(utc) == text);
  if (!ParseLockText(text, &holder)) return 0;
  const std::string again = LockText(holder);
  LockHolder back;
  FUZZ_CHECK(ParseLockText(again, &back));
  FUZZ_CHECK(LockText(back) == again);
  FUZZ_CHECK(back.host == holder.host && back.user == holder.user &&
             back.started == holder.started && back.refreshed == holder.refreshed);
  return 0;
}
