/*
 * Builds the shell commands that submit, query and cancel a Slurm job array, runs them while
 * keeping their output, and reads what they print. From sbatch it takes the job's id, from squeue
 * a list of task states, and from a failed query whether Slurm no longer knows the job. Folders
 * and ids are quoted for the POSIX shell, and "2>&1" puts error messages into the output that is
 * read.
 */
#include "cluster/Slurm.h"

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "jobs/ParseScript.h"
#include "platform/platform.h"

namespace cluster {
namespace {

// Keeps a command's output instead of showing it.
class TKeptOutput : public platform::TConsole {
 public:
  // Output is only collected, so opening and closing have nothing to do.
  void Open(std::size_t, std::function<void()>) override {}
  void Write(std::size_t, std::string_view output) override { Output.append(output); }
  void Close(bool) override {}
  std::string Output;
};

std::string Quoted(std::string_view argument) {
  return jobs::QuoteArgument(jobs::kShellDialect, argument);
}

// Strips newlines, carriage returns and spaces from the end, but only newlines and spaces from the
// front. "  7|RUNNING|None\r" becomes "7|RUNNING|None".
std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
    text.remove_suffix(1);
  while (!text.empty() && (text.front() == '\n' || text.front() == ' ')) text.remove_prefix(1);
  return text;
}

}  // namespace

TCommandOutput RunCommand(const std::string& commandLine) {
  TKeptOutput kept;
  const platform::TRunOutcome outcome = platform::RunAndWait({commandLine}, 1, kept);
  return {static_cast<int>(outcome.ExitStatus), kept.Output};
}

// Counts an execute bit for anyone, not only the owner. With no PATH set, the answer is false.
bool SlurmAvailable() {
  const char* path = std::getenv("PATH");
  if (!path) return false;
  std::string_view folders = path;
  while (!folders.empty()) {
    const std::size_t end = std::min(folders.find(':'), folders.size());
    const std::filesystem::path candidate =
        std::filesystem::path(std::string(folders.substr(0, end))) / "sbatch";
    std::error_code error;
    const auto status = std::filesystem::status(candidate, error);
    using std::filesystem::perms;
    if (!error && std::filesystem::is_regular_file(status) &&
        (status.permissions() & (perms::owner_exec | perms::group_exec | perms::others_exec)) !=
            perms::none)
      return true;
    // The last folder has no ':' after it, and min keeps the step from going past the end.
    folders.remove_prefix(std::min(end + 1, folders.size()));
  }
  return false;
}

std::string SubmitCommand(const std::string& jobFolder) {
  // --parsable makes sbatch print only the id, with the cluster's name on a federation, which
  // SubmittedJobId reads.
  return "cd " + Quoted(jobFolder) + " && sbatch --parsable job.sh 2>&1";
}

std::string QueueCommand(const std::string& jobId) {
  // The fields are the array task index, its state and the reason, split by '|' for ParseQueue.
  // --array gives each task its own line.
  return "squeue --noheader --array --states=all --jobs=" + Quoted(jobId) +
         " --format='%K|%T|%r' 2>&1";
}

std::string CancelCommand(const std::string& jobId) { return "scancel " + Quoted(jobId) + " 2>&1"; }

std::string SubmittedJobId(const TCommandOutput& submitted) {
  std::string_view output = Trimmed(submitted.Output);
  // "123" or, on a federation, "123;cluster".
  const std::string_view id = output.substr(0, output.find(';'));
  const bool number = !id.empty() && id.find_first_not_of("0123456789") == std::string_view::npos;
  if (submitted.Status != 0 || !number)
    throw std::runtime_error("Slurm did not take the job: " + std::string(output));
  return std::string(id);
}

// Lines without two bars are skipped, and so are lines whose first field is not a whole number.
// "4-9|PENDING|Priority" is dropped because from_chars stops at '-'. A reason keeps any further
// bars.
std::vector<TTaskState> ParseQueue(std::string_view output) {
  std::vector<TTaskState> tasks;
  while (!output.empty()) {
    const std::size_t end = std::min(output.find('\n'), output.size());
    const std::string_view line = Trimmed(output.substr(0, end));
    output.remove_prefix(std::min(end + 1, output.size()));
    const std::size_t first = line.find('|');
    const std::size_t second = line.find('|', first + 1);
    if (first == std::string_view::npos || second == std::string_view::npos) continue;
    TTaskState task;
    const auto [next, error] = std::from_chars(line.data(), line.data() + first, task.Task);
    if (error != std::errc() || next != line.data() + first) continue;
    task.State = line.substr(first + 1, second - first - 1);
    task.Reason = line.substr(second + 1);
    tasks.push_back(std::move(task));
  }
  return tasks;
}

// These states count as a task's end; any other, such as PENDING or RUNNING, keeps it followed.
bool FinalState(std::string_view state) {
  for (const std::string_view final :
       {"COMPLETED", "FAILED", "CANCELLED", "TIMEOUT", "OUT_OF_MEMORY", "NODE_FAIL", "PREEMPTED",
        "BOOT_FAIL", "DEADLINE", "REVOKED", "SPECIAL_EXIT"})
    if (state == final) return true;
  return false;
}

// Both the failing status and squeue's "Invalid job id" are needed, so a query failing for another
// reason does not count.
bool JobForgotten(const TCommandOutput& queued) {
  return queued.Status != 0 && queued.Output.find("Invalid job id") != std::string::npos;
}

}  // namespace cluster
