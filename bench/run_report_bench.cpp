// How long the program takes to notice that the script has ended: from the last moment of the
// script's last process to RunAndWait's return.
#include <benchmark/benchmark.h>
#include <time.h>

#include <QCoreApplication>
#include <fstream>

#include "Corpus.h"
#include "platform/platform.h"

namespace {

class TSilentConsole : public platform::TConsole {
 public:
  void Open(std::size_t, std::function<void()>) override {}
  void Write(std::size_t, std::string_view) override {}
  void Close(bool) override {}
};

double NowSeconds() {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

void BM_ScriptEndToReport(benchmark::State& state) {
  const bench::TScratchFile stamp("script-end", "");
  // `exec` makes date the script's last process: its stamp is taken just before the end.
  const std::string command = "exec date +%s.%N > '" + stamp.Path() + "'";
  TSilentConsole console;
  for (auto _ : state) {
    platform::RunAndWait({command}, 1, console);
    const double returned = NowSeconds();
    double ended = 0;
    std::ifstream(stamp.Path()) >> ended;
    state.SetIterationTime(returned - ended);
  }
}
BENCHMARK(BM_ScriptEndToReport)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
