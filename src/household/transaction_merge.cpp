/*
 * Works out which records of a conflict copy the books lack, and appends them to trans.fil. Both
 * entry points go through Compare, which reads the copy, the live file and the archives whole,
 * turns each live record into a flag-free key, and counts keys on both sides. The merge writes
 * after the bytes of trans.fil that Compare handed back, so what it extends is exactly what was
 * compared. The copy is renamed last, once the records are in place.
 */
#include "household/transaction_merge.h"

#include <cctype>
#include <cstring>
#include <memory>
#include <string_view>
#include <unordered_map>

#include "console/replace_file.h"
#include "household/archives.h"
#include "household/conflict_copies.h"

namespace norva {
namespace {

constexpr size_t kRecord = sizeof(TransactionRecord);

// The whole content of `name`; false when it cannot be read. A missing
// file is empty when `missingIsEmpty`.
bool ReadWhole(FileSystem& fs, const std::string& name, bool missingIsEmpty, std::string* bytes) {
  // Cleared before opening, so a missing file that counts as empty really yields no bytes.
  bytes->clear();
  std::unique_ptr<File> file;
  switch (fs.OpenForReading(name, &file)) {
    case OpenResult::kNotFound:
      return missingIsEmpty;
    case OpenResult::kFailed:
      return false;
    case OpenResult::kOk:
      break;
  }
  char piece[1 << 16];
  for (;;) {
    const int32_t got = file->Read(piece, sizeof piece);
    if (got < 0) return false;
    if (got == 0) return true;
    bytes->append(piece, static_cast<size_t>(got));
  }
}

// The bytes a record is compared on: all but the two flags.
std::string Key(const char* record) {
  // Blanking both flags makes a check cleared here equal to the same check uncleared in the copy.
  // The key is a separate string, so an appended record still carries the flags it had in the
  // copy.
  std::string key(record, kRecord);
  key[offsetof(TransactionRecord, printFlag)] = ' ';
  key[offsetof(TransactionRecord, clearFlag)] = ' ';
  return key;
}

using Counts = std::unordered_map<std::string, int>;

// Counts the live records of `bytes` (whole records only) into `all`, and
// the Balance Forward records among them into `forwards` when given.
void CountRecords(std::string_view bytes, Counts* all, Counts* forwards) {
  // The bound tests the end of the record, so with 132 bytes the loop takes the records at 0 and
  // 64 and leaves the last 4 bytes.
  for (size_t at = 0; at + kRecord <= bytes.size(); at += kRecord) {
    const char* record = bytes.data() + at;
    if (IsDeletedRecord(record)) continue;
    const std::string key = Key(record);
    ++(*all)[key];
    TransactionRecord r;
    std::memcpy(&r, record, kRecord);
    if (forwards && IsYearEndBalanceForward(r)) ++(*forwards)[key];
  }
}

// The archives' names as the folder spells them.
std::vector<std::string> ArchiveNames(FileSystem& fs) {
  std::vector<std::string> names;
  std::vector<FolderEntry> entries;
  // A listing that succeeds is final even if it names no archive; the probing of all hundred names
  // below is for a folder that cannot be listed.
  if (fs.ListFolder("", &entries)) {
    for (const FolderEntry& entry : entries) {
      const std::string kept = KeptFileName(entry.name);
      if (entry.regular && kept.size() == 9 && kept.starts_with("trans.a")) {
        names.push_back(entry.name);
      }
    }
    return names;
  }
  for (int year = 0; year < 100; ++year) {
    const char digits[2] = {static_cast<char>('0' + year / 10), static_cast<char>('0' + year % 10)};
    std::string name = std::string("trans.a") + digits[0] + digits[1];
    if (fs.Exists(name)) names.push_back(name);
  }
  return names;
}

CopyComparison Compare(FileSystem& fs, const std::string& copyName, std::string* live) {
  CopyComparison result;
  std::string copy;
  if (!ReadWhole(fs, copyName, false, &copy) || !ReadWhole(fs, kTransactionFileName, true, live)) {
    return result;
  }
  if (copy.empty() || copy.size() % kRecord != 0) {
    result.outcome = CopyComparison::Outcome::kNotRecords;
    return result;
  }
  Counts held;
  Counts liveForwards;
  CountRecords(*live, &held, &liveForwards);
  for (const std::string& archive : ArchiveNames(fs)) {
    std::string bytes;
    // An archive gone since the listing counts as empty, but one that fails to read ends the
    // comparison as kUnreadable: records it holds would otherwise look lacking and be appended a
    // second time.
    if (!ReadWhole(fs, archive, true, &bytes)) return result;
    CountRecords(bytes, &held, nullptr);
  }
  Counts copyAll;
  Counts copyForwards;
  CountRecords(copy, &copyAll, &copyForwards);
  bool oneSided = false;
  // The two directions differ on purpose. A forward in the copy may be matched by trans.fil or an
  // archive, while just those in the live file must be in the copy, so forwards of earlier years
  // lying in the archives do not block a merge.
  for (const auto& [key, count] : copyForwards) oneSided |= count > held[key];
  for (const auto& [key, count] : liveForwards) oneSided |= count > copyForwards[key];
  if (oneSided) {
    result.outcome = CopyComparison::Outcome::kYearEndOnOneSide;
    return result;
  }
  // The copy's k-th record of a kind is lacking once k passes what the
  // books hold of it.
  Counts seen;
  for (size_t at = 0; at < copy.size(); at += kRecord) {
    const char* record = copy.data() + at;
    if (IsDeletedRecord(record)) continue;
    const std::string key = Key(record);
    // With three equal checks in the copy and one in the books, the first passes as held and the
    // second and third are lacking.
    if (++seen[key] <= held[key]) continue;
    TransactionRecord r;
    std::memcpy(&r, record, kRecord);
    result.lacking.push_back(r);
  }
  result.outcome = CopyComparison::Outcome::kCompared;
  return result;
}

}  // namespace

bool IsYearEndBalanceForward(const TransactionRecord& r) {
  return IsBalanceForward(r) && std::memcmp(r.reserved1, "0000", 4) == 0;
}

CopyComparison CompareTransactionCopy(FileSystem& fs, const std::string& copyName) {
  std::string live;
  return Compare(fs, copyName, &live);
}

MergeResult MergeTransactionCopy(FileSystem& fs, const std::string& copyName,
                                 std::vector<TransactionRecord>* appended) {
  // Emptied first, so a refused or failed merge leaves no records of an earlier call in it.
  appended->clear();
  std::string live;
  const CopyComparison compared = Compare(fs, copyName, &live);
  switch (compared.outcome) {
    case CopyComparison::Outcome::kCompared:
      break;
    case CopyComparison::Outcome::kYearEndOnOneSide:
      return MergeResult::kYearEndOnOneSide;
    case CopyComparison::Outcome::kNotRecords:
      return MergeResult::kNotRecords;
    case CopyComparison::Outcome::kUnreadable:
      return MergeResult::kUnreadable;
  }
  if (!compared.lacking.empty()) {
    // Rounds down to whole records, so the first appended record starts on a record boundary: 132
    // bytes give 128.
    const size_t whole = live.size() - live.size() % kRecord;
    const bool written = ReplaceFile(fs, kTransactionFileName, kMergeBackupName, [&](File& out) {
      // A short write counts as a failure just as an error does.
      if (whole > 0 &&
          out.Write(live.data(), static_cast<uint32_t>(whole)) != static_cast<int32_t>(whole)) {
        return false;
      }
      for (const TransactionRecord& r : compared.lacking) {
        if (out.Write(&r, kRecord) != static_cast<int32_t>(kRecord)) return false;
      }
      return true;
    });
    if (!written) return MergeResult::kWriteFailed;
    *appended = compared.lacking;
  }
  // If the rename fails the records are already in trans.fil, and `appended` lists them. A later
  // run finds them held, appends nothing and tries the rename again.
  return fs.Rename(copyName, copyName + kMergedSuffix) ? MergeResult::kMerged
                                                       : MergeResult::kNotRenamed;
}

}  // namespace norva
