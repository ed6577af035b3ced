// The main window holding a million texts: how long it takes to show them, to tick them all and
// redraw, to walk them all for a run, and how much memory the process needs at its peak.
#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QListView>
#include <fstream>

#include "Corpus.h"
#include "ui/DialogAnswers.h"
#include "ui/QtDesktop.h"
#include "ui/Unit1.h"

namespace {

// The process's peak resident memory, in bytes.
double PeakResidentBytes() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) * 1024;
  }
  return 0;
}

// Draws the list now, as the first paint after a change would.
void Paint(TForm1& form) {
  auto* view = form.findChild<QListView*>("clbFileList");
  view->viewport()->repaint();
  QApplication::processEvents();
}

void BM_MillionTextWindow(benchmark::State& state) {
  for (int folder = 0; folder < bench::kCorpusFolders; ++folder) bench::CorpusFolder(folder);
  // The folder picker answers with the corpus's folders, one after another; the list is kept.
  ui::TDialogAnswers answers;
  ui::TQtDesktop desktop;
  desktop.SetAnswers(&answers);
  TForm1 form(desktop, "/tmp/");
  auto* choose = form.findChild<QAbstractButton*>("btnChoseText");
  auto* selectAll = form.findChild<QAbstractButton*>("btnSelAll");
  auto* clearSelection = form.findChild<QAbstractButton*>("btnClearSel");
  auto* run = form.findChild<QAbstractButton*>("btnRun");
  form.resize(1024, 768);

  double showSeconds = 0;
  double selectAllSeconds = 0;
  double walkSeconds = 0;
  for (auto _ : state) {
    for (int folder = 0; folder < bench::kCorpusFolders; ++folder) {
      answers.folders.push_back(QString::fromStdString(bench::CorpusFolder(folder)));
      choose->click();
    }
    showSeconds = bench::SecondsTaken([&] {
      form.show();
      Paint(form);
    });
    clearSelection->click();
    Paint(form);
    selectAllSeconds = bench::SecondsTaken([&] {
      selectAll->click();
      Paint(form);
    });
    // One combined result, its save dialog cancelled: the run walks every entry and stops there.
    form.findChild<QCheckBox*>("ckbOneFile")->setChecked(true);
    answers.modelFiles.push_back(QStringLiteral("/tmp/model.ser.gz"));
    form.findChild<QAbstractButton*>("btnLoadParser")->click();
    walkSeconds = bench::SecondsTaken([&] {
      run->click();
      Paint(form);
    });
    state.SetIterationTime(showSeconds + selectAllSeconds + walkSeconds);
  }
  state.counters["entries"] = form.TextList().Count();
  state.counters["first_paint_ms"] = showSeconds * 1000;
  state.counters["select_all_ms"] = selectAllSeconds * 1000;
  state.counters["run_walk_ms"] = walkSeconds * 1000;
  state.counters["peak_MB"] = PeakResidentBytes() / 1e6;
}
BENCHMARK(BM_MillionTextWindow)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
