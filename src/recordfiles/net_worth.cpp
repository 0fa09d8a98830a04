#include "recordfiles/net_worth.h"

#include <cctype>
#include <cstddef>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "console/keyboard.h"
#include "console/print.h"
#include "console/screen.h"
#include "household/bank_balances.h"
#include "household/files.h"
#include "recordfiles/assets.h"
#include "recordfiles/inventory.h"
#include "recordfiles/profile_parts.h"
#include "recordfiles/wide_totals.h"
#include "ui/help_viewer.h"
#include "ui/layout.h"
#include "ui/record_file_manager.h"

namespace norva {
namespace {

// --- The start screen ------------------------------------------------------

constexpr LayoutBox kBox[] = {{7, 10, 12, 69, ConfigAttr::kEntry, /*fillInside=*/true}};
constexpr PlacedText kTexts[] = {
    {8, 12, "To accurately calculate your net worth, your Checkbook,", 55},
    {9, 12, "your Investments, and your Asset/Liability Files must", 55},
    {10, 12, "be up to date.  If ready press G (or F2).  To return to", 55},
    {11, 12, "prior menu press E (or ESCape).", 55},
};
constexpr ScreenLayout kStartScreen{"NET WORTH CALC", "Y01", kBox, {}, kTexts};
constexpr uint16_t kHelpTopic = 200;
constexpr uint8_t kF2 = 0x3C;

// --- The statement ---------------------------------------------------------

constexpr int kAssetCol = 51;
constexpr int kLiabilityCol = 68;
constexpr int kLinesPerPage = 55;  // counted lines; the next one breaks the page

constexpr PrintText kTitle[] = {{0, "N E T   W O R T H   C A L C U L A T I O N"}};
constexpr PrintText kHeading[] = {
    {0, "Acct"}, {6, "Description"}, {55, "Assets"}, {67, "Liabilities"}};
constexpr PrintText kRule[] = {
    {0, "-----"}, {6, "------------------------------"}, {50, "-----------"}, {67, "-----------"}};
constexpr PrintText kDoubleRule[] = {
    {0, "====="}, {6, "=============================="}, {50, "==========="}, {67, "==========="}};

// The five sections in print order: heading, the asset.fil class they
// list, and where their amounts go.
struct Section {
  std::string_view heading;
  char assetClass;
  bool liability;
};
constexpr Section kCurrentAssets{"Current Assets", '1', false};
constexpr Section kInvestments{"Investments", '2', false};
constexpr Section kLongTermAssets{"Long Term Assets", '3', false};
constexpr Section kLiabilitySections[] = {
    {"Current Liabilities", '4', true},
    {"Long Term Liabilities", '5', true},
};

// `name` opened as a record file when it is there; null when it is missing
// or cannot be opened. Nothing is created.
std::unique_ptr<RecordFile> OpenIfThere(FileSystem& fs, const char* name, uint32_t length) {
  std::unique_ptr<File> file;
  if (fs.Open(name, &file) != OpenResult::kOk) return nullptr;
  return std::make_unique<RecordFile>(std::move(file), length);
}

class Statement {
 public:
  // `known`, when given, holds the bank balances; otherwise they are
  // summed from trans.fil.
  Statement(Norva& n, const BankBalances* known) : n_(n), known_(known) {}

  void Print() {
    Header();
    Begin(kCurrentAssets);
    Banks();
    Accounts(kCurrentAssets);
    Begin(kInvestments);
    Holdings();
    Accounts(kInvestments);
    Begin(kLongTermAssets);
    Inventory();
    Accounts(kLongTermAssets);
    for (const Section& s : kLiabilitySections) {
      Begin(s);
      Accounts(s);
    }
    Closing();
  }

 private:
  // The line built on the print line, counted; past a page's lines, a form
  // feed and the header, after which the count starts again.
  void Send(bool last = false) {
    PrintTheLine(n_);
    if (++lines_ <= kLinesPerPage || last) return;
    PrintFormFeed(n_);
    Header();
    lines_ = 0;
  }
  void Build(std::span<const PrintText> texts) {
    ClearPrintLine(n_);
    for (const PrintText& t : texts) PutPrintText(n_, t.col, t.text);
  }

  // The page header: its lines count, but never break a page.
  void Header() {
    Build(kTitle);
    PutPrintText(n_, 70, n_.dates.display, sizeof n_.dates.display);
    PrintTheLine(n_);
    PrintBlankLine(n_);
    Build(kHeading);
    PrintTheLine(n_);
    Build(kRule);
    PrintTheLine(n_);
    PrintBlankLine(n_);
    lines_ += 3;
  }

  // A section's heading and its underline; every section but the first
  // after an empty line.
  void Begin(const Section& s) {
    if (sections_++ > 0) PrintBlankLine(n_);
    ClearPrintLine(n_);
    PutPrintText(n_, 6, s.heading);
    Send();
    ClearPrintLine(n_);
    PutPrintText(n_, 6, std::string(s.heading.size(), '-'));
    Send();
  }

  // A detail line's account and description; the caller adds the amount.
  void Detail(std::string_view account, std::string_view description) {
    ClearPrintLine(n_);
    PutPrintText(n_, 0, account);
    PutPrintText(n_, 6, description);
  }

  // Current Assets: each bank listed in bank.fil with its balance.
  void Banks() {
    FileSystem& fs = n_.host.Files();
    BankTable banks;
    if (LoadBankTable(fs, banks) != OpenResult::kOk) return;
    BankBalances balances;
    if (known_) {
      balances = *known_;
    } else {
      std::unique_ptr<RecordFile> trans =
          OpenIfThere(fs, kTransactionFileName, sizeof(TransactionRecord));
      if (!trans) return;
      ClearBankBalances(balances);
      TransactionRecord r;
      while (ReadNextTransaction(*trans, r)) CountTransaction(r, OtherTypes::kAdded, balances);
    }
    assets_.Add(Wide(balances.total));
    for (int bank = 1; bank <= kBankCount; ++bank) {
      // A bank is listed when bank.fil reaches into its slot.
      if (banks.byteCount <= static_cast<int>(sizeof(BankNameRecord)) * (bank - 1)) break;
      const char digit = static_cast<char>('0' + bank);
      Detail(std::string_view(&digit, 1), Text(banks.slots[bank - 1].name));
      PutPrintWide(n_, kAssetCol, balances.balance[bank - 1]);
      Send();
    }
  }

  // The asset.fil accounts of the section's class, in file order.
  void Accounts(const Section& s) {
    std::unique_ptr<RecordFile> file =
        OpenIfThere(n_.host.Files(), kAssetFileName, sizeof(AssetRecord));
    if (!file) return;
    ForEachLiveRecord(*file, [&](const char* bytes) {
      const auto* r = reinterpret_cast<const AssetRecord*>(bytes);
      if (r->account[0] != s.assetClass) return;
      const int col = s.liability ? kLiabilityCol : kAssetCol;
      Detail(Text(r->account), Text(r->description));
      PutPrintAmount(n_, col, r->value, sizeof r->value, 2);
      Send();
      (s.liability ? liabilities_ : assets_).Add(r->value);
    });
  }

  // Every live holding of invst.fil at its extended price.
  void Holdings() {
    std::unique_ptr<RecordFile> file =
        OpenIfThere(n_.host.Files(), kInvestmentFileName, sizeof(InvestmentRecord));
    if (!file) return;
    ForEachLiveRecord(*file, [&](const char* bytes) {
      const auto* r = reinterpret_cast<const InvestmentRecord*>(bytes);
      Detail(Text(r->account), Text(r->description));
      PutPrintAmount(n_, kAssetCol, r->extendedPrice, sizeof r->extendedPrice, 2);
      Send();
      assets_.Add(r->extendedPrice);
    });
  }

  // One line: the current values of every live item of the inventory.
  void Inventory() {
    WideTotal total;
    if (std::unique_ptr<RecordFile> file =
            OpenIfThere(n_.host.Files(), kInventoryFileName, sizeof(InventoryRecord))) {
      ForEachLiveRecord(*file, [&](const char* bytes) {
        total.Add(reinterpret_cast<const InventoryRecord*>(bytes)->currentValue);
      });
    }
    assets_.Add(total);
    Detail("3", "Household Inventory");
    PutPrintWide(n_, kAssetCol, total);
    Send();
  }

  void Closing() {
    WideTotal worth = assets_;
    worth.Subtract(liabilities_);
    WideTotal balanced = liabilities_;
    balanced.Add(worth);
    PrintBlankLine(n_);
    Build(kRule);
    Send();
    PrintBlankLine(n_);
    ClearPrintLine(n_);
    PutPrintText(n_, 6, "NET WORTH");
    PutPrintWide(n_, kLiabilityCol, worth);
    Send();
    PrintBlankLine(n_);
    Build(kRule);
    Send();
    PrintBlankLine(n_);
    ClearPrintLine(n_);
    PutPrintText(n_, 6, "Totals");
    PutPrintWide(n_, kAssetCol, assets_);
    PutPrintWide(n_, kLiabilityCol, balanced);
    Send();
    PrintBlankLine(n_);
    // Nothing follows the last line but the form feed: no page for it.
    Build(kDoubleRule);
    Send(/*last=*/true);
    PrintFormFeed(n_);
  }

  template <size_t N>
  static std::string_view Text(const char (&field)[N]) {
    return {field, N};
  }
  static WideTotal Wide(const char* digits) {
    WideTotal t;
    std::memcpy(t.digits, digits, sizeof t.digits);
    return t;
  }

  Norva& n_;
  const BankBalances* known_;
  int lines_ = 0;
  int sections_ = 0;
  WideTotal assets_;
  WideTotal liabilities_;
};

}  // namespace

void PrintNetWorth(Norva& n) { Statement(n, nullptr).Print(); }

void PrintNetWorth(Norva& n, const BankBalances& balances) { Statement(n, &balances).Print(); }

void RunNetWorth(Norva& n) {
  DrawLayout(n, kStartScreen);
  for (;;) {
    const WholeKey k = ReadWholeKey(n);
    const int letter = k.extended ? 0 : std::toupper(k.code);
    if ((k.extended && k.code == kF2) || letter == 'G') {
      PrintNetWorth(n);
      return;
    }
    if (k.Is(key::kEscape) || letter == 'E') return;
    if ((k.extended && k.code == key::kF1) || letter == 'H') {
      ShowHelp(n, kHelpTopic);
      continue;
    }
    Beep(n);
  }
}

}  // namespace norva
