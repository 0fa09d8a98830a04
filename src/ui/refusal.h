// Screens that refuse to go on: a few lines on a cleared screen, then a
// key. Start-up uses them when the folder is taken or a household file is
// missing beside its backup; the record files when theirs is.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "console/norva.h"

namespace norva {

// Clears the screen, shows `lines` from row 5, column 10, one a row, then
// `pressLine` after a blank row, parks the cursor at (24, 79) and waits for
// any key (an extended one whole).
void ShowRefusal(Norva& n, std::initializer_list<std::string> lines, std::string_view pressLine);

// What follows a refused missing file: the program ends (start-up), or the
// screen returns to the menu it came from (a record file).
enum class RefusalEnds { kProgram, kScreen };

// True when `name` is missing while a copy of it is there: its backup
// `backupName`, else the new copy a replace was writing when it was stopped
// (TemporaryFileName). The screen then names both, says which to copy back
// and that nothing has changed (ShowRefusal), and the caller must create
// nothing: a fresh file would pass for the household's data, and the next
// backup or sort would copy it over the good one. False, with nothing
// shown, when the file is there or neither copy is.
bool RefuseMissingFile(Norva& n, const std::string& name, const std::string& backupName,
                       RefusalEnds ends);

}  // namespace norva
