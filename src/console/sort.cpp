#include "console/sort.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "console/dates.h"
#include "console/digits.h"
#include "console/replace_file.h"
#include "console/screen.h"

namespace norva {
namespace {

constexpr uint8_t kDeletedMark = 0xFF;
constexpr int kMaxRecordLength = 1024;
// Sequential reads of the file being sorted and writes of every work file
// go through buffers of this size.
constexpr size_t kStreamBufferBytes = 1u << 20;

constexpr std::array<const char*, 4> kWorkFileNames = {"sort.wk1", "sort.wk2", "sort.wk3",
                                                       "sort.wk4"};

// The key of a record. In date mode the key is mmddyy: the century of its
// year (bytes 4-5, console/dates.h) decides first, then the year digits
// (bytes 4 onwards), then month and day, which is chronological; within a
// century it is the byte order of year, month and day.
class KeyOrder {
 public:
  KeyOrder(int offset, int length, bool dateMode, int pivot) : pivot_(pivot) {
    if (dateMode && length > 4) {
      first_ = {offset + 4, static_cast<size_t>(length - 4)};
      second_ = {offset, 4};
      byCentury_ = length >= 6;
    } else {
      first_ = {offset, static_cast<size_t>(length)};
    }
  }

  // The first eight bytes of the key in comparison order (the century as
  // one byte in date mode), as one number that compares as they do (short
  // keys padded with zeros). Records whose prefixes differ are ordered by
  // them alone.
  uint64_t Prefix(const uint8_t* record) const {
    uint64_t prefix = 0;
    int taken = 0;
    if (byCentury_) {
      prefix = static_cast<uint64_t>(Century(record));
      taken = 1;
    }
    for (const Span& span : {first_, second_}) {
      for (size_t i = 0; i < span.length && taken < 8; ++i, ++taken) {
        prefix = (prefix << 8) | record[span.at + static_cast<int>(i)];
      }
    }
    return taken == 8 ? prefix : prefix << (8 * (8 - taken));
  }
  // True when equal prefixes leave nothing more to compare.
  bool PrefixIsWholeKey() const {
    return (byCentury_ ? 1 : 0) + first_.length + second_.length <= 8;
  }

  // <0, 0 or >0 as record a's key sorts before, with or after record b's.
  int Compare(const uint8_t* a, const uint8_t* b) const {
    if (byCentury_) {
      const int ca = Century(a);
      const int cb = Century(b);
      if (ca != cb) return ca < cb ? -1 : 1;
    }
    int result = std::memcmp(a + first_.at, b + first_.at, first_.length);
    if (result == 0 && second_.length > 0) {
      result = std::memcmp(a + second_.at, b + second_.at, second_.length);
    }
    return result;
  }

  // Compare for two records whose prefixes are already known.
  int Compare(uint64_t prefixA, const uint8_t* a, uint64_t prefixB, const uint8_t* b) const {
    if (prefixA != prefixB) return prefixA < prefixB ? -1 : 1;
    return PrefixIsWholeKey() ? 0 : Compare(a, b);
  }

 private:
  struct Span {
    int at = 0;
    size_t length = 0;
  };
  int Century(const uint8_t* record) const {
    return CenturyOf(reinterpret_cast<const char*>(record + first_.at), pivot_);
  }
  Span first_;
  Span second_;
  bool byCentury_ = false;
  int pivot_;
};

bool SeekTo(File& file, uint64_t offset) {
  if (offset > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return false;
  const int64_t at = static_cast<int64_t>(offset);
  return file.Seek(at, SeekFrom::kStart) == at;
}

// Reads exactly n bytes unless the file ends first; returns the count read
// or -1 on an error.
int64_t ReadFully(File& file, uint8_t* buffer, size_t n) {
  size_t got = 0;
  while (got < n) {
    const uint32_t ask = static_cast<uint32_t>(std::min<size_t>(n - got, 1u << 30));
    const int32_t count = file.Read(buffer + got, ask);
    if (count < 0) return -1;
    if (count == 0) break;
    got += static_cast<size_t>(count);
  }
  return static_cast<int64_t>(got);
}

// Appends to one work file through a buffer; remembers the first failure.
class WorkWriter {
 public:
  WorkWriter() : buffer_(kStreamBufferBytes) {}

  void Start(File* file) {
    file_ = file;
    used_ = 0;
  }
  void Append(const uint8_t* bytes, size_t n) {
    if (used_ + n > buffer_.size()) Flush();
    std::memcpy(buffer_.data() + used_, bytes, n);
    used_ += n;
  }
  void Flush() {
    if (used_ == 0) return;
    const int32_t wrote = file_ ? file_->Write(buffer_.data(), static_cast<uint32_t>(used_)) : -1;
    if (wrote != static_cast<int32_t>(used_)) ok_ = false;
    used_ = 0;
  }
  bool ok() const { return ok_; }

 private:
  File* file_ = nullptr;
  std::vector<uint8_t> buffer_;
  size_t used_ = 0;
  bool ok_ = true;
};

// A sorted stretch of records in one work file. Runs are kept in the order
// of the loads they came from; that order breaks ties between equal keys.
struct WorkRun {
  int file = 0;  // index into kWorkFileNames
  uint64_t offset = 0;
  uint64_t length = 0;  // bytes
};

class SortJob {
 public:
  // One record of the load being ordered.
  struct Slot {
    uint64_t prefix;
    uint32_t index;
  };

  SortJob(FileSystem& fs, int recordLength, const KeyOrder& order, uint8_t* workArea,
          const SortTuning& tuning)
      : fs_(fs),
        recordLength_(static_cast<size_t>(recordLength)),
        capacity_(kSortWorkAreaBytes / static_cast<size_t>(recordLength)),
        order_(order),
        workArea_(workArea),
        tuning_(tuning) {}

  // Builds the sorted loads and merges them; on success *result names the
  // work file that holds the whole sorted file.
  bool Execute(const std::string& name, std::string* result) {
    if (!FormRuns(name)) return false;
    int resultFile = 0;
    if (!MergeAll(&resultFile)) return false;
    for (auto& file : files_) file.reset();
    *result = kWorkFileNames[static_cast<size_t>(resultFile)];
    return true;
  }

 private:
  bool CreateWorkFile(int index) {
    files_[static_cast<size_t>(index)].reset();
    sizes_[static_cast<size_t>(index)] = 0;
    return fs_.Create(kWorkFileNames[static_cast<size_t>(index)],
                      &files_[static_cast<size_t>(index)]) == OpenResult::kOk;
  }

  // Reads the file in loads of `capacity_` live records, orders each load
  // and writes it as one run, alternately to sort.wk1 and sort.wk2.
  bool FormRuns(const std::string& name) {
    std::unique_ptr<File> input;
    if (fs_.Open(name, &input) != OpenResult::kOk) return false;
    if (!CreateWorkFile(0) || !CreateWorkFile(1)) return false;
    writers_[0].Start(files_[0].get());
    writers_[1].Start(files_[1].get());

    std::vector<uint8_t> buffer(std::max(kStreamBufferBytes / recordLength_, size_t{1}) *
                                recordLength_);
    std::vector<Slot> slots;
    slots.reserve(capacity_);
    size_t loaded = 0;
    bool atEnd = false;
    while (!atEnd) {
      const int64_t got = ReadFully(*input, buffer.data(), buffer.size());
      if (got < 0) return false;
      size_t bytes = static_cast<size_t>(got);
      if (bytes < buffer.size()) {
        atEnd = true;
        // A piece shorter than a record at the end (an interrupted append,
        // the 1Ah a DOS copy leaves) is nobody's record: every reader stops
        // before it, so the sorted file leaves it out. The backup keeps it.
        bytes -= bytes % recordLength_;
      }
      for (size_t at = 0; at < bytes; at += recordLength_) {
        if (buffer[at] == kDeletedMark) continue;
        std::memcpy(workArea_ + loaded * recordLength_, buffer.data() + at, recordLength_);
        if (++loaded == capacity_) {
          if (!WriteLoad(loaded, slots)) return false;
          loaded = 0;
        }
      }
    }
    if (loaded > 0 && !WriteLoad(loaded, slots)) return false;
    return FlushWriters();
  }

  // Writes out what the writers hold; false when any write failed.
  bool FlushWriters() {
    bool ok = true;
    for (WorkWriter& writer : writers_) {
      writer.Flush();
      ok = writer.ok() && ok;
    }
    return ok;
  }

  // Orders one load as insertion into the work area would: by key, and of
  // equal keys the record read later first.
  bool WriteLoad(size_t count, std::vector<Slot>& slots) {
    slots.resize(count);
    const uint8_t* area = workArea_;
    const size_t length = recordLength_;
    const KeyOrder& order = order_;
    for (size_t i = 0; i < count; ++i) {
      slots[i] = {order.Prefix(area + i * length), static_cast<uint32_t>(i)};
    }
    std::sort(slots.begin(), slots.end(), [&](const Slot& a, const Slot& b) {
      const int c =
          order.Compare(a.prefix, area + a.index * length, b.prefix, area + b.index * length);
      return c < 0 || (c == 0 && a.index > b.index);
    });
    // Loads go to sort.wk1 and sort.wk2 in turn, each through a writer of
    // its own, so that many loads go out in one write.
    const int file = static_cast<int>(runs_.size() % 2);
    WorkRun run{file, sizes_[static_cast<size_t>(file)], count * recordLength_};
    WorkWriter& writer = writers_[static_cast<size_t>(file)];
    for (const Slot& slot : slots) writer.Append(area + slot.index * length, length);
    sizes_[static_cast<size_t>(file)] += run.length;
    runs_.push_back(run);
    return writer.ok();
  }

  // Merges groups of consecutive runs until one is left. A pass reads one
  // pair of work files and writes the other pair, its output runs
  // alternating between the two; a pass that makes a single run writes it to
  // the first file of its pair.
  bool MergeAll(int* resultFile) {
    if (runs_.empty()) return true;  // sort.wk1 is there and empty
    int inputPair = 0;
    while (runs_.size() > 1) {
      const size_t fanIn = FanIn(runs_.size());
      const int outputPair = 1 - inputPair;
      const int outFirst = 2 * outputPair;
      if (!CreateWorkFile(outFirst) || !CreateWorkFile(outFirst + 1)) return false;
      writers_[0].Start(files_[static_cast<size_t>(outFirst)].get());
      writers_[1].Start(files_[static_cast<size_t>(outFirst + 1)].get());
      std::vector<WorkRun> merged;
      for (size_t from = 0; from < runs_.size(); from += fanIn) {
        const size_t to = std::min(runs_.size(), from + fanIn);
        const int out = outFirst + static_cast<int>(merged.size() % 2);
        WorkRun made{out, sizes_[static_cast<size_t>(out)], 0};
        if (!MergeGroup(from, to, out, &made.length)) return false;
        sizes_[static_cast<size_t>(out)] += made.length;
        merged.push_back(made);
      }
      // The next pass reads what this one wrote.
      if (!FlushWriters()) return false;
      runs_ = std::move(merged);
      inputPair = outputPair;
    }
    *resultFile = runs_.front().file;
    // The last pass wrote its one run into a freshly made file (or the one
    // load sits alone in sort.wk1), so that work file is the whole result.
    return runs_.front().offset == 0;
  }

  // As few passes as the fan-in allows, each merging about equally many runs.
  size_t FanIn(size_t runs) const {
    const size_t limit = static_cast<size_t>(std::max(tuning_.maxFanIn, 2));
    auto reaches = [runs](size_t fanIn, int passes) {
      size_t reach = 1;
      for (int p = 0; p < passes && reach < runs; ++p) reach *= fanIn;
      return reach >= runs;
    };
    int passes = 1;
    while (!reaches(limit, passes)) ++passes;
    size_t fanIn = 2;
    while (fanIn < limit && !reaches(fanIn, passes)) ++fanIn;
    return fanIn;
  }

  // One input run being read through its own buffer.
  struct Cursor {
    File* file = nullptr;
    uint64_t next = 0;       // file offset of the next block
    uint64_t remaining = 0;  // run bytes not yet in the buffer
    std::vector<uint8_t> buffer;
    size_t at = 0;
    size_t end = 0;
    uint64_t prefix = 0;  // of the record at `at`
    const uint8_t* record() const { return buffer.data() + at; }
  };

  // Fills the cursor's buffer with its run's next block; false on an error.
  bool Refill(Cursor& cursor) {
    const size_t want =
        static_cast<size_t>(std::min<uint64_t>(cursor.remaining, cursor.buffer.size()));
    cursor.at = 0;
    cursor.end = 0;
    if (want == 0) return true;
    if (!SeekTo(*cursor.file, cursor.next)) return false;
    if (ReadFully(*cursor.file, cursor.buffer.data(), want) != static_cast<int64_t>(want))
      return false;
    cursor.next += want;
    cursor.remaining -= want;
    cursor.end = want;
    return true;
  }

  // Merges runs [from, to) into one run at the end of work file `out`. Of
  // equal keys the record from the earlier run goes first, which is what
  // merging them two by two with ties to the first side gives.
  bool MergeGroup(size_t from, size_t to, int out, uint64_t* length) {
    const size_t count = to - from;
    const size_t perRun =
        std::max(tuning_.mergeBufferBytes / count / recordLength_, size_t{1}) * recordLength_;
    std::vector<Cursor> cursors(count);
    std::vector<uint32_t> heap;
    heap.reserve(count);
    for (size_t i = 0; i < count; ++i) {
      const WorkRun& run = runs_[from + i];
      Cursor& cursor = cursors[i];
      cursor.file = files_[static_cast<size_t>(run.file)].get();
      cursor.next = run.offset;
      cursor.remaining = run.length;
      cursor.buffer.resize(
          static_cast<size_t>(std::min<uint64_t>(perRun, std::max<uint64_t>(run.length, 1))));
      if (!Refill(cursor)) return false;
      if (cursor.end > 0) {
        cursor.prefix = order_.Prefix(cursor.record());
        heap.push_back(static_cast<uint32_t>(i));
      }
    }
    const size_t recordLength = recordLength_;
    const KeyOrder& order = order_;
    // "a comes out after b": the heap keeps the next record to write on top.
    auto after = [&](uint32_t a, uint32_t b) {
      const Cursor& ca = cursors[a];
      const Cursor& cb = cursors[b];
      const int c = order.Compare(ca.prefix, ca.record(), cb.prefix, cb.record());
      return c > 0 || (c == 0 && a > b);
    };
    std::make_heap(heap.begin(), heap.end(), after);

    WorkWriter& writer = writers_[static_cast<size_t>(out % 2)];
    uint64_t written = 0;
    while (!heap.empty()) {
      Cursor& top = cursors[heap.front()];
      writer.Append(top.record(), recordLength);
      written += recordLength;
      top.at += recordLength;
      if (top.at == top.end && !Refill(top)) return false;
      if (top.end == 0) {
        std::pop_heap(heap.begin(), heap.end(), after);
        heap.pop_back();
      } else {
        top.prefix = order.Prefix(top.record());
        SiftDown(heap, after);
      }
    }
    *length = written;
    return writer.ok();
  }

  // The top's key has grown: move it down to its place.
  template <typename After>
  static void SiftDown(std::vector<uint32_t>& heap, const After& after) {
    const size_t size = heap.size();
    size_t at = 0;
    const uint32_t moving = heap[0];
    for (;;) {
      size_t child = 2 * at + 1;
      if (child >= size) break;
      if (child + 1 < size && after(heap[child], heap[child + 1])) ++child;
      if (!after(moving, heap[child])) break;
      heap[at] = heap[child];
      at = child;
    }
    heap[at] = moving;
  }

  FileSystem& fs_;
  const size_t recordLength_;
  const size_t capacity_;
  const KeyOrder order_;
  uint8_t* const workArea_;
  const SortTuning tuning_;
  std::array<std::unique_ptr<File>, 4> files_;
  std::array<uint64_t, 4> sizes_{};
  std::vector<WorkRun> runs_;
  // Of the two work files being written: sort.wk1 and sort.wk2 while the
  // loads are formed, then the pair a merge pass writes.
  std::array<WorkWriter, 2> writers_;
};

// The box that tells the user the sort is under way; it stays up for the
// whole sort and the covered screen comes back when it ends.
class ProgressBox {
 public:
  explicit ProgressBox(Norva& n) : n_(n) {
    SaveScreen(n_);
    DrawBox(n_, 10, 27, 12, 51, n_.config.normalAttr);
    for (int row = 10; row <= 12; ++row) SetAttr(n_, row, 27, 25, n_.config.normalAttr);
    static_assert(kSortWorkAreaBytes <= 0xFFFF, "shown as five digits");
    char text[] = " Work Area 00000 bytes ";
    const NumberField size = FormatNumber5(static_cast<uint16_t>(kSortWorkAreaBytes));
    std::copy(size.begin(), size.end(), text + 11);
    PutText(n_, text, 11, 28, 23);
  }
  ~ProgressBox() { RestoreScreen(n_); }
  ProgressBox(const ProgressBox&) = delete;
  ProgressBox& operator=(const ProgressBox&) = delete;

 private:
  Norva& n_;
};

}  // namespace

void SortFile(Norva& n, const std::string& name, const std::string& backupName, int recordLength,
              int keyOffset, int keyLength, char& status) {
  SortFile(n, name, backupName, recordLength, keyOffset, keyLength, status, SortTuning{});
}

void SortFile(Norva& n, const std::string& name, const std::string& backupName, int recordLength,
              int keyOffset, int keyLength, char& status, const SortTuning& tuning) {
  const bool dateMode = status == kSortDateMode;
  if (recordLength < 1 || recordLength > kMaxRecordLength || keyOffset < 0 || keyLength < 0 ||
      keyOffset + keyLength > recordLength) {
    status = kSortIoError;
    return;
  }
  std::unique_ptr<uint8_t[]> workArea = n.host.AllocateBlock(kSortWorkAreaBytes);
  if (!workArea) {
    status = kSortNoWorkArea;
    return;
  }
  ProgressBox box(n);
  status = kSortIoError;
  std::string result;
  FileSystem& fs = n.host.Files();
  bool sorted = false;
  {
    SortJob job(fs, recordLength, KeyOrder(keyOffset, keyLength, dateMode, n.centuryPivot),
                workArea.get(), tuning);
    sorted = job.Execute(name, &result);
  }
  workArea.reset();
  if (sorted && ReplaceFileWith(fs, name, backupName, result)) {
    status = kSortDone;
    return;
  }
  // On a full disk the half-written work files would keep it full, and the
  // next save would fail too.
  for (const char* work : kWorkFileNames) fs.Delete(work);
}

}  // namespace norva
