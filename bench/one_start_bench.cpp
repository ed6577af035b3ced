// Per-file runs with one start of the parser for all the texts, against a start for each text,
// against one combined result, and two texts at a time against one, each pair in the same
// iteration. With the real parser where scripts/get-parser has put it beside the program (or in
// QUILLMARK_PARSER_FOLDER), else with the stand-in parser in a real JVM.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "Corpus.h"
#include "QuietWindow.h"
#include "jobs/ParseRun.h"

namespace {

namespace fs = std::filesystem;

// A folder with the parser's archive, a model and the entry point's archive, and a folder of
// texts, each text `sentences` sentences long.
struct TSetup {
  fs::path root;
  std::string model;
  bool realParser = false;
  selection::TTextList list;

  TSetup(const char* name, int texts, int sentences) {
    root = fs::temp_directory_path() / name;
    fs::remove_all(root);
    fs::create_directories(root / "texts");
    const char* given = std::getenv("QUILLMARK_PARSER_FOLDER");
    const fs::path parser = given ? fs::path(given) : fs::path(QUILLMARK_SOURCE_DIR) / "build/app";
    realParser =
        fs::exists(parser / "stanford-parser.jar") && fs::exists(parser / "englishPCFG.ser.gz");
    if (realParser) {
      fs::create_symlink(fs::absolute(parser / "stanford-parser.jar"),
                         root / "stanford-parser.jar");
      model = fs::absolute(parser / "englishPCFG.ser.gz").string();
    } else {
      fs::copy_file(QUILLMARK_STANDIN_JAR, root / "stanford-parser.jar");
      model = (root / "english.ser.gz").string();
      std::ofstream(model) << "model";
    }
    fs::copy_file(QUILLMARK_HELPER_JAR, root / "quillmark-texts.jar");
    for (int i = 0; i < texts; ++i) {
      std::ofstream text(root / "texts" / ("text" + std::to_string(i) + ".txt"));
      for (int s = 0; s < sentences; ++s)
        text << (sentences == 1 ? "A tiny text about the weather."
                                : "The committee, which had met many times since the spring, "
                                  "finally agreed that the old bridge over the river should "
                                  "be repaired before the winter storms arrived. ");
    }
    bench::TAnsweringPrompts prompts(true);
    list.AddFolderTexts((root / "texts").string(), prompts);
  }
  ~TSetup() { fs::remove_all(root); }

  double Run(bool startOnce, bool oneFile, int workers, benchmark::State& state) {
    bench::TQuietWindow window;
    window.combinedName = (root / "all").string();
    const double seconds = bench::SecondsTaken([&] {
      jobs::ParseRun(list,
                     {root.string() + "/",
                      model,
                      {},
                      oneFile,
                      list.CountChecked(),
                      workers,
                      startOnce,
                      (root / "quillmark-texts.jar").string()},
                     window);
    });
    for (const std::string& message : window.messages)
      if (message.rfind("The parsing", 0) == 0) state.SkipWithError(message.c_str());
    return seconds;
  }
};

void Report(benchmark::State& state, const TSetup& setup, const char* ratio, double measured,
            double reference) {
  state.SetIterationTime(measured);
  state.counters[ratio] = measured / reference;
  state.counters["measured_s"] = measured;
  state.counters["reference_s"] = reference;
  state.counters["real_parser"] = setup.realParser;
}

// The argument is the number of tiny texts; 200 is the figure to report, 20 a quick look.
void BM_OneStartAgainstAStartEachText(benchmark::State& state) {
  TSetup setup("quillmark-one-start-bench", static_cast<int>(state.range(0)), 1);
  for (auto _ : state) {
    const double once = setup.Run(true, false, 1, state);
    const double each = setup.Run(false, false, 1, state);
    Report(state, setup, "ratio_once_to_each", once, each);
  }
}
BENCHMARK(BM_OneStartAgainstAStartEachText)
    ->Arg(20)
    ->Arg(200)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

void BM_OneStartAgainstOneFile(benchmark::State& state) {
  TSetup setup("quillmark-one-start-bench", static_cast<int>(state.range(0)), 1);
  for (auto _ : state) {
    // Each twice, in turns, so that a machine busy with something else for part of the time
    // favours neither.
    const double combinedBefore = setup.Run(false, true, 1, state);
    const double onceBefore = setup.Run(true, false, 1, state);
    const double combined = std::min(combinedBefore, setup.Run(false, true, 1, state));
    const double once = std::min(onceBefore, setup.Run(true, false, 1, state));
    Report(state, setup, "ratio_once_to_one_file", once, combined);
  }
}
BENCHMARK(BM_OneStartAgainstOneFile)
    ->Arg(200)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

// Long texts of ten sentences: two at a time against one, both with one start.
void BM_TwoAtATimeWithOneStart(benchmark::State& state) {
  TSetup setup("quillmark-one-start-bench", static_cast<int>(state.range(0)), 10);
  for (auto _ : state) {
    const double oneBefore = setup.Run(true, false, 1, state);
    const double two = setup.Run(true, false, 2, state);
    const double one = std::min(oneBefore, setup.Run(true, false, 1, state));
    Report(state, setup, "ratio_two_to_one", two, one);
  }
}
BENCHMARK(BM_TwoAtATimeWithOneStart)
    ->Arg(5)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace
