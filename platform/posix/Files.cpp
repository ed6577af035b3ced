/*
 * Reads and writes whole files so that completed writes survive a crash: appends and replacements
 * are flushed with fsync, and the folder is synced whenever a name in it is new or changed.
 * Replacement writes a temporary file beside the target and renames it over the target.
 * TDescriptor closes its descriptor when it leaves scope, and its Close lets a caller check
 * whether closing failed. MakeFolders runs before every write and every lock, making missing
 * parents for the user only. TFileLock keeps an exclusive flock on its descriptor for as long as
 * it lives.
 */
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "platform/platform.h"

namespace platform {
namespace {

// A negative value means no descriptor, so a failed open needs no special case; Close stores -1 so
// the destructor never closes twice.
class TDescriptor {
 public:
  explicit TDescriptor(int descriptor) : descriptor_(descriptor) {}
  ~TDescriptor() {
    if (descriptor_ >= 0) ::close(descriptor_);
  }
  TDescriptor(const TDescriptor&) = delete;
  TDescriptor& operator=(const TDescriptor&) = delete;
  int Get() const { return descriptor_; }
  // Closes now, so that a failure to close is seen.
  int Close() { return ::close(std::exchange(descriptor_, -1)); }

 private:
  int descriptor_;
};

// Callers that make another call first keep errno beforehand, because that call may change it.
[[noreturn]] void Fail(const std::string& path, int error) {
  throw std::runtime_error("Cannot write file \"" + path + "\". " + std::strerror(error));
}

// "a/b/c.txt" gives "a/b", "c.txt" gives "." and "/c.txt" gives "/".
std::string FolderOfFile(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// Makes a folder and those above it that are missing, as the XDG rules ask, for the user only.
void MakeFolders(const std::string& folder) {
  // The recursion stops at the first existing folder, and "." and "/" always exist, so the missing
  // folders are made from the top down.
  if (folder.empty() || IsFolder(folder)) return;
  MakeFolders(FolderOfFile(folder));
  // EEXIST is accepted because the folder may appear between IsFolder and mkdir.
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) Fail(folder, errno);
}

void WriteAll(int descriptor, std::string_view bytes, const std::string& path) {
  while (!bytes.empty()) {
    // A write may take fewer bytes than asked; the loop resumes after those bytes and retries on
    // EINTR.
    const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      Fail(path, errno);
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

// A new name in a folder lasts a crash only once the folder itself is on the disk.
void SyncFolder(const std::string& folder) {
  // A folder that cannot be opened is not synced, and the result of fsync is not checked.
  const TDescriptor descriptor(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (descriptor.Get() >= 0) ::fsync(descriptor.Get());
}

}  // namespace

// Folders count as absent. Times become nanoseconds, so tv_sec 2 with tv_nsec 5 gives 2000000005.
std::optional<TFileStamp> FileStamp(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0 || S_ISDIR(status.st_mode)) return std::nullopt;
  const auto nanoseconds = [](const timespec& time) {
    return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
  };
  return TFileStamp{static_cast<std::uint64_t>(status.st_size), nanoseconds(status.st_mtim),
                    nanoseconds(status.st_ctim), static_cast<std::uint64_t>(status.st_ino)};
}

std::optional<std::string> ReadWholeFile(const std::string& path) {
  const TDescriptor descriptor(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat status {};
  if (descriptor.Get() < 0 || ::fstat(descriptor.Get(), &status) != 0) return std::nullopt;
  // The buffer starts at the reported size, and 64 KiB more is added whenever it fills, so a file
  // that has grown is still read to its end.
  std::string content(static_cast<std::size_t>(status.st_size), '\0');
  std::size_t filled = 0;
  for (;;) {
    if (filled == content.size()) content.resize(content.size() + 65536);
    const ssize_t got = ::read(descriptor.Get(), content.data() + filled, content.size() - filled);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return std::nullopt;
    if (got == 0) break;
    filled += static_cast<std::size_t>(got);
  }
  // Drops the unused room, which also covers a file that shrank while it was read.
  content.resize(filled);
  return content;
}

void AppendDurably(const std::string& path, std::string_view bytes) {
  const std::string folder = FolderOfFile(path);
  MakeFolders(folder);
  // Checked before the open, because O_CREAT hides whether the file is new; only a new name needs
  // its folder synced.
  const bool existed = FileStamp(path).has_value();
  TDescriptor descriptor(
      ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
  if (descriptor.Get() < 0) Fail(path, errno);
  WriteAll(descriptor.Get(), bytes, path);
  // Any fsync or close failure throws, so the caller never believes unflushed bytes are saved.
  if (::fsync(descriptor.Get()) != 0 || descriptor.Close() != 0) Fail(path, errno);
  if (!existed) SyncFolder(folder);
}

void ReplaceDurably(const std::string& path, std::string_view bytes) {
  const std::string folder = FolderOfFile(path);
  MakeFolders(folder);
  // mkostemp replaces the six X's, so the temporary file sits in the same folder and rename stays
  // within one file system.
  std::string fresh = path + ".new-XXXXXX";
  // mkstemp makes a new file of mode 0600 under a name no other process has.
  TDescriptor descriptor(::mkostemp(fresh.data(), O_CLOEXEC));
  if (descriptor.Get() < 0) Fail(fresh, errno);
  WriteAll(descriptor.Get(), bytes, fresh);
  // errno is kept before unlink can change it, and the partial temporary file is removed.
  if (::fsync(descriptor.Get()) != 0 || descriptor.Close() != 0) {
    const int error = errno;
    ::unlink(fresh.c_str());
    Fail(fresh, error);
  }
  // rename swaps the name in one step, so readers see either the old content or the new content,
  // never a mix.
  if (::rename(fresh.c_str(), path.c_str()) != 0) {
    const int error = errno;
    ::unlink(fresh.c_str());
    Fail(path, error);
  }
  SyncFolder(folder);
}

// Creates the lock file if it is missing, then blocks until the lock is held; EINTR retries, and
// any other error closes the descriptor and throws.
TFileLock::TFileLock(const std::string& path) {
  MakeFolders(FolderOfFile(path));
  const int descriptor = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (descriptor < 0) Fail(path, errno);
  while (::flock(descriptor, LOCK_EX) != 0) {
    if (errno == EINTR) continue;
    const int error = errno;
    ::close(descriptor);
    Fail(path, error);
  }
  handle_ = descriptor;
}

// Unlike the constructor, it neither creates the file nor waits: a missing file or a lock held
// elsewhere gives nullopt.
std::optional<TFileLock> TFileLock::TryTake(const std::string& path) {
  const int descriptor = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
  if (descriptor < 0) return std::nullopt;
  if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
    ::close(descriptor);
    return std::nullopt;
  }
  TFileLock lock;
  lock.handle_ = descriptor;
  return lock;
}

// The moved-from lock keeps -1, so its destructor closes nothing.
TFileLock::TFileLock(TFileLock&& other) noexcept : handle_(std::exchange(other.handle_, -1)) {}

TFileLock::~TFileLock() {
  if (handle_ >= 0) ::close(static_cast<int>(handle_));
}

// Returns false on any failure, including a file that does not exist.
bool RemoveFile(const std::string& path) { return ::unlink(path.c_str()) == 0; }

}  // namespace platform
