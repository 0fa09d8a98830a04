/*
 * Advances a category source past deleted records until a live one turns up.
 */
#include "household/record_source.h"

namespace norva {

bool NextLiveCategory(CategorySource& source, CategoryRecord& record) {
  while (source.Next(record)) {
    if (!IsDeleted(record)) return true;
  }
  return false;
}

}  // namespace norva
