// norva.lck: the lock that a folder synced between machines carries. The
// folder flock (FileSystem::LockFolder) keeps a second copy off the books on
// one machine; a sync tool does not carry it, but it carries this file.
// While NORVA runs in a folder it keeps there six text lines, each ended by
// a line feed:
//   host=NAME
//   machine=ID
//   pid=N
//   user=NAME
//   started=YYYY-MM-DDTHH:MM:SSZ
//   refreshed=YYYY-MM-DDTHH:MM:SSZ
// (times in UTC), always written whole (WriteFileWhole). The run refreshes
// the file from the key wait once kLockRefreshSeconds have passed since its
// last write, after reading it: when the file no longer names this run
// (machine, pid and started), another run has taken the books over. Leaving
// removes the file only while it still names this run.
//
// No screen is drawn here: the callers (start-up, the subcommands that
// write) show what they find.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "host/file_system.h"
#include "host/host.h"

namespace norva {

inline constexpr char kLockFileName[] = "norva.lck";
// The run rewrites its lock this often (from the key wait).
inline constexpr int64_t kLockRefreshSeconds = 5 * 60;
// A lock of another machine refreshed less than this long ago is in use.
inline constexpr int64_t kLockFreshSeconds = 15 * 60;
// norva.lck is a few hundred bytes; anything longer is not one.
inline constexpr int64_t kLockMaxBytes = 4096;

// What norva.lck says.
struct LockHolder {
  std::string host;
  std::string machine;
  int64_t pid = 0;
  std::string user;
  int64_t started = 0;    // UTC seconds
  int64_t refreshed = 0;  // UTC seconds
};

// "YYYY-MM-DDTHH:MM:SSZ" of `utc` (seconds since 1970-01-01 UTC, years
// 0000-9999), and back: false unless `text` is exactly such a stamp of a
// real calendar time.
std::string FormatUtcStamp(int64_t utc);
bool ParseUtcStamp(std::string_view text, int64_t* utc);

// "YYYY-MM-DD HH:MM" of a time already moved to local time (utc plus
// Host::LocalOffset), for the screens.
std::string FormatLocalTime(int64_t local);

// The bytes of norva.lck for `holder`, and back. Parsing takes exactly the
// six lines in that order (a last line without its line feed too), values
// of printable ASCII, pid a decimal number, both times stamps; anything
// else is false.
std::string LockText(const LockHolder& holder);
bool ParseLockText(std::string_view text, LockHolder* holder);

// True when `holder` was written on the machine `me` runs on: the same
// machine id, or, where neither side knows one, the same host name.
bool SameMachine(const LockHolder& holder, const HostIdentity& me);

// What norva.lck holds, for a caller that is to write the books.
enum class LockState {
  kNone,        // no norva.lck
  kOwn,         // this process's own lock (this machine and this pid)
  kForeign,     // another run's lock, on this machine or another
  kUnreadable,  // there, but not a lock this program can read
};
struct LockCheck {
  LockState state = LockState::kNone;
  LockHolder holder;  // kOwn and kForeign: what the file says
};

// Reads norva.lck of the current folder of `fs`. Touches nothing. The
// subcommands that write (import, merge, restoring a backup) refuse every
// state but kNone and kOwn.
LockCheck CheckForeignLock(FileSystem& fs, const HostIdentity& me);

// The message of a subcommand that writes and finds the books in use (exit
// code 3), for what CheckForeignLock found (kForeign or kUnreadable): whose
// lock it is (host and user), since when (local time: UTC plus
// `localOffset` of it), and that norva --take-over takes it. Two lines,
// without line ends.
std::vector<std::string> ForeignLockLines(const std::function<int64_t(int64_t)>& localOffset,
                                          const LockCheck& found);

// What start-up is to do about what CheckForeignLock found, given that
// this run already holds the folder flock (so no live copy on this machine
// holds the books).
enum class LockVerdict {
  kTake,    // no lock, ours, or one of this machine left by a run that is
            // gone: take the books without a question
  kAsk,     // another machine's lock not refreshed for kLockFreshSeconds
            // (or, with take-over, any lock): Y takes the books over
  kRefuse,  // another machine's fresh lock (refreshed in the last
            // kLockFreshSeconds or in the future), or one that cannot be
            // read: the start is refused
};
LockVerdict JudgeLock(const LockCheck& found, const HostIdentity& me, int64_t now, bool takeOver);

// The lock of this run. Take writes it; RefreshIfDue is called from the
// key wait; Release (also on destruction) removes it while it still names
// this run.
class BooksLock {
 public:
  // The lock of a run on `host` (its files, identity and clock).
  explicit BooksLock(Host& host);
  // The same for a subcommand without a host: the folder of `files`
  // (which must outlive the lock), who it is, and the clock.
  BooksLock(FileSystem& files, HostIdentity me, std::function<int64_t()> now);
  ~BooksLock();
  BooksLock(const BooksLock&) = delete;
  BooksLock& operator=(const BooksLock&) = delete;

  // Writes norva.lck naming this run, started and refreshed now. False
  // when it could not be written (the lock is then not held, and nothing
  // is removed on leaving).
  bool Take();

  enum class Refresh {
    kNotDue,     // less than kLockRefreshSeconds since the last write
    kRefreshed,  // read, still ours, written again
    kFailed,     // still ours, but the write failed; tried again later
    kLost,       // no longer ours: *holder says whose it is now (empty when
                 // the file is gone or unreadable); nothing was written
  };
  // Does nothing (kNotDue) when the lock is not held or was written less
  // than kLockRefreshSeconds ago. After kLost the lock counts as not held.
  Refresh RefreshIfDue(LockHolder* holder);

  // Removes norva.lck when it still names this run; the lock is then not
  // held. Nothing happens when it is not held.
  void Release();

  bool Held() const { return held_; }
  const LockHolder& Mine() const { return mine_; }

 private:
  bool Write();
  bool StillMine(LockHolder* found);

  FileSystem& files_;
  HostIdentity me_;
  std::function<int64_t()> now_;
  LockHolder mine_;
  bool held_ = false;
  int64_t lastWrite_ = 0;
};

}  // namespace norva
