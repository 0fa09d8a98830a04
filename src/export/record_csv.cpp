// The record files as CSV: one table of columns per file, walked by one
// writer.
#include <cstddef>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "export/export.h"
#include "export/export_files.h"
#include "household/files.h"
#include "household/recurring_record.h"
#include "recordfiles/assets.h"
#include "recordfiles/index_cards.h"
#include "recordfiles/inventory.h"
#include "ui/record_file.h"

namespace norva {
namespace {

// The kind steers two places that must agree: Header, which names two columns for kDate, and
// Field, which writes the value. A kind without a case of its own in Field goes out as plain text.
enum class Kind {
  kText,      // code page 437 text
  kMoney,     // signed digit string, 2 decimals
  kQuantity,  // signed digit string, 4 decimals
  kDollars,   // unsigned whole dollars (the budgets)
  kDate,      // mmddyy: two columns, NAME as yyyy-mm-dd and NAME_stored as it lies
};

// Offset and width count bytes within one record. The stored fields are read by width alone, so no
// terminator is expected in them.
struct Column {
  const char* name;
  uint16_t offset;
  uint16_t width;
  Kind kind;
};

// The length serves both to open the file and to size the read buffer, so it has to be the size of
// the same struct that the columns take their offsets from.
struct RecordTable {
  ExportWhat what;
  const char* fileName;
  uint32_t length;
  std::span<const Column> columns;
};

// Every column is a field of the record's own struct, so a table cannot
// drift from the layout the screens use.
#define NORVA_COLUMN(Record, field, name, kind) \
  Column { name, offsetof(Record, field), sizeof(Record::field), kind }

// A month's budget in tcode.fil.
constexpr Column Month(const char* name, int month) {
  // Month counts from 0 and each budget takes 7 bytes: "jan" lies at the start of monthlyBudget,
  // "feb" 7 bytes on and "dec" 77 bytes on. The cast is needed because the braces allow no
  // narrowing to the 16-bit offset.
  return {name, static_cast<uint16_t>(offsetof(CategoryRecord, monthlyBudget) + 7 * month), 7,
          Kind::kDollars};
}

// tcode.fil: the twelve budgets behind code and description.
constexpr Column kBudgetColumns[] = {
    NORVA_COLUMN(CategoryRecord, code, "code", Kind::kText),
    NORVA_COLUMN(CategoryRecord, description, "description", Kind::kText),
    Month("jan", 0),
    Month("feb", 1),
    Month("mar", 2),
    Month("apr", 3),
    Month("may", 4),
    Month("jun", 5),
    Month("jul", 6),
    Month("aug", 7),
    Month("sep", 8),
    Month("oct", 9),
    Month("nov", 10),
    Month("dec", 11),
};

constexpr Column kAssetColumns[] = {
    NORVA_COLUMN(AssetRecord, account, "account", Kind::kText),
    NORVA_COLUMN(AssetRecord, description, "description", Kind::kText),
    NORVA_COLUMN(AssetRecord, value, "value", Kind::kMoney),
};

// The price is listed as kQuantity because it carries four decimals like the quantity, while the
// extended price has two. The date adds a second field, so these six columns give seven CSV
// fields.
constexpr Column kInvestmentColumns[] = {
    NORVA_COLUMN(InvestmentRecord, account, "account", Kind::kText),
    NORVA_COLUMN(InvestmentRecord, description, "description", Kind::kText),
    NORVA_COLUMN(InvestmentRecord, quantity, "quantity", Kind::kQuantity),
    NORVA_COLUMN(InvestmentRecord, price, "price", Kind::kQuantity),
    NORVA_COLUMN(InvestmentRecord, extendedPrice, "extended_price", Kind::kMoney),
    NORVA_COLUMN(InvestmentRecord, date, "date", Kind::kDate),
};

// Twelve columns, two of them dates, so a line has fourteen CSV fields.
constexpr Column kInventoryColumns[] = {
    NORVA_COLUMN(InventoryRecord, location, "location", Kind::kText),
    NORVA_COLUMN(InventoryRecord, description, "description", Kind::kText),
    NORVA_COLUMN(InventoryRecord, datePurchased, "date_purchased", Kind::kDate),
    NORVA_COLUMN(InventoryRecord, purchasePrice, "purchase_price", Kind::kMoney),
    NORVA_COLUMN(InventoryRecord, placePurchased, "place_purchased", Kind::kText),
    NORVA_COLUMN(InventoryRecord, currentValue, "current_value", Kind::kMoney),
    NORVA_COLUMN(InventoryRecord, dateValued, "date_valued", Kind::kDate),
    NORVA_COLUMN(InventoryRecord, warranty, "warranty_period", Kind::kText),
    NORVA_COLUMN(InventoryRecord, serialNumber, "serial_number", Kind::kText),
    NORVA_COLUMN(InventoryRecord, modelNumber, "model_number", Kind::kText),
    NORVA_COLUMN(InventoryRecord, comments1, "comments_1", Kind::kText),
    NORVA_COLUMN(InventoryRecord, comments2, "comments_2", Kind::kText),
};

// indxcd.fil, all text.
constexpr Column kCardColumns[] = {
    NORVA_COLUMN(IndexCardRecord, lastName, "last_name", Kind::kText),
    NORVA_COLUMN(IndexCardRecord, firstName, "first_name", Kind::kText),
    NORVA_COLUMN(IndexCardRecord, address1, "address_1", Kind::kText),
    NORVA_COLUMN(IndexCardRecord, address2, "address_2", Kind::kText),
    NORVA_COLUMN(IndexCardRecord, city, "city", Kind::kText),
    NORVA_COLUMN(IndexCardRecord, state, "state", Kind::kText),
    NORVA_COLUMN(IndexCardRecord, zip, "zip", Kind::kText),
    NORVA_COLUMN(IndexCardRecord, telephone, "telephone", Kind::kText),
    NORVA_COLUMN(IndexCardRecord, memo1, "memo_1", Kind::kText),
    NORVA_COLUMN(IndexCardRecord, memo2, "memo_2", Kind::kText),
};

// A pay-to line of recur.fil.
constexpr Column NameLine(const char* name, int line) {
  return {name, static_cast<uint16_t>(offsetof(RecurringCheckRecord, nameLines) + 30 * line), 30,
          Kind::kText};
}

// The order here is the order of the CSV fields and need not follow the order within the record,
// since each column carries its own offset.
constexpr Column kRecurringColumns[] = {
    NameLine("name_1", 0),
    NameLine("name_2", 1),
    NameLine("name_3", 2),
    NameLine("name_4", 3),
    NORVA_COLUMN(RecurringCheckRecord, memo, "memo", Kind::kText),
    NORVA_COLUMN(RecurringCheckRecord, amount, "amount", Kind::kMoney),
    NORVA_COLUMN(RecurringCheckRecord, categoryCode, "category", Kind::kText),
    NORVA_COLUMN(RecurringCheckRecord, lastDate, "last_date", Kind::kDate),
    NORVA_COLUMN(RecurringCheckRecord, checkNumber, "check_number", Kind::kText),
};

#undef NORVA_COLUMN

// ExportRecordFile looks its table up here by the first member, so a value of ExportWhat belongs
// in one row only. A new record file needs its columns above and a row here.
constexpr RecordTable kTables[] = {
    {ExportWhat::kBudgets, kCategoryFileName, sizeof(CategoryRecord), kBudgetColumns},
    {ExportWhat::kAssets, kAssetFileName, sizeof(AssetRecord), kAssetColumns},
    {ExportWhat::kInvestments, kInvestmentFileName, sizeof(InvestmentRecord), kInvestmentColumns},
    {ExportWhat::kInventory, kInventoryFileName, sizeof(InventoryRecord), kInventoryColumns},
    {ExportWhat::kCards, kIndexCardFileName, sizeof(IndexCardRecord), kCardColumns},
    {ExportWhat::kRecurring, kRecurringFileName, sizeof(RecurringCheckRecord), kRecurringColumns},
};

// Has to name as many fields as Field writes for the same columns, or headings and values shift
// against each other. A kDate column called "date" gives "date,date_stored".
void Header(const RecordTable& table, TextOut& out) {
  // Empty before the first column and a comma from then on, so the line neither starts nor ends
  // with one.
  const char* comma = "";
  for (const Column& column : table.columns) {
    out.Append(comma);
    out.Append(column.name);
    if (column.kind == Kind::kDate) {
      out.Put(',');
      out.Append(column.name);
      out.Append("_stored");
    }
    comma = ",";
  }
  out.Put('\n');
}

// Writes one column's value, with `bytes` at the first byte of the field. Numbers are first
// converted into `number`, so nothing is written before the conversion is known to have worked.
void Field(const Column& column, const char* bytes, int pivot, TextOut& out) {
  std::string number;
  bool isNumber = false;
  switch (column.kind) {
    case Kind::kText:
      break;
    case Kind::kMoney:
    case Kind::kQuantity:
      isNumber =
          SignedDecimal(bytes, column.width, column.kind == Kind::kMoney ? 2 : 4, false, &number);
      break;
    case Kind::kDollars:
      isNumber = UnsignedDecimal(bytes, column.width, &number);
      break;
    case Kind::kDate: {
      // Exactly the ten characters of yyyy-mm-dd with no terminator, which is why the length goes
      // along to Append.
      char iso[10];
      if (IsoDate(bytes, pivot, iso)) out.Append(iso, sizeof iso);
      // Written whether or not the date converted, so a bad date leaves the first field empty and
      // the count of fields stays right. isNumber is still false here, so the code after the
      // switch adds the six stored bytes as the second field.
      out.Put(',');
      break;
    }
  }
  // A number field holding something else is handed over as the text it is.
  if (isNumber) {
    out.Append(number);
  } else {
    AppendCsvText(out, bytes, column.width);
  }
}

}  // namespace

int ExportRecordFile(FileSystem& fs, const ExportRequest& request, TextOut& out,
                     std::ostream& err) {
  const RecordTable* table = nullptr;
  for (const RecordTable& t : kTables) {
    if (t.what == request.what) table = &t;
  }
  // A request for something that is not a record file ends here, before a file is opened or a byte
  // written.
  if (table == nullptr) return kExportFailed;
  std::unique_ptr<RecordFile> file;
  // Opened ahead of the header, so a file that fails to open leaves `out` untouched.
  if (OpenExportFile(fs, table->fileName, table->length, &file, err) != OpenResult::kOk) {
    return kExportFailed;
  }
  Header(*table, out);
  // One buffer serves for every record; each read replaces the one before, so a row has to be
  // written out before the next read.
  std::vector<char> record(table->length);
  while (file->ReadNext(record.data())) {
    // A deleted record leaves no line at all, not an empty one.
    if (IsDeletedRecord(record.data())) continue;
    const char* comma = "";
    for (const Column& column : table->columns) {
      out.Append(comma);
      Field(column, record.data() + column.offset, request.centuryPivot, out);
      comma = ",";
    }
    out.Put('\n');
  }
  // The end of the loop alone does not tell a complete file from one that stopped early, so the
  // result is decided here. Rows already appended stay in `out` even when this reports a failure.
  return ReadToTheEnd(*file, table->fileName, err) ? kExportOk : kExportFailed;
}

}  // namespace norva
