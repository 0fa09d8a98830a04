// OFX 1.x, 2.x and QFX: one tolerant pass over the tags. Aggregates are
// known by the few names that matter (STMTRS, CCSTMTRS, STMTTRN, LEDGERBAL,
// BANKACCTFROM, CCACCTFROM); every leaf is a start tag followed by text up
// to the next '<', closed or not; everything else is passed over.
#include <cctype>
#include <string>

#include "host/cp437.h"
#include "import/readers.h"

namespace norva {
namespace {

std::string Upper(std::string_view text) {
  std::string out(text);
  // The cast matters for bytes of 0x80 and up: a negative char passed to toupper is undefined.
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && Upper(text.substr(0, prefix.size())) == Upper(prefix);
}

// The encoding the header or the XML declaration names; kAuto when it
// names none this reader knows.
TextEncoding DeclaredEncoding(std::string_view head) {
  // Plain substring tests, UTF-8 first. A header with CHARSET:1252 gives kWindows1252; one that
  // says only USASCII gives kAuto and leaves the choice to the caller.
  const std::string up = Upper(head);
  if (up.find("UTF-8") != std::string::npos || up.find("UTF8") != std::string::npos) {
    return TextEncoding::kUtf8;
  }
  if (up.find("1252") != std::string::npos || up.find("8859-1") != std::string::npos ||
      up.find("LATIN1") != std::string::npos) {
    // ISO 8859-1 is read as Windows-1252, which differs from it only at 0x80 to 0x9F, where the
    // former has control codes.
    return TextEncoding::kWindows1252;
  }
  return TextEncoding::kAuto;
}

// Resolves character references in code page 437 text, or in UTF-8 text
// when `utf8` (they are ASCII, so they come through the decoding
// unchanged). A '&' that starts none stays.
std::string ResolveEntities(const std::string& text, bool utf8) {
  struct Named {
    const char* name;
    char ch;
  };
  static constexpr Named kNamed[] = {{"amp", '&'},  {"lt", '<'},    {"gt", '>'},
                                     {"quot", '"'}, {"apos", '\''}, {"nbsp", ' '}};
  std::string out;
  out.reserve(text.size());
  // A single pass whose output is not looked at again: "&amp;lt;" becomes "&lt;", not "<".
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '&') {
      out += text[i];
      continue;
    }
    const size_t semi = text.find(';', i + 1);
    // Keeps an ordinary '&' from reaching for a ';' far along the text. The limit leaves 9
    // characters between the two, enough for "#x10FFFF".
    if (semi == std::string::npos || semi - i > 10) {
      out += '&';
      continue;
    }
    const std::string name = text.substr(i + 1, semi - i - 1);
    bool done = false;
    for (const Named& n : kNamed) {
      if (name == n.name) {
        out += n.ch;
        done = true;
      }
    }
    // Needs a character after the '#', since the next line reads name[1].
    if (!done && name.size() >= 2 && name[0] == '#') {
      const bool hex = name[1] == 'x' || name[1] == 'X';
      const std::string digits = name.substr(hex ? 2 : 1);
      char32_t cp = 0;
      bool ok = !digits.empty();
      for (char c : digits) {
        const int v = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                      : hex && std::isxdigit(static_cast<unsigned char>(c))
                          ? std::tolower(static_cast<unsigned char>(c)) - 'a' + 10
                          : -1;
        // The range is tested before multiplying, so cp cannot overflow 32 bits. A value that
        // passes the limit on its last digit still leaves the loop as ok and is dealt with below.
        if (v < 0 || cp > 0x10FFFF) {
          ok = false;
          break;
        }
        cp = cp * (hex ? 16 : 10) + static_cast<char32_t>(v);
      }
      if (ok && utf8) {
        // Control codes become spaces, so a reference such as "&#10;" cannot break a payee over
        // two lines.
        if (cp < 0x20) {
          out += ' ';
        } else if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
          out += '?';  // no character: the text stays UTF-8
        } else {
          AppendUtf8(&out, cp);
        }
        done = true;
      } else if (ok) {
        // Printable ASCII is the same in code page 437 and needs no lookup. Other characters may
        // have no byte there, or one below 0x20 that would act as a control code; both become '?'.
        const auto byte = cp >= 0x20 && cp < 0x7F ? std::optional<uint8_t>(static_cast<uint8_t>(cp))
                                                  : UnicodeToCp437(cp);
        out += cp < 0x20 ? ' ' : byte && *byte >= 0x20 ? static_cast<char>(*byte) : '?';
        done = true;
      }
    }
    if (!done) {
      // An unknown or malformed reference keeps its '&', and the loop goes on with the next
      // character, so the rest is copied as text.
      out += '&';
      continue;
    }
    // The loop's own increment then steps past the ';'.
    i = semi;
  }
  return out;
}

// A date from the first eight digits (yyyymmdd); 0 when there are not
// eight digits or they name no day.
long OfxDate(std::string_view value) {
  value = Trimmed(value);
  // Guards the indexing below. What follows the eighth digit is not looked at:
  // "20261205120000[-5:EST]" gives 20261205, the day as written, with no shift for the zone.
  if (value.size() < 8) return 0;
  int parts[3] = {0, 0, 0};
  static constexpr int kWidths[3] = {4, 2, 2};
  size_t at = 0;
  for (int p = 0; p < 3; ++p) {
    for (int k = 0; k < kWidths[p]; ++k, ++at) {
      if (!std::isdigit(static_cast<unsigned char>(value[at]))) return 0;
      parts[p] = parts[p] * 10 + (value[at] - '0');
    }
  }
  return CalendarDate(parts[0], parts[1], parts[2]);
}

// Walk cuts the bytes into tags and text, Start and End track which aggregate is open, and Leaf
// files each text under the last start tag. EndTransaction checks a finished line and adds it to
// the statement. State is not reset between reads, so a reader serves one Read, and the bytes must
// outlive it.
class OfxReader {
 public:
  explicit OfxReader(std::string_view bytes) : bytes_(bytes) {}

  StatementFile Read() {
    file_.format = StatementFormat::kOfx;
    const size_t body = bytes_.find('<');
    if (body == std::string_view::npos) return Fail("no OFX tags in the file");
    // Takes in the OFX 1.x header, which stands before the first tag, and enough beyond it to
    // cover an XML declaration.
    encoding_ = DeclaredEncoding(bytes_.substr(0, std::min(bytes_.size(), body + 200)));
    if (encoding_ == TextEncoding::kAuto) {
      // Accented Windows-1252 text is seldom valid UTF-8, so validity decides when nothing is
      // declared. Pure ASCII reads the same either way.
      encoding_ = IsValidUtf8(bytes_) ? TextEncoding::kUtf8 : TextEncoding::kWindows1252;
    }
    Walk(body);
    // Saves the last transaction of a file that ends before any tag has closed it.
    EndTransaction();
    if (file_.statements.empty()) return Fail("no statement in the file");
    return file_;
  }

 private:
  StatementFile Fail(const std::string& why) {
    // Statements read so far are dropped, so a result with an error carries no partial data.
    file_.statements.clear();
    file_.error = why;
    return file_;
  }

  // Counts on from where the last call stopped, which keeps the whole file to one pass. Positions
  // must therefore not go backwards: an earlier one would get the later line's number.
  int LineAt(size_t pos) {
    for (; counted_ < pos && counted_ < bytes_.size(); ++counted_)
      line_ += bytes_[counted_] == '\n';
    return line_;
  }

  std::string Text(std::string_view raw) {
    // Decoding comes first. A reference already resolved to a code page 437 byte would be garbled
    // if it were decoded afterwards.
    return ResolveEntities(ToCp437(Trimmed(raw), encoding_), false);
  }

  // The same in UTF-8, every character kept.
  std::string TextUtf8(std::string_view raw) {
    return ResolveEntities(ToUtf8(Trimmed(raw), encoding_), true);
  }

  void Walk(size_t pos) {
    while (pos < bytes_.size()) {
      const size_t open = bytes_.find('<', pos);
      if (open == std::string_view::npos) return;
      const std::string_view rest = bytes_.substr(open);
      if (rest.substr(0, 4) == "<!--") {
        const size_t end = bytes_.find("-->", open + 4);
        // An unfinished comment ends the walk, but what was read before it is kept.
        if (end == std::string_view::npos) return;
        pos = end + 3;
        continue;
      }
      if (rest.substr(0, 9) == "<![CDATA[") {
        const size_t end = bytes_.find("]]>", open + 9);
        if (end == std::string_view::npos) return;
        // CDATA may hold '<' and '>', so it is taken whole before the tag scan could cut it. It
        // belongs to the tag just before it, whose name is still in leaf_.
        Leaf(bytes_.substr(open + 9, end - open - 9));
        pos = end + 3;
        continue;
      }
      const size_t close = bytes_.find('>', open + 1);
      if (close == std::string_view::npos) return;
      std::string_view tag = bytes_.substr(open + 1, close - open - 1);
      pos = close + 1;
      if (tag.empty() || tag.front() == '?' || tag.front() == '!') continue;
      const bool end = tag.front() == '/';
      if (end) tag.remove_prefix(1);
      const bool empty = !tag.empty() && tag.back() == '/';
      if (empty) tag.remove_suffix(1);
      // Drops attributes. With no blank in the tag, nameEnd is npos and the substring is the whole
      // tag.
      const size_t nameEnd = tag.find_first_of(" \t\r\n");
      const std::string name = Upper(Trimmed(tag.substr(0, nameEnd)));
      if (end) {
        End(name);
        continue;
      }
      Start(name, LineAt(open));
      // A tag like <MEMO/> opens and closes at once, so the text after it is not taken as its
      // value.
      if (empty) {
        End(name);
        continue;
      }
      // The leaf's text runs to the next tag; aggregates have none.
      const size_t next = bytes_.find('<', pos);
      const std::string_view value =
          bytes_.substr(pos, (next == std::string_view::npos ? bytes_.size() : next) - pos);
      // Blank text, such as the line break between two aggregates, must not count as a value: Leaf
      // would clear the name that a following CDATA section needs. `pos` stays put, as the next
      // search finds the same '<'.
      if (!Trimmed(value).empty()) Leaf(value);
    }
  }

  Statement& CurrentStatement() {
    // Lets transactions that come without a STMTRS around them still land in a statement.
    if (file_.statements.empty()) file_.statements.push_back(Statement{});
    return file_.statements.back();
  }

  void Start(const std::string& name, int line) {
    leaf_ = name;
    if (name == "STMTRS" || name == "CCSTMTRS") {
      // Before the push, or an unclosed transaction of the previous statement would be added to
      // the new one.
      EndTransaction();
      file_.statements.push_back(Statement{});
      // A LEDGERBAL or account aggregate left open in the previous statement must not claim values
      // of this one.
      inLedger_ = inAccount_ = false;
    } else if (name == "STMTTRN") {
      // A STMTTRN without an end tag is finished by the next one.
      EndTransaction();
      CurrentStatement();
      inTransaction_ = true;
      line_data_ = StatementLine{};
      line_data_.lineNumber = line;
      haveDate_ = haveAmount_ = false;
      dateText_.clear();
      amountText_.clear();
    } else if (name == "LEDGERBAL") {
      inLedger_ = true;
    } else if ((name == "BANKACCTFROM" || name == "CCACCTFROM") && !inTransaction_) {
      // Not inside a transaction, where an account aggregate does not describe the statement
      // itself.
      inAccount_ = true;
    }
  }

  void End(const std::string& name) {
    // Text after an end tag belongs to no leaf.
    leaf_.clear();
    if (name == "STMTTRN" || name == "BANKTRANLIST" || name == "STMTRS" || name == "CCSTMTRS") {
      // The end of an enclosing aggregate also finishes an unclosed transaction. Otherwise the
      // LEDGERBAL after the list would be read as part of it, since Leaf looks at inTransaction_
      // first.
      EndTransaction();
    }
    if (name == "LEDGERBAL") inLedger_ = false;
    if (name == "BANKACCTFROM" || name == "CCACCTFROM") inAccount_ = false;
  }

  void Leaf(std::string_view raw) {
    const std::string& name = leaf_;
    if (inTransaction_) {
      StatementLine& l = line_data_;
      if (name == "TRNTYPE") {
        l.kind = Upper(Text(raw));
      } else if (name == "DTPOSTED") {
        // DTPOSTED wins in either order: it overwrites an earlier DTUSER, and this flag makes a
        // later one ignored.
        haveDate_ = true;
        dateText_ = Text(raw);
      } else if (name == "DTUSER" && !haveDate_) {
        dateText_ = Text(raw);
      } else if (name == "TRNAMT") {
        haveAmount_ = true;
        // Kept as text until the transaction ends, so that an error can quote what the file said.
        amountText_ = Text(raw);
      } else if (name == "FITID") {
        l.fitid = Text(raw);
      } else if (name == "CHECKNUM") {
        l.checkNumber = CheckNumberOf(Text(raw));
      } else if (name == "NAME") {
        // NAME directly in STMTTRN, or inside its PAYEE aggregate.
        if (l.payee.empty()) {
          l.payee = Text(raw);
          l.payeeText = TextUtf8(raw);
        }
      } else if (name == "MEMO") {
        l.memo = Text(raw);
        l.memoText = TextUtf8(raw);
      }
    } else if (inLedger_) {
      Statement& s = CurrentStatement();
      if (name == "BALAMT") {
        std::string why;
        // An unreadable balance only leaves hasClosing false; the reason is dropped and the
        // statement is still used.
        s.hasClosing = ParseMoney(Text(raw), 0, &s.closingCents, &why);
      } else if (name == "DTASOF") {
        s.closingDate = OfxDate(Text(raw));
      }
    } else if (inAccount_ && name == "ACCTID") {
      CurrentStatement().accountId = Text(raw);
    }
    // One value per start tag. This has to come last, because `name` refers to leaf_ itself.
    leaf_.clear();
  }

  void EndTransaction() {
    // Several tags and the end of the file can all call this for one transaction; the flag makes
    // sure it is added once.
    if (!inTransaction_) return;
    inTransaction_ = false;
    StatementLine& l = line_data_;
    // A line with an error is still added, so matching can list it as refused. The date is checked
    // first and its reason is kept even when the amount is bad too.
    if (dateText_.empty()) {
      l.error = "no date";
    } else if ((l.date = OfxDate(dateText_)) == 0) {
      l.error = "bad date \"" + dateText_ + "\"";
    }
    std::string why;
    if (!haveAmount_) {
      if (l.error.empty()) l.error = "no amount";
    } else if (!ParseMoney(amountText_, 0, &l.cents, &why)) {
      if (l.error.empty()) l.error = why + " \"" + amountText_ + "\"";
    }
    CurrentStatement().lines.push_back(std::move(l));
  }

  std::string_view bytes_;
  StatementFile file_;
  TextEncoding encoding_ = TextEncoding::kAuto;
  size_t counted_ = 0;
  int line_ = 1;
  std::string leaf_;
  bool inTransaction_ = false, inLedger_ = false, inAccount_ = false;
  StatementLine line_data_;
  bool haveDate_ = false, haveAmount_ = false;
  std::string dateText_, amountText_;
};

}  // namespace

StatementFormat DetectFormat(std::string_view bytes) {
  // The byte order mark would otherwise hide the first character from the tests below.
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  const std::string_view start = Trimmed(bytes.substr(0, 4096));
  if (StartsWithNoCase(start, "OFXHEADER")) return StatementFormat::kOfx;
  // QIF opens with a '!' line such as "!Type:Bank".
  if (start.substr(0, 1) == "!") return StatementFormat::kQif;
  if (start.substr(0, 1) == "<") {
    // An XML declaration or processing instructions first, then <OFX>.
    if (Upper(bytes.substr(0, 8192)).find("<OFX") != std::string::npos)
      return StatementFormat::kOfx;
  }
  // CSV has no mark of its own, so it takes whatever is left, including a file that starts with
  // '<' but shows no <OFX near its start.
  return StatementFormat::kCsv;
}

StatementFile ReadOfx(std::string_view bytes) { return OfxReader(bytes).Read(); }

StatementFile ReadStatementFile(std::string_view bytes, const std::vector<CsvProfile>& profiles,
                                const std::string& profileName, int centuryPivot) {
  // Only QIF and CSV get the century pivot, as OFX dates carry four-digit years. The profiles
  // matter to CSV alone.
  switch (DetectFormat(bytes)) {
    case StatementFormat::kOfx:
      return ReadOfx(bytes);
    case StatementFormat::kQif:
      return ReadQif(bytes, centuryPivot);
    case StatementFormat::kCsv:
      break;
  }
  return ReadCsv(bytes, profiles, profileName, centuryPivot);
}

}  // namespace norva
