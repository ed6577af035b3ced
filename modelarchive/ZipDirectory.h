// A zip archive's table of contents (its central directory, at the end of the archive), and the
// content of one entry, inflated by zlib and checked against the entry's CRC-32 and size. The
// ZIP64 form, which only archives over 4 GB or of over 65,535 entries need, is refused by name.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "modelarchive/ZipSource.h"

namespace modelarchive {

struct TZipEntry {
  std::string Name;          // its path in the archive, with "/" between folders
  std::uint16_t Method = 0;  // 0 stored, 8 deflated
  std::uint16_t Flags = 0;
  std::uint32_t Crc = 0;
  std::uint64_t PackedSize = 0;
  std::uint64_t Size = 0;
  std::uint64_t HeaderOffset = 0;  // where its local header begins
};

// Throws std::runtime_error naming the archive when it is not a zip archive, is cut short, or its
// table of contents does not hold together.
std::vector<TZipEntry> ReadDirectory(const TZipSource& archive);

// Hands the entry's content to `take` in pieces, until it wants no more. When it took everything,
// the content has been checked: a content whose size or CRC-32 is not the entry's, or that cannot
// be inflated, throws std::runtime_error naming the entry and the archive, as does an encrypted
// entry or one packed by another method.
void ReadEntry(const TZipSource& archive, const TZipEntry& entry, const TTake& take);

// An archive kept as an entry of another: its bytes are the entry's content.
class TEntrySource : public TZipSource {
 public:
  TEntrySource(const TZipSource& outer, TZipEntry entry);

  std::uint64_t Size() const override { return entry_.Size; }
  void Read(std::uint64_t offset, const TTake& take) const override;
  const std::string& Name() const override { return name_; }

 private:
  const TZipSource& outer_;
  TZipEntry entry_;
  std::string name_;              // the outer archive's name, then the entry's
  std::uint64_t dataOffset_ = 0;  // where a stored entry's bytes begin in the outer archive
};

}  // namespace modelarchive
