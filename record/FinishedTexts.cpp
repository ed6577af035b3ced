#include "record/FinishedTexts.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "record/JournalLine.h"

namespace record {
namespace {

constexpr std::string_view kBegun = "begun";
constexpr std::string_view kFinished = "finished";
// A journal this small is never worth rewriting.
constexpr std::size_t kLinesWorthPruning = 1024;
constexpr std::int64_t kKeptSeconds = 366 * 24 * 60 * 60;

template <typename T>
bool Number(std::string_view field, T& value) {
  const char* end = field.data() + field.size();
  const auto parsed = std::from_chars(field.data(), end, value);
  return parsed.ec == std::errc() && parsed.ptr == end && !field.empty();
}

std::string Decimal(std::int64_t value) { return std::to_string(value); }

// A result is mostly the text's path with another extension: it is written as "*" and what
// follows the text's name without its extension. No full path begins with "*".
constexpr char kSameStem = '*';

std::string_view Stem(std::string_view text) {
  const std::size_t dot = text.rfind('.');
  return dot == std::string_view::npos ? text : text.substr(0, dot);
}

std::string ShortResult(std::string_view text, const std::string& result) {
  const std::string_view stem = Stem(text);
  if (result.size() <= stem.size() || result.compare(0, stem.size(), stem) != 0) return result;
  return kSameStem + result.substr(stem.size());
}

std::string FullResult(std::string_view text, std::string_view result) {
  if (result.empty() || result[0] != kSameStem) return std::string(result);
  const std::string_view stem = Stem(text);
  std::string full;
  full.reserve(stem.size() + result.size() - 1);
  return full.append(stem).append(result, 1);
}

bool Unchanged(const std::string& path, const platform::TFileStamp& stamp) {
  const auto now = platform::FileStamp(path);
  return now && *now == stamp;
}

}  // namespace

std::string JournalPath() { return platform::UserDataFolder() + "finished-texts"; }

void AppendBegun(std::string& out, std::string_view text) { AppendLine(out, {kBegun, text}); }

std::string ResultOf(std::string_view text, const TFinishedText& finished) {
  return FullResult(text, finished.Result);
}

void AppendFinished(std::string& out, std::string_view text, const TFinishedText& finished) {
  const std::string numbers[] = {
      std::to_string(finished.TextStamp.Size), Decimal(finished.TextStamp.Modified),
      std::to_string(finished.ResultStamp.Size), Decimal(finished.ResultStamp.Modified),
      Decimal(finished.RecordedAt)};
  const std::string result = ShortResult(text, ResultOf(text, finished));
  AppendLine(out,
             {kFinished, text, numbers[0], numbers[1], result, numbers[2], numbers[3], numbers[4]});
}

TFinishedTexts::TFinishedTexts(const std::string& journal) {
  std::optional<std::string> content = platform::ReadWholeFile(journal);
  if (!content) return;
  content_ = std::move(*content);
  std::string_view rest = content_;
  texts_.reserve(static_cast<std::size_t>(std::count(rest.begin(), rest.end(), '\n')));
  // A last line without its end was cut short: it is no line.
  for (auto end = rest.find('\n'); end != std::string_view::npos; end = rest.find('\n')) {
    if (end > 0) Read(rest.substr(0, end));
    rest.remove_prefix(end + 1);
  }
}

void TFinishedTexts::Read(std::string_view line) {
  ++lines_;
  if (!ReadLine(line, fields_, unescaped_) || fields_.empty()) return;
  const std::vector<std::string_view>& f = fields_;
  if (f[0] == kBegun && f.size() == 2) {
    const auto found = texts_.find(platform::PathKey(f[1], keyBuffer_));
    if (found != texts_.end()) texts_.erase(found);
    return;
  }
  TFinishedText finished;
  if (f[0] != kFinished || f.size() != 8 || !Number(f[2], finished.TextStamp.Size) ||
      !Number(f[3], finished.TextStamp.Modified) || !Number(f[5], finished.ResultStamp.Size) ||
      !Number(f[6], finished.ResultStamp.Modified) || !Number(f[7], finished.RecordedAt))
    return;
  // Kept in the journal's short form, which a string holds without a block of its own.
  finished.Result = f[4];
  std::string_view key = platform::PathKey(f[1], keyBuffer_);
  if (key.data() < content_.data() || key.data() >= content_.data() + content_.size())
    key = otherKeys_.emplace_back(key);
  texts_.insert_or_assign(key, std::move(finished));
}

bool TFinishedTexts::IsFinished(const std::string& text, const std::string& result) const {
  std::string buffer, recordedBuffer;
  const auto found = texts_.find(platform::PathKey(text, buffer));
  if (found == texts_.end()) return false;
  const std::string recorded = ResultOf(found->first, found->second);
  return platform::PathKey(recorded, recordedBuffer) == platform::PathKey(result, buffer) &&
         Unchanged(text, found->second.TextStamp) && Unchanged(recorded, found->second.ResultStamp);
}

void PruneWhenGrown(const std::string& journal, std::int64_t now) {
  const TFinishedTexts record(journal);
  if (record.Lines() < kLinesWorthPruning || record.Lines() <= 2 * record.Texts().size()) return;
  std::string kept;
  for (const auto& [text, finished] : record.Texts()) {
    if (now - finished.RecordedAt > kKeptSeconds) continue;
    if (!Unchanged(std::string(text), finished.TextStamp)) continue;
    if (!Unchanged(ResultOf(text, finished), finished.ResultStamp)) continue;
    AppendFinished(kept, text, finished);
  }
  platform::ReplaceDurably(journal, kept);
}

}  // namespace record
