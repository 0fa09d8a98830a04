/*
 * Shows the spooled printouts page by page on the screen, with scrolling and a text search.
 * Opening loads the job index and flattens it into one list of pages; the bytes of a page are read
 * when it is shown or searched. Each key then changes the page, the scroll offsets or the last
 * match, and the next draw rebuilds the whole screen from that state. An empty page list means
 * there is nothing to show, and code that uses the current page has to check for it first.
 */
#include "reports/printout_viewer.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "console/field_entry.h"
#include "console/keyboard.h"
#include "console/screen.h"
#include "host/printout.h"
#include "ui/help_viewer.h"

namespace norva {
namespace {

constexpr int kFirstTextRow = 2;
constexpr int kStatusRow = 24;
constexpr int kSideStep = 10;
constexpr int kFindLength = 40;
constexpr char kViewerTitle[] = "NORVA xxx    PRINTED REPORTS    K01";
constexpr char kViewerKeys[] = "PgUp PgDn F5/F6 Job F7 Find F8 Again F1 Help Esc";

struct PageRef {
  int job;
  int page;  // within the job
};

// Where a text was found: a page (global number), its line and column.
struct Found {
  // -1 equals no page number, so an empty Found highlights nothing and gives F8 no place to
  // continue from.
  int page = -1;
  int line = 0;
  int col = 0;
};

// Folds a to z; other characters must match exactly.
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The column of `text` in `line` from `from` on, letters in either case;
// -1 when it is not there.
int FindIn(const std::string& line, const std::string& text, int from) {
  if (text.empty()) return -1;
  // Adding on the left avoids an unsigned subtraction that would wrap when the text is longer than
  // the line.
  for (size_t c = static_cast<size_t>(std::max(from, 0)); c + text.size() <= line.size(); ++c) {
    size_t k = 0;
    while (k < text.size() && Upper(line[c + k]) == Upper(text[k])) ++k;
    if (k == text.size()) return static_cast<int>(c);
  }
  return -1;
}

class Viewer {
 public:
  explicit Viewer(Norva& n) : n_(n) {}

  void Run() {
    Open();
    // Starts at the first page of the newest job, the last one in the index.
    if (!pages_.empty()) ShowPage(FirstPageOf(static_cast<int>(jobs_.size()) - 1));
    for (;;) {
      Draw();
      const WholeKey k = ReadWholeKey(n_);
      if (k.Is(key::kEscape)) return;
      if (!k.extended) {
        Beep(n_);
        continue;
      }
      Act(k.code);
    }
  }

 private:
  // Any early return leaves pages_ empty, which Draw reports as nothing printed. The file stays
  // open afterwards because ReadPage needs it.
  void Open() {
    FileSystem& files = n_.host.Files();
    if (files.OpenForReading(kSpoolName, &file_) != OpenResult::kOk) return;
    const int64_t size = file_->Size();
    if (size <= 0) return;
    jobs_ = LoadSpoolIndex(files, kSpoolIndexName, *file_, size);
    for (int j = 0; j < static_cast<int>(jobs_.size()); ++j) {
      // Jobs of two and three pages give global numbers 0 to 4, number 3 being the second page of
      // the second job. A job's pages are therefore adjacent, which LastPageOf depends on.
      for (int p = 0; p < static_cast<int>(jobs_[j].pages.size()); ++p) pages_.push_back({j, p});
    }
  }

  int FirstPageOf(int job) const {
    for (int g = 0; g < static_cast<int>(pages_.size()); ++g)
      if (pages_[g].job == job) return g;
    return 0;
  }
  int LastPageOf(int job) const {
    return FirstPageOf(job) + static_cast<int>(jobs_[job].pages.size()) - 1;
  }

  // The lines of page `g` as printed; none when it cannot be read.
  std::vector<std::string> ReadPage(int g) {
    const PageRef ref = pages_[g];
    const PrintJobPages& job = jobs_[ref.job];
    const int64_t start = job.pages[ref.page];
    // A page ends where the next one starts, and the last page of a job where the job ends. Longer
    // pages are cut at kMaxViewedPageBytes.
    const int64_t end =
        ref.page + 1 < static_cast<int>(job.pages.size()) ? job.pages[ref.page + 1] : job.end;
    const int64_t length = std::min(end - start, kMaxViewedPageBytes);
    std::vector<uint8_t> bytes(static_cast<size_t>(length));
    if (file_->Seek(start, SeekFrom::kStart) != start) return {};
    const int32_t got = file_->Read(bytes.data(), static_cast<uint32_t>(length));
    // A short read still renders the bytes that arrived.
    if (got <= 0) return {};
    return RenderPage(bytes.data(), static_cast<size_t>(got));
  }

  // Page, lines and offsets change together, since the scroll limits are computed from lines_. The
  // last match is left alone: Go clears it, Find replaces it.
  void ShowPage(int g) {
    page_ = g;
    lines_ = ReadPage(g);
    top_ = 0;
    left_ = 0;
  }

  int MaxTop() const { return std::max(0, static_cast<int>(lines_.size()) - kViewerTextRows); }
  // With 80 screen columns, a widest line of 132 gives 52; lines that fit give 0.
  int MaxLeft() const {
    size_t widest = 0;
    for (const std::string& line : lines_) widest = std::max(widest, line.size());
    return std::max(0, static_cast<int>(widest) - kScreenCols);
  }

  void Act(uint8_t code) {
    const int count = static_cast<int>(pages_.size());
    const int job = count > 0 ? pages_[page_].job : 0;
    const int jobs = static_cast<int>(jobs_.size());
    switch (code) {
      case key::kPgDn:
        return Go(page_ + 1 < count, page_ + 1);
      case key::kPgUp:
        return Go(page_ > 0, page_ - 1);
      case key::kHome:
        // Arguments are evaluated before Go can refuse, so the condition is repeated to keep
        // LastPageOf and its like from indexing a job that does not exist.
        return Go(count > 0, count > 0 ? FirstPageOf(job) : 0);
      case key::kEnd:
        return Go(count > 0, count > 0 ? LastPageOf(job) : 0);
      case key::kF5:
        return Go(job > 0, job > 0 ? FirstPageOf(job - 1) : 0);
      case key::kF6:
        return Go(job + 1 < jobs, job + 1 < jobs ? FirstPageOf(job + 1) : 0);
      case key::kDown:
        return Scroll(&top_, top_ + 1, MaxTop());
      case key::kUp:
        return Scroll(&top_, top_ - 1, MaxTop());
      case key::kRight:
        // Clamped, so a last short step still reaches the edge: from 45 with a limit of 52 it goes
        // to 52. Another press asks for the same value and beeps.
        return Scroll(&left_, std::min(left_ + kSideStep, MaxLeft()), MaxLeft());
      case key::kLeft:
        return Scroll(&left_, std::max(left_ - kSideStep, 0), MaxLeft());
      case key::kF7:
        if (AskFindText()) Find(false);
        return;
      case key::kF8:
        return Find(true);
      case key::kF1:
        return ShowHelp(n_, kViewerHelpTopic);
      default:
        Beep(n_);
    }
  }

  void Go(bool possible, int g) {
    if (!possible) {
      Beep(n_);
      return;
    }
    ShowPage(g);
    // Drops the highlight and makes F8 search from the top of the new page.
    found_ = Found{};
  }

  void Scroll(int* value, int wanted, int most) {
    if (wanted < 0 || wanted > most || wanted == *value) {
      Beep(n_);
      return;
    }
    *value = wanted;
  }

  bool AskFindText() {
    FillChars(n_, kStatusRow, 0, kScreenCols, ' ');
    SetAttr(n_, kStatusRow, 0, kScreenCols, n_.config.normalAttr);
    PutText(n_, "Find:", kStatusRow, 1);
    SetCursor(n_, kStatusRow, 7);
    KeyFlags flags;
    InputBuffer input(kFindLength + 1);
    ReadText(n_, flags, input);
    // The earlier search text survives Escape or an empty entry, so F8 can still repeat it.
    if (flags.Escape() || input.count == 0) return false;
    findText_.assign(input.chars, input.count);
    return true;
  }

  // From the line in view (F7) or just after the last place found (F8),
  // page after page to the end of the spool and round from its start.
  void Find(bool again) {
    note_.clear();
    if (findText_.empty() || pages_.empty()) {
      Beep(n_);
      return;
    }
    int line = top_;
    int col = 0;
    if (again && found_.page == page_) {
      line = found_.line;
      // One column on, so overlapping matches are found too: "AA" in "AAA" at 0, then at 1.
      col = found_.col + 1;
    }
    const int count = static_cast<int>(pages_.size());
    // Runs to count inclusive to visit the starting page again, now from its first line. From page
    // 1 of three the order is 1, 2, 0, 1, which also covers the lines above the starting point.
    for (int step = 0; step <= count; ++step) {
      const int g = (page_ + step) % count;
      const std::vector<std::string> lines = step == 0 ? lines_ : ReadPage(g);
      for (int l = step == 0 ? line : 0; l < static_cast<int>(lines.size()); ++l) {
        const int at = FindIn(lines[l], findText_, step == 0 && l == line ? col : 0);
        if (at < 0) continue;
        // Has to come before the offsets are set, because it resets them and MaxTop needs the new
        // lines.
        if (g != page_) ShowPage(g);
        found_ = Found{g, l, at};
        top_ = std::min(l, MaxTop());
        // Moves sideways only if the match is not fully in view. On 80 columns, a match at 90 of
        // length 5 ends at 95 and sets left_ to 15.
        const int end = at + static_cast<int>(findText_.size());
        if (at < left_ || end > left_ + kScreenCols)
          left_ = std::min(std::max(0, end - kScreenCols), at);
        return;
      }
    }
    note_ = "Not found: " + findText_;
    Beep(n_);
  }

  void Draw() {
    ClearScreen(n_);
    ShowTitle(n_, kViewerTitle);
    FillChars(n_, kFirstTextRow, 0, kScreenCols, ' ');
    if (pages_.empty()) {
      PutText(n_, "Nothing has been printed yet.", 12, 25);
    }
    for (int r = 0; r < kViewerTextRows; ++r) {
      const int l = top_ + r;
      if (l >= static_cast<int>(lines_.size())) break;
      const std::string& line = lines_[l];
      // Skips lines that end left of the view; substr throws when its start lies past the end.
      if (static_cast<int>(line.size()) <= left_) continue;
      const std::string_view shown = std::string_view(line).substr(left_, kScreenCols);
      PutText(n_, shown, kFirstTextRow + r, 0);
    }
    if (found_.page == page_ && found_.line >= top_ && found_.line < top_ + kViewerTextRows) {
      // A match that begins left of the view gets no highlight; one that runs over the right edge
      // is cut there.
      const int col = found_.col - left_;
      const int len = std::min(static_cast<int>(findText_.size()), kScreenCols - col);
      if (col >= 0 && len > 0)
        SetAttr(n_, kFirstTextRow + found_.line - top_, col, len,
                HighlightAttr(n_.config.normalAttr));
    }
    DrawStatus();
    SetCursor(n_, kScreenRows, 0);
  }

  void DrawStatus() {
    std::string where = "No printouts";
    if (!pages_.empty()) {
      const PageRef ref = pages_[page_];
      where = "Job " + std::to_string(ref.job + 1) + " of " + std::to_string(jobs_.size()) +
              "  Page " + std::to_string(ref.page + 1) + " of " +
              std::to_string(jobs_[ref.job].pages.size());
    }
    if (!note_.empty()) where = note_;
    // On 80 columns the 48 characters of kViewerKeys start at column 32, so 31 characters leave
    // one blank between. Lengthening the key text means shortening this.
    PutText(n_, std::string_view(where).substr(0, 31), kStatusRow, 0);
    const int keysCol = kScreenCols - static_cast<int>(sizeof kViewerKeys - 1);
    PutText(n_, kViewerKeys, kStatusRow, keysCol);
    HighlightText(n_, kStatusRow, keysCol, kScreenCols - keysCol);
    note_.clear();
  }

  Norva& n_;
  std::unique_ptr<File> file_;
  std::vector<PrintJobPages> jobs_;
  std::vector<PageRef> pages_;  // every page of every job, in spool order
  // Stays 0 when pages_ is empty, so it is no proof that a page exists.
  int page_ = 0;                // in pages_
  std::vector<std::string> lines_;
  int top_ = 0;
  int left_ = 0;
  std::string findText_;
  Found found_;
  std::string note_;  // shown once on the status row instead of the numbers
};

}  // namespace

void RunPrintoutViewer(Norva& n) { Viewer(n).Run(); }

}  // namespace norva
