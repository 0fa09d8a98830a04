// ScriptHost: the host the tests (and norva-script) run on. Keys come from a
// script; when the script runs out, ReadKey throws ScriptEnded, which ends
// the run where it stands. Beeps and printed bytes are recorded, the date,
// the clock and the identity are fixed until a test sets or moves them, and
// the screen can be read back as text and attributes.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/host.h"
#include "host/spool_printer.h"

namespace norva {

// Thrown by ScriptHost::ReadKey when no key is left.
class ScriptEnded : public std::runtime_error {
 public:
  ScriptEnded() : std::runtime_error("key script ended") {}
};

// Thrown by ScriptHost when the program has made more host calls since it
// last read a key than the limit set by SetStallLimit: a run that stops
// taking keys (a loop that never waits for one) ends here instead of
// hanging the test.
class ScriptStalled : public std::runtime_error {
 public:
  explicit ScriptStalled(uint64_t calls)
      : std::runtime_error("no key read in " + std::to_string(calls) + " host calls") {}
};

// Turns script notation into key bytes. Every character stands for itself,
// except that '<' starts a key name closed by '>': <Enter> <Esc> <BS> <Tab>
// <F1>..<F10> <Up> <Down> <Left> <Right> <PgUp> <PgDn> <Home> <End> <Ins>
// <Del> and <lt> for a literal '<'. Line ends are ignored. Names are matched
// without regard to case. Throws std::invalid_argument on an unknown name.
std::vector<uint8_t> ParseKeyScript(std::string_view script);

class ScriptHost : public Host {
 public:
  // The clock's start: 1990-01-25 12:00:00 UTC, noon of the default date.
  static constexpr int64_t kDefaultNow = 633268800;

  // Files default to the real file system in the current directory.
  explicit ScriptHost(std::string_view script = "",
                      std::unique_ptr<FileSystem> files = NewPosixFileSystem());

  // Appends more keys to the script.
  void AddKeys(std::string_view script);
  size_t KeysLeft() const { return keys_.size() - next_; }

  // Runs the key-wait task (which may throw RunInterrupted), then gives
  // the next key.
  uint8_t ReadKey() override;
  void FlushKeys() override { CountCall(); }  // typed-ahead keys are the script itself
  void Beep() override {
    CountCall();
    ++beeps_;
  }
  bool PrintByte(uint8_t byte) override;
  bool PrintBytes(const uint8_t* bytes, size_t count) override;
  bool FlushPrinter() override;
  bool FinishPrintJob() override;
  // Records the command and its input, and answers the outcome set by
  // SetPrinterCommandOutcome (success by default); nothing is run.
  CommandOutcome RunPrinterCommand(const std::string& command,
                                   const std::vector<uint8_t>& input) override;
  HostDate Today() override {
    CountCall();
    return date_;
  }
  int64_t Now() override {
    CountCall();
    return now_;
  }
  int64_t LocalOffset(int64_t) override { return localOffset_; }
  HostIdentity Identity() override { return identity_; }
  std::unique_ptr<uint8_t[]> AllocateBlock(size_t bytes) override;
  FileSystem& Files() override {
    CountCall();
    return *files_;
  }

  // Test controls.
  void SetDate(HostDate date) { date_ = date; }
  // The clock in UTC seconds; it stands still unless moved.
  void SetNow(int64_t utc) { now_ = utc; }
  void AdvanceClock(int64_t seconds) { now_ += seconds; }
  void SetLocalOffset(int64_t seconds) { localOffset_ = seconds; }
  void SetIdentity(HostIdentity identity) { identity_ = std::move(identity); }
  void SetPrinterFails(bool fails) { printerFails_ = fails; }
  // What becomes of printed bytes besides going to the printer.
  enum class PrintedBytes {
    kKept,      // also kept for Printed(); FlushPrinter closes the spool
    kStreamed,  // the printer only, as the terminal host prints: nothing
                // grows with the printout, a page's end writes its bytes
                // out with the spool left open, and the spool is closed
                // when a key is read (a failure there is told by the next
                // FlushPrinter)
  };
  // Also hands every printed byte to `printer` (not owned; nullptr for
  // none), which then decides PrintByte's and FlushPrinter's results.
  void SetPrinter(SpoolPrinter* printer, PrintedBytes mode = PrintedBytes::kKept) {
    printer_ = printer;
    streamed_ = printer != nullptr && mode == PrintedBytes::kStreamed;
  }
  void SetPrinterCommandOutcome(CommandOutcome outcome) { commandOutcome_ = std::move(outcome); }
  // Allocations for which the predicate answers true fail.
  void SetAllocationFails(std::function<bool(size_t)> fails) {
    allocationFails_ = std::move(fails);
  }
  // Hang detection, off until set: every host call other than ReadKey
  // (beep, printer, date, memory, Files() and every call on the file system
  // and on the files opened through it from now on) counts, ReadKey sets
  // the count back to 0, and the call that makes it pass `calls` throws
  // ScriptStalled. Choose a bound far above what one key can cost (a sort
  // of the largest file the test writes). The file system is wrapped to
  // count; a new virtual of FileSystem or File must be forwarded there too.
  void SetStallLimit(uint64_t calls);

  // What happened.
  int Beeps() const { return beeps_; }
  const std::vector<uint8_t>& Printed() const { return printed_; }
  std::string PrintedText() const { return std::string(printed_.begin(), printed_.end()); }
  void ClearPrinted() { printed_.clear(); }
  // Each printer command run: the command and the bytes on its input.
  struct CommandRun {
    std::string command;
    std::vector<uint8_t> input;
  };
  const std::vector<CommandRun>& CommandRuns() const { return commandRuns_; }
  // FinishPrintJob calls so far.
  int JobsFinished() const { return jobsFinished_; }

  // The screen: `len` characters from (row, col), runs passing column 79
  // continue on the next row; 00h reads as a space.
  std::string Text(int row, int col, int len) const;
  // A whole row, 80 characters.
  std::string Row(int row) const { return Text(row, 0, kScreenCols); }
  uint8_t Attr(int row, int col) const;
  // The screen as 25 lines of text, code page 437 shown as UTF-8.
  std::string ScreenAsUtf8() const;

 private:
  std::unique_ptr<FileSystem> files_;
  std::vector<uint8_t> keys_;
  size_t next_ = 0;
  int beeps_ = 0;
  std::vector<uint8_t> printed_;
  bool printerFails_ = false;
  SpoolPrinter* printer_ = nullptr;
  CommandOutcome commandOutcome_;
  std::vector<CommandRun> commandRuns_;
  int jobsFinished_ = 0;
  bool streamed_ = false;
  bool spoolFailed_ = false;  // closing the streamed spool failed
  HostDate date_{1990, 1, 25};
  int64_t now_ = kDefaultNow;
  int64_t localOffset_ = 0;
  HostIdentity identity_{"0123456789abcdef0123456789abcdef", "testhost", "tester", 4242};
  std::function<bool(size_t)> allocationFails_;
  uint64_t stallLimit_ = 0;  // 0: no limit
  uint64_t callsSinceKey_ = 0;

  // Counts one host call; throws ScriptStalled past the limit.
  void CountCall();
};

}  // namespace norva
