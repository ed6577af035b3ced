/*
 * A white widget that shows a laid-out tree scaled by its zoom. Its size is the layout's size
 * times the zoom, and painting scales by the same factor. Clicks and wheel steps are turned back
 * into layout coordinates or zoom steps and passed on as signals.
 */
#include "ui/TreeCanvas.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>
#include <cmath>

#include "ui/TreePainter.h"

namespace ui {

TTreeCanvas::TTreeCanvas(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("treeCanvas"));
  setAutoFillBackground(true);
  QPalette colours = palette();
  colours.setColor(QPalette::Window, Qt::white);
  setPalette(colours);
}

void TTreeCanvas::SetLayout(results::TTreeLayout layout) {
  layout_ = std::move(layout);
  resize(sizeHint());
  update();
}

void TTreeCanvas::SetZoom(double zoom) {
  // A request of 20 becomes 8, and one of 0.01 becomes 0.1.
  zoom_ = std::clamp(zoom, 0.1, 8.0);
  resize(sizeHint());
  update();
}

QSize TTreeCanvas::sizeHint() const {
  return QSize(static_cast<int>(std::ceil(layout_.Width * zoom_)),
               static_cast<int>(std::ceil(layout_.Height * zoom_)));
}

QPointF TTreeCanvas::NodeCentre(int node) const {
  for (const results::TPlacedLabel& label : layout_.Labels)
    if (label.Node == node && label.Kind != results::TLabelKind::Word &&
        label.Kind != results::TLabelKind::CollapsedWords)
      return QPointF(label.X, label.Y + layout_.LineHeight / 2) * zoom_;
  return {};
}

void TTreeCanvas::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  painter.setClipRect(event->rect());  // what is drawn of a long sentence
  painter.scale(zoom_, zoom_);
  PaintTree(painter, layout_, TreeFont());
}

void TTreeCanvas::mousePressEvent(QMouseEvent* event) {
  const QPointF at = event->position() / zoom_;
  const int node = results::NodeAt(layout_, at.x(), at.y());
  if (node >= 0) emit NodeClicked(node);
}

void TTreeCanvas::wheelEvent(QWheelEvent* event) {
  if (!(event->modifiers() & Qt::ControlModifier)) {
    event->ignore();  // the scroll area scrolls
    return;
  }
  // One notch is 120 units, so a smaller touchpad delta gives 0 steps and emits nothing.
  const int steps = event->angleDelta().y() / 120;
  if (steps != 0) emit ZoomWheeled(steps);
  event->accept();
}

}  // namespace ui
