// What a running script has reported about its commands so far (see TParseScript).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace jobs {

class TStatusFile {
 public:
  explicit TStatusFile(std::string path) : path_(std::move(path)) {}

  // Reads what the script added since the last call; a file not yet written reads as empty.
  void Poll();

  // Commands done, failed or not. A script runs its commands in order, so these are the first.
  std::size_t Done() const { return done_; }
  // The numbers of the commands that failed, counted from 1, in order.
  const std::vector<std::uint32_t>& Failed() const { return failed_; }

 private:
  void ReadLine(std::string_view line);

  std::string path_;
  long offset_ = 0;
  std::string partial_;  // a line the script has not finished writing
  std::size_t done_ = 0;
  std::vector<std::uint32_t> failed_;
};

}  // namespace jobs
