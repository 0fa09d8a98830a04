/*
 * Checks whether an absent file still has a copy beside it and, if so, explains this on a cleared
 * screen until a key is pressed.
 */
#include "ui/refusal.h"

#include "console/keyboard.h"
#include "console/replace_file.h"
#include "console/screen.h"

namespace norva {

void ShowRefusal(Norva& n, std::initializer_list<std::string> lines, std::string_view pressLine) {
  ClearScreen(n);
  int row = 5;
  for (const std::string& line : lines) PutText(n, line, row++, 10);
  // The loop leaves row one past the last line, so three lines fill rows 5 to 7 and this one lands
  // on row 9.
  PutText(n, pressLine, row + 1, 10);
  SetCursor(n, 24, 79);
  WaitForAnyKey(n);
}

bool RefuseMissingFile(Norva& n, const std::string& name, const std::string& backupName,
                       RefusalEnds ends) {
  FileSystem& fs = n.host.Files();
  if (fs.Exists(name)) return false;
  const std::string temporary = TemporaryFileName(name);
  const std::string copy = fs.Exists(backupName)  ? backupName
                           : fs.Exists(temporary) ? temporary
                                                  : "";
  // The same answer as for a file that is there, so false does not tell the caller that it exists.
  if (copy.empty()) return false;
  const bool endsProgram = ends == RefusalEnds::kProgram;
  ShowRefusal(
      n,
      {name + " is missing, but " + copy + " is here.",
       "To carry on from that copy, copy " + copy + " to " + name + ".",
       endsProgram ? "NORVA has changed nothing and ends now." : "NORVA has changed nothing."},
      endsProgram ? "Press any key to end." : "Press any key to return.");
  return true;
}

}  // namespace norva
