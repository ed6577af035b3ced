// A combined result of a million sentences, about a gigabyte: indexing it next to reading it once
// in 1 MB blocks, and finding a word in it next to `grep -c -F`, each pair timed in the same run;
// and the index's memory for each sentence, besides the file's own pages.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <vector>

#include "Corpus.h"
#include "ResultCorpus.h"
#include "jobs/ParseScript.h"
#include "results/SentenceIndex.h"
#include "results/SentenceSearch.h"

namespace {

const auto kAlways = [](std::uint64_t) { return true; };

// What `read()` in 1 MB blocks takes over the whole file.
double ReadOnce(const std::string& path) {
  return bench::SecondsTaken([&] {
    const int file = ::open(path.c_str(), O_RDONLY);
    std::vector<char> block(std::size_t{1} << 20);
    while (::read(file, block.data(), block.size()) > 0) {
    }
    ::close(file);
  });
}

// The bytes the program holds on its heap now.
double HeapBytes() { return static_cast<double>(::mallinfo2().uordblks + ::mallinfo2().hblkhd); }

void BM_IndexAgainstOneRead(benchmark::State& state) {
  const std::string& path = bench::ResultCorpus();
  ReadOnce(path);  // a warm cache for both
  double read = 0, index = 0, perSentence = 0;
  for (auto _ : state) {
    read += ReadOnce(path);
    const double before = HeapBytes();
    std::optional<results::TSentenceIndex> built;
    const double taken = bench::SecondsTaken([&] {
      results::TResultFile file(path);
      built = results::BuildIndex(file, kAlways);
    });
    index += taken;
    perSentence = (HeapBytes() - before) / static_cast<double>(built->Count());
    state.SetIterationTime(taken);
    if (built->Count() != bench::kResultSentences) state.SkipWithError("sentences missed");
  }
  state.counters["read_s"] = benchmark::Counter(read, benchmark::Counter::kAvgIterations);
  state.counters["index_s"] = benchmark::Counter(index, benchmark::Counter::kAvgIterations);
  state.counters["index_per_read"] = index / read;
  state.counters["bytes_per_sentence"] = perSentence;
}
BENCHMARK(BM_IndexAgainstOneRead)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

double GrepCount(const std::string& word, const std::string& path, long& lines) {
  const std::string command = "LC_ALL=C grep -c -F " +
                              jobs::QuoteArgument(jobs::kShellDialect, word) + " " +
                              jobs::QuoteArgument(jobs::kShellDialect, path);
  return bench::SecondsTaken([&] {
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> grep(::popen(command.c_str(), "r"),
                                                               ::pclose);
    if (!grep || std::fscanf(grep.get(), "%ld", &lines) != 1) lines = -1;
  });
}

void BM_FindWordAgainstGrep(benchmark::State& state, const std::string& word) {
  const std::string& path = bench::ResultCorpus();
  results::TResultFile file(path);
  const results::TSentenceIndex index = *results::BuildIndex(file, kAlways);
  double grep = 0, find = 0;
  long lines = 0;
  std::size_t found = 0;
  for (auto _ : state) {
    grep += GrepCount(word, path, lines);
    results::TSentenceSearch search(word, false);
    const double taken =
        bench::SecondsTaken([&] { found = search.FindIn(file, index, kAlways)->size(); });
    find += taken;
    state.SetIterationTime(taken);
  }
  if (lines < 0) state.SkipWithError("grep gave no count");
  state.counters["grep_s"] = benchmark::Counter(grep, benchmark::Counter::kAvgIterations);
  state.counters["find_s"] = benchmark::Counter(find, benchmark::Counter::kAvgIterations);
  state.counters["find_per_grep"] = find / grep;
  state.counters["sentences"] = static_cast<double>(found);
  state.counters["grep_lines"] = static_cast<double>(lines);
}
BENCHMARK_CAPTURE(BM_FindWordAgainstGrep, rare, std::string(bench::kRareWord))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_FindWordAgainstGrep, everywhere, std::string("quick"))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
