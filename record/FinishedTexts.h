// The record of the texts that runs finished: a journal in the user's data folder, appended to as
// each text ends, so that it outlasts a stop, a crash or a reboot. A text that a run has begun is
// not finished until the run says it is done, and a text or result changed since counts as not
// finished: its size or the time of its last change tells.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/platform.h"

namespace record {

// The journal's place: the user's data folder.
std::string JournalPath();

// A text that a run finished without failure, into its result, as both were then.
struct TFinishedText {
  std::string Text;
  std::string Result;
  platform::TFileStamp TextStamp;
  platform::TFileStamp ResultStamp;
  std::int64_t RecordedAt = 0;  // seconds since 1970
};

// The journal's lines: a run began a text, which takes back what was recorded of it before; a run
// finished one.
void AppendBegun(std::string& out, std::string_view text);
void AppendFinished(std::string& out, const TFinishedText& finished);

class TFinishedTexts {
 public:
  // Reads a journal; one that is missing or cannot be read holds nothing, and a line that a crash
  // cut short or garbled is passed over.
  explicit TFinishedTexts(const std::string& journal);

  // Whether a run finished this text into its result, and neither has changed since.
  bool IsFinished(const std::string& text) const;

  // The texts finished as the journal has it, by path key, whether or not they changed since.
  const std::unordered_map<std::string, TFinishedText>& Texts() const { return texts_; }
  // The journal's lines, the ones that no longer count included.
  std::size_t Lines() const { return lines_; }

 private:
  void Read(std::string_view line);

  std::unordered_map<std::string, TFinishedText> texts_;
  std::size_t lines_ = 0;
  std::string keyBuffer_;
};

// Once the journal holds more than twice the lines that still count, rewrites it at once with only
// those texts that are still as they were finished, and were finished within a year: texts that
// are gone, changed or long past are pruned. Throws std::runtime_error when it cannot be written.
void PruneWhenGrown(const std::string& journal, std::int64_t now);

}  // namespace record
