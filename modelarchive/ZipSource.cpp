/*
 * Gives zip code its bytes from any source. ReadBytes gathers an exact fixed span, and TFileSource
 * streams a file in 1 MiB pieces. Before each piece, goOn_ is told the progress of the pass and
 * may stop it by a thrown TStopped.
 */
#include "modelarchive/ZipSource.h"

#include <algorithm>
#include <vector>

#include "platform/platform.h"

namespace modelarchive {

namespace {
constexpr std::size_t kPiece = 1 << 20;
}

// Each piece adds only what is still missing. An offset at or past the end reads nothing, and the
// span is then reported as cut short.
std::string ReadBytes(const TZipSource& source, std::uint64_t offset, std::size_t size) {
  std::string bytes;
  if (size > 0 && offset < source.Size()) {
    source.Read(offset, [&](std::string_view piece) {
      bytes.append(piece.substr(0, size - bytes.size()));
      return bytes.size() < size;
    });
  }
  if (bytes.size() < size)
    throw std::runtime_error("\"" + source.Name() +
                             "\" is cut short: it ends where more of the archive should be.");
  return bytes;
}

TFileSource::TFileSource(const std::string& path, TGoOn goOn)
    : path_(path),
      file_(platform::StreamPath(path), std::ios::binary | std::ios::ate),
      goOn_(std::move(goOn)) {
  if (!file_) throw std::runtime_error("Cannot open \"" + path + "\".");
  size_ = static_cast<std::uint64_t>(file_.tellg());
}

void TFileSource::Read(std::uint64_t offset, const TTake& take) const {
  // Drops the end-of-file and failure state an earlier pass leaves, which would make this seek and
  // read fail.
  file_.clear();
  file_.seekg(static_cast<std::streamoff>(offset));
  std::vector<char> buffer(kPiece);
  for (std::uint64_t at = offset; at < size_;) {
    // Progress counts from `offset`, so a pass from the middle reports against its own length.
    if (goOn_ && !goOn_(at - offset, size_ - offset)) throw TStopped();
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(kPiece, size_ - at));
    file_.read(buffer.data(), static_cast<std::streamsize>(want));
    const auto got = static_cast<std::size_t>(file_.gcount());
    // Nothing read before the known size is reached counts as a read error.
    if (got == 0) throw std::runtime_error("Cannot read \"" + path_ + "\".");
    at += got;
    if (!take({buffer.data(), got})) return;
  }
}

}  // namespace modelarchive
