#include "host/terminal_keys.h"

#include <curses.h>

#include "host/cp437.h"
#include "host/host.h"

namespace norva::terminal {
namespace {

KeyBytes Plain(uint8_t byte) {
  KeyBytes k;
  k.kind = KeyBytes::Kind::kKey;
  k.bytes[0] = byte;
  k.count = 1;
  return k;
}

KeyBytes Extended(uint8_t scan) {
  KeyBytes k;
  k.kind = KeyBytes::Kind::kKey;
  k.bytes[0] = key::kExtended;
  k.bytes[1] = scan;
  k.count = 2;
  return k;
}

KeyBytes Reject() {
  KeyBytes k;
  k.kind = KeyBytes::Kind::kReject;
  return k;
}

struct CodeScan {
  int code;
  uint8_t scan;
};

// Keypad keys (A1 ... C3) and the Find/Select pair stand for Home, PgUp,
// End and PgDn on terminals that send them for those keys.
constexpr CodeScan kExtendedKeys[] = {
    {KEY_UP, key::kUp},       {KEY_DOWN, key::kDown},     {KEY_LEFT, key::kLeft},
    {KEY_RIGHT, key::kRight}, {KEY_PPAGE, key::kPgUp},    {KEY_NPAGE, key::kPgDn},
    {KEY_HOME, key::kHome},   {KEY_END, key::kEnd},       {KEY_IC, key::kIns},
    {KEY_DC, key::kDel},      {KEY_A1, key::kHome},       {KEY_A3, key::kPgUp},
    {KEY_C1, key::kEnd},      {KEY_C3, key::kPgDn},       {KEY_FIND, key::kHome},
    {KEY_SELECT, key::kEnd},  {KEY_BTAB, key::kShiftTab}, {KEY_F(11), key::kF11},
    {KEY_F(12), key::kF12},
};

constexpr KeySequence kCommonSequences[] = {
    // Cursor keys in both the normal and the application form.
    {"\033[A", KEY_UP},
    {"\033[B", KEY_DOWN},
    {"\033[C", KEY_RIGHT},
    {"\033[D", KEY_LEFT},
    {"\033OA", KEY_UP},
    {"\033OB", KEY_DOWN},
    {"\033OC", KEY_RIGHT},
    {"\033OD", KEY_LEFT},
    // Home and End as xterm, the vt220 family (tmux, screen, the Linux
    // console, PuTTY) and rxvt send them.
    {"\033[H", KEY_HOME},
    {"\033OH", KEY_HOME},
    {"\033[1~", KEY_HOME},
    {"\033[7~", KEY_HOME},
    {"\033[F", KEY_END},
    {"\033OF", KEY_END},
    {"\033[4~", KEY_END},
    {"\033[8~", KEY_END},
    {"\033[2~", KEY_IC},
    {"\033[3~", KEY_DC},
    {"\033[5~", KEY_PPAGE},
    {"\033[6~", KEY_NPAGE},
    // F1-F4 in xterm's SS3 form, the vt220 form and the Linux console's
    // (which has F5 too); F5-F12 as nearly every terminal sends them.
    {"\033OP", KEY_F(1)},
    {"\033OQ", KEY_F(2)},
    {"\033OR", KEY_F(3)},
    {"\033OS", KEY_F(4)},
    {"\033[11~", KEY_F(1)},
    {"\033[12~", KEY_F(2)},
    {"\033[13~", KEY_F(3)},
    {"\033[14~", KEY_F(4)},
    {"\033[[A", KEY_F(1)},
    {"\033[[B", KEY_F(2)},
    {"\033[[C", KEY_F(3)},
    {"\033[[D", KEY_F(4)},
    {"\033[[E", KEY_F(5)},
    {"\033[15~", KEY_F(5)},
    {"\033[17~", KEY_F(6)},
    {"\033[18~", KEY_F(7)},
    {"\033[19~", KEY_F(8)},
    {"\033[20~", KEY_F(9)},
    {"\033[21~", KEY_F(10)},
    {"\033[23~", KEY_F(11)},
    {"\033[24~", KEY_F(12)},
    {"\033[Z", KEY_BTAB},
    {"\033OM", KEY_ENTER},
};

// Longer than any key a terminal sends: the rest is not a key sequence.
constexpr int kLongestSequence = 32;

// Brightness of the sixteen PC colours (0-255), for choosing reverse video
// on a terminal without colour.
constexpr int kLuminance[16] = {0,  19,  100, 119, 51,  70,  101, 170,
                                85, 104, 185, 204, 135, 154, 236, 255};

}  // namespace

KeyBytes TranslateKey(bool isKeyCode, uint32_t code) {
  if (isKeyCode) {
    int c = static_cast<int>(code);
    if (c >= KEY_F(1) && c <= KEY_F(10)) return Extended(key::FunctionKey(c - KEY_F(1) + 1));
    if (c == KEY_BACKSPACE) return Plain(key::kBackspace);
    if (c == KEY_ENTER) return Plain(key::kEnter);
    for (const CodeScan& k : kExtendedKeys) {
      if (k.code == c) return Extended(k.scan);
    }
    if (c == KEY_RESIZE || c == KEY_MOUSE || c == KEY_B2) return KeyBytes{};
    return Reject();
  }
  if (code == '\r' || code == '\n') return Plain(key::kEnter);
  if (code == 0x7F || code == key::kBackspace) return Plain(key::kBackspace);
  // Ctrl-@ is an extended key on the PC keyboard.
  if (code == 0) return Extended(key::kCtrlAt);
  if (code < 0x20) return Plain(static_cast<uint8_t>(code));
  if (std::optional<uint8_t> ch = UnicodeToCp437(static_cast<char32_t>(code))) return Plain(*ch);
  return Reject();
}

std::span<const KeySequence> CommonKeySequences() { return kCommonSequences; }

EscapeSequenceTail::Step EscapeSequenceTail::Feed(uint32_t c) {
  if (++length_ > kLongestSequence) return Step::kEnd;
  switch (state_) {
    case State::kStart:
      if (c == '[') {
        state_ = State::kCsi;
        return Step::kMore;
      }
      if (c == 'O') {
        state_ = State::kSs3;
        return Step::kMore;
      }
      return Step::kNotSequence;
    case State::kCsi:
      if (c == '[') {
        state_ = State::kLinuxKey;
        return Step::kMore;
      }
      state_ = State::kCsiParams;
      [[fallthrough]];
    case State::kCsiParams:
      // Parameter and intermediate bytes go on; a final byte (or anything
      // that cannot be part of a sequence) ends it.
      return c >= 0x20 && c <= 0x3F ? Step::kMore : Step::kEnd;
    case State::kLinuxKey:
      return Step::kEnd;
    case State::kSs3:
      // ESC O 5 P and the like carry a modifier before the final byte.
      return c >= 0x30 && c <= 0x3F ? Step::kMore : Step::kEnd;
  }
  return Step::kEnd;
}

int AnsiColour(int pcColour) {
  // PC order puts blue in bit 0 and red in bit 2; ANSI the other way round.
  static constexpr int kAnsi[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                   COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};
  return kAnsi[pcColour & 7];
}

PairColours PairFor(uint8_t attr, Palette palette) {
  PairColours p;
  p.fg = AnsiColour(attr & 0x07);
  p.bg = AnsiColour((attr >> 4) & 0x07);
  bool bright = (attr & 0x08) != 0;
  if (palette == Palette::k16) {
    if (bright) p.fg += 8;
    p.pair = 1 + p.bg * 16 + p.fg;
  } else {
    p.bold = bright;
    p.pair = p.bg * 8 + (7 - p.fg);
  }
  return p;
}

PairColours ColoursOfPair(int pair, Palette palette) {
  PairColours p;
  p.pair = pair;
  if (palette == Palette::k16) {
    p.bg = (pair - 1) / 16;
    p.fg = (pair - 1) % 16;
  } else {
    p.bg = pair / 8;
    p.fg = 7 - pair % 8;
  }
  return p;
}

int PairCount(Palette palette) { return palette == Palette::k16 ? 129 : 64; }

MonoStyle MonoStyleOf(uint8_t attr) {
  int fg = attr & 0x0F;
  int bg = (attr >> 4) & 0x07;
  MonoStyle s;
  s.hidden = fg == bg;
  s.reverse = kLuminance[bg] > kLuminance[fg];
  s.bold = (attr & 0x08) != 0;
  s.underline = (attr & 0x77) == 0x01;
  return s;
}

char AsciiFallback(uint8_t ch) {
  if (ch >= 0x20 && ch < 0x7F) return static_cast<char>(ch);
  switch (ch) {
    case 0x00:
    case 0xFF:
      return ' ';
    case 0xB3:
    case 0xBA:
      return '|';
    case 0xC4:
    case 0xCD:
      return '-';
    case 0xB0:
    case 0xB1:
    case 0xB2:
    case 0xDB:
    case 0xDC:
    case 0xDD:
    case 0xDE:
    case 0xDF:
      return '#';
    case 0x10:
    case 0x1A:
      return '>';
    case 0x11:
    case 0x1B:
      return '<';
    case 0x18:
    case 0x1E:
      return '^';
    case 0x19:
    case 0x1F:
      return 'v';
    default:
      break;
  }
  if (ch >= 0xB4 && ch <= 0xDA) return '+';
  return '?';
}

char LineDrawingLetter(uint8_t ch) {
  struct Group {
    char letter;
    uint8_t chars[4];  // single, double, and the two mixed forms
  };
  static constexpr Group kGroups[] = {
      {'q', {0xC4, 0xCD, 0xC4, 0xCD}}, {'x', {0xB3, 0xBA, 0xB3, 0xBA}},
      {'l', {0xDA, 0xC9, 0xD5, 0xD6}}, {'k', {0xBF, 0xBB, 0xB8, 0xB7}},
      {'m', {0xC0, 0xC8, 0xD4, 0xD3}}, {'j', {0xD9, 0xBC, 0xBE, 0xBD}},
      {'t', {0xC3, 0xCC, 0xC6, 0xC7}}, {'u', {0xB4, 0xB9, 0xB5, 0xB6}},
      {'v', {0xC1, 0xCA, 0xCF, 0xD0}}, {'w', {0xC2, 0xCB, 0xD1, 0xD2}},
      {'n', {0xC5, 0xCE, 0xD7, 0xD8}}, {'a', {0xB0, 0xB1, 0xB2, 0xB2}},
      {'0', {0xDB, 0xDB, 0xDB, 0xDB}},
  };
  for (const Group& g : kGroups) {
    for (uint8_t c : g.chars) {
      if (c == ch) return g.letter;
    }
  }
  return 0;
}

}  // namespace norva::terminal
