// A job array of the checked texts on a Slurm cluster: submitted, followed through Slurm's
// states and the tasks' status files, stopped, and found again by a later start of the program
// from a record in the user's data folder.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cluster/JobFolder.h"
#include "cluster/Slurm.h"
#include "jobs/StatusFile.h"

namespace cluster {

// A new folder for a job in `parent` (ending with '/'), named by the time; not made yet.
std::string NewJobFolder(const std::string& parent);
// Where submitted jobs go: the user's data folder.
std::string JobsFolder();

class TClusterJob {
 public:
  struct TView {
    int Done = 0;  // texts, done or failed
    int Total = 0;
    double ElapsedSeconds = 0;  // since the job was submitted
    std::string Slurm;          // the tasks' states in Slurm's words, with why they wait
    bool Over = false;
  };

  // Writes the job's folder, submits it and records it. `resultsFolder` is opened at the end.
  static TClusterJob Submit(const selection::TTextList& list, const TJobRequest& request,
                            const std::string& resultsFolder, const TCommandRunner& run);
  // The job recorded by an earlier start, if there is one.
  static std::optional<TClusterJob> Recorded(const TCommandRunner& run);

  TView Follow();
  void Stop();
  // Once Follow has said that it is over: what the user is told, as after a run on this computer.
  // The texts its tasks finished go to the record of finished texts. The job's record is removed,
  // so that the next start does not follow the job again.
  std::string Finish();
  bool Succeeded() const { return succeeded_; }
  const std::string& ResultsFolder() const { return resultsFolder_; }
  const std::string& Folder() const { return folder_; }
  const std::string& Id() const { return id_; }

 private:
  TClusterJob(std::string folder, const TCommandRunner& run);
  void Load();
  std::vector<int> FailedTexts(std::uint32_t& exitStatus) const;
  std::vector<int> FinishedTexts(const std::vector<int>& failed) const;
  std::vector<std::string> TextNames(const std::vector<int>& ordinals) const;

  std::string folder_;
  TCommandRunner run_;
  std::string id_;
  TJobLayout layout_;
  std::int64_t submittedMilliseconds_ = 0;
  std::string resultsFolder_;
  std::vector<jobs::TStatusFile> status_;  // one a task
  std::vector<TTaskState> states_;
  bool succeeded_ = false;
};

}  // namespace cluster
