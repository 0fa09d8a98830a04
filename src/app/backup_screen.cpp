/*
 * Saves the books and lets the user browse and restore their dated copies. RunBackupItem writes
 * trans.bkp, then the dated copy, and hands a status text to RunBackupList. That loop rereads the
 * folder, draws the list and acts on one key per round, keeping the chosen position and the status
 * text between rounds. Restore returns a new status text, or an empty one when the old should
 * stay.
 */
#include "app/backup_screen.h"

#include <algorithm>
#include <vector>

#include "app/main_menu.h"
#include "console/keyboard.h"
#include "console/screen.h"
#include "household/books_lock.h"
#include "ui/help_viewer.h"
#include "ui/layout.h"

namespace norva {
namespace {

constexpr uint16_t kHelpTopic = 625;
constexpr int kListTop = 6;
// The list fills rows 6 to 17, which leaves row 18 for the page line and 19 and 20 for the key
// hints; a longer list would run into them.
constexpr int kListRows = 12;
constexpr int kLineWidth = 60;

void DrawList(Norva& n, const std::string& status, const std::vector<DatedBackup>& backups,
              size_t chosen) {
  ClearScreen(n);
  ShowScreenTitle(n, "BACKUPS", "S01");
  const size_t lineEnd = status.find('\n');
  // Without a line feed `lineEnd` is npos and min leaves 78, so each status line is cut to fit the
  // screen.
  PutText(n, status.substr(0, std::min<size_t>(lineEnd, 78)), 3, 1);
  if (lineEnd != std::string::npos) PutText(n, status.substr(lineEnd + 1, 78), 4, 1);
  if (backups.empty()) {
    PutText(n, "There are no dated copies in backups/ yet.", kListTop, 4);
  } else {
    PutText(n, "Dated copy in backups/        Made (local time)   Records", kListTop - 1, 4);
  }
  // Rounds down to the start of the page: with `chosen` 14, 14 % 12 is 2 and the page starts at
  // copy 12.
  const size_t first = chosen - chosen % kListRows;
  for (size_t i = first; i < backups.size() && i < first + kListRows; ++i) {
    const int row = kListTop + static_cast<int>(i - first);
    // The offset is asked for each copy's own time, since it can differ between summer and winter.
    PutText(n, BackupLine(backups[i], n.host.LocalOffset(backups[i].when)), row, 4);
    if (i == chosen) SetAttr(n, row, 3, kLineWidth, HighlightAttr(n.config.entryAttr));
  }
  if (backups.size() > static_cast<size_t>(kListRows)) {
    PutText(n,
            "Page " + std::to_string(first / kListRows + 1) + " of " +
                std::to_string((backups.size() + kListRows - 1) / kListRows),
            kListTop + kListRows, 4);
  }
  PutText(n, "Up/Down/PgUp/PgDn - choose   R - restore the chosen copy into trans.fil", 19, 2);
  PutText(n, "Enter or Esc - main menu   F1 - help", 20, 2);
  SetCursor(n, 24, 79);
}

// R on S01: asks, then restores. Returns the new status lines (split at a
// line feed), or "" when nothing was restored; a failure is shown in the
// message area until the next key.
std::string Restore(Norva& n, const DatedBackup& chosen) {
  ShowMessage(n, "Restore trans.fil? (Y/N)");
  const WholeKey answer = ReadWholeKey(n);
  ClearMessage(n);
  if (!answer.Is('Y') && !answer.Is('y')) return "";
  // Stays empty when no name of a saved copy comes back; the second status line is then left out.
  std::string saved;
  switch (RestoreDatedBackup(n.host.Files(), n.host.Now(), chosen.name, &saved)) {
    case RestoreResult::kRestored:
      return "Restored trans.fil from " + chosen.name + "." +
             (saved.empty() ? "" : "\nThe books as they stood are kept as " + saved + ".");
    case RestoreResult::kNotFound:
      ShowError(n, "Open Error BACKUPS");
      break;
    case RestoreResult::kNotSaved:
      ShowError(n, "Write Error BACKUPS");
      break;
    case RestoreResult::kFailed:
      ShowError(n, "Write Error TRANS.FIL");
      break;
  }
  // Reached by the failures only; holds the error on screen until a key, as the caller redraws at
  // once.
  WaitForAnyKey(n);
  return "";
}

void RunBackupList(Norva& n, std::string status) {
  size_t chosen = 0;
  for (;;) {
    // Read again each round, so a copy saved by a restore shows up at once.
    const std::vector<DatedBackup> backups = ListDatedBackups(n.host.Files());
    // Keeps `chosen` inside a list that may have become shorter; an empty list gives 0.
    if (chosen >= backups.size()) chosen = backups.empty() ? 0 : backups.size() - 1;
    DrawList(n, status, backups, chosen);
    const WholeKey key = ReadWholeKey(n);
    // The test for empty matters because size() - 1 is unsigned and would wrap to a huge number.
    const size_t last = backups.empty() ? 0 : backups.size() - 1;
    if (key.Is(key::kEnter) || key.Is(key::kEscape)) return;
    if (key.extended) {
      switch (key.code) {
        case key::kUp:
          if (chosen > 0) --chosen;
          break;
        case key::kDown:
          chosen = std::min(chosen + 1, last);
          break;
        case key::kPgUp:
          // Compared before subtracting for the same unsigned reason: from 14 it goes to 2, from 5
          // to 0.
          chosen = chosen >= static_cast<size_t>(kListRows) ? chosen - kListRows : 0;
          break;
        case key::kPgDn:
          chosen = std::min(chosen + kListRows, last);
          break;
        case key::kF1:
          ShowHelp(n, kHelpTopic);
          break;
        default:
          Beep(n);
          break;
      }
    } else if ((key.Is('R') || key.Is('r')) && !backups.empty()) {
      const std::string done = Restore(n, backups[chosen]);
      // A refused or failed restore returns nothing, and the earlier status line stays.
      if (!done.empty()) status = done;
    } else {
      ShowError(n, "Invalid Response");
      WaitForAnyKey(n);
    }
  }
}

}  // namespace

// Pads the name to 30 columns, adds the time, then sets the count flush right in 10 columns. A
// count of ten digits or more still gets one space before it. The headings in DrawList are spaced
// to match.
std::string BackupLine(const DatedBackup& backup, int64_t localOffset) {
  std::string line = backup.name;
  line.resize(30, ' ');
  line += FormatLocalTime(backup.when + localOffset);
  std::string records = std::to_string(backup.Records());
  line += std::string(records.size() < 10 ? 10 - records.size() : 1, ' ') + records;
  return line;
}

void RunBackupItem(Norva& n) {
  // The dated copy is tried only once trans.bkp is written.
  if (!BackupTransactions(n)) {
    ShowError(n, "Write Error TRANS.BKP");
    WaitForAnyKey(n);
    return;
  }
  std::string name;
  switch (MakeDatedBackup(n.host.Files(), n.host.Now(), &name)) {
    case DatedBackupResult::kMade:
      RunBackupList(n, "Saved in trans.bkp and backups/" + name + ".");
      return;
    // `name` is then the existing copy with the same contents, and no new file was made.
    case DatedBackupResult::kSame:
      RunBackupList(n, "Saved in trans.bkp; backups/" + name + " holds the same.");
      return;
    case DatedBackupResult::kNoSource:
    case DatedBackupResult::kFailed:
      break;
  }
  // trans.bkp has already been written at this point; only the dated copy is missing.
  ShowError(n, "Write Error BACKUPS");
  WaitForAnyKey(n);
}

}  // namespace norva
