// How long the program takes to notice that the script has ended: from the last moment of the
// script's last process to RunAndWait's return; and how much memory a one-file run over a
// million texts takes besides the list.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>
#include <time.h>

#include <fstream>

#include "Corpus.h"
#include "QuietWindow.h"
#include "jobs/ParseRun.h"
#include "platform/platform.h"

namespace {

double NowSeconds() {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

void BM_ScriptEndToReport(benchmark::State& state) {
  const bench::TScratchFile stamp("script-end", "");
  // `exec` makes date the script's last process: its stamp is taken just before the end.
  const std::string command = "exec date +%s.%N > '" + stamp.Path() + "'";
  bench::TSilentConsole console;
  for (auto _ : state) {
    platform::RunAndWait({command}, 1, console);
    const double returned = NowSeconds();
    double ended = 0;
    std::ifstream(stamp.Path()) >> ended;
    state.SetIterationTime(returned - ended);
  }
}
BENCHMARK(BM_ScriptEndToReport)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);

double AllocatedMegabytes() {
  const struct mallinfo2 info = ::mallinfo2();
  return static_cast<double>(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

double PeakMegabytes() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// A one-file run over the whole corpus, up to the start of its script, which is not run. The
// time is the run's; the figures that matter are the memory counters against the list's own.
void BM_OneFileRunOverAMillionTexts(benchmark::State& state) {
  const double baseline = AllocatedMegabytes();
  selection::TTextList& list = bench::CorpusList();
  list.SetAllChecked(true);
  const double listAlone = AllocatedMegabytes() - baseline;
  const double peakBeforeRun = PeakMegabytes();
  bench::TQuietWindow window;
  window.combinedName = "/tmp/quillmark-bench-combined";
  double atScriptStart = 0;
  for (auto _ : state) {
    state.SetIterationTime(bench::SecondsTaken([&] {
      jobs::ParseRun(list,
                     {"/opt/quillmark/", "/opt/englishPCFG.ser.gz", {}, true, list.Count(), 1},
                     window, [&](const std::vector<std::string>&, int, platform::TConsole&) {
                       atScriptStart = AllocatedMegabytes() - baseline;
                       return platform::TRunOutcome{};
                     });
    }));
  }
  state.counters["list_MB"] = listAlone;
  state.counters["at_script_start_MB"] = atScriptStart;
  state.counters["process_peak_before_run_MB"] = peakBeforeRun;
  state.counters["process_peak_MB"] = PeakMegabytes();
  state.counters["peak_ratio_to_list"] = (PeakMegabytes() - peakBeforeRun + listAlone) / listAlone;
}
BENCHMARK(BM_OneFileRunOverAMillionTexts)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
