#include "record/RunRecord.h"

#include <ctime>
#include <stdexcept>

#include "record/FinishedTexts.h"

namespace record {

TRunRecord::TRunRecord(std::string journal, std::vector<TRunText> texts)
    : journal_(std::move(journal)), texts_(std::move(texts)) {}

void TRunRecord::Append(const std::string& lines) {
  if (!problem_.empty() || lines.empty()) return;
  try {
    // A line that a crash cut short is ended first, so that it takes no good line with it.
    platform::AppendDurably(journal_, "\n" + lines);
  } catch (const std::runtime_error& error) {
    problem_ = error.what();
  }
}

void TRunRecord::Begin() {
  // Only what is recorded of a text can be taken back.
  const TFinishedTexts recorded(journal_);
  std::string lines, key;
  textStamps_.reserve(texts_.size());
  resultStamps_.reserve(texts_.size());
  for (const TRunText& text : texts_) {
    if (recorded.Texts().contains(platform::PathKey(text.Text, key))) AppendBegun(lines, text.Text);
    textStamps_.push_back(platform::FileStamp(std::string(text.Text)));
    resultStamps_.push_back(platform::FileStamp(text.Result));
  }
  Append(lines);
}

void TRunRecord::Finished(const std::vector<int>& texts) {
  std::string lines;
  const std::int64_t now = std::time(nullptr);
  for (const int index : texts) {
    const TRunText& text = texts_[Index(index)];
    const auto textStamp = platform::FileStamp(std::string(text.Text));
    const auto resultStamp = platform::FileStamp(text.Result);
    if (!textStamp || textStamp != textStamps_[Index(index)] || !resultStamp) continue;
    ++finished_;
    AppendFinished(lines, text.Text, {text.Result, *textStamp, *resultStamp, now});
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
    PruneWhenGrown(journal_, std::time(nullptr));
  } catch (const std::runtime_error& error) {
    problem_ = error.what();
  }
}

}  // namespace record
