// The household inventory HSEINV.fil: the household's belongings, where
// each is kept, what it cost and what it is worth now. A profile of the
// record-file manager with two sorts (by description; by location, then
// description) and a printed inventory with the total of current values.
// The net worth statement adds the current values of its live records.
#pragma once

#include "console/norva.h"
#include "ui/record_file_manager.h"

namespace norva {

// One record of HSEINV.fil, 180 bytes, without filler. Text fields are
// space-padded; dates are the six digits typed (not checked); amounts are
// 9 digits with 2 implied decimals.
struct InventoryRecord {
  char location[10];     // the second sort: location, then description
  char description[30];  // the first sort
  char datePurchased[6];
  char purchasePrice[9];
  char placePurchased[20];
  char currentValue[9];
  char dateValued[6];
  char warranty[10];
  char serialNumber[10];
  char modelNumber[10];
  char comments1[30];
  char comments2[30];
};
static_assert(sizeof(InventoryRecord) == 180);

inline constexpr char kInventoryFileName[] = "HSEINV.fil";
inline constexpr char kInventoryBackupName[] = "HSEINV.bak";

extern const RecordFileProfile kInventoryProfile;

// Main-menu item V.
void RunInventory(Norva& n);

}  // namespace norva
