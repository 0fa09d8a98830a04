// The review screen I01: a statement's lines with what will become of
// each, the keys to take, skip, pick another record or set a category, F10
// to apply, Escape to abandon, U to undo the last import; after applying,
// the statement's closing balance beside the bank's cleared balance. And
// the file prompt of the checkbook menu's item M in front of it.
#pragma once

#include <string>
#include <vector>

#include "console/norva.h"
#include "import/import.h"

namespace norva {

// The help topic of the review screen (its pages follow it).
inline constexpr uint16_t kImportHelpTopic = 530;

// Reviews the statement file `request.file` (a path the host's file system
// opens) against the folder's books, one statement at a time, until each
// is applied or the user leaves. trans.fil must not be held open by the
// caller: it is rewritten whole. Needs a free screen save slot (help and
// the category window). Nothing is written unless the user applies (F10)
// or undoes (U). Returns whether anything was applied or undone.
bool RunImportReview(Norva& n, const ImportRequest& request);

// The checkbook menu's item M: asks for the statement file (typed, or
// picked from the folder's .ofx, .qfx, .qif and .csv files), then reviews
// it with the current bank offered for a QIF or CSV file. Escape returns
// at once.
void RunImportFromMenu(Norva& n);

// The folder's statement files (.ofx, .qfx, .qif, .csv, in any case),
// sorted by name.
std::vector<std::string> StatementFileNames(FileSystem& fs);

}  // namespace norva
