/*
 * A group box for choosing where a parse runs: this computer or a Slurm cluster, with a form of
 * cluster fields and a note. The constructor loads every field from QSettings, falling back to
 * TClusterSettings defaults. The destructor writes them back. ShowChoice shows the form when the
 * cluster is chosen for separate results, and the note when it is chosen for one combined file.
 * Settings and Paths read the widgets into cluster types on demand.
 */
#include "ui/ClusterPanel.h"

#include <QFile>
#include <QFormLayout>
#include <QSettings>
#include <QVBoxLayout>
#include <stdexcept>

#include "jobs/ParserInterface.h"

namespace ui {
namespace {

// Combo indexes, in the order the items are added below.
constexpr int kThisComputer = 0;
constexpr int kCluster = 1;

// The box starts without a parent. Adding it to the form later makes the panel its owner.
QSpinBox* NumberBox(const char* name, int minimum, int maximum, const QString& suffix) {
  auto* box = new QSpinBox;
  box->setObjectName(QLatin1String(name));
  box->setRange(minimum, maximum);
  box->setSuffix(suffix);
  return box;
}

// Constructor and destructor open the same store, so saved values are found on the next start.
QSettings Remembered() {
  return QSettings(QStringLiteral("Quillmark"), QStringLiteral("Quillmark"));
}

}  // namespace

TClusterPanel::TClusterPanel(QWidget* parent) : QGroupBox(QStringLiteral(" Run on "), parent) {
  setObjectName(QStringLiteral("gbRunOn"));
  target_ = new QComboBox;
  target_->setObjectName(QStringLiteral("cbRunOn"));
  target_->addItems({QStringLiteral("This computer"), QStringLiteral("A Slurm cluster")});
  partition_ = new QLineEdit;
  partition_->setObjectName(QStringLiteral("edtPartition"));
  partition_->setPlaceholderText(QStringLiteral("the cluster's default"));
  textsPerTask_ = NumberBox("spnTextsPerTask", 1, 1000000, {});
  // From 1000 MB up to 1024 * 1024 MB, in steps of 500.
  memory_ = NumberBox("spnTaskMemory", 1000, 1024 * 1024, QStringLiteral(" MB"));
  memory_->setSingleStep(500);
  memory_->setToolTip(QStringLiteral("The parser's heap and what Java needs beside it."));
  // Up to 60 * 24 * 365 = 525600 minutes, one year.
  timeLimit_ = NumberBox("spnTimeLimit", 1, 60 * 24 * 365, QStringLiteral(" min"));
  pathsHere_ = new QLineEdit;
  pathsHere_->setObjectName(QStringLiteral("edtPathsHere"));
  pathsHere_->setPlaceholderText(QStringLiteral("/home/me/corpus"));
  pathsThere_ = new QLineEdit;
  pathsThere_->setObjectName(QStringLiteral("edtPathsThere"));
  pathsThere_->setPlaceholderText(QStringLiteral("/scratch/me/corpus"));
  const QString pathsTip = QStringLiteral(
      "For an exported job: the cluster sees the folders under the first path under the second.");
  pathsHere_->setToolTip(pathsTip);
  pathsThere_->setToolTip(pathsTip);
  export_ = new QPushButton(QStringLiteral("Export..."));
  export_->setObjectName(QStringLiteral("btnExport"));
  export_->setToolTip(QStringLiteral(
      "Write the job's folder without submitting it, for a cluster this computer cannot reach."));
  note_ = new QLabel(QStringLiteral(
      "One combined result is parsed on this computer: it is one start of the parser, which "
      "the cluster's tasks cannot share."));
  note_->setObjectName(QStringLiteral("lblClusterNote"));
  note_->setWordWrap(true);
  note_->setTextFormat(Qt::PlainText);

  // One container for all rows, so one setVisible hides or shows the whole form.
  fields_ = new QWidget;
  auto* form = new QFormLayout(fields_);
  // Zero margins line the rows up with the combo above.
  form->setContentsMargins(0, 0, 0, 0);
  form->addRow(QStringLiteral("Partition:"), partition_);
  form->addRow(QStringLiteral("Texts per task:"), textsPerTask_);
  form->addRow(QStringLiteral("Memory per task:"), memory_);
  form->addRow(QStringLiteral("Time limit:"), timeLimit_);
  form->addRow(QStringLiteral("Paths here:"), pathsHere_);
  form->addRow(QStringLiteral("On the cluster:"), pathsThere_);
  form->addRow(export_);
  // The layout makes the group box the parent of every widget added to it.
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(target_);
  layout->addWidget(fields_);
  layout->addWidget(note_);

  const QSettings remembered = Remembered();
  const cluster::TClusterSettings defaults;
  // The choice is stored as a bool, not an index; an unsaved value means this computer.
  target_->setCurrentIndex(remembered.value("cluster/chosen", false).toBool() ? kCluster
                                                                              : kThisComputer);
  partition_->setText(remembered.value("cluster/partition").toString());
  // QSpinBox clamps a stored value outside its range to the nearest end.
  textsPerTask_->setValue(remembered.value("cluster/textsPerTask", defaults.TextsPerTask).toInt());
  memory_->setValue(
      remembered.value("cluster/memoryPerTask", cluster::DefaultTaskMemory(jobs::kHeapMegabytes))
          .toInt());
  timeLimit_->setValue(
      remembered.value("cluster/timeLimitMinutes", defaults.TimeLimitMinutes).toInt());
  pathsHere_->setText(remembered.value("cluster/pathsHere").toString());
  pathsThere_->setText(remembered.value("cluster/pathsThere").toString());
  // Connected after the index was set, so ShowChoice is called once by hand for the loaded choice.
  connect(target_, &QComboBox::currentIndexChanged, this, &TClusterPanel::ShowChoice);
  ShowChoice();
}

// The child widgets are still alive here; QObject deletes them only after this body has run.
TClusterPanel::~TClusterPanel() {
  QSettings remembered = Remembered();
  remembered.setValue("cluster/chosen", target_->currentIndex() == kCluster);
  remembered.setValue("cluster/partition", partition_->text());
  remembered.setValue("cluster/textsPerTask", textsPerTask_->value());
  remembered.setValue("cluster/memoryPerTask", memory_->value());
  remembered.setValue("cluster/timeLimitMinutes", timeLimit_->value());
  remembered.setValue("cluster/pathsHere", pathsHere_->text());
  remembered.setValue("cluster/pathsThere", pathsThere_->text());
}

bool TClusterPanel::ClusterChosen() const {
  return !oneFile_ && target_->currentIndex() == kCluster;
}

// The partition is trimmed, so a name typed with spaces around it is still matched.
cluster::TClusterSettings TClusterPanel::Settings(int cpusPerTask) const {
  return {partition_->text().trimmed().toStdString(), textsPerTask_->value(), memory_->value(),
          timeLimit_->value(), cpusPerTask};
}

cluster::TPathMap TClusterPanel::Paths() const {
  // Folders, each ending with the separator, so that "/home/me" does not take "/home/meg".
  const auto folder = [](const QLineEdit& edit) {
    // QFile::encodeName gives the path in the local file-name encoding.
    std::string path = QFile::encodeName(edit.text().trimmed()).toStdString();
    // "/home/me" becomes "/home/me/"; an empty field stays empty.
    if (!path.empty() && path.back() != '/') path += '/';
    return path;
  };
  cluster::TPathMap paths{folder(*pathsHere_), folder(*pathsThere_)};
  // Both empty means no mapping. Exactly one empty is refused.
  if (paths.Here.empty() != paths.Cluster.empty())
    throw std::runtime_error(
        "Give both paths, the one here and the one on the cluster, or neither.");
  return paths;
}

void TClusterPanel::SetOneFile(bool oneFile) {
  oneFile_ = oneFile;
  ShowChoice();
}

void TClusterPanel::ShowChoice() {
  const bool cluster = target_->currentIndex() == kCluster;
  // Form and note are never both shown: the form for a cluster with separate results, the note for
  // a cluster with one combined file.
  fields_->setVisible(cluster && !oneFile_);
  note_->setVisible(cluster && oneFile_);
}

}  // namespace ui
