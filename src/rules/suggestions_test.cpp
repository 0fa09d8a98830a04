/*
 * Checks payee cleaning, the choice of one code per payee, and a build from files on disk. The
 * first two tests work in memory, passing strings to the cleaning functions and records to a
 * SuggestionBuilder; the last writes an archive and a trans.fil and goes through BuildSuggestions.
 * Both tests that build a table take their categories from Codes() and look up with Suggest, so
 * the statement side of the cleaning is exercised too.
 */
#include "rules/suggestions.h"

#include <gtest/gtest.h>

#include <string>

#include "host/test_support.h"
#include "household/testutil.h"

namespace norva {
namespace {

using testing::TransactionBytes;
using testing::WriteFile;

// ZZ and the blank code are listed on purpose: their exclusion then cannot pass merely because
// they are unknown. QQ, used below, is left out to be the unknown one.
CategoryCodeList Codes() {
  CategoryCodeList list;
  for (const char* code : {"FO", "HS", "CA", "ZZ", "  "}) list.Add(code);
  return list;
}

TEST(SuggestionsTest, PayeesAreCleanedBeforeTheyAreCompared) {
  // A dropped character leaves no space behind: US*2K4RT1 closes up to USKRT, while the spaces on
  // either side of 4471 meet and become one.
  struct Case {
    const char* text;
    const char* cleaned;
  } cases[] = {
      {"SQ *BLUE BOTTLE 4471 OAKLAND CA", "SQ BLUE BOTTLE OAKLAND CA"},
      {"  sq *blue   bottle #0932     ", "SQ BLUE BOTTLE"},
      {"AMZN MKTP US*2K4RT1", "AMZN MKTP USKRT"},
      {"12345 #*", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CleanPayee(c.text, std::string(c.text).size()), c.cleaned) << c.text;
  }
  // A statement's payee is first cut to the record's 30 characters, as
  // the import stores it.
  EXPECT_EQ(CleanStatementPayee("CAF\xC3\x89 DE LA PAIX 12 RUE DE LA GARE PARIS"),
            "CAF\x90 DE LA PAIX RUE DE LA G");
}

TEST(SuggestionsTest, TheMostUsedKnownCodeWinsAndATieGoesToTheMostRecent) {
  SuggestionBuilder builder(Codes(), 50);
  auto add = [&builder](const std::string& date, const std::string& description,
                        const std::string& code) {
    TransactionRecord r;
    const std::string bytes =
        TransactionBytes(date, "00000", description, "000001000", 'C', '1', code);
    std::memcpy(&r, bytes.data(), sizeof r);
    builder.Add(r);
  };
  // Counted: two FO beat one HS; year-end's ZZ, blanks and unknown codes
  // are never counted, however often.
  add("010526", "SQ *BLUE BOTTLE 4471", "FO");
  add("020526", "SQ *BLUE BOTTLE 0932", "FO");
  add("030526", "SQ *BLUE BOTTLE 1111", "HS");
  // Three uses of each, against two of FO, and on a later date: any of them would win if it were
  // counted.
  for (const char* code : {"ZZ", "  ", "QQ"}) {
    for (int i = 0; i < 3; ++i) add("040526", "SQ *BLUE BOTTLE", code);
  }
  // A tie: the most recent under the century rule (2001 after 1999)...
  add("123199", "CORNER STORE", "FO");
  // Two uses each. With pivot 50, 01 is 2001 and 99 is 1999, so HS has the newest use; by bare
  // year digits 99 would beat 01 and FO would win.
  add("010101", "CORNER STORE", "HS");
  add("060598", "CORNER STORE", "FO");
  add("060500", "CORNER STORE", "HS");
  // ... and on one date, the record read later.
  add("070726", "BAKERY", "HS");
  add("070726", "BAKERY", "CA");
  // Only codes nobody may be given.
  add("070726", "YEAR END", "ZZ");
  const SuggestionTable table = builder.Finish();

  struct Case {
    const char* payee;
    const char* code;  // nullptr: none
  } cases[] = {
      {"SQ *BLUE BOTTLE 9999", "FO"},
      {"sq *blue bottle", "FO"},
      {"CORNER STORE #12", "HS"},
      {"BAKERY", "CA"},
      {"YEAR END", nullptr},
      {"NEW PAYEE", nullptr},
      {"1234", nullptr},
  };
  for (const Case& c : cases) {
    SuggestionTable::Code code{};
    const bool found = table.Suggest(c.payee, &code);
    EXPECT_EQ(found, c.code != nullptr) << c.payee;
    // EXPECT_EQ does not stop the test, so an unexpected hit still gets here and must not be
    // compared with a null code.
    if (found && c.code != nullptr) {
      EXPECT_EQ(std::string(code.data(), 2), c.code) << c.payee;
    }
  }
}

TEST(SuggestionsTest, BuiltFromTheArchivesAndTransFil) {
  testing::ScopedTempDir dir;
  std::unique_ptr<FileSystem> fs = NewPosixFileSystem();
  WriteFile("trans.a25",
            TransactionBytes("030525", "00000", "GROCER", "000001000", 'C', '1', "FO") +
                TransactionBytes("030525", "00000", "GROCER", "000001000", 'C', '1', "FO"));
  WriteFile("trans.fil",
            TransactionBytes("030526", "00000", "GROCER", "000001000", 'C', '1', "HS") +
                TransactionBytes("030526", "00000", "CAFE", "000001000", 'C', '1', "CA"));
  SuggestionTable table;
  std::string error;
  ASSERT_TRUE(BuildSuggestions(*fs, Codes(), 50, &table, &error)) << error;
  SuggestionTable::Code code{};
  ASSERT_TRUE(table.Suggest("GROCER", &code));
  EXPECT_EQ(std::string(code.data(), 2), "FO");  // two in the archive beat one since
  ASSERT_TRUE(table.Suggest("CAFE", &code));
  EXPECT_EQ(std::string(code.data(), 2), "CA");
  // GROCER, though in both files under two codes, takes one entry.
  EXPECT_EQ(table.Size(), 2u);
}

}  // namespace
}  // namespace norva
