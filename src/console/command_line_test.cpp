/*
 * Runs ReadOptionValue over short command lines and checks its result, the value and the index
 * together.
 */
#include "console/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace norva {
namespace {

TEST(CommandLineTest, OptionValuesInBothFormsAndAtTheEnd) {
  struct Case {
    std::vector<std::string> args;
    OptionValue result;
    std::string value;
    size_t next;  // where *i stands afterwards
  } cases[] = {
      {{"--bank=3"}, OptionValue::kFound, "3", 0},
      {{"--bank", "3", "x"}, OptionValue::kFound, "3", 1},
      {{"--bank="}, OptionValue::kFound, "", 0},
      {{"--bank"}, OptionValue::kMissing, "", 0},
      {{"--banks=3"}, OptionValue::kAbsent, "untouched", 0},
      {{"--ban"}, OptionValue::kAbsent, "untouched", 0},
      {{"x"}, OptionValue::kAbsent, "untouched", 0},
  };
  for (const Case& c : cases) {
    size_t i = 0;
    // No case supplies this text, so it shows whether the value was written: kAbsent must leave it
    // alone, while "--bank=" and a final "--bank" both empty it and differ only in the result.
    std::string value = "untouched";
    EXPECT_EQ(ReadOptionValue(c.args, &i, "--bank", &value), c.result) << c.args[0];
    EXPECT_EQ(value, c.value) << c.args[0];
    EXPECT_EQ(i, c.next) << c.args[0];
  }
}

}  // namespace
}  // namespace norva
