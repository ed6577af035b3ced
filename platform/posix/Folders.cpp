#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "platform/platform.h"

namespace platform {
namespace {

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

std::string WithSeparator(std::string folder) {
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

}  // namespace

std::string UserDataFolder() {
  std::string base = Environment("XDG_DATA_HOME");
  // Relative values are invalid by the XDG rules and are ignored.
  if (base.empty() || base.front() != '/')
    base = WithSeparator(Environment("HOME")) + ".local/share";
  return WithSeparator(base) + "quillmark/";
}

std::string MakePrivateFolder() {
  std::string base = Environment("XDG_RUNTIME_DIR");
  if (base.empty() || base.front() != '/') base = Environment("TMPDIR");
  if (base.empty() || base.front() != '/') base = "/tmp";
  std::string pattern = WithSeparator(base) + "quillmark-XXXXXX";
  // mkdtemp makes the folder with mode 0700.
  if (!::mkdtemp(pattern.data()))
    throw std::runtime_error("Cannot create a folder in \"" + base + "\". " + std::strerror(errno));
  return pattern + '/';
}

void RemoveFolder(const std::string& path) {
  std::error_code ignored;
  std::filesystem::remove_all(path, ignored);
}

}  // namespace platform
