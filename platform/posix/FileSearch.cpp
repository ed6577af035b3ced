#include <dirent.h>
#include <fnmatch.h>

#include <memory>

#include "platform.h"

namespace platform {

std::vector<std::string> FindEntries(const std::string& pattern) {
  const auto slash = pattern.rfind('/');
  const std::string_view whole = pattern;
  const std::string folder(slash == std::string::npos ? "." : slash == 0 ? "/" : whole.substr(0, slash));
  const std::string mask(slash == std::string::npos ? whole : whole.substr(slash + 1));

  std::vector<std::string> names;
  const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
  if (!dir) return names;
  while (const dirent* entry = ::readdir(dir.get())) {
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    // Windows' file search ignores case; the same folder must give the same texts everywhere.
    if (::fnmatch(mask.c_str(), entry->d_name, FNM_CASEFOLD) == 0) names.emplace_back(name);
  }
  return names;
}

}  // namespace platform
