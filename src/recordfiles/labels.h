// The printouts of the index card file, each a print layout of the
// record-file manager: the card listing on 11-inch forms, 15/16-inch
// address labels, 2 1/6 x 4 inch rotary cards, and return labels whose
// address is typed below the print panel. Every line is the 80-character
// print line; deleted cards are skipped; only the listing sends form feeds.
#pragma once

#include <array>

#include "console/norva.h"
#include "recordfiles/index_cards.h"
#include "ui/record_file_manager.h"

namespace norva {

inline constexpr int kLabelNameWidth = 40;

// The name line of an address label: the first name without its trailing
// spaces, one space and the last name without its trailing spaces, padded
// with spaces to 40 characters and cut there. A blank first name gives the
// last name alone (and a blank last name the first name alone).
std::array<char, kLabelNameWidth> LabelNameLine(const IndexCardRecord& card);

// Per card: name and telephone, the address lines and memo lines, a rule
// of 60 dashes and a blank line, seven lines; after every ninth card a
// form feed, none at the end.
void PrintCardListing(Norva& n, RecordFile& file, const RecordFileProfile& profile);
// Per card, six lines: the name line, the address lines, city, state and
// zip, two blank lines.
void PrintAddressLabels(Norva& n, RecordFile& file, const RecordFileProfile& profile);
// Per card, thirteen lines: the address label's four lines, a blank line,
// the memo lines (the telephone beside the first), six blank lines.
void PrintRotaryCards(Norva& n, RecordFile& file, const RecordFileProfile& profile);

// Asks below the print panel (rows 16-20, the ESC hint on row 23) for four
// return address lines of 30 characters and a label count, then prints that
// many labels of six lines: the four lines and two blank lines. Escape on
// the first line returns at once, on a later one steps back a line. The
// count is a whole number from 0 to 999; anything else typed there is
// refused with a message and the count asked again. The file is not read.
void PrintReturnLabels(Norva& n, RecordFile& file, const RecordFileProfile& profile);

}  // namespace norva
