/*
 * Runs a shell command in a forked child joined by two pipes, feeding its input and collecting its
 * output in a single poll loop, so that neither side can stall the other on a full pipe. The loop
 * ends when the output closes or the deadline passes. After that the child is waited for within
 * the same deadline, or killed, and its wait status becomes the outcome. The SIGPIPE setting
 * changed meanwhile belongs to the whole process, not just the calling thread.
 */
#include "host/command.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

namespace norva {
namespace {

// Monotonic, so setting the system clock cannot shorten or stretch a deadline.
long long NowMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// SIGPIPE ignored while the scope lasts: a command that stops reading
// must not end NORVA.
class IgnoreSigpipe {
 public:
  IgnoreSigpipe() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, &old_);
  }
  ~IgnoreSigpipe() { sigaction(SIGPIPE, &old_, nullptr); }
  IgnoreSigpipe(const IgnoreSigpipe&) = delete;
  IgnoreSigpipe& operator=(const IgnoreSigpipe&) = delete;

 private:
  struct sigaction old_ {};
};

void CloseFd(int* fd) {
  if (*fd >= 0) close(*fd);
  *fd = -1;
}

// Runs in the child only and never returns. The dup2 copies do not inherit close-on-exec, so the
// standard descriptors survive execl while the original pipe ends close.
[[noreturn]] void RunChild(const std::string& command, int in, int out) {
  setpgid(0, 0);
  signal(SIGPIPE, SIG_DFL);
  dup2(in, STDIN_FILENO);
  dup2(out, STDOUT_FILENO);
  dup2(out, STDERR_FILENO);
  execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
  // Reached only if the shell cannot be started; the parent then sees exit status 127. _exit
  // avoids flushing stdio buffers copied from the parent.
  _exit(127);
}

// Keeps the tail: with 16384 bytes held, a block of 4096 pushes out the oldest 4096.
void KeepOutput(std::string* output, const char* bytes, size_t n) {
  output->append(bytes, n);
  if (output->size() > kMaxCommandOutput) output->erase(0, output->size() - kMaxCommandOutput);
}

}  // namespace

CommandOutcome RunCommandWithInput(const std::string& command, const std::vector<uint8_t>& input,
                                   int timeoutMs) {
  CommandOutcome outcome;
  IgnoreSigpipe sigpipe;
  int toChild[2] = {-1, -1};
  int fromChild[2] = {-1, -1};
  if (pipe2(toChild, O_CLOEXEC) != 0) return {CommandOutcome::Kind::kNotStarted, errno, {}};
  if (pipe2(fromChild, O_CLOEXEC) != 0) {
    CloseFd(&toChild[0]);
    CloseFd(&toChild[1]);
    return {CommandOutcome::Kind::kNotStarted, errno, {}};
  }
  const pid_t pid = fork();
  if (pid == 0) RunChild(command, toChild[0], fromChild[1]);
  // The parent must drop the child's ends; while it held the output's write end itself, read would
  // never report the end.
  CloseFd(&toChild[0]);
  CloseFd(&fromChild[1]);
  if (pid < 0) {
    CloseFd(&toChild[1]);
    CloseFd(&fromChild[0]);
    return {CommandOutcome::Kind::kNotStarted, errno, {}};
  }
  // Both sides in the same process group, whichever runs first.
  setpgid(pid, pid);
  // A blocking write of a large input could hang past the deadline while the child waits for its
  // output to be read.
  fcntl(toChild[1], F_SETFL, O_NONBLOCK);
  size_t sent = 0;
  // Closing is what tells the command its input has ended.
  if (input.empty()) CloseFd(&toChild[1]);
  const long long deadline = NowMs() + timeoutMs;
  bool timedOut = false;
  while (fromChild[0] >= 0) {
    const long long left = deadline - NowMs();
    if (left <= 0) {
      timedOut = true;
      break;
    }
    pollfd fds[2] = {{fromChild[0], POLLIN, 0}, {toChild[1], POLLOUT, 0}};
    const nfds_t count = toChild[1] >= 0 ? 2 : 1;
    if (poll(fds, count, static_cast<int>(left)) < 0) {
      if (errno == EINTR) continue;
      timedOut = true;
      break;
    }
    // Any event counts, since a hangup without data must also lead to the read that returns 0 and
    // closes the pipe.
    if (fds[0].revents != 0) {
      char block[4096];
      const ssize_t got = read(fromChild[0], block, sizeof block);
      if (got > 0) {
        KeepOutput(&outcome.output, block, static_cast<size_t>(got));
      } else if (got == 0 || errno != EINTR) {
        CloseFd(&fromChild[0]);
      }
    }
    if (count == 2 && fds[1].revents != 0) {
      const ssize_t put = write(toChild[1], input.data() + sent, input.size() - sent);
      if (put > 0) sent += static_cast<size_t>(put);
      // A command that does not read all (or closed its input) is no
      // failure of ours; its exit status tells.
      if ((put < 0 && errno != EAGAIN && errno != EINTR) || sent == input.size()) {
        CloseFd(&toChild[1]);
      }
    }
  }
  CloseFd(&toChild[1]);
  CloseFd(&fromChild[0]);
  int status = 0;
  if (!timedOut) {
    // Output closed; the command may still be finishing.
    for (;;) {
      const pid_t done = waitpid(pid, &status, WNOHANG);
      if (done == pid) break;
      if (done < 0 && errno != EINTR) break;
      if (NowMs() >= deadline) {
        timedOut = true;
        break;
      }
      usleep(10000);
    }
  }
  if (timedOut) {
    // The negative pid reaches the whole group, including processes the shell started; the second
    // call covers a child that is not leading its group.
    kill(-pid, SIGKILL);
    kill(pid, SIGKILL);
    // Collects the killed child so that no zombie stays behind.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    outcome.kind = CommandOutcome::Kind::kTimedOut;
    return outcome;
  }
  if (WIFSIGNALED(status)) {
    outcome.kind = CommandOutcome::Kind::kSignalled;
    outcome.status = WTERMSIG(status);
  } else {
    outcome.kind = CommandOutcome::Kind::kExited;
    outcome.status = WEXITSTATUS(status);
  }
  return outcome;
}

}  // namespace norva
