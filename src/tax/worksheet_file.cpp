#include "tax/worksheet_file.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstddef>
#include <cstring>

#include "console/replace_file.h"

namespace norva {
namespace {

// Offsets in the file image of a member of the record.
constexpr size_t ImageOffset(size_t recordOffset) { return recordOffset - 1; }

// The runs of computed amounts (carry byte, then nine digits) and the
// separators: the bytes that hold no digits.
struct CarriedRun {
  size_t offset;
  size_t count;
};
constexpr CarriedRun kCarriedRuns[] = {
    {ImageOffset(offsetof(TaxWorksheet, totalIncome)), 8},
    {ImageOffset(offsetof(TaxWorksheet, scheduleALines)),
     sizeof(ScheduleALines) / sizeof(CarriedAmount)},
    {ImageOffset(offsetof(TaxWorksheet, scheduleBLines)),
     sizeof(ScheduleBLines) / sizeof(CarriedAmount)},
};
constexpr size_t kSeparators[] = {
    ImageOffset(offsetof(TaxWorksheet, separator1)),
    ImageOffset(offsetof(TaxWorksheet, separator2)),
    ImageOffset(offsetof(TaxWorksheet, separator3)),
    ImageOffset(offsetof(TaxWorksheet, separator4)),
    ImageOffset(offsetof(TaxWorksheet, separator5)),
    ImageOffset(offsetof(TaxWorksheet, separator6)),
};

// True for each image byte that must be a digit.
constexpr std::array<bool, kWorksheetFileBytes> DigitMask() {
  std::array<bool, kWorksheetFileBytes> mask{};
  for (bool& b : mask) b = true;
  for (const CarriedRun& run : kCarriedRuns)
    for (size_t i = 0; i < run.count; ++i) mask[run.offset + i * sizeof(CarriedAmount)] = false;
  for (size_t s : kSeparators) mask[s] = false;
  return mask;
}
constexpr std::array<bool, kWorksheetFileBytes> kDigitMask = DigitMask();

// Carries and separators as a file holds them.
void ZeroCarries(char* image) {
  for (size_t i = 0; i < kWorksheetFileBytes; ++i)
    if (!kDigitMask[i]) image[i] = '0';
}

char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// `name` against `pattern`, case aside; '#' in the pattern is any digit.
bool Matches(std::string_view name, std::string_view pattern) {
  if (name.size() != pattern.size()) return false;
  for (size_t i = 0; i < name.size(); ++i) {
    if (pattern[i] == '#') {
      if (name[i] < '0' || name[i] > '9') return false;
    } else if (Lower(name[i]) != pattern[i]) {
      return false;
    }
  }
  return true;
}

// The record files and the checkbook files, each with its backups.
constexpr std::string_view kHouseholdBases[] = {"trans", "bank",  "tcode",  "cknr",  "asset",
                                                "invst", "recur", "indxcd", "hseinv"};
constexpr std::string_view kHouseholdExtensions[] = {".fil", ".bak", ".bkp"};
constexpr std::string_view kOtherOwnFiles[] = {
    "trans.a##", "trans.tmp", "sort.wk1", "sort.wk2", "sort.wk3",  "sort.wk4",
    "norva.cfg", "norva.prn", "help.idx", "help.txt", "tax##.fil",
};
constexpr std::string_view kTemporarySuffix = ".new";

bool IsOwnFileName(std::string_view name) {
  for (std::string_view base : kHouseholdBases)
    for (std::string_view ext : kHouseholdExtensions)
      if (name.size() == base.size() + ext.size() && Matches(name.substr(0, base.size()), base) &&
          Matches(name.substr(base.size()), ext))
        return true;
  for (std::string_view pattern : kOtherOwnFiles)
    if (Matches(name, pattern)) return true;
  return false;
}

}  // namespace

std::string WorksheetFileName(std::string_view typed, const WorksheetFileState& state) {
  auto trimmed = [](std::string_view s) {
    const size_t end = s.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string() : std::string(s.substr(0, end + 1));
  };
  std::string name = trimmed(typed);
  if (name.empty()) name = trimmed(std::string_view(state.name, sizeof state.name));
  return name;
}

bool IsRefusedWorksheetName(std::string_view name) {
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string_view::npos)
    return true;
  // The temporary a safe replacement of one of our files writes is as much
  // ours as the file itself.
  while (name.size() > kTemporarySuffix.size() &&
         Matches(name.substr(name.size() - kTemporarySuffix.size()), kTemporarySuffix)) {
    name.remove_suffix(kTemporarySuffix.size());
  }
  return IsOwnFileName(name);
}

// A file is taken whole or not at all. Read over the worksheet as it lies,
// a shorter file would leave the amounts past its end from the last return
// mixed with this one's, and a file of other bytes would put letters where
// the arithmetic reads digits; both would then be figured and saved as a
// return. Such a file is "Not a Worksheet File" and the worksheet stays.
bool IsWorksheetImage(const char* bytes, size_t len) {
  if (len != kWorksheetFileBytes) return false;
  for (size_t i = 0; i < kWorksheetFileBytes; ++i)
    if (kDigitMask[i] && (bytes[i] < '0' || bytes[i] > '9')) return false;
  return true;
}

WorksheetRead ReadWorksheetFile(FileSystem& fs, const std::string& name, TaxWorksheet& w) {
  std::unique_ptr<File> file;
  if (fs.OpenForReading(name, &file) != OpenResult::kOk) return WorksheetRead::kNotFound;
  // One byte more than a worksheet holds tells a longer file apart.
  char bytes[kWorksheetFileBytes + 1];
  size_t got = 0;
  while (got < sizeof bytes) {
    const int32_t r = file->Read(bytes + got, static_cast<uint32_t>(sizeof bytes - got));
    if (r <= 0) break;
    got += static_cast<size_t>(r);
  }
  if (!IsWorksheetImage(bytes, got)) return WorksheetRead::kNotAWorksheet;
  ZeroCarries(bytes);
  std::memcpy(WorksheetFileImage(w), bytes, kWorksheetFileBytes);
  return WorksheetRead::kOk;
}

bool WriteWorksheetFile(FileSystem& fs, const std::string& name, const TaxWorksheet& w) {
  char image[kWorksheetFileBytes];
  std::memcpy(image, WorksheetFileImage(w), kWorksheetFileBytes);
  ZeroCarries(image);
  return WriteFileWhole(fs, name, [&](File& file) {
    return file.Write(image, kWorksheetFileBytes) == static_cast<int32_t>(kWorksheetFileBytes);
  });
}

}  // namespace norva
