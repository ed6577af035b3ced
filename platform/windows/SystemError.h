// The system's own words for a Win32 error code.
#pragma once

#include <windows.h>

#include <string>

namespace platform {

std::string SystemMessage(DWORD error);

}  // namespace platform
