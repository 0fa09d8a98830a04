// Where the data files supplied with the program (help.txt, help.idx, the
// tax tables) are found: the current directory first, so a user's own copy
// wins; then the installed data directory; then the build tree's data
// directory, so a run from the build tree finds the files built there.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/file_system.h"

namespace norva {

// The directories searched after the current directory, in order: the
// data directory of the installation the running program belongs to (found
// from the program's own folder, so an install under another prefix works),
// the data directory of the configured install prefix, then the build
// tree's (absolute paths without a trailing slash, each once; a directory
// the build did not define is left out).
std::vector<std::string> DataDirectories();

// Opens the supplied data file `name` (a plain name such as "help.txt")
// for reading (FileSystem::OpenForReading), trying the current directory
// and then each of DataDirectories() through `files`. Returns kOk with *file
// set for the first place that opens; otherwise kFailed when some place had
// the file but could not open it, else kNotFound. *file is left empty on
// failure.
OpenResult OpenDataFile(FileSystem& files, const std::string& name, std::unique_ptr<File>* file);

// The same search over an explicit directory list (tests use this).
OpenResult OpenDataFileIn(FileSystem& files, const std::string& name,
                          const std::vector<std::string>& directories, std::unique_ptr<File>* file);

// Two files that only make sense together (an index and the text it points
// into): both are opened from the first place, in the order above, that
// has both, so a lone copy of one of them never pairs with the other from
// elsewhere. Results as for OpenDataFile; on failure both are left empty.
OpenResult OpenDataFilePair(FileSystem& files, const std::string& first, const std::string& second,
                            std::unique_ptr<File>* firstFile, std::unique_ptr<File>* secondFile);
OpenResult OpenDataFilePairIn(FileSystem& files, const std::string& first,
                              const std::string& second,
                              const std::vector<std::string>& directories,
                              std::unique_ptr<File>* firstFile, std::unique_ptr<File>* secondFile);

}  // namespace norva
