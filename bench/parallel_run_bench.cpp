// Per-file runs over 200 tiny texts with the stand-in parser in a real JVM each: two texts at a
// time against one, in the same iteration.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "Corpus.h"
#include "QuietWindow.h"
#include "jobs/ParseRun.h"
#include "platform/platform.h"

namespace {

namespace fs = std::filesystem;

// The argument is the number of texts; 200 is the figure to report, 20 a quick look.
void BM_TwoTextsAtATimeAgainstOne(benchmark::State& state) {
  const int kTexts = static_cast<int>(state.range(0));
  const fs::path root = fs::temp_directory_path() / "quillmark-parallel-bench";
  fs::remove_all(root);
  fs::create_directories(root / "texts");
  fs::copy_file(QUILLMARK_STANDIN_JAR, root / "stanford-parser.jar");
  std::ofstream(root / "english.ser.gz") << "model";
  for (int i = 0; i < kTexts; ++i)
    std::ofstream(root / "texts" / ("text" + std::to_string(i) + ".txt")) << "A tiny text.";
  bench::TAnsweringPrompts prompts(true);
  selection::TTextList list;
  list.AddFolderTexts((root / "texts").string(), prompts);
  bench::TQuietWindow window;
  const auto run = [&](int workers) {
    return bench::SecondsTaken([&] {
      jobs::ParseRun(
          list,
          {root.string() + "/", (root / "english.ser.gz").string(), {}, false, kTexts, workers},
          window);
    });
  };
  for (auto _ : state) {
    // One at a time both before and after, so that a machine busy with something else for part
    // of the time does not favour either.
    const double oneBefore = run(1);
    const double two = run(2);
    const double one = std::min(oneBefore, run(1));
    state.SetIterationTime(two);
    state.counters["one_at_a_time_s"] = one;
    state.counters["two_at_a_time_s"] = two;
    state.counters["ratio_two_to_one"] = two / one;
    state.counters["seconds_per_text_one"] = one / kTexts;
  }
  for (const std::string& message : window.messages)
    if (message.rfind("The parsing", 0) == 0) state.SkipWithError(message.c_str());
  fs::remove_all(root);
}
BENCHMARK(BM_TwoTextsAtATimeAgainstOne)
    ->Arg(20)
    ->Arg(200)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace
