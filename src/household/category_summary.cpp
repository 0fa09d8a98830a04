/*
 * Builds the category totals in two passes over the category file and one over the transactions.
 * The first category pass counts, the second fills a block of that size, and an index by two-byte
 * code then leads each transaction to its entry. Plain decimal amounts gather as integers beside
 * the entries and reach the digit totals later, so the totals in the block can lag behind. The
 * accessors bring them up to date before handing them out.
 */
#include "household/category_summary.h"

#include <cstring>

#include "console/digit_string.h"
#include "console/digits.h"
#include "household/record_source.h"

namespace norva {
namespace {

// Live categories of tcode.fil; -1 when it could not be opened.
long CountLiveCategories(FileSystem& fs) {
  CategorySource categories;
  // Only a failed open gives -1; a missing file reads as empty and counts 0.
  if (categories.Open(fs, kCategoryFileName) == OpenResult::kFailed) return -1;
  long count = 0;
  CategoryRecord record;
  while (NextLiveCategory(categories, record)) ++count;
  return count;
}

// `bank` and `month` are each looked at for one scope only, so the other scopes may pass anything
// there.
bool Counts(char bank, SummaryScope scope, const char* month, const TransactionRecord& r) {
  if (scope == SummaryScope::kCurrentBank && r.bankNumber != bank) return false;
  if (r.categoryCode[0] == ' ' && r.categoryCode[1] == ' ') return false;
  // Compares just the two month digits: with month "03" a date starting "04" is left out, whatever
  // its year.
  if (scope == SummaryScope::kAllBanksThroughMonth && std::memcmp(r.date, month, 2) > 0) {
    return false;
  }
  return true;
}

}  // namespace

namespace {

// Goes through uint8_t because a plain char may be negative and would spoil the key. "FO" gives
// 0x464F, and the largest key, 0xFFFF, still fits the 65536 slots.
size_t CodeKey(const char* code) {
  return static_cast<size_t>(static_cast<uint8_t>(code[0])) << 8 | static_cast<uint8_t>(code[1]);
}

}  // namespace

void CategorySummaryTable::IndexCodes() {
  firstWith_.assign(size_t{1} << 16, 0);
  // From the last entry back, so that a code held twice keeps its first.
  for (size_t i = count_; i-- > 0;) {
    // Stored one higher than the index, so that 0 can mean no entry. With FO, RE, FO the slot of
    // FO is first set to 3, then overwritten with 1.
    firstWith_[CodeKey(entries_[i].code)] = static_cast<uint32_t>(i + 1);
  }
}

uint32_t CategorySummaryTable::IndexOf(const char* code) const {
  return firstWith_.empty() ? 0 : firstWith_[CodeKey(code)];
}

// The pointer leads into the block, so it lasts until the table is loaded again; amounts counted
// after this call may not show through it yet.
SummaryEntry* CategorySummaryTable::Find(const char* code) {
  AddPending();
  const uint32_t at = IndexOf(code);
  return at == 0 ? nullptr : &entries_[at - 1];
}

std::span<SummaryEntry> CategorySummaryTable::Entries() {
  AddPending();
  return {entries_, count_};
}

const char (&CategorySummaryTable::GrandTotal())[kAmountDigits] {
  AddPending();
  return grandTotal_;
}

void CategorySummaryTable::Count(const TransactionRecord& r) {
  if (r.categoryCode[0] == ' ' && r.categoryCode[1] == ' ') return;
  const uint32_t at = IndexOf(r.categoryCode);
  if (at == 0) return;
  if (!IsDecimalAmount(r.amount)) {
    // Its place-by-place sum depends on what it is added to: everything
    // before it goes in first.
    AddPending();
    digit_places::Add<kAmountDigits>(r.amount, entries_[at - 1].actualTotal);
    digit_places::Add<kAmountDigits>(r.amount, grandTotal_);
    return;
  }
  const auto value = static_cast<int64_t>(DecimalAmountValue(r.amount));
  pending_[at - 1] += value;
  // At most 2^32 amounts of up to 999,999,999 gather here, about 4.3 * 10^18, below the int64_t
  // limit of about 9.2 * 10^18.
  grandPending_ += value;
  // Each amount is below 10^9: this many cannot overflow.
  if (++pendingCount_ == kMostPending) AddPending();
}

void CategorySummaryTable::AddPending() {
  if (pendingCount_ == 0) return;
  for (size_t i = 0; i < pending_.size(); ++i) {
    if (pending_[i] != 0) {
      digit_places::AddIntegerSum<kAmountDigits>(pending_[i], entries_[i].actualTotal);
    }
    pending_[i] = 0;
  }
  digit_places::AddIntegerSum<kAmountDigits>(grandPending_, grandTotal_);
  grandPending_ = 0;
  pendingCount_ = 0;
}

SummaryResult LoadSummaryCategories(Host& host, CategorySummaryTable& table,
                                    const char** failedFile) {
  // Everything is cleared before the first step that can fail, so an early return leaves an empty
  // table and no index into a block that is gone.
  table.block_.reset();
  table.entries_ = nullptr;
  table.count_ = 0;
  table.firstWith_.clear();
  table.pending_.clear();
  table.grandPending_ = 0;
  table.pendingCount_ = 0;
  std::memset(table.grandTotal_, '0', sizeof table.grandTotal_);

  // The table has room for every live category the file holds (a file
  // written elsewhere may hold more than the category menu lets one add),
  // so it is counted before the block is taken.
  FileSystem& fs = host.Files();
  const long live = CountLiveCategories(fs);
  if (live < 0) {
    *failedFile = kCategoryFileName;
    return SummaryResult::kOpenFailed;
  }
  const size_t room = static_cast<size_t>(live);
  // An entry takes 140 bytes, so three categories need 422 with the end mark; with none, two bytes
  // are still asked for.
  const size_t bytes = room * sizeof(SummaryEntry) + 2;
  table.block_ = host.AllocateBlock(bytes);
  if (!table.block_) return SummaryResult::kNoStorage;
  table.entries_ = reinterpret_cast<SummaryEntry*>(table.block_.get());

  CategorySource categories;
  if (categories.Open(fs, kCategoryFileName) == OpenResult::kFailed) {
    table.block_.reset();
    table.entries_ = nullptr;
    *failedFile = kCategoryFileName;
    return SummaryResult::kOpenFailed;
  }
  CategoryRecord record;
  size_t count = 0;
  // The bound on `room` keeps the second pass inside the block even if the file now yields more
  // records than were counted.
  while (count < room && NextLiveCategory(categories, record)) {
    SummaryEntry& entry = table.entries_[count++];
    std::memcpy(&entry, &record, sizeof entry);
    // Overwrites whatever the file held in these reserved bytes with character zeros.
    std::memset(entry.actualTotal, '0', sizeof entry.actualTotal);
  }
  categories.Close();
  table.count_ = count;
  table.pending_.assign(count, 0);
  // Placed by the entries really read, which may be fewer than `room`.
  std::memset(table.block_.get() + count * sizeof(SummaryEntry), DeletedMark, 2);
  table.IndexCodes();
  return SummaryResult::kOk;
}

SummaryResult SumCategories(Host& host, char bank, SummaryScope scope, const char* month,
                            CategorySummaryTable& table, const char** failedFile) {
  const SummaryResult loaded = LoadSummaryCategories(host, table, failedFile);
  if (loaded != SummaryResult::kOk) return loaded;
  TransactionSource trans;
  if (trans.Open(host.Files(), kTransactionFileName) == OpenResult::kFailed) {
    // Hides the categories already loaded, so that a failure here too leaves an empty table.
    table.count_ = 0;
    table.firstWith_.clear();
    *failedFile = kTransactionFileName;
    return SummaryResult::kOpenFailed;
  }
  while (const TransactionRecord* next = trans.NextInPlace()) {
    if (Counts(bank, scope, month, *next)) table.Count(*next);
  }
  // Sums may still be pending at this point; the accessors add them on first use.
  return SummaryResult::kOk;
}

}  // namespace norva
