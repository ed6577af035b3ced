#include "ui/FileListView.h"

namespace ui {

void TFileListView::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                                const QList<int>& roles) {
  // A check never changes an entry's size.
  if (topLeft != bottomRight && roles == QList<int>{Qt::CheckStateRole}) {
    viewport()->update();
  } else {
    QListView::dataChanged(topLeft, bottomRight, roles);
  }
}

void TFileListView::keyPressEvent(QKeyEvent* event) {
  const QPersistentModelIndex before = currentIndex();
  QListView::keyPressEvent(event);
  if (currentIndex() != before) emit CurrentMovedByKey();
}

}  // namespace ui
