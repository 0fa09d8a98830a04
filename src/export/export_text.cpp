#include "export/export_text.h"

#include <array>
#include <cstring>

#include "console/digits.h"
#include "host/cp437.h"

namespace norva {
namespace {

// The UTF-8 bytes of every code page 437 byte, worked out once.
struct Utf8Table {
  std::array<std::array<char, 4>, 256> bytes{};
  std::array<uint8_t, 256> length{};

  Utf8Table() {
    for (int c = 0; c < 256; ++c) {
      std::string s;
      AppendUtf8(&s, Cp437ToUnicode(static_cast<uint8_t>(c)));
      length[c] = static_cast<uint8_t>(s.size());
      std::memcpy(bytes[c].data(), s.data(), s.size());
    }
  }
};

const Utf8Table& Utf8() {
  static const Utf8Table table;
  return table;
}

inline bool IsBlank(uint8_t c) { return c == ' ' || c == 0; }

// Eight bytes at once, as one 64-bit word.
constexpr uint64_t kEachByte = 0x0101010101010101ULL;
constexpr uint64_t kHighBits = kEachByte * 0x80;
inline uint64_t Word(const char* bytes) {
  uint64_t word;
  std::memcpy(&word, bytes, sizeof word);
  return word;
}
// Nonzero when a byte of `word` is below `n` (n at most 128).
constexpr uint64_t AnyBelow(uint64_t word, uint8_t n) {
  return (word - kEachByte * n) & ~word & kHighBits;
}
// Nonzero when a byte of `word` is above `n` (n below 128).
constexpr uint64_t AnyAbove(uint64_t word, uint8_t n) {
  return ((word + kEachByte * (127 - n)) | word) & kHighBits;
}
// True when IsPlainCsvByte holds for each of the eight bytes.
constexpr bool EightPlainCsvBytes(uint64_t word) {
  return (AnyBelow(word, 0x20) | AnyAbove(word, 0x7E) | AnyBelow(word ^ (kEachByte * ','), 1) |
          AnyBelow(word ^ (kEachByte * '"'), 1)) == 0;
}

// True when IsPlainCsvByte holds for each of the `n` bytes: in words of
// eight, the last overlapping the one before, or four and four.
bool AllPlainCsvBytes(const char* bytes, size_t n) {
  if (n >= 8) {
    for (size_t i = 0; i + 8 < n; i += 8) {
      if (!EightPlainCsvBytes(Word(bytes + i))) return false;
    }
    return EightPlainCsvBytes(Word(bytes + n - 8));
  }
  if (n >= 4) {
    // Four bytes in the low half, plain ones in the high half.
    auto four = [](const char* at) {
      uint32_t half;
      std::memcpy(&half, at, sizeof half);
      return EightPlainCsvBytes((kEachByte * 'a' & 0xFFFFFFFF00000000ULL) | half);
    };
    return four(bytes) && four(bytes + n - 4);
  }
  for (size_t i = 0; i < n; ++i) {
    if (!IsPlainCsvByte(static_cast<uint8_t>(bytes[i]))) return false;
  }
  return true;
}

// What a digit string's characters count for: a digit its value, a space
// zero, any other byte kNoDigit.
constexpr int8_t kNoDigit = -1;
constexpr std::array<int8_t, 256> kDigitValue = [] {
  std::array<int8_t, 256> t{};
  t.fill(kNoDigit);
  t[' '] = 0;
  for (int d = 0; d <= 9; ++d) t['0' + d] = static_cast<int8_t>(d);
  return t;
}();

// The magnitude's digits as text: the whole places without leading zeros
// (one 0 when there are none), then the point and `decimals` places (zeros
// in front when there are more of them than digits).
size_t PutMagnitude(const uint8_t* places, int n, int decimals, bool minus, char* text) {
  char* p = text;
  if (minus) *p++ = '-';
  const int whole = std::max(n - decimals, 0);
  int first = 0;
  while (first < whole && places[first] == 0) ++first;
  if (first == whole) *p++ = '0';
  for (int i = first; i < whole; ++i) *p++ = static_cast<char>('0' + places[i]);
  if (decimals > 0) {
    *p++ = '.';
    for (int i = n; i < decimals; ++i) *p++ = '0';
    for (int i = whole; i < n; ++i) *p++ = static_cast<char>('0' + places[i]);
  }
  return static_cast<size_t>(p - text);
}

// The digit values of `n` (1 to 18) characters, or false when one is no
// digit and no space.
bool DigitPlaces(const char* digits, int n, uint8_t* places) {
  int bad = 0;
  for (int i = 0; i < n; ++i) {
    const int8_t d = kDigitValue[static_cast<uint8_t>(digits[i])];
    bad |= d;
    places[i] = static_cast<uint8_t>(d);
  }
  return bad >= 0;
}

// Appends one character of a journal name: the characters the format
// reads as structure as %XX, every other one as the glyph it shows (the
// control bytes too, so that no tab or line end gets in).
void AppendAccountByte(std::string* out, uint8_t c) {
  static constexpr char kStructure[] = ":;%()[]";
  if (c != 0 && std::strchr(kStructure, c) != nullptr) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    out->push_back('%');
    out->push_back(kHex[c >> 4]);
    out->push_back(kHex[c & 15]);
    return;
  }
  const Utf8Table& utf8 = Utf8();
  out->append(utf8.bytes[c].data(), utf8.length[c]);
}

}  // namespace

void TextOut::AppendSlow(const char* data, size_t n) {
  while (n > 0) {
    if (used_ == buffer_.size()) Drain();
    const size_t take = std::min(n, buffer_.size() - used_);
    std::memcpy(buffer_.data() + used_, data, take);
    used_ += take;
    data += take;
    n -= take;
  }
}

void TextOut::Drain() {
  if (!failed_ && used_ > 0 && !sink_.Write(buffer_.data(), used_)) failed_ = true;
  used_ = 0;
}

bool TextOut::Flush() {
  Drain();
  return !failed_;
}

size_t TrimmedLength(const char* bytes, size_t n) {
  while (n >= 8 && Word(bytes + n - 8) == kEachByte * ' ') n -= 8;
  while (n > 0 && IsBlank(static_cast<uint8_t>(bytes[n - 1]))) --n;
  return n;
}

std::string Utf8Text(const char* bytes, size_t n) {
  n = TrimmedLength(bytes, n);
  const Utf8Table& utf8 = Utf8();
  std::string text;
  text.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    const auto c = static_cast<uint8_t>(bytes[i]);
    text.append(utf8.bytes[c].data(), utf8.length[c]);
  }
  return text;
}

std::string CsvField(std::string_view utf8) {
  if (utf8.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(utf8);
  std::string field = "\"";
  for (char c : utf8) {
    if (c == '"') field.push_back('"');
    field.push_back(c);
  }
  field.push_back('"');
  return field;
}

char* PutCsvText(char* p, const char* bytes, size_t n) {
  n = TrimmedLength(bytes, n);
  if (AllPlainCsvBytes(bytes, n)) {
    // Plain ASCII, the usual case: as it lies.
    CopyShort(p, bytes, n);
    return p + n;
  }
  // Converted text never holds a line end (the control bytes show as
  // glyphs), so only a comma or a quote asks for quoting.
  bool quote = false;
  for (size_t k = 0; k < n && !quote; ++k) quote = bytes[k] == ',' || bytes[k] == '"';
  const Utf8Table& utf8 = Utf8();
  if (quote) *p++ = '"';
  for (size_t k = 0; k < n; ++k) {
    const auto c = static_cast<uint8_t>(bytes[k]);
    if (c == '"') *p++ = '"';
    // Three bytes copied whatever the length: the room allows for them.
    std::memcpy(p, utf8.bytes[c].data(), 3);
    p += utf8.length[c];
  }
  if (quote) *p++ = '"';
  return p;
}

void AppendCsvText(TextOut& out, const char* bytes, size_t n) {
  // In pieces of at most 64 bytes, each within its room.
  constexpr size_t kPiece = 64;
  if (n > kPiece) {
    n = TrimmedLength(bytes, n);
    if (n > kPiece) {
      std::string field = CsvField(Utf8Text(bytes, n));
      out.Append(field);
      return;
    }
  }
  char piece[CsvTextRoom(kPiece)];
  out.Append(piece, static_cast<size_t>(PutCsvText(piece, bytes, n) - piece));
}

bool IsoDate(const char* mmddyy, int pivot, char* iso) {
  if (!IsCalendarDate(mmddyy, pivot)) return false;
  const int year = FullYear((mmddyy[4] - '0') * 10 + (mmddyy[5] - '0'), pivot);
  iso[0] = static_cast<char>('0' + year / 1000);
  iso[1] = static_cast<char>('0' + year / 100 % 10);
  iso[2] = mmddyy[4];
  iso[3] = mmddyy[5];
  iso[4] = '-';
  iso[5] = mmddyy[0];
  iso[6] = mmddyy[1];
  iso[7] = '-';
  iso[8] = mmddyy[2];
  iso[9] = mmddyy[3];
  return true;
}

// True when each of the eight bytes of `word` is a digit or a space.
constexpr bool EightDigitsOrSpaces(uint64_t word) {
  const uint64_t x = word ^ (kEachByte * '0');  // a digit its value
  const uint64_t notDigit = (((x | kHighBits) - kEachByte * 10) | x) & kHighBits;
  const uint64_t y = word ^ (kEachByte * ' ');  // a space zero
  const uint64_t space = ~(((y & ~kHighBits) + ~kHighBits) | y) & kHighBits;
  return (notDigit & ~space) == 0;
}

char* PutAmountText(char* p, const char* amount, bool negate) {
  static_assert(kAmountDigits == 9 && kAmountDecimals == 2);
  const auto last = static_cast<uint8_t>(amount[8]);
  if (!EightDigitsOrSpaces(Word(amount)) || !(last == ' ' || (last >= '0' && last <= '9'))) {
    return nullptr;
  }
  // In integers: the value, the ten's complement taken off when it begins
  // with 9, then the whole part and the cents.
  const uint64_t value = DecimalAmountValue(amount);
  const bool negative = amount[0] == '9';
  const uint64_t magnitude = negative ? 1000000000 - value : value;
  if ((negative || value != 0) && negative != negate) *p++ = '-';
  uint64_t whole = magnitude / 100;
  char reversed[8];
  int places = 0;
  do {
    reversed[places++] = static_cast<char>('0' + whole % 10);
    whole /= 10;
  } while (whole != 0);
  while (places > 0) *p++ = reversed[--places];
  *p++ = '.';
  *p++ = static_cast<char>('0' + magnitude / 10 % 10);
  *p++ = static_cast<char>('0' + magnitude % 10);
  return p;
}

bool SignedDecimal(const char* digits, int n, int decimals, bool negate, DecimalText* out) {
  uint8_t places[18];
  if (n == kAmountDigits && decimals == kAmountDecimals) {
    char* const end = PutAmountText(out->text, digits, negate);
    if (end == nullptr) return false;
    out->length = static_cast<size_t>(end - out->text);
    return true;
  }
  if (n <= 0 || n > 18 || decimals < 0 || decimals > 18 || !DigitPlaces(digits, n, places)) {
    return false;
  }
  const bool negative = digits[0] == '9';
  bool nonzero = negative;
  if (negative) {
    // Its magnitude, 10^n less the value: the ten's complement.
    int borrow = 0;
    for (int i = n - 1; i >= 0; --i) {
      const int d = -places[i] - borrow;
      borrow = d < 0;
      places[i] = static_cast<uint8_t>(d < 0 ? d + 10 : d);
    }
  } else {
    for (int i = 0; i < n; ++i) nonzero |= places[i] != 0;
  }
  out->length = PutMagnitude(places, n, decimals, nonzero && negative != negate, out->text);
  return true;
}

void NegatedDecimal(const DecimalText& text, DecimalText* out) {
  const std::string_view digits = text.View();
  bool zero = true;
  for (const char c : digits) zero = zero && (c < '1' || c > '9');
  if (zero) {
    *out = text;  // zero has no sign
  } else if (digits.front() == '-') {
    out->length = digits.size() - 1;
    std::memcpy(out->text, digits.data() + 1, out->length);
  } else {
    out->text[0] = '-';
    std::memcpy(out->text + 1, digits.data(), digits.size());
    out->length = digits.size() + 1;
  }
}

void AppendUtf8Text(TextOut& out, const char* bytes, size_t n) {
  n = TrimmedLength(bytes, n);
  bool ascii = true;
  for (size_t i = 0; i < n; ++i) {
    ascii =
        ascii && static_cast<uint8_t>(bytes[i]) >= 0x20 && static_cast<uint8_t>(bytes[i]) < 0x7F;
  }
  if (ascii) return out.Append(bytes, n);  // as it lies, the usual case
  const Utf8Table& utf8 = Utf8();
  for (size_t i = 0; i < n; ++i) {
    const auto c = static_cast<uint8_t>(bytes[i]);
    out.Append(utf8.bytes[c].data(), utf8.length[c]);
  }
}

bool SignedDecimal(const char* digits, int n, int decimals, bool negate, std::string* out) {
  DecimalText text;
  if (!SignedDecimal(digits, n, decimals, negate, &text)) return false;
  out->assign(text.text, text.length);
  return true;
}

bool UnsignedDecimal(const char* digits, int n, std::string* out) {
  uint8_t places[18];
  if (n <= 0 || n > 18 || !DigitPlaces(digits, n, places)) return false;
  char text[24];
  out->assign(text, PutMagnitude(places, n, 0, false, text));
  return true;
}

std::string JournalAccountText(const char* bytes, size_t n) {
  n = TrimmedLength(bytes, n);
  std::string text;
  size_t i = 0;
  for (; i < n && IsBlank(static_cast<uint8_t>(bytes[i])); ++i) text += "%20";
  bool blankBefore = false;
  for (; i < n; ++i) {
    const auto c = static_cast<uint8_t>(bytes[i]);
    if (IsBlank(c)) {
      blankBefore = true;
      continue;
    }
    if (blankBefore) text.push_back(' ');
    blankBefore = false;
    AppendAccountByte(&text, c);
  }
  return text;
}

std::string JournalDescription(const char* bytes, size_t n) {
  std::string text;
  JournalDescription(bytes, n, &text);
  return text;
}

namespace {

// What each byte becomes in a journal description: a blank (run into one
// space), or its text: ';' as ',', every other byte the glyph it shows.
struct DescriptionTable {
  std::array<std::array<char, 4>, 256> bytes{};
  std::array<uint8_t, 256> length{};
  std::array<bool, 256> blank{};

  DescriptionTable() {
    const Utf8Table& utf8 = Utf8();
    bytes = utf8.bytes;
    length = utf8.length;
    bytes[';'] = {','};
    length[';'] = 1;
    for (uint8_t c : {uint8_t{' '}, uint8_t{0}, uint8_t{'\t'}}) blank[c] = true;
  }
};

}  // namespace

void JournalDescription(const char* bytes, size_t n, std::string* out) {
  out->resize(JournalDescriptionRoom(n));
  out->resize(JournalDescription(bytes, n, out->data()));
}

size_t JournalDescription(const char* bytes, size_t n, char* out) {
  static const DescriptionTable table;
  n = TrimmedLength(bytes, n);
  char* const start = out;
  char* p = start;
  bool blankBefore = false;
  for (size_t i = 0; i < n; ++i) {
    const auto c = static_cast<uint8_t>(bytes[i]);
    if (table.blank[c]) {
      blankBefore = p != start;
      continue;
    }
    if (blankBefore) *p++ = ' ';
    blankBefore = false;
    if (p == start && (c == '*' || c == '!' || c == '(')) {
      *p++ = '_';
      continue;
    }
    std::memcpy(p, table.bytes[c].data(), 4);
    p += table.length[c];
  }
  return static_cast<size_t>(p - start);
}

}  // namespace norva
