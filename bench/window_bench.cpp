// The main window from a fresh start to its first paint, against a bare Qt window started the
// same way; and the main window holding a million texts: how long it takes to show them, to tick
// them all and redraw, to walk them all for a run, and how much memory the process needs at its
// peak.
#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QListView>
#include <QProcess>
#include <QTimer>
#include <algorithm>
#include <fstream>

#include "Corpus.h"
#include "platform/platform.h"
#include "ui/DialogAnswers.h"
#include "ui/ProgramInfo.h"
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

constexpr const char* kFirstPaintOption = "--until-first-paint=";

// Ends the process once its window has painted for the first time, after saying so.
class TFirstPaintExit : public QObject {
 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      // Queued, so that the children's paints of the same update come first.
      QTimer::singleShot(0, [] {
        std::fputs("painted\n", stdout);
        std::fflush(stdout);
        QApplication::exit(0);
      });
      watched->removeEventFilter(this);
    }
    return QObject::eventFilter(watched, event);
  }
};

// The child process: the program's own start-up, or a bare window shown the same way.
int ShowUntilFirstPaint(const std::string& which) {
  TFirstPaintExit exitAfterPaint;
  ui::TQtDesktop desktop;
  std::unique_ptr<QWidget> window;
  if (which == "main") {
    QApplication::setApplicationName(ui::kApplicationTitle);
    auto form = std::make_unique<TForm1>(desktop, platform::ProgramFolder());
    desktop.SetOwner(form.get());
    window = std::move(form);
  } else {
    window = std::make_unique<QWidget>();
  }
  window->installEventFilter(&exitAfterPaint);
  window->showMaximized();
  return QApplication::exec();
}

// Milliseconds from starting this program in child mode to its word that it has painted.
double MillisecondsToFirstPaint(const char* which) {
  QProcess child;
  child.setProgram(QApplication::applicationFilePath());
  child.setArguments({QString(kFirstPaintOption) + which});
  const double seconds = bench::SecondsTaken([&] {
    child.start();
    if (!child.waitForReadyRead(30'000)) throw std::runtime_error("the child never painted");
  });
  child.waitForFinished();
  return seconds * 1000;
}

double Median(std::vector<double> values) {
  std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
  return values[values.size() / 2];
}

// Both windows start in turn, so that both see the same machine load.
void BM_StartToFirstPaint(benchmark::State& state) {
  std::vector<double> bare, main;
  for (auto _ : state) {
    bare.push_back(MillisecondsToFirstPaint("bare"));
    main.push_back(MillisecondsToFirstPaint("main"));
  }
  state.counters["bare_ms"] = Median(bare);
  state.counters["main_ms"] = Median(main);
  state.counters["main_to_bare"] = Median(main) / Median(bare);
}
BENCHMARK(BM_StartToFirstPaint)->Iterations(30)->Unit(benchmark::kMillisecond);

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
  if (argc == 2 && std::string_view(argv[1]).starts_with(kFirstPaintOption))
    return ShowUntilFirstPaint(argv[1] + std::string_view(kFirstPaintOption).size());
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
