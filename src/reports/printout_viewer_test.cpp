#include "reports/printout_viewer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "console/print.h"
#include "console/screen.h"
#include "host/forwarding_file_system.h"
#include "host/printout.h"
#include "host/script_host.h"
#include "host/spool_printer.h"
#include "host/test_support.h"
#include "household/testutil.h"

namespace norva {
namespace {

// Prints one job through the print line: each page's lines, a form feed
// after each page when `formFeeds`.
void PrintJob(Norva& n, const std::vector<std::vector<std::string>>& pages, bool formFeeds) {
  for (const std::vector<std::string>& page : pages) {
    for (const std::string& text : page) {
      if (text.size() <= 80) {
        ClearPrintLine(n);
        PutPrintText(n, 0, text);
        PrintTheLine(n);
      } else {
        // A line wider than the print line, as a record listing of long
        // fields may send it.
        const std::string bytes = text + "\r\n";
        n.host.PrintBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
      }
    }
    if (formFeeds) PrintFormFeed(n);
  }
  EndPrintJob(n);
}

std::vector<std::string> Lines(const std::string& prefix, int count) {
  std::vector<std::string> lines;
  for (int i = 1; i <= count; ++i) lines.push_back(prefix + " line " + std::to_string(i));
  return lines;
}

const std::string kWide = "wide " + std::string(100, 'x') + " END";

// A spool of three jobs: two pages with form feeds; 70 lines without one
// (two pages of 66 lines); two pages, the first with a line of 109
// characters and a box-drawing character.
class ViewerTest : public ::testing::Test {
 protected:
  ViewerTest() {
    host.SetPrinter(&spool);
    PrintJob(n, {Lines("job 1 page 1", 3), Lines("job 1 page 2", 3)}, true);
    PrintJob(n, {Lines("job 2", 70)}, false);
    std::vector<std::string> first = Lines("job 3 page 1", 3);
    first.insert(first.begin() + 1, kWide);
    first.push_back("rule \xC4\xC4\xC4");
    PrintJob(n, {first, Lines("job 3 page 2", 2)}, true);
  }

  // Runs the viewer on `keys` (without Escape, so the screen stays).
  void View(const std::string& keys) {
    host.ClearPrinted();
    host.AddKeys(keys);
    EXPECT_FALSE(testing::RunsToEnd([&] { RunPrintoutViewer(n); })) << keys;
  }
  std::string Status() { return host.Text(24, 0, 31); }

  testing::ScopedTempDir dir;
  ScriptHost host;
  SpoolPrinter spool{host.Files()};
  Norva n{host};
};

TEST_F(ViewerTest, KeysMoveThroughPagesAndJobs) {
  struct Case {
    const char* keys;
    const char* status;  // row 24 from column 0
    const char* row2;    // the top line in view
  };
  const Case cases[] = {
      {"", "Job 3 of 3  Page 1 of 2", "job 3 page 1 line 1"},
      {"<PgDn>", "Job 3 of 3  Page 2 of 2", "job 3 page 2 line 1"},
      {"<PgUp>", "Job 2 of 3  Page 2 of 2", "job 2 line 67"},
      {"<F5>", "Job 2 of 3  Page 1 of 2", "job 2 line 1"},
      {"<F5><End>", "Job 2 of 3  Page 2 of 2", "job 2 line 67"},
      {"<F5><F5>", "Job 1 of 3  Page 1 of 2", "job 1 page 1 line 1"},
      {"<F5><F5><F6>", "Job 2 of 3  Page 1 of 2", "job 2 line 1"},
      {"<F5><F5><PgDn><Home>", "Job 1 of 3  Page 1 of 2", "job 1 page 1 line 1"},
      {"<F5><Down><Down>", "Job 2 of 3  Page 1 of 2", "job 2 line 3"},
      // A page shorter than the screen stays in view from its first line.
      {"<F7>JOB 1 PAGE 2 line 3<Enter>", "Job 1 of 3  Page 2 of 2", "job 1 page 2 line 1"},
      {"<F7>line 2<Enter>", "Job 3 of 3  Page 1 of 2", "job 3 page 1 line 1"},
      {"<F5><F7>line 50<Enter>", "Job 2 of 3  Page 1 of 2", "job 2 line 45"},
      {"<F7>line 2<Enter><F8>", "Job 3 of 3  Page 2 of 2", "job 3 page 2 line 1"},
      {"<F7>line 2<Enter><F8><F8>", "Job 1 of 3  Page 1 of 2", "job 1 page 1 line 1"},
  };
  for (const Case& c : cases) {
    ScriptHost fresh(c.keys);
    Norva viewer(fresh);
    EXPECT_FALSE(testing::RunsToEnd([&] { RunPrintoutViewer(viewer); })) << c.keys;
    const std::string status = fresh.Text(24, 0, 31);
    EXPECT_EQ(status.substr(0, std::string(c.status).size()), c.status) << c.keys;
    EXPECT_EQ(fresh.Text(2, 0, 40), testing::Padded(c.row2, 40)) << c.keys;
    EXPECT_EQ(fresh.Text(1, 25, 16), " PRINTED REPORTS") << c.keys;
  }
}

TEST_F(ViewerTest, FoundTextIsHighlightedAndUnfoundTold) {
  View("<F7>page 1 LINE 3<Enter>");
  EXPECT_EQ(host.Text(5, 0, 19), "job 3 page 1 line 3");
  EXPECT_EQ(host.Attr(5, 6), HighlightAttr(n.config.normalAttr));
  EXPECT_EQ(host.Attr(5, 18), HighlightAttr(n.config.normalAttr));
  EXPECT_EQ(host.Attr(5, 5), n.config.normalAttr);
  EXPECT_EQ(host.Attr(5, 19), n.config.normalAttr);
  ScriptHost other("<F7>nowhere<Enter>");
  Norva again(other);
  EXPECT_FALSE(testing::RunsToEnd([&] { RunPrintoutViewer(again); }));
  EXPECT_EQ(other.Text(24, 0, 20), "Not found: nowhere  ");
  EXPECT_EQ(other.Beeps(), 1);
}

TEST_F(ViewerTest, WideLinesScrollSidewaysAndCp437IsDrawn) {
  View("");
  EXPECT_EQ(host.Text(3, 0, 80), kWide.substr(0, 80));
  EXPECT_EQ(host.Text(6, 0, 8), "rule \xC4\xC4\xC4");
  ScriptHost wide("<Right><Right><Right><Right>");
  Norva viewer(wide);
  EXPECT_FALSE(testing::RunsToEnd([&] { RunPrintoutViewer(viewer); }));
  // 109 characters: the third step stops where the last 80 are in view;
  // the fourth is refused.
  EXPECT_EQ(wide.Text(3, 0, 80), kWide.substr(29));
  EXPECT_EQ(wide.Beeps(), 1);
}

TEST_F(ViewerTest, TheSpoolIsNeverChanged) {
  const std::string before = testing::ReadFile(kSpoolName);
  const std::string index = testing::ReadFile(kSpoolIndexName);
  host.AddKeys("<PgDn><F5><F7>job<Enter><F8><End><Home><Esc>");
  EXPECT_TRUE(testing::RunsToEnd([&] { RunPrintoutViewer(n); }));
  EXPECT_EQ(testing::ReadFile(kSpoolName), before);
  EXPECT_EQ(testing::ReadFile(kSpoolIndexName), index);
}

TEST_F(ViewerTest, AnIndexThatDoesNotMatchIsRebuiltFromTheSpool) {
  struct Case {
    const char* what;
    std::string index;  // written over norva.pri; nullptr-like "" deletes it
    const char* status;
  };
  const std::string good = testing::ReadFile(kSpoolIndexName);
  const Case cases[] = {
      // Without an index the spool reads as one job, pages cut at form
      // feeds (the second job has none, and joins the third's first page).
      {"missing", "", "Job 1 of 1  Page 1 of 4"},
      {"damaged", "norva.pri 1\nJ 0 x\n", "Job 1 of 1  Page 1 of 4"},
      // An index of a longer spool (the spool was emptied and printed again).
      {"longer", good + "J 99999 100000 99999\n", "Job 1 of 1  Page 1 of 4"},
  };
  for (const Case& c : cases) {
    if (c.index.empty()) {
      std::remove(kSpoolIndexName);
    } else {
      testing::WriteFile(kSpoolIndexName, c.index);
    }
    ScriptHost fresh("");
    Norva viewer(fresh);
    EXPECT_FALSE(testing::RunsToEnd([&] { RunPrintoutViewer(viewer); })) << c.what;
    EXPECT_EQ(fresh.Text(24, 0, 23), c.status) << c.what;
    EXPECT_EQ(fresh.Text(2, 0, 19), "job 1 page 1 line 1") << c.what;
    // Written afresh: the next opening reads no spool bytes to find pages.
    std::vector<PrintJobPages> jobs;
    EXPECT_TRUE(ParseSpoolIndex(testing::ReadFile(kSpoolIndexName), &jobs)) << c.what;
    ASSERT_EQ(jobs.size(), 1u) << c.what;
    EXPECT_EQ(jobs[0].pages.size(), 4u) << c.what;
  }
}

TEST(ViewerEmptyTest, NothingPrintedIsTold) {
  testing::ScopedTempDir dir;
  ScriptHost host("<PgDn><F5><F7>x<Enter>");
  Norva n(host);
  EXPECT_FALSE(testing::RunsToEnd([&] { RunPrintoutViewer(n); }));
  EXPECT_EQ(host.Text(12, 25, 29), "Nothing has been printed yet.");
  EXPECT_FALSE(testing::FileExists(kSpoolName));
}

// Counts the bytes read from norva.prn.
class CountingReads : public ForwardingFileSystem {
 public:
  using ForwardingFileSystem::ForwardingFileSystem;
  OpenResult OpenForReading(const std::string& name, std::unique_ptr<File>* file) override {
    const OpenResult result = ForwardingFileSystem::OpenForReading(name, file);
    if (*file && name == kSpoolName) *file = std::make_unique<Counted>(std::move(*file), &read);
    return result;
  }
  int64_t read = 0;

 private:
  class Counted : public ForwardingFile {
   public:
    Counted(std::unique_ptr<File> file, int64_t* read)
        : ForwardingFile(std::move(file)), read_(read) {}
    int32_t Read(void* buffer, uint32_t n) override {
      const int32_t got = ForwardingFile::Read(buffer, n);
      if (got > 0) *read_ += got;
      return got;
    }

   private:
    int64_t* read_;
  };
};

// A spool of 100 MB (sparse, ten jobs of 10 MB in pages of 8 KiB) with its
// index: opening and paging it reads a few pages, not the spool.
TEST(ViewerLargeSpoolTest, A100MbSpoolIsPagedWithoutReadingItWhole) {
  testing::ScopedTempDir dir;
  constexpr int64_t kJob = 10 * 1024 * 1024;
  constexpr int64_t kPage = 8 * 1024;
  constexpr int kJobs = 10;
  {
    std::unique_ptr<FileSystem> files = NewPosixFileSystem();
    std::unique_ptr<File> prn;
    ASSERT_EQ(files->Create(kSpoolName, &prn), OpenResult::kOk);
    ASSERT_TRUE(prn->Truncate(kJob * kJobs));
    std::string index(kSpoolIndexHeader);
    for (int j = 0; j < kJobs; ++j) {
      PrintJobPages job{j * kJob, (j + 1) * kJob, {}};
      for (int64_t at = job.start; at < job.end; at += kPage) job.pages.push_back(at);
      index += FormatIndexLine(job);
      const std::string text = "job " + std::to_string(j + 1) + "\n\r";
      ASSERT_EQ(prn->Seek(job.start, SeekFrom::kStart), job.start);
      ASSERT_EQ(prn->Write(text.data(), static_cast<uint32_t>(text.size())),
                static_cast<int32_t>(text.size()));
    }
    testing::WriteFile(kSpoolIndexName, index);
  }
  auto counting = std::make_unique<CountingReads>(NewPosixFileSystem());
  CountingReads* reads = counting.get();
  ScriptHost host("<PgDn><End><F5><Home><PgUp><PgUp><F6><F6>", std::move(counting));
  Norva n(host);
  EXPECT_FALSE(testing::RunsToEnd([&] { RunPrintoutViewer(n); }));
  EXPECT_EQ(host.Text(24, 0, 28), "Job 10 of 10  Page 1 of 1280");
  EXPECT_EQ(host.Text(2, 0, 6), "job 10");
  EXPECT_LT(reads->read, 20 * kPage);
  RecordProperty("spool_bytes_read", std::to_string(reads->read));
}

}  // namespace
}  // namespace norva
