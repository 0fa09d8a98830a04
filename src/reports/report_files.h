// How the reports reach their files. Every report reads trans.fil and
// tcode.fil from the start, one record at a time, through a RecordSource;
// nothing else in this module touches those files' bytes. The reports never
// write them and never create them: a missing file reads as no records.
#pragma once

#include "console/keyboard.h"
#include "console/norva.h"
#include "host/file_system.h"
#include "household/category_summary.h"
#include "household/files.h"
#include "household/record_source.h"
#include "ui/record_file.h"

namespace norva {

// Opens trans.fil / tcode.fil for a report. True when the report can go on
// (the file is open, or missing and so empty). Any other failure shows
// "Open Error TRANS.FIL" (or TCODE.FIL) at row 5, column 10 on a cleared
// screen, waits for a key (an extended key is read whole) and answers false
// with nothing open.
bool OpenTransactionsForReport(Norva& n, TransactionSource& source);
bool OpenCategoriesForReport(Norva& n, CategorySource& source);

// Builds `table` by SumCategories for n.currentBank and shows what stopped
// it: the open-error screen of the file that could not be opened, or
// kSummaryNoStorage in the message box with a beep, after a key. False
// then, with the table empty.
bool BuildCategorySummary(Norva& n, SummaryScope scope, const char* month,
                          CategorySummaryTable& table);

}  // namespace norva
