// Text between the rules file (UTF-8) and the records (code page 437).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace norva {

// True when `text` is well-formed UTF-8 (no overlong forms, surrogates or
// code points above U+10FFFF).
bool IsUtf8(std::string_view text);

// The code page 437 bytes of UTF-8 `text`, at most `maxChars` of them:
// characters the code page lacks, and bytes that are not UTF-8, become '?'.
std::string Utf8ToCp437(std::string_view text, size_t maxChars = std::string::npos);

// The UTF-8 form of `n` code page 437 bytes (00h as a space).
std::string Cp437ToUtf8(const char* text, size_t n);

// Decodes the UTF-8 character at text[*at] (needs *at < text.size()) and
// moves *at past it. A byte that does not start a well-formed character
// sets *valid false, moves *at one byte and returns that byte's value.
char32_t DecodeUtf8(std::string_view text, size_t* at, bool* valid);

}  // namespace norva
