#pragma once

#include <QLabel>

namespace ui {

// A label whose text stands out of the page: a light highlight above and left of the letters.
class TRaisedLabel : public QLabel {
  Q_OBJECT

 public:
  using QLabel::QLabel;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace ui
