/*
 * Submits a parse job to a Slurm cluster through the given command runner, keeps a record of it
 * across program starts, follows its progress, stops it, and sums it up at the end. Submit writes
 * the job folder, has Slurm take it, then writes the job's own files and a record under the user
 * data folder naming that folder; Recorded reads that record at a later start. Load reads the job
 * file and opens one status file per task, which Follow, FailedTexts and Finish all index by task
 * number, so a job is only used after Load. Finish drops the record and turns each task's status,
 * exit and unreadable files into the message to show.
 */
#include "cluster/ClusterJob.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

#include "cluster/JobRecord.h"
#include "jobs/RunMessages.h"
#include "platform/platform.h"

namespace cluster {
namespace {

namespace fs = std::filesystem;

// Lines of a key and a value, read back by Load with >>, so no value may hold whitespace.
constexpr const char* kJobFile = "job";          // the job's number and shape
// The results folder's path exactly as given, with no newline added.
constexpr const char* kResultsFile = "results";  // the folder opened at the end, its bytes
constexpr const char* kStoppedFile = "stopped";  // the user stopped it

std::string RecordPath() { return platform::UserDataFolder() + "cluster-job"; }

// Wall-clock time, since the submit moment is stored in the job file and compared with the clock
// after the program has been restarted.
std::int64_t NowMilliseconds() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// An error, such as a denied permission, counts as the path not existing.
bool Exists(const std::string& path) {
  std::error_code error;
  return fs::exists(fs::path(path), error);
}

// A missing file gives an empty string, which callers read as no record, no exit status or nothing
// unreadable.
std::string ReadAll(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

void WriteAll(const std::string& path, const std::string& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << bytes;
  // The flush also fails when the file could not be opened, so a file that cannot be created
  // throws here.
  if (!file.flush()) throw std::runtime_error("Cannot create file \"" + path + "\".");
}

}  // namespace

std::string JobsFolder() { return platform::UserDataFolder() + "jobs/"; }

// Names a folder after the local time to the second; while that exists, "-2", "-3" and so on are
// tried. Nothing is created here, and the trailing slash lets file names be appended directly.
std::string NewJobFolder(const std::string& parent) {
  const std::time_t now = std::time(nullptr);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "quillmark-%Y-%m-%d-%H%M%S", std::localtime(&now));
  const std::string base = parent + stamp;
  std::string folder = base;
  for (int n = 2; Exists(folder); ++n) folder = base + "-" + std::to_string(n);
  return folder + "/";
}

TClusterJob::TClusterJob(std::string folder, const TCommandRunner& run)
    : folder_(std::move(folder)), run_(run) {}

TClusterJob TClusterJob::Submit(const selection::TTextList& list, const TJobRequest& request,
                                const std::string& resultsFolder, const TCommandRunner& run) {
  // Both are written before Slurm is asked, so the submitted job finds its folder complete.
  const TJobLayout layout = WriteJobFolder(list, request);
  NoteJobTexts(request.Folder, list);
  std::string id;
  try {
    id = SubmittedJobId(run(SubmitCommand(request.Folder)));
  } catch (const std::runtime_error&) {
    // A new folder of this job's own, of no use once Slurm has refused the job.
    std::error_code error;
    fs::remove_all(fs::path(request.Folder), error);
    throw;
  }
  // Only a job that Slurm accepted gets its record and job files.
  BeginJobRecord(request.Folder);
  WriteAll(request.Folder + kResultsFile, resultsFolder);
  WriteAll(request.Folder + kJobFile, "id " + id + "\ntexts " + std::to_string(layout.Texts) +
                                          "\nper " + std::to_string(layout.TextsPerTask) +
                                          "\nsubmitted " + std::to_string(NowMilliseconds()) +
                                          "\n");
  std::error_code error;
  fs::create_directories(fs::path(platform::UserDataFolder()), error);
  // The record is written last, after the job file it relies on; Recorded still checks that file
  // exists.
  WriteAll(RecordPath(), request.Folder);
  TClusterJob job(request.Folder, run);
  // A new job reads its fields back the same way a recorded one does.
  job.Load();
  return job;
}

std::optional<TClusterJob> TClusterJob::Recorded(const TCommandRunner& run) {
  const std::string folder = ReadAll(RecordPath());
  // No record, or a folder whose job file is gone, means there is no job to follow, which is not
  // an error.
  if (folder.empty() || !Exists(folder + kJobFile)) return std::nullopt;
  TClusterJob job(folder, run);
  try {
    job.Load();
  } catch (const std::exception&) {
    // Said once: a record that cannot be read would otherwise stop every start.
    std::remove(RecordPath().c_str());
    throw std::runtime_error("The job recorded in \"" + folder +
                             "\" cannot be read, and is not followed any more.");
  }
  return job;
}

void TClusterJob::Load() {
  std::istringstream fields(ReadAll(folder_ + kJobFile));
  std::map<std::string, std::string> values;
  // A repeated key keeps its last value; a missing key makes at throw and a bad number makes stoi
  // or stoll throw, both caught in Recorded.
  for (std::string key, value; fields >> key >> value;) values[key] = value;
  id_ = values.at("id");
  layout_.Texts = std::stoi(values.at("texts"));
  layout_.TextsPerTask = std::stoi(values.at("per"));
  submittedMilliseconds_ = std::stoll(values.at("submitted"));
  if (layout_.Texts < 1 || layout_.TextsPerTask < 1) throw std::runtime_error("no texts");
  resultsFolder_ = ReadAll(folder_ + kResultsFile);
  status_.clear();
  // Tasks are numbered from 1; task t's status file sits at index t - 1.
  for (int task = 1; task <= layout_.Tasks(); ++task)
    status_.emplace_back(TaskFolder(folder_, task) + kTaskStatus);
}

TClusterJob::TView TClusterJob::Follow() {
  TView view;
  view.Total = layout_.Texts;
  view.ElapsedSeconds = static_cast<double>(NowMilliseconds() - submittedMilliseconds_) / 1000;
  const TCommandOutput queued = run_(QueueCommand(id_));
  // Slurm no longer knowing the job means it has ended.
  if (JobForgotten(queued)) {
    view.Over = true;
  } else if (queued.Status != 0) {
    // Only the first line of Slurm's answer is shown.
    const std::string said = queued.Output.substr(0, queued.Output.find('\n'));
    view.Slurm = "Slurm does not answer: " + said;
  } else {
    states_ = ParseQueue(queued.Output);
    std::map<std::string, int> counts;
    std::string reason;
    for (const TTaskState& task : states_) {
      ++counts[task.State];
      // The reason shown is that of the first pending task whose reason is not "None".
      if (task.State == "PENDING" && reason.empty() && task.Reason != "None") reason = task.Reason;
    }
    // The map orders states by name; for instance 2 PENDING with reason Priority and 3 RUNNING
    // give "2 pending (Priority), 3 running", and OUT_OF_MEMORY would read "out of memory".
    for (const auto& [state, count] : counts) {
      if (!view.Slurm.empty()) view.Slurm += ", ";
      std::string name = state;
      std::transform(name.begin(), name.end(), name.begin(),
                     [](unsigned char c) { return c == '_' ? ' ' : std::tolower(c); });
      view.Slurm += std::to_string(count) + " " + name;
      if (state == "PENDING" && !reason.empty()) view.Slurm += " (" + reason + ")";
    }
    // An empty queue list does not count as over; only a forgotten job or all tasks in a final
    // state do.
    view.Over = !states_.empty() &&
                std::all_of(states_.begin(), states_.end(),
                            [](const TTaskState& task) { return FinalState(task.State); });
  }
  for (int task = 1; task <= layout_.Tasks(); ++task) {
    jobs::TStatusFile& status = status_[static_cast<std::size_t>(task - 1)];
    status.Poll();
    // Clamped to the task's own texts, so a status file reporting more never pushes Done past the
    // total.
    view.Done += std::min(static_cast<int>(status.Done()), layout_.TextsOf(task));
  }
  return view;
}

void TClusterJob::Stop() {
  WriteAll(folder_ + kStoppedFile, "");
  const TCommandOutput cancelled = run_(CancelCommand(id_));
  if (cancelled.Status != 0 && !JobForgotten(cancelled))
    throw std::runtime_error("Slurm did not cancel the job " + id_ + ": " + cancelled.Output);
}

std::vector<int> TClusterJob::FailedTexts(std::uint32_t& exitStatus) const {
  std::vector<int> failed;
  exitStatus = 0;
  for (int task = 1; task <= layout_.Tasks(); ++task) {
    const jobs::TStatusFile& status = status_[static_cast<std::size_t>(task - 1)];
    // Ordinals run from 0 across the whole job; with 100 texts per task, task 3's fifth text (k =
    // 5) is ordinal 204.
    const int first = (task - 1) * layout_.TextsPerTask;
    const int texts = layout_.TextsOf(task);
    // Failed texts are numbered from 1 within the task; numbers outside it are ignored.
    for (const std::uint32_t k : status.Failed())
      if (k >= 1 && static_cast<int>(k) <= texts) failed.push_back(first + static_cast<int>(k) - 1);
    // A task that ended before reporting a text, killed or out of time, has not parsed it.
    for (int k = static_cast<int>(status.Done()) + 1; k <= texts; ++k)
      failed.push_back(first + k - 1);
    const std::string exit = ReadAll(TaskFolder(folder_, task) + kTaskExit);
    const bool allDone = static_cast<int>(status.Done()) >= texts;
    // Without an exit file, a task that reported every text counts as 0 and any other as 1.
    const std::uint32_t taskStatus =
        exit.empty() ? (allDone ? 0 : 1) : static_cast<std::uint32_t>(std::atoi(exit.c_str()));
    // The first task with a nonzero status decides the job's exit status.
    if (exitStatus == 0) exitStatus = taskStatus;
  }
  // A text may be both reported failed and past Done; sorting and removing duplicates also gives
  // FinishedTexts the order its binary_search needs.
  std::sort(failed.begin(), failed.end());
  failed.erase(std::unique(failed.begin(), failed.end()), failed.end());
  return failed;
}

std::vector<std::string> TClusterJob::TextNames(const std::vector<int>& ordinals) const {
  std::vector<std::string> names;
  for (const int ordinal : ordinals) {
    // With 100 texts per task, ordinal 204 lies in task 3, and skipping 8 NULs reaches the fifth
    // pair's text.
    const int task = ordinal / layout_.TextsPerTask + 1;
    const std::string pairs = ReadAll(TaskFolder(folder_, task) + kTaskTexts);
    // Text and result, each ended by a NUL byte.
    std::size_t start = 0;
    for (int skip = 2 * (ordinal % layout_.TextsPerTask); skip > 0 && start < pairs.size(); --skip)
      start = pairs.find('\0', start) + 1;
    names.push_back(pairs.substr(start, pairs.find('\0', start) - start));
  }
  return names;
}

std::vector<int> TClusterJob::FinishedTexts(const std::vector<int>& failed) const {
  std::vector<int> finished;
  for (int ordinal = 0; ordinal < layout_.Texts; ++ordinal)
    if (!std::binary_search(failed.begin(), failed.end(), ordinal)) finished.push_back(ordinal);
  return finished;
}

std::string TClusterJob::Finish() {
  // Removed first, so a later start does not follow this job again, whatever follows here.
  std::remove(RecordPath().c_str());
  succeeded_ = false;
  std::uint32_t exitStatus = 0;
  const std::vector<int> failed = FailedTexts(exitStatus);
  const std::string note = RecordFinishedTexts(folder_, FinishedTexts(failed), layout_.Texts);
  // A stopped job gets this message before any check of its tasks' files.
  if (Exists(folder_ + kStoppedFile)) return "The parsing was stopped." + note;
  const std::string notShared =
      " The texts, the parser, the model and the job's folder must be in folders that this "
      "computer shares with the cluster.";
  for (int task = 1; task <= layout_.Tasks(); ++task) {
    const std::string taskFolder = TaskFolder(folder_, task);
    // The first task naming a path it could not read decides the message; a trailing newline is
    // dropped.
    std::string unreadable = ReadAll(taskFolder + kTaskUnreadable);
    if (!unreadable.empty() && unreadable.back() == '\n') unreadable.pop_back();
    if (!unreadable.empty()) return "The cluster cannot read \"" + unreadable + "\"." + notShared;
    // A task with no status file never wrote into the job's folder.
    if (!Exists(taskFolder + kTaskStatus))
      return "The cluster's tasks did not reach the job's folder \"" + folder_ + "\"." + notShared;
  }
  if (!failed.empty() || exitStatus != 0) {
    // Only the lowest kNamedFailures ordinals have their names read from the task files.
    const std::vector<int> named(
        failed.begin(), failed.begin() + static_cast<std::ptrdiff_t>(
                                             std::min(jobs::kNamedFailures, failed.size())));
    return jobs::FailureMessage(failed.size(), layout_.Texts, TextNames(named), exitStatus) + note;
  }
  // Reached only when the job was not stopped, no text failed and every task's exit status was 0.
  succeeded_ = true;
  return jobs::DoneMessage(layout_.Texts,
                           static_cast<double>(NowMilliseconds() - submittedMilliseconds_) / 1000) +
         note;
}

}  // namespace cluster
