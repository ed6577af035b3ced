#include <windows.h>

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "platform/platform.h"
#include "platform/windows/CodePages.h"
#include "platform/windows/SystemError.h"

namespace platform {
namespace {

class THandle {
 public:
  explicit THandle(HANDLE handle) : handle_(handle) {}
  ~THandle() {
    if (handle_ != INVALID_HANDLE_VALUE) ::CloseHandle(handle_);
  }
  THandle(const THandle&) = delete;
  THandle& operator=(const THandle&) = delete;
  HANDLE Get() const { return handle_; }
  bool Close() { return ::CloseHandle(std::exchange(handle_, INVALID_HANDLE_VALUE)) != 0; }

 private:
  HANDLE handle_;
};

[[noreturn]] void Fail(const std::string& path, DWORD error) {
  throw std::runtime_error("Cannot write file \"" + path + "\". " + SystemMessage(error));
}

// The user's data folder sits in a folder that the system keeps; only it may be missing.
void MakeFolderOf(const std::string& path) {
  const std::size_t last = LastSeparator(path, '\\');
  if (last == std::string::npos) return;
  const std::string folder = path.substr(0, last);
  if (!::CreateDirectoryW(WideFromCore(folder).c_str(), nullptr) &&
      ::GetLastError() != ERROR_ALREADY_EXISTS)
    Fail(folder, ::GetLastError());
}

void WriteAll(const THandle& file, std::string_view bytes, const std::string& path) {
  while (!bytes.empty()) {
    DWORD written = 0;
    const DWORD size = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
    if (!::WriteFile(file.Get(), bytes.data(), size, &written, nullptr))
      Fail(path, ::GetLastError());
    bytes.remove_prefix(written);
  }
  if (!::FlushFileBuffers(file.Get())) Fail(path, ::GetLastError());
}

}  // namespace

std::optional<TFileStamp> FileStamp(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!::GetFileAttributesExW(WideFromCore(path).c_str(), GetFileExInfoStandard, &data) ||
      (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
    return std::nullopt;
  // File times count 100 ns from 1601.
  constexpr std::int64_t kFrom1601To1970 = 116444736000000000;
  const std::int64_t ticks =
      (static_cast<std::int64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) |
      data.ftLastWriteTime.dwLowDateTime;
  return TFileStamp{(static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow,
                    (ticks - kFrom1601To1970) * 100};
}

std::optional<std::string> ReadWholeFile(const std::string& path) {
  const THandle file(::CreateFileW(WideFromCore(path).c_str(), GENERIC_READ,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  LARGE_INTEGER size{};
  if (file.Get() == INVALID_HANDLE_VALUE || !::GetFileSizeEx(file.Get(), &size))
    return std::nullopt;
  std::string content(static_cast<std::size_t>(size.QuadPart), '\0');
  std::size_t filled = 0;
  while (filled < content.size()) {
    DWORD got = 0;
    const DWORD wanted =
        static_cast<DWORD>(std::min<std::size_t>(content.size() - filled, 1u << 30));
    if (!::ReadFile(file.Get(), content.data() + filled, wanted, &got, nullptr))
      return std::nullopt;
    if (got == 0) break;
    filled += got;
  }
  content.resize(filled);
  return content;
}

void AppendDurably(const std::string& path, std::string_view bytes) {
  MakeFolderOf(path);
  THandle file(::CreateFileW(WideFromCore(path).c_str(), FILE_APPEND_DATA,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (file.Get() == INVALID_HANDLE_VALUE) Fail(path, ::GetLastError());
  WriteAll(file, bytes, path);
  if (!file.Close()) Fail(path, ::GetLastError());
}

void ReplaceDurably(const std::string& path, std::string_view bytes) {
  MakeFolderOf(path);
  const std::string fresh = path + ".new";
  {
    THandle file(::CreateFileW(WideFromCore(fresh).c_str(), GENERIC_WRITE, 0, nullptr,
                               CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.Get() == INVALID_HANDLE_VALUE) Fail(fresh, ::GetLastError());
    WriteAll(file, bytes, fresh);
    if (!file.Close()) Fail(fresh, ::GetLastError());
  }
  if (!::MoveFileExW(WideFromCore(fresh).c_str(), WideFromCore(path).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    Fail(path, ::GetLastError());
}

bool RemoveFile(const std::string& path) { return ::DeleteFileW(WideFromCore(path).c_str()) != 0; }

}  // namespace platform
