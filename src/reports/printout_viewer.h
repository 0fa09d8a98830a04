// The viewer of printouts K01 (reports-menu item V, `norva view`): the spool
// norva.prn shown page by page as a printer puts it on paper (host/
// printout.h), one job after another, without ever changing it or reading
// it whole. Its pages are found through the index norva.pri the spool keeps;
// a missing index, or one that does not match the spool, is rebuilt by one
// reading of the spool (and written afresh).
//
// Row 1 holds the title, rows 2-23 the page's text from the line and the
// column in view, row 24 the job and page numbers and the keys. It opens on
// the first page of the newest job. PgUp/PgDn a page (on into the job
// before or after), Up/Down a line, Left/Right ten columns of a wider page,
// Home/End the first and last page of the job in view, F5/F6 the first page
// of the previous and next job, F7 asks for a text and finds it (letters
// in either case) from the line in view onwards, round to the start, F8
// finds it again after the last place found, F1 help, Escape back.
#pragma once

#include <cstdint>

#include "console/norva.h"

namespace norva {

inline constexpr char kSpoolName[] = "norva.prn";
inline constexpr char kSpoolIndexName[] = "norva.pri";
constexpr uint16_t kViewerHelpTopic = 120;
// The most of one page the viewer reads; a page longer than that (a
// spool of bytes without a line end) shows its beginning.
constexpr int64_t kMaxViewedPageBytes = 256 * 1024;
constexpr int kViewerTextRows = 22;  // rows 2-23

// Runs the viewer on the current directory's spool until Escape. A missing
// or empty spool shows that nothing has been printed. Needs a free screen
// save slot (help).
void RunPrintoutViewer(Norva& n);

}  // namespace norva
