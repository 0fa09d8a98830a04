/*
 * Marks a folder of books as in use through a small text file that names the run holding it.
 * Before starting, CheckForeignLock reads and classifies that file, and JudgeLock turns the
 * finding into take, ask or refuse. BooksLock then writes its own entry with Take, renews the time
 * in it through RefreshIfDue, and removes it in Release. Renewal and removal both read the file
 * again first, so a lock that another run has taken over is neither overwritten nor deleted.
 */
#include "household/books_lock.h"

#include <cstdio>
#include <memory>
#include <utility>

#include "console/replace_file.h"
#include "household/civil_time.h"

namespace norva {
namespace {

constexpr const char* kKeys[] = {"host", "machine", "pid", "user", "started", "refreshed"};

bool IsPrintable(std::string_view text) {
  for (char c : text) {
    if (c < ' ' || c > '~') return false;
  }
  return true;
}

// Eighteen digits stay below 10^18, which int64_t holds, so the loop cannot overflow. Signs,
// spaces and empty text are refused.
bool ParseCount(std::string_view text, int64_t* value) {
  if (text.empty() || text.size() > 18) return false;
  int64_t n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    n = n * 10 + (c - '0');
  }
  *value = n;
  return true;
}

}  // namespace

std::string FormatUtcStamp(int64_t utc) {
  const CivilTime t = CivilFromSeconds(utc);
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02dZ", t.year, t.month, t.day, t.hour,
                t.minute, t.second);
  return text;
}

bool ParseUtcStamp(std::string_view text, int64_t* utc) {
  // 0123456789012345678 9
  // YYYY-MM-DDTHH:MM:SSZ
  if (text.size() != 20) return false;
  // Each d stands for one digit; every other character must match exactly.
  constexpr std::string_view kShape = "dddd-dd-ddTdd:dd:ddZ";
  for (size_t i = 0; i < kShape.size(); ++i) {
    if (kShape[i] == 'd' ? (text[i] < '0' || text[i] > '9') : text[i] != kShape[i]) return false;
  }
  auto number = [&](size_t at, size_t width) {
    int n = 0;
    for (size_t i = at; i < at + width; ++i) n = n * 10 + (text[i] - '0');
    return n;
  };
  CivilTime t{number(0, 4),  number(5, 2),  number(8, 2),
              number(11, 2), number(14, 2), number(17, 2)};
  // Digits in the right places can still name no real time, such as month 13.
  if (!IsCivilTime(t)) return false;
  *utc = SecondsFromCivil(t);
  return true;
}

// `local` already has the zone offset added, so the same civil conversion serves here as for UTC.
std::string FormatLocalTime(int64_t local) {
  const CivilTime t = CivilFromSeconds(local);
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", t.year, t.month, t.day, t.hour,
                t.minute);
  return text;
}

std::string LockText(const LockHolder& holder) {
  const std::string values[] = {holder.host,
                                holder.machine,
                                std::to_string(holder.pid),
                                holder.user,
                                FormatUtcStamp(holder.started),
                                FormatUtcStamp(holder.refreshed)};
  std::string text;
  for (size_t i = 0; i < std::size(kKeys); ++i)
    text += std::string(kKeys[i]) + "=" + values[i] + "\n";
  return text;
}

// Accepts only the layout LockText writes: all six keys, in order, with nothing after them.
// `holder` is written only when everything has parsed.
bool ParseLockText(std::string_view text, LockHolder* holder) {
  LockHolder read;
  std::string_view values[std::size(kKeys)];
  for (size_t i = 0; i < std::size(kKeys); ++i) {
    const size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    const std::string_view key = kKeys[i];
    // The length test comes first so that the character after the key exists. "user=" passes with
    // an empty value, while an empty pid fails later in ParseCount.
    if (line.size() <= key.size() || line.substr(0, key.size()) != key || line[key.size()] != '=') {
      return false;
    }
    values[i] = line.substr(key.size() + 1);
    if (!IsPrintable(values[i])) return false;
  }
  if (!text.empty()) return false;
  read.host = values[0];
  read.machine = values[1];
  read.user = values[3];
  if (!ParseCount(values[2], &read.pid) || !ParseUtcStamp(values[4], &read.started) ||
      !ParseUtcStamp(values[5], &read.refreshed)) {
    return false;
  }
  *holder = read;
  return true;
}

// One machine id is enough to make ids decide, so an id on one side only is no match. Host names
// count only when neither side has an id.
bool SameMachine(const LockHolder& holder, const HostIdentity& me) {
  if (!holder.machine.empty() || !me.machineId.empty()) return holder.machine == me.machineId;
  return !holder.host.empty() && holder.host == me.hostName;
}

LockCheck CheckForeignLock(FileSystem& fs, const HostIdentity& me) {
  LockCheck check;
  std::unique_ptr<File> file;
  switch (fs.OpenForReading(kLockFileName, &file)) {
    case OpenResult::kNotFound:
      return check;
    case OpenResult::kFailed:
      check.state = LockState::kUnreadable;
      return check;
    case OpenResult::kOk:
      break;
  }
  // Set before the checks, so that each early return below reports a file that exists but cannot
  // be used.
  check.state = LockState::kUnreadable;
  const int64_t size = file->Size();
  if (size < 0 || size > kLockMaxBytes) return check;
  std::string text(static_cast<size_t>(size), '\0');
  if (file->Read(text.data(), static_cast<uint32_t>(size)) != size) return check;
  if (!ParseLockText(text, &check.holder)) return check;
  // A lock from this machine with another pid is still kForeign here; JudgeLock tells that case
  // apart.
  check.state = SameMachine(check.holder, me) && check.holder.pid == me.processId
                    ? LockState::kOwn
                    : LockState::kForeign;
  return check;
}

std::vector<std::string> ForeignLockLines(const std::function<int64_t(int64_t)>& localOffset,
                                          const LockCheck& found) {
  if (found.state == LockState::kUnreadable) {
    return {"norva.lck in this folder cannot be read; these books may be open elsewhere.",
            "When they are not, norva --take-over takes them over."};
  }
  // The offset is asked for at the start time itself, since it may differ from today's, as across
  // a summer time change.
  const LockHolder& h = found.holder;
  return {"these books are open in NORVA on " + (h.host.empty() ? "another machine" : h.host) +
              " (user " + (h.user.empty() ? "unknown" : h.user) + ") since " +
              FormatLocalTime(h.started + localOffset(h.started)) + ".",
          "End NORVA there first, or take the books over with norva --take-over."};
}

LockVerdict JudgeLock(const LockCheck& found, const HostIdentity& me, int64_t now, bool takeOver) {
  switch (found.state) {
    case LockState::kNone:
    case LockState::kOwn:
      return LockVerdict::kTake;
    case LockState::kUnreadable:
      return takeOver ? LockVerdict::kAsk : LockVerdict::kRefuse;
    case LockState::kForeign:
      break;
  }
  // This run holds the folder flock, so a run of this machine that wrote
  // the lock has ended without removing it.
  if (SameMachine(found.holder, me)) return LockVerdict::kTake;
  // A refresh time ahead of `now`, from a clock that runs fast, counts as fresh rather than as
  // stale.
  const bool fresh =
      found.holder.refreshed > now || now - found.holder.refreshed < kLockFreshSeconds;
  if (takeOver || !fresh) return LockVerdict::kAsk;
  return LockVerdict::kRefuse;
}

// The clock function keeps a reference to `host`, which must therefore outlive the lock.
BooksLock::BooksLock(Host& host)
    : BooksLock(host.Files(), host.Identity(), [&host] { return host.Now(); }) {}

BooksLock::BooksLock(FileSystem& files, HostIdentity me, std::function<int64_t()> now)
    : files_(files), me_(std::move(me)), now_(std::move(now)) {}

BooksLock::~BooksLock() { Release(); }

// A short write makes the callback return false, which tells WriteFileWhole that the text is
// incomplete.
bool BooksLock::Write() {
  const std::string text = LockText(mine_);
  return WriteFileWhole(files_, kLockFileName, [&text](File& file) {
    return file.Write(text.data(), static_cast<uint32_t>(text.size())) ==
           static_cast<int32_t>(text.size());
  });
}

bool BooksLock::Take() {
  mine_.host = me_.hostName;
  mine_.machine = me_.machineId;
  mine_.pid = me_.processId;
  mine_.user = me_.userName;
  // The clock is read once. Machine, pid and this start time together identify the run in
  // StillMine, so `started` must not change while the lock is held.
  mine_.started = now_();
  mine_.refreshed = mine_.started;
  lastWrite_ = mine_.started;
  held_ = Write();
  return held_;
}

// Both states are accepted because the fields decide: with neither machine id nor host name, even
// this run's own lock reads as kForeign. The start time tells this run from a later one given the
// same pid.
bool BooksLock::StillMine(LockHolder* found) {
  const LockCheck check = CheckForeignLock(files_, me_);
  *found = check.holder;
  return (check.state == LockState::kOwn || check.state == LockState::kForeign) &&
         check.holder.machine == mine_.machine && check.holder.pid == mine_.pid &&
         check.holder.started == mine_.started;
}

BooksLock::Refresh BooksLock::RefreshIfDue(LockHolder* holder) {
  if (!held_) return Refresh::kNotDue;
  const int64_t now = now_();
  // A clock set back counts as due, or the lock would wait for it.
  if (now >= lastWrite_ && now - lastWrite_ < kLockRefreshSeconds) return Refresh::kNotDue;
  // Noted before the outcome is known, so a failed write is tried again only after a full
  // interval. The lock stays held meanwhile.
  lastWrite_ = now;
  LockHolder found;
  if (!StillMine(&found)) {
    // Giving up the claim here keeps Release from touching the new holder's file.
    held_ = false;
    *holder = found;
    return Refresh::kLost;
  }
  mine_.refreshed = now;
  return Write() ? Refresh::kRefreshed : Refresh::kFailed;
}

// May be called again, as the destructor does after an explicit call: `held_` is cleared first,
// and a second call returns at once.
void BooksLock::Release() {
  if (!held_) return;
  held_ = false;
  LockHolder found;
  if (StillMine(&found)) {
    files_.Delete(kLockFileName);
    files_.SyncFolder();
  }
}

}  // namespace norva
