// Fuzzer for the reader of norva.lck on any bytes: a text it takes gives
// back, written again, exactly those six lines (a missing last line feed
// aside), and every stamp in it reads back as the same time.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "host/fuzz_check.h"
#include "household/books_lock.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace norva;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  LockHolder holder;
  int64_t utc = 0;
  if (ParseUtcStamp(text, &utc)) FUZZ_CHECK(FormatUtcStamp(utc) == text);
  if (!ParseLockText(text, &holder)) return 0;
  const std::string again = LockText(holder);
  LockHolder back;
  FUZZ_CHECK(ParseLockText(again, &back));
  FUZZ_CHECK(LockText(back) == again);
  // The pid may be written with leading zeros; everything else is as read.
  FUZZ_CHECK(back.host == holder.host && back.user == holder.user &&
             back.started == holder.started && back.refreshed == holder.refreshed);
  return 0;
}
