// Text between the system's UTF-16 and the bytes of the core (UTF-8) or of a code page, where a
// conversion may silently put a look-alike in place of a letter.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace platform {

std::wstring WideFrom(std::string_view text, UINT codePage);

// `wide` in a code page, with "?" for each letter the code page lacks, never a look-alike ("L"
// for "Ł") that could name another file. "?" is in no Windows name, so a path holding one is
// known not to name the file it came from. In UTF-8 only half a surrogate pair is lacking.
std::string NarrowFrom(std::wstring_view wide, UINT codePage);

// The core's form of a name the system gives in UTF-16, and back.
inline std::string CoreFrom(std::wstring_view wide) { return NarrowFrom(wide, CP_UTF8); }
inline std::wstring WideFromCore(std::string_view path) { return WideFrom(path, CP_UTF8); }

}  // namespace platform
