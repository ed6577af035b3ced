/*
 * Answers POSIX questions about the host: path separator, shell, program folder, whether a program
 * is on PATH, the locale's character set and a millisecond tick.
 */
#include <langinfo.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace platform {

char PathSeparator() { return '/'; }

TShell NativeShell() { return TShell::PosixShell; }

bool CommandsHaveOwnConsoles() { return false; }

std::string ProgramFolder() {
  std::string path(4096, '\0');
  // On failure, such as no /proc, the working folder "./" stands in.
  const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
  if (length <= 0) return "./";
  path.resize(static_cast<std::size_t>(length));
  return path.substr(0, path.rfind('/') + 1);
}

bool OnSearchPath(std::string_view program) {
  const char* searchPath = std::getenv("PATH");
  std::string_view folders = searchPath ? searchPath : "";
  for (;;) {
    // For PATH "/usr/bin::/bin" this checks "/usr/bin", then "." for the empty middle entry, then
    // "/bin". An unset PATH checks only ".".
    const std::size_t end = std::min(folders.find(':'), folders.size());
    // An empty entry is the working folder, as the shell takes it.
    const std::string folder = end == 0 ? std::string(".") : std::string(folders.substr(0, end));
    if (::access((folder + "/" + std::string(program)).c_str(), X_OK) == 0) return true;
    if (end == folders.size()) return false;
    folders.remove_prefix(end + 1);
  }
}

std::string SystemEncoding() {
  const char* codeset = ::nl_langinfo(CODESET);
  // glibc's name for plain ASCII, which Java calls by its common name.
  if (!codeset || !*codeset || std::string_view(codeset) == "ANSI_X3.4-1968") return "US-ASCII";
  return codeset;
}

std::uint32_t TickCount() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  const auto milliseconds = static_cast<std::uint64_t>(now.tv_sec) * 1000u +
                            static_cast<std::uint64_t>(now.tv_nsec) / 1000000u;
  // Only the low 32 bits are kept, so the count wraps about every 49.7 days.
  return static_cast<std::uint32_t>(milliseconds);
}

}  // namespace platform
