/*
 * Converts between UTF-8 and code page 437. DecodeUtf8 takes one character at a time and moves at
 * least one byte on even over bad input, so the loops of IsUtf8 and Utf8ToCp437 end.
 */
#include "rules/rule_text.h"

#include <cstdint>
#include <optional>

#include "host/cp437.h"

namespace norva {

char32_t DecodeUtf8(std::string_view text, size_t* at, bool* valid) {
  const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
  const size_t i = *at;
  const uint8_t first = byte(i);
  *valid = true;
  if (first < 0x80) {
    *at = i + 1;
    return first;
  }
  size_t length = 0;
  char32_t cp = 0, least = 0;
  if ((first & 0xE0) == 0xC0) {
    length = 2, cp = first & 0x1F, least = 0x80;
  } else if ((first & 0xF0) == 0xE0) {
    length = 3, cp = first & 0x0F, least = 0x800;
  } else if ((first & 0xF8) == 0xF0) {
    length = 4, cp = first & 0x07, least = 0x10000;
  }
  // Length is still 0 for a byte that cannot start a character, such as 80h.
  bool ok = length != 0 && i + length <= text.size();
  for (size_t k = 1; ok && k < length; ++k) {
    ok = (byte(i + k) & 0xC0) == 0x80;
    cp = cp << 6 | (byte(i + k) & 0x3F);
  }
  // The smallest value allowed for each length refuses overlong forms: C0h 80h decodes to 0, below
  // 80h.
  ok = ok && cp >= least && cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF);
  if (!ok) {
    *valid = false;
    *at = i + 1;
    return first;
  }
  *at = i + length;
  return cp;
}

bool IsUtf8(std::string_view text) {
  for (size_t at = 0; at < text.size();) {
    bool valid;
    DecodeUtf8(text, &at, &valid);
    if (!valid) return false;
  }
  return true;
}

std::string Utf8ToCp437(std::string_view text, size_t maxChars) {
  std::string out;
  for (size_t at = 0; at < text.size() && out.size() < maxChars;) {
    bool valid;
    const char32_t cp = DecodeUtf8(text, &at, &valid);
    const std::optional<uint8_t> byte = valid ? UnicodeToCp437(cp) : std::nullopt;
    // Bad input is passed byte by byte, so a character cut off after two of its three bytes gives
    // two question marks.
    out += byte ? static_cast<char>(*byte) : '?';
  }
  return out;
}

std::string Cp437ToUtf8(const char* text, size_t n) {
  std::string out;
  out.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    const auto byte = static_cast<uint8_t>(text[i]);
    // These bytes mean the same in both encodings; the others go through the code page table.
    if (byte >= 0x20 && byte < 0x7F) {
      out += static_cast<char>(byte);
    } else {
      AppendUtf8(&out, Cp437ToUnicode(byte));
    }
  }
  return out;
}

}  // namespace norva
