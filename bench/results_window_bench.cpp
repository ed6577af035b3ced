// The viewer at scale: how soon the first tree of a combined result of a million sentences is on
// screen after the result is chosen, next to how long the whole index takes; and the layout of a
// sentence of 150 words with the window's own font, next to the 10 ms a redraw may take; and the
// arcs of a sentence of 160,000 dependencies, against sixteen times those of 10,000, which a
// layout in O(n log n) keeps near 1 and a quadratic one near 16.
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

// A flat sentence of `groups` groups of four words, "the quick cat jumps", each with its
// dependencies, and each group's verb hanging on the previous group's, as long lists do.
results::TSentence FlatSentence(int groups) {
  results::TSentence sentence;
  sentence.Parsed = true;
  sentence.Nodes.push_back({"ROOT", -1, {1}});
  sentence.Nodes.push_back({"S", -1, {}});
  const char* words[] = {"the", "quick", "cat", "jumps"};
  const char* tags[] = {"DT", "JJ", "NN", "VBZ"};
  for (int group = 0; group < groups; ++group) {
    const int first = 4 * group + 1;  // dependencies count words from 1
    for (int i = 0; i < 4; ++i) {
      sentence.Nodes[1].Children.push_back(static_cast<int>(sentence.Nodes.size()));
      sentence.Nodes.push_back({tags[i], static_cast<int>(sentence.Words.size()), {}});
      sentence.Words.push_back(words[i]);
    }
    sentence.Dependencies.push_back({"det", first + 2, first});
    sentence.Dependencies.push_back({"amod", first + 2, first + 1});
    sentence.Dependencies.push_back({"nsubj", first + 3, first + 2});
    sentence.Dependencies.push_back(
        {group == 0 ? "root" : "conj", group == 0 ? 0 : first - 1, first + 3});
  }
  return sentence;
}

void BM_ArcsOfAHugeSentence(benchmark::State& state) {
  const QFont font = ui::TreeFont();
  const results::TMeasure measure = ui::TreeMeasure(font);
  const results::TLayoutOptions options = ui::TreeLayoutOptions(font, true);
  const results::TSentence reference = FlatSentence(10000 / 4);
  const results::TSentence huge = FlatSentence(160000 / 4);
  double referenceTaken = 0, hugeTaken = 0;
  for (auto _ : state) {
    referenceTaken += bench::SecondsTaken([&] {
      benchmark::DoNotOptimize(results::LayOut(reference, {}, nullptr, measure, options));
    });
    hugeTaken += bench::SecondsTaken(
        [&] { benchmark::DoNotOptimize(results::LayOut(huge, {}, nullptr, measure, options)); });
  }
  state.counters["huge_s"] = benchmark::Counter(hugeTaken, benchmark::Counter::kAvgIterations);
  state.counters["per_dependency_ratio"] = hugeTaken / (16 * referenceTaken);
}
BENCHMARK(BM_ArcsOfAHugeSentence)->Unit(benchmark::kSecond)->Iterations(2);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
