#include "jobs/StatusFile.h"

#include <charconv>
#include <cstdio>
#include <memory>
#include <string_view>

#include "platform/platform.h"

namespace jobs {

void TStatusFile::Poll() {
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(platform::OpenFile(path_, "rb"),
                                                             std::fclose);
  if (!file || std::fseek(file.get(), offset_, SEEK_SET) != 0) return;
  char buffer[16384];
  std::size_t read;
  while ((read = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) {
    offset_ += static_cast<long>(read);
    partial_.append(buffer, read);
  }
  std::string_view rest = partial_;
  for (auto end = rest.find('\n'); end != std::string_view::npos; end = rest.find('\n')) {
    ReadLine(rest.substr(0, end));
    rest.remove_prefix(end + 1);
  }
  partial_.erase(0, partial_.size() - rest.size());
}

void TStatusFile::ReadLine(std::string_view line) {
  // cmd's echo ends its lines with CR LF.
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.remove_suffix(1);
  const auto number = [&](std::string_view word) -> std::uint32_t {
    std::uint32_t value = 0;
    std::from_chars(line.data() + word.size(), line.data() + line.size(), value);
    return value;
  };
  if (line.rfind("done ", 0) == 0) {
    ++done_;
  } else if (line.rfind("failed ", 0) == 0) {
    failed_.push_back(number("failed "));
  }
}

}  // namespace jobs
