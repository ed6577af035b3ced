// Where "Parse Now!" parses: this computer, or a Slurm cluster with the settings a Slurm user
// sets, remembered from one start to the next. Offered only where `sbatch` is on the search path.
#pragma once

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

#include "cluster/ClusterSettings.h"

namespace ui {

class TClusterPanel : public QGroupBox {
  Q_OBJECT

 public:
  explicit TClusterPanel(QWidget* parent = nullptr);
  ~TClusterPanel() override;

  // Whether the next run goes to the cluster: chosen, and not one combined result.
  bool ClusterChosen() const;
  // `cpusPerTask` is "Texts at a time", which the parser of each task runs as threads.
  cluster::TClusterSettings Settings(int cpusPerTask) const;
  // One combined result is one parser start, which cannot be shared out over tasks.
  void SetOneFile(bool oneFile);

 private:
  void ShowChoice();

  QComboBox* target_;
  QWidget* fields_;
  QLineEdit* partition_;
  QSpinBox* textsPerTask_;
  QSpinBox* memory_;
  QSpinBox* timeLimit_;
  QLabel* note_;
  bool oneFile_ = false;
};

}  // namespace ui
