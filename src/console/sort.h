// SortFile: puts a file of fixed-length records into key order in place,
// drops the records marked deleted (first byte FFh) and keeps the file as it
// was under a backup name. An external merge sort through the work files
// sort.wk1 to sort.wk4 in the current directory (left there after a sort
// that succeeded),
// using one 64016-byte work area from the host and at most 11 MB of
// buffers (a megabyte for reading the file, one for each of the two work
// files being written, the merge's read buffers), whatever the file size.
// Loads and merge refills go to and from the disk in large pieces; the
// loads keep their size in records, so the pieces change no order.
//
// The order is fixed, because users see it in their registers: records are
// taken in loads of c = 64016 / R live records; within one load equal keys
// come out with the record read later first; across loads, equal keys keep
// the order of the loads.
#pragma once

#include <cstddef>
#include <string>

#include "console/norva.h"

namespace norva {

// The status byte: the caller sets it before the call, SortFile answers in it.
constexpr char kSortOrdinary = ' ';    // on entry: plain byte-by-byte key
constexpr char kSortDateMode = '9';    // on entry: the key is mmddyy; by calendar
constexpr char kSortDone = '1';        // sorted; the backup holds the old file
constexpr char kSortNoWorkArea = '2';  // no work area; nothing was changed
constexpr char kSortIoError = '3';     // a read, write or rename failed; the file
                                       // is whole under its own name (unsorted,
                                       // unless only the last folder sync failed)

// Bytes of the work area (4001 paragraphs of 16).
constexpr size_t kSortWorkAreaBytes = 64016;

// Sorts `name` (records of `recordLength` bytes, 1-1024; key of `keyLength`
// bytes at `keyOffset`, which must lie within the record) by unsigned byte
// comparison of the key, or in date mode (status '9' on entry; key mmddyy)
// by calendar: the century of the year (key bytes 4-5 under
// n.centuryPivot, CenturyOf in console/dates.h) first, then key bytes
// 4..keyLength-1, then bytes 0..3, so that 010100 follows 123199 under the
// default pivot; within one century the order is that of the bytes.
// Date mode holds for this call only.
//
// The caller closes its own handle on the file before the call and reopens
// it afterwards. During the sort a progress box is shown at rows 10-12,
// columns 27-51 (" Work Area 64016 bytes "); the screen is put back before
// the call returns, whatever the outcome.
//
// On kSortDone the file holds its live records in key order (a trailing
// piece shorter than a record is no record and is left out) and
// `backupName` holds the file as it was, deleted records and trailing piece
// included; the work files stay. On any other status `name` is untouched
// under its own name: kSortIoError also when the file cannot be opened or
// the arguments are out of range; after a failed sort no work file is left.
void SortFile(Norva& n, const std::string& name, const std::string& backupName, int recordLength,
              int keyOffset, int keyLength, char& status);

// How the sorted loads are merged. The order produced does not depend on
// it; tests use a small fan-in to force many merge passes.
struct SortTuning {
  int maxFanIn = 1024;                 // runs merged at once, at least 2
  size_t mergeBufferBytes = 8u << 20;  // read buffers of one merge, shared
};
void SortFile(Norva& n, const std::string& name, const std::string& backupName, int recordLength,
              int keyOffset, int keyLength, char& status, const SortTuning& tuning);

}  // namespace norva
