// QIF: records of one-letter fields ending at '^', in sections opened by
// !Type lines. Dates are gathered first, so that the order of day and
// month can be decided once for the whole file.
#include <cctype>
#include <string>
#include <vector>

#include "import/readers.h"

namespace norva {
namespace {

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// A record waits here with its date and amount still as text, because the order of day and month
// is known only after the last line is read. The statement is held as an index, which stays good
// when file.statements grows.
struct PendingLine {
  StatementLine line;
  std::string dateText, amountText;
  bool haveDate = false, haveAmount = false;
  size_t statement = 0;
};

}  // namespace

StatementFile ReadQif(std::string_view bytes, int centuryPivot) {
  StatementFile file;
  file.format = StatementFormat::kQif;
  // The encoding is settled from the whole file before any text is decoded, so a single byte
  // sequence that is not UTF-8 makes every field read as Windows-1252.
  const TextEncoding encoding =
      IsValidUtf8(bytes) ? TextEncoding::kUtf8 : TextEncoding::kWindows1252;
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);

  std::vector<PendingLine> pending;
  PendingLine current;
  bool inRecord = false;
  bool moneySection = false;  // a Bank, CCard or Cash section
  bool inAccountBlock = false;
  // Starting as due makes the first money record open a statement. The opening waits for a
  // finished record, so a section without records leaves no empty statement behind.
  bool newStatementDue = true;
  std::string sectionType;
  auto finishRecord = [&] {
    if (inRecord && moneySection) {
      if (newStatementDue) {
        file.statements.emplace_back();
        file.statements.back().format = StatementFormat::kQif;
        file.statements.back().qifType = sectionType;
        newStatementDue = false;
      }
      current.statement = file.statements.size() - 1;
      pending.push_back(std::move(current));
    }
    current = PendingLine{};
    inRecord = false;
  };

  int lineNumber = 0;
  while (!bytes.empty()) {
    ++lineNumber;
    const size_t end = bytes.find('\n');
    std::string_view line = bytes.substr(0, end);
    bytes = end == std::string_view::npos ? std::string_view() : bytes.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (Trimmed(line).empty()) continue;
    if (line.front() == '!') {
      // The record still open must be closed before moneySection and sectionType change, or one
      // that lacks its '^' would be filed under the next section.
      finishRecord();
      const std::string header = Lower(Trimmed(line));
      if (header.rfind("!type:", 0) == 0) {
        const std::string type = std::string(Trimmed(std::string_view(header).substr(6)));
        moneySection = type == "bank" || type == "ccard" || type == "cash";
        inAccountBlock = false;
        if (moneySection) {
          sectionType = type == "bank" ? "Bank" : type == "ccard" ? "CCard" : "Cash";
          // A section of its own kind is a statement of its own.
          if (!file.statements.empty() && file.statements.back().qifType != sectionType) {
            newStatementDue = true;
          }
        }
      } else if (header == "!account") {
        inAccountBlock = true;
        moneySection = false;
        newStatementDue = true;
      }
      continue;
    }
    // Account fields have the same one-letter form as transaction fields, so they are passed over
    // up to '^'. moneySection stays false after that, and nothing is taken until a !Type header
    // sets it.
    if (inAccountBlock) {
      if (line.front() == '^') inAccountBlock = false;
      continue;
    }
    const char code = static_cast<char>(std::toupper(static_cast<unsigned char>(line.front())));
    const std::string_view value = line.substr(1);
    if (code == '^') {
      finishRecord();
      continue;
    }
    if (!inRecord) {
      inRecord = true;
      current.line.lineNumber = lineNumber;
    }
    switch (code) {
      case 'D':
        current.dateText = std::string(Trimmed(value));
        current.haveDate = true;
        break;
      case 'T':
        current.amountText = std::string(Trimmed(value));
        current.haveAmount = true;
        break;
      case 'U':
        // T overwrites and U only fills a gap, so T wins whichever of the two comes first.
        if (!current.haveAmount) {
          current.amountText = std::string(Trimmed(value));
          current.haveAmount = true;
        }
        break;
      case 'N':
        current.line.checkNumber = CheckNumberOf(value);
        break;
      case 'P':
        current.line.payee = ToCp437(Trimmed(value), encoding);
        current.line.payeeText = ToUtf8(Trimmed(value), encoding);
        break;
      case 'M':
        current.line.memo = ToCp437(Trimmed(value), encoding);
        current.line.memoText = ToUtf8(Trimmed(value), encoding);
        break;
      default:
        // L (category), C (cleared), A (address) and splits: not taken.
        break;
    }
  }
  finishRecord();

  // The order of day and month, once for the file: the day first only when
  // some date cannot be month first and none cannot be day first.
  bool needsDayFirst = false, needsMonthFirst = false;
  for (const PendingLine& p : pending) {
    DateParts parts;
    if (!p.haveDate || !SplitDate(p.dateText, &parts) || parts.digits[0] == 4) continue;
    // 25/04/26 has 25 in front and 4 behind, so it needs the day first; 12/15/26 needs the month
    // first; 03/04/26 fits both and decides nothing. When a file holds both needs, month first
    // stands.
    needsDayFirst = needsDayFirst || (parts.value[0] > 12 && parts.value[1] <= 12);
    needsMonthFirst = needsMonthFirst || (parts.value[1] > 12 && parts.value[0] <= 12);
  }
  const bool dayFirst = needsDayFirst && !needsMonthFirst;

  for (PendingLine& p : pending) {
    StatementLine& l = p.line;
    DateParts parts;
    if (!p.haveDate) {
      l.error = "no date";
    } else if (!SplitDate(p.dateText, &parts) ||
               (l.date = ParseDate(p.dateText, dayFirst ? DateOrder::kDmy : DateOrder::kMdy,
                                   centuryPivot)) == 0) {
      l.error = "bad date \"" + ToCp437(p.dateText, encoding) + "\"";
    }
    std::string why;
    // The amount is parsed even after a bad date, but its error is written only while l.error is
    // empty, so the date's reason is the one kept.
    if (!p.haveAmount) {
      if (l.error.empty()) l.error = "no amount";
    } else if (!ParseMoney(p.amountText, 0, &l.cents, &why) && l.error.empty()) {
      l.error = why + " \"" + ToCp437(p.amountText, encoding) + "\"";
    }
    // Lines with an error are handed over too, in file order, each with its reason.
    file.statements[p.statement].lines.push_back(std::move(l));
  }
  // A statement exists only once it has a record, so a file with nothing but !Type:Invst ends
  // here.
  if (file.statements.empty()) {
    file.error = "no Bank, CCard or Cash transactions in the file";
  }
  return file;
}

}  // namespace norva
