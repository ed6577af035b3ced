// Text in the Windows code pages, where a double-byte character's second byte may equal an ASCII
// separator, and where a conversion may silently put a look-alike in place of a letter.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

std::size_t LastSeparatorIn(std::string_view path, char separator, UINT codePage);

std::wstring WideFrom(std::string_view text, UINT codePage);

// `wide` in a code page, with "?" for each letter the code page lacks, never a look-alike ("L"
// for "Ł") that could name another file. "?" is in no Windows name, so a path holding one is
// known not to name the file it came from.
std::string NarrowFrom(std::wstring_view wide, UINT codePage);

// The ANSI form of a name the system gives in UTF-16.
inline std::string AnsiFrom(std::wstring_view wide) { return NarrowFrom(wide, CP_ACP); }

}  // namespace platform
