#pragma once

#include <QList>
#include <QListView>
#include <QUrl>

namespace ui {

// The list of texts. When the checks of many entries change at once, only the rows in view need
// painting; QListView would lay out, or measure, every row (a third of a second at a million).
// It takes files and folders dropped from a file browser, and nothing else.
class TFileListView : public QListView {
  Q_OBJECT

 public:
  explicit TFileListView(QWidget* parent = nullptr);

 signals:
  // The person moved the current row with the keys, which counts as a click on the new row.
  void CurrentMovedByKey();
  // Files or folders of this computer were dropped on the list (among other things, maybe).
  void FilesDropped(const QList<QUrl>& urls);

 protected:
  void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                   const QList<int>& roles) override;
  void keyPressEvent(QKeyEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
};

}  // namespace ui
