// The sentences of a result as a list: each one's number and words, read when the view shows it.
#pragma once

#include <QAbstractListModel>
#include <QCache>
#include <functional>

namespace ui {

class TSentenceListModel : public QAbstractListModel {
  Q_OBJECT

 public:
  // The text of a row, counted from 0.
  using TText = std::function<QString(int row)>;

  void Reset(TText text);
  // The index has grown to `count` sentences.
  void Grow(int count);

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;

 private:
  TText text_;
  int count_ = 0;
  mutable QCache<int, QString> shown_{512};
};

}  // namespace ui
