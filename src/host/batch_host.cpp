/*
 * Local calendar date for BatchHost, with tm's year and month bases undone, and its heap blocks.
 */
#include "host/batch_host.h"

#include <ctime>
#include <new>

namespace norva {

HostDate BatchHost::Today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return HostDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

std::unique_ptr<uint8_t[]> BatchHost::AllocateBlock(size_t bytes) {
  // Null when memory runs out, instead of an exception; the bytes are not initialized.
  return std::unique_ptr<uint8_t[]>(new (std::nothrow) uint8_t[bytes]);
}

}  // namespace norva
