// Replacing a file whole (sort results, cknr.fil, bank.fil, year-end, the
// transaction backup): the new content is written to a temporary file and
// flushed to disk, then renamed over the file in one step, and the folder
// is synced. The names and bytes that result are those of "delete backup,
// rename file to backup, write new file", but the file is never missing
// under its own name, not even for a moment, on any file system: a stop at
// any call, a full disk or a file system without hard links leaves it
// holding the old or the new content whole.
//
// The backup never shares storage with the live file: changing the file in
// place later must not change its backup. Where the file system can swap
// two names in one step, the old file itself becomes the backup: the new
// one is swapped in and the old one, then under a held name, renamed to the
// backup name; nothing is copied. Elsewhere the backup is a copy of the old
// content (made the same way, under a temporary name and renamed over the
// old backup).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "host/file_system.h"

namespace norva {

// The temporary name under which the new content of `name` is built until
// it is complete on disk. A leftover one (a stop part way) is emptied by
// the next write of the same file.
std::string TemporaryFileName(const std::string& name);

// Writes `name` whole: the content goes through `write` (given the open
// temporary file; it returns false when a write failed) into
// TemporaryFileName(name), which is flushed and renamed over `name`; then
// the folder is synced. Returns false when any step failed: `name` then
// holds what it held before (or, when only the folder sync failed, perhaps
// already the new content), and the temporary file is removed.
bool WriteFileWhole(FileSystem& fs, const std::string& name,
                    const std::function<bool(File&)>& write);

// The name under which the old content of a file waits for `backupName`
// between the swap and the rename that follows it: the backup name, then
// ".held-" and the old file's serial number in hexadecimal, as in
// trans.bkp.held-1f2e3d.
std::string HeldFileName(const std::string& backupName, uint64_t id);
// The backup name and serial number of a name HeldFileName gives, spelled
// exactly so; false for any other name (a file of the user's own, say).
bool ParseHeldFileName(const std::string& name, std::string* backupName, uint64_t* id);

// Puts right what a replace stopped part way left under held names (every
// one of the folder, or only those of `backupName` when given): the old
// content, known by its serial number, is renamed to its backup name;
// new content that never took the live name's place is removed. Nothing
// held is ever emptied. Run at start and by every replace before its own;
// false when a held file could not be settled (it stays as it is).
bool SettleHeldFiles(FileSystem& fs, const std::string& backupName = "");

// Replaces `name` with the content `write` produces, keeping the old
// content as `backupName` (when `name` existed; otherwise an existing
// backup stays as it is). Returns false, with `name` and its old content
// untouched and no temporary file left, when anything before the last
// rename failed; also false when the folder could not be synced after it.
bool ReplaceFile(FileSystem& fs, const std::string& name, const std::string& backupName,
                 const std::function<bool(File&)>& write);

// The same for a result that already sits in a finished file `readyName`
// (the sort's last work file): it is flushed, then takes the place of
// `name` as above. `readyName` is gone afterwards, whatever the outcome.
// With `inPlace`, it tells a caller that must know which content `name`
// holds after a failure: true once `readyName` has taken its place (only
// the folder sync after it, or the move of the swapped-out old content to
// the backup name, which the next replace or start finishes, can then have
// failed), false while `name` still holds its old content.
bool ReplaceFileWith(FileSystem& fs, const std::string& name, const std::string& backupName,
                     const std::string& readyName, bool* inPlace = nullptr);

}  // namespace norva
