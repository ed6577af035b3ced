// A combined result of a million sentences, about a gigabyte: indexing it next to reading it once
// in 1 MB blocks, finding a word next to `grep -c -F`, and an expression next to `grep -c -P`.
// The file is read twice before anything is timed, so that its pages are cached and every side
// scans memory, not the disk; the two sides of each pair then take turns, three rounds, and each
// side's best round counts. And the index's memory for each sentence, besides the file's pages.
// The same in UTF-16, twice the bytes: its index next to one read of it, and its searches next to
// grep over the UTF-8 file, which reads half as much.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <vector>

#include "Corpus.h"
#include "ResultCorpus.h"
#include "jobs/ParseScript.h"
#include "results/SentenceIndex.h"
#include "results/SentenceSearch.h"

namespace {

const auto kAlways = [](std::uint64_t) { return true; };

// What `read()` in 1 MB blocks takes over the whole file, into a block at a page's start: where
// the kernel copies fastest, whatever the heap gives.
double ReadOnce(const std::string& path) {
  constexpr std::size_t kBlock = std::size_t{1} << 20;
  const std::unique_ptr<char, decltype(&std::free)> block(
      static_cast<char*>(std::aligned_alloc(4096, kBlock)), &std::free);
  return bench::SecondsTaken([&] {
    const int file = ::open(path.c_str(), O_RDONLY);
    while (::read(file, block.get(), kBlock) > 0) {
    }
    ::close(file);
  });
}

// The result in `encoding`, with its pages in the cache.
const std::string& WarmResult(const std::string& encoding = "UTF-8") {
  const std::string& path =
      encoding == "UTF-16" ? bench::ResultCorpusUtf16() : bench::ResultCorpus();
  ReadOnce(path);
  ReadOnce(path);
  return path;
}

// The best of each side's rounds, the two sides taking turns.
struct TPair {
  double Reference = std::numeric_limits<double>::infinity();
  double Ours = std::numeric_limits<double>::infinity();

  void Round(benchmark::State& state, double reference, double ours) {
    Reference = std::min(Reference, reference);
    Ours = std::min(Ours, ours);
    state.SetIterationTime(ours);
  }
  void Report(benchmark::State& state, const char* reference, const char* ours,
              const char* ratio) const {
    state.counters[reference] = Reference;
    state.counters[ours] = Ours;
    state.counters[ratio] = Ours / Reference;
  }
};

// The bytes the program holds on its heap now.
double HeapBytes() { return static_cast<double>(::mallinfo2().uordblks + ::mallinfo2().hblkhd); }

void BM_IndexAgainstOneRead(benchmark::State& state, const std::string& encoding) {
  const std::string& path = WarmResult(encoding);
  TPair pair;
  double perSentence = 0;
  for (auto _ : state) {
    const double read = ReadOnce(path);
    const double before = HeapBytes();
    std::optional<results::TSentenceIndex> built;
    const double index = bench::SecondsTaken([&] {
      results::TResultFile file(path, encoding);
      built = results::BuildIndex(file, kAlways);
    });
    perSentence = (HeapBytes() - before) / static_cast<double>(built->Count());
    pair.Round(state, read, index);
    if (built->Count() != bench::kResultSentences) state.SkipWithError("sentences missed");
  }
  pair.Report(state, "read_s", "index_s", "index_per_read");
  state.counters["bytes_per_sentence"] = perSentence;
}
BENCHMARK_CAPTURE(BM_IndexAgainstOneRead, utf8, std::string("UTF-8"))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_IndexAgainstOneRead, utf16, std::string("UTF-16"))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// `grep -c` with `option` for `pattern`, and the count of lines it gives.
double GrepCount(const char* option, const std::string& pattern, const std::string& path,
                 long& lines) {
  const std::string command = "LC_ALL=C.UTF-8 grep -c " + std::string(option) + " " +
                              jobs::QuoteArgument(jobs::kShellDialect, pattern) + " " +
                              jobs::QuoteArgument(jobs::kShellDialect, path);
  return bench::SecondsTaken([&] {
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> grep(::popen(command.c_str(), "r"),
                                                               ::pclose);
    if (!grep || std::fscanf(grep.get(), "%ld", &lines) != 1) lines = -1;
  });
}

void FindAgainstGrep(benchmark::State& state, const std::string& text, bool expression,
                     const std::string& encoding = "UTF-8") {
  const std::string& path = WarmResult();
  results::TResultFile file(WarmResult(encoding), encoding);
  const results::TSentenceIndex index = *results::BuildIndex(file, kAlways);
  TPair pair;
  long lines = 0;
  std::size_t found = 0;
  for (auto _ : state) {
    const double grep = GrepCount(expression ? "-P" : "-F", text, path, lines);
    results::TSentenceSearch search(text, expression);
    const double find =
        bench::SecondsTaken([&] { found = search.FindIn(file, index, kAlways)->size(); });
    pair.Round(state, grep, find);
  }
  if (lines < 0) state.SkipWithError("grep gave no count");
  pair.Report(state, "grep_s", "find_s", "find_per_grep");
  state.counters["sentences"] = static_cast<double>(found);
  state.counters["grep_lines"] = static_cast<double>(lines);
}

void BM_FindWordAgainstGrep(benchmark::State& state, const std::string& word,
                            const std::string& encoding) {
  FindAgainstGrep(state, word, false, encoding);
}
BENCHMARK_CAPTURE(BM_FindWordAgainstGrep, rare, std::string(bench::kRareWord), "UTF-8")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_FindWordAgainstGrep, everywhere, std::string("quick"), "UTF-8")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_FindWordAgainstGrep, utf16_rare, std::string(bench::kRareWord), "UTF-16")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

void BM_FindExpressionAgainstGrep(benchmark::State& state, const std::string& expression,
                                  const std::string& encoding) {
  FindAgainstGrep(state, expression, true, encoding);
}
BENCHMARK_CAPTURE(BM_FindExpressionAgainstGrep, rare, std::string(bench::kRareWord), "UTF-8")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_FindExpressionAgainstGrep, utf16_rare, std::string(bench::kRareWord), "UTF-16")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
