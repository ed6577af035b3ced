/*
 * Draws the text twice with the label's alignment and wrapping, first in white one pixel up and
 * left, then in the foreground colour over it.
 */
#include "ui/RaisedLabel.h"

#include <QPainter>

namespace ui {

void TRaisedLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const int flags = static_cast<int>(alignment()) | (wordWrap() ? Qt::TextWordWrap : 0);
  painter.setPen(QColor(Qt::white));
  painter.drawText(contentsRect().translated(-1, -1), flags, text());
  painter.setPen(palette().color(foregroundRole()));
  painter.drawText(contentsRect(), flags, text());
}

}  // namespace ui
