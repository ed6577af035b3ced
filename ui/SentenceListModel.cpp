/*
 * Rows are only added until the next Reset, which swaps in the row-text function and empties both
 * the rows and the cache so no line of the previous text lingers; Grow appends; data builds each
 * line when the view asks.
 */
#include "ui/SentenceListModel.h"

namespace ui {

void TSentenceListModel::Reset(TText text) {
  beginResetModel();
  text_ = std::move(text);
  count_ = 0;
  shown_.clear();
  endResetModel();
}

void TSentenceListModel::Grow(int count) {
  if (count <= count_) return;
  beginInsertRows({}, count_, count - 1);
  count_ = count;
  endInsertRows();
}

int TSentenceListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : count_;
}

QVariant TSentenceListModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid() || !text_) return {};
  const int row = index.row();
  if (const QString* cached = shown_.object(row)) return *cached;
  // Numbered from 1: row 4 shows as "5", two spaces, then its words.
  const QString text = QString::number(row + 1) + QStringLiteral("  ") + text_(row);
  shown_.insert(row, new QString(text));
  return text;
}

}  // namespace ui
