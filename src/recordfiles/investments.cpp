/*
 * Describes the investment file to the shared record-file manager and adds the arithmetic that the
 * manager lacks. The user types account, description, quantity and price; once the price is
 * accepted, Completion has ExtendedPrice multiply the two amounts and stamps the record with the
 * date held in n.dates. The list and the printout show that stored result and do not work it out
 * again. PrintInvestments receives the live records through PrintPages and sums their extended
 * prices, with PrintHeader called for the page tops.
 */
#include <algorithm>
#include <cstddef>
#include <cstring>

#include "console/digit_string.h"
#include "console/screen.h"
#include "recordfiles/assets.h"
#include "recordfiles/profile_parts.h"

namespace norva {
namespace {

// The first text is the column heading, on row 4 just above the first record row. Its leading
// blank puts "Acct." at column 5 and "Description" at column 11, where kColumns starts those
// columns; shift both tables together.
constexpr PlacedText kListTexts[] = {
    {4, 4, " Acct. Description................... ....Quan...Curr Pr....Ext Pr...Date", 74},
    {20, 5, "F2  - Add New Investment (A)", 35},
    {21, 5, "F3  - Display Highlighted Recd (D)", 35},
    {22, 5, "F4  - Change Highlighted Recd (C)", 35},
    {23, 5, "F5  - Delete Highlighted Recd (L)", 35},
    {20, 42, "F6  - Print Investment Recds (P)", 35},
    {21, 42, "F7  - Sort Records (S)", 35},
    {22, 42, "ESC - Done-Return To Prior Menu (E)", 35},
    {23, 42, "F1  - HELP (H)", 35},
};

constexpr ListColumn kColumns[] = {
    {ListColumn::kText, offsetof(InvestmentRecord, account), 5, 5},
    {ListColumn::kText, offsetof(InvestmentRecord, description), 30, 11},
    {ListColumn::kAmount, offsetof(InvestmentRecord, quantity), 9, 40, 4},
    {ListColumn::kAmount, offsetof(InvestmentRecord, price), 9, 50, 4},
    {ListColumn::kAmount, offsetof(InvestmentRecord, extendedPrice), 9, 60, 2},
    {ListColumn::kText, offsetof(InvestmentRecord, date), 6, 71},
};

constexpr PlacedText kLabels[] = {
    {5, 11, "Account Number"}, {7, 11, "Description"}, {9, 11, "Quantity"}, {11, 11, "Curr Price"}};

// Extended price and date have no field here, since Completion fills them in. Quantity has to stay
// ahead of price, because the product is taken as soon as the price is accepted.
constexpr FormField kFields[] = {
    {.kind = FieldKind::kText,
     .row = 5,
     .col = 26,
     .width = 5,
     .offset = offsetof(InvestmentRecord, account),
     .prompts = {{{14, 11, "Enter Account Number, Press Enter", 33}}}},
    {.kind = FieldKind::kText,
     .row = 7,
     .col = 26,
     .width = 30,
     .offset = offsetof(InvestmentRecord, description),
     .prompts = {{{14, 11, "Enter Description, Press Enter", 33}}}},
    {.kind = FieldKind::kAmount,
     .row = 9,
     .col = 26,
     .width = 10,
     .offset = offsetof(InvestmentRecord, quantity),
     .decimals = 4,
     .prompts = {{{14, 11, "Enter Quantity, Press Enter", 33}}},
     .cutDecimals = true},
    {.kind = FieldKind::kAmount,
     .row = 11,
     .col = 26,
     .width = 10,
     .offset = offsetof(InvestmentRecord, price),
     .decimals = 4,
     .prompts = {{{14, 11, "Enter Current Price, Press Enter", 33}}},
     .cutDecimals = true},
};
// Index of the price in kFields, counted from 0. Completion relies on it, so adjust it when a
// field is inserted or moved before the price.
constexpr int kPriceField = 3;

constexpr PrintText kHeading[] = {{0, "Acct."},    {7, "Description"}, {44, "Quan"},
                                  {52, "Curr Pr"}, {64, "Ext Pr"},     {73, "Date"}};
constexpr PrintText kRule[] = {{0, "-----"},       {7, "------------------------------"},
                               {38, "----------"}, {49, "----------"},
                               {60, "----------"}, {72, "------"}};
constexpr PrintedLine kHeaderAfterTitle[] = {{}, {kHeading}, {kRule}, {}};
constexpr PrintText kTotalRule[] = {{60, "----------"}};
constexpr PrintText kTotalDoubleRule[] = {{60, "=========="}};
// 56 holdings a page; a blank line before the total.
constexpr PageLayout kPages{.bodyLines = 56, .closingGap = 1};

// Prints the date as n.dates holds it and does not read the system date itself, unlike the
// inventory's page header.
void PrintHeader(Norva& n) {
  ClearPrintLine(n);
  PutPrintText(n, 0, "I N V E S T M E N T S");
  PutPrintText(n, 60, n.dates.display, sizeof n.dates.display);
  PrintTheLine(n);
  PrintFixedLines(n, kHeaderAfterTitle);
}

// "11 inch forms": every live holding, 56 a page, then the total of the
// extended prices (9 digits; what is beyond them is lost).
void PrintInvestments(Norva& n, RecordFile& file, const RecordFileProfile&) {
  Amount total;
  Paginator pages(n, kPages, [&] { PrintHeader(n); });
  PrintPages(pages, file, 1, [&](const char* bytes) {
    const auto* r = reinterpret_cast<const InvestmentRecord*>(bytes);
    ClearPrintLine(n);
    PutPrintText(n, 0, r->account, sizeof r->account);
    PutPrintText(n, 7, r->description, sizeof r->description);
    PutPrintAmount(n, 38, r->quantity, sizeof r->quantity, 4);
    PutPrintAmount(n, 49, r->price, sizeof r->price, 4);
    PutPrintAmount(n, 60, r->extendedPrice, sizeof r->extendedPrice, 2);
    PutPrintText(n, 72, r->date, sizeof r->date);
    PrintTheLine(n);
    total += Amount(r->extendedPrice);
  });
  pages.EndItems();
  // The list of lines is a temporary that ends with this statement, so PrintFixedLines may use it
  // only during the call.
  PrintFixedLines(n, std::initializer_list<PrintedLine>{{kTotalRule}});
  ClearPrintLine(n);
  PutPrintAmount(n, 60, total);
  PrintTheLine(n);
  PrintFixedLines(n, std::initializer_list<PrintedLine>{{kTotalDoubleRule}});
  pages.End();
}

constexpr PrintOption kPrintOptions[] = {{'1', key::kF2, PrintInvestments}};

// The amounts are spelled out as zeros so that they hold digits from the start, and the zero
// extended price agrees with zero quantity times zero price. The date is added by DatePlaceholder.
constexpr PlacedBytes kPlaceholder[] = {
    {offsetof(InvestmentRecord, account), "20001"},
    {offsetof(InvestmentRecord, description), "Dummy Record"},
    {offsetof(InvestmentRecord, quantity), "000000000"},
    {offsetof(InvestmentRecord, price), "000000000"},
    {offsetof(InvestmentRecord, extendedPrice), "000000000"},
};

// Today's date is known only at run time and so cannot stand in the constant table above. Exactly
// six bytes are written, with no terminating zero, as the field has no room for one.
void DatePlaceholder(Norva& n, char* record) {
  std::memcpy(record + offsetof(InvestmentRecord, date), n.dates.compact, 6);
}

// After the price, in add and change: today's date and the extended price,
// or the price asked again when the extended price would not fit.
FormStep Completion(Norva& n, RecordCommand, int field, char* record) {
  // Every other field passes straight through; the product needs both the quantity and the price
  // in the record.
  if (field != kPriceField) return FormStep::kNext;
  auto* r = reinterpret_cast<InvestmentRecord*>(record);
  // A refused product leaves the old extended price untouched, and the return comes before the
  // date is stamped, so neither changes until a price is accepted.
  if (!ExtendedPrice(r->quantity, r->price, r->extendedPrice)) {
    ShowError(n, "Extended price too large");
    return FormStep::kRetry;
  }
  std::memcpy(r->date, n.dates.compact, sizeof r->date);
  return FormStep::kNext;
}

}  // namespace

// Quantity and price are nine digits each with 4 implied decimals, the result nine digits with 2;
// none has a terminating zero. For 10.0000 at 2.5000 the product is 000000002500000000, and its
// digits 4 to 12 give 000002500, or 25.00. On false nothing has been written to extended.
bool ExtendedPrice(const char* quantity, const char* price, char* extended) {
  // The exact product has 8 decimals and at most 18 digits: for each digit
  // of the quantity, from the lowest, the price shifted by its place is
  // added as often as the digit says.
  using Product = DigitString<18, 8>;
  Product product;
  // Long multiplication from the quantity's last digit. The price is copied to offset 9 for place
  // 0 and one byte further left for each later place, down to offset 1 for place 8, so it always
  // stays inside the 18 digits.
  for (int place = 0; place < 9; ++place) {
    Product shifted;
    std::memcpy(shifted.data() + Product::kDigits - 9 - place, price, 9);
    // The low four bits turn '7' into 7 and a blank into 0; the cap at 9 bounds the additions for
    // any other byte.
    const int digit = std::min(quantity[8 - place] & 0x0F, 9);
    for (int i = 0; i < digit; ++i) product += shifted;
  }
  // Half a cent, then the six digits below the cents go.
  product += Product("000000000000500000");
  // Rounding has to come before the range check, since its carry can lengthen the result. 1.0000
  // times 0.0050 becomes 0.01, while 1.0000 times 0.0049 becomes 0.00.
  const std::string_view digits = product.View();
  // The 18 digits split into 3 that must be zero, 9 to keep and 6 to drop. 50000.0000 times
  // 1000.0000 starts with 005 and is refused; so is a result whose nine digits would read as a
  // negative amount.
  if (digits.substr(0, 3) != "000" || IsNegativeDigits(digits.data() + 3)) return false;
  std::memcpy(extended, digits.data() + 3, 9);
  return true;
}

// Fourteen record rows from row 5 fill rows 5-18, between the heading on row 4 and the key hints
// from row 20. The deleted mark is five characters long to fit the account column, which comes
// first in the list. There is one sort, by account, so no second key is set.
const RecordFileProfile kInvestmentProfile{
    .fileName = kInvestmentFileName,
    .backupName = kInvestmentBackupName,
    .recordLength = sizeof(InvestmentRecord),
    .rows = 14,
    .firstRow = 5,
    .list = {"INVESTMENTS", "X01"},
    .listTexts = kListTexts,
    .columns = kColumns,
    .deletedText = "*DLT*",
    .add = {"ADD INVESTMENTS", "X02"},
    .change = {"CHANGE INVESTMENTS", "X03"},
    .display = {"DISPLAY INVESTMENTS", "X04"},
    .formBoxes = kSmallFormBoxes,
    .formLabels = kLabels,
    .fields = kFields,
    .promptArea = kSmallFormPromptArea,
    .escHints = kSmallFormHints,
    .displayPrompt = kSmallFormDisplayPrompt,
    .print = {"PRINT INVESTMENTS", "X05"},
    .panelLines = kFormsPanelLines,
    .panelWidth = 39,
    .panelAttr = {3, 19, 43},
    .printOptions = kPrintOptions,
    .sortKey = {offsetof(InvestmentRecord, account), sizeof(InvestmentRecord::account)},
    .listHelp = 64,
    .printHelp = 67,
    .placeholder = kPlaceholder,
    .hooks = {.placeholder = DatePlaceholder, .accepted = Completion},
};

void RunInvestments(Norva& n) { RunRecordFile(n, kInvestmentProfile); }

}  // namespace norva
