/*
 * Reads a transaction file once from front to back, handing each live record to a callback, and
 * turns a stored amount into signed cents.
 */
#include "rules/record_pass.h"

#include <memory>

#include "rules/rules.h"
#include "ui/record_file.h"

namespace norva {

int64_t RecordCents(const TransactionRecord& record) {
  int64_t value = 0;
  for (char c : record.amount) {
    if (c != ' ' && (c < '0' || c > '9')) return kNoAmount;
    value = value * 10 + (c == ' ' ? 0 : c - '0');
  }
  // 999999900 becomes -100, that is -1.00; a type that subtracts then turns it into +100.
  if (record.amount[0] == '9') value -= 1000000000;  // ten's complement of 9 digits
  return SubtractsFromBalance(record.type) ? -value : value;
}

OpenResult ForEachTransaction(FileSystem& fs, const std::string& name,
                              const std::function<void(const TransactionRecord&)>& each,
                              std::string* error) {
  std::unique_ptr<File> opened;
  const OpenResult result = fs.OpenForReading(name, &opened);
  if (result == OpenResult::kNotFound) return result;
  if (result != OpenResult::kOk) {
    const std::string why = fs.LastErrorReason();
    *error = name + " cannot be opened" + (why.empty() ? "" : ": " + why);
    return result;
  }
  RecordFile file(std::move(opened), sizeof(TransactionRecord));
  // One buffer serves the whole pass, so a callback must copy what it wants to keep.
  TransactionRecord record;
  while (file.ReadNext(&record)) {
    if (!IsDeletedRecord(&record)) each(record);
  }
  // ReadNext also ends the loop when a read fails; a cursor short of the count tells that from the
  // real end.
  if (file.Cursor() != file.Count()) {
    *error = name + " could not be read to its end";
    return OpenResult::kFailed;
  }
  return OpenResult::kOk;
}

}  // namespace norva
