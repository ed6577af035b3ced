// How fast the filter checks a million texts, next to `grep -P` running the same expression over
// the same paths, one a line; and how much of a pass's work budget ordinary expressions use.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "Corpus.h"
#include "jobs/ParseScript.h"
#include "selection/PathFilter.h"

namespace {

// A word, a folder with a digit run after it, and an alternation anchored at the end.
constexpr const char* kExpressions[] = {"news", R"(/2010/.*\d{3})",
                                        R"((?:sport|politics)-\d+\.txt$)"};

const std::string& PathsFile() {
  static const bench::TScratchFile file("paths.txt", [] {
    const selection::TTextList& list = bench::CorpusList();
    std::string lines;
    for (int i = 0; i < list.Count(); ++i) lines.append(list.Entry(i).Path).append("\n");
    return lines;
  }());
  return file.Path();
}

// The share of the work budget that one pass over the whole list was granted.
double BudgetUsed(const selection::TTextList& list, const std::string& expression) {
  selection::TPathFilter pass(expression);
  for (int i = 0; i < list.Count(); ++i) pass.Matches(list.Entry(i).Path);
  return static_cast<double>(pass.WorkSpent()) / static_cast<double>(selection::kFilterWorkBudget);
}

void BM_ApplyFilter(benchmark::State& state, const std::string& expression) {
  selection::TTextList& list = bench::CorpusList();
  for (auto _ : state) selection::ApplyFilter(list, expression);
  state.counters["matches"] = list.CountChecked();
  state.counters["budget_used"] = BudgetUsed(list, expression);
}

void BM_GrepP(benchmark::State& state, const std::string& expression) {
  // The UTF-8 locale puts grep's PCRE2 in the same UTF mode as the list's filter.
  const std::string command = "LC_ALL=C.UTF-8 grep -P -c " +
                              jobs::QuoteArgument(jobs::kShellDialect, expression) + " " +
                              jobs::QuoteArgument(jobs::kShellDialect, PathsFile());
  long matches = -1;
  for (auto _ : state) {
    state.SetIterationTime(bench::SecondsTaken([&] {
      const std::unique_ptr<std::FILE, int (*)(std::FILE*)> grep(::popen(command.c_str(), "r"),
                                                                 ::pclose);
      if (!grep || std::fscanf(grep.get(), "%ld", &matches) != 1) matches = -1;
    }));
  }
  if (matches < 0) state.SkipWithError("grep -P gave no count");
  state.counters["matches"] = static_cast<double>(matches);
}

}  // namespace

int main(int argc, char** argv) {
  for (const std::string expression : kExpressions) {
    benchmark::RegisterBenchmark(("BM_ApplyFilter/" + expression).c_str(), BM_ApplyFilter,
                                 expression)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("BM_GrepP/" + expression).c_str(), BM_GrepP, expression)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
