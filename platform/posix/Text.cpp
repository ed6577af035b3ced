#include <clocale>

#include "platform/platform.h"

namespace platform {

std::size_t LastSeparator(std::string_view path, char separator) { return path.rfind(separator); }

// The shell reads the script's bytes as they are, like the file names in it.
std::string_view ScriptBytes(std::string_view text, std::string&) { return text; }

bool ScriptPassesUnchanged(std::string_view) { return true; }

bool ListPassesUnchanged(std::string_view path) { return ScriptPassesUnchanged(path); }

std::string ScriptPathOf(const std::string& path) {
  return ScriptPassesUnchanged(path) ? path : std::string();
}

std::string DecimalSeparator() {
  const std::lconv* conventions = std::localeconv();
  return conventions && conventions->decimal_point && *conventions->decimal_point
             ? conventions->decimal_point
             : ".";
}

}  // namespace platform
