/*
 * Follows a cluster job, either newly submitted or recorded from before. Follow stores the job,
 * shows the bar, label and stop button, and starts a 2 s timer. Each Tick asks the job how far it
 * is and shows done, total, time and estimated time left. Once the job is over, Tick hides the
 * widgets, calls changed, shows the finish message and opens the results folder when it succeeded.
 */
#include "ui/ClusterRun.h"

#include "jobs/ElapsedTime.h"

namespace ui {
namespace {

// Often enough to show progress, seldom enough not to weigh on a cluster's controller.
constexpr int kFollowMilliseconds = 2000;

}  // namespace

TClusterRun::TClusterRun(TQtDesktop& desktop, TWidgets widgets, std::function<void()> changed,
                         QObject* parent)
    : QObject(parent), desktop_(desktop), widgets_(widgets), changed_(std::move(changed)) {
  timer_.setInterval(kFollowMilliseconds);
  connect(&timer_, &QTimer::timeout, this, &TClusterRun::Tick);
}

void TClusterRun::Submit(const selection::TTextList& list, const cluster::TJobRequest& request,
                         const std::string& resultsFolder) {
  Follow(cluster::TClusterJob::Submit(list, request, resultsFolder, cluster::RunCommand));
}

void TClusterRun::FollowRecorded() {
  // With no recorded job, nothing is shown or started.
  if (auto job = cluster::TClusterJob::Recorded(cluster::RunCommand)) Follow(std::move(*job));
}

void TClusterRun::Follow(cluster::TClusterJob job) {
  job_ = std::move(job);
  // A maximum of 0 shows a busy bar until the first tick gives the totals.
  widgets_.Bar.setMaximum(0);
  widgets_.Label.setText(
      QStringLiteral("Submitted as job %1.").arg(QString::fromStdString(job_->Id())));
  Show(true);
  changed_();
  timer_.start();
  // The first tick comes as soon as the event loop runs, not 2 s later.
  QTimer::singleShot(0, this, &TClusterRun::Tick);
}

void TClusterRun::Stop() {
  if (!job_) return;
  try {
    job_->Stop();
  } catch (const std::exception& error) {
    desktop_.ShowError(error.what());
  }
  // Shows the state after the stop at once instead of at the next timer tick.
  Tick();
}

void TClusterRun::Show(bool visible) {
  widgets_.Bar.setVisible(visible);
  widgets_.Label.setVisible(visible);
  widgets_.Stop.setVisible(visible);
}

void TClusterRun::Tick() {
  // Stop and the timer can reach Tick while one is still inside the desktop's calls; the flag
  // makes such a call do nothing.
  if (!job_ || ticking_) return;
  ticking_ = true;
  try {
    const cluster::TClusterJob::TView view = job_->Follow();
    widgets_.Bar.setMaximum(view.Total);
    widgets_.Bar.setValue(view.Done);
    // 10 done of 40 in 120 s gives 12 s each times 30 left, which is 360 s. With none done yet the
    // value is -1.
    const double left =
        view.Done > 0 ? view.ElapsedSeconds / view.Done * (view.Total - view.Done) : -1;
    std::string text = jobs::ProgressText(view.Done, view.Total, view.ElapsedSeconds, left);
    if (!view.Slurm.empty()) text += "; Slurm: " + view.Slurm;
    widgets_.Label.setText(QString::fromStdString(text));
    if (view.Over) {
      timer_.stop();
      // The job leaves job_ before Finish and the messages, so a Tick or Stop reached meanwhile
      // finds no job.
      cluster::TClusterJob job = std::move(*job_);
      job_.reset();
      Show(false);
      ticking_ = false;
      changed_();
      desktop_.Message(job.Finish());
      if (job.Succeeded()) desktop_.OpenFolder(job.ResultsFolder());
      return;
    }
  } catch (const std::exception& error) {
    desktop_.ShowError(error.what());
  }
  ticking_ = false;
}

}  // namespace ui
