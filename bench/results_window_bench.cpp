// The viewer at scale: how soon the first tree of a combined result of a million sentences is on
// screen after the result is chosen, next to how long the whole index takes; and the layout of a
// sentence of 150 words with the window's own font, next to the 10 ms a redraw may take.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "Corpus.h"
#include "ResultCorpus.h"
#include "results/SentenceIndex.h"
#include "results/TreeLayout.h"
#include "ui/QtDesktop.h"
#include "ui/ResultsWindow.h"
#include "ui/TreeCanvas.h"
#include "ui/TreePainter.h"

namespace {

void BM_FirstTreeAgainstWholeIndex(benchmark::State& state) {
  const std::string& path = bench::ResultCorpus();
  double firstTree = 0, wholeIndex = 0;
  for (auto _ : state) {
    ui::TQtDesktop desktop;
    ui::TResultsWindow window(desktop);
    window.show();
    const auto start = std::chrono::steady_clock::now();
    window.Open({{{}, path}});
    while (window.Canvas().Layout().Labels.empty()) QApplication::processEvents();
    const double shown =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    while (window.Busy()) QApplication::processEvents();
    const double indexed =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (window.SentenceCount() != bench::kResultSentences) state.SkipWithError("sentences missed");
    firstTree += shown;
    wholeIndex += indexed;
    state.SetIterationTime(shown);
  }
  state.counters["first_tree_s"] =
      benchmark::Counter(firstTree, benchmark::Counter::kAvgIterations);
  state.counters["whole_index_s"] =
      benchmark::Counter(wholeIndex, benchmark::Counter::kAvgIterations);
  state.counters["first_tree_per_aim"] =
      benchmark::Counter(firstTree / 0.3, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FirstTreeAgainstWholeIndex)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

void BM_LayoutOf150Words(benchmark::State& state) {
  const QFont font = ui::TreeFont();
  const results::TMeasure measure = ui::TreeMeasure(font);
  const results::TLayoutOptions options = ui::TreeLayoutOptions(font, true);
  const std::string bytes = bench::ParsedSentence(150, "cat");
  double taken = 0;
  for (auto _ : state) {
    taken += bench::SecondsTaken([&] {
      const results::TSentence sentence = results::ReadSentence(bytes);
      benchmark::DoNotOptimize(results::LayOut(sentence, {}, nullptr, measure, options));
    });
  }
  state.counters["layout_per_aim"] =
      benchmark::Counter(taken / 0.010, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_LayoutOf150Words)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
