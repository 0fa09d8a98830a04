// The checkbook files: record reads and writes, the check-number table,
// the bank table and the category lookups.
#include "household/files.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "console/keyboard.h"
#include "console/replace_file.h"
#include "console/screen.h"

namespace norva {

// --- trans.fil -------------------------------------------------------------

TransactionRecord BlankTransaction() {
  // Text fields start as spaces, but the check number and amount start as '0' characters, so they
  // read as zero and not as blanks.
  TransactionRecord record;
  std::memset(&record, ' ', sizeof record);
  std::memset(record.checkNumber, '0', sizeof record.checkNumber);
  std::memset(record.amount, '0', sizeof record.amount);
  return record;
}

OpenResult OpenTransactionFile(FileSystem& fs, std::unique_ptr<RecordFile>* file) {
  return RecordFile::OpenOrCreate(fs, kTransactionFileName, sizeof(TransactionRecord), file);
}

bool ReadNextTransaction(RecordFile& file, TransactionRecord& record) {
  return file.ReadNext(&record);
}

bool AppendTransaction(RecordFile& file, const TransactionRecord& record) {
  return file.Append(&record);
}

bool RewriteTransaction(RecordFile& file, const TransactionRecord& record) {
  return file.RewritePrevious(&record);
}

// --- cknr.fil --------------------------------------------------------------

OpenResult LoadCheckNumberTable(FileSystem& fs, CheckNumberTable& table) {
  // The '0' fill comes before anything can fail, so the caller has a usable table whatever the
  // result.
  std::memset(&table, '0', sizeof table);
  std::unique_ptr<File> file;
  OpenResult result = fs.Open(kCheckNumberFileName, &file);
  // A missing file is created empty, yet the answer is still kNotFound, which lets the caller tell
  // a first run from a file that was there. kFailed here means it could not be created either.
  if (result == OpenResult::kNotFound) {
    return fs.Create(kCheckNumberFileName, &file) == OpenResult::kOk ? OpenResult::kNotFound
                                                                     : OpenResult::kFailed;
  }
  if (result != OpenResult::kOk) return result;
  // A file cut short (an interrupted run) keeps what it has; the rest
  // stays '0' rather than whatever the buffer held.
  char bytes[sizeof(CheckNumberTable)];
  int32_t got = file->Read(bytes, sizeof bytes);
  // The test also keeps a negative count from a failed read out of memcpy, where it would turn
  // into a huge size.
  if (got > 0) std::memcpy(&table, bytes, static_cast<size_t>(got));
  return OpenResult::kOk;
}

bool SaveCheckNumberTable(FileSystem& fs, const CheckNumberTable& table) {
  return ReplaceFile(fs, kCheckNumberFileName, kCheckNumberBackupName, [&table](File& file) {
    // A short write counts as a failure, so the result covers the whole table or nothing.
    return file.Write(&table, sizeof table) == static_cast<int32_t>(sizeof table);
  });
}

// --- bank.fil --------------------------------------------------------------

bool BankPresentAt(int bank, int byteCount) {
  // Byte counts a bank must pass, banks 2 to 9. Files the program writes
  // are 30 + 32 x (n - 1) bytes; these bounds are what it has always
  // applied to them and to anything else.
  struct Threshold {
    int bytes;
    bool inclusive;
  };
  // Indexed by bank - 2. A file with three banks has 30 + 32 * 2 = 94 bytes: above 70, so bank 3
  // is present, but not above 110, so bank 4 is not. The flag matters only at the exact bound: 175
  // bytes do not reach bank 6, while 210 do reach bank 7.
  static constexpr Threshold kThresholds[] = {
      {35, false},  {70, false}, {110, false}, {140, false},
      {175, false}, {210, true}, {245, true},  {275, true},
  };
  // Bank 1 is present whatever the size, even with an empty or missing file.
  if (bank == 1) return true;
  if (bank < 2 || bank > kBankCount) return false;
  const Threshold& t = kThresholds[bank - 2];
  return t.inclusive ? byteCount >= t.bytes : byteCount > t.bytes;
}

// Each place holds the bank's own digit or a space: 94 bytes give '1', '2', '3' and then spaces.
// It depends on byteCount alone, so it has to run again whenever that changes.
void MarkPresentBanks(BankTable& table) {
  for (int bank = 1; bank <= kBankCount; ++bank) {
    table.present[bank - 1] =
        BankPresentAt(bank, table.byteCount) ? static_cast<char>('0' + bank) : ' ';
  }
}

// Unlike the check-number table, a missing file is not created here. The slots are then zero and
// byteCount is 0, and the marks are still set, leaving bank 1 alone present.
OpenResult LoadBankTable(FileSystem& fs, BankTable& table) {
  std::memset(table.slots, 0, sizeof table.slots);
  table.byteCount = 0;
  std::unique_ptr<File> file;
  OpenResult result = fs.Open(kBankFileName, &file);
  if (result == OpenResult::kOk) {
    int32_t got = file->Read(table.slots, sizeof table.slots);
    // A failed read gives a negative count, which is taken as an empty file.
    table.byteCount = std::max<int32_t>(got, 0);
  }
  MarkPresentBanks(table);
  return result;
}

bool SaveBankTable(FileSystem& fs, BankTable& table) {
  // byteCount is a plain field, so it is held to the range from 0 to the file's maximum before it
  // serves as a length.
  const int32_t count = std::clamp(table.byteCount, 0, kBankFileMaxBytes);
  bool saved = ReplaceFile(fs, kBankFileName, kBankBackupName, [&table, count](File& file) {
    return count == 0 || file.Write(table.slots, static_cast<uint32_t>(count)) == count;
  });
  // After a failed save `changed` stays as it was, so the edits still count as unsaved.
  if (saved) table.changed = false;
  return saved;
}

// --- tcode.fil -------------------------------------------------------------

void CategoryCodeList::Add(const char* code) { codes_.push_back({code[0], code[1]}); }

// Takes out the first match only. Add does not look for duplicates, so a code added twice is still
// contained after one Remove.
bool CategoryCodeList::Remove(const char* code) {
  auto it = std::find(codes_.begin(), codes_.end(), Code{code[0], code[1]});
  if (it == codes_.end()) return false;
  codes_.erase(it);
  return true;
}

// Compares exactly two characters, case included; `code` needs no terminating zero.
bool CategoryCodeList::Contains(const char* code) const {
  return std::find(codes_.begin(), codes_.end(), Code{code[0], code[1]}) != codes_.end();
}

OpenResult OpenCategoryFile(FileSystem& fs, std::unique_ptr<RecordFile>* file) {
  return RecordFile::OpenOrCreate(fs, kCategoryFileName, sizeof(CategoryRecord), file);
}

bool ReadNextCategory(RecordFile& file, CategoryRecord& record) { return file.ReadNext(&record); }

bool AppendCategory(RecordFile& file, const CategoryRecord& record) { return file.Append(&record); }

bool RewriteCategory(RecordFile& file, const CategoryRecord& record) {
  return file.RewritePrevious(&record);
}

OpenResult ReadCategoryCodes(FileSystem& fs, CategoryCodeList& list) {
  std::unique_ptr<RecordFile> file;
  const OpenResult opened = OpenCategoryFile(fs, &file);
  // Returns before Clear, so a failed open leaves the caller's list as it was. Any other result
  // goes on to read and is passed back unchanged.
  if (opened == OpenResult::kFailed) return opened;
  list.Clear();
  CategoryRecord record;
  while (ReadNextCategory(*file, record)) {
    if (!IsDeleted(record)) list.Add(record.code);
  }
  return opened;
}

// Searches from the first record wherever the cursor stood, and stops reading at the first live
// match. Deleted records are passed over, so a code that was deleted and added again finds the
// live one.
bool FindCategory(RecordFile& file, const char* code, CategoryRecord& record) {
  file.SetCursor(0);
  // Reading goes into `candidate` so that `record` is left alone when nothing matches.
  CategoryRecord candidate;
  while (ReadNextCategory(file, candidate)) {
    if (!IsDeleted(candidate) && candidate.code[0] == code[0] && candidate.code[1] == code[1]) {
      record = candidate;
      return true;
    }
  }
  return false;
}

}  // namespace norva
