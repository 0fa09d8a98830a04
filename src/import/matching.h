// Matching a statement against the checkbook: what becomes of every line
// of one account's statement, for one bank, decided in one pass over
// trans.fil and explained line by line.
//
// Lines are taken in posting-date order, then file order. A line is
//   already imported  when an earlier import brought it in (the same
//                     identity in import.log, counted as often as logged);
//   a match           with the bank's uncleared check of the same number
//                     and amount whatever its date, or (no number) with an
//                     uncleared record of the same signed amount dated
//                     within 7 days, the nearest first, ties to the
//                     earliest record; a record answers at most one line;
//   a conflict        when an uncleared check has its number but another
//                     amount (never applied unless the user takes it);
//   already cleared   when a cleared record that no import brought in
//                     answers it by the same rules;
//   new               otherwise: a record is made, cleared, category blank;
//   refused           when the line could not be read (its reason kept).
// A check-numbered line that finds no record with its number is matched by
// amount and date against the records without a number. Memory grows with
// the statement and the records that could answer it, not with trans.fil.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/file_system.h"
#include "household/files.h"
#include "import/statement.h"

namespace norva {

// How far apart a line's posting date and a record's date may be.
inline constexpr long kMatchDays = 7;

enum class LineAction {
  kMatch,            // the record gets its cleared mark
  kNew,              // a new cleared record is appended
  kAlreadyImported,  // nothing
  kAlreadyCleared,   // nothing
  kConflict,         // nothing unless taken
  kRefused,          // nothing, ever
  kSkipped,          // the user passed over it: nothing
};

// What earlier imports left in import.log for this account or bank: the
// identities of the lines they brought in and the keys of the records
// those lines matched or made, each counted as often as logged.
struct ImportHistory {
  std::unordered_map<std::string, int> identities;
  std::unordered_map<std::string, int> recordKeys;
};

// A record of trans.fil that can answer some line.
struct CandidateRecord {
  int64_t index = 0;  // 0-based record number in trans.fil
  TransactionRecord record{};
  long day = 0;       // DayNumber of its date; kNoDay when it is no date
  int64_t cents = 0;  // signed by its type
  bool cleared = false;
  bool broughtIn = false;  // cleared by an earlier import
};
inline constexpr long kNoDay = -100000000;

// Where the category of a new line's record came from.
enum class CategoryOrigin {
  kNone,  // blank, or only suggested (PlannedLine::suggested)
  kRule,  // a rule of rules.txt set it (and its description, when the rule has one)
  kUser,  // typed or taken by the user: the rules leave it alone
};

struct PlannedLine {
  size_t line = 0;  // index into the statement's lines
  std::string identity;
  LineAction planned = LineAction::kNew;  // as matching decided
  LineAction action = LineAction::kNew;   // as it will be applied
  int candidate = -1;  // kMatch, kConflict, kAlreadyCleared: into ImportPlan::records
  // Uncleared records that answer the line by its rule (for picking
  // another one), into ImportPlan::records, the chosen one among them.
  std::vector<int> alternatives;
  TransactionRecord newRecord{};  // kNew: the record appended
  std::string reason;             // kRefused: why
  // A new line's category (import/line_rules.h): who set it, the rule's
  // line in rules.txt when a rule did, and the code suggested when nothing
  // set it (shown only, until the user takes it).
  CategoryOrigin categoryOrigin = CategoryOrigin::kNone;
  int ruleLine = 0;
  bool suggested = false;
  char suggestion[2] = {' ', ' '};
};

struct ImportPlan {
  char bank = '1';
  const Statement* statement = nullptr;
  std::vector<PlannedLine> lines;  // in the statement's order
  std::vector<CandidateRecord> records;
  int64_t recordCount = 0;  // whole records in trans.fil
  // The bank's cleared balance before applying: the sum Balance checkbook
  // shows (D and I add, C and S subtract, other letters left out), exact.
  int64_t clearedCents = 0;
};

// The identity of a line in import.log: for OFX with a FITID the account,
// FITID and amount; otherwise the bank, date, amount, check number and
// payee. Printable text without tabs.
std::string LineIdentity(const Statement& statement, const StatementLine& line, char bank);

// The key of a record in import.log: its date, check number, amount, type
// and bank.
std::string RecordKey(const TransactionRecord& record);

// The record a new line becomes under `bank`; false (and *why) when its
// date does not fit mmddyy under `pivot`.
bool MakeNewRecord(const StatementLine& line, char bank, int pivot, TransactionRecord* record,
                   std::string* why);

// Puts the statement's text of `line` (its payee, or its memo when the
// payee is empty, cut to 30 characters, space-padded) into the record's
// description.
void SetStatementDescription(const StatementLine& line, TransactionRecord* record);

// Plans `statement` for `bank` ('1'..'9') against trans.fil in `fs`. A
// missing trans.fil is an empty one. False when trans.fil is there but
// cannot be opened (the plan is then empty).
bool PlanImport(FileSystem& fs, const Statement& statement, char bank, const ImportHistory& history,
                int pivot, ImportPlan* plan);

// Sets `line` to use alternative `alternative` (an index into its
// alternatives), or to be new when `alternative` is -1. False when that
// record answers another line of the plan already.
bool ChooseAlternative(ImportPlan& plan, size_t line, int alternative);

// The counts of each action in the plan.
struct PlanCounts {
  int matched = 0, added = 0, alreadyImported = 0, alreadyCleared = 0, conflicts = 0, refused = 0,
      skipped = 0;
};
PlanCounts CountActions(const ImportPlan& plan);

// The word an action is listed under ("match", "new", "already imported",
// "already cleared", "conflict", "refused", "skipped").
const char* ActionName(LineAction action);

// Signed cents of a record by the sign rule; false when its amount is no
// digit string or its type adds and subtracts nothing.
bool RecordCents(const TransactionRecord& record, int64_t* cents);

}  // namespace norva
