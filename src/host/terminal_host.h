// TerminalHost: the real program's host on a Unix terminal through
// ncursesw. The 80 x 25 cells are drawn at the terminal's top left, code
// page 437 shown as Unicode and PC attributes as colours (or as reverse and
// bold on a terminal without colour). Keys arrive as DOS key bytes. The
// printer is the spool file norva.prn; files are the current directory's.
//
// Changed cells reach the terminal only when the program waits for a key,
// which is also when printed bytes are written out to the spool and the
// spool closed (FlushPrinter writes them out too, keeping it open). A terminal
// smaller than 80 x 25 shows a note instead of the screen, and keys are
// dropped, until it is made large enough.
//
// Keys: the common escape sequences of xterm, the vt220 family, the Linux
// console and rxvt are known whatever the terminfo entry lists; a sequence
// still unknown beeps and is dropped, never read as Escape and letters. The
// numeric keypad is left in numeric mode, and Ctrl-S reaches the program
// (it does not stop the terminal's output).
//
// Ctrl-C, SIGTERM, SIGQUIT and SIGHUP (a closed terminal) end the run in
// good order:
// the signal only sets a flag, and the key read that notices it (the one in
// progress, or the next) throws RunInterrupted, so the screens save what
// leaving them would save; main() then puts the terminal back and exits
// with 128 + signal; a terminal that stops answering ends it the same way
// with signal 0 (exit code 1). On a fatal signal the terminal is put back from the
// handler with plain system calls (never curses), and the signal takes its
// usual course. The terminal is put back as it was when the host is
// destroyed or Finish is called. A terminal that cannot place the cursor
// (TERM=dumb) is refused.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "host/host.h"
#include "host/spool_printer.h"

namespace norva {

class TerminalHost : public Host {
 public:
  // Takes over the terminal on stdin/stdout. Check Started() before use.
  TerminalHost();
  ~TerminalHost() override;
  TerminalHost(const TerminalHost&) = delete;
  TerminalHost& operator=(const TerminalHost&) = delete;

  // False when stdin/stdout is not a terminal curses can drive; Error()
  // then says why, and no other call may be made except destruction.
  bool Started() const { return started_; }
  const std::string& Error() const { return error_; }

  // Throws RunInterrupted once an ending signal has arrived.
  uint8_t ReadKey() override;
  void FlushKeys() override;
  void Beep() override;
  bool PrintByte(uint8_t byte) override { return spool_.PrintByte(byte); }
  bool PrintBytes(const uint8_t* bytes, size_t count) override {
    return spool_.PrintBytes(bytes, count);
  }
  // Also false when writing out the spool failed while the program waited
  // for a key since the last call, so no lost output goes unreported.
  bool FlushPrinter() override;
  bool FinishPrintJob() override;
  CommandOutcome RunPrinterCommand(const std::string& command,
                                   const std::vector<uint8_t>& input) override {
    return RunCommandWithInput(command, input, kPrinterCommandSeconds * 1000);
  }
  HostDate Today() override;
  int64_t Now() override { return SystemNow(); }
  int64_t LocalOffset(int64_t utc) override { return SystemLocalOffset(utc); }
  HostIdentity Identity() override { return identity_; }
  std::unique_ptr<uint8_t[]> AllocateBlock(size_t bytes) override;
  FileSystem& Files() override { return *files_; }

  // Ends curses mode and writes the screen's text (its rows from the first
  // to the last that is not blank, trailing spaces dropped) to stdout, so
  // that the farewell stays in the terminal after the program ends (on a
  // terminal without an alternate screen, on a cleared one). Writes out the
  // printer spool. Nothing else may be called afterwards.
  void Finish();

 private:
  void Refresh();
  void DrawCell(int row, int col, const Cell& cell);
  void ShowTooSmall();
  bool TooSmall() const;
  void Restore();
  // Called when curses delivered an Escape it could not match to a key:
  // true when the Escape stands alone; false when it began an escape
  // sequence, which has now been read and dropped.
  bool EscapeStandsAlone();

  std::unique_ptr<FileSystem> files_;
  SpoolPrinter spool_;
  bool started_ = false;
  bool utf8_ = false;
  bool alternateScreen_ = false;  // the terminal puts the shell's screen back
  int colourMode_ = 0;            // 0 none, 8 or 16
  std::array<Cell, kScreenCells> shown_{};
  bool shownValid_ = false;
  bool spoolFailed_ = false;  // a write-out before a key wait failed
  int pendingByte_ = -1;      // the scan code of an extended key half delivered
  std::string error_;
  HostIdentity identity_ = SystemIdentity();
};

}  // namespace norva
