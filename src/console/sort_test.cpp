#include "console/sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "console/dates.h"
#include "console/screen.h"
#include "host/fault_file_system.h"
#include "host/forwarding_file_system.h"
#include "host/script_host.h"
#include "host/test_support.h"

namespace norva {
namespace {

using testing::FileExists;
using testing::ReadFile;
using testing::WriteFile;

// The sort exactly as the program has always done it, kept literal so the
// fast sort can be checked against it: loads built by insertion into the
// slots of the work area, runs dealt to two work files, merged two by two
// with ties to the first side until one run is left.
class ReferenceSort {
 public:
  ReferenceSort(int recordLength, int keyOffset, int keyLength, bool dateMode)
      : r_(static_cast<size_t>(recordLength)), k_(keyOffset), kl_(keyLength), date_(dateMode) {}

  std::string Sort(const std::string& file) const {
    const size_t capacity = kSortWorkAreaBytes / r_;
    std::vector<std::string> work[2];
    std::vector<std::string> slots;
    size_t at = 0;
    int runs = 0;
    auto writeRun = [&] {
      std::string run;
      for (const std::string& s : slots) run += s;
      work[runs++ % 2].push_back(run);
      slots.clear();
    };
    for (;;) {
      // A trailing piece shorter than a record is no record.
      if (at + r_ > file.size()) {
        writeRun();  // possibly empty
        break;
      }
      std::string record = file.substr(at, r_);
      at += r_;
      if (static_cast<unsigned char>(record[0]) == 0xFF) continue;
      size_t slot = 0;
      while (slot < slots.size() && Compare(slots[slot], record) < 0) ++slot;
      // The new record takes the slot; each record there moves one on.
      std::string carry = record;
      for (;; ++slot) {
        if (slot == slots.size()) {
          slots.push_back(carry);
          break;
        }
        std::swap(slots[slot], carry);
      }
      if (slots.size() == capacity) writeRun();
    }
    if (runs == 1) return work[0][0];
    std::vector<std::string> first = work[0], second = work[1];
    for (;;) {
      std::vector<std::string> out[2];
      int made = 0;
      for (size_t i = 0; i < first.size(); ++i) {
        out[made++ % 2].push_back(i < second.size() ? Merge(first[i], second[i]) : first[i]);
      }
      if (made == 1) return out[0][0];
      first = out[0];
      second = out[1];
    }
  }

 private:
  int Compare(const std::string& a, const std::string& b) const {
    auto keyOf = [&](const std::string& rec) {
      std::string key = rec.substr(static_cast<size_t>(k_), static_cast<size_t>(kl_));
      if (!date_) return key;
      // The century of the year first: the 1900s before the 2000s.
      const char century = CenturyOf(key.data() + 4, kDefaultCenturyPivot) == 20 ? '1' : '0';
      return century + key.substr(4) + key.substr(0, 4);
    };
    return keyOf(a).compare(keyOf(b));  // bytes compared unsigned
  }

  std::string Merge(const std::string& a, const std::string& b) const {
    // An exhausted side comes after every key (the literal sort gave it
    // DDh bytes, which a date of the 2000s would sort after).
    std::string out;
    size_t i = 0, j = 0;
    while (i < a.size() || j < b.size()) {
      const std::string ra = i < a.size() ? a.substr(i, r_) : "";
      const std::string rb = j < b.size() ? b.substr(j, r_) : "";
      if (rb.empty() || (!ra.empty() && Compare(ra, rb) <= 0)) {
        out += ra;
        i += r_;
      } else {
        out += rb;
        j += r_;
      }
    }
    return out;
  }

  size_t r_;
  int k_;
  int kl_;
  bool date_;
};

// A record of `length` bytes: spaces, `key` at `keyOffset`, and a serial
// number at the end that tells the records apart.
std::string Record(int length, const std::string& key, int serial, int keyOffset = 0) {
  std::string record(static_cast<size_t>(length), ' ');
  record.replace(static_cast<size_t>(keyOffset), key.size(), key);
  char tag[16];
  std::snprintf(tag, sizeof tag, "#%07d", serial);
  record.replace(record.size() - 8, 8, tag);
  return record;
}

std::string Deleted(std::string record) {
  record[0] = '\xFF';
  return record;
}

// Passes every call on, lets a test look at the screen when the first work
// file is made, and can fail every read of one file.
class WatchedFiles : public ForwardingFileSystem {
 public:
  using ForwardingFileSystem::ForwardingFileSystem;

  std::function<void()> onFirstWorkFile;
  std::string failReadsOf;

  OpenResult Open(const std::string& name, std::unique_ptr<File>* file) override {
    return Wrap(ForwardingFileSystem::Open(name, file), name, file);
  }
  OpenResult OpenForReading(const std::string& name, std::unique_ptr<File>* file) override {
    return Wrap(ForwardingFileSystem::OpenForReading(name, file), name, file);
  }
  OpenResult Create(const std::string& name, std::unique_ptr<File>* file) override {
    if (name == "sort.wk1" && onFirstWorkFile) onFirstWorkFile();
    return Wrap(ForwardingFileSystem::Create(name, file), name, file);
  }

 private:
  class ReadFailingFile : public ForwardingFile {
   public:
    using ForwardingFile::ForwardingFile;
    int32_t Read(void*, uint32_t) override { return -1; }
  };

  OpenResult Wrap(OpenResult result, const std::string& name, std::unique_ptr<File>* file) {
    if (result == OpenResult::kOk && !failReadsOf.empty() && name == failReadsOf) {
      *file = std::make_unique<ReadFailingFile>(std::move(*file));
    }
    return result;
  }
};

class SortTest : public ::testing::Test {
 protected:
  SortTest() {
    auto watched = std::make_unique<WatchedFiles>(NewPosixFileSystem());
    watched_ = watched.get();
    auto faults = std::make_unique<FaultFileSystem>(std::move(watched));
    faults_ = faults.get();
    host_ = std::make_unique<ScriptHost>("", std::move(faults));
    n_ = std::make_unique<Norva>(*host_);
  }

  char Sort(const std::string& name, int r, int k, int kl, char mode = kSortOrdinary,
            const SortTuning& tuning = SortTuning{}) {
    char status = mode;
    SortFile(*n_, name, "test.bak", r, k, kl, status, tuning);
    return status;
  }

  // Sorts `content` as test.fil and checks the result against the literal
  // algorithm, byte for byte, and the backup against the old file.
  void ExpectSortsLikeReference(const std::string& content, int r, int k, int kl, bool date,
                                const SortTuning& tuning = SortTuning{}) {
    WriteFile("test.fil", content);
    ASSERT_EQ(Sort("test.fil", r, k, kl, date ? kSortDateMode : kSortOrdinary, tuning), kSortDone);
    const std::string expected = ReferenceSort(r, k, kl, date).Sort(content);
    const std::string got = ReadFile("test.fil");
    ASSERT_EQ(got.size(), expected.size());
    EXPECT_TRUE(got == expected) << "order differs from the insertion-and-pairwise-merge sort";
    EXPECT_TRUE(ReadFile("test.bak") == content);
  }

  testing::ScopedTempDir dir_;
  WatchedFiles* watched_ = nullptr;
  FaultFileSystem* faults_ = nullptr;
  std::unique_ptr<ScriptHost> host_;
  std::unique_ptr<Norva> n_;
};

TEST_F(SortTest, EmptyOrAllDeletedBecomesEmptyWithBackup) {
  const std::string allDeleted =
      Deleted(Record(64, "010190", 1)) + Deleted(Record(64, "020190", 2));
  for (const std::string& content : {std::string(), allDeleted}) {
    WriteFile("trans.fil", content);
    char status = kSortDateMode;
    SortFile(*n_, "trans.fil", "trans.bkp", 64, 0, 6, status);
    EXPECT_EQ(status, kSortDone);
    bool exists = false;
    EXPECT_EQ(ReadFile("trans.fil", &exists), "");
    EXPECT_TRUE(exists);
    EXPECT_EQ(ReadFile("trans.bkp"), content);
  }
}

TEST_F(SortTest, DeletedRecordsDroppedWhereverTheyAre) {
  const std::string content = Deleted(Record(50, "ccccc", 1)) + Record(50, "bbbbb", 2) +
                              Deleted(Record(50, "aaaaa", 3)) + Record(50, "aaaab", 4) +
                              Deleted(Record(50, "zzzzz", 5));
  WriteFile("asset.fil", content);
  char status = kSortOrdinary;
  SortFile(*n_, "asset.fil", "asset.bak", 50, 0, 5, status);
  EXPECT_EQ(status, kSortDone);
  EXPECT_EQ(ReadFile("asset.fil"), Record(50, "aaaab", 4) + Record(50, "bbbbb", 2));
  EXPECT_EQ(ReadFile("asset.bak"), content);
}

TEST_F(SortTest, TwoFullLoadsAndAnEmptyRun) {
  std::string content;
  std::mt19937 random(7);
  for (int i = 0; i < 2000; ++i) {
    char date[8];
    std::snprintf(date, sizeof date, "%02d%02d%02d", 1 + static_cast<int>(random() % 12),
                  1 + static_cast<int>(random() % 28), static_cast<int>(random() % 100));
    content += Record(64, date, i);
  }
  ExpectSortsLikeReference(content, 64, 0, 6, true);
  EXPECT_EQ(ReadFile("test.fil").size(), 2000u * 64);
}

TEST_F(SortTest, EqualKeysLaterFirstWithinALoadAndLoadOrderAcross) {
  // R = 1024 gives loads of 62 records.
  constexpr int kR = 1024;
  std::string content;
  for (int i = 0; i < 62 * 3; ++i) content += Record(kR, i % 2 ? "K" : "J", i);
  WriteFile("test.fil", content);
  ASSERT_EQ(Sort("test.fil", kR, 0, 1), kSortDone);
  const std::string got = ReadFile("test.fil");
  std::vector<int> order;
  for (size_t at = 0; at < got.size(); at += kR)
    order.push_back(std::stoi(got.substr(at + kR - 7, 7)));
  std::vector<int> expected;
  for (int key = 0; key < 2; ++key) {
    for (int load = 0; load < 3; ++load) {
      for (int i = 62 * load + 61; i >= 62 * load; --i) {
        if (i % 2 == key) expected.push_back(i);
      }
    }
  }
  EXPECT_EQ(order, expected);
}

// Keys above DDh (code page 437 letters such as \xE1) must not be taken for
// the end of a run while merging: every record comes out once, in order.
TEST_F(SortTest, KeysWithHighBytesMergeLikeAnyOther) {
  std::string content;
  for (int i = 0; i < 70; ++i) content += Record(1024, i % 3 ? "\xE1" : "A", i);
  WriteFile("test.fil", content);
  ASSERT_EQ(Sort("test.fil", 1024, 0, 1), kSortDone);
  const std::string got = ReadFile("test.fil");
  ASSERT_EQ(got.size(), content.size());
  std::vector<int> serials;
  for (size_t at = 0; at < got.size(); at += 1024)
    serials.push_back(std::stoi(got.substr(at + 1017, 7)));
  // Per key: the first load (0-61) latest first, then the second (62-69).
  std::vector<int> expected;
  for (bool high : {false, true}) {
    for (auto [last, first] : {std::pair{61, 0}, std::pair{69, 62}}) {
      for (int i = last; i >= first; --i) {
        if ((i % 3 != 0) == high) expected.push_back(i);
      }
    }
  }
  EXPECT_EQ(serials, expected);
}

// The fast sort against the literal one: random keys with many repeats,
// deleted records, both modes, a long key that often agrees in its first
// eight bytes, many load counts, and merges forced to take two, three or
// many runs at a time.
TEST_F(SortTest, OrderEqualsTheInsertionAndPairwiseMergeSort) {
  struct Shape {
    int keyOffset;
    int keyLength;
    bool date;
  };
  const Shape shapes[] = {{0, 6, false}, {0, 6, true}, {3, 12, false}};
  const SortTuning tunings[] = {{2, 4096}, {3, 1 << 16}, SortTuning{}};
  std::mt19937 random(42);
  for (int records : {1, 61, 62, 63, 124, 125, 187, 700}) {
    for (const Shape& shape : shapes) {
      std::string content;
      for (int i = 0; i < records; ++i) {
        char key[16];
        std::snprintf(key, sizeof key, "%02d%02d%02d", static_cast<int>(random() % 3),
                      static_cast<int>(random() % 3), static_cast<int>(random() % 4));
        const std::string text = shape.keyLength == 6 ? key : std::string("WILLIAMS") + (key + 2);
        std::string record = Record(1024, text, i, shape.keyOffset);
        content += random() % 10 == 0 ? Deleted(record) : record;
      }
      for (const SortTuning& tuning : tunings) {
        SCOPED_TRACE(::testing::Message()
                     << records << " records, key " << shape.keyOffset << "/" << shape.keyLength
                     << ", date " << shape.date << ", fan-in " << tuning.maxFanIn);
        ExpectSortsLikeReference(content, 1024, shape.keyOffset, shape.keyLength, shape.date,
                                 tuning);
      }
    }
  }
}

TEST_F(SortTest, MoreThanAHundredLoads) {
  // 105 loads of 62 records: more runs than one table of 50 per work file.
  std::mt19937 random(3);
  std::string content;
  for (int i = 0; i < 62 * 104 + 5; ++i) {
    content += Record(1024, std::to_string(random() % 50), i, 100);
  }
  ExpectSortsLikeReference(content, 1024, 100, 2, false);
  ExpectSortsLikeReference(content, 1024, 100, 2, false, SortTuning{2, 1 << 16});
}

// Date mode orders by calendar under the run's pivot: 1997 to 2003 come out
// in calendar order, a date that is no calendar date keeps the place its
// digits give it (000000 just before 1 January 2000, month 13 after
// December), and books wholly in one century sort as they always did.
TEST_F(SortTest, DateModeByCalendarThenPlainModeFromFirstByte) {
  struct Case {
    const char* what;
    int pivot;
    std::vector<std::string> dates;  // as in the file
    std::vector<int> sorted;         // the indexes of `dates` in sorted order
  } cases[] = {
      {"1997 to 2003",
       kDefaultCenturyPivot,
       {"010100", "123199", "070103", "063097", "000000", "022900", "133299", "010198"},
       {3, 7, 1, 6, 4, 0, 5, 2}},
      // Year digits first, then month and day, as before the pivot.
      {"the 1980s",
       kDefaultCenturyPivot,
       {"123185", "010186", "063085", "000089", "070181"},
       {4, 2, 0, 1, 3}},
      // Pivot 0: every year is 19yy, so 00 is the earliest year.
      {"pivot 0", 0, {"123199", "010100", "063097"}, {1, 2, 0}},
      // Pivot 98: 97 is 2097, after 2003.
      {"pivot 98", 98, {"063097", "070103", "123199"}, {2, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string content;
    std::string expected;
    for (size_t i = 0; i < c.dates.size(); ++i)
      content += Record(64, c.dates[i], static_cast<int>(i));
    for (int i : c.sorted) expected += Record(64, c.dates[static_cast<size_t>(i)], i);
    WriteFile("trans.fil", content);
    n_->centuryPivot = c.pivot;
    char status = kSortDateMode;
    SortFile(*n_, "trans.fil", "trans.bkp", 64, 0, 6, status);
    ASSERT_EQ(status, kSortDone);
    EXPECT_EQ(ReadFile("trans.fil"), expected);
  }

  // Date mode was for that call only: the next sort compares from byte 0.
  const std::string dates = Record(64, "123199", 1) + Record(64, "010100", 2);
  WriteFile("trans.fil", dates);
  char status = kSortOrdinary;
  SortFile(*n_, "trans.fil", "trans.bkp", 64, 0, 6, status);
  ASSERT_EQ(status, kSortDone);
  EXPECT_EQ(ReadFile("trans.fil"), Record(64, "010100", 2) + Record(64, "123199", 1));
}

// The sorted file and its backup keep the names they already had, as every
// file replaced whole does: one file under each name, never a second copy in
// the program's spelling beside DOS's capitals.
TEST_F(SortTest, UpperCaseFilesCopiedFromDosAreSortedAndBackedUp) {
  const std::string content = Record(64, "020190", 1) + Record(64, "010190", 2);
  WriteFile("TRANS.FIL", content);
  WriteFile("TRANS.BKP", "older backup");
  char status = kSortDateMode;
  SortFile(*n_, "trans.fil", "trans.bkp", 64, 0, 6, status);
  ASSERT_EQ(status, kSortDone);
  EXPECT_EQ(ReadFile("TRANS.FIL"), Record(64, "010190", 2) + Record(64, "020190", 1));
  EXPECT_EQ(ReadFile("TRANS.BKP"), content);
  EXPECT_FALSE(FileExists("trans.fil"));
  EXPECT_FALSE(FileExists("trans.bkp"));
}

// An interrupted append or the 1Ah of a DOS copy is nobody's record: the
// sorted file leaves it out instead of making a record of it, and the
// backup keeps the file as it was.
TEST_F(SortTest, TrailingPartialRecordIsLeftOut) {
  const std::string whole = Record(50, "bbbbb", 1) + Record(50, "aaaaa", 2);
  for (const std::string& tail : {std::string("aaaaaXYZ"), std::string("\x1A")}) {
    const std::string content = whole + tail;
    WriteFile("asset.fil", content);
    ASSERT_EQ(Sort("asset.fil", 50, 0, 5), kSortDone);
    EXPECT_EQ(ReadFile("asset.fil"), Record(50, "aaaaa", 2) + Record(50, "bbbbb", 1));
    EXPECT_EQ(ReadFile("test.bak"), content);
  }
}

TEST_F(SortTest, NoWorkAreaChangesNothing) {
  const std::string content = Record(64, "020190", 1) + Record(64, "010190", 2);
  WriteFile("trans.fil", content);
  ClearScreen(*n_);
  PutText(*n_, "screen", 11, 30);
  host_->SetAllocationFails([](size_t bytes) { return bytes == kSortWorkAreaBytes; });
  EXPECT_EQ(Sort("trans.fil", 64, 0, 6, kSortDateMode), kSortNoWorkArea);
  EXPECT_EQ(ReadFile("trans.fil"), content);
  EXPECT_FALSE(FileExists("test.bak"));
  EXPECT_FALSE(FileExists("sort.wk1"));
  EXPECT_EQ(host_->Text(11, 28, 23), "  screen               ");
  EXPECT_EQ(n_->saveLevel, 0);
}

TEST_F(SortTest, ProgressBoxShownDuringTheSortAndScreenRestored) {
  n_->config = kColourOn;
  ClearScreen(*n_);
  PutText(*n_, "underneath the box", 11, 30);
  SetAttr(*n_, 11, 30, 5, 0x70);
  const VideoBuffer before = host_->Video();
  std::vector<std::string> shown;
  uint8_t frameAttr = 0;
  watched_->onFirstWorkFile = [&] {
    for (int row = 10; row <= 12; ++row) shown.push_back(host_->Text(row, 27, 25));
    frameAttr = host_->Attr(10, 27);
  };
  WriteFile("test.fil", Record(64, "020190", 1));
  ASSERT_EQ(Sort("test.fil", 64, 0, 6), kSortDone);
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0], "\xC9" + std::string(23, '\xCD') + "\xBB");
  EXPECT_EQ(shown[1], "\xBA Work Area 64016 bytes \xBA");
  EXPECT_EQ(shown[2], "\xC8" + std::string(23, '\xCD') + "\xBC");
  EXPECT_EQ(frameAttr, 0x1E);
  EXPECT_TRUE(host_->Video().cells == before.cells);
  EXPECT_EQ(n_->saveLevel, 0);
}

// A full disk, a failed sync, a failed rename or an unreadable file at any
// point: the file stays whole under its own name and the status says so.
TEST_F(SortTest, IoFailureLeavesTheFileWhole) {
  std::string content;
  for (int i = 0; i < 200; ++i) content += Record(1024, std::to_string(199 - i), i);
  const std::vector<std::pair<const char*, std::function<void()>>> faults = {
      {"run write, disk full", [&] { faults_->FailWrite(1, WriteFault::kShort, "sort.wk2"); }},
      {"merge write", [&] { faults_->FailWrite(1, WriteFault::kNothing, "sort.wk3"); }},
      {"work file create", [&] { faults_->FailOpen(1, "sort.wk3"); }},
      {"open of the file", [&] { faults_->FailOpen(1, "test.fil"); }},
      {"sync of the result", [&] { faults_->FailSync(1); }},
      {"result to its held name", [&] { faults_->FailRename(1); }},
      {"result swapped into place", [&] { faults_->FailRename(2); }},
      {"read of the file", [&] { watched_->failReadsOf = "test.fil"; }},
  };
  for (const auto& [what, arm] : faults) {
    SCOPED_TRACE(what);
    faults_->ClearFaults();
    watched_->failReadsOf.clear();
    WriteFile("test.fil", content);
    arm();
    const char status = Sort("test.fil", 1024, 0, 3, kSortOrdinary, SortTuning{2, 4096});
    EXPECT_EQ(status, kSortIoError);
    EXPECT_TRUE(faults_->FaultFired() || !watched_->failReadsOf.empty());
    EXPECT_TRUE(ReadFile("test.fil") == content);
    EXPECT_EQ(n_->saveLevel, 0);
    // Half-written work files would keep a full disk full.
    for (const char* work : {"sort.wk1", "sort.wk2", "sort.wk3", "sort.wk4"})
      EXPECT_FALSE(FileExists(work)) << work;
  }
  // Those of a sort that succeeded stay as they were left: all but the one
  // that became the file.
  faults_->ClearFaults();
  watched_->failReadsOf.clear();
  ASSERT_EQ(Sort("test.fil", 1024, 0, 3, kSortOrdinary, SortTuning{2, 4096}), kSortDone);
  int left = 0;
  for (const char* work : {"sort.wk1", "sort.wk2", "sort.wk3", "sort.wk4"})
    left += FileExists(work);
  EXPECT_EQ(left, 3);
}

}  // namespace
}  // namespace norva
