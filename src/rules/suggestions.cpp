/*
 * Learns from past records which category a payee usually gets. Each description is cleaned to a
 * key without digits, so that store and check numbers do not split a payee, and the builder counts
 * the codes used under each key. Finish picks one code per key and hands over a table for lookups.
 * Records and statement payees must go through the same cleaning, or lookups would miss.
 */
#include "rules/suggestions.h"

#include <array>
#include <cstring>
#include <utility>

#include "household/archives.h"
#include "rules/record_pass.h"
#include "rules/rule_text.h"

namespace norva {
namespace {

// What cleaning makes of each byte: 0 dropped, ' ' a space, else the
// byte to keep (letters in upper case).
constexpr std::array<char, 256> kCleaned = [] {
  // The order matters: every byte starts as itself and later lines override. Bytes above 127 stay
  // as they are, so accented letters keep their case.
  std::array<char, 256> map{};
  for (int b = 0; b < 256; ++b) map[b] = static_cast<char>(b);
  for (int b = 'a'; b <= 'z'; ++b) map[b] = static_cast<char>(b - 'a' + 'A');
  for (int b = '0'; b <= '9'; ++b) map[b] = 0;
  map['#'] = map['*'] = 0;
  map['\t'] = map[0] = ' ';
  return map;
}();

// Writes the cleaned form of `n` code page 437 bytes to `out` (room for
// n + 1 bytes; what follows the cleaned form there is undefined); returns
// its length. Without branches on the bytes, which digits in payees would
// make unpredictable.
size_t Clean(const char* text, size_t n, char* out) {
  while (n > 0 && text[n - 1] == ' ') --n;  // the padding of a record's field
  size_t length = 0;
  size_t pending = 0;  // a space was seen since the last byte kept
  for (size_t i = 0; i < n; ++i) {
    const char c = kCleaned[static_cast<uint8_t>(text[i])];
    const size_t drop = c == 0, space = c == ' ', keep = !drop & !space;
    out[length] = ' ';
    // A space is written only when a kept byte follows it and something precedes it, so none
    // leads, trails or doubles. "SQ *BLUE  4471 X" becomes "SQ BLUE X".
    length += keep & pending & (length > 0);
    out[length] = c;
    length += keep;
    // A dropped byte leaves a waiting space in place and a kept one clears it. Dropped bytes alone
    // do not separate: "A1B" becomes "AB".
    pending = space | (pending & drop);
  }
  return length;
}

// Gives 0 to 65535; "FO" is 0x464F. The casts to uint8_t keep bytes above 127 from turning
// negative.
size_t CodeIndex(const char* code) {
  return static_cast<size_t>(static_cast<uint8_t>(code[0])) << 8 | static_cast<uint8_t>(code[1]);
}

}  // namespace

std::string CleanPayee(const char* cp437, size_t n) {
  std::string out(n + 1, ' ');
  out.resize(Clean(cp437, n, out.data()));
  return out;
}

// Goes through code page 437 at the width of the record's field first, so that a long or accented
// payee is cleaned from the same form as a stored description.
std::string CleanStatementPayee(std::string_view payeeUtf8) {
  const std::string stored = Utf8ToCp437(payeeUtf8, sizeof(TransactionRecord::description));
  return CleanPayee(stored.data(), stored.size());
}

bool SuggestionTable::SuggestCleaned(const std::string& cleaned, Code* code) const {
  if (cleaned.empty()) return false;
  const auto found = codes_.find(std::string_view(cleaned));
  if (found == codes_.end()) return false;
  *code = found->second;
  return true;
}

bool SuggestionTable::Suggest(std::string_view payeeUtf8, Code* code) const {
  return SuggestCleaned(CleanStatementPayee(payeeUtf8), code);
}

SuggestionBuilder::SuggestionBuilder(const CategoryCodeList& codes, int pivot)
    : pivot_(pivot), payees_(1024, Payee{{}, -1}) {
  // Must run before the two resets below, or a tcode.fil that lists ZZ would switch it on again.
  for (const CategoryCodeList::Code& code : codes.Codes()) known_[CodeIndex(code.data())] = true;
  // Never suggested, whatever tcode.fil holds.
  known_[CodeIndex("ZZ")] = false;
  known_[CodeIndex("  ")] = false;
}

namespace {

// The final shift folds the high bits into the low ones, which are all that the table's mask looks
// at.
size_t HashWords(const uint64_t (&words)[4]) {
  uint64_t h = 0x9E3779B97F4A7C15u;
  for (uint64_t w : words) h = (h ^ w) * 0xFF51AFD7ED558CCDu, h ^= h >> 32;
  return static_cast<size_t>(h);
}

}  // namespace

// Returns the payee's slot, or the empty slot where it belongs. The mask needs a power-of-two
// size, and the probing ends because Add keeps at least half the slots empty.
SuggestionBuilder::Payee* SuggestionBuilder::Find(const uint64_t (&words)[4]) {
  const size_t mask = payees_.size() - 1;
  for (size_t at = HashWords(words) & mask;; at = (at + 1) & mask) {
    Payee& payee = payees_[at];
    if (payee.first < 0 || std::memcmp(payee.words, words, sizeof words) == 0) return &payee;
  }
}

void SuggestionBuilder::Grow() {
  std::vector<Payee> old(payees_.size() * 2, Payee{{}, -1});
  // The swap comes first because Find searches `payees_`, which must already be the larger, empty
  // table.
  old.swap(payees_);
  for (const Payee& payee : old) {
    if (payee.first >= 0) *Find(payee.words) = payee;
  }
}

void SuggestionBuilder::Add(const TransactionRecord& record) {
  const uint64_t order = added_++;
  if (IsDeletedRecord(&record) || !known_[CodeIndex(record.categoryCode)]) return;
  char key[32];
  static_assert(sizeof record.description < sizeof key);
  const size_t length = Clean(record.description, sizeof record.description, key);
  if (length == 0) return;
  // Clean leaves stray bytes after the text, and keys are hashed and compared over all 32 bytes,
  // so equal payees need equal tails.
  std::memset(key + length, 0, sizeof key - length);
  uint64_t words[4];
  std::memcpy(words, key, sizeof words);
  const long dateKey = DateKey(record.date, pivot_);
  Payee* payee = Find(words);
  if (payee->first < 0) {
    // Grows before passing half full: with 1024 slots, the 513th payee doubles the table. Growing
    // moves the slots, so the pointer must be looked up again.
    if (2 * (payeeCount_ + 1) > payees_.size()) Grow(), payee = Find(words);
    std::memcpy(payee->words, words, sizeof words);
    ++payeeCount_;
  } else {
    for (int32_t u = payee->first; u >= 0; u = uses_[static_cast<size_t>(u)].next) {
      Use& use = uses_[static_cast<size_t>(u)];
      if (use.code[0] == record.categoryCode[0] && use.code[1] == record.categoryCode[1]) {
        ++use.count;
        // On equal dates the record added later wins, and its order is stored with the date for
        // Finish to break ties.
        if (dateKey >= use.dateKey) use.dateKey = dateKey, use.order = order;
        return;
      }
    }
  }
  // The new use goes to the head of the payee's chain. For a new payee `first` is still -1, which
  // ends the chain.
  uses_.push_back(
      {{record.categoryCode[0], record.categoryCode[1]}, 1, payee->first, dateKey, order});
  payee->first = static_cast<int32_t>(uses_.size() - 1);
}

SuggestionTable SuggestionBuilder::Finish() {
  SuggestionTable table;
  table.codes_.reserve(payeeCount_);
  for (const Payee& payee : payees_) {
    if (payee.first < 0) continue;
    const Use* best = nullptr;
    for (int32_t u = payee.first; u >= 0; u = uses_[static_cast<size_t>(u)].next) {
      const Use& use = uses_[static_cast<size_t>(u)];
      // The higher count wins, then the later date, then the record added last. No two uses share
      // an order, so the result does not depend on the chain's sequence.
      if (best == nullptr || (use.count != best->count       ? use.count > best->count
                              : use.dateKey != best->dateKey ? use.dateKey > best->dateKey
                                                             : use.order > best->order)) {
        best = &use;
      }
    }
    // The text ends at the first zero byte. Cleaning turns zero bytes into spaces, so none can
    // stand inside a key.
    const char* key = reinterpret_cast<const char*>(payee.words);
    table.codes_.emplace(std::string(key, strnlen(key, sizeof payee.words)), best->code);
  }
  // Leaves the builder empty and ready for another run with the same codes.
  payees_.assign(1024, Payee{{}, -1});
  payeeCount_ = 0;
  uses_.clear();
  added_ = 0;
  return table;
}

bool BuildSuggestions(FileSystem& fs, const CategoryCodeList& codes, int pivot,
                      SuggestionTable* table, std::string* error) {
  SuggestionBuilder builder(codes, pivot);
  std::vector<std::string> files = ArchiveNames(fs, pivot);
  // The live file goes last, so its records win ties of count and date over archived ones.
  files.push_back(kTransactionFileName);
  for (const std::string& name : files) {
    // A file that is not found is passed over. A failed read empties `table`, so no suggestions
    // from partial data get out.
    if (ForEachTransaction(
            fs, name, [&builder](const TransactionRecord& r) { builder.Add(r); }, error) ==
        OpenResult::kFailed) {
      *table = SuggestionTable();
      return false;
    }
  }
  *table = builder.Finish();
  return true;
}

}  // namespace norva
