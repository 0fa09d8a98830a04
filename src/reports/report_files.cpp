#include "reports/report_files.h"

#include <string>

#include "console/keyboard.h"
#include "console/screen.h"

namespace norva {
namespace {

template <class Source>
bool OpenForReport(Norva& n, Source& source, const char* name, std::string_view upperName) {
  if (source.Open(n.host.Files(), name) != OpenResult::kFailed) return true;
  ShowReportFileError(n, upperName);
  return false;
}

}  // namespace

bool OpenTransactionsForReport(Norva& n, TransactionSource& source) {
  return OpenForReport(n, source, kTransactionFileName, "TRANS.FIL");
}

bool OpenCategoriesForReport(Norva& n, CategorySource& source) {
  return OpenForReport(n, source, kCategoryFileName, "TCODE.FIL");
}

bool NextLiveCategory(CategorySource& source, CategoryRecord& record) {
  while (source.Next(record)) {
    if (!IsDeleted(record)) return true;
  }
  return false;
}

void ShowReportFileError(Norva& n, std::string_view upperName) {
  ClearScreen(n);
  std::string text = "Open Error ";
  text += upperName;
  PutText(n, text, 5, 10);
  WaitForAnyKey(n);
}

}  // namespace norva
