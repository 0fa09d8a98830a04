// Fuzzer for the checkbook's record readers on any file bytes: the input is
// written as trans.fil, tcode.fil, cknr.fil and bank.fil in a temporary
// folder and read back by every reader. Whatever the bytes, the readers
// return whole records only (a trailing piece is nobody's record), stop at
// the end, and an append lands behind the last whole record.
//
// The files are written in a temporary folder the fuzzer moves into for
// its whole run: give corpus and artifact paths as absolute paths.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "console/norva.h"
#include "host/fuzz_check.h"
#include "host/script_host.h"
#include "host/test_support.h"
#include "household/files.h"
#include "ui/record_file.h"

namespace {

using namespace norva;

// The readers under test, by the names the screens call them. Point these
// at wherever the readers live.
namespace under_test {
bool NextTransaction(RecordFile& file, TransactionRecord& r) {
  return ReadNextTransaction(file, r);
}
bool AppendTransactionRecord(RecordFile& file, const TransactionRecord& r) {
  return AppendTransaction(file, r);
}
bool NextCategory(RecordFile& file, CategoryRecord& r) { return ReadNextCategory(file, r); }
bool FindCategoryRecord(RecordFile& file, const char* code, CategoryRecord& r) {
  return FindCategory(file, code, r);
}
bool CategoryCodes(Norva& n, CategoryCodeList& list) {
  return ReadCategoryCodes(n.host.Files(), list) != OpenResult::kFailed;
}
OpenResult CheckNumbers(FileSystem& fs, CheckNumberTable& t) { return LoadCheckNumberTable(fs, t); }
OpenResult Banks(FileSystem& fs, BankTable& t) { return LoadBankTable(fs, t); }
}  // namespace under_test

std::unique_ptr<File> OpenOrDie(FileSystem& fs, const char* name) {
  std::unique_ptr<File> file;
  FUZZ_CHECK(fs.Open(name, &file) == OpenResult::kOk);
  return file;
}

template <class Record>
std::unique_ptr<RecordFile> OpenRecordsOrDie(FileSystem& fs, const char* name) {
  return std::make_unique<RecordFile>(OpenOrDie(fs, name), static_cast<uint32_t>(sizeof(Record)));
}

void Transactions(FileSystem& fs, size_t size) {
  std::unique_ptr<RecordFile> file = OpenRecordsOrDie<TransactionRecord>(fs, kTransactionFileName);
  TransactionRecord r;
  size_t count = 0;
  while (under_test::NextTransaction(*file, r)) FUZZ_CHECK(++count <= size / sizeof r);
  FUZZ_CHECK(count == size / sizeof r);
  FUZZ_CHECK(!under_test::NextTransaction(*file, r));

  FUZZ_CHECK(under_test::AppendTransactionRecord(*file, BlankTransaction()));
  file.reset();
  // The new record lies right behind the last whole one: a trailing piece
  // was written over, not kept in front of it.
  FUZZ_CHECK(OpenOrDie(fs, kTransactionFileName)->Size() ==
             static_cast<int64_t>((count + 1) * sizeof r));
}

void Categories(FileSystem& fs, size_t size, const uint8_t* data) {
  std::unique_ptr<RecordFile> file = OpenRecordsOrDie<CategoryRecord>(fs, kCategoryFileName);
  CategoryRecord r;
  size_t count = 0;
  size_t live = 0;
  while (under_test::NextCategory(*file, r)) {
    FUZZ_CHECK(++count <= size / sizeof r);
    if (!IsDeleted(r)) ++live;
  }
  FUZZ_CHECK(count == size / sizeof r);

  const char code[2] = {static_cast<char>(size > 0 ? data[0] : 'F'),
                        static_cast<char>(size > 1 ? data[1] : 'D')};
  if (under_test::FindCategoryRecord(*file, code, r)) {
    FUZZ_CHECK(std::memcmp(r.code, code, 2) == 0 && !IsDeleted(r));
    // The cursor stands right behind the record found, so a rewrite lands on it.
    FUZZ_CHECK(file->Cursor() >= 1 && file->Cursor() <= static_cast<int64_t>(count));
  }

  ScriptHost host;
  Norva n(host);
  CategoryCodeList list;
  FUZZ_CHECK(under_test::CategoryCodes(n, list));
  FUZZ_CHECK(list.Size() == live);
}

void CheckNumbers(FileSystem& fs, const uint8_t* data, size_t size) {
  CheckNumberTable table;
  FUZZ_CHECK(under_test::CheckNumbers(fs, table) == OpenResult::kOk);
  const size_t kept = std::min(size, sizeof table);
  const char* bytes = reinterpret_cast<const char*>(&table);
  FUZZ_CHECK(std::memcmp(bytes, data, kept) == 0);
  for (size_t i = kept; i < sizeof table; ++i) FUZZ_CHECK(bytes[i] == '0');
}

void Banks(FileSystem& fs, const uint8_t* data, size_t size) {
  BankTable table;
  FUZZ_CHECK(under_test::Banks(fs, table) == OpenResult::kOk);
  const size_t kept = std::min(size, sizeof table.slots);
  FUZZ_CHECK(table.byteCount == static_cast<int>(kept));
  FUZZ_CHECK(std::memcmp(table.slots, data, kept) == 0);
  FUZZ_CHECK(table.present[0] == '1');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static testing::ScopedTempDir dir;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  for (const char* name :
       {kTransactionFileName, kCategoryFileName, kCheckNumberFileName, kBankFileName}) {
    testing::WriteFile(name, bytes);
  }
  std::unique_ptr<FileSystem> fs = NewPosixFileSystem();
  Transactions(*fs, size);
  Categories(*fs, size, data);
  CheckNumbers(*fs, data, size);
  Banks(*fs, data, size);
  return 0;
}
