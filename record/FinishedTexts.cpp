#include "record/FinishedTexts.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "record/JournalLine.h"

namespace record {
namespace {

constexpr std::string_view kBegun = "begun";
constexpr std::string_view kFinished = "finished";
// The fields of a "finished" line: the word, the text and its stamp, the result and its stamp.
constexpr std::size_t kFinishedFields = 1 + 5 + 5;
// Before stamps held the change time and the file's id, a line had 8 fields.
constexpr std::size_t kOlderFinishedFields = 8;
// A journal this small is never worth rewriting.
constexpr std::uint64_t kBytesWorthPruning = 64 * 1024;
// Beside the journal: its size after the last rewrite.
constexpr std::string_view kKeptSuffix = ".kept";

template <typename T>
bool Number(std::string_view field, T& value) {
  const char* end = field.data() + field.size();
  const auto parsed = std::from_chars(field.data(), end, value);
  return parsed.ec == std::errc() && parsed.ptr == end && !field.empty();
}

std::uint64_t Mix(std::uint64_t hash, std::uint64_t value) {
  // splitmix64's finaliser over the running value.
  hash ^= value + 0x9E3779B97F4A7C15ull + (hash << 6) + (hash >> 2);
  hash ^= hash >> 30;
  hash *= 0xBF58476D1CE4E5B9ull;
  hash ^= hash >> 27;
  hash *= 0x94D049BB133111EBull;
  return hash ^ (hash >> 31);
}

std::uint64_t Digest(const platform::TFileStamp& stamp) {
  std::uint64_t hash = Mix(0, stamp.Size);
  hash = Mix(hash, static_cast<std::uint64_t>(stamp.Modified));
  hash = Mix(hash, static_cast<std::uint64_t>(stamp.Changed));
  return Mix(hash, stamp.Id);
}

bool ReadStamp(const std::vector<std::string_view>& f, std::size_t at,
               platform::TFileStamp& stamp) {
  return Number(f[at], stamp.Size) && Number(f[at + 1], stamp.Modified) &&
         Number(f[at + 2], stamp.Changed) && Number(f[at + 3], stamp.Id);
}

std::uint64_t DigestNow(const std::string& path) {
  const auto stamp = platform::FileStamp(path);
  // No stamp digests to 0 only by chance one in 2^64.
  return stamp ? Digest(*stamp) : 0;
}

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

std::size_t Hash(std::string_view key) { return std::hash<std::string_view>{}(key); }

// Where a path's name begins: after its last separator, of either kind on Windows.
std::size_t NameStart(std::string_view path) {
  const std::size_t last = platform::LastSeparator(path, platform::PathSeparator());
  return last == std::string_view::npos ? 0 : last + 1;
}

}  // namespace

std::string JournalPath() { return platform::UserDataFolder() + "finished-texts"; }

std::string JournalLockPath(const std::string& journal) { return journal + ".lock"; }

void AppendBegun(std::string& out, std::string_view text) { AppendLine(out, {kBegun, text}); }

void AppendFinished(std::string& out, std::string_view text, const TFinishedText& finished) {
  const auto& t = finished.TextStamp;
  const auto& r = finished.ResultStamp;
  const std::string numbers[] = {std::to_string(t.Size),    std::to_string(t.Modified),
                                 std::to_string(t.Changed), std::to_string(t.Id),
                                 std::to_string(r.Size),    std::to_string(r.Modified),
                                 std::to_string(r.Changed), std::to_string(r.Id)};
  const std::string result = ShortResult(text, finished.Result);
  AppendLine(out, {kFinished, text, numbers[0], numbers[1], numbers[2], numbers[3], result,
                   numbers[4], numbers[5], numbers[6], numbers[7]});
}

TFinishedTexts::TFinishedTexts(const std::string& journal, const TGoOn& goOn) {
  ReadAll(journal, goOn);
}

TFinishedTexts::TFinishedTexts(const std::string& journal, bool keepLines) : keepLines_(keepLines) {
  ReadAll(journal, {});
}

void TFinishedTexts::ReadAll(const std::string& journal, const TGoOn& goOn) {
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(platform::OpenFile(journal, "rb"),
                                                             std::fclose);
  if (!file) return;
  const auto size = platform::FileStamp(journal);
  const std::uint64_t total = size ? size->Size : 0;
  // Read a block at a time, so that a journal of a million texts is never held whole, unless its
  // lines are wanted as they are.
  constexpr std::size_t kBlock = 1 << 20;
  std::string block;
  std::uint64_t blockAt = 0;  // where block begins in the journal
  for (;;) {
    const std::size_t kept = block.size();
    block.resize(kept + kBlock);
    const std::size_t got = std::fread(block.data() + kept, 1, kBlock, file.get());
    block.resize(kept + got);
    if (got == 0) break;
    std::string_view rest = block;
    // A last line without its end was cut short: it is no line.
    for (auto end = rest.find('\n'); end != std::string_view::npos; end = rest.find('\n')) {
      if (end > 0) Read(rest.substr(0, end), blockAt + (block.size() - rest.size()));
      rest.remove_prefix(end + 1);
    }
    const std::size_t used = block.size() - rest.size();
    if (keepLines_) content_.append(block, 0, used);
    block.erase(0, used);
    blockAt += used;
    if (goOn && !goOn(blockAt, total)) {
      stopped_ = true;
      return;
    }
  }
}

std::string_view TFinishedTexts::Key(std::uint32_t entry) const {
  const TEntry& e = entries_[entry];
  return std::string_view(names_).substr(e.At, e.KeyLength);
}

std::uint32_t* TFinishedTexts::Slot(std::string_view key) {
  if (slots_.empty()) slots_.resize(1024);
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = Hash(key) & mask;; i = (i + 1) & mask) {
    if (slots_[i] == 0 || Key(slots_[i] - 1) == key) return &slots_[i];
  }
}

void TFinishedTexts::Grow() {
  std::vector<std::uint32_t> old(slots_.size() * 2);
  old.swap(slots_);
  const std::size_t mask = slots_.size() - 1;
  for (const std::uint32_t taken : old) {
    if (taken == 0) continue;
    std::size_t i = Hash(Key(taken - 1)) & mask;
    while (slots_[i] != 0) i = (i + 1) & mask;
    slots_[i] = taken;
  }
}

void TFinishedTexts::Read(std::string_view line, std::uint64_t at) {
  ++lines_;
  if (!ReadLine(line, fields_, unescaped_) || fields_.size() < 2) return;
  const std::vector<std::string_view>& f = fields_;
  const bool begun = f[0] == kBegun && f.size() == 2;
  const bool older = f[0] == kFinished && f.size() == kOlderFinishedFields;
  platform::TFileStamp text, result;
  const bool finished = f[0] == kFinished && f.size() == kFinishedFields && ReadStamp(f, 2, text) &&
                        ReadStamp(f, 7, result);
  if (!begun && !older && !finished) return;
  const std::string_view key = platform::PathKey(f[1], keyBuffer_);
  std::uint32_t* slot = Slot(key);
  // Only what was recorded can be taken back.
  if (*slot == 0 && !finished) return;
  const std::string_view shortResult = finished ? f[6] : std::string_view();
  if (*slot == 0) {
    if (entries_.size() >= UINT32_MAX - 1) return;
    TEntry& added = entries_.emplace_back();
    added.At = names_.size();
    added.KeyLength = static_cast<std::uint32_t>(key.size());
    added.ResultLength = static_cast<std::uint32_t>(shortResult.size());
    names_.append(key).append(shortResult);
    *slot = static_cast<std::uint32_t>(entries_.size());
    if (2 * entries_.size() > slots_.size()) Grow();
    slot = nullptr;  // Grow moves the slots
  }
  const std::uint32_t index = slot ? *slot - 1 : static_cast<std::uint32_t>(entries_.size() - 1);
  TEntry& entry = entries_[index];
  if (entry.Live) --live_;
  entry.Live = finished;
  if (!finished) return;
  ++live_;
  // A result's short form is mostly as long as before: it is written over the old one then.
  if (shortResult.size() <= entry.ResultLength) {
    names_.replace(entry.At + entry.KeyLength, shortResult.size(), shortResult);
  } else {
    const std::string moved(Key(index));
    entry.At = names_.size();
    names_.append(moved).append(shortResult);
  }
  entry.ResultLength = static_cast<std::uint32_t>(shortResult.size());
  entry.TextDigest = Digest(text);
  entry.ResultDigest = Digest(result);
  entry.LineAt = at;
  entry.LineLength = static_cast<std::uint32_t>(line.size() + 1);
}

bool TFinishedTexts::IsFinished(const std::string& text, const std::string& result) const {
  if (slots_.empty()) return false;
  std::string buffer, resultBuffer, recordedBuffer;
  const std::string_view key = platform::PathKey(text, buffer);
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = Hash(key) & mask; slots_[i] != 0; i = (i + 1) & mask) {
    const TEntry& entry = entries_[slots_[i] - 1];
    if (Key(slots_[i] - 1) != key) continue;
    if (!entry.Live || DigestNow(text) != entry.TextDigest) return false;
    const std::string_view shortResult =
        std::string_view(names_).substr(entry.At + entry.KeyLength, entry.ResultLength);
    // A result recorded under another name than the text's now is another text's.
    const std::string recorded = FullResult(key, shortResult);
    return platform::PathKey(recorded, recordedBuffer) == platform::PathKey(result, resultBuffer) &&
           DigestNow(recorded) == entry.ResultDigest;
  }
  return false;
}

void TFinishedTexts::ForEachLine(
    const std::function<void(std::string_view key, std::string_view line)>& line) const {
  std::vector<std::uint32_t> order;
  for (std::uint32_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].Live) order.push_back(i);
  std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
    return entries_[a].LineAt < entries_[b].LineAt;
  });
  for (const std::uint32_t i : order)
    line(Key(i), std::string_view(content_).substr(entries_[i].LineAt, entries_[i].LineLength));
}

void PruneWhenGrown(const std::string& journal) {
  const std::string keptPath = journal + std::string(kKeptSuffix);
  const auto size = platform::FileStamp(journal);
  std::uint64_t keptBytes = 0;
  if (const auto kept = platform::ReadWholeFile(keptPath))
    Number(std::string_view(*kept), keptBytes);
  // Only a journal that has doubled since is read: a rewrite then costs no more than the lines
  // appended since the last one.
  if (!size || size->Size < kBytesWorthPruning || size->Size < 2 * keptBytes) return;

  const platform::TFileLock lock(JournalLockPath(journal));
  const TFinishedTexts record(journal, true);
  // A text is gone only from a folder that is there: one on a disk that is not mounted now, or a
  // folder renamed away, may come back as it was. Each folder is listed once, not each text
  // looked for.
  std::unordered_map<std::string_view, std::unordered_set<std::string>> namesByFolder;
  std::string kept, buffer;
  record.ForEachLine([&](std::string_view key, std::string_view line) {
    const std::size_t nameStart = NameStart(key);
    const std::string_view folder = key.substr(0, nameStart);
    auto found = namesByFolder.find(folder);
    if (found == namesByFolder.end()) {
      found = namesByFolder.emplace(folder, std::unordered_set<std::string>()).first;
      const std::string folderPath(folder);
      if (!folderPath.empty() && platform::IsFolder(folderPath)) {
        platform::FindEntries(folderPath + "*", [&](std::string_view name) {
          found->second.emplace(platform::PathKey(name, buffer));
        });
        // A folder that lists nothing may not be readable now: its texts are kept.
        if (found->second.empty()) found->second.emplace("");
      } else {
        found->second.emplace("");
      }
    }
    const bool keepAll = found->second.contains("");
    if (!keepAll && !found->second.contains(std::string(key.substr(nameStart)))) return;
    kept.append(line);
  });
  platform::ReplaceDurably(journal, kept);
  platform::ReplaceDurably(keptPath, std::to_string(kept.size()));
}

}  // namespace record
