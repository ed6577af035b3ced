// A parser's result file, read in blocks or in stretches, never whole: a combined result may
// hold a million sentences. It is in the encoding the parser was told to write, which the
// reader learns from the run or from the person who opens it.
#pragma once

#include <cstdint>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace results {

// The size of the blocks a whole file is read in.
inline constexpr std::size_t kBlockSize = std::size_t{1} << 20;

// Room that blocks of a file are read into, with one byte before it for the byte that came before
// the block. Where it lies matters: on some processors the kernel copies from the page cache
// several times slower into a place a few bytes past a page's start than into one a cache line in.
class TReadBlock {
 public:
  explicit TReadBlock(std::size_t size) { Grow(size); }
  char* Data() { return room_.get() + kLead; }
  std::size_t Size() const { return size_; }
  // Makes room for at least `size` bytes; what the room held is lost.
  void Grow(std::size_t size);

 private:
  static constexpr std::size_t kPage = 4096;
  static constexpr std::size_t kLead = 64;
  struct TFree {
    void operator()(char* room) const;
  };
  std::unique_ptr<char, TFree> room_;
  std::size_t size_ = 0;
};

class TResultFile {
 public:
  // Throws std::runtime_error naming the file when it cannot be opened.
  explicit TResultFile(std::string path, std::string encoding = "UTF-8");

  const std::string& Path() const { return path_; }
  // By the name Java knows it, as "Texts are in" offers it.
  const std::string& Encoding() const { return encoding_; }
  std::uint64_t Size() const { return size_; }

  // How the encoding lays its text out in bytes. Every encoding but UTF-16 keeps ASCII's bytes,
  // one a letter. UTF-16 takes two bytes a unit, in the order its byte order mark gives, and
  // big-endian without one, as Java reads it: the text then begins after the mark.
  std::size_t UnitBytes() const { return unitBytes_; }
  bool BigEndian() const { return bigEndian_; }
  std::uint64_t TextBegin() const { return textBegin_; }

  // The bytes from `offset` on, at most `length` of them; fewer at the end of the file.
  std::string Read(std::uint64_t offset, std::size_t length);
  // Reads into `buffer` from `offset` on and returns how many bytes came.
  std::size_t ReadInto(std::uint64_t offset, char* buffer, std::size_t length);

  // Bytes of this file that begin a line, in UTF-8. Each start of the parser writes UTF-16's byte
  // order mark before its output, so where several wrote one result, as a long list of texts
  // needs, a mark that begins a line is no letter of it and is left out.
  std::string ToUtf8(std::string_view bytes) const;
  // UTF-8 as this file writes it, without a byte order mark; nothing when the encoding lacks one
  // of its letters.
  std::optional<std::string> FromUtf8(std::string_view text) const;

  // The line, counted from 1, that holds the byte at `offset`.
  std::uint64_t LineOf(std::uint64_t offset);

 private:
  std::string path_;
  std::string encoding_;
  std::ifstream stream_;
  std::uint64_t size_ = 0;
  std::size_t unitBytes_ = 1;
  bool bigEndian_ = true;
  std::uint64_t textBegin_ = 0;
};

}  // namespace results
