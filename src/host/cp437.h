// Code page 437 and Unicode, both ways, for showing cells on a terminal and
// for taking typed characters.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace norva {

// The Unicode code point shown for a code page 437 byte. 00h shows blank
// (a space), as on the PC screen.
char32_t Cp437ToUnicode(uint8_t ch);

// The code page 437 byte for a code point, when the code page has it.
std::optional<uint8_t> UnicodeToCp437(char32_t cp);

// Appends the UTF-8 form of a code point.
void AppendUtf8(std::string* out, char32_t cp);

}  // namespace norva
