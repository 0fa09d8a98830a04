// The record files as CSV: one table of columns per file, walked by one
// writer.
#include <cstddef>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "checkbook/files.h"
#include "export/export.h"
#include "export/export_files.h"
#include "recordfiles/assets.h"
#include "ui/record_file.h"

namespace norva {
namespace {

enum class Kind {
  kText,      // code page 437 text
  kMoney,     // signed digit string, 2 decimals
  kQuantity,  // signed digit string, 4 decimals
  kDollars,   // unsigned whole dollars (the budgets)
  kDate,      // mmddyy: two columns, NAME as yyyy-mm-dd and NAME_stored as it lies
};

struct Column {
  const char* name;
  uint16_t offset;
  uint16_t width;
  Kind kind;
};

struct RecordTable {
  ExportWhat what;
  const char* fileName;
  uint32_t length;
  std::span<const Column> columns;
};

// tcode.fil (140 bytes): the twelve budgets behind code and description.
constexpr Column kBudgetColumns[] = {
    {"code", 0, 2, Kind::kText},     {"description", 2, 30, Kind::kText},
    {"jan", 32, 7, Kind::kDollars},  {"feb", 39, 7, Kind::kDollars},
    {"mar", 46, 7, Kind::kDollars},  {"apr", 53, 7, Kind::kDollars},
    {"may", 60, 7, Kind::kDollars},  {"jun", 67, 7, Kind::kDollars},
    {"jul", 74, 7, Kind::kDollars},  {"aug", 81, 7, Kind::kDollars},
    {"sep", 88, 7, Kind::kDollars},  {"oct", 95, 7, Kind::kDollars},
    {"nov", 102, 7, Kind::kDollars}, {"dec", 109, 7, Kind::kDollars},
};

constexpr Column kAssetColumns[] = {
    {"account", offsetof(AssetRecord, account), 5, Kind::kText},
    {"description", offsetof(AssetRecord, description), 30, Kind::kText},
    {"value", offsetof(AssetRecord, value), 9, Kind::kMoney},
};

constexpr Column kInvestmentColumns[] = {
    {"account", offsetof(InvestmentRecord, account), 5, Kind::kText},
    {"description", offsetof(InvestmentRecord, description), 30, Kind::kText},
    {"quantity", offsetof(InvestmentRecord, quantity), 9, Kind::kQuantity},
    {"price", offsetof(InvestmentRecord, price), 9, Kind::kQuantity},
    {"extended_price", offsetof(InvestmentRecord, extendedPrice), 9, Kind::kMoney},
    {"date", offsetof(InvestmentRecord, date), 6, Kind::kDate},
};

// HSEINV.fil, 180 bytes.
constexpr Column kInventoryColumns[] = {
    {"location", 0, 10, Kind::kText},         {"description", 10, 30, Kind::kText},
    {"date_purchased", 40, 6, Kind::kDate},   {"purchase_price", 46, 9, Kind::kMoney},
    {"place_purchased", 55, 20, Kind::kText}, {"current_value", 75, 9, Kind::kMoney},
    {"date_valued", 84, 6, Kind::kDate},      {"warranty_period", 90, 10, Kind::kText},
    {"serial_number", 100, 10, Kind::kText},  {"model_number", 110, 10, Kind::kText},
    {"comments_1", 120, 30, Kind::kText},     {"comments_2", 150, 30, Kind::kText},
};

// indxcd.fil, 160 bytes, all text.
constexpr Column kCardColumns[] = {
    {"last_name", 0, 20, Kind::kText},  {"first_name", 20, 20, Kind::kText},
    {"address_1", 40, 20, Kind::kText}, {"address_2", 60, 20, Kind::kText},
    {"city", 80, 15, Kind::kText},      {"state", 95, 2, Kind::kText},
    {"zip", 97, 9, Kind::kText},        {"telephone", 106, 14, Kind::kText},
    {"memo_1", 120, 20, Kind::kText},   {"memo_2", 140, 20, Kind::kText},
};

// recur.fil, 162 bytes.
constexpr Column kRecurringColumns[] = {
    {"name_1", 0, 30, Kind::kText},        {"name_2", 30, 30, Kind::kText},
    {"name_3", 60, 30, Kind::kText},       {"name_4", 90, 30, Kind::kText},
    {"memo", 120, 20, Kind::kText},        {"amount", 140, 9, Kind::kMoney},
    {"category", 149, 2, Kind::kText},     {"last_date", 151, 6, Kind::kDate},
    {"check_number", 157, 5, Kind::kText},
};

constexpr RecordTable kTables[] = {
    {ExportWhat::kBudgets, kCategoryFileName, sizeof(CategoryRecord), kBudgetColumns},
    {ExportWhat::kAssets, kAssetFileName, sizeof(AssetRecord), kAssetColumns},
    {ExportWhat::kInvestments, kInvestmentFileName, sizeof(InvestmentRecord), kInvestmentColumns},
    {ExportWhat::kInventory, "HSEINV.fil", 180, kInventoryColumns},
    {ExportWhat::kCards, "indxcd.fil", 160, kCardColumns},
    {ExportWhat::kRecurring, "recur.fil", 162, kRecurringColumns},
};

void Header(const RecordTable& table, TextOut& out) {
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
      char iso[10];
      if (IsoDate(bytes, pivot, iso)) out.Append(iso, sizeof iso);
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
  if (table == nullptr) return kExportFailed;
  std::unique_ptr<RecordFile> file;
  if (OpenExportFile(fs, table->fileName, table->length, &file, err) != OpenResult::kOk) {
    return kExportFailed;
  }
  Header(*table, out);
  std::vector<char> record(table->length);
  while (file->ReadNext(record.data())) {
    if (IsDeletedRecord(record.data())) continue;
    const char* comma = "";
    for (const Column& column : table->columns) {
      out.Append(comma);
      Field(column, record.data() + column.offset, request.centuryPivot, out);
      comma = ",";
    }
    out.Put('\n');
  }
  return ReadToTheEnd(*file, table->fileName, err) ? kExportOk : kExportFailed;
}

}  // namespace norva
