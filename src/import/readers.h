// The readers of statement files: the format is told from the content,
// never from the file's name. Each reader is tolerant of what banks write
// (any tag order, unknown tags, missing end tags, stray blank lines) and
// safe on any bytes: it reads nothing past its input and always answers.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "import/csv_profiles.h"
#include "import/statement.h"

namespace norva {

// What the content is: OFX (1.x SGML or 2.x XML, QFX too) when an OFX
// header or an <OFX> tag opens it, QIF when its first line that is not
// blank starts with '!', CSV otherwise.
StatementFormat DetectFormat(std::string_view bytes);

// OFX 1.x (a header of NAME:VALUE lines, then SGML whose leaf tags are not
// closed), OFX 2.x (XML) and QFX. Every STMTRS or CCSTMTRS is one
// statement; every STMTTRN one line, numbered by the line of its start
// tag. Text is decoded by the header's CHARSET or ENCODING (the XML
// declaration's encoding), entities (&amp; &#233; ...) resolved. A date is
// the calendar date of the first eight digits (a time or zone after them
// never moves it).
StatementFile ReadOfx(std::string_view bytes);

// QIF sections !Type:Bank, !Type:CCard and !Type:Cash (other sections are
// passed over); an !Account block starts a new statement. Fields D, T (or
// U), N, P, M, L, C, ending at ^. Dates as 12/15/26, 12/15'26, 12/15/2026
// or 6/ 4'18; whether the day or the month comes first is decided once for
// the whole file (the day first only when some date needs it); two-digit
// years under `centuryPivot`.
StatementFile ReadQif(std::string_view bytes, int centuryPivot);

// Splits CSV text into rows of fields: quotes ("a ""b"", c") may hold the
// delimiter and line ends; CR LF, LF and CR end rows. Each row keeps the
// 1-based line it starts on. At most `maxRows` rows (0: all).
struct CsvRow {
  int lineNumber = 0;
  std::vector<std::string> fields;
};
std::vector<CsvRow> SplitCsv(std::string_view text, char delimiter, size_t maxRows = 0);

// The delimiter of `line` (one row of text): of ',', ';' and tab the one
// found most often outside quotes; ',' when none is.
char DetectDelimiter(std::string_view line);

// CSV through a profile: the one named `profileName` (when not empty), or
// else the one whose header the file's header row matches. An unknown CSV
// is refused with the columns found and what each profile misses; two
// profiles that both match ask for a name.
StatementFile ReadCsv(std::string_view bytes, const std::vector<CsvProfile>& profiles,
                      const std::string& profileName, int centuryPivot);

// Any statement file: DetectFormat, then the reader of that format.
StatementFile ReadStatementFile(std::string_view bytes, const std::vector<CsvProfile>& profiles,
                                const std::string& profileName, int centuryPivot);

}  // namespace norva
