// Scanning bytes in a Windows code page, where a double-byte character's second byte may equal
// an ASCII separator.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string_view>

namespace platform {

std::size_t LastSeparatorIn(std::string_view path, char separator, UINT codePage);

}  // namespace platform
