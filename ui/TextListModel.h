#pragma once

#include <QAbstractListModel>

#include "selection/TextList.h"

namespace ui {

// Shows the text list in a view without a second copy of its paths: one row per entry, the
// whole path as the line, the entry's check as the row's check box.
class TTextListModel : public QAbstractListModel {
  Q_OBJECT

 public:
  explicit TTextListModel(selection::TTextList& list, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  // The list changed as a whole (entries added or removed).
  void Reload();
  // Checks changed on many entries at once: one notification for the whole range.
  void ChecksChanged();

 signals:
  // The user toggled the check of a row.
  void CheckToggled(int row);

 private:
  selection::TTextList& list_;
};

}  // namespace ui
