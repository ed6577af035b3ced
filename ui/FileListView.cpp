#include "ui/FileListView.h"

#include <QDropEvent>

#include "ui/DroppedFiles.h"

namespace ui {
namespace {

// Takes a drag of local files as a copy, or else as a link: accepting a move would have the file
// browser delete what was dropped. Anything else is refused, which shows the no-drop cursor.
bool TakeAsCopy(QDropEvent& event) {
  if (BringsLocalFiles(*event.mimeData())) {
    for (const Qt::DropAction action : {Qt::CopyAction, Qt::LinkAction}) {
      if (event.possibleActions() & action) {
        event.setDropAction(action);
        event.accept();
        return true;
      }
    }
  }
  event.ignore();
  return false;
}

}  // namespace

TFileListView::TFileListView(QWidget* parent) : QListView(parent) {
  viewport()->setAcceptDrops(true);
}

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

void TFileListView::dragEnterEvent(QDragEnterEvent* event) { TakeAsCopy(*event); }

void TFileListView::dragMoveEvent(QDragMoveEvent* event) { TakeAsCopy(*event); }

void TFileListView::dropEvent(QDropEvent* event) {
  if (TakeAsCopy(*event)) emit FilesDropped(event->mimeData()->urls());
}

}  // namespace ui
