/*
 * Reads single keys from the host, with or without echo, and wraps every read in the showing of a
 * posted notice. PostNotice only stores the text in the run tables; the next read draws it, waits
 * for the key and puts the saved cells back. The public reads all end in ReadHostKey, so the order
 * of show, read and restore is kept in one place.
 */
#include "console/keyboard.h"

#include <algorithm>
#include <array>
#include <utility>

#include "console/screen.h"

namespace norva {
namespace {

constexpr int kNoticeTop = 22;
constexpr int kNoticeLeft = 1;
constexpr int kNoticeRows = 3;
constexpr int kNoticeMinWidth = 34;  // as ShowMessage's box

// Kept in the run tables.
struct Notice {
  std::string text;  // to be shown at the next key read; empty for none
  bool shown = false;
  int width = 0;
  // The saved cells, row by row at a stride of kScreenCols; only the first `width` cells of each
  // row are in use.
  std::array<Cell, kNoticeRows * kScreenCols> under{};
};

Cell* CellAt(Norva& n, int row, int col) { return &n.host.Video().cells[row * kScreenCols + col]; }

// Judged by the two left corner characters alone, so a box of any width counts.
bool MessageBoxStands(Norva& n) {
  return CellAt(n, kNoticeTop, kNoticeLeft)->ch == 0xC9 &&
         CellAt(n, kNoticeTop + kNoticeRows - 1, kNoticeLeft)->ch == 0xC8;
}

void ShowPendingNotice(Norva& n) {
  Notice* notice = n.tables.Find<Notice>();
  if (notice == nullptr || notice->text.empty()) return;
  std::string text = std::move(notice->text);
  // A moved-from string has no promised content, and empty text is what marks nothing pending.
  notice->text.clear();
  if (MessageBoxStands(n)) return;
  // Frame and gap take four columns: 28 characters give 32, raised to 34; 90 give 94, cut to 79,
  // which shows 75 of them.
  const int width = std::min(std::max(kNoticeMinWidth, static_cast<int>(text.size()) + 4),
                             kScreenCols - kNoticeLeft);
  for (int r = 0; r < kNoticeRows; ++r) {
    for (int c = 0; c < width; ++c)
      notice->under[r * kScreenCols + c] = *CellAt(n, kNoticeTop + r, kNoticeLeft + c);
  }
  notice->width = width;
  notice->shown = true;
  const int right = kNoticeLeft + width - 1;
  for (int r = kNoticeTop; r < kNoticeTop + kNoticeRows; ++r)
    FillChars(n, r, kNoticeLeft, width, ' ');
  DrawBox(n, kNoticeTop, kNoticeLeft, kNoticeTop + kNoticeRows - 1, right, n.config.boxAttr);
  PutText(n, text.substr(0, static_cast<size_t>(width - 4)), kNoticeTop + 1, kNoticeLeft + 2);
  SetAttr(n, kNoticeTop + 1, kNoticeLeft + 1, width - 2, n.config.boxAttr);
}

void TakeNoticeAway(Norva& n) {
  Notice* notice = n.tables.Find<Notice>();
  if (notice == nullptr || !notice->shown) return;
  notice->shown = false;
  for (int r = 0; r < kNoticeRows; ++r) {
    for (int c = 0; c < notice->width; ++c)
      *CellAt(n, kNoticeTop + r, kNoticeLeft + c) = notice->under[r * kScreenCols + c];
  }
}

// Every key the screens read comes through here.
uint8_t ReadHostKey(Norva& n) {
  ShowPendingNotice(n);
  const uint8_t k = n.host.ReadKey();
  // Done before the caller echoes: restoring later would wipe a character echoed under the box.
  TakeNoticeAway(n);
  return k;
}

}  // namespace

void PostNotice(Norva& n, std::string text) { n.tables.Get<Notice>().text = std::move(text); }

uint8_t ReadKeyNoEcho(Norva& n) { return ReadHostKey(n); }

uint8_t ReadKeyEcho(Norva& n) {
  uint8_t k = ReadHostKey(n);
  if (k >= 0x20) {
    VideoBuffer& v = n.host.Video();
    int at = v.cursorRow * kScreenCols + v.cursorCol;
    if (at >= 0 && at < kScreenCells) v.cells[at].ch = k;
    if (v.cursorCol < kScreenCols - 1) ++v.cursorCol;
  }
  return k;
}

WholeKey ReadWholeKey(Norva& n, KeyEcho echo, KeyFlush flush) {
  if (flush == KeyFlush::kFlush) n.host.FlushKeys();
  const uint8_t k = echo == KeyEcho::kEcho ? ReadKeyEcho(n) : ReadKeyNoEcho(n);
  if (k != key::kExtended) return {false, k};
  return {true, ReadKeyNoEcho(n)};
}

void WaitForAnyKey(Norva& n) { ReadWholeKey(n); }

}  // namespace norva
