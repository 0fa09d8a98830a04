// The terminal host's pure translations, kept apart from the curses calls so
// that they can be tested without a terminal: keys as curses reports them to
// DOS key bytes, PC attributes to colour pairs or plain-terminal styles, and
// code page 437 to ASCII for terminals that cannot show Unicode.
#pragma once

#include <cstdint>
#include <span>

namespace norva::terminal {

// One key from wget_wch turned into DOS key bytes.
struct KeyBytes {
  enum class Kind {
    kKey,     // deliver bytes[0..count)
    kIgnore,  // not a key the program sees (mouse, keypad centre)
    kReject,  // a key NORVA cannot take (outside code page 437): beep, drop
  };
  Kind kind = Kind::kIgnore;
  uint8_t bytes[2] = {0, 0};
  int count = 0;
};

// `isKeyCode`: wget_wch returned KEY_CODE_YES, so `code` is a curses KEY_*
// value; otherwise `code` is a typed Unicode character. Enter (CR, LF,
// KEY_ENTER) gives 0Dh, every Backspace form (KEY_BACKSPACE, 7Fh, 08h) 08h,
// the cursor and function keys a 0 byte and their scan code.
KeyBytes TranslateKey(bool isKeyCode, uint32_t code);

// Escape sequences that terminals commonly send for the keys NORVA uses,
// whatever their terminfo entry says: tmux and screen send ESC [ 1 ~ for
// Home under TERM=xterm, the Linux console ESC [ [ A for F1, PuTTY and rxvt
// ESC [ 11 ~, and a terminal set to vt100 sends F5-F10 in the ESC [ n ~
// form its entry does not list. The host binds each one curses does not
// already know, so that none of them arrives as an Escape followed by
// letters (which would leave the screen, or end the program in the main
// menu). `code` is the curses KEY_* value TranslateKey takes.
struct KeySequence {
  const char* sequence;
  int code;
};
std::span<const KeySequence> CommonKeySequences();

// The rest of an escape sequence curses could not match to any key. Feed it
// the characters that came right behind the Escape, one at a time; it tells
// whether they are a control sequence (ESC [ ... final, ESC O final, the
// Linux console's ESC [ [ letter) and when it has ended. A sequence is a key
// the terminal has and NORVA does not know (Ctrl-Home, Shift-F5 ...): the
// host drops it with a beep rather than deliver an Escape and its letters.
class EscapeSequenceTail {
 public:
  enum class Step {
    kNotSequence,  // `c` does not continue a sequence: the Escape was a key
    kMore,         // part of the sequence; feed the next character
    kEnd,          // `c` ended the sequence (or broke it off)
  };
  Step Feed(uint32_t c);

 private:
  enum class State { kStart, kCsi, kCsiParams, kLinuxKey, kSs3 };
  State state_ = State::kStart;
  int length_ = 0;
};

// PC colour (0-7, black blue green cyan red magenta brown grey) as the
// terminal's ANSI colour number (black red green yellow blue magenta cyan
// white), which is also curses' COLOR_* value.
int AnsiColour(int pcColour);

// How the colour pairs are laid out.
enum class Palette {
  k8,   // 8 colours, bright foreground shown as bold; pair 0 (the terminal's
        // default pair) is light grey on black, set with assume_default_colors,
        // so 64 pairs cover every attribute
  k16,  // 16 foreground colours (8-15 bright); pairs 1-128
};

// The pair that shows `attr` (blink bit ignored), and the foreground and
// background colour numbers that pair is initialised with. With k8,
// `bold` tells whether the bright foreground needs A_BOLD.
struct PairColours {
  int pair = 0;
  int fg = 7;
  int bg = 0;
  bool bold = false;
};
PairColours PairFor(uint8_t attr, Palette palette);
// The colours to initialise `pair` with (the inverse of PairFor).
PairColours ColoursOfPair(int pair, Palette palette);
// Pairs used: 1..PairCount(palette)-1 are initialised by the host.
int PairCount(Palette palette);

// A terminal without colour: reverse video where the background is lighter
// than the foreground (70h, the highlight bar), bold for a bright
// foreground, underline for 01h as on a monochrome adapter, hidden when
// foreground and background are the same colour (00h shadows).
struct MonoStyle {
  bool reverse = false;
  bool bold = false;
  bool underline = false;
  bool hidden = false;
};
MonoStyle MonoStyleOf(uint8_t attr);

// An ASCII stand-in for a code page 437 byte, for terminals whose locale is
// not UTF-8: lines become - | +, shades #, other non-ASCII ?.
char AsciiFallback(uint8_t ch);

// The terminal's own line-drawing character (the VT100 graphics letter
// curses' ACS_* names: 'q' a horizontal line, 'l' the upper left corner ...)
// for a code page 437 line, corner, tee, shade or block, or 0 when there is
// none. Double lines become single ones. Used where Unicode cannot be shown;
// curses turns the letter into ASCII on a terminal without line drawing.
char LineDrawingLetter(uint8_t ch);

}  // namespace norva::terminal
