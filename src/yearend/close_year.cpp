#include "yearend/close_year.h"

#include <array>
#include <cstring>
#include <memory>
#include <vector>

#include "console/dates.h"
#include "console/digit_string.h"
#include "console/digits.h"
#include "console/replace_file.h"
#include "ui/layout.h"
#include "ui/record_file.h"
#include "yearend/closing_mark.h"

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

// The nine banks' nets, 9 digits with 2 decimals (ten's complement when
// negative).
class BankNets {
 public:
  void Count(const TransactionRecord& r) {
    if (r.bankNumber < '1' || r.bankNumber > '9') return;
    Amount& net = nets_[r.bankNumber - '1'];
    if (SubtractsFromBalance(r.type)) {
      net -= Amount(r.amount);
    } else {
      net += Amount(r.amount);
    }
  }

  const char* Digits(char bank) const { return nets_[bank - '1'].data(); }
  bool IsZero(char bank) const { return nets_[bank - '1'] == Amount(); }

 private:
  std::array<Amount, kBankCount> nets_;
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

// The archive as this run found it.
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

  // Whether Find found none, and the length of the one it found.
  bool Missing() const { return !file_; }
  int64_t OldLength() const { return oldLength_; }

  // Creates the archive when Find found none; false when that failed.
  bool Ready() {
    if (file_) return true;
    created_ = true;
    return fs_.Create(name_, &file_) == OpenResult::kOk;
  }

  File& file() { return *file_; }
  void Close() { file_.reset(); }

  // Flushes what was appended; a new archive's name is made to last too,
  // before trans.fil gives up the records.
  bool Sync() { return file_->Sync() && (!created_ || fs_.SyncFolder()); }

 private:
  FileSystem& fs_;
  std::string name_;
  std::unique_ptr<File> file_;
  int64_t oldLength_ = 0;
  bool created_ = false;
};

// Takes a closing's records back out of its archive: one the closing made
// goes (or, when it cannot be removed, is emptied: a later closing appends
// to an empty archive as to a new one), one that was there is cut back to
// its old length. An archive no longer than that holds nothing of the
// closing and is left alone. True when the archive is as it was, on disk.
bool CutArchiveBack(FileSystem& fs, const ClosingMark& mark) {
  const std::string name = ArchiveFileName(mark.year);
  if (mark.archiveNew && fs.Exists(name) && fs.Delete(name)) return fs.SyncFolder();
  const int64_t keep = mark.archiveNew ? 0 : mark.archiveLength;
  std::unique_ptr<File> file;
  switch (fs.Open(name, &file)) {
    case OpenResult::kOk:
      break;
    case OpenResult::kNotFound:
      return true;
    case OpenResult::kFailed:
      return false;
  }
  const int64_t size = file->Size();
  if (size < 0) return false;
  return size <= keep || (file->Truncate(keep) && file->Sync());
}

enum class Undo {
  kDone,         // the archive cut back, trans.tmp and the mark removed
  kArchiveKept,  // the archive could not be cut back; the mark stays
  kLeftovers,    // the archive is as it was, but trans.tmp or the mark is left
};

// Undoes a closing whose trans.fil still holds its old content. The mark
// goes last, once nothing of the closing is left.
Undo UndoClosing(FileSystem& fs, const ClosingMark& mark) {
  if (!CutArchiveBack(fs, mark)) return Undo::kArchiveKept;
  const bool workGone = !fs.Exists(kYearEndWorkFileName) || fs.Delete(kYearEndWorkFileName);
  return workGone && RemoveClosingMark(fs) ? Undo::kDone : Undo::kLeftovers;
}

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
  if (fs.Exists(kClosingMarkName)) return CloseYearResult::kInterrupted;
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

  // The mark is on disk before the archive grows, so that a stop from here
  // on can be told apart from a closing that never began.
  ClosingMark mark;
  mark.year[0] = year[0];
  mark.year[1] = year[1];
  mark.pivot = pivot;
  mark.archiveNew = archive.Missing();
  mark.archiveLength = archive.OldLength();
  if (SumFile(fs, kTransactionFileName, &mark.trans) != OpenResult::kOk)
    return CloseYearResult::kFailed;
  if (!WriteClosingMark(fs, mark)) {
    // Only the folder sync may have failed, with the mark in place: nothing
    // else has been written, so it may simply go.
    RemoveClosingMark(fs);
    return CloseYearResult::kFailed;
  }

  std::unique_ptr<File> work;
  auto fail = [&] {
    work.reset();
    archive.Close();
    return UndoClosing(fs, mark) == Undo::kArchiveKept ? CloseYearResult::kNotUndone
                                                       : CloseYearResult::kFailed;
  };
  if (fs.Create(kYearEndWorkFileName, &work) != OpenResult::kOk || !archive.Ready() ||
      !WriteNewFiles(*trans, *work, archive.file(), year, pivot, nets) || !archive.Sync()) {
    return fail();
  }
  work.reset();
  trans.reset();
  archive.Close();

  bool inPlace = false;
  if (ReplaceFileWith(fs, kTransactionFileName, kTransactionBackupName, kYearEndWorkFileName,
                      &inPlace)) {
    // Should the mark stay after all, settling it finds trans.fil replaced
    // and just removes it.
    RemoveClosingMark(fs);
    return CloseYearResult::kDone;
  }
  if (inPlace) return CloseYearResult::kNotConfirmed;
  // A file system that cannot rename over a file removes it first: should
  // the rename then have failed, the backup just made holds its content.
  if (!fs.Exists(kTransactionFileName)) fs.Rename(kTransactionBackupName, kTransactionFileName);
  return fail();
}

Settled SettleInterruptedClosing(FileSystem& fs) {
  Settled settled;
  // Looked for without opening anything first: the main menu asks before
  // every item.
  if (!fs.Exists(kClosingMarkName)) return settled;
  ClosingMark mark;
  switch (ReadClosingMark(fs, &mark)) {
    case MarkRead::kNone:
      return settled;
    case MarkRead::kDamaged:
      settled.result = SettleResult::kDamaged;
      return settled;
    case MarkRead::kFailed:
      settled.result = SettleResult::kFailed;
      return settled;
    case MarkRead::kOk:
      break;
  }
  settled.yearKnown = true;
  settled.year[0] = mark.year[0];
  settled.year[1] = mark.year[1];
  settled.result = SettleResult::kFailed;

  ContentSum now;
  const OpenResult summed = SumFile(fs, kTransactionFileName, &now);
  if (summed == OpenResult::kFailed) return settled;
  if (summed == OpenResult::kOk && now == mark.trans) {
    if (UndoClosing(fs, mark) == Undo::kDone) settled.result = SettleResult::kUndone;
    return settled;
  }
  if (summed == OpenResult::kNotFound) {
    // The work file was complete and flushed before trans.fil was removed
    // to make way for it.
    if (!fs.Exists(kYearEndWorkFileName) ||
        !fs.Rename(kYearEndWorkFileName, kTransactionFileName) || !fs.SyncFolder()) {
      return settled;
    }
  }
  if (RemoveClosingMark(fs)) settled.result = SettleResult::kFinished;
  return settled;
}

}  // namespace norva
