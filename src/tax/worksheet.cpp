#include "tax/worksheet.h"

#include <algorithm>

namespace norva {
namespace {

// Sets the record's bytes from `first` up to (not including) `last` to '0'.
void Zero(void* first, void* last) {
  std::fill(static_cast<char*>(first), static_cast<char*>(last), '0');
}

}  // namespace

TaxWorksheet::TaxWorksheet() { Zero(this, reinterpret_cast<char*>(this) + sizeof *this); }

void ClearForm1040(TaxWorksheet& w) { Zero(&w.taxYear[1], &w.separator2); }

void ClearScheduleA(TaxWorksheet& w) { Zero(&w.scheduleA, &w.separator4); }

void ClearScheduleB(TaxWorksheet& w) { Zero(&w.scheduleB, &w.separator6); }

}  // namespace norva
