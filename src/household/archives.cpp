#include "household/archives.h"

#include <algorithm>
#include <utility>

#include "console/dates.h"

namespace norva {

std::vector<std::string> ArchiveNames(FileSystem& fs, int pivot) {
  std::vector<std::pair<int, std::string>> found;
  for (int yy = 0; yy < 100; ++yy) {
    std::string name = "trans.a";
    name += static_cast<char>('0' + yy / 10);
    name += static_cast<char>('0' + yy % 10);
    if (fs.Exists(name)) found.emplace_back(FullYear(yy, pivot), std::move(name));
  }
  std::sort(found.begin(), found.end());
  std::vector<std::string> names;
  for (auto& [year, name] : found) names.push_back(std::move(name));
  return names;
}

}  // namespace norva
