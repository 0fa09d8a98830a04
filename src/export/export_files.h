// Opening household files for an export: read-only, with the messages the
// export gives on standard error.
#pragma once

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>

#include "host/file_system.h"
#include "ui/record_file.h"

namespace norva {

// Opens `name` for reading only as a file of `length`-byte records.
// kNotFound and kFailed write a line saying so to `err` and leave *file
// empty. A piece shorter than a record at the end is reported on `err`
// (RecordFile reads stop before it).
OpenResult OpenExportFile(FileSystem& fs, const std::string& name, uint32_t length,
                          std::unique_ptr<RecordFile>* file, std::ostream& err);

// After a pass: true when ReadNext stopped at the end of the whole
// records; otherwise a read failed part way, which is written to `err`.
bool ReadToTheEnd(RecordFile& file, const std::string& name, std::ostream& err);

}  // namespace norva
