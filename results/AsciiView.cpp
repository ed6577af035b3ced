#include "results/AsciiView.h"

#include "results/Utf16.h"

namespace results {

TAsciiView::TAsciiView(TResultFile& file) : file_(file) {}

std::size_t TAsciiView::ReadInto(std::uint64_t at, char* buffer, std::size_t length) {
  if (Identity()) return file_.ReadInto(at, buffer, length);
  // The unit before, to tell whether the first begins a line; the file's start begins one.
  char before[2];
  const bool lineBegins = at == 0 || (file_.ReadInto(FileOffset(at) - 2, before, 2) == 2 &&
                                      Utf16Unit(before, file_.BigEndian()) == u'\n');
  units_.Grow(2 * length);
  const std::size_t got = file_.ReadInto(FileOffset(at), units_.Data(), 2 * length);
  NarrowUtf16(std::string_view(units_.Data(), got), file_.BigEndian(), lineBegins, buffer);
  return got / 2;
}

std::span<char> TAsciiView::Of(std::span<char> bytes, std::uint64_t offset, bool lineBegins,
                               TReadBlock& room) const {
  if (Identity()) return bytes;
  // The file's byte order mark is no place of the view.
  const std::size_t mark = static_cast<std::size_t>(std::min<std::uint64_t>(
      bytes.size(), file_.TextBegin() - std::min(offset, file_.TextBegin())));
  const std::string_view units(bytes.data() + mark, bytes.size() - mark);
  room.Grow(units.size() / 2);
  NarrowUtf16(units, file_.BigEndian(), lineBegins, room.Data());
  return {room.Data(), units.size() / 2};
}

std::string TAsciiView::Read(std::uint64_t at, std::size_t length) {
  std::string bytes(length, '\0');
  bytes.resize(ReadInto(at, bytes.data(), length));
  return bytes;
}

}  // namespace results
