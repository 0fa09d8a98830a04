// Running an outside command with bytes on its standard input: the printer
// command the user names on the command line. The command line is given to
// /bin/sh -c exactly as it stands; the bytes go to its standard input and
// never on its command line; its standard output and error are captured
// together (never shown on the terminal), SIGPIPE is ignored meanwhile, and
// a command still running at the deadline is killed with its process group.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace norva {

struct CommandOutcome {
  enum class Kind {
    kExited,      // `status` holds the exit status (0: success)
    kSignalled,   // ended by signal `status`
    kTimedOut,    // still running at the deadline, killed
    kNotStarted,  // no process could be made (pipe or fork failed)
  };
  Kind kind = Kind::kExited;
  int status = 0;
  // What the command wrote to its standard output and error, cut to its
  // last kMaxCommandOutput bytes.
  std::string output;

  bool Succeeded() const { return kind == Kind::kExited && status == 0; }
};

constexpr size_t kMaxCommandOutput = 16 * 1024;
constexpr int kPrinterCommandSeconds = 30;

// Runs `command` under /bin/sh -c with `input` on its standard input and
// waits for it at most `timeoutMs` milliseconds. Blocks the caller.
CommandOutcome RunCommandWithInput(const std::string& command, const std::vector<uint8_t>& input,
                                   int timeoutMs);

}  // namespace norva
