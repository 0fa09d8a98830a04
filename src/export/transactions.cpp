// trans.fil and its archives as CSV or as a journal.
#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "export/export.h"
#include "export/export_files.h"
#include "household/archives.h"
#include "household/files.h"
#include "ui/record_file.h"

namespace norva {
namespace {

constexpr char kCsvHeader[] =
    "date,stored_date,check_number,description,amount,type,category,category_description,"
    "cleared,printed,bank,bank_name,file\n";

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
    if (request_.format == ExportFormat::kCsv) out_.Append(kCsvHeader, sizeof kCsvHeader - 1);
  }

  void Row(const TransactionRecord& r, const std::string& file, int64_t index) {
    if (request_.format == ExportFormat::kCsv) {
      CsvRow(r, file);
    } else {
      JournalEntry(r, file, index);
    }
  }

 private:
  void CsvRow(const TransactionRecord& r, const std::string& file) {
    char iso[10];
    if (IsoDate(r.date, request_.centuryPivot, iso)) out_.Append(iso, sizeof iso);
    out_.Put(',');
    AppendCsvText(out_, r.date, sizeof r.date);
    out_.Put(',');
    AppendCsvText(out_, r.checkNumber, sizeof r.checkNumber);
    out_.Put(',');
    AppendCsvText(out_, r.description, sizeof r.description);
    out_.Put(',');
    if (SignedDecimal(r.amount, sizeof r.amount, 2, SubtractsFromBalance(r.type), &amount_)) {
      out_.Append(amount_);
    } else {
      AppendCsvText(out_, r.amount, sizeof r.amount);
    }
    out_.Put(',');
    AppendCsvText(out_, &r.type, 1);
    out_.Put(',');
    if (const Names::Category* c = names_.Find(r.categoryCode)) {
      out_.Append(c->csvCode);
      out_.Put(',');
      out_.Append(c->csvDescription);
    } else {
      AppendCsvText(out_, r.categoryCode, sizeof r.categoryCode);
      out_.Put(',');
    }
    out_.Put(',');
    AppendCsvText(out_, &r.clearFlag, 1);
    out_.Put(',');
    AppendCsvText(out_, &r.printFlag, 1);
    out_.Put(',');
    AppendCsvText(out_, &r.bankNumber, 1);
    out_.Put(',');
    if (r.bankNumber >= '1' && r.bankNumber <= '9')
      out_.Append(names_.bankCsvName[r.bankNumber - '1']);
    out_.Put(',');
    out_.Append(file);
    out_.Put('\n');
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
    if (!SignedDecimal(r.amount, sizeof r.amount, 2, !adds, &amount_) ||
        !SignedDecimal(r.amount, sizeof r.amount, 2, adds, &other_)) {
      return LeftOut(r, file, index, "its amount is not a number");
    }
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
        out_.Append(amount_);
        out_.Append(", sums up the archive exported above\n\n");
        return;
      }
    }

    out_.Append(iso, sizeof iso);
    if (r.clearFlag == 'Y') out_.Append(" *", 2);
    const std::string code = Utf8Text(r.checkNumber, sizeof r.checkNumber);
    if (!code.empty() && code.find_first_not_of('0') != std::string::npos &&
        code.find_first_of("() \t;") == std::string::npos) {
      out_.Append(" (", 2);
      out_.Append(code);
      out_.Put(')');
    }
    JournalDescription(r.description, sizeof r.description, &description_);
    if (!description_.empty()) {
      out_.Put(' ');
      out_.Append(description_);
    }
    out_.Append("\n    ", 5);
    out_.Append(bank);
    out_.Append("  ", 2);
    out_.Append(amount_);
    out_.Append("\n    ", 5);
    if (opening) {
      out_.Append(kOpeningAccount);
    } else if (const Names::Category* c = names_.Find(r.categoryCode)) {
      out_.Append(adds ? c->income : c->expenses);
    } else {
      out_.Append(adds ? "income:uncategorized" : "expenses:uncategorized");
    }
    out_.Append("  ", 2);
    out_.Append(other_);
    out_.Append("\n\n", 2);
  }

  const ExportRequest& request_;
  const Names& names_;
  TextOut& out_;
  std::ostream& err_;
  std::string amount_, other_, description_;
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
