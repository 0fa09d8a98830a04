#include "yearend/close_year.h"

#include <array>
#include <cstring>
#include <memory>
#include <vector>

#include "console/dates.h"
#include "console/digits.h"
#include "console/replace_file.h"
#include "ui/layout.h"
#include "ui/record_file.h"

namespace norva {
namespace {

constexpr uint32_t kRecordBytes = sizeof(TransactionRecord);
constexpr size_t kWriteBlock = 64 * 1024;

// Records written in large blocks. Once a write has failed every later
// one fails too, so the caller needs to look only at the last answer.
class RecordWriter {
 public:
  explicit RecordWriter(File& file) : file_(file) { block_.reserve(kWriteBlock); }

  bool Put(const TransactionRecord& record) {
    const char* bytes = reinterpret_cast<const char*>(&record);
    block_.insert(block_.end(), bytes, bytes + kRecordBytes);
    return block_.size() + kRecordBytes <= kWriteBlock || Flush();
  }

  bool Flush() {
    if (ok_ && !block_.empty()) {
      const auto size = static_cast<int32_t>(block_.size());
      ok_ = file_.Write(block_.data(), static_cast<uint32_t>(size)) == size;
    }
    block_.clear();
    return ok_;
  }

 private:
  File& file_;
  std::vector<char> block_;
  bool ok_ = true;
};

// The nine banks' nets: per bank a carry cell, then 9 digits with 2
// decimals (ten's complement when negative).
class BankNets {
 public:
  BankNets() {
    for (auto& net : nets_) {
      net.fill('0');
      net[0] = 0;
    }
  }

  void Count(const TransactionRecord& r) {
    if (r.bankNumber < '1' || r.bankNumber > '9') return;
    char* end = Digits(r.bankNumber) + kAmountDigits - 1;
    const char* amountEnd = r.amount + kAmountDigits - 1;
    if (SubtractsFromBalance(r.type)) {
      SubtractDigits(amountEnd, end, end, kAmountDigits);
    } else {
      AddDigits(end, amountEnd, end, kAmountDigits);
    }
  }

  const char* Digits(char bank) const { return nets_[bank - '1'].data() + 1; }
  bool IsZero(char bank) const {
    const char* d = Digits(bank);
    for (int i = 0; i < kAmountDigits; ++i)
      if (d[i] != '0') return false;
    return true;
  }

 private:
  char* Digits(char bank) { return nets_[bank - '1'].data() + 1; }
  std::array<std::array<char, 1 + kAmountDigits>, kBankCount> nets_;
};

// One pass over every whole record of `file` from the first. False when a
// read failed before the last whole record.
template <typename Visit>
bool EachRecord(RecordFile& file, Visit&& visit) {
  file.SetCursor(0);
  TransactionRecord r;
  while (file.ReadNext(&r)) {
    if (!visit(r)) return false;
  }
  return file.Cursor() == file.Count();
}

// The archive as this run found it, so that a failed run can leave it so.
class Archive {
 public:
  Archive(FileSystem& fs, std::string name) : fs_(fs), name_(std::move(name)) {}

  // Opens an existing archive behind its last record; a missing one is
  // left to Ready. kDone, kArchiveDamaged or kFailed.
  CloseYearResult Find() {
    switch (fs_.Open(name_, &file_)) {
      case OpenResult::kOk:
        oldLength_ = file_->Size();
        if (oldLength_ < 0) return CloseYearResult::kFailed;
        if (oldLength_ % kRecordBytes != 0) return CloseYearResult::kArchiveDamaged;
        return file_->Seek(0, SeekFrom::kEnd) == oldLength_ ? CloseYearResult::kDone
                                                            : CloseYearResult::kFailed;
      case OpenResult::kNotFound:
        return CloseYearResult::kDone;
      case OpenResult::kFailed:
        break;
    }
    return CloseYearResult::kFailed;
  }

  // Creates the archive when Find found none; false when that failed.
  bool Ready() {
    if (file_) return true;
    created_ = true;
    return fs_.Create(name_, &file_) == OpenResult::kOk;
  }

  File& file() { return *file_; }

  // Flushes what was appended; a new archive's name is made to last too,
  // before trans.fil gives up the records.
  bool Sync() { return file_->Sync() && (!created_ || fs_.SyncFolder()); }

  // Takes this run's records back out: an archive this run created goes
  // (or, when it cannot be removed, is emptied), one that was there is cut
  // back to its old length.
  void CutBack() {
    if (created_) {
      file_.reset();
      if (fs_.Delete(name_) || fs_.Open(name_, &file_) != OpenResult::kOk) return;
    }
    if (file_ && file_->Truncate(oldLength_)) file_->Sync();
    file_.reset();
  }

 private:
  FileSystem& fs_;
  std::string name_;
  std::unique_ptr<File> file_;
  int64_t oldLength_ = 0;
  bool created_ = false;
};

// Writes trans.tmp and appends to the archive; false when anything failed.
bool WriteNewFiles(RecordFile& trans, File& work, File& archive, const char year[2], int pivot,
                   const BankNets& nets) {
  RecordWriter kept(work);
  RecordWriter archived(archive);
  char amount[kAmountDigits];
  for (char bank = '1'; bank <= '9'; ++bank) {
    if (nets.IsZero(bank)) continue;
    std::memcpy(amount, nets.Digits(bank), kAmountDigits);
    if (!kept.Put(BalanceForward(year, bank, amount))) return false;
  }
  const bool passed = EachRecord(trans, [&](TransactionRecord& r) {
    if (!InClosedYears(r, year, pivot)) return kept.Put(r);
    if (r.clearFlag == 'Y') return archived.Put(r);
    std::memcpy(r.categoryCode, "ZZ", 2);
    return kept.Put(r);
  });
  return passed && kept.Flush() && archived.Flush() && work.Sync();
}

}  // namespace

std::string ArchiveFileName(const char year[2]) {
  return std::string("trans.a") + year[0] + year[1];
}

bool InClosedYears(const TransactionRecord& record, const char year[2], int pivot) {
  return YearKey(record.date + 4, pivot) <= YearKey(year, pivot);
}

TransactionRecord BalanceForward(const char year[2], char bank, const char amount[9]) {
  const int next = ((year[0] - '0') * 10 + (year[1] - '0') + 1) % 100;
  TransactionRecord r;
  std::memcpy(r.date, "0101", 4);
  r.date[4] = static_cast<char>('0' + next / 10);
  r.date[5] = static_cast<char>('0' + next % 10);
  std::memcpy(r.checkNumber, "00000", 5);
  PadInto("Balance Forward", r.description, sizeof r.description);
  std::memcpy(r.amount, amount, sizeof r.amount);
  r.type = TransactionType::kDeposit;
  std::memcpy(r.categoryCode, "ZZ", 2);
  std::memcpy(r.reserved1, "0000", 4);
  r.printFlag = '0';
  r.clearFlag = 'Y';
  r.bankNumber = bank;
  std::memset(r.reserved2, ' ', sizeof r.reserved2);
  return r;
}

CloseYearResult CloseYear(FileSystem& fs, const char year[2], int pivot) {
  std::unique_ptr<RecordFile> trans;
  {
    std::unique_ptr<File> file;
    if (fs.Open(kTransactionFileName, &file) != OpenResult::kOk)
      return CloseYearResult::kNoTransactionFile;
    trans = std::make_unique<RecordFile>(std::move(file), kRecordBytes);
  }

  BankNets nets;
  const bool counted = EachRecord(*trans, [&](const TransactionRecord& r) {
    if (InClosedYears(r, year, pivot) && r.clearFlag == 'Y') nets.Count(r);
    return true;
  });
  if (!counted) return CloseYearResult::kFailed;

  // The archive is looked at before anything is written, so that a damaged
  // one changes nothing.
  Archive archive(fs, ArchiveFileName(year));
  if (const CloseYearResult found = archive.Find(); found != CloseYearResult::kDone) return found;
  std::unique_ptr<File> work;
  auto fail = [&] {
    work.reset();
    fs.Delete(kYearEndWorkFileName);
    archive.CutBack();
    return CloseYearResult::kFailed;
  };
  if (fs.Create(kYearEndWorkFileName, &work) != OpenResult::kOk || !archive.Ready() ||
      !WriteNewFiles(*trans, *work, archive.file(), year, pivot, nets) || !archive.Sync()) {
    return fail();
  }
  work.reset();
  trans.reset();

  bool inPlace = false;
  if (ReplaceFileWith(fs, kTransactionFileName, kTransactionBackupName, kYearEndWorkFileName,
                      &inPlace)) {
    return CloseYearResult::kDone;
  }
  if (inPlace) return CloseYearResult::kNotConfirmed;
  // A file system that cannot rename over a file removes it first: should
  // the rename then have failed, the backup just made holds its content.
  if (!fs.Exists(kTransactionFileName)) fs.Rename(kTransactionBackupName, kTransactionFileName);
  return fail();
}

}  // namespace norva
