// Fuzzer for the closing of a year on any file bytes. The input is: two
// bytes for the year (each a digit: ASCII digits stand for themselves), one byte for how
// many 64-byte records (and, when odd, a piece of one) the archive holds
// already, the archive's bytes, then trans.fil's. Whatever the bytes:
// a damaged archive changes nothing; otherwise every whole record of the
// old trans.fil comes out exactly once, unchanged in the archive's new
// tail or behind the Balance Forward records of the new trans.fil (with
// code ZZ when it belongs to the closed years), in its old order; the
// archive's old records stay as they were and trans.bkp is the old file.
//
// The files are written in a temporary folder the fuzzer moves into for
// its whole run: give corpus and artifact paths as absolute paths.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "console/dates.h"
#include "host/fuzz_check.h"
#include "host/test_support.h"
#include "yearend/close_year.h"
#include "yearend/closing_mark.h"

namespace {

using namespace norva;

constexpr size_t kRecord = sizeof(TransactionRecord);

// Points this fuzzer at the closing under test.
CloseYearResult UnderTest(FileSystem& fs, const char year[2]) {
  return CloseYear(fs, year, kDefaultCenturyPivot);
}

TransactionRecord RecordAt(const std::string& bytes, size_t index) {
  TransactionRecord r;
  std::memcpy(&r, bytes.data() + index * kRecord, kRecord);
  return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static testing::ScopedTempDir dir;
  if (size < 3) return 0;
  const char year[2] = {static_cast<char>('0' + (data[0] + 2) % 10),
                        static_cast<char>('0' + (data[1] + 2) % 10)};
  const size_t archiveBytes =
      std::min<size_t>(size - 3, (data[2] / 2) * kRecord + (data[2] % 2) * 7);
  const std::string oldArchive(reinterpret_cast<const char*>(data) + 3, archiveBytes);
  const std::string oldTrans(reinterpret_cast<const char*>(data) + 3 + archiveBytes,
                             size - 3 - archiveBytes);
  const std::string archiveName = ArchiveFileName(year);
  for (const char* name : {kTransactionBackupName, kYearEndWorkFileName}) std::remove(name);
  for (int y = 0; y < 100; ++y)
    std::remove(("trans.a" + std::to_string(y / 10) + std::to_string(y % 10)).c_str());
  testing::WriteFile(kTransactionFileName, oldTrans);
  const bool archiveThere = data[2] != 0;
  if (archiveThere) testing::WriteFile(archiveName, oldArchive);

  std::unique_ptr<FileSystem> fs = NewPosixFileSystem();
  const CloseYearResult result = UnderTest(*fs, year);
  const std::string newTrans = testing::ReadFile(kTransactionFileName);
  const std::string archive = testing::ReadFile(archiveName);
  FUZZ_CHECK(!testing::FileExists(kYearEndWorkFileName));
  FUZZ_CHECK(!testing::FileExists(kClosingMarkName));
  if (archiveThere && oldArchive.size() % kRecord != 0) {
    FUZZ_CHECK(result == CloseYearResult::kArchiveDamaged);
    FUZZ_CHECK(newTrans == oldTrans && archive == oldArchive);
    FUZZ_CHECK(!testing::FileExists(kTransactionBackupName));
    return 0;
  }
  FUZZ_CHECK(result == CloseYearResult::kDone);
  FUZZ_CHECK(testing::ReadFile(kTransactionBackupName) == oldTrans);
  FUZZ_CHECK(newTrans.size() % kRecord == 0 && archive.size() % kRecord == 0);
  FUZZ_CHECK(archive.compare(0, oldArchive.size(), oldArchive) == 0);

  const size_t records = oldTrans.size() / kRecord;
  const size_t archived = (archive.size() - oldArchive.size()) / kRecord;
  const size_t written = newTrans.size() / kRecord;
  FUZZ_CHECK(archived <= records && written >= records - archived);
  const size_t forwards = written - (records - archived);
  FUZZ_CHECK(forwards <= 9);
  for (size_t i = 0; i < forwards; ++i) {
    const TransactionRecord f = RecordAt(newTrans, i);
    FUZZ_CHECK(std::memcmp(f.description, "Balance Forward ", 16) == 0);
    FUZZ_CHECK(i == 0 || RecordAt(newTrans, i - 1).bankNumber < f.bankNumber);
  }
  size_t nextArchived = oldArchive.size() / kRecord;
  size_t nextKept = forwards;
  for (size_t i = 0; i < records; ++i) {
    TransactionRecord r = RecordAt(oldTrans, i);
    const bool closed = InClosedYears(r, year, kDefaultCenturyPivot);
    if (closed && r.clearFlag == 'Y') {
      FUZZ_CHECK(std::memcmp(archive.data() + nextArchived++ * kRecord, &r, kRecord) == 0);
      continue;
    }
    if (closed) std::memcpy(r.categoryCode, "ZZ", 2);
    FUZZ_CHECK(std::memcmp(newTrans.data() + nextKept++ * kRecord, &r, kRecord) == 0);
  }
  FUZZ_CHECK(nextKept == written && nextArchived * kRecord == archive.size());
  return 0;
}
