/*
 * Finds the year-end archives by probing their names, and recognises the records that carry a
 * closed year's balance forward.
 */
#include "household/archives.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <utility>

#include "console/dates.h"

namespace norva {

std::vector<std::string> ArchiveNames(FileSystem& fs, int pivot) {
  std::vector<std::pair<int, std::string>> found;
  // Two digits allow only a hundred names, so each is asked for in turn.
  for (int yy = 0; yy < 100; ++yy) {
    std::string name = "trans.a";
    name += static_cast<char>('0' + yy / 10);
    name += static_cast<char>('0' + yy % 10);
    if (fs.Exists(name)) found.emplace_back(FullYear(yy, pivot), std::move(name));
  }
  // Pairs sort by full year first: with 99 read as 1999 and 00 as 2000, trans.a99 comes before
  // trans.a00.
  std::sort(found.begin(), found.end());
  std::vector<std::string> names;
  for (auto& [year, name] : found) names.push_back(std::move(name));
  return names;
}

int ArchiveYear(const std::string& name) {
  if (name.size() != 9) return -1;
  for (size_t i = 0; i < 7; ++i) {
    if (std::tolower(static_cast<unsigned char>(name[i])) != "trans.a"[i]) return -1;
  }
  if (name[7] < '0' || name[7] > '9' || name[8] < '0' || name[8] > '9') return -1;
  return (name[7] - '0') * 10 + (name[8] - '0');
}

bool IsBalanceForward(const TransactionRecord& r) {
  static constexpr char kDescription[] = "Balance Forward               ";
  // The one extra byte is the literal's terminating NUL; the padding spaces are compared too.
  static_assert(sizeof kDescription == sizeof r.description + 1);
  return r.type == TransactionType::kDeposit && std::memcmp(r.categoryCode, "ZZ", 2) == 0 &&
         std::memcmp(r.date, "0101", 4) == 0 &&
         std::memcmp(r.description, kDescription, sizeof r.description) == 0;
}

int ClosedYearOf(const TransactionRecord& r) {
  // Adding 99 modulo 100 steps back one year without going negative: 91 gives 190, hence 90.
  return ((r.date[4] - '0') * 10 + (r.date[5] - '0') + 99) % 100;
}

}  // namespace norva
