#include "ui/record_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "host/fault_file_system.h"
#include "host/test_support.h"

namespace norva {
namespace {

using testing::FileExists;
using testing::ReadFile;
using testing::WriteFile;

// Record `i` of length `length`: its bytes tell record and position apart.
std::string Rec(int i, uint32_t length, char tag = 'a') {
  std::string r(length, ' ');
  for (uint32_t k = 0; k < length; ++k) r[k] = static_cast<char>(tag + (i * 7 + k) % 23);
  return r;
}

class RecordFileTest : public ::testing::Test {
 protected:
  std::unique_ptr<RecordFile> Open(const std::string& name, uint32_t length,
                                   size_t bufferBytes = RecordFile::kDefaultBufferBytes) {
    std::unique_ptr<RecordFile> file;
    EXPECT_NE(RecordFile::OpenOrCreate(*fs_, name, length, &file, bufferBytes),
              OpenResult::kFailed);
    return file;
  }
  std::string ReadAt(RecordFile& f, int64_t index) {
    std::string r(f.RecordLength(), '?');
    return f.Read(index, r.data()) ? r : "<none>";
  }
  std::string Next(RecordFile& f) {
    std::string r(f.RecordLength(), '?');
    return f.ReadNext(r.data()) ? r : "<none>";
  }

  testing::ScopedTempDir dir_;
  std::unique_ptr<FileSystem> fs_ = NewPosixFileSystem();
};

TEST_F(RecordFileTest, OpenOrCreateSaysWhatItFound) {
  std::unique_ptr<RecordFile> file;
  EXPECT_EQ(RecordFile::OpenOrCreate(*fs_, "asset.fil", 50, &file), OpenResult::kNotFound);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->Count(), 0);
  bool exists = false;
  EXPECT_EQ(ReadFile("asset.fil", &exists), "");
  EXPECT_TRUE(exists);

  WriteFile("ASSET.FIL", Rec(0, 50));  // a name from DOS, in capitals
  std::filesystem::remove("asset.fil");
  EXPECT_EQ(RecordFile::OpenOrCreate(*fs_, "asset.fil", 50, &file), OpenResult::kOk);
  EXPECT_EQ(file->Count(), 1);

  std::filesystem::create_directory("invst.fil");  // there, but no file
  EXPECT_EQ(RecordFile::OpenOrCreate(*fs_, "invst.fil", 75, &file), OpenResult::kFailed);
  EXPECT_EQ(file, nullptr);

  FaultFileSystem faults(NewPosixFileSystem());
  faults.FailOpen(2);  // the create after "not found"
  EXPECT_EQ(RecordFile::OpenOrCreate(faults, "recur.fil", 162, &file), OpenResult::kFailed);
  EXPECT_EQ(file, nullptr);
  EXPECT_FALSE(FileExists("recur.fil"));
}

TEST_F(RecordFileTest, TrailingFragmentIsNobodysRecord) {
  WriteFile("tcode.fil", Rec(0, 140) + Rec(1, 140) + std::string(30, 'x'));
  auto f = Open("tcode.fil", 140);
  EXPECT_EQ(f->Count(), 2);
  EXPECT_EQ(Next(*f), Rec(0, 140));
  EXPECT_EQ(Next(*f), Rec(1, 140));
  std::string r = "kept";
  r.resize(140);
  EXPECT_FALSE(f->ReadNext(r.data()));
  EXPECT_EQ(r.substr(0, 4), "kept");  // untouched by the failed read
  EXPECT_EQ(f->Cursor(), 2);
  EXPECT_EQ(ReadAt(*f, 2), "<none>");
  EXPECT_FALSE(f->Rewrite(2, Rec(9, 140).data()));
  EXPECT_EQ(ReadAt(*f, -1), "<none>");

  // The append lands where the fragment began, and is read back at once.
  ASSERT_TRUE(f->Append(Rec(2, 140).data()));
  EXPECT_EQ(f->Cursor(), 3);
  EXPECT_EQ(f->Count(), 3);
  EXPECT_EQ(ReadAt(*f, 2), Rec(2, 140));
  EXPECT_EQ(ReadFile("tcode.fil"), Rec(0, 140) + Rec(1, 140) + Rec(2, 140));
}

TEST_F(RecordFileTest, RewriteByIndexAndOfTheRecordJustRead) {
  WriteFile("trans.fil", Rec(0, 64) + Rec(1, 64) + Rec(2, 64));
  auto f = Open("trans.fil", 64);
  EXPECT_FALSE(f->RewritePrevious(Rec(9, 64).data()));  // nothing read yet
  EXPECT_EQ(Next(*f), Rec(0, 64));
  EXPECT_EQ(Next(*f), Rec(1, 64));
  ASSERT_TRUE(f->RewritePrevious(Rec(1, 64, 'A').data()));
  EXPECT_EQ(f->Cursor(), 2);  // a rewrite does not move the cursor
  ASSERT_TRUE(f->Rewrite(0, Rec(0, 64, 'A').data()));
  EXPECT_EQ(Next(*f), Rec(2, 64));
  // Reads after the writes see them, from the buffer filled before.
  EXPECT_EQ(ReadAt(*f, 0), Rec(0, 64, 'A'));
  EXPECT_EQ(ReadAt(*f, 1), Rec(1, 64, 'A'));
  EXPECT_EQ(f->Cursor(), 2);
  EXPECT_EQ(ReadFile("trans.fil"), Rec(0, 64, 'A') + Rec(1, 64, 'A') + Rec(2, 64));
}

TEST_F(RecordFileTest, AWholePassReadsInLargeBlocks) {
  constexpr int kRecords = 10000;  // 640,000 bytes
  std::string all;
  for (int i = 0; i < kRecords; ++i) all += Rec(i, 64);
  WriteFile("trans.fil", all);
  auto f = Open("trans.fil", 64);
  std::string r(64, ' ');
  int seen = 0;
  while (f->ReadNext(r.data())) ASSERT_EQ(r, Rec(seen++, 64));
  EXPECT_EQ(seen, kRecords);
  // Ten full buffers, one short one, and the read that finds the end.
  EXPECT_LE(f->FileReads(), 12);
}

// Reads, rewrites and appends in a random order against a plain copy of
// the file, for record lengths that do and do not divide the buffer and
// for buffers of one record, a few records and the default size.
TEST_F(RecordFileTest, EveryReadSeesEveryWriteBeforeIt) {
  for (uint32_t length : {1u, 50u, 64u, 140u, 180u}) {
    for (size_t bufferBytes :
         {size_t{1}, size_t{3} * length + 1, RecordFile::kDefaultBufferBytes}) {
      SCOPED_TRACE("length " + std::to_string(length) + " buffer " + std::to_string(bufferBytes));
      std::string model;
      for (int i = 0; i < 20; ++i) model += Rec(i, length);
      WriteFile("data.fil", model);
      auto f = Open("data.fil", length, bufferBytes);
      std::mt19937 random(length * 31 + static_cast<uint32_t>(bufferBytes));
      for (int step = 0; step < 400; ++step) {
        const int64_t count = static_cast<int64_t>(model.size() / length);
        const int64_t index = std::uniform_int_distribution<int64_t>(0, count)(random);
        const std::string fresh = Rec(step, length, 'A');
        switch (random() % 5) {
          case 0:
          case 1: {
            const int64_t before = f->Cursor();
            const std::string got = Next(*f);
            if (before < count) {
              ASSERT_EQ(got, model.substr(static_cast<size_t>(before) * length, length));
            } else {
              ASSERT_EQ(got, "<none>");
            }
            break;
          }
          case 2:
            if (index < count) {
              ASSERT_EQ(ReadAt(*f, index),
                        model.substr(static_cast<size_t>(index) * length, length));
            } else {
              ASSERT_EQ(ReadAt(*f, index), "<none>");
              f->SetCursor(std::uniform_int_distribution<int64_t>(0, count)(random));
            }
            break;
          case 3:
            ASSERT_EQ(f->Rewrite(index, fresh.data()), index < count);
            if (index < count) model.replace(static_cast<size_t>(index) * length, length, fresh);
            break;
          case 4:
            ASSERT_TRUE(f->Append(fresh.data()));
            model += fresh;
            break;
        }
      }
      f.reset();
      EXPECT_EQ(ReadFile("data.fil"), model);
    }
  }
}

TEST_F(RecordFileTest, FailedWritesAreReportedAndTheBufferFollowsTheDisk) {
  WriteFile("trans.fil", Rec(0, 64) + Rec(1, 64));
  FaultFileSystem faults(NewPosixFileSystem());
  std::unique_ptr<RecordFile> f;
  ASSERT_EQ(RecordFile::OpenOrCreate(faults, "trans.fil", 64, &f), OpenResult::kOk);
  EXPECT_EQ(Next(*f), Rec(0, 64));

  // Half a rewrite reaches the disk: the next read shows that half.
  faults.FailWrite(1, WriteFault::kShort);
  EXPECT_FALSE(f->Rewrite(0, Rec(0, 64, 'A').data()));
  EXPECT_EQ(ReadAt(*f, 0), Rec(0, 64, 'A').substr(0, 32) + Rec(0, 64).substr(32));

  // Half an append is a fragment: no record, overwritten by the next one.
  faults.FailWrite(1, WriteFault::kShort);
  EXPECT_FALSE(f->Append(Rec(2, 64).data()));
  EXPECT_EQ(f->Count(), 2);
  EXPECT_EQ(ReadAt(*f, 2), "<none>");
  ASSERT_TRUE(f->Append(Rec(3, 64).data()));
  EXPECT_EQ(ReadAt(*f, 2), Rec(3, 64));
  f.reset();
  EXPECT_EQ(ReadFile("trans.fil").size(), 3u * 64);
}

TEST(DeletedMarkTest, OnlyFFhInTheFirstByteMarksARecord) {
  EXPECT_TRUE(
      IsDeletedRecord("\xFF"
                      "AB"));
  EXPECT_TRUE(IsDeletedRecord("\xFF\xFF"));
  EXPECT_FALSE(IsDeletedRecord("A\xFF"));
  EXPECT_FALSE(IsDeletedRecord("\xFE"));
  EXPECT_FALSE(IsDeletedRecord(" "));
}

}  // namespace
}  // namespace norva
