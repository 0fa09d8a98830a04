/*
 * Describes the asset and liability file to the record-file manager, almost wholly as constant
 * tables for the list, the form, the printed header and the placeholder record. kAssetProfile
 * gathers these tables, and RunAssets hands it to RunRecordFile, which works from it. The one
 * routine with logic of its own is the listing, reached through the print option table. Offsets
 * into the record come from offsetof and follow a change of AssetRecord, but the widths are
 * written out here and must be changed along with it.
 */
#include "recordfiles/assets.h"

#include <cstddef>

#include "recordfiles/profile_parts.h"

namespace norva {
namespace {

constexpr PlacedText kListTexts[] = {
    {20, 5, "F2  - Add New Asset/Liability (A)", 35},
    {21, 5, "F3  - Display Highlighted Recd (D)", 35},
    {22, 5, "F4  - Change Highlighted Recd (C)", 35},
    {23, 5, "F5  - Delete Highlighted Recd (L)", 35},
    {20, 42, "F6  - Print Asset/Liab Recds (P)", 35},
    {21, 42, "F7  - Sort Records (S)", 35},
    {22, 42, "ESCape - Return To Prior Menu (E)", 35},
    {23, 42, "F1  - HELP (H)", 35},
};

// Width stands before screen column in these rows. Nine stored digits take ten columns once the
// point is in, so 000012345 shows as 123.45, right-justified in columns 42 to 51.
constexpr ListColumn kColumns[] = {
    {ListColumn::kText, offsetof(AssetRecord, account), 5, 5},
    {ListColumn::kText, offsetof(AssetRecord, description), 30, 11},
    {ListColumn::kAmount, offsetof(AssetRecord, value), 9, 42, 2},
};

constexpr PlacedText kLabels[] = {
    {5, 11, "Account Number"}, {7, 11, "Description"}, {9, 11, "Value"}};

// The value is ten wide since 8999999.99, the largest amount that stays positive in nine digits,
// needs room for its point. Further decimals are cut, not rounded: 123.456 is stored as 000012345.
constexpr FormField kFields[] = {
    {.kind = FieldKind::kText,
     .row = 5,
     .col = 26,
     .width = 5,
     .offset = offsetof(AssetRecord, account),
     .prompts = {{{14, 11, "Enter Account Number, Press Enter", 33}}}},
    {.kind = FieldKind::kText,
     .row = 7,
     .col = 26,
     .width = 30,
     .offset = offsetof(AssetRecord, description),
     .prompts = {{{14, 11, "Enter Description, Press Enter", 33}}}},
    {.kind = FieldKind::kAmount,
     .row = 9,
     .col = 26,
     .width = 10,
     .offset = offsetof(AssetRecord, value),
     .prompts = {{{14, 11, "Enter Value, Press Enter", 33}}},
     .cutDecimals = true},
};

constexpr PrintText kTitle[] = {{0, "A S S E T S / L I A B I L I T I E S"}};
constexpr PrintText kHeading[] = {{0, "Acct. Description"}, {47, "Value"}};
constexpr PrintText kRule[] = {{0, "----- ------------------------------"}, {42, "----------"}};
// Three text lines and two blank ones, so a full page runs to 5 + 56 = 61 lines.
constexpr PrintedLine kHeader[] = {{kTitle}, {}, {kHeading}, {kRule}, {}};
constexpr PageLayout kPages{.bodyLines = 56};

// "11 inch forms": every live account, 56 a page, no total.
void PrintAssets(Norva& n, RecordFile& file, const RecordFileProfile&) {
  Paginator pages(n, kPages, [&] { PrintFixedLines(n, kHeader); });
  PrintPages(pages, file, 1, [&](const char* bytes) {
    const auto* r = reinterpret_cast<const AssetRecord*>(bytes);
    // The puts below leave gaps between the fields, so the line is blanked before they fill it.
    ClearPrintLine(n);
    PutPrintText(n, 0, r->account, sizeof r->account);
    PutPrintText(n, 7, r->description, sizeof r->description);
    PutPrintAmount(n, 42, r->value, sizeof r->value, 2);
    PrintTheLine(n);
  });
  pages.End();
}

constexpr PrintOption kPrintOptions[] = {{'1', key::kF2, PrintAssets}};

// The value is spelled out as zeros because it is a number field; the bytes not listed come out as
// spaces.
constexpr PlacedBytes kPlaceholder[] = {
    {offsetof(AssetRecord, account), "10000"},
    {offsetof(AssetRecord, description), "Cash"},
    {offsetof(AssetRecord, value), "000000000"},
};

}  // namespace

const RecordFileProfile kAssetProfile{
    .fileName = kAssetFileName,
    .backupName = kAssetBackupName,
    .recordLength = sizeof(AssetRecord),
    .list = {"ASSETS/LIABILITIES", "Q01"},
    .listTexts = kListTexts,
    .columns = kColumns,
    .deletedText = "*DLT*",
    .add = {"ADD ASSETS/LIABS", "Q02"},
    .change = {"CHG ASSETS/LIABS", "Q03"},
    .display = {"DISPLAY ASSETS/LIABS", "Q04"},
    .formBoxes = kSmallFormBoxes,
    .formLabels = kLabels,
    .fields = kFields,
    .promptArea = kSmallFormPromptArea,
    .escHints = kSmallFormHints,
    .displayPrompt = kSmallFormDisplayPrompt,
    .print = {"PRINT ASSETS/LIABS", "Q05"},
    .panelLines = kFormsPanelLines,
    .panelWidth = 30,
    .panelAttr = {3, 24, 33},
    .printOptions = kPrintOptions,
    .sortKey = {offsetof(AssetRecord, account), sizeof(AssetRecord::account)},
    .listHelp = 62,
    .printHelp = 68,
    .placeholder = kPlaceholder,
};

void RunAssets(Norva& n) { RunRecordFile(n, kAssetProfile); }

}  // namespace norva
