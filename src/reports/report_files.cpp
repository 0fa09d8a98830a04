#include "reports/report_files.h"

namespace norva {
namespace {

template <class Source>
bool OpenForReport(Norva& n, Source& source, const char* name) {
  if (source.Open(n.host.Files(), name) != OpenResult::kFailed) return true;
  ShowOpenError(n, name);
  return false;
}

}  // namespace

bool OpenTransactionsForReport(Norva& n, TransactionSource& source) {
  return OpenForReport(n, source, kTransactionFileName);
}

bool OpenCategoriesForReport(Norva& n, CategorySource& source) {
  return OpenForReport(n, source, kCategoryFileName);
}

bool NextLiveCategory(CategorySource& source, CategoryRecord& record) {
  while (source.Next(record)) {
    if (!IsDeleted(record)) return true;
  }
  return false;
}

}  // namespace norva
