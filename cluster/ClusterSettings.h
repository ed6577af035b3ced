// What a Slurm user sets for a job array of the checked texts.
#pragma once

#include <string>

namespace cluster {

struct TClusterSettings {
  std::string Partition;  // empty: the cluster's default partition
  int TextsPerTask = 50;
  int MemoryMegabytes = 0;  // per task; 0 takes DefaultTaskMemory() of the parser's heap
  int TimeLimitMinutes = 60;
  int CpusPerTask = 1;  // sentences each task's parser parses at once
};

// The parser's heap and what the Java runtime needs beside it.
int DefaultTaskMemory(int heapMegabytes);

// Throws std::runtime_error naming what Slurm would not take, or what would reach the job script
// as something other than a name.
void CheckSettings(const TClusterSettings& settings, int heapMegabytes);

}  // namespace cluster
