// Fuzzer for the reader of the spool and its index, as the viewer of
// printouts uses them: the input's first two bytes give the length of the
// index (norva.pri) that follows them, the rest is the spool (norva.prn);
// both are written in a temporary folder and read back. Whatever the
// bytes, the jobs found cover the spool from its first byte to its last,
// one after the other, each page inside its job; the index left behind
// reads back as those jobs; every page renders within its column limit;
// the UTF-8 text of the spool keeps its form feeds.
//
// The files are written in a temporary folder the fuzzer moves into for
// its whole run: give corpus and artifact paths as absolute paths.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/file_system.h"
#include "host/fuzz_check.h"
#include "host/printout.h"
#include "host/test_support.h"

namespace {

using namespace norva;

void CheckJobs(const std::vector<PrintJobPages>& jobs, int64_t size) {
  FUZZ_CHECK(jobs.empty() == (size == 0));
  int64_t at = 0;
  for (const PrintJobPages& job : jobs) {
    FUZZ_CHECK(job.start == at && job.end > job.start);
    FUZZ_CHECK(!job.pages.empty() && job.pages.front() == job.start);
    for (size_t p = 1; p < job.pages.size(); ++p) {
      FUZZ_CHECK(job.pages[p] > job.pages[p - 1] && job.pages[p] < job.end);
    }
    at = job.end;
  }
  FUZZ_CHECK(at == size);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static testing::ScopedTempDir dir;
  if (size < 2) return 0;
  const size_t indexLength = std::min<size_t>(data[0] | (data[1] << 8), size - 2);
  const std::string index(reinterpret_cast<const char*>(data + 2), indexLength);
  const std::string spool(reinterpret_cast<const char*>(data + 2 + indexLength),
                          size - 2 - indexLength);
  testing::WriteFile("norva.pri", index);
  testing::WriteFile("norva.prn", spool);

  std::unique_ptr<FileSystem> files = NewPosixFileSystem();
  std::unique_ptr<File> file;
  FUZZ_CHECK(files->OpenForReading("norva.prn", &file) == OpenResult::kOk);
  const int64_t length = static_cast<int64_t>(spool.size());
  const std::vector<PrintJobPages> jobs = LoadSpoolIndex(*files, "norva.pri", *file, length);
  CheckJobs(jobs, length);
  std::vector<PrintJobPages> written;
  if (length > 0) {
    FUZZ_CHECK(ParseSpoolIndex(testing::ReadFile("norva.pri"), &written));
    FUZZ_CHECK(written == jobs);
  }

  const auto* bytes = reinterpret_cast<const uint8_t*>(spool.data());
  for (const PrintJobPages& job : jobs) {
    for (size_t p = 0; p < job.pages.size(); ++p) {
      const int64_t end = p + 1 < job.pages.size() ? job.pages[p + 1] : job.end;
      const size_t from = static_cast<size_t>(job.pages[p]);
      for (const std::string& line : RenderPage(bytes + from, static_cast<size_t>(end) - from))
        FUZZ_CHECK(line.size() <= static_cast<size_t>(kMaxPageColumns));
    }
  }
  const std::string text = PrintoutAsUtf8(bytes, spool.size());
  FUZZ_CHECK(std::count(text.begin(), text.end(), '\f') ==
             std::count(spool.begin(), spool.end(), '\f'));
  return 0;
}
