/*
 * Presents the text list to a Qt view without copying it: row counts, paths and checks are read
 * from the list on every request. A check toggled in the view is written straight to the list,
 * announced to the view, then signalled with its row. Reload and ChecksChanged let the owner tell
 * views about changes it made to the list directly.
 */
#include "ui/TextListModel.h"

#include "ui/DisplayText.h"

namespace ui {

TTextListModel::TTextListModel(selection::TTextList& list, QObject* parent)
    : QAbstractListModel(parent), list_(list) {}

int TTextListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : list_.Count();
}

QVariant TTextListModel::data(const QModelIndex& index, int role) const {
  if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
    return {};
  const selection::TTextEntry& entry = list_.Entry(index.row());
  switch (role) {
    case Qt::DisplayRole:
      return ToDisplay(entry.Path);
    case Qt::CheckStateRole:
      return entry.Checked ? Qt::Checked : Qt::Unchecked;
    default:
      return {};
  }
}

bool TTextListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (role != Qt::CheckStateRole ||
      !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
    return false;
  }
  list_.SetChecked(index.row(), value.value<Qt::CheckState>() == Qt::Checked);
  emit dataChanged(index, index, {Qt::CheckStateRole});
  // Sent only after the list and the view are updated, so a listener that counts the checks sees
  // the new state.
  emit CheckToggled(index.row());
  return true;
}

Qt::ItemFlags TTextListModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable |
         Qt::ItemNeverHasChildren;
}

void TTextListModel::Reload() {
  beginResetModel();
  endResetModel();
}

void TTextListModel::ChecksChanged() {
  if (list_.Count() > 0) emit dataChanged(index(0), index(list_.Count() - 1), {Qt::CheckStateRole});
}

}  // namespace ui
