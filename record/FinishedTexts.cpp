#include "record/FinishedTexts.h"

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
bool Number(const std::string& field, T& value) {
  const char* end = field.data() + field.size();
  const auto parsed = std::from_chars(field.data(), end, value);
  return parsed.ec == std::errc() && parsed.ptr == end && !field.empty();
}

std::string Decimal(std::int64_t value) { return std::to_string(value); }

bool Unchanged(const std::string& path, const platform::TFileStamp& stamp) {
  const auto now = platform::FileStamp(path);
  return now && *now == stamp;
}

}  // namespace

std::string JournalPath() { return platform::UserDataFolder() + "finished-texts"; }

void AppendBegun(std::string& out, std::string_view text) { AppendLine(out, {kBegun, text}); }

void AppendFinished(std::string& out, const TFinishedText& finished) {
  const std::string numbers[] = {
      std::to_string(finished.TextStamp.Size), Decimal(finished.TextStamp.Modified),
      std::to_string(finished.ResultStamp.Size), Decimal(finished.ResultStamp.Modified),
      Decimal(finished.RecordedAt)};
  AppendLine(out, {kFinished, finished.Text, numbers[0], numbers[1], finished.Result, numbers[2],
                   numbers[3], numbers[4]});
}

TFinishedTexts::TFinishedTexts(const std::string& journal) {
  const std::optional<std::string> content = platform::ReadWholeFile(journal);
  if (!content) return;
  std::string_view rest = *content;
  // A last line without its end was cut short: it is no line.
  for (auto end = rest.find('\n'); end != std::string_view::npos; end = rest.find('\n')) {
    if (end > 0) Read(rest.substr(0, end));
    rest.remove_prefix(end + 1);
  }
}

void TFinishedTexts::Read(std::string_view line) {
  ++lines_;
  const auto fields = ReadLine(line);
  if (!fields || fields->empty()) return;
  const std::vector<std::string>& f = *fields;
  if (f[0] == kBegun && f.size() == 2) {
    texts_.erase(std::string(platform::PathKey(f[1], keyBuffer_)));
    return;
  }
  TFinishedText finished;
  if (f[0] != kFinished || f.size() != 8 || !Number(f[2], finished.TextStamp.Size) ||
      !Number(f[3], finished.TextStamp.Modified) || !Number(f[5], finished.ResultStamp.Size) ||
      !Number(f[6], finished.ResultStamp.Modified) || !Number(f[7], finished.RecordedAt))
    return;
  finished.Text = f[1];
  finished.Result = f[4];
  std::string key(platform::PathKey(finished.Text, keyBuffer_));
  texts_.insert_or_assign(std::move(key), std::move(finished));
}

bool TFinishedTexts::IsFinished(const std::string& text) const {
  std::string buffer;
  const auto found = texts_.find(std::string(platform::PathKey(text, buffer)));
  return found != texts_.end() && Unchanged(text, found->second.TextStamp) &&
         Unchanged(found->second.Result, found->second.ResultStamp);
}

void PruneWhenGrown(const std::string& journal, std::int64_t now) {
  const TFinishedTexts record(journal);
  if (record.Lines() < kLinesWorthPruning || record.Lines() <= 2 * record.Texts().size()) return;
  std::string kept;
  for (const auto& [key, finished] : record.Texts()) {
    if (now - finished.RecordedAt > kKeptSeconds) continue;
    if (!Unchanged(finished.Text, finished.TextStamp)) continue;
    if (!Unchanged(finished.Result, finished.ResultStamp)) continue;
    AppendFinished(kept, finished);
  }
  platform::ReplaceDurably(journal, kept);
}

}  // namespace record
