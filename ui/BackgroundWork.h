// Long work off the window's thread, so that the window stays alive: it reports how far it is,
// and the user can stop it.
#pragma once

#include <QObject>
#include <QTimer>
#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <thread>

namespace ui {

// What the work sees of its window: where to say how far it is, and whether to go on.
class TWorkControl {
 public:
  // Notes `done` of `total` and says whether to go on.
  bool GoOn(std::uint64_t done, std::uint64_t total) {
    fraction_ = total ? static_cast<double>(done) / static_cast<double>(total) : 0;
    return !stopped_;
  }
  double Fraction() const { return fraction_; }
  void Stop() { stopped_ = true; }
  bool Stopped() const { return stopped_; }
  void Reset() {
    fraction_ = 0;
    stopped_ = false;
  }

 private:
  std::atomic<double> fraction_ = 0;
  std::atomic<bool> stopped_ = false;
};

// One piece of work at a time. `Ticked` comes every tenth of a second while it runs, on the
// window's thread; `finished` is called there when the work has ended, stopped or not, with what
// it threw.
class TBackgroundWork : public QObject {
  Q_OBJECT

 public:
  using TWork = std::function<void(TWorkControl&)>;
  using TFinished = std::function<void(std::exception_ptr error, bool stopped)>;

  TBackgroundWork();
  ~TBackgroundWork() override;

  // Stops and waits for the work that is running, if any, before this one starts.
  void Start(TWork work, TFinished finished);
  // Asks the running work to stop and waits for it; its `finished` is not called.
  void Abandon();
  void Stop() { control_.Stop(); }
  bool Running() const { return thread_.joinable(); }
  double Fraction() const { return control_.Fraction(); }

 signals:
  void Ticked();

 private:
  void Ended(std::exception_ptr error);

  std::thread thread_;
  TWorkControl control_;
  TFinished finished_;
  QTimer ticks_;
  unsigned generation_ = 0;  // which start an ending belongs to
};

}  // namespace ui
