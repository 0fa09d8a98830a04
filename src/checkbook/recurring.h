// The recurring check file recur.fil (checkbook menu item R): the checks
// written again and again, kept with the record-file manager as one more
// profile, with its forms and label printouts. Check printing reads the
// same records to fill a check and writes them back with the date and
// number of the check printed from them.
#pragma once

#include "console/norva.h"
#include "household/recurring_record.h"
#include "ui/record_file_manager.h"

namespace norva {

extern const RecordFileProfile kRecurringProfile;

// Checkbook menu item R: the list of recur.fil until Escape.
void RunRecurringChecks(Norva& n);

}  // namespace norva
