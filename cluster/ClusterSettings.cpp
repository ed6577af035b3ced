/*
 * Works out a task's default memory and checks the user's cluster settings before any job file is
 * written. It refuses a partition that would not stay a single word in the "#SBATCH" line, and
 * numbers Slurm would not take.
 */
#include "cluster/ClusterSettings.h"

#include <algorithm>
#include <stdexcept>

#include "jobs/ParserInterface.h"

namespace cluster {

// Adds 500 MB for the Java runtime beside the heap, so a 2000 MB heap asks Slurm for 2500 MB.
int DefaultTaskMemory(int heapMegabytes) { return heapMegabytes + 500; }

void CheckSettings(const TClusterSettings& settings, int heapMegabytes) {
  // Written into a "#SBATCH" line of the job script: one word of Slurm's name characters.
  const bool plainName =
      std::all_of(settings.Partition.begin(), settings.Partition.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '_' || c == '-' || c == '.' || c == ',';
      });
  if (!plainName)
    throw std::runtime_error("The partition \"" + settings.Partition +
                             "\" is not a name Slurm takes: letters, digits, \"_\", \"-\", \".\" "
                             "and \",\" only.");
  if (settings.TextsPerTask < 1 || settings.CpusPerTask < 1 || settings.TimeLimitMinutes < 1 ||
      settings.MemoryMegabytes < 0)
    throw std::runtime_error("The cluster settings must be positive numbers.");
  // Zero passes, since it stands for the default. So with a 2000 MB heap, 1500 is refused but 0 is
  // taken.
  if (settings.MemoryMegabytes != 0 && settings.MemoryMegabytes < heapMegabytes)
    throw std::runtime_error("The memory per task must hold the parser's heap of " +
                             std::to_string(heapMegabytes) + " MB.");
}

}  // namespace cluster
