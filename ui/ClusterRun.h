// Follows a job array on the cluster in the window: the count of texts done from the tasks'
// status files, Slurm's own state, Stop, and the message at the end. The window stays usable and
// may be closed; the next start follows the job again.
#pragma once

#include <QLabel>
#include <QObject>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <optional>

#include "cluster/ClusterJob.h"
#include "ui/QtDesktop.h"

namespace ui {

class TClusterRun : public QObject {
  Q_OBJECT

 public:
  struct TWidgets {
    QProgressBar& Bar;
    QLabel& Label;
    QPushButton& Stop;
  };
  // `changed` is called when following begins or ends.
  TClusterRun(TQtDesktop& desktop, TWidgets widgets, std::function<void()> changed,
              QObject* parent = nullptr);

  bool Following() const { return job_.has_value(); }
  void Submit(const selection::TTextList& list, const cluster::TJobRequest& request,
              const std::string& resultsFolder);
  // Follows the job an earlier start left, if there is one.
  void FollowRecorded();
  void Stop();

 private:
  void Follow(cluster::TClusterJob job);
  void Tick();
  void Show(bool visible);

  TQtDesktop& desktop_;
  TWidgets widgets_;
  std::function<void()> changed_;
  std::optional<cluster::TClusterJob> job_;
  QTimer timer_;
  bool ticking_ = false;  // asking Slurm handles events, and so may meet the next tick
};

}  // namespace ui
