#include "record/RunRecord.h"

#include <stdexcept>

#include "record/FinishedTexts.h"

namespace record {

TRunRecord::TRunRecord(std::string journal, std::vector<TRunText> texts)
    : journal_(std::move(journal)), texts_(std::move(texts)) {}

void TRunRecord::Append(const std::string& lines) {
  if (!problem_.empty() || lines.empty()) return;
  try {
    // Another copy of the program may be rewriting the journal: its lines would be lost.
    const platform::TFileLock lock(JournalLockPath(journal_));
    // A line that a crash cut short is ended first, so that it takes no good line with it.
    platform::AppendDurably(journal_, "\n" + lines);
  } catch (const std::runtime_error& error) {
    problem_ = error.what();
  }
}

void TRunRecord::Begin() {
  // Every text is taken back, recorded or not: reading a journal of a million texts to tell would
  // cost more than these lines, which the next rewrite drops.
  std::string lines;
  textStamps_.reserve(texts_.size());
  resultStamps_.reserve(texts_.size());
  for (const TRunText& text : texts_) {
    AppendBegun(lines, text.Text);
    textStamps_.push_back(platform::FileStamp(std::string(text.Text)));
    resultStamps_.push_back(platform::FileStamp(text.Result));
  }
  Append(lines);
}

void TRunRecord::Finished(const std::vector<int>& texts) {
  std::string lines;
  for (const int index : texts) {
    const TRunText& text = texts_[Index(index)];
    const auto textStamp = platform::FileStamp(std::string(text.Text));
    const auto resultStamp = platform::FileStamp(text.Result);
    if (!textStamp || textStamp != textStamps_[Index(index)] || !resultStamp) continue;
    ++finished_;
    AppendFinished(lines, text.Text, {text.Result, *textStamp, *resultStamp});
  }
  Append(lines);
}

bool TRunRecord::RemoveHalfWritten(int text) {
  const std::string& result = texts_[Index(text)].Result;
  const auto stamp = platform::FileStamp(result);
  // A result as it was before the run is an earlier run's, whole or not: it is left alone.
  if (!stamp || stamp == resultStamps_[Index(text)]) return false;
  return platform::RemoveFile(result);
}

void TRunRecord::Prune() {
  if (!problem_.empty()) return;
  try {
    PruneWhenGrown(journal_);
  } catch (const std::runtime_error& error) {
    problem_ = error.what();
  }
}

}  // namespace record
