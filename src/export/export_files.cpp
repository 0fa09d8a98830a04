/*
 * Opens a household file read-only as fixed-length records and judges afterwards whether a pass
 * got through all of them: a caller opens, reads until ReadNext stops, then asks ReadToTheEnd.
 */
#include "export/export_files.h"

namespace norva {

OpenResult OpenExportFile(FileSystem& fs, const std::string& name, uint32_t length,
                          std::unique_ptr<RecordFile>* file, std::ostream& err) {
  file->reset();
  std::unique_ptr<File> raw;
  const OpenResult result = fs.OpenForReading(name, &raw);
  if (result == OpenResult::kNotFound) {
    err << "norva export: " << name << ": no such file in this folder\n";
    return result;
  }
  if (result != OpenResult::kOk) {
    err << "norva export: " << name << ": cannot be opened (error " << fs.LastError() << ")\n";
    return result;
  }
  const int64_t size = raw->Size();
  // Only a note, the open still succeeds: 130 bytes of 64-byte records leave 130 % 64 = 2 bytes
  // over.
  if (size > 0 && size % length != 0) {
    err << "norva export: " << name << ": the last " << size % length
        << " bytes are not a whole record of " << length << " bytes; they are left out\n";
  }
  *file = std::make_unique<RecordFile>(std::move(raw), length);
  return result;
}

bool ReadToTheEnd(RecordFile& file, const std::string& name, std::ostream& err) {
  const int64_t count = file.Count();
  // A negative count is treated as a failed read, as is a cursor that stopped short of the count.
  if (count >= 0 && file.Cursor() >= count) return true;
  err << "norva export: " << name << ": reading failed after record " << file.Cursor() << "\n";
  return false;
}

}  // namespace norva
