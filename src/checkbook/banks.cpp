#include "checkbook/banks.h"

#include <cstring>
#include <memory>
#include <string_view>

#include "console/keyboard.h"
#include "console/screen.h"
#include "household/files.h"
#include "ui/fields.h"
#include "ui/help_viewer.h"
#include "ui/layout.h"
#include "ui/menu_driver.h"

namespace norva {
namespace {

constexpr uint16_t kHelpTopic = 30;

constexpr LayoutBox kBankBox[] = {{14, 39, 24, 74, ConfigAttr::kMenu, true}};
constexpr PlacedText kBankTexts[] = {{13, 41, "Assigned Banks"}};
constexpr ScreenLayout kBankScreen{"BANK ACCOUNT MENU", "D01", kBankBox, {}, kBankTexts};

// The list of banks: digit at column 41, name at column 43, bank k on row
// 14 + k.
constexpr int kListDigitCol = 41;
constexpr int kListNameCol = 43;
constexpr int BankRow(int bank) { return 14 + bank; }

// The prompt line of the bank-number questions.
constexpr int kPromptRow = 13;
constexpr int kPromptCol = 2;
constexpr int kPromptWidth = 25;
constexpr int kAnswerCol = 28;
constexpr int kPromptAreaWidth = 28;

constexpr int kNameWidth = 30;
constexpr int kBankSlotBytes = static_cast<int>(sizeof(BankNameRecord));

constexpr std::string_view kAddPrompt = "Add New Bank Name -->";
constexpr std::string_view kChangePrompt = "Enter Changes -->";
constexpr int kNamePromptCol = 21;
constexpr int kNamePromptBlank = 17;

BankTable& TableOf(Norva& n) { return n.tables.Get<BankTable>(); }

int BankIndex(char digit) { return digit - '0'; }

bool IsPresent(const BankTable& t, char digit) { return t.present[digit - '1'] != ' '; }

void Select(Norva& n, BankTable& t, char digit) {
  n.currentBank = digit;
  std::memcpy(n.currentBankName, t.ForBank(digit).name, kNameWidth);
  t.current = true;
}

// Steps 1 to 4 of the menu screen: everything but the menu itself.
void DrawBankScreen(Norva& n, BankTable& t) {
  DrawLayout(n, kBankScreen);
  ShowMenuGuide(n, 5, GuideCells::kText);
  PutText(n, n.currentBankName, 3, 1, kNameWidth);
  HighlightText(n, 3, 1, kNameWidth);

  // Once anything was selected, added, renamed or help shown, the table in
  // memory is the one that counts for the rest of the run.
  if (!t.current) LoadBankTable(n.host.Files(), t);

  // Bank 1 always; the others while the byte count reaches them.
  for (int bank = 1; bank <= kBankCount; ++bank) {
    if (bank > 1 && !BankPresentAt(bank, t.byteCount)) break;
    char digit = static_cast<char>('0' + bank);
    t.present[bank - 1] = digit;
    PutText(n, &digit, BankRow(bank), kListDigitCol, 1);
    PutText(n, t.slots[bank - 1].name, BankRow(bank), kListNameCol, kNameWidth);
  }
}

// Asks for a bank number at row 13 under `prompt`: a present bank's digit,
// or 0 for Escape.
char AskBankNumber(Norva& n, const BankTable& t, std::string_view prompt) {
  ClearMessage(n);
  PutText(n, prompt, kPromptRow, kPromptCol);
  HighlightText(n, kPromptRow, kPromptCol, kPromptWidth);
  for (;;) {
    SetCursor(n, kPromptRow, kAnswerCol);
    // Read whole: the scan code of an extended key would be taken for a
    // second answer (Alt+N arrives as 0 and '1').
    const WholeKey k = ReadWholeKey(n);
    if (k.Is(key::kEscape)) return 0;
    if (!k.extended && k.code >= '1' && k.code <= '9') {
      char digit = static_cast<char>(k.code);
      if (IsPresent(t, digit)) {
        ClearMessage(n);
        return digit;
      }
      ShowError(n, "Bank Not Currently in Use");
      continue;
    }
    ShowError(n, "Unknown Bank Number - Retry");
  }
}

// Reads a new name for `bank` on its list row. False when Escape cancelled
// it (the slot is then unchanged).
bool EnterBankName(Norva& n, BankTable& t, int bank) {
  int row = BankRow(bank);
  std::string_view prompt = t.adding ? kAddPrompt : kChangePrompt;
  PutText(n, prompt, row, kNamePromptCol);
  HighlightText(n, row, kNamePromptCol, static_cast<int>(prompt.size()));
  HighlightText(n, row, kListNameCol, kNameWidth);

  const bool accepted =
      !ReadPaddedText(n, row, kListNameCol, kNameWidth, t.slots[bank - 1].name).escaped;
  if (accepted) {
    t.current = true;
    t.changed = true;
  }
  FillChars(n, row, kNamePromptCol, kNamePromptBlank, ' ');
  return accepted;
}

void ChangeBankName(Norva& n, BankTable& t, char digit) {
  EnterBankName(n, t, BankIndex(digit));
  // Selecting the current bank again carries a new name of it to the
  // title line of every checkbook screen.
  Select(n, t, n.currentBank);
}

// False when every slot from 2 to 9 is taken.
bool AddBank(Norva& n, BankTable& t) {
  ClearMessage(n);
  int bank = 2;
  while (bank <= kBankCount && t.present[bank - 1] != ' ') ++bank;
  if (bank > kBankCount) return false;

  // A file of k banks is 30 + 32 (k - 1) bytes. A bank.fil cut short (or
  // empty) would leave the new bank below its presence threshold, so that
  // it vanished at the next reading although its name was written; the
  // count therefore never stays below the length k banks need.
  int before = t.byteCount;
  int needed = kNameWidth + kBankSlotBytes * (bank - 1);
  t.byteCount = before + kBankSlotBytes < needed ? needed : before + kBankSlotBytes;
  t.present[bank - 1] = static_cast<char>('0' + bank);
  t.addingSlot = bank;
  t.adding = true;

  if (!EnterBankName(n, t, bank)) {
    t.present[bank - 1] = ' ';
    t.byteCount = before;
  }
  t.adding = false;
  t.addingSlot = 0;
  Select(n, t, n.currentBank);
  return true;
}

// --- The menu D01 -----------------------------------------------------------

// What a bank item leaves behind.
enum class BankStep {
  kRedraw,           // the whole screen is drawn again
  kMenu,             // the menu again, message box and prompt line cleared
  kMenuWithMessage,  // the menu again, the message kept until its next key
  kLeave,            // back to the main menu
};

using BankAction = BankStep (*)(Norva& n, BankTable& t);

BankStep ChangeCurrentBank(Norva& n, BankTable& t) {
  const char digit = AskBankNumber(n, t, "Enter New Bank Number -->");
  if (!digit) return BankStep::kMenu;
  Select(n, t, digit);
  return BankStep::kRedraw;
}

BankStep AddBankAccount(Norva& n, BankTable& t) {
  if (AddBank(n, t)) return BankStep::kRedraw;
  ShowError(n, "No More Available Banks");
  FillChars(n, kPromptRow, kPromptCol, kPromptAreaWidth, ' ');
  return BankStep::kMenuWithMessage;
}

BankStep RenameBank(Norva& n, BankTable& t) {
  const char digit = AskBankNumber(n, t, "Enter Bank Nbr to Chg -->");
  if (!digit) return BankStep::kMenu;
  ChangeBankName(n, t, digit);
  return BankStep::kRedraw;
}

BankStep BankHelp(Norva& n, BankTable& t) {
  ShowHelp(n, kHelpTopic);
  t.current = true;
  return BankStep::kRedraw;
}

BankStep LeaveBanks(Norva& n, BankTable& t) {
  ClearMessage(n);
  // A failed write leaves the changed flag set, and the table stays current
  // in memory, so the names typed are saved at the next visit's end rather
  // than lost to a re-read of the old file.
  if (t.changed && !SaveBankTable(n.host.Files(), t)) {
    ShowError(n, "Write Error BANK.FIL");
    WaitForAnyKey(n);
  }
  return BankStep::kLeave;
}

// F3 selects the first item, as in the report menus.
constexpr MenuEntry<BankAction> kBankItems[] = {
    {{"C - Change Current Bank",
      'C',
      key::kF3,
      {"Change from the", "Bank now being", "processed to", "another bank."}},
     ChangeCurrentBank},
    {{"A - Add Bank Account", 'A', key::kF3, {"Adds a new bank", "to the list of", "banks."}},
     AddBankAccount},
    {{"N - Change Bank Name",
      'N',
      key::kF3,
      {"Changes the name", "of an existing", "Bank Account."}},
     RenameBank},
    {{"H - HELP                     (F1) ", 'H', key::kF1, {"Displays", "Help", "Screen"}},
     BankHelp},
    {{"E - Return to Prior Menu (ESCape) ",
      'E',
      kNoFunctionKey,
      {"Return to", "Main Menu.", "Backup file,", "if changed."}},
     LeaveBanks},
};
// The panel runs from row 5 at column 63. No panel has more than four
// lines, and a tenth (row 14) would blank the top edge of the "Assigned
// Banks" box from column 63, so the table writes nine.
constexpr MenuTable kBankMenu{34, 4, 22, kBankItems, 9};

}  // namespace

void RunBankMenu(Norva& n) {
  n.firstRunNote = false;
  BankTable& t = TableOf(n);
  for (;;) {
    DrawBankScreen(n, t);
    BankStep step = BankStep::kMenu;
    while (step == BankStep::kMenu || step == BankStep::kMenuWithMessage) {
      if (step == BankStep::kMenu) {
        ClearMessage(n);
        FillChars(n, kPromptRow, kPromptCol, kPromptAreaWidth, ' ');
      }
      const int choice = RunMenu(n, kBankMenu);
      const BankAction action = choice == kMenuEscape ? LeaveBanks : kBankItems[choice].action;
      step = action(n, t);
    }
    if (step == BankStep::kLeave) return;
  }
}

}  // namespace norva
