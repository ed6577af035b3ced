// The record of the texts that runs finished: a journal in the user's data folder, appended to as
// each text ends, so that it outlasts a stop, a crash or a reboot. A text that a run has begun is
// not finished until the run says it is done, and a text or result changed since counts as not
// finished: its size or the time of its last change tells.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/platform.h"

namespace record {

// The journal's place: the user's data folder.
std::string JournalPath();

// How a run finished a text without failure: into which result, and how both were then.
struct TFinishedText {
  std::string Result;  // as the journal writes it: see ResultOf
  platform::TFileStamp TextStamp;
  platform::TFileStamp ResultStamp;
  std::int64_t RecordedAt = 0;  // seconds since 1970
};

// The journal's lines: a run began a text, which takes back what was recorded of it before; a run
// finished one.
void AppendBegun(std::string& out, std::string_view text);
void AppendFinished(std::string& out, std::string_view text, const TFinishedText& finished);

// The full path of a text's result, from the text's path or key and the journal's form of it.
std::string ResultOf(std::string_view text, const TFinishedText& finished);

// By path key; the keys are views of the journal as it was read.
using TTextsByKey = std::unordered_map<std::string_view, TFinishedText>;

class TFinishedTexts {
 public:
  // Reads a journal; one that is missing or cannot be read holds nothing, and a line that a crash
  // cut short or garbled is passed over.
  explicit TFinishedTexts(const std::string& journal);
  TFinishedTexts(const TFinishedTexts&) = delete;
  TFinishedTexts& operator=(const TFinishedTexts&) = delete;

  // Whether a run finished this text into this result, and neither has changed since.
  bool IsFinished(const std::string& text, const std::string& result) const;

  // The texts finished as the journal has it, by path key, whether or not they changed since. A
  // text's key names it as well as its path does.
  const TTextsByKey& Texts() const { return texts_; }
  // The journal's lines, the ones that no longer count included.
  std::size_t Lines() const { return lines_; }

 private:
  void Read(std::string_view line);

  // A hundred thousand texts are read in a fraction of a second only without a string of their
  // own each: the keys are views of the journal's content, or of keys kept apart when the journal
  // does not hold them as they are.
  std::string content_;
  std::deque<std::string> otherKeys_;
  TTextsByKey texts_;
  std::size_t lines_ = 0;
  std::vector<std::string_view> fields_;
  std::vector<std::string> unescaped_;
  std::string keyBuffer_;
};

// Once the journal holds more than twice the lines that still count, rewrites it at once with only
// those texts that are still as they were finished, and were finished within a year: texts that
// are gone, changed or long past are pruned. Throws std::runtime_error when it cannot be written.
void PruneWhenGrown(const std::string& journal, std::int64_t now);

}  // namespace record
