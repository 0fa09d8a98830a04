// trans.fil and its archives as CSV or as a journal.
#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "export/export.h"
#include "export/export_files.h"
#include "household/archives.h"
#include "household/files.h"
#include "ui/record_file.h"

namespace norva {
namespace {

constexpr char kOpeningAccount[] = "equity:opening balances";

// The bank names and categories, each in the forms the rows need, worked
// out once so that a row only copies them.
struct Names {
  struct Category {
    std::string csvCode, csvDescription;  // with the comma between them
    std::string expenses, income;         // journal accounts
  };
  std::array<std::string, kBankCount> bankCsvName;  // CSV field of the name
  std::array<std::string, kBankCount> bankAccount;  // assets:bank:N NAME
  std::vector<Category> categories;
  std::vector<int32_t> categoryOf = std::vector<int32_t>(65536, -1);  // by code, the first wins

  const Category* Find(const char* code) const {
    const int32_t i =
        categoryOf[static_cast<uint8_t>(code[0]) << 8 | static_cast<uint8_t>(code[1])];
    return i < 0 ? nullptr : &categories[static_cast<size_t>(i)];
  }
};

std::string AccountName(const char* prefix, const char* number, size_t numberLength,
                        const char* name, size_t nameLength) {
  std::string account = prefix + JournalAccountText(number, numberLength);
  const std::string text = JournalAccountText(name, nameLength);
  if (!text.empty()) account += " " + text;
  return account;
}

// Bank names from bank.fil, read as the bank menu reads it; a missing
// file leaves them blank.
void LoadBankNames(FileSystem& fs, Names& names, std::ostream& err) {
  BankNameRecord slots[kBankCount] = {};
  int32_t got = 0;
  std::unique_ptr<File> file;
  const OpenResult result = fs.OpenForReading(kBankFileName, &file);
  if (result == OpenResult::kOk) {
    got = std::max<int32_t>(file->Read(slots, sizeof slots), 0);
  } else {
    err << "norva export: " << kBankFileName << ": "
        << (result == OpenResult::kNotFound ? "no such file" : "cannot be opened")
        << "; the banks are exported without names\n";
  }
  for (int bank = 1; bank <= kBankCount; ++bank) {
    const char digit = static_cast<char>('0' + bank);
    const BankNameRecord& slot = slots[bank - 1];
    const bool present = got > 0 && BankPresentAt(bank, got);
    const size_t length = present ? sizeof slot.name : 0;
    names.bankCsvName[bank - 1] = CsvField(Utf8Text(slot.name, length));
    names.bankAccount[bank - 1] = AccountName("assets:bank:", &digit, 1, slot.name, length);
  }
}

void LoadCategories(FileSystem& fs, Names& names, std::ostream& err) {
  std::unique_ptr<RecordFile> file;
  if (OpenExportFile(fs, kCategoryFileName, sizeof(CategoryRecord), &file, err) !=
      OpenResult::kOk) {
    err << "norva export: the categories are exported without descriptions\n";
    return;
  }
  CategoryRecord r;
  while (file->ReadNext(&r)) {
    if (IsDeleted(r)) continue;
    int32_t& slot =
        names.categoryOf[static_cast<uint8_t>(r.code[0]) << 8 | static_cast<uint8_t>(r.code[1])];
    if (slot >= 0) continue;
    slot = static_cast<int32_t>(names.categories.size());
    Names::Category c;
    c.csvCode = CsvField(Utf8Text(r.code, 2));
    c.csvDescription = CsvField(Utf8Text(r.description, sizeof r.description));
    c.expenses = AccountName("expenses:", r.code, 2, r.description, sizeof r.description);
    c.income = AccountName("income:", r.code, 2, r.description, sizeof r.description);
    names.categories.push_back(std::move(c));
  }
  ReadToTheEnd(*file, kCategoryFileName, err);
}

// True when the check number goes into the entry's header as its code: it
// is not all zeros and holds nothing the format reads as structure. Looked
// at in the stored bytes: in its UTF-8 text an ASCII character comes only
// from the same byte (a space also from 00h; no byte shows as a tab).
bool IsJournalCode(const char* bytes, size_t n) {
  n = TrimmedLength(bytes, n);
  bool allZeros = true;
  for (size_t i = 0; i < n; ++i) {
    const char c = bytes[i];
    if (c == '(' || c == ')' || c == ' ' || c == ';' || c == '\0') return false;
    allZeros = allZeros && c == '0';
  }
  return n > 0 && !allZeros;
}

// --- The CSV columns --------------------------------------------------------

// What a CSV column writes its field from: the record, its category in
// tcode.fil (nullptr when there is none), the names, the file it came from
// and the century rule; `scratch` is room for a number.
struct CsvRow {
  const TransactionRecord& r;
  const Names::Category* category;
  const Names& names;
  const std::string& file;
  int centuryPivot;
  DecimalText& scratch;
};

// Each column writes its field straight into the output buffer at `p`
// and returns the end; `room` is the most it can write for the row.
struct CsvColumn {
  const char* name;
  char* (*write)(const CsvRow& row, char* p);
  size_t (*room)(const CsvRow& row);
};

char* PutText(char* p, std::string_view text) {
  CopyShort(p, text.data(), text.size());
  return p + text.size();
}

// A field of the record as the text it is.
template <auto kField>
char* StoredText(const CsvRow& row, char* p) {
  const auto& field = row.r.*kField;
  if constexpr (std::is_array_v<std::remove_reference_t<decltype(field)>>) {
    return PutCsvText(p, field, sizeof field);
  } else if (field == ' ' || field == '\0') {
    return p;  // a flag not set: an empty field
  } else if (IsPlainCsvByte(static_cast<uint8_t>(field))) {
    *p = field;
    return p + 1;
  } else {
    return PutCsvText(p, &field, 1);
  }
}
template <auto kField>
size_t StoredTextRoom(const CsvRow&) {
  return CsvTextRoom(sizeof(std::remove_reference_t<decltype(TransactionRecord{}.*kField)>));
}

// yyyy-mm-dd, or nothing when the stored date is no calendar date.
char* Date(const CsvRow& row, char* p) {
  return IsoDate(row.r.date, row.centuryPivot, p) ? p + 10 : p;
}
size_t DateRoom(const CsvRow&) { return 10; }

// Signed as the type moves the balance; an amount that is no number as the
// text it is.
char* Amount(const CsvRow& row, char* p) {
  const TransactionRecord& r = row.r;
  if (char* end = PutAmountText(p, r.amount, SubtractsFromBalance(r.type))) return end;
  return PutCsvText(p, r.amount, sizeof r.amount);
}
size_t AmountRoom(const CsvRow& row) {
  return std::max(sizeof row.scratch.text, CsvTextRoom(sizeof row.r.amount));
}

// The code as tcode.fil has it (the first record of the code), or as the
// transaction stores it when tcode.fil has none.
char* Category(const CsvRow& row, char* p) {
  if (row.category) return PutText(p, row.category->csvCode);
  return PutCsvText(p, row.r.categoryCode, sizeof row.r.categoryCode);
}
size_t CategoryRoom(const CsvRow& row) {
  return row.category ? row.category->csvCode.size() : CsvTextRoom(sizeof row.r.categoryCode);
}

char* CategoryDescription(const CsvRow& row, char* p) {
  return row.category ? PutText(p, row.category->csvDescription) : p;
}
size_t CategoryDescriptionRoom(const CsvRow& row) {
  return row.category ? row.category->csvDescription.size() : 0;
}

// Empty for a bank number that is not 1 to 9.
bool HasBank(const CsvRow& row) { return row.r.bankNumber >= '1' && row.r.bankNumber <= '9'; }
char* BankName(const CsvRow& row, char* p) {
  return HasBank(row) ? PutText(p, row.names.bankCsvName[row.r.bankNumber - '1']) : p;
}
size_t BankNameRoom(const CsvRow& row) {
  return HasBank(row) ? row.names.bankCsvName[row.r.bankNumber - '1'].size() : 0;
}

char* FileName(const CsvRow& row, char* p) { return PutText(p, row.file); }
size_t FileNameRoom(const CsvRow& row) { return row.file.size(); }

// The column of a field of the record as the text it is.
template <auto kField>
constexpr CsvColumn Stored(const char* name) {
  return {name, StoredText<kField>, StoredTextRoom<kField>};
}

constexpr CsvColumn kCsvColumns[] = {
    {"date", Date, DateRoom},
    Stored<&TransactionRecord::date>("stored_date"),
    Stored<&TransactionRecord::checkNumber>("check_number"),
    Stored<&TransactionRecord::description>("description"),
    {"amount", Amount, AmountRoom},
    Stored<&TransactionRecord::type>("type"),
    {"category", Category, CategoryRoom},
    {"category_description", CategoryDescription, CategoryDescriptionRoom},
    Stored<&TransactionRecord::clearFlag>("cleared"),
    Stored<&TransactionRecord::printFlag>("printed"),
    Stored<&TransactionRecord::bankNumber>("bank"),
    {"bank_name", BankName, BankNameRoom},
    {"file", FileName, FileNameRoom},
};

// One pass over one file of transactions; the same for CSV and journal
// but for the row.
class TransactionWriter {
 public:
  TransactionWriter(const ExportRequest& request, const Names& names, TextOut& out,
                    std::ostream& err)
      : request_(request), names_(names), out_(out), err_(err) {}

  // Years whose archive is part of this export (journal: the Balance
  // Forward records that sum them up are then not counted again).
  std::array<bool, 100> archived{};

  void Header() {
    if (request_.format != ExportFormat::kCsv) return;
    const char* comma = "";
    for (const CsvColumn& column : kCsvColumns) {
      out_.Append(comma);
      out_.Append(column.name);
      comma = ",";
    }
    out_.Put('\n');
  }

  void Row(const TransactionRecord& r, const std::string& file, int64_t index) {
    if (request_.format == ExportFormat::kCsv) {
      CsvLine(r, file);
    } else {
      JournalEntry(r, file, index);
    }
  }

 private:
  void CsvLine(const TransactionRecord& r, const std::string& file) {
    const CsvRow row{r, names_.Find(r.categoryCode), names_, file, request_.centuryPivot, amount_};
    // Column by column with the index known while compiling, so that each
    // writer is called directly (and inlined) rather than through the table,
    // straight into the output buffer: the commas, the line end and each
    // field's most.
    const size_t room = [&]<size_t... kColumn>(std::index_sequence<kColumn...>) {
      return std::size(kCsvColumns) + (kCsvColumns[kColumn].room(row) + ...);
    }
    (std::make_index_sequence<std::size(kCsvColumns)>());
    char* const start = out_.Reserve(room);
    // A line longer than the whole buffer (a file name of that length) is
    // put together apart.
    std::string apart;
    if (start == nullptr) apart.resize(room);
    char* p = start ? start : apart.data();
    [&]<size_t... kColumn>(std::index_sequence<kColumn...>) {
      ((kColumn > 0 ? void(*p++ = ',') : void(), p = kCsvColumns[kColumn].write(row, p)), ...);
    }
    (std::make_index_sequence<std::size(kCsvColumns)>());
    *p++ = '\n';
    if (start) {
      out_.Commit(p);
    } else {
      out_.Append(apart.data(), static_cast<size_t>(p - apart.data()));
    }
  }

  void LeftOut(const TransactionRecord& r, const std::string& file, int64_t index,
               const char* why) {
    err_ << "norva export: " << file << " record " << index + 1 << " (" << Utf8Text(r.date, 6)
         << " " << Utf8Text(r.description, sizeof r.description)
         << ") is left out of the journal: " << why << "\n";
  }

  void JournalEntry(const TransactionRecord& r, const std::string& file, int64_t index) {
    char iso[10];
    if (!IsoDate(r.date, request_.centuryPivot, iso)) {
      return LeftOut(r, file, index, "its date is not a calendar date");
    }
    const bool adds = AddsToBalance(r.type);
    if (!adds && !SubtractsFromBalance(r.type)) {
      return LeftOut(r, file, index, "its type is not C, D, I or S");
    }
    if (r.bankNumber < '1' || r.bankNumber > '9') {
      return LeftOut(r, file, index, "its bank is not 1 to 9");
    }
    if (!SignedDecimal(r.amount, sizeof r.amount, 2, !adds, &amount_)) {
      return LeftOut(r, file, index, "its amount is not a number");
    }
    NegatedDecimal(amount_, &other_);
    const std::string& bank = names_.bankAccount[r.bankNumber - '1'];
    const bool opening = IsBalanceForward(r);
    if (opening) {
      if (archived[static_cast<size_t>(ClosedYearOf(r))]) {
        // Its history is in the archive of that year, already exported.
        out_.Append("; ");
        out_.Append(iso, sizeof iso);
        out_.Append(" Balance Forward of ");
        out_.Append(bank);
        out_.Append(", ");
        out_.Append(amount_.View());
        out_.Append(", sums up the archive exported above\n\n");
        return;
      }
    }

    out_.Append(iso, sizeof iso);
    if (r.clearFlag == 'Y') out_.Append(" *", 2);
    if (IsJournalCode(r.checkNumber, sizeof r.checkNumber)) {
      out_.Append(" (", 2);
      AppendUtf8Text(out_, r.checkNumber, sizeof r.checkNumber);
      out_.Put(')');
    }
    const size_t described = JournalDescription(r.description, sizeof r.description, description_);
    if (described > 0) {
      out_.Put(' ');
      out_.Append(description_, described);
    }
    out_.Append("\n    ", 5);
    out_.Append(bank);
    out_.Append("  ", 2);
    out_.Append(amount_.View());
    out_.Append("\n    ", 5);
    if (opening) {
      out_.Append(kOpeningAccount);
    } else if (const Names::Category* c = names_.Find(r.categoryCode)) {
      out_.Append(adds ? c->income : c->expenses);
    } else {
      out_.Append(adds ? "income:uncategorized" : "expenses:uncategorized");
    }
    out_.Append("  ", 2);
    out_.Append(other_.View());
    out_.Append("\n\n", 2);
  }

  const ExportRequest& request_;
  const Names& names_;
  TextOut& out_;
  std::ostream& err_;
  DecimalText amount_, other_;
  char description_[JournalDescriptionRoom(sizeof TransactionRecord::description)];
};

}  // namespace

int ExportTransactions(FileSystem& fs, const ExportRequest& request, TextOut& out,
                       std::ostream& err) {
  std::vector<std::string> files;
  if (request.archives) files = ArchiveNames(fs, request.centuryPivot);
  files.push_back(kTransactionFileName);

  // Every file opens before anything is written, so that a missing one
  // leaves no half export behind.
  std::vector<std::unique_ptr<RecordFile>> opened(files.size());
  for (size_t i = 0; i < files.size(); ++i) {
    if (OpenExportFile(fs, files[i], sizeof(TransactionRecord), &opened[i], err) !=
        OpenResult::kOk) {
      return kExportFailed;
    }
  }
  Names names;
  LoadBankNames(fs, names, err);
  LoadCategories(fs, names, err);

  TransactionWriter writer(request, names, out, err);
  for (const std::string& name : files) {
    if (const int yy = ArchiveYear(name); yy >= 0) writer.archived[static_cast<size_t>(yy)] = true;
  }
  writer.Header();
  for (size_t i = 0; i < files.size(); ++i) {
    RecordFile& file = *opened[i];
    TransactionRecord r;
    while (file.ReadNext(&r)) {
      if (!IsDeletedRecord(&r)) writer.Row(r, files[i], file.Cursor() - 1);
    }
    if (!ReadToTheEnd(file, files[i], err)) return kExportFailed;
    opened[i].reset();
  }
  return kExportOk;
}

}  // namespace norva
