// Suggestions for lines no rule fits: the category the household has used
// most often for the same payee, from trans.fil and its year-end archives.
// A suggestion is only shown; nothing here sets a category.
//
// Payees are compared cleaned (CleanPayee): upper case, digits, '#' and
// '*' dropped, runs of spaces one space, none at either end, so that
// "SQ *BLUE BOTTLE 4471" and "SQ *BLUE BOTTLE 0932" are one payee. Codes
// ZZ (year-end's mark), blank codes and codes tcode.fil does not have are
// never counted. Of the codes left, the one used most often wins; a tie
// goes to the most recent use (the date by the century rule, then the
// later record read).
//
// The table is built in one pass over the records (SuggestionBuilder::Add
// for each; a caller already reading trans.fil feeds it on the way), then
// Finish() leaves one code per payee for lookups.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "console/dates.h"
#include "host/file_system.h"
#include "household/files.h"

namespace norva {

// The cleaned form of `n` code page 437 bytes (a record's description).
std::string CleanPayee(const char* cp437, size_t n);

// The cleaned form of a statement's payee (UTF-8 as read): taken as a
// record would hold it (code page 437, its first 30 characters), then
// cleaned, so that it meets the records an earlier import made of it.
std::string CleanStatementPayee(std::string_view payeeUtf8);

// Payee to suggested category code, for lookups after a build.
class SuggestionTable {
 public:
  using Code = std::array<char, 2>;  // code page 437, space-padded, as in tcode.fil

  // The code suggested for a statement's payee (UTF-8), or false when the
  // payee is new (or its cleaned form empty).
  bool Suggest(std::string_view payeeUtf8, Code* code) const;
  // The same for a payee already cleaned.
  bool SuggestCleaned(const std::string& cleaned, Code* code) const;
  size_t Size() const { return codes_.size(); }

 private:
  friend class SuggestionBuilder;
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
  };
  std::unordered_map<std::string, Code, Hash, std::equal_to<>> codes_;
};

// Counts records into a SuggestionTable.
class SuggestionBuilder {
 public:
  // `codes`: the live categories of tcode.fil (only they are suggested);
  // `pivot`: the century pivot for comparing dates.
  SuggestionBuilder(const CategoryCodeList& codes, int pivot = kDefaultCenturyPivot);

  // Counts one record (a deleted one, or one whose code is ZZ, blank or
  // unknown, counts for nothing). Records are numbered in the order added;
  // of two uses on one date the later added is the more recent.
  void Add(const TransactionRecord& record);
  // The table of the records added; the builder is left empty.
  SuggestionTable Finish();

 private:
  // One code used for one payee; the uses of a payee are chained.
  struct Use {
    SuggestionTable::Code code;
    uint32_t count;
    int32_t next;  // the payee's next use, -1 at the end
    long dateKey;
    uint64_t order;
  };
  // One payee of an open-addressing table: its cleaned form, zero-padded
  // to 32 bytes so that it is hashed and compared a word at a time.
  struct Payee {
    uint64_t words[4];
    int32_t first;  // its first use; -1: the slot is free
  };
  Payee* Find(const uint64_t (&words)[4]);
  void Grow();

  std::vector<bool> known_ = std::vector<bool>(65536, false);  // by the code's two bytes
  int pivot_;
  uint64_t added_ = 0;
  std::vector<Payee> payees_;  // a power of two in size, at most half full
  size_t payeeCount_ = 0;
  std::vector<Use> uses_;
};

// Builds the table from the folder `fs`: every trans.aYY archive once
// (oldest first) and trans.fil, each read once from start to end, opened
// for reading only. A missing trans.fil counts as empty. False, with
// `error` naming the file, when a file could not be opened or read; the
// table is then left empty.
bool BuildSuggestions(FileSystem& fs, const CategoryCodeList& codes, int pivot,
                      SuggestionTable* table, std::string* error);

}  // namespace norva
