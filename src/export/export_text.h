// The pieces of text the export writes: code page 437 text as UTF-8, CSV
// fields (RFC 4180), dates with a century, digit strings as signed
// decimals, and names made safe for a plain-text accounting journal; and
// the buffered writer they go through. Nothing here reads a file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "console/dates.h"

namespace norva {

// Where exported text goes (standard output in the program, memory or a
// file in tests and benchmarks).
class ExportSink {
 public:
  virtual ~ExportSink() = default;
  // Writes all `n` bytes; false when they could not all be written.
  virtual bool Write(const char* data, size_t n) = 0;
};

// A sink that keeps everything in a string.
class StringSink : public ExportSink {
 public:
  bool Write(const char* data, size_t n) override {
    text.append(data, n);
    return true;
  }
  std::string text;
};

// memcpy without a call for the short pieces most fields are: two copies
// of a fixed size that overlap in the middle.
inline void CopyShort(char* to, const char* from, size_t n) {
  if (n >= 16 && n <= 32) {
    std::memcpy(to, from, 16);
    std::memcpy(to + n - 16, from + n - 16, 16);
  } else if (n >= 8 && n < 16) {
    std::memcpy(to, from, 8);
    std::memcpy(to + n - 8, from + n - 8, 8);
  } else if (n >= 4 && n < 8) {
    std::memcpy(to, from, 4);
    std::memcpy(to + n - 4, from + n - 4, 4);
  } else if (n > 0 && n < 4) {
    to[0] = from[0];
    to[n / 2] = from[n / 2];
    to[n - 1] = from[n - 1];
  } else if (n > 32) {
    std::memcpy(to, from, n);
  }
}

// Collects text in a buffer of fixed size and hands it to the sink in
// large pieces, so that memory stays flat whatever the size of the export.
// After a failed write everything further is dropped and Failed() is true.
class TextOut {
 public:
  static constexpr size_t kBufferBytes = 64 * 1024;

  explicit TextOut(ExportSink& sink) : sink_(sink), buffer_(kBufferBytes) {}
  TextOut(const TextOut&) = delete;
  TextOut& operator=(const TextOut&) = delete;

  void Put(char c) {
    if (used_ == buffer_.size()) Drain();
    buffer_[used_++] = c;
  }
  void Append(const char* data, size_t n) {
    // The common case, kept inline: the piece fits.
    if (n <= buffer_.size() - used_) {
      CopyShort(buffer_.data() + used_, data, n);
      used_ += n;
    } else {
      AppendSlow(data, n);
    }
  }
  void Append(std::string_view text) { Append(text.data(), text.size()); }
  // Room for `n` bytes written straight into the buffer (the buffer is
  // handed on first when it has not that much left), ended by Commit with
  // the end of what was written; nullptr when `n` is more than the buffer
  // holds.
  char* Reserve(size_t n) {
    if (n > buffer_.size() - used_) Drain();
    return n <= buffer_.size() - used_ ? buffer_.data() + used_ : nullptr;
  }
  void Commit(const char* end) { used_ = static_cast<size_t>(end - buffer_.data()); }
  // Hands the buffer to the sink; false when this or an earlier write failed.
  bool Flush();
  bool Failed() const { return failed_; }

 private:
  void Drain();
  void AppendSlow(const char* data, size_t n);

  ExportSink& sink_;
  std::vector<char> buffer_;
  size_t used_ = 0;
  bool failed_ = false;
};

// True for the bytes that are themselves in UTF-8 and need no quoting in
// a CSV field.
inline bool IsPlainCsvByte(uint8_t c) { return c >= 0x20 && c < 0x7F && c != ',' && c != '"'; }

// `n` bytes of code page 437 text without the trailing spaces (and NULs)
// that pad the field: its length.
size_t TrimmedLength(const char* bytes, size_t n);

// Code page 437 bytes as UTF-8, every byte the character it shows on the
// PC screen (00h a space). Trailing padding is dropped.
std::string Utf8Text(const char* bytes, size_t n);
// The same appended to `out`.
void AppendUtf8Text(TextOut& out, const char* bytes, size_t n);

// One CSV field of UTF-8 text, quoted when it holds a comma, a quote, a
// carriage return or a line feed (quotes doubled inside).
std::string CsvField(std::string_view utf8);

// Appends `n` bytes of code page 437 text as one CSV field (trailing
// padding dropped, converted to UTF-8, quoted as CsvField quotes).
void AppendCsvText(TextOut& out, const char* bytes, size_t n);
// The same written at `p`, which has room for CsvTextRoom(n) bytes; returns
// the end of what was written.
char* PutCsvText(char* p, const char* bytes, size_t n);
constexpr size_t CsvTextRoom(size_t n) {
  // Three bytes of UTF-8 a byte (a doubled quote is two), the quotes
  // around, and two more for the last byte's copy of three.
  return 3 * n + 4;
}

// A stored mmddyy date as yyyy-mm-dd (10 characters into `iso`); false,
// `iso` untouched, when the six bytes are not the digits of a calendar
// date (000000, 13 as a month, 30 February, a space).
bool IsoDate(const char* mmddyy, int pivot, char* iso);

// A digit string of `n` digits (at most 18) with `decimals` implied
// decimal places, in ten's complement when its first digit is 9, as a
// signed decimal ("-12.50", "0.00"; whole numbers without a point when
// `decimals` is 0), negated when `negate`. A space counts as a zero digit,
// as the arithmetic reads it. False, `out` untouched, when a byte is
// neither a digit nor a space.
bool SignedDecimal(const char* digits, int n, int decimals, bool negate, std::string* out);

// The same text in a buffer of its own, for a pass of many.
struct DecimalText {
  char text[40];
  size_t length = 0;
  std::string_view View() const { return {text, length}; }
};
bool SignedDecimal(const char* digits, int n, int decimals, bool negate, DecimalText* out);
// SignedDecimal of an amount (kAmountDigits places, kAmountDecimals
// decimals) written at `p`, which has room for DecimalText's text; returns
// the end, or nullptr (nothing written) when the amount is no number.
char* PutAmountText(char* p, const char* amount, bool negate);

// `text` (from SignedDecimal) with the other sign, as negating the value
// would write it.
void NegatedDecimal(const DecimalText& text, DecimalText* out);

// The same for fields read as unsigned (the budgets): every digit counts.
bool UnsignedDecimal(const char* digits, int n, std::string* out);

// One level of a journal account name from code page 437 text: trailing
// padding dropped, runs of blanks made one space, leading blanks kept as
// %20, and the characters the journal format reads as structure (: ; % ( )
// [ ]) written as %XX; control bytes as the glyphs they show.
std::string JournalAccountText(const char* bytes, size_t n);

// A transaction's description for the journal's header line: UTF-8, blanks
// collapsed, a semicolon (which starts a comment there) made a comma, and
// a leading * ! or ( (which would read as a cleared mark or a code) made _.
std::string JournalDescription(const char* bytes, size_t n);
// The same into `out` (its old content replaced), for a pass of many.
void JournalDescription(const char* bytes, size_t n, std::string* out);
// The same into `out`, which has room for JournalDescriptionRoom(n) bytes;
// returns the length.
size_t JournalDescription(const char* bytes, size_t n, char* out);
constexpr size_t JournalDescriptionRoom(size_t n) {
  // Every byte's longest text, a space before it and the last copy's four
  // bytes.
  return 4 * n + 4;
}

}  // namespace norva
