#include "ui/help_viewer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "console/data_files.h"
#include "console/screen.h"
#include "console/testutil.h"
#include "host/forwarding_file_system.h"
#include "host/script_host.h"
#include "host/test_support.h"

namespace norva {
namespace {

using testing::ReadFile;
using testing::WriteFile;

// The real file system limited to the current directory, so that help
// files installed or built elsewhere cannot stand in for missing ones.
class HereOnlyFileSystem : public ForwardingFileSystem {
 public:
  HereOnlyFileSystem() : ForwardingFileSystem(NewPosixFileSystem()) {}
  OpenResult Open(const std::string& name, std::unique_ptr<File>* file) override {
    return Here(name) ? ForwardingFileSystem::Open(name, file) : OpenResult::kNotFound;
  }
  OpenResult OpenForReading(const std::string& name, std::unique_ptr<File>* file) override {
    return Here(name) ? ForwardingFileSystem::OpenForReading(name, file) : OpenResult::kNotFound;
  }
  bool Exists(const std::string& name) override {
    return Here(name) && ForwardingFileSystem::Exists(name);
  }

 private:
  static bool Here(const std::string& name) { return name.find('/') == std::string::npos; }
};

// One index entry for `key` at `offset`.
std::string Entry(const std::string& key, uint32_t offset) {
  std::string e = key;
  for (uint32_t half : {offset >> 16, offset & 0xFFFF}) {
    e.push_back(static_cast<char>(half & 0xFF));
    e.push_back(static_cast<char>(half >> 8));
  }
  return e;
}

// A page as it lies in help.txt: two flag bytes, CR LF lines, the end mark.
std::string Page(const char* flags, const std::vector<std::string>& lines) {
  std::string p(flags, 2);
  for (const std::string& l : lines) p += l + "\r\n";
  return p + "***\r\n";
}

// Writes help.txt from the pages in order and help.idx with one entry each.
void WriteHelp(const std::vector<std::pair<std::string, std::string>>& pages) {
  std::string txt;
  std::string idx;
  for (const auto& [key, page] : pages) {
    idx += Entry(key, static_cast<uint32_t>(txt.size()));
    txt += page;
  }
  WriteFile("help.txt", txt);
  WriteFile("help.idx", idx);
}

class HelpViewerTest : public testing::ScreenFixture {
 protected:
  HelpViewerTest() : ScreenFixture(std::make_unique<HereOnlyFileSystem>()) {}

  // Runs the viewer with `keys`; the run stops where the keys run out.
  // Returns true when ShowHelp returned by itself.
  bool Run(uint16_t topic, std::string_view keys) {
    host.AddKeys(keys);
    return testing::RunsToEnd([&] { ShowHelp(n, topic); });
  }

  std::string Prompts() { return host.Row(24); }
  bool OffersNext() { return host.Text(24, 26, 22) == "Press N for next page."; }
  bool OffersPrev() { return host.Text(24, 51, 22) == "Press P for prev page."; }
  std::string TopicShown() { return host.Text(1, 75, 3); }
};

TEST_F(HelpViewerTest, ShowsPageWithTitleRuleLinesAndPrompt) {
  WriteHelp({{"002", Page("  ", {"Main menu help", "  second line"})}});
  n.config = kColourOn;
  host.SetDate({1990, 3, 7});
  ReadSystemDate(n);
  ASSERT_FALSE(Run(2, ""));
  EXPECT_EQ(host.Text(1, 1, 12), "HELP V3.1   ");
  EXPECT_EQ(host.Text(1, 25, 20), "HELP SCREEN         ");
  EXPECT_EQ(host.Text(1, 54, 8), "03/07/90");
  EXPECT_EQ(host.Text(1, 75, 5), "002  ");
  const Cell* cells = host.Video().cells.data();
  for (int c = 1; c < 80; ++c) {
    EXPECT_EQ(cells[2 * 80 + c].ch, 0xC4);
    EXPECT_EQ(cells[23 * 80 + c].ch, 0xC4);
  }
  EXPECT_EQ(host.Text(3, 1, 15), "Main menu help ");
  EXPECT_EQ(host.Text(4, 1, 14), "  second line ");
  EXPECT_EQ(host.Attr(3, 1), 0x1E | 0x08);
  EXPECT_EQ(host.Attr(3, 14), 0x1E | 0x08);
  EXPECT_EQ(host.Attr(3, 15), 0x1E);  // only the line's own cells are bright
  EXPECT_EQ(host.Text(5, 0, 80), std::string(80, ' '));
  EXPECT_EQ(host.Text(24, 1, 22), "Press Enter to Return.");
  EXPECT_FALSE(OffersNext());
  EXPECT_FALSE(OffersPrev());
  EXPECT_EQ(host.Video().cursorRow, 24);
  EXPECT_EQ(host.Video().cursorCol, 69);
}

TEST_F(HelpViewerTest, PagesThroughATopicAsItsFlagsAllow) {
  WriteHelp({{"010", Page(" +", {"page one"})},
             {"011", Page("-+", {"page two"})},
             {"012", Page("- ", {"page three"})}});
  ASSERT_FALSE(Run(10, ""));
  EXPECT_EQ(host.Text(3, 1, 8), "page one");
  EXPECT_TRUE(OffersNext());
  EXPECT_FALSE(OffersPrev());
  EXPECT_EQ(TopicShown(), "010");

  EXPECT_TRUE(Run(10, "P"));  // no previous page: P leaves
  ASSERT_FALSE(Run(10, "n"));
  EXPECT_EQ(TopicShown(), "011");
  EXPECT_EQ(host.Text(3, 1, 9), "page two ");
  EXPECT_TRUE(OffersNext());
  EXPECT_TRUE(OffersPrev());

  ASSERT_FALSE(Run(10, "NN"));
  EXPECT_EQ(TopicShown(), "012");
  EXPECT_EQ(host.Text(3, 1, 10), "page three");
  EXPECT_FALSE(OffersNext());
  EXPECT_TRUE(OffersPrev());

  ASSERT_FALSE(Run(10, "NNp"));
  EXPECT_EQ(TopicShown(), "011");
  EXPECT_EQ(host.Text(3, 1, 9), "page two ");
  EXPECT_EQ(host.Text(4, 0, 80), std::string(80, ' '));  // nothing left of page three

  EXPECT_TRUE(Run(10, "NNN"));  // N on the last page leaves
  EXPECT_EQ(host.KeysLeft(), 0u);
}

TEST_F(HelpViewerTest, OnlyDashAndPlusInTheirOwnPlacesOfferPaging) {
  struct Case {
    const char* flags;
    bool prev;
    bool next;
  } cases[] = {{"-+", true, true},  {"  ", false, false}, {"+-", false, false},
               {"--", true, false}, {"++", false, true},  {"xy", false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    WriteHelp({{"299", Page("  ", {"before"})},
               {"300", Page(c.flags, {"the page"})},
               {"301", Page("  ", {"after"})}});
    n.tables.Clear();  // a new run, which reads the new index
    ASSERT_FALSE(Run(300, ""));
    EXPECT_EQ(OffersPrev(), c.prev);
    EXPECT_EQ(OffersNext(), c.next);
    // N and P page only when offered; otherwise they leave like any key.
    EXPECT_EQ(Run(300, "N"), !c.next);
    if (c.next) {
      EXPECT_EQ(TopicShown(), "301");
    }
    EXPECT_EQ(Run(300, "P"), !c.prev);
    if (c.prev) {
      EXPECT_EQ(TopicShown(), "299");
    }
  }
}

TEST_F(HelpViewerTest, TopicKeyIsTheLastThreeDigits) {
  WriteHelp({{"234", Page("  ", {"two three four"})}, {"002", Page("  ", {"two"})}});
  ASSERT_FALSE(Run(1234, ""));
  EXPECT_EQ(TopicShown(), "234");
  EXPECT_EQ(host.Text(3, 1, 14), "two three four");
  ASSERT_FALSE(Run(60002, ""));
  EXPECT_EQ(TopicShown(), "002");
  EXPECT_EQ(host.Text(3, 1, 4), "two ");
}

TEST_F(HelpViewerTest, MissingTopicSaysSoAndKeepsTheFlagsOfThePageReadBefore) {
  WriteHelp({{"010", Page(" +", {"ten"})}, {"011", Page("- ", {"eleven"})}});
  ASSERT_FALSE(Run(77, ""));
  EXPECT_EQ(host.Text(11, 5, 22), "Help Message Not Found");
  EXPECT_EQ(TopicShown(), "077");
  EXPECT_EQ(host.Text(24, 1, 22), "Press Enter to Return.");
  EXPECT_FALSE(OffersNext());
  EXPECT_TRUE(Run(77, "x"));

  ASSERT_TRUE(Run(10, "<Enter>"));  // the last page read offers a next page
  ASSERT_FALSE(Run(77, ""));
  EXPECT_EQ(host.Text(11, 5, 22), "Help Message Not Found");
  EXPECT_TRUE(OffersNext());
  ASSERT_FALSE(Run(77, "N"));  // so N goes on to 78, which is missing too
  EXPECT_EQ(TopicShown(), "078");
  EXPECT_EQ(host.Text(11, 5, 22), "Help Message Not Found");
}

TEST_F(HelpViewerTest, FirstOfDuplicateKeysWinsAndFFhEndsTheIndex) {
  std::string txt = Page("  ", {"first"}) + Page("  ", {"second"}) + Page("  ", {"behind the end"});
  uint32_t second = static_cast<uint32_t>(Page("  ", {"first"}).size());
  uint32_t third = second + static_cast<uint32_t>(Page("  ", {"second"}).size());
  std::string idx =
      Entry("040", 0) + Entry("040", second) + std::string(7, '\xFF') + Entry("050", third);
  WriteFile("help.txt", txt);
  WriteFile("help.idx", idx);
  ASSERT_FALSE(Run(40, ""));
  EXPECT_EQ(host.Text(3, 1, 6), "first ");
  ASSERT_FALSE(Run(50, ""));
  EXPECT_EQ(host.Text(11, 5, 22), "Help Message Not Found");
}

TEST_F(HelpViewerTest, EmptyLineLeavesItsRowBlank) {
  WriteHelp({{"020", Page("  ", {"one", "", "three"})}});
  ASSERT_FALSE(Run(20, ""));
  EXPECT_EQ(host.Text(3, 1, 3), "one");
  EXPECT_EQ(host.Row(4), std::string(80, ' '));
  EXPECT_EQ(host.Text(5, 1, 5), "three");
}

TEST_F(HelpViewerTest, PageEndsAtEndMarkOrEndOfFileCharacter) {
  std::string txt = "  shown\r\n***\r\nnot shown\r\n";
  uint32_t second = static_cast<uint32_t>(txt.size());
  txt += "  also shown\r\nhalf a line\x1A cut\r\nafter\r\n";
  WriteFile("help.txt", txt);
  WriteFile("help.idx", Entry("030", 0) + Entry("031", second));
  ASSERT_FALSE(Run(30, ""));
  EXPECT_EQ(host.Text(3, 1, 6), "shown ");
  EXPECT_EQ(host.Row(4), std::string(80, ' '));
  ASSERT_FALSE(Run(31, ""));
  EXPECT_EQ(host.Text(3, 1, 11), "also shown ");
  EXPECT_EQ(host.Row(4), std::string(80, ' '));
}

TEST_F(HelpViewerTest, PageWithoutEndMarkShowsWholeLinesWithin1700Bytes) {
  // 18 lines of 90 characters (92 bytes with CR LF) end at byte 1658; the
  // 19th line's CR LF would lie past byte 1700, so it is not shown.
  std::string txt = "  ";
  for (int i = 0; i < 18; ++i)
    txt += std::string(1, static_cast<char>('A' + i)) + std::string(89, '.') + "\r\n";
  txt += std::string(60, 'z') + "\r\nmore\r\n";
  WriteFile("help.txt", txt);
  WriteFile("help.idx", Entry("060", 0));
  ASSERT_FALSE(Run(60, ""));
  for (int i = 0; i < 18; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(host.Text(3 + i, 1, 79),
              std::string(1, static_cast<char>('A' + i)) + std::string(78, '.'));
    EXPECT_EQ(host.Text(4 + i, 0, 1), " ");  // cut at the screen edge, no spill
  }
  EXPECT_EQ(host.Row(21), std::string(80, ' '));
}

TEST_F(HelpViewerTest, AtMostTwentyLinesAboveTheBottomRule) {
  std::vector<std::string> lines;
  for (int i = 0; i < 25; ++i) lines.push_back("line " + std::to_string(i));
  WriteHelp({{"062", Page("  ", lines)}});
  ASSERT_FALSE(Run(62, ""));
  EXPECT_EQ(host.Text(22, 1, 8), "line 19 ");
  EXPECT_EQ(host.Video().cells[23 * 80 + 1].ch, 0xC4);
  EXPECT_EQ(host.Text(24, 1, 22), "Press Enter to Return.");
}

TEST_F(HelpViewerTest, CallersScreenIsRestoredExactly) {
  n.config = kColourOn;
  WriteHelp({{"103", Page(" +", {"checkbook"})}, {"104", Page("- ", {"more"})}});
  auto& cells = host.Video().cells;
  for (size_t i = 0; i < cells.size(); ++i) {
    cells[i] = Cell{static_cast<uint8_t>(i * 7 + 3), static_cast<uint8_t>(i * 13 + 1)};
  }
  const auto before = cells;
  SaveScreen(n);  // the caller may hold one slot already
  ASSERT_TRUE(Run(103, "NPN<Enter>"));
  EXPECT_EQ(host.KeysLeft(), 0u);
  EXPECT_TRUE(cells == before);
  EXPECT_EQ(n.saveLevel, 1);
}

TEST_F(HelpViewerTest, LeavingByAnExtendedKeyRestoresTheScreenAndTheSaveLevel) {
  WriteHelp({{"002", Page(" +", {"main"})}, {"003", Page("- ", {"more"})}});
  auto& cells = host.Video().cells;
  for (size_t i = 0; i < cells.size(); ++i) {
    cells[i] = Cell{static_cast<uint8_t>(i * 5 + 1), static_cast<uint8_t>(i * 11 + 2)};
  }
  const auto before = cells;
  for (int level : {0, 1}) {
    for (const char* keys : {"<F1>", "<Up>", "<Down>", "N<Left>", "N<Right>"}) {
      SCOPED_TRACE(std::string(keys) + " at save level " + std::to_string(level));
      n.saveLevel = level;
      ASSERT_TRUE(Run(2, keys));
      EXPECT_EQ(host.KeysLeft(), 0u);
      EXPECT_TRUE(cells == before);
      EXPECT_EQ(n.saveLevel, level);
      // The cursor stays where the viewer asked for the key: the scan code
      // is not echoed.
      EXPECT_EQ(host.Video().cursorRow, 24);
      EXPECT_EQ(host.Video().cursorCol, 69);
    }
  }
}

TEST_F(HelpViewerTest, ExtendedKeyLeavesAndTakesItsScanCode) {
  WriteHelp({{"002", Page(" +", {"main"})}, {"003", Page("- ", {"more"})}});
  EXPECT_TRUE(Run(2, "<F1>"));
  EXPECT_EQ(host.KeysLeft(), 0u);
  EXPECT_TRUE(Run(2, "<PgDn>"));
  EXPECT_EQ(host.KeysLeft(), 0u);
}

TEST_F(HelpViewerTest, MissingHelpFilesLookLikeAMissingTopicUntilTheyAppear) {
  ASSERT_FALSE(Run(2, ""));
  EXPECT_EQ(host.Text(11, 5, 22), "Help Message Not Found");
  EXPECT_EQ(host.Text(24, 1, 22), "Press Enter to Return.");
  EXPECT_FALSE(OffersNext());
  EXPECT_TRUE(Run(2, "N"));

  WriteFile("help.idx", Entry("002", 0));  // the index alone is not enough
  ASSERT_FALSE(Run(2, ""));
  EXPECT_EQ(host.Text(11, 5, 22), "Help Message Not Found");
  EXPECT_TRUE(Run(2, "<Enter>"));

  WriteFile("help.txt", Page("  ", {"now here"}));
  ASSERT_FALSE(Run(2, ""));
  EXPECT_EQ(host.Text(3, 1, 8), "now here");
}

TEST_F(HelpViewerTest, IndexAndTextAreReadOnceForTheRun) {
  WriteHelp({{"002", Page("  ", {"original"})}});
  ASSERT_TRUE(Run(2, "<Enter>"));
  // The index stays as first read; help.txt stays open on the old file.
  WriteFile("help.idx", Entry("005", 0));
  ASSERT_FALSE(Run(2, ""));
  EXPECT_EQ(host.Text(3, 1, 8), "original");
}

TEST_F(HelpViewerTest, UnreachableOffsetIsADiskError) {
  WriteFile("help.txt", Page("-+", {"ok"}));
  WriteFile("help.idx", Entry("002", 0) + Entry("090", 0x80000000u));
  ASSERT_TRUE(Run(2, "<Enter>"));
  ASSERT_FALSE(Run(90, ""));
  EXPECT_EQ(host.Text(10, 5, 4), "0019");
  EXPECT_EQ(host.Text(11, 5, 11), "Disk Error ");
  EXPECT_TRUE(OffersNext());  // still the flags of the page read before
  EXPECT_TRUE(OffersPrev());
}

// An entry that leads to no page says the pair is damaged, naming both,
// instead of showing an empty page; N and P stay those of the page read
// before. A page that ends at once is no damage.
TEST_F(HelpViewerTest, AnEntryThatLeadsToNoPageSaysTheFilesAreDamaged) {
  const std::string first = Page(" +", {"ok"});
  const uint32_t end = static_cast<uint32_t>(first.size());
  struct Case {
    const char* what;
    std::string tail;  // help.txt after the first page
    uint32_t offset;   // of topic 91
    bool damaged;
  } cases[] = {
      {"past the end of help.txt", "", 100000, true},
      {"at its very end", "", end, true},
      {"two flag bytes and nothing", "-+", end, true},
      {"text without a line end", "  " + std::string(1800, 'x'), end, true},
      {"an empty page", "  ***\r\n", end, false},
      {"ended by 1Ah at once", "  \x1A", end, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile("help.txt", first + c.tail);
    WriteFile("help.idx", Entry("002", 0) + Entry("091", c.offset));
    n.tables.Clear();
    ASSERT_TRUE(Run(2, "<Enter>"));
    ASSERT_FALSE(Run(91, ""));
    EXPECT_EQ(host.Text(11, 5, 38),
              c.damaged ? "Help File HELP.TXT Or HELP.IDX Damaged" : std::string(38, ' '));
    for (int r = 3; r <= 22; ++r) {
      if (r != 11) {
        EXPECT_EQ(host.Row(r), std::string(80, ' ')) << r;
      }
    }
    EXPECT_EQ(OffersNext(), c.damaged);
  }
}

// The help files the build makes from data/help: every topic a screen asks
// for shows a page, and each page of a topic leads on to the next.
TEST(SuppliedHelpTest, EveryCallerTopicHasReadablePages) {
  testing::ScopedTempDir dir;
  std::vector<std::string> dirs = DataDirectories();
  ASSERT_FALSE(dirs.empty());
  const std::string built = dirs.back();
  bool haveTxt = false;
  bool haveIdx = false;
  std::string txt = ReadFile(built + "/help.txt", &haveTxt);
  std::string idx = ReadFile(built + "/help.idx", &haveIdx);
  ASSERT_TRUE(haveTxt && haveIdx) << "help files not built in " << built;
  WriteFile("help.txt", txt);
  WriteFile("help.idx", idx);

  std::vector<uint16_t> topics = {2,  10, 20, 30,  40,  50,  60,  62,  64,
                                  67, 68, 69, 103, 200, 505, 510, 515, 520};
  for (uint16_t t = 210; t <= 295; t += 5) topics.push_back(t);
  for (uint16_t t = 315; t <= 410; t += 5) topics.push_back(t);
  for (uint16_t t = 450; t <= 470; t += 5) topics.push_back(t);

  ScriptHost host;
  Norva n{host};
  for (uint16_t topic : topics) {
    SCOPED_TRACE(topic);
    // Page forward until the last page; each must show text.
    for (int page = 0; page < 10; ++page) {
      host.AddKeys(std::string(page, 'N'));
      try {
        ShowHelp(n, topic);
        FAIL() << "left the viewer early";
      } catch (const ScriptEnded&) {
      }
      EXPECT_NE(host.Text(11, 5, 22), "Help Message Not Found");
      EXPECT_NE(host.Text(3, 1, 79), std::string(79, ' '));
      bool next = host.Text(24, 26, 22) == "Press N for next page.";
      RestoreScreen(n);
      if (!next) break;
    }
  }
}

}  // namespace
}  // namespace norva
