#include "host/terminal_host.h"

#include <curses.h>
#include <langinfo.h>
#include <term.h>  // tputs
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <cwchar>
#include <iterator>
#include <new>

#include "host/cp437.h"
#include "host/terminal_keys.h"

namespace norva {
namespace {

// The signal handlers can reach no object, so whether curses holds the
// terminal, and what puts it back, are kept here. A handler may only do what
// is safe in one: set a flag, or write bytes and reset the terminal's modes
// with plain system calls; curses is never called from a handler.
volatile sig_atomic_t gCursesActive = 0;
// The signal that asked the run to end (Ctrl-C, SIGTERM, SIGHUP, SIGQUIT),
// or 0. The next key read sees it and ends the run through RunInterrupted.
volatile sig_atomic_t gEndSignal = 0;
struct termios gSavedModes;
bool gHaveSavedModes = false;
// The terminal's own "leave full-screen mode" bytes, looked up at start.
char gResetBytes[128];
size_t gResetLength = 0;

// SIGQUIT asks to end as the others do (its core dump would tell nothing of
// use here), so it too leaves the screens to save what they keep.
constexpr int kEndSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
struct sigaction gPreviousEnd[std::size(kEndSignals)];
struct sigaction gPrevious[std::size(kFatalSignals)];

extern "C" void OnEndSignal(int sig) { gEndSignal = sig; }

// Puts the terminal back, then lets the signal take its usual course.
// Printed bytes were written out when the program last waited for a key.
extern "C" void OnFatalSignal(int sig) {
  if (gCursesActive) {
    gCursesActive = 0;
    if (gResetLength > 0 && ::write(STDOUT_FILENO, gResetBytes, gResetLength) < 0) {
      // nothing more can be done from here
    }
    if (gHaveSavedModes) tcsetattr(STDIN_FILENO, TCSANOW, &gSavedModes);
  }
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

// The bytes that leave the alternate screen, show the cursor and reset the
// colours, for the fatal-signal handler.
void NoteResetBytes() {
  gResetLength = 0;
  for (const char* name : {"sgr0", "cnorm", "rmcup"}) {
    const char* value = tigetstr(name);
    if (!value || value == reinterpret_cast<const char*>(-1)) continue;
    const size_t length = std::strlen(value);
    if (gResetLength + length > sizeof gResetBytes) break;
    std::memcpy(gResetBytes + gResetLength, value, length);
    gResetLength += length;
  }
}

void InstallSignalHandlers() {
  for (size_t i = 0; i < std::size(kEndSignals); ++i) {
    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sa_handler = OnEndSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;  // no restart: a key wait in progress returns at once
    sigaction(kEndSignals[i], &sa, &gPreviousEnd[i]);
  }
  for (size_t i = 0; i < std::size(kFatalSignals); ++i) {
    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sa_handler = OnFatalSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESETHAND;
    sigaction(kFatalSignals[i], &sa, &gPrevious[i]);
  }
}

void RemoveSignalHandlers() {
  for (size_t i = 0; i < std::size(kEndSignals); ++i) {
    sigaction(kEndSignals[i], &gPreviousEnd[i], nullptr);
  }
  for (size_t i = 0; i < std::size(kFatalSignals); ++i) {
    sigaction(kFatalSignals[i], &gPrevious[i], nullptr);
  }
}

// How long one wait for a key lasts before the end flag is looked at again,
// in case the terminal library restarts its read after a signal.
constexpr int kKeyPollMs = 200;

long long NowMs() {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

bool LocaleIsUtf8() {
  const char* codeset = nl_langinfo(CODESET);
  return codeset && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

// The user's character set. With no locale set at all (a bare ssh or
// container session) the terminal is almost surely UTF-8 anyway.
bool ChooseLocale() {
  std::setlocale(LC_CTYPE, "");
  if (LocaleIsUtf8()) return true;
  bool unset = !std::getenv("LC_ALL") && !std::getenv("LC_CTYPE") && !std::getenv("LANG");
  if (unset && std::setlocale(LC_CTYPE, "C.UTF-8")) return LocaleIsUtf8();
  return false;
}

// Whether the terminal's entry has the string capability `name`.
bool HasCapability(const char* name) {
  const char* value = tigetstr(name);
  return value && value != reinterpret_cast<const char*>(-1) && *value;
}

constexpr int kEscapeDelayMs = 25;

// What to do about a terminal type NORVA cannot use.
constexpr char kTermHint[] =
    " Set TERM to the type of the terminal in use (for example"
    " \"export TERM=xterm-256color\") or run NORVA inside tmux or screen.";

constexpr char kTooSmall1[] = "NORVA needs a terminal of at least 80 x 25.";
constexpr char kTooSmall2[] = "Please make this one larger.";

}  // namespace

TerminalHost::TerminalHost() : files_(NewPosixFileSystem()), spool_(*files_) {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    error_ = "NORVA must run in a terminal.";
    return;
  }
  const char* term = std::getenv("TERM");
  if (!term || !*term) {
    error_ = std::string("TERM is not set, so the terminal type is unknown.") + kTermHint;
    return;
  }
  utf8_ = ChooseLocale();
  gHaveSavedModes = tcgetattr(STDIN_FILENO, &gSavedModes) == 0;
  SCREEN* screen = newterm(nullptr, stdout, stdin);
  if (!screen) {
    error_ =
        std::string("The terminal type \"") + term + "\" is not known on this system." + kTermHint;
    return;
  }
  // A terminal that cannot place the cursor (TERM=dumb, an editor's shell
  // buffer) would get the screen as one long garbled line.
  if (!HasCapability("cup")) {
    endwin();
    delscreen(screen);
    error_ = std::string("The terminal type \"") + term + "\" cannot place the cursor." + kTermHint;
    return;
  }
  alternateScreen_ = HasCapability("rmcup");
  started_ = true;
  gCursesActive = 1;
  cbreak();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  // Turning the keypad on would also put the numeric keypad into its
  // application mode on most terminals (ESC = in smkx), where its digits
  // arrive as ESC O q and the like, which read as End or as nothing. It is
  // kept numeric, so that amounts can be typed there and Num Lock decides
  // between digits and cursor keys as on the PC: curses sends smkx from its
  // own copy of the terminal's entry when it first reads a key (and again
  // after a suspend), so that copy loses its ESC = here, in place.
  if (HasCapability("smkx")) {
    char* xmit = tigetstr("smkx");
    for (char* at; (at = std::strstr(xmit, "\033=")) != nullptr;) {
      std::memmove(at, at + 2, std::strlen(at + 2) + 1);
    }
  }
  keypad(stdscr, TRUE);
  // Ctrl-S would otherwise stop the terminal's output (Ctrl-Q resumes it),
  // which looks like a hung program; let it reach NORVA as the key it is.
  struct termios modes;
  if (tcgetattr(STDIN_FILENO, &modes) == 0) {
    modes.c_iflag &= ~static_cast<tcflag_t>(IXON);
    tcsetattr(STDIN_FILENO, TCSANOW, &modes);
    def_prog_mode();
  }
  for (const terminal::KeySequence& k : terminal::CommonKeySequences()) {
    // 0: nothing bound to it yet; a sequence that clashes with a prefix of
    // a known key (-1) is left alone.
    if (key_defined(k.sequence) == 0) define_key(k.sequence, k.code);
  }
  // Escape must answer at once, not after curses waits to see whether a
  // cursor key sequence follows.
  set_escdelay(kEscapeDelayMs);

  if (has_colors() && start_color() == OK) {
    terminal::Palette palette = terminal::Palette::k8;
    if (COLORS >= 16 && COLOR_PAIRS >= terminal::PairCount(terminal::Palette::k16)) {
      colourMode_ = 16;
      palette = terminal::Palette::k16;
    } else if (COLORS >= 8 && COLOR_PAIRS >= terminal::PairCount(terminal::Palette::k8)) {
      colourMode_ = 8;
      assume_default_colors(COLOR_WHITE, COLOR_BLACK);
    }
    if (colourMode_) {
      for (int pair = 1; pair < terminal::PairCount(palette); ++pair) {
        terminal::PairColours c = terminal::ColoursOfPair(pair, palette);
        init_pair(static_cast<short>(pair), static_cast<short>(c.fg), static_cast<short>(c.bg));
      }
    }
  }
  NoteResetBytes();
  InstallSignalHandlers();
  erase();
}

TerminalHost::~TerminalHost() { Restore(); }

void TerminalHost::Restore() {
  if (!started_) return;
  started_ = false;
  if (gCursesActive) {
    gCursesActive = 0;
    endwin();
  }
  RemoveSignalHandlers();
}

bool TerminalHost::TooSmall() const { return LINES < kScreenRows || COLS < kScreenCols; }

void TerminalHost::ShowTooSmall() {
  erase();
  attrset(A_NORMAL);
  mvaddnstr(0, 0, kTooSmall1, COLS);
  if (LINES > 1) {
    char size[64];
    std::snprintf(size, sizeof size, "This one is %d x %d.", COLS, LINES);
    mvaddnstr(1, 0, size, COLS);
  }
  if (LINES > 2) mvaddnstr(2, 0, kTooSmall2, COLS);
  curs_set(0);
  refresh();
  shownValid_ = false;
}

void TerminalHost::DrawCell(int row, int col, const Cell& cell) {
  attr_t attrs = A_NORMAL;
  short pair = 0;
  uint8_t ch = cell.ch;
  if (colourMode_) {
    terminal::PairColours p = terminal::PairFor(
        cell.attr, colourMode_ == 16 ? terminal::Palette::k16 : terminal::Palette::k8);
    pair = static_cast<short>(p.pair);
    if (p.bold) attrs |= A_BOLD;
  } else {
    terminal::MonoStyle s = terminal::MonoStyleOf(cell.attr);
    if (s.reverse) attrs |= A_REVERSE;
    if (s.bold) attrs |= A_BOLD;
    if (s.underline) attrs |= A_UNDERLINE;
    if (s.hidden) ch = ' ';
  }
  if (!utf8_) {
    if (char letter = terminal::LineDrawingLetter(ch)) {
      mvaddch(row, col, NCURSES_ACS(letter) | attrs | COLOR_PAIR(pair));
      return;
    }
  }
  wchar_t text[2] = {L' ', 0};
  char32_t cp = Cp437ToUnicode(ch);
  // A glyph the terminal would show wider than one cell would push the rest
  // of the row out of place.
  if (utf8_ && wcwidth(static_cast<wchar_t>(cp)) == 1) {
    text[0] = static_cast<wchar_t>(cp);
  } else {
    text[0] = static_cast<wchar_t>(terminal::AsciiFallback(ch));
  }
  cchar_t out;
  setcchar(&out, text, attrs, pair, nullptr);
  mvadd_wch(row, col, &out);
}

void TerminalHost::Refresh() {
  if (TooSmall()) {
    ShowTooSmall();
    return;
  }
  const VideoBuffer& video = Video();
  for (int r = 0; r < kScreenRows; ++r) {
    for (int c = 0; c < kScreenCols; ++c) {
      const Cell& cell = video.cells[r * kScreenCols + c];
      Cell& shown = shown_[r * kScreenCols + c];
      if (shownValid_ && cell == shown) continue;
      DrawCell(r, c, cell);
      shown = cell;
    }
  }
  shownValid_ = true;
  if (video.cursorRow >= 0 && video.cursorRow < kScreenRows && video.cursorCol >= 0 &&
      video.cursorCol < kScreenCols) {
    curs_set(1);
    move(video.cursorRow, video.cursorCol);
  } else {
    curs_set(0);
  }
  refresh();
}

uint8_t TerminalHost::ReadKey() {
  if (pendingByte_ >= 0) {
    uint8_t scan = static_cast<uint8_t>(pendingByte_);
    pendingByte_ = -1;
    return scan;
  }
  // Whatever was printed reaches norva.prn before the user can walk away
  // (or press Ctrl-C).
  if (!spool_.Flush()) spoolFailed_ = true;
  int failures = 0;
  for (;;) {
    if (gEndSignal) throw RunInterrupted{gEndSignal};
    RunKeyWaitTask();
    Refresh();
    wint_t code = 0;
    wtimeout(stdscr, kKeyPollMs);
    const long long waitStarted = NowMs();
    int got = wget_wch(stdscr, &code);
    if (got == ERR) {
      if (gEndSignal) throw RunInterrupted{gEndSignal};
      // A wait that ran its time is no failure; the terminal is still there.
      if (errno == EINTR || NowMs() - waitStarted >= kKeyPollMs / 2) continue;
      // Input that keeps failing means the terminal is gone, closed before
      // its hangup arrived (or with none coming): end the run as the hangup
      // would, so that the screens save what they keep on the way out. The
      // terminal is put back only after that (the host's destruction): until
      // then the end signals must keep their handlers, or the hangup that
      // follows would end the process in the middle of the saving.
      if (++failures > 100) throw RunInterrupted{0, "the terminal stopped answering"};
      continue;
    }
    failures = 0;
    if (got == KEY_CODE_YES && code == KEY_RESIZE) {
      erase();
      shownValid_ = false;
      continue;
    }
    if (TooSmall()) continue;  // keys the user cannot see the answer to
    terminal::KeyBytes k = terminal::TranslateKey(got == KEY_CODE_YES, static_cast<uint32_t>(code));
    if (got != KEY_CODE_YES && code == key::kEscape && !EscapeStandsAlone()) {
      beep();  // a key NORVA does not know, as DOS refused an unknown extended key
      continue;
    }
    if (k.kind == terminal::KeyBytes::Kind::kReject) {
      beep();
      continue;
    }
    if (k.kind == terminal::KeyBytes::Kind::kIgnore) continue;
    if (k.count == 2) pendingByte_ = k.bytes[1];
    return k.bytes[0];
  }
}

bool TerminalHost::EscapeStandsAlone() {
  terminal::EscapeSequenceTail tail;
  for (bool first = true;; first = false) {
    // What came together with the Escape already sits in curses' buffer;
    // the rest of a sequence split up on its way gets the Escape delay.
    wtimeout(stdscr, first ? 0 : kEscapeDelayMs);
    wint_t c = 0;
    int got = wget_wch(stdscr, &c);
    wtimeout(stdscr, kKeyPollMs);
    if (got == ERR) return first;
    if (got == KEY_CODE_YES) {
      // A key of its own (or a resize): it stays for the next read.
      ungetch(static_cast<int>(c));
      return first;
    }
    switch (tail.Feed(static_cast<uint32_t>(c))) {
      case terminal::EscapeSequenceTail::Step::kNotSequence:
        unget_wch(static_cast<wchar_t>(c));
        return true;
      case terminal::EscapeSequenceTail::Step::kMore:
        break;
      case terminal::EscapeSequenceTail::Step::kEnd:
        return false;
    }
  }
}

void TerminalHost::FlushKeys() {
  pendingByte_ = -1;
  flushinp();
}

void TerminalHost::Beep() { beep(); }

bool TerminalHost::FlushPrinter() {
  // A page's end: its bytes go to the file, which stays open for the next
  // page until the program waits for a key.
  bool ok = spool_.WriteOutPending() && !spoolFailed_;
  spoolFailed_ = false;
  return ok;
}

bool TerminalHost::FinishPrintJob() {
  bool ok = spool_.EndJob() && !spoolFailed_;
  spoolFailed_ = false;
  return ok;
}

HostDate TerminalHost::Today() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return HostDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

std::unique_ptr<uint8_t[]> TerminalHost::AllocateBlock(size_t bytes) {
  return std::unique_ptr<uint8_t[]>(new (std::nothrow) uint8_t[bytes]);
}

void TerminalHost::Finish() {
  bool clearFirst = started_ && !alternateScreen_;
  Restore();
  // Without an alternate screen the last screen stays where it was and the
  // farewell would land below it, on the bottom row: start from a clean one.
  if (clearFirst && HasCapability("clear")) {
    // Through stdio, so that it reaches the terminal before the farewell.
    tputs(tigetstr("clear"), 1, [](int ch) { return std::putchar(ch); });
  }
  spool_.Flush();
  std::string rows[kScreenRows];
  int first = -1;
  int last = -1;
  const VideoBuffer& video = Video();
  for (int r = 0; r < kScreenRows; ++r) {
    int end = kScreenCols;
    auto blank = [&](int c) {
      uint8_t ch = video.cells[r * kScreenCols + c].ch;
      return ch == 0 || ch == ' ' || ch == 0xFF;
    };
    while (end > 0 && blank(end - 1)) --end;
    for (int c = 0; c < end; ++c) {
      uint8_t ch = video.cells[r * kScreenCols + c].ch;
      if (utf8_) {
        AppendUtf8(&rows[r], Cp437ToUnicode(ch));
      } else {
        rows[r].push_back(terminal::AsciiFallback(ch));
      }
    }
    if (end > 0) {
      if (first < 0) first = r;
      last = r;
    }
  }
  for (int r = first; r >= 0 && r <= last; ++r) {
    rows[r].push_back('\n');
    std::fwrite(rows[r].data(), 1, rows[r].size(), stdout);
  }
  std::fflush(stdout);
}

}  // namespace norva
