// CSV statements: a small tolerant splitter (quotes, doubled quotes, line
// ends inside quotes, a missing closing quote) and the profile that says
// which column is what.
#include <cctype>
#include <string>
#include <vector>

#include "import/readers.h"

namespace norva {
namespace {

// Trims and lower-cases, for comparisons only; the result is not shown to the user. The cast to
// unsigned char is needed because std::tolower is undefined for the negative values a plain char
// can hold.
std::string Lower(std::string_view text) {
  std::string out(Trimmed(text));
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Cuts at newlines alone and pays no heed to quotes. With fewer than `skip` lines the result is
// empty, not an error.
std::string_view FirstLines(std::string_view text, int skip) {
  for (int i = 0; i < skip && !text.empty(); ++i) {
    const size_t end = text.find('\n');
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
  }
  return text;
}

// The number of lines (1-based) of `prefix`.
int LinesIn(std::string_view prefix) {
  int lines = 0;
  for (char c : prefix) lines += c == '\n';
  return lines;
}

bool IsBlankRow(const CsvRow& row) {
  for (const std::string& f : row.fields) {
    if (!Trimmed(f).empty()) return false;
  }
  return true;
}

// The index of `column` in rows under `header`; -1 when it is not there.
int ColumnIndex(const CsvColumn& column, const std::vector<std::string>& header) {
  // A position is not checked against the header, so it never shows up as missing: `#4` gives
  // index 3, and in a row that is too short the field simply reads as empty.
  if (column.position > 0) return column.position - 1;
  if (column.header.empty()) return -1;
  const std::string want = Lower(column.header);
  for (size_t i = 0; i < header.size(); ++i) {
    if (Lower(header[i]) == want) return static_cast<int>(i);
  }
  return -1;
}

struct Layout {
  int date = -1, amount = -1, debit = -1, credit = -1, payee = -1, memo = -1, check = -1;
};

// What `profile` reads the file as: its delimiter, where its rows start,
// its header row. `missing` lists the columns of the profile the header
// lacks.
struct ProfileFit {
  char delimiter = ',';
  std::string_view rows;  // the text after the header (or after the skip)
  int firstLine = 1;      // the line `rows` starts on
  std::vector<std::string> header;
  Layout layout;
  std::vector<std::string> missing;
};

// The views in the result point into `text`, which must therefore outlive the ProfileFit.
ProfileFit Fit(std::string_view text, const CsvProfile& p) {
  ProfileFit fit;
  std::string_view rest = FirstLines(text, p.skipLines);
  fit.firstLine = LinesIn(text.substr(0, text.size() - rest.size())) + 1;
  fit.delimiter = p.delimiter ? p.delimiter : DetectDelimiter(rest.substr(0, rest.find('\n')));
  if (p.header) {
    const std::vector<CsvRow> head = SplitCsv(rest, fit.delimiter, 1);
    if (!head.empty()) fit.header = head.front().fields;
    // The rows begin on the line after the header row (which may itself
    // hold quoted line ends).
    size_t consumed = 0;
    // Toggling on every quote is enough here: a doubled quote flips the state twice and leaves it
    // as it was. Without a newline outside quotes the whole text is the header and no rows remain.
    bool quoted = false;
    for (; consumed < rest.size(); ++consumed) {
      const char c = rest[consumed];
      if (c == '"') quoted = !quoted;
      if (!quoted && (c == '\n')) {
        ++consumed;
        break;
      }
    }
    fit.firstLine += LinesIn(rest.substr(0, consumed));
    rest = rest.substr(consumed);
  }
  fit.rows = rest;
  struct Named {
    const char* what;
    const CsvColumn& column;
    int* index;
  };
  const Named named[] = {
      {"date", p.date, &fit.layout.date},          {"amount", p.amount, &fit.layout.amount},
      {"debit", p.debit, &fit.layout.debit},       {"credit", p.credit, &fit.layout.credit},
      {"payee", p.payee, &fit.layout.payee},       {"memo", p.memo, &fit.layout.memo},
      {"check", p.checkNumber, &fit.layout.check},
  };
  for (const Named& n : named) {
    // A column the profile leaves out is not missing; its index stays -1 and its text reads as
    // empty.
    if (!n.column.IsSet()) continue;
    *n.index = ColumnIndex(n.column, fit.header);
    if (*n.index < 0) fit.missing.push_back(n.what + std::string(" \"") + n.column.header + "\"");
  }
  return fit;
}

std::string Field(const CsvRow& row, int index) {
  return index >= 0 && static_cast<size_t>(index) < row.fields.size() ? row.fields[index] : "";
}

std::string Quoted(const std::vector<std::string>& names, TextEncoding encoding) {
  std::string out;
  for (const std::string& n : names) {
    if (!out.empty()) out += ", ";
    out += "\"" + ToCp437(Trimmed(n), encoding) + "\"";
  }
  return out.empty() ? "none" : out;
}

// Refuses a row by filling `error` instead of dropping it, so it can still be listed with its line
// number. When both the date and the amount are bad, the date's error is the one kept.
StatementLine ReadRow(const CsvRow& row, const CsvProfile& p, const Layout& at,
                      TextEncoding encoding, int pivot) {
  StatementLine l;
  l.lineNumber = row.lineNumber;
  const std::string dateText(Trimmed(Field(row, at.date)));
  if (dateText.empty()) {
    l.error = "no date";
  } else if ((l.date = ParseDate(dateText, p.dateOrder, pivot)) == 0) {
    l.error = "bad date \"" + ToCp437(dateText, encoding) + "\"";
  }
  std::string why, amountError;
  if (at.amount >= 0) {
    const std::string text(Trimmed(Field(row, at.amount)));
    if (text.empty()) {
      amountError = "no amount";
    } else if (!ParseMoney(text, p.decimalMark, &l.cents, &why)) {
      amountError = why + " \"" + ToCp437(text, encoding) + "\"";
    } else if (p.debitsPositive) {
      // Money out is negative in `cents`, so an amount column that writes debits as positive is
      // turned round: 45.10 becomes -4510.
      l.cents = -l.cents;
    }
  } else {
    const std::string debit(Trimmed(Field(row, at.debit)));
    const std::string credit(Trimmed(Field(row, at.credit)));
    int64_t out = 0, in = 0;
    if (!debit.empty() && !ParseMoney(debit, p.decimalMark, &out, &why)) {
      amountError = why + " \"" + ToCp437(debit, encoding) + "\"";
    } else if (!credit.empty() && !ParseMoney(credit, p.decimalMark, &in, &why)) {
      amountError = why + " \"" + ToCp437(credit, encoding) + "\"";
    } else if (out != 0 && in != 0) {
      // Only two nonzero amounts clash: a debit of 0.00 beside a credit of 12.50 passes and gives
      // 1250 cents.
      amountError = "both a debit and a credit";
    } else if (debit.empty() && credit.empty()) {
      amountError = "no amount";
    } else {
      // The column says which way the money went, whatever sign it wears.
      l.cents = (in < 0 ? -in : in) - (out < 0 ? -out : out);
    }
  }
  if (l.error.empty()) l.error = amountError;
  l.payee = ToCp437(Trimmed(Field(row, at.payee)), encoding);
  l.memo = ToCp437(Trimmed(Field(row, at.memo)), encoding);
  l.payeeText = ToUtf8(Trimmed(Field(row, at.payee)), encoding);
  l.memoText = ToUtf8(Trimmed(Field(row, at.memo)), encoding);
  l.checkNumber = CheckNumberOf(Field(row, at.check));
  return l;
}

}  // namespace

// Goes through the text one character at a time. A quote opens a quoted field only where the field
// is blank so far; elsewhere, as in 5" pipe, it is plain text. A missing closing quote makes the
// rest of the text one field. A blank line comes back as a row with one empty field, which keeps
// the line numbers right and leaves it to the caller to pass over. A maxRows of 0 means no limit.
std::vector<CsvRow> SplitCsv(std::string_view text, char delimiter, size_t maxRows) {
  std::vector<CsvRow> rows;
  CsvRow row;
  std::string field;
  int line = 1;
  bool quoted = false, rowStarted = false, fieldQuoted = false;
  row.lineNumber = 1;
  auto endField = [&] {
    row.fields.push_back(std::move(field));
    field.clear();
    fieldQuoted = false;
  };
  auto endRow = [&] {
    endField();
    rows.push_back(std::move(row));
    row = CsvRow{};
    rowStarted = false;
  };
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (!rowStarted) {
      row.lineNumber = line;
      rowStarted = true;
    }
    if (quoted) {
      if (c == '"') {
        if (i + 1 < text.size() && text[i + 1] == '"') {
          field += '"';
          ++i;
        } else {
          quoted = false;
        }
      } else {
        if (c == '\n') ++line;
        field += c;
      }
      continue;
    }
    if (c == '"' && Trimmed(field).empty() && !fieldQuoted) {
      field.clear();
      quoted = fieldQuoted = true;
    } else if (c == delimiter) {
      endField();
    } else if (c == '\n' || c == '\r') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      ++line;
      endRow();
      if (maxRows > 0 && rows.size() >= maxRows) return rows;
    } else {
      field += c;
    }
  }
  // Ends a last row that lacks a newline; after a final newline no row has started, so no empty
  // one is added.
  if (rowStarted) endRow();
  return rows;
}

// Delimiters within quotes are not counted. A tie goes to the earlier one in the table, so a line
// with none of them gives the comma. The header Date;Amount, net;Payee has one comma and two
// semicolons and gives the semicolon.
char DetectDelimiter(std::string_view line) {
  size_t counts[3] = {0, 0, 0};
  static constexpr char kDelimiters[3] = {',', ';', '\t'};
  bool quoted = false;
  for (char c : line) {
    if (c == '"') quoted = !quoted;
    if (quoted) continue;
    for (int k = 0; k < 3; ++k) counts[k] += c == kDelimiters[k];
  }
  int best = 0;
  for (int k = 1; k < 3; ++k) {
    if (counts[k] > counts[best]) best = k;
  }
  return kDelimiters[best];
}

// With a profile name, that profile must exist and find all its columns; without one, exactly one
// profile must fit the header. Errors of the whole file return before a statement is added, while
// bad rows are kept as lines with an error of their own.
StatementFile ReadCsv(std::string_view bytes, const std::vector<CsvProfile>& profiles,
                      const std::string& profileName, int centuryPivot) {
  StatementFile file;
  file.format = StatementFormat::kCsv;
  // A UTF-8 byte order mark would otherwise stick to the first header text and keep it from
  // matching.
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  const TextEncoding encoding =
      IsValidUtf8(bytes) ? TextEncoding::kUtf8 : TextEncoding::kWindows1252;

  const CsvProfile* chosen = nullptr;
  ProfileFit fit;
  if (!profileName.empty()) {
    for (const CsvProfile& p : profiles) {
      // The loop does not stop at a hit, so of names equal but for case the last one is chosen.
      if (Lower(p.name) == Lower(profileName)) chosen = &p;
    }
    if (chosen == nullptr) {
      file.error = "no profile called \"" + profileName + "\" in import.prf";
      return file;
    }
    fit = Fit(bytes, *chosen);
    if (!fit.missing.empty()) {
      file.error = "profile \"" + chosen->name + "\" needs the columns " +
                   Quoted(fit.missing, encoding) +
                   "; columns found: " + Quoted(fit.header, encoding);
      return file;
    }
  } else {
    std::vector<const CsvProfile*> matching;
    std::string misses;
    for (const CsvProfile& p : profiles) {
      // Without a header row there is nothing to recognise the file by, so such a profile is used
      // only when it is named.
      if (!p.header) continue;
      ProfileFit f = Fit(bytes, p);
      if (f.missing.empty()) {
        matching.push_back(&p);
        // Each match overwrites the one before; the fit is used only when there was exactly one,
        // so it belongs to `chosen`.
        fit = std::move(f);
      } else {
        std::string what;
        for (const std::string& m : f.missing) what += (what.empty() ? "" : ", ") + m;
        misses += "; profile \"" + p.name + "\" misses " + ToCp437(what, encoding);
      }
    }
    if (matching.size() > 1) {
      std::string names;
      for (const CsvProfile* p : matching)
        names += (names.empty() ? "\"" : ", \"") + p->name + "\"";
      file.error = "the header fits several profiles (" + names + "): name one with --profile";
      return file;
    }
    if (matching.empty()) {
      const std::string_view first = Trimmed(bytes.substr(0, bytes.find('\n')));
      const std::vector<CsvRow> head = SplitCsv(first, DetectDelimiter(first), 1);
      const std::string found =
          Quoted(head.empty() ? std::vector<std::string>{} : head[0].fields, encoding);
      file.error = "unknown CSV layout: columns found " + found +
                   (profiles.empty() ? std::string("; import.prf has no profile (one needs a date "
                                                   "column and an amount, or debit and credit, "
                                                   "column)")
                                     : misses);
      file.errorLine = 1;
      return file;
    }
    chosen = matching.front();
  }
  file.profileName = chosen->name;
  file.profileBank = chosen->bank;
  Statement statement;
  statement.format = StatementFormat::kCsv;
  for (CsvRow& row : SplitCsv(fit.rows, fit.delimiter)) {
    if (IsBlankRow(row)) continue;
    row.lineNumber += fit.firstLine - 1;
    statement.lines.push_back(ReadRow(row, *chosen, fit.layout, encoding, centuryPivot));
  }
  file.statements.push_back(std::move(statement));
  return file;
}

}  // namespace norva
