#include "ui/ClickableLabel.h"

#include <QMouseEvent>
#include <utility>

namespace ui {

// A double click is one click: its first release has reported it already.
void TClickableLabel::mouseDoubleClickEvent(QMouseEvent* event) {
  QLabel::mouseDoubleClickEvent(event);
  if (event->button() == Qt::LeftButton) endsDoubleClick_ = true;
}

void TClickableLabel::mouseReleaseEvent(QMouseEvent* event) {
  QLabel::mouseReleaseEvent(event);
  if (event->button() != Qt::LeftButton || std::exchange(endsDoubleClick_, false)) return;
  if (rect().contains(event->position().toPoint())) emit Clicked();
}

void TClickableLabel::enterEvent(QEnterEvent* event) {
  QLabel::enterEvent(event);
  emit MouseEntered();
}

void TClickableLabel::leaveEvent(QEvent* event) {
  QLabel::leaveEvent(event);
  emit MouseLeft();
}

}  // namespace ui
