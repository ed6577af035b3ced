/*
 * Reads a zip archive's table of contents and streams single entries out of it. ReadDirectory
 * finds the end record among the archive's last bytes and turns each central directory record into
 * a TZipEntry. ReadEntry hands an entry's content to a TTake: stored bytes as they are, deflated
 * ones through zlib. It checks size and CRC-32 only when the taker took everything. TEntrySource
 * makes an entry a TZipSource of its own, so an archive nested in another is read by these same
 * functions.
 */
#include "modelarchive/ZipDirectory.h"

#include <zlib.h>

#include <algorithm>
#include <vector>

namespace modelarchive {

namespace {

constexpr std::size_t kEndRecord = 22;  // the end record without its comment
// The end record's comment length is a 16-bit field, so the record always lies within the
// archive's last 22 + 65,535 bytes.
constexpr std::size_t kLongestComment = 0xFFFF;
// Fixed parts of a central directory record and of a local header; each is followed by name, extra
// and comment fields of the lengths it gives.
constexpr std::size_t kDirectoryRecord = 46;
constexpr std::size_t kLocalHeader = 30;
constexpr std::uint16_t kStored = 0, kDeflated = 8;
// Bit 0 of an entry's general-purpose flags.
constexpr std::uint16_t kEncrypted = 1;

// Little-endian: bytes 0x34 0x12 give 0x1234. The unsigned char casts keep bytes of 0x80 and above
// from extending their sign. Callers keep at + 2 (for U32, at + 4) within `bytes`.
std::uint16_t U16(std::string_view bytes, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                    static_cast<unsigned char>(bytes[at + 1]) << 8);
}
std::uint32_t U32(std::string_view bytes, std::size_t at) {
  return U16(bytes, at) | static_cast<std::uint32_t>(U16(bytes, at + 2)) << 16;
}

// Returns rather than throws, so each caller's own `throw` shows where reading stops.
std::runtime_error Damaged(const TZipSource& archive, const std::string& why) {
  return std::runtime_error("\"" + archive.Name() + "\" is damaged: " + why + ".");
}
std::runtime_error EntryDamaged(const TZipSource& archive, const TZipEntry& entry,
                                const std::string& why) {
  return std::runtime_error("\"" + entry.Name + "\" in \"" + archive.Name() +
                            "\" is damaged: " + why + ".");
}

// Run before any content byte is read, so ReadEntry and TEntrySource refuse the same entries with
// the same messages.
void CheckReadable(const TZipSource& archive, const TZipEntry& entry) {
  if (entry.Flags & kEncrypted)
    throw std::runtime_error("\"" + entry.Name + "\" in \"" + archive.Name() +
                             "\" is encrypted, which Quillmark cannot read.");
  if (entry.Method != kStored && entry.Method != kDeflated)
    throw std::runtime_error("\"" + entry.Name + "\" in \"" + archive.Name() +
                             "\" is packed in a way Quillmark cannot read (method " +
                             std::to_string(entry.Method) + ").");
}

// Where the entry's bytes begin, after its local header, which has its own length of extra data.
std::uint64_t DataOffset(const TZipSource& archive, const TZipEntry& entry) {
  const std::string header = ReadBytes(archive, entry.HeaderOffset, kLocalHeader);
  if (header.compare(0, 4, "PK\3\4") != 0)
    throw EntryDamaged(archive, entry, "its header is not where the table of contents says");
  // Name and extra lengths come from the local header, which may differ from the table of
  // contents. Example: header at 100, name 17, extra 4 gives data at 100 + 30 + 17 + 4 = 151.
  const std::uint64_t data = entry.HeaderOffset + kLocalHeader + U16(header, 26) + U16(header, 28);
  if (data + entry.PackedSize > archive.Size())
    throw std::runtime_error("\"" + archive.Name() + "\" is cut short: \"" + entry.Name +
                             "\" reaches past its end.");
  return data;
}

// Owns a zlib stream for raw deflate (-MAX_WBITS: no zlib header, as zip stores it). inflateEnd
// runs on every exit, including a throw from a taker.
struct TInflater {
  z_stream stream{};
  TInflater() {
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) throw std::bad_alloc();
  }
  ~TInflater() { inflateEnd(&stream); }
  TInflater(const TInflater&) = delete;
  TInflater& operator=(const TInflater&) = delete;
};

}  // namespace

std::vector<TZipEntry> ReadDirectory(const TZipSource& archive) {
  const std::uint64_t size = archive.Size();
  // For an archive of 1,000 bytes, tailSize is 1,000. For one over 65,557 bytes, it is 65,557.
  const std::size_t tailSize =
      static_cast<std::size_t>(std::min<std::uint64_t>(size, kEndRecord + kLongestComment));
  const std::string tail = ReadBytes(archive, size - tailSize, tailSize);
  // The end record is the last one whose comment reaches exactly to the end of the archive.
  std::size_t end = std::string::npos;
  // The post-decrement makes the first index tried tailSize - 22, the last place a whole record
  // fits. Searching backwards stops at the last match. Requiring the comment to end exactly at the
  // archive's end skips a "PK\5\6" that only appears inside a comment. A tail under 22 bytes runs
  // no step and is reported as not a zip archive.
  for (std::size_t at = tailSize >= kEndRecord ? tailSize - kEndRecord + 1 : 0; at-- > 0;) {
    if (tail.compare(at, 4, "PK\5\6") == 0 && at + kEndRecord + U16(tail, at + 20) == tailSize) {
      end = at;
      break;
    }
  }
  if (end == std::string::npos)
    throw std::runtime_error("\"" + archive.Name() +
                             "\" is not a zip archive, or it is cut short: its table of contents "
                             "is missing.");
  const std::uint16_t entriesHere = U16(tail, end + 8), entries = U16(tail, end + 10);
  const std::uint32_t directorySize = U32(tail, end + 12), directoryOffset = U32(tail, end + 16);
  // All-ones values in these fields mean the real ones are in a ZIP64 record.
  if (entries == 0xFFFF || directorySize == 0xFFFFFFFF || directoryOffset == 0xFFFFFFFF)
    throw std::runtime_error("\"" + archive.Name() +
                             "\" is in the ZIP64 form, which Quillmark cannot read. Unpack the "
                             "model from it with an archive program.");
  // Fields +4 and +6 are this disk's number and the directory's starting disk; non-zero means a
  // split archive.
  if (U16(tail, end + 4) != 0 || U16(tail, end + 6) != 0 || entriesHere != entries)
    throw std::runtime_error("\"" + archive.Name() +
                             "\" is one part of an archive split over several files, which "
                             "Quillmark cannot read.");
  // The end record's position in the whole archive; the table of contents must end at or before
  // it.
  const std::uint64_t endOffset = size - tailSize + end;
  if (std::uint64_t{directoryOffset} + directorySize > endOffset)
    throw Damaged(archive, "its table of contents does not fit in it");

  const std::string directory = ReadBytes(archive, directoryOffset, directorySize);
  std::vector<TZipEntry> found;
  found.reserve(entries);
  // Reads exactly `entries` records. Each one's bounds are checked before its fields are read, and
  // bytes after the last record are ignored.
  for (std::size_t at = 0; found.size() < entries;) {
    if (at + kDirectoryRecord > directory.size() || directory.compare(at, 4, "PK\1\2") != 0)
      throw Damaged(archive, "its table of contents is broken");
    const std::size_t nameSize = U16(directory, at + 28);
    const std::size_t next =
        at + kDirectoryRecord + nameSize + U16(directory, at + 30) + U16(directory, at + 32);
    if (next > directory.size()) throw Damaged(archive, "its table of contents is broken");
    TZipEntry& entry = found.emplace_back();
    entry.Flags = U16(directory, at + 8);
    entry.Method = U16(directory, at + 10);
    entry.Crc = U32(directory, at + 16);
    // The sizes and offset are 32-bit here and widened into the 64-bit fields.
    entry.PackedSize = U32(directory, at + 20);
    entry.Size = U32(directory, at + 24);
    entry.HeaderOffset = U32(directory, at + 42);
    entry.Name = directory.substr(at + kDirectoryRecord, nameSize);
    at = next;
  }
  return found;
}

void ReadEntry(const TZipSource& archive, const TZipEntry& entry, const TTake& take) {
  CheckReadable(archive, entry);
  const std::uint64_t data = DataOffset(archive, entry);
  uLong crc = crc32(0, nullptr, 0);
  std::uint64_t produced = 0, left = entry.PackedSize;
  bool wantsMore = true;
  // Every byte handed on goes through here, so the CRC and count cover exactly what the taker saw.
  // Its answer is kept to tell an early stop from a full read.
  const auto pass = [&](std::string_view piece) {
    crc = crc32_z(crc, reinterpret_cast<const Bytef*>(piece.data()), piece.size());
    produced += piece.size();
    wantsMore = take(piece);
    return wantsMore;
  };
  if (entry.Method == kStored) {
    if (left > 0) {
      archive.Read(data, [&](std::string_view piece) {
        // The source hands bytes up to the end of the whole archive, so each piece is cut to the
        // packed size still left.
        piece =
            piece.substr(0, static_cast<std::size_t>(std::min<std::uint64_t>(left, piece.size())));
        left -= piece.size();
        return pass(piece) && left > 0;
      });
    }
  } else {
    TInflater inflater;
    z_stream& z = inflater.stream;
    std::vector<unsigned char> out(1 << 16);
    int status = Z_OK;
    if (left > 0) {
      archive.Read(data, [&](std::string_view piece) {
        piece =
            piece.substr(0, static_cast<std::size_t>(std::min<std::uint64_t>(left, piece.size())));
        left -= piece.size();
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(piece.data()));
        z.avail_in = static_cast<uInt>(piece.size());
        // Inflates into the 64 KiB buffer until the piece's input is used up and the buffer kept
        // room, or the stream ends. Z_BUF_ERROR only means no progress was possible yet, so it is
        // not taken as damage.
        for (;;) {
          z.next_out = out.data();
          z.avail_out = static_cast<uInt>(out.size());
          status = inflate(&z, Z_NO_FLUSH);
          if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR)
            throw EntryDamaged(archive, entry, "its packed content cannot be inflated");
          const std::size_t made = out.size() - z.avail_out;
          if (made > 0 && !pass({reinterpret_cast<const char*>(out.data()), made})) return false;
          if (status == Z_STREAM_END || (z.avail_in == 0 && z.avail_out != 0)) break;
        }
        // Stops the source once the packed bytes are used up or the stream has ended.
        return left > 0 && status != Z_STREAM_END;
      });
    }
    // Only when the taker still wanted more: a stream without its end marker is cut short.
    if (wantsMore && status != Z_STREAM_END)
      throw EntryDamaged(archive, entry, "its packed content ends too soon");
  }
  // A taker that stopped early saw only part of the content, which cannot be checked.
  if (!wantsMore) return;
  if (produced != entry.Size || crc != entry.Crc)
    throw EntryDamaged(archive, entry, "its content does not match its CRC-32");
}

TEntrySource::TEntrySource(const TZipSource& outer, TZipEntry entry)
    : outer_(outer), entry_(std::move(entry)), name_(outer.Name() + "/" + entry_.Name) {
  CheckReadable(outer_, entry_);
  // Only a stored entry has bytes that can be reached by position, found once here. A deflated one
  // is inflated anew on each Read.
  if (entry_.Method == kStored) dataOffset_ = DataOffset(outer_, entry_);
}

void TEntrySource::Read(std::uint64_t offset, const TTake& take) const {
  if (entry_.Method == kStored) {
    // A stored entry's content is its packed bytes, so reading runs from the data offset plus
    // `offset` and is cut at the entry's size.
    std::uint64_t left = entry_.Size > offset ? entry_.Size - offset : 0;
    if (left == 0) return;
    outer_.Read(dataOffset_ + offset, [&](std::string_view piece) {
      piece =
          piece.substr(0, static_cast<std::size_t>(std::min<std::uint64_t>(left, piece.size())));
      left -= piece.size();
      return take(piece) && left > 0;
    });
    return;
  }
  // A deflated archive has no places to start from but its beginning.
  std::uint64_t skip = offset;
  // Skipped pieces are taken whole. Example: offset 100 with pieces of 64 bytes drops the first
  // piece (skip becomes 36), then cuts 36 bytes off the second and hands on its last 28. A reader
  // that goes to the end still gets the whole content checked.
  ReadEntry(outer_, entry_, [&](std::string_view piece) {
    if (skip >= piece.size()) {
      skip -= piece.size();
      return true;
    }
    piece.remove_prefix(static_cast<std::size_t>(skip));
    skip = 0;
    return take(piece);
  });
}

}  // namespace modelarchive
