/*
 * Reads the text of import.prf into CSV profiles and a list of error messages. The parser goes
 * line by line: a [name] line closes the profile before it and starts a new one, and key = value
 * lines fill the current one. An error drops the whole profile it occurs in, yet parsing goes on,
 * so one pass reports the mistakes of all lines. A profile without line errors must still pass a
 * check of its columns as a set before it is kept.
 */
#include "import/csv_profiles.h"

#include <cctype>

#include "import/statement.h"

namespace norva {
namespace {

std::string Lower(std::string_view text) {
  std::string out(text);
  // The cast to unsigned char is needed because tolower is undefined for negative values, which
  // bytes above 7Fh can be in a plain char.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Takes digits alone, with no sign or inner space, and leaves `value` as it was on failure.
// Leading zeros are fine: "007" is 7.
bool ParseCount(std::string_view text, int limit, int* value) {
  // Four digits at most keep `v` within 9999, so the arithmetic cannot overflow.
  if (text.empty() || text.size() > 4) return false;
  int v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  if (v > limit) return false;
  *value = v;
  return true;
}

bool ParseYesNo(std::string_view text, bool* value) {
  const std::string v = Lower(text);
  if (v == "yes" || v == "y" || v == "true") {
    *value = true;
  } else if (v == "no" || v == "n" || v == "false") {
    *value = false;
  } else {
    return false;
  }
  return true;
}

// Checks a finished profile; an empty answer when it is usable.
std::string Problem(const CsvProfile& p) {
  if (!p.date.IsSet()) return "no date column";
  // Either column is enough to clash with an amount, but without an amount both are required: a
  // debit column alone is refused by the next check.
  const bool split = p.debit.IsSet() || p.credit.IsSet();
  if (p.amount.IsSet() && split) return "both an amount and debit/credit columns";
  if (!p.amount.IsSet() && !(p.debit.IsSet() && p.credit.IsSet())) {
    return "no amount column (or debit and credit columns)";
  }
  if (!p.header) {
    // With no header row there are no names to look a column up by, so a column given by name
    // cannot be used.
    for (const CsvColumn* c :
         {&p.date, &p.amount, &p.debit, &p.credit, &p.payee, &p.memo, &p.checkNumber}) {
      if (!c->header.empty()) return "a file without header needs columns by position (#N)";
    }
  }
  return "";
}

}  // namespace

ProfileFile ParseProfiles(std::string_view text) {
  ProfileFile file;
  CsvProfile current;
  bool inProfile = false, broken = false;
  // Closes the open profile, if there is one. Its column problems are reported under the line of
  // its [name], as they belong to no single setting; a profile already marked broken gets no
  // second message.
  auto finish = [&] {
    if (!inProfile) return;
    const std::string problem = Problem(current);
    if (broken) {
      // already reported
    } else if (!problem.empty()) {
      file.errors.push_back("import.prf line " + std::to_string(current.lineNumber) +
                            ": profile \"" + current.name + "\": " + problem);
    } else {
      file.profiles.push_back(current);
    }
    inProfile = false;
  };
  int lineNumber = 0;
  while (!text.empty()) {
    ++lineNumber;
    const size_t end = text.find('\n');
    std::string_view line = Trimmed(text.substr(0, end));
    // Cuts the line off the front of `text`, which ends the loop once the last line, with or
    // without a newline, is taken.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    // Some editors put a UTF-8 byte order mark at the start of a file; left in place it would hide
    // a leading '[' or '#'.
    if (lineNumber == 1 && line.substr(0, 3) == "\xEF\xBB\xBF") line.remove_prefix(3);
    if (line.empty() || line.front() == '#') continue;
    auto report = [&](const std::string& why) {
      file.errors.push_back("import.prf line " + std::to_string(lineNumber) + ": " + why);
      broken = true;
    };
    if (line.front() == '[') {
      // Must come before `current` and `broken` are reset, as it judges the previous profile by
      // them.
      finish();
      current = CsvProfile{};
      broken = false;
      inProfile = true;
      current.lineNumber = lineNumber;
      // `inProfile` is already set here, so settings under a malformed name line are still checked
      // as part of a broken profile and not reported as standing before the first one.
      if (line.back() != ']' || Trimmed(line.substr(1, line.size() - 2)).empty()) {
        report("a profile starts with [its name]");
        continue;
      }
      current.name = std::string(Trimmed(line.substr(1, line.size() - 2)));
      continue;
    }
    const size_t equals = line.find('=');
    if (!inProfile) {
      report("a setting before the first [profile name]");
      continue;
    }
    if (equals == std::string_view::npos) {
      report("expected \"key = value\"");
      continue;
    }
    // Splitting at the first '=' lets a column name contain one. The key is lowered, while the
    // value keeps its case for use as a column name.
    const std::string key = Lower(Trimmed(line.substr(0, equals)));
    const std::string_view value = Trimmed(line.substr(equals + 1));
    CsvColumn* column = key == "date"     ? &current.date
                        : key == "amount" ? &current.amount
                        : key == "debit"  ? &current.debit
                        : key == "credit" ? &current.credit
                        : key == "payee"  ? &current.payee
                        : key == "memo"   ? &current.memo
                        : key == "check"  ? &current.checkNumber
                                          : nullptr;
    if (column != nullptr) {
      int position = 0;
      // "#3" is position 3, while a lone "#" is taken as a column name. "#0" and "#1000" are both
      // refused.
      if (value.size() > 1 && value.front() == '#') {
        if (!ParseCount(value.substr(1), 999, &position) || position == 0) {
          report("a column position is #1 to #999");
          continue;
        }
        *column = CsvColumn{"", position};
      } else if (value.empty()) {
        *column = CsvColumn{};
      } else {
        *column = CsvColumn{std::string(value), 0};
      }
    } else if (key == "bank") {
      // The limit of 9 stops larger numbers, and zero needs its own test because ParseCount
      // accepts it.
      int bank = 0;
      if (!ParseCount(value, 9, &bank) || bank == 0) {
        report("bank is 1 to 9");
        continue;
      }
      current.bank = bank;
    } else if (key == "date order") {
      const std::string v = Lower(value);
      if (v == "mdy") {
        current.dateOrder = DateOrder::kMdy;
      } else if (v == "dmy") {
        current.dateOrder = DateOrder::kDmy;
      } else if (v == "ymd") {
        current.dateOrder = DateOrder::kYmd;
      } else {
        report("date order is MDY, DMY or YMD");
      }
    } else if (key == "decimal") {
      if (value != "." && value != ",")
        report("decimal is . or ,");
      else
        current.decimalMark = value.front();
    } else if (key == "delimiter") {
      const std::string v = Lower(value);
      if (v == "," || v == ";") {
        current.delimiter = v.front();
      } else if (v == "tab") {
        current.delimiter = '\t';
      } else if (v == "auto") {
        // Zero stands for "auto", so it is not a delimiter character itself.
        current.delimiter = 0;
      } else {
        report("delimiter is , ; tab or auto");
      }
    } else if (key == "skip") {
      if (!ParseCount(value, 9999, &current.skipLines)) report("skip is a number of lines");
    } else if (key == "header") {
      if (!ParseYesNo(value, &current.header)) report("header is yes or no");
    } else if (key == "debits positive") {
      if (!ParseYesNo(value, &current.debitsPositive)) report("debits positive is yes or no");
    } else {
      // A misspelt key costs the profile, so a setting is not silently ignored.
      report("unknown key \"" + key + "\"");
    }
  }
  // The last profile has no [name] line after it to close it.
  finish();
  return file;
}

}  // namespace norva
