#include <langinfo.h>
#include <locale.h>
#include <strings.h>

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

namespace {

// The character set of a locale, as Java takes it at start: from the whole environment, and the
// plain C locale's when any of its settings names a locale this system lacks.
bool IsUtf8Locale(const char* name) {
  const locale_t locale = ::newlocale(LC_ALL_MASK, name, locale_t{});
  if (locale == locale_t{}) return false;
  const char* codeset = ::nl_langinfo_l(CODESET, locale);
  const bool utf8 =
      codeset && (::strcasecmp(codeset, "UTF-8") == 0 || ::strcasecmp(codeset, "utf8") == 0);
  ::freelocale(locale);
  return utf8;
}

}  // namespace

// A session in a locale that is not UTF-8 (LANG=C, a Latin-1 one, or a UTF-8 one that was never
// generated) would have Java turn every letter beyond ASCII into another. C.UTF-8 is built into
// glibc; it changes only how Java reads names and messages, never the parser's own encodings.
TJavaLocale JavaLocale() {
  if (IsUtf8Locale("")) return {"", TNamesJavaReads::Utf8};
  if (IsUtf8Locale("C.UTF-8")) return {"C.UTF-8", TNamesJavaReads::Utf8};
  return {"", TNamesJavaReads::Ascii};
}

std::string DecimalSeparator() {
  const std::lconv* conventions = std::localeconv();
  return conventions && conventions->decimal_point && *conventions->decimal_point
             ? conventions->decimal_point
             : ".";
}

}  // namespace platform
