// The household's books as records: the files and the operations every
// checkbook screen, report, net worth, year-end and export build on. No
// screen is drawn here; results are told to the caller, which shows them.
//   bank.fil   up to nine 30-byte bank names in 32-byte slots (backup bank.bak)
//   trans.fil  64-byte transactions of all banks, in the order written
//   tcode.fil  140-byte categories with twelve monthly budgets
//   cknr.fil   99 bytes: last date and last check number of each bank
//              (backup cknr.bkp)
// All are flat rows of fixed records of printable ASCII without header or
// line ends; numbers are ASCII digit strings. Records are read and written
// exactly as they lie; trans.fil and tcode.fil through RecordFile, so that
// whole-file passes read in large blocks.
//
// Files replaced whole (cknr.fil, bank.fil) go through ReplaceFile: the old
// file ends up under its backup name and the new one under its own, and a
// crash or a full disk part way leaves either the old or the new content
// whole. Names are found regardless of case (TRANS.FIL copied from DOS).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "console/norva.h"
#include "host/file_system.h"
#include "ui/record_file.h"

namespace norva {

// ---------------------------------------------------------------------------
// File names.

inline constexpr char kTransactionFileName[] = "trans.fil";
inline constexpr char kTransactionBackupName[] = "trans.bkp";
inline constexpr char kBankFileName[] = "bank.fil";
inline constexpr char kBankBackupName[] = "bank.bak";
inline constexpr char kCategoryFileName[] = "tcode.fil";
inline constexpr char kCategoryBackupName[] = "tcode.bak";
inline constexpr char kCheckNumberFileName[] = "cknr.fil";
inline constexpr char kCheckNumberBackupName[] = "cknr.bkp";

// DeletedMark and IsDeletedRecord (ui/record_file.h): a record whose first
// byte is FFh is deleted; every reader skips it and the sort drops it.

// ---------------------------------------------------------------------------
// trans.fil

// The `type` letters of a transaction.
struct TransactionType {
  static constexpr char kCheck = 'C';
  static constexpr char kDeposit = 'D';
  static constexpr char kInterest = 'I';
  static constexpr char kServiceCharge = 'S';
};

// The sign rule of every total, for one bank: deposits and interest add,
// checks and service charges subtract. A type letter that is neither (only
// a foreign or damaged file has one) answers false to both; each total
// decides itself what to do with it.
constexpr bool AddsToBalance(char type) {
  return type == TransactionType::kDeposit || type == TransactionType::kInterest;
}
constexpr bool SubtractsFromBalance(char type) {
  return type == TransactionType::kCheck || type == TransactionType::kServiceCharge;
}
// The same as 1 (adds), -1 (subtracts) or 0 (neither) for every byte, for
// passes over many records: one look-up instead of branches on letters
// that come in no order a processor could learn.
inline constexpr std::array<int8_t, 256> kBalanceSign = [] {
  std::array<int8_t, 256> sign{};
  for (int type = 0; type < 256; ++type) {
    const char letter = static_cast<char>(type);
    sign[type] = AddsToBalance(letter) ? 1 : SubtractsFromBalance(letter) ? -1 : 0;
  }
  return sign;
}();
inline int BalanceSign(char type) { return kBalanceSign[static_cast<unsigned char>(type)]; }

// One transaction, 64 bytes, as it lies in trans.fil.
struct TransactionRecord {
  char date[6];          // mmddyy
  char checkNumber[5];   // five digits, "00000" when not a numbered check
  char description[30];  // payee or memo, space-filled
  char amount[9];        // 7 dollar digits + 2 cent digits; sign by `type`
  char type;             // TransactionType
  char categoryCode[2];  // as typed, space-filled; "ZZ" from year-end
  char reserved1[4];     // spaces ("0000" in Balance Forward); never read
  char printFlag;        // 'Y' or space ('0' in Balance Forward)
  char clearFlag;        // 'Y' when cleared, else space
  char bankNumber;       // '1'..'9'
  char reserved2[4];     // spaces; never read
};
static_assert(sizeof(TransactionRecord) == 64);

// A record as the entry screens start one: every byte a space except
// checkNumber "00000" and amount "000000000".
TransactionRecord BlankTransaction();

// Opens trans.fil for reading and writing at its first record, creating it
// empty when it does not exist (RecordFile::OpenOrCreate: kOk, kNotFound
// when created, kFailed with *file empty). Nothing is shown: on kFailed the
// caller shows ShowOpenError. The caller keeps the file as long as it
// likes; resetting the pointer closes it.
OpenResult OpenTransactionFile(FileSystem& fs, std::unique_ptr<RecordFile>* file);

// Reads the next 64-byte record into `record`. False at the end of the
// file; a piece shorter than a record at the end also counts as the end
// (and leaves `record` as it was), so that a rewrite never lands across two
// records.
bool ReadNextTransaction(RecordFile& file, TransactionRecord& record);

// Writes `record` behind the file's last whole record (a fragment left
// there by an interrupted write is overwritten, so the records that follow
// stay readable), wherever the reading had got to. False when the write did
// not complete.
bool AppendTransaction(RecordFile& file, const TransactionRecord& record);

// Writes `record` over the record read last (one record back from the
// read position). False (nothing written) when no record has been read
// since the file was opened, or when the write did not complete.
bool RewriteTransaction(RecordFile& file, const TransactionRecord& record);

// ---------------------------------------------------------------------------
// cknr.fil

inline constexpr int kBankCount = 9;

// Last date and last check number entered for one bank, 11 bytes.
struct CheckNumberEntry {
  char lastDate[6];         // mmddyy
  char lastCheckNumber[5];  // five digits
};
static_assert(sizeof(CheckNumberEntry) == 11);

// The whole of cknr.fil: entry k - 1 for bank k.
struct CheckNumberTable {
  CheckNumberEntry entries[kBankCount];

  // The entry of bank digit '1'..'9' (needs a digit in that range).
  CheckNumberEntry& ForBank(char bank) { return entries[bank - '1']; }
  const CheckNumberEntry& ForBank(char bank) const { return entries[bank - '1']; }
};
static_assert(sizeof(CheckNumberTable) == 99);

// Reads cknr.fil into `table`. Every byte the file does not supply (all 99
// when the file is missing or shorter) is '0'. A missing file is created
// empty. Returns kOk, kNotFound (created) or kFailed (could not be opened
// or created; the table is all '0').
OpenResult LoadCheckNumberTable(FileSystem& fs, CheckNumberTable& table);

// Replaces cknr.fil with the 99 bytes of `table`; the previous cknr.fil
// becomes cknr.bkp (a previous cknr.bkp is dropped). False when the new
// file could not be written; cknr.fil is then as it was.
bool SaveCheckNumberTable(FileSystem& fs, const CheckNumberTable& table);

// ---------------------------------------------------------------------------
// bank.fil

// One slot of bank.fil. The last slot of a file is written without its
// filler, so a file of n banks is 30 + 32 x (n - 1) bytes.
struct BankNameRecord {
  char name[30];   // space-filled
  char filler[2];  // bytes 0
};
static_assert(sizeof(BankNameRecord) == 32);

inline constexpr int kBankFileMaxBytes =
    kBankCount * static_cast<int>(sizeof(BankNameRecord));  // 288

// True when bank `bank` (1..9) counts as present in a bank.fil of
// `byteCount` bytes. Bank 1 always does; banks 2 to 9 by a fixed threshold
// table (over 35, 70, 110, 140, 175; 210, 245, 275 or more), which and not
// a division decides.
bool BankPresentAt(int bank, int byteCount);

// The banks in memory, kept for the whole run by the bank menu.
struct BankTable {
  BankNameRecord slots[kBankCount] = {};  // slot k - 1 holds bank k; all 0 at first
  int byteCount = 0;                      // as read, then + 32 per bank added
  char present[kBankCount] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};  // digit or space
  bool changed = false;  // a name was added or changed since bank.fil was written
  bool current = false;  // the table is at least as new as the file; do not re-read
  int addingSlot = 0;    // bank number being added (1..9), 0 when none
  bool adding = false;

  // The slot of bank digit '1'..'9' (needs a digit in that range).
  BankNameRecord& ForBank(char bank) { return slots[bank - '1']; }
  const BankNameRecord& ForBank(char bank) const { return slots[bank - '1']; }
};

// Sets every presence mark from `table.byteCount` by BankPresentAt.
void MarkPresentBanks(BankTable& table);

// Reads up to 288 bytes of bank.fil into the slots (all slots zeroed
// first), keeps the count read and sets the presence marks. The flags are
// left alone. A missing or unreadable file reads as 0 bytes (bank 1 still
// present, with an empty name); the result tells which.
OpenResult LoadBankTable(FileSystem& fs, BankTable& table);

// Replaces bank.fil with the first `byteCount` bytes of the slots (at most
// 288); the previous bank.fil becomes bank.bak. Clears `changed` on
// success. False when the new file could not be written; bank.fil is then
// as it was and `changed` stays set.
bool SaveBankTable(FileSystem& fs, BankTable& table);

// ---------------------------------------------------------------------------
// tcode.fil

// One category, 140 bytes, as it lies in tcode.fil.
struct CategoryRecord {
  char code[2];               // as typed, space-filled; FF FF when deleted
  char description[30];       // space-filled
  char monthlyBudget[12][7];  // whole dollars, January first
  char reserved[24];          // '0's in a record added by the category menu
};
static_assert(sizeof(CategoryRecord) == 140);

inline bool IsDeleted(const CategoryRecord& record) { return IsDeletedRecord(record.code); }

// The codes of the live categories of tcode.fil, in file order. It holds as
// many as the file has, so the duplicate check of Add always sees them all.
class CategoryCodeList {
 public:
  using Code = std::array<char, 2>;

  void Clear() { codes_.clear(); }
  // Appends `code` (2 bytes).
  void Add(const char* code);
  // Removes the first entry equal to `code`; false when there is none.
  bool Remove(const char* code);
  bool Contains(const char* code) const;
  size_t Size() const { return codes_.size(); }
  const std::vector<Code>& Codes() const { return codes_; }

 private:
  std::vector<Code> codes_;
};

// Opens tcode.fil as OpenTransactionFile opens trans.fil: created empty when
// missing, kFailed for any other failure, nothing shown.
OpenResult OpenCategoryFile(FileSystem& fs, std::unique_ptr<RecordFile>* file);

// Reads the next 140-byte record into `record`; false at the end of the
// file (a trailing piece shorter than a record counts as the end). Deleted
// records are returned like any other.
bool ReadNextCategory(RecordFile& file, CategoryRecord& record);

// Writes `record` behind the file's last whole record.
bool AppendCategory(RecordFile& file, const CategoryRecord& record);

// Writes `record` over the record read last (after FindCategory). False,
// nothing written, when no record has been read.
bool RewriteCategory(RecordFile& file, const CategoryRecord& record);

// Opens tcode.fil (OpenCategoryFile), clears `list` and appends the code of
// every live record in file order, then closes the file. kFailed, `list`
// unchanged, when the file could not be opened; kNotFound when it was
// missing and has been created empty.
OpenResult ReadCategoryCodes(FileSystem& fs, CategoryCodeList& list);

// Reads `file` from its start for the first live record whose two code
// bytes equal `code`. When found, copies it into `record`, leaves the read
// position just behind it (RewriteCategory then replaces it in place) and
// returns true; false when the end of the file was reached.
bool FindCategory(RecordFile& file, const char* code, CategoryRecord& record);

}  // namespace norva
