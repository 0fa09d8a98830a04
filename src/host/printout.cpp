/*
 * Splits spooled print data into jobs and pages, keeps that split in a text index, and draws pages
 * as text. Bytes go through a PageCutter, whose Finish yields one PrintJobPages; FormatIndexLine
 * and ParseSpoolIndex carry such records to and from the index text. LoadSpoolIndex ties these
 * together: it takes what a valid index covers, has FeedFromFile run the remaining spool ranges
 * through a cutter, and writes the index back when it was rebuilt or extended. RenderPage and
 * PrintoutAsUtf8 work on bytes in memory and need no index.
 */
#include "host/printout.h"

#include <algorithm>
#include <charconv>

#include "host/cp437.h"

namespace norva {
namespace {

constexpr uint8_t kFF = 0x0C;
constexpr uint8_t kLF = 0x0A;
constexpr uint8_t kCR = 0x0D;
constexpr size_t kReadBlock = 64 * 1024;
// An index longer than this was not written by the spool.
constexpr int64_t kMaxIndexBytes = 64 * 1024 * 1024;

// Takes a decimal number off the front of `text`. The digit test comes first because from_chars
// accepts a minus sign; a number too large for int64_t fails through `ec`, and on failure `text`
// is left as it was.
bool ReadNumber(std::string_view* text, int64_t* value) {
  if (text->empty() || text->front() < '0' || text->front() > '9') return false;
  const char* first = text->data();
  const char* last = first + text->size();
  auto [ptr, ec] = std::from_chars(first, last, *value);
  if (ec != std::errc() || *value < 0) return false;
  text->remove_prefix(static_cast<size_t>(ptr - first));
  return true;
}

bool ParseJobLine(std::string_view line, PrintJobPages* job) {
  if (!line.starts_with("J ")) return false;
  line.remove_prefix(2);
  if (!ReadNumber(&line, &job->start) || !line.starts_with(' ')) return false;
  line.remove_prefix(1);
  if (!ReadNumber(&line, &job->end) || job->end <= job->start) return false;
  job->pages.clear();
  while (!line.empty()) {
    if (!line.starts_with(' ')) return false;
    line.remove_prefix(1);
    int64_t page = 0;
    if (!ReadNumber(&line, &page)) return false;
    // Duplicates and steps back are refused: in `J 0 100 0 50 40` the floor for 40 is 51.
    const int64_t floor = job->pages.empty() ? job->start : job->pages.back() + 1;
    if (page < floor || page >= job->end) return false;
    if (job->pages.empty() && page != job->start) return false;
    job->pages.push_back(page);
  }
  return !job->pages.empty();
}

// The size cap also keeps the length within the 32-bit numbers Read takes and returns. An empty
// file succeeds here without a Read; ParseSpoolIndex then refuses it for want of a header.
bool ReadWhole(File& file, std::string* text) {
  const int64_t size = file.Size();
  if (size < 0 || size > kMaxIndexBytes) return false;
  text->resize(static_cast<size_t>(size));
  if (file.Seek(0, SeekFrom::kStart) < 0) return false;
  return size == 0 ||
         file.Read(text->data(), static_cast<uint32_t>(size)) == static_cast<int32_t>(size);
}

void WriteIndex(FileSystem& files, const std::string& name,
                const std::vector<PrintJobPages>& jobs) {
  std::string text(kSpoolIndexHeader);
  for (const PrintJobPages& job : jobs) text += FormatIndexLine(job);
  std::unique_ptr<File> file;
  if (files.Create(name, &file) != OpenResult::kOk) return;
  file->Write(text.data(), static_cast<uint32_t>(text.size()));
}

}  // namespace

void PageCutter::Begin(int64_t start) {
  start_ = start;
  fed_ = 0;
  sawFormFeed_ = false;
  lines_ = 0;
  feedPages_.clear();
  linePages_.clear();
}

// fed_ carries over between calls, so a job may be split into blocks at any point with the same
// result. A page starts on the byte after the FF or LF, hence the + 1. From the first form feed
// on, line feeds no longer count and the cuts they made are thrown away.
void PageCutter::Feed(const uint8_t* bytes, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const int64_t next = start_ + fed_ + static_cast<int64_t>(i) + 1;
    if (bytes[i] == kFF) {
      sawFormFeed_ = true;
      linePages_.clear();
      feedPages_.push_back(next);
    } else if (bytes[i] == kLF && !sawFormFeed_ && ++lines_ == kLinesPerPage) {
      lines_ = 0;
      linePages_.push_back(next);
    }
  }
  fed_ += static_cast<int64_t>(count);
}

PrintJobPages PageCutter::Finish() {
  PrintJobPages job{start_, start_ + fed_, {}};
  if (fed_ > 0) {
    job.pages.push_back(start_);
    for (int64_t page : sawFormFeed_ ? feedPages_ : linePages_) {
      // A break on the job's last byte opens no page: 66 line feeds from offset 0 give a cut at
      // 66, which equals `end` and is dropped; a 67th makes it a real page start.
      if (page < job.end) job.pages.push_back(page);
    }
  }
  Begin(job.end);
  return job;
}

std::string FormatIndexLine(const PrintJobPages& job) {
  std::string line = "J " + std::to_string(job.start) + " " + std::to_string(job.end);
  for (int64_t page : job.pages) line += " " + std::to_string(page);
  return line + "\n";
}

bool ParseSpoolIndex(std::string_view text, std::vector<PrintJobPages>* jobs) {
  jobs->clear();
  if (!text.starts_with(kSpoolIndexHeader)) return false;
  text.remove_prefix(kSpoolIndexHeader.size());
  while (!text.empty()) {
    const size_t lineEnd = text.find('\n');
    if (lineEnd == std::string_view::npos) return false;
    PrintJobPages job;
    if (!ParseJobLine(text.substr(0, lineEnd), &job)) return false;
    text.remove_prefix(lineEnd + 1);
    if (job.start == 0) {
      jobs->clear();
    } else if (!jobs->empty() && jobs->back().end != job.start) {
      return false;
    }
    jobs->push_back(std::move(job));
  }
  return true;
}

bool FeedFromFile(File& file, int64_t from, int64_t count, PageCutter* cutter) {
  if (file.Seek(from, SeekFrom::kStart) != from) return false;
  std::vector<uint8_t> block(kReadBlock);
  while (count > 0) {
    const uint32_t want = static_cast<uint32_t>(std::min<int64_t>(count, kReadBlock));
    // Blocks before a failed read have already reached the cutter, so after false it holds only
    // part of the range.
    if (file.Read(block.data(), want) != static_cast<int32_t>(want)) return false;
    cutter->Feed(block.data(), want);
    count -= want;
  }
  return true;
}

std::vector<PrintJobPages> LoadSpoolIndex(FileSystem& files, const std::string& indexName,
                                          File& file, int64_t size, bool* scanned) {
  if (scanned) *scanned = false;
  std::vector<PrintJobPages> jobs;
  std::unique_ptr<File> index;
  std::string text;
  const bool read = files.OpenForReading(indexName, &index) == OpenResult::kOk &&
                    ReadWhole(*index, &text) && ParseSpoolIndex(text, &jobs);
  // Lets go of the index file before WriteIndex may create one under the same name.
  index.reset();
  // An index that ends short of the spool is still good. With a spool of 6 bytes and a last job
  // ending at 2, the jobs stay and scan(2, 6) adds the rest.
  const bool valid = read && (jobs.empty() || jobs.back().end <= size);
  if (!valid) jobs.clear();
  bool mended = !valid;
  // Bytes the index does not cover read as one job each: those printed
  // before the index was kept, and those added after its last job.
  auto scan = [&](int64_t from, int64_t to) {
    if (scanned) *scanned = true;
    mended = true;
    PageCutter cutter;
    cutter.Begin(from);
    if (!FeedFromFile(file, from, to - from, &cutter)) return false;
    // A range from 0 lies before all known jobs and any other range after them, so the list stays
    // in spool order.
    jobs.insert(from == 0 ? jobs.begin() : jobs.end(), cutter.Finish());
    return true;
  };
  // A spool that cannot be read shows the jobs the index knows.
  if (!jobs.empty() && jobs.front().start > 0 && !scan(0, jobs.front().start)) return jobs;
  const int64_t known = jobs.empty() ? 0 : jobs.back().end;
  if (known < size && !scan(known, size)) return jobs;
  // A failed scan has returned by now, so an incomplete job list is not written.
  if (mended) WriteIndex(files, indexName, jobs);
  return jobs;
}

std::vector<std::string> RenderPage(const uint8_t* bytes, size_t count) {
  std::vector<std::string> lines(1);
  size_t row = 0;
  size_t col = 0;
  for (size_t i = 0; i < count; ++i) {
    const uint8_t b = bytes[i];
    if (b == kFF) break;
    if (b == kLF) {
      if (++row == lines.size()) lines.emplace_back();
    } else if (b == kCR) {
      col = 0;
    } else {
      // Past the limit nothing is stored, but col goes on counting, so a line feed out there keeps
      // the head beyond the limit until a CR brings it back.
      if (col < static_cast<size_t>(kMaxPageColumns)) {
        std::string& line = lines[row];
        if (line.size() <= col) line.resize(col + 1, ' ');
        line[col] = static_cast<char>(b);
      }
      ++col;
    }
  }
  if (lines.back().empty()) lines.pop_back();
  return lines;
}

std::string PrintoutAsUtf8(const uint8_t* bytes, size_t count) {
  std::string out;
  size_t at = 0;
  while (at < count) {
    const uint8_t* page = bytes + at;
    // Without another form feed this is the end of the data, and the last page gets no `\f`. A
    // form feed on the last byte ends the loop, so no empty page follows it.
    const uint8_t* feed = std::find(page, bytes + count, kFF);
    for (const std::string& line : RenderPage(page, static_cast<size_t>(feed - page))) {
      const size_t end = line.find_last_not_of(' ');
      for (size_t c = 0; end != std::string::npos && c <= end; ++c) {
        const uint8_t ch = static_cast<uint8_t>(line[c]);
        AppendUtf8(&out, ch == 0 ? U' ' : Cp437ToUnicode(ch));
      }
      out += '\n';
    }
    at = static_cast<size_t>(feed - bytes);
    if (at < count) {
      out += '\f';
      ++at;
    }
  }
  return out;
}

}  // namespace norva
