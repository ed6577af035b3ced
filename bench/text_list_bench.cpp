// How fast the text list takes in a folder, refuses names it has, checks everything, and how
// much memory an entry costs.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstddef>

#include "Corpus.h"
#include "selection/TextList.h"

namespace {

void BM_AddFolderTexts_New(benchmark::State& state) {
  const std::string folder = bench::CorpusFolder(0);
  bench::TAnsweringPrompts prompts(false);
  int added = 0;
  for (auto _ : state) {
    // Timed by hand so that making and freeing the list stay out of the figure.
    selection::TTextList list;
    state.SetIterationTime(bench::SecondsTaken([&] { list.AddFolderTexts(folder, prompts); }));
    added = list.Count();
  }
  state.counters["entries"] = added;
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
