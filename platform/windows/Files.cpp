/*
 * Windows file access by UTF-8 paths, each turned into UTF-16 for the wide calls. It covers a
 * file's stamp, reading a whole file, durable appends and replacements, and whole-file locks.
 * THandle owns each open handle so that every early return or throw closes it. Failures to write
 * throw through Fail with the system's message. Each writer first creates the file's immediate
 * folder.
 */
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "platform/platform.h"
#include "platform/windows/CodePages.h"
#include "platform/windows/SystemError.h"

namespace platform {
namespace {

// Owns one handle, with INVALID_HANDLE_VALUE meaning none. Release hands the handle out so the
// destructor no longer closes it.
class THandle {
 public:
  explicit THandle(HANDLE handle) : handle_(handle) {}
  ~THandle() {
    if (handle_ != INVALID_HANDLE_VALUE) ::CloseHandle(handle_);
  }
  THandle(const THandle&) = delete;
  THandle& operator=(const THandle&) = delete;
  HANDLE Get() const { return handle_; }
  // Leaves the handle invalid so the destructor does not close it again, and reports whether
  // closing worked so writers can fail on it.
  bool Close() { return ::CloseHandle(std::exchange(handle_, INVALID_HANDLE_VALUE)) != 0; }
  HANDLE Release() { return std::exchange(handle_, INVALID_HANDLE_VALUE); }

 private:
  HANDLE handle_;
};

[[noreturn]] void Fail(const std::string& path, DWORD error) {
  throw std::runtime_error("Cannot write file \"" + path + "\". " + SystemMessage(error));
}

// The user's data folder sits in a folder that the system keeps; only it may be missing.
void MakeFolderOf(const std::string& path) {
  // Only the last folder of the path is made. A path without a backslash has none to make.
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
    // WriteFile takes a DWORD count, so a 3 GiB buffer goes out as three 1 GiB calls. A short
    // write continues from what was written.
    const DWORD size = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
    if (!::WriteFile(file.Get(), bytes.data(), size, &written, nullptr))
      Fail(path, ::GetLastError());
    bytes.remove_prefix(written);
  }
  // The data is on disk before the call returns.
  if (!::FlushFileBuffers(file.Get())) Fail(path, ::GetLastError());
}

}  // namespace

// Returns nullopt for a path that is missing, cannot be opened or is a folder.
// FILE_FLAG_BACKUP_SEMANTICS lets a folder open, so the Directory check can reject it.
std::optional<TFileStamp> FileStamp(const std::string& path) {
  // Only the attributes are read, so a file another program holds open still gives its stamp.
  const THandle file(::CreateFileW(WideFromCore(path).c_str(), FILE_READ_ATTRIBUTES,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  FILE_BASIC_INFO basic{};
  FILE_STANDARD_INFO standard{};
  if (file.Get() == INVALID_HANDLE_VALUE ||
      !::GetFileInformationByHandleEx(file.Get(), FileBasicInfo, &basic, sizeof basic) ||
      !::GetFileInformationByHandleEx(file.Get(), FileStandardInfo, &standard, sizeof standard) ||
      standard.Directory)
    return std::nullopt;
  // The 128-bit id of ReFS where the volume gives one, else NTFS's 64-bit file index.
  std::uint64_t id = 0;
  FILE_ID_INFO fileId{};
  BY_HANDLE_FILE_INFORMATION information{};
  if (::GetFileInformationByHandleEx(file.Get(), FileIdInfo, &fileId, sizeof fileId)) {
    std::uint64_t halves[2];
    static_assert(sizeof halves == sizeof fileId.FileId.Identifier);
    std::memcpy(halves, fileId.FileId.Identifier, sizeof halves);
    // Folds the 128 bits into 64. When neither query works, the id stays 0.
    id = halves[0] ^ (halves[1] * 0x9E3779B97F4A7C15ull);
  } else if (::GetFileInformationByHandle(file.Get(), &information)) {
    id = (static_cast<std::uint64_t>(information.nFileIndexHigh) << 32) | information.nFileIndexLow;
  }
  // File times count 100 ns from 1601.
  constexpr std::int64_t kFrom1601To1970 = 116444736000000000;
  // Nanoseconds since 1970. For example, a time 10 ticks past kFrom1601To1970 gives 1000.
  const auto nanoseconds = [](const LARGE_INTEGER& time) {
    return (time.QuadPart - kFrom1601To1970) * 100;
  };
  return TFileStamp{static_cast<std::uint64_t>(standard.EndOfFile.QuadPart),
                    nanoseconds(basic.LastWriteTime), nanoseconds(basic.ChangeTime), id};
}

std::optional<std::string> ReadWholeFile(const std::string& path) {
  const THandle file(::CreateFileW(WideFromCore(path).c_str(), GENERIC_READ,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  LARGE_INTEGER size{};
  if (file.Get() == INVALID_HANDLE_VALUE || !::GetFileSizeEx(file.Get(), &size))
    return std::nullopt;
  // The buffer is sized once from the file's size. Growth after that is not read, and a file that
  // shrinks ends the loop at a zero read, with resize keeping only what was read.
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
  // OPEN_ALWAYS creates a missing file, and FILE_APPEND_DATA places every write at its end, even
  // with other writers.
  THandle file(::CreateFileW(WideFromCore(path).c_str(), FILE_APPEND_DATA,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (file.Get() == INVALID_HANDLE_VALUE) Fail(path, ::GetLastError());
  WriteAll(file, bytes, path);
  if (!file.Close()) Fail(path, ::GetLastError());
}

// Readers of path keep the old content until the move puts the fully flushed new file in its
// place.
void ReplaceDurably(const std::string& path, std::string_view bytes) {
  MakeFolderOf(path);
  // A name of this process's own, new: CREATE_NEW fails where another has it.
  static std::atomic<unsigned> made{0};
  std::string fresh;
  for (;;) {
    // Gives names like "a.txt.new-4120-0". The counter is shared by every call and thread, so two
    // calls in one process never pick the same name.
    fresh = path + ".new-" + std::to_string(::GetCurrentProcessId()) + "-" + std::to_string(made++);
    THandle file(::CreateFileW(WideFromCore(fresh).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.Get() == INVALID_HANDLE_VALUE) {
      if (::GetLastError() == ERROR_FILE_EXISTS) continue;
      Fail(fresh, ::GetLastError());
    }
    try {
      WriteAll(file, bytes, fresh);
    } catch (...) {
      // A half-written file is closed and deleted before the error goes on.
      file.Close();
      ::DeleteFileW(WideFromCore(fresh).c_str());
      throw;
    }
    if (!file.Close()) Fail(fresh, ::GetLastError());
    break;
  }
  if (!::MoveFileExW(WideFromCore(fresh).c_str(), WideFromCore(path).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    // Taken before DeleteFileW, which would overwrite the last error.
    const DWORD error = ::GetLastError();
    ::DeleteFileW(WideFromCore(fresh).c_str());
    Fail(path, error);
  }
}

namespace {

HANDLE OpenLockFile(const std::string& path, DWORD disposition) {
  // Every sharing mode is allowed so other processes can open the same file to contend for its
  // lock.
  return ::CreateFileW(WideFromCore(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, disposition,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

bool LockWhole(HANDLE file, DWORD flags) {
  OVERLAPPED from{};
  // The zeroed OVERLAPPED starts the range at offset 0, and MAXDWORD in both halves covers every
  // byte, so the lock spans the whole file whatever its size.
  return ::LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | flags, 0, MAXDWORD, MAXDWORD, &from) != 0;
}

}  // namespace

// Creates the lock file if missing and blocks until the lock is granted.
TFileLock::TFileLock(const std::string& path) {
  MakeFolderOf(path);
  THandle file(OpenLockFile(path, OPEN_ALWAYS));
  if (file.Get() == INVALID_HANDLE_VALUE || !LockWhole(file.Get(), 0)) Fail(path, ::GetLastError());
  handle_ = reinterpret_cast<std::intptr_t>(file.Release());
}

// Never creates the file. A missing lock file or a lock held elsewhere both give nullopt at once.
std::optional<TFileLock> TFileLock::TryTake(const std::string& path) {
  THandle file(OpenLockFile(path, OPEN_EXISTING));
  if (file.Get() == INVALID_HANDLE_VALUE || !LockWhole(file.Get(), LOCKFILE_FAIL_IMMEDIATELY))
    return std::nullopt;
  TFileLock lock;
  lock.handle_ = reinterpret_cast<std::intptr_t>(file.Release());
  return lock;
}

// The moved-from lock holds -1, so its destructor closes nothing.
TFileLock::TFileLock(TFileLock&& other) noexcept : handle_(std::exchange(other.handle_, -1)) {}

// Closing the handle lets go of the lock.
TFileLock::~TFileLock() {
  if (handle_ != -1) ::CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

bool RemoveFile(const std::string& path) { return ::DeleteFileW(WideFromCore(path).c_str()) != 0; }

}  // namespace platform
