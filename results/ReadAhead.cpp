/*
 * Reads a file ahead on a worker thread into two blocks in turn: the thread fills
 * blocks_[filling_] from offset_ and sets ready_, then Next hands that block over, advances
 * offset_ by its length and points the thread at the other block. Both sides change these fields
 * only under mutex_, and changed_ wakes them.
 */
#include "results/ReadAhead.h"

namespace results {

TReadAhead::TReadAhead(const TResultFile& file)
    : file_(file.Path(), file.Encoding()),
      blocks_{TReadBlock(kBlockSize), TReadBlock(kBlockSize)},
      thread_([this] { Read(); }) {}

TReadAhead::~TReadAhead() {
  {
    const std::lock_guard lock(mutex_);
    ending_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

std::span<char> TReadAhead::Next() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return ready_; });
  ready_ = false;
  if (error_) std::rethrow_exception(error_);
  const int block = filling_;
  const std::size_t length = length_;
  offset_ += length;
  // An empty read is the end of the file, so no further read is asked for.
  if (length > 0) {
    filling_ = 1 - block;
    wanted_ = true;
    changed_.notify_all();
  }
  return {blocks_[block].Data(), length};
}

void TReadAhead::Read() {
  for (;;) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return wanted_ || ending_; });
    if (ending_) return;
    wanted_ = false;
    char* const room = blocks_[filling_].Data();
    const std::uint64_t offset = offset_;
    lock.unlock();
    std::size_t length = 0;
    std::exception_ptr error;
    try {
      length = file_.ReadInto(offset, room, kBlockSize);
    } catch (...) {
      error = std::current_exception();
    }
    lock.lock();
    length_ = length;
    error_ = error;
    ready_ = true;
    changed_.notify_all();
  }
}

}  // namespace results
