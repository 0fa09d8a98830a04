/*
 * Turns the outcomes of opening or summing record files into a plain yes or no, so that a report
 * only has to stop on false. Whatever went wrong has by then been shown to the user and answered
 * with a key.
 */
#include "reports/report_files.h"

#include "console/keyboard.h"
#include "console/screen.h"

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

bool BuildCategorySummary(Norva& n, SummaryScope scope, const char* month,
                          CategorySummaryTable& table) {
  const char* failed = nullptr;
  switch (SumCategories(n.host, n.currentBank, scope, month, table, &failed)) {
    case SummaryResult::kOk:
      return true;
    case SummaryResult::kOpenFailed:
      // SumCategories hands back the file name through `failed`, which is used for this result
      // alone.
      ShowOpenError(n, failed);
      return false;
    case SummaryResult::kNoStorage:
      ShowError(n, kSummaryNoStorage);
      // Keeps the message up until a key comes; ShowOpenError does its own waiting.
      WaitForAnyKey(n);
      return false;
  }
  return false;
}

}  // namespace norva
