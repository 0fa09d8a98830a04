// SpoolPrinter: the standard printer as a spool file. Every byte printed is
// appended unchanged (form feeds, CR and LF included) to a file in the
// current directory, norva.prn unless told otherwise, ready for
// `lp norva.prn`. Bytes are gathered in a buffer and written out in blocks,
// so a long report costs about what writing its bytes costs.
//
// Beside the spool the printer keeps its index (norva.pri unless told
// otherwise, host/printout.h): at the end of each job (EndJob) a line with
// the job's start, its pages' starts and the spool's size after it. A job
// any byte of which was lost gets no line, so the index then no longer
// matches the spool and its reader rebuilds it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/file_system.h"
#include "host/printout.h"

namespace norva {

class SpoolPrinter {
 public:
  static constexpr size_t kDefaultBufferBytes = 8192;

  // `files` must outlive the printer. Nothing is opened until the first
  // byte is printed, so a run that prints nothing leaves no spool file.
  explicit SpoolPrinter(FileSystem& files, std::string name = "norva.prn",
                        size_t bufferBytes = kDefaultBufferBytes,
                        std::string indexName = "norva.pri");
  // Writes out what is still buffered (a failure there cannot be reported).
  ~SpoolPrinter();
  SpoolPrinter(const SpoolPrinter&) = delete;
  SpoolPrinter& operator=(const SpoolPrinter&) = delete;

  // Buffers one byte, opening the spool first when it is not open (an
  // existing file is appended to, a missing one created). Returns false when
  // the spool cannot be opened, or when writing out a full buffer failed;
  // the bytes not written are then dropped, and the next byte tries again
  // with the spool opened afresh.
  bool PrintByte(uint8_t byte);
  // PrintByte on each of `count` bytes in turn, with the same file calls
  // and the same spool contents, but whole runs copied into the buffer at
  // once. False when any byte was dropped.
  bool PrintBytes(const uint8_t* bytes, size_t count);

  // Writes out the buffer and closes the spool, so that other programs see
  // every byte printed so far. True when nothing was pending or all of it
  // was written; false when the write (or the open) failed, the pending
  // bytes being dropped as for PrintByte.
  bool Flush();

  // Writes out the buffer as Flush does, with the same results, but leaves
  // the spool open: the file holds every byte printed so far, and the next
  // page costs no open. For the end of a page in the middle of a run; the
  // spool is closed (Flush) whenever the program waits for the user.
  bool WriteOutPending();

  // Ends the job printed since the last EndJob: writes out the buffer as
  // WriteOutPending does, with its result, and adds the job to the index
  // when it printed anything and lost nothing (a failure of the index
  // itself is not reported: its reader mends it).
  bool EndJob();

 private:
  bool OpenSpool();
  bool WriteOut();
  // Notes the start of a job at the next byte when none is in hand.
  void StartJob();
  void AddToIndex(const PrintJobPages& job);

  FileSystem& files_;
  std::string name_;
  size_t bufferBytes_;
  std::vector<uint8_t> buffer_;
  std::unique_ptr<File> file_;
  std::string indexName_;
  int64_t written_ = 0;  // the spool's size while open: where the buffer goes
  PageCutter cutter_;
  bool jobStarted_ = false;
  bool jobLost_ = false;  // a byte of the job in hand was dropped
};

}  // namespace norva
