// The year-end archives of trans.fil: trans.a00 to trans.a99, each holding
// the cleared transactions of one closed year and those before it, in
// trans.fil's record layout.
#pragma once

#include <string>
#include <vector>

#include "host/file_system.h"

namespace norva {

// The names of the archives present in the folder (found regardless of
// case), oldest year first under the century `pivot` (console/dates.h).
std::vector<std::string> ArchiveNames(FileSystem& fs, int pivot);

}  // namespace norva
