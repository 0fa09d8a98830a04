/*
 * Checks page cutting, page drawing and the spool index against results worked out by hand, then
 * how commands fed with input end and what they return. The first tests work on strings in memory;
 * the index tests that use files write norva.prn and norva.pri by bare name, so they create their
 * ScopedTempDir first. One of them drives SpoolPrinter as the writer of the index, another
 * LoadSpoolIndex as its reader. The command test relies on a POSIX shell and its usual tools.
 */
#include "host/printout.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "host/command.h"
#include "host/spool_printer.h"
#include "host/test_support.h"

namespace norva {
namespace {

// Finish adds the job's own start only once bytes were fed, which is why an empty string gives no
// pages at all rather than {start}.
std::vector<int64_t> PagesOf(const std::string& bytes, int64_t start = 0) {
  PageCutter cutter;
  cutter.Begin(start);
  cutter.Feed(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  return cutter.Finish().pages;
}

std::string LineFeeds(int count) { return std::string(static_cast<size_t>(count), '\n'); }

TEST(PageCutterTest, FormFeedsOrElse66LinesMakeThePages) {
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<int64_t> pages;
  };
  // The expected numbers are the offsets of each page's first byte. 133 line feeds cut at 66 and
  // 132, leaving one line feed for the last page. In the last case the cut at 66 is dropped when
  // the form feed comes, and the next page starts at 101, after 100 line feeds and the FF.
  const Case cases[] = {
      {"nothing", "", {}},
      {"one page, closing form feed", "ab\n\r\f", {0}},
      {"two pages",
       "a\f"
       "b\f",
       {0, 2}},
      {"text after the last form feed", "a\fb", {0, 2}},
      {"a form feed alone", "\f", {0}},
      {"66 lines without form feed", LineFeeds(66), {0}},
      {"67 lines without form feed", LineFeeds(67), {0, 66}},
      {"133 lines", LineFeeds(133), {0, 66, 132}},
      // One form feed: the pages are cut at it alone.
      {"form feed after 100 lines", LineFeeds(100) + "\f" + LineFeeds(100), {0, 101}},
  };
  for (const Case& c : cases) EXPECT_EQ(PagesOf(c.bytes), c.pages) << c.what;
  // Offsets count from Begin's argument: the first FF lies at 1001, so the next page starts at
  // 1002. The closing FF would start one at 1004, which is the job's end.
  EXPECT_EQ(PagesOf("a\fb\f", 1000), (std::vector<int64_t>{1000, 1002}));
}

TEST(RenderPageTest, LinesAsThePrinterPutsThem) {
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<std::string> lines;
  };
  // Where LF keeps the column, the head stands at column 2 after `ab`, so `cd` lands behind two
  // filled-in spaces.
  const Case cases[] = {
      {"print lines end LF CR", "one\n\rtwo\n\r", {"one", "two"}},
      {"blank lines CR LF", "a\r\n\r\nb\r\n", {"a", "", "b"}},
      {"LF keeps the column", "ab\ncd", {"ab", "  cd"}},
      {"CR prints over", "abc\rX", {"Xbc"}},
      {"stops at the form feed", "a\n\r\fb", {"a"}},
      {"code page 437 kept", "\xC9\xCD\xBB", {"\xC9\xCD\xBB"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RenderPage(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size()), c.lines)
        << c.what;
  }
  // What runs past the limit is dropped, not wrapped onto another line.
  const std::string wide(5000, 'x');
  EXPECT_EQ(RenderPage(reinterpret_cast<const uint8_t*>(wide.data()), wide.size())[0].size(),
            static_cast<size_t>(kMaxPageColumns));
}

TEST(PrintoutAsUtf8Test, LfLineEndsFormFeedsAndUtf8) {
  // The second LF leaves one blank line, as only CRs come between it and the first. The last form
  // feed closes an empty page, so the text ends in two form feeds with no line between them.
  const std::string job =
      "Total \xC4\xC4 12.50   \n\r\r\n" + std::string("page two") + "\n\r\f" + "\f";
  EXPECT_EQ(PrintoutAsUtf8(reinterpret_cast<const uint8_t*>(job.data()), job.size()),
            "Total \u2500\u2500 12.50\n\npage two\n\f\f");
}

TEST(SpoolIndexTest, ParsedAsWrittenAndRefusedWhenOff) {
  const PrintJobPages first{0, 100, {0, 40}};
  const PrintJobPages second{100, 150, {100}};
  const std::string good =
      std::string(kSpoolIndexHeader) + FormatIndexLine(first) + FormatIndexLine(second);
  std::vector<PrintJobPages> jobs;
  ASSERT_TRUE(ParseSpoolIndex(good, &jobs));
  EXPECT_EQ(jobs, (std::vector<PrintJobPages>{first, second}));
  // A job at 0 starts afresh.
  ASSERT_TRUE(ParseSpoolIndex(good + "J 0 10 0\n", &jobs));
  EXPECT_EQ(jobs, (std::vector<PrintJobPages>{{0, 10, {0}}}));
  const std::string h(kSpoolIndexHeader);
  // These break, in turn: the header (missing, then different), the closing line end, an end past
  // the start, a first page equal to the start, rising pages, pages below the end, at least one
  // page, jobs that join up, numbers only, and no minus sign.
  for (const std::string& bad :
       {std::string(""), std::string("norva.pri 2\n"), h + "J 0 100 0", h + "J 0 0 0\n",
        h + "J 0 100 5\n", h + "J 0 100 0 50 40\n", h + "J 0 100 0 100\n", h + "J 0 100\n",
        h + "J 0 100 0\nJ 99 120 99\n", h + "J 0 100 0 x\n", h + "J -1 100 0\n"}) {
    EXPECT_FALSE(ParseSpoolIndex(bad, &jobs)) << bad;
  }
}

// The spool keeps its index: one line per job that printed anything.
TEST(SpoolIndexTest, EachJobOfTheSpoolIsIndexed) {
  testing::ScopedTempDir dir;
  std::unique_ptr<FileSystem> files = NewPosixFileSystem();
  {
    // The braces end this printer's life before the test replaces the spool file.
    SpoolPrinter spool(*files, "norva.prn", 4);
    auto print = [&](const std::string& bytes) {
      EXPECT_TRUE(spool.PrintBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    };
    // Each of these prints is 7 bytes, so the first job runs from 0 to 14 with its second page at
    // 7.
    print("page 1\f");
    print("page 2\f");
    EXPECT_TRUE(spool.EndJob());
    EXPECT_TRUE(spool.EndJob());  // nothing printed: no line
    print("short");
    EXPECT_TRUE(spool.Flush());  // a key wait in the middle of a job
    // The Flush did not end the job: 5 characters and 70 line feeds make one job from 14 to 89.
    // Its second page starts at 14 + 5 + 66 = 85.
    print(LineFeeds(70));
    EXPECT_TRUE(spool.EndJob());
  }
  EXPECT_EQ(testing::ReadFile("norva.pri"), "norva.pri 1\nJ 0 14 0 7\nJ 14 89 14 85\n");
  // A spool emptied between runs starts the index afresh.
  testing::WriteFile("norva.prn", "");
  {
    SpoolPrinter spool(*files);
    EXPECT_TRUE(spool.PrintByte('\f'));
    EXPECT_TRUE(spool.EndJob());
  }
  EXPECT_EQ(testing::ReadFile("norva.pri"), "norva.pri 1\nJ 0 1 0\n");
  // A spool from before the index was kept: the index starts at the first
  // job it sees (its reader reads what came before as one job).
  testing::WriteFile("norva.prn", "old\f");
  std::remove("norva.pri");
  {
    SpoolPrinter spool(*files);
    EXPECT_TRUE(spool.PrintBytes(reinterpret_cast<const uint8_t*>("x\f"), 2));
    EXPECT_TRUE(spool.EndJob());
  }
  EXPECT_EQ(testing::ReadFile("norva.pri"), "norva.pri 1\nJ 4 6 4\n");
}

TEST(LoadSpoolIndexTest, TheIndexIsUsedWhenItMatchesAndMendedWhenNot) {
  testing::ScopedTempDir dir;
  std::unique_ptr<FileSystem> files = NewPosixFileSystem();
  // Form feeds at 1, 3 and 5 make pages at 0, 2 and 4; the last one ends the spool at 6 and opens
  // no page.
  const std::string spool = "a\fb\fc\f";
  testing::WriteFile("norva.prn", spool);
  const std::string h(kSpoolIndexHeader);
  struct Case {
    const char* what;
    std::string index;
    bool scanned;
    std::vector<PrintJobPages> jobs;
  };
  const Case cases[] = {
      {"matching", h + "J 0 2 0\nJ 2 6 2 4\n", false, {{0, 2, {0}}, {2, 6, {2, 4}}}},
      {"spool grown past it", h + "J 0 2 0\n", true, {{0, 2, {0}}, {2, 6, {2, 4}}}},
      // Printouts from before the index was kept come first, as one job.
      {"printed before it", h + "J 4 6 4\n", true, {{0, 4, {0, 2}}, {4, 6, {4}}}},
      {"longer than the spool", h + "J 0 2 0\nJ 2 9 2\n", true, {{0, 6, {0, 2, 4}}}},
      {"damaged", "J 0 2 0\n", true, {{0, 6, {0, 2, 4}}}},
  };
  for (const Case& c : cases) {
    // Written anew for each case, because LoadSpoolIndex may have replaced the index in the case
    // before.
    testing::WriteFile("norva.pri", c.index);
    std::unique_ptr<File> file;
    ASSERT_EQ(files->OpenForReading("norva.prn", &file), OpenResult::kOk);
    bool scanned = false;
    EXPECT_EQ(LoadSpoolIndex(*files, "norva.pri", *file, 6, &scanned), c.jobs) << c.what;
    EXPECT_EQ(scanned, c.scanned) << c.what;
    // Left alone or rewritten, the index must now parse to the jobs returned, so that another load
    // of the same spool needs no scan.
    std::vector<PrintJobPages> written;
    EXPECT_TRUE(ParseSpoolIndex(testing::ReadFile("norva.pri"), &written)) << c.what;
    EXPECT_EQ(written, c.jobs) << c.what;
  }
}

TEST(RunCommandTest, InputGoesInOutputComesBackFailuresAreTold) {
  testing::ScopedTempDir dir;
  const std::vector<uint8_t> job = {'h', 'i', '\f', '\n'};
  // cat reads until its input ends, so this succeeds only if the input is closed after the job's
  // last byte.
  CommandOutcome took = RunCommandWithInput("cat > got.txt; echo done", job, 10000);
  EXPECT_TRUE(took.Succeeded());
  EXPECT_EQ(took.output, "done\n");
  EXPECT_EQ(testing::ReadFile("got.txt"), "hi\f\n");

  // Standard error comes back in the same text as standard output, and a nonzero status still
  // counts as a normal exit.
  CommandOutcome failed = RunCommandWithInput("echo out; echo err >&2; exit 3", job, 10000);
  EXPECT_EQ(failed.kind, CommandOutcome::Kind::kExited);
  EXPECT_EQ(failed.status, 3);
  EXPECT_EQ(failed.output, "out\nerr\n");

  // 127 is the shell's status for a command it cannot find.
  CommandOutcome missing = RunCommandWithInput("no-such-printer-command-here", job, 10000);
  EXPECT_EQ(missing.status, 127);
  EXPECT_NE(missing.output.find("not found"), std::string::npos) << missing.output;

  // A command that reads nothing of a long job: no SIGPIPE ends us.
  const std::vector<uint8_t> big(4 * 1024 * 1024, 'x');
  EXPECT_TRUE(RunCommandWithInput("exit 0", big, 10000).Succeeded());

  // The last argument is the deadline, which passes long before the 30-second sleep is over.
  CommandOutcome hung = RunCommandWithInput("sleep 30", job, 300);
  EXPECT_EQ(hung.kind, CommandOutcome::Kind::kTimedOut);
  // A command that keeps its output open in a child of its own is
  // still ended at the deadline.
  CommandOutcome held = RunCommandWithInput("(sleep 30 &) ; exit 0", job, 300);
  EXPECT_EQ(held.kind, CommandOutcome::Kind::kTimedOut);
}

}  // namespace
}  // namespace norva
