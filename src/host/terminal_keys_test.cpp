// The terminal host's translations, without a terminal.
#include "host/terminal_keys.h"

#include <curses.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "host/host.h"

namespace norva::terminal {
namespace {

std::string Delivered(const KeyBytes& k) {
  if (k.kind == KeyBytes::Kind::kIgnore) return "ignore";
  if (k.kind == KeyBytes::Kind::kReject) return "reject";
  return std::string(reinterpret_cast<const char*>(k.bytes), k.count);
}

std::string Ext(uint8_t scan) { return std::string(1, '\0') + static_cast<char>(scan); }

TEST(TranslateKeyTest, CursesKeysBecomeDosKeyBytes) {
  struct Case {
    bool isKeyCode;
    uint32_t code;
    std::string want;
  };
  const Case cases[] = {
      {true, KEY_F(1), Ext(0x3B)},  {true, KEY_F(5), Ext(0x3F)},
      {true, KEY_F(10), Ext(0x44)}, {true, KEY_UP, Ext(0x48)},
      {true, KEY_DOWN, Ext(0x50)},  {true, KEY_LEFT, Ext(0x4B)},
      {true, KEY_RIGHT, Ext(0x4D)}, {true, KEY_PPAGE, Ext(0x49)},
      {true, KEY_NPAGE, Ext(0x51)}, {true, KEY_HOME, Ext(0x47)},
      {true, KEY_END, Ext(0x4F)},   {true, KEY_IC, Ext(0x52)},
      {true, KEY_DC, Ext(0x53)},    {true, KEY_BACKSPACE, "\x08"},
      {false, 0x7F, "\x08"},        {false, 0x08, "\x08"},
      {true, KEY_ENTER, "\x0D"},    {false, '\r', "\x0D"},
      {false, '\n', "\x0D"},        {false, 0x1B, "\x1B"},
      {false, '\t', "\x09"},        {false, 'c', "c"},
      {false, U'\u00E9', "\x82"},    // é
      {false, U'\u00A3', "\x9C"},    // £
      {false, U'\u20AC', "reject"},  // € is not in code page 437
      {false, 0x1F600, "reject"},   {true, KEY_F(20), "reject"},
      {true, KEY_MOUSE, "ignore"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Delivered(TranslateKey(c.isKeyCode, c.code)), c.want) << c.isKeyCode << " " << c.code;
  }
}

// The sequences that reached NORVA as an Escape and letters before they were
// bound: tmux's Home under TERM=xterm, the Linux console's F1, F9 and F10 in
// the vt220 form under TERM=vt100, PuTTY's F1.
TEST(CommonKeySequencesTest, KeysTerminalsSendBecomeTheirDosKeys) {
  struct Case {
    std::string sequence;
    std::string want;
  };
  const Case cases[] = {
      {"\033[1~", Ext(0x47)},  {"\033[7~", Ext(0x47)},  {"\033OH", Ext(0x47)},
      {"\033[4~", Ext(0x4F)},  {"\033[F", Ext(0x4F)},   {"\033[[A", Ext(0x3B)},
      {"\033[11~", Ext(0x3B)}, {"\033OP", Ext(0x3B)},   {"\033[[E", Ext(0x3F)},
      {"\033[20~", Ext(0x43)}, {"\033[21~", Ext(0x44)}, {"\033[A", Ext(0x48)},
      {"\033OB", Ext(0x50)},   {"\033[5~", Ext(0x49)},  {"\033[6~", Ext(0x51)},
      {"\033OM", "\x0D"},
  };
  std::set<std::string> seen;
  for (const KeySequence& k : CommonKeySequences()) {
    std::string sequence = k.sequence;
    EXPECT_EQ(sequence[0], '\033');
    EXPECT_TRUE(seen.insert(sequence).second) << "bound twice: " << sequence.substr(1);
    EXPECT_EQ(TranslateKey(true, static_cast<uint32_t>(k.code)).kind, KeyBytes::Kind::kKey)
        << sequence.substr(1);
  }
  for (const Case& c : cases) {
    bool found = false;
    for (const KeySequence& k : CommonKeySequences()) {
      if (c.sequence != k.sequence) continue;
      found = true;
      EXPECT_EQ(Delivered(TranslateKey(true, static_cast<uint32_t>(k.code))), c.want)
          << c.sequence.substr(1);
    }
    EXPECT_TRUE(found) << "not bound: " << c.sequence.substr(1);
  }
}

// Feeds what followed an unmatched Escape; returns how many characters the
// sequence took and how it ended ("key" when the Escape stood alone).
std::pair<size_t, std::string> Tail(const std::u32string& after) {
  EscapeSequenceTail tail;
  for (size_t i = 0; i < after.size(); ++i) {
    switch (tail.Feed(after[i])) {
      case EscapeSequenceTail::Step::kNotSequence:
        return {i, "key"};
      case EscapeSequenceTail::Step::kMore:
        break;
      case EscapeSequenceTail::Step::kEnd:
        return {i + 1, "end"};
    }
  }
  return {after.size(), "more"};
}

TEST(EscapeSequenceTailTest, SwallowsWholeSequencesAndNothingBehindThem) {
  struct Case {
    std::u32string after;
    size_t taken;
    std::string how;
  };
  const Case cases[] = {
      {U"[99~x", 4, "end"},                        // an unknown vt220 key, then the next key
      {U"[1;5Hx", 5, "end"},                       // Ctrl-Home with a modifier
      {U"[[Fx", 3, "end"},                         // the Linux console's form
      {U"OPx", 2, "end"},    {U"O5Px", 3, "end"},  // SS3, with a modifier
      {U"[", 1, "more"},                           // cut off: the host waits for the rest
      {U"[1\x1b", 3, "end"},                       // broken off by a control character
      {U"x", 0, "key"},                            // Alt-x or Escape then x: the Escape is a key
      {U"\x1b", 0, "key"},   {U"\u00e9", 0, "key"},
  };
  for (const Case& c : cases) {
    std::pair<size_t, std::string> got = Tail(c.after);
    EXPECT_EQ(got.first, c.taken) << c.how;
    EXPECT_EQ(got.second, c.how) << c.taken;
  }
  // Parameters without end do not hold the keyboard for ever.
  EXPECT_EQ(Tail(U"[" + std::u32string(100, U'1')).second, "end");
}

TEST(ColourTest, PcColourOrderIsNotAnsiOrder) {
  EXPECT_EQ(AnsiColour(0), COLOR_BLACK);
  EXPECT_EQ(AnsiColour(1), COLOR_BLUE);
  EXPECT_EQ(AnsiColour(2), COLOR_GREEN);
  EXPECT_EQ(AnsiColour(3), COLOR_CYAN);
  EXPECT_EQ(AnsiColour(4), COLOR_RED);
  EXPECT_EQ(AnsiColour(5), COLOR_MAGENTA);
  EXPECT_EQ(AnsiColour(6), COLOR_YELLOW);  // brown
  EXPECT_EQ(AnsiColour(7), COLOR_WHITE);   // light grey
}

TEST(ColourTest, EveryAttributeGetsAPairWithItsOwnColours) {
  for (Palette palette : {Palette::k8, Palette::k16}) {
    std::set<int> pairs;
    for (int attr = 0; attr < 0x80; ++attr) {
      PairColours p = PairFor(static_cast<uint8_t>(attr), palette);
      ASSERT_GE(p.pair, 0);
      ASSERT_LT(p.pair, PairCount(palette));
      // Blink is ignored: 80h-FFh look like 00h-7Fh.
      EXPECT_EQ(PairFor(static_cast<uint8_t>(attr | 0x80), palette).pair, p.pair);
      PairColours init = ColoursOfPair(p.pair, palette);
      int fg = AnsiColour(attr & 7) + (palette == Palette::k16 && (attr & 8) ? 8 : 0);
      EXPECT_EQ(init.fg, fg) << attr;
      EXPECT_EQ(init.bg, AnsiColour((attr >> 4) & 7)) << attr;
      EXPECT_EQ(p.bold, palette == Palette::k8 && (attr & 8) != 0) << attr;
      pairs.insert(p.pair);
    }
    EXPECT_EQ(pairs.size(), palette == Palette::k16 ? 128u : 64u);
  }
  // Pair 0 is the terminal's own; only light grey on black may use it, so
  // the shadows (00h) really are black on black.
  EXPECT_EQ(PairFor(0x07, Palette::k8).pair, 0);
  EXPECT_NE(PairFor(0x00, Palette::k8).pair, 0);
  EXPECT_NE(PairFor(0x00, Palette::k16).pair, 0);
  PairColours yellowOnBlue = PairFor(0x1E, Palette::k16);
  EXPECT_EQ(yellowOnBlue.fg, COLOR_YELLOW + 8);
  EXPECT_EQ(yellowOnBlue.bg, COLOR_BLUE);
}

TEST(ColourTest, TerminalWithoutColourShowsHighlightsAsReverse) {
  struct Case {
    uint8_t attr;
    bool reverse, bold, underline, hidden;
  };
  const Case cases[] = {
      {0x07, false, false, false, false}, {0x70, true, false, false, false},
      {0x0F, false, true, false, false},  {0x00, false, false, false, true},
      {0x01, false, false, true, false},  {0x20, true, false, false, false},
      {0x1E, false, true, false, false},  {0x72, true, false, false, false},
      {0xF0, true, false, false, false},
  };
  for (const Case& c : cases) {
    MonoStyle s = MonoStyleOf(c.attr);
    EXPECT_EQ(s.reverse, c.reverse) << int(c.attr);
    EXPECT_EQ(s.bold, c.bold) << int(c.attr);
    EXPECT_EQ(s.underline, c.underline) << int(c.attr);
    EXPECT_EQ(s.hidden, c.hidden) << int(c.attr);
  }
}

TEST(AsciiFallbackTest, LinesAndCornersStayReadable) {
  EXPECT_EQ(AsciiFallback(0xC9), '+');
  EXPECT_EQ(AsciiFallback(0xCD), '-');
  EXPECT_EQ(AsciiFallback(0xBA), '|');
  EXPECT_EQ(AsciiFallback(0xC5), '+');
  EXPECT_EQ(AsciiFallback(0xDB), '#');
  EXPECT_EQ(AsciiFallback('A'), 'A');
  EXPECT_EQ(AsciiFallback(0x00), ' ');
  EXPECT_EQ(AsciiFallback(0x82), '?');
}

TEST(LineDrawingLetterTest, FramesKeepTheirShapeWithoutUnicode) {
  const std::pair<uint8_t, char> cases[] = {
      {0xC9, 'l'}, {0xBB, 'k'}, {0xC8, 'm'}, {0xBC, 'j'}, {0xCD, 'q'}, {0xBA, 'x'}, {0xDA, 'l'},
      {0xC4, 'q'}, {0xB3, 'x'}, {0xC5, 'n'}, {0xCC, 't'}, {0xB9, 'u'}, {0xCB, 'w'}, {0xCA, 'v'},
      {0xB1, 'a'}, {0xDB, '0'}, {'A', 0},    {0x82, 0},   {0x00, 0},   {0xFF, 0},
  };
  for (const auto& [ch, letter] : cases) EXPECT_EQ(LineDrawingLetter(ch), letter) << int(ch);
}

}  // namespace
}  // namespace norva::terminal
