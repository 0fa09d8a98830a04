#include "ui/help_viewer.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string>

#include "console/data_files.h"
#include "console/digits.h"
#include "console/keyboard.h"
#include "console/screen.h"

namespace norva {
namespace {

constexpr uint32_t kIndexBytes = 3500;
constexpr int kEntryBytes = 7;
constexpr uint32_t kPageBytes = 1700;
constexpr int kFirstTextRow = 3;
constexpr int kLastTextRow = 22;
constexpr int kTextCol = 1;
constexpr int kLineWidth = 79;  // columns 1-79
constexpr uint8_t kEndOfFile = 0x1A;
// A failed seek carries no code of its own through File, so the viewer shows
// the DOS "seek error" code.
constexpr int kSeekErrorCode = 0x19;

constexpr char kNotFound[] = "Help Message Not Found";
// The index names a place in help.txt where no page is: one of the pair is
// damaged, or they are not from the same build.
constexpr char kDamaged[] = "Help File HELP.TXT Or HELP.IDX Damaged";
constexpr char kDiskError[] = "Disk Error ";
constexpr char kReturnPrompt[] = "Press Enter to Return.";
constexpr char kNextPrompt[] = "Press N for next page.";
constexpr char kPrevPrompt[] = "Press P for prev page.";

// Kept in the run tables from the first call that finds both files to
// the end of the run.
struct HelpState {
  bool loaded = false;
  std::array<uint8_t, kIndexBytes> index{};
  uint32_t indexBytes = 0;
  std::unique_ptr<File> text;
  // Flags of the page read last; N and P are offered from these.
  bool hasPrev = false;
  bool hasNext = false;
};

HelpState& StateOf(Norva& n) { return n.tables.Get<HelpState>(); }

// Reads the index and opens help.txt. When either is missing nothing is
// kept, so the next call looks again (the files may be put in place while
// the program runs).
void Load(Norva& n, HelpState& s) {
  FileSystem& files = n.host.Files();
  std::unique_ptr<File> idx;
  std::unique_ptr<File> txt;
  // The index only fits the text it was built with: both from one place.
  if (OpenDataFilePair(files, "help.idx", "help.txt", &idx, &txt) != OpenResult::kOk) return;
  uint32_t got = 0;
  while (got < kIndexBytes) {
    int32_t r = idx->Read(s.index.data() + got, kIndexBytes - got);
    if (r <= 0) break;
    got += static_cast<uint32_t>(r);
  }
  s.indexBytes = got;
  s.text = std::move(txt);
  s.loaded = true;
}

// Last three digits of the five-digit decimal form of the topic.
std::array<char, 3> TopicKey(uint16_t topic) {
  NumberField five = FormatNumber5(topic);
  return {five[2], five[3], five[4]};
}

// The first entry with the key; false when the index has none. A trailing
// piece shorter than an entry is not an entry.
bool FindPage(const HelpState& s, const std::array<char, 3>& key, uint32_t* offset) {
  for (uint32_t at = 0; at + kEntryBytes <= s.indexBytes; at += kEntryBytes) {
    const uint8_t* e = &s.index[at];
    if (e[0] == 0xFF) return false;
    if (std::memcmp(e, key.data(), key.size()) == 0) {
      uint32_t high = e[3] | (e[4] << 8);
      uint32_t low = e[5] | (e[6] << 8);
      *offset = (high << 16) | low;
      return true;
    }
  }
  return false;
}

// Lines of one page from row 3 down. A line is shown only when its CR or LF
// lies within the bytes read; the scan moves two bytes past that end byte.
// False when the page is no page: it shows no line and has no end mark
// ("***" or 1Ah) before its bytes run out.
bool ShowPageText(Norva& n, const uint8_t* page, uint32_t size) {
  int row = kFirstTextRow;
  uint32_t at = 2;
  while (at < size && row <= kLastTextRow) {
    if (at + 3 <= size && std::memcmp(page + at, "***", 3) == 0) return true;
    uint32_t end = at;
    while (end < size && page[end] != '\r' && page[end] != '\n' && page[end] != kEndOfFile) ++end;
    if (end < size && page[end] == kEndOfFile) return true;
    if (end >= size) break;
    int len = static_cast<int>(std::min<uint32_t>(end - at, kLineWidth));
    PutText(n, reinterpret_cast<const char*>(page + at), row, kTextCol, len);
    HighlightText(n, row, kTextCol, len);
    ++row;
    at = end + 2;
  }
  return row > kFirstTextRow;
}

// Clears the screen and shows the topic's page, or what went wrong.
void ShowPage(Norva& n, HelpState& s, uint16_t topic) {
  ClearScreen(n);
  if (!s.loaded) Load(n, s);
  std::array<char, 3> key = TopicKey(topic);
  std::string title = "HELP V1.0   HELP SCREEN         ";
  title.append(key.data(), key.size());
  title += "  ";
  ShowTitle(n, title);
  FillChars(n, 23, 1, 79, 0xC4);

  uint32_t offset = 0;
  if (!s.loaded || !FindPage(s, key, &offset)) {
    PutText(n, kNotFound, 11, 5, 22);
    return;
  }
  // The index's offsets are signed 32-bit positions: from 2 GB up they name
  // no page, and the seek is refused as it always was.
  if (offset > 0x7FFFFFFFu || s.text->Seek(offset, SeekFrom::kStart) < 0) {
    char code[4];
    FormatHex4(kSeekErrorCode, code);
    PutText(n, code, 10, 5, 4);
    PutText(n, kDiskError, 11, 5, 11);
    return;
  }
  std::array<uint8_t, kPageBytes> page{};
  uint32_t size = 0;
  while (size < kPageBytes) {
    int32_t r = s.text->Read(page.data() + size, kPageBytes - size);
    if (r <= 0) break;
    size += static_cast<uint32_t>(r);
  }
  if (size < 2 || !ShowPageText(n, page.data(), size)) {
    // Its flag bytes are no flags either: N and P stay as they were.
    PutText(n, kDamaged, 11, 5, static_cast<int>(std::strlen(kDamaged)));
    return;
  }
  s.hasPrev = page[0] == '-';
  s.hasNext = page[1] == '+';
}

}  // namespace

void ShowHelp(Norva& n, uint16_t topic) {
  HelpState& s = StateOf(n);
  SaveScreen(n);
  for (;;) {
    ShowPage(n, s, topic);
    PutText(n, kReturnPrompt, 24, 1, 22);
    if (s.hasNext) PutText(n, kNextPrompt, 24, 26, 22);
    if (s.hasPrev) PutText(n, kPrevPrompt, 24, 51, 22);
    SetCursor(n, 24, 69);
    uint8_t k = ReadKeyEcho(n);
    // The scan code of an extended key (F1 again, an arrow) is taken here
    // too, so that it does not reach the caller's screen as a stray key.
    if (k == key::kExtended) {
      ReadKeyNoEcho(n);
      break;
    }
    if (k >= 'a' && k <= 'z') k = static_cast<uint8_t>(k - 'a' + 'A');
    if (k == 'N' && s.hasNext) {
      ++topic;
    } else if (k == 'P' && s.hasPrev) {
      --topic;
    } else {
      break;
    }
  }
  RestoreScreen(n);
}

}  // namespace norva
