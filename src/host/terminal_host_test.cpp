// The terminal host on a real pseudo-terminal: a child process runs it on
// the pty's slave side and reports the key bytes it reads; the test types
// on the master side what terminals send, and reads what the host drew.
#include "host/terminal_host.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

namespace norva {
namespace {

using namespace std::chrono_literals;

std::string Ext(uint8_t scan) { return std::string(1, '\0') + static_cast<char>(scan); }

// One TerminalHost in a child on a fresh 80 x 25 pty.
class PtyHost {
 public:
  // The child starts the host, reports "+" (or Error() when the host did
  // not start), reads `keys` key bytes (ReadKey calls) and reports each.
  PtyHost(const std::string& term, int keys) {
    int results[2];
    if (pipe(results) != 0) return;
    struct winsize size = {};
    size.ws_row = 25;
    size.ws_col = 80;
    pid_ = forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ == 0) {
      close(results[0]);
      setenv("TERM", term.c_str(), 1);
      setenv("LC_ALL", "C.UTF-8", 1);
      int code = 0;
      {
        TerminalHost host;
        if (!host.Started()) {
          (void)!write(results[1], host.Error().data(), host.Error().size());
          code = 1;
        } else {
          (void)!write(results[1], "+", 1);  // ready for keys
        }
        for (int i = 0; code == 0 && i < keys; ++i) {
          uint8_t byte = host.ReadKey();
          (void)!write(results[1], &byte, 1);
        }
      }
      _exit(code);
    }
    close(results[1]);
    results_ = results[0];
  }

  ~PtyHost() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
    if (results_ >= 0) close(results_);
  }

  // The child runs and its host has taken over the terminal, so that what
  // is typed from now on meets the host's terminal modes.
  bool Ready() { return pid_ > 0 && master_ >= 0 && results_ >= 0 && Reported(1) == "+"; }

  void Type(const std::string& bytes) { (void)!write(master_, bytes.data(), bytes.size()); }

  // Reads reported bytes until `count` arrived or the child ended, while
  // draining what it draws (a full pty would stall it).
  std::string Reported(size_t count, std::chrono::milliseconds limit = 5s) {
    std::string got;
    auto end = std::chrono::steady_clock::now() + limit;
    while (got.size() < count && std::chrono::steady_clock::now() < end) {
      struct pollfd fds[2] = {{results_, POLLIN, 0}, {master_, POLLIN, 0}};
      if (poll(fds, 2, 50) <= 0) continue;
      char buf[4096];
      if (fds[1].revents & POLLIN) {
        ssize_t n = read(master_, buf, sizeof buf);
        if (n > 0) drawn_.append(buf, static_cast<size_t>(n));
      }
      if (fds[0].revents & (POLLIN | POLLHUP)) {
        ssize_t n = read(results_, buf, sizeof buf);
        if (n <= 0) break;
        got.append(buf, static_cast<size_t>(n));
      }
    }
    return got;
  }

  // Everything the host wrote to the terminal so far (what it writes in
  // the next moment included).
  const std::string& Drawn() {
    for (;;) {
      struct pollfd fd = {master_, POLLIN, 0};
      char buf[4096];
      ssize_t n = 0;
      if (poll(&fd, 1, 200) <= 0 || (n = read(master_, buf, sizeof buf)) <= 0) return drawn_;
      drawn_.append(buf, static_cast<size_t>(n));
    }
  }

 private:
  pid_t pid_ = -1;
  int master_ = -1;
  int results_ = -1;
  std::string drawn_;
};

TEST(TerminalHostTest, SequencesTheTerminfoEntryLacksStillArriveAsKeys) {
  struct Case {
    std::string term;
    std::string typed;
    std::string want;
  };
  const Case cases[] = {
      {"xterm-256color", "\033[1~", Ext(0x47)},   // Home from tmux or screen
      {"xterm-256color", "\033[11~", Ext(0x3B)},  // F1 from PuTTY or rxvt
      {"vt100", "\033[20~", Ext(0x43)},           // F9
      {"vt100", "\033[21~", Ext(0x44)},           // F10
      {"linux", "\033OP", Ext(0x3B)},             // F1 of an xterm-like emulator
      {"linux", "\033[[A", Ext(0x3B)},            // and of the console itself
  };
  for (const Case& c : cases) {
    PtyHost host(c.term, 2);
    ASSERT_TRUE(host.Ready());
    host.Type(c.typed);
    EXPECT_EQ(host.Reported(2), c.want) << c.term << " " << c.typed.substr(1);
  }
}

TEST(TerminalHostTest, UnknownSequenceBeepsInsteadOfActingAsEscape) {
  PtyHost host("xterm-256color", 2);
  ASSERT_TRUE(host.Ready());
  // An unknown vt220 key and Ctrl-Shift-F5, then a letter: only the letter
  // arrives, and the terminal is told to beep.
  host.Type("\033[99~");
  host.Type("\033[15;6~");
  host.Type("a");
  EXPECT_EQ(host.Reported(1), "a");
  EXPECT_NE(host.Drawn().find('\a'), std::string::npos);
  // A lone Escape is still Escape, once the short delay has passed.
  host.Type("\033");
  EXPECT_EQ(host.Reported(1), "\x1b");
}

TEST(TerminalHostTest, EscapeWithALetterBehindItDeliversBoth) {
  PtyHost host("xterm-256color", 2);
  ASSERT_TRUE(host.Ready());
  host.Type("\033x");
  EXPECT_EQ(host.Reported(2), "\x1bx");
}

// Ctrl-S would stop the terminal's output (a program that seems hung); the
// numeric keypad in application mode would send ESC O q for its 1.
TEST(TerminalHostTest, CtrlSIsAKeyAndTheKeypadStaysNumeric) {
  PtyHost host("xterm-256color", 2);
  ASSERT_TRUE(host.Ready());
  host.Type("\023a");
  EXPECT_EQ(host.Reported(2), "\023a");
  EXPECT_EQ(host.Drawn().find("\033="), std::string::npos);
}

// A terminal type NORVA cannot use is refused with what is wrong and what
// to do about it.
TEST(TerminalHostTest, RefusesAnUnusableTerminalTypeSayingWhatToDo) {
  struct Case {
    const char* term;
    const char* problem;
  };
  const Case cases[] = {
      {"dumb", "The terminal type \"dumb\" cannot place the cursor."},
      {"no-such-terminal", "The terminal type \"no-such-terminal\" is not known on this system."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.term);
    PtyHost host(c.term, 0);
    std::string said = host.Reported(400, 2s);
    EXPECT_EQ(said.rfind(c.problem, 0), 0u) << said;
    EXPECT_NE(said.find("export TERM=xterm-256color"), std::string::npos) << said;
    EXPECT_NE(said.find("tmux"), std::string::npos) << said;
  }
}

}  // namespace
}  // namespace norva
