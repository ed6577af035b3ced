// The drawn sentence, zoomed; a click on a phrase's label collapses or opens it.
#pragma once

#include <QWidget>

#include "results/TreeLayout.h"

namespace ui {

class TTreeCanvas : public QWidget {
  Q_OBJECT

 public:
  explicit TTreeCanvas(QWidget* parent = nullptr);

  void SetLayout(results::TTreeLayout layout);
  const results::TTreeLayout& Layout() const { return layout_; }
  double Zoom() const { return zoom_; }
  void SetZoom(double zoom);
  // Where the label of `node` is, in the widget's own coordinates.
  QPointF NodeCentre(int node) const;

  QSize sizeHint() const override;

 signals:
  void NodeClicked(int node);
  // Ctrl and the wheel: how many steps in (positive) or out.
  void ZoomWheeled(int steps);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  results::TTreeLayout layout_;
  double zoom_ = 1;
};

}  // namespace ui
