/*
 * Reports the total physical memory in bytes, or 0 when the query fails.
 */
#include <windows.h>

#include "platform/platform.h"

namespace platform {

std::uint64_t PhysicalMemory() {
  MEMORYSTATUSEX status{};
  status.dwLength = sizeof status;
  return ::GlobalMemoryStatusEx(&status) ? status.ullTotalPhys : 0;
}

}  // namespace platform
