#include "jobs/LiveRuns.h"

#include <filesystem>

#include "jobs/StatusFile.h"

namespace jobs {
namespace {

// In a run's note: the lock its program holds, the run's folder and status files, and its texts.
constexpr std::string_view kOwner = "owner";
constexpr std::string_view kRun = "run";
constexpr std::string_view kTexts = "texts";

std::vector<std::string_view> NulFields(std::string_view bytes) {
  std::vector<std::string_view> fields;
  for (std::size_t start = 0, end; (end = bytes.find('\0', start)) != std::string_view::npos;
       start = end + 1)
    fields.push_back(bytes.substr(start, end - start));
  return fields;
}

// Calls `entry` with the path of each run's note, ending with the separator.
template <class TEach>
void ForEachRun(TEach&& entry) {
  const std::string runs = RunsFolder();
  std::vector<std::string> names;
  platform::FindEntries(runs + "quillmark-*",
                        [&](std::string_view name) { names.emplace_back(name); });
  for (const std::string& name : names) entry(runs + name + platform::PathSeparator());
}

// The texts, counted from 0 in the run's order, that a run's scripts report done without failure.
// The texts are dealt out to the scripts in turn, and each script runs its commands in order.
std::vector<int> FinishedTexts(const std::vector<std::string_view>& statusFiles,
                               std::size_t texts) {
  std::vector<int> finished;
  const std::size_t workers = statusFiles.size();
  for (std::size_t worker = 0; worker < workers; ++worker) {
    TStatusFile status{std::string(statusFiles[worker])};
    status.Poll();
    const std::size_t commands = texts > worker ? (texts - worker + workers - 1) / workers : 0;
    std::vector<bool> failed(commands + 1);
    for (const std::uint32_t command : status.Failed())
      if (command <= commands) failed[command] = true;
    for (std::size_t command = 1; command <= std::min(status.Done(), commands); ++command)
      if (!failed[command]) finished.push_back(static_cast<int>(worker + (command - 1) * workers));
  }
  return finished;
}

void RecordEndedRun(const std::string& entry, const std::string& journal) {
  const std::optional<std::string> run = platform::ReadWholeFile(entry + std::string(kRun));
  const std::unique_ptr<record::TRunRecord> record =
      record::TRunRecord::Resume(journal, entry + std::string(kTexts));
  if (!run || !record) return;
  const std::vector<std::string_view> fields = NulFields(*run);
  if (fields.empty()) return;
  const std::vector<std::string_view> statusFiles(fields.begin() + 1, fields.end());
  record->Finished(FinishedTexts(statusFiles, record->Texts()));
  platform::RemoveFolder(std::string(fields[0]));
}

}  // namespace

std::string RunsFolder() { return platform::UserDataFolder() + "runs" + platform::PathSeparator(); }

TLiveRun::TLiveRun(const std::string& runFolder, const std::vector<std::string>& statusFiles)
    : entry_(platform::MakePrivateFolder(RunsFolder())) {
  try {
    // Taken under another name first, so that no one finds the note without its lock held.
    const std::string owner = entry_ + std::string(kOwner);
    lock_.emplace(owner + ".new");
    std::filesystem::rename(platform::StreamPath(owner + ".new"), platform::StreamPath(owner));
    std::string run = runFolder + '\0';
    for (const std::string& status : statusFiles) run.append(status).push_back('\0');
    platform::ReplaceDurably(entry_ + std::string(kRun), run);
  } catch (const std::filesystem::filesystem_error& error) {
    lock_.reset();
    platform::RemoveFolder(entry_);
    throw std::runtime_error(std::string("Cannot create file \"") + entry_ + "\". " +
                             error.code().message());
  } catch (...) {
    lock_.reset();
    platform::RemoveFolder(entry_);
    throw;
  }
}

std::string TLiveRun::TextsNote() const { return entry_ + std::string(kTexts); }

TLiveRun::~TLiveRun() {
  platform::RemoveFolder(entry_);
  lock_.reset();
  // Windows removes a folder only once no file in it is open.
  platform::RemoveFolder(entry_);
}

std::vector<int> TLiveRun::NotWrittenByOthers(const std::vector<int>& texts,
                                              const record::TRunRecord& record) {
  ForEachRun([&](const std::string& entry) {
    if (entry == entry_ || seen_.contains(entry)) return;
    // A run whose lock is free has ended, or is only being noted.
    if (platform::TFileLock::TryTake(entry + std::string(kOwner))) return;
    const std::unique_ptr<record::TRunRecord> other =
        record::TRunRecord::Resume({}, entry + std::string(kTexts));
    if (!other) return;
    seen_.insert(entry);
    std::string key;
    for (std::size_t i = 0; i < other->Texts(); ++i)
      othersResults_.emplace(platform::PathKey(other->ResultOf(static_cast<int>(i)), key));
  });
  if (othersResults_.empty()) return texts;
  std::vector<int> kept;
  std::string key;
  for (const int text : texts)
    if (!othersResults_.contains(std::string(platform::PathKey(record.ResultOf(text), key))))
      kept.push_back(text);
  return kept;
}

void RecordEndedRuns(const std::string& journal) {
  ForEachRun([&](const std::string& entry) {
    std::optional<platform::TFileLock> lock =
        platform::TFileLock::TryTake(entry + std::string(kOwner));
    if (!lock) return;
    RecordEndedRun(entry, journal);
    platform::RemoveFolder(entry);
    lock.reset();
    platform::RemoveFolder(entry);
  });
}

}  // namespace jobs
