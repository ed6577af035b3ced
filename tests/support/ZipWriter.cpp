/*
 * Builds a zip archive in memory. Each item gets a local header followed by its name and data. A
 * matching central directory record is gathered aside and appended after all items, followed by
 * the end record that points to it.
 */
#include "ZipWriter.h"

#include <zlib.h>

#include <cstdint>
#include <stdexcept>

namespace {

void Put16(std::string& out, std::uint32_t value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>(value >> 8 & 0xFF);
}
// Fields are little-endian: Put32 of 0x12345678 appends the bytes 78 56 34 12.
void Put32(std::string& out, std::uint32_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}

std::string Deflate(const std::string& content) {
  z_stream z{};
  // A negative window size makes zlib write raw deflate data without its own header and checksum,
  // the form zip entries hold.
  if (deflateInit2(&z, 6, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::runtime_error("deflateInit2");
  // deflateBound sizes the buffer so a single call with Z_FINISH can complete.
  std::string out(deflateBound(&z, content.size()), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(content.data()));
  z.avail_in = static_cast<uInt>(content.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  const int status = deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  if (status != Z_STREAM_END) throw std::runtime_error("deflate");
  return out;
}

}  // namespace

std::string ZipBytes(const std::vector<TZipItem>& items) {
  std::string archive, directory;
  for (const TZipItem& item : items) {
    const std::string packed = item.Deflated ? Deflate(item.Content) : item.Content;
    // The checksum covers the uncompressed content, whether the item is stored or deflated.
    const auto crc =
        static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(item.Content.data()),
                                         static_cast<uInt>(item.Content.size())));
    // Taken before the local header is appended, so the directory record can point at it.
    const auto offset = static_cast<std::uint32_t>(archive.size());
    // What the local header and the directory record share, from the method on.
    std::string common;
    Put16(common, item.Deflated ? 8 : 0);
    Put32(common, 0);  // time and date
    Put32(common, crc);
    Put32(common, static_cast<std::uint32_t>(packed.size()));
    Put32(common, static_cast<std::uint32_t>(item.Content.size()));
    Put16(common, static_cast<std::uint32_t>(item.Name.size()));
    Put16(common, 0);  // extra data

    archive += "PK\3\4";
    Put16(archive, 20);
    Put16(archive, 0);
    archive += common + item.Name + packed;

    directory += "PK\1\2";
    Put16(directory, 20);
    Put16(directory, 20);
    Put16(directory, 0);
    directory += common;
    Put16(directory, 0);  // comment
    Put16(directory, 0);  // disk
    Put16(directory, 0);
    Put32(directory, 0);
    Put32(directory, offset);
    directory += item.Name;
  }
  const auto directoryOffset = static_cast<std::uint32_t>(archive.size());
  // With no items the archive is just the 22-byte end record.
  archive += directory + "PK\5\6";
  Put32(archive, 0);
  Put16(archive, static_cast<std::uint32_t>(items.size()));
  Put16(archive, static_cast<std::uint32_t>(items.size()));
  Put32(archive, static_cast<std::uint32_t>(directory.size()));
  Put32(archive, directoryOffset);
  Put16(archive, 0);
  return archive;
}
