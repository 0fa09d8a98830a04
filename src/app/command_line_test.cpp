#include <gtest/gtest.h>

#include <string>

#include "app/app.h"

namespace norva {
namespace {

TEST(CommandLineTest, VersionSaysTheScreensVersionFirst) {
  const std::string text = VersionText();
  EXPECT_EQ(text.rfind("norva 3.1", 0), 0u) << text;
  EXPECT_EQ(text.back(), '\n');
}

TEST(CommandLineTest, MessagesWrapAtWordBoundaries) {
  struct Case {
    const char* text;
    size_t width;
    const char* wrapped;
  } cases[] = {
      {"short words stay", 79, "short words stay"},
      {"aaa bbb ccc", 7, "aaa bbb\nccc"},
      {"aaa bbb ccc", 6, "aaa\nbbb\nccc"},
      {"averyveryverylongword x", 5, "averyveryverylongword\nx"},
      {"", 10, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(WrapWords(c.text, c.width), c.wrapped) << c.text;

  const std::string original =
      "norva: The terminal type \"dumb\" cannot place the cursor. Set TERM to the type "
      "of the terminal in use (for example \"export TERM=xterm-256color\") or run NORVA "
      "inside tmux or screen.";
  std::string message = WrapWords(original, 79);
  size_t start = 0;
  for (size_t end; (end = message.find('\n', start)) != std::string::npos; start = end + 1) {
    EXPECT_LE(end - start, 79u);
    EXPECT_NE(message[end - 1], ' ');
  }
  for (char& c : message) c = c == '\n' ? ' ' : c;
  EXPECT_EQ(message, original);  // only spaces became line ends
}

}  // namespace
}  // namespace norva
