/*
 * Turns a Win32 error code into the system's own message, trims its line ends, and falls back to
 * "System error N." when there is none.
 */
#include "platform/windows/SystemError.h"

namespace platform {

std::string SystemMessage(DWORD error) {
  char* text = nullptr;
  const DWORD length = ::FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<char*>(&text), 0, nullptr);
  // The system allocates the text, which is freed with LocalFree; text stays null on failure.
  std::string_view words(text ? text : "", text ? length : 0);
  while (!words.empty() && (words.back() == '\n' || words.back() == '\r')) words.remove_suffix(1);
  std::string message(words);
  ::LocalFree(text);
  return message.empty() ? "System error " + std::to_string(error) + "." : message;
}

}  // namespace platform
