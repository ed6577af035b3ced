// How fast the text list takes in a folder, refuses names it has, checks everything, and how
// much memory an entry costs.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <malloc.h>

#include <cstddef>
#include <cstring>

#include "Corpus.h"
#include "selection/TextList.h"

namespace {

// The least any listing costs: reading the folder's names and looking at each.
std::size_t ReadFolderNames(const std::string& folder) {
  std::size_t bytes = 0;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return 0;
  while (const dirent* entry = ::readdir(dir)) bytes += std::strlen(entry->d_name);
  ::closedir(dir);
  return bytes;
}

// Adding a folder of 100,000 new texts, as a multiple of a bare readdir loop over the same folder
// timed in the same iteration.
void BM_AddFolderTexts_New(benchmark::State& state) {
  const std::string folder = bench::CorpusFolder(0);
  bench::TAnsweringPrompts prompts(false);
  int added = 0;
  double addSeconds = 0, readSeconds = 0;
  for (auto _ : state) {
    readSeconds += bench::SecondsTaken([&] { benchmark::DoNotOptimize(ReadFolderNames(folder)); });
    // Timed by hand so that making and freeing the list stay out of the figure.
    selection::TTextList list;
    const double seconds = bench::SecondsTaken([&] { list.AddFolderTexts(folder, prompts); });
    state.SetIterationTime(seconds);
    addSeconds += seconds;
    added = list.Count();
  }
  state.counters["entries"] = added;
  state.counters["times_readdir"] = addSeconds / readSeconds;
}
BENCHMARK(BM_AddFolderTexts_New)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_AddFolderTexts_AllDuplicates(benchmark::State& state) {
  const std::string folder = bench::CorpusFolder(0);
  bench::TAnsweringPrompts keepEntries(false);
  selection::TTextList list;
  list.AddFolderTexts(folder, keepEntries);
  const long messagesBefore = keepEntries.Messages();
  for (auto _ : state) list.AddFolderTexts(folder, keepEntries);
  state.counters["messages_per_iteration"] =
      static_cast<double>(keepEntries.Messages() - messagesBefore) /
      static_cast<double>(state.iterations());
  state.counters["entries"] = list.Count();
}
BENCHMARK(BM_AddFolderTexts_AllDuplicates)->Unit(benchmark::kMillisecond);

void BM_CheckAllAndCount(benchmark::State& state) {
  selection::TTextList& list = bench::CorpusList();
  for (auto _ : state) {
    list.SetAllChecked(true);
    benchmark::DoNotOptimize(list.CountChecked());
  }
  state.counters["entries"] = list.Count();
}
BENCHMARK(BM_CheckAllAndCount)->Unit(benchmark::kMillisecond);

// Bytes the allocator hands out, small blocks and mapped ones alike.
std::size_t AllocatedBytes() {
  const struct mallinfo2 info = ::mallinfo2();
  return info.uordblks + info.hblkhd;
}

// The time is that of building the whole list; the figure that matters is the memory counter.
void BM_MillionListMemory(benchmark::State& state) {
  bench::CorpusFolder(0);  // makes the corpus, if missing, before anything is measured
  for (auto _ : state) {
    const std::size_t before = AllocatedBytes();
    selection::TTextList list;
    state.SetIterationTime(bench::SecondsTaken([&] { bench::AddCorpus(list); }));
    const std::size_t after = AllocatedBytes();
    state.counters["bytes_per_entry"] =
        static_cast<double>(after - before) / static_cast<double>(list.Count());
    state.counters["entries"] = list.Count();
  }
}
BENCHMARK(BM_MillionListMemory)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
