// A result's text as the index looks for its lines: one byte a unit of its encoding, ASCII as
// itself and every other letter as 0x80. The parser writes all that tells its lines apart in
// ASCII, so they are found in this view by the same code in every encoding, and each place in it
// stands for one unit of the file. The encodings that keep ASCII's bytes are their own view;
// UTF-16 is narrowed to it, a byte order mark that begins a line as one more line end, which it
// is: the next start of the parser writing into the same result.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>

#include "results/ResultFile.h"

namespace results {

class TAsciiView {
 public:
  explicit TAsciiView(TResultFile& file);

  // The bytes of the view from place `at` on, at most `length` of them, into `buffer`; returns
  // how many came. The last odd byte of UTF-16, no whole unit, is in no place.
  std::size_t ReadInto(std::uint64_t at, char* buffer, std::size_t length);
  std::string Read(std::uint64_t at, std::size_t length);
  // The view of `bytes`, the file's bytes from `offset` on, which begin a unit: `bytes` itself
  // where the view is the file, else narrowed into `room`, with room for one byte before it.
  // `lineBegins` tells whether the unit before them ended a line.
  std::span<char> Of(std::span<char> bytes, std::uint64_t offset, bool lineBegins,
                     TReadBlock& room) const;

  // How many places the view has.
  std::uint64_t Size() const {
    return (file_.Size() - std::min(file_.Size(), file_.TextBegin())) / file_.UnitBytes();
  }
  // Where the unit at place `at` begins in the file.
  std::uint64_t FileOffset(std::uint64_t at) const {
    return file_.TextBegin() + at * file_.UnitBytes();
  }
  // Whether each place is the file's byte at the same offset.
  bool Identity() const { return file_.UnitBytes() == 1; }

 private:
  TResultFile& file_;
  TReadBlock units_{0};  // the file's bytes for a read
};

}  // namespace results
