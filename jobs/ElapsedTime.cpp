/*
 * Turns tick counts into seconds and formats them for the user: a plain number with the locale's
 * decimal separator, or clock-style progress text. FormatSeconds and ProgressText are independent;
 * LocaleDecimalSeparator supplies the separator FormatSeconds expects.
 */
#include "jobs/ElapsedTime.h"

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cmath>

namespace jobs {

double ElapsedSeconds(std::uint32_t startTicks, std::uint32_t endTicks) {
  // Unsigned subtraction wraps, then the cast makes it signed: start 0xFFFFFF00 and end 0x64 give
  // 356 ticks, 0.356 s; an end before the start gives a negative result.
  return static_cast<std::int32_t>(endTicks - startTicks) / 1000.0;
}

std::string FormatSeconds(double seconds, std::string_view decimalSeparator) {
  char buffer[64];
  const int exponent =
      seconds == 0 ? 0 : static_cast<int>(std::floor(std::log10(std::fabs(seconds))));
  // Fifteen significant digits in fixed notation: as many decimals as are left after the
  // integer digits; to_chars then drops none, so trailing zeros go by hand.
  const int decimals = std::max(0, 14 - exponent);
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, seconds, std::chars_format::fixed, decimals);
  std::string text(buffer, result.ptr);
  if (const auto point = text.find('.'); point != std::string::npos) {
    // 12.5 gives exponent 1, 13 decimals, "12.5000000000000", then "12.5"; 3 becomes "3." and
    // loses its point below.
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
    if (const auto dot = text.find('.'); dot != std::string::npos)
      text.replace(dot, 1, decimalSeparator);
  }
  return text;
}

namespace {

std::string Clock(double seconds) {
  // Negative times show as 0:00, and seconds round to the nearest whole.
  const long whole = std::lround(std::max(0.0, seconds));
  const long minutes = whole / 60, rest = whole % 60;
  // 3725 s gives "1:02:05"; 72 s gives "1:12", with no hour field and unpadded minutes.
  std::string text = minutes >= 60 ? std::to_string(minutes / 60) + ":" : "";
  const long shownMinutes = minutes >= 60 ? minutes % 60 : minutes;
  text += (minutes >= 60 && shownMinutes < 10 ? "0" : "") + std::to_string(shownMinutes) + ":";
  return text + (rest < 10 ? "0" : "") + std::to_string(rest);
}

}  // namespace

std::string ProgressText(int done, int total, double elapsedSeconds, double leftSeconds) {
  std::string text = std::to_string(done) + " of " + std::to_string(total) + ", " +
                     Clock(elapsedSeconds) + " elapsed";
  // A negative estimate means none yet.
  if (leftSeconds >= 0) text += ", about " + Clock(leftSeconds) + " left";
  return text;
}

std::string LocaleDecimalSeparator() {
  const std::lconv* conventions = std::localeconv();
  // Falls back to "." when the C library gives no separator or an empty one.
  return conventions && conventions->decimal_point && *conventions->decimal_point
             ? conventions->decimal_point
             : ".";
}

}  // namespace jobs
