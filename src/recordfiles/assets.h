// The assets/liabilities file asset.fil and the investments file invst.fil,
// each a profile of the record-file manager, with their printed listings.
// The net worth statement reads both files through these records.
#pragma once

#include "console/norva.h"
#include "ui/record_file_manager.h"

namespace norva {

// One record of asset.fil, 50 bytes. The first character of the account
// number is its net worth section (1 current assets, 2 investments, 3 long
// term assets, 4 current liabilities, 5 long term liabilities); values are
// entered positive, liabilities too.
struct AssetRecord {
  char account[5];  // text, left-justified
  char description[30];
  char value[9];   // 2 implied decimals
  char filler[6];  // spaces
};
static_assert(sizeof(AssetRecord) == 50);

// One record of invst.fil, 75 bytes. The extended price is always
// quantity x price, rounded half up to the cent; the date is the day the
// record was last added or changed.
struct InvestmentRecord {
  char account[5];
  char description[30];
  char quantity[9];       // 4 implied decimals
  char price[9];          // 4 implied decimals
  char extendedPrice[9];  // 2 implied decimals
  char date[6];           // mmddyy
  char filler[7];         // spaces
};
static_assert(sizeof(InvestmentRecord) == 75);

inline constexpr char kAssetFileName[] = "asset.fil";
inline constexpr char kAssetBackupName[] = "asset.bak";
inline constexpr char kInvestmentFileName[] = "invst.fil";
inline constexpr char kInvestmentBackupName[] = "invst.bak";

extern const RecordFileProfile kAssetProfile;
extern const RecordFileProfile kInvestmentProfile;

// Main-menu items A and I.
void RunAssets(Norva& n);
void RunInvestments(Norva& n);

// quantity x price (9-digit fields, 4 decimals each) rounded half up to 2
// decimals into `extended` (9 digits). False, `extended` untouched, when
// the result does not fit 9 digits as a positive amount (9,000,000.00 and
// more would read as negative).
bool ExtendedPrice(const char* quantity, const char* price, char* extended);

}  // namespace norva
