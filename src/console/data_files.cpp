#include "console/data_files.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>

namespace norva {
namespace {

// The folder holding the running program, from the kernel's link to it;
// empty when that cannot be read.
std::string ProgramDirectory() {
  char path[4096];
  const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path);
  if (length <= 0 || static_cast<size_t>(length) >= sizeof path) return {};
  return std::filesystem::path(std::string(path, static_cast<size_t>(length)))
      .parent_path()
      .string();
}

// The places searched, as prefixes of the file name: the current directory
// (no prefix, so the file system's any-case lookup applies), then each
// directory.
std::vector<std::string> Places(const std::vector<std::string>& directories) {
  std::vector<std::string> places{""};
  for (const std::string& dir : directories) places.push_back(dir + "/");
  return places;
}

}  // namespace

std::vector<std::string> DataDirectories() {
  std::vector<std::string> dirs;
  auto add = [&dirs](std::string dir) {
    if (dir.empty()) return;
    dir = std::filesystem::path(dir).lexically_normal().string();
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    if (std::find(dirs.begin(), dirs.end(), dir) == dirs.end()) dirs.push_back(std::move(dir));
  };
  // An installation moved to another prefix (cmake --install --prefix)
  // keeps its data beside its program, whatever prefix it was built for.
#ifdef NORVA_DATA_DIR_FROM_PROGRAM
  const std::string program = ProgramDirectory();
  if (!program.empty()) add(program + "/" + NORVA_DATA_DIR_FROM_PROGRAM);
#endif
#ifdef NORVA_DATA_DIR
  add(NORVA_DATA_DIR);
#endif
#ifdef NORVA_BUILD_DATA_DIR
  add(NORVA_BUILD_DATA_DIR);
#endif
  return dirs;
}

OpenResult OpenDataFileIn(FileSystem& files, const std::string& name,
                          const std::vector<std::string>& directories,
                          std::unique_ptr<File>* file) {
  file->reset();
  // A copy that is there but will not open does not hide a good one further
  // down the list; it only decides how the failure is reported.
  bool sawFailure = false;
  for (const std::string& place : Places(directories)) {
    OpenResult r = files.OpenForReading(place + name, file);
    if (r == OpenResult::kOk) return r;
    file->reset();
    if (r == OpenResult::kFailed) sawFailure = true;
  }
  return sawFailure ? OpenResult::kFailed : OpenResult::kNotFound;
}

OpenResult OpenDataFilePairIn(FileSystem& files, const std::string& first,
                              const std::string& second,
                              const std::vector<std::string>& directories,
                              std::unique_ptr<File>* firstFile, std::unique_ptr<File>* secondFile) {
  bool sawFailure = false;
  for (const std::string& place : Places(directories)) {
    firstFile->reset();
    secondFile->reset();
    OpenResult r = files.OpenForReading(place + first, firstFile);
    if (r == OpenResult::kOk) r = files.OpenForReading(place + second, secondFile);
    if (r == OpenResult::kOk) return r;
    if (r == OpenResult::kFailed) sawFailure = true;
  }
  firstFile->reset();
  secondFile->reset();
  return sawFailure ? OpenResult::kFailed : OpenResult::kNotFound;
}

OpenResult OpenDataFile(FileSystem& files, const std::string& name, std::unique_ptr<File>* file) {
  return OpenDataFileIn(files, name, DataDirectories(), file);
}

OpenResult OpenDataFilePair(FileSystem& files, const std::string& first, const std::string& second,
                            std::unique_ptr<File>* firstFile, std::unique_ptr<File>* secondFile) {
  return OpenDataFilePairIn(files, first, second, DataDirectories(), firstFile, secondFile);
}

}  // namespace norva
