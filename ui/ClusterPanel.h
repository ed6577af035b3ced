// Where "Parse Now!" parses: this computer, or a Slurm cluster with the settings a Slurm user
// sets, remembered from one start to the next. Offered only where `sbatch` is on the search path.
#pragma once

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include "cluster/ClusterSettings.h"
#include "cluster/JobFolder.h"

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
  // For a job exported to a cluster that sees this computer's folders under another prefix.
  // Throws std::runtime_error when only one of the two prefixes is given.
  cluster::TPathMap Paths() const;
  QPushButton& ExportButton() const { return *export_; }

 private:
  void ShowChoice();

  QComboBox* target_;
  QWidget* fields_;
  QLineEdit* partition_;
  QSpinBox* textsPerTask_;
  QSpinBox* memory_;
  QSpinBox* timeLimit_;
  QLineEdit* pathsHere_;
  QLineEdit* pathsThere_;
  QPushButton* export_;
  QLabel* note_;
  bool oneFile_ = false;
};

}  // namespace ui
