// What a running script has reported about its commands so far (see TParseScript).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace jobs {

class TStatusFile {
 public:
  explicit TStatusFile(std::string path) : path_(std::move(path)) {}

  // Reads what the script added since the last call; a file not yet written reads as empty. A
  // report is "begun k", "done k" or "failed k", k counting from 1: the word, one space and the
  // number, alone on a line; anything else is no report. The program's entry point reads its
  // status file by the same rules.
  void Poll();

  // How many commands are done, failed or not, from the first on: a script runs its commands in
  // order, and one after a command that is not reported done does not count yet.
  std::size_t Done() const { return donePrefix_; }
  // The numbers of the commands that failed, counted from 1, each once, in the order reported. A
  // failure stays one, whatever is reported of the command later.
  const std::vector<std::uint32_t>& Failed() const { return failed_; }

 private:
  void Read(std::string_view line);
  void MarkFailed(std::uint32_t number);

  std::string path_;
  long offset_ = 0;
  std::string partial_;  // a line the script has not finished writing
  std::size_t donePrefix_ = 0;
  std::unordered_set<std::uint32_t> doneLater_;  // done, after one that is not yet
  std::unordered_set<std::uint32_t> isFailed_;
  std::vector<std::uint32_t> failed_;
  bool afterUnread_ = false;  // the last line was no report
};

}  // namespace jobs
