/*
 * Lists the conflict copies in the folder, tells what can be done about each, and merges copies of
 * trans.fil on request. ShowConflictCopies drives it: ListCopies reads the folder and compares the
 * copies of trans.fil, DrawCopies shows the result, and M passes the same list to MergeAll, which
 * shows each merge through ShowAppended. After a merge or the help the folder is read again, so
 * the screen follows the files and closes by itself once no copy is left.
 */
#include "app/conflict_screen.h"

#include <algorithm>
#include <string>
#include <vector>

#include "console/digits.h"
#include "console/keyboard.h"
#include "console/screen.h"
#include "household/books_lock.h"
#include "household/conflict_copies.h"
#include "household/transaction_merge.h"
#include "ui/help_viewer.h"
#include "ui/layout.h"

namespace norva {
namespace {

constexpr uint16_t kHelpTopic = 620;
constexpr int kFirstRow = 5;
constexpr int kCopiesShown = 4;  // three rows each, rows 5 to 16
// Records fill rows 5 to 20, which leaves row 22 for the closing line and row 23 for the prompt.
constexpr int kRecordsPerPage = 16;

// comparison is filled only when isTransactions is set; for other files it keeps its default, so
// Note and Mergeable test the flag first.
struct ListedCopy {
  ConflictCopy copy;
  bool isTransactions = false;
  CopyComparison comparison;
};

std::vector<ListedCopy> ListCopies(Norva& n) {
  std::vector<ListedCopy> listed;
  for (const ConflictCopy& copy : FindConflictCopies(n.host.Files())) {
    ListedCopy item{copy, copy.liveName == kTransactionFileName, {}};
    if (item.isTransactions) item.comparison = CompareTransactionCopy(n.host.Files(), copy.name);
    listed.push_back(item);
  }
  return listed;
}

bool Mergeable(const ListedCopy& item) {
  return item.isTransactions && item.comparison.outcome == CopyComparison::Outcome::kCompared;
}

// The offset is asked for the moment shown, not for now, so a date from the other side of a clock
// change still gets its own local time.
std::string When(Norva& n, int64_t utc) { return FormatLocalTime(utc + n.host.LocalOffset(utc)); }

std::string SizeAndDate(Norva& n, const std::string& name, int64_t size, int64_t modified) {
  return name + "  " + std::to_string(size) + " bytes  " + When(n, modified);
}

// What the third row of a copy says. An unreadable copy leaves the switch and takes the last
// return.
std::string Note(const ListedCopy& item) {
  if (!item.isTransactions) return "compare by hand";
  switch (item.comparison.outcome) {
    case CopyComparison::Outcome::kCompared: {
      const size_t count = item.comparison.lacking.size();
      return std::to_string(count) + (count == 1 ? " record" : " records") + " trans.fil lacks";
    }
    case CopyComparison::Outcome::kYearEndOnOneSide:
      return "year-end ran on one machine only";
    case CopyComparison::Outcome::kNotRecords:
      return "not whole records";
    case CopyComparison::Outcome::kUnreadable:
      break;
  }
  return "cannot be read";
}

void DrawCopies(Norva& n, const std::vector<ListedCopy>& listed) {
  ClearScreen(n);
  ShowScreenTitle(n, "CONFLICT COPIES", "L01");
  PutText(n, "The sync tool set these copies of household files aside:", 3, 2);
  int row = kFirstRow;
  const int shown = std::min<int>(static_cast<int>(listed.size()), kCopiesShown);
  // Three rows a copy: the first starts on row 5, the fourth on row 14, and row ends at 17 for the
  // "more" line, clear of the year-end warning on row 19.
  for (int i = 0; i < shown; ++i, row += 3) {
    const ListedCopy& item = listed[static_cast<size_t>(i)];
    PutText(n, item.copy.name.substr(0, 76), row, 2);
    PutText(n, SizeAndDate(n, "copy", item.copy.size, item.copy.modified), row + 1, 4);
    PutText(n,
            item.copy.liveExists
                ? SizeAndDate(n, item.copy.liveName, item.copy.liveSize, item.copy.liveModified)
                : item.copy.liveName + " is not here",
            row + 1, 40);
    PutText(n, Note(item), row + 2, 4);
  }
  if (listed.size() > static_cast<size_t>(kCopiesShown)) {
    PutText(n,
            "and " + std::to_string(listed.size() - kCopiesShown) +
                " more, shown once these are merged or renamed",
            row, 2);
  }
  // Looks at the whole list, so the warning also covers copies beyond the four shown.
  const bool anyYearEnd = std::any_of(listed.begin(), listed.end(), [](const ListedCopy& item) {
    return item.comparison.outcome == CopyComparison::Outcome::kYearEndOnOneSide;
  });
  if (anyYearEnd) {
    PutText(n, "A year-end ran on one machine only: that copy cannot be merged.", 19, 2);
  }
  PutText(n, "M - merge the copies of trans.fil: append the records it lacks", 20, 2);
  PutText(n, "Compare other copies by hand; add .merged to a copy's name when done.", 21, 2);
  PutText(n, "Enter - main menu   F1 - help", 23, 40);
  SetCursor(n, 24, 79);
}

// Screen L02: the records appended from one copy, page by page.
void ShowAppended(Norva& n, const std::string& copy, MergeResult result,
                  const std::vector<TransactionRecord>& appended) {
  // Carries on from page to page: 20 records give a page of 16 and one of 4. The loop tests at its
  // end, so even an empty list gets one page with its closing line.
  size_t at = 0;
  do {
    ClearScreen(n);
    ShowScreenTitle(n, "RECORDS MERGED", "L02");
    PutText(n, ("Appended to trans.fil from " + copy).substr(0, 78), 3, 1);
    int row = 5;
    for (; at < appended.size() && row < 5 + kRecordsPerPage; ++at, ++row) {
      PutText(n, MergedRecordLine(appended[at]), row, 1);
    }
    // Only the last page has the closing line, one row below its last record.
    if (at >= appended.size()) {
      std::string done = std::to_string(appended.size()) +
                         (appended.size() == 1 ? " record appended; " : " records appended; ");
      // With kNotRenamed the records are already in trans.fil; only the copy's name is unchanged.
      done += result == MergeResult::kNotRenamed ? "the copy could not be renamed."
                                                 : "the copy now ends in .merged.";
      PutText(n, done, row + 1, 1);
    }
    PutText(n, "Press any key", 23, 40);
    SetCursor(n, 24, 79);
    WaitForAnyKey(n);
  } while (at < appended.size());
}

// M: every copy of trans.fil that can be merged, in turn (each against the
// trans.fil the one before left).
void MergeAll(Norva& n, const std::vector<ListedCopy>& listed) {
  // Tells "nothing to try" from "tried and refused"; only the first gets the message after the
  // loop.
  bool any = false;
  for (const ListedCopy& item : listed) {
    if (!Mergeable(item)) continue;
    any = true;
    std::vector<TransactionRecord> appended;
    // The merge gets only the name, not the comparison made for the list, which may be out of date
    // once an earlier copy has been merged.
    const MergeResult result = MergeTransactionCopy(n.host.Files(), item.copy.name, &appended);
    if (result == MergeResult::kMerged || result == MergeResult::kNotRenamed) {
      ShowAppended(n, item.copy.name, result, appended);
    } else {
      // An earlier copy's L02 may still be on the screen, so the list is drawn again under the
      // error. The loop then goes on with the next copy.
      DrawCopies(n, listed);
      ShowError(n, result == MergeResult::kWriteFailed ? "Write Error TRANS.FIL"
                                                       : "Merge refused, see the list");
      WaitForAnyKey(n);
    }
  }
  if (!any) {
    ShowError(n, "No copy of trans.fil to merge");
    WaitForAnyKey(n);
  }
}

}  // namespace

// The fields have fixed widths and no terminator, so each is copied by its length. The date 120290
// becomes 12/02/90.
std::string MergedRecordLine(const TransactionRecord& r) {
  std::string line;
  line += std::string(r.date, 2) + "/" + std::string(r.date + 2, 2) + "/" +
          std::string(r.date + 4, 2) + " ";
  line += std::string(r.checkNumber, sizeof r.checkNumber) + " ";
  line += std::string(r.description, sizeof r.description) + " ";
  line += std::string(FormatAmount(r.amount, 9, 2).View()) + " ";
  line += std::string(1, r.type) + " bank " + std::string(1, r.bankNumber);
  // Bytes of a foreign file never reach the screen as control characters.
  for (char& c : line) {
    // Without the cast, bytes from 0x80 up would be negative where char is signed and would be
    // blanked too.
    if (static_cast<unsigned char>(c) < 0x20) c = ' ';
  }
  return line.substr(0, 78);
}

void ShowConflictCopies(Norva& n) {
  for (;;) {
    // Read anew on each pass, because a merge renames copies and changes what trans.fil lacks.
    const std::vector<ListedCopy> listed = ListCopies(n);
    if (listed.empty()) return;
    DrawCopies(n, listed);
    // A wrong key stays in this loop with the list still on the screen; break leaves it to list
    // and draw again.
    for (;;) {
      const WholeKey key = ReadWholeKey(n);
      if (key.Is(key::kEnter) || key.Is(key::kEscape)) return;
      if (key.extended && key.code == key::kF1) {
        ShowHelp(n, kHelpTopic);
        break;
      }
      if (key.Is('M') || key.Is('m')) {
        MergeAll(n, listed);
        break;
      }
      ShowError(n, "Invalid Response");
    }
  }
}

}  // namespace norva
