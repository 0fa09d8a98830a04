/*
 * Paints the text screen by writing straight into the host's cell buffer, where a cell holds a
 * character and an attribute. The run functions turn a row and column into one linear index, clip
 * the run and then touch either characters or attributes, so text and colour are laid down by
 * separate calls. Titles, messages and lists are built from these runs and from DrawBox, with
 * later calls painting over earlier ones. Colours, date fields and the save stack are kept in
 * Norva.
 */
#include "console/screen.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "console/keyboard.h"

namespace norva {
namespace {

constexpr uint8_t kRule = 0xC4;

Cell* CellAt(Norva& n, int row, int col) { return &n.host.Video().cells[row * kScreenCols + col]; }

// Cells from (row, col) that a run of `count` may touch without leaving the
// screen.
int Clip(int row, int col, int count) {
  // Only the linear index is checked, so a run may cross rows. At row 24, column 78 a run of 4
  // starts at cell 1998 and is cut to 2.
  int start = row * kScreenCols + col;
  if (start < 0 || start >= kScreenCells || count <= 0) return 0;
  return std::min(count, kScreenCells - start);
}

}  // namespace

ScreenTitle MakeTitle(std::string_view text) {
  ScreenTitle t;
  // Spaces go in first because the copy below covers only as many characters as text has.
  std::memset(t.text, ' ', sizeof t.text);
  std::copy_n(text.data(), std::min(text.size(), sizeof t.text), t.text);
  return t;
}

void PutText(Norva& n, const char* text, int row, int col, int len) {
  int count = Clip(row, col, len);
  Cell* cell = count ? CellAt(n, row, col) : nullptr;
  for (int i = 0; i < count; ++i) cell[i].ch = static_cast<uint8_t>(text[i]);
}

void PutText(Norva& n, std::string_view text, int row, int col) {
  PutText(n, text.data(), row, col, static_cast<int>(text.size()));
}

void FillChars(Norva& n, int row, int col, int count, uint8_t ch) {
  count = Clip(row, col, count);
  Cell* cell = count ? CellAt(n, row, col) : nullptr;
  for (int i = 0; i < count; ++i) cell[i].ch = ch;
}

void SetAttr(Norva& n, int row, int col, int count, uint8_t attr) {
  count = Clip(row, col, count);
  Cell* cell = count ? CellAt(n, row, col) : nullptr;
  for (int i = 0; i < count; ++i) cell[i].attr = attr;
}

void HighlightText(Norva& n, int row, int col, int count) {
  count = Clip(row, col, count);
  Cell* cell = count ? CellAt(n, row, col) : nullptr;
  for (int i = 0; i < count; ++i) cell[i].attr |= 0x08;
}

void SetPlainAttr(Norva& n, int row, int col, int count) { SetAttr(n, row, col, count, 0x07); }

void ClearScreen(Norva& n) {
  for (Cell& cell : n.host.Video().cells) cell = Cell{0x00, n.config.normalAttr};
}

void DrawBox(Norva& n, int r1, int c1, int r2, int c2, uint8_t attr) {
  auto put = [&](int r, int c, uint8_t ch) {
    // Each cell is tested on its own, so a frame that sticks out loses those cells and does not
    // wrap to the next row as runs do.
    if (r >= 0 && r < kScreenRows && c >= 0 && c < kScreenCols) *CellAt(n, r, c) = Cell{ch, attr};
  };
  put(r1, c1, 0xC9);
  for (int c = c1 + 1; c < c2; ++c) put(r1, c, 0xCD);
  put(r1, c2, 0xBB);
  for (int r = r1 + 1; r < r2; ++r) put(r, c2, 0xBA);
  put(r2, c2, 0xBC);
  for (int c = c2 - 1; c > c1; --c) put(r2, c, 0xCD);
  put(r2, c1, 0xC8);
  for (int r = r2 - 1; r > r1; --r) put(r, c1, 0xBA);
}

void DrawMenuBox(Norva& n, int r1, int c1, int r2, int c2) {
  DrawBox(n, r1, c1, r2, c2, n.config.menuAttr);
}

void SaveScreen(Norva& n) {
  // A save at level 2 reuses slot 1 and leaves the level at 2, so the first saved screen survives
  // any number of nested saves.
  int slot = n.saveLevel == 0 ? 0 : 1;
  n.saveSlots[slot] = n.host.Video().cells;
  n.saveLevel = slot + 1;
}

void RestoreScreen(Norva& n) {
  int slot = n.saveLevel == 1 ? 0 : 1;
  n.host.Video().cells = n.saveSlots[slot];
  n.saveLevel = slot;
}

void ShowTitle(Norva& n, ScreenTitle& title) {
  // sizeof counts the terminator, so 4 means three characters. Only those three are copied, which
  // keeps a null out of the title.
  static_assert(sizeof kScreenVersion == 4, "the title has room for x.y");
  std::memcpy(title.text + 6, kScreenVersion, 3);
  std::memcpy(title.text + 9, "  ", 2);
  PutText(n, title.text, 1, 1, 12);
  PutText(n, title.text + 12, 1, 25, 20);
  PutText(n, title.text + 32, 1, 75, 5);
  PutText(n, n.dates.display, 1, 54, 8);
  FillChars(n, 2, 1, 79, kRule);
}

void ShowTitle(Norva& n, std::string_view title37) {
  ScreenTitle title = MakeTitle(title37);
  ShowTitle(n, title);
}

void ReadSystemDate(Norva& n) {
  HostDate d = n.host.Today();
  auto two = [](int v, char* out) {
    // A remainder keeps the sign of its dividend, so 100 is added before the second one: 2001
    // gives 01 and -1 gives 99.
    v = ((v % 100) + 100) % 100;
    out[0] = static_cast<char>('0' + v / 10);
    out[1] = static_cast<char>('0' + v % 10);
  };
  char mm[2], dd[2], yy[2];
  two(d.month, mm);
  two(d.day, dd);
  two(d.year, yy);
  char* disp = n.dates.display;
  disp[0] = mm[0], disp[1] = mm[1], disp[2] = '/', disp[3] = dd[0], disp[4] = dd[1], disp[5] = '/';
  disp[6] = yy[0], disp[7] = yy[1];
  char* comp = n.dates.compact;
  comp[0] = mm[0], comp[1] = mm[1], comp[2] = dd[0], comp[3] = dd[1], comp[4] = yy[0],
  comp[5] = yy[1];
}

void ShowBankName(Norva& n) {
  PutText(n, n.currentBankName, 3, 1, 30);
  HighlightText(n, 3, 1, 30);
}

void ShowMessage(Norva& n, std::string_view message) {
  char text[30];
  std::memset(text, ' ', sizeof text);
  std::copy_n(message.data(), std::min(message.size(), sizeof text), text);
  for (int r = 22; r <= 24; ++r) FillChars(n, r, 1, 34, ' ');
  DrawBox(n, 22, 1, 24, 34, n.config.boxAttr);
  PutText(n, text, 23, 3, 30);
  // DrawBox coloured only the frame and PutText sets no attributes, so the 32 inner cells get
  // their colour here.
  SetAttr(n, 23, 2, 32, n.config.boxAttr);
}

void ClearMessage(Norva& n) {
  for (int r = 22; r <= 24; ++r) {
    FillChars(n, r, 1, 34, ' ');
    SetAttr(n, r, 1, 34, n.config.normalAttr);
  }
}

void Beep(Norva& n) { n.host.Beep(); }

void ShowError(Norva& n, std::string_view message) {
  ShowMessage(n, message);
  Beep(n);
}

void ShowSelectionList(Norva& n, const char* lines, int count, int width) {
  ClearScreen(n);
  // With width 36 this gives 20: the frame runs from column 20 to 60 and the lines start at 22.
  int left = (80 - width - 4) / 2;
  DrawBox(n, 5, left, count + 6, left + width + 4, n.config.entryAttr);
  for (int i = 0; i < count; ++i) PutText(n, lines + i * width, 6 + i, left + 2, width);
  PutText(n, "Enter Selection -->", count + 8, left + 2, 19);
  HighlightText(n, count + 8, left + 2, 19);
  // The prompt fills 19 columns from left + 2, so two columns stay free before the cursor.
  SetCursor(n, count + 8, left + 23);
}

void SetCursor(Norva& n, int row, int col) {
  n.host.Video().cursorRow = row;
  n.host.Video().cursorCol = col;
}

void ShowOpenError(Norva& n, const char* name, std::string_view detail) {
  std::string text = "Open Error ";
  for (const char* c = name; *c; ++c)
    text += static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
  ClearScreen(n);
  PutText(n, text, 5, 10);
  // Starting at column 10, 70 characters reach the right edge; more would wrap onto row 8.
  if (!detail.empty()) PutText(n, detail.substr(0, kScreenCols - 10), 7, 10);
  WaitForAnyKey(n);
}

}  // namespace norva
