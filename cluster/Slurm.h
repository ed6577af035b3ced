// Slurm's commands as the program uses them, and what their output says.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace cluster {

struct TCommandOutput {
  int Status = 0;
  std::string Output;  // standard output and standard error
};

// Runs a command line of the POSIX shell to its end; RunCommand in the program.
using TCommandRunner = std::function<TCommandOutput(const std::string& commandLine)>;

// Runs it without blocking the window (platform::RunAndWait), keeping what it prints.
TCommandOutput RunCommand(const std::string& commandLine);

// Whether `sbatch` is on the search path, so that this machine can submit jobs.
bool SlurmAvailable();

// Submits the job script in a job's folder from there; prints the job's number.
std::string SubmitCommand(const std::string& jobFolder);
// The job array's tasks, one a line: task number, state and Slurm's reason, between "|".
std::string QueueCommand(const std::string& jobId);
std::string CancelCommand(const std::string& jobId);

// The job's number from what sbatch printed; throws with Slurm's own words when it refused.
std::string SubmittedJobId(const TCommandOutput& submitted);

struct TTaskState {
  int Task = 0;
  std::string State;   // "PENDING", "RUNNING", "COMPLETED", ...
  std::string Reason;  // why a task waits; "None" otherwise
};

// What QueueCommand printed. Lines that are no task's are left out.
std::vector<TTaskState> ParseQueue(std::string_view output);

// Whether a state is one a task does not leave.
bool FinalState(std::string_view state);

// Whether squeue no longer knows the job, which Slurm forgets some minutes after its end.
bool JobForgotten(const TCommandOutput& queued);

}  // namespace cluster
