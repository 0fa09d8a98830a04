// The menu driver: every menu of the program is a MenuTable shown in a
// double-line frame with a highlight bar. RunMenu also shows the
// highlighted item's ten-line description panel right of the frame;
// RunMenuPlain is for tables without panels.
//
// A menu is one table of entries, each an item (what the driver shows and
// matches) with the action it runs. The driver returns the chosen entry's
// index and the menu function runs that entry's action, so nothing of the
// menu function runs between the choice and the handler.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "console/norva.h"
#include "host/keys.h"

namespace norva {

// The function key of an item that none selects: 1Bh, which no host sends
// as a scan code.
constexpr uint8_t kNoFunctionKey = key::kEscape;

struct MenuItem {
  std::string_view label;  // padded with spaces to the table's label width
  char letter;             // upper-case letter that selects the item
  uint8_t functionKey;     // key::kF1 .. key::kF10, or kNoFunctionKey
  // Description panel, 10 lines of 17 characters (RunMenu tables only);
  // missing lines are blank, lines are padded with spaces.
  std::string_view panel[10] = {};
};

// One entry of a menu: its item and what choosing it does. `Action` is the
// menu's own (a function pointer taking the menu's context, as a rule); the
// menu function calls it with what it needs.
template <typename Action>
struct MenuEntry {
  MenuItem item;
  Action action;
};

// What the action of a menu with nothing more to tell answers.
enum class MenuStep {
  kStay,   // the menu is shown again
  kLeave,  // the menu function returns
};

// The items of a menu as the driver reads them, in table order: a table of
// MenuItem, or the items of a table of MenuEntry. Refers to the table,
// which must outlive it.
class MenuItems {
 public:
  template <size_t N>
  constexpr MenuItems(const MenuItem (&items)[N]) : MenuItems(std::span<const MenuItem>(items)) {}
  constexpr MenuItems(std::span<const MenuItem> items)
      : table_(items.data()), count_(static_cast<int>(items.size())), at_(&PlainAt) {}
  template <typename Action, size_t N>
  constexpr MenuItems(const MenuEntry<Action> (&entries)[N])
      : MenuItems(std::span<const MenuEntry<Action>>(entries)) {}
  template <typename Action>
  constexpr MenuItems(std::span<const MenuEntry<Action>> entries)
      : table_(entries.data()), count_(static_cast<int>(entries.size())), at_(&EntryAt<Action>) {}

  int size() const { return count_; }
  const MenuItem& operator[](int i) const { return at_(table_, i); }

 private:
  static const MenuItem& PlainAt(const void* table, int i) {
    return static_cast<const MenuItem*>(table)[i];
  }
  template <typename Action>
  static const MenuItem& EntryAt(const void* table, int i) {
    return static_cast<const MenuEntry<Action>*>(table)[i].item;
  }

  const void* table_;
  int count_;
  const MenuItem& (*at_)(const void* table, int i);
};

struct MenuTable {
  int labelWidth;  // L
  int topRow;      // T, the frame's top edge
  int leftCol;     // C, the frame's left edge
  MenuItems items;
  // Panel lines RunMenu writes, from row T + 1 (at most 10). A screen with
  // something of its own below the panel's last used line keeps it whole
  // by writing fewer.
  int panelLines = 10;
};

// What RunMenu answers: an item index, or kMenuEscape for Escape.
constexpr int kMenuEscape = -1;

// Draws the frame from (T, C) to (T + n + 1, C + L + 1) in menuAttr with
// the labels, highlights item 0, and reads keys until one selects an item:
// its letter (either case), its function key (the first item carrying it),
// Enter for the highlighted item, or Escape. Up/Down (and the letters H and
// P where no item claims them, as their codes are the arrows' scan codes)
// move the bar without wrapping. An ordinary key is matched with bit 5
// cleared, so '-' (2Dh -> 0Dh) acts as Enter. Any other key shows
// "Invalid Response" with a beep. The message box is cleared as each key arrives. The cursor
// is left where the caller put it.
int RunMenu(Norva& n, const MenuTable& table);
int RunMenuPlain(Norva& n, const MenuTable& table);

// How the guide's lines are written: their text alone, or each padded with
// spaces to 18 cells (the main, reports and budget menus).
enum class GuideCells { kText, kPadded };

// The guide left of a menu, "Key in letter", "code or position",
// "highlight and", "press ENTER", one a row from (topRow, 2), characters
// only; then the cursor at (12, 2), where the menus read their keys.
void ShowMenuGuide(Norva& n, int topRow, GuideCells cells);

}  // namespace norva
