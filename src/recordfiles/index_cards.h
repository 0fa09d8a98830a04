// The index card file indxcd.fil, the household's address book: one card a
// person, run as a profile of the record-file manager. Its print panel
// offers the card listing, two kinds of address labels and return labels
// (labels.h).
#pragma once

#include "console/norva.h"
#include "ui/record_file_manager.h"

namespace norva {

// One record of indxcd.fil, 160 bytes of text, each field left-justified
// and padded with spaces; no filler, no numbers. Nothing is checked: the
// zip code and telephone are stored as typed.
struct IndexCardRecord {
  char lastName[20];  // the sort key is the two names, last name first
  char firstName[20];
  char address1[20];
  char address2[20];
  char city[15];
  char state[2];
  char zip[9];
  char telephone[14];
  char memo1[20];
  char memo2[20];
};
static_assert(sizeof(IndexCardRecord) == 160);

inline constexpr char kIndexCardFileName[] = "indxcd.fil";
inline constexpr char kIndexCardBackupName[] = "indxcd.bak";

extern const RecordFileProfile kIndexCardProfile;

// Main-menu item X.
void RunIndexCards(Norva& n);

}  // namespace norva
