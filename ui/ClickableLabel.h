#pragma once

#include <QLabel>

namespace ui {

// A label that reports clicks and the mouse passing over it, like a link.
class TClickableLabel : public QLabel {
  Q_OBJECT

 public:
  using QLabel::QLabel;

 signals:
  void Clicked();
  void MouseEntered();
  void MouseLeft();

 protected:
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  bool endsDoubleClick_ = false;
};

}  // namespace ui
