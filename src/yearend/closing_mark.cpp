/*
 * Turns the state of a closing into a small text file and back, and checksums whole files so that
 * a later run can compare trans.fil with what the mark recorded. Writing goes from the struct
 * through FormatClosingMark to a whole-file write; reading goes through a bounded buffer to
 * ParseClosingMark, which accepts only the layout the formatter produces, give or take a CR per
 * line and leading zeros in numbers. The two must change together, along with kFirstLine. No state
 * is kept between calls.
 */
#include "yearend/closing_mark.h"

#include <array>
#include <memory>
#include <vector>

#include "console/replace_file.h"

namespace norva {
namespace {

constexpr char kFirstLine[] = "norva-yearend 1";
constexpr uint32_t kReadPiece = 64 * 1024;
// Far more than the longest mark (five lines of at most 60 bytes).
constexpr uint32_t kMarkLimit = 512;
// Eighteen nines still fit in int64_t, nineteen would not, so Number needs no overflow check while
// it multiplies.
constexpr int kMaxNumberDigits = 18;

constexpr uint64_t kFnvOffset = 0xcbf29ce484222325ull;
constexpr uint64_t kFnvPrime = 0x100000001b3ull;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Takes the next line of `text` (without its LF and an optional CR before
// it) into *line; false when no LF is left.
bool NextLine(std::string_view& text, std::string_view* line) {
  const size_t end = text.find('\n');
  if (end == std::string_view::npos) return false;
  *line = text.substr(0, end);
  if (!line->empty() && line->back() == '\r') line->remove_suffix(1);
  text.remove_prefix(end + 1);
  return true;
}

// `line` is `key`, one space and the rest, which goes to *rest.
bool Field(std::string_view line, std::string_view key, std::string_view* rest) {
  // The size test comes first, so line[key.size()] is always in range. It also refuses an empty
  // rest: "year " has 5 characters, not more than 4 + 1.
  if (line.size() <= key.size() + 1 || line.substr(0, key.size()) != key ||
      line[key.size()] != ' ') {
    return false;
  }
  *rest = line.substr(key.size() + 1);
  return true;
}

bool Number(std::string_view text, int64_t* value) {
  if (text.empty() || text.size() > kMaxNumberDigits) return false;
  int64_t v = 0;
  for (char c : text) {
    if (!IsDigit(c)) return false;
    v = v * 10 + (c - '0');
  }
  *value = v;
  return true;
}

// Upper-case digits are refused, and exactly 16 digits fill the 64 bits without losing any in the
// shift.
bool Hex64(std::string_view text, uint64_t* value) {
  if (text.size() != 16) return false;
  uint64_t v = 0;
  for (char c : text) {
    int digit = 0;
    if (IsDigit(c)) {
      digit = c - '0';
    } else if (c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else {
      return false;
    }
    v = (v << 4) | static_cast<uint64_t>(digit);
  }
  *value = v;
  return true;
}

// Fills from the right, lowest four bits first, so small values keep their leading zeros: 0x1f
// becomes fourteen zeros and "1f".
std::string Hex64Text(uint64_t value) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text(16, '0');
  for (int i = 15; i >= 0; --i, value >>= 4) text[static_cast<size_t>(i)] = kDigits[value & 0xF];
  return text;
}

}  // namespace

OpenResult SumFile(FileSystem& fs, const std::string& name, ContentSum* sum) {
  std::unique_ptr<File> file;
  const OpenResult opened = fs.OpenForReading(name, &file);
  if (opened != OpenResult::kOk) return opened;
  std::vector<unsigned char> piece(kReadPiece);
  // Summed in a local, so *sum is untouched when a read fails halfway. An empty file gives length
  // 0 with kFnvOffset, which differs from a default ContentSum.
  ContentSum s{0, kFnvOffset};
  for (;;) {
    const int32_t got = file->Read(piece.data(), kReadPiece);
    if (got < 0) return OpenResult::kFailed;
    if (got == 0) break;
    // FNV-1a needs the XOR before the multiply. The bytes are unsigned because a negative char
    // would be sign-extended and flip the upper bits too.
    for (int32_t i = 0; i < got; ++i) s.checksum = (s.checksum ^ piece[i]) * kFnvPrime;
    s.length += got;
  }
  *sum = s;
  return OpenResult::kOk;
}

std::string FormatClosingMark(const ClosingMark& mark) {
  std::string text = std::string(kFirstLine) + "\n";
  text += std::string("year ") + mark.year[0] + mark.year[1] + "\n";
  text += "pivot " + std::to_string(mark.pivot) + "\n";
  text += "archive " + (mark.archiveNew ? std::string("new") : std::to_string(mark.archiveLength)) +
          "\n";
  text +=
      "trans " + std::to_string(mark.trans.length) + " " + Hex64Text(mark.trans.checksum) + "\n";
  return text;
}

bool ParseClosingMark(std::string_view text, ClosingMark* mark) {
  std::array<std::string_view, 5> lines;
  for (std::string_view& line : lines) {
    if (!NextLine(text, &line)) return false;
  }
  // Text left after the fifth line makes the mark invalid, even a blank line.
  if (!text.empty() || lines[0] != kFirstLine) return false;

  std::string_view value;
  if (!Field(lines[1], "year", &value) || value.size() != 2 || !IsDigit(value[0]) ||
      !IsDigit(value[1])) {
    return false;
  }
  mark->year[0] = value[0];
  mark->year[1] = value[1];

  int64_t number = 0;
  if (!Field(lines[2], "pivot", &value) || !Number(value, &number) || number > 100) return false;
  mark->pivot = static_cast<int>(number);

  if (!Field(lines[3], "archive", &value)) return false;
  mark->archiveNew = value == "new";
  mark->archiveLength = 0;
  if (!mark->archiveNew && !Number(value, &mark->archiveLength)) return false;

  if (!Field(lines[4], "trans", &value)) return false;
  // Splits at the first space; a second one would land in the checksum part, where Hex64 refuses
  // it.
  const size_t space = value.find(' ');
  return space != std::string_view::npos && Number(value.substr(0, space), &mark->trans.length) &&
         Hex64(value.substr(space + 1), &mark->trans.checksum);
}

MarkRead ReadClosingMark(FileSystem& fs, ClosingMark* mark) {
  std::unique_ptr<File> file;
  switch (fs.OpenForReading(kClosingMarkName, &file)) {
    case OpenResult::kOk:
      break;
    case OpenResult::kNotFound:
      return MarkRead::kNone;
    case OpenResult::kFailed:
      return MarkRead::kFailed;
  }
  // One byte past the limit tells a file too long for a mark.
  std::string text(kMarkLimit + 1, '\0');
  uint32_t size = 0;
  // A read may return fewer bytes than asked for, so reading goes on until end of file or a full
  // buffer.
  while (size < text.size()) {
    const int32_t got = file->Read(text.data() + size, static_cast<uint32_t>(text.size()) - size);
    if (got < 0) return MarkRead::kFailed;
    if (got == 0) break;
    size += static_cast<uint32_t>(got);
  }
  // Drops the unread zero bytes, which the parser would otherwise take for extra text.
  text.resize(size);
  if (size > kMarkLimit || !ParseClosingMark(text, mark)) return MarkRead::kDamaged;
  return MarkRead::kOk;
}

bool WriteClosingMark(FileSystem& fs, const ClosingMark& mark) {
  const std::string text = FormatClosingMark(mark);
  return WriteFileWhole(fs, kClosingMarkName, [&text](File& file) {
    // A short write counts as a failure too.
    return file.Write(text.data(), static_cast<uint32_t>(text.size())) ==
           static_cast<int32_t>(text.size());
  });
}

bool RemoveClosingMark(FileSystem& fs) {
  if (fs.Exists(kClosingMarkName) && !fs.Delete(kClosingMarkName)) return false;
  // Synced even when there was no mark to delete, so a call repeated after a failed sync can still
  // confirm the removal.
  return fs.SyncFolder();
}

}  // namespace norva
