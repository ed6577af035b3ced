#include "ui/ClickableLabel.h"

#include <QMouseEvent>

namespace ui {

void TClickableLabel::mouseReleaseEvent(QMouseEvent* event) {
  QLabel::mouseReleaseEvent(event);
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
    emit Clicked();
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
