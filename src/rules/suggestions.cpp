#include "rules/suggestions.h"

#include <array>
#include <utility>

#include "household/archives.h"
#include "rules/record_pass.h"
#include "rules/rule_text.h"

namespace norva {
namespace {

// What cleaning makes of each byte: 0 dropped, ' ' a space, else the
// byte to keep (letters in upper case).
constexpr std::array<char, 256> kCleaned = [] {
  std::array<char, 256> map{};
  for (int b = 0; b < 256; ++b) map[b] = static_cast<char>(b);
  for (int b = 'a'; b <= 'z'; ++b) map[b] = static_cast<char>(b - 'a' + 'A');
  for (int b = '0'; b <= '9'; ++b) map[b] = 0;
  map['#'] = map['*'] = 0;
  map['\t'] = map[0] = ' ';
  return map;
}();

// Writes the cleaned form of `n` code page 437 bytes to `out` (room for
// `n` bytes); returns its length.
size_t Clean(const char* text, size_t n, char* out) {
  size_t length = 0;
  bool space = false;
  for (size_t i = 0; i < n; ++i) {
    const char c = kCleaned[static_cast<uint8_t>(text[i])];
    if (c == 0) continue;
    if (c == ' ') {
      space = true;
      continue;
    }
    if (space && length > 0) out[length++] = ' ';
    space = false;
    out[length++] = c;
  }
  return length;
}

size_t CodeIndex(const char* code) {
  return static_cast<size_t>(static_cast<uint8_t>(code[0])) << 8 | static_cast<uint8_t>(code[1]);
}

}  // namespace

std::string CleanPayee(const char* cp437, size_t n) {
  std::string out(n, ' ');
  out.resize(Clean(cp437, n, out.data()));
  return out;
}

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

SuggestionBuilder::SuggestionBuilder(const CategoryCodeList& codes, int pivot) : pivot_(pivot) {
  for (const CategoryCodeList::Code& code : codes.Codes()) known_[CodeIndex(code.data())] = true;
  // Never suggested, whatever tcode.fil holds.
  known_[CodeIndex("ZZ")] = false;
  known_[CodeIndex("  ")] = false;
}

void SuggestionBuilder::Add(const TransactionRecord& record) {
  const uint64_t order = added_++;
  if (IsDeletedRecord(&record) || !known_[CodeIndex(record.categoryCode)]) return;
  char key[sizeof record.description];
  const std::string_view cleaned(key, Clean(record.description, sizeof record.description, key));
  if (cleaned.empty()) return;
  const long dateKey = DateKey(record.date, pivot_);
  auto found = uses_.find(cleaned);
  if (found == uses_.end()) found = uses_.emplace(std::string(cleaned), std::vector<Use>()).first;
  for (Use& use : found->second) {
    if (use.code[0] == record.categoryCode[0] && use.code[1] == record.categoryCode[1]) {
      ++use.count;
      if (dateKey >= use.dateKey) use.dateKey = dateKey, use.order = order;
      return;
    }
  }
  found->second.push_back({{record.categoryCode[0], record.categoryCode[1]}, 1, dateKey, order});
}

SuggestionTable SuggestionBuilder::Finish() {
  SuggestionTable table;
  table.codes_.reserve(uses_.size());
  for (auto& [key, uses] : uses_) {
    const Use* best = &uses.front();
    for (const Use& use : uses) {
      if (use.count != best->count       ? use.count > best->count
          : use.dateKey != best->dateKey ? use.dateKey > best->dateKey
                                         : use.order > best->order) {
        best = &use;
      }
    }
    table.codes_.emplace(key, best->code);
  }
  uses_.clear();
  added_ = 0;
  return table;
}

bool BuildSuggestions(FileSystem& fs, const CategoryCodeList& codes, int pivot,
                      SuggestionTable* table, std::string* error) {
  SuggestionBuilder builder(codes, pivot);
  std::vector<std::string> files = ArchiveNames(fs, pivot);
  files.push_back(kTransactionFileName);
  for (const std::string& name : files) {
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
