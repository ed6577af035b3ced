/*
 * Runs one work function on a std::thread while a 100 ms timer emits Ticked. The thread posts its
 * ending back to this object's thread with a queued call, where Ended joins it and calls finished.
 * Each Start bumps generation_, so an ending queued by an abandoned run finds a newer number and
 * is dropped.
 */
#include "ui/BackgroundWork.h"

#include <QMetaObject>

namespace ui {

TBackgroundWork::TBackgroundWork() {
  ticks_.setInterval(100);
  connect(&ticks_, &QTimer::timeout, this, &TBackgroundWork::Ticked);
}

TBackgroundWork::~TBackgroundWork() { Abandon(); }

void TBackgroundWork::Abandon() {
  if (!thread_.joinable()) return;
  control_.Stop();
  thread_.join();
  ticks_.stop();
  finished_ = nullptr;
  ++generation_;  // its ending may be queued already
}

void TBackgroundWork::Start(TWork work, TFinished finished) {
  Abandon();
  control_.Reset();
  finished_ = std::move(finished);
  const unsigned generation = ++generation_;
  ticks_.start();
  thread_ = std::thread([this, work = std::move(work), generation] {
    std::exception_ptr error;
    try {
      work(control_);
    } catch (...) {
      error = std::current_exception();
    }
    QMetaObject::invokeMethod(
        this,
        [this, error, generation] {
          // An abandoned run was joined already; this call must not join or finish a newer one.
          if (generation == generation_) Ended(error);
        },
        Qt::QueuedConnection);
  });
}

void TBackgroundWork::Ended(std::exception_ptr error) {
  thread_.join();
  ticks_.stop();
  // Cleared before the call, so finished may itself call Start and set a new one.
  const TFinished finished = std::exchange(finished_, nullptr);
  // A last tick lets watchers show the final fraction.
  emit Ticked();
  if (finished) finished(error, control_.Stopped());
}

}  // namespace ui
