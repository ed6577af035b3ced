/*
 * Opens a result file and reads stretches of it at given offsets, learning its size and, for
 * UTF-16, its unit width, byte order and where its text begins. It also converts its bytes to and
 * from UTF-8. ReadInto does every read: Read, LineOf and the constructor's check for a mark all go
 * through it. TReadBlock allocates the page-aligned room that blocks are read into.
 */
#include "results/ResultFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>

#include "platform/platform.h"
#include "results/Utf16.h"

namespace results {

TResultFile::TResultFile(std::string path, std::string encoding)
    : path_(std::move(path)), encoding_(std::move(encoding)) {
  // errno is cleared so that a failed open which sets no errno gives the plain message, not an
  // older error.
  errno = 0;
  stream_.open(platform::StreamPath(path_), std::ios::binary);
  if (!stream_)
    throw std::runtime_error("Cannot open file \"" + path_ + "\". " +
                             (errno ? std::strerror(errno) : "It cannot be read."));
  stream_.seekg(0, std::ios::end);
  size_ = static_cast<std::uint64_t>(stream_.tellg());
  if (encoding_ == "UTF-16") {
    unitBytes_ = 2;
    // Read works here because size_ is already set. Only FF FE switches to little-endian, and
    // either mark moves the text's start past its two bytes.
    const std::string mark = Read(0, 2);
    if (mark == "\xFF\xFE") bigEndian_ = false;
    if (mark == "\xFF\xFE" || mark == "\xFE\xFF") textBegin_ = 2;
  }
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
  // The lead plus size is rounded up to whole pages, as the allocation is page-aligned: a size of
  // 1 << 20 gives 1048640, rounded up to 1052672 bytes, of which size_ keeps 1052608.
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
  // An earlier read that hit the end leaves eofbit set, which would make this seek fail.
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

std::string TResultFile::ToUtf8(std::string_view bytes) const {
  if (unitBytes_ == 1) return platform::TextToUtf8(bytes, encoding_);
  std::string text;
  AppendUtf16AsUtf8(bytes, bigEndian_, text);
  return text;
}

std::optional<std::string> TResultFile::FromUtf8(std::string_view text) const {
  if (unitBytes_ == 1) return platform::Utf8ToText(text, encoding_);
  return Utf16Of(text, bigEndian_);
}

std::uint64_t TResultFile::LineOf(std::uint64_t offset) {
  TReadBlock block(kBlockSize);
  std::uint64_t line = 1;
  // UTF-16's blocks begin at its units, whose newlines alone count.
  for (std::uint64_t at = unitBytes_ == 1 ? 0 : textBegin_; at < offset;) {
    const std::size_t got =
        ReadInto(at, block.Data(), std::min<std::uint64_t>(kBlockSize, offset - at));
    if (got == 0) break;
    if (unitBytes_ == 1) {
      line += static_cast<std::uint64_t>(std::count(block.Data(), block.Data() + got, '\n'));
    } else {
      for (std::size_t unit = 0; unit + 1 < got; unit += 2)
        if (Utf16Unit(block.Data() + unit, bigEndian_) == u'\n') ++line;
    }
    at += got;
  }
  return line;
}

}  // namespace results
