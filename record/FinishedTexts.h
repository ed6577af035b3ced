// The record of the texts that runs finished: a journal in the user's data folder, appended to as
// each text ends, so that it outlasts a stop, a crash or a reboot. A text that a run has begun is
// not finished until the run says it is done, and a text or result changed since counts as not
// finished: its stamp tells (see platform::TFileStamp).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace record {

// The journal's place: the user's data folder.
std::string JournalPath();

// The lock that appending to the journal and rewriting it hold, so that two copies of the program
// lose none of each other's lines.
std::string JournalLockPath(const std::string& journal);

// How a run finished a text without failure: into which result, and how both were then.
struct TFinishedText {
  std::string Result;  // the full path
  platform::TFileStamp TextStamp;
  platform::TFileStamp ResultStamp;
};

// The journal's lines: a run began a text, which takes back what was recorded of it before; a run
// finished one.
void AppendBegun(std::string& out, std::string_view text);
void AppendFinished(std::string& out, std::string_view text, const TFinishedText& finished);

// Says how far long work is, `done` of `total`, and whether to go on.
using TGoOn = std::function<bool(std::uint64_t done, std::uint64_t total)>;

class TFinishedTexts {
 public:
  // Reads a journal; one that is missing or cannot be read holds nothing, and a line that a crash
  // cut short or garbled is passed over, as is a line of an older form, which then takes back what
  // was recorded of its text. `goOn` may stop the reading, which leaves the record incomplete.
  explicit TFinishedTexts(const std::string& journal, const TGoOn& goOn = {});
  TFinishedTexts(const TFinishedTexts&) = delete;
  TFinishedTexts& operator=(const TFinishedTexts&) = delete;

  // Whether a run finished this text into this result, and neither has changed since.
  bool IsFinished(const std::string& text, const std::string& result) const;

  // The texts that the journal holds as finished, whether or not they changed since.
  std::size_t Texts() const { return live_; }
  // The journal's lines, the ones that no longer count included.
  std::size_t Lines() const { return lines_; }
  // Whether the reading was stopped before the end.
  bool Stopped() const { return stopped_; }

  // Calls `line` with each line that still counts, as the journal holds it, end included, in the
  // journal's order, and with the text's path key. Only for a record read with `keepLines`.
  void ForEachLine(
      const std::function<void(std::string_view key, std::string_view line)>& line) const;

 private:
  friend void PruneWhenGrown(const std::string& journal);
  TFinishedTexts(const std::string& journal, bool keepLines);
  void ReadAll(const std::string& journal, const TGoOn& goOn);
  void Read(std::string_view line, std::uint64_t at);
  std::uint32_t* Slot(std::string_view key);
  std::string_view Key(std::uint32_t entry) const;
  void Grow();

  // A million texts must fit in about 150 bytes each: their keys and results are kept together in
  // one block, the stamps as digests (only equality matters), and the index is open-addressed.
  struct TEntry {
    std::uint64_t At = 0;  // of the key in names_, followed by the result in the journal's form
    std::uint32_t KeyLength = 0, ResultLength = 0;
    std::uint64_t TextDigest = 0, ResultDigest = 0;
    std::uint64_t LineAt = 0;  // in the journal
    std::uint32_t LineLength = 0;
    bool Live = false;
  };
  std::string names_;
  std::vector<TEntry> entries_;
  std::vector<std::uint32_t> slots_;  // entry + 1; 0 is free
  std::size_t live_ = 0, lines_ = 0;
  bool stopped_ = false;
  bool keepLines_ = false;
  std::string content_;  // the journal as read, only when its lines are kept
  std::vector<std::string_view> fields_;
  std::vector<std::string> unescaped_;
  std::string keyBuffer_;
};

// Rewrites the journal with only the lines that still count, once it has grown to twice what it
// held after the last rewrite: a line goes when a later line of the same text supersedes it, or
// when its text is gone from a folder that is there. A text on a disk that is not there now is
// kept, whatever its age. Holds the journal's lock. Throws std::runtime_error when it cannot be
// written.
void PruneWhenGrown(const std::string& journal);

}  // namespace record
