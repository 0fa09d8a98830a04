/*
 * Checks the export from its smallest text conversions up to whole exports. The text tests send
 * stored bytes through a StringSink and compare the result with fixed strings or with a second way
 * of reaching the same answer. The command-line tests stop at the parsed request. ExportTest goes
 * all the way: it writes household files into a temporary folder, parses arguments, runs the
 * export and compares status, output and messages. Its file names are relative, so it depends on
 * that folder being the current directory.
 */
#include "export/export.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "export/export_text.h"
#include "host/test_support.h"
#include "household/testutil.h"

namespace norva {
namespace {

using testing::CategoryBytes;
using testing::Cleared;
using testing::Padded;
using testing::TransactionBytes;
using testing::WriteFile;

// TextOut collects what is appended, so the flush has to come before sink.text is read.
std::string CsvOf(const std::string& bytes) {
  StringSink sink;
  TextOut out(sink);
  AppendCsvText(out, bytes.data(), bytes.size());
  EXPECT_TRUE(out.Flush());
  return sink.text;
}

// Stored text is code page 437, where 82h is an e with an acute accent, C3 A9 in UTF-8. A comma or
// a quote puts the field in quotes and doubles each quote inside, so a single quote becomes four.
// Trailing spaces and NULs go, leading spaces stay.
TEST(ExportTextTest, CsvFieldsAreQuotedAsTheFormatAsksAndConvertedToUtf8) {
  struct Case {
    std::string stored, csv;
  } cases[] = {
      {"Grocer                        ", "Grocer"},
      {"Smith, John", "\"Smith, John\""},
      {"The \"Big\" Store", "\"The \"\"Big\"\" Store\""},
      {"\"", "\"\"\"\""},
      {"Caf\x82 M\x81ller \x9B", "Caf\xC3\xA9 M\xC3\xBCller \xC2\xA2"},
      {"Caf\x82, \"Z\"", "\"Caf\xC3\xA9, \"\"Z\"\"\""},
      {"  lead", "  lead"},
      {std::string("A\0\0", 3), "A"},
      {"\x0A\x0D", "\xE2\x97\x99\xE2\x99\xAA"},  // no raw line end gets in
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CsvOf(c.stored), c.csv) << c.stored;
    // The field built from UTF-8 text agrees with the one appended.
    EXPECT_EQ(CsvField(Utf8Text(c.stored.data(), c.stored.size())), c.csv) << c.stored;
  }
}

// Every byte at every place of a field longer than one group of eight,
// with padding of every length after it: the field appended, the UTF-8
// text appended and the field built from that text agree.
TEST(ExportTextTest, EveryByteAtEveryPlaceIsConvertedAndQuotedAlike) {
  for (int byte = 0; byte < 256; ++byte) {
    // Nineteen places are two groups of eight and three bytes over, so the byte under test falls
    // in the first group, in a later one and in the remainder. The paddings make fields of 19, 20,
    // 27 and 30 bytes.
    for (size_t place = 0; place < 19; ++place) {
      for (size_t padding : {0, 1, 8, 11}) {
        std::string stored = "Abcdefghijklmnopqrs";
        stored[place] = static_cast<char>(byte);
        // Odd places are padded with spaces and even ones with NULs, so both kinds of padding meet
        // every byte value.
        stored += std::string(padding, place % 2 ? ' ' : '\0');
        SCOPED_TRACE(std::to_string(byte) + " at " + std::to_string(place));
        const std::string text = Utf8Text(stored.data(), stored.size());
        // The results are compared with each other and not with a fixed text, so a space or NUL
        // landing at the last place, next to the padding, needs no case of its own.
        ASSERT_EQ(CsvOf(stored), CsvField(text));
        StringSink sink;
        TextOut out(sink);
        AppendUtf8Text(out, stored.data(), stored.size());
        ASSERT_TRUE(out.Flush());
        ASSERT_EQ(sink.text, text);
      }
    }
  }
}

// Stored dates are mmddyy. With pivot 50, 49 is below it and gives 2049, while 50 is not and gives
// 1950; pivot 0 puts every year in 19yy and pivot 100 every year in 20yy. The pivot also decides
// whether a date exists: 022900 is valid as 2000, a leap year, but not as 1900.
TEST(ExportTextTest, TwoDigitYearsTakeTheirCenturyFromThePivot) {
  struct Case {
    const char* stored;
    int pivot;
    const char* iso;  // nullptr: not a calendar date
  } cases[] = {
      {"123149", 50, "2049-12-31"}, {"010150", 50, "1950-01-01"}, {"070490", 50, "1990-07-04"},
      {"010100", 50, "2000-01-01"}, {"010100", 0, "1900-01-01"},  {"010199", 100, "2099-01-01"},
      {"022900", 50, "2000-02-29"}, {"022900", 0, nullptr},       {"022924", 50, "2024-02-29"},
      {"022923", 50, nullptr},      {"000000", 50, nullptr},      {"130124", 50, nullptr},
      {"043124", 50, nullptr},      {"0101 4", 50, nullptr},      {"12312A", 50, nullptr},
  };
  for (const Case& c : cases) {
    // The marker is ten characters and a NUL, just the size of an ISO date, so it shows that a
    // refused date leaves the buffer as it was.
    char iso[11] = "untouched!";
    EXPECT_EQ(IsoDate(c.stored, c.pivot, iso), c.iso != nullptr) << c.stored << " " << c.pivot;
    EXPECT_EQ(std::string(iso), c.iso ? c.iso : "untouched!") << c.stored << " " << c.pivot;
  }
}

// A leading 9 means a negative number in ten's complement: 999990000 is 999990000 - 1000000000 =
// -10000, or -100.00 with two decimals. Nine digits therefore run from 900000000, the lowest, to
// 899999999, the highest. Spaces count as zeros, and a negated zero gets no minus sign.
TEST(ExportTextTest, DigitStringsBecomeSignedDecimals) {
  struct Case {
    std::string digits;
    int decimals;
    bool negate;
    const char* text;  // nullptr: not a number
  } cases[] = {
      {"000001250", 2, false, "12.50"},      {"000001250", 2, true, "-12.50"},
      {"000000000", 2, true, "0.00"},        {"999990000", 2, false, "-100.00"},
      {"999990000", 2, true, "100.00"},      {"900000000", 2, false, "-1000000.00"},
      {"899999999", 2, false, "8999999.99"}, {"         ", 2, false, "0.00"},
      {"000012345", 4, false, "1.2345"},     {"0001234", 0, false, "1234"},
      {"00012-4", 2, false, nullptr},        {"0000012.5", 2, false, nullptr},
  };
  for (const Case& c : cases) {
    std::string text = "untouched";
    EXPECT_EQ(SignedDecimal(c.digits.data(), static_cast<int>(c.digits.size()), c.decimals,
                            c.negate, &text),
              c.text != nullptr)
        << c.digits;
    EXPECT_EQ(text, c.text ? c.text : "untouched") << c.digits;
  }
  std::string budget;
  // Read as signed, these seven digits would be 9500000 - 10000000 = -500000.
  ASSERT_TRUE(UnsignedDecimal("9500000", 7, &budget));
  EXPECT_EQ(budget, "9500000");  // budgets are unsigned
}

// The rule the text follows, by way of a binary number: every width and
// decimals, both signs, spaces, negation, and bytes that are no digit.
TEST(ExportTextTest, SignedDecimalsAgreeWithTheValueTheyStandFor) {
  // The fixed seed gives the same strings on each run, so a failing round can be repeated.
  std::mt19937 random(1992);
  for (int round = 0; round < 20000; ++round) {
    // Eighteen digits is the limit of the check itself: the modulus then reaches 10^18, which fits
    // int64_t, while 10^19 would not.
    const int n = 1 + static_cast<int>(random() % 18);
    const int decimals = static_cast<int>(random() % 5);
    const bool negate = random() % 2;
    std::string digits(static_cast<size_t>(n), '0');
    for (char& c : digits) {
      // About one character in forty is a space. In every seventh round about as many are a random
      // byte, which is how strings that are not numbers come up.
      const unsigned pick = random() % 40;
      c = pick == 0                     ? ' '
          : pick == 1 && round % 7 == 0 ? static_cast<char>(random())
                                        : static_cast<char>('0' + random() % 10);
    }
    // Makes negatives more common than chance would.
    if (random() % 3 == 0) digits[0] = '9';
    // Fills all but the first digit with 0 or 9 to reach the edges, such as 9000 for the lowest
    // value and 9999 for -1. For a single digit the replacement starts at the string's end and
    // adds nothing, which std::string allows.
    if (random() % 5 == 0)
      digits.replace(1, std::string::npos, static_cast<size_t>(n - 1), random() % 2 ? '0' : '9');
    SCOPED_TRACE(digits + " " + std::to_string(decimals) + (negate ? " negated" : ""));

    bool number = true;
    int64_t value = 0, modulus = 1;
    for (char c : digits) {
      // Once false this stays false and the value stops growing, but the loop goes on.
      number = number && (c == ' ' || (c >= '0' && c <= '9'));
      if (number) value = value * 10 + (c == ' ' ? 0 : c - '0');
      modulus *= 10;
    }
    std::string expected;
    if (number) {
      // With three digits, 998 becomes 998 - 1000 = -2.
      if (digits[0] == '9') value -= modulus;
      if (negate) value = -value;
      // The sign is split off first because division and remainder would each carry it: -1250 /
      // 100 is -12 and -1250 % 100 is -50.
      uint64_t magnitude =
          value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
      uint64_t scale = 1;
      for (int i = 0; i < decimals; ++i) scale *= 10;
      // The minus is written from the value and not from the whole part, which would lose it for
      // -7 with two decimals, -0.07.
      expected = (value < 0 ? "-" : "") + std::to_string(magnitude / scale);
      if (decimals > 0) {
        // The remainder has lost its leading zeros: 1205 with two decimals leaves 5, which needs
        // one zero put back to read 12.05. It is below the scale, so it never has more digits than
        // there are decimals.
        std::string fraction = std::to_string(magnitude % scale);
        expected +=
            "." + std::string(static_cast<size_t>(decimals) - fraction.size(), '0') + fraction;
      }
    }
    std::string text = "untouched";
    ASSERT_EQ(SignedDecimal(digits.data(), n, decimals, negate, &text), number);
    ASSERT_EQ(text, number ? expected : "untouched");
    if (number) {
      // Turning the sign in the finished text must give the same as converting with the opposite
      // negate. That includes zero, which reads alike both ways.
      DecimalText signedText, negated, other;
      ASSERT_TRUE(SignedDecimal(digits.data(), n, decimals, negate, &signedText));
      ASSERT_TRUE(SignedDecimal(digits.data(), n, decimals, !negate, &other));
      NegatedDecimal(signedText, &negated);
      ASSERT_EQ(negated.View(), other.View());
    }
    // The same digits without the modulus taken off, so a leading 9 is simply a large number here.
    // Leading zeros are dropped, as std::to_string would.
    if (!negate && number) {
      std::string unsignedText;
      ASSERT_TRUE(UnsignedDecimal(digits.data(), n, &unsignedText));
      int64_t plain = 0;
      for (char c : digits) plain = plain * 10 + (c == ' ' ? 0 : c - '0');
      ASSERT_EQ(unsignedText, std::to_string(plain));
    }
  }
}

// An account name must stay one name in the journal: a colon would start a sub-account and two
// spaces would end the name before the amount. Such characters become % and their hexadecimal
// code, the percent sign too, so that a stored "%3A" cannot be taken for an encoded colon. A run
// of spaces inside shrinks to one and a leading space becomes %20.
TEST(ExportTextTest, JournalNamesCannotBreakTheFormat) {
  struct Case {
    std::string stored, text;
  } cases[] = {
      {"First National", "First National"},
      {"Rent: Apt  4 (old) [x];%", "Rent%3A Apt 4 %28old%29 %5Bx%5D%3B%25"},
      {" A", "%20A"},
      {"A ", "A"},
      {"\x84tna\x09", "\xC3\xA4tna\xE2\x97\x8B"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(JournalAccountText(c.stored.data(), c.stored.size()), c.text) << c.stored;
  }
  // Descriptions are changed more lightly. A semicolon, which would open a comment, becomes a
  // comma. A star or an opening parenthesis at the start, which would read as the cleared mark or
  // a check number, becomes an underscore; the closing parenthesis may stay.
  struct Description {
    std::string stored, text;
  } descriptions[] = {
      {"Rent; June", "Rent, June"},
      {"*star", "_star"},
      {"(100) x", "_100) x"},
      {"  two  spaces ", "two spaces"},
  };
  for (const Description& d : descriptions) {
    EXPECT_EQ(JournalDescription(d.stored.data(), d.stored.size()), d.text) << d.stored;
  }
}

TEST(ExportTextTest, TextOutHandsOverLargePiecesAndKeepsAFailure) {
  struct FailingSink : ExportSink {
    int writes = 0;
    // Takes the first piece and refuses each one after it.
    bool Write(const char*, size_t) override { return ++writes > 1 ? false : true; }
  } sink;
  TextOut out(sink);
  const std::string line(1000, 'x');
  // 200,000 bytes are more than three pieces of 65,536, so a TextOut that went on after the
  // refusal would be seen writing a third time.
  for (int i = 0; i < 200; ++i) out.Append(line);
  EXPECT_EQ(sink.writes, 2);  // pieces of 64 KiB, none after the failed one
  EXPECT_TRUE(out.Failed());
  EXPECT_FALSE(out.Flush());
}

TEST(ExportCommandLineTest, ReadsWhatFormatOptionsAndFolder) {
  using Action = ExportCommandLine::Action;
  // The fields after action are what the request should hold, defaults included: CSV, no archives,
  // pivot 50 and an empty folder.
  struct Case {
    std::vector<std::string> args;
    Action action;
    ExportWhat what;
    ExportFormat format;
    bool archives;
    int pivot;
    std::string folder;
  } cases[] = {
      {{"transactions", "--format", "csv"},
       Action::kExport,
       ExportWhat::kTransactions,
       ExportFormat::kCsv,
       false,
       50,
       ""},
      {{"transactions", "--format=journal", "--archives", "--century-pivot", "30", "hh"},
       Action::kExport,
       ExportWhat::kTransactions,
       ExportFormat::kJournal,
       true,
       30,
       "hh"},
      {{"budgets", "--", "--odd"},
       Action::kExport,
       ExportWhat::kBudgets,
       ExportFormat::kCsv,
       false,
       50,
       "--odd"},
      {{"recurring", "--format", "csv", "--century-pivot=0"},
       Action::kExport,
       ExportWhat::kRecurring,
       ExportFormat::kCsv,
       false,
       0,
       ""},
      {{"cards", "--help"}, Action::kHelp, ExportWhat::kCards, ExportFormat::kCsv, false, 50, ""},
      {{"report", "--year", "2026", "home"},
       Action::kExport,
       ExportWhat::kReport,
       ExportFormat::kCsv,
       false,
       50,
       "home"},
      {{"report", "--year=1999", "--century-pivot", "0"},
       Action::kExport,
       ExportWhat::kReport,
       ExportFormat::kCsv,
       false,
       0,
       ""},
  };
  for (const Case& c : cases) {
    const ExportCommandLine line = ParseExportCommandLine(c.args);
    ASSERT_EQ(line.action, c.action) << c.args[0] << " " << line.error;
    // A help request returns before the line is complete, so its request is not compared.
    if (c.action != Action::kExport) continue;
    EXPECT_EQ(line.request.what, c.what);
    EXPECT_EQ(line.request.format, c.format);
    EXPECT_EQ(line.request.archives, c.archives);
    EXPECT_EQ(line.request.centuryPivot, c.pivot);
    EXPECT_EQ(line.request.folder, c.folder);
  }
  // Several of these sit just past a limit: pivot 100 where 99 is the last, year 2100 where 2099
  // is. Others are sound words in the wrong company, such as --year with budgets or --format with
  // the report.
  const std::vector<std::string> bad[] = {
      {},
      {"transactions"},
      {"transactions", "--format", "xml"},
      {"transactions", "--format"},
      {"transactions", "--format", "csv", "--century-pivot", "100"},
      {"transactions", "--format", "csv", "--century-pivot", "-1"},
      {"transactions", "--format", "csv", "a", "b"},
      {"transactions", "--format", "csv", "--verbose"},
      {"budgets", "--format", "journal"},
      {"assets", "--archives"},
      {"checks"},
      {"report"},
      {"report", "--year", "26"},
      {"report", "--year", "2100"},
      {"report", "--year", "2026", "--format", "csv"},
      {"budgets", "--year", "2026"},
  };
  for (const auto& args : bad) {
    const ExportCommandLine line = ParseExportCommandLine(args);
    // The first list is empty, and back() on an empty vector is undefined, hence the test.
    EXPECT_EQ(line.action, Action::kBad) << (args.empty() ? "" : args.back());
    EXPECT_FALSE(line.error.empty());
  }
}

// A household in the test's folder, and the export of it.
class ExportTest : public ::testing::Test {
 protected:
  struct Result {
    int status;
    std::string out, err;
  };

  // Takes the same way as a command, from words to request to RunExport. A folder in the words
  // would have no effect, since fs already stands for the test's folder.
  Result Export(const std::vector<std::string>& args) {
    const ExportCommandLine line = ParseExportCommandLine(args);
    EXPECT_EQ(line.action, ExportCommandLine::Action::kExport) << line.error;
    StringSink sink;
    std::ostringstream err;
    const int status = RunExport(*fs, line.request, sink, err);
    return {status, sink.text, err.str()};
  }

  // Names with sizes, not contents. The set puts them in order, because directory iteration
  // promises none and two listings have to compare equal.
  static std::set<std::string> FolderListing() {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(".")) {
      names.insert(entry.path().filename().string() + ":" +
                   std::to_string(std::filesystem::file_size(entry.path())));
    }
    return names;
  }

  void WriteHousehold() {
    // Thirty characters and two NULs bring the next name to byte 32. The second name ends the file
    // without padding, so the tests that expect "Second" also cover a short last record.
    WriteFile("bank.fil", Padded("First, National", 30) + std::string(2, '\0') + "Second");
    // Code 01 is there twice and the tests expect "Food", so the first record with a code has to
    // win over "Again".
    WriteFile("tcode.fil", CategoryBytes("01", "Food") + CategoryBytes("FD", "Dropped") +
                               CategoryBytes("02", "Pay: net") + CategoryBytes("01", "Again"));
    std::string fd = CategoryBytes("FD", "Dropped");
    fd[0] = '\xFF';
    std::string tcode = testing::ReadFile("tcode.fil");
    // Category records are 140 bytes, so this replaces the second one, bytes 140 to 279, with a
    // copy whose first byte FFh marks it deleted.
    tcode.replace(140, 140, fd);
    WriteFile("tcode.fil", tcode);
  }

  // Members are built in this order and destroyed in reverse, so the folder is there before fs is
  // made and outlives it.
  testing::ScopedTempDir dir;
  std::unique_ptr<FileSystem> fs = NewPosixFileSystem();
};

TEST_F(ExportTest, TransactionsAsCsvSkipDeletedRecordsAndReportATrailingPiece) {
  WriteHousehold();
  std::string deleted = TransactionBytes("010224", "00000", "Gone", "000000100", 'D', '1');
  // FFh in the first byte marks the record deleted. It overwrites the first digit of the date, and
  // the rest of the record stays readable.
  deleted[0] = '\xFF';
  // Four records of 64 bytes and five bytes more: the piece at the end is to be reported without
  // spoiling the rows before it.
  WriteFile("trans.fil",
            Cleared(TransactionBytes("010524", "00101", "Caf\x82, \"Le\"", "000001250", 'C', '1',
                                     "01", 'Y')) +
                deleted + TransactionBytes("000000", "00000", "Pay", "000200000", 'D', '2', "02") +
                TransactionBytes("013124", "00000", "Fee", "000000150", 'S', '2', "X ") + "short");
  const std::set<std::string> before = FolderListing();

  const Result r = Export({"transactions", "--format", "csv"});
  EXPECT_EQ(r.status, kExportOk);
  // The sign comes from the type: 000001250 of type C is -12.50 and the S fee is -1.50, while the
  // D deposit stays positive. The date 000000 leaves the ISO column empty but is kept as stored.
  // Category "X " loses its padding and, being in no category record, has an empty description.
  EXPECT_EQ(r.out,
            "date,stored_date,check_number,description,amount,type,category,category_description,"
            "cleared,printed,bank,bank_name,file\n"
            "2024-01-05,010524,00101,\"Caf\xC3\xA9, \"\"Le\"\"\",-12.50,C,01,Food,Y,Y,1,"
            "\"First, National\",trans.fil\n"
            ",000000,00000,Pay,2000.00,D,02,Pay: net,,,2,Second,trans.fil\n"
            "2024-01-31,013124,00000,Fee,-1.50,S,X,,,,2,Second,trans.fil\n");
  EXPECT_NE(r.err.find("trans.fil: the last 5 bytes are not a whole record"), std::string::npos)
      << r.err;
  EXPECT_EQ(FolderListing(), before);  // nothing created or changed
}

TEST_F(ExportTest, JournalPostsToBankAndCategoryAccountsAndLeavesOutWhatItCannotDate) {
  WriteHousehold();
  // Five of these seven records become entries. The last two are whole and not deleted, but one
  // has a type the journal cannot place and the other has no date.
  WriteFile(
      "trans.fil",
      TransactionBytes("010101", "00000", "Balance Forward", "999990000", 'D', '2', "ZZ", '0',
                       'Y') +
          Cleared(TransactionBytes("010524", "00101", "Rent; June", "000001250", 'C', '1', "01")) +
          TransactionBytes("010624", "00000", "Pay", "000200000", 'D', '1', "02") +
          TransactionBytes("010724", "00000", "Interest", "000000007", 'I', '2', "  ") +
          TransactionBytes("010824", "00000", "Fee", "000000150", 'S', '2', "QQ") +
          TransactionBytes("013024", "00000", "Odd type", "000000150", 'X', '1', "01") +
          TransactionBytes("000000", "00000", "No date", "000000150", 'C', '1', "01"));
  const Result r = Export({"transactions", "--format", "journal"});
  EXPECT_EQ(r.status, kExportOk);
  // The bank posting carries the signed amount and the other posting its opposite, so each entry
  // adds up to zero, as with 0.07 and -0.07. Blank or unknown categories go to uncategorized,
  // under income for the interest and under expenses for the fee. Check number 00000 is not shown,
  // and the star appears for the cleared records.
  EXPECT_EQ(r.out,
            "2001-01-01 * Balance Forward\n"
            "    assets:bank:2 Second  -100.00\n"
            "    equity:opening balances  100.00\n\n"
            "2024-01-05 * (00101) Rent, June\n"
            "    assets:bank:1 First, National  -12.50\n"
            "    expenses:01 Food  12.50\n\n"
            "2024-01-06 Pay\n"
            "    assets:bank:1 First, National  2000.00\n"
            "    income:02 Pay%3A net  -2000.00\n\n"
            "2024-01-07 Interest\n"
            "    assets:bank:2 Second  0.07\n"
            "    income:uncategorized  -0.07\n\n"
            "2024-01-08 Fee\n"
            "    assets:bank:2 Second  -1.50\n"
            "    expenses:uncategorized  1.50\n\n");
  // Records are counted from 1 in the notes, so the odd type is number 6. Leaving records out does
  // not change the status, which is still kExportOk.
  EXPECT_NE(r.err.find("record 6 (013024 Odd type) is left out of the journal: its type"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("record 7 (000000 No date) is left out of the journal: its date"),
            std::string::npos)
      << r.err;
}

TEST_F(ExportTest, ArchivesComeOldestFirstAndTheirBalanceForwardIsNotCountedTwice) {
  WriteHousehold();
  // Carries forward the 100.00 deposited in the 1999 archive below.
  const std::string bf00 =
      TransactionBytes("010100", "00000", "Balance Forward", "000010000", 'D', '1', "ZZ", '0', 'Y');
  WriteFile("trans.a99",
            Cleared(TransactionBytes("063099", "00000", "Old pay", "000010000", 'D', '1', "02")));
  // Written in capitals, yet expected below as trans.a00: archives are found whatever their case
  // and named in small letters.
  WriteFile("TRANS.A00", bf00 + Cleared(TransactionBytes("063000", "00000", "Pay", "000000500", 'D',
                                                         '1', "02")));
  // 105.00 is the 100.00 carried into 2000 and the 5.00 paid in during that year.
  WriteFile("trans.fil", TransactionBytes("010101", "00000", "Balance Forward", "000010500", 'D',
                                          '1', "ZZ", '0', 'Y'));

  // Pivot 50: 1999 before 2000; pivot 0: 1900 before 1999.
  EXPECT_EQ(ArchiveNames(*fs, 50), (std::vector<std::string>{"trans.a99", "trans.a00"}));
  EXPECT_EQ(ArchiveNames(*fs, 0), (std::vector<std::string>{"trans.a00", "trans.a99"}));

  const Result csv = Export({"transactions", "--format", "csv", "--archives"});
  EXPECT_EQ(csv.status, kExportOk);
  EXPECT_NE(csv.out.find("1999-06-30,063099"), std::string::npos);
  // find gives npos, the largest size_t, for a text that is absent, so a missing 1999 row fails
  // here too.
  EXPECT_LT(csv.out.find("1999-06-30"), csv.out.find("2000-06-30"));
  EXPECT_LT(csv.out.find(",trans.a00\n"), csv.out.find(",trans.fil\n"));

  // The deposits of 100.00 and 5.00 are posted from the archives themselves. Posting the two
  // forwarded balances of 100.00 and 105.00 as well would bring the bank to 310.00 instead of
  // 105.00.
  const Result journal = Export({"transactions", "--format", "journal", "--archives"});
  EXPECT_EQ(journal.status, kExportOk);
  // Both Balance Forward records sum up archives exported before them.
  EXPECT_EQ(journal.out.find("equity:opening balances"), std::string::npos) << journal.out;
  // The forwarded balance stays visible as a comment line, which no journal reader adds up.
  EXPECT_NE(journal.out.find("; 2000-01-01 Balance Forward of assets:bank:1 First, National, "
                             "100.00, sums up the archive exported above"),
            std::string::npos)
      << journal.out;

  // Without the archives the Balance Forward is the opening balance.
  const Result alone = Export({"transactions", "--format", "journal"});
  // Negative because equity is the other side of the 105.00 that the bank account receives.
  EXPECT_NE(alone.out.find("equity:opening balances  -105.00"), std::string::npos) << alone.out;
}

TEST_F(ExportTest, AMissingFileIsAnErrorAndWritesNothing) {
  const std::set<std::string> before = FolderListing();
  for (const char* what :
       {"transactions", "budgets", "assets", "investments", "inventory", "cards", "recurring"}) {
    // The format is given for all of them: transactions must have one and the others accept csv.
    const Result r = Export({what, "--format", "csv"});
    EXPECT_EQ(r.status, kExportFailed) << what;
    // Not even the CSV header may come out, so the file has to be opened before the first line is
    // written.
    EXPECT_EQ(r.out, "") << what;
    EXPECT_NE(r.err.find("no such file"), std::string::npos) << r.err;
  }
  WriteFile("trans.a80", "");  // an archive there, trans.fil not
  // The archive comes first in the output order, so a missing trans.fil has to be noticed before
  // any archive is exported.
  EXPECT_EQ(Export({"transactions", "--format", "journal", "--archives"}).out, "");
  // The one file more is the archive this test wrote itself.
  EXPECT_EQ(FolderListing().size(), before.size() + 1);
}

TEST_F(ExportTest, EveryRecordFileGivesEveryField) {
  WriteHousehold();
  // Each record is spelled out at full length, with the header and row it must give. The December
  // budget 9500000 keeps its leading 9 as a plain digit. Quantity and price have four decimals and
  // the extended price two: 000150000 is 15.0000 but 000303510 is 3035.10. A date of 000000 gives
  // an empty ISO column beside the stored text, and an amount of spaces reads as 0.00.
  struct Case {
    const char* what;
    const char* file;
    std::string record;
    const char* header;
    const char* row;
  } cases[] = {
      {"budgets", "tcode.fil",
       "01" + Padded("Food", 30) +
           "000010000002000000300000040000005000000600000070000008000000900000100000011009500000" +
           std::string(24, '0'),
       "code,description,jan,feb,mar,apr,may,jun,jul,aug,sep,oct,nov,dec",
       "01,Food,100,200,300,400,500,600,700,800,900,1000,1100,9500000"},
      {"assets", "asset.fil", "10000" + Padded("Cash, \"petty\"", 30) + "000012345      ",
       "account,description,value", "10000,\"Cash, \"\"petty\"\"\",123.45"},
      {"investments", "invst.fil",
       "20001" + Padded("Fund", 30) +
           "000150000"
           "000201234"
           "000303510"
           "123124"
           "       ",
       "account,description,quantity,price,extended_price,date,date_stored",
       "20001,Fund,15.0000,20.1234,3035.10,2024-12-31,123124"},
      {"inventory", "HSEINV.fil",
       Padded("Den", 10) + Padded("Sofa", 30) +
           "070190"
           "000050000" +
           Padded("Big Store", 20) +
           "000025000"
           "000000" +
           Padded("Two years", 10) + Padded("12345", 10) + Padded("M-1", 10) + Padded("Blue", 30) +
           Padded("Worn", 30),
       "location,description,date_purchased,date_purchased_stored,purchase_price,place_purchased,"
       "current_value,date_valued,date_valued_stored,warranty_period,serial_number,model_number,"
       "comments_1,comments_2",
       "Den,Sofa,1990-07-01,070190,500.00,Big Store,250.00,,000000,Two years,12345,M-1,Blue,Worn"},
      {"cards", "indxcd.fil",
       Padded("M\x81ller", 20) + Padded("Ann", 20) + Padded("1 Main St", 20) + Padded("Apt 2", 20) +
           Padded("Springfield", 15) + "IL" + Padded("62701", 9) + Padded("217-555-0100", 14) +
           Padded("Aunt", 20) + Padded("Birthday 5/1", 20),
       "last_name,first_name,address_1,address_2,city,state,zip,telephone,memo_1,memo_2",
       "M\xC3\xBCller,Ann,1 Main St,Apt 2,Springfield,IL,62701,217-555-0100,Aunt,Birthday 5/1"},
      {"recurring", "recur.fil", "Dummy Record" + std::string(150, ' '),
       "name_1,name_2,name_3,name_4,memo,amount,category,last_date,last_date_stored,check_number",
       "Dummy Record,,,,,0.00,,,,"},
  };
  for (const Case& c : cases) {
    std::string deleted = c.record;
    deleted[0] = '\xFF';
    // Replaces the household's own file where there is one, as with tcode.fil. Two records and one
    // byte leave a remainder of 1 whatever the record length.
    WriteFile(c.file, c.record + deleted + "x");
    // No --format here: outside transactions, CSV is the default.
    const Result r = Export({c.what});
    EXPECT_EQ(r.status, kExportOk) << c.what;
    // Compared whole, so a row from the deleted copy or from the stray byte would fail the test.
    EXPECT_EQ(r.out, std::string(c.header) + "\n" + c.row + "\n") << c.what;
    // The length in the message must equal the size of the record built above, which ties each
    // file's record length to its fields.
    EXPECT_NE(
        r.err.find("the last 1 bytes are not a whole record of " + std::to_string(c.record.size())),
        std::string::npos)
        << c.what << ": " << r.err;
  }
}

}  // namespace
}  // namespace norva
