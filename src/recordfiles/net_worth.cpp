#include "recordfiles/net_worth.h"

#include <cctype>
#include <cstddef>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "console/keyboard.h"
#include "console/paginator.h"
#include "console/print.h"
#include "console/screen.h"
#include "household/bank_balances.h"
#include "household/files.h"
#include "recordfiles/assets.h"
#include "recordfiles/inventory.h"
#include "recordfiles/profile_parts.h"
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

// --- The statement ---------------------------------------------------------

constexpr int kAssetCol = 51;
constexpr int kLiabilityCol = 68;
// 56 counted lines a page, the first page's header counting three of them
// (a later header counts none); blank lines are not counted.
constexpr PageLayout kPages{.bodyLines = 56, .firstPageTaken = 3};

constexpr PrintText kTitle[] = {{0, "N E T   W O R T H   C A L C U L A T I O N"}};
constexpr PrintText kHeading[] = {
    {0, "Acct"}, {6, "Description"}, {55, "Assets"}, {67, "Liabilities"}};
constexpr PrintText kRule[] = {
    {0, "-----"}, {6, "------------------------------"}, {50, "-----------"}, {67, "-----------"}};
constexpr PrintText kDoubleRule[] = {
    {0, "====="}, {6, "=============================="}, {50, "==========="}, {67, "==========="}};

// The five sections in print order: heading, the asset.fil class they
// list, and where their amounts go. Every section but the first follows an
// empty line, whether or not the first was printed.
struct Section {
  std::string_view heading;
  char assetClass;
  bool liability;
  bool first = false;
};
constexpr Section kCurrentAssets{"Current Assets", '1', false, true};
constexpr Section kInvestments{"Investments", '2', false};
constexpr Section kLongTermAssets{"Long Term Assets", '3', false};
constexpr Section kLiabilitySections[] = {
    {"Current Liabilities", '4', true},
    {"Long Term Liabilities", '5', true},
};
// Every bank line's account column.
constexpr std::string_view kBankAccount = "1";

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
  Statement(Norva& n, const BankBalances* known)
      : n_(n), known_(known), pages_(n, kPages, [this] { Header(); }) {}

  void Print() {
    pages_.Begin();
    // Without the banks there is no Current Assets heading: the class 1
    // accounts then follow the page header directly.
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
  // The line built on the print line, counted.
  void Send() { pages_.Line(); }
  void Build(std::span<const PrintText> texts) {
    ClearPrintLine(n_);
    for (const PrintText& t : texts) PutPrintText(n_, t.col, t.text);
  }

  // The page header.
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
  }

  // A section's heading and its underline.
  void Begin(const Section& s) {
    if (!s.first) PrintBlankLine(n_);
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

  // The Current Assets heading and each bank listed in bank.fil with its
  // balance; nothing at all when bank.fil or trans.fil cannot be opened.
  void Banks() {
    FileSystem& fs = n_.host.Files();
    BankTable banks;
    if (LoadBankTable(fs, banks) != OpenResult::kOk) return;
    BankBalancePass pass(OtherTypes::kAdded);
    if (!known_) {
      std::unique_ptr<RecordFile> trans =
          OpenIfThere(fs, kTransactionFileName, sizeof(TransactionRecord));
      if (!trans) return;
      while (const char* r = trans->NextInPlace()) {
        pass.Count(*reinterpret_cast<const TransactionRecord*>(r));
      }
    }
    const BankBalances& balances = known_ ? *known_ : pass.Result();
    assets_ += WideAmount(balances.total);
    Begin(kCurrentAssets);
    for (int bank = 1; bank <= kBankCount; ++bank) {
      // A bank is listed when bank.fil reaches into its slot.
      if (banks.byteCount <= static_cast<int>(sizeof(BankNameRecord)) * (bank - 1)) break;
      Detail(kBankAccount, Text(banks.slots[bank - 1].name));
      PutPrintWide(n_, kAssetCol, WideAmount(balances.balance[bank - 1]));
      Send();
    }
  }

  // The asset.fil accounts of the section's class, in file order. Each
  // section reads the whole file for its own class on purpose: accounts are
  // added in any order, and a reading that stopped at the first account of
  // another class would leave out, unseen, every account of an unsorted
  // file that comes after it.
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
      (s.liability ? liabilities_ : assets_) += Amount(r->value);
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
      assets_ += Amount(r->extendedPrice);
    });
  }

  // One line: the current values of every live item of the inventory; no
  // line when the inventory cannot be opened.
  void Inventory() {
    std::unique_ptr<RecordFile> file =
        OpenIfThere(n_.host.Files(), kInventoryFileName, sizeof(InventoryRecord));
    if (!file) return;
    WideAmount total;
    ForEachLiveRecord(*file, [&](const char* bytes) {
      total += Amount(reinterpret_cast<const InventoryRecord*>(bytes)->currentValue);
    });
    file.reset();
    assets_ += total;
    Detail("3", "Household Inventory");
    PutPrintWide(n_, kAssetCol, total);
    Send();
  }

  void Closing() {
    const WideAmount worth = assets_ - liabilities_;
    const WideAmount balanced = liabilities_ + worth;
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
    // The last line counts as every other: when it fills the page, the
    // next page's header comes before the closing form feed.
    Build(kDoubleRule);
    Send();
    pages_.End();
    EndPrintJob(n_);
  }

  template <size_t N>
  static std::string_view Text(const char (&field)[N]) {
    return {field, N};
  }

  Norva& n_;
  const BankBalances* known_;
  Paginator pages_;
  WideAmount assets_;
  WideAmount liabilities_;
};

}  // namespace

void PrintNetWorth(Norva& n) { Statement(n, nullptr).Print(); }

void PrintNetWorth(Norva& n, const BankBalances& balances) { Statement(n, &balances).Print(); }

void RunNetWorth(Norva& n) {
  DrawLayout(n, kStartScreen);
  for (;;) {
    const WholeKey k = ReadWholeKey(n);
    const int letter = k.extended ? 0 : std::toupper(k.code);
    if ((k.extended && k.code == key::kF2) || letter == 'G') {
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
