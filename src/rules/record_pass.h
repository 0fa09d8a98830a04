// A read-only pass over a file of transactions (trans.fil or an archive),
// for the rules check and the suggestions.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "host/file_system.h"
#include "household/files.h"

namespace norva {

// The signed amount of a record in cents, from the bank's side: checks
// and service charges below zero (a ten's complement amount read as the
// arithmetic reads it, a space as a zero digit). kNoAmount (rules/rules.h)
// when a byte of the amount is neither a digit nor a space.
int64_t RecordCents(const TransactionRecord& record);

// Opens `name` of `fs` for reading only and hands every live (not deleted)
// whole record to `each`, in file order. kNotFound when the file is not
// there (nothing handed over); kFailed, with `error` saying which file and
// why, when it could not be opened or a read failed part way.
OpenResult ForEachTransaction(FileSystem& fs, const std::string& name,
                              const std::function<void(const TransactionRecord&)>& each,
                              std::string* error);

}  // namespace norva
