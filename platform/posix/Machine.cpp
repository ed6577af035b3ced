/*
 * Reports physical memory in bytes as page count times page size, or 0 when sysconf cannot tell.
 */
#include <unistd.h>

#include "platform/platform.h"

namespace platform {

std::uint64_t PhysicalMemory() {
  const long pages = ::sysconf(_SC_PHYS_PAGES), pageSize = ::sysconf(_SC_PAGE_SIZE);
  return pages > 0 && pageSize > 0
             ? static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize)
             : 0;
}

}  // namespace platform
