// Replacing a file whole (sort results, cknr.fil, bank.fil, year-end): the
// new content is written to a temporary file and flushed to disk, then the
// old file takes its backup name and the new one moves into place. The
// names and bytes that result are those of "delete backup, rename file to
// backup, write new file"; a crash or a full disk at any point leaves the
// old or the new content whole under the file's own name or its backup.
// Where the file system has hard links, the old file gets the backup name
// as a second name and the new content then replaces it in one rename, so
// the file is never missing under its own name; elsewhere the old file is
// renamed to the backup name first.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "host/file_system.h"

namespace norva {

// Writes the new content through `write` (given the open temporary file;
// it returns false when a write failed), then: delete `backupName` (a
// missing one is no error), rename `name` to `backupName` (when `name`
// exists), rename the temporary file to `name`. Returns false, with `name`
// and its old content untouched, when anything before the last rename
// failed; the temporary file is then removed.
bool ReplaceFile(FileSystem& fs, const std::string& name, const std::string& backupName,
                 const std::function<bool(File&)>& write);

// The same for a result that already sits in a finished file `readyName`
// (the sort's last work file): it is flushed, then takes the place of
// `name` as above. `readyName` is gone afterwards.
bool ReplaceFileWith(FileSystem& fs, const std::string& name, const std::string& backupName,
                     const std::string& readyName);

}  // namespace norva
