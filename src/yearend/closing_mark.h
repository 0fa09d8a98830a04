// The mark of a closing in progress, yearend.job in the household's folder.
// A closing writes it before it appends to the archive and removes it once
// trans.fil has been replaced, so that a closing stopped in between (power
// loss, kill) is recognised afterwards and put right (close_year.h).
//
// The file is plain text, five lines in this order, each ended by LF (a CR
// before the LF is accepted too):
//   norva-yearend 1                 what the file is, and its layout
//   year 85                         the two year digits typed
//   pivot 50                        the run's century pivot (0 to 100)
//   archive 448                     the archive's length in bytes before the
//                                   append, or "new" when the closing made it
//   trans 640 0123456789abcdef      trans.fil's length in bytes and its
//                                   checksum (16 lower-case hex digits)
// before the closing changed anything.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "host/file_system.h"

namespace norva {

inline constexpr char kClosingMarkName[] = "yearend.job";

// A file's length and the 64-bit FNV-1a checksum of its bytes.
struct ContentSum {
  int64_t length = 0;
  uint64_t checksum = 0;
  bool operator==(const ContentSum&) const = default;
};

// Reads every byte of `name` (OpenForReading) into *sum. kNotFound when the
// file is not there, kFailed when it could not be opened or read.
OpenResult SumFile(FileSystem& fs, const std::string& name, ContentSum* sum);

struct ClosingMark {
  char year[2] = {'0', '0'};  // '0'..'9' each
  int pivot = 0;              // 0..100
  bool archiveNew = false;    // the closing made the archive
  int64_t archiveLength = 0;  // when !archiveNew: its length before the append
  ContentSum trans;           // trans.fil before the closing
};

// The mark's file content, as laid out above.
std::string FormatClosingMark(const ClosingMark& mark);

// Reads a mark's file content; false (and *mark unspecified) unless `text`
// is exactly five lines as laid out above: no other byte, no sign, no
// number past 18 digits, a year of two digits, a pivot of 0 to 100.
bool ParseClosingMark(std::string_view text, ClosingMark* mark);

enum class MarkRead {
  kNone,     // no yearend.job
  kOk,       // *mark holds it
  kDamaged,  // the file is there but is not a mark (or is too long for one)
  kFailed,   // it could not be opened or read
};
MarkRead ReadClosingMark(FileSystem& fs, ClosingMark* mark);

// Writes yearend.job whole (WriteFileWhole: flushed, renamed into place, the
// folder synced). False when any step failed; the mark may then be missing
// but is never a piece of one.
bool WriteClosingMark(FileSystem& fs, const ClosingMark& mark);

// Removes yearend.job and syncs the folder. True when it is gone (or was
// never there) and the folder was synced.
bool RemoveClosingMark(FileSystem& fs);

}  // namespace norva
