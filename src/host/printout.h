// Print-outs as a printer reads them, and the index of the spool.
//
// Pages: a form feed (FF, 0Ch) ends a page; a job without a form feed is
// cut into pages of kLinesPerPage line feeds. A page is drawn as a printer
// draws it: LF moves to the next line (the column stays), CR back to column
// 0, FF ends the page; every other byte is a character (code page 437) put
// at the head, over what stood there, and the head moves one column right.
//
// The index (norva.pri beside norva.prn) holds one line per job, so that the
// spool's pages are found without reading it:
//
//   norva.pri 1
//   J <job start> <spool size after the job> <page start> <page start> ...
//
// every number a decimal byte offset into the spool, the first page start
// being the job's. A job starting at 0 begins the index afresh (the spool was
// emptied): the jobs before it are dropped. The first job may start past 0
// when the spool held printouts before its index was kept.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/file_system.h"

namespace norva {

constexpr int kLinesPerPage = 66;

// The first line of an index.
inline constexpr std::string_view kSpoolIndexHeader = "norva.pri 1\n";

struct PrintJobPages {
  int64_t start = 0;           // offset of the job's first byte in the spool
  int64_t end = 0;             // the spool's size after the job (> start)
  std::vector<int64_t> pages;  // page starts, pages[0] == start, rising, < end
  bool operator==(const PrintJobPages&) const = default;
};

// Finds a job's pages while its bytes go by, without keeping them.
class PageCutter {
 public:
  // A new job whose first byte lies at `start`.
  void Begin(int64_t start);
  void Feed(const uint8_t* bytes, size_t count);
  // True when bytes were fed since Begin.
  bool HasBytes() const { return fed_ > 0; }
  // The job fed since Begin (its pages empty when nothing was fed); the
  // cutter then waits for the next Begin.
  PrintJobPages Finish();

 private:
  int64_t start_ = 0;
  int64_t fed_ = 0;
  bool sawFormFeed_ = false;
  int lines_ = 0;                   // line feeds on the page in hand (no FF seen)
  std::vector<int64_t> feedPages_;  // starts after each FF
  std::vector<int64_t> linePages_;  // starts after each 66th LF
};

// The job line of the index for `job`, ended by "\n".
std::string FormatIndexLine(const PrintJobPages& job);

// Reads an index's text. False (and `jobs` unspecified) when the header or
// any line is not as written by FormatIndexLine, or the jobs do not follow
// each other (each starts where the one before ended, or at 0).
bool ParseSpoolIndex(std::string_view text, std::vector<PrintJobPages>* jobs);

// Reads `count` bytes from `from` of `file` in blocks, feeding `cutter`;
// false when a read failed or came short.
bool FeedFromFile(File& file, int64_t from, int64_t count, PageCutter* cutter);

// The jobs of the spool `file` of `size` bytes, from the index named
// `indexName`: its jobs as they stand when they end where the spool ends;
// the bytes before its first job and those past its last read as one more
// job each; the whole spool read as one job when the index is missing,
// damaged or longer than the spool. The jobs returned cover the spool from
// 0 to `size` (none when it is empty), unless reading it failed. An index
// made or mended that way is written afresh (a failure there is ignored).
// `*scanned` (when given) tells whether spool bytes were read.
std::vector<PrintJobPages> LoadSpoolIndex(FileSystem& files, const std::string& indexName,
                                          File& file, int64_t size, bool* scanned = nullptr);

// One page's lines as the printer puts them: code page 437 bytes, trailing
// spaces as printed; the line the head stands on at the end is dropped when
// empty. Lines are cut at kMaxPageColumns columns.
constexpr int kMaxPageColumns = 1024;
std::vector<std::string> RenderPage(const uint8_t* bytes, size_t count);

// A print job as plain text for a printer that takes UTF-8: each page's
// lines (RenderPage) with trailing spaces dropped, each ended by LF, and the
// job's form feeds where they stand.
std::string PrintoutAsUtf8(const uint8_t* bytes, size_t count);

}  // namespace norva
