#include "record/RunRecord.h"

#include <algorithm>
#include <cstdio>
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

TRunRecord::~TRunRecord() {
  stop_ = true;
  if (stamper_.joinable()) stamper_.join();
}

void TRunRecord::Begin(std::string note) {
  begun_ = true;
  textStamps_.resize(texts_.size());
  resultStamps_.resize(texts_.size());
  // The first texts start at once: their results must be stamped before a script opens them.
  StampUpTo(std::min<std::size_t>(texts_.size(), 64));
  stamper_ = std::thread([this, note = std::move(note)] { Stamp(note); });
}

void TRunRecord::StampUpTo(std::size_t end) {
  for (std::size_t i = stamped_.load(std::memory_order_relaxed); i < end && !stop_; ++i) {
    textStamps_[i] = platform::FileStamp(std::string(texts_[i].Text));
    resultStamps_[i] = platform::FileStamp(texts_[i].Result);
    stamped_.store(i + 1, std::memory_order_release);
    if (i % 1024 == 0) stamped_.notify_all();
  }
  stamped_.notify_all();
}

void TRunRecord::Stamp(const std::string& note) {
  StampUpTo(texts_.size());
  // Every text is taken back, recorded or not: reading a journal of a million texts to tell would
  // cost more than these lines, which the next rewrite drops.
  std::string lines;
  for (const TRunText& text : texts_) AppendBegun(lines, text.Text);
  Append(lines);
  if (!note.empty() && !stop_) {
    try {
      Note(note);
    } catch (const std::runtime_error&) {
      // Without its note the run is recorded only as its texts end.
    }
  }
  // One more than the texts: all is done.
  stamped_.store(texts_.size() + 1, std::memory_order_release);
  stamped_.notify_all();
}

const std::string& TRunRecord::Problem() const {
  WaitForStamps(texts_.size() + 1);
  return problem_;
}

void TRunRecord::WaitForStamps(std::size_t count) const {
  // A record that never began has no stamps to wait for.
  if (!begun_) return;
  for (std::size_t now = stamped_.load(std::memory_order_acquire); now < count;
       now = stamped_.load(std::memory_order_acquire))
    stamped_.wait(now, std::memory_order_acquire);
}

namespace {

// A stamp in a note: four numbers, or "-" for a file that was not there.
std::string NotedStamp(const std::optional<platform::TFileStamp>& stamp) {
  if (!stamp) return "-";
  return std::to_string(stamp->Size) + " " + std::to_string(stamp->Modified) + " " +
         std::to_string(stamp->Changed) + " " + std::to_string(stamp->Id);
}

std::optional<platform::TFileStamp> StampNoted(std::string_view field) {
  platform::TFileStamp stamp;
  const std::string text(field);
  long long modified = 0, changed = 0;
  unsigned long long size = 0, id = 0;
  if (std::sscanf(text.c_str(), "%llu %lld %lld %llu", &size, &modified, &changed, &id) != 4)
    return std::nullopt;
  return platform::TFileStamp{size, modified, changed, id};
}

}  // namespace

// Each text, its result and the text's stamp, each ended by a NUL byte.
void TRunRecord::Note(const std::string& note) const {
  std::string bytes;
  for (std::size_t i = 0; i < texts_.size(); ++i) {
    const std::string stamp = NotedStamp(textStamps_[i]);
    for (const std::string_view field :
         {texts_[i].Text, std::string_view(texts_[i].Result), std::string_view(stamp)})
      bytes.append(field).push_back('\0');
  }
  platform::ReplaceDurably(note, bytes);
}

std::unique_ptr<TRunRecord> TRunRecord::Resume(std::string journal, const std::string& note) {
  std::optional<std::string> bytes = platform::ReadWholeFile(note);
  if (!bytes) return nullptr;
  auto run = std::unique_ptr<TRunRecord>(new TRunRecord(std::move(journal), {}));
  run->noted_ = std::move(*bytes);
  std::vector<std::string_view> fields;
  const std::string_view noted = run->noted_;
  for (std::size_t start = 0, end; (end = noted.find('\0', start)) != std::string_view::npos;
       start = end + 1)
    fields.push_back(noted.substr(start, end - start));
  for (std::size_t at = 0; at + 3 <= fields.size(); at += 3) {
    run->texts_.push_back({fields[at], std::string(fields[at + 1])});
    run->textStamps_.push_back(StampNoted(fields[at + 2]));
    run->resultStamps_.push_back(std::nullopt);
  }
  run->stamped_ = run->texts_.size() + 1;
  return run;
}

void TRunRecord::Finished(const std::vector<int>& texts) {
  if (texts.empty()) return;
  // A finished line must follow the run's begun lines.
  WaitForStamps(texts_.size() + 1);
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
  WaitForStamps(Index(text) + 1);
  const std::string& result = texts_[Index(text)].Result;
  const auto stamp = platform::FileStamp(result);
  // A result as it was before the run is an earlier run's, whole or not: it is left alone.
  if (!stamp || stamp == resultStamps_[Index(text)]) return false;
  return platform::RemoveFile(result);
}

void TRunRecord::Prune() {
  WaitForStamps(texts_.size() + 1);
  if (!problem_.empty()) return;
  try {
    PruneWhenGrown(journal_);
  } catch (const std::runtime_error& error) {
    problem_ = error.what();
  }
}

}  // namespace record
