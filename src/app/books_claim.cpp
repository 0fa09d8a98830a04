#include "app/books_claim.h"

#include <csignal>
#include <memory>
#include <utility>

#include "console/keyboard.h"
#include "console/screen.h"

namespace norva {
namespace {

// The run's lock as kept among the run's tables; it takes its refresh off
// the key wait before the lock goes.
class RunLock {
 public:
  explicit RunLock(Host& host) : host_(host), lock_(host) {}
  ~RunLock() { host_.SetKeyWaitTask(nullptr); }
  BooksLock& lock() { return lock_; }

 private:
  Host& host_;
  BooksLock lock_;
};

std::string Local(Host& host, int64_t utc) { return FormatLocalTime(utc + host.LocalOffset(utc)); }

std::string NameOr(const std::string& name, const char* unknown) {
  return name.empty() ? unknown : name;
}

// The lines of the start-up screens; kRefuse and kAsk.
std::vector<std::string> ClaimLines(Host& host, const LockCheck& found, LockVerdict verdict) {
  if (found.state == LockState::kUnreadable) {
    return {"norva.lck in this folder cannot be read, so NORVA cannot tell",
            "whether these books are open on another machine.",
            verdict == LockVerdict::kAsk ? "Take them over only when they are not."
                                         : "When they are not, start with norva --take-over."};
  }
  const LockHolder& h = found.holder;
  std::vector<std::string> lines = {
      "These books are open in NORVA on " + NameOr(h.host, "another machine") + ", user " +
          NameOr(h.user, "unknown") + ",",
      "since " + Local(host, h.started) + ", last seen " + Local(host, h.refreshed) + "."};
  if (verdict == LockVerdict::kRefuse) {
    lines.push_back("End NORVA there, let the folder sync, then start again.");
  } else if (h.refreshed > host.Now() || host.Now() - h.refreshed < kLockFreshSeconds) {
    lines.push_back("That copy may still be running: taking over loses what it writes.");
  } else {
    lines.push_back("That copy has not been seen for 15 minutes or more.");
  }
  return lines;
}

// A cleared screen with the lines from row 5, column 10. kRefuse: "Press
// any key to end." and a key, false. kAsk: true when the key is Y.
bool ShowClaimScreen(Norva& n, std::vector<std::string> lines, LockVerdict verdict) {
  if (verdict == LockVerdict::kAsk) {
    lines.push_back("");
    lines.push_back("Press Y to take these books over, any other key to end.");
  } else {
    lines.push_back("This copy has changed nothing and ends now.");
    lines.push_back("");
    lines.push_back("Press any key to end.");
  }
  ClearScreen(n);
  int row = 5;
  for (const std::string& line : lines) PutText(n, line, row++, 10);
  SetCursor(n, 24, 79);
  const WholeKey key = ReadWholeKey(n);
  return verdict == LockVerdict::kAsk && (key.Is('Y') || key.Is('y'));
}

}  // namespace

bool ClaimBooks(Norva& n, bool takeOver) {
  Host& host = n.host;
  const HostIdentity me = host.Identity();
  const LockCheck found = CheckForeignLock(host.Files(), me);
  const LockVerdict verdict = JudgeLock(found, me, host.Now(), takeOver);
  if (verdict != LockVerdict::kTake &&
      !ShowClaimScreen(n, ClaimLines(host, found, verdict), verdict)) {
    return false;
  }
  RunLock& run = n.tables.Put(std::make_shared<RunLock>(host));
  // A folder where norva.lck cannot be written is not refused (nothing can
  // be written there anyway); the flock still guards this machine.
  run.lock().Take();
  BooksLock* lock = &run.lock();
  host.SetKeyWaitTask([&n, lock] {
    LockHolder holder;
    if (lock->RefreshIfDue(&holder) != BooksLock::Refresh::kLost) return;
    // The lock now counts as not held: later waits find nothing due.
    Host& h = n.host;
    const std::string message =
        holder.host.empty()
            ? std::string("norva.lck has gone from this folder or was changed; NORVA ends.")
            : holder.host + " took over these books at " + Local(h, holder.started);
    ShowError(n, message);
    throw RunInterrupted(SIGTERM, message);
  });
  return true;
}

}  // namespace norva
