// Screen output primitives: text, character runs, attribute runs, double-line
// frames, clear, save and restore; the title line, the message box, the
// current-bank line and the centred selection list. All of them write cells
// of the host's video buffer; none moves the cursor except
// ShowSelectionList, which leaves it at its prompt.
//
// Positions are 0-based (row 0-24, column 0-79). A run that passes column
// 79 continues at column 0 of the next row; nothing is written past the
// last cell of the screen.
#pragma once

#include <cstdint>
#include <string_view>

#include "console/norva.h"

namespace norva {

// The 37-character title record of a screen: "NORVA " (6), version (5),
// space, screen name (20), screen id (5), e.g.
// "NORVA xxx   CHECKBOOK PROGRAM   MENU ".
struct ScreenTitle {
  char text[37];
};
static_assert(sizeof(ScreenTitle) == 37);

// Builds a title record from exactly 37 characters (shorter text is padded
// with spaces, longer text cut).
ScreenTitle MakeTitle(std::string_view text);

// Characters only: `len` characters of `text` from (row, col).
void PutText(Norva& n, const char* text, int row, int col, int len);
// Convenience: the whole of `text`.
void PutText(Norva& n, std::string_view text, int row, int col);
// Characters only: `count` copies of `ch`.
void FillChars(Norva& n, int row, int col, int count, uint8_t ch);
// Attributes only.
void SetAttr(Norva& n, int row, int col, int count, uint8_t attr);
// Sets bit 3 (bright) in the attribute of `count` cells.
void HighlightText(Norva& n, int row, int col, int count);
// Attribute 07h on `count` cells.
void SetPlainAttr(Norva& n, int row, int col, int count);
// All 2000 cells: character 00h, attribute normalAttr.
void ClearScreen(Norva& n);
// Double-line frame, character and attribute on every frame cell; the
// interior is left alone. Needs r2 >= r1 + 2 and c2 >= c1 + 2.
void DrawBox(Norva& n, int r1, int c1, int r2, int c2, uint8_t attr);
void DrawMenuBox(Norva& n, int r1, int c1, int r2, int c2);
// Two-deep stack of whole screens (cells only; the cursor is not saved).
// A third save overwrites the second slot.
void SaveScreen(Norva& n);
void RestoreScreen(Norva& n);
// Writes "3.1  " into characters 6-10 of the record, then shows it with the
// date on row 1 and a rule on row 2. Attributes are not touched.
void ShowTitle(Norva& n, ScreenTitle& title);
void ShowTitle(Norva& n, std::string_view title37);
// Fills the display (mm/dd/yy) and compact (mmddyy) date fields from the
// host's date.
void ReadSystemDate(Norva& n);
// CurrentBankName at (3, 1), made bright.
void ShowBankName(Norva& n);
// Framed message box on rows 22-24, columns 1-34; `message` is padded with
// spaces (or cut) to 30 characters. Callers reporting an error follow it
// with Beep().
void ShowMessage(Norva& n, std::string_view message);
void ClearMessage(Norva& n);
// ShowMessage followed by a beep: the usual way a screen refuses input.
void ShowError(Norva& n, std::string_view message);
void Beep(Norva& n);

// The version the screens show in every title ("NORVA 3.1") and on the
// banner; `norva --version` says the same.
inline constexpr char kScreenVersion[] = "3.1";

// The open-error screen of a household file: cleared screen, "Open Error "
// and the file's name in capitals ("Open Error TRANS.FIL") at row 5, column
// 10, `detail` (when given) at row 7, column 10, then one key (an extended
// key is read whole).
void ShowOpenError(Norva& n, const char* name, std::string_view detail = {});
// Clears the screen and shows `count` lines of `width` characters each
// (taken consecutively from `lines`) in a centred frame in entryAttr, with
// "Enter Selection -->" below; leaves the cursor where the selection key is
// read.
void ShowSelectionList(Norva& n, const char* lines, int count, int width);
// Places the cursor.
void SetCursor(Norva& n, int row, int col);

// The attribute with its halves exchanged and bit 7 cleared (07h -> 70h,
// 2Fh -> 72h): the highlight bar of menus, record lists and grids.
constexpr uint8_t HighlightAttr(uint8_t attr) {
  return static_cast<uint8_t>(((attr << 4) | (attr >> 4)) & 0x7F);
}

}  // namespace norva
