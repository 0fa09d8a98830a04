// A bank's statement as the readers hand it over, whatever the format it
// came in: one Statement per account, each a list of lines with a calendar
// date, a signed amount in cents and texts already in code page 437. And
// the small pieces every reader shares: text decoding, amounts, dates.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace norva {

enum class StatementFormat { kOfx, kQif, kCsv };

// The name a format is reported under ("OFX", "QIF", "CSV").
const char* FormatName(StatementFormat format);

// The largest amount a record holds: 7 dollar digits and 2 cent digits.
inline constexpr int64_t kMaxImportCents = 999999999;

// One line of a statement. A line that could not be read keeps what was
// read of it and says why in `error`; it is shown and never applied.
struct StatementLine {
  int lineNumber = 0;       // 1-based line of the file where it starts
  std::string fitid;        // OFX: the bank's id of the transaction
  long date = 0;            // yyyymmdd, a calendar date; 0 when bad
  std::string checkNumber;  // five digits ("01234"), empty when none
  int64_t cents = 0;        // signed: money into the account is positive
  std::string payee;        // code page 437
  std::string memo;         // code page 437
  std::string payeeText;    // the payee as read, in UTF-8 (ToUtf8); empty when none
  std::string memoText;     // the memo as read, in UTF-8
  std::string kind;         // OFX TRNTYPE in upper case; empty otherwise
  std::string error;        // why the line cannot be used; empty when it can
};

// The lines of one account.
struct Statement {
  StatementFormat format = StatementFormat::kOfx;
  std::string accountId;  // OFX ACCTID (code page 437); empty for QIF and CSV
  std::string qifType;    // QIF: Bank, CCard or Cash
  bool hasClosing = false;
  int64_t closingCents = 0;  // OFX LEDGERBAL BALAMT
  long closingDate = 0;      // its DTASOF, yyyymmdd (0 when none)
  std::vector<StatementLine> lines;
};

// A whole file. When `error` is set the file as a whole could not be read
// (nothing of it is applied); `errorLine` then names the line when known.
struct StatementFile {
  StatementFormat format = StatementFormat::kOfx;
  std::vector<Statement> statements;
  std::string profileName;  // CSV: the profile that read it
  int profileBank = 0;      // CSV: the profile's bank 1..9, 0 when none
  std::string error;
  int errorLine = 0;
};

// ---------------------------------------------------------------------------
// Text.

enum class TextEncoding {
  kAuto,         // UTF-8 when the bytes are valid UTF-8, else Windows-1252
  kUtf8,         // invalid sequences become '?'
  kWindows1252,  // also taken for ISO-8859-1
};

// `bytes` decoded as `encoding` into code page 437: every character the
// code page has becomes its byte, any other letter '?'; control characters
// (tabs, line ends) become spaces. A UTF-8 byte order mark is dropped.
std::string ToCp437(std::string_view bytes, TextEncoding encoding);

// The same text in UTF-8: every character kept (control characters as
// spaces, bytes that are not UTF-8 under kUtf8 as '?'), for what compares
// the statement's own text, such as the payee rules.
std::string ToUtf8(std::string_view bytes, TextEncoding encoding);

// True when `bytes` is valid UTF-8 throughout.
bool IsValidUtf8(std::string_view bytes);

// `text` without spaces, tabs and line ends at both ends.
std::string_view Trimmed(std::string_view text);

// ---------------------------------------------------------------------------
// Amounts.

// Reads an amount such as "-1,234.56", "+100", "12,50", "(12.50)" or
// "$1 234.00" into signed cents. `decimalMark` is '.' or ','; 0 decides
// from the text: the last '.' or ',' followed by one or two digits to the
// end is the decimal mark, other marks group thousands. Digits after the
// second decimal must be zeros. False when the text is no amount or its
// magnitude passes kMaxImportCents; *why then says which.
bool ParseMoney(std::string_view text, char decimalMark, int64_t* cents, std::string* why);

// A check number as a record keeps it: the last five digits of a number
// made of digits alone (a leading '#' allowed), zero-filled ("01234");
// empty when the text is no number or the number is 0.
std::string CheckNumberOf(std::string_view text);

// ---------------------------------------------------------------------------
// Dates.

enum class DateOrder { kMdy, kDmy, kYmd };

// The three numbers of a date text ("12/15'26", "6/ 4'18", "2026-12-15",
// "15.12.26") and how many digits each had; false unless there are exactly
// three of at most four digits, apart only by / - . ' and spaces.
struct DateParts {
  int value[3] = {0, 0, 0};
  int digits[3] = {0, 0, 0};
};
bool SplitDate(std::string_view text, DateParts* parts);

// The calendar date yyyymmdd of a date text in `order` (a first number of
// four digits is a year whatever the order; eight digits alone read as
// yyyymmdd); two-digit years under `pivot`. 0 when it names no day.
long ParseDate(std::string_view text, DateOrder order, int pivot);

// yyyymmdd of a calendar date, or 0 when (year, month, day) is none.
long CalendarDate(int year, int month, int day);

// Days since 1 January 1970 of a calendar date yyyymmdd (needs one).
long DayNumber(long yyyymmdd);

// The date as yyyy-mm-dd.
std::string IsoDate(long yyyymmdd);

}  // namespace norva
