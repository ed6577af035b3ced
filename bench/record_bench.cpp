// "Select Unparsed" over 100,000 listed texts that one run recorded as finished, as a multiple of
// the least it could cost: "Select All" followed by one stat of each text and of its result, timed
// in the same iteration, both in processor time.
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <fstream>

#include "Corpus.h"
#include "record/FinishedTexts.h"
#include "record/RunRecord.h"
#include "record/SelectUnparsed.h"

namespace {

namespace fs = std::filesystem;

constexpr int kTexts = 100'000;

// The processor time that `work` takes on this thread, the system's included: on a busy machine
// the wall clock also counts the turns of other programs.
template <class TWork>
double CpuSecondsTaken(TWork&& work) {
  timespec start{}, end{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &start);
  work();
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &end);
  return static_cast<double>(end.tv_sec - start.tv_sec) +
         static_cast<double>(end.tv_nsec - start.tv_nsec) / 1e9;
}

// A folder of this process's own with the texts and their results, and the record of a run that
// finished them all; removed when the object goes.
class TRecordedRun {
 public:
  TRecordedRun() {
    fs::create_directories(folder_ + "/texts");
    bench::TAnsweringPrompts prompts(false);
    for (int i = 0; i < kTexts; ++i) {
      const std::string stem = folder_ + "/texts/text" + std::to_string(i);
      std::ofstream(stem + ".txt") << "A text.";
      results_.push_back(stem + ".par");
    }
    list_.AddFolderTexts(folder_ + "/texts", prompts);
    std::vector<record::TRunText> run;
    for (int i = 0; i < list_.Count(); ++i) {
      const std::string& text = list_.Entry(i).Path;
      results_[static_cast<std::size_t>(i)] = text.substr(0, text.size() - 4) + ".par";
      run.push_back({text, results_[static_cast<std::size_t>(i)]});
    }
    record::TRunRecord record(Journal(), std::move(run));
    record.Begin();
    std::vector<int> finished;
    for (int i = 0; i < list_.Count(); ++i) {
      std::ofstream(results_[static_cast<std::size_t>(i)]) << "(ROOT (S (NP A text)))";
      finished.push_back(i);
    }
    record.Finished(finished);
    if (!record.Problem().empty()) throw std::runtime_error(record.Problem());
  }
  ~TRecordedRun() { fs::remove_all(folder_); }
  TRecordedRun(const TRecordedRun&) = delete;
  TRecordedRun& operator=(const TRecordedRun&) = delete;

  std::string Journal() const { return folder_ + "/finished-texts"; }
  selection::TTextList& List() { return list_; }
  const std::vector<std::string>& Results() const { return results_; }

 private:
  std::string folder_ = "/tmp/quillmark-bench-record-" + std::to_string(::getpid());
  selection::TTextList list_;
  std::vector<std::string> results_{static_cast<std::size_t>(kTexts)};
};

void BM_SelectUnparsed(benchmark::State& state) {
  TRecordedRun run;
  selection::TTextList& list = run.List();
  double selectSeconds = 0, referenceSeconds = 0;
  int ticked = -1;
  for (auto _ : state) {
    referenceSeconds += CpuSecondsTaken([&] {
      list.SetAllChecked(true);
      struct stat status {};
      int found = 0;
      for (int i = 0; i < list.Count(); ++i) {
        found += ::stat(list.Entry(i).Path.c_str(), &status) == 0;
        found += ::stat(run.Results()[static_cast<std::size_t>(i)].c_str(), &status) == 0;
      }
      benchmark::DoNotOptimize(found);
    });
    const double wall = bench::SecondsTaken([&] {
      selectSeconds += CpuSecondsTaken(
          [&] { ticked = record::SelectUnparsed(list, record::TFinishedTexts(run.Journal())); });
    });
    state.SetIterationTime(wall);
  }
  if (ticked != 0) state.SkipWithError("texts the run finished were ticked");
  state.counters["texts"] = list.Count();
  state.counters["journal_bytes_per_text"] =
      static_cast<double>(fs::file_size(run.Journal())) / list.Count();
  state.counters["times_select_all_and_stats"] = selectSeconds / referenceSeconds;
}
BENCHMARK(BM_SelectUnparsed)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
