// The folder of a job array: the job script, and for each task its share of the texts, its script
// of one parser start over them and the status file that script reports to.
#pragma once

#include <string>

#include "cluster/ClusterSettings.h"
#include "jobs/ParserOptions.h"
#include "selection/TextList.h"

namespace cluster {

// Paths under `Here` are seen by the cluster under `Cluster` instead; both end with '/'. Empty,
// every path is the same on both sides.
struct TPathMap {
  std::string Here;
  std::string Cluster;
  std::string Apply(const std::string& path) const;
};

struct TJobRequest {
  std::string Folder;         // the job's folder as seen here, ending with '/'
  std::string ArchiveFolder;  // the parser's archive's, ending with '/'
  std::string ModelPath;
  jobs::TParserOptions Options;  // as a run on this computer would give the parser
  std::string HelperArchive;     // the program's entry point, copied into the job's folder
  TClusterSettings Settings;
  TPathMap Paths = {};
};

// The job's files, below its folder.
inline constexpr const char* kJobScript = "job.sh";
std::string TaskFolder(const std::string& jobFolder, int task);  // task counts from 1
inline constexpr const char* kTaskTexts = "texts";
inline constexpr const char* kTaskStatus = "status";
inline constexpr const char* kTaskExit = "exit";
inline constexpr const char* kTaskUnreadable = "unreadable";

struct TJobLayout {
  int Texts = 0;
  int TextsPerTask = 1;
  int Tasks() const { return (Texts + TextsPerTask - 1) / TextsPerTask; }
  int TextsOf(int task) const;
};

// Writes the folder for the checked texts, in list order, `TextsPerTask` to a task. Each task
// first checks that it can read the parser, the model and a text of each folder, and records the
// first path it cannot read. Throws std::runtime_error when a file cannot be written.
TJobLayout WriteJobFolder(const selection::TTextList& list, const TJobRequest& request);

// The line that submits the job from a machine of the cluster, with its folder as the cluster
// names it.
std::string SubmitLine(const TJobRequest& request);

}  // namespace cluster
