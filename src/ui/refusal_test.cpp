#include "ui/refusal.h"

#include <gtest/gtest.h>

#include <string>

#include "console/replace_file.h"
#include "console/testutil.h"

namespace norva {
namespace {

using testing::FileExists;
using testing::WriteFile;

// The screen of a refused missing file, for both endings and both copies,
// and no refusal while the file is there or no copy is.
TEST(RefusalTest, MissingFileBesideItsCopy) {
  struct Case {
    const char* present;  // the file written before the call, "" for none
    RefusalEnds ends;
    bool refused;
    const char* copy = "";
    const char* last = "";
    const char* press = "";
  } cases[] = {
      {"some.bak", RefusalEnds::kProgram, true, "some.bak",
       "NORVA has changed nothing and ends now.", "Press any key to end."},
      {"some.bak", RefusalEnds::kScreen, true, "some.bak", "NORVA has changed nothing.",
       "Press any key to return."},
      {"some.fil.new", RefusalEnds::kScreen, true, "some.fil.new", "NORVA has changed nothing.",
       "Press any key to return."},
      {"some.fil", RefusalEnds::kProgram, false},  // with some.bak beside it
      {"", RefusalEnds::kScreen, false},
  };
  ASSERT_EQ(TemporaryFileName("some.fil"), "some.fil.new");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.present);
    testing::ScopedTempDir dir;
    if (*c.present) WriteFile(c.present, "kept");
    if (std::string(c.present) == "some.fil") WriteFile("some.bak", "old");
    ScriptHost host("x");
    Norva n(host);
    EXPECT_EQ(RefuseMissingFile(n, "some.fil", "some.bak", c.ends), c.refused);
    EXPECT_EQ(host.KeysLeft(), c.refused ? 0u : 1u);  // the key is read only when told
    if (!c.refused) {
      EXPECT_EQ(host.Text(5, 10, 20), std::string(20, ' '));
      continue;
    }
    EXPECT_FALSE(FileExists("some.fil"));
    const std::string copy = c.copy;
    const std::string lines[] = {"some.fil is missing, but " + copy + " is here.",
                                 "To carry on from that copy, copy " + copy + " to some.fil.",
                                 c.last};
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(host.Text(5 + i, 10, static_cast<int>(lines[i].size())), lines[i]);
    }
    EXPECT_EQ(host.Text(8, 10, 30), std::string(30, ' '));
    EXPECT_EQ(host.Text(9, 10, static_cast<int>(std::string(c.press).size())), c.press);
    EXPECT_EQ(host.Video().cursorRow, 24);
    EXPECT_EQ(host.Video().cursorCol, 79);
  }
}

}  // namespace
}  // namespace norva
