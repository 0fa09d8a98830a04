/*
 * Runs a vertical bar menu described by a MenuTable and returns the index of the chosen item, or
 * kMenuEscape. MenuRun draws the box, labels and first highlight, then loops on keys: a function
 * key or letter chooses at once, arrows move the bar, Enter takes the highlighted item, and other
 * keys are refused with a message. The highlighted index is the state shared by drawing, moving
 * and choosing. With panels on, a text block beside the box follows the bar.
 */
#include "ui/menu_driver.h"

#include <algorithm>
#include <cstring>

#include "console/keyboard.h"
#include "console/screen.h"

namespace norva {
namespace {

constexpr int kPanelWidth = 17;
constexpr int kPanelLines = 10;

void PutPadded(Norva& n, std::string_view text, int row, int col, int width) {
  char line[kScreenCols];
  width = std::clamp(width, 0, kScreenCols);
  std::memset(line, ' ', sizeof line);
  // An empty string_view may hold a null pointer, which memcpy must not be given.
  if (!text.empty()) std::memcpy(line, text.data(), std::min<size_t>(text.size(), width));
  PutText(n, line, row, col, width);
}

class MenuRun {
 public:
  MenuRun(Norva& n, const MenuTable& t, bool panels) : n_(n), t_(t), panels_(panels) {}

  int Run() {
    Draw();
    for (;;) {
      uint8_t k = ReadKeyNoEcho(n_);
      // Takes away the message of an earlier Refuse before this key can raise a new one.
      ClearMessage(n_);
      if (k == key::kExtended) {
        // An extended key arrives as two reads; left unread, the scan code would be taken as a
        // letter on the next pass.
        uint8_t scan = ReadKeyNoEcho(n_);
        if (int item = FindFunctionKey(scan); item >= 0) return item;
        if (!Move(scan)) Refuse();
        continue;
      }
      // Tested before bit 5 is cleared, because ';' (3Bh) would otherwise turn into 1Bh and leave
      // the menu.
      if (k == key::kEscape) return kMenuEscape;
      // With bit 5 cleared, letters of either case match the items; what is
      // left is tested as a scan code would be, so 'P' and 'H' move the bar
      // and '-' (2Dh) answers like Enter, as they always have.
      uint8_t code = static_cast<uint8_t>(k & ~0x20);
      // Letters go before Move, so an item whose letter is 'P' or 'H' is chosen instead of the bar
      // moving.
      if (int item = FindLetter(code); item >= 0) return item;
      if (Move(code)) continue;
      if (code == key::kEnter) return highlighted_;
      Refuse();
    }
  }

 private:
  int Count() const { return t_.items.size(); }
  int LabelRow(int i) const { return t_.topRow + 1 + i; }

  // With topRow 5 and four items the frame lies on rows 5 and 10 and the labels on rows 6 to 9.
  // The table needs at least one item, since item 0 is highlighted and its panel read.
  void Draw() {
    DrawBox(n_, t_.topRow, t_.leftCol, t_.topRow + Count() + 1, t_.leftCol + t_.labelWidth + 1,
            n_.config.menuAttr);
    for (int i = 0; i < Count(); ++i) {
      PutPadded(n_, t_.items[i].label, LabelRow(i), t_.leftCol + 1, t_.labelWidth);
      SetAttr(n_, LabelRow(i), t_.leftCol + 1, t_.labelWidth, n_.config.menuAttr);
    }
    highlighted_ = 0;
    Paint(0, HighlightAttr(n_.config.menuAttr));
    ShowPanel();
  }

  void Paint(int item, uint8_t attr) {
    SetAttr(n_, LabelRow(item), t_.leftCol + 1, t_.labelWidth, attr);
  }

  void ShowPanel() {
    if (!panels_) return;
    const MenuItem& item = t_.items[highlighted_];
    const int lines = std::clamp(t_.panelLines, 0, kPanelLines);
    for (int line = 0; line < lines; ++line) {
      // The text starts six columns right of the frame's edge: leftCol 20 and labelWidth 25 put
      // the edge at 46 and the panel at 52 to 68. Padding wipes what a longer line of the previous
      // item left.
      PutPadded(n_, item.panel[line], t_.topRow + 1 + line, t_.leftCol + t_.labelWidth + 7,
                kPanelWidth);
    }
  }

  int FindFunctionKey(uint8_t scan) const {
    for (int i = 0; i < Count(); ++i) {
      if (t_.items[i].functionKey == scan) return i;
    }
    return -1;
  }

  // The caller has cleared bit 5, so an item's letter must have it clear too: 'A' can match, 'a'
  // or '1' cannot. The first of duplicates wins.
  int FindLetter(uint8_t letter) const {
    for (int i = 0; i < Count(); ++i) {
      if (static_cast<uint8_t>(t_.items[i].letter) == letter) return i;
    }
    return -1;
  }

  // Up (48h) and Down (50h); false for any other code.
  bool Move(uint8_t code) {
    int step = code == key::kDown ? 1 : code == key::kUp ? -1 : 0;
    if (step == 0) return false;
    int next = highlighted_ + step;
    // At either end the bar stays put without wrapping, and true keeps the key from being refused.
    if (next < 0 || next >= Count()) return true;
    // The old row must be repainted before highlighted_ changes, or two rows would stay bright.
    Paint(highlighted_, n_.config.menuAttr);
    highlighted_ = next;
    Paint(highlighted_, HighlightAttr(n_.config.menuAttr));
    ShowPanel();
    return true;
  }

  void Refuse() { ShowError(n_, "Invalid Response"); }

  Norva& n_;
  const MenuTable& t_;
  bool panels_;
  int highlighted_ = 0;
};

}  // namespace

void ShowMenuGuide(Norva& n, int topRow, GuideCells cells) {
  static constexpr std::string_view kGuide[] = {"Key in letter", "code or position",
                                                "highlight and", "press ENTER"};
  constexpr int kPaddedWidth = 18;
  for (int i = 0; i < 4; ++i) {
    if (cells == GuideCells::kPadded) {
      // Padding also blanks the cells after each phrase, up to column 19.
      PutPadded(n, kGuide[i], topRow + i, 2, kPaddedWidth);
    } else {
      PutText(n, kGuide[i], topRow + i, 2);
    }
  }
  // The cursor goes to this fixed place whatever topRow is.
  SetCursor(n, 12, 2);
}

int RunMenu(Norva& n, const MenuTable& table) { return MenuRun(n, table, true).Run(); }
int RunMenuPlain(Norva& n, const MenuTable& table) { return MenuRun(n, table, false).Run(); }

}  // namespace norva
