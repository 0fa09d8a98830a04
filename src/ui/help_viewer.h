// The help viewer: one page of help.txt over the whole screen, paged with N
// and P through the consecutive pages of a topic, the caller's screen put
// back on leaving.
//
// Files: help.idx (7-byte entries: three ASCII digits of the topic key, then
// the page's offset in help.txt as high and low 16-bit halves, each
// little-endian; an entry starting with FFh ends it) and help.txt (pages:
// two flag bytes '-' previous / '+' next, then CR LF lines, ended by a line
// starting "***", by 1Ah or after 1700 bytes). Both are taken from the
// first place that has both (OpenDataFilePair, console/data_files.h): the
// current directory, the installed data directory, the build tree's.
//
// State kept in the run tables for the whole run: the index (read once),
// help.txt held open, and the flags of the page read last. When either
// file cannot be opened the viewer shows "Help Message Not Found" and tries
// to open them again at its next call. An index entry that leads to no
// page (nothing there, or bytes that show no line and end without "***"
// or 1Ah) shows "Help File HELP.TXT Or HELP.IDX Damaged" and keeps the
// flags of the page read before.
#pragma once

#include <cstdint>

#include "console/norva.h"

namespace norva {

// Shows topic `topic` (its key is the last three digits of the five-digit
// decimal form: 1234 looks for "234") and returns when the user presses a
// key other than an offered N or P. Needs a free screen save slot (uses one
// SaveScreen / RestoreScreen pair); leaves the screen cells exactly as they
// were and the cursor at (24, 69) plus any echoed character.
void ShowHelp(Norva& n, uint16_t topic);

}  // namespace norva
