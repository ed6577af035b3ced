#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace jobs {

// Seconds between two tick counts; the difference is taken as a signed 32-bit number, so a tick
// count that wrapped in between still gives the right answer.
double ElapsedSeconds(std::uint32_t startTicks, std::uint32_t endTicks);

// Fixed notation, at most 15 significant digits, no trailing zeros, no separator for a whole
// number, and the given decimal separator.
std::string FormatSeconds(double seconds, std::string_view decimalSeparator);

// "3 of 20, 0:12 elapsed, about 1:20 left", the estimate left out while there is none.
std::string ProgressText(int done, int total, double elapsedSeconds, double leftSeconds);

// The user's decimal separator.
std::string LocaleDecimalSeparator();

}  // namespace jobs
