// The bytes of a zip archive, wherever they are: a file, or an archive kept inside another one,
// whose bytes are inflated on the way when it was deflated there. Read in order from a position
// on, in pieces, so that an archive of any size passes without being held whole.
#pragma once

#include <cstdint>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace modelarchive {

// Notes that `done` of `total` bytes of a pass are read, and says whether to go on.
using TGoOn = std::function<bool(std::uint64_t done, std::uint64_t total)>;

// The user stopped the work.
class TStopped : public std::runtime_error {
 public:
  TStopped() : std::runtime_error("stopped") {}
};

// Takes the next piece, and says whether it wants more.
using TTake = std::function<bool(std::string_view piece)>;

class TZipSource {
 public:
  virtual ~TZipSource() = default;
  virtual std::uint64_t Size() const = 0;
  // Hands the bytes from `offset` to the end to `take`, until it wants no more.
  virtual void Read(std::uint64_t offset, const TTake& take) const = 0;
  // How the archive is named in messages.
  virtual const std::string& Name() const = 0;
};

// Exactly `size` bytes from `offset`; throws, naming the archive as cut short, when fewer are
// there.
std::string ReadBytes(const TZipSource& source, std::uint64_t offset, std::size_t size);

// A file on disk, opened once.
class TFileSource : public TZipSource {
 public:
  // Throws std::runtime_error with a readable message when the file cannot be opened.
  TFileSource(const std::string& path, TGoOn goOn);

  std::uint64_t Size() const override { return size_; }
  void Read(std::uint64_t offset, const TTake& take) const override;
  const std::string& Name() const override { return path_; }

 private:
  std::string path_;
  mutable std::ifstream file_;
  std::uint64_t size_ = 0;
  TGoOn goOn_;
};

}  // namespace modelarchive
