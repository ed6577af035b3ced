#include <dirent.h>

#include <memory>

#include "platform/platform.h"

namespace platform {
namespace {

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// A mask with * (any run of bytes) and ? (any one byte), matched as Windows' file search does:
// ASCII letters without regard to case, whatever the user's locale. Names are plain bytes here,
// so one that is not valid text in that locale matches all the same.
bool MatchesMask(std::string_view name, std::string_view mask) {
  std::size_t n = 0, m = 0;
  std::size_t starMask = std::string_view::npos, starName = 0;
  while (n < name.size()) {
    if (m < mask.size() && (mask[m] == '?' || LowerAscii(mask[m]) == LowerAscii(name[n]))) {
      ++n, ++m;
    } else if (m < mask.size() && mask[m] == '*') {
      starMask = m++, starName = n;
    } else if (starMask != std::string_view::npos) {
      m = starMask + 1, n = ++starName;  // let the last * take one more byte
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == '*') ++m;
  return m == mask.size();
}

}  // namespace

void FindEntries(const std::string& pattern, const std::function<void(std::string_view)>& found) {
  const auto slash = pattern.rfind('/');
  const std::string_view whole = pattern;
  const std::string folder(slash == std::string::npos ? "."
                           : slash == 0               ? "/"
                                                      : whole.substr(0, slash));
  const std::string_view mask = slash == std::string::npos ? whole : whole.substr(slash + 1);

  const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
  if (!dir) return;
  while (const dirent* entry = ::readdir(dir.get())) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != ".." && MatchesMask(name, mask)) found(name);
  }
}

// Names are bytes to the file system: "Report.txt" and "report.txt" are two files.
std::string_view PathKey(std::string_view path, std::string&) { return path; }

}  // namespace platform
