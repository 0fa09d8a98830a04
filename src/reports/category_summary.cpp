/*
 * Builds a table of live categories with the amount spent under each. It reads tcode.fil twice,
 * first to size the block and then to fill it, indexes the entries by their two-character code,
 * and adds up the matching transactions in one pass over trans.fil. The index has to be built
 * after the entries are loaded and before the first lookup. Totals are kept as digit characters
 * inside the table itself.
 */
#include "reports/category_summary.h"

#include <cstring>

#include "console/digit_string.h"
#include "console/screen.h"
#include "reports/report_files.h"

namespace norva {
namespace {

// Live categories of tcode.fil; -1 after the open-error screen.
long CountLiveCategories(Norva& n) {
  CategorySource categories;
  if (!OpenCategoriesForReport(n, categories)) return -1;
  long count = 0;
  CategoryRecord record;
  while (NextLiveCategory(categories, record)) ++count;
  return count;
}

// The month is compared as two digits with the start of the date, whatever the year: through "03",
// a date starting "03" counts and "04" does not. The other scopes don't read month.
bool Counts(Norva& n, SummaryScope scope, const char* month, const TransactionRecord& r) {
  if (scope == SummaryScope::kCurrentBank && r.bankNumber != n.currentBank) return false;
  if (r.categoryCode[0] == ' ' && r.categoryCode[1] == ' ') return false;
  if (scope == SummaryScope::kAllBanksThroughMonth && std::memcmp(r.date, month, 2) > 0) {
    return false;
  }
  return true;
}

}  // namespace

namespace {

// "FD" gives 0x46 * 256 + 0x44 = 17988. The casts keep characters above 0x7F from turning
// negative, so a key stays below the 65536 slots of firstWith_.
size_t CodeKey(const char* code) {
  return static_cast<size_t>(static_cast<uint8_t>(code[0])) << 8 | static_cast<uint8_t>(code[1]);
}

}  // namespace

void CategorySummaryTable::IndexCodes() {
  firstWith_.assign(size_t{1} << 16, 0);
  // From the last entry back, so that a code held twice keeps its first.
  for (size_t i = count_; i-- > 0;) {
    // Stored one higher than the index, because 0 means no such code.
    firstWith_[CodeKey(entries_[i].code)] = static_cast<uint32_t>(i + 1);
  }
}

SummaryEntry* CategorySummaryTable::Find(const char* code) {
  if (firstWith_.empty()) return nullptr;
  const uint32_t at = firstWith_[CodeKey(code)];
  return at == 0 ? nullptr : &entries_[at - 1];
}

bool BuildCategorySummary(Norva& n, SummaryScope scope, const char* month,
                          CategorySummaryTable& table) {
  table.block_.reset();
  table.entries_ = nullptr;
  table.count_ = 0;
  table.firstWith_.clear();
  std::memset(table.grandTotal, '0', sizeof table.grandTotal);

  // The table has room for every live category the file holds (a file
  // written elsewhere may hold more than the category menu lets one add),
  // so it is counted before the block is taken.
  const long live = CountLiveCategories(n);
  if (live < 0) return false;
  const size_t room = static_cast<size_t>(live);
  // The two extra bytes hold the end mark written behind the last entry.
  const size_t bytes = room * sizeof(SummaryEntry) + 2;
  table.block_ = n.host.AllocateBlock(bytes);
  if (!table.block_) {
    ShowError(n, kSummaryNoStorage);
    WaitForAnyKey(n);
    return false;
  }
  table.entries_ = reinterpret_cast<SummaryEntry*>(table.block_.get());

  CategorySource categories;
  if (!OpenCategoriesForReport(n, categories)) return false;
  CategoryRecord record;
  size_t count = 0;
  // The room is tested first, so the block can't overflow if this pass meets more categories than
  // the count did.
  while (count < room && NextLiveCategory(categories, record)) {
    SummaryEntry& entry = table.entries_[count++];
    // Relies on SummaryEntry having the same layout as the start of CategoryRecord, up to the
    // actual total, which is then reset.
    std::memcpy(&entry, &record, sizeof entry);
    std::memset(entry.actualTotal, '0', sizeof entry.actualTotal);
  }
  categories.Close();
  table.count_ = count;
  std::memset(table.block_.get() + count * sizeof(SummaryEntry), DeletedMark, 2);
  table.IndexCodes();

  TransactionSource trans;
  if (!OpenTransactionsForReport(n, trans)) {
    table.count_ = 0;
    table.firstWith_.clear();
    return false;
  }
  TransactionRecord r;
  while (trans.Next(r)) {
    if (!Counts(n, scope, month, r)) continue;
    SummaryEntry* entry = table.Find(r.categoryCode);
    // Skipped before either sum, so the grand total covers listed categories alone.
    if (!entry) continue;
    AmountRef(entry->actualTotal) += Amount(r.amount);
    AmountRef(table.grandTotal) += Amount(r.amount);
  }
  return true;
}

}  // namespace norva
