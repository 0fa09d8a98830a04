// The machine under the program: video cells, keyboard, beep, printer,
// clock, memory blocks and files. Everything above this layer reaches the
// outside world only through a Host, so every screen can run in a test.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/command.h"
#include "host/file_system.h"
#include "host/keys.h"

namespace norva {

constexpr int kScreenRows = 25;
constexpr int kScreenCols = 80;
constexpr int kScreenCells = kScreenRows * kScreenCols;

// One text-mode cell: a code page 437 character and a PC attribute byte
// (foreground bits 0-3, background bits 4-6, blink bit 7).
struct Cell {
  uint8_t ch = 0;
  uint8_t attr = 0x07;
  bool operator==(const Cell&) const = default;
};

// The 80 x 25 cell array and the cursor. Cell (r, c) is cells[80 * r + c],
// so a run that passes column 79 continues on the next row.
struct VideoBuffer {
  std::array<Cell, kScreenCells> cells{};
  int cursorRow = 0;
  int cursorCol = 0;
};

struct HostDate {
  int year = 1990;  // four digits
  int month = 1;    // 1-12
  int day = 1;      // 1-31
};

// Who and where a run is, as the books' lock names it (norva.lck).
struct HostIdentity {
  std::string machineId;  // /etc/machine-id's first line; "" when unreadable
  std::string hostName;   // the node name; "" when unknown
  std::string userName;   // the login name; "" when unknown
  int64_t processId = 0;
};

// Thrown by a host's ReadKey when the run is to end at once: the terminal
// host on Ctrl-C, SIGTERM, SIGQUIT or a closed terminal (SIGHUP), or with
// signal 0 when the terminal stopped answering; also by a key-wait task
// (SetKeyWaitTask) that finds the run must end. Every screen that keeps
// something leaving would save (the checkbook menu's check-number table)
// saves it on the way out and rethrows; a record half typed is not written.
// main() then restores the terminal, writes `message` (when there is one)
// to stderr and ends with 128 + signal, or 1 for signal 0.
struct RunInterrupted {
  explicit RunInterrupted(int ended = 0, std::string why = {})
      : signal(ended), message(std::move(why)) {}
  int signal;
  std::string message;
};

class Host {
 public:
  virtual ~Host() = default;

  // The screen. Console code writes cells and the cursor here; the host
  // shows them before it waits for a key.
  VideoBuffer& Video() { return video_; }
  const VideoBuffer& Video() const { return video_; }

  // Blocks until a key is available and returns its next byte (see host/keys.h).
  // May throw RunInterrupted instead (see above).
  virtual uint8_t ReadKey() = 0;
  // Drops keys typed ahead but not yet read.
  virtual void FlushKeys() = 0;
  // Sounds the console bell (DOS: character 07h to the console).
  virtual void Beep() = 0;
  // Hands one byte to the standard printer. Returns false when the byte
  // could not be delivered (spool not writable); the byte is then lost.
  virtual bool PrintByte(uint8_t byte) = 0;
  // Hands `count` bytes to the standard printer, in order: the same bytes
  // and the same result as PrintByte on each in turn (false when any of them
  // was lost), in one call. Hosts with a buffer of their own take the run at
  // once.
  virtual bool PrintBytes(const uint8_t* bytes, size_t count) {
    bool delivered = true;
    for (size_t i = 0; i < count; ++i) {
      if (!PrintByte(bytes[i])) delivered = false;
    }
    return delivered;
  }
  // Pushes buffered printer bytes out; false when that failed.
  virtual bool FlushPrinter() = 0;
  // Ends a print job: everything printed since the last call is one job.
  // Pushes buffered bytes out as FlushPrinter does, with its result; a
  // spool notes the job in its index.
  virtual bool FinishPrintJob() { return FlushPrinter(); }
  // Runs the user's printer command with `input` on its standard input
  // (host/command.h), waiting at most kPrinterCommandSeconds.
  virtual CommandOutcome RunPrinterCommand(const std::string& command,
                                           const std::vector<uint8_t>& input) = 0;
  virtual HostDate Today() = 0;
  // The time now, in seconds since 1970-01-01 00:00:00 UTC.
  virtual int64_t Now() = 0;
  // How far local time is ahead of UTC at the UTC time `utc`, in seconds
  // (negative west of Greenwich): screens show local time.
  virtual int64_t LocalOffset(int64_t utc) = 0;
  // The machine, host name, user and process of this run.
  virtual HostIdentity Identity() = 0;
  // A memory block of `bytes` bytes, or nullptr when the pool has none
  // (the "not enough storage" paths).
  virtual std::unique_ptr<uint8_t[]> AllocateBlock(size_t bytes) = 0;
  virtual FileSystem& Files() = 0;

  // A task the host runs while the program waits for a key: at each
  // ReadKey before it blocks, and again every fraction of a second while
  // the wait lasts (the terminal host), so that it also runs while the user
  // is away. It may throw RunInterrupted to end the run. An empty function
  // removes it. The task must be cheap when it has nothing to do.
  void SetKeyWaitTask(std::function<void()> task) { keyWaitTask_ = std::move(task); }

 protected:
  void RunKeyWaitTask() {
    if (keyWaitTask_) keyWaitTask_();
  }

 private:
  VideoBuffer video_;
  std::function<void()> keyWaitTask_;
};

// The real machine's answers (POSIX): the clock, the local time offset and
// the identity. For the hosts of the real program and of norva-script.
int64_t SystemNow();
int64_t SystemLocalOffset(int64_t utc);
HostIdentity SystemIdentity();

}  // namespace norva
