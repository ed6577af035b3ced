// The per-file runs of this user's copies of the program, each noted in the user's data folder
// while it lasts and held by its program's lock: what a run's scripts finished is recorded at the
// next start even when the program died first, as the scripts' status files witness it; and no
// run records a result that another live run is writing, as the bytes may be both runs'.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/platform.h"
#include "record/RunRecord.h"

namespace jobs {

// Where the runs are noted.
std::string RunsFolder();

class TLiveRun {
 public:
  // Notes a run that deals its texts out in turn to scripts whose status files are
  // `statusFiles`, in the run's own folder `runFolder`. The note lasts as long as the object.
  // Throws std::runtime_error when it cannot be made.
  TLiveRun(const std::string& runFolder, const std::vector<std::string>& statusFiles);
  ~TLiveRun();
  // Where the run's record writes how the run began (see record::TRunRecord::Begin).
  std::string TextsNote() const;
  TLiveRun(const TLiveRun&) = delete;
  TLiveRun& operator=(const TLiveRun&) = delete;

  // Of the run's texts `texts`, those whose result no other live run writes.
  std::vector<int> NotWrittenByOthers(const std::vector<int>& texts,
                                      const record::TRunRecord& record);

 private:
  std::string entry_;
  std::optional<platform::TFileLock> lock_;
  std::set<std::string> seen_;                     // the other runs' notes already read
  std::unordered_set<std::string> othersResults_;  // by path key
};

// Records what the scripts of runs whose program is gone had finished into `journal`, and removes
// what those runs left: their folders and their notes. A run whose program lives is left alone.
void RecordEndedRuns(const std::string& journal);

}  // namespace jobs
