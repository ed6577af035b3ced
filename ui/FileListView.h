#pragma once

#include <QListView>

namespace ui {

// The list of texts. When the checks of many entries change at once, only the rows in view need
// painting; QListView would lay out, or measure, every row (a third of a second at a million).
class TFileListView : public QListView {
  Q_OBJECT

 public:
  using QListView::QListView;

 signals:
  // The person moved the current row with the keys, which counts as a click on the new row.
  void CurrentMovedByKey();

 protected:
  void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                   const QList<int>& roles) override;
  void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace ui
