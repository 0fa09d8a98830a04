/*
 * Recognises files a sync tool set aside and pairs each with the kept file it belongs to.
 * ConflictCopyOf lowers a name, tries the two naming patterns in turn and passes the rebuilt
 * BASE.EXT to KeptFileName, which has the last word on whether it counts. FindConflictCopies runs
 * that over one folder listing and looks up the live file in the same listing. Matching is done in
 * lower case throughout, while results carry either the program's spelling or the one on disk.
 */
#include "household/conflict_copies.h"

#include <algorithm>
#include <cctype>

#include "household/files.h"
#include "household/recurring_record.h"

namespace norva {
namespace {

// Every file this program keeps in the folder, as it spells them. The
// record files' names are those of recordfiles/ (asset.fil ...), which
// sits above this layer.
constexpr const char* kKeptNames[] = {
    kTransactionFileName, kTransactionBackupName,
    kBankFileName,        kBankBackupName,
    kCategoryFileName,    kCategoryBackupName,
    kCheckNumberFileName, kCheckNumberBackupName,
    kRecurringFileName,   kRecurringBackupName,
    "asset.fil",          "asset.bak",
    "invst.fil",          "invst.bak",
    "indxcd.fil",         "indxcd.bak",
    "HSEINV.fil",         "HSEINV.bak",
    "norva.cfg",          "norva.lck",
    "norva.prn",          kMergeBackupName,
};

std::string Lower(std::string_view text) {
  std::string out(text);
  // The cast matters: tolower is undefined for negative values, which a plain char above 127 may
  // be.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

bool AllDigits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool AllAlnum(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0;
  });
}

// BASE.sync-conflict-DDDDDDDD-DDDDDD[-ID].EXT, lower case: BASE.EXT.
std::string SyncConflictLive(const std::string& name) {
  constexpr std::string_view kMark = ".sync-conflict-";
  const size_t at = name.find(kMark);
  if (at == std::string::npos || at == 0) return "";
  const std::string_view rest = std::string_view(name).substr(at + kMark.size());
  const size_t dot = rest.rfind('.');
  if (dot == std::string_view::npos) return "";
  const std::string_view stamp = rest.substr(0, dot);
  // The length is tested first so that the indexes below stay in range: 8 digits, a dash and 6
  // digits make 15. In "trans.sync-conflict-20261220-154927-fuzz.fil" the stamp has 20 characters,
  // the "-fuzz" is taken as the ID, and the result is "trans.fil".
  if (stamp.size() < 15 || !AllDigits(stamp.substr(0, 8)) || stamp[8] != '-' ||
      !AllDigits(stamp.substr(9, 6))) {
    return "";
  }
  if (stamp.size() > 15 && (stamp[15] != '-' || !AllAlnum(stamp.substr(16)))) return "";
  return name.substr(0, at) + std::string(rest.substr(dot));
}

// BASE (... conflicted copy ...)[ (N)].EXT, lower case: BASE.EXT.
std::string ConflictedCopyLive(const std::string& name) {
  const size_t dot = name.rfind('.');
  if (dot == std::string::npos) return "";
  std::string_view stem = std::string_view(name).substr(0, dot);
  // A trailing " (N)" the tool adds when the name was taken already.
  if (stem.ends_with(")")) {
    const size_t open = stem.rfind(" (");
    if (open != std::string_view::npos &&
        AllDigits(stem.substr(open + 2, stem.size() - open - 3))) {
      stem = stem.substr(0, open);
    }
  }
  // The first " (" is taken here, the last one above, so a bracket inside the tool's remark stays
  // part of it. "trans (pc's conflicted copy) (1).fil" first loses " (1)", then gives "trans.fil".
  const size_t open = stem.find(" (");
  if (open == std::string_view::npos || open == 0 || !stem.ends_with(")")) return "";
  const std::string_view inside = stem.substr(open + 2, stem.size() - open - 3);
  if (inside.find("conflicted copy") == std::string_view::npos) return "";
  return std::string(stem.substr(0, open)) + name.substr(dot);
}

}  // namespace

std::string KeptFileName(std::string_view name) {
  const std::string lower = Lower(name);
  for (const char* kept : kKeptNames) {
    // Both sides are lowered because the table itself holds mixed case, as in HSEINV.fil; the
    // table's spelling is what goes back.
    if (Lower(kept) == lower) return kept;
  }
  // The archives of the year-end: trans.a00 to trans.a99.
  if (lower.size() == 9 && lower.starts_with("trans.a") && AllDigits(lower.substr(7))) {
    return lower;
  }
  return "";
}

std::string ConflictCopyOf(std::string_view name) {
  const std::string lower = Lower(name);
  if (lower.ends_with(kMergedSuffix)) return "";
  std::string live = SyncConflictLive(lower);
  if (live.empty()) live = ConflictedCopyLive(lower);
  // A name can fit a pattern and still be no copy of ours: "notes (conflicted copy).txt" gives
  // "notes.txt", which KeptFileName turns into an empty string.
  return live.empty() ? "" : KeptFileName(live);
}

std::vector<ConflictCopy> FindConflictCopies(FileSystem& fs) {
  std::vector<FolderEntry> entries;
  std::vector<ConflictCopy> copies;
  if (!fs.ListFolder("", &entries)) return copies;
  for (const FolderEntry& entry : entries) {
    if (!entry.regular) continue;
    const std::string live = ConflictCopyOf(entry.name);
    if (live.empty()) continue;
    ConflictCopy copy;
    copy.name = entry.name;
    copy.liveName = live;
    copy.size = entry.size;
    copy.modified = entry.modified;
    // The live file as the folder spells it (TRANS.FIL copied from DOS).
    for (const FolderEntry& other : entries) {
      // When nothing matches, liveExists stays false and the live size and time stay 0.
      if (other.regular && Lower(other.name) == Lower(live)) {
        copy.liveExists = true;
        copy.liveSize = other.size;
        copy.liveModified = other.modified;
        break;
      }
    }
    copies.push_back(copy);
  }
  std::sort(copies.begin(), copies.end(), [](const ConflictCopy& a, const ConflictCopy& b) {
    return a.liveName != b.liveName ? a.liveName < b.liveName : a.name < b.name;
  });
  return copies;
}

}  // namespace norva
