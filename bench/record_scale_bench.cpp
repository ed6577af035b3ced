// The record of finished texts at a million texts, and the start of a per-file run over a hundred
// thousand, each as a multiple of the least it could cost, measured in the same run:
// - "Select Unparsed" over 1,000,000 recorded texts against one stat of each text and its result;
// - a run's start and end (its record's set-up, its texts' lines, the check whether to prune)
//   over 1,000,000 recorded texts, against one read of the journal;
// - the memory the record takes a text;
// - a per-file run over 100,000 texts, from "Parse Now!" to the start of its script, against
//   writing the script's bytes to a new file.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "Corpus.h"
#include "QuietWindow.h"
#include "jobs/ParseRun.h"
#include "record/FinishedTexts.h"
#include "record/ResultNames.h"
#include "record/RunRecord.h"
#include "record/SelectUnparsed.h"

namespace {

namespace fs = std::filesystem;

double AllocatedBytes() {
  const struct mallinfo2 info = ::mallinfo2();
  return static_cast<double>(info.uordblks + info.hblkhd);
}

// The corpus recorded as finished by one run, each result a hard link to its text, so that no
// second million files' contents are needed: a check is still one stat of the text and one of its
// result. The journal is removed with what lies beside it when the program ends; the links stay
// with the corpus for the next run.
struct TJournal {
  std::string Path = "/tmp/quillmark-bench-million-" + std::to_string(::getpid());
  ~TJournal() {
    for (const char* suffix : {"", ".kept", ".lock"}) std::remove((Path + suffix).c_str());
  }
};

const std::string& MillionJournal() {
  static const TJournal journal;
  static const bool made = [](const std::string& path) {
    selection::TTextList& list = bench::CorpusList();
    const record::TResultNames results(list, '/');
    std::string lines;
    for (int i = 0; i < list.Count(); ++i) {
      const std::string& text = list.Entry(i).Path;
      const std::string result = results.Of(text);
      std::error_code exists;
      fs::create_hard_link(text, result, exists);
      const platform::TFileStamp stamp = *platform::FileStamp(text);
      record::AppendFinished(lines, text,
                             {.Result = result, .TextStamp = stamp, .ResultStamp = stamp});
    }
    platform::AppendDurably(path, lines);
    // As a journal that grew to this is: rewritten once on the way.
    record::TRunRecord(path, {}).Prune();
    return true;
  }(journal.Path);
  benchmark::DoNotOptimize(made);
  return journal.Path;
}

void BM_SelectUnparsedOverAMillionRecordedTexts(benchmark::State& state) {
  const std::string& journal = MillionJournal();
  selection::TTextList& list = bench::CorpusList();
  double selectSeconds = 0, referenceSeconds = 0, bytesPerText = 0;
  int ticked = -1;
  for (auto _ : state) {
    referenceSeconds += bench::SecondsTaken([&] {
      struct stat status {};
      int found = 0;
      for (int i = 0; i < list.Count(); ++i) {
        found += ::stat(list.Entry(i).Path.c_str(), &status) == 0;
        found += ::stat(list.Entry(i).Path.c_str(), &status) == 0;
      }
      benchmark::DoNotOptimize(found);
    });
    const double seconds = bench::SecondsTaken([&] {
      const double before = AllocatedBytes();
      const record::TFinishedTexts finished(journal);
      bytesPerText = (AllocatedBytes() - before) / list.Count();
      ticked = record::SelectUnparsed(list, finished);
    });
    selectSeconds += seconds;
    state.SetIterationTime(seconds);
  }
  if (ticked != 0) state.SkipWithError("texts the run finished were ticked");
  state.counters["recorded_texts"] = list.Count();
  state.counters["times_one_stat_each"] = selectSeconds / referenceSeconds;
  state.counters["record_bytes_per_text"] = bytesPerText;
}
BENCHMARK(BM_SelectUnparsedOverAMillionRecordedTexts)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// A run of ten texts: begun, finished, and the end's pruning check, with a journal of a million.
void BM_RunStartAndEndOverAMillionRecordedTexts(benchmark::State& state) {
  const std::string& journal = MillionJournal();
  selection::TTextList& list = bench::CorpusList();
  double runSeconds = 0, referenceSeconds = 0;
  for (auto _ : state) {
    referenceSeconds += bench::SecondsTaken(
        [&] { benchmark::DoNotOptimize(platform::ReadWholeFile(journal)->size()); });
    const double seconds = bench::SecondsTaken([&] {
      std::vector<record::TRunText> run;
      for (int i = 0; i < 10; ++i) run.push_back({list.Entry(i).Path, list.Entry(i).Path});
      record::TRunRecord recorded(journal, std::move(run));
      recorded.Begin();
      recorded.Finished({0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
      recorded.Prune();
    });
    runSeconds += seconds;
    state.SetIterationTime(seconds);
  }
  state.counters["times_one_read_of_the_journal"] = runSeconds / referenceSeconds;
}
BENCHMARK(BM_RunStartAndEndOverAMillionRecordedTexts)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// From the click to the start of the script; the script is not run.
void BM_PerFileRunStartOverAHundredThousandTexts(benchmark::State& state) {
  selection::TTextList list;
  bench::TAnsweringPrompts prompts(false);
  list.AddFolderTexts(bench::CorpusFolder(0), prompts);
  list.SetAllChecked(true);
  ::setenv("XDG_DATA_HOME", "/tmp/quillmark-bench-data", 1);
  bench::TQuietWindow window;
  double runSeconds = 0, referenceSeconds = 0;
  for (auto _ : state) {
    double started = 0;
    std::uintmax_t scriptBytes = 0;
    const double seconds = bench::SecondsTaken([&] {
      const auto start = std::chrono::steady_clock::now();
      jobs::ParseRun(
          list, {"/opt/quillmark/", "/opt/englishPCFG.ser.gz", {}, false, list.Count(), 1}, window,
          [&](const std::vector<std::string>& commands, int, platform::TConsole&) {
            started =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            const std::string script = commands[0].substr(commands[0].find('\'') + 1);
            scriptBytes = fs::file_size(script.substr(0, script.size() - 1));
            return platform::TRunOutcome{};
          });
    });
    benchmark::DoNotOptimize(seconds);
    referenceSeconds += bench::SecondsTaken([&] {
      const std::string bytes(scriptBytes, 'x');
      const bench::TScratchFile scratch("script-bytes", bytes);
    });
    runSeconds += started;
    state.SetIterationTime(started);
  }
  state.counters["times_writing_the_script"] = runSeconds / referenceSeconds;
}
BENCHMARK(BM_PerFileRunStartOverAHundredThousandTexts)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

}  // namespace
