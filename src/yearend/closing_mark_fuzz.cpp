// Fuzzer for the reading of yearend.job: any bytes are either refused or
// read as a mark whose written form reads back as the same mark and is no
// longer than what was read (numbers may have had leading zeros, lines CR
// LF ends).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "host/fuzz_check.h"
#include "yearend/closing_mark.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  norva::ClosingMark mark;
  if (!norva::ParseClosingMark(text, &mark)) return 0;
  FUZZ_CHECK(mark.pivot >= 0 && mark.pivot <= 100);
  FUZZ_CHECK(mark.archiveLength >= 0 && mark.trans.length >= 0);
  std::string plain(text);
  for (size_t at; (at = plain.find("\r\n")) != std::string::npos;) plain.erase(at, 1);
  const std::string written = norva::FormatClosingMark(mark);
  norva::ClosingMark again;
  FUZZ_CHECK(norva::ParseClosingMark(written, &again));
  FUZZ_CHECK(norva::FormatClosingMark(again) == written);
  FUZZ_CHECK(written.size() <= plain.size());
  return 0;
}
