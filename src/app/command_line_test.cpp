/*
 * Checks the version text, the parsing of the main command line and the wrapping of messages.
 * Parsing and wrapping are driven by tables, and a failure reports the words or text of its case.
 * No folder or host is set up, so the functions must work from their arguments alone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app.h"

namespace norva {
namespace {

TEST(CommandLineTest, VersionSaysTheScreensVersionFirst) {
  const std::string text = VersionText();
  // A search limited to position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(text.rfind("norva 3.1", 0), 0u) << text;
  EXPECT_EQ(text.back(), '\n');
}

TEST(CommandLineTest, PrinterOptionsAndTheViewer) {
  using Action = CommandLine::Action;
  struct Case {
    std::vector<std::string> args;
    Action action;
    const char* folder;
    const char* printer;
    bool raw;
  };
  // "view" is a subcommand only as a bare first word; "./view", or "view" after "--", names a
  // folder. The viewer takes no printer option and at most one folder.
  const Case cases[] = {
      {{"--printer", "lp -d office"}, Action::kRun, "", "lp -d office", false},
      {{"--printer=lp | cat", "--printer-raw", "money"}, Action::kRun, "money", "lp | cat", true},
      {{"view"}, Action::kView, "", "", false},
      {{"view", "money"}, Action::kView, "money", "", false},
      {{"view", "--help"}, Action::kHelp, "", "", false},
      {{"./view"}, Action::kRun, "./view", "", false},
      {{"--", "view"}, Action::kRun, "view", "", false},
      {{"--printer"}, Action::kBad, "", "", false},
      {{"--printer="}, Action::kBad, "", "", false},
      {{"view", "--printer", "lp"}, Action::kBad, "", "", false},
      {{"view", "a", "b"}, Action::kBad, "", "", false},
  };
  for (const Case& c : cases) {
    const CommandLine line = ParseCommandLine(c.args);
    const std::string what = c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : "");
    EXPECT_EQ(line.action, c.action) << what;
    // For a bad line only the error text is required; its other fields are not checked.
    if (c.action == Action::kBad) {
      EXPECT_FALSE(line.error.empty()) << what;
      continue;
    }
    EXPECT_EQ(line.folder, c.folder) << what;
    EXPECT_EQ(line.options.printerCommand, c.printer) << what;
    // An empty printer command is a bad line, so in an accepted line a given printer has text.
    EXPECT_EQ(line.printerGiven, *c.printer != '\0') << what;
    EXPECT_EQ(line.options.printerRaw, c.raw) << what;
  }
}

TEST(CommandLineTest, MessagesWrapAtWordBoundaries) {
  // Width 7 just holds "aaa bbb", while width 6 breaks after each word. A word longer than the
  // width stays whole on its own line.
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
  // Each break must have replaced exactly one space, or the text would not come back unchanged.
  for (char& c : message) c = c == '\n' ? ' ' : c;
  EXPECT_EQ(message, original);  // only spaces became line ends
}

}  // namespace
}  // namespace norva
