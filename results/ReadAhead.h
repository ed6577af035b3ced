// A result file's blocks one after another, each next one read on a thread of its own while the
// caller scans the last: on a warm file the copy of one block then overlaps the scan of the other.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <span>
#include <thread>

#include "results/ResultFile.h"

namespace results {

class TReadAhead {
 public:
  // Reads the file `file` names through a handle of its own, from its start. Throws
  // std::runtime_error as TResultFile does.
  explicit TReadAhead(const TResultFile& file);
  ~TReadAhead();
  TReadAhead(const TReadAhead&) = delete;
  TReadAhead& operator=(const TReadAhead&) = delete;

  // The next block, at most kBlockSize bytes, with room for one byte before it; empty at the end.
  // It stays as it is until the next call.
  std::span<char> Next();

 private:
  void Read();

  TResultFile file_;
  TReadBlock blocks_[2];
  std::mutex mutex_;
  std::condition_variable changed_;
  int filling_ = 0;     // the block the thread reads into, or has read into
  bool wanted_ = true;  // whether it is to read
  bool ready_ = false;  // whether it has read
  bool ending_ = false;
  std::uint64_t offset_ = 0;  // where it reads
  std::size_t length_ = 0;
  std::exception_ptr error_;
  std::thread thread_;
};

}  // namespace results
