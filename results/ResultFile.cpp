#include "results/ResultFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>

#include "platform/platform.h"

namespace results {

TResultFile::TResultFile(std::string path, std::string encoding)
    : path_(std::move(path)), encoding_(std::move(encoding)) {
  errno = 0;
  stream_.open(platform::StreamPath(path_), std::ios::binary);
  if (!stream_)
    throw std::runtime_error("Cannot open file \"" + path_ + "\". " +
                             (errno ? std::strerror(errno) : "It cannot be read."));
  stream_.seekg(0, std::ios::end);
  size_ = static_cast<std::uint64_t>(stream_.tellg());
}

void TReadBlock::TFree::operator()(char* room) const {
#if defined(_WIN32)
  _aligned_free(room);
#else
  std::free(room);
#endif
}

void TReadBlock::Grow(std::size_t size) {
  if (room_ && size <= size_) return;
  const std::size_t bytes = (kLead + size + kPage - 1) / kPage * kPage;
#if defined(_WIN32)
  room_.reset(static_cast<char*>(_aligned_malloc(bytes, kPage)));
#else
  room_.reset(static_cast<char*>(std::aligned_alloc(kPage, bytes)));
#endif
  if (!room_) throw std::bad_alloc();
  size_ = bytes - kLead;
}

std::size_t TResultFile::ReadInto(std::uint64_t offset, char* buffer, std::size_t length) {
  if (offset >= size_) return 0;
  stream_.clear();
  stream_.seekg(static_cast<std::streamoff>(offset));
  stream_.read(buffer,
               static_cast<std::streamsize>(std::min<std::uint64_t>(length, size_ - offset)));
  return static_cast<std::size_t>(stream_.gcount());
}

std::string TResultFile::Read(std::uint64_t offset, std::size_t length) {
  std::string bytes(offset >= size_ ? 0 : std::min<std::uint64_t>(length, size_ - offset), '\0');
  bytes.resize(ReadInto(offset, bytes.data(), bytes.size()));
  return bytes;
}

std::uint64_t TResultFile::LineOf(std::uint64_t offset) {
  TReadBlock block(kBlockSize);
  std::uint64_t line = 1;
  for (std::uint64_t at = 0; at < offset;) {
    const std::size_t got =
        ReadInto(at, block.Data(), std::min<std::uint64_t>(kBlockSize, offset - at));
    if (got == 0) break;
    line += static_cast<std::uint64_t>(std::count(block.Data(), block.Data() + got, '\n'));
    at += got;
  }
  return line;
}

}  // namespace results
