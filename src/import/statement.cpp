/*
 * Converts raw statement text into checked values, with no state kept between calls. Both text
 * converters run through DecodeText, which settles the encoding, drops a byte order mark and hands
 * over one code point at a time; they differ only in how they write it out. Amounts are read in
 * one pass over the characters after signs and brackets are stripped. Date text goes through
 * SplitDate, unless it is eight bare digits, and ends in CalendarDate, whose 0 means no such day.
 * DayNumber and IsoDate take the resulting yyyymmdd number and do not check it again.
 */
#include "import/statement.h"

#include <cstdio>

#include "console/dates.h"
#include "host/cp437.h"

namespace norva {
namespace {

// Windows-1252 80h..9Fh; 0 where the code page leaves a hole.
constexpr char16_t kWindows1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// The length of the UTF-8 sequence at `p` (left `n` bytes) and its code
// point; 0 when it is no valid sequence.
size_t DecodeUtf8(const unsigned char* p, size_t n, char32_t* cp) {
  const unsigned char c = p[0];
  size_t len = 0;
  char32_t value = 0;
  if (c < 0x80) {
    *cp = c;
    return 1;
  } else if ((c >> 5) == 0x6) {
    len = 2;
    value = c & 0x1F;
  } else if ((c >> 4) == 0xE) {
    len = 3;
    value = c & 0x0F;
  } else if ((c >> 3) == 0x1E) {
    len = 4;
    value = c & 0x07;
  } else {
    // A stray continuation byte (80h..BFh) or a byte from F8h up cannot start a sequence.
    return 0;
  }
  if (len > n) return 0;
  for (size_t k = 1; k < len; ++k) {
    if ((p[k] & 0xC0) != 0x80) return 0;
    value = (value << 6) | (p[k] & 0x3F);
  }
  // Overlong forms, surrogates and values past Unicode are no characters.
  static constexpr char32_t kLeast[5] = {0, 0, 0x80, 0x800, 0x10000};
  // The least value is looked up by length: C1 BF decodes to 7Fh, below the 80h that two bytes
  // must reach, so it is refused.
  if (value < kLeast[len] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
  *cp = value;
  return len;
}

// Control characters turn into spaces, so a tab or line end still parts two words. A mapped byte
// below 20h is replaced by '?', which keeps control bytes out of the result.
char Cp437Of(char32_t cp) {
  if (cp < 0x20 || cp == 0x7F) return ' ';
  if (cp < 0x7F) return static_cast<char>(cp);
  const auto byte = UnicodeToCp437(cp);
  return byte && *byte >= 0x20 ? static_cast<char>(*byte) : '?';
}

}  // namespace

const char* FormatName(StatementFormat format) {
  switch (format) {
    case StatementFormat::kOfx:
      return "OFX";
    case StatementFormat::kQif:
      return "QIF";
    case StatementFormat::kCsv:
      return "CSV";
  }
  return "?";
}

bool IsValidUtf8(std::string_view bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  for (size_t i = 0; i < bytes.size();) {
    char32_t cp;
    const size_t len = DecodeUtf8(p + i, bytes.size() - i, &cp);
    if (len == 0) return false;
    i += len;
  }
  return true;
}

namespace {

// Hands each character of `bytes` decoded as `encoding` to `emit`.
template <typename Emit>
void DecodeText(std::string_view bytes, TextEncoding encoding, Emit emit) {
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  if (encoding == TextEncoding::kAuto) {
    // One invalid sequence turns the whole text to Windows-1252. "Caf" followed by a lone E9h is a
    // cut-off UTF-8 sequence, so it is read as Windows-1252, where E9h is é.
    encoding = IsValidUtf8(bytes) ? TextEncoding::kUtf8 : TextEncoding::kWindows1252;
  }
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  for (size_t i = 0; i < bytes.size();) {
    char32_t cp = p[i];
    size_t len = 1;
    if (encoding == TextEncoding::kUtf8) {
      len = DecodeUtf8(p + i, bytes.size() - i, &cp);
      if (len == 0) {
        len = 1;
        cp = U'?';
      }
    } else if (cp >= 0x80 && cp < 0xA0) {
      // Only 80h..9Fh need the table; from A0h up the byte equals its code point.
      cp = kWindows1252High[cp - 0x80] ? kWindows1252High[cp - 0x80] : U'?';
    }
    emit(cp);
    i += len;
  }
}

}  // namespace

std::string ToCp437(std::string_view bytes, TextEncoding encoding) {
  std::string out;
  out.reserve(bytes.size());
  DecodeText(bytes, encoding, [&out](char32_t cp) { out += Cp437Of(cp); });
  return out;
}

std::string ToUtf8(std::string_view bytes, TextEncoding encoding) {
  std::string out;
  // Only a first guess, as the text can grow: the single Windows-1252 byte 80h becomes three bytes
  // of UTF-8.
  out.reserve(bytes.size());
  DecodeText(bytes, encoding, [&out](char32_t cp) {
    if (cp < 0x20 || cp == 0x7F) {
      out += ' ';
    } else {
      AppendUtf8(&out, cp);
    }
  });
  return out;
}

// The result points into the caller's buffer and is valid only as long as that buffer is.
std::string_view Trimmed(std::string_view text) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

// Strips brackets, then a sign, then '$', so "-$5.00" is read but "$-5.00" is not. *cents is
// written only on success and *why only on failure.
bool ParseMoney(std::string_view text, char decimalMark, int64_t* cents, std::string* why) {
  text = Trimmed(text);
  bool negative = false;
  bool parenthesised = false;
  if (text.size() >= 2 && text.front() == '(' && text.back() == ')') {
    parenthesised = true;
    text = Trimmed(text.substr(1, text.size() - 2));
  }
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text = Trimmed(text.substr(1));
  } else if (!text.empty() && text.back() == '-') {
    negative = true;
    text = Trimmed(text.substr(0, text.size() - 1));
  }
  // A currency sign in front, as some exports write it.
  if (!text.empty() && text.front() == '$') text = Trimmed(text.substr(1));
  if (decimalMark == 0) {
    decimalMark = '.';
    const size_t last = text.find_last_of(".,");
    if (last != std::string_view::npos) {
      const size_t after = text.size() - last - 1;
      const bool onlyDigits =
          text.substr(last + 1).find_first_not_of("0123456789") == std::string_view::npos;
      // "12,50" has two digits after the last mark, so ',' is the decimal mark. In "1,234" three
      // digits follow, so ',' groups and '.' becomes the decimal mark.
      if (onlyDigits && after >= 1 && after <= 2) decimalMark = text[last];
      // "1.234.567" or "1,234": the mark groups thousands; the other one
      // then is the decimal mark.
      else if (onlyDigits && after == 3)
        decimalMark = text[last] == '.' ? ',' : '.';
    }
  }
  const char groupMark = decimalMark == '.' ? ',' : '.';
  int64_t whole = 0;
  int64_t fraction = 0;
  int fractionDigits = 0;
  bool inFraction = false, anyDigit = false;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      anyDigit = true;
      if (inFraction) {
        if (fractionDigits < 2) {
          fraction = fraction * 10 + (c - '0');
          ++fractionDigits;
        } else if (c != '0') {
          *why = "more than two decimals";
          return false;
        }
      } else {
        whole = whole * 10 + (c - '0');
        // Checked after every digit, so a long run of digits cannot overflow. The largest whole
        // part, 9999999, with 99 cents gives exactly kMaxImportCents.
        if (whole > kMaxImportCents / 100) {
          *why = "amount too large";
          return false;
        }
      }
    } else if (c == decimalMark && !inFraction) {
      // A second decimal mark, or a grouping mark after the first, falls through to "no amount".
      inFraction = true;
    } else if ((c == groupMark || c == ' ' || c == '\'') && !inFraction) {
      // thousands grouping
    } else {
      *why = "no amount";
      return false;
    }
  }
  // Brackets already mean negative, so "(-5.00)" is refused, while "(+5.00)" is read as -500
  // cents.
  if (!anyDigit || (parenthesised && negative)) {
    *why = "no amount";
    return false;
  }
  // Scales a short fraction to cents: "12.5" leaves 5 with one digit, which becomes 50, so the
  // value is 1250.
  while (fractionDigits < 2) {
    fraction *= 10;
    ++fractionDigits;
  }
  const int64_t value = whole * 100 + fraction;
  *cents = (negative || parenthesised) ? -value : value;
  return true;
}

std::string CheckNumberOf(std::string_view text) {
  text = Trimmed(text);
  if (!text.empty() && text.front() == '#') text.remove_prefix(1);
  if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) return "";
  if (text.find_first_not_of('0') == std::string_view::npos) return "";
  // "1234" gets one zero in front and becomes "01234"; "1234567" needs none and keeps "34567".
  std::string digits(text.size() < 5 ? 5 - text.size() : 0, '0');
  digits += text.size() > 5 ? text.substr(text.size() - 5) : text;
  return digits;
}

// A run of separators counts as one, so "6/ 4'18" gives 6, 4 and 18 with 1, 1 and 2 digits. On
// false, *parts may be partly filled.
bool SplitDate(std::string_view text, DateParts* parts) {
  *parts = DateParts{};
  int count = 0;
  bool inNumber = false;
  for (char c : Trimmed(text)) {
    if (c >= '0' && c <= '9') {
      if (!inNumber) {
        if (count == 3) return false;
        ++count;
        inNumber = true;
      }
      int& d = parts->digits[count - 1];
      if (++d > 4) return false;
      parts->value[count - 1] = parts->value[count - 1] * 10 + (c - '0');
    } else if (c == '/' || c == '-' || c == '.' || c == '\'' || c == ' ') {
      inNumber = false;
    } else {
      return false;
    }
  }
  return count == 3;
}

long ParseDate(std::string_view text, DateOrder order, int pivot) {
  text = Trimmed(text);
  // Must come before SplitDate, which refuses more than four digits in a row. 20261215 splits into
  // 2026, 12 and 15, and eight digits always fit an int.
  if (text.size() == 8 && text.find_first_not_of("0123456789") == std::string_view::npos) {
    const int v = std::stoi(std::string(text));
    return CalendarDate(v / 10000, v / 100 % 100, v % 100);
  }
  DateParts p;
  if (!SplitDate(text, &p)) return 0;
  int year, month, day;
  if (p.digits[0] == 4) {
    year = p.value[0];
    month = p.value[1];
    day = p.value[2];
  } else if (order == DateOrder::kYmd) {
    if (p.digits[0] > 2) return 0;
    year = FullYear(p.value[0], pivot);
    month = p.value[1];
    day = p.value[2];
  } else {
    // Three digits are neither a short nor a full year. A four-digit last number is taken as it
    // stands, without the pivot.
    if (p.digits[2] == 3 || p.digits[0] > 2 || p.digits[1] > 2) return 0;
    year = p.digits[2] == 4 ? p.value[2] : FullYear(p.value[2], pivot);
    const bool dayFirst = order == DateOrder::kDmy;
    month = dayFirst ? p.value[1] : p.value[0];
    day = dayFirst ? p.value[0] : p.value[1];
  }
  return CalendarDate(year, month, day);
}

long CalendarDate(int year, int month, int day) {
  // The month is checked before DaysInMonth is asked about it.
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1) return 0;
  if (day > DaysInMonth(month, year)) return 0;
  return static_cast<long>(year) * 10000 + month * 100 + day;
}

long DayNumber(long yyyymmdd) {
  // Days from the civil calendar (the proleptic Gregorian one).
  long y = yyyymmdd / 10000;
  const long m = yyyymmdd / 100 % 100;
  const long d = yyyymmdd % 100;
  // January and February count to the year before, so years start in March and the leap day comes
  // last. For 19700101, y is 1969, doy 306 and doe 135080; 4 * 146097 + 135080 - 719468 is 0.
  y -= m <= 2;
  const long era = (y >= 0 ? y : y - 399) / 400;
  const long yoe = y - era * 400;
  const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

// The remainders keep each part to its width for a non-negative date; 0 comes out as "0000-00-00".
std::string IsoDate(long yyyymmdd) {
  char text[16];
  std::snprintf(text, sizeof text, "%04ld-%02ld-%02ld", yyyymmdd / 10000 % 10000,
                yyyymmdd / 100 % 100, yyyymmdd % 100);
  return text;
}

}  // namespace norva
