/*
 * Checks a closing mark as text and as a file, and the sum taken of a file's content. The tests
 * start from one good text, kMark: it is parsed and formatted back, then spoiled one piece at a
 * time, then taken through yearend.job in a temporary folder.
 */
#include "yearend/closing_mark.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "host/test_support.h"

namespace norva {
namespace {

using testing::WriteFile;

// Compared byte for byte with what FormatClosingMark writes, so it must keep that exact form. The
// refusal cases find their pieces in this text, so a value changed here must be changed there too.
const std::string kMark =
    "norva-yearend 1\n"
    "year 85\n"
    "pivot 50\n"
    "archive 448\n"
    "trans 640 0123456789abcdef\n";

TEST(ClosingMarkTest, WrittenAsItIsRead) {
  ClosingMark mark;
  ASSERT_TRUE(ParseClosingMark(kMark, &mark));
  EXPECT_EQ(std::string(mark.year, 2), "85");
  EXPECT_EQ(mark.pivot, 50);
  EXPECT_FALSE(mark.archiveNew);
  EXPECT_EQ(mark.archiveLength, 448);
  EXPECT_EQ(mark.trans.length, 640);
  EXPECT_EQ(mark.trans.checksum, 0x0123456789abcdefull);
  EXPECT_EQ(FormatClosingMark(mark), kMark);

  // Turns 85 into 05: the year is two characters, not a number, and its leading zero must survive.
  mark.year[0] = '0';
  mark.pivot = 100;
  mark.archiveNew = true;
  mark.trans = {999999999999999999, 0xffffffffffffffffull};
  const std::string text = FormatClosingMark(mark);
  EXPECT_EQ(text,
            "norva-yearend 1\nyear 05\npivot 100\narchive new\n"
            "trans 999999999999999999 ffffffffffffffff\n");
  ClosingMark back;
  ASSERT_TRUE(ParseClosingMark(text, &back));
  EXPECT_EQ(FormatClosingMark(back), text);
}

TEST(ClosingMarkTest, AnythingElseIsNoMark) {
  // Replaces the first match only, so the CR LF case changes just the first line end and mixed
  // ends are accepted. `from` must occur in kMark, or replace throws std::out_of_range.
  auto with = [](const std::string& from, const std::string& to) {
    std::string text = kMark;
    text.replace(text.find(from), from.size(), to);
    return text;
  };
  struct Case {
    const char* what;
    std::string text;
    bool mark;
  } cases[] = {
      {"line ends with CR LF", with("\n", "\r\n"), true},
      {"empty", "", false},
      {"no last line end", kMark.substr(0, kMark.size() - 1), false},
      {"a line more", kMark + "\n", false},
      {"a byte more", kMark + "x", false},
      {"another layout", with("yearend 1", "yearend 2"), false},
      {"one year digit", with("year 85", "year 8"), false},
      {"a year letter", with("year 85", "year 8a"), false},
      {"pivot past 100", with("pivot 50", "pivot 101"), false},
      {"a signed pivot", with("pivot 50", "pivot -1"), false},
      {"two spaces", with("pivot 50", "pivot  50"), false},
      {"no archive length", with("archive 448", "archive "), false},
      {"archive length of 19 digits", with("448", "1234567890123456789"), false},
      {"no checksum", with(" 0123456789abcdef", ""), false},
      {"upper-case checksum", with("abcdef", "ABCDEF"), false},
      {"short checksum", with("0123456789abcdef", "0123456789abcde"), false},
      {"lines out of order", with("year 85\npivot 50", "pivot 50\nyear 85"), false},
  };
  for (const Case& c : cases) {
    ClosingMark mark;
    EXPECT_EQ(ParseClosingMark(c.text, &mark), c.mark) << c.what;
  }
}

TEST(ClosingMarkTest, FilesReadWrittenAndSummed) {
  testing::ScopedTempDir dir;
  std::unique_ptr<FileSystem> fs = NewPosixFileSystem();
  ClosingMark mark;
  // A missing mark is told apart from a damaged one, and removing it counts as success.
  EXPECT_EQ(ReadClosingMark(*fs, &mark), MarkRead::kNone);
  EXPECT_TRUE(RemoveClosingMark(*fs));

  ASSERT_TRUE(ParseClosingMark(kMark, &mark));
  ASSERT_TRUE(WriteClosingMark(*fs, mark));
  EXPECT_EQ(testing::ReadFile("yearend.job"), kMark);
  ClosingMark back;
  EXPECT_EQ(ReadClosingMark(*fs, &back), MarkRead::kOk);
  EXPECT_EQ(FormatClosingMark(back), kMark);
  EXPECT_TRUE(RemoveClosingMark(*fs));
  EXPECT_FALSE(testing::FileExists("yearend.job"));

  // The file begins with a whole good mark, so reading only its start would not reveal the damage.
  WriteFile("yearend.job", kMark + std::string(600, '\n'));
  EXPECT_EQ(ReadClosingMark(*fs, &back), MarkRead::kDamaged);

  // Any change of a byte or of the length changes the sum.
  ContentSum sum;
  EXPECT_EQ(SumFile(*fs, "trans.fil", &sum), OpenResult::kNotFound);
  // Longer than 65536 bytes, so a length cut to 16 bits would show as 4464.
  const std::string bytes(70000, 'x');
  WriteFile("trans.fil", bytes);
  ASSERT_EQ(SumFile(*fs, "trans.fil", &sum), OpenResult::kOk);
  EXPECT_EQ(sum.length, 70000);
  ContentSum other;
  // Lengths 69999, 70001 and 70000: in the last only the checksum can differ.
  for (const std::string& changed : {bytes.substr(1), bytes + "x", "y" + bytes.substr(1)}) {
    WriteFile("trans.fil", changed);
    ASSERT_EQ(SumFile(*fs, "trans.fil", &other), OpenResult::kOk);
    EXPECT_NE(other, sum);
  }
  // `other` still holds a differing sum here, so equality proves SumFile replaced it.
  WriteFile("trans.fil", bytes);
  ASSERT_EQ(SumFile(*fs, "trans.fil", &other), OpenResult::kOk);
  EXPECT_EQ(other, sum);
}

}  // namespace
}  // namespace norva
