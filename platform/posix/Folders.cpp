#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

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

// The runtime folder may be unusable (stale after su, another user's, or full: it is small), so
// the temporary folders are tried after it.
std::string MakePrivateFolder(const std::string& parent) {
  std::string base;
  int error = 0;
  if (!parent.empty()) {
    // Made as the XDG rules ask for the user's data: for the user only.
    for (std::size_t slash = parent.find('/', 1); slash != std::string::npos;
         slash = parent.find('/', slash + 1))
      ::mkdir(parent.substr(0, slash).c_str(), 0700);
    ::mkdir(parent.c_str(), 0700);
  }
  const std::vector<std::string> candidates =
      parent.empty() ? std::vector<std::string>{Environment("XDG_RUNTIME_DIR"),
                                                Environment("TMPDIR"), std::string("/tmp")}
                     : std::vector<std::string>{parent};
  for (const std::string& candidate : candidates) {
    // Relative values are invalid by the XDG rules and are ignored.
    if (candidate.empty() || candidate.front() != '/') continue;
    base = candidate;
    std::string pattern = WithSeparator(base) + "quillmark-XXXXXX";
    // mkdtemp makes the folder with mode 0700.
    if (::mkdtemp(pattern.data())) return pattern + '/';
    error = errno;
  }
  throw std::runtime_error("Cannot create a folder in \"" + base + "\". " + std::strerror(error));
}

// Only the run's own files are removed, and nothing is reached through a symbolic link: not the
// folder itself, which is opened without following one, nor what its entries point to.
void RemoveFolder(const std::string& path) {
  std::string folder = path;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (descriptor < 0) return;
  if (DIR* entries = ::fdopendir(descriptor)) {
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(entries)) {
      const std::string_view name = entry->d_name;
      if (name != "." && name != "..") names.emplace_back(name);
    }
    for (const std::string& name : names) ::unlinkat(descriptor, name.c_str(), 0);
    ::closedir(entries);
  } else {
    ::close(descriptor);
  }
  ::rmdir(folder.c_str());
}

bool MakeLink(const std::string& target, const std::string& link) {
  if (::symlink(target.c_str(), link.c_str()) != 0)
    throw std::runtime_error("Cannot create file \"" + link + "\". " + std::strerror(errno));
  return true;
}

bool IsFolder(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

std::FILE* OpenFile(const std::string& path, const char* mode) {
  return std::fopen(path.c_str(), mode);
}

std::filesystem::path StreamPath(const std::string& path) { return path; }

}  // namespace platform
